// Judging a game of the type accuracy tool from the coach's output and its
// analyzer log, and the figures over many games.
#include "tools/type_accuracy/game_report.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolmo {
namespace test {
namespace {

using accuracy::GamePlan;
using accuracy::Outcome;
using accuracy::PlannedSubstitution;

// Opponent 4 gets type 7 before kick-off and type 12 at cycle 300; opponent
// 9 type 2 before kick-off.
GamePlan smallPlan()
{
    // Opponent 4 stands first and last on purpose: its lines have to be split between two
    // substitutions. The order here is the order in which the tests expect the outcomes.
    GamePlan plan;
    plan.game = 3;
    plan.substitutions = {{4, 7, 0}, {9, 2, 0}, {4, 12, 300}};
    return plan;
}

// Starts with a blank because logLine() puts the list straight after the colon.
const char* const kAllTypes = " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17";

// Builds one line in the form that the judge reads. The types need their own leading blank, as in
// " 7 8".
std::string logLine(long cycle, const std::string& event, int unum, const std::string& types)
{
    return std::to_string(cycle) + " 524288 M player_type_analyzer.cpp: (" + event + ") opponent "
           + std::to_string(unum) + " possible types:" + types + "\n";
}

// The analyzer log of a game in which every substitution was heard.
std::string resets()
{
    // One reset for each substitution before kick-off; opponent 4's second one comes from
    // laterReset(), so that a test can leave it out or put lines before it.
    return logLine(0, "reset", 4, kAllTypes) + logLine(0, "reset", 9, kAllTypes);
}

std::string laterReset()
{
    // Stamped 299 although the plan says 300: the judge has to accept the reset one cycle early as
    // that of the planned change.
    return logLine(299, "reset", 4, kAllTypes);
}

TEST(TypeAccuracyReport, JudgesEachSubstitutionFromTheCoachsLines)
{
    // What is expected of one substitution, with -1 for a type or cycle that never came.
    // determined_type is what the coach said, right or wrong.
    struct Expected {
        int determined_type;
        long determined_cycle;
        int restarts;
        long ruled_out_cycle;
    };
    // The three expectations stand in the order of smallPlan(): opponent 4, opponent 9, opponent 4
    // again.
    struct Row {
        const char* name;
        std::string coach_out;
        std::string log;
        Expected expected[3];
    };
    // In the third row " 7 8" still holds the true type 7, but " 8" at cycle 61 does not, so 61 is
    // the cycle it was ruled out. Opponent 9 loses type 2 at cycle 70, and the restart at 88,
    // which brings all types back, does not erase that. After the second change, " 1 12" at 301
    // still holds type 12 and " 1" at 302 does not. In the last row each coach line breaks the
    // form in one way: text after the type, a number above 11, no comma, no leading time.
    const Row rows[] = {
        {"nothing determined", "", resets() + laterReset(), {{-1, -1, 0, -1}, {-1, -1, 0, -1}, {-1, -1, 0, -1}}},
        {"each determined, the second time after the substitution",
         "Accuracy coach: [0, 0] recv (ok eye on)\n"
         "[40, 0] Accuracy Coach: determined opponent 4 type = 7\n"
         "[52, 0] Accuracy Coach: determined opponent 9 type = 2\n"
         "[330, 1] Accuracy Coach: determined opponent 4 type = 12\n",
         resets() + logLine(40, "determined", 4, " 7") + laterReset(),
         {{7, 40, 0, -1}, {2, 52, 0, -1}, {12, 330, 0, -1}}},
        {"a wrong type, a restart, and the true type ruled out",
         "[88, 0] Accuracy Coach: no player type for opponent 9. restart analysis.\n"
         "[90, 0] Accuracy Coach: determined opponent 4 type = 8\n",
         resets() + logLine(20, "analyze", 4, " 7 8") + logLine(61, "analyze", 4, " 8")
             + logLine(70, "analyze", 9, " 5") + logLine(88, "restart", 9, kAllTypes) + laterReset()
             + logLine(301, "analyze", 4, " 1 12") + logLine(302, "analyze", 4, " 1"),
         {{8, 90, 0, 61}, {-1, -1, 1, 70}, {-1, -1, 0, 302}}},
        {"a determination at the substitution's cycle is the new one",
         "[300, 0] Accuracy Coach: determined opponent 4 type = 12\n", resets() + laterReset(),
         {{-1, -1, 0, -1}, {-1, -1, 0, -1}, {12, 300, 0, -1}}},
        {"lines of other kinds and other teams' numbers are ignored",
         "[40, 0] Accuracy Coach: determined opponent 4 type = 7 and more\n"
         "[40, 0] Accuracy Coach: determined opponent 12 type = 7\n"
         "[40 0] Accuracy Coach: determined opponent 4 type = 7\n"
         "determined opponent 4 type = 7\n",
         resets() + "12 524288 M player_type_analyzer.cpp: (analyze) opponent 4 possible types: x\n"
             + "12 524288 M something else: (analyze) opponent 4 possible types: 1\n" + laterReset(),
         {{-1, -1, 0, -1}, {-1, -1, 0, -1}, {-1, -1, 0, -1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Outcome> outcomes;
        std::string error;
        // ASSERT, as the loop below indexes the outcomes.
        ASSERT_TRUE(accuracy::judgeGame(smallPlan(), row.coach_out, row.log, &outcomes, &error)) << error;
        ASSERT_EQ(outcomes.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(outcomes[i].game, 3);
            // Shows that the outcomes keep the plan's order, without which the expectations would
            // be compared with the wrong substitution.
            EXPECT_EQ(outcomes[i].substitution.type, smallPlan().substitutions[i].type);
            EXPECT_EQ(outcomes[i].determined_type, row.expected[i].determined_type);
            EXPECT_EQ(outcomes[i].determined_cycle, row.expected[i].determined_cycle);
            EXPECT_EQ(outcomes[i].restarts, row.expected[i].restarts);
            EXPECT_EQ(outcomes[i].ruled_out_cycle, row.expected[i].ruled_out_cycle);
        }
    }
}

TEST(TypeAccuracyReport, RefusesTextsThatContradictThePlan)
{
    struct Row {
        std::string coach_out;
        std::string log;
        const char* error;
    };
    // Opponent 5 is not in the plan, so no line about it fits. Opponent 4 leaves analysis once
    // determined at cycle 10, so a second determination or a restart at cycle 11 contradicts the
    // plan, as its next change is at 300. The other rows count resets: too few for opponent 4, and
    // a second one for opponent 9, which was changed once.
    const Row rows[] = {
        {"[10, 0] A Coach: determined opponent 5 type = 3\n", resets() + laterReset(),
         "the coach wrote [[10, 0] A Coach: determined opponent 5 type = 3] while opponent 5 was not under analysis"},
        {"[10, 0] A Coach: determined opponent 4 type = 7\n[11, 0] A Coach: determined opponent 4 type = 7\n",
         resets() + laterReset(),
         "the coach wrote [[11, 0] A Coach: determined opponent 4 type = 7] while opponent 4 was not under "
         "analysis"},
        {"[10, 0] A Coach: determined opponent 4 type = 7\n"
         "[11, 0] A Coach: no player type for opponent 4. restart analysis.\n",
         resets() + laterReset(),
         "the coach wrote [[11, 0] A Coach: no player type for opponent 4. restart analysis.] while opponent 4 "
         "was not under analysis"},
        {"", resets(), "the analyzer log shows 1 substitution(s) of opponent 4, 2 were made"},
        {"", resets() + laterReset() + logLine(500, "reset", 9, kAllTypes),
         "the coach heard more substitutions of opponent 9 than the 1 made"},
        {"", "", "the analyzer log shows 0 substitution(s) of opponent 4, 2 were made"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        // Starts with one element, so that both clearing and appending would show in the size.
        std::vector<Outcome> outcomes(1);
        std::string error;
        EXPECT_FALSE(accuracy::judgeGame(smallPlan(), row.coach_out, row.log, &outcomes, &error));
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(outcomes.size(), 1u);  // unchanged
    }
}

// The texts come from other programs: cut anywhere or garbled, they are
// judged or refused, never read beyond their end.
TEST(TypeAccuracyReport, CutAndGarbledTextsNeverOverrun)
{
    const std::string coach_out = "[40, 0] Accuracy Coach: determined opponent 4 type = 7\n"
                                  "[88, 0] Accuracy Coach: no player type for opponent 9. restart analysis.\n";
    const std::string log = resets() + logLine(61, "analyze", 4, " 7 8") + laterReset();
    // Each cut is a string of its own with exactly n characters, not a view into the longer text.
    // The verdict is ignored, because a cut may leave a valid text or a contradiction; what counts
    // is that the call returns.
    for (std::size_t n = 0; n <= coach_out.size(); ++n) {
        std::vector<Outcome> outcomes;
        std::string error;
        (void)accuracy::judgeGame(smallPlan(), std::string(coach_out, 0, n), log, &outcomes, &error);
    }
    for (std::size_t n = 0; n <= log.size(); ++n) {
        std::vector<Outcome> outcomes;
        std::string error;
        (void)accuracy::judgeGame(smallPlan(), coach_out, std::string(log, 0, n), &outcomes, &error);
    }
    std::string garbage;
    // A fixed start gives the same garbage in each run, so a failure can be repeated.
    unsigned state = 12345;
    for (int i = 0; i < 4000; ++i) {
        // Unsigned arithmetic wraps by definition, which this generator relies on.
        state = state * 1103515245u + 12345u;
        // Brackets, digits, line ends and letters of the real lines, so that some of the garbage
        // comes close to the form the parsers look for.
        const char pool[] = "[]0123456789, -:()\nCoach determined opponent type = possible types M";
        // Takes the higher bits, since the low bits of such a generator repeat after a short
        // period. The - 1 leaves out the literal's terminating null character.
        garbage += pool[(state >> 16) % (sizeof(pool) - 1)];
    }
    std::vector<Outcome> outcomes;
    std::string error;
    (void)accuracy::judgeGame(smallPlan(), garbage, garbage, &outcomes, &error);
    (void)accuracy::checkServerOutput(smallPlan(), garbage, &error);
}

TEST(TypeAccuracyReport, ChecksThatTheServerMadeEverySubstitution)
{
    const std::string out = "sim_server: [0] opponent 4 substituted, type 7\n"
                            "sim_server: [0] opponent 9 substituted, type 2\n"
                            "sim_server: [300] opponent 4 substituted, type 12\n";
    std::string error;
    EXPECT_TRUE(accuracy::checkServerOutput(smallPlan(), out, &error)) << error;
    // The third line names the right opponent and cycle but reports a refusal, so matching on
    // those two alone would wrongly pass it.
    const std::string refused = "sim_server: [0] opponent 4 substituted, type 7\n"
                                "sim_server: [0] opponent 9 substituted, type 2\n"
                                "sim_server: [300] opponent 4 not substituted: (warning no_subs_left)\n";
    EXPECT_FALSE(accuracy::checkServerOutput(smallPlan(), refused, &error));
    // The message takes opponent, type and cycle from the plan, since the server's refusal does
    // not give the type.
    EXPECT_EQ(error, "sim_server did not substitute opponent 4 with type 12 at cycle 300");
}

TEST(TypeAccuracyReport, NearestRank)
{
    struct Row {
        std::vector<long> values;
        double share;
        long expected;
    };
    // The rank is the share times the count, rounded up, in the sorted values. Four values at 0.9
    // give 3.6, so the 4th; eleven give 9.9, so the 10th, which is 10. Ten give exactly 9 and must
    // not slip to the 10th through floating-point rounding. The unsorted rows show that the caller
    // need not sort, and no values at all give -1.
    const Row rows[] = {
        {{}, 0.5, -1},
        {{7}, 0.5, 7},
        {{7}, 0.9, 7},
        {{4, 1, 3, 2}, 0.5, 2},
        {{4, 1, 3, 2}, 0.9, 4},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0.9, 9},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11}, 0.9, 10},
        {{5, 5, 1}, 1.0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.values.size());
        EXPECT_EQ(accuracy::nearestRank(row.values, row.share), row.expected);
    }
}

TEST(TypeAccuracyReport, SumsUpAndPrintsTheFigures)
{
    // Builds an outcome for opponent 5; game keeps its default, which the printed lines show as 0.
    // Type 4 alone carries unexplained moves, so the total of 3 can come from nowhere else.
    const auto outcome = [](int type, long cycle, int determined, long at, int restarts, long ruled_out) {
        Outcome o;
        // Play goes on 2 cycles after a substitution at a stoppage.
        o.substitution = PlannedSubstitution{5, type, cycle, cycle > 0 ? cycle + 2 : 0};
        o.determined_type = determined;
        o.determined_cycle = at;
        o.restarts = restarts;
        o.ruled_out_cycle = ruled_out;
        o.unexplained_moves = type == 4 ? 3 : 0;
        return o;
    };
    const std::vector<Outcome> outcomes = {
        outcome(3, 0, 3, 100, 0, -1), outcome(4, 0, -1, -1, 2, 50), outcome(5, 300, 5, 310, 0, -1),
        outcome(6, 0, 7, 40, 0, 40),
        // Determined while the players moved in the stoppage, before play went on.
        outcome(8, 500, 8, 501, 0, -1),
    };
    // The number of games is passed in and not counted from the outcomes, which all carry the same
    // game here.
    const accuracy::Summary s = accuracy::summarize(outcomes, 2);
    EXPECT_EQ(s.substituted, 5);
    // Wrong determinations count as determined too: type 6 taken for 7 is in both figures. Both
    // percentages are of the 5 substituted, hence 80.0% and 20.0%.
    EXPECT_EQ(s.determined, 4);
    EXPECT_EQ(s.wrong, 1);
    // Types 4 and 6. The first was never determined, so this figure does not depend on a
    // determination.
    EXPECT_EQ(s.true_type_ruled_out, 2);
    EXPECT_EQ(s.restarts, 2);
    // Counted from play_on, not from the substitution: type 5 took 310 - 302 = 8. Type 8 was
    // determined at 501, before play_on at 502, and counts as 0 rather than -1.
    EXPECT_EQ(s.median_cycles, 8);  // of 0, 8, 40 and 100
    EXPECT_EQ(s.p90_cycles, 100);

    std::ostringstream os;
    accuracy::printSummary(os, s);
    EXPECT_EQ(os.str(),
              "games: 2\n"
              "opponents substituted: 5\n"
              "determined: 4 (80.0%)\n"
              "determined wrongly: 1 (20.0%)\n"
              "cycles from the first play_on after the substitution to the determination: median 8, "
              "90th percentile 100\n"
              "true type ruled out: 2 (analysis restarts: 2)\n"
              "steps whose move no type explained (left out as disturbed): 3\n");

    // By kind, in a game of 600 cycles: half time at 300.
    std::ostringstream by_kind;
    // The kind follows from the cycle alone: 0 is before kick-off, half of the 600 is half time,
    // and the 500 of type 8 is another stoppage. Before kick-off the determined ones took 40 and
    // 100 cycles; the nearest rank for the median is the first of two, so 40 and not their mean.
    accuracy::printByKind(by_kind, outcomes, 600);
    EXPECT_EQ(by_kind.str(),
              "  before kick-off: 3 substituted, 2 determined (66.7%), 1 wrongly, cycles median 40, "
              "90th percentile 100, true type ruled out 2\n"
              "  at half time: 1 substituted, 1 determined (100.0%), 0 wrongly, cycles median 8, "
              "90th percentile 8, true type ruled out 0\n"
              "  in other stoppages: 1 substituted, 1 determined (100.0%), 0 wrongly, cycles median 0, "
              "90th percentile 0, true type ruled out 0\n");
    std::ostringstream no_kind;
    // A kind without substitutions still gets its line, with 0.0% instead of a division by zero
    // and words in place of the cycles.
    accuracy::printByKind(no_kind, {}, 600);
    EXPECT_NE(no_kind.str().find("  at half time: 0 substituted, 0 determined (0.0%), 0 wrongly, none determined, "
                                 "true type ruled out 0\n"),
              std::string::npos)
        << no_kind.str();

    std::ostringstream none;
    // No outcomes and no games: the same two cases for the overall figures.
    accuracy::printSummary(none, accuracy::summarize({}, 0));
    EXPECT_NE(none.str().find("determined: 0 (0.0%)\n"), std::string::npos) << none.str();
    EXPECT_NE(none.str().find("determination: none determined\n"), std::string::npos) << none.str();

    std::ostringstream lines;
    // One outcome for each form of the line: right, not determined with restarts, changed at a
    // stoppage, wrong with the true type ruled out, and determined before play went on.
    for (const Outcome& o : outcomes) {
        accuracy::printOutcome(lines, o);
    }
    EXPECT_EQ(lines.str(),
              "game 0: opponent 5 type 3 from cycle 0, play on 0: determined 3 at cycle 100 (100 cycles)\n"
              "game 0: opponent 5 type 4 from cycle 0, play on 0: not determined; true type ruled out at cycle 50; "
              "2 restart(s)\n"
              "game 0: opponent 5 type 5 from cycle 300, play on 302: determined 5 at cycle 310 (8 cycles)\n"
              "game 0: opponent 5 type 6 from cycle 0, play on 0: determined 7 at cycle 40 (40 cycles) WRONG; "
              "true type ruled out at cycle 40\n"
              "game 0: opponent 5 type 8 from cycle 500, play on 502: determined 8 at cycle 501 (0 cycles)\n");
}

}  // namespace
}  // namespace test
}  // namespace tolmo
