// The report of each recorded game in tests/data/: the page read back with
// an XML parser must draw what the coach's own replay computed and what
// the log holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/game_replay.h"
#include "tests/report/page_checks.h"
#include "tests/support/temp_file.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace test {
namespace {

// Makes the report of each recorded game once per test and compares it with independent readings
// of the same log. The set-up copies the log into a temporary folder, renders the page with an
// extra moment at cycle 50 and parses it into a tree. The tests then search that tree, or the raw
// page text, against a fresh replay by the coach or against facts read straight from the log. The
// last test also runs the report's own replay beside the coach's and compares the two summaries.
class RecordedGameReport : public testing::TestWithParam<const char*> {
protected:
    // A fatal failure in here makes googletest skip the test body, so the tests can count on a
    // parsed tree.
    void SetUp() override
    {
        M_log = M_dir.write("game.ocl", readFile(dataPath(GetParam())));
        // The cycle asked for here is the one FieldAtMomentsIsTheLogsView looks for; change both
        // together.
        M_page = reportOf(M_log, M_dir.file("game.html"), {"--at", "50"});
        ASSERT_FALSE(M_page.empty());
        std::string error;
        ASSERT_TRUE(parsePage(M_page, &M_tree, &error)) << error;
    }

    TempDir M_dir{"report_page"};
    std::string M_log;
    std::string M_page;
    Tree M_tree;
};

TEST_P(RecordedGameReport, PageIsWellFormedAndSelfContained)
{
    expectSelfContained(M_page);
    EXPECT_EQ(M_tree.get<std::string>("html.<xmlattr>.xmlns"), "http://www.w3.org/1999/xhtml");
    // A path follows the first child of each name, so the charset has to stand in the first meta
    // element of the head. A missing attribute throws, which googletest reports as a failure.
    EXPECT_EQ(M_tree.get<std::string>("html.head.meta.<xmlattr>.charset"), "utf-8");
}

TEST_P(RecordedGameReport, EveryChartHasATitleAxesAndALegend)
{
    expectChartsLabelled(M_tree);
}

TEST_P(RecordedGameReport, CandidateCountsAreTheReplays)
{
    const ObservedReplay observed = observeReplay(M_log);
    ASSERT_TRUE(observed.ok);
    expectCandidateCounts(M_tree, observed);
}

TEST_P(RecordedGameReport, ConditionIsWhatOurPlayersSaid)
{
    const ObservedReplay observed = observeReplay(M_log);
    ASSERT_TRUE(observed.ok);
    expectCondition(M_tree, observed);
}

TEST_P(RecordedGameReport, FieldAtMomentsIsTheLogsView)
{
    const LogFacts facts = readLogFacts(M_log);
    expectMomentsAreViews(M_tree, facts);
    expectHeatMaps(M_tree, facts);
    // The kick-off and the cycle asked for are drawn.
    const std::vector<const Tree*> moments = elements(M_tree, "svg", "moment");
    ASSERT_FALSE(moments.empty());
    // Taking the front element relies on the page's order: the kick-off has to be the first moment
    // drawn.
    EXPECT_NE(attr(*moments.front(), "data-reasons").find("kick-off"), std::string::npos);
    // The moment may be drawn from a later view than the one asked for: cycle 51 passes if its
    // reasons name cycle 50, while cycle 49 does not. The reasons are searched for the text, as
    // one moment can carry several.
    EXPECT_TRUE(std::any_of(moments.begin(), moments.end(), [](const Tree* m) {
        return attrLong(*m, "data-cycle") >= 50 && attr(*m, "data-reasons").find("cycle 50 (--at)") != std::string::npos;
    }));
}

TEST_P(RecordedGameReport, SubstitutionsAreTheLogs)
{
    expectSubstitutions(M_tree, readLogFacts(M_log));
}

// The recorder beside the coach changes nothing the coach decides: its
// summary is that of the coach replaying alone, and so is the page's table.
TEST_P(RecordedGameReport, SummaryIsTheCoachsOwn)
{
    const ObservedReplay observed = observeReplay(M_log);
    ASSERT_TRUE(observed.ok);
    report::ReplayOptions options;
    options.log_path = M_log;
    report::ReplayResult result;
    std::string error;
    ASSERT_TRUE(report::replayGame(options, &result, &error)) << error;
    const CoachSummary& a = result.summary;
    const CoachSummary& b = observed.summary;
    EXPECT_EQ(a.last_cycle, b.last_cycle);
    // Turns each change into a row of numbers that googletest can compare and print. An accepted
    // change of player 7 to type 11 at cycle 0 becomes 0, 7, 11, 1.
    const auto changes = [](const std::vector<CoachSummary::TypeChange>& list) {
        std::vector<std::vector<long>> out;
        for (const auto& c : list) out.push_back({c.cycle, c.unum, c.type, c.accepted ? 1 : 0});
        return out;
    };
    EXPECT_EQ(changes(a.types_given), changes(b.types_given));
    EXPECT_EQ(changes(a.substitutions), changes(b.substitutions));
    // Only the number of opponents with a type is compared here, not the types.
    EXPECT_EQ(a.opponent_types.size(), b.opponent_types.size());
    EXPECT_EQ(a.freeform_sent, b.freeform_sent);
    EXPECT_EQ(a.freeform_accepted, b.freeform_accepted);
    EXPECT_EQ(a.sayItemsHeard(), b.sayItemsHeard());
    EXPECT_EQ(a.sayItemsRefused(), b.sayItemsRefused());
    EXPECT_EQ(a.cycles_missed, b.cycles_missed);

    // Maps each row's key to the text of its first cell. Rows without a key are left out, and a
    // key the page lacks reads as an empty string below, so a missing row fails its check instead
    // of throwing.
    std::map<std::string, std::string> table;
    for (const Tree* row : elements(M_tree, "tr", "")) {
        const std::string key = attr(*row, "data-key");
        if (!key.empty()) table[key] = row->get<std::string>("td", "");
    }
    EXPECT_EQ(table["last_cycle"], std::to_string(b.last_cycle));
    // Only the start of the cell is fixed, as more text may follow the counts. With 3
    // substitutions of which 2 were accepted, it has to begin with "3 made, 2 accepted".
    EXPECT_EQ(table["substitutions"].rfind(std::to_string(b.substitutions.size()) + " made, "
                                               + std::to_string(CoachSummary::accepted(b.substitutions)) + " accepted",
                                           0),
              0u)
        << table["substitutions"];
    EXPECT_EQ(table["types_given"].rfind(std::to_string(b.types_given.size()) + " sent, ", 0), 0u);
    EXPECT_EQ(table["opponent_types"].rfind(std::to_string(b.opponent_types.size()), 0), 0u);
    EXPECT_EQ(table["freeform"], std::to_string(b.freeform_sent) + " sent, " + std::to_string(b.freeform_accepted)
                                     + " accepted");
    EXPECT_EQ(table["say_items_heard"], std::to_string(b.sayItemsHeard()));
    EXPECT_EQ(table["cycles_missed"], std::to_string(b.cycles_missed));
    // The log named is the one given, whatever the replay read.
    EXPECT_EQ(table["log"], M_log);
}

INSTANTIATE_TEST_SUITE_P(RecordedGames, RecordedGameReport,
                         testing::Values("game_200_cycles_received.txt", "game_penalty_received.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // cut also removes the dot of the extension:
                             // game_200_cycles_received.txt becomes game_200_cycles. A file name
                             // without "_received" would keep its dot and be refused.
                             return std::string(info.param).substr(0, std::string(info.param).find("_received"));
                         });

}  // namespace
}  // namespace test
}  // namespace tolmo
