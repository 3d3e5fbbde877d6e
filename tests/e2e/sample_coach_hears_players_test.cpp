// The coach program hears its players live: the simulated server on
// 127.0.0.1 delivers say messages built with the library's encoders, quoted
// as the real server sends them or bare, and the coach's debug log shows
// every item decoded and a heard recovery reaching the world model before
// the decision of the cycle in which it was heard.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/coach_output.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {
namespace {

// Played with ball_speed_max 2, not the data's 3, so that a velocity
// decodes right only when the server packs it with the game's value.
const char* const kGame = R"(before_kickoff_steps 1
at 0 referee kick_off_l
at 0 referee play_on
at 5 say 7 recovery 0.8
at 8 say 7 ball 10 -5 1.2 0 teammate 9 -9.8 5.2 90 recovery 0.6
at 10 say 1 unquoted ball 10 -5 1.2 0 teammate 9 -9.8 5.2 90 recovery 0.6
at 12 referee time_up
at 12 referee time_over
)";

class SampleCoachHearsPlayers : public GameFolderTest {
protected:
    SampleCoachHearsPlayers() : GameFolderTest("hears") {}

    // Plays the game with the coach writing its debug log, and keeps the
    // log's lines. Null plays the default game; others are played with
    // ball_speed_max 2 and the server printing every datagram.
    void play(const char* game)
    {
        std::vector<std::string> options = {"--max-seconds", "50"};
        if (game != nullptr) {
            writeFile(scenarioPath(), game);
            options.insert(options.end(),
                           {"--scenario", scenarioPath(), "--param", "ball_speed_max=2", "--verbose"});
        }
        SimServer server(M_dir, options);
        const int port = server.waitForPort();
        ASSERT_GT(port, 0);
        CoachProgram coach(M_dir, port, {"--debug", "--debug_sensor", "--debug_world", "--debug_team"});
        ASSERT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
        EXPECT_EQ(coach.exitStatus(), 0);
        EXPECT_EQ(coachErrors(M_dir + "/coach.err"), "");
        ASSERT_TRUE(server.wait(kStartTimeoutMs));
        EXPECT_EQ(server.exitStatus(), 0) << readFile(M_dir + "/server.err");
        M_log = readLines(M_dir + "/Quenda_base-coach.log");
    }

    // The debug-log lines of one cycle that hold `needle`, in order.
    std::vector<std::string> linesOf(long cycle, const std::string& needle) const
    {
        const std::string prefix = std::to_string(cycle) + " ";
        std::vector<std::string> lines;
        for (const std::string& line : M_log) {
            if (line.rfind(prefix, 0) == 0 && line.find(needle) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::vector<std::string> M_log;
};

TEST_F(SampleCoachHearsPlayers, HeardRecoveryReachesTheWorldBeforeTheDecision)
{
    ASSERT_NO_FATAL_FAILURE(play(kGame));
    const std::vector<std::string> expected = {
        "5 4 M global_world_model.cpp:(updateTeammateStamina) sender=7 recovery=0.897",
        "5 131072 M Cycle=5",
    };
    std::vector<std::string> at_5 = linesOf(5, "updateTeammateStamina");
    const std::vector<std::string> decision = linesOf(5, " M Cycle=5");
    at_5.insert(at_5.end(), decision.begin(), decision.end());
    EXPECT_EQ(at_5, expected);
    // In the log, the world's new recovery comes before the decision.
    std::size_t world = M_log.size();
    std::size_t decided = M_log.size();
    for (std::size_t i = 0; i < M_log.size(); ++i) {
        if (M_log[i] == expected[0]) world = i;
        if (M_log[i] == expected[1]) decided = i;
    }
    EXPECT_LT(world, decided);
    // What was heard in cycle 5 is not taken again in the next cycles.
    for (long cycle : {6, 7}) {
        SCOPED_TRACE(cycle);
        EXPECT_TRUE(linesOf(cycle, "updateTeammateStamina").empty());
        EXPECT_EQ(linesOf(cycle, " M Cycle=").size(), 1u);
    }
}

TEST_F(SampleCoachHearsPlayers, HearsSeveralItemsQuotedAndBare)
{
    ASSERT_NO_FATAL_FAILURE(play(kGame));
    const struct {
        long cycle;
        const char* sender;
        const char* sent;
    } rows[] = {
        {8, "7", "(hear 8 (p \"Quenda_base\" 7) \"bGJ<mwTTjSfrI\")"},
        {10, "1", "(hear 10 (p \"Quenda_base\" 1 goalie) bGJ<mwTTjSfrI)"},
    };
    const std::string server_out = readFile(M_dir + "/server.out");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cycle);
        EXPECT_NE(server_out.find(std::string("] >> ") + row.sent + "\n"), std::string::npos) << row.sent;
        const std::string c = std::to_string(row.cycle);
        const std::string s = row.sender;
        const std::vector<std::string> expected = {
            c + " 2 M BallMessageParser::parse() success! pos(10.0 -5.0) vel(1.2 0.0)",
            c + " 4 M audio_memory.cpp: set heard ball: sender=" + s + " pos=(10.007, -4.990) vel=(1.17, 0.03)",
            c + " 2 M TeammateMessageParser: success! unum = 9  pos(-9.8 5.2) body 90.0",
            c + " 4 M audio_memory.cpp: set heard player. sender=" + s + " unum=9 pos=(-9.80, 5.20) body=90.0",
            c + " 2 M RecoverMessageParser::parse() success! rate=0.602740 recovery=0.801",
            c + " 4 M audio_memory.cpp: set heard recovery. sender=" + s + " rate=0.603",
            c + " 4 M global_world_model.cpp:(updateTeammateStamina) sender=" + s + " recovery=0.801",
        };
        std::vector<std::string> heard;
        for (const std::string& line : linesOf(row.cycle, " M ")) {
            if (line.find("success!") != std::string::npos || line.find("set heard") != std::string::npos
                || line.find("updateTeammateStamina") != std::string::npos) {
                heard.push_back(line);
            }
        }
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(SampleCoachHearsPlayers, TheDefaultGamesPlayersReportRecovery)
{
    ASSERT_NO_FATAL_FAILURE(play(nullptr));
    std::vector<std::string> heard;
    for (const std::string& line : M_log) {
        if (line.find(" M global_world_model.cpp:(updateTeammateStamina) ") != std::string::npos) {
            heard.push_back(line.substr(0, line.find(' ')) + line.substr(line.find(" sender=")));
        }
    }
    const std::vector<std::string> expected = {
        "8 sender=2 recovery=1.000",  "18 sender=7 recovery=0.952",  "28 sender=9 recovery=0.918",
        "38 sender=1 recovery=1.000", "48 sender=4 recovery=0.897",  "58 sender=10 recovery=0.952",
        "68 sender=3 recovery=1.000", "78 sender=6 recovery=0.897",  "88 sender=11 recovery=1.000",
        "98 sender=8 recovery=0.829",
    };
    EXPECT_EQ(heard, expected);
    // The server's summary shows what was said, quoted or bare.
    const std::string out = readFile(M_dir + "/server.out");
    for (const char* said : {"sim_server: [18] Quenda_base 7 says \"bDeC )r+\"\n",
                             "sim_server: [38] Quenda_base 1 says s_r_\n"}) {
        EXPECT_NE(out.find(said), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
