// The opponents' coach of the real-server accuracy games: it gives its team
// player types in secret, which the other team's coach must work out from
// their movement. Before kick-off it sets `secret_before` players, each to
// another type, chosen at random from its seed; after kick-off it replaces
// `secret_first_half` players in stoppages of the first half,
// `secret_half_time` at half time and `secret_second_half` in stoppages of
// the second half, one a stoppage, each with a type its team never had
// since the kick-off (a type held then is used up, and pt_max is 1).
// Every change it asks for is printed:
//   "TEAM secret_coach: [C, S] change player U to type T"
// the server's acknowledgements come in the offline client log.
#ifndef TOLMO_TOOLS_SECRET_COACH_SECRET_COACH_H
#define TOLMO_TOOLS_SECRET_COACH_SECRET_COACH_H

#include <random>
#include <set>
#include <vector>

#include "tolmo/coach/coach_agent.h"
#include "tolmo/common/game_mode.h"

class SecretCoach : public tolmo::CoachAgent {
public:
    SecretCoach();

protected:
    void addOptions(tolmo::ParamMap& coach_options) override;
    void actionImpl() override;

private:
    // Draws the cycles after which a stoppage gets a change, once the
    // length of the game is known.
    void planGame();
    void setTypesBeforeKickOff();
    // One change to a type never held since the kick-off; false when none
    // is left or the server's rules forbid it.
    bool substituteSomeone();
    void substitute(int unum, int type);

    int M_seed;
    int M_before;
    int M_first_half;
    int M_half_time;
    int M_second_half;

    std::mt19937 M_random;
    bool M_planned;
    bool M_set_before;
    bool M_kicked_off;
    bool M_half_time_done;
    long M_normal_time;
    std::vector<long> M_targets;  // cycles after which the next stoppage gets a change, ascending
    std::set<int> M_used_types;   // held by the team at or since the kick-off
    std::set<int> M_changed_now;  // players changed in this stoppage
    tolmo::GameMode::Type M_last_mode;
};

#endif
