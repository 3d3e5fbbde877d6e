// The scripted players give a type analysis every kind of step it tests.
#include "tools/sim_server/behaviour.h"

#include <map>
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

TEST(SimBehaviour, ScriptedPlayersMakeEveryKindOfStep)
{
    const sim::ServerData& data = capturedData();
    const sim::SimParams& sp = data.params();
    World world(data, "L", 11, "R", 11, 5);
    // Varied types, as after the server's own assignment at kick-off.
    for (int unum = 2; unum <= 11; ++unum) {
        world.setPlayerType('l', unum, unum - 1);
        world.setPlayerType('r', unum, unum + 6);
    }
    std::map<std::string, int> counts;
    for (long cycle = 1; cycle <= 1500; ++cycle) {
        const std::vector<SimPlayer> before = world.team('r');
        const Vector2D ball_before = world.ballPos();
        world.advance(cycle, true);
        int kickers = 0;
        const SimPlayer* kicker = nullptr;
        for (const char side : {'l', 'r'}) {
            for (const SimPlayer& p : world.team(side)) {
                if (p.kicked) {
                    ++kickers;
                    kicker = &p;
                }
            }
        }
        if (kickers == 1 && kicker->side == 'r') {
            const double d = ball_before.dist(before[static_cast<std::size_t>(kicker->unum - 1)].pos());
            ++counts["lone opponent kick"];
            counts["lone opponent kick from beyond 1 m"] += d > 1.0 ? 1 : 0;
        }
        for (const SimPlayer& p : world.team('r')) {
            const SimPlayer& old = before[static_cast<std::size_t>(p.unum - 1)];
            const double moved = (p.pos() - old.pos()).r();
            switch (p.last_command.kind) {
            case PlayerCommand::Kind::TURN:
                counts["full turn at speed"] += std::fabs(p.last_command.moment) >= sp.maxmoment
                                                        && old.vel().r() > 0.3
                                                    ? 1
                                                    : 0;
                break;
            case PlayerCommand::Kind::DASH:
                counts["dash near top speed"] += moved > 0.95 * world.typeOf(p).player_speed_max ? 1 : 0;
                break;
            case PlayerCommand::Kind::TACKLE:
                ++counts["tackle"];
                break;
            case PlayerCommand::Kind::NONE:
                counts["drift"] += p.tackle_cycles == 0 && old.vel().r() > 0.05 ? 1 : 0;
                break;
            case PlayerCommand::Kind::KICK:
                break;
            }
            if (p.body_state.collided) {
                ++counts["collision"];
                for (const char side : {'l', 'r'}) {
                    for (const SimPlayer& q : world.team(side)) {
                        const double gap = q.pos().dist(p.pos());
                        counts["collision leaving more than 0.62"] +=
                            &q != &p && q.body_state.collided && gap > 0.62 && gap < 1.0 ? 1 : 0;
                    }
                }
            }
        }
    }
    for (const char* kind : {"lone opponent kick", "lone opponent kick from beyond 1 m", "full turn at speed",
                             "dash near top speed", "tackle", "drift", "collision",
                             "collision leaving more than 0.62"}) {
        SCOPED_TRACE(kind);
        EXPECT_GT(counts[kind], 0);
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
