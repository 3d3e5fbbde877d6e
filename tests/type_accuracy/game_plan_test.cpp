// The games of the type accuracy tool: scenarios that sim_server reads and
// plays with every planned substitution allowed, types in turn.
#include "tools/type_accuracy/game_plan.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tools/sim_server/game_state.h"
#include "tools/sim_server/scenario.h"
#include "tools/sim_server/server_data.h"
#include "tools/sim_server/substitutions.h"

namespace tolmo {
namespace test {
namespace {

using accuracy::GamePlan;
using accuracy::PlannedSubstitution;
using accuracy::PlanSettings;

// The substitutions that the server's rules let through when it plays the
// scenario: the opponents' changes, in the order of play, each with the
// cycle of its step. Fails the test when the scenario does not load.
std::vector<PlannedSubstitution> playedSubstitutions(const GamePlan& plan, const sim::ServerData& data)
{
    std::vector<PlannedSubstitution> made;
    TempFile file("plan");
    writeFile(file.path(), plan.scenario);
    sim::Scenario scenario;
    // load() comes first because checkFor() judges what was loaded. On failure the empty list goes
    // back to the caller, whose comparison with the plan then fails too.
    if (!scenario.load(file.path()) || !scenario.checkFor(plan.side, data.playerTypeCount())) {
        ADD_FAILURE() << plan.scenario;
        return made;
    }
    EXPECT_EQ(scenario.endCycle(), plan.cycles);
    const char their = plan.side == 'l' ? 'r' : 'l';
    sim::GameState state;
    sim::Substitutions subs(data.params(), 11, 11);
    std::size_t waiting_for_play_on = 0;  // the first made substitution without its play_on yet
    // Replays the steps in order against one state and one set of substitution rules, so each
    // check sees what the earlier events left behind.
    for (const sim::ScenarioStep& step : scenario.buildSteps()) {
        // The clock is set before the step's events, since the rules are asked with this state.
        state.setCycle(step.cycle);
        for (std::size_t index : step.events) {
            const sim::ScenarioEvent& e = scenario.events()[index];
            if (e.kind == sim::ScenarioEvent::Kind::REFEREE && e.text == "play_on") {
                // One play_on closes all substitutions made since the previous one: the eleven at
                // cycle 0 share the first play_on. The index moves past them, so a later play_on
                // does not overwrite their cycle.
                for (; waiting_for_play_on < made.size(); ++waiting_for_play_on) {
                    made[waiting_for_play_on].play_on = e.cycle;
                }
            }
            if (e.kind == sim::ScenarioEvent::Kind::REFEREE) {
                // Asked before the state hears the word below, so that the first kick-off can
                // still be told from a later one, such as that of the second half.
                if (e.text.rfind("kick_off_", 0) == 0 && !state.isKickedOff()) {
                    // Players without a type get one here. None may be an opponent, because the
                    // plan has to give all of them a type beforehand.
                    for (const sim::Substitutions::Change& c : subs.assignAtFirstKickOff()) {
                        EXPECT_NE(c.side, their) << "opponent " << c.unum << " had no type at kick-off";
                    }
                }
                state.onRefereeWord(e.text, e.cycle);
            } else if (e.kind == sim::ScenarioEvent::Kind::SUB_OPP) {
                // An empty string means that the rules allow the change; otherwise it holds the
                // reason for the refusal.
                const std::string refusal = subs.check(their, e.unum, e.type, state);
                EXPECT_EQ(refusal, "") << "at " << e.cycle << " opponent " << e.unum << " type " << e.type;
                // A refused change is neither applied nor recorded, so it does not affect the
                // later checks and leaves the result shorter than the plan.
                if (refusal.empty()) {
                    subs.apply(their, e.unum, e.type, e.cycle);
                    // play_on is not given here; the next play_on word fills it in.
                    made.push_back(PlannedSubstitution{e.unum, e.type, e.cycle});
                }
            }
        }
    }
    return made;
}

// Order counts: the same substitutions in another sequence are not the same. The cycle of play_on
// is compared as well, which ties the plan's own figure to the replayed scenario.
bool sameSubstitutions(const std::vector<PlannedSubstitution>& a, const std::vector<PlannedSubstitution>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].unum != b[i].unum || a[i].type != b[i].type || a[i].cycle != b[i].cycle
            || a[i].play_on != b[i].play_on) {
            return false;
        }
    }
    return true;
}

TEST(TypeAccuracyPlan, EveryPlannedSubstitutionIsMadeUnderTheServersRules)
{
    struct Row {
        long cycles;
        int games;
    };
    const Row rows[] = {{200, 3}, {600, 4}, {6000, 12}};
    for (const Row& row : rows) {
        sim::ServerData data;
        // The half time is derived from the length of the game, so that the server's data and the
        // scenario agree on when the half ends. ASSERT stops here because the settings below are
        // read from this data.
        ASSERT_TRUE(data.load(SIM_SERVER_DATA_DIR,
                              {{"half_time", std::to_string(accuracy::halfTimeSecondsFor(row.cycles))}}));
        PlanSettings settings;
        settings.cycles = row.cycles;
        settings.player_types = data.playerTypeCount();
        settings.subs_max = data.params().subs_max;
        // Consecutive games cover both sides, as even games are played on the left and odd ones on
        // the right.
        for (int game = 0; game < row.games; ++game) {
            SCOPED_TRACE("game " + std::to_string(game) + " of " + std::to_string(row.cycles) + " cycles");
            const GamePlan plan = accuracy::planGame(settings, game);
            EXPECT_EQ(plan.seed, 1u + static_cast<unsigned>(game));
            EXPECT_EQ(plan.side, game % 2 == 0 ? 'l' : 'r');
            EXPECT_TRUE(sameSubstitutions(playedSubstitutions(plan, data), plan.substitutions)) << plan.scenario;

            // Everybody before kick-off, then at stoppages, one of them half
            // time; no type twice. Each knows when play goes on after it.
            ASSERT_GE(plan.substitutions.size(), 11u);
            std::set<int> types;
            bool at_half_time = false;
            for (std::size_t i = 0; i < plan.substitutions.size(); ++i) {
                const PlannedSubstitution& sub = plan.substitutions[i];
                // Holds in both directions: the first eleven are at cycle 0 and none of the later
                // ones is.
                EXPECT_EQ(sub.cycle == 0, i < 11) << i;
                EXPECT_GE(sub.play_on, sub.cycle) << i;
                // For 6000 cycles this is cycle 3000.
                at_half_time = at_half_time || sub.cycle == row.cycles / 2;
                types.insert(sub.type);
            }
            // The set drops duplicates, so equal sizes mean that no type came twice.
            EXPECT_EQ(types.size(), plan.substitutions.size());
            // Half time is demanded from 13 substitutions on, that is, when two or more fall
            // within the game; a plan with one or none after kick-off may do without it.
            EXPECT_TRUE(at_half_time || plan.substitutions.size() < 13u);
        }
    }
}

TEST(TypeAccuracyPlan, TypesComeInTurnGameAfterGame)
{
    PlanSettings settings;  // 6000 cycles, 18 types, 3 substitutions after kick-off
    // The totals below rest on this 3: 11 + 3 = 14 substitutions a game, 9 * 14 = 126 = 18 types *
    // 7. If the defaults change, the test stops here instead of failing on the counts.
    ASSERT_EQ(accuracy::substitutionsDuringGame(settings), 3);
    // 9 games of 14 substitutions: every type 7 times, the goalie too.
    std::map<int, int> uses;
    std::set<int> late_unums;
    for (int game = 0; game < 9; ++game) {
        const GamePlan plan = accuracy::planGame(settings, game);
        ASSERT_EQ(plan.substitutions.size(), 14u);
        for (const PlannedSubstitution& sub : plan.substitutions) {
            ++uses[sub.type];
            if (sub.cycle > 0) {
                late_unums.insert(sub.unum);
            }
        }
    }
    // A type that was never used has no entry, so the loop below would miss it; the size is
    // checked first.
    ASSERT_EQ(uses.size(), 18u);
    for (const auto& entry : uses) {
        EXPECT_EQ(entry.second, 7) << "type " << entry.first;
    }
    // The 27 changes after kick-off (9 games of 3) have to reach all eleven opponents, not the
    // same few again and again.
    EXPECT_EQ(late_unums.size(), 11u);
}

TEST(TypeAccuracyPlan, AGameIsTheSameEveryTimeAndDiffersFromTheNext)
{
    const PlanSettings settings;
    const GamePlan first = accuracy::planGame(settings, 5);
    // The whole scenario text is compared, so a game can be repeated from its settings and number
    // alone.
    EXPECT_EQ(accuracy::planGame(settings, 5).scenario, first.scenario);
    EXPECT_NE(accuracy::planGame(settings, 6).scenario, first.scenario);
    PlanSettings later = settings;
    later.first_seed = 100;
    // The seed is first_seed plus the number of the game: 100 + 5.
    EXPECT_EQ(accuracy::planGame(later, 5).seed, 105u);
}

TEST(TypeAccuracyPlan, FewTypesLeaveNoRoomForChangesDuringTheGame)
{
    struct Row {
        int player_types;
        int subs_max;
        int expected;
    };
    // The smallest of three limits wins. With 13 types, 2 are left after the eleven at kick-off,
    // below subs_max 3; with 11 none is left. With 30 types and subs_max 5 the answer is still 3,
    // so the plan has a limit of its own.
    const Row rows[] = {{18, 3, 3}, {18, 1, 1}, {18, 0, 0}, {13, 3, 2}, {11, 3, 0}, {30, 5, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.player_types) + " types, subs_max " + std::to_string(row.subs_max));
        PlanSettings settings;
        settings.player_types = row.player_types;
        settings.subs_max = row.subs_max;
        EXPECT_EQ(accuracy::substitutionsDuringGame(settings), row.expected);
        // An upper bound, not equality: a plan may hold fewer changes than there is room for.
        EXPECT_LE(accuracy::planGame(settings, 1).substitutions.size(), 11u + static_cast<unsigned>(row.expected));
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
