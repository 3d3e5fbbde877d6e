// The simulated field moves players and ball as the real server does: dash
// acceleration and the speed limit, bounded motion noise from a seed, turns
// limited by the inertia moment, the legs' dashes and the body turns they
// make, kicks within the kickable area and refused ones, the type a command
// goes with in the cycle of a change, tackles, collisions, and the view
// text.
#include "tools/sim_server/world.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_units.h"

namespace tolmo {
namespace sim_test {
namespace {

using sim::LegDash;
using sim::PlayerCommand;
using sim::SimPlayer;
using sim::World;

// Two players a side, far from where the tests put theirs.
World smallWorld(const sim::ServerData& data, std::uint32_t seed = 1, bool noise = false)
{
    World world(data, "L", 2, "R", 2, seed);
    world.setNoise(noise);
    return world;
}

TEST(SimWorld, DashFromRestReachesTheExpectedSpeedAndNoMore)
{
    constexpr double A17 = 100.0 * 0.00671335 * 0.90339;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        int type;
        std::vector<double> speeds;  // the move of each cycle of full-power dashes
    } rows[] = {
        // 100 x 0.006 x 1 = 0.6 a cycle, decay 0.4: short of the limit 1.05.
        {"default type", {}, 0, {0.6, 0.84, 0.936, 0.9744, 0.98976}},
        // 0.8 a cycle: 0.8 + 0.32 = 1.12 is cut to the limit, and stays there.
        {"fast type", {{"(dash_power_rate 0.006)", "(dash_power_rate 0.008)"}}, 0, {0.8, 1.05, 1.05, 1.05}},
        // Type 17: 100 x its dash_power_rate 0.00671335 x its effort_max 0.90339, decay 0.314921.
        {"type 17", {}, 17, {A17, A17 * 1.314921, A17 * (1 + 0.314921 * 1.314921)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ServerData data;
        ASSERT_TRUE(loadCaptured(&data, {}, row.edits));
        const sim::SimPlayerType& type = data.playerTypes()[static_cast<std::size_t>(row.type)];
        World world = smallWorld(data);
        ASSERT_TRUE(world.setPlayerType('l', 2, row.type));
        world.placePlayer('l', 2, Vector2D(-20.0, 20.0), Vector2D(0.0, 0.0), 0.0);
        for (std::size_t i = 0; i < row.speeds.size(); ++i) {
            const double before = world.player('l', 2)->pos().x;
            world.command('l', 2, PlayerCommand::dash(100.0));
            world.simulate();
            const SimPlayer& p = *world.player('l', 2);
            EXPECT_NEAR(p.pos().x - before, row.speeds[i], 1e-6) << "cycle " << i + 1;
            EXPECT_LE(p.pos().x - before, type.player_speed_max + 1e-12);
            EXPECT_NEAR(p.vel().x, (p.pos().x - before) * type.player_decay, 1e-12);
            EXPECT_EQ(p.pos().y, 20.0);
        }
    }
}

TEST(SimWorld, NoiseStaysWithinRandTimesSpeed)
{
    const sim::ServerData& data = capturedData();
    const double rand = data.params().player_rand;
    World world = smallWorld(data, 7, true);
    ASSERT_TRUE(world.setPlayerType('l', 2, 13));
    const sim::SimPlayerType& type = data.playerTypes()[13];
    world.placePlayer('l', 2, Vector2D(-30.0, 0.0), Vector2D(0.0, 0.0), 0.0);
    double largest = 0.0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        const SimPlayer before = *world.player('l', 2);
        // Dash mostly; turn now and then so that the direction changes.
        const bool turning = cycle % 9 == 8;
        world.command('l', 2, turning ? PlayerCommand::turn(60.0) : PlayerCommand::dash(100.0));
        world.simulate();
        const SimPlayer& p = *world.player('l', 2);
        Vector2D u = before.vel();
        if (!turning) {
            u += Vector2D::polar2vector(100.0 * type.dash_power_rate * before.effort, before.body);
        }
        if (u.r() > type.player_speed_max) {
            u.setLength(type.player_speed_max);
        }
        const Vector2D moved = p.pos() - before.pos();
        const double noise = (moved - u).r();
        ASSERT_LE(noise, rand * u.r() + 1e-12) << "cycle " << cycle;
        largest = std::max(largest, noise / u.r());
        EXPECT_NEAR((p.vel() - moved * type.player_decay).r(), 0.0, 1e-12);
    }
    EXPECT_GT(largest, 0.9 * rand);  // the noise is really there
}

TEST(SimWorld, TheSeedDecidesTheWholeGame)
{
    const sim::ServerData& data = capturedData();
    const auto play = [&data](std::uint32_t seed) {
        World world(data, "L", 11, "R", 11, seed);
        std::vector<std::string> views;
        for (long cycle = 1; cycle <= 200; ++cycle) {
            world.advance(cycle, true);
            views.push_back(world.globalView("see_global", cycle));
        }
        return views;
    };
    const std::vector<std::string> first = play(42);
    EXPECT_EQ(play(42), first);
    EXPECT_NE(play(43), first);
}

TEST(SimWorld, TurnsAreLimitedByTheInertiaMoment)
{
    const sim::ServerData& data = capturedData();
    const double rand = data.params().player_rand;
    const struct {
        int type;
        double speed;
        double moment;
    } rows[] = {
        {0, 0.0, 90.0}, {0, 0.5, 180.0}, {13, 0.5, 180.0}, {11, 1.0, -180.0}, {11, 1.0, 300.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " speed " << row.speed << " moment " << row.moment);
        const double inertia = data.playerTypes()[static_cast<std::size_t>(row.type)].inertia_moment;
        const double moment = std::max(-180.0, std::min(180.0, row.moment));
        const double nominal = moment / (1.0 + inertia * row.speed);
        for (const bool noise : {false, true}) {
            World world = smallWorld(data, 3, noise);
            ASSERT_TRUE(world.setPlayerType('l', 2, row.type));
            world.forceReadBeforeChange('l', 2, false);
            for (int trial = 0; trial < (noise ? 50 : 1); ++trial) {
                world.placePlayer('l', 2, Vector2D(-20.0, 0.0), Vector2D(row.speed, 0.0), 0.0);
                world.command('l', 2, PlayerCommand::turn(row.moment));
                world.simulate();
                const double turned = world.player('l', 2)->body;
                if (noise) {
                    EXPECT_LE(std::fabs(turned), (1.0 + rand) * std::fabs(nominal) + 1e-9);
                    EXPECT_GE(std::fabs(turned), (1.0 - rand) * std::fabs(nominal) - 1e-9);
                } else {
                    EXPECT_NEAR(turned, nominal, 1e-9);
                }
            }
        }
    }
}

TEST(SimWorld, CollisionsPushApartAroundTheMidpointAndCutTheSpeed)
{
    const sim::ServerData& data = capturedData();
    const double decay = data.playerTypes()[0].player_decay;
    const struct {
        const char* name;
        Vector2D a_pos, a_vel, b_pos, b_vel;
        double a_x, b_x;  // after the cycle: 0.6 apart around their midpoint
        double a_vel_x, b_vel_x;
    } rows[] = {
        // Both come 0.45: 0.05 apart after the move, midpoint 0.475.
        {"head on", {0.0, 10.0}, {0.45, 0.0}, {0.95, 10.0}, {-0.45, 0.0}, 0.175, 0.775, -0.1 * decay * 0.45,
         0.1 * decay * 0.45},
        // One runs into a standing one: both are pushed, midpoint 0.05.
        {"into a standing player", {0.0, 10.0}, {0.0, 0.0}, {1.0, 10.0}, {-0.9, 0.0}, -0.25, 0.35, 0.0,
         0.1 * decay * 0.9},
        {"standing overlap", {0.0, 10.0}, {0.0, 0.0}, {0.3, 10.0}, {0.0, 0.0}, -0.15, 0.45, 0.0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        World world = smallWorld(data);
        world.placePlayer('l', 2, row.a_pos, row.a_vel, 0.0);
        world.placePlayer('r', 2, row.b_pos, row.b_vel, 180.0);
        world.simulate();
        const SimPlayer& a = *world.player('l', 2);
        const SimPlayer& b = *world.player('r', 2);
        EXPECT_NEAR(a.pos().x, row.a_x, 1e-9);
        EXPECT_NEAR(b.pos().x, row.b_x, 1e-9);
        EXPECT_GE(a.pos().dist(b.pos()), 0.6);
        EXPECT_NEAR(a.vel().x, row.a_vel_x, 1e-12);
        EXPECT_NEAR(b.vel().x, row.b_vel_x, 1e-12);
        EXPECT_TRUE(a.body_state.collided);
        EXPECT_TRUE(b.body_state.collided);
    }

    // A ball rolling into a standing player: in play both are pushed apart
    // around their midpoint; out of play the ball stays and the player is
    // put beside it. The ball's velocity is cut either way.
    const double reach = data.playerTypes()[0].player_size + data.params().ball_size;
    for (const bool play_on : {true, false}) {
        SCOPED_TRACE(play_on ? "play_on" : "not play_on");
        World world = smallWorld(data);
        world.setPlayOn(play_on);
        world.placePlayer('l', 2, Vector2D(0.0, 10.0), Vector2D(0.0, 0.0), 0.0);
        world.placeBall(Vector2D(-1.0, 10.0), Vector2D(0.8, 0.0));
        world.simulate();
        const Vector2D ball_moved(-0.2, 10.0);
        const Vector2D mid(-0.1, 10.0);
        const Vector2D ball = play_on ? mid - Vector2D(reach / 2.0, 0.0) : ball_moved;
        const Vector2D player = play_on ? mid + Vector2D(reach / 2.0, 0.0) : ball_moved + Vector2D(reach, 0.0);
        EXPECT_NEAR(world.ballPos().x, ball.x, 1e-9);
        EXPECT_NEAR(world.player('l', 2)->pos().x, player.x, 1e-9);
        EXPECT_NEAR(world.ballVel().x, -0.1 * data.params().ball_decay * 0.8, 1e-12);
        EXPECT_TRUE(world.player('l', 2)->body_state.collided);
    }
}

TEST(SimWorld, KicksAreMarkedAndMoveTheBallWithinTheKickableArea)
{
    const sim::ServerData& data = capturedData();
    for (const int type : {0, 5, 13}) {
        const double area = data.playerTypes()[static_cast<std::size_t>(type)].kickableArea(data.params().ball_size);
        for (const double margin : {-0.01, 0.01}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " ball at area " << margin);
            World world = smallWorld(data);
            ASSERT_TRUE(world.setPlayerType('l', 2, type));
            world.forceReadBeforeChange('l', 2, false);
            world.placePlayer('l', 2, Vector2D(0.0, 10.0), Vector2D(0.0, 0.0), 0.0);
            world.placeBall(Vector2D(area + margin, 10.0), Vector2D(0.0, 0.0));
            world.command('l', 2, PlayerCommand::kick(100.0, 0.0));
            world.simulate();
            const bool reached = margin < 0.0;
            // The view marks a refused kick too.
            EXPECT_TRUE(world.player('l', 2)->kicked);
            EXPECT_EQ(world.player('l', 2)->kick_refused, !reached);
            EXPECT_EQ(world.ballVel().x > 0.0, reached);
            EXPECT_NE(world.globalView("see_global", 1).find(" 0 0 k)"), std::string::npos);
            world.simulate();
            EXPECT_EQ(world.globalView("see_global", 2).find(" k)"), std::string::npos);
        }
    }
}

TEST(SimWorld, LegDashesTurnTheBodyAndShareTheStamina)
{
    // Type 0: dash_power_rate 0.006, player_size 0.3, extra_stamina 50; no
    // noise. A leg of power P pushes 0.006 P along its direction; the push
    // of the cycle is the mean of the two legs', and a dash of the left leg
    // turns the body by (left - right push along it) / 0.6 radians.
    const double rad = 180.0 / 3.14159265358979323846;
    const struct {
        const char* name;
        double stamina;
        double effort;
        PlayerCommand command;
        double moved_x;   // the body faces along x
        double moved_y;
        double turn;      // degrees
        double stamina_used;
    } rows[] = {
        {"left leg", 8000.0, 1.0, PlayerCommand::legs(LegDash::with(100.0), LegDash()), 0.3, 0.0, 0.6 / 0.6 * rad,
         50.0},
        // Only the left leg's dash turns the body, as on the server.
        {"right leg", 8000.0, 1.0, PlayerCommand::legs(LegDash(), LegDash::with(100.0)), 0.3, 0.0, 0.0, 50.0},
        {"left leg backwards", 8000.0, 1.0, PlayerCommand::legs(LegDash::with(100.0, 180.0), LegDash()),
         -0.5 * 0.7 * 0.6, 0.0, -0.7 * 0.6 / 0.6 * rad, 50.0},
        {"both legs alike", 8000.0, 1.0, PlayerCommand::legs(LegDash::with(60.0), LegDash::with(60.0)), 0.36, 0.0, 0.0,
         60.0},
        {"both legs of different power", 8000.0, 1.0, PlayerCommand::legs(LegDash::with(20.0), LegDash::with(80.0)),
         0.3, 0.0, (0.12 - 0.48) / 0.6 * rad, 50.0},
        // Tired: 50 of the 100 asked for; the left leg gets 25, the right
        // 50 x 50 / (25 + 50): powers 50 and 66.67 at effort 0.6.
        {"tired full dash", 0.0, 0.6, PlayerCommand::dash(100.0), 0.6 * 0.006 * (50.0 + 200.0 / 3.0) / 2.0, 0.0,
         0.6 * 0.006 * (50.0 - 200.0 / 3.0) / 0.6 * rad, 0.0},
        // A kick leaves the legs free; a turn, a dash or a tackle takes them.
        {"kick and leg dash", 8000.0, 1.0, PlayerCommand::kick(50.0, 0.0).withLegs(LegDash::with(100.0), LegDash()),
         0.3, 0.0, 0.6 / 0.6 * rad, 50.0},
        {"turn and leg dash", 8000.0, 1.0, PlayerCommand::turn(0.0).withLegs(LegDash::with(100.0), LegDash()), 0.0,
         0.0, 0.0, 0.0},
        {"dash and leg dash", 8000.0, 1.0, PlayerCommand::dash(50.0).withLegs(LegDash::with(100.0), LegDash()), 0.3,
         0.0, 0.0, 50.0},
    };
    const sim::ServerData& data = capturedData();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        World world = smallWorld(data);
        world.placePlayer('l', 2, Vector2D(-20.0, 20.0), Vector2D(0.0, 0.0), 0.0);
        world.placeBall(Vector2D(-20.0, 20.5), Vector2D(0.0, 0.0));
        world.setStamina('l', 2, row.stamina, row.effort, 1.0);
        world.command('l', 2, row.command);
        world.simulate();
        const SimPlayer& p = *world.player('l', 2);
        EXPECT_NEAR(p.pos().x - -20.0, row.moved_x, 1e-9);
        EXPECT_NEAR(p.pos().y - 20.0, row.moved_y, 1e-9);
        EXPECT_NEAR(p.body, row.turn, 1e-9);
        EXPECT_NEAR(p.leg_turn, row.turn, 1e-9);
        // Then the stamina comes back, at a lower recovery once it is low.
        const sim::SimParams& sp = data.params();
        const double left = std::max(0.0, row.stamina - row.stamina_used);
        const double recovery = left <= sp.recover_dec_thr * sp.stamina_max ? 1.0 - sp.recover_dec : 1.0;
        EXPECT_NEAR(p.stamina, std::min(sp.stamina_max, left + data.playerTypes()[0].stamina_inc_max * recovery), 1e-9);
        EXPECT_EQ(world.ballVel().x > 0.0, row.command.kind == PlayerCommand::Kind::KICK);
    }

    // Down after a tackle a player takes no command but his legs' dashes.
    World world = smallWorld(data);
    world.placePlayer('l', 2, Vector2D(-20.0, 20.0), Vector2D(0.0, 0.0), 0.0);
    world.command('l', 2, PlayerCommand::tackle(100.0));
    world.simulate();
    world.command('l', 2, PlayerCommand::legs(LegDash::with(100.0), LegDash::with(100.0)));
    world.simulate();
    EXPECT_GT(world.player('l', 2)->tackle_cycles, 0);
    EXPECT_NEAR(world.player('l', 2)->pos().x, -19.4, 1e-9);
}

TEST(SimWorld, TurnsAndKicksGoWithTheTypeAtTheirReading)
{
    // Type 11 (inertia 7.07181, kickable area 0.995891) becomes type 17
    // (inertia 2.87302, kickable area 1.166965) in the cycle of a turn at
    // speed 0.5, or of a kick from 1.1 m.
    const sim::ServerData& data = capturedData();
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "read before the change" : "read after it");
        const auto changing = [&](const PlayerCommand& command) {
            World world = smallWorld(data);
            EXPECT_TRUE(world.setPlayerType('l', 2, 11));
            world.simulate();
            EXPECT_TRUE(world.setPlayerType('l', 2, 17));
            world.forceReadBeforeChange('l', 2, before);
            world.placePlayer('l', 2, Vector2D(0.0, 10.0), Vector2D(command.kind == PlayerCommand::Kind::TURN ? 0.5 : 0.0, 0.0),
                              0.0);
            world.placeBall(Vector2D(1.1, 10.0), Vector2D(0.0, 0.0));
            world.command('l', 2, command);
            world.simulate();
            return *world.player('l', 2);
        };
        const double inertia = data.playerTypes()[before ? 11 : 17].inertia_moment;
        EXPECT_NEAR(changing(PlayerCommand::turn(60.0)).body, 60.0 / (1.0 + inertia * 0.5), 1e-9);
        const SimPlayer kicker = changing(PlayerCommand::kick(100.0, 0.0));
        EXPECT_EQ(kicker.kick_refused, before);
        EXPECT_EQ(kicker.type, 17);  // the move of the cycle is the new type's
    }
}

TEST(SimWorld, ATacklerStaysDownWithTheTackleFlag)
{
    const sim::ServerData& data = capturedData();
    World world = smallWorld(data);
    world.placePlayer('l', 2, Vector2D(0.0, 10.0), Vector2D(0.0, 0.0), 0.0);
    world.placeBall(Vector2D(1.0, 10.0), Vector2D(0.0, 0.0));
    world.command('l', 2, PlayerCommand::tackle(100.0));
    world.simulate();
    // As on the server: the flag shows in tackle_cycles - 1 views, and the
    // player's commands are refused until the cycle after the last of them.
    const int cycles = data.params().tackle_cycles;
    for (int i = 1; i < cycles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(world.globalView("see_global", i).find("((p \"L\" 2) 0 10 0 0 0 0 t)"), std::string::npos);
        world.command('l', 2, PlayerCommand::dash(100.0));  // not while down
        world.simulate();
        EXPECT_EQ(world.player('l', 2)->pos(), Vector2D(0.0, 10.0));
    }
    EXPECT_NE(world.globalView("see_global", cycles).find("((p \"L\" 2) 0 10 0 0 0 0)"), std::string::npos);
    world.command('l', 2, PlayerCommand::dash(100.0));
    world.simulate();
    EXPECT_GT(world.player('l', 2)->pos().x, 0.0);
}

TEST(SimWorld, ViewsPrintNumbersAsTheServerDoes)
{
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.0, "0"},           {-0.0, "-0"},           {41.28187, "41.2819"},    {-0.765716, "-0.765716"},
        {8.9376e-05, "8.9376e-05"}, {-1.28979e-27, "-1.28979e-27"}, {9.450005, "9.45001"}, {52.5, "52.5"},
    };
    for (const auto& row : rows) {
        std::string out;
        World::appendNumber(&out, row.value);
        EXPECT_EQ(out, row.text);
    }

    const sim::ServerData& data = capturedData();
    World world = smallWorld(data);
    world.placePlayer('r', 2, Vector2D(10.58441, -0.318812), Vector2D(-0.000337232, 0.0266671), 102.6);
    world.placeBall(Vector2D(10.0, 0.0), Vector2D(0.0, 0.0));
    world.setCard('r', 2, false);
    world.command('r', 2, PlayerCommand::kick(10.0, 0.0));
    world.setNoise(false);
    world.simulate();
    const SimPlayer& p = *world.player('r', 2);
    std::string expected = "((p \"R\" 2) ";
    for (const double v : {p.pos().x, p.pos().y, p.vel().x, p.vel().y}) {
        World::appendNumber(&expected, v);
        expected += ' ';
    }
    expected += "103 0 k y))";
    EXPECT_NE(world.globalView("see_global", 61).find(expected), std::string::npos) << world.globalView("see_global", 61);
    EXPECT_EQ(world.globalView("see_global", 61).rfind("(see_global 61 ((g r) 52.5 0) ((g l) -52.5 0) ((b) ", 0), 0u);
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
