// The simulated server's answers to the coach's commands, before and after
// kick-off, and compression in both directions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"

namespace tolmo {
namespace sim_test {
namespace {

// Step by step: before kick-off, kick-off (not yet play_on), play_on, kick-in.
const char* const STEPPED_GAME =
    "before_kickoff_steps 1\n"
    "at 0 referee kick_off_l\n"
    "at 1 referee play_on\n"
    "at 2 referee kick_in_l\n"
    "end 500\n";

const std::string TILE_ROWS =
    " \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"";

struct Row {
    std::string command;
    std::vector<std::string> replies;
};

// Sends each command and checks the replies, in order.
void expectReplies(TinyCoach& coach, int game_port, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        coach.send(row.command, game_port);
        for (const std::string& reply : row.replies) {
            EXPECT_EQ(coach.nextReply(), reply);
        }
    }
}

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts) {
        if (t == text) {
            return true;
        }
    }
    return false;
}

TEST(SimServer, AnswersCommandsBeforeAndAfterKickOff)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, STEPPED_GAME, {"--think-timeout-ms", "5000"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    const int game_port = connectCoach(coach, port);
    ASSERT_NE(game_port, 0);
    untilThink(coach);

    // Before kick-off (cycle 0).
    expectReplies(coach, game_port, {
        {"(eye on)", {"(ok eye on)"}},
        {"(team_names)", {"(ok team_names (team l Quenda_base) (team r Opp))\n"}},
        {"(check_ball)", {"(ok check_ball 0 in_field)"}},
        {"(change_player_type 2 3)", {"(change_player_type 2 3)", "(ok change_player_type 2 3)"}},
        {"(change_player_type 3 18)", {"(error out_of_range_player_type)"}},
        {"(change_player_type 12 4)", {"(warning no_such_player)"}},
        {"(change_player_type 1 goalie)", {"(ok change_player_type 1 goalie)"}},
        {"(change_player_type 2)", {"(error illegal_command_form)"}},
        {"(say (freeform \"(player_types (1 0))\"))", {"(ok say)"}},
        {"(say hello)", {"(error could_not_parse_say)"}},
        {"(team_graphic (0 0 \"8 8 1 1\" \"a c #FF0000\"" + TILE_ROWS + "))", {"(ok team_graphic 0 0)"}},
        {"(team_graphic (1 0 \"8 8 1 1\" \"a c #FF0000\" \"aaaa\"))", {"(error invalid_xpm_data)"}},
        {"(team_graphic (32 0 \"8 8 1 1\" \"a c #FF0000\"" + TILE_ROWS + "))", {"(error invalid_xpm_data)"}},
        {"(change_player_types (3 5))", {"(error unknown_command)"}},
        {"(foo)", {"(error unknown_command)"}},
        {"hello", {"(error illegal_command_form)"}},
        {"(compression 12)", {"(error illegal_command_form)"}},
        {"(compression -1)", {"(error illegal_command_form)"}},
        {"(eye maybe)", {"(error illegal_command_form)"}},
        {"(eye off)", {"(ok eye off)"}},
    });
    coach.send("(look)", game_port);
    EXPECT_EQ(coach.nextReply().rfind("(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
                                      " ((p \"Quenda_base\" 1 goalie) -50 0 0 0 0 0) ((p \"Quenda_base\" 2) ",
                                      0),
              0u);

    // Kicked off, not yet play_on: substitutions count from now on.
    coach.send("(done)", game_port);
    EXPECT_TRUE(contains(untilThink(coach), "(hear 0 referee kick_off_l)"));
    expectReplies(coach, game_port, {
        {"(team_graphic (2 0 \"8 8 1 1\" \"a c #FF0000\"" + TILE_ROWS + "))", {"(warning only_before_kick_off)"}},
        {"(change_player_type 2 4)", {"(change_player_type 2 4)", "(ok change_player_type 2 4)"}},
    });

    // play_on.
    coach.send("(done)", game_port);
    EXPECT_TRUE(contains(untilThink(coach), "(hear 1 referee play_on)"));
    expectReplies(coach, game_port, {
        {"(change_player_type 3 5)", {"(warning cannot_sub_while_playon)"}},
        {"(say (freeform \"hello\"))", {"(error cannot_say_freeform_while_playon)"}},
    });

    // A kick-in: two more substitutions, then none are left.
    coach.send("(done)", game_port);
    EXPECT_TRUE(contains(untilThink(coach), "(hear 2 referee kick_in_l)"));
    expectReplies(coach, game_port, {
        {"(change_player_type 4 6)", {"(change_player_type 4 6)", "(ok change_player_type 4 6)"}},
        {"(change_player_type 5 7)", {"(change_player_type 5 7)", "(ok change_player_type 5 7)"}},
        {"(change_player_type 6 8)", {"(warning no_subs_left)"}},
        {"(say (freeform \"hello\"))", {"(ok say)"}},
    });

    coach.send("(bye)", game_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
}

TEST(SimServer, CompressesBothWaysAfterCompression1)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, STEPPED_GAME, {"--think-timeout-ms", "5000"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    const int game_port = connectCoach(coach, port);
    ASSERT_NE(game_port, 0);
    untilThink(coach);

    // The acknowledgement still comes plain.
    coach.send("(compression 1)", game_port);
    Datagram d;
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.text, "(ok compression 1)");
    EXPECT_EQ(d.bytes, std::string("(ok compression 1)") + '\0');

    // From now on one sync-flushed zlib stream per datagram, both ways.
    coach.send("(team_names)", game_port, true);
    ASSERT_TRUE(coach.receive(&d, 3000, true));
    EXPECT_EQ(d.text, "(ok team_names (team l Quenda_base) (team r Opp))\n");
    EXPECT_TRUE(d.has_nul);
    ASSERT_GE(d.bytes.size(), 6u);
    EXPECT_EQ(d.bytes.substr(0, 2), "\x78\x01");
    EXPECT_EQ(d.bytes.substr(d.bytes.size() - 4), std::string("\0\0\xff\xff", 4));

    // A plain command is ignored now.
    coach.send("(look)", game_port);
    EXPECT_FALSE(coach.receive(&d, 300, true)) << d.text;

    coach.send("(done)", game_port, true);
    ASSERT_TRUE(coach.receive(&d, 3000, true));
    EXPECT_EQ(d.text, "(hear 0 referee kick_off_l)");
    ASSERT_TRUE(coach.receive(&d, 3000, true));
    EXPECT_EQ(d.text, "(think)");

    // Level 0 switches back; its acknowledgement is the last compressed datagram.
    coach.send("(compression 0)", game_port, true);
    ASSERT_TRUE(coach.receive(&d, 3000, true));
    EXPECT_EQ(d.text, "(ok compression 0)");
    coach.send("(check_ball)", game_port);
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.bytes, std::string("(ok check_ball 0 in_field)") + '\0');

    coach.send("(bye)", game_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    const std::vector<std::string> expected = {
        "0 p (init Quenda_base (version 14))", "0 p (compression 1)", "0 z (team_names)", "0 x (look)",
        "0 z (done)", "0 z (compression 0)", "0 p (check_ball)", "0 p (bye)",
    };
    EXPECT_EQ(readLines(dir.file("transcript.txt")), expected);
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
