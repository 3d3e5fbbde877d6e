// The tolmo_report program: reads its command line, replays the log and
// writes the page. In a library of its own so that the tests run the same
// code as the program.
//
//   tolmo_report LOG [-o OUT.html] [--at CYCLE ...] [-- COACH OPTIONS ...]
#ifndef TOLMO_REPORT_REPORT_COMMAND_H
#define TOLMO_REPORT_REPORT_COMMAND_H

#include <ostream>
#include <string>
#include <vector>

namespace report {

struct CommandLine {
    std::string log_path;
    std::string out_path;  // empty: made from the log's path
    std::vector<long> at_cycles;
    std::vector<std::string> coach_options;
    bool help = false;
};

// The most --at cycles taken.
constexpr std::size_t kMaxAtCycles = 200;

// Reads the arguments after the program's name. False, with every mistake
// reported on `err` (one line each), for an unknown option, an option
// without its value, a cycle that is no whole number from 0 to 10000000,
// too many --at cycles, no log or more than one.
[[nodiscard]] bool parseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::ostream& err);

// The page's path for a log: a ".gz" ending is dropped, then the last
// extension of the file's name is replaced with ".html" (or ".html" is
// added when the name has none).
std::string defaultOutputPath(const std::string& log_path);

// The whole program: 0 when the page was written (its path on `out`), 1
// otherwise with an error line on `err`; 0 after --help.
int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace report

#endif
