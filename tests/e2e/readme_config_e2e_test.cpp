// The configuration file example of the README works as written: the copy
// in tests/data is the README's block, and the coach plays a game with it
// against the simulated server on 127.0.0.1.
#include <algorithm>
#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tolmo/coach/coach_config.h"
#include "tolmo/param/param_map.h"

namespace tolmo {
namespace test {
namespace {

const char* const EXAMPLE = "coach/readme_coach.conf";

// The README's fenced block whose first line is first_line, with a line end
// after every line; empty if there is none.
std::string readmeBlock(const std::string& first_line)
{
    const std::vector<std::string> lines = readLines(std::string(TOLMO_TEST_DATA_DIR) + "/../../README.md");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "```" || lines[i + 1] != first_line) continue;
        std::string block;
        for (std::size_t j = i + 1; j < lines.size() && lines[j] != "```"; ++j) {
            block += lines[j] + "\n";
        }
        return block;
    }
    return std::string();
}

// The README's table of coach options names every option the coach takes,
// and no other.
TEST(ReadmeOptionsTable, NamesEveryOptionOfTheCoach)
{
    const std::vector<std::string> lines = readLines(std::string(TOLMO_TEST_DATA_DIR) + "/../../README.md");
    const auto table = std::find(lines.begin(), lines.end(), "Coach options:");
    ASSERT_NE(table, lines.end());
    std::set<std::string> documented;
    for (auto it = table + 1; it != lines.end(); ++it) {
        if (it->empty() && documented.empty()) continue;
        if (it->rfind("| `", 0) != 0) {
            if (!documented.empty()) break;
            continue;
        }
        const std::size_t end = it->find('`', 3);
        ASSERT_NE(end, std::string::npos) << *it;
        documented.insert(it->substr(3, end - 3));
    }
    // One row stands for the 21 debug categories.
    ASSERT_EQ(documented.erase("debug_system"), 1u);

    CoachConfig config;
    ParamMap map;
    config.createParamMap(map);
    std::set<std::string> options;
    for (const ParamMap::ParamPtr& param : map.parameters()) options.insert(param->longName());
    for (const CoachConfig::DebugSwitch& sw : config.debugSwitches()) options.erase(sw.name);
    EXPECT_EQ(documented, options);
}

TEST(ReadmeConfigExample, IsTheFileTheTestsUse)
{
    const std::string block = readmeBlock("# coach.conf");
    ASSERT_FALSE(block.empty()) << "README.md has no block beginning with # coach.conf";
    EXPECT_EQ(block, readFile(dataPath(EXAMPLE)));
}

TEST(ReadmeConfigExample, PlaysAGame)
{
    const std::string dir = makeTempDir("e2e_readme");
    ASSERT_FALSE(dir.empty());
    SimServer server(dir, {"--transcript", dir + "/transcript.txt", "--max-seconds", "50"});
    const int port = server.waitForPort();
    ASSERT_GT(port, 0);

    // As in the README, the command line names the log directory; the port
    // is the simulated server's.
    ChildProcess coach({binaryPath("sample_coach"), "--coach-config", dataPath(EXAMPLE), "--log_dir", dir, "--port",
                        std::to_string(port)},
                       dir + "/coach.out", dir + "/coach.err");
    ASSERT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
    EXPECT_EQ(coach.exitStatus(), 0);
    // The server ends once it has taken the "(bye)"; until then the
    // transcript may lack it.
    ASSERT_TRUE(server.wait(kStartTimeoutMs)) << "the server did not stop";
    EXPECT_EQ(server.exitStatus(), 0);
    // Every line of the file was taken: no error or warning of any kind.
    for (const std::string& line : readLines(dir + "/coach.err")) {
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
    }

    const std::vector<std::string> sent = transcriptTexts(dir + "/transcript.txt");
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "(init MyTeam (version 14))");
    EXPECT_EQ(sent[2], "(compression 6)");
    EXPECT_EQ(sent.back(), "(bye)");
    // Both logs of the file's switches, under the command line's directory.
    const std::vector<std::string> log = readLines(dir + "/MyTeam-coach.log");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line == "1 131072 M Cycle=1"; }));
    const std::vector<std::string> ocl = readLines(dir + "/MyTeam-coach.ocl");
    ASSERT_FALSE(ocl.empty());
    EXPECT_EQ(ocl.front(), "(init l ok)");
}

}  // namespace
}  // namespace test
}  // namespace tolmo
