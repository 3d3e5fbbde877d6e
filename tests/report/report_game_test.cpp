// The report of a game played against sim_server on 127.0.0.1 and recorded
// by the coach program: the program tolmo_report makes the page, and what
// it draws must be what the server did (its transcript and its account of
// the opponents' true types) and what the coach's replay computed. Played
// with message compression off and on, and in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/report/page_checks.h"
#include "tests/support/game_run.h"

namespace tolmo {
namespace test {
namespace {

// How a game is played: with message compression at `compression` (0:
// off), in the synchronous mode or in real time (30 ms steps, the coach
// deciding on its own).
struct Play {
    const char* name;
    int compression;
    bool realtime;
};

// The simulated server's default game, its normal time 2 x 50 cycles (so
// that tired players are replaced), recorded by the coach in `dir`.
void playDefaultGame(const std::string& dir, const Play& play)
{
    const int compression = play.compression;
    std::vector<std::string> server_options = {"--param", "half_time=5", "--transcript", dir + "/transcript.txt",
                                               "--record-replies", "--max-seconds", "50"};
    std::vector<std::string> options = {"--offline_logging"};
    if (play.realtime) {
        // The coach decides 10 ms after a step's view, as it does 50 ms
        // after the view of a real server's 100 ms step.
        server_options.insert(server_options.end(), {"--mode", "realtime", "--step-ms", "30"});
        options.insert(options.end(), {"--interval_msec", "10"});
    } else {
        server_options.insert(server_options.end(), {"--mode", "sync"});
    }
    SimServer server(dir, server_options);
    const int port = server.waitForPort();
    ASSERT_GT(port, 0);
    if (compression > 0) options.insert(options.end(), {"--compression", std::to_string(compression)});
    CoachProgram coach(dir, port, options);
    ASSERT_TRUE(coach.wait(kRunTimeoutMs));
    ASSERT_EQ(coach.exitStatus(), 0) << readFile(dir + "/coach.err");
    ASSERT_TRUE(server.wait(kStartTimeoutMs));
    ASSERT_EQ(server.exitStatus(), 0) << readFile(dir + "/server.err");
}

class SimGameReport : public GameFolderTest, public testing::WithParamInterface<Play> {
protected:
    SimGameReport() : GameFolderTest("report_game") {}

    void play() { playDefaultGame(M_dir, GetParam()); }

    // The program on the coach's log.
    void report()
    {
        ChildProcess program({binaryPath("tolmo_report"), log(), "--at", "40"}, M_dir + "/report.out",
                             M_dir + "/report.err");
        ASSERT_TRUE(program.wait(kRunTimeoutMs));
        ASSERT_EQ(program.exitStatus(), 0) << readFile(M_dir + "/report.err");
        // The page's path, next to the log, is what the program says.
        EXPECT_NE(readFile(M_dir + "/report.out").find("wrote " + M_dir + "/Quenda_base-coach.html"),
                  std::string::npos);
        M_page = readFile(M_dir + "/Quenda_base-coach.html");
        std::string error;
        ASSERT_TRUE(parsePage(M_page, &M_tree, &error)) << error;
    }

    std::string log() const { return M_dir + "/Quenda_base-coach.ocl"; }

    std::string M_page;
    Tree M_tree;
};

// The opponents' true types as sim_server tells them: those it set at the
// first kick-off, then each substitution, with its cycle.
std::map<int, std::vector<std::pair<long, int>>> trueOpponentTypes(const std::string& server_out)
{
    std::map<int, std::vector<std::pair<long, int>>> types;
    const std::regex set_line(R"(\[(\d+)\] the server set player types:(.*))");
    const std::regex set_item(R"(r(\d+)=(\d+))");
    const std::regex sub_line(R"(\[(\d+)\] opponent (\d+) substituted, type (\d+))");
    for (const std::string& line : readLines(server_out)) {
        std::smatch m;
        if (std::regex_search(line, m, set_line)) {
            const long cycle = std::stol(m[1]);
            const std::string items = m[2];
            for (std::sregex_iterator it(items.begin(), items.end(), set_item), end; it != end; ++it) {
                types[std::stoi((*it)[1])].emplace_back(cycle, std::stoi((*it)[2]));
            }
        } else if (std::regex_search(line, m, sub_line)) {
            types[std::stoi(m[2])].emplace_back(std::stol(m[1]), std::stoi(m[3]));
        }
    }
    return types;
}

TEST_P(SimGameReport, PageDrawsWhatTheGameWas)
{
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(report());
    const LogFacts facts = readLogFacts(log());
    EXPECT_EQ(facts.compression, GetParam().compression > 0);
    expectSelfContained(M_page);
    expectChartsLabelled(M_tree);
    EXPECT_NE(M_page.find("Team name from the log."), std::string::npos);

    const ObservedReplay observed = observeReplay(log());
    ASSERT_TRUE(observed.ok);
    expectCandidateCounts(M_tree, observed);
    expectCondition(M_tree, observed);
    expectMomentsAreViews(M_tree, facts);
    // The decisions of a game in real time leave no mark in the log.
    if (!GetParam().realtime) {
        expectHeatMaps(M_tree, facts);
    }
    expectSubstitutions(M_tree, facts);

    // Our type changes are the commands the server got, accepted as it
    // answered them.
    std::vector<std::vector<long>> sent;
    const std::vector<TranscriptEntry> transcript = readTranscript(M_dir + "/transcript.txt");
    // Sent plain (p) or compressed (z).
    const auto sentByCoach = [](const TranscriptEntry& e) { return e.tag == 'p' || e.tag == 'z'; };
    for (std::size_t i = 0; i < transcript.size(); ++i) {
        int unum = 0;
        int type = 0;
        if (!sentByCoach(transcript[i])
            || std::sscanf(transcript[i].text.c_str(), "(change_player_type %d %d)", &unum, &type) != 2) {
            continue;
        }
        bool accepted = false;
        for (std::size_t j = i + 1; j < transcript.size() && !sentByCoach(transcript[j]); ++j) {
            accepted = accepted || transcript[j].text == "(ok " + transcript[i].text.substr(1);
        }
        sent.push_back({transcript[i].cycle, unum, type, accepted ? 1 : 0});
    }
    std::vector<std::vector<long>> drawn;
    for (const Tree* g : elements(M_tree, "g", "type-change")) {
        if (attr(*g, "data-asked") == "1") {
            drawn.push_back({attrLong(*g, "data-cycle"), attrLong(*g, "data-unum"), attrLong(*g, "data-new"),
                             attrLong(*g, "data-accepted")});
        }
    }
    if (GetParam().realtime) {
        // In real time a command reaches the server some steps after the
        // cycle the coach decided in when the machine is busy: the page
        // draws the coach's cycle, never a later one than the server's.
        ASSERT_EQ(drawn.size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_LE(drawn[i][0], sent[i][0]) << "type change " << i;
            EXPECT_EQ(std::vector<long>(drawn[i].begin() + 1, drawn[i].end()),
                      std::vector<long>(sent[i].begin() + 1, sent[i].end()))
                << "type change " << i;
        }
    } else {
        EXPECT_EQ(drawn, sent);
    }
    EXPECT_GE(sent.size(), 12u);  // the types before kick-off and a substitution at least

    // The opponents' substitutions are those the server announced.
    std::vector<std::pair<long, int>> announced;
    for (const TranscriptEntry& e : transcript) {
        int unum = 0;
        char close = '\0';
        if (e.tag == 'n' && std::sscanf(e.text.c_str(), "(change_player_type %d%c", &unum, &close) == 2 && close == ')') {
            announced.emplace_back(e.cycle, unum);
        }
    }
    ASSERT_FALSE(announced.empty());
    std::vector<std::pair<long, int>> subs;
    for (const Tree* g : elements(M_tree, "g", "opponent-substitution")) {
        subs.emplace_back(attrLong(*g, "data-cycle"), static_cast<int>(attrLong(*g, "data-unum")));
    }
    EXPECT_EQ(subs, announced);

    // Every type the analysis took is the opponent's true type then.
    const auto truth = trueOpponentTypes(M_dir + "/server.out");
    ASSERT_FALSE(truth.empty());
    int found = 0;
    for (const Tree* svg : elements(M_tree, "svg", "analysis")) {
        if (attr(*svg, "data-end") != "determined") continue;
        const int unum = static_cast<int>(attrLong(*svg, "data-unum"));
        const long cycle = attrLong(*svg, "data-to");
        int type = -1;
        for (const auto& t : truth.at(unum)) {
            if (t.first <= cycle) type = t.second;
        }
        EXPECT_EQ(attrLong(*svg, "data-type"), type) << "opponent " << unum << " at cycle " << cycle;
        ++found;
    }
    EXPECT_GE(found, 3);

    // Each of our substitutions and of theirs, each goal and the cycle asked
    // for have their moment.
    std::vector<long> moments;
    for (const Tree* svg : elements(M_tree, "svg", "moment")) moments.push_back(attrLong(*svg, "data-cycle"));
    const auto drawnAt = [&moments](long cycle) {
        return std::find(moments.begin(), moments.end(), cycle) != moments.end();
    };
    for (const auto& s : drawn) {
        if (s[0] > 0) {
            EXPECT_TRUE(drawnAt(s[0])) << "substitution at cycle " << s[0];
        }
    }
    for (const auto& s : announced) EXPECT_TRUE(drawnAt(s.first)) << "their substitution at cycle " << s.first;
    for (const Tree* g : elements(M_tree, "g", "goal")) {
        EXPECT_TRUE(drawnAt(attrLong(*g, "data-cycle"))) << "goal at cycle " << attrLong(*g, "data-cycle");
    }
    EXPECT_TRUE(drawnAt(40));
}

class EditedGameReport : public GameFolderTest {
protected:
    EditedGameReport() : GameFolderTest("report_edited") {}
};

// The log of a game whose server refused a substitution and acknowledged a
// change the coach never asked for: the page gives each answer where it
// belongs, with the server's word.
TEST_F(EditedGameReport, RefusalsAndStrayAnswersKeepTheServersWord)
{
    ASSERT_NO_FATAL_FAILURE(playDefaultGame(M_dir, Play{"plain", 0, false}));
    std::string log;
    bool refused = false;
    for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.ocl")) {
        if (line == "(change_player_type 7 11)") continue;  // not carried out
        if (line == "(ok change_player_type 7 11)") {
            log += "(warning no_subs_left)\n(ok change_player_type 5 3)\n";
            refused = true;
            continue;
        }
        log += line + "\n";
    }
    ASSERT_TRUE(refused);
    const std::string path = M_dir + "/edited.ocl";
    ASSERT_TRUE(writeFile(path, log));
    const std::string page = reportOf(path, M_dir + "/edited.html");
    Tree tree;
    std::string error;
    ASSERT_TRUE(parsePage(page, &tree, &error)) << error;
    expectSubstitutions(tree, readLogFacts(path));

    // The refused change; player 7 stays tired, and the replay asks again
    // at later stoppages, which the log never answers.
    std::vector<std::string> answers;
    for (const Tree* g : elements(tree, "g", "type-change")) {
        if (attrLong(*g, "data-unum") == 7 && attrLong(*g, "data-new") == 11) {
            answers.push_back(attr(*g, "data-answer"));
            EXPECT_EQ(attr(*g, "data-accepted"), "0");
        }
    }
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.front(), "(warning no_subs_left)");
    for (std::size_t i = 1; i < answers.size(); ++i) EXPECT_EQ(answers[i], "");
    for (const Tree* svg : elements(tree, "svg", "condition")) {
        if (attrLong(*svg, "data-unum") != 7) continue;
        const std::vector<const Tree*> marks = elements(*svg, "g", "replaced");
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(attr(*marks.front(), "data-accepted"), "0");
    }
    const std::vector<const Tree*> stray = elements(tree, "ul", "unmatched");
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_NE(page.find("(ok change_player_type 5 3)"), std::string::npos);
    EXPECT_NE(page.find("answers of the server to type changes that this replay did not send"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Games, SimGameReport,
                         testing::Values(Play{"Plain", 0, false}, Play{"Compressed", 6, false},
                                         Play{"RealTime", 0, true}),
                         [](const testing::TestParamInfo<Play>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
}  // namespace tolmo
