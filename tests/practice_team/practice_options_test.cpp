// The stand-in team's options: what each refused value prints, and the
// values taken.
#include "practice_team/practice_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tolmo {
namespace practice {
namespace {

// What one run of the option reader leaves behind: its return value, the options it filled and the
// text of its two streams.
struct Result {
    bool ok;
    PracticeOptions options;
    std::string out;
    std::string err;
};

// Runs the reader on the given arguments as if they came from a command line, with string streams
// in place of the console.
Result read(std::vector<std::string> args)
{
    // The program name goes in first because argv[0] is not an option.
    args.insert(args.begin(), "practice_team");
    // These pointers refer into the strings of args, so args must not change from here until the
    // reader has returned.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Result r;
    std::ostringstream out;
    std::ostringstream err;
    r.ok = readPracticeOptions(static_cast<int>(argv.size()), argv.data(), &r.options, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// With no arguments the reader must succeed and leave a complete set of options.
TEST(PracticeOptions, Defaults)
{
    const Result r = read({});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ("Quenda_base", r.options.team_name);
    EXPECT_EQ("localhost", r.options.host);
    EXPECT_EQ(6000, r.options.port);
    EXPECT_EQ(11, r.options.players);
    EXPECT_EQ(18.0, r.options.version);
    EXPECT_EQ(5, r.options.server_wait_seconds);
}

TEST(PracticeOptions, TakesTheCoachsForms)
{
    // Mixes short names, long names with a separate value and the --name=value form, so that each
    // spelling is exercised in one command line. The version is given as 19 and read as a
    // floating-point number.
    const Result r = read({"-t", "Rivals", "--host=127.0.0.1", "-p", "6100", "--players", "3", "-v", "19",
                           "--server_wait_seconds", "2"});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ("Rivals", r.options.team_name);
    EXPECT_EQ("127.0.0.1", r.options.host);
    EXPECT_EQ(6100, r.options.port);
    EXPECT_EQ(3, r.options.players);
    EXPECT_EQ(19.0, r.options.version);
    EXPECT_EQ(2, r.options.server_wait_seconds);
}

TEST(PracticeOptions, RefusedValuesSayWhy)
{
    struct Row {
        std::vector<std::string> args;
        const char* last_line;
    };
    // Numeric rows sit just outside the limits, such as 0 and 12 for 1 to 11 players, and the long
    // team name has 16 letters against a limit of 15. An unknown option and a port that is not a
    // number share one message, which repeats the arguments with a space after each.
    const Row rows[] = {
        {{"--players", "0"}, "***ERROR*** practice_team: players 0 is out of range (1 to 11)"},
        {{"--players", "12"}, "***ERROR*** practice_team: players 12 is out of range (1 to 11)"},
        {{"--version", "7"}, "Unsupported client version: 7"},
        {{"--version", "20"}, "Unsupported client version: 20"},
        {{"--port", "0"}, "***ERROR*** practice_team: port 0 is out of range (1 to 65535)"},
        {{"--port", "65536"}, "***ERROR*** practice_team: port 65536 is out of range (1 to 65535)"},
        {{"--server_wait_seconds", "0"},
         "***ERROR*** practice_team: server_wait_seconds 0 is out of range (1 or more)"},
        {{"--team_name", "Two words"},
         "***ERROR*** practice_team: team name [Two words] is not 1 to 15 letters, digits, '-' or '_'"},
        {{"--team_name", "SixteenLettersXY"},
         "***ERROR*** practice_team: team name [SixteenLettersXY] is not 1 to 15 letters, digits, '-' or '_'"},
        {{"--team_name", ""}, "***ERROR*** practice_team: team name [] is not 1 to 15 letters, digits, '-' or '_'"},
        {{"--host", ""}, "***ERROR*** practice_team: the server host name is empty"},
        {{"--colour", "red"}, "***ERROR*** practice_team: not taken: --colour red "},
        {{"--port", "abc"}, "***ERROR*** practice_team: not taken: --port abc "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front() + " " + row.args.back());
        const Result r = read(row.args);
        EXPECT_FALSE(r.ok);
        // The search below subtracts 2 from the length, which would wrap round on an empty text.
        ASSERT_FALSE(r.err.empty());
        // Takes the last line with its newline. The search starts before the final newline: in
        // "a\nbc\n" it starts at 3, finds the newline at 1 and cuts from 2, giving "bc\n". When no
        // earlier newline exists, the whole text is the line.
        const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) == std::string::npos
                                                  ? 0
                                                  : r.err.rfind('\n', r.err.size() - 2) + 1);
        EXPECT_EQ(std::string(row.last_line) + "\n", last);
        // Refusals go to the error stream alone.
        EXPECT_EQ("", r.out);
    }
}

TEST(PracticeOptions, HelpListsEveryOption)
{
    const Result r = read({"--help"});
    // Help also returns false, so a false result does not by itself mean a refused value; here the
    // error text is empty and the list is on the output stream.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ("", r.err);
    for (const char* name : {"--help", "--team_name", "--host", "--port", "--players", "--version",
                             "--server_wait_seconds"}) {
        EXPECT_NE(std::string::npos, r.out.find(name)) << name;
    }
}

}  // namespace
}  // namespace practice
}  // namespace tolmo
