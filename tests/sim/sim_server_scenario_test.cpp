// The simulated server refuses a scenario file with a bad line, naming the
// file and the line.
#include <string>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"

namespace tolmo {
namespace sim_test {
namespace {

TEST(SimServer, RejectsMalformedScenarioLines)
{
    const struct {
        const char* scenario;
        int line;
        const char* reason;
    } rows[] = {
        {"players 11 11\nat 5 referee\n", 2, "expected \"at CYCLE referee WORD\""},
        {"at 5 referee Play_On\n", 1, "expected \"at CYCLE referee WORD\""},
        {"at 5 say 2 hello\n", 1, "expected \"at CYCLE say UNUM"},
        {"at 5 say 2 \"unterminated\n", 1, "unterminated quoted text"},
        {"at 5 say 0 \"x\"\n", 1, "expected \"at CYCLE say UNUM"},
        {"at x referee play_on\n", 1, "expected \"at CYCLE WHAT ...\""},
        {"at 5 stop 0\n", 1, "expected \"at CYCLE stop N\""},
        {"at 5 sub_opp 3 2 1\n", 1, "expected \"at CYCLE sub_opp UNUM [TYPE]\""},
        {"at 5 jump\n", 1, "unknown event \"jump\""},
        {"players 12 11\n", 1, "expected \"players L R\""},
        {"# a comment\n\nbogus 1\n", 3, "unknown keyword \"bogus\""},
        {"opponent \"Opp\"\n", 1, "unexpected quoted text"},
        {"end 10\nend 20\n", 2, "second \"end\" (the first is on line 1)"},
        {"players 2 2\nopponent A\nplayers 3 3\n", 3, "second \"players\" (the first is on line 1)"},
        {"at 10 referee time_over\nat 12 referee play_on\n", 2, "event after the end of the game (cycle 10)"},
        {"players 11 3\nat 2 say_opp 5 \"x\"\nend 9\n", 2, "the opponent team has only 3 players"},
        {"at 2 sub_opp 5 18\nend 9\n", 1, "player type 18 does not exist (0 to 17)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scenario);
        ScratchDir dir;
        SimProcess sim(dir);
        const std::string path = dir.write("bad.scenario", row.scenario);
        ASSERT_TRUE(sim.start({"--port", "0", "--scenario", path}));
        EXPECT_EQ(sim.waitExit(5000), 2);
        const std::string expected =
            "***ERROR*** sim_server: " + path + ":" + std::to_string(row.line) + ": " + row.reason;
        EXPECT_EQ(sim.stderrText().rfind(expected, 0), 0u) << sim.stderrText();
    }
}

TEST(SimServer, RejectsAScenarioWithoutEnd)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const std::string path = dir.write("open.scenario", "at 3 referee play_on\n");
    ASSERT_TRUE(sim.start({"--scenario", path}));
    EXPECT_EQ(sim.waitExit(5000), 2);
    EXPECT_EQ(sim.stderrText(), "***ERROR*** sim_server: " + path
                                    + ": the game has no end: add \"end CYCLE\" or \"at CYCLE referee time_over\"\n");
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
