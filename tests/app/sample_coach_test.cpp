// SampleCoach's decisions, driven through a real BasicClient and a loopback
// peer on 127.0.0.1 that plays the server: the peer sends the captured
// parameters and the 18 player types of a real server, the global views and
// the referee's words, and receives what the coach decides.
#include "sample_coach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/network/loopback_peer.h"
#include "tests/support/coach_agent_harness.h"
#include "tests/support/global_state.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tests/support/test_data.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace {

using testing_support::capture;
using testing_support::hasLine;
using testing_support::LoopbackPeer;
using testing_support::Output;

class TestSampleCoach : public SampleCoach {
public:
    using CoachAgent::action;
    using CoachAgent::handleStart;
};

// The data's message with more items: they come last, so they win.
std::string withItems(const std::string& message, const std::string& items)
{
    return message.substr(0, message.rfind(')')) + items + ")";
}

// "((p "Quenda_base" 2) x y 0 0 0 0)": our player (the left team) at rest.
std::string ours(int unum, double x, double y)
{
    return "((p \"Quenda_base\" " + std::to_string(unum) + (unum == 1 ? " goalie" : "") + ") "
           + std::to_string(x) + " " + std::to_string(y) + " 0 0 0 0)";
}

// Our eleven players, in the order of their numbers.
std::vector<std::string> ourTeam()
{
    std::vector<std::string> players;
    for (int unum = 1; unum <= 11; ++unum) players.push_back(ours(unum, -40.0 + unum, -20.0));
    return players;
}

std::string view(long cycle, const std::vector<std::string>& players)
{
    std::string msg = "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 30 0 0)";
    for (const std::string& p : players) msg += ' ' + p;
    return msg + ")";
}

class SampleCoachTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::resetGlobalState();
        M_client = std::make_unique<BasicClient>();
        M_agent = std::make_unique<TestSampleCoach>();
        ASSERT_TRUE(M_server.ok());
    }

    void TearDown() override
    {
        M_agent.reset();
        M_client.reset();
        test::resetGlobalState();
    }

    TestSampleCoach& agent() { return *M_agent; }

    // Starts the coach with the options, answers its init on the left side
    // and sends the captured parameters (with the extra items) and types.
    // Returns what init printed.
    Output connect(const std::vector<std::string>& options = {}, const std::string& server_items = "",
                   const std::string& player_items = "")
    {
        sent();  // anything a coach of an earlier row left
        std::vector<std::string> args = {"coach", "--host", "127.0.0.1", "--port", std::to_string(M_server.port())};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        bool ok = false;
        const Output init = capture([&] {
            ok = agent().init(M_client.get(), static_cast<int>(argv.size()), argv.data());
            ok = ok && agent().handleStart();
        });
        EXPECT_TRUE(ok) << init.err;
        EXPECT_TRUE(M_server.receive().has_value());  // the init command
        parse("(init l ok)");
        parse(withItems(test::firstDataLine("server_param.txt"), server_items));
        parse(withItems(test::firstDataLine("player_param.txt"), player_items));
        for (const std::string& type : test::dataLines("player_types.txt")) parse(type);
        sent();  // (eye on)
        return init;
    }

    Output parse(const std::string& msg)
    {
        return capture([&] { agent().parse(msg.c_str()); });
    }

    // One decision at the coach's current time.
    Output decide()
    {
        return capture([&] { agent().action(); });
    }

    // Opponent 7 is replaced at a kick-in at cycle 100 and, after play-on
    // at 101, makes one dash of `acceleration` (m per cycle) with a type
    // of player decay `decay`; the decision of the view of the dash.
    Output substituteOpponent7AndDash(double acceleration, double decay)
    {
        parse("(hear 100 referee kick_in_r)");
        parse("(change_player_type 7)");
        // Six significant digits, as the server writes them.
        parse(view(100, {ours(2, -10, 0), "((p \"Opp\" 7) 10.0000 10.0000 0.00000 0.00000 0 0)"}));
        decide();
        parse("(hear 101 referee play_on)");
        parse(view(101, {ours(2, -10, 0), "((p \"Opp\" 7) 10.0000 10.0000 0.00000 0.00000 0 0)"}));
        decide();
        // The view shows the dash's move and the velocity left after decay.
        parse(view(102, {ours(2, -10, 0), "((p \"Opp\" 7) " + std::to_string(10.0 + acceleration) + " 10 "
                                              + std::to_string(acceleration * decay) + " 0 0 0)"}));
        return decide();
    }

    // Everything the coach has sent, without the NULs.
    std::vector<std::string> sent()
    {
        std::vector<std::string> all;
        while (std::optional<std::string> d = M_server.receive(LoopbackPeer::ABSENT_MSEC)) {
            if (!d->empty() && d->back() == '\0') d->pop_back();
            all.push_back(*d);
        }
        return all;
    }

    // What the coach sent that begins with `head`.
    std::vector<std::string> sentWith(const std::string& head)
    {
        std::vector<std::string> picked;
        for (const std::string& s : sent()) {
            if (s.rfind(head, 0) == 0) picked.push_back(s);
        }
        return picked;
    }

    // Our player `unum` reports a recovery ratio before the coming view.
    void hearRecovery(int unum, double rate)
    {
        agent().world().audioMemory()->setRecovery(unum, rate, agent().currentTime());
    }

    std::unique_ptr<BasicClient> M_client;

private:
    std::unique_ptr<TestSampleCoach> M_agent;
    LoopbackPeer M_server;
};

std::vector<std::string> changes(const std::vector<std::pair<int, int>>& pairs)
{
    std::vector<std::string> texts;
    for (const auto& p : pairs) {
        texts.push_back("(change_player_type " + std::to_string(p.first) + " " + std::to_string(p.second) + ")");
    }
    return texts;
}

// --- the first substitution --------------------------------------------------

TEST_F(SampleCoachTest, FirstSubstitutionGivesTheFastestTypesInOrder)
{
    const struct Row {
        const char* what;
        std::vector<std::string> options;
        std::string player_items;
        std::vector<int> absent;  // teammates not connected
        std::vector<std::pair<int, int>> changes;
    } rows[] = {
        {"pt_max 1 of 18 types: each type once, the goalie the default type",
         {},
         "",
         {},
         {{1, 0}, {11, 8}, {2, 4}, {3, 12}, {10, 7}, {9, 3}, {6, 15}, {4, 16}, {5, 17}, {7, 9}, {8, 10}}},
        {"version 13: the goalie keeps his type, the default entry goes all the same",
         {"--version", "13"},
         "",
         {},
         {{11, 8}, {2, 4}, {3, 12}, {10, 7}, {9, 3}, {6, 15}, {4, 16}, {5, 17}, {7, 9}, {8, 10}}},
        {"the default type exempt: 12 more entries of it, cheaper than type 3 at nearly its speed",
         {},
         "(allow_mult_default_type 1)",
         {},
         {{1, 0}, {11, 8}, {2, 4}, {3, 12}, {10, 7}, {9, 0}, {6, 0}, {4, 0}, {5, 0}, {7, 0}, {8, 0}}},
        {"missing teammates are skipped and use up no type",
         {},
         "",
         {3, 10},
         {{1, 0}, {11, 8}, {2, 4}, {9, 12}, {6, 7}, {4, 3}, {5, 15}, {7, 16}, {8, 17}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        connect(row.options, "", row.player_items);
        std::vector<std::string> players;
        for (int unum = 1; unum <= 11; ++unum) {
            if (std::find(row.absent.begin(), row.absent.end(), unum) == row.absent.end()) {
                players.push_back(ours(unum, -40.0 + unum, -20.0));
            }
        }
        Output out;
        for (int step = 1; step <= 11; ++step) {
            parse(view(0, players));
            out = decide();
            if (step < 11) {
                ASSERT_TRUE(sentWith("(change_player_type").empty()) << step;
            }
        }
        EXPECT_EQ(sentWith("(change_player_type"), changes(row.changes));

        // The table of types comes first on the error stream.
        EXPECT_EQ(out.err.rfind("id speed step inc  power  stam  karea\n", 0), 0u) << out.err;
        EXPECT_TRUE(hasLine(out.err, " 0 1.000   6  45.0 100.0  55.0  1.085")) << out.err;
        EXPECT_TRUE(hasLine(out.err, " 17 0.885   4  40.7 100.0  59.3  1.167")) << out.err;
        for (int unum : row.absent) {
            EXPECT_TRUE(hasLine(out.err, "Quenda_base coach:  teammate " + std::to_string(unum)
                                             + " does not exist. skip first substitution."))
                << out.err;
        }
        EXPECT_EQ(out.err.find("ERROR"), std::string::npos) << out.err;
        for (const auto& c : row.changes) {
            EXPECT_TRUE(hasLine(out.out, "Quenda_base coach: change player " + std::to_string(c.first) + " to type "
                                             + std::to_string(c.second)));
        }

        // Once only.
        parse(view(0, players));
        decide();
        EXPECT_TRUE(sentWith("(change_player_type").empty());
    }
}

// Without heterogeneous players every player keeps the default type: no
// table, no change before the kick-off.
TEST_F(SampleCoachTest, UseHeteroOffChangesNoType)
{
    connect({"--use_hetero", "off"});
    Output out;
    for (int step = 1; step <= 12; ++step) {
        parse(view(0, ourTeam()));
        const Output decided = decide();
        out.out += decided.out;
        out.err += decided.err;
    }
    EXPECT_TRUE(sentWith("(change_player_type").empty());
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(out.out.find("change player"), std::string::npos);
}

TEST_F(SampleCoachTest, CoachJoiningAfterKickOffNeverDoesTheFirstSubstitution)
{
    connect();
    parse("(hear 40 referee play_on)");
    for (long cycle = 40; cycle < 60; ++cycle) {
        parse(view(cycle, ourTeam()));
        decide();
    }
    EXPECT_TRUE(sentWith("(change_player_type").empty());
}

// --- tired players ------------------------------------------------------------

TEST_F(SampleCoachTest, TiredPlayersAreReplacedInLateStoppages)
{
    // recover_min 0 makes the heard ratio the recovery itself.
    const std::string server_items = "(half_time 300)(nr_normal_halfs 2)(recover_init 1)(recover_min 0)";
    const double limit = 1.0 - 0.002;
    const struct Row {
        const char* what;
        long cycle;
        const char* mode;
        std::vector<std::pair<int, double>> heard;
        std::vector<std::pair<int, int>> done_before;  // our substitutions already made
        std::vector<std::pair<int, int>> changes;
        std::vector<std::string> options;
    } rows[] = {
        {"one cycle before the window", 5499, "kick_in_l", {{7, 0.5}}, {}, {}, {}},
        {"the window opens 500 cycles before the end", 5500, "kick_in_l", {{7, 0.5}}, {}, {{7, 8}}, {}},
        {"in the extra time too", 6100, "free_kick_r", {{7, 0.5}}, {}, {{7, 8}}, {}},
        {"not during play", 5500, "play_on", {{7, 0.5}}, {}, {}, {}},
        {"not in a penalty shoot-out", 6100, "penalty_setup_l", {{7, 0.5}}, {}, {}, {}},
        {"exactly recover_init - 0.002 is not tired", 5500, "kick_in_l", {{7, limit}}, {}, {}, {}},
        {"just below it is", 5500, "kick_in_l", {{7, std::nextafter(limit, 0.0)}}, {}, {{7, 8}}, {}},
        {"in the order of the view, each the fastest type left",
         5500,
         "corner_kick_l",
         {{9, 0.7}, {4, 0.9}},
         {},
         {{4, 8}, {9, 4}},
         {}},
        {"the substitutions left run out in the middle of the list",
         5500,
         "kick_in_l",
         {{3, 0.5}, {4, 0.5}, {5, 0.5}},
         {{2, 8}, {6, 4}},
         {{3, 12}},
         {}},
        {"none left", 5500, "kick_in_l", {{3, 0.5}}, {{2, 8}, {6, 4}, {9, 12}}, {}, {}},
        // The rule's numbers are options.
        {"a window of 1000 cycles opens at 5000", 5000, "kick_in_l", {{7, 0.5}}, {}, {{7, 8}},
         {"--tired_window_cycles", "1000"}},
        {"a window of 100 cycles is not open at 5500", 5500, "kick_in_l", {{7, 0.5}}, {}, {},
         {"--tired_window_cycles", "100"}},
        {"with a margin of 0.3, 0.75 is not tired", 5500, "kick_in_l", {{7, 0.75}}, {}, {},
         {"--tired_recovery_margin", "0.3"}},
        {"with a margin of 0.3, 0.65 is", 5500, "kick_in_l", {{7, 0.65}}, {}, {{7, 8}},
         {"--tired_recovery_margin", "0.3"}},
        {"use_hetero off: nobody is replaced", 5500, "kick_in_l", {{7, 0.5}}, {}, {}, {"--use_hetero", "off"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        connect(row.options, server_items);
        const std::string c = std::to_string(row.cycle);
        parse("(hear " + c + " referee " + row.mode + ")");
        for (const auto& sub : row.done_before) {
            parse("(change_player_type " + std::to_string(sub.first) + " " + std::to_string(sub.second) + ")");
        }
        for (const auto& h : row.heard) hearRecovery(h.first, h.second);
        parse(view(row.cycle, ourTeam()));
        const Output out = decide();
        EXPECT_EQ(sentWith("(change_player_type"), changes(row.changes)) << out.err;
    }
}

TEST_F(SampleCoachTest, ReplacedPlayersAreFreshAtTheNextStoppage)
{
    connect({}, "(half_time 300)(recover_init 1)(recover_min 0)");
    parse("(hear 5600 referee kick_in_l)");
    hearRecovery(7, 0.5);
    parse(view(5600, ourTeam()));
    decide();
    ASSERT_EQ(sentWith("(change_player_type"), changes({{7, 8}}));
    // The server confirms; the new player has the full recovery.
    parse("(change_player_type 7 8)");
    parse(view(5601, ourTeam()));
    const Output out = decide();
    EXPECT_TRUE(sentWith("(change_player_type").empty());
    EXPECT_EQ(agent().world().substituteCountLeft(), 1);
    EXPECT_EQ(out.err, "");
}

// Player 7 worked out his recovery before his substitution and said it in
// the same cycle; the word reaches the coach after the server confirmed the
// change. It tells of the player who went off: two of the three
// substitutions must not go to one player.
TEST_F(SampleCoachTest, ATiredPlayerIsReplacedOnce)
{
    connect({}, "(half_time 300)(recover_init 1)(recover_min 0)");
    parse("(hear 5600 referee kick_in_l)");
    hearRecovery(7, 0.5);
    parse(view(5600, ourTeam()));
    decide();
    ASSERT_EQ(sentWith("(change_player_type"), changes({{7, 8}}));
    parse("(ok change_player_type 7 8)");
    parse("(change_player_type 7 8)");
    hearRecovery(7, 0.5);  // said at 5600, heard now
    parse(view(5601, ourTeam()));
    const Output out = decide();
    EXPECT_TRUE(sentWith("(change_player_type").empty());
    EXPECT_EQ(out.out.find("change player 7"), std::string::npos) << out.out;
    EXPECT_EQ(agent().world().substituteCountLeft(), 1);
}

// --- the opponents' types -----------------------------------------------------

// The type whose top acceleration is the largest, by a clear margin, and that
// acceleration: without noise, a dash of it rules out every other type.
std::pair<int, double> strongestDasher()
{
    const ServerParam& sp = ServerParam::instance();
    std::vector<std::pair<double, int>> accel;
    for (const auto& entry : PlayerTypeSet::instance().playerTypeMap()) {
        const PlayerType& t = entry.second;
        accel.emplace_back(t.effortMax() * t.dashPowerRate() * sp.maxDashPower(), entry.first);
    }
    std::sort(accel.rbegin(), accel.rend());
    EXPECT_GT(accel[0].first - accel[1].first, 0.001);
    return {accel[0].second, accel[0].first};
}

TEST_F(SampleCoachTest, TellsThePlayersTheOpponentsTypesWhenAllowed)
{
    const struct Row {
        const char* what;
        std::vector<std::string> options;
        std::string server_items;
        const char* mode_at_103;
        bool told;
    } rows[] = {
        {"at the next stoppage", {}, "", "kick_in_l", true},
        {"in a window of play", {}, "(freeform_wait_period 1)(freeform_send_period 1)", "play_on", true},
        {"not outside the windows of play", {}, "", "play_on", false},
        {"not when free-form messages are off", {"--use_freeform", "off"}, "", "kick_in_l", false},
        {"not beyond the allowance", {}, "(say_coach_cnt_max 0)", "kick_in_l", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        // Without motion noise one dash tells the type.
        connect(row.options, "(player_rand 0)" + row.server_items);
        const std::pair<int, double> dasher = strongestDasher();

        // Opponent 7 is replaced at a stoppage and dashes off at play-on.
        const double decay = PlayerTypeSet::instance().get(dasher.first)->playerDecay();
        const Output determined = substituteOpponent7AndDash(dasher.second, decay);
        ASSERT_EQ(agent().world().playerTypeId(RIGHT, 7), dasher.first) << determined.out;
        // Kept with the cycle of the view that settled it, for the summary.
        ASSERT_EQ(agent().world().determinedTypes().size(), 1u);
        EXPECT_EQ(agent().world().determinedTypes()[0].cycle, 102);
        EXPECT_EQ(agent().world().determinedTypes()[0].unum, 7);
        EXPECT_EQ(agent().world().determinedTypes()[0].type, dasher.first);
        // Play-on forbids the message here: the new type is not noted yet.
        EXPECT_TRUE(sentWith("(say").empty());
        EXPECT_NE(agent().opponentPlayerTypes()[6], dasher.first);

        if (std::string(row.mode_at_103) != "play_on") {
            parse(std::string("(hear 103 referee ") + row.mode_at_103 + ")");
        }
        parse(view(103, {ours(2, -10, 0), "((p \"Opp\" 7) 12 10 0 0 0 0)"}));
        const Output out = decide();
        std::string types;
        for (int unum = 1; unum <= 11; ++unum) {
            types += "(" + std::to_string(unum) + " " + std::to_string(unum == 7 ? dasher.first : 0) + ")";
        }
        const std::string msg = "(player_types " + types + ")";
        if (row.told) {
            EXPECT_EQ(sentWith("(say"), std::vector<std::string>{"(say (freeform \"" + msg + "\"))"});
            EXPECT_TRUE(hasLine(out.out, "Quenda_base coach: [103, 0] sent freeform " + msg)) << out.out;
            EXPECT_EQ(agent().opponentPlayerTypes()[6], dasher.first);
        } else {
            EXPECT_TRUE(sentWith("(say").empty());
            EXPECT_EQ(out.out.find("sent freeform"), std::string::npos);
        }
    }
}

// Without the analysis a substituted opponent stays unknown, and there is
// nothing to tell the players.
TEST_F(SampleCoachTest, AnalysisOffFindsNoTypeAndSaysNothing)
{
    connect({"--analyze_player_type", "off"}, "(player_rand 0)");
    const std::pair<int, double> dasher = strongestDasher();
    const double decay = PlayerTypeSet::instance().get(dasher.first)->playerDecay();
    const Output out = substituteOpponent7AndDash(dasher.second, decay);
    EXPECT_EQ(agent().world().playerTypeId(RIGHT, 7), -1);
    EXPECT_EQ(out.out.find("determined"), std::string::npos) << out.out;
    parse("(hear 103 referee kick_in_l)");
    parse(view(103, {ours(2, -10, 0), "((p \"Opp\" 7) 12 10 0 0 0 0)"}));
    decide();
    EXPECT_TRUE(sentWith("(say").empty());
    EXPECT_TRUE(agent().world().determinedTypes().empty());
}

// The view for a debug display: the opponents' types (a square around one
// under analysis, a circle around one whose type is known), our players'
// heard stamina and recovery as bars, and this decision's substitutions.
TEST_F(SampleCoachTest, DrawsItsViewForADebugDisplay)
{
    testing_support::TempDir dir;
    connect({"--debug_server_logging", "--log_dir", dir.path()}, "(half_time 300)(recover_init 1)(recover_min 0)");
    parse("(hear 5600 referee kick_in_l)");
    parse("(change_player_type 7)");
    agent().world().audioMemory()->setStamina(2, 0.5, agent().currentTime());
    hearRecovery(7, 0.5);
    parse(view(5600, {ours(2, -10, 0), ours(7, -5, 5), "((p \"Opp\" 7) 10 10 0 0 0 0)",
                      "((p \"Opp\" 3) 20 -10 0 0 0 0)"}));
    decide();
    ASSERT_EQ(sentWith("(change_player_type"), changes({{7, 8}}));

    const std::vector<std::string> lines = test::readLines(dir.path() + "/Quenda_base-coach.dcl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "%% step 5600");
    const std::string& debug = lines[1];
    for (const char* part : {
             "(message \"Cycle=5600/opponent types 1:0 2:0 3:0 4:0 5:0 6:0 7:? 8:0 9:0 10:0 11:0/"
             "stamina/recovery 2:0.50/1.000 7:?/0.500/substitutions 7:8/\")",
             // Player 2: the stamina bar (half) and the recovery bar (full).
             "(line -9 1 -9 0) (line -8.5 1 -8.5 -1)",
             // Player 7: the recovery bar only.
             "(line -3.5 6 -3.5 5)",
             "(rect 9 9 11 11)",
             "(circle 20 -10 1) (circle -5 5 2.5)",
         }) {
        EXPECT_NE(debug.find(part), std::string::npos) << part << "\n" << debug;
    }
}

TEST_F(SampleCoachTest, AnOpponentBecomingUnknownIsNotedWithoutAMessage)
{
    connect();
    parse("(hear 100 referee kick_in_r)");
    parse("(change_player_type 7)");
    parse(view(100, {ours(2, -10, 0), "((p \"Opp\" 7) 10 10 0 0 0 0)"}));
    const Output out = decide();
    EXPECT_TRUE(sentWith("(say").empty());
    EXPECT_EQ(out.out.find("sent freeform"), std::string::npos);
    EXPECT_EQ(agent().opponentPlayerTypes()[6], -1);
    for (int unum : {1, 6, 8, 11}) EXPECT_EQ(agent().opponentPlayerTypes()[unum - 1], 0) << unum;
}

// --- the team graphic ---------------------------------------------------------

using Key = std::pair<int, int>;

// The tile keys of the team graphic commands, in the order sent.
std::vector<Key> tileKeys(const std::vector<std::string>& commands)
{
    std::vector<Key> keys;
    for (const std::string& c : commands) {
        int x = -1;
        int y = -1;
        EXPECT_EQ(std::sscanf(c.c_str(), "(team_graphic (%d %d ", &x, &y), 2) << c;
        keys.emplace_back(x, y);
    }
    return keys;
}

TEST_F(SampleCoachTest, TeamGraphicGoesOutWithinTheLimitLargestKeyFirst)
{
    const struct Row {
        int limit;
        std::vector<int> per_step;  // tiles sent in each decision until all are acknowledged
    } rows[] = {
        {32, {32, 32, 29}},  // the first step's largest tile is not acknowledged and goes again
        {50, {50, 43}},
        {92, {92, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        TearDown();
        SetUp();
        connect({"--use_team_graphic", "on", "--max_team_graphic_per_cycle", std::to_string(row.limit)});
        ASSERT_EQ(agent().teamGraphic().tiles().size(), 92u);  // the built-in logo: 23 x 4 tiles

        std::set<Key> acknowledged;
        std::vector<int> per_step;
        for (int step = 1; step <= 5; ++step) {
            parse(view(0, ourTeam()));
            const Output out = decide();
            const std::vector<Key> keys = tileKeys(sentWith("(team_graphic"));
            if (keys.empty()) {
                EXPECT_EQ(out.out.find("send team_graphic"), std::string::npos);
                break;
            }
            per_step.push_back(static_cast<int>(keys.size()));
            EXPECT_TRUE(hasLine(out.out, "Quenda_base coach: [0, " + std::to_string(step) + "] send team_graphic "
                                             + std::to_string(keys.size()) + " tiles"))
                << out.out;
            // Largest key first, and only tiles not acknowledged.
            EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
            for (const Key& k : keys) EXPECT_EQ(acknowledged.count(k), 0u);
            for (const Key& k : keys) {
                if (step == 1 && k == keys.front()) continue;  // lost on the way
                parse("(ok team_graphic " + std::to_string(k.first) + " " + std::to_string(k.second) + ")");
                acknowledged.insert(k);
            }
            if (step == 1) {
                EXPECT_EQ(keys.front(), Key(22, 3));
            }
        }
        EXPECT_EQ(per_step, row.per_step);
        EXPECT_EQ(acknowledged.size(), 92u);
    }
}

TEST_F(SampleCoachTest, NoTeamGraphicAfterKickOffOrWhenOff)
{
    connect({"--use_team_graphic", "on", "--max_team_graphic_per_cycle", "10"});
    parse(view(0, ourTeam()));
    decide();
    EXPECT_EQ(sentWith("(team_graphic").size(), 10u);
    // The kick-off word comes while the clock still stands at cycle 0; the
    // server takes tiles only before the kick-off.
    parse("(hear 0 referee kick_off_l)");
    parse(view(0, ourTeam()));
    decide();
    EXPECT_TRUE(sentWith("(team_graphic").empty());
    parse("(hear 0 referee play_on)");
    parse(view(1, ourTeam()));
    decide();
    EXPECT_TRUE(sentWith("(team_graphic").empty());

    TearDown();
    SetUp();
    connect();
    parse(view(0, ourTeam()));
    decide();
    EXPECT_TRUE(agent().teamGraphic().tiles().empty());
    EXPECT_TRUE(sentWith("(team_graphic").empty());
}

TEST_F(SampleCoachTest, TeamGraphicFromAFile)
{
    test::TempFile xpm("graphic");
    test::writeFile(xpm.path(),
                    "/* XPM */\nstatic char * graphic[] = {\n\"16 8 2 1\",\n\"a c #FFFFFF\",\n\"b c #000000\",\n"
                    + std::string(8, ' ')
                    + "\"aaaaaaaabbbbbbbb\",\n\"aaaaaaaabbbbbbbb\",\n\"aaaaaaaabbbbbbbb\",\n\"aaaaaaaabbbbbbbb\",\n"
                      "\"aaaaaaaabbbbbbbb\",\n\"aaaaaaaabbbbbbbb\",\n\"aaaaaaaabbbbbbbb\",\n\"aaaaaaaabbbbbbbb\"};\n");
    connect({"--use_team_graphic", "on", "--team_graphic_file", xpm.path()});
    parse(view(0, ourTeam()));
    decide();
    const std::string rows = " \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" \"bbbbbbbb\" "
                             "\"bbbbbbbb\" \"bbbbbbbb\"))";
    std::string rows_a = rows;
    std::replace(rows_a.begin(), rows_a.end(), 'b', 'a');
    EXPECT_EQ(sentWith("(team_graphic"),
              (std::vector<std::string>{"(team_graphic (1 0 \"8 8 1 1\" \"b c #000000\"" + rows,
                                        "(team_graphic (0 0 \"8 8 1 1\" \"a c #FFFFFF\"" + rows_a}));

    // A picture that was asked for and cannot be read stops the start
    // before anything is sent.
    TearDown();
    SetUp();
    const std::string missing = xpm.path() + ".missing";
    const char* argv[] = {"coach", "--use_team_graphic", "on", "--team_graphic_file", missing.c_str()};
    bool ok = true;
    const Output init = capture([&] { ok = agent().init(M_client.get(), 5, argv); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(hasLine(init.err, "Could not open the xpm file [" + missing + "]")) << init.err;
    EXPECT_TRUE(hasLine(init.err, "coach: ***ERROR*** stopped before connecting: team_graphic_file [" + missing
                                      + "] cannot be used"))
        << init.err;
    EXPECT_EQ(agent().exitStatus(), 1);
    EXPECT_TRUE(sent().empty());
}

// The server answers each tile in turn; a refusal does not name the tile,
// so it is the oldest tile not answered yet. A refused tile would be
// refused again at every step: it is dropped with one line instead.
TEST_F(SampleCoachTest, ATileTheServerRefusedIsDroppedWithOneLine)
{
    test::TempFile xpm("graphic");
    std::string rows;
    for (int r = 0; r < 8; ++r) rows += " \"aaaaaaaabbbbbbbbcccccccc\"";
    test::writeFile(xpm.path(), "\"24 8 3 1\" \"a c #FFFFFF\" \"b c #000000\" \"c c #FF0000\"" + rows);
    const struct Row {
        const char* what;
        std::vector<std::string> answers;  // to the three tiles, (2 0), (1 0), (0 0), in order
        std::set<Key> dropped;
        std::vector<Key> again;  // sent at the next step
    } cases[] = {
        {"invalid data", {"(ok team_graphic 2 0)", "(error invalid_xpm_data)", "(ok team_graphic 0 0)"}, {{1, 0}}, {}},
        {"the wrong size", {"(warning invalid_tile_size)", "(ok team_graphic 1 0)", "(ok team_graphic 0 0)"},
         {{2, 0}}, {}},
        {"a warning about the place comes before the answer",
         {"(warning invalid_tile_location)", "(ok team_graphic 2 0)", "(error invalid_xpm_data)",
          "(error invalid_xpm_data)"},
         {{1, 0}, {0, 0}}, {}},
        {"an answer lost on the way", {"(ok team_graphic 1 0)", "(error invalid_xpm_data)"}, {{0, 0}}, {{2, 0}}},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        connect({"--use_team_graphic", "on", "--team_graphic_file", xpm.path()});
        parse(view(0, ourTeam()));
        decide();
        ASSERT_EQ(tileKeys(sentWith("(team_graphic")), (std::vector<Key>{{2, 0}, {1, 0}, {0, 0}}));
        std::string err;
        for (const std::string& answer : row.answers) err += parse(answer).err;
        for (const Key& k : row.dropped) {
            const std::string expected = "Quenda_base coach: [0, 1] ***WARNING*** the server refused team graphic tile ("
                       + std::to_string(k.first) + ", " + std::to_string(k.second) + ")";
            EXPECT_NE(err.find(expected), std::string::npos) << err;
        }
        std::size_t lines = 0;
        for (std::size_t at = err.find("refused team graphic tile"); at != std::string::npos;
             at = err.find("refused team graphic tile", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, row.dropped.size()) << err;
        for (int step = 0; step < 3; ++step) {
            parse(view(0, ourTeam()));
            decide();
            EXPECT_EQ(tileKeys(sentWith("(team_graphic")), step == 0 ? row.again : std::vector<Key>()) << step;
            for (const Key& k : step == 0 ? row.again : std::vector<Key>()) {
                parse("(ok team_graphic " + std::to_string(k.first) + " " + std::to_string(k.second) + ")");
            }
        }
    }
}

TEST_F(SampleCoachTest, DoTeamGraphicCountsEveryCallOfOneTime)
{
    connect({"--use_team_graphic", "on", "--max_team_graphic_per_cycle", "2"});
    parse(view(0, ourTeam()));
    const TeamGraphic& graphic = agent().teamGraphic();
    Output out = capture([&] { EXPECT_FALSE(agent().doTeamGraphic(30, 7, graphic)); });
    EXPECT_EQ(out.err,
              "Quenda_base coach: [0, 1] ***WARNING*** The xpm tile (30,7) does not found in the team graphic.\n");
    EXPECT_TRUE(agent().doTeamGraphic(0, 0, graphic));
    EXPECT_FALSE(agent().doTeamGraphic(1, 0, graphic));  // the missing tile was the first call
    EXPECT_EQ(tileKeys(sentWith("(team_graphic")), std::vector<Key>{Key(0, 0)});
    // A new time, a new count.
    parse(view(0, ourTeam()));
    EXPECT_TRUE(agent().doTeamGraphic(1, 0, graphic));
    EXPECT_TRUE(agent().doTeamGraphic(2, 0, graphic));
    EXPECT_FALSE(agent().doTeamGraphic(3, 0, graphic));
    EXPECT_EQ(sentWith("(team_graphic").size(), 2u);
}

}  // namespace
}  // namespace tolmo
