// One game of the type accuracy tool: the scenario that sim_server plays and
// the opponent substitutions it holds, which are the truth the coach's
// determinations are judged against.
//
// Before kick-off every opponent is substituted, each to a different type;
// during the game a few more are substituted in secret at stoppages
// (kick-ins, free kicks, corner and goal kicks, goals, fouls, half time) as
// a team's coach would, one of them at half time. Game after game the types come in turn, so that every type is
// played about equally often, by every uniform number.
#ifndef TOLMO_TOOLS_TYPE_ACCURACY_GAME_PLAN_H
#define TOLMO_TOOLS_TYPE_ACCURACY_GAME_PLAN_H

#include <cstdint>
#include <string>
#include <vector>

namespace tolmo {
namespace accuracy {

// A substitution of opponent `unum` to `type` delivered at `cycle`, in the
// same step as the referee word that stops play (before kick-off: cycle 0),
// or a cycle after it; `play_on` is the cycle of the first play_on at or
// after it, from which a team lives with the new type.
struct PlannedSubstitution {
    int unum = 0;
    int type = 0;
    long cycle = 0;
    long play_on = 0;
};

// What every game shares.
struct PlanSettings {
    long cycles = 6000;             // normal time of a game
    int player_types = 18;          // types the server offers
    int subs_max = 3;               // substitutions per team after kick-off
    std::uint32_t first_seed = 1;   // game g plays with seed first_seed + g
};

struct GamePlan {
    int game = 0;
    std::uint32_t seed = 1;
    char side = 'l';   // the coach's side
    long cycles = 0;   // the last cycle
    std::vector<PlannedSubstitution> substitutions;  // in the order of play
    std::string scenario;                            // the scenario file's text
};

// The substitutions after kick-off in each game: up to three, within
// subs_max and with a type that no other opponent has.
int substitutionsDuringGame(const PlanSettings& settings);

// The plan of game `game` (0, 1, ...). The same arguments give the same plan.
// REQUIRES: settings.player_types >= 11, settings.cycles >= 200.
GamePlan planGame(const PlanSettings& settings, int game);

// The server parameter half_time (seconds of 100 ms cycles) that makes the
// normal time of the game `cycles` long.
long halfTimeSecondsFor(long cycles);

}  // namespace accuracy
}  // namespace tolmo

#endif
