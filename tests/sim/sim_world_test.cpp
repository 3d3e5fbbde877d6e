// The simulated field moves players and ball as the real server does: dash
// acceleration and the speed limit, bounded motion noise from a seed, turns
// limited by the inertia moment, kicks within the kickable area, tackles,
// collisions, and the view text.
#include "tools/sim_server/world.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_units.h"

namespace tolmo {
namespace sim_test {
namespace {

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

TEST(SimWorld, CollisionsSeparateAndCutTheSpeed)
{
    const sim::ServerData& data = capturedData();
    const double decay = data.playerTypes()[0].player_decay;
    const struct {
        const char* name;
        Vector2D a_pos, a_vel, b_pos, b_vel;
        double distance;  // after the cycle
        double a_vel_x, b_vel_x;
    } rows[] = {
        // Both come 0.45: 0.05 apart after the move, each tenth back gives 0.09.
        {"head on", {0.0, 10.0}, {0.45, 0.0}, {0.95, 10.0}, {-0.45, 0.0}, 0.68, -0.1 * decay * 0.45,
         0.1 * decay * 0.45},
        // One runs into a standing one: only the runner goes back.
        {"into a standing player", {0.0, 10.0}, {0.0, 0.0}, {1.0, 10.0}, {-0.9, 0.0}, 0.64, 0.0,
         0.1 * decay * 0.9},
        // Overlapping without moving: pushed apart to touch.
        {"standing overlap", {0.0, 10.0}, {0.0, 0.0}, {0.3, 10.0}, {0.0, 0.0}, 0.6, 0.0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        World world = smallWorld(data);
        world.placePlayer('l', 2, row.a_pos, row.a_vel, 0.0);
        world.placePlayer('r', 2, row.b_pos, row.b_vel, 180.0);
        world.simulate();
        const SimPlayer& a = *world.player('l', 2);
        const SimPlayer& b = *world.player('r', 2);
        EXPECT_NEAR(a.pos().dist(b.pos()), row.distance, 1e-5);
        EXPECT_GE(a.pos().dist(b.pos()), 0.6);
        EXPECT_NEAR(a.vel().x, row.a_vel_x, 1e-12);
        EXPECT_NEAR(b.vel().x, row.b_vel_x, 1e-12);
        EXPECT_TRUE(a.body_state.collided);
        EXPECT_TRUE(b.body_state.collided);
    }

    // A ball rolling into a standing player is pushed out to touch him and
    // bounces back off him.
    World world = smallWorld(data);
    world.placePlayer('l', 2, Vector2D(0.0, 10.0), Vector2D(0.0, 0.0), 0.0);
    world.placeBall(Vector2D(-1.0, 10.01), Vector2D(0.8, 0.0));
    world.simulate();
    const double reach = data.playerTypes()[0].player_size + data.params().ball_size;
    EXPECT_NEAR(world.ballPos().dist(Vector2D(0.0, 10.0)), reach, 1e-5);
    EXPECT_LT(world.ballPos().x, -0.2);
    EXPECT_NEAR(world.ballVel().x, -0.1 * data.params().ball_decay * 0.8, 1e-12);
    EXPECT_EQ(world.player('l', 2)->pos(), Vector2D(0.0, 10.0));
    EXPECT_TRUE(world.player('l', 2)->body_state.collided);
}

TEST(SimWorld, KicksNeedTheBallWithinTheKickableArea)
{
    const sim::ServerData& data = capturedData();
    for (const int type : {0, 5, 13}) {
        const double area = data.playerTypes()[static_cast<std::size_t>(type)].kickableArea(data.params().ball_size);
        for (const double margin : {-0.01, 0.01}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " ball at area " << margin);
            World world = smallWorld(data);
            ASSERT_TRUE(world.setPlayerType('l', 2, type));
            world.placePlayer('l', 2, Vector2D(0.0, 10.0), Vector2D(0.0, 0.0), 0.0);
            world.placeBall(Vector2D(area + margin, 10.0), Vector2D(0.0, 0.0));
            world.command('l', 2, PlayerCommand::kick(100.0, 0.0));
            world.simulate();
            const bool kicked = margin < 0.0;
            EXPECT_EQ(world.player('l', 2)->kicked, kicked);
            EXPECT_EQ(world.ballVel().x > 0.0, kicked);
            EXPECT_EQ(world.globalView("see_global", 1).find(" 0 0 k)") != std::string::npos, kicked);
        }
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
    const int cycles = data.params().tackle_cycles;
    for (int i = 0; i < cycles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(world.globalView("see_global", 1 + i).find("((p \"L\" 2) 0 10 0 0 0 0 t)"), std::string::npos);
        world.command('l', 2, PlayerCommand::dash(100.0));  // not while down
        world.simulate();
        EXPECT_EQ(world.player('l', 2)->pos(), Vector2D(0.0, 10.0));
    }
    EXPECT_NE(world.globalView("see_global", 1 + cycles).find("((p \"L\" 2) 0 10 0 0 0 0)"), std::string::npos);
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
