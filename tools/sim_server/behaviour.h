// The scripted players of the simulated field. Each cycle of play every
// player chooses his commands from what he sees:
//   - a player with the ball within his kickable area kicks it towards the
//     other goal, now and then softly, and now and then dashes with his legs
//     in the same cycle;
//   - a player who misjudges his reach kicks at a ball just beyond it, and
//     may go on doing so for a few cycles while the ball rolls to a stop;
//   - the field player of each team nearest to the ball chases it (turns
//     towards it, dashes at full power) and now and then tackles it;
//   - the others keep a mood for some cycles: they go to their place in the
//     formation, stand still, spin (full-moment turns while running),
//     sprint at full power until they tire, or walk on their legs (one-leg
//     dashes that turn the body, two legs of different power).
// Together these give a coach's type analysis every kind of step the real
// server makes: turns at speed, dashes up to the top speed, body turns by
// the legs and by a tired player's dash, lone kicks at varied distances,
// kicks that were refused, kicks with a dash, tackles, steps of pure decay,
// slow balls, and collisions.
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
