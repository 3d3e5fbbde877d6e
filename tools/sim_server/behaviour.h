// The scripted players of the simulated field. Each cycle of play every
// player chooses one command from what he sees:
//   - a player with the ball within his kickable area kicks it towards the
//     other goal, with a power and direction that vary;
//   - the field player of each team nearest to the ball chases it (turns
//     towards it, dashes at full power) and now and then tackles it;
//   - the others keep a mood for some cycles: they go to their place in the
//     formation, stand still, or spin (full-moment turns while running).
// Together these give a coach's type analysis every kind of step it tests:
// turns at speed, dashes up to the top speed, lone kicks at varied distances,
// tackles, steps of pure decay, and collisions.
#ifndef TOLMO_SIM_SERVER_BEHAVIOUR_H
#define TOLMO_SIM_SERVER_BEHAVIOUR_H

#include "tools/sim_server/sim_random.h"
#include "tools/sim_server/world.h"

namespace tolmo {
namespace sim {

// The command of `p` for the cycle `cycle`; may change the player's mood.
PlayerCommand choosePlayerCommand(const World& world, SimPlayer& p, bool chaser, long cycle, Rng& rng);

}  // namespace sim
}  // namespace tolmo

#endif
