/*
 * Collects a cycle's debug text and shapes and turns them into one message for a UDP debug server,
 * a file, or both. The add methods store into member buffers only while the client is on, which
 * holds when a socket or a file is in use. At the end of the cycle writeAll has toStr compose
 * M_message, passes that same string to send and write, and clears the buffers for the next cycle.
 * The shapes are formatted before the text, because the text alone is shortened when the datagram
 * would be too long.
 */
#include "tolmo/coach/coach_debug_client.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/side_id.h"
#include "tolmo/network/udp_socket.h"

namespace tolmo {

namespace {

// Starting capacities, not limits: the strings grow beyond them when a cycle needs more.
constexpr std::size_t kReservedMessage = 8192;
constexpr std::size_t kReservedText = 8192;
constexpr int kMaxPort = 65535;

// Receives the formatted free text of addMessage().
char g_text_buffer[32768];

// How the display's format writes a character of free text that it would
// otherwise misread (a quote, a backslash) or that would split the debug
// file's record (a line end): two characters; null for any other.
const char* escapeOf(char c)
{
    // Every escape is exactly two characters long. escapedLength and appendEscapedText rely on
    // this when they count, so a longer escape would need changes in both.
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    default:
        return nullptr;
    }
}

// The length of the text once escaped.
std::size_t escapedLength(const std::string& text)
{
    // Each escaped character takes two places instead of one, so a"b with its 3 characters gives
    // 4.
    std::size_t length = text.size();
    for (const char c : text) {
        if (escapeOf(c)) ++length;
    }
    return length;
}

// The nearest multiple of 0.001, ties to even.
double roundCoordinate(double v)
{
    // For example, 12.34567 becomes 12346 steps and then 12.346. A tiny binary remainder may be
    // left, which the six digits printed later hide.
    return std::rint(v / 0.001) * 0.001;
}

}  // namespace

CoachDebugClient::CoachDebugClient()
    : M_on(false), M_connected(false), M_file_open(false), M_cut_said(false)
{
    M_message.reserve(kReservedMessage);
    M_text.reserve(kReservedText);
    M_shapes.reserve(kReservedMessage);
    // The add methods stop at MAX_SHAPES, so these four vectors do not have to reallocate after
    // this.
    M_lines.reserve(MAX_SHAPES);
    M_triangles.reserve(MAX_SHAPES);
    M_rectangles.reserve(MAX_SHAPES);
    M_circles.reserve(MAX_SHAPES);
}

// Defined here and not in the header because destroying the unique_ptr needs the complete
// UDPSocket type.
CoachDebugClient::~CoachDebugClient()
{
    close();
}

bool CoachDebugClient::connect(const std::string& host, int port)
{
    // The old socket goes first, so a failed call leaves the client without a connection even if
    // it had one before.
    M_socket.reset();
    if (port >= 1 && port <= kMaxPort) {
        auto socket = std::make_unique<UDPSocket>(host.c_str(), port);
        // Only a socket with a usable descriptor is kept, so a non-null M_socket can stand for
        // being connected.
        if (socket->fd() != -1) M_socket = std::move(socket);
    }
    if (!M_socket) {
        std::cout << "coach_debug_client.cpp " << __LINE__ << ":cannot connect to the debug server host=["
                  << host << "] port=[" << port << "]" << std::endl;
    }
    M_connected = M_socket != nullptr;
    updateOn();
    return M_connected;
}

bool CoachDebugClient::open(const std::string& dir, const std::string& team_name)
{
    if (M_fout.is_open()) M_fout.close();
    // Removes error flags left by the previous file, which could otherwise outlast its closing.
    M_fout.clear();

    std::string path = dir;
    // "/tmp" and "/tmp/" both lead to /tmp/<team_name>-coach.dcl. An empty dir gets no slash,
    // which would turn the path into one at the root.
    if (!path.empty() && path.back() != '/') path += '/';
    path += team_name;
    path += "-coach.dcl";

    M_fout.open(path, std::ios::out | std::ios::trunc);
    M_file_open = M_fout.is_open();
    updateOn();
    return M_file_open;
}

void CoachDebugClient::close()
{
    M_socket.reset();
    M_connected = false;
    if (M_fout.is_open()) {
        M_fout.flush();
        M_fout.close();
    }
    M_file_open = false;
    // Set directly, since socket and file are both gone at this point.
    M_on = false;
    clear();
}

void CoachDebugClient::addMessage(const char* format, ...)
{
    if (!M_on) return;
    va_list args;
    va_start(args, format);
    // The buffer is shared by all clients and has no lock, so addMessage must not run on two
    // threads at once. The result n is the length the full text would have had, which can exceed
    // the buffer; it serves only to detect a formatting error, in which case nothing is added.
    const int n = std::vsnprintf(g_text_buffer, sizeof(g_text_buffer), format, args);
    va_end(args);
    if (n < 0) return;
    // Measured with strlen and not taken from n, because n would run past the end of a text that
    // was cut.
    M_text.append(g_text_buffer, std::strlen(g_text_buffer));
    M_text += '/';
}

void CoachDebugClient::addLine(const Vector2D& from, const Vector2D& to)
{
    // The shape after the fiftieth is dropped without a message; the other add methods for shapes
    // do the same.
    if (M_on && M_lines.size() < MAX_SHAPES) M_lines.emplace_back(from, to);
}

void CoachDebugClient::addTriangle(const Triangle2D& triangle)
{
    if (M_on && M_triangles.size() < MAX_SHAPES) M_triangles.push_back(triangle);
}

void CoachDebugClient::addRectangle(const Rect2D& rect)
{
    if (M_on && M_rectangles.size() < MAX_SHAPES) M_rectangles.push_back(rect);
}

void CoachDebugClient::addCircle(const Circle2D& circle)
{
    if (M_on && M_circles.size() < MAX_SHAPES) M_circles.push_back(circle);
}

void CoachDebugClient::writeAll(const GlobalWorldModel& world)
{
    if (!M_on) return;
    toStr(world);
    // Compose first, then send and write, then clear: both outputs use the M_message that toStr
    // has just built. In a stopped step the message still goes to the server but not to the file.
    if (M_connected) send();
    if (M_file_open && world.time().stopped() == 0) write(world.time().cycle());
    clear();
}

void CoachDebugClient::appendCoordinates(const double* values, std::size_t count)
{
    // Ample for a blank and any %g number, so n is the true length of what was written. With six
    // significant digits 123.4567 comes out as 123.457, but 1234.5678 as 1234.57.
    char buf[40];
    for (std::size_t i = 0; i < count; ++i) {
        // "%g" is the stream's default formatting: six significant digits,
        // the shorter of fixed and exponent notation.
        const int n = std::snprintf(buf, sizeof(buf), " %g", roundCoordinate(values[i]));
        if (n > 0) M_shapes.append(buf, static_cast<std::size_t>(n));
    }
}

const std::string& CoachDebugClient::toStr(const GlobalWorldModel& world)
{
    // The shapes first, so that the text's room is known.
    M_shapes.clear();
    for (const Segment2D& s : M_lines) {
        const double v[] = {s.origin().x, s.origin().y, s.terminal().x, s.terminal().y};
        M_shapes += " (line";
        appendCoordinates(v, 4);
        M_shapes += ')';
    }
    for (const Triangle2D& t : M_triangles) {
        const double v[] = {t.a().x, t.a().y, t.b().x, t.b().y, t.c().x, t.c().y};
        M_shapes += " (tri";
        appendCoordinates(v, 6);
        M_shapes += ')';
    }
    for (const Rect2D& r : M_rectangles) {
        // The format gets two opposite corners, so the size is added to the left and top edges.
        const double v[] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        M_shapes += " (rect";
        appendCoordinates(v, 4);
        M_shapes += ')';
    }
    for (const Circle2D& c : M_circles) {
        const double v[] = {c.center().x, c.center().y, c.radius()};
        M_shapes += " (circle";
        appendCoordinates(v, 3);
        M_shapes += ')';
    }

    char head[80];
    // The first parenthesis stays open until the last character of the message. Even the longest
    // cycle number fits into head, so n can be used as its length.
    const int n = std::snprintf(head, sizeof(head), "((debug (format-version 3)) (time %ld)", world.time().cycle());
    M_message.assign(head, static_cast<std::size_t>(n));
    // Any side other than LEFT is written as r.
    M_message += world.ourSide() == LEFT ? " (s l c)" : " (s r c)";

    if (!M_text.empty()) {
        static constexpr std::string_view OPEN = " (message \"";
        static constexpr std::string_view CLOSE = "\")";
        M_message += OPEN;
        // What is left of the datagram once everything else is in, the
        // final ")" and the NUL included.
        const std::size_t others = M_message.size() + CLOSE.size() + M_shapes.size() + 2;
        // The sizes are unsigned, so a plain subtraction would wrap to a huge room if others were
        // larger. At cycle 100 without shapes, others is 57 + 2 + 0 + 2 = 61, which leaves 65446
        // characters for the text.
        const std::size_t room = MAX_DATAGRAM > others ? MAX_DATAGRAM - others : 0;
        // The append must stay on the left of the &&: it has to run each time, while M_cut_said
        // only silences the warning. The flag is not reset by clear or close, so the warning comes
        // once in the client's life.
        if (appendEscapedText(room) && !M_cut_said) {
            M_cut_said = true;
            std::cerr << "***WARNING*** coach_debug_client: the debug message of cycle " << world.time().cycle()
                      << " needs " << others + escapedLength(M_text) << " bytes, more than the " << MAX_DATAGRAM
                      << " of one datagram: its texts are cut to fit (said once)" << std::endl;
        }
        M_message += CLOSE;
    }
    M_message += M_shapes;
    M_message += ')';
    return M_message;
}

bool CoachDebugClient::appendEscapedText(std::size_t room)
{
    static constexpr std::string_view MARK = ".../";
    const std::size_t escaped = escapedLength(M_text);
    const bool fits = escaped <= room;
    if (fits && escaped == M_text.size()) {
        M_message += M_text;  // nothing to escape: the usual case
        return false;
    }
    // A text that fits may use the whole room; otherwise the mark's four characters are set aside,
    // so a room of 100 leaves 96. With a room of 4 or less no text is kept.
    const std::size_t limit = fits ? room : (room > MARK.size() ? room - MARK.size() : 0);
    std::size_t used = 0;
    for (const char c : M_text) {
        const char* escape = escapeOf(c);
        const std::size_t size = escape ? 2 : 1;
        // Stops before an escape that would only half fit: with 95 of 96 used, a quote ends the
        // loop, and the mark brings the total to 99.
        if (used + size > limit) break;
        if (escape) {
            M_message.append(escape, 2);
        } else {
            M_message += c;
        }
        used += size;
    }
    // With less than four characters of room even the mark is left out.
    if (!fits && room >= MARK.size()) {
        M_message += MARK;
    }
    return !fits;
}

void CoachDebugClient::send()
{
    // Tested again because send is public and may be called without writeAll.
    if (!M_connected) return;
    // c_str() ends in the NUL that the server expects in the datagram.
    if (M_socket->send(M_message.c_str(), M_message.size() + 1) == -1) {
        // The socket is kept after a failure, so the next cycle tries again.
        std::cerr << "debug server send error" << std::endl;
    }
}

void CoachDebugClient::write(long cycle)
{
    if (!M_file_open) return;
    // Line ends in the text were escaped when the message was composed, so each record stays on
    // its two lines.
    M_fout << "%% step " << cycle << '\n' << "%% debug [" << M_message << "]\n";
    // Flushed every cycle, so that the records so far have left the program's buffer if it ends
    // abruptly.
    M_fout.flush();
}

// Touches the cycle's content only: socket, file, on state and the warning flag stay as they are.
// The vectors keep their capacity for the next cycle.
void CoachDebugClient::clear()
{
    M_message.clear();
    M_text.clear();
    M_shapes.clear();
    M_lines.clear();
    M_triangles.clear();
    M_rectangles.clear();
    M_circles.clear();
}

}  // namespace tolmo
