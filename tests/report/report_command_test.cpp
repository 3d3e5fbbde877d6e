// The tolmo_report program's command line, its page's default path, and the
// program itself: its exit status, its lines, and the coach options it
// hands to the replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_command.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace test {
namespace {

// Checks the report program at two levels. The first tests call defaultOutputPath and
// parseCommandLine in-process, comparing results and messages without touching any file. The later
// ones start the built tolmo_report through runProgram, each in its own temporary directory, and
// look at the exit status, both streams and the files written. Error texts are matched by their
// prefix and a telling part, so the rest of a message may change freely.
TEST(ReportCommand, DefaultPageIsTheLogsPathWithHtml)
{
    const struct {
        const char* log;
        const char* page;
    } rows[] = {
        {"game.ocl", "game.html"},
        {"/tmp/logs/MyTeam-coach.ocl", "/tmp/logs/MyTeam-coach.html"},
        {"game.ocl.gz", "game.html"},
        {"game", "game.html"},
        {"logs.d/game", "logs.d/game.html"},
        {"/tmp/.ocl", "/tmp/.ocl.html"},
        {"a.b.c", "a.b.html"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.log);
        EXPECT_EQ(report::defaultOutputPath(row.log), row.page);
    }
}

TEST(ReportCommand, ReadsLogPageCyclesAndCoachOptions)
{
    report::CommandLine line;
    std::ostringstream err;
    // Covers both spellings, "--at 40" and "--at=7", with options before and after the log's path.
    ASSERT_TRUE(report::parseCommandLine({"--at", "40", "game.ocl", "--at=7", "-o", "out.html", "--", "--team_name",
                                          "Mine", "--at", "3"},
                                         &line, err))
        << err.str();
    EXPECT_EQ(line.log_path, "game.ocl");
    EXPECT_EQ(line.out_path, "out.html");
    // The cycles keep the order given, unsorted, and the 3 that follows "--" is not among them.
    EXPECT_EQ(line.at_cycles, (std::vector<long>{40, 7}));
    // Everything after "--" is the coach's.
    EXPECT_EQ(line.coach_options, (std::vector<std::string>{"--team_name", "Mine", "--at", "3"}));
    EXPECT_EQ(err.str(), "");
}

TEST(ReportCommand, MistakesAreNamedOneLineEach)
{
    // The rows hold near misses: "4O" ends in a letter, and "--at=" must not take the following
    // "5" as its value.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        {{}, "no log given"},
        {{"a.ocl", "b.ocl"}, "one log at a time: [a.ocl] and [b.ocl] were given"},
        {{"a.ocl", "--team_name", "X"}, "unknown option [--team_name] (coach options go after --)"},
        {{"a.ocl", "--at"}, "option [--at] needs a cycle"},
        {{"a.ocl", "--at", "4O"}, "--at [4O] is no cycle: a whole number from 0 to 10000000"},
        {{"a.ocl", "--at", "-3"}, "--at [-3] is no cycle"},
        {{"a.ocl", "--at", "20000000"}, "--at [20000000] is no cycle"},
        {{"a.ocl", "--at=", "5"}, "--at [] is no cycle"},
        {{"a.ocl", "-o"}, "option [-o] needs the page's path"},
        {{"a.ocl", "--output="}, "needs the page's path, not an empty one"},
    };
    for (const auto& row : rows) {
        std::string joined;
        for (const std::string& a : row.args) joined += a + " ";
        SCOPED_TRACE(joined);
        report::CommandLine line;
        std::ostringstream err;
        EXPECT_FALSE(report::parseCommandLine(row.args, &line, err));
        EXPECT_NE(err.str().find(row.says), std::string::npos) << err.str();
        // rfind with position 0 can only match at the very start, so this is a prefix test.
        EXPECT_EQ(err.str().rfind("tolmo_report: ***ERROR*** ", 0), 0u) << err.str();
    }
    std::vector<std::string> many = {"a.ocl"};
    // The loop runs up to and including the limit, giving one cycle too many: with 200 allowed, 0
    // to 200 makes 201.
    for (std::size_t i = 0; i <= report::kMaxAtCycles; ++i) many.insert(many.end(), {"--at", std::to_string(i)});
    report::CommandLine line;
    std::ostringstream err;
    EXPECT_FALSE(report::parseCommandLine(many, &line, err));
    EXPECT_NE(err.str().find("at most 200 cycles are drawn"), std::string::npos) << err.str();
}

// Runs the program; its status, output and error stream.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Each run in a directory uses the same out.txt and err.txt, so their text is read into the result
// before another run can replace it. A test that lists the directory must expect these two files.
ProgramRun runProgram(const TempDir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {binaryPath("tolmo_report")};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess program(argv, dir.file("out.txt"), dir.file("err.txt"));
    EXPECT_TRUE(program.wait(30000));
    return ProgramRun{program.exitStatus(), readFile(dir.file("out.txt")), readFile(dir.file("err.txt"))};
}

TEST(ReportProgram, WritesThePageBesideTheLogAndSaysWhere)
{
    TempDir dir("report_program");
    const std::string log = dir.write("MyTeam-coach.ocl", readFile(dataPath("game_200_cycles_received.txt")));
    // No -o is given, so the page's path must come from the log's: same folder, with .html in
    // place of .ocl.
    const ProgramRun run = runProgram(dir, {log});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The expected text stops at the opening bracket, which leaves the details after it unchecked.
    EXPECT_EQ(run.out.rfind("tolmo_report: wrote " + dir.file("MyTeam-coach.html") + " (", 0), 0u) << run.out;
    EXPECT_NE(readFile(dir.file("MyTeam-coach.html")).find("</html>"), std::string::npos);
    EXPECT_EQ(readLines(dir.file("out.txt")).size(), 1u);
    // Nothing is left beside it: no temporary page.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        files.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no specified order; sorting makes the comparison stable,
    // with capitals ahead of small letters.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"MyTeam-coach.html", "MyTeam-coach.ocl", "err.txt", "out.txt"}));
}

TEST(ReportProgram, FailuresEndWithStatusOneAndOneLine)
{
    TempDir dir("report_program");
    const std::string log = dir.write("game.ocl", readFile(dataPath("game_200_cycles_received.txt")));
    // The rows fail at different points: a log that does not exist, a page path equal to the log,
    // a folder that is missing, and an option the coach does not know.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        {{dir.file("none.ocl")}, "cannot open the log [" },
        {{log, "-o", log}, "would overwrite the log: name another with -o"},
        {{log, "-o", dir.file("no/such/folder/page.html")}, "cannot write the page ["},
        {{log, "--", "--no_such_option"}, "the coach refused the options"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.says);
        const ProgramRun run = runProgram(dir, row.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("tolmo_report: ***ERROR*** ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        // Standard output stays empty on failure, so a caller reading it never finds a "wrote"
        // line for a page that failed.
        EXPECT_EQ(run.out, "");
    }
    // The log is untouched.
    EXPECT_EQ(readFile(log), readFile(dataPath("game_200_cycles_received.txt")));
}

TEST(ReportProgram, HelpSaysHowToUseIt)
{
    TempDir dir("report_program");
    const ProgramRun run = runProgram(dir, {"--help"});
    // Help succeeds without a log, whereas an empty command line is an error.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: tolmo_report LOG [-o OUT.html] [--at CYCLE ...] [-- COACH OPTIONS ...]", 0), 0u);
    EXPECT_EQ(run.err, "");
}

// The options after "--" are the replay's, as sample_coach takes them.
TEST(ReportProgram, CoachOptionsGoToTheReplay)
{
    TempDir dir("report_program");
    const std::string log = dir.write("game.ocl", readFile(dataPath("game_penalty_received.txt")));
    // Each of the three runs writes a page of its own name, so no check can read the page of an
    // earlier run.
    ProgramRun run = runProgram(dir, {log, "-o", dir.file("off.html"), "--", "--analyze_player_type", "off"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile(dir.file("off.html")).find("The analysis was off (analyze_player_type off)."),
              std::string::npos);
    run = runProgram(dir, {log, "-o", dir.file("on.html")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The same log without the option must lack the sentence, which shows that the option caused
    // it and not the log.
    EXPECT_EQ(readFile(dir.file("on.html")).find("The analysis was off"), std::string::npos);
    // The team's name is read from the log unless the options give one.
    EXPECT_NE(readFile(dir.file("on.html")).find("Team name from the log."), std::string::npos);
    run = runProgram(dir, {log, "-o", dir.file("named.html"), "--", "--team_name", "Other"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile(dir.file("named.html")).find("Team name from the options."), std::string::npos);
}

}  // namespace
}  // namespace test
}  // namespace tolmo
