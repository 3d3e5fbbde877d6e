// The checks that a report's page tells what the replay computed and what
// the log holds, shared by the tests of the recorded games and of the games
// played against sim_server.
#ifndef TOLMO_TESTS_REPORT_PAGE_CHECKS_H
#define TOLMO_TESTS_REPORT_PAGE_CHECKS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/game_record.h"
#include "report/report_command.h"
#include "tests/report/log_facts.h"
#include "tests/report/observed_replay.h"
#include "tests/report/page_reader.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {

// Runs the program's code on the log; the page's text, empty on failure.
inline std::string reportOf(const std::string& log, const std::string& page_path, std::vector<std::string> more = {})
{
    std::vector<std::string> args = {log, "-o", page_path};
    args.insert(args.end(), more.begin(), more.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = report::runReport(args, out, err);
    EXPECT_EQ(status, 0) << err.str();
    return status == 0 ? readFile(page_path) : std::string();
}

// No script, and nothing from elsewhere: links only within the page, no
// source, import or url(), and "http" only in the two namespaces.
inline void expectSelfContained(const std::string& page)
{
    for (const char* banned : {"<script", "<img", "<link", "<iframe", "<object", "<embed", "<image", "src=",
                               "@import", "url(", "@font-face", "xlink:href"}) {
        EXPECT_EQ(page.find(banned), std::string::npos) << banned;
    }
    std::size_t http = 0;
    for (std::size_t p = page.find("http"); p != std::string::npos; p = page.find("http", p + 1)) ++http;
    std::size_t namespaces = 0;
    for (const char* ns : {"xmlns=\"http://www.w3.org/1999/xhtml\"", "xmlns=\"http://www.w3.org/2000/svg\""}) {
        for (std::size_t p = page.find(ns); p != std::string::npos; p = page.find(ns, p + 1)) ++namespaces;
    }
    EXPECT_EQ(http, namespaces);
    for (std::size_t p = page.find("href=\""); p != std::string::npos; p = page.find("href=\"", p + 1)) {
        ASSERT_EQ(page.at(p + 6), '#') << page.substr(p, 40);
        const std::size_t end = page.find('"', p + 6);
        const std::string id = page.substr(p + 7, end - p - 7);
        EXPECT_NE(page.find("id=\"" + id + "\""), std::string::npos) << id;
    }
}

// Each chart: a title, axes with their titles (units in them), a legend.
inline void expectChartsLabelled(const Tree& page)
{
    const std::vector<const Tree*> svgs = elements(page, "svg", "");
    ASSERT_FALSE(svgs.empty());
    for (const Tree* svg : svgs) {
        const std::string cls = attr(*svg, "class");
        SCOPED_TRACE(cls);
        EXPECT_FALSE(svg->get<std::string>("title", "").empty());
        const std::vector<const Tree*> x_axes = elements(*svg, "g", "x-axis");
        ASSERT_FALSE(x_axes.empty());
        std::string titles;
        for (const Tree* text : elements(*svg, "text", "axis-title")) titles += text->data() + "|";
        if (cls == "moment" || cls == "heatmap") {
            EXPECT_NE(titles.find("x (m)"), std::string::npos) << titles;
            EXPECT_NE(titles.find("y (m)"), std::string::npos) << titles;
        } else {
            EXPECT_NE(titles.find("cycle"), std::string::npos) << titles;
        }
        if (cls != "timeline") {
            EXPECT_FALSE(elements(*svg, "g", "y-axis").empty());
        }
        EXPECT_FALSE(elements(*svg, "text", "legend").empty());
    }
    EXPECT_EQ(elements(page, "svg", "timeline").size(), 1u);
    EXPECT_EQ(elements(page, "svg", "condition").size(), 11u);
    EXPECT_EQ(elements(page, "svg", "heatmap").size(), 2u);
    EXPECT_EQ(elements(page, "table", "summary").size(), 1u);
}

// The decisions of the observed replay by cycle: the last one of each.
inline std::map<long, const Decision*> lastDecisionOfEachCycle(const ObservedReplay& observed)
{
    std::map<long, const Decision*> last;
    for (const Decision& d : observed.decisions) last[d.cycle] = &d;
    return last;
}

// The value of a step series at a cycle: that of its last point at or
// before it.
inline double stepValue(const std::vector<std::pair<long, double>>& points, long cycle)
{
    double value = std::nan("");
    for (const auto& p : points) {
        if (p.first > cycle) break;
        value = p.second;
    }
    return value;
}

// Every analysis drawn follows the analyzer's candidate count cycle by
// cycle, ends where its type was taken with that type, and every decision
// with an opponent under analysis lies in an analysis drawn.
inline void expectCandidateCounts(const Tree& page, const ObservedReplay& observed)
{
    const std::map<long, const Decision*> last = lastDecisionOfEachCycle(observed);
    std::map<int, std::vector<std::pair<long, long>>> spans;
    std::set<std::vector<long>> determined;
    for (const Tree* svg : elements(page, "svg", "analysis")) {
        const int unum = static_cast<int>(attrLong(*svg, "data-unum"));
        const long from = attrLong(*svg, "data-from");
        const long to = attrLong(*svg, "data-to");
        const std::string end = attr(*svg, "data-end");
        const auto points = dataPoints(attr(*svg, "data-points"));
        SCOPED_TRACE("opponent " + std::to_string(unum) + " from " + std::to_string(from));
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front().first, from);
        spans[unum].emplace_back(from, to);
        for (const auto& entry : last) {
            if (entry.first < from || entry.first >= to) continue;
            const Decision& d = *entry.second;
            EXPECT_TRUE(d.under_analysis[unum - 1]) << "cycle " << entry.first;
            EXPECT_EQ(d.candidates[unum - 1], stepValue(points, entry.first)) << "cycle " << entry.first;
        }
        if (end == "determined") {
            // The first decision from the view that settled it on.
            const auto after = last.lower_bound(to);
            ASSERT_NE(after, last.end());
            const Decision& d = *after->second;
            EXPECT_FALSE(d.under_analysis[unum - 1]);
            EXPECT_EQ(d.opponent_type[unum - 1], attrLong(*svg, "data-type"));
            EXPECT_EQ(points.back().second, 1.0);
            EXPECT_EQ(d.candidates[unum - 1], 1);
            determined.insert({to, unum, attrLong(*svg, "data-type")});
        }
    }
    for (const Decision& d : observed.decisions) {
        for (int unum = 1; unum <= 11; ++unum) {
            if (!d.under_analysis[unum - 1]) continue;
            const auto& s = spans[unum];
            EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&d](const auto& span) {
                return span.first <= d.cycle && d.cycle <= span.second;
            })) << "opponent " << unum << " under analysis at cycle " << d.cycle << " in no chart";
        }
    }
    std::set<std::vector<long>> expected;
    for (const CoachSummary::OpponentType& t : observed.summary.opponent_types) {
        expected.insert({t.cycle, t.unum, t.type});
    }
    EXPECT_EQ(determined, expected);
}

// Each moment drawn is one of the log's views of its cycle: every player
// at his place, and the ball.
inline void expectMomentsAreViews(const Tree& page, const LogFacts& facts)
{
    const std::vector<const Tree*> moments = elements(page, "svg", "moment");
    ASSERT_FALSE(moments.empty());
    for (const Tree* svg : moments) {
        const long cycle = attrLong(*svg, "data-cycle");
        SCOPED_TRACE("moment at cycle " + std::to_string(cycle));
        std::vector<LogPlayer> drawn;
        for (const Tree* g : elements(*svg, "g", "player")) {
            drawn.push_back(LogPlayer{attr(*g, "data-side")[0], static_cast<int>(attrLong(*g, "data-unum")),
                                      attrDouble(*g, "data-x"), attrDouble(*g, "data-y")});
        }
        EXPECT_EQ(static_cast<long>(drawn.size()), attrLong(*svg, "data-players"));
        const std::vector<const Tree*> ball = elements(*svg, "circle", "ball");
        bool found = false;
        for (const LogView& view : facts.views) {
            if (view.cycle != cycle || view.players.size() != drawn.size()) continue;
            bool same = ball.size() == (view.ball ? 1u : 0u);
            if (same && view.ball) {
                same = std::abs(attrDouble(*ball[0], "data-x") - view.ball_x) < 1e-3
                    && std::abs(attrDouble(*ball[0], "data-y") - view.ball_y) < 1e-3;
            }
            for (const LogPlayer& p : drawn) {
                same = same && std::any_of(view.players.begin(), view.players.end(), [&p](const LogPlayer& q) {
                    return q.side == p.side && q.unum == p.unum && std::abs(q.x - p.x) < 1e-3
                        && std::abs(q.y - p.y) < 1e-3;
                });
            }
            found = found || same;
        }
        EXPECT_TRUE(found) << "no view of cycle " << cycle << " has the players and the ball drawn";
    }
}

// The heat maps count the players of each cycle once, as the first view
// of the cycle that the coach decided with shows them.
inline void expectHeatMaps(const Tree& page, const LogFacts& facts)
{
    std::map<std::string, std::map<int, long>> expected;  // side -> bin -> count
    std::set<long> cycles;
    for (const LogView& view : facts.views) {
        if (!view.decided || !cycles.insert(view.cycle).second) continue;
        for (const LogPlayer& p : view.players) {
            const int bin = report::HeatMap::row(p.y) * report::HeatMap::kColumns + report::HeatMap::column(p.x);
            ++expected[std::string(1, p.side)][bin];
        }
    }
    for (const Tree* svg : elements(page, "svg", "heatmap")) {
        const std::string side = attr(*svg, "data-side");
        SCOPED_TRACE("heat map of side " + side);
        EXPECT_EQ(attrLong(*svg, "data-cycles"), static_cast<long>(cycles.size()));
        std::map<int, long> drawn;
        for (const Tree* bins : elements(*svg, "g", "bins")) {
            for (const Tree* bin : elements(*bins, "rect", "")) {
                drawn[static_cast<int>(attrLong(*bin, "data-bin"))] = attrLong(*bin, "data-count");
            }
        }
        EXPECT_EQ(drawn, expected[side]);
    }
}

// Stamina drawn: values our players said, at the cycle they said them;
// recovery drawn: the coach's, cycle by cycle.
inline void expectCondition(const Tree& page, const ObservedReplay& observed)
{
    std::map<int, std::set<std::pair<long, long>>> heard;  // unum -> (cycle, value x 10^4)
    std::map<std::pair<long, long>, std::vector<AudioMemory::Stamina>> by_time;
    for (const Decision& d : observed.decisions) {
        auto& list = by_time[{d.stamina_time.cycle(), d.stamina_time.stopped()}];
        if (d.stamina.size() > list.size()) list = d.stamina;
    }
    std::map<int, long> heard_count;
    for (const auto& entry : by_time) {
        if (entry.first.first < 0) continue;
        for (const AudioMemory::Stamina& s : entry.second) {
            heard[s.sender].insert({entry.first.first, std::lround(s.rate * 1e4)});
            ++heard_count[s.sender];
        }
    }
    const std::map<long, const Decision*> last = lastDecisionOfEachCycle(observed);
    for (const Tree* svg : elements(page, "svg", "condition")) {
        const int unum = static_cast<int>(attrLong(*svg, "data-unum"));
        SCOPED_TRACE("player " + std::to_string(unum));
        const std::vector<const Tree*> stamina = elements(*svg, "polyline", "stamina");
        ASSERT_EQ(stamina.size(), 1u);
        EXPECT_EQ(attrLong(*stamina[0], "data-heard"), heard_count[unum]);
        for (const auto& p : dataPoints(attr(*stamina[0], "data-points"))) {
            EXPECT_EQ(heard[unum].count({p.first, std::lround(p.second * 1e4)}), 1u)
                << "stamina " << p.second << " at cycle " << p.first;
        }
        const std::vector<const Tree*> recovery = elements(*svg, "path", "recovery");
        ASSERT_EQ(recovery.size(), 1u);
        const auto points = dataPoints(attr(*recovery[0], "data-points"));
        for (const auto& entry : last) {
            const double r = entry.second->recovery[unum - 1];
            if (std::isnan(r) || points.empty() || entry.first < points.front().first) continue;
            EXPECT_NEAR(stepValue(points, entry.first), r, 1e-4) << "cycle " << entry.first;
        }
    }
}

// The opponents' substitutions drawn are the log's, and every answer of
// the server to a type change is on the change it answers, or listed
// as one that this replay did not ask for.
inline void expectSubstitutions(const Tree& page, const LogFacts& facts)
{
    std::vector<std::pair<long, int>> drawn;
    for (const Tree* g : elements(page, "g", "opponent-substitution")) {
        drawn.emplace_back(attrLong(*g, "data-cycle"), static_cast<int>(attrLong(*g, "data-unum")));
    }
    EXPECT_EQ(drawn, facts.opponent_substitutions);

    std::multiset<std::string> answers;
    for (const Tree* g : elements(page, "g", "type-change")) {
        if (attr(*g, "data-asked") != "1") continue;
        const std::string answer = attr(*g, "data-answer");
        if (answer.empty()) continue;
        answers.insert(answer);
        EXPECT_EQ(attr(*g, "data-accepted") == "1", answer.rfind("(ok ", 0) == 0) << answer;
        if (answer.rfind("(ok ", 0) == 0) {
            EXPECT_EQ(answer, "(ok change_player_type " + attr(*g, "data-unum") + " " + attr(*g, "data-new") + ")");
        }
    }
    for (const Tree* li : elements(page, "li", "")) {
        const std::string text = li->data();
        const std::size_t colon = text.find(": (");
        if (text.rfind("cycle ", 0) == 0 && colon != std::string::npos) answers.insert(text.substr(colon + 2));
    }
    std::multiset<std::string> expected;
    for (const LogAnswer& a : facts.type_change_answers) expected.insert(a.text);
    EXPECT_EQ(answers, expected);
}

}  // namespace test
}  // namespace tolmo

#endif
