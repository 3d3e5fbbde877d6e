// The coach program hears its players: a captured game replayed as an
// offline client log, with say messages of our players added at one cycle.
// Every item kind must reach its parser, and a heard recovery must reach
// the world model, so the program has registered all twenty parsers on the
// memory its world model reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/coach_output.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace test {
namespace {

TEST(SampleCoachHearing, EveryItemKindReachesItsParser)
{
    struct Row {
        const char* item;
        const char* logged;  // a debug-log line that only this item writes
    };
    const Row rows[] = {
        {"b3Kd9x", "50 2 M BallMessageParser::parse() success!"},
        {"p2a0f3Kd9x", "50 2 M PassMessageParser::parse() success!"},
        {"i3w", "50 2 M InterceptMessageParser: success!"},
        {"g1a2b", "50 2 M GoalieMessageParser: success!"},
        {"e1a2b3c4", "50 2 M GoalieAndPlayerMessageParser: success!"},
        {"oA", "50 2 M OffsideLineMessageParser: success!"},
        {"dA", "50 2 M DefenseLineMessageParser::parse() success!"},
        {"w", "50 4 M audio_memory.cpp: set heard wait request. sender=1"},
        {"hx5C", "50 2 M PassRequestMessageParser: success!"},
        {"D9a2", "50 2 M DribbleMessageParser: success!"},
        {"G1a2b3c4d5", "50 2 M BallGoalieMessageParser: success!"},
        {"P1a2", "50 2 M OnePlayerMessageParser: success!"},
        {"Q1a2b3c", "50 2 M TwoPlayerMessageParser: success!"},
        {"R1a2b3c4d5", "50 2 M ThreePlayerMessageParser: success!"},
        {"S1a2b", "50 2 M SelfMessageParser: success!"},
        {"T1a2b", "50 2 M TeammateMessageParser: success!"},
        {"O1a2b", "50 2 M OpponentMessageParser: success!"},
        {"B3Kd9x1a2b", "50 2 M BallPlayerMessageParser: success!"},
        {"s5", "50 2 M StaminaMessageParser::parse() success!"},
        {"r0", "50 2 M RecoverMessageParser::parse() success! rate=0.000000 recovery=0.500"},
    };

    // Our player 1 is in view at cycle 50 of the captured game.
    std::string log_text;
    for (const std::string& line : dataLines("game_200_cycles_received.txt")) {
        log_text += line + "\n";
        if (line.rfind("(see_global 50 ", 0) == 0) {
            for (const Row& row : rows) {
                log_text += std::string("(hear 50 (p \"Quenda_base\" 1) \"") + row.item + "\")\n";
            }
        }
    }
    const std::string dir = makeTempDir("hearing");
    ASSERT_FALSE(dir.empty());
    writeFile(dir + "/Quenda_base-coach.ocl", log_text);

    ChildProcess coach({binaryPath("sample_coach"), "--offline_client_mode", "--log_dir", dir, "--debug",
                        "--debug_sensor", "--debug_world"},
                       dir + "/coach.out", dir + "/coach.err");
    ASSERT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
    EXPECT_EQ(0, coach.exitStatus());
    // The log has only one of our players in view.
    for (const std::string& line : coachErrorLines(dir + "/coach.err")) {
        EXPECT_TRUE(line.find("new freeform allowed") != std::string::npos
                    || line.find(" does not exist. skip first substitution.") != std::string::npos)
            << line;
    }

    const std::string debug_log = readFile(dir + "/Quenda_base-coach.log");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_NE(std::string::npos, debug_log.find(std::string("\n") + row.logged)) << row.logged;
    }
    EXPECT_NE(std::string::npos,
              debug_log.find("\n50 4 M global_world_model.cpp:(updateTeammateStamina) sender=1 recovery=0.500\n"));
}

}  // namespace
}  // namespace test
}  // namespace tolmo
