// One stand-in player fed the server's messages: what it sends back, when,
// and what it tells its coach.
#include "practice_team/practice_player.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_data.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_parser.h"

namespace tolmo {
namespace practice {
namespace {

std::string capturedServerParam()
{
    for (const std::string& line : test::dataLines("practice_team/player_messages.txt")) {
        if (line.compare(0, 14, "(server_param ") == 0) return line;  // synch_mode 1
    }
    ADD_FAILURE() << "no server_param";
    return "";
}

std::string senseBody(long time, double stamina)
{
    return "(sense_body " + std::to_string(time) + " (view_mode high normal) (stamina " + std::to_string(stamina)
           + " 1 130600) (speed 0 0) (head_angle 0))";
}

// A view from the centre spot facing the right goal, with `more` objects.
std::string viewFromCentre(long time, const std::string& more)
{
    return "(see " + std::to_string(time) + " ((g r) 52.5 0) ((f c t) 34 -90) ((f c b) 34 90)" + more + ")";
}

// A player of team "A" accepted on the left side in a synchronous game.
PracticePlayer acceptedPlayer(int index, const std::string& mode = "before_kick_off")
{
    PracticePlayer player("A", index, 11);
    EXPECT_EQ("", player.handle("(init l " + std::to_string(index + 1) + " " + mode + ")"));
    EXPECT_EQ("", player.handle(capturedServerParam()));
    EXPECT_TRUE(player.accepted());
    return player;
}

TEST(PracticePlayer, InitCommandsTheGoalieFirst)
{
    EXPECT_EQ("(init A (version 18) (goalie))", PracticePlayer("A", 0, 11).initCommand(18.0));
    EXPECT_EQ("(init A (version 19))", PracticePlayer("A", 3, 11).initCommand(19.0));
    PracticePlayer waiting("A", 0, 11);
    EXPECT_EQ("", waiting.handle("(think)"));  // not accepted yet: nothing to say
    EXPECT_FALSE(waiting.accepted());
}

// Before kick-off it moves to its place once, answers every (think) with
// (done), says its stamina and recovery in its turn, takes the kick-off
// three cycles after it was given, and says goodbye at time_over.
TEST(PracticePlayer, AGameFromKickOffToTimeOver)
{
    PracticePlayer goalie = acceptedPlayer(0);
    EXPECT_TRUE(goalie.isGoalie());
    EXPECT_EQ("", goalie.handle(senseBody(0, 8000)));
    EXPECT_EQ("(move -50.00 0.00)(say \"s_r_\")(done)", goalie.handle("(think)"));
    EXPECT_EQ("(done)", goalie.handle("(think)"));  // the same cycle: nothing new

    PracticePlayer kicker = acceptedPlayer(9);
    EXPECT_EQ("", kicker.handle(senseBody(0, 8000)));
    EXPECT_EQ("(move -1.00 0.00)(done)", kicker.handle("(think)"));
    EXPECT_EQ("", kicker.handle("(hear 0 referee kick_off_l)"));
    for (long t = 0; t < 3; ++t) {
        kicker.handle(senseBody(t, 8000));
        EXPECT_EQ("", kicker.handle(viewFromCentre(t, " ((b) 0.6 0)")));
        EXPECT_EQ("(done)", kicker.handle("(think)"));
    }
    kicker.handle(senseBody(3, 8000));
    kicker.handle(viewFromCentre(3, " ((b) 0.6 0)"));
    const std::string kick = kicker.handle("(think)");
    EXPECT_EQ(0u, kick.find("(kick 100 ")) << kick;

    EXPECT_EQ("(bye)", kicker.handle("(hear 6000 referee time_over)"));
    EXPECT_TRUE(kicker.finished());
    EXPECT_EQ("", kicker.handle("(think)"));
}

TEST(PracticePlayer, ChasesTheBallUnlessATeammateIsNearer)
{
    struct Row {
        const char* objects;
        const char* command;
    };
    const Row rows[] = {
        {" ((b) 20 0)", "(dash 100)"},
        {" ((b) 20 45)", "(turn 45.0)"},
        {" ((b) 20 -30)", "(turn -30.0)"},
        // A teammate nearer the ball: to its place, which follows the ball:
        // (13, -10).
        {" ((b) 20 0) ((p \"A\" 7) 18 1)", "(turn -37.6)"},
        // The other team's player counts for nothing.
        {" ((b) 20 0) ((p \"B\" 7) 18 1)", "(dash 100)"},
    };
    long time = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.objects);
        PracticePlayer player = acceptedPlayer(9, "play_on");
        ++time;
        player.handle(senseBody(time, 8000));
        player.handle(viewFromCentre(time, row.objects));
        EXPECT_EQ(std::string(row.command) + "(done)", player.handle("(think)"));
    }
}

// A set play is the named side's after a kick and the other side's after an
// offence: the player (left side) goes for the ball only when the restart
// is his team's.
TEST(PracticePlayer, GoesForTheBallOnlyAtItsTeamsRestart)
{
    struct Row {
        const char* mode;
        bool ours;
    };
    const Row rows[] = {
        {"free_kick_l", true},   {"free_kick_r", false},  {"kick_in_r", false},
        {"offside_r", true},     {"offside_l", false},    {"foul_charge_r", true},
        {"foul_charge_l", false}, {"back_pass_l", false},  {"free_kick_fault_r", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        PracticePlayer player = acceptedPlayer(9, "play_on");
        player.handle(std::string("(hear 10 referee ") + row.mode + ")");
        player.handle(senseBody(11, 8000));
        player.handle(viewFromCentre(11, " ((b) 20 0)"));
        EXPECT_EQ(player.handle("(think)") == "(dash 100)(done)", row.ours);
    }
}

// The goalie catches a ball within reach well inside its penalty area in
// play on; at its own free kick it kicks the ball away.
TEST(PracticePlayer, TheGoalieCatchesThenClears)
{
    PracticePlayer goalie = acceptedPlayer(0, "play_on");
    goalie.handle(senseBody(40, 8000));
    // At (-48, 0) facing the other goal, the ball 1 m away at 30 degrees.
    const std::string view = "(see 40 ((g l) 4.5 180) ((f c) 48 0) ((b) 1 30))";
    goalie.handle(view);
    EXPECT_EQ("(catch 30.0)(done)", goalie.handle("(think)"));

    goalie.handle("(hear 40 referee goalie_catch_ball_l)");
    goalie.handle("(hear 40 referee free_kick_l)");
    for (long t = 41; t <= 43; ++t) {
        goalie.handle(senseBody(t, 8000));
        goalie.handle("(see " + std::to_string(t) + " ((g l) 4.5 180) ((f c) 48 0) ((b) 0.5 0))");
        const std::string out = goalie.handle("(think)");
        if (t < 43) {
            EXPECT_EQ("(done)", out);  // three cycles after the free kick was given
        } else {
            EXPECT_EQ(0u, out.find("(kick 100 ")) << out;
        }
    }
}

// In the first 250 of the last 500 cycles of normal time, when he or a
// teammate (as the teammate said) is tired, a player with the ball kicks it
// over the nearer touch line, so that the coach can replace the tired,
// while the team has substitutions left.
TEST(PracticePlayer, ABallKickedOutLateForATiredPlayer)
{
    const std::string kick_out = "(kick 100 83.7)(done)";  // toward (5, 45) from the centre spot
    struct Row {
        const char* what;
        long from;          // ten cycles, the ball at his feet after them
        double stamina;     // in those cycles
        const char* heard;  // at their end
        int substitutions;  // of teammates, in the first of them
        bool out;
    };
    const Row rows[] = {
        {"late and tired", 5590, 1000, "", 0, true},
        {"before the last 500 cycles", 5480, 1000, "", 0, false},
        {"in the last 250 cycles", 5740, 1000, "", 0, false},
        {"no substitution left", 5590, 1000, "", 3, false},
        {"fresh", 5590, 8000, "", 0, false},
        {"a teammate said he was tired", 5590, 8000, "(hear 5600 -30 our 7 \"s0r0\")", 0, true},
        {"a teammate said he was fresh", 5590, 8000, "(hear 5600 -30 our 7 \"s_r_\")", 0, false},
        {"the tired teammate was replaced", 5590, 8000,
         "(hear 5600 -30 our 7 \"s0r0\")(change_player_type 7 3)", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PracticePlayer player = acceptedPlayer(9, "play_on");
        for (long t = row.from; t <= row.from + 10; ++t) {
            player.handle(senseBody(t, row.stamina));
            if (t - row.from < row.substitutions) {  // teammates replaced after kick-off
                player.handle("(change_player_type " + std::to_string(t - row.from + 2) + " 4)");
            }
        }
        const std::string heard = row.heard;
        for (std::size_t at = 0; at < heard.size();) {
            const std::size_t end = heard.find(")(", at);
            player.handle(heard.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
            at = end == std::string::npos ? heard.size() : end + 1;
        }
        player.handle(viewFromCentre(row.from + 10, " ((b) 0.6 0)"));
        const std::string kick = player.handle("(think)");
        EXPECT_EQ(0u, kick.find("(kick 100 ")) << kick;
        EXPECT_EQ(row.out, kick == kick_out) << kick;
    }
}

// The recovery falls by recover_dec in each cycle that ends with the
// stamina at or below recover_dec_thr * stamina_max, and is whole again
// after a half and after the player's own substitution.
TEST(PracticePlayer, WorksOutItsRecoveryAsTheServerDoes)
{
    PracticePlayer player = acceptedPlayer(4, "play_on");
    player.handle(senseBody(100, 3000));
    player.handle(senseBody(101, 3000));
    EXPECT_DOUBLE_EQ(1.0, player.recovery());
    for (long t = 102; t < 112; ++t) player.handle(senseBody(t, 2000));
    EXPECT_NEAR(0.98, player.recovery(), 1e-12);
    player.handle(senseBody(112, 2000));  // the same cycle again: no change
    player.handle(senseBody(112, 2000));
    EXPECT_NEAR(0.978, player.recovery(), 1e-12);

    player.handle("(change_player_type 4 7)");  // another teammate
    EXPECT_NEAR(0.978, player.recovery(), 1e-12);
    player.handle("(change_player_type 5 7)");
    EXPECT_DOUBLE_EQ(1.0, player.recovery());

    for (long t = 113; t < 400; ++t) player.handle(senseBody(t, 0));
    EXPECT_DOUBLE_EQ(0.5, player.recovery());  // recover_min
    player.handle("(hear 3000 referee half_time)");
    EXPECT_DOUBLE_EQ(1.0, player.recovery());
}

// What it says, the coach's parsers read back: its turn comes every eleventh
// cycle, one teammate a cycle.
TEST(PracticePlayer, TellsTheCoachItsStaminaAndRecovery)
{
    PracticePlayer player = acceptedPlayer(4, "play_on");
    for (long t = 1; t <= 15; ++t) player.handle(senseBody(t, 1000));
    const std::string said = player.handle("(think)");  // cycle 15: 15 % 11 is its index, 4
    const std::size_t at = said.find("(say \"");
    ASSERT_NE(std::string::npos, at) << said;
    const std::string text = said.substr(at + 6, 4);

    auto memory = std::make_shared<AudioMemory>();
    StaminaMessageParser stamina(memory);
    RecoveryMessageParser recovery(memory);
    ASSERT_EQ(2, stamina.parse(5, 0.0, text.c_str(), GameTime(15, 0)));
    ASSERT_EQ(2, recovery.parse(5, 0.0, text.c_str() + 2, GameTime(15, 0)));
    EXPECT_NEAR(1000.0 / 8000.0, memory->stamina().at(0).rate, 0.5 / 73);
    EXPECT_NEAR((player.recovery() - 0.5) / 0.5, memory->recovery().at(0).rate, 0.5 / 73);
    EXPECT_LT(player.recovery(), 1.0);

    player.handle(senseBody(16, 1000));
    EXPECT_EQ(std::string::npos, player.handle("(think)").find("(say"));
}

// Outside the synchronous mode it acts on the body sense, once a cycle.
TEST(PracticePlayer, ActsOnTheBodySenseWithoutSynchronousMode)
{
    PracticePlayer player("A", 2, 11);
    player.handle("(init l 3 before_kick_off)");
    player.handle("(server_param (synch_mode 0)(stamina_max 8000))");
    EXPECT_EQ("(move -36.00 -7.00)", player.handle(senseBody(0, 8000)));
    EXPECT_EQ("", player.handle(senseBody(0, 8000)));
}

}  // namespace
}  // namespace practice
}  // namespace tolmo
