// Reading what the coach program printed.
#ifndef TOLMO_TESTS_SUPPORT_COACH_OUTPUT_H
#define TOLMO_TESTS_SUPPORT_COACH_OUTPUT_H

#include <string>
#include <vector>

namespace tolmo {
namespace test {

// The lines of the coach's error stream in the file at `path`, without the
// player type table that the coach prints there before its first
// substitution (its header "id speed step inc  power  stam  karea" and the
// rows that follow it).
std::vector<std::string> coachErrorLines(const std::string& path);

// The same lines joined, each ended by a line break: "" when the coach
// reported nothing else.
std::string coachErrors(const std::string& path);

}  // namespace test
}  // namespace tolmo

#endif
