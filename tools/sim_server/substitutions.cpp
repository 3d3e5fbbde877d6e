/*
 * Keeps a per-team table of types by uniform number, together with a tally of changes and of uses
 * per type. A request goes through check, which only reads and returns a reply text, and then
 * apply, which writes the table. The first kick-off fills the gaps and rebuilds the use tallies
 * that later checks compare with pt_max. An entry of -1 stays distinct from a given type 0 in the
 * table, although type() reports 0 for both.
 */
#include "tools/sim_server/substitutions.h"

#include <algorithm>

#include "tools/sim_server/game_state.h"

namespace tolmo {
namespace sim {

Substitutions::Substitutions(const SimParams& params, int left_count, int right_count) : M_params(params)
{
    for (Team* t : {&M_left, &M_right}) {
        t->count = t == &M_left ? left_count : right_count;
        // A count of zero or less gives an empty list, and the unum > count tests then refuse
        // every number.
        t->types.assign(static_cast<std::size_t>(t->count > 0 ? t->count : 0), -1);
        t->used.assign(static_cast<std::size_t>(params.player_types > 0 ? params.player_types : 0), 0);
    }
}

bool Substitutions::isExempt(int type) const
{
    // Type 0 then skips both pt_max tests in check, though apply still counts its uses.
    return type == 0 && M_params.allow_mult_default_type;
}

// Players of the team on the field with `type` given to them, but `except_unum`.
int Substitutions::onField(const Team& t, int type, int except_unum) const
{
    int n = 0;
    for (std::size_t i = 0; i < t.types.size(); ++i) {
        if (t.types[i] == type && static_cast<int>(i) + 1 != except_unum) {
            ++n;
        }
    }
    return n;
}

std::string Substitutions::check(char side, int unum, int type, const GameState& state) const
{
    const Team& t = team(side);
    const long normal_and_extra = M_params.normalTimeCycles()
                                  + M_params.extraHalfTimeCycles() * M_params.nr_extra_halfs;
    if (state.isPlayOn()) {
        return "(warning cannot_sub_while_playon)";
    }
    // The limit is inclusive: with 6000 normal cycles and two extra halves of 1000, cycle 8000 is
    // the first one refused. A negative half_time switches this rule off.
    if (M_params.half_time >= 0 && state.cycle() >= normal_and_extra) {
        return "(warning cannot_sub_while_penalty_shootouts)";
    }
    if (t.subs >= M_params.subs_max) {
        return "(warning no_subs_left)";
    }
    if (type < 0 || type >= M_params.player_types) {
        return "(error out_of_range_player_type)";
    }
    // The range check above has to stay ahead of this one, because type is used here as an index.
    if (!isExempt(type) && t.used[static_cast<std::size_t>(type)] >= M_params.pt_max) {
        return "(warning no_left_of_that_type)";
    }
    if (unum < 1 || unum > t.count) {
        return "(warning no_such_player)";
    }
    // The player himself is left out, so with pt_max 1 his own type 3 does not count against
    // giving him type 3 again.
    if (!isExempt(type) && onField(t, type, unum) >= M_params.pt_max) {
        return "(warning max_of_that_type_on_field)";
    }
    return std::string();
}

void Substitutions::apply(char side, int unum, int type, long cycle)
{
    Team& t = team(side);
    if (unum < 1 || unum > t.count || type < 0 || type >= M_params.player_types) {
        return;
    }
    t.types[static_cast<std::size_t>(unum - 1)] = type;
    // At cycle 0 only the table changes, so subs_max is not touched.
    if (cycle > 0) {
        ++t.subs;
        ++t.used[static_cast<std::size_t>(type)];
    }
}

std::vector<Substitutions::Change> Substitutions::assignAtFirstKickOff()
{
    std::vector<Change> changes;
    if (M_params.allow_mult_default_type) {
        countTypesAtKickOff();
        return changes;
    }
    for (const char side : {'l', 'r'}) {
        Team& t = team(side);
        for (std::size_t i = 0; i < t.types.size(); ++i) {
            if (t.types[i] >= 0) {
                continue;
            }
            for (int type = 0; type < M_params.player_types; ++type) {
                // Passing 0 excludes nobody, as uniform numbers start at 1. With pt_max 1 and
                // player 2 already holding type 0, players 1 and 3 get types 1 and 2. If no type
                // is left, the entry stays -1.
                if (onField(t, type, 0) < M_params.pt_max) {
                    t.types[i] = type;
                    if (type != 0) {
                        changes.push_back(Change{side, static_cast<int>(i) + 1, type});
                    }
                    break;
                }
            }
        }
    }
    countTypesAtKickOff();
    return changes;
}

// From the first kick-off on, a type counts as used by every player who
// then has it by substitution (given before kick-off or by the server).
void Substitutions::countTypesAtKickOff()
{
    for (Team* t : {&M_left, &M_right}) {
        // The tallies are rebuilt from the table, not added to, while subs keeps its value.
        std::fill(t->used.begin(), t->used.end(), 0);
        for (const int type : t->types) {
            if (type >= 0 && static_cast<std::size_t>(type) < t->used.size()) {
                ++t->used[static_cast<std::size_t>(type)];
            }
        }
    }
}

int Substitutions::type(char side, int unum) const
{
    const Team& t = team(side);
    if (unum < 1 || unum > t.count) {
        return -1;
    }
    const int given = t.types[static_cast<std::size_t>(unum - 1)];
    return given >= 0 ? given : 0;
}

}  // namespace sim
}  // namespace tolmo
