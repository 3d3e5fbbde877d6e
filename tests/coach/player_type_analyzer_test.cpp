#include "tolmo/coach/player_type_analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/debug_log_capture.h"
#include "tests/support/global_state.h"
#include "tests/support/test_data.h"
#include "tolmo/coach/global_player_object.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace {

using test::dataLines;
using Ids = std::vector<int>;

enum Team { US, THEM };

// One player in a view.
struct P {
    Team team;
    int unum;
    Vector2D pos;
    Vector2D vel;
    double body;
    const char* flags;
    bool whole_vel = false;  // the velocity printed in whole units (vague)
};

P us(int unum, Vector2D pos, Vector2D vel = Vector2D(), double body = 0.0, const char* flags = "")
{
    return P{US, unum, pos, vel, body, flags};
}

P them(int unum, Vector2D pos, Vector2D vel = Vector2D(), double body = 0.0, const char* flags = "")
{
    return P{THEM, unum, pos, vel, body, flags};
}

// The player with his velocity printed in whole units ("0" for 0.26, which
// is anything from -0.5 to 0.5): it tells the move test nothing, and the
// other tests are seen alone.
P vague(P p)
{
    p.whole_vel = true;
    return p;
}

struct Ball {
    Vector2D pos;
    Vector2D vel;
};

struct View {
    Ball ball;
    std::vector<P> players;
};

// What one view printed.
struct Printed {
    std::string out;
    std::string err;
};

std::string whole(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.0f", v);
    return buf;
}

// Six significant digits, as the server prints: with `as_server` exactly
// as it does (trailing zeros dropped, so that "20" may stand for anything
// from 19.5 to 20.5), else with the zeros written out ("20.0000"), which
// says how precise the number is.
std::string num(double v, bool as_server = false)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), as_server ? "%g" : "%#.6g", v);
    return buf;
}

// A coach that follows a game view by view: our team is "Ours", the other
// "Theirs". The first view of a play mode is taken at cycle 100.
class Game {
public:
    explicit Game(int version = 14, SideID our_side = LEFT)
        : M_version(version), M_our_side(our_side)
    {
        world.init(our_side, version);
    }

    SideID theirSide() const { return M_our_side == LEFT ? RIGHT : LEFT; }

    // The opponents announce a substitution with a type we are not told.
    void substitute(int unum) { world.setPlayerType(theirSide(), unum, -1); }

    void mode(const std::string& word)
    {
        GameMode mode = world.gameMode();
        ASSERT_TRUE(mode.update(word, GameTime(M_cycle, 0))) << word;
        testing::internal::CaptureStderr();
        world.updateGameMode(mode, GameTime(M_cycle, 0));
        testing::internal::GetCapturedStderr();
    }

    // Sets the play mode and shows `first` twice, so that the next view is
    // compared with it.
    void start(const View& first, const std::string& word = "play_on")
    {
        M_cycle = std::max(M_cycle + 1, 100L);
        mode(word);
        show(first, M_cycle);
        show(first);
    }

    // The next view, one cycle on.
    Printed show(const View& view) { return show(view, M_cycle + 1); }

    Printed show(const View& view, long cycle)
    {
        M_cycle = cycle;
        const std::string msg = text(view);
        GlobalVisualSensor sensor;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        sensor.parse(msg.c_str(), M_version, GameTime(cycle, 0));
        world.updateAfterSeeGlobal(sensor, GameTime(cycle, 0));
        Printed printed;
        printed.err = testing::internal::GetCapturedStderr();
        printed.out = testing::internal::GetCapturedStdout();
        return printed;
    }

    // A cycle whose view never arrives.
    void miss() { ++M_cycle; }

    // Cycles of views without opponents, from cycle 100 on, and one without
    // a view, so that start() begins afresh.
    void pass(int cycles)
    {
        for (int i = 0; i < cycles; ++i) {
            show(View{Ball{}, {}}, std::max(M_cycle + 1, 100L));
        }
        miss();
    }

    const PlayerTypeAnalyzer& analyzer() const { return world.playerTypeAnalyzer(); }
    const PlayerTypeAnalyzer::Data& opponent(int unum) const { return analyzer().opponentData(unum); }

    Ids ruledOut(int unum) const
    {
        Ids ids;
        const std::vector<int>& flags = opponent(unum).invalidFlags();
        for (std::size_t t = 0; t < flags.size(); ++t) {
            if (flags[t] != 0) {
                ids.push_back(static_cast<int>(t));
            }
        }
        return ids;
    }

    GlobalWorldModel world;

private:
    std::string name(Team team) const
    {
        return team == US ? "\"Ours\"" : "\"Theirs\"";
    }

    std::string entry(const P& p) const
    {
        // The body in whole degrees, as the server prints it.
        const std::string vel = p.whole_vel ? whole(p.vel.x) + ' ' + whole(p.vel.y)
                                            : num(p.vel.x, M_as_server) + ' ' + num(p.vel.y, M_as_server);
        return "((p " + name(p.team) + ' ' + std::to_string(p.unum) + ") " + num(p.pos.x, M_as_server) + ' '
            + num(p.pos.y, M_as_server) + ' ' + vel + ' ' + num(std::nearbyint(p.body), true) + " 0"
            + (*p.flags ? " " : "") + p.flags + ')';
    }

    // The left team comes first, as the server sends it; a view without a
    // left player gets a left goalie far from the play.
    std::string text(const View& view) const
    {
        const Team left = M_our_side == LEFT ? US : THEM;
        std::string msg = "(see_global " + std::to_string(M_cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) "
            + num(view.ball.pos.x, M_as_server) + ' ' + num(view.ball.pos.y, M_as_server) + ' '
            + num(view.ball.vel.x, M_as_server) + ' ' + num(view.ball.vel.y, M_as_server) + ')';
        bool any_left = false;
        for (const P& p : view.players) {
            if (p.team == left) {
                msg += ' ' + entry(p);
                any_left = true;
            }
        }
        if (!any_left) {
            msg += ' ' + entry(P{left, 1, Vector2D(-50.0, -30.0), Vector2D(), 0.0, ""});
        }
        for (const P& p : view.players) {
            if (p.team != left) {
                msg += ' ' + entry(p);
            }
        }
        return msg + ')';
    }

    int M_version;
    SideID M_our_side;
    long M_cycle = 99;
    bool M_as_server = false;

public:
    // From now on the views print their numbers exactly as the server does.
    void printAsTheServer() { M_as_server = true; }
};

// Every test reads the parameters and the 18 player types of a real server
// and puts the defaults back at its end.
class PlayerTypeAnalyzerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::resetParameters();
        testing::internal::CaptureStderr();  // parameters this coach does not register
        const bool server_ok = ServerParam::instance().parse(dataLines("server_param.txt").at(0).c_str(), 14.0);
        const bool player_ok = PlayerParam::instance().parse(dataLines("player_param.txt").at(0).c_str(), 14.0);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(server_ok);
        ASSERT_TRUE(player_ok);
        ASSERT_EQ(18, PlayerParam::instance().playerTypes());
        ASSERT_EQ(1, PlayerParam::instance().ptMax());
        PlayerTypeSet::instance().resetDefaultType();
        for (const std::string& line : dataLines("player_types.txt")) {
            PlayerTypeSet::instance().insert(PlayerType(line.c_str(), 14.0));
        }
        ASSERT_EQ(18u, PlayerTypeSet::instance().playerTypeMap().size());
    }

    void TearDown() override { test::resetParameters(); }

    static void setPlayerParams(const std::string& items)
    {
        ASSERT_TRUE(PlayerParam::instance().parse(("(player_param " + items + ")").c_str(), 14.0)) << items;
    }
};

// The last line logged so far; empty when there is none.
std::string lastLine(test::DebugLogCapture& log)
{
    const std::vector<std::string> lines = log.lines();
    return lines.empty() ? std::string() : lines.back();
}

// An opponent who starts from rest and covers 0.65 m in one step: faster
// than eleven of the types can accelerate.
const Vector2D kRest(20.0, 10.0);
const Vector2D kRushed(20.65, 10.0);
const Vector2D kRushedVel(0.26, 0.0);
const Ids kRushRulesOut = {1, 2, 4, 5, 6, 9, 10, 11, 13, 14, 15};

const Ball kBallAtRest{Vector2D(0.0, 0.0), Vector2D(0.0, 0.0)};

TEST_F(PlayerTypeAnalyzerTest, TurnIsABodyChangeBeyondTheViewsRounding)
{
    struct Row {
        double before;
        double after;
        bool turned;
    };
    const Row rows[] = {
        {44.0, 45.0, false},     // a hundredth of a degree across a rounding boundary
        {10.0, 13.0, false},     // a tired player's drift while dashing
        {10.0, 13.6, true},
        {0.0, -4.0, true},
        {179.0, -179.0, false},  // two degrees across the back
        {170.0, -133.0, true},
    };
    Game game;
    View before{kBallAtRest, {}};
    View after{kBallAtRest, {}};
    int unum = 1;
    for (const Row& row : rows) {
        const Vector2D pos(-30.0 + 5.0 * unum, 20.0);
        before.players.push_back(them(unum, pos, Vector2D(), row.before));
        after.players.push_back(them(unum, pos, Vector2D(), row.after));
        ++unum;
    }
    // Our players count too; one who was not in the previous view has not turned.
    before.players.push_back(us(2, Vector2D(-20.0, -20.0), Vector2D(), 0.0));
    after.players.push_back(us(2, Vector2D(-20.0, -20.0), Vector2D(), 20.0));
    after.players.push_back(them(11, Vector2D(20.0, -20.0), Vector2D(), 90.0));

    game.start(before);
    game.show(after);

    unum = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + " -> " + std::to_string(row.after));
        EXPECT_EQ(row.turned, game.opponent(unum).turned());
        ++unum;
    }
    EXPECT_TRUE(game.analyzer().teammateData(2).turned());
    EXPECT_FALSE(game.opponent(11).turned());
}

TEST_F(PlayerTypeAnalyzerTest, PossibleCollisionKeepsTheMoveOutOfTheSpeedTest)
{
    // Opponent 7 rushes from kRest to kRushed; another player or the ball
    // may be near him.
    struct Row {
        const char* what;
        Ball ball;
        std::vector<P> before;  // besides opponent 7
        std::vector<P> after;
        bool collide;
    };
    const Ball far_ball = kBallAtRest;
    const Row rows[] = {
        {"alone", far_ball, {}, {}, false},
        {"ball 0.40 m away", {kRushed + Vector2D(0.0, 0.40), Vector2D()}, {}, {}, true},
        {"ball 0.41 m away", {kRushed + Vector2D(0.0, 0.41), Vector2D()}, {}, {}, false},
        {"opponent 0.95 m away now",
         far_ball,
         {them(8, kRushed + Vector2D(0.0, 0.95))},
         {them(8, kRushed + Vector2D(0.0, 0.95))},
         true},
        {"teammate 0.95 m away now",
         far_ball,
         {us(3, kRushed + Vector2D(0.0, 0.95))},
         {us(3, kRushed + Vector2D(0.0, 0.95))},
         true},
        {"teammate 1.05 m away now, 0.7 m before",
         far_ball,
         {us(3, kRest + Vector2D(0.0, 0.70))},
         {us(3, kRushed + Vector2D(0.0, 1.05))},
         false},
        {"in contact before, 0.9 m apart now",
         far_ball,
         {us(3, kRest + Vector2D(0.0, 0.61))},
         {us(3, kRushed + Vector2D(0.0, 0.90))},
         true},
        {"in contact before, 1.5 m apart now",
         far_ball,
         {them(8, kRest + Vector2D(0.0, -0.61))},
         {them(8, kRushed + Vector2D(0.0, -1.5))},
         true},
        {"contact partner not in the view before",
         far_ball,
         {},
         {them(8, kRushed + Vector2D(0.0, -1.5))},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        game.substitute(7);
        View before{row.ball, row.before};
        before.players.push_back(them(7, kRest));
        View after{row.ball, row.after};
        after.players.push_back(vague(them(7, kRushed, kRushedVel)));
        game.start(before);
        game.show(after);
        EXPECT_EQ(row.collide, game.opponent(7).maybeCollide());
        EXPECT_EQ(row.collide ? Ids{} : kRushRulesOut, game.ruledOut(7));
    }
}

TEST_F(PlayerTypeAnalyzerTest, NearAGoalPostIsAPossibleCollision)
{
    struct Row {
        Vector2D pos;
        bool collide;
    };
    const Row rows[] = {
        {Vector2D(51.0, 7.5), true},
        {Vector2D(-51.0, -7.5), true},
        {Vector2D(51.0, 3.0), false},
        {Vector2D(48.0, 7.5), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pos.x) + ", " + std::to_string(row.pos.y));
        Game game;
        game.substitute(7);
        const View view{kBallAtRest, {them(7, row.pos)}};
        game.start(view);
        game.show(view);
        EXPECT_EQ(row.collide, game.opponent(7).maybeCollide());
    }
}

TEST_F(PlayerTypeAnalyzerTest, LoneKickerRulesOutTypesThatCouldNotReachTheBall)
{
    // The ball rests at the origin; opponent 7 stands `dist` metres from it
    // and the ball leaves sideways.
    struct Row {
        const char* what;
        double dist;
        bool teammate_kicks;
        bool crowded;  // opponent 8 stands 0.9 m from him
        Ball before;
        Ball after;
        Ids ruled_out;
    };
    const Ball kicked{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)};
    const Ball rolling{Vector2D(0.0, 0.0), Vector2D(0.5, 0.0)};
    const Row rows[] = {
        {"1.1 m", 1.1, false, false, kBallAtRest, kicked, {0, 1, 4, 5, 6, 7, 9, 11, 14, 15, 16}},
        {"1.05 m", 1.05, false, false, kBallAtRest, kicked, {5, 6, 7, 11, 14}},
        {"just beyond the default reach", 1.0855, false, false, kBallAtRest, kicked,
         {0, 1, 4, 5, 6, 7, 9, 11, 14, 15}},
        {"a teammate kicked too", 1.1, true, false, kBallAtRest, kicked, {}},
        {"he may have collided", 1.1, false, true, kBallAtRest, kicked, {}},
        {"the ball was not kicked", 1.1, false, false, kBallAtRest, kBallAtRest, {}},
        {"the ball rolled on within its noise", 1.1, false, false, rolling,
         {Vector2D(0.52, 0.0), Vector2D(0.48, 0.0)}, {}},
        {"the ball rolled on beyond its noise", 1.1, false, false, rolling, {Vector2D(0.5, 0.0), Vector2D(0.5, 0.0)},
         {0, 1, 4, 5, 6, 7, 9, 11, 14, 15, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        game.substitute(7);
        const P teammate = us(2, Vector2D(-0.9, 0.0), Vector2D(), 0.0, row.teammate_kicks ? "k" : "");
        View before{row.before, {us(2, Vector2D(-0.9, 0.0)), them(7, Vector2D(row.dist, 0.0))}};
        View after{row.after, {teammate, them(7, Vector2D(row.dist, 0.0), Vector2D(), 0.0, "k")}};
        if (row.crowded) {
            before.players.push_back(them(8, Vector2D(row.dist, -0.9)));
            after.players.push_back(them(8, Vector2D(row.dist, -0.9)));
        }
        game.start(before);
        const Printed printed = game.show(after);
        EXPECT_EQ(row.ruled_out, game.ruledOut(7));
        EXPECT_TRUE(game.opponent(7).kicked());
        EXPECT_TRUE(game.opponent(7).maybeKick());
        EXPECT_EQ("", printed.out);
        EXPECT_EQ("", printed.err);
    }
}

TEST_F(PlayerTypeAnalyzerTest, KickFlagDecidesTheKickerFromProtocol13)
{
    // Ball at the origin kicked sideways; opponent 7 stands 1.05 m from it,
    // teammate 2 0.8 m or 3 m away.
    struct Row {
        int version;
        const char* opponent_flags;
        const char* teammate_flags;
        double teammate_dist;
        double opponent_dist;
        Ids ruled_out;
    };
    const Ids reach_1_05 = {5, 6, 7, 11, 14};
    const Row rows[] = {
        {14, "k", "", 0.8, 1.05, reach_1_05},  // the flag names the kicker
        {14, "", "k", 0.8, 1.05, {}},          // our player kicked
        {14, "", "", 3.0, 1.05, {}},           // nobody is flagged
        // Protocol 13 shows no foul flag: our player, within reach of the
        // ball, may have been charged by a foul tackle that pushed it.
        {13, "k", "", 0.8, 1.05, {}},
        {13, "k", "", 3.0, 1.05, reach_1_05},
        {12, "k", "", 0.8, 1.05, {}},          // both could reach: no lone kicker
        {12, "", "", 3.0, 1.05, reach_1_05},   // only he could reach
        {12, "k", "", 3.0, 1.5, {}},           // nobody could reach
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + " opponent '" + row.opponent_flags + "' teammate '"
                     + row.teammate_flags + "' at " + std::to_string(row.teammate_dist));
        Game game(row.version);
        game.substitute(7);
        const Vector2D teammate_pos(-row.teammate_dist, 0.0);
        const Vector2D opponent_pos(row.opponent_dist, 0.0);
        game.start(View{kBallAtRest, {us(2, teammate_pos), them(7, opponent_pos)}});
        game.show(View{{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)},
                       {us(2, teammate_pos, Vector2D(), 0.0, row.teammate_flags),
                        them(7, opponent_pos, Vector2D(), 0.0, row.opponent_flags)}});
        EXPECT_EQ(row.ruled_out, game.ruledOut(7));
        EXPECT_EQ(row.version >= 13 && *row.opponent_flags, game.opponent(7).kicked());
    }
}

TEST_F(PlayerTypeAnalyzerTest, TurnBeyondWhatTurnsAndLegsAllow)
{
    // A turn's moment is divided by 1 + inertia x speed: at 0.5 m a cycle
    // every type turns less than 82 degrees. But a dash of one leg forwards
    // and the other backwards turns the body too, by up to 1.1 x 1.7 x the
    // dash's push over twice the player's size: 74.9 degrees for type 11,
    // from 85 to 110 for the others. Teammate 3 stands 0.9 m away, a
    // possible collision, which keeps the move out of the other tests; a
    // collision turns no body.
    struct Row {
        double speed;
        double before;
        double after;
        Ids ruled_out;
    };
    const Ids beyond_99 = {1, 2, 5, 6, 9, 10, 11, 13, 14, 15};
    const Row rows[] = {
        {0.5, 0.0, 100.0, beyond_99},
        {0.5, 170.0, -90.0, beyond_99},  // across the back
        {0.5, 0.0, -80.0, {11}},
        {0.5, 0.0, 3.0, {}},            // no turn
        {0.0, 0.0, 170.0, {}},          // from standstill every type turns that far
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.speed) + ": " + std::to_string(row.before) + " -> "
                     + std::to_string(row.after));
        Game game;
        game.substitute(7);
        const Vector2D pos = kRest + Vector2D(row.speed / 0.4, 0.0);
        game.start(View{kBallAtRest,
                        {us(3, kRest + Vector2D(0.0, 0.9)), them(7, kRest, Vector2D(row.speed, 0.0), row.before)}});
        game.show(View{kBallAtRest,
                       {us(3, pos + Vector2D(0.0, 0.9)), them(7, pos, Vector2D(row.speed * 0.4, 0.0), row.after)}});
        EXPECT_TRUE(game.opponent(7).maybeCollide());
        EXPECT_EQ(row.ruled_out, game.ruledOut(7));
    }
}

// Type 5 (decay 0.329188) moves 0.512421 m along x in a step: the view
// shows the velocity 0.329188 times that, whatever he did in the step.
const double kMoveFrom = 12.3457;
const double kMoveTo = 12.3457 + 0.512421;
const double kMoveVel = 0.329188 * 0.512421;
const Ids kAllBut5 = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

TEST_F(PlayerTypeAnalyzerTest, MoveShowsTheDecayWhateverThePlayerDid)
{
    struct Row {
        const char* what;
        double body_after;
        const char* flags;
        Vector2D vel_after;
        std::vector<P> others;  // in both views
        Ids ruled_out;
    };
    const Vector2D vel(kMoveVel, 0.0);
    const Vector2D at(kMoveTo, -7.65432);
    const Row rows[] = {
        {"a dash or a drift", 0.0, "", vel, {}, kAllBut5},
        {"a turn", 40.0, "", vel, {}, kAllBut5},
        {"a kick", 0.0, "k", vel, {}, kAllBut5},
        {"a tackle", 0.0, "t", vel, {}, kAllBut5},
        // Not a free move: the tests leave it.
        {"a possible collision", 0.0, "", vel, {us(3, at + Vector2D(0.0, 0.9))}, {}},
        {"a move no type explains", 0.0, "", Vector2D(-0.05, 0.0), {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::DebugLogCapture log(Logger::ANALYZER);
        Game game;
        game.printAsTheServer();
        game.substitute(7);
        View before{kBallAtRest, row.others};
        before.players.push_back(them(7, Vector2D(kMoveFrom, -7.65432)));
        View after{kBallAtRest, row.others};
        after.players.push_back(them(7, at, row.vel_after, row.body_after, row.flags));
        game.start(before);
        EXPECT_EQ(row.ruled_out == kAllBut5 ? "[102, 0] Ours Coach: determined opponent 7 type = 5\n" : "",
                  game.show(after).out);
        EXPECT_EQ(row.ruled_out, game.ruledOut(7));
        const bool unexplained = row.vel_after.x < 0.0;
        EXPECT_EQ(unexplained, lastLine(log).find("(unexplained move) opponent 7") != std::string::npos)
            << lastLine(log);
    }
}

TEST_F(PlayerTypeAnalyzerTest, MoveTestAllowsForThePrintedDigits)
{
    // The same move printed with fewer digits: each number is only as
    // close to the server's as its last digit says.
    struct Row {
        const char* what;
        double from;
        double to;
        double vel;
        Ids ruled_out;
    };
    const Row rows[] = {
        {"six significant digits", kMoveFrom, kMoveTo, kMoveVel, kAllBut5},
        // "0.17": decays from 0.3220 to 0.3415 fit.
        {"a velocity of two digits", kMoveFrom, kMoveTo, 0.17, {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}},
        {"positions in whole metres", 12.0, 13.0, 0.33, {}},
        {"a velocity printed 0", kMoveFrom, kMoveTo, 0.0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        game.printAsTheServer();
        game.substitute(7);
        game.start(View{kBallAtRest, {them(7, Vector2D(row.from, -7.65432))}});
        game.show(View{kBallAtRest, {them(7, Vector2D(row.to, -7.65432), Vector2D(row.vel, 0.0))}});
        EXPECT_EQ(row.ruled_out, game.ruledOut(7));
    }
}

TEST_F(PlayerTypeAnalyzerTest, SpeedAndAccelerationContradictions)
{
    // The opponent was substituted long ago, between the two views, or in a
    // gap of 20 cycles without views before them: then he may still have
    // the speed of his previous type.
    enum When { LONG_AGO, JUST_NOW, IN_A_GAP };
    struct Row {
        const char* what;
        When substituted;
        P before;
        P after;
        Ids ruled_out;
    };
    const P rest = them(7, kRest);
    const P running = them(7, kRest, Vector2D(0.4, 0.0));
    const P fast_13 = them(7, Vector2D(10.9434, -19.6868), Vector2D(-0.355257, 0.253325), 142.0);
    const P fast_13_on = them(7, Vector2D(10.2258, -19.1017), Vector2D(-0.226024, 0.184336), 142.0);
    const Row rows[] = {
        {"acceleration from rest", LONG_AGO, rest, them(7, kRushed, kRushedVel), kRushRulesOut},
        {"distance", LONG_AGO, them(7, kRest, Vector2D(0.5, 0.0)),
         them(7, kRest + Vector2D(1.0, 0.0), Vector2D(0.4, 0.0)), {1, 2, 5, 6, 10, 11, 13, 14}},
        // Noise pushing the same way step after step lets type 14 run so far.
        {"distance at speed", LONG_AGO, running, them(7, kRest + Vector2D(0.9, 0.0), Vector2D(0.36, 0.0)), {5, 6}},
        {"within every limit", LONG_AGO, running, them(7, kRest + Vector2D(0.5, 0.0), Vector2D(0.2, 0.0)), {}},
        // Type 0 dashes across his run at full power, and the noise adds a
        // tenth of his speed along the dash: the move is less than 1.1 times
        // that speed, the noise more than a tenth of the move over 1.1.
        {"dash across the run", LONG_AGO, running, them(7, Vector2D(20.4, 10.6721), Vector2D(0.16, 0.268844)),
         {1, 2, 4, 5, 6, 9, 10, 11, 13, 14, 15}},
        // Simulated players at a speed built up that way: types 5 and 10.
        {"type 5 at full speed", LONG_AGO, them(7, Vector2D(-24.2697, -15.984), Vector2D(0.279836, 0.0119748), 5.0),
         them(7, Vector2D(-23.4036, -15.9069), Vector2D(0.285114, 0.0253539), 5.0), {1, 9, 10, 11, 14}},
        {"type 10 at full speed", LONG_AGO, them(7, Vector2D(1.52525, 21.471), Vector2D(-0.374787, -0.00130691), 178.0),
         them(7, Vector2D(0.577617, 21.5021), Vector2D(-0.385183, 0.0126503), 178.0), {1, 2, 5, 6, 9, 11, 13, 14}},
        // A simulated player who has just become type 13 with the speed of a
        // faster type; a player of type 13 all along never gets so fast.
        {"type 13 just substituted", JUST_NOW, fast_13, fast_13_on, {}},
        {"the same step long after", LONG_AGO, fast_13, fast_13_on, {2, 5, 6, 13, 14}},
        {"the same step after a gap", IN_A_GAP, fast_13, fast_13_on, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        if (row.substituted == LONG_AGO) {
            game.substitute(7);
            game.pass(50);
        }
        game.start(View{kBallAtRest, {row.before}});
        if (row.substituted == IN_A_GAP) {
            for (int i = 0; i < 20; ++i) {
                game.miss();
            }
            game.substitute(7);
            game.show(View{kBallAtRest, {row.before}});
        }
        if (row.substituted == JUST_NOW) {
            game.substitute(7);
        }
        game.show(View{kBallAtRest, {vague(row.after)}});
        EXPECT_EQ(row.ruled_out, game.ruledOut(7));
    }
}

TEST_F(PlayerTypeAnalyzerTest, OnlyOpponentsUnderAnalysisAreTested)
{
    // The same rush from rest by opponent 7, never substituted, and by 9,
    // under analysis: only 9's types are ruled out.
    Game game;
    game.substitute(9);
    const Vector2D apart(0.0, 20.0);
    game.start(View{kBallAtRest, {them(7, kRest), them(9, kRest + apart)}});
    EXPECT_EQ("", game.show(View{kBallAtRest,
                                 {vague(them(7, kRushed, kRushedVel)), vague(them(9, kRushed + apart, kRushedVel))}})
                      .out);
    EXPECT_EQ(Ids{}, game.ruledOut(7));
    EXPECT_EQ(0, game.analyzer().opponentType(7));
    EXPECT_EQ(kRushRulesOut, game.ruledOut(9));
}

TEST_F(PlayerTypeAnalyzerTest, PlayerBackInViewIsNotComparedWithWhereHeWasBefore)
{
    Game game;
    game.substitute(7);
    game.start(View{kBallAtRest, {them(7, kRest)}});
    game.show(View{kBallAtRest, {them(8, Vector2D(-20.0, 0.0))}});
    EXPECT_EQ("", game.show(View{kBallAtRest, {them(7, kRest + Vector2D(5.0, 0.0), Vector2D(0.3, 0.0))}}).out);
    EXPECT_EQ(Ids{}, game.ruledOut(7));

    // From then on he is compared view by view again.
    game.show(View{kBallAtRest, {them(7, kRest + Vector2D(5.0, 0.0) + Vector2D(0.91, 0.0), Vector2D(0.364, 0.0))}});
    EXPECT_FALSE(game.ruledOut(7).empty());
}

TEST_F(PlayerTypeAnalyzerTest, RefereeMayHaveMovedThePlayer)
{
    // Opponent 7 rushes 0.65 m from rest to `pos`.
    struct Row {
        const char* mode;
        SideID our_side;
        Vector2D ball;
        Vector2D pos;
        bool referee;
    };
    const Row rows[] = {
        {"free_kick_l", LEFT, Vector2D(0.0, 0.0), Vector2D(11.0, 0.0), true},   // our free kick
        {"free_kick_l", LEFT, Vector2D(0.0, 0.0), Vector2D(13.0, 0.0), false},
        {"free_kick_r", LEFT, Vector2D(0.0, 0.0), Vector2D(5.0, 0.0), false},   // theirs
        {"free_kick_r", RIGHT, Vector2D(0.0, 0.0), Vector2D(5.0, 0.0), true},   // ours from the right
        {"kick_in_l", LEFT, Vector2D(0.0, 34.0), Vector2D(-5.0, 30.0), true},
        {"corner_kick_l", LEFT, Vector2D(52.5, 34.0), Vector2D(45.0, 25.0), true},
        {"goal_kick_l", LEFT, Vector2D(-47.0, 5.0), Vector2D(-36.0, 15.0), true},  // in our penalty area
        {"goal_kick_l", LEFT, Vector2D(-47.0, 5.0), Vector2D(-30.0, 15.0), false},
        {"goal_kick_l", LEFT, Vector2D(-47.0, 5.0), Vector2D(-36.0, 23.0), false},
        {"goal_kick_r", LEFT, Vector2D(47.0, 5.0), Vector2D(-36.0, 15.0), false},
        {"play_on", LEFT, Vector2D(0.0, 0.0), Vector2D(5.0, 0.0), false},
        {"play_on", LEFT, Vector2D(0.0, 0.0), Vector2D(56.0, 0.0), true},       // off the field
        {"play_on", LEFT, Vector2D(0.0, 0.0), Vector2D(0.0, -37.5), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + (row.our_side == LEFT ? " left " : " right ")
                     + std::to_string(row.pos.x) + ", " + std::to_string(row.pos.y));
        Game game(14, row.our_side);
        game.substitute(7);
        const Ball ball{row.ball, Vector2D()};
        game.start(View{ball, {them(7, row.pos - Vector2D(0.65, 0.0))}}, row.mode);
        game.show(View{ball, {vague(them(7, row.pos, kRushedVel))}});
        EXPECT_EQ(row.referee, game.opponent(7).maybeReferee());
        EXPECT_EQ(row.referee ? Ids{} : kRushRulesOut, game.ruledOut(7));
    }
}

TEST_F(PlayerTypeAnalyzerTest, AnalysesOnlyConsecutiveViewsInOneOpenPlayMode)
{
    struct Row {
        const char* first;
        const char* then;  // the mode of the analysed view
        bool gap;
        bool analysed;
    };
    const Row rows[] = {
        {"play_on", "play_on", false, true},
        {"kick_in_r", "kick_in_r", false, true},
        {"free_kick_r", "free_kick_r", false, true},
        {"corner_kick_r", "corner_kick_r", false, true},
        {"goal_kick_r", "goal_kick_r", false, true},
        {"play_on", "play_on", true, false},
        {"play_on", "kick_in_r", false, false},
        {"kick_in_r", "kick_in_l", false, false},
        {"kick_off_l", "kick_off_l", false, false},
        {"before_kick_off", "before_kick_off", false, false},
        {"foul_charge_l", "foul_charge_l", false, false},
        {"indirect_free_kick_r", "indirect_free_kick_r", false, false},
        {"penalty_taken_l", "penalty_taken_l", false, false},
        {"goalie_catch_ball_r", "goalie_catch_ball_r", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.first) + " -> " + row.then + (row.gap ? " after a gap" : ""));
        Game game;
        game.substitute(7);
        game.start(View{kBallAtRest, {them(7, kRest)}}, row.first);
        if (std::string(row.then) != row.first) {
            game.mode(row.then);
        }
        if (row.gap) {
            game.miss();
        }
        game.show(View{kBallAtRest, {vague(them(7, kRushed, kRushedVel))}});
        EXPECT_EQ(row.analysed ? kRushRulesOut : Ids{}, game.ruledOut(7));

        // The view after a change or a gap is compared again.
        if (!row.analysed && (row.gap || std::string(row.then) == "kick_in_r")) {
            game.show(View{kBallAtRest, {them(7, kRushed + Vector2D(0.91, 0.0), Vector2D(0.364, 0.0))}});
            EXPECT_FALSE(game.ruledOut(7).empty());
        }
    }
}

TEST_F(PlayerTypeAnalyzerTest, DeterminesTheLastTypeAndRestartsWithNone)
{
    // A lone kick from 1.169 m leaves type 3 alone; from 1.2 m no type.
    struct Row {
        SideID our_side;
        double dist;
        const char* line;
        int type;
    };
    const Row rows[] = {
        {LEFT, 1.169, "[102, 0] Ours Coach: determined opponent 7 type = 3\n", 3},
        {RIGHT, 1.169, "[102, 0] Ours Coach: determined opponent 7 type = 3\n", 3},
        {LEFT, 1.2, "[102, 0] Ours Coach: no player type for opponent 7. restart analysis.\n", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        Game game(14, row.our_side);
        game.substitute(7);
        const double x = row.our_side == LEFT ? row.dist : -row.dist;
        const P ours = us(5, Vector2D(-30.0, -30.0));  // the view names our team
        game.start(View{kBallAtRest, {ours, them(7, Vector2D(x, 0.0))}});
        const Printed printed = game.show(
            View{{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)}, {ours, them(7, Vector2D(x, 0.0), Vector2D(), 0.0, "k")}});
        EXPECT_EQ(row.line, printed.out);
        EXPECT_EQ("", printed.err);
        EXPECT_EQ(row.type, game.analyzer().opponentType(7));
        EXPECT_EQ(row.type, game.world.playerTypeId(game.theirSide(), 7));
        EXPECT_EQ(row.type, game.world.opponent(7)->type());
        if (row.type < 0) {
            EXPECT_EQ(Ids{}, game.ruledOut(7));
            EXPECT_EQ(std::vector<int>(18, 0), game.analyzer().opponentTypeUsedCount());
        } else {
            EXPECT_EQ(1, game.analyzer().opponentTypeUsedCount().at(3));
        }

        // Nothing more is said while he stays as he is.
        EXPECT_EQ("", game.show(View{kBallAtRest, {ours, them(7, Vector2D(x, 0.0))}}).out);
    }
}

TEST_F(PlayerTypeAnalyzerTest, PlayerTheRefereeMayHaveMovedIsJudgedLater)
{
    // Just off the field he kicks from 1.169 m, which leaves type 3 alone.
    Game game;
    game.substitute(7);
    const Vector2D off_field(55.6, 0.0);
    game.start(View{{Vector2D(55.6 - 1.169, 0.0), Vector2D()}, {them(7, off_field)}});
    const Printed kick = game.show(
        View{{Vector2D(55.6 - 1.169, 1.0), Vector2D(0.0, 0.94)}, {them(7, off_field, Vector2D(), 0.0, "k")}});
    EXPECT_TRUE(game.opponent(7).maybeReferee());
    EXPECT_EQ("", kick.out);
    EXPECT_EQ(-1, game.analyzer().opponentType(7));

    const Printed back = game.show(
        View{{Vector2D(55.6 - 1.169, 1.94), Vector2D(0.0, 0.8836)}, {them(7, Vector2D(55.4, 0.0), Vector2D(-0.08, 0.0))}});
    EXPECT_EQ("[103, 0] Ours Coach: determined opponent 7 type = 3\n", back.out);
}

TEST_F(PlayerTypeAnalyzerTest, PtMaxRulesADeterminedTypeOutForTheOthers)
{
    struct Row {
        const char* params;
        int type;  // the type opponent 7 turns out to have
        bool others_lose_it;
    };
    const Row rows[] = {
        {"(pt_max 1)", 3, true},
        {"(pt_max 2)", 3, false},
        {"(pt_max 1)(allow_mult_default_type 0)", 0, true},
        {"(pt_max 1)(allow_mult_default_type 1)", 0, false},  // any number may play the default type
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params);
        setPlayerParams(row.params);
        Game game;
        game.substitute(7);
        game.substitute(8);
        game.substitute(9);
        const P still_8 = them(8, Vector2D(20.0, 20.0));
        const P still_9 = them(9, Vector2D(-20.0, 20.0));
        const Ball kicked{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)};
        if (row.type == 3) {
            // A lone kick from 1.169 m.
            game.start(View{kBallAtRest, {them(7, Vector2D(1.169, 0.0)), still_8, still_9}});
            game.show(View{kicked, {them(7, Vector2D(1.169, 0.0), Vector2D(), 0.0, "k"), still_8, still_9}});
        } else {
            // A lone kick from 1.084 m, then a turn of 57 degrees at 0.5 m per
            // cycle that slows him to 0.2: only the default type does all.
            game.start(View{kBallAtRest, {them(7, Vector2D(1.084, 0.0)), still_8, still_9}});
            game.show(View{kicked, {them(7, Vector2D(1.084, 0.0), Vector2D(0.5, 0.0), 0.0, "k"), still_8, still_9}});
            EXPECT_EQ(-1, game.analyzer().opponentType(7));
            game.show(View{{Vector2D(0.0, 1.94), Vector2D(0.0, 0.8836)},
                           {them(7, Vector2D(1.584, 0.0), Vector2D(0.2, 0.0), 57.0), still_8, still_9}});
        }
        EXPECT_EQ(row.type, game.analyzer().opponentType(7));
        for (int unum : {8, 9}) {
            const std::vector<int>& flags = game.opponent(unum).invalidFlags();
            EXPECT_EQ(row.others_lose_it ? 1 : 0, flags.at(static_cast<std::size_t>(row.type))) << unum;
            EXPECT_EQ(row.others_lose_it ? 1u : 0u, game.ruledOut(unum).size()) << unum;
        }
    }
}

// A type the server can no longer give (pt_max used up) stays ruled out for
// a player substituted later: in a real game a late substitute was left
// between his type and the one an opponent held since kick-off.
TEST_F(PlayerTypeAnalyzerTest, PtMaxRulesADeterminedTypeOutForALaterSubstitute)
{
    setPlayerParams("(pt_max 1)");
    Game game;
    game.substitute(7);
    const P still_9 = them(9, Vector2D(-20.0, 20.0));
    const Ball kicked{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)};
    // A lone kick from 1.169 m: only type 3 reaches so far.
    game.start(View{kBallAtRest, {them(7, Vector2D(1.169, 0.0)), still_9}});
    game.show(View{kicked, {them(7, Vector2D(1.169, 0.0), Vector2D(), 0.0, "k"), still_9}});
    ASSERT_EQ(3, game.analyzer().opponentType(7));

    game.substitute(9);
    EXPECT_EQ(1, game.opponent(9).invalidFlags().at(3));
    EXPECT_EQ(1u, game.ruledOut(9).size());
}

// The real server (19) gives a player whose type was never set the lowest
// type left at the first kick-off, and says nothing when that is the
// default type he already has; it then confirms and announces every later
// change of him but makes none: he plays type 0 all game. So type 0 stays
// possible for an opponent whose first change came after the kick-off,
// even once another analysis of him found it. For one whose change was
// announced before kick-off the changes are made, and pt_max rules out the
// default type found before. Seen on the real server: the opponent's
// third analysis was left without type 0 and named type 8.
TEST_F(PlayerTypeAnalyzerTest, DefaultTypeKeptThroughChangesTheServerDidNotMake)
{
    setPlayerParams("(pt_max 1)(allow_mult_default_type 0)");
    for (const bool announced_before_kick_off : {false, true}) {
        SCOPED_TRACE(announced_before_kick_off ? "announced before kick-off" : "first announced after kick-off");
        Game game;
        // A lone kick from 1.084 m, then a turn of 57 degrees at 0.5 m per
        // cycle that slows him to 0.2: only the default type does all.
        const auto default_type_moves = [&game]() {
            game.start(View{kBallAtRest, {them(7, Vector2D(1.084, 0.0))}});
            game.show(View{Ball{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)},
                           {them(7, Vector2D(1.084, 0.0), Vector2D(0.5, 0.0), 0.0, "k")}});
            return game.show(View{{Vector2D(0.0, 1.94), Vector2D(0.0, 0.8836)},
                                  {them(7, Vector2D(1.584, 0.0), Vector2D(0.2, 0.0), 57.0)}});
        };
        if (announced_before_kick_off) game.substitute(7);
        game.pass(1);
        game.substitute(7);
        default_type_moves();
        ASSERT_EQ(0, game.analyzer().opponentType(7));

        game.pass(1);
        game.substitute(7);
        EXPECT_EQ(announced_before_kick_off ? 1 : 0, game.opponent(7).invalidFlags().at(0));
        if (!announced_before_kick_off) {
            const Printed printed = default_type_moves();
            EXPECT_EQ(0, game.analyzer().opponentType(7)) << printed.out;
        }
    }
}

// One opponent moved with the real server's physics and no noise (a
// possible outcome of every step), with the values of his type: the state
// the server holds, from which the views are printed.
class Mover {
public:
    Mover(int type, Vector2D pos, Vector2D vel, double body) : M_type(type), M_pos(pos), M_vel(vel), M_body(body) {}

    // The opponents' coach gives him another type, which his moves have
    // from the next step on.
    void changeType(int type) { M_type = type; }

    // A step without a command: the velocity carries him and decays.
    void drift() { move(Vector2D(0.0, 0.0)); }
    // A turn by `moment`, divided by the inertia of type `read_with` (the
    // type he had when the server read the command).
    void turn(double moment, int read_with)
    {
        M_body += moment / (1.0 + type(read_with).inertiaMoment() * M_vel.r());
        drift();
    }
    void turn(double moment) { turn(moment, M_type); }
    // A dash of both legs: the server shares the stamina between them, the
    // right leg getting more of it when the player has less than the dash
    // asks for (stamina plus extra stamina), and a difference of the legs'
    // pushes turns the body.
    void dash(double power, double effort, double stamina = 8000.0)
    {
        const double consumed = std::min(power, stamina + type(M_type).extraStamina());
        const double left = consumed / 2.0;
        const double right = consumed * (power / 2.0) / (left + power / 2.0);
        legs(2.0 * left, 2.0 * right, effort);
    }
    // The legs' dashes with these powers (forwards) and stamina enough.
    void legs(double left_power, double right_power, double effort)
    {
        const double rate = effort * type(M_type).dashPowerRate();
        const Vector2D left = Vector2D::polar2vector(rate * left_power, M_body);
        const Vector2D right = Vector2D::polar2vector(rate * right_power, M_body);
        const double turn = rate * (left_power - right_power) / (2.0 * type(M_type).playerSize());
        move((left + right) / 2.0);
        if (left_power > 0.0) M_body += turn * 180.0 / M_PI;
    }

    P seen(int unum, const char* flags = "") const { return them(unum, M_pos, M_vel, M_body, flags); }
    const Vector2D& pos() const { return M_pos; }
    const Vector2D& vel() const { return M_vel; }

private:
    static const PlayerType& type(int id) { return *PlayerTypeSet::instance().get(id); }

    void move(const Vector2D& accel)
    {
        const PlayerType& t = type(M_type);
        if (accel.x != 0.0 || accel.y != 0.0) {
            M_vel += accel;
            if (M_vel.r() > t.playerSpeedMax()) M_vel.setLength(t.playerSpeedMax());
        }
        M_pos += M_vel;
        M_vel *= t.playerDecay();
    }

    int M_type;
    Vector2D M_pos;
    Vector2D M_vel;
    double M_body;
};

// A ball rolling freely, printed as the server prints it.
Ball rolling(const Vector2D& pos, const Vector2D& vel)
{
    return Ball{pos, vel};
}

// What a sequence of views did to opponent 7, whose true type is `truth`:
// the types ruled out on the way and every determination printed.
struct Judged {
    bool truth_ruled_out = false;
    std::string determinations;
};

void watch(Game& game, int truth, const std::vector<View>& views, Judged* judged)
{
    for (const View& view : views) {
        const Printed printed = game.show(view);
        judged->determinations += printed.out;
        const Ids out = game.ruledOut(7);
        // A restart follows the last type ruled out.
        judged->truth_ruled_out = judged->truth_ruled_out || std::count(out.begin(), out.end(), truth) > 0
            || printed.out.find("no player type") != std::string::npos;
    }
}

// The real server marks a player "k" whenever he sent a kick, also one it
// refused for the ball out of his reach; and a ball rolling to a stop moves
// less than the rounding of its printed position. Neither is a kick of his.
TEST_F(PlayerTypeAnalyzerTest, KickAtASlowBallOutOfReachIsNoKick)
{
    // Type 5 (kickable area 1.025238) stands 1.05 m from a ball rolling
    // 0.3 mm a cycle, kicks at it, then dashes and turns twice.
    for (const int version : {14, 12}) {
        SCOPED_TRACE(version);
        Game game(version);
        game.printAsTheServer();
        game.substitute(7);
        Mover five(5, Vector2D(10.0234, 3.2517), Vector2D(0.0, 0.0), 0.0);
        // The ball moves 0.303 mm: from 11.073449 ("11.0734") to 11.073752
        // ("11.0738").
        const double ball_y = 3.2517;
        Vector2D ball_vel(0.0003, 0.0);
        Vector2D ball_pos(11.073449, ball_y);
        game.start(View{rolling(ball_pos, ball_vel), {five.seen(7)}});
        std::vector<View> views;
        ball_pos.x += 0.000303;
        ball_vel = Vector2D(0.000303 * 0.94, 0.0);
        views.push_back(View{rolling(ball_pos, ball_vel), {five.seen(7, version >= 13 ? "k" : "")}});
        for (int step = 0; step < 3; ++step) {
            if (step == 0) {
                five.dash(100.0, 0.997948);
            } else {
                five.turn(60.0);
            }
            ball_pos += ball_vel;
            ball_vel *= 0.94;
            views.push_back(View{rolling(ball_pos, ball_vel), {five.seen(7)}});
        }
        Judged judged;
        watch(game, 5, views, &judged);
        EXPECT_FALSE(judged.truth_ruled_out);
        EXPECT_EQ("[103, 0] Ours Coach: determined opponent 7 type = 5\n", judged.determinations);
    }
}

// The server applies a turn or a kick with the type the player has when it
// reads the command, and the opposing coach's change at once: in the first
// view after the notice the turn or kick may be the old type's.
TEST_F(PlayerTypeAnalyzerTest, TurnOrKickOfTheStepOfTheNoticeMayBeTheOldTypes)
{
    // Type 17 at top speed turns 68 degrees (within his limit, beyond type
    // 4's) and becomes type 4; type 17 kicks from 1.1 m (beyond type 11's
    // kickable area 0.995891) and becomes type 11.
    struct Row {
        const char* what;
        int from;
        int to;
        bool kick;
        long determined;  // the cycle
    };
    // Standing still in the kick's step, the player shows no decay then.
    const Row rows[] = {{"turn", 17, 4, false, 102}, {"kick", 17, 11, true, 103}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        game.printAsTheServer();
        const double top = 1.05 * 0.314921;
        Mover player(row.from, Vector2D(5.12345, -7.54321), Vector2D(row.kick ? 0.0 : top, 0.0), 0.0);
        const Vector2D ball = player.pos() + Vector2D(1.1, 0.0);
        game.start(View{Ball{ball, Vector2D()}, {player.seen(7)}});
        game.substitute(7);
        player.changeType(row.to);
        std::vector<View> views;
        if (row.kick) {
            player.drift();
            views.push_back(View{Ball{ball + Vector2D(1.2, 0.0), Vector2D(1.128, 0.0)}, {player.seen(7, "k")}});
        } else {
            player.turn(68.0 * (1.0 + 2.87302 * top), row.from);
            views.push_back(View{Ball{ball, Vector2D()}, {player.seen(7)}});
        }
        // Then he runs with his new type.
        for (int step = 0; step < 3; ++step) {
            player.dash(100.0, 0.8);
            views.push_back(View{Ball{ball + Vector2D(30.0, 0.0), Vector2D()}, {player.seen(7)}});
        }
        Judged judged;
        watch(game, row.to, views, &judged);
        EXPECT_FALSE(judged.truth_ruled_out);
        EXPECT_EQ("[" + std::to_string(row.determined) + ", 0] Ours Coach: determined opponent 7 type = "
                      + std::to_string(row.to) + "\n",
                  judged.determinations);
    }
}

// Server 19 takes a kick and a dash of the legs, "(dash (l P D) (r P D))",
// in one cycle; and when a tired player dashes with less stamina than the
// dash asks for, the legs get unequal shares and his body turns. A step with
// a kick or a turned body may have had a dash.
TEST_F(PlayerTypeAnalyzerTest, KickOrBodyTurnMayComeWithADash)
{
    struct Row {
        const char* what;
        int type;
        bool kick;
    };
    const Row rows[] = {
        // Type 4 at 0.1 m a cycle kicks and dashes with his left leg at
        // power 10: 0.0294 m more a cycle, the body turned 5.6 degrees.
        {"kick and leg dash", 4, true},
        // Type 0 at 0.2 m a cycle, out of stamina and at effort 0.6, dashes
        // at full power: the legs push 0.18 and 0.24, the body turns -5.7
        // degrees.
        {"tired dash", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        game.printAsTheServer();
        game.substitute(7);
        Mover player(row.type, Vector2D(-12.3456, 21.1234), Vector2D(row.kick ? 0.1 : 0.2, 0.0), 0.0);
        const Vector2D ball = player.pos() + (row.kick ? Vector2D(0.7, 0.0) : Vector2D(5.0, 5.0));
        game.start(View{Ball{ball, Vector2D()}, {player.seen(7)}});
        std::vector<View> views;
        if (row.kick) {
            player.legs(10.0, 0.0, 0.922384);
            views.push_back(View{Ball{ball + Vector2D(1.5, 0.0), Vector2D(1.41, 0.0)}, {player.seen(7, "k")}});
        } else {
            player.dash(100.0, 0.6, 0.0);
            views.push_back(View{Ball{ball, Vector2D()}, {player.seen(7)}});
        }
        for (int step = 0; step < 3; ++step) {
            player.drift();
            views.push_back(View{Ball{ball + Vector2D(10.0, 0.0), Vector2D()}, {player.seen(7)}});
        }
        Judged judged;
        watch(game, row.type, views, &judged);
        EXPECT_FALSE(judged.truth_ruled_out);
        EXPECT_EQ("[102, 0] Ours Coach: determined opponent 7 type = " + std::to_string(row.type) + "\n",
                  judged.determinations);
    }
}

// A turn's limit depends on the speed, which the view prints rounded: the
// limit of the printed speed may be below the true one.
TEST_F(PlayerTypeAnalyzerTest, TurnLimitAllowsForThePrintedSpeed)
{
    // Type 11 at (0.1041125024, 0.1041125024), printed "0.104113": a full
    // turn with the noise at its largest turns 97.0001 degrees, which the
    // rounding of the body shows as 98; at the printed speed the limit is
    // 96.9999.
    Game game;
    game.printAsTheServer();
    game.substitute(7);
    const Vector2D vel(0.1041125024, 0.1041125024);
    Mover eleven(11, Vector2D(-3.45678, 9.87654), vel, 10.4999);
    game.start(View{kBallAtRest, {eleven.seen(7)}});
    eleven.turn(1.1 * 180.0);
    const P turned = eleven.seen(7);
    ASSERT_EQ(108.0, std::nearbyint(turned.body));
    Judged judged;
    watch(game, 11, {View{kBallAtRest, {turned}}}, &judged);
    EXPECT_FALSE(judged.truth_ruled_out);
}

TEST_F(PlayerTypeAnalyzerTest, LogsThePossibleTypesWhenTheyChange)
{
    test::DebugLogCapture log(Logger::ANALYZER);
    Game game;
    game.substitute(7);
    const std::string prefix = "0 524288 M player_type_analyzer.cpp: ";
    EXPECT_EQ(std::vector<std::string>{prefix
                                       + "(reset) opponent 7 possible types: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"},
              log.lines());

    game.start(View{kBallAtRest, {them(7, Vector2D(1.1, 0.0))}});
    const View after_kick{{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)}, {them(7, Vector2D(1.1, 0.0), Vector2D(), 0.0, "k")}};
    game.show(after_kick);
    EXPECT_EQ(prefix + "(analyze) opponent 7 possible types: 2 3 8 10 12 13 17", lastLine(log));
    EXPECT_EQ(2u, log.lines().size());

    // Nothing changes, nothing is logged.
    game.show(View{{Vector2D(0.0, 1.94), Vector2D(0.0, 0.8836)}, {them(7, Vector2D(1.1, 0.0))}});
    EXPECT_EQ(2u, log.lines().size());
}

TEST_F(PlayerTypeAnalyzerTest, LogsTheDeterminedTypeAndTheRestart)
{
    test::DebugLogCapture log(Logger::ANALYZER);
    const std::string prefix = "0 524288 M player_type_analyzer.cpp: ";
    struct Row {
        double dist;
        const char* line;
    };
    const Row rows[] = {
        {1.169, "(determined) opponent 7 possible types: 3"},
        {1.2, "(restart) opponent 7 possible types: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        Game game;
        game.substitute(7);
        game.start(View{kBallAtRest, {them(7, Vector2D(row.dist, 0.0))}});
        game.show(View{{Vector2D(0.0, 1.0), Vector2D(0.0, 0.94)}, {them(7, Vector2D(row.dist, 0.0), Vector2D(), 0.0, "k")}});
        EXPECT_EQ(prefix + row.line, lastLine(log));
    }
}

TEST_F(PlayerTypeAnalyzerTest, IllegalUniformNumberInTheViewIsReported)
{
    Game game;
    game.substitute(7);
    const View view{kBallAtRest, {them(7, kRest), them(12, Vector2D(-10.0, 0.0)), them(0, Vector2D(-20.0, 0.0))}};
    game.start(view);
    const Printed printed = game.show(View{kBallAtRest, {vague(them(7, kRushed, kRushedVel)), them(12, Vector2D(-10.0, 0.0)),
                                                         them(0, Vector2D(-20.0, 0.0))}});
    for (int unum : {12, 0}) {
        const std::string tail = " Illegal uniform number " + std::to_string(unum) + "\n";
        const std::string::size_type at = printed.err.find(tail);
        ASSERT_NE(std::string::npos, at) << printed.err;
        const std::string::size_type line_start = printed.err.rfind('\n', at);
        const std::string line = printed.err.substr(line_start == std::string::npos ? 0 : line_start + 1);
        EXPECT_EQ(0u, line.rfind("player_type_analyzer", 0)) << printed.err;
    }
    EXPECT_EQ(2, std::count(printed.err.begin(), printed.err.end(), '\n')) << printed.err;
    EXPECT_EQ(kRushRulesOut, game.ruledOut(7));
}

TEST_F(PlayerTypeAnalyzerTest, GarbageViewsNeverBreakIt)
{
    std::mt19937 rng(20240611);
    const char* const values[] = {"0", "1.1", "-0.4", "52.5", "-60", "1e308", "-1e308", "inf", "-inf", "nan", "0.6"};
    const char* const flags[] = {"", " k", " t", " k t", " f", " 33"};
    auto pick = [&](const auto& arr) {
        return arr[std::uniform_int_distribution<std::size_t>(0, std::size(arr) - 1)(rng)];
    };

    for (int version : {12, 14}) {
        Game game(version);
        for (int unum = 1; unum <= 11; ++unum) {
            game.substitute(unum);
        }
        game.mode("play_on");
        for (long cycle = 1; cycle <= 300; ++cycle) {
            std::string msg = "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) "
                + pick(values) + ' ' + pick(values) + ' ' + pick(values) + ' ' + pick(values) + ")";
            const int players = std::uniform_int_distribution<int>(0, 25)(rng);
            for (int i = 0; i < players; ++i) {
                const int unum = std::uniform_int_distribution<int>(-1, 13)(rng);
                msg += std::string(" ((p \"") + (i % 2 == 0 ? "Ours" : "Theirs") + "\" " + std::to_string(unum) + ") ";
                for (int v = 0; v < 6; ++v) {
                    msg += std::string(pick(values)) + ' ';
                }
                msg += std::string(pick(flags)) + ')';
            }
            msg += ')';
            GlobalVisualSensor sensor;
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            sensor.parse(msg.c_str(), version, GameTime(cycle, 0));
            game.world.updateAfterSeeGlobal(sensor, GameTime(cycle, 0));
            testing::internal::GetCapturedStderr();
            testing::internal::GetCapturedStdout();
        }
        for (int unum = 1; unum <= 11; ++unum) {
            EXPECT_EQ(18u, game.opponent(unum).invalidFlags().size());
            EXPECT_GE(game.analyzer().opponentType(unum), -1);
            EXPECT_LT(game.analyzer().opponentType(unum), 18);
        }
    }
}

}  // namespace
}  // namespace tolmo
