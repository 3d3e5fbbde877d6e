// The real server's substitution rules, checked in its order with its reply
// texts, and its own type assignment at the first kick-off.
#include "tools/sim_server/substitutions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_units.h"
#include "tools/sim_server/game_state.h"

namespace tolmo {
namespace sim_test {
namespace {

using sim::GameState;
using sim::Substitutions;

// One substitution as the tables below list it, passed straight to apply(). The cycle matters: a
// change at cycle 0 is not counted as a substitution, one at cycle 1 or later is.
struct Change {
    int unum;
    int type;
    long cycle;
};

// Normal time is 2 halves of half_time 100 s, 2000 cycles of 100 ms; an
// extra half is extra_half_time 100 s.
TEST(SimSubstitutions, RefusesInTheServersOrder)
{
    const struct {
        const char* name;
        std::vector<sim::ServerData::Override> overrides;
        const char* mode;
        // The rows sit on both sides of the limits. Cycle 1999 is the last of normal time and is
        // accepted; with one extra half the limit moves to 2000 + 1000, so 2999 is accepted and
        // 3000 is refused.
        long cycle;
        std::vector<Change> before;  // changes made earlier by the same team
        // The change being judged. Number 12 is outside a team of 11, and with a used-up type 5
        // the reply is about the type, which shows that the player is looked up later.
        int unum;
        int type;
        // The rows on types in the field separate three cases under pt_max 1. Player 2 may not
        // take the 5 that 3 holds; player 3 may ask for his own 5 again; and type 0 blocks others
        // only once it was given explicitly, so with no earlier changes the goalie may get 0.
        const char* reply;  // empty: accepted
    } rows[] = {
        {"play_on comes first", {}, "play_on", 10, {}, 2, 99, "(warning cannot_sub_while_playon)"},
        {"penalty time before the type range", {}, "penalty_setup_l", 2000, {}, 2, 99,
         "(warning cannot_sub_while_penalty_shootouts)"},
        {"the last cycle of normal time", {}, "free_kick_l", 1999, {}, 2, 5, ""},
        {"extra time is not yet penalties", {{"nr_extra_halfs", "1"}}, "free_kick_l", 2999, {}, 2, 5, ""},
        {"after extra time", {{"nr_extra_halfs", "1"}}, "free_kick_l", 3000, {}, 2, 5,
         "(warning cannot_sub_while_penalty_shootouts)"},
        {"subs_max before the type range", {}, "kick_in_l", 50, {{3, 4, 10}, {4, 6, 11}, {5, 7, 12}}, 2, 99,
         "(warning no_subs_left)"},
        {"changes before kick-off are free", {}, "kick_in_l", 50, {{3, 4, 0}, {4, 6, 0}, {5, 7, 0}, {6, 8, 0}}, 2,
         9, ""},
        {"type too large", {}, "kick_in_l", 50, {}, 2, 18, "(error out_of_range_player_type)"},
        {"negative type", {}, "before_kick_off", 0, {}, 2, -1, "(error out_of_range_player_type)"},
        {"type used up after kick-off", {}, "kick_in_l", 50, {{3, 5, 10}, {3, 6, 11}}, 2, 5,
         "(warning no_left_of_that_type)"},
        {"a used-up type before the player check", {}, "kick_in_l", 50, {{3, 5, 10}}, 12, 5,
         "(warning no_left_of_that_type)"},
        {"a type given and taken back before kick-off is free", {}, "kick_in_l", 50, {{3, 5, 0}, {3, 6, 0}}, 2, 5,
         ""},
        {"the default type is exempt when allowed", {{"allow_mult_default_type", "1"}}, "kick_in_l", 50,
         {{3, 0, 10}, {4, 0, 11}}, 2, 0, ""},
        {"no such player", {}, "kick_in_l", 50, {}, 12, 5, "(warning no_such_player)"},
        {"player zero", {}, "before_kick_off", 0, {}, 0, 5, "(warning no_such_player)"},
        {"type on the field", {}, "before_kick_off", 0, {{3, 5, 0}}, 2, 5, "(warning max_of_that_type_on_field)"},
        {"the same player again", {}, "before_kick_off", 0, {{3, 5, 0}}, 3, 5, ""},
        {"default type on the field", {}, "before_kick_off", 0, {{3, 0, 0}}, 2, 0,
         "(warning max_of_that_type_on_field)"},
        {"nobody has a type yet: the goalie may get 0", {}, "before_kick_off", 0, {}, 1, 0, ""},
        {"pt_max 2 allows a second", {{"pt_max", "2"}}, "before_kick_off", 0, {{3, 5, 0}}, 2, 5, ""},
        {"pt_max 2 refuses a third", {{"pt_max", "2"}}, "before_kick_off", 0, {{3, 5, 0}, {4, 5, 0}}, 2, 5,
         "(warning max_of_that_type_on_field)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ServerData data;
        // Each row loads its own copy of the captured parameters, so an override such as pt_max 2
        // cannot leak into the next row.
        ASSERT_TRUE(loadCaptured(&data, row.overrides));
        Substitutions subs(data.params(), 11, 11);
        GameState state;
        for (const Change& change : row.before) {
            // The history is applied without asking check() first, so a row states directly what
            // the team has done and only the last request is judged.
            subs.apply('l', change.unum, change.type, change.cycle);
        }
        state.setCycle(row.cycle);
        // The referee word sets the play mode that check() looks at. It gets the same cycle as
        // setCycle(), so that mode and time agree.
        state.onRefereeWord(row.mode, row.cycle);
        EXPECT_EQ(subs.check('l', row.unum, row.type, state), row.reply);
    }
}

// The count looks at the cycle of the change, not at the player or the type: of the three changes
// below, those at cycles 1 and 30 count and the one at 0 does not, which gives 2.
TEST(SimSubstitutions, CountsOnlyChangesAfterTheFirstCycle)
{
    Substitutions subs(capturedData().params(), 11, 11);
    subs.apply('l', 2, 5, 0);
    EXPECT_EQ(subs.substitutionCount('l'), 0);
    subs.apply('l', 2, 6, 1);
    subs.apply('l', 3, 7, 30);
    EXPECT_EQ(subs.substitutionCount('l'), 2);
    EXPECT_EQ(subs.substitutionCount('r'), 0);
    EXPECT_EQ(subs.type('l', 2), 6);
    // A player who was given nothing reads as type 0, and a number outside the team as -1, so 0
    // alone does not tell whether the type was given or is just the default.
    EXPECT_EQ(subs.type('l', 4), 0);
    EXPECT_EQ(subs.type('l', 12), -1);
    // Each team counts its own: our use of type 6 does not keep theirs from it.
    GameState state;
    // A new GameState with no cycle or referee word set does not forbid substitutions, so these
    // two replies depend on the types alone.
    EXPECT_EQ(subs.check('r', 2, 6, state), "");
    // Type 6 is both on the field and used up by the change at cycle 1; the used-up rule is
    // checked first, so its reply is the one given.
    EXPECT_EQ(subs.check('l', 4, 6, state), "(warning no_left_of_that_type)");
}

// assignAtFirstKickOff() returns only the players whose type it changes, left side first and by
// rising number. Each side fills types from 0 upwards, at most pt_max players to a type, and
// players given a type earlier keep it and take up a place.
TEST(SimSubstitutions, TheServerGivesTypesAtTheFirstKickOff)
{
    struct Given {
        char side;
        int unum;
        int type;
    };
    const struct {
        const char* name;
        std::vector<sim::ServerData::Override> overrides;
        int left_count;
        int right_count;
        // Applied at cycle 0. In the captured row their goalie holds 7, which leaves type 0 free,
        // so their player 2 stays at 0 and is not listed; on our side the goalie takes 0 and
        // player 3 gets 1.
        std::vector<Given> before;
        // With pt_max 2 and five players, 1 and 2 share type 0 and are not listed, 3 and 4 get
        // type 1, and 5 gets type 2.
        std::vector<std::string> changes;  // "SIDE UNUM TYPE"
    } rows[] = {
        {"nobody set", {}, 3, 2, {}, {"l 2 1", "l 3 2", "r 2 1"}},
        // The captured game: our 2 had 3, their 1 had 7; only our 3 changes.
        {"as captured", {}, 3, 2, {{'l', 2, 3}, {'r', 1, 7}}, {"l 3 1"}},
        {"a goalie given type 0 keeps it", {}, 2, 0, {{'l', 1, 0}}, {"l 2 1"}},
        {"pt_max 2", {{"pt_max", "2"}}, 5, 0, {}, {"l 3 1", "l 4 1", "l 5 2"}},
        {"default type allowed many times", {{"allow_mult_default_type", "1"}}, 11, 11, {}, {}},
        {"pt_max 0 leaves everybody", {{"pt_max", "0"}}, 11, 11, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ServerData data;
        ASSERT_TRUE(loadCaptured(&data, row.overrides));
        Substitutions subs(data.params(), row.left_count, row.right_count);
        for (const Given& g : row.before) {
            subs.apply(g.side, g.unum, g.type, 0);
        }
        std::vector<std::string> changes;
        for (const Substitutions::Change& c : subs.assignAtFirstKickOff()) {
            changes.push_back(std::string(1, c.side) + " " + std::to_string(c.unum) + " " + std::to_string(c.type));
            EXPECT_EQ(subs.type(c.side, c.unum), c.type);
        }
        EXPECT_EQ(changes, row.changes);
    }

    // Eleven a side with pt_max 1: goalies keep 0, the others get 1 to 10.
    Substitutions subs(capturedData().params(), 11, 11);
    const std::vector<Substitutions::Change> changes = subs.assignAtFirstKickOff();
    // Ten field players on each side change. The size is asserted before the types are compared
    // player by player, and the goalies are absent because they stay at 0.
    ASSERT_EQ(changes.size(), 20u);
    for (int unum = 2; unum <= 11; ++unum) {
        EXPECT_EQ(subs.type('l', unum), unum - 1);
        EXPECT_EQ(subs.type('r', unum), unum - 1);
    }
    // The types handed out at the kick-off do not use up the team's substitutions.
    EXPECT_EQ(subs.substitutionCount('l'), 0);
}

TEST(SimSubstitutions, TypesHeldAtTheFirstKickOffAreUsedUp)
{
    // With pt_max 1 a type that a player has at the kick-off, given before
    // it or by the server, may not be given later, even once he has left it.
    const struct {
        const char* name;
        std::vector<sim::ServerData::Override> overrides;
        // The cycle also places the kick-off: the loop below runs it just before the first change
        // with a cycle above 0. So {3, 12, 0}, {3, 13, 40} has 12 on the field at the kick-off and
        // uses it up, while {3, 12, 0}, {3, 13, 0} does not.
        std::vector<Change> before;  // before kick-off (cycle 0) and after it
        // In the row without earlier changes the kick-off gives type 1 to player 2, so player 11
        // is refused it. Type 15 is free in its row because the kick-off hands out only the low
        // types, 1 to 9, beside the 12 of player 3.
        int unum;
        int type;
        const char* reply;
    } rows[] = {
        {"given before kick-off", {}, {{3, 12, 0}}, 4, 12, "(warning no_left_of_that_type)"},
        {"given before kick-off, then left", {}, {{3, 12, 0}, {3, 13, 40}}, 4, 12, "(warning no_left_of_that_type)"},
        {"given by the server at the kick-off", {}, {}, 11, 1, "(warning no_left_of_that_type)"},
        {"left before kick-off", {}, {{3, 12, 0}, {3, 13, 0}}, 4, 12, ""},
        {"never held", {}, {{3, 12, 0}}, 4, 15, ""},
        {"pt_max 2", {{"pt_max", "2"}}, {{3, 12, 0}}, 4, 12, ""},
        {"the default type when many may play it", {{"allow_mult_default_type", "1"}}, {{3, 0, 0}}, 4, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ServerData data;
        ASSERT_TRUE(loadCaptured(&data, row.overrides));
        Substitutions subs(data.params(), 11, 11);
        bool kicked_off = false;
        for (const Change& change : row.before) {
            // The assignment must run once, and between the two groups of changes: earlier it
            // would miss types given before the kick-off, later it would see the types players
            // changed to afterwards.
            if (change.cycle > 0 && !kicked_off) {
                subs.assignAtFirstKickOff();
                kicked_off = true;
            }
            subs.apply('l', change.unum, change.type, change.cycle);
        }
        // Rows with no change after the kick-off have not reached it in the loop, so it happens
        // here, before the check.
        if (!kicked_off) {
            subs.assignAtFirstKickOff();
        }
        GameState state;
        // Cycle 60 is later than the changes in the table and well inside normal time, and a free
        // kick is a stoppage, so only the rules about types can refuse.
        state.setCycle(60);
        state.onRefereeWord("free_kick_l", 60);
        EXPECT_EQ(subs.check('l', row.unum, row.type, state), row.reply);
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
