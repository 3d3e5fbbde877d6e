// The coach program's decisions against the simulated server on 127.0.0.1,
// which offers the 18 player types of a real server (pt_max 1, subs_max 3)
// and answers every command as the real server does. The transcript with
// the server's replies shows what the coach sent and what was accepted.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/coach_output.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {
namespace {

// One transcript line; its tag p: sent by the coach, r: the server's reply,
// n: news, o, h: told to others.
using Entry = TranscriptEntry;

bool startsWith(const std::string& text, const std::string& head)
{
    return text.rfind(head, 0) == 0;
}

class SampleCoachDecisions : public GameFolderTest {
protected:
    SampleCoachDecisions() : GameFolderTest("decisions") {}

    // Plays a game: the default one when `scenario` is null.
    void play(const char* scenario, const std::vector<std::string>& server_options,
              const std::vector<std::string>& coach_options)
    {
        std::vector<std::string> options = {"--transcript", M_dir + "/transcript.txt", "--record-replies",
                                            "--max-seconds", "50"};
        if (scenario != nullptr) {
            writeFile(scenarioPath(), scenario);
            options.insert(options.end(), {"--scenario", scenarioPath()});
        }
        options.insert(options.end(), server_options.begin(), server_options.end());
        SimServer server(M_dir, options);
        const int port = server.waitForPort();
        ASSERT_GT(port, 0);
        CoachProgram coach(M_dir, port, coach_options);
        ASSERT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
        EXPECT_EQ(coach.exitStatus(), 0);
        ASSERT_TRUE(server.wait(kStartTimeoutMs));
        EXPECT_EQ(server.exitStatus(), 0) << readFile(M_dir + "/server.err");

        M_entries = readTranscript(M_dir + "/transcript.txt");
        ASSERT_FALSE(M_entries.empty());
    }

    // The coach's commands that begin with `head`, each with the server's
    // replies to it.
    std::vector<std::pair<Entry, std::vector<std::string>>> sentWith(const std::string& head) const
    {
        std::vector<std::pair<Entry, std::vector<std::string>>> sent;
        for (std::size_t i = 0; i < M_entries.size(); ++i) {
            if (M_entries[i].tag != 'p' || !startsWith(M_entries[i].text, head)) continue;
            std::vector<std::string> replies;
            for (std::size_t j = i + 1; j < M_entries.size() && M_entries[j].tag != 'p'; ++j) {
                if (M_entries[j].tag == 'r') replies.push_back(M_entries[j].text);
            }
            sent.emplace_back(M_entries[i], replies);
        }
        return sent;
    }

    std::vector<Entry> M_entries;
};

// "(change_player_type 7 9)" as (7, 9).
std::pair<int, int> change(const std::string& text)
{
    int unum = -1;
    int type = -1;
    EXPECT_EQ(std::sscanf(text.c_str(), "(change_player_type %d %d)", &unum, &type), 2) << text;
    return {unum, type};
}

TEST_F(SampleCoachDecisions, BeforeKickOffTheFastestTypesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(play(nullptr, {}, {}));
    const std::vector<std::pair<int, int>> expected = {{1, 0},  {11, 8}, {2, 4},  {3, 12}, {10, 7}, {9, 3},
                                                       {6, 15}, {4, 16}, {5, 17}, {7, 9},  {8, 10}};
    std::vector<std::pair<int, int>> changed;
    std::set<int> types;
    for (const auto& sent : sentWith("(change_player_type")) {
        SCOPED_TRACE(sent.first.text);
        EXPECT_EQ(sent.first.cycle, 0);
        const std::pair<int, int> c = change(sent.first.text);
        changed.push_back(c);
        types.insert(c.second);
        // Accepted: the server confirms the change.
        EXPECT_NE(std::find(sent.second.begin(), sent.second.end(), "(ok " + sent.first.text.substr(1)),
                  sent.second.end());
    }
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(types.size(), expected.size());  // pt_max 1: no type twice
    EXPECT_EQ(coachErrors(M_dir + "/coach.err"), "");
}

// Normal time is 2 x 600 cycles here, so tired players are replaced from
// cycle 700 on. Our players report their recovery (0 is recover_min).
const char* const kLateGame = R"(before_kickoff_steps 12
at 0 referee kick_off_l
at 0 referee play_on
at 100 referee kick_in_l
at 100 say 3 recovery 0.2
at 101 referee play_on
at 720 say 4 recovery 0.3
at 722 say 6 recovery 0.5
at 730 referee free_kick_l
at 730 say 5 recovery 0.4
at 731 referee play_on
at 740 referee kick_in_r
at 740 say 8 recovery 0.1
at 741 referee play_on
at 750 referee time_up
at 750 referee time_over
)";

TEST_F(SampleCoachDecisions, LateInTheGameTiredPlayersAreReplacedInStoppages)
{
    ASSERT_NO_FATAL_FAILURE(play(kLateGame, {"--param", "half_time=60"}, {}));
    std::vector<std::pair<long, int>> replaced;
    std::set<int> types;
    for (const auto& sent : sentWith("(change_player_type")) {
        if (sent.first.cycle == 0) continue;  // the first substitution
        SCOPED_TRACE(sent.first.text);
        const std::pair<int, int> c = change(sent.first.text);
        replaced.emplace_back(sent.first.cycle, c.first);
        types.insert(c.second);
        EXPECT_NE(std::find(sent.second.begin(), sent.second.end(), "(ok " + sent.first.text.substr(1)),
                  sent.second.end());
    }
    // Not at 100 (before the window), not during play, and only three:
    // players 3, 4, 5 and 6 are tired at 730, 8 at 740.
    const std::vector<std::pair<long, int>> expected = {{730, 3}, {730, 4}, {730, 5}};
    EXPECT_EQ(replaced, expected);
    EXPECT_EQ(types.size(), 3u);
    EXPECT_EQ(coachErrors(M_dir + "/coach.err"), "");
}

// The opponents' real types in the default game: at the first kick-off the
// server gives them the lowest types left, 0 to 10; number 7 becomes type 14
// at cycle 44.
int trueOpponentType(int unum, long cycle)
{
    if (unum == 7 && cycle >= 44) return 14;
    return unum - 1;
}

// Play from the kick-off to the end: messages only in the windows of play.
const char* const kLongPlay = R"(before_kickoff_steps 12
at 0 referee kick_off_l
at 0 referee play_on
at 150 referee time_up
at 150 referee time_over
)";

TEST_F(SampleCoachDecisions, OpponentTypesAreToldOnlyWhenAllowed)
{
    const struct Row {
        const char* what;
        const char* scenario;
        std::vector<std::string> server_options;
        int says;  // how many messages the coach sends
        bool in_windows;  // all within the windows of play: after 20 cycles, 5 of every 20
    } rows[] = {
        // The types found after the kick-off go at the first stoppage, the
        // one found after the substitution at cycle 44 at the next.
        {"the default game: at the stoppages", nullptr, {}, 2, false},
        // Every type is found within a few cycles of the kick-off: one
        // message in the first window tells them all.
        {"two messages allowed, windows every 20 cycles of play",
         kLongPlay,
         {"--param", "say_coach_cnt_max=2", "--param", "freeform_wait_period=20", "--param",
          "freeform_send_period=5"},
         1,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        M_entries.clear();
        ASSERT_NO_FATAL_FAILURE(play(row.scenario, row.server_options, {}));
        const auto says = sentWith("(say");
        EXPECT_EQ(static_cast<int>(says.size()), row.says);
        for (const auto& say : says) {
            SCOPED_TRACE(say.first.text);
            if (row.in_windows) {
                EXPECT_TRUE(say.first.cycle > 20 && say.first.cycle % 20 < 5) << say.first.cycle;
            }
            // The server refuses a message outside the windows or beyond the
            // allowance: each was accepted.
            EXPECT_EQ(say.second, std::vector<std::string>{"(ok say)"});
            ASSERT_TRUE(startsWith(say.first.text, "(say (freeform \"(player_types (1 "));
            int told = 0;
            for (int unum = 1; unum <= 11; ++unum) {
                const std::string key = "(" + std::to_string(unum) + " ";
                const std::size_t at = say.first.text.find(key);
                ASSERT_NE(at, std::string::npos);
                const int type = std::stoi(say.first.text.substr(at + key.size()));
                if (type != -1) {
                    EXPECT_EQ(type, trueOpponentType(unum, say.first.cycle)) << unum;
                    ++told;
                }
            }
            EXPECT_GT(told, 1);
        }
        EXPECT_EQ(coachErrors(M_dir + "/coach.err"), "");
    }
}

// The coach shows what it did: the server's acknowledgements beside its
// decisions, one summary block at the end whose figures are those of the
// game (as the server's transcript and the coach's own lines tell them),
// and its view in the debug-server file. The demo's game: normal time of
// 2 x 50 cycles, so that tired players are replaced.
TEST_F(SampleCoachDecisions, TheCoachShowsWhatItDid)
{
    ASSERT_NO_FATAL_FAILURE(play(nullptr, {"--param", "half_time=5"},
                                 {"--offline_logging", "--debug", "--debug_team", "--debug_server_logging"}));
    const std::vector<std::string> out = readLines(M_dir + "/coach.out");
    const auto printed = [&out](const std::string& line) {
        return std::count(out.begin(), out.end(), line);
    };

    // The type changes, each acknowledged beside the decision.
    std::string given;
    std::string subs;
    int given_count = 0;
    int subs_count = 0;
    for (const auto& sent : sentWith("(change_player_type")) {
        const std::pair<int, int> c = change(sent.first.text);
        const std::string ok = "(ok " + sent.first.text.substr(1);
        ASSERT_NE(std::find(sent.second.begin(), sent.second.end(), ok), sent.second.end()) << sent.first.text;
        const std::string pair = std::to_string(c.first) + ":" + std::to_string(c.second);
        if (sent.first.cycle == 0) {
            given += (given_count++ == 0 ? "" : ", ") + pair;
        } else {
            subs += (subs_count++ == 0 ? "" : ", ") + ("cycle " + std::to_string(sent.first.cycle) + " " + pair);
        }
        const bool acknowledged = std::any_of(out.begin(), out.end(), [&ok](const std::string& line) {
            return line.size() > ok.size() && line.compare(line.size() - ok.size(), ok.size(), ok) == 0
                   && line.find(" recv ") != std::string::npos;
        });
        EXPECT_TRUE(acknowledged) << ok;
    }
    EXPECT_EQ(given_count, 11);
    EXPECT_EQ(subs_count, 3);

    // The opponents' types as the coach determined them.
    std::string determined;
    int determined_count = 0;
    for (const std::string& line : out) {
        long cycle = -1;
        int stopped = -1;
        int unum = -1;
        int type = -1;
        if (std::sscanf(line.c_str(), "[%ld, %d] Quenda_base Coach: determined opponent %d type = %d", &cycle,
                        &stopped, &unum, &type)
            == 4) {
            determined += (determined_count++ == 0 ? "" : ", ")
                          + ("cycle " + std::to_string(cycle) + " " + std::to_string(unum) + ":" + std::to_string(type));
        }
    }
    EXPECT_GT(determined_count, 0);
    const auto says = sentWith("(say");
    ASSERT_FALSE(says.empty());
    EXPECT_EQ(printed("Quenda_base coach: [" + std::to_string(says.front().first.cycle) + ", 0] recv (ok say)"), 1);

    // One summary block, with those figures.
    const std::vector<std::string> block = {
        "Quenda_base coach: summary of the run (last cycle 100)",
        "  player types given before kick-off: 11 sent, 11 accepted (" + given + ")",
        "  substitutions: 3 made, 3 accepted (" + subs + ")",
        "  opponents' types determined: " + std::to_string(determined_count) + " (" + determined + ")",
        "  free-form messages: " + std::to_string(says.size()) + " sent, " + std::to_string(says.size())
            + " accepted",
    };
    const auto start = std::find(out.begin(), out.end(), block.front());
    ASSERT_NE(start, out.end());
    EXPECT_EQ(printed(block.front()), 1);
    ASSERT_GE(out.end() - start, 14);
    for (std::size_t i = 1; i < block.size(); ++i) {
        EXPECT_EQ(*(start + static_cast<long>(i)), block[i]);
    }
    // Our players said their recovery: heard by kind and player.
    const auto heard = std::find_if(start, out.end(),
                                    [](const std::string& l) { return l.rfind("  say items heard: ", 0) == 0; });
    ASSERT_NE(heard, out.end());
    EXPECT_NE(*heard, "  say items heard: 0");
    const auto recovery = std::find_if(heard, out.end(), [](const std::string& l) { return l.rfind("    r: ", 0) == 0; });
    ASSERT_NE(recovery, out.end());
    EXPECT_NE(recovery->find(" from "), std::string::npos) << *recovery;
    for (const std::string& line : std::vector<std::string>{"  say items refused: 0", "  cycles missed: 0",
                                    "  offline client log: " + M_dir + "/Quenda_base-coach.ocl",
                                    "  debug log: " + M_dir + "/Quenda_base-coach.log",
                                    "  debug-server file: " + M_dir + "/Quenda_base-coach.dcl"}) {
        EXPECT_EQ(printed(line), 1) << line;
    }
    EXPECT_EQ(out.back(), "Quenda_base coach: finished.");

    // The view drawn for a debug display: the opponents' types, our
    // players' stamina and recovery, the substitutions of their cycles.
    const std::string dcl = readFile(M_dir + "/Quenda_base-coach.dcl");
    for (const char* part : {"/opponent types 1:", "/stamina/recovery ", "/substitutions ", "(circle ", "(line "}) {
        EXPECT_NE(dcl.find(part), std::string::npos) << part;
    }
}

TEST_F(SampleCoachDecisions, TheBuiltInGraphicGoesOutBeforeKickOff)
{
    const struct Row {
        int limit;
        std::vector<int> per_step;
    } rows[] = {
        {32, {32, 32, 28}},
        {60, {60, 32}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        M_entries.clear();
        ASSERT_NO_FATAL_FAILURE(play(nullptr, {}, {"--use_team_graphic", "on", "--max_team_graphic_per_cycle",
                                                   std::to_string(row.limit)}));
        std::set<std::pair<int, int>> acknowledged;
        std::vector<std::pair<int, int>> keys;
        for (const auto& sent : sentWith("(team_graphic (")) {
            EXPECT_EQ(sent.first.cycle, 0) << sent.first.text;
            int x = -1;
            int y = -1;
            ASSERT_EQ(std::sscanf(sent.first.text.c_str(), "(team_graphic (%d %d ", &x, &y), 2);
            keys.emplace_back(x, y);
            EXPECT_EQ(sent.second, std::vector<std::string>{"(ok team_graphic " + std::to_string(x) + " "
                                                             + std::to_string(y) + ")"});
            acknowledged.insert({x, y});
        }
        // Largest key first; every tile is acknowledged at once, so no tile
        // goes twice and the keys fall all along.
        EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
        EXPECT_EQ(keys.front(), std::make_pair(22, 3));
        EXPECT_EQ(acknowledged.size(), 92u);  // every tile of the 184 x 32 logo
        EXPECT_EQ(keys.size(), 92u);
        // At most the limit in each decision, as the coach reports.
        std::vector<int> per_step;
        for (const std::string& line : readLines(M_dir + "/coach.out")) {
            int stopped = -1;
            int count = -1;
            if (std::sscanf(line.c_str(), "Quenda_base coach: [0, %d] send team_graphic %d tiles", &stopped, &count)
                == 2) {
                per_step.push_back(count);
            }
        }
        EXPECT_EQ(per_step, row.per_step);
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
