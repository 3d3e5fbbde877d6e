// The type accuracy tool on the real simulator server: one short game
// (2 x 500 cycles), played and judged, and judged again by a replay. The server is the binary named by
// TOLMO_RCSSSERVER (the game is skipped without it); the tool says so when
// it is asked to play on the real server without one.
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/game_run.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {
namespace {

constexpr int kToolTimeoutMs = 180000;

class RealServerAccuracy : public GameFolderTest {
protected:
    RealServerAccuracy() : GameFolderTest("real_accuracy") {}
};

TEST_F(RealServerAccuracy, NamesWhatIsMissingWithoutTheServer)
{
    ChildProcess tool({"/usr/bin/env", "-u", "TOLMO_RCSSSERVER", binaryPath("type_accuracy"), "--real", "--games",
                       "1"},
                      M_dir + "/tool.out", M_dir + "/tool.err");
    ASSERT_TRUE(tool.wait(kToolTimeoutMs));
    EXPECT_EQ(tool.exitStatus(), 2);
    EXPECT_EQ(readFile(M_dir + "/tool.err"),
              "***ERROR*** type_accuracy: --real needs the real server: set TOLMO_RCSSSERVER to its path or give "
              "--rcssserver PATH\n");
}

TEST_F(RealServerAccuracy, PlaysAndJudgesAShortGame)
{
    const char* server_path = std::getenv("TOLMO_RCSSSERVER");
    if (server_path == nullptr || *server_path == '\0') {
        GTEST_SKIP() << "TOLMO_RCSSSERVER is not set: no real server to play on";
    }
    ChildProcess tool({binaryPath("type_accuracy"), "--real", "--games", "1", "--cycles", "1000", "--details",
                       "--work-dir", M_dir + "/work"},
                      M_dir + "/tool.out", M_dir + "/tool.err");
    ASSERT_TRUE(tool.wait(kToolTimeoutMs));
    const std::string out = readFile(M_dir + "/tool.out");
    EXPECT_EQ(tool.exitStatus(), 0) << readFile(M_dir + "/tool.err") << out;

    // 8 players given types before kick-off, 2 or 3 more by the server at
    // the kick-off (the lowest types left), 3 at half time; maybe one in a
    // stoppage. Every one judged, none wrongly.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("\nopponents substituted: ([0-9]+)\n"))) << out;
    const int substituted = std::stoi(m[1]);
    EXPECT_GE(substituted, 13) << out;
    EXPECT_LE(substituted, 16) << out;
    for (const std::string& line :
         {std::string("type_accuracy: on the real server, 1000 cycles a game, seeds 1 to 1\n"),
          std::string("\ngames: 1\n"), std::string("\ndetermined wrongly: 0 (0.0%)\n"),
          std::string("\ncycles from the first play_on after the substitution to the determination: median "),
          std::string("\ntrue type ruled out: 0 (analysis restarts: 0)\n"), std::string("\n  before kick-off: "),
          std::string("\n  at half time: 3 substituted, "), std::string("\n  in other stoppages: "),
          std::string("\nchanges the server confirmed but did not make (judged by the type played): ")}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // The detailed lines: one a substitution.
    long details = 0;
    for (std::size_t at = out.find("game 0: opponent "); at != std::string::npos;
         at = out.find("game 0: opponent ", at + 1)) {
        details += out.compare(at - 1, 1, "\n") == 0 ? 1 : 0;
    }
    EXPECT_EQ(details, substituted) << out;

    // Judged again from the kept game, the coach replaying its log: the
    // same figures.
    ChildProcess replay({binaryPath("type_accuracy"), "--real", "--replay", "--games", "1", "--cycles", "1000",
                         "--details", "--work-dir", M_dir + "/work"},
                        M_dir + "/replay.out", M_dir + "/replay.err");
    ASSERT_TRUE(replay.wait(kToolTimeoutMs));
    EXPECT_EQ(replay.exitStatus(), 0) << readFile(M_dir + "/replay.err");
    const std::string again = readFile(M_dir + "/replay.out");
    const std::string first_line = "type_accuracy: replaying games on the real server, 1000 cycles a game, seeds 1 to 1\n";
    ASSERT_EQ(again.substr(0, first_line.size()), first_line) << again;
    EXPECT_EQ(again.substr(first_line.size()), out.substr(out.find('\n') + 1));
}

}  // namespace
}  // namespace test
}  // namespace tolmo
