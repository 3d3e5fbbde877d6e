// The coach's view of the field for a debug display: once per cycle one
// message in the debug server's text format (version 3) with the cycle, our
// side, the free text the coach added and the shapes to draw. The message
// goes to a debug server over UDP, to a ".dcl" debug file, or both.
//
// The coach agent owns one client: it connects and opens it at the start of
// the game and calls writeAll() (or clear()) at the end of every cycle; the
// concrete coach adds text and shapes during its decision. Every buffer is
// reserved at construction and reused, so a cycle allocates nothing unless
// it adds more text than any cycle before it.
#ifndef TOLMO_COACH_COACH_DEBUG_CLIENT_H
#define TOLMO_COACH_COACH_DEBUG_CLIENT_H

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tolmo/geometry/circle_2d.h"
#include "tolmo/geometry/rect_2d.h"
#include "tolmo/geometry/segment_2d.h"
#include "tolmo/geometry/triangle_2d.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class GlobalWorldModel;
class UDPSocket;

class CoachDebugClient {
public:
    // The most shapes of one kind that one cycle keeps; later ones are
    // dropped.
    static constexpr std::size_t MAX_SHAPES = 50;
    // The longest datagram sent, its NUL included: the most that one UDP
    // datagram over IPv4 carries. A cycle whose message would be longer has
    // its texts cut to fit (the shapes, at most MAX_SHAPES of each kind,
    // always fit).
    static constexpr std::size_t MAX_DATAGRAM = 65507;

    // Off: without server and file, additions are ignored.
    CoachDebugClient();
    // Closes socket and file.
    ~CoachDebugClient();

    CoachDebugClient(const CoachDebugClient&) = delete;
    CoachDebugClient& operator=(const CoachDebugClient&) = delete;

    // Makes a UDP socket that sends to host:port and turns the client on.
    // On failure (unknown host, a port outside 1 to 65535, no socket) prints
    //   <file> <line>:cannot connect to the debug server host=[H] port=[P]
    // on the standard output and returns false without a socket; a file
    // already open stays in use.
    [[nodiscard]] bool connect(const std::string& host, int port);

    // Opens (truncating) the debug file <dir>/<team_name>-coach.dcl, or
    // <team_name>-coach.dcl in the working directory when dir is empty, and
    // turns the client on. An open file is closed first. Returns false,
    // silently, when the file cannot be opened.
    [[nodiscard]] bool open(const std::string& dir, const std::string& team_name);

    // Closes socket and file, drops what was added and turns the client off.
    void close();

    bool isOn() const { return M_on; }
    bool isConnected() const { return M_connected; }
    bool isFileOpen() const { return M_file_open; }

    // Appends the formatted text and a "/" to this cycle's free text. A text
    // is cut at 32767 characters, or at an embedded NUL. The message writes
    // it escaped as the display reads it: \" for a quote, \\ for a
    // backslash, \n and \r for the line ends.
    void addMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Each keeps a copy of the shape, up to MAX_SHAPES of its kind per cycle.
    void addLine(const Vector2D& from, const Vector2D& to);
    void addTriangle(const Triangle2D& triangle);
    void addRectangle(const Rect2D& rect);
    void addCircle(const Circle2D& circle);

    // The end of a cycle: composes the message, sends it when connected,
    // writes it to the file when one is open and the world's time is not a
    // stopped step (stopped count 0), then clears. Does nothing while off.
    void writeAll(const GlobalWorldModel& world);

    // Composes this cycle's message from the world's cycle and our side and
    // what was added; returns it (also message()). When the message and its
    // NUL would pass MAX_DATAGRAM, the escaped texts are cut after a whole
    // character and end in ".../", so that it fits; the first time this
    // happens a warning says so on the error stream.
    const std::string& toStr(const GlobalWorldModel& world);

    // Sends the composed message, with its terminating NUL, as one datagram.
    // A failed send prints "debug server send error" on the error stream.
    // Does nothing when not connected.
    void send();

    // Writes the step line "%% step <cycle>" and the line
    // "%% debug [<message>]" to the file. Does nothing without a file.
    void write(long cycle);

    // Empties the composed message, the free text and the shapes.
    void clear();

    // The last composed message (empty after clear()).
    const std::string& message() const { return M_message; }
    // This cycle's free text, as added (not escaped).
    const std::string& text() const { return M_text; }
    const std::vector<Segment2D>& lines() const { return M_lines; }
    const std::vector<Triangle2D>& triangles() const { return M_triangles; }
    const std::vector<Rect2D>& rectangles() const { return M_rectangles; }
    const std::vector<Circle2D>& circles() const { return M_circles; }

private:
    void updateOn() { M_on = M_connected || M_file_open; }
    // Appends the coordinates, rounded to 0.001, each after a blank, to M_shapes.
    void appendCoordinates(const double* values, std::size_t count);
    // Appends M_text escaped to M_message, at most `room` characters; if
    // it does not fit, as much as fits in room less the ".../" mark, and
    // the mark. Returns whether it was cut.
    bool appendEscapedText(std::size_t room);

    bool M_on;
    bool M_connected;
    std::unique_ptr<UDPSocket> M_socket;
    std::ofstream M_fout;
    bool M_file_open;

    std::string M_message;
    std::string M_text;
    // The shapes' part of the message, written before the text is placed.
    std::string M_shapes;
    // The warning about cut texts was given.
    bool M_cut_said;
    std::vector<Segment2D> M_lines;
    std::vector<Triangle2D> M_triangles;
    std::vector<Rect2D> M_rectangles;
    std::vector<Circle2D> M_circles;
};

}  // namespace tolmo

#endif
