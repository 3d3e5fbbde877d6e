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

// Runs a simulated game of 1500 cycles and counts how often the scripted players produce each kind
// of step that a type analysis needs. Before each step the right team and the ball are copied,
// because most conditions set the state before the step against the command and the result after
// it. The counts go into a map under a readable name, and at the end each listed kind must have
// occurred at least once.
TEST(SimBehaviour, ScriptedPlayersMakeEveryKindOfStep)
{
    const sim::ServerData& data = capturedData();
    const sim::SimParams& sp = data.params();
    World world(data, "L", 11, "R", 11, 5);
    // Varied types, as after the server's own assignment at kick-off; some
    // opponents start tired.
    for (int unum = 2; unum <= 11; ++unum) {
        // Players 2 to 11 get types 1 to 10 on the left and 8 to 17 on the right, so the two teams
        // differ. Player 1 is left as the world made it.
        world.setPlayerType('l', unum, unum - 1);
        world.setPlayerType('r', unum, unum + 6);
        if (unum <= 6) {
            // The effort is the minimum of the type just given, so the index has to follow the
            // same unum + 6.
            world.setStamina('r', unum, 0.0, data.playerTypes()[static_cast<std::size_t>(unum + 6)].effort_min,
                             sp.recover_min);
        }
    }
    std::map<std::string, int> counts;
    for (long cycle = 1; cycle <= 1500; ++cycle) {
        // This has to be a copy taken before advance. It is indexed by unum - 1 below, which needs
        // the team in order of number.
        const std::vector<SimPlayer> before = world.team('r');
        const Vector2D ball_before = world.ballPos();
        const double ball_speed = world.ballVel().r();
        world.advance(cycle, true);
        int kickers = 0;
        const SimPlayer* kicker = nullptr;
        for (const char side : {'l', 'r'}) {
            for (const SimPlayer& p : world.team(side)) {
                if (p.kicked) {
                    // Kickers of both teams are counted, and the pointer is used only when there
                    // was exactly one, so that no other kick touched the ball in that step.
                    ++kickers;
                    kicker = &p;
                }
            }
        }
        if (kickers == 1 && kicker->side == 'r' && !kicker->kick_refused) {
            // Both positions are from before the step, when the kick was made; afterwards the ball
            // has moved.
            const double d = ball_before.dist(before[static_cast<std::size_t>(kicker->unum - 1)].pos());
            ++counts["lone opponent kick"];
            // Adding 0 or 1 keeps the condition and the count on one line.
            counts["lone opponent kick from beyond 1 m"] += d > 1.0 ? 1 : 0;
        }
        for (const SimPlayer& p : world.team('r')) {
            const SimPlayer& old = before[static_cast<std::size_t>(p.unum - 1)];
            const double moved = (p.pos() - old.pos()).r();
            const PlayerCommand& c = p.last_command;
            switch (c.kind) {
            case PlayerCommand::Kind::TURN:
                counts["full turn at speed"] += std::fabs(c.moment) >= sp.maxmoment && old.vel().r() > 0.3 ? 1 : 0;
                break;
            case PlayerCommand::Kind::DASH:
                // The distance really covered is compared: with a top speed of 1.0 the player has
                // to move more than 0.95 in the step.
                counts["dash near top speed"] += moved > 0.95 * world.typeOf(p).player_speed_max ? 1 : 0;
                // Tired means that stamina and the type's extra together fall short of the dash
                // power: 30 + 50 against a power of 100 counts, if the leg also turned the body by
                // more than 1 degree.
                counts["tired dash turning the body"] +=
                    old.stamina + world.typeOf(p).extra_stamina < c.power && std::fabs(p.leg_turn) > 1.0 ? 1 : 0;
                break;
            case PlayerCommand::Kind::TACKLE:
                ++counts["tackle"];
                break;
            case PlayerCommand::Kind::KICK:
                counts["refused kick"] += p.kick_refused ? 1 : 0;
                // The speed is the ball's before the step, and the lower bound leaves out a ball
                // already at rest.
                counts["refused kick at a ball rolling to a stop"] +=
                    p.kick_refused && ball_speed > 0.0 && ball_speed < 0.002 ? 1 : 0;
                counts["kick with a leg dash"] += !p.kick_refused && c.hasLegDash() ? 1 : 0;
                break;
            case PlayerCommand::Kind::NONE:
                counts["drift"] += p.tackle_cycles == 0 && !c.hasLegDash() && old.vel().r() > 0.05 ? 1 : 0;
                counts["leg dashes turning the body"] += c.hasLegDash() && std::fabs(p.leg_turn) > 20.0 ? 1 : 0;
                break;
            }
            // Outside the switch, since a collision can come with any command.
            counts["collision"] += p.body_state.collided ? 1 : 0;
        }
    }
    for (const char* kind :
         {"lone opponent kick", "lone opponent kick from beyond 1 m", "full turn at speed", "dash near top speed",
          "tired dash turning the body", "tackle", "refused kick", "refused kick at a ball rolling to a stop",
          "kick with a leg dash", "drift", "leg dashes turning the body", "collision"}) {
        SCOPED_TRACE(kind);
        // A name that differs from the one counted above would read as 0 and fail here.
        EXPECT_GT(counts[kind], 0);
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
