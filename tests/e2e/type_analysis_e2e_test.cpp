// End to end: the coach program finds out the types of opponents that
// sim_server substitutes in secret, watching them move with the real
// server's physics and noise. Synchronous games on 127.0.0.1, each a few
// seconds at most; the tool that measures the accuracy over many games gets
// a short run too.
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tools/type_accuracy/game_report.h"

namespace tolmo {
namespace test {
namespace {

// Three opponents get types before kick-off; at the kick-off the server gives
// the others the lowest types left (the goalie type 0, which is not
// announced); two more are substituted at stoppages a cycle after the
// referee's word, while the players still run. Stoppages of every kind the
// analysis goes through, a goal and half time.
const char* const kGame = R"(opponent Opp
players 11 11
before_kickoff_steps 3
at 0 sub_opp 3 9
at 0 sub_opp 7 2
at 0 sub_opp 10 4
at 0 referee kick_off_l
at 0 referee play_on
at 150 referee kick_in_r
at 153 referee play_on
at 300 referee free_kick_l
at 301 sub_opp 5 11
at 304 referee play_on
at 480 referee goal_r_1
at 480 stop 2
at 480 referee kick_off_l
at 481 referee play_on
at 600 referee corner_kick_l
at 603 referee play_on
at 750 referee goal_kick_r
at 751 sub_opp 9 14
at 754 referee play_on
at 900 referee kick_in_l
at 902 referee play_on
at 1200 referee free_kick_r
at 1203 referee play_on
at 1500 referee half_time
at 1500 referee before_kick_off
at 1500 stop 3
at 1500 referee kick_off_r
at 1500 referee play_on
at 1800 referee kick_in_l
at 1802 referee play_on
at 2400 referee corner_kick_r
at 2403 referee play_on
at 3000 referee time_up
at 3000 referee time_over
)";

struct Change {
    int unum;
    int type;
    long cycle;
    bool by_scenario;  // else the server's own type at kick-off
};

// Every type change the coach hears of, in the order of play.
const Change kChanges[] = {
    {3, 9, 0, true},    {7, 2, 0, true},    {10, 4, 0, true},
    {2, 1, 0, false},   {4, 3, 0, false},   {5, 5, 0, false},  {6, 6, 0, false},
    {8, 7, 0, false},   {9, 8, 0, false},   {11, 10, 0, false},
    {5, 11, 301, true}, {9, 14, 751, true},
};

class TypeAnalysisEndToEnd : public GameFolderTest {
protected:
    TypeAnalysisEndToEnd() : GameFolderTest("types", kGame) {}
};

TEST_F(TypeAnalysisEndToEnd, DeterminesEverySubstitutedOpponentWithItsTrueType)
{
    struct Row {
        const char* seed;
        char side;
    };
    const Row rows[] = {
        {"1", 'l'},
        {"2", 'r'},
        // Opponent 9 keeps the speed of his previous type into the first step
        // after his substitution at cycle 751.
        {"118", 'l'},
        // Opponent 11 reaches a speed that noise built up over many steps.
        {"119", 'r'},
        // The noise of a turn reached its limit within the rounding of the view.
        {"128", 'l'},
        {"157", 'r'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("seed ") + row.seed + ", side " + row.side);
        const std::string side(1, row.side);
        // The server waits for the coach however busy the machine is, so
        // that the game's play depends on the seed alone.
        SimServer server(M_dir, {"--mode", "sync", "--think-timeout-ms", "10000", "--seed", row.seed, "--side",
                                 side, "--scenario", scenarioPath(), "--param", "half_time=150",
                                 "--max-seconds", "50"});
        const int port = server.waitForPort();
        ASSERT_GT(port, 0);
        CoachProgram coach(M_dir, port, {"--debug", "--debug_analyzer"});
        ASSERT_TRUE(coach.wait(kRunTimeoutMs));
        EXPECT_EQ(coach.exitStatus(), 0);
        ASSERT_TRUE(server.wait(kStartTimeoutMs));
        EXPECT_EQ(server.exitStatus(), 0);

        // The game went as the table says.
        const std::string server_out = readFile(M_dir + "/server.out");
        const char their = row.side == 'l' ? 'r' : 'l';
        std::string kick_off_types;
        for (const Change& c : kChanges) {
            if (c.by_scenario) {
                const std::string line = "[" + std::to_string(c.cycle) + "] opponent " + std::to_string(c.unum)
                                         + " substituted, type " + std::to_string(c.type) + "\n";
                EXPECT_NE(server_out.find(line), std::string::npos) << line;
            } else {
                kick_off_types += std::string(" ") + their + std::to_string(c.unum) + "=" + std::to_string(c.type);
            }
        }
        // The left team's types come first.
        EXPECT_NE(server_out.find(kick_off_types + (their == 'l' ? " r" : "\n")), std::string::npos)
            << kick_off_types;

        accuracy::GamePlan plan;
        for (const Change& c : kChanges) {
            plan.substitutions.push_back(accuracy::PlannedSubstitution{c.unum, c.type, c.cycle});
        }
        std::vector<accuracy::Outcome> outcomes;
        std::string error;
        ASSERT_TRUE(accuracy::judgeGame(plan, readFile(M_dir + "/coach.out"),
                                        readFile(M_dir + "/Quenda_base-coach.log"), &outcomes, &error))
            << error;
        ASSERT_EQ(outcomes.size(), std::size(kChanges));
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const accuracy::Outcome& o = outcomes[i];
            SCOPED_TRACE("opponent " + std::to_string(o.substitution.unum) + " type "
                         + std::to_string(o.substitution.type));
            // No line names a wrong type, the true type is never ruled out.
            if (o.determined_type >= 0) {
                EXPECT_EQ(o.determined_type, o.substitution.type);
            }
            EXPECT_EQ(o.ruled_out_cycle, -1);
            EXPECT_EQ(o.restarts, 0);
            if (kChanges[i].by_scenario) {
                EXPECT_GE(o.determined_type, 0) << "not determined";
            }
        }
        EXPECT_EQ(readFile(M_dir + "/coach.err"), "");
    }
}

// A short run of the accuracy tool: one game, judged and summed up.
TEST_F(TypeAnalysisEndToEnd, AccuracyToolPlaysAndSumsUpAGame)
{
    ChildProcess tool({binaryPath("type_accuracy"), "--games", "1", "--cycles", "600", "--jobs", "1",
                       "--work-dir", M_dir + "/work"},
                      M_dir + "/tool.out", M_dir + "/tool.err");
    ASSERT_TRUE(tool.wait(kRunTimeoutMs));
    EXPECT_EQ(tool.exitStatus(), 0) << readFile(M_dir + "/tool.err");
    // Every substitution of the scenario it wrote counts, and the game's
    // files are kept in the work folder given.
    long substitutions = 0;
    for (const std::string& line : readLines(M_dir + "/work/game-0/game.scenario")) {
        substitutions += line.find(" sub_opp ") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(substitutions, 12);
    const std::string out = readFile(M_dir + "/tool.out");
    for (const std::string& line : {std::string("\ngames: 1\n"),
                                    "\nopponents substituted: " + std::to_string(substitutions) + "\n",
                                    std::string("\ndetermined wrongly: 0 (0.0%)\n"),
                                    std::string("\ncycles from the first play_on after the substitution to the "
                                                "determination: median "),
                                    std::string("\ntrue type ruled out: 0 (analysis restarts: 0)\n")}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
