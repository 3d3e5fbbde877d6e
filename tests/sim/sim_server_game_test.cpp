// The simulated server's game: the order of hear messages, global views and
// "(think)" per step, the clock standing still and advancing, the end of the
// game, and falling silent on purpose.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"

namespace tolmo {
namespace sim_test {
namespace {

const char* const TINY_GAME =
    "# two players a side\n"
    "opponent Opp\n"
    "players 2 2\n"
    "before_kickoff_steps 3\n"
    "at 0 referee kick_off_l\n"
    "at 0 referee play_on\n"
    "at 2 say 1 \"s_r_\"\n"
    "at 2 say_opp 2 \"R2t2\"\n"
    "at 3 referee goal_l_1\n"
    "at 3 stop 2\n"
    "at 3 referee kick_off_r\n"
    "at 4 referee play_on\n"
    "at 5 referee kick_in_l\n"
    "at 5 sub_opp 2 4\n"
    "at 6 referee time_up\n"
    "at 6 referee time_over\n";

// A see_global shortened to "S<cycle>", (think) to "T"; others unchanged.
std::string shorten(const std::string& text)
{
    if (text == "(think)") {
        return "T";
    }
    if (text.rfind("(see_global ", 0) == 0) {
        return "S" + text.substr(12, text.find(' ', 12) - 12);
    }
    return text;
}

TEST(SimServer, SyncStepsStandAtCycleZeroThenAdvance)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, TINY_GAME, {"--think-timeout-ms", "5000"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    const int game_port = connectCoach(coach, port);
    ASSERT_NE(game_port, 0);
    coach.send("(eye on)", game_port);

    std::vector<std::string> seen;
    std::string first_view;
    std::string view_at_1;
    Datagram d;
    while (coach.receive(&d)) {
        seen.push_back(shorten(d.text));
        if (first_view.empty() && seen.back() == "S0") {
            first_view = d.text;
        }
        if (seen.back() == "S1") {
            view_at_1 = d.text;
        }
        if (d.text == "(think)") {
            if (seen.size() > 2 && seen[seen.size() - 2] == "S6") {
                break;
            }
            coach.send("(done)", game_port);
        }
    }
    // The first step comes before "(eye on)" is read, so it has no view.
    const std::vector<std::string> expected = {
        "T", "(ok eye on)",
        "S0", "T",
        "S0", "T",
        // At the first kick-off the server gives types to the players that have none.
        "(change_player_type 2 1)", "(change_player_type 2)",
        "(hear 0 referee kick_off_l)", "(hear 0 referee play_on)", "S0", "T",
        "S1", "T",
        "(hear 2 (p \"Quenda_base\" 1 goalie) \"s_r_\")", "(hear 2 (p \"Opp\" 2) \"R2t2\")", "S2", "T",
        "(hear 3 referee goal_l_1)", "S3", "T",
        "S3", "T",
        "(hear 3 referee kick_off_r)", "S3", "T",
        "(hear 4 referee play_on)", "S4", "T",
        "(hear 5 referee kick_in_l)", "(change_player_type 2)", "S5", "T",
        "(hear 6 referee time_up)", "(hear 6 referee time_over)", "S6", "T",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(first_view,
              "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
              " ((p \"Quenda_base\" 1 goalie) -50 0 0 0 0 0) ((p \"Quenda_base\" 2) -36 -6 0 0 0 0)"
              " ((p \"Opp\" 1 goalie) 50 0 0 0 180 0) ((p \"Opp\" 2) 36 6 0 0 180 0))");
    // Once play is on, the players move: velocities appear, the left team first.
    EXPECT_EQ(view_at_1.rfind("(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) ", 0), 0u);
    const std::size_t ours = view_at_1.find("((p \"Quenda_base\" 2) ");
    const std::size_t theirs = view_at_1.find("((p \"Opp\" 1 goalie) ");
    EXPECT_NE(ours, std::string::npos);
    EXPECT_NE(theirs, std::string::npos);
    EXPECT_LT(ours, theirs);
    EXPECT_EQ(view_at_1.find("((p \"Quenda_base\" 2) -36 -6 0 0 0 0)"), std::string::npos) << view_at_1;

    coach.send("(bye)", game_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    const std::vector<std::string> transcript = readLines(dir.file("transcript.txt"));
    ASSERT_GE(transcript.size(), 4u);
    EXPECT_EQ(transcript[1], "0 p (eye on)");
    EXPECT_EQ(transcript[2], "0 p (done)");
    EXPECT_EQ(transcript.back(), "6 p (bye)");
}

TEST(SimServer, RealtimeStepsRunWithoutDoneAndEndWithoutBye)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, TINY_GAME, {"--mode", "realtime", "--step-ms", "20"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    coach.send("(init Quenda_base (version 14))", port);
    Datagram d;
    ASSERT_TRUE(coach.receive(&d));
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_NE(d.text.find("(synch_mode 0)"), std::string::npos);
    coach.send("(eye on)", d.from_port);

    long last_cycle = -1;
    bool thinks = false;
    while (coach.receive(&d, 1000)) {
        thinks = thinks || d.text == "(think)";
        if (d.text.rfind("(see_global ", 0) == 0) {
            const long cycle = std::stol(d.text.substr(12));
            EXPECT_GE(cycle, last_cycle);
            last_cycle = cycle;
        }
    }
    EXPECT_FALSE(thinks);
    EXPECT_EQ(last_cycle, 6);
    // After the last step the server waits about 2 s for (bye), then ends.
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    EXPECT_NE(sim.stdoutText().find("no (bye) from the coach"), std::string::npos);
}

TEST(SimServer, FallsSilentAfterTheGivenCycleButKeepsReading)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, TINY_GAME + std::string("end 500\n"),
                              {"--mode", "realtime", "--step-ms", "20", "--silent-after", "2", "--max-seconds", "2"});
    ASSERT_NE(port, 0);
    TinyCoach coach;
    const int game_port = connectCoach(coach, port);
    ASSERT_NE(game_port, 0);
    coach.send("(eye on)", game_port);

    std::string last_view;
    Datagram d;
    while (coach.receive(&d, 500)) {
        if (d.text.rfind("(see_global ", 0) == 0) {
            last_view = d.text;
        }
    }
    EXPECT_EQ(last_view.rfind("(see_global 2 ", 0), 0u) << last_view;
    coach.send("(team_names)", game_port);
    EXPECT_FALSE(coach.receive(&d, 300)) << d.text;

    // Falling silent on purpose ends with status 0 at the time limit.
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    EXPECT_EQ(readLines(dir.file("transcript.txt")).back(), "2 p (team_names)");
}

const char* const PLAY_30 = "before_kickoff_steps 1\nat 0 referee kick_off_l\nat 0 referee play_on\nend 30\n";

// The views of a synchronous game, up to `count` of them.
std::vector<std::string> playViews(const std::string& scenario, std::size_t count,
                                   const std::vector<std::string>& args)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, scenario, args);
    TinyCoach coach;
    const int game_port = port != 0 ? connectCoach(coach, port) : 0;
    std::vector<std::string> views;
    if (game_port == 0) {
        ADD_FAILURE() << "no game";
        return views;
    }
    coach.send("(eye on)", game_port);
    Datagram d;
    while (coach.receive(&d)) {
        if (d.text.rfind("(see_global ", 0) == 0) {
            views.push_back(d.text);
        } else if (d.text == "(think)") {
            coach.send(views.size() >= count ? "(bye)" : "(done)", game_port);
            if (views.size() >= count) {
                break;
            }
        }
    }
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    return views;
}

// As on the real server, players go on moving while the clock stands still
// after a fault; nobody acts then, so nobody is seen kicking or turning.
TEST(SimServer, EverythingDriftsWhileTheClockStandsStill)
{
    const std::vector<std::string> views = playViews(
        "before_kickoff_steps 1\nat 0 referee kick_off_l\nat 0 referee play_on\n"
        "at 20 referee free_kick_fault_l\nat 20 stop 3\nat 20 referee free_kick_r\nat 21 referee play_on\nend 22\n",
        100, {});
    std::vector<std::string> stopped;
    for (const std::string& view : views) {
        if (view.rfind("(see_global 20 ", 0) == 0) {
            stopped.push_back(view);
        }
    }
    ASSERT_EQ(stopped.size(), 4u);
    for (std::size_t i = 1; i < stopped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(stopped[i], stopped[i - 1]);  // still moving
        EXPECT_EQ(stopped[i].find(" k)"), std::string::npos);
    }
}

// Position and velocity of a player in a view: "((p "TEAM" UNUM) X Y VX VY".
bool playerMotion(const std::string& view, const std::string& player, double motion[4])
{
    std::size_t at = view.find("((p " + player + ") ");
    if (at == std::string::npos) {
        return false;
    }
    const char* p = view.c_str() + at + player.size() + 6;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        motion[i] = std::strtod(p, &end);
        if (end == p) {
            return false;
        }
        p = end;
    }
    return true;
}

// An opponent substituted during a stoppage moves with his new type from the
// first view after the change: the coach must not see the old type's move
// after it heard of the change. Without noise, a player's velocity in a view
// is his type's player_decay times the move it shows.
TEST(SimServer, ASubstitutedPlayerMovesWithHisNewTypeFromTheNextView)
{
    const std::vector<std::string> views = playViews(
        "players 1 2\nbefore_kickoff_steps 1\nat 0 referee kick_off_l\nat 0 referee play_on\n"
        "at 2 referee kick_in_l\nat 4 sub_opp 2 11\nat 6 referee play_on\nend 7\n",
        7, {"--param", "player_rand=0"});
    // The last view of a cycle.
    const auto viewAt = [&views](long cycle) {
        const std::string head = "(see_global " + std::to_string(cycle) + " ";
        std::string found;
        for (const std::string& view : views) {
            if (view.rfind(head, 0) == 0) {
                found = view;
            }
        }
        return found;
    };
    struct Row {
        long cycle;  // the move from the cycle before
        double decay;
    };
    const Row rows[] = {
        {3, 0.398234},  // type 1, given at kick-off
        {4, 0.482872},  // type 11: the change is heard before this view
        {5, 0.482872},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cycle);
        double before[4] = {};
        double after[4] = {};
        ASSERT_TRUE(playerMotion(viewAt(row.cycle - 1), "\"Opp\" 2", before));
        ASSERT_TRUE(playerMotion(viewAt(row.cycle), "\"Opp\" 2", after));
        const double move = std::hypot(after[0] - before[0], after[1] - before[1]);
        ASSERT_GT(move, 0.1);
        EXPECT_NEAR(std::hypot(after[2], after[3]) / move, row.decay, 0.002);
    }
}

TEST(SimServer, TheSeedMakesARunReproducible)
{
    const std::vector<std::string> first = playViews(PLAY_30, 31, {"--seed", "9"});
    ASSERT_EQ(first.size(), 31u);
    EXPECT_EQ(playViews(PLAY_30, 31, {"--seed=9"}), first);
    EXPECT_NE(playViews(PLAY_30, 31, {"--seed", "10"}), first);
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
