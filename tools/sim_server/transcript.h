// The record of everything the coach sent: one line per datagram, in arrival
// order, written and flushed at once so that a test can read it while the
// server still runs.
//
// Line format: CYCLE TAG TEXT, where TAG is p (plain datagram), z (compressed
// datagram; TEXT is what it inflated to) or x (a plain datagram that arrived
// while compression was on, ignored); a datagram (or inflated text) that is
// not one text ended by its only NUL gets a second line with tag b and all
// its bytes. TEXT is the text up to the first NUL,
// with a line break written as \n, a backslash as \\ and any other control
// byte as \xHH.
#ifndef TOLMO_SIM_SERVER_TRANSCRIPT_H
#define TOLMO_SIM_SERVER_TRANSCRIPT_H

#include <fstream>
#include <string>
#include <string_view>

namespace tolmo {
namespace sim {

class Transcript {
public:
    // Opens (truncates) the file. Returns false after one stderr line.
    [[nodiscard]] bool open(const std::string& path);
    bool isOpen() const { return M_out.is_open(); }

    // Writes one line; does nothing when no file is open.
    void record(long cycle, char tag, std::string_view text);

    // `text` with line breaks, backslashes and control bytes escaped.
    static std::string escape(std::string_view text);

private:
    std::ofstream M_out;
};

}  // namespace sim
}  // namespace tolmo

#endif
