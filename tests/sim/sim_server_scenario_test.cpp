// The simulated server refuses a scenario file with a bad line, naming the
// file and the line, and plays the opponents' substitutions under the real
// server's rules, telling the coach only who was substituted.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"

namespace tolmo {
namespace sim_test {
namespace {

// Each row runs a fresh simulator on one bad scenario. The process must end by itself with exit
// status 2 within five seconds, and its error output must open with the path, the line number and
// the reason.
TEST(SimServer, RejectsMalformedScenarioLines)
{
    const struct {
        const char* scenario;
        int line;
        // This is only the beginning of the reason. The "say" rows stop at UNUM, inside the quoted
        // form, so the rest of that message can change without breaking the test.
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
        // rfind with position 0 matches only at the start, so anything printed ahead of the
        // expected message fails the row, while text after it is accepted.
        EXPECT_EQ(sim.stderrText().rfind(expected, 0), 0u) << sim.stderrText();
    }
}

// A missing end belongs to no line, so the message has the path but no line number. Unlike the
// table above, this compares the whole error output, final newline included, so one extra message
// fails it.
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

TEST(SimServer, SubstitutesOpponentsSecretlyUnderTheRules)
{
    // Opponents 5, 7 and 9 are changed, 6 and 8 are refused. At cycle 4 player 7 takes type 16, so
    // 8 cannot have it; 9 names no type and gets 17, the top of the range 0 to 17 and still
    // unused.
    const char* const game =
        "before_kickoff_steps 1\n"
        "at 0 sub_opp 5 14\n"         // before kick-off
        "at 0 referee kick_off_l\n"
        "at 0 referee play_on\n"
        "at 3 sub_opp 6 15\n"         // during play: refused
        "at 4 referee kick_in_r\n"
        "at 4 sub_opp 7 16\n"         // at a stoppage
        "at 4 sub_opp 8 16\n"         // that type is used up
        "at 4 sub_opp 9\n"            // the highest type left
        "at 5 referee play_on\n"
        "end 6\n";
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, game, {"--think-timeout-ms", "5000"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    const int game_port = connectCoach(coach, port);
    ASSERT_NE(game_port, 0);
    std::vector<std::string> opponent_changes;
    int own_changes = 0;
    Datagram d;
    // The loop also ends when receive() gives up, so a simulator that falls silent shows up in the
    // comparisons below rather than hanging the test.
    while (coach.receive(&d)) {
        if (d.text == "(think)") {
            coach.send("(done)", game_port);
        } else if (d.text.rfind("(change_player_type ", 0) == 0) {
            // The number of spaces tells the two forms apart. "(change_player_type 5)" has one
            // space and hides the type, so it is an opponent; a message with number and type, such
            // as "(change_player_type 2 1)", has two and is one of ours.
            int numbers = 0;
            for (const char c : d.text) {
                numbers += c == ' ' ? 1 : 0;
            }
            if (numbers == 1) {
                opponent_changes.push_back(d.text);
            } else {
                ++own_changes;
            }
        } else if (d.text == "(hear 6 referee play_on)" || d.text.rfind("(see_global 6 ", 0) == 0) {
            // Either message shows that cycle 6, the scenario's end, is reached, two cycles after
            // the last substitution event.
            break;
        }
    }
    coach.send("(bye)", game_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    // The coach hears the number only: before kick-off, from the server's own
    // types at kick-off (5 keeps 14), and at the stoppage.
    const std::vector<std::string> expected = {
        "(change_player_type 5)", "(change_player_type 2)", "(change_player_type 3)", "(change_player_type 4)",
        "(change_player_type 6)", "(change_player_type 7)", "(change_player_type 8)", "(change_player_type 9)",
        "(change_player_type 10)", "(change_player_type 11)", "(change_player_type 7)", "(change_player_type 9)",
    };
    // Comparing whole vectors checks order and count as well: 1 change before kick-off, 9 at
    // kick-off (2 to 11 without 5) and 2 at the stoppage make 12. Players 6 and 8 appear once
    // each, from the kick-off, so their refused changes reached the coach as nothing.
    EXPECT_EQ(opponent_changes, expected);
    EXPECT_EQ(own_changes, 10);  // our field players, given types 1 to 10 at kick-off
    // The simulator's own output does show the types and the refusals that the coach is not told.
    // Each line is searched for separately, so their order is not checked here.
    const std::string out = sim.stdoutText();
    for (const char* line : {"[0] opponent 5 substituted, type 14\n",
                             "[3] opponent 6 not substituted: (warning cannot_sub_while_playon)\n",
                             "[4] opponent 7 substituted, type 16\n",
                             "[4] opponent 8 not substituted: (warning no_left_of_that_type)\n",
                             "[4] opponent 9 substituted, type 17\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
