// The simulated server's answers to the coach's commands, before and after
// kick-off, and compression in both directions.
#include <algorithm>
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

// The captured game's shape: three of ours, two opponents whose coach gives
// his number 1 type 7 before kick-off, play_on, half time.
const char* const CAPTURED_GAME =
    "players 3 2\n"
    "before_kickoff_steps 1\n"
    "at 0 sub_opp 1 7\n"
    "at 0 referee kick_off_l\n"
    "at 0 referee play_on\n"
    "at 10 referee half_time\n"
    "at 10 referee before_kick_off\n"
    "at 10 stop 1\n"
    "at 10 referee kick_off_r\n"
    "at 10 referee play_on\n"
    "end 12\n";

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

// Sends "(done)" and returns what came up to the next "(think)", views left out.
std::vector<std::string> nextStep(TinyCoach& coach, int game_port)
{
    coach.send("(done)", game_port);
    std::vector<std::string> texts;
    for (const std::string& text : untilThink(coach)) {
        if (text.rfind("(see_global ", 0) != 0) {
            texts.push_back(text);
        }
    }
    return texts;
}

// The commands of the captured transcript get the captured replies, in the
// real server's order, and the transcript records both sides.
TEST(SimServer, AnswersLikeTheCapturedServer)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, CAPTURED_GAME,
                              {"--think-timeout-ms", "5000", "--init-error", "no_such_team", "--record-replies"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    coach.send("(init Quenda_base (version 14))", port);
    EXPECT_EQ(coach.nextReply(), "(error no_such_team)");
    const int game_port = connectCoach(coach, port);
    ASSERT_NE(game_port, 0);
    untilThink(coach);

    // Before kick-off (cycle 0).
    expectReplies(coach, game_port, {
        {"(eye on)", {"(ok eye on)"}},
        {"(team_names)", {"(ok team_names (team l Quenda_base) (team r Opp))\n"}},
        {"(check_ball)", {"(ok check_ball 0 in_field)"}},
        {"(change_player_type 2 3)", {"(change_player_type 2 3)", "(ok change_player_type 2 3)"}},
        {"(change_player_type 3 99)", {"(error out_of_range_player_type)"}},
        {"(change_player_type 9 4)", {"(warning no_such_player)"}},
        {"(change_player_type 1 goalie)", {"(ok change_player_type 1 goalie)"}},
        {"(say (freeform \"(player_types (1 0))\"))", {"(ok say)"}},
        {"(team_graphic (0 0 \"8 8 1 1\" \"a c #FF0000\"" + TILE_ROWS + "))", {"(ok team_graphic 0 0)"}},
        {"(team_graphic (1 0 \"8 8 1 1\" \"a c #FF0000\" \"aaaa\"))", {"(error invalid_xpm_data)"}},
        {"(team_graphic (32 0 \"8 8 1 1\" \"a c #FF0000\"" + TILE_ROWS + "))",
         {"(warning invalid_tile_location)", "(ok team_graphic 32 0)"}},
        {"(change_player_types (3 5))", {"(error unknown_command)"}},
        {"(foo)", {"(error unknown_command)"}},
        {"hello", {"(error illegal_command_form)"}},
        {"(say hello)", {"(error could_not_parse_say)"}},
    });
    coach.send("(look)", game_port);
    EXPECT_EQ(coach.nextReply().rfind("(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
                                      " ((p \"Quenda_base\" 1 goalie) -50 0 0 0 0 0) ((p \"Quenda_base\" 2) ",
                                      0),
              0u);

    // The opponents' change comes without its type; at the first kick-off the
    // server gives our number 3 the lowest type left (the goalie takes 0).
    const std::vector<std::string> kick_off = {"(change_player_type 1)", "(change_player_type 3 1)",
                                               "(hear 0 referee kick_off_l)", "(hear 0 referee play_on)"};
    EXPECT_EQ(nextStep(coach, game_port), kick_off);
    expectReplies(coach, game_port, {
        {"(change_player_type 3 4)", {"(warning cannot_sub_while_playon)"}},
        {"(say (freeform \"hello\"))", {"(error cannot_say_freeform_while_playon)"}},
        {"(team_graphic (2 0 \"8 8 1 1\" \"a c #FF0000\"" + TILE_ROWS + "))", {"(warning only_before_kick_off)"}},
    });

    // Half time: substitutions and free-form messages again.
    std::vector<std::string> texts;
    while (texts.empty() || texts.back() != "(hear 10 referee before_kick_off)") {
        texts = nextStep(coach, game_port);
        ASSERT_FALSE(HasFailure());
    }
    expectReplies(coach, game_port, {
        {"(change_player_type 3 5)", {"(change_player_type 3 5)", "(ok change_player_type 3 5)"}},
        {"(say (freeform \"(player_types (3 5))\"))", {"(ok say)"}},
        {"(change_player_type 2 5)", {"(warning no_left_of_that_type)"}},
        {"(change_player_type 2 6)", {"(change_player_type 2 6)", "(ok change_player_type 2 6)"}},
    });
    coach.send("(bye)", game_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();

    // r: replies, n: other news for the coach, o: the other coach, h: our players.
    const std::vector<std::string> transcript = readLines(dir.file("transcript.txt"));
    for (const char* line : {"0 p (init Quenda_base (version 14))", "0 r (error no_such_team)", "0 r (init l ok)",
                             "0 p (change_player_type 2 3)", "0 r (change_player_type 2 3)",
                             "0 r (ok change_player_type 2 3)", "0 o (change_player_type 2)",
                             "0 h (hear 0 online_coach_left (freeform \"(player_types (1 0))\"))",
                             "0 n (change_player_type 1)", "0 n (change_player_type 3 1)",
                             "0 o (change_player_type 3)", "10 r (ok change_player_type 3 5)", "10 p (bye)"}) {
        EXPECT_NE(std::find(transcript.begin(), transcript.end(), line), transcript.end()) << line;
    }
    EXPECT_EQ(transcript.front(), "0 p (init Quenda_base (version 14))");
    EXPECT_EQ(transcript[1], "0 r (error no_such_team)");
}

TEST(SimServer, CompressesBothWaysAfterCompression1)
{
    ScratchDir dir;
    SimProcess sim(dir);
    // With the default type allowed many times, the server gives no types at kick-off.
    const int port = startSim(sim, dir, STEPPED_GAME,
                              {"--think-timeout-ms", "5000", "--param", "allow_mult_default_type=1"});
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
