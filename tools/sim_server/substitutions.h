// The player types of both teams as the real server's substitution rules see
// them: who was given which type, how many substitutions each team has made
// and how often each type was used, the checks of "(change_player_type UNUM
// TYPE)" in the server's order with its reply texts, and the server's own
// type assignment at the first kick-off.
#ifndef TOLMO_SIM_SERVER_SUBSTITUTIONS_H
#define TOLMO_SIM_SERVER_SUBSTITUTIONS_H

#include <string>
#include <vector>

#include "tools/sim_server/server_data.h"

namespace tolmo {
namespace sim {

class GameState;

class Substitutions {
public:
    struct Change {
        char side;
        int unum;
        int type;
    };

    // `params` must outlive the object. Nobody has a type yet.
    Substitutions(const SimParams& params, int left_count, int right_count);

    // The server's answer to the coach of `side` asking to give player `unum`
    // the type `type` now: empty when allowed, else the reply, from the first
    // rule that fails:
    //   (warning cannot_sub_while_playon)
    //   (warning cannot_sub_while_penalty_shootouts)
    //   (warning no_subs_left)
    //   (error out_of_range_player_type)
    //   (warning no_left_of_that_type)
    //   (warning no_such_player)
    //   (warning max_of_that_type_on_field)
    std::string check(char side, int unum, int type, const GameState& state) const;

    // Gives the player the type. A change after the first cycle (time > 0)
    // counts towards subs_max and the type's uses. REQUIRES: `check` allowed it.
    void apply(char side, int unum, int type, long cycle);

    // At the first kick-off. With allow_mult_default_type off, every player
    // never given a type (the goalie first, then by number; the left team
    // first) gets the lowest type that fewer than pt_max of his teammates
    // have. Then every type counts as used by the players who have it: a
    // type held at the kick-off is used up for later substitutions when
    // pt_max is 1. Returns the players whose type differs from the default
    // one.
    std::vector<Change> assignAtFirstKickOff();

    // The type the player plays with: 0 until one is given.
    int type(char side, int unum) const;
    int substitutionCount(char side) const { return team(side).subs; }

private:
    struct Team {
        int count = 0;
        std::vector<int> types;  // by uniform number - 1; -1: never given one
        int subs = 0;            // changes after the first cycle
        std::vector<int> used;   // by type: held at the first kick-off, and changes to it after
    };

    const Team& team(char side) const { return side == 'l' ? M_left : M_right; }
    Team& team(char side) { return side == 'l' ? M_left : M_right; }
    bool isExempt(int type) const;
    void countTypesAtKickOff();
    int onField(const Team& t, int type, int except_unum) const;

    const SimParams& M_params;
    Team M_left;
    Team M_right;
};

}  // namespace sim
}  // namespace tolmo

#endif
