// The stand-in team's options, read as the coach reads its own: from the
// command line ("--name value", "--name=value", or the short form), with a
// help screen.
#ifndef TOLMO_PRACTICE_TEAM_PRACTICE_OPTIONS_H
#define TOLMO_PRACTICE_TEAM_PRACTICE_OPTIONS_H

#include <ostream>
#include <string>

namespace tolmo {
namespace practice {

struct PracticeOptions {
    static constexpr double MIN_VERSION = 8.0;    // the first with today's messages
    static constexpr double MAX_VERSION = 19.0;   // the newest the server speaks

    std::string team_name = "Quenda_base";
    std::string host = "localhost";
    int port = 6000;         // the server's player port
    int players = 11;        // how many connect; the first is the goalie
    double version = 18.0;   // the players' protocol version
    int server_wait_seconds = 5;  // silence after which the server counts as gone
};

// Reads the options. False when the program should end with status 1: the
// help was asked for (printed on `out`), or a value was refused (one line
// on `err` saying why).
[[nodiscard]] bool readPracticeOptions(int argc, const char* const* argv, PracticeOptions* options,
                                       std::ostream& out, std::ostream& err);

}  // namespace practice
}  // namespace tolmo

#endif
