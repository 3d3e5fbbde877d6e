// The coach agent's dispatch of the server's messages, its clock, the
// server-down rule and the timing of its decisions.
#include "tolmo/coach/coach_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/network/loopback_peer.h"
#include "tests/support/coach_agent_harness.h"
#include "tests/support/process.h"
#include "tests/support/random_text.h"
#include "tests/support/temp_file.h"
#include "tests/support/test_data.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace {

using testing_support::capture;
using testing_support::hasLine;
using testing_support::Output;
using testing_support::seeGlobal;

// Overlapping hits count too, since the search resumes one character after the start of the last
// hit: "aa" is found twice in "aaa". An empty piece would match at each position, so callers pass
// real text.
int countOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (std::string::size_type i = text.find(piece); i != std::string::npos; i = text.find(piece, i + 1)) {
        ++n;
    }
    return n;
}

// The fixture with the debug logger writing every level to a temp file,
// stamped with the coach's clock.
class CoachAgentDispatchTest : public testing_support::CoachAgentTest {
protected:
    // The logger is handed the address of the present agent's clock, not a copy of the time, so
    // its stamps follow the clock as messages are parsed. A test that calls freshAgent() opens the
    // log after that call, so that the address belongs to the agent under test.
    void openDebugLog()
    {
        dlog.open(M_log.path());
        dlog.setLogFlag(&agent().currentTime(), -1, true);
    }

    // The log is read back from disk, so the logger is flushed first; without that, lines still in
    // its buffer would be missing from the counts.
    std::string debugLog()
    {
        dlog.flush();
        return M_log.content();
    }

    // Parses the messages in order; returns what they printed together.
    Output parseAll(const std::vector<std::string>& messages)
    {
        // The two streams are gathered separately, so the order within stdout and within stderr is
        // kept, but not how lines of one fell between lines of the other.
        Output all;
        for (const std::string& m : messages) {
            const Output one = parse(m);
            all.out += one.out;
            all.err += one.err;
        }
        return all;
    }

private:
    test::TempFile M_log{"coach_agent_dlog"};
};

// --- dispatch ---------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, EveryKnownBeginningReachesItsHandler)
{
    // A connection is needed because this test reads the coach's replies, "(eye on)" and "(done)",
    // at the server's end.
    connect();
    // The second line of the data file is taken; the check on the type map below relies on that
    // line describing the type with id 1.
    const std::string player_type = test::readLines(std::string(TOLMO_TEST_DATA_DIR) + "/player_types.txt").at(1);

    Output out = parse("(init l ok)");
    EXPECT_EQ(agent().world().ourSide(), LEFT);
    EXPECT_EQ(receive(), "(eye on)");

    // Before kick-off a view does not move the cycle but the stopped count, so a view of cycle 0
    // takes the clock from [0, 0] to [0, 1].
    out = parse(seeGlobal(0));
    EXPECT_EQ(agent().currentTime(), GameTime(0, 1));
    EXPECT_EQ(agent().visualSensor().time(), GameTime(0, 1));

    out = parse("(hear 0 referee kick_off_l)");
    EXPECT_EQ(agent().world().gameMode().type(), GameMode::KickOff);

    // The message names no team. With a number and a type it concerns our own side, which "(init l
    // ok)" made the left one.
    out = parse("(change_player_type 2 3)");
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(agent().world().playerTypeId(LEFT, 2), 3);

    out = parse("(clang (ver (p \"Opp\" 1) 7 8))");
    EXPECT_EQ(out.out + out.err, "");

    // Each parameter message is checked twice: the agent's counter shows that the handler ran, the
    // shared parameter object shows that the value was really read.
    out = parse("(server_param (say_coach_msg_size 64))");
    EXPECT_EQ(agent().serverParamCount(), 1);
    EXPECT_EQ(ServerParam::instance().sayCoachMsgSize(), 64);

    out = parse("(player_param (player_types 18))");
    EXPECT_EQ(agent().playerParamCount(), 1);
    EXPECT_EQ(PlayerParam::instance().playerTypes(), 18);

    out = parse(player_type);
    EXPECT_EQ(agent().playerTypeCount(), 1);
    EXPECT_EQ(PlayerTypeSet::instance().playerTypeMap().count(1), 1u);

    // The stamp is still [0, 1]: of all the messages since the init, only the view moved the
    // clock, and the referee's message for cycle 0 left the stopped count alone.
    const std::string prefix = "Quenda_base coach: [0, 1]";
    out = parse("(ok eye on)");
    EXPECT_EQ(out.out, prefix + " recv (ok eye on)\n");
    // These replies are printed like the acknowledgement above, but on stderr instead of stdout.
    for (const char* msg : {"(error unknown_command)", "(warning no_such_player)", "(score 10 1 0)",
                            "(include anything)"}) {
        SCOPED_TRACE(msg);
        out = parse(msg);
        EXPECT_EQ(out.err, prefix + " recv " + msg + "\n");
        EXPECT_EQ(out.out, "");
    }

    // "(think)" is owed a "(done)" at the next decision.
    out = parse("(think)");
    // Parsing "(think)" sends nothing by itself; the answer goes out from action(), so a server
    // waiting for "(done)" gets it only after the decision was made.
    EXPECT_TRUE(server().receivesNothing());
    capture([&] { agent().action(); });
    EXPECT_EQ(receive(), "(done)");
}

// Most rows are near misses of known beginnings: "(see_global)" and "(hear)" lack the blank that
// comes before a cycle, and "(thinking)" shares its first letters with "(think)". The expected
// stamp is [-1, 0] although currentTime() equals GameTime(0, 0); once an init has been accepted,
// the same clock is printed as [0, 0].
TEST_F(CoachAgentDispatchTest, UnknownBeginningIsPrintedAndDropped)
{
    for (const char* msg : {"(foo)", "(see_global)", "(hear)", "(thinking)", "(ok)", "see_global 1", ""}) {
        SCOPED_TRACE(msg);
        const Output out = parse(msg);
        EXPECT_EQ(out.err, std::string("Quenda_base coach: [-1, 0] received unsupported Message : [") + msg + "]\n");
        EXPECT_EQ(agent().currentTime(), GameTime(0, 0));
    }
}

// Here the beginning is known but no number follows it. The handler must give up before reading
// further: "(hear referee play_on)" holds a valid play mode, yet the mode stays BeforeKickOff.
TEST_F(CoachAgentDispatchTest, MessageWithoutCycleIsDropped)
{
    for (const char* msg : {"(see_global x)", "(hear referee play_on)", "(see_global ", "(hear -)"}) {
        SCOPED_TRACE(msg);
        const Output out = parse(msg);
        EXPECT_EQ(out.err,
                  std::string("Quenda_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[") + msg + "]\n");
        EXPECT_EQ(agent().currentTime(), GameTime(0, 0));
        EXPECT_EQ(agent().world().gameMode().type(), GameMode::BeforeKickOff);
    }
}

// A cycle the clock could not step from (one past the largest long, say)
// is refused like a missing one, and so is any cycle outside 0 to
// 10,000,000; the clock keeps its time.
TEST_F(CoachAgentDispatchTest, CycleOutsideTheGameIsRefused)
{
    struct Row {
        std::string msg;
        bool accepted;
    };
    // The first row is the largest 64-bit long, which has no successor; the second is one more,
    // does not fit a long at all and so is written out as text. The others sit on both sides of
    // the limits: 10000000 is the last cycle taken and 10000001 the first refused.
    const Row rows[] = {
        {seeGlobal(9223372036854775807L), false},
        {"(see_global 9223372036854775808 ((b) 0 0 0 0))", false},
        {seeGlobal(-1), false},
        {seeGlobal(10000001), false},
        {"(hear 10000001 referee play_on)", false},
        {"(hear -5 referee play_on)", false},
        {seeGlobal(10000000), true},
        {"(hear 10000000 referee play_on)", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        // Each row needs a clock at [0, 0], or a refused message could not be told from one that
        // left an earlier row's time in place.
        freshAgent();
        const Output out = parse(row.msg);
        // For accepted rows only the absence of the time error is asked, so other output does not
        // fail the test.
        if (row.accepted) {
            EXPECT_EQ(out.err.find("failed to parse time"), std::string::npos) << out.err;
            EXPECT_EQ(agent().currentTime().cycle(), 10000000);
        } else {
            EXPECT_EQ(out.err, "Quenda_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[" + row.msg + "]\n");
            EXPECT_EQ(agent().currentTime(), GameTime(0, 0));
        }
    }

    // The largest cycle, then cycle 1: refused, then taken as the next step.
    freshAgent();
    // Had the huge cycle been stored, the step to cycle 1 would look like a jump backwards. Since
    // it was refused, the clock goes from 0 to [1, 0], and the world model's see time shows that
    // the second view was merged.
    parse(seeGlobal(9223372036854775807L));
    const Output out = parse(seeGlobal(1));
    EXPECT_EQ(agent().currentTime(), GameTime(1, 0));
    EXPECT_EQ(agent().world().seeTime(), GameTime(1, 0));
    EXPECT_EQ(out.err.find("failed to parse time"), std::string::npos) << out.err;
}

// A cycle is read whatever its form: leading zeros, a blank or a sign
// before it, text right after it; out of range it is refused.
TEST_F(CoachAgentDispatchTest, CycleIsReadWhateverItsForm)
{
    struct Row {
        const char* cycle;
        long expected;  // -1: refused
    };
    // The value decides, not the number of digits: "010000000" has nine characters and is taken as
    // 10000000, while "99999999" has only eight and is refused. "0000000010000001" is one past the
    // limit once its zeros are dropped, and "12x" is read as 12.
    const Row rows[] = {
        {"12", 12},        {"00000012", 12},  {"000000012", 12},        {" 12", 12},
        {"+12", 12},       {"-0", 0},         {"99999999", -1},         {"010000000", 10000000},
        {"10000000", 10000000}, {"0000000010000001", -1}, {"12x", 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cycle);
        // Both message kinds that carry a cycle must read it alike. The second character of the
        // head, 's' for "(see_global ", picks the matching rest of the message.
        for (const std::string& head : {std::string("(see_global "), std::string("(hear ")}) {
            freshAgent();
            const std::string msg = head + row.cycle + (head[1] == 's' ? " ((b) 0 0 0 0))" : " referee play_on)");
            const Output out = parse(msg);
            if (row.expected >= 0) {
                EXPECT_EQ(out.err.find("failed to parse time"), std::string::npos) << out.err;
                EXPECT_EQ(agent().currentTime().cycle(), row.expected);
            } else {
                EXPECT_EQ(out.err, "Quenda_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[" + msg + "]\n");
                EXPECT_EQ(agent().currentTime(), GameTime(0, 0));
            }
        }
    }
}

// A player_param message with huge counts must not make the coach fill
// memory, whether the values are refused on reading or reach the model.
TEST_F(CoachAgentDispatchTest, HugePlayerCountsStayBounded)
{
    // 2000000000 still fits a 32-bit int, so the counts cannot be relied on to fail as unreadable
    // numbers. The two views that follow let the world model work with whatever it kept, before
    // the sizes of its lists are compared with its fixed limits.
    parseAll({"(init l ok)", "(player_param (player_types 2000000000)(pt_max 2000000000)(subs_max 2000000000))",
              seeGlobal(0), seeGlobal(0)});
    EXPECT_LE(agent().world().availablePlayerTypeId().size(), GlobalWorldModel::MAX_AVAILABLE_TYPES);
    EXPECT_LE(agent().world().playerTypeUsedCountRight().size(),
              static_cast<std::size_t>(GlobalWorldModel::MAX_PLAYER_TYPES));
}

// A player type numbered far past the server's count, then opponents
// moving under analysis (the input a fuzzer found: the analyzer sized a list
// by that id and asked for gigabytes).
TEST_F(CoachAgentDispatchTest, TypeIdPastTheCountOfTypesIsRefused)
{
    // Builds a view in which the opponent's number 2 stands at x with a speed of 0.2 along x. The
    // calls below move it from 10.0 to 10.2 to 10.4 in successive cycles, so position and speed
    // agree and it plainly moves.
    const auto view = [](long cycle, double x) {
        return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
               + " ((p \"Ours\" 1) -10 0 0 0 0 0) ((p \"Theirs\" 2) " + std::to_string(x)
               + " 5 0.2 0 0 0))";
    };
    const Output out = parseAll({"(init l ok)", "(player_type (id 1666669845) (player_speed_max 1.05))",
                                 "(hear 0 referee play_on)", view(1, 10.0), view(2, 10.2), view(3, 10.4)});
    // Three things are checked: the id is refused aloud, it leaves no entry in the type map, and
    // the views after it are still processed, as the clock has reached cycle 3.
    EXPECT_NE(out.err.find("PlayerTypeSet: player type id 1666669845 out of range"), std::string::npos);
    EXPECT_EQ(PlayerTypeSet::instance().playerTypeMap().count(1666669845), 0u);
    EXPECT_EQ(agent().currentTime().cycle(), 3);
}

// Every kind of message a real game brings, cut at every length: the
// dispatch never overruns or crashes, and the clock only ever takes a cycle
// the message really held.
TEST_F(CoachAgentDispatchTest, CutMessagesNeverOverrun)
{
    std::vector<std::string> samples;
    std::vector<std::string> kinds_seen;
    // Keeps the first recorded line of each kind, where the kind is the text up to the first blank
    // or closing parenthesis: "(see_global 0 ..." gives "(see_global" and "(think)" gives
    // "(think". Cutting each line of the recording at each length would cost far more and mostly
    // repeat itself.
    for (const std::string& line : test::dataLines("game_200_cycles_received.txt")) {
        const std::string kind = line.substr(0, line.find_first_of(" )"));
        if (std::find(kinds_seen.begin(), kinds_seen.end(), kind) == kinds_seen.end()) {
            kinds_seen.push_back(kind);
            samples.push_back(line);
        }
    }
    // Guards the test itself: with a missing or thin recording, the loops below would pass without
    // having tried much.
    ASSERT_GE(samples.size(), 8u);
    // Only one "(hear" line and one "(ok" line can come from the recording, so further forms of
    // these, which take other paths after the shared beginning, are added by hand.
    for (const char* extra : {"(hear 12 referee yellow_card_r_7)", "(hear 12 (p \"Quenda_base\" 7 goalie) \"b00000\")",
                              "(change_player_type 3 5)", "(ok team_graphic 3 4)", "(ok compression 0)",
                              "(ok team_names (team l A) (team r B))", "(error unknown_command)"}) {
        samples.emplace_back(extra);
    }

    ASSERT_TRUE(initAgent({"--version", "14"}));
    for (const std::string& full : samples) {
        SCOPED_TRACE(full.substr(0, 40));
        // The range includes both ends: a length of 0 gives the empty message and full.size() the
        // whole one. One agent takes all the cuts, so its clock carries over from one to the next.
        for (std::size_t n = 0; n <= full.size(); ++n) {
            const std::string cut = full.substr(0, n);  // its own buffer, so ASan sees its end
            // This must be a copy. currentTime() returns a reference to the agent's clock, which
            // would change during the parse and make the comparison below compare the clock with
            // itself.
            const GameTime before = agent().currentTime();
            parse(cut);
            const GameTime& now = agent().currentTime();
            ASSERT_GE(now.cycle(), 0);
            ASSERT_LE(now.cycle(), 10000000);
            // The new cycle is looked for in the full message, not in the cut one. A cut through
            // the number may yield a shorter one, 1 from "(hear 12 ...", but its digits still
            // occur in the whole text; a number read from beyond the buffer would most likely not.
            if (now.cycle() != before.cycle()) {
                ASSERT_NE(full.find(std::to_string(now.cycle())), std::string::npos) << cut;
            }
        }
    }
}

// Noise after every beginning the dispatch knows: never an overrun or a
// crash, never a cycle outside the game.
TEST_F(CoachAgentDispatchTest, GarbageNeverOverruns)
{
    // The list goes deeper than the first word, as in "(hear 3 referee ", so that the noise also
    // reaches the parsers behind the cycle and the sender. The empty beginning passes the noise on
    // its own.
    const char* const beginnings[] = {"(see_global ", "(hear ", "(hear 3 referee ", "(hear 3 (p ", "(think)",
                                      "(change_player_type ", "(clang ", "(player_type ", "(player_param ",
                                      "(server_param ", "(ok ", "(ok team_graphic ", "(ok compression ",
                                      "(error ", "(warning ", "(score ", "(init ", "(include ", ""};
    const std::string alphabet = "()\" 0123456789.-+elrpkyoxabc_\t";
    test::RandomText garbage(alphabet, 80, 20240611u);

    ASSERT_TRUE(initAgent());
    parse("(init l ok)");  // the audio sensor then reads our players' messages
    // Each tail is tried behind all 19 beginnings, 5700 messages in all, on one agent. State
    // builds up from message to message, so a failure may need the messages before it, not just
    // the one in the trace.
    for (int i = 0; i < 300; ++i) {
        const std::string tail = garbage.next();
        for (const char* beginning : beginnings) {
            const std::string msg = beginning + tail;
            SCOPED_TRACE(msg);
            parse(msg);
            ASSERT_GE(agent().currentTime().cycle(), 0);
            ASSERT_LE(agent().currentTime().cycle(), 10000000);
        }
    }
}

// --- the clock -------------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, ViewsBeforeKickOffCountStoppedSteps)
{
    openDebugLog();
    Output out = parse(seeGlobal(0));
    EXPECT_EQ(agent().currentTime(), GameTime(0, 1));
    // A message heard at the same cycle must not count as a stopped step; only views do. Otherwise
    // the number of players talking would shift the clock.
    out = parse("(hear 0 (p \"Opp\" 1) \"R1t1\")");
    EXPECT_EQ(agent().currentTime(), GameTime(0, 1));
    out = parse(seeGlobal(0));
    EXPECT_EQ(agent().currentTime(), GameTime(0, 2));
    EXPECT_EQ(out.err, "");

    const std::string log = debugLog();
    EXPECT_EQ(countOf(log, "CYCLE 0-1 -------------------- stopped time was updated by see_global\n"), 1) << log;
    EXPECT_EQ(countOf(log, "CYCLE 0-2 -------------------- stopped time was updated by see_global\n"), 1) << log;
    // Counting the bare word shows that the heard message wrote no cycle line of its own: two
    // views, two lines.
    EXPECT_EQ(countOf(log, "CYCLE"), 2) << log;
}

TEST_F(CoachAgentDispatchTest, LeavingAStoppedCycleChecksTheNextCycle)
{
    struct Row {
        long cycle;
        bool reported;
    };
    // The clock stands at cycle 5, so 6 is the one step that needs no remark. Both a gap (7) and a
    // step back (4) are reported, yet the clock still takes the cycle it was given.
    const Row rows[] = {{7, true}, {6, false}, {4, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cycle);
        freshAgent();
        openDebugLog();
        // Play-on and a view bring the clock to [5, 0], the goal stops play at cycle 5, and the
        // three views of that cycle raise the stopped count to 3.
        parseAll({"(hear 0 referee play_on)", seeGlobal(5), "(hear 5 referee goal_l_1)", seeGlobal(5), seeGlobal(5),
                  seeGlobal(5)});
        // The expected report quotes [5, 3], so the rest of the row means nothing if this start is
        // not reached.
        ASSERT_EQ(agent().currentTime(), GameTime(5, 3));

        const Output out = parse(seeGlobal(row.cycle));
        EXPECT_EQ(agent().currentTime(), GameTime(row.cycle, 0));
        const std::string line = "coach: server cycle stopped mode: previous server time is incorrect?? [5, 3] -> "
                                 + std::to_string(row.cycle);
        EXPECT_EQ(hasLine(out.err, line), row.reported) << out.err;
        if (!row.reported) {
            EXPECT_EQ(out.err, "");
        }

        // The same remark goes to the debug log, written there with round brackets, (5, 3),
        // instead of square ones. The line about returning from the stop is logged in all three
        // rows, whether the step was right or not.
        const std::string log = debugLog();
        const std::string cycle = std::to_string(row.cycle);
        EXPECT_EQ(countOf(log, "CYCLE " + cycle + "-0 -------------------- return from cycle stop\n"), 1) << log;
        EXPECT_EQ(countOf(log, "server cycle stopped mode: previous server time is incorrect??  (5, 3) -> "
                                   + std::to_string(row.cycle) + "\n"),
                  row.reported ? 1 : 0)
            << log;
    }
}

TEST_F(CoachAgentDispatchTest, DuringPlayOnEachCycleHasStoppedCountZero)
{
    openDebugLog();
    // The clock reaches cycle 10 by the heard message, before the view of that cycle comes. The
    // view then finds the time already set, and even a second view of cycle 10 adds no stopped
    // step while play is on.
    Output out = parseAll({"(hear 0 referee play_on)", seeGlobal(9), "(hear 10 (p \"Opp\" 1) \"x\")", seeGlobal(10)});
    EXPECT_EQ(agent().currentTime(), GameTime(10, 0));
    out = parse(seeGlobal(10));
    EXPECT_EQ(agent().currentTime(), GameTime(10, 0));

    const std::string log = debugLog();
    EXPECT_EQ(countOf(log, "CYCLE 9-0  -------------------------------------------------\n"), 1) << log;
    // Three messages carried cycle 10, but its heading is written once, when the clock first gets
    // there.
    EXPECT_EQ(countOf(log, "CYCLE 10-0  -------------------------------------------------\n"), 1) << log;
}

TEST_F(CoachAgentDispatchTest, ViewIsMergedIntoTheWorldModel)
{
    parse("(init l ok)");
    // The player bears our own team's name, which is why it is expected among the teammates. The
    // ball keeps its x of 1.0, and the see time is the stepped clock, [0, 1], not the bare cycle
    // of the message.
    const Output out =
        parse("(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 0 0) ((p \"Quenda_base\" 2) -12 4 0 0 0 0))");
    EXPECT_EQ(agent().world().seeTime(), GameTime(0, 1));
    EXPECT_DOUBLE_EQ(agent().world().ballPos().x, 1.0);
    ASSERT_NE(agent().world().teammate(2), nullptr);
}

// --- the referee --------------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, CardsReachTheWorldModel)
{
    // Play is on before the cards come, so the last check can show that a card, though it arrives
    // by the same referee message as a play mode, leaves the mode alone.
    parseAll({"(init l ok)", "(hear 0 referee play_on)"});
    const Output out = parseAll({"(hear 100 referee yellow_card_r_7)", "(hear 101 referee red_card_l_3)"});
    EXPECT_EQ(out.err, "");
    EXPECT_TRUE(agent().world().isYellowCarded(RIGHT, 7));
    EXPECT_TRUE(agent().world().isRedCarded(LEFT, 3));
    EXPECT_EQ(agent().world().gameMode().type(), GameMode::PlayOn);
}

TEST_F(CoachAgentDispatchTest, UnreadableRefereeMessagesArePrinted)
{
    struct Row {
        const char* msg;
        std::string line;
        const char* world_line;  // the world model's own refusal, if it was asked
    };
    const std::string prefix = "Quenda_base coach: [-1, 0]";
    // The two card rows fail on the side letter and on the missing number. In both the world model
    // is asked all the same and prints its own refusal, so stderr holds more than the agent's
    // line. The other rows never get that far.
    const Row rows[] = {
        {"(hear 0 referee yellow_card_x)",
         prefix + " could not parse the yellow card message [(hear 0 referee yellow_card_x)]",
         "(GlobalWorldModel::setYellowCard)"},
        {"(hear 0 referee red_card_l)", prefix + " could not parse the red card message [(hear 0 referee red_card_l)]",
         "(GlobalWorldModel::setRedCard)"},
        {"(hear 0 referee what_is_this)", prefix + " Unknown playmode string.what_is_this", nullptr},
        {"(hear 0 referee )", prefix + " ***ERROR*** Failed to scan playmode.(hear 0 referee )", nullptr},
        {"(hear 0 ", prefix + " Error. failed to parse audio sender. [(hear 0 ", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        const Output out = parse(row.msg);
        EXPECT_TRUE(hasLine(out.err, row.line)) << out.err;
        if (row.world_line) {
            EXPECT_NE(out.err.find(row.world_line), std::string::npos) << out.err;
        } else {
            // With no world model line to expect, the whole of stderr must be this one line, which
            // also rules out a second report of the same fault.
            EXPECT_EQ(out.err, row.line + "\n");
        }
        EXPECT_EQ(agent().world().gameMode().type(), GameMode::BeforeKickOff);
    }
}

TEST_F(CoachAgentDispatchTest, TrainingWordIsNotedSilently)
{
    parse("(hear 0 referee play_on)");
    const Output out = parse("(hear 12 referee training)");
    EXPECT_EQ(out.out + out.err, "");
    EXPECT_EQ(agent().world().trainingTime(), GameTime(12, 0));
}

// Compare the test of the silent server: there a game that merely stops being heard ends with exit
// status 1, here "time_over" makes the same end of the connection a success with status 0.
TEST_F(CoachAgentDispatchTest, TimeOverSaysByeAndEndsTheRun)
{
    connect();
    serverSends({"(init l ok)"});
    EXPECT_EQ(receive(), "(eye on)");
    const Output out = serverSends({"(hear 6000 referee time_over)"});
    EXPECT_EQ(receive(), "(bye)");
    EXPECT_FALSE(client().isServerAlive());
    // handleExit() runs after the "(bye)" has been received, and the last check of this test shows
    // that it does not send a second one.
    const Output exit = capture([&] { agent().handleExit(); });
    // The run's summary, then the finish line.
    EXPECT_EQ(exit.out.find("Quenda_base coach: summary of the run (last cycle 6000)\n"), 0u) << exit.out;
    const std::string finished = "Quenda_base coach: finished.\n";
    EXPECT_EQ(exit.out.substr(exit.out.size() - finished.size()), finished);
    EXPECT_EQ(agent().exitStatus(), 0);
    EXPECT_TRUE(server().receivesNothing());
}

// --- players' messages ---------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, PlayersAreHeardOnlyWithHearSay)
{
    struct Row {
        const char* hear_say;
        std::size_t heard;
    };
    // The clock moves to cycle 1 in both rows, because the time is read from any heard message;
    // the option only settles whether the player's words are kept.
    for (const Row& row : {Row{"on", 1u}, Row{"off", 0u}}) {
        SCOPED_TRACE(row.hear_say);
        freshAgent();
        ASSERT_TRUE(initAgent({"--hear_say", row.hear_say}));
        parse("(init l ok)");
        const Output out = parse("(hear 1 (p \"Quenda_base\" 2) \"L2t1\")");
        EXPECT_EQ(agent().currentTime(), GameTime(1, 0));
        EXPECT_EQ(agent().audioSensor().teammateMessages().size(), row.heard);
    }
}

// --- player type changes -----------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, PlayerTypeChangesOfBothTeams)
{
    parse("(init r ok)");
    // After "(init r ok)" we are the right side. A message with number and type sets our player,
    // while one with a number alone is about the opponent, whose new type stays unknown and is
    // stored as -1. Extra blanks and tabs between the numbers do no harm.
    Output out = parse("(change_player_type 2 3)");
    EXPECT_EQ(agent().world().playerTypeId(RIGHT, 2), 3);
    out = parse("(change_player_type 4)");
    EXPECT_EQ(agent().world().playerTypeId(LEFT, 4), -1);
    out = parse("(change_player_type  5\t1 )");
    EXPECT_EQ(agent().world().playerTypeId(RIGHT, 5), 1);

    // The acknowledgement of our own command changes nothing; it is
    // printed beside the decisions.
    const int before = agent().world().playerTypeId(RIGHT, 6);
    out = parse("(ok change_player_type 6 2)");
    EXPECT_EQ(out.out, "Quenda_base coach: [0, 0] recv (ok change_player_type 6 2)\n");
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(agent().world().playerTypeId(RIGHT, 6), before);

    // A field that is missing or not a number is refused with a line that has no coach prefix or
    // time. The acknowledgement goes through the same check, so "goalie" in place of a type is
    // reported too.
    for (const char* msg : {"(change_player_type x)", "(change_player_type )", "(ok change_player_type 1 goalie)"}) {
        SCOPED_TRACE(msg);
        out = parse(msg);
        EXPECT_EQ(out.err, std::string(" ***ERROR*** parse error. ") + msg + "\n");
    }
}

// --- acknowledgements and printed replies -------------------------------------------------------

TEST_F(CoachAgentDispatchTest, AcknowledgementsArePrintedOrApplied)
{
    connect();
    const std::string prefix = "Quenda_base coach: [-1, 0]";
    struct Row {
        const char* msg;
        std::string out;
    };
    // Long answers, to look and check_ball, are shortened to their beginning and "...". An
    // unreadable compression level is dropped without a word. The expected text follows the
    // printed lines exactly, including the missing blank before "recv" in the look row.
    const Row rows[] = {
        {"(ok say)", prefix + " recv (ok say)\n"},
        {"(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))", prefix + "recv (ok look ...\n"},
        {"(ok check_ball 0 in_field)", prefix + " recv (ok check_ball ...\n"},
        {"(ok eye on)", prefix + " recv (ok eye on)\n"},
        {"(ok eye off)", prefix + " recv (ok eye off)\n"},
        {"(ok compression x)", ""},
        {"(ok unknown thing)", prefix + " recv (ok unknown thing)\n"},
        {"(ok team_names (team l A))", prefix + " recv (ok team_names (team l A))\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        const Output out = parse(row.msg);
        EXPECT_EQ(out.out, row.out);
        EXPECT_EQ(out.err, "");
        // Holds for each row, the one with "(ok compression x)" included: the level changes only
        // on a readable number, as the message at the end of the test shows.
        EXPECT_EQ(client().compressionLevel(), 0);
    }
    // The last row named only the left team, so that name is applied and the right one stays
    // empty; a full message then replaces both.
    EXPECT_EQ(agent().world().teamNameLeft(), "A");
    EXPECT_EQ(agent().world().teamNameRight(), "");

    Output out = parse("(ok team_names (team l Quenda_base) (team r Opp))");
    EXPECT_EQ(agent().world().teamNameLeft(), "Quenda_base");
    EXPECT_EQ(agent().world().teamNameRight(), "Opp");

    out = parse("(ok compression 9)");
    EXPECT_EQ(out.out, prefix + " set compression level 9\n");
    EXPECT_EQ(client().compressionLevel(), 9);
}

// --- parameters --------------------------------------------------------------------------------

// Only tiles of the graphic's 32 x 8 grid can be acknowledged, so the set
// of acknowledged tiles cannot grow past 256 entries.
TEST_F(CoachAgentDispatchTest, TeamGraphicAcknowledgementsStayOnTheGrid)
{
    struct Row {
        const char* msg;
        bool accepted;
    };
    // Columns run from 0 to 31 and rows from 0 to 7, so (31, 7) is the last tile taken, and 32 or
    // 8 is one too far. The largest int is tried as well, and a message with only one number.
    const Row rows[] = {
        {"(ok team_graphic 0 0)", true},
        {"(ok team_graphic 31 7)", true},
        {"(ok team_graphic 32 0)", false},
        {"(ok team_graphic 0 8)", false},
        {"(ok team_graphic 2147483647 2147483647)", false},
        {"(ok team_graphic -1 0)", false},
        {"(ok team_graphic 3)", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        const Output out = parse(row.msg);
        EXPECT_EQ(out.out, row.accepted ? "" : std::string("Quenda_base coach: [-1, 0] recv illegal message. ")
                                                   + row.msg + "\n");
    }
    // Comparing the whole set, not only its size, shows that no refused tile was stored in some
    // altered form.
    EXPECT_EQ(agent().teamGraphicOKSet(), (CoachAgent::TeamGraphicOKSet{{0, 0}, {31, 7}}));
}

TEST_F(CoachAgentDispatchTest, SlowServerLengthensTheWaitInterval)
{
    struct Row {
        const char* params;
        long interval;
    };
    // A factor above 1 gives 50 ms times the factor, so 2 gives 100. In synchronous mode, or with
    // a factor of 1, the interval stays at 10 ms. The last row needs 100,000,000,000, far beyond
    // 32 bits, so the product has to be formed in a long.
    const Row rows[] = {
        {"(server_param (slow_down_factor 2))", 100},
        {"(server_param (slow_down_factor 3)(synch_mode 1))", 10},
        {"(server_param (slow_down_factor 1))", 10},
        {"(server_param (slow_down_factor 2000000000))", 50L * 2000000000L},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params);
        freshAgent();
        // The server parameters are one shared object that outlives the agent. Without the reset,
        // the synch_mode of the second row would still hold in the later ones, and the last would
        // give 10 ms.
        ServerParam::instance().setDefaultParam();
        ASSERT_TRUE(initAgent());
        const Output out = parse(row.params);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(client().intervalMSec(), row.interval);
        EXPECT_EQ(agent().serverParamCount(), 1);
    }
}

// --- time-outs -------------------------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, ServerSilentDuringTheGameCountsAsGone)
{
    struct Step {
        int waited_msec;
        bool check_ball;
        bool alive;
        const char* err;
    };
    struct Row {
        const char* use_eye;
        std::vector<Step> steps;
    };
    // The wait must be exceeded, not just reached: 5000 ms passes and 5050 ms does not. Without
    // the eye a quiet server may simply have nothing to send, so the coach asks with
    // "(check_ball)" after the first 5 s and gives up only after twice that time.
    const Row rows[] = {
        {"on",
         {{5000, false, true, ""},
          {5050, false, false,
           "Quenda_base coach: [12, 0] ***ERROR*** the server went away before the end of the game: nothing heard "
           "for 5 s; last cycle 12. server down??\n"}}},
        {"off",
         {{5000, false, true, ""},
          {5050, true, true, ""},
          {10000, true, true, ""},
          {10050, false, false,
           "Quenda_base coach: [12, 0] ***ERROR*** the server went away before the end of the game: nothing heard "
           "for 10 s; last cycle 12. server down??\n"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.use_eye);
        freshAgent();
        connect({"--use_eye", row.use_eye, "--server_wait_seconds", "5"});
        serverSends({"(init l ok)", "(hear 12 referee play_on)"});
        if (std::string(row.use_eye) == "on") {
            EXPECT_EQ(receive(), "(eye on)");
        }
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.waited_msec);
            // The first argument is worked out as if each time-out lasted 50 ms: 5050 ms makes 101
            // of them.
            const Output out = capture([&] { agent().handleTimeout(step.waited_msec / 50, step.waited_msec); });
            EXPECT_EQ(out.err, step.err);
            EXPECT_EQ(client().isServerAlive(), step.alive);
            if (step.check_ball) {
                EXPECT_EQ(receive(), "(check_ball)");
            }
            // One call sends at most one question, and giving up sends nothing at all.
            EXPECT_TRUE(server().receivesNothing());
        }
        // A game that did not end is no success.
        EXPECT_EQ(agent().exitStatus(), 1);
    }
}

// The whole run: the server answers the init and falls silent while a
// sender on 127.0.0.2 sends a datagram every 30 ms. The coach still gives
// up after server_wait_seconds instead of running as long as the flood.
TEST_F(CoachAgentDispatchTest, ForeignFloodDoesNotKeepADeadServerAlive)
{
    ASSERT_TRUE(initAgent({"--server_wait_seconds", "1"})) << last.err;
    // Another loopback address makes the sender differ from the server by address, while its
    // datagrams still reach the coach's own port.
    testing_support::LoopbackPeer stranger("127.0.0.2");
    ASSERT_TRUE(stranger.ok()) << "cannot bind 127.0.0.2";

    std::atomic<bool> done{false};
    std::atomic<bool> flooding{false};
    // No ASSERT may stand between here and the join: it would return from the test and destroy a
    // running thread, which ends the whole program. If the handshake fails, the thread returns
    // early and flood_went_on reports it.
    std::thread peer([&] {
        if (!server().receive() || !server().reply(std::string("(init l ok)") + '\0')) return;
        flooding = true;
        // The flood ends by itself after 5 s. Should it keep the coach alive, run() would still
        // return about a second later and fail the limit of 4000 ms, instead of hanging the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < end) {
            stranger.sendTo(std::string("(hear 1 referee play_on)") + '\0', server().lastSenderPort());
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        flooding = false;
    });

    const auto start = std::chrono::steady_clock::now();
    const Output out = capture([&] { client().run(&agent()); });
    const long ran_msec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    // Read before done is set: after that the thread clears the flag, and the test could no longer
    // tell whether the flood had outlasted the coach.
    const bool flood_went_on = flooding;
    done = true;
    peer.join();

    EXPECT_TRUE(flood_went_on);
    EXPECT_LT(ran_msec, 4000);
    // Cycle 0 in this line shows more than the timing does: the stranger's messages carried cycle
    // 1, so none of them reached the clock. Our side, set by the server's own answer, shows that
    // the real messages did.
    EXPECT_TRUE(hasLine(out.err, "Quenda_base coach: [0, 0] ***ERROR*** the server went away before the end of the "
                                 "game: nothing heard for 1 s; last cycle 0. server down??"))
        << out.err;
    EXPECT_EQ(agent().exitStatus(), 1);
    EXPECT_EQ(agent().world().ourSide(), LEFT);
}

TEST_F(CoachAgentDispatchTest, TimeoutDecidesOnceTheViewIsInOrTheWaitIsLong)
{
    struct Row {
        bool view;
        int slow_down_factor;
        int waited_msec;
        bool decides;
    };
    // With a view in, 10 ms is enough whatever the factor. Without one, the wait grows with the
    // factor: at 1 the coach holds at 10 ms and decides at 20, at 2 it holds at 20 and decides at
    // 40. With the huge factor, 4000 ms is still far too short.
    const Row rows[] = {
        {true, 1, 10, true},   {false, 1, 10, false}, {false, 1, 20, true},
        {false, 2, 20, false}, {false, 2, 40, true},  {true, 2, 10, true},
        {false, 2000000000, 4000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.view << " " << row.slow_down_factor << " " << row.waited_msec);
        freshAgent();
        // The slow_down_factor of the row before would otherwise remain in the shared parameters.
        ServerParam::instance().setDefaultParam();
        ASSERT_TRUE(initAgent());
        // There is no connection in this test, so the client is marked alive by hand for the
        // time-outs to be acted on.
        client().setServerAlive(true);
        // Nothing is decided before the server has accepted the coach.
        capture([&] { agent().handleTimeout(1, 1000); });
        EXPECT_EQ(agent().actionCount(), 0);
        parse("(init l ok)");
        parse("(server_param (slow_down_factor " + std::to_string(row.slow_down_factor) + "))");
        parse("(hear 0 referee play_on)");
        if (row.view) {
            parse(seeGlobal(1));
        } else {
            // A player's message moves the clock to cycle 1 without bringing a view, which gives a
            // new time to decide on but nothing seen for it.
            parse("(hear 1 (p \"Opp\" 1) \"x\")");
        }
        const Output out = capture([&] { agent().handleTimeout(1, row.waited_msec); });
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(agent().actionCount(), row.decides ? 1 : 0);
        if (row.decides) {
            // Never twice for one time.
            capture([&] { agent().handleTimeout(2, row.waited_msec + 1000); });
            EXPECT_EQ(agent().actionCount(), 1);
        }
    }
}

TEST_F(CoachAgentDispatchTest, DecidesAtMostOncePerTime)
{
    capture([&] { agent().action(); });
    capture([&] { agent().action(); });
    EXPECT_EQ(agent().actionCount(), 1);
    parse(seeGlobal(0));
    capture([&] { agent().action(); });
    capture([&] { agent().action(); });
    parse(seeGlobal(1));
    capture([&] { agent().action(); });
    // A time is cycle and stopped count together, so [0, 1] is a new one after [0, 0] although the
    // cycle is the same. The repeated calls in between leave no entry.
    const std::vector<GameTime> expected = {GameTime(0, 0), GameTime(0, 1), GameTime(1, 0)};
    EXPECT_EQ(agent().actionTimes(), expected);
}

// --- the synchronous mode ---------------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, ThinkIsAnsweredWithDoneAfterOneDecision)
{
    connect();
    serverSends({"(init l ok)"});
    EXPECT_EQ(receive(), "(eye on)");

    // View and think in one batch: one decision, then "(done)".
    serverSends({"(hear 0 referee play_on)", seeGlobal(1), "(think)"});
    EXPECT_EQ(agent().actionCount(), 1);
    EXPECT_EQ(receive(), "(done)");

    // Decided already by a time-out: "(think)" only gets its "(done)".
    serverSends({seeGlobal(2)});
    capture([&] { agent().handleTimeout(1, 50); });
    EXPECT_EQ(agent().actionCount(), 2);
    EXPECT_TRUE(server().receivesNothing());
    serverSends({"(think)"});
    EXPECT_EQ(agent().actionCount(), 2);
    EXPECT_EQ(receive(), "(done)");
    EXPECT_TRUE(server().receivesNothing());

    // A batch without "(think)" decides nothing by itself.
    serverSends({seeGlobal(3)});
    EXPECT_EQ(agent().actionCount(), 2);
    EXPECT_TRUE(server().receivesNothing());
}

// Under load two views can arrive back to back, with no silence between
// them for a time-out decision. The time of the first is decided when the
// second comes, on what it had, before the second is taken; a replay of the
// log decides at the same points. The synchronous server's "(think)" says
// when to decide, so there nothing changes.
TEST_F(CoachAgentDispatchTest, AViewOfANewTimeDecidesTheTimeStillOwedFirst)
{
    testing_support::TempDir dir;
    struct Batch {
        std::vector<std::string> messages;
        bool timeout_after;
    };
    // In the first batch [0, 1] and [0, 2] are decided as the next view arrives and [0, 3] at the
    // time-out. The second batch has no time-out, so it decides cycle 1 on the arrival of cycle 2
    // and leaves 2 owed. The heard message in the third batch carries no new time and so triggers
    // nothing.
    const std::vector<Batch> batches = {
        {{seeGlobal(0), seeGlobal(0), seeGlobal(0)}, true},  // before kick-off: each view a new time
        {{"(hear 0 referee play_on)", seeGlobal(1), seeGlobal(2)}, false},
        {{seeGlobal(3), "(hear 3 (p \"Opp\" 1) \"x\")"}, true},  // 2 first, then 3 at the time-out
        {{seeGlobal(4)}, true},
    };
    const std::vector<GameTime> expected = {GameTime(0, 1), GameTime(0, 2), GameTime(0, 3), GameTime(1, 0),
                                            GameTime(2, 0), GameTime(3, 0), GameTime(4, 0)};
    connect({"--offline_logging", "--log_dir", dir.path()});
    serverSends({"(init l ok)"});
    for (const Batch& batch : batches) {
        const Output out = serverSends(batch.messages);
        EXPECT_EQ(out.err.find("missed an action"), std::string::npos) << out.err;
        if (batch.timeout_after) {
            capture([&] { agent().handleTimeout(1, 50); });
        }
    }
    EXPECT_EQ(agent().actionTimes(), expected);
    // The replay below reads from the same directory, so the recording agent is finalized before
    // the next one opens it.
    capture([&] { agent().finalize(); });

    // The replay decides at the same times.
    freshAgent();
    ASSERT_TRUE(initAgent({"--offline_client_mode", "--log_dir", dir.path()}));
    capture([&] {
        ASSERT_TRUE(agent().handleStartOffline());
        // The bound of 100 steps ends the loop even if the client never reports the end of the
        // log. A failed ASSERT in here leaves only the lambda, but the comparison of the times
        // below would then fail as well.
        for (int steps = 0; client().isServerAlive() && steps < 100; ++steps) agent().handleMessageOffline();
    });
    EXPECT_EQ(agent().actionTimes(), expected);

    // The synchronous server asks.
    freshAgent();
    connect();
    serverSends({"(init l ok)", "(server_param (synch_mode 1))", "(hear 0 referee play_on)"});
    // The same pair of views that forced a decision above decides nothing here. Cycle 1 is passed
    // over for good, and "(think)" decides only the time reached last, [2, 0].
    serverSends({seeGlobal(1), seeGlobal(2)});
    EXPECT_EQ(agent().actionCount(), 0);
    serverSends({"(think)"});
    EXPECT_EQ(agent().actionTimes(), std::vector<GameTime>{GameTime(2, 0)});
}

TEST_F(CoachAgentDispatchTest, BatchSpanningCyclesReportsAMissedAction)
{
    connect();
    parse("(hear 0 referee play_on)");
    // The report compares the clock before and after the whole batch, here [0, 0] and [3, 0], and
    // gives the number of messages. The text is matched exactly, with no blank between "received"
    // and the number.
    const Output out = serverSends({seeGlobal(1), seeGlobal(3)});
    EXPECT_TRUE(hasLine(out.err, "Quenda_base coach: parser used several steps -- missed an action!  received2 messages"
                                 "     start time=[0, 0] end time=[3, 0]"))
        << out.err;

    // A batch that moves the clock by a single cycle, from 3 to 4, is normal and must stay quiet.
    const Output next = serverSends({seeGlobal(4)});
    EXPECT_EQ(next.err.find("missed an action"), std::string::npos) << next.err;
}

TEST_F(CoachAgentDispatchTest, WithoutClientNothingIsDone)
{
    // Each of the three entry points checks for its client first and returns after one line, so
    // the time-out makes no decision either.
    const Output out = capture([&] {
        agent().handleMessage();
        agent().handleMessageOffline();
        agent().handleTimeout(1, 50);
    });
    EXPECT_EQ(out.err,
              "CoachAgent::handleMessage(). Client is not registered.\n"
              "CoachAgent::handleMessageOffline(). Client is not registered.\n"
              "CoachAgent::handleTimeout(). Client is not registered.\n");
    EXPECT_EQ(agent().actionCount(), 0);
}

// --- offline replay ------------------------------------------------------------------------------------

TEST_F(CoachAgentDispatchTest, ReplayDecidesAtTheRecordedThinkLines)
{
    testing_support::TempDir dir;
    // The log is written by hand: two views of cycle 0 before kick-off, each followed by a
    // recorded "(think)", with a blank line between the pairs that the replay has to pass over.
    test::writeFile(dir.path() + "/Quenda_base-coach.ocl",
                    "(init l ok)\n" + seeGlobal(0) + "\n(think)\n\n" + seeGlobal(0) + "\n(think)\n");
    ASSERT_TRUE(initAgent({"--offline_client_mode", "--debug", "--debug_system", "--log_dir", dir.path()}));
    Output out = capture([&] { EXPECT_TRUE(agent().handleStartOffline()); });
    int steps = 0;
    out = capture([&] {
        // The log has six lines, so 20 steps are ample; the bound only keeps a replay that never
        // ends from hanging the test.
        while (client().isServerAlive() && steps < 20) {
            agent().handleMessageOffline();
            ++steps;
        }
    });
    EXPECT_EQ(agent().world().ourSide(), LEFT);
    const std::vector<GameTime> expected = {GameTime(0, 1), GameTime(0, 2)};
    EXPECT_EQ(agent().actionTimes(), expected);
    // The times alone would not tell what set off the decisions. The debug log does: its line
    // about a think message appears once for each of the two recorded ones.
    EXPECT_EQ(countOf(test::readFile(dir.path() + "/Quenda_base-coach.log"),
                      "coach_agent: Got think message: decide action\n"),
              2);
}

}  // namespace
}  // namespace tolmo
