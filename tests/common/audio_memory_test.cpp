/*
 * Checks how AudioMemory files heard messages by kind and by game time. The tests call a setter
 * with a sender, some values and a GameTime, then read back that kind's list, its own time and the
 * overall last-heard time. Records that share a time gather in one list, and a different time
 * restarts it, while the player history runs on across times. The second group of tests uses a
 * fixture that sends the global logger's output to a temporary file and compares the exact text.
 * That logger outlives the fixture, so flags and file have to be reset after each test.
 */
#include "tolmo/common/audio_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/temp_file.h"
#include "tolmo/common/logger.h"

namespace tolmo {
namespace {

using test::TempFile;


// Collects what printDebug writes, so that a test can compare it as one string. The result is
// empty when no kind has a record to show.
std::string debugText(const AudioMemory& memory)
{
    std::ostringstream os;
    memory.printDebug(os);
    return os.str();
}

// Before anything is heard, the times stand at cycle -1. The messages in these tests use cycles
// from 0 up, so the unset value cannot be confused with a heard one.
TEST(AudioMemory, StartsEmptyWithUnsetTimes)
{
    const AudioMemory memory;
    const GameTime unset(-1, 0);
    EXPECT_TRUE(memory.ball().empty());
    EXPECT_TRUE(memory.recovery().empty());
    EXPECT_TRUE(memory.playerRecord().empty());
    // Taking addresses lets one loop cover all these accessors. It compiles because they return
    // references; an accessor changed to return by value would break this array.
    const GameTime* times[] = {
        &memory.ballTime(), &memory.passTime(), &memory.ourInterceptTime(),
        &memory.oppInterceptTime(), &memory.goalieTime(), &memory.playerTime(),
        &memory.offsideLineTime(), &memory.defenseLineTime(), &memory.waitRequestTime(),
        &memory.passRequestTime(), &memory.runRequestTime(), &memory.staminaTime(),
        &memory.recoveryTime(), &memory.dribbleTime(), &memory.freeMessageTime(), &memory.time(),
    };
    for (const GameTime* t : times) {
        EXPECT_EQ(unset, *t);
    }
    // Every kind's time equals the last-heard time, but every list is empty.
    EXPECT_EQ("", debugText(memory));
}

TEST(AudioMemory, ItemsOfOneTimeAccumulateAndANewTimeRenews)
{
    AudioMemory memory;
    // The first two balls carry the same time, so the second joins the first instead of replacing
    // it, and the list keeps the order of arrival.
    memory.setBall(3, Vector2D(1.0, 2.0), Vector2D(0.1, 0.2), GameTime(10, 0));
    memory.setBall(5, Vector2D(3.0, 4.0), Vector2D(0.3, 0.4), GameTime(10, 0));
    ASSERT_EQ(2u, memory.ball().size());
    EXPECT_EQ(3, memory.ball()[0].sender);
    EXPECT_EQ(Vector2D(1.0, 2.0), memory.ball()[0].pos);
    EXPECT_EQ(Vector2D(0.1, 0.2), memory.ball()[0].vel);
    EXPECT_EQ(5, memory.ball()[1].sender);
    EXPECT_EQ(GameTime(10, 0), memory.ballTime());
    // Noted before the list is renewed, so that the last check can tell a cleared vector from one
    // that gave its memory back.
    const std::size_t capacity = memory.ball().capacity();

    // Cycle 11 differs from the stored 10, so both earlier balls go and this one becomes element
    // 0.
    memory.setBall(7, Vector2D(5.0, 6.0), Vector2D(), GameTime(11, 0));
    ASSERT_EQ(1u, memory.ball().size());
    EXPECT_EQ(7, memory.ball()[0].sender);
    EXPECT_EQ(GameTime(11, 0), memory.ballTime());
    EXPECT_EQ(GameTime(11, 0), memory.time());
    EXPECT_GE(memory.ball().capacity(), capacity);  // reused, not released
}

// A GameTime has two parts, and both take part in the comparison. While the cycle stands at 10,
// the second part moving from 0 to 1 is enough to renew the list; comparing cycles alone would
// leave two balls here.
TEST(AudioMemory, AnotherStoppedStepIsANewTime)
{
    AudioMemory memory;
    memory.setBall(3, Vector2D(1.0, 2.0), Vector2D(), GameTime(10, 0));
    memory.setBall(5, Vector2D(3.0, 4.0), Vector2D(), GameTime(10, 1));
    ASSERT_EQ(1u, memory.ball().size());
    EXPECT_EQ(5, memory.ball()[0].sender);
    EXPECT_EQ(GameTime(10, 1), memory.ballTime());
}

// Renewal is per kind. The stamina of cycle 21 replaces the stamina of cycle 20 but must not
// disturb the recovery heard at cycle 20, which a reader can still date through recoveryTime().
TEST(AudioMemory, KindsNotHeardKeepTheirRecordsAndTimes)
{
    AudioMemory memory;
    memory.setRecovery(4, 0.8, GameTime(20, 0));
    memory.setStamina(4, 0.5, GameTime(20, 0));
    memory.setStamina(6, 0.7, GameTime(21, 0));

    ASSERT_EQ(1u, memory.recovery().size());
    EXPECT_EQ(4, memory.recovery()[0].sender);
    EXPECT_DOUBLE_EQ(0.8, memory.recovery()[0].rate);
    EXPECT_EQ(GameTime(20, 0), memory.recoveryTime());
    ASSERT_EQ(1u, memory.stamina().size());
    EXPECT_EQ(6, memory.stamina()[0].sender);
    EXPECT_EQ(GameTime(21, 0), memory.staminaTime());
    // The overall time follows the last item of whatever kind, so it reads 21 although the
    // recovery list still dates from 20.
    EXPECT_EQ(GameTime(21, 0), memory.time());
}

// The spoken number selects the list: up to 11 it is stored as it is under teammates, above 11 it
// goes to opponents with 11 taken off. The heard cycle is stored one lower in both lists, and a
// heard 0 stays 0.
TEST(AudioMemory, InterceptNumbersAboveElevenAreOpponents)
{
    AudioMemory memory;
    // Goes to the opponent list and stays there through cycle 31, since the two teammate records
    // at that time leave the opponents alone. The opponent record of cycle 32 then replaces it.
    memory.setIntercept(2, 15, 1, GameTime(30, 0));
    // A heard cycle of 0 tests the lower bound: the stored value must be 0 and not -1.
    memory.setIntercept(2, 3, 0, GameTime(31, 0));
    memory.setIntercept(5, 11, 6, GameTime(31, 0));
    memory.setIntercept(5, 12, 9, GameTime(32, 0));

    ASSERT_EQ(1u, memory.oppIntercept().size());  // the one of cycle 30 was renewed
    EXPECT_EQ(5, memory.oppIntercept()[0].sender);
    // Heard as 12, stored as 12 - 11 = 1; the heard cycle 9 becomes 8.
    EXPECT_EQ(1, memory.oppIntercept()[0].unum);
    EXPECT_EQ(8, memory.oppIntercept()[0].cycle);
    EXPECT_EQ(GameTime(32, 0), memory.oppInterceptTime());

    ASSERT_EQ(2u, memory.ourIntercept().size());
    EXPECT_EQ(2, memory.ourIntercept()[0].sender);
    EXPECT_EQ(3, memory.ourIntercept()[0].unum);
    EXPECT_EQ(0, memory.ourIntercept()[0].cycle);
    // 11 is the largest number that still counts as a teammate, so it is kept unchanged. Its heard
    // cycle 6 becomes 5.
    EXPECT_EQ(11, memory.ourIntercept()[1].unum);
    EXPECT_EQ(5, memory.ourIntercept()[1].cycle);
    // Each side has its own time: the opponent heard at cycle 32 does not move the teammates' time
    // past 31.
    EXPECT_EQ(GameTime(31, 0), memory.ourInterceptTime());
}

// The smallest case on the opponent side: number 15 becomes 4 and cycle 1 becomes 0. The teammate
// list stays empty and its time unset, so one call must not touch both sides.
TEST(AudioMemory, OpponentInterceptCountsOneCycleLess)
{
    AudioMemory memory;
    memory.setIntercept(2, 15, 1, GameTime(30, 0));
    ASSERT_EQ(1u, memory.oppIntercept().size());
    EXPECT_EQ(4, memory.oppIntercept()[0].unum);
    EXPECT_EQ(0, memory.oppIntercept()[0].cycle);
    EXPECT_TRUE(memory.ourIntercept().empty());
    EXPECT_EQ(GameTime(-1, 0), memory.ourInterceptTime());
}

// setPlayer has two overloads that feed the same list. The short one fills in body -360 and
// stamina -1, which a reader must test for before using those fields.
TEST(AudioMemory, PlayersWithAndWithoutBody)
{
    AudioMemory memory;
    memory.setPlayer(1, 4, Vector2D(-10.0, 5.0), GameTime(40, 0));
    memory.setPlayer(2, 14, Vector2D(20.0, -5.0), 45.0, 0.6, GameTime(40, 0));

    ASSERT_EQ(2u, memory.player().size());
    const AudioMemory::Player& plain = memory.player()[0];
    EXPECT_EQ(1, plain.sender);
    EXPECT_EQ(4, plain.unum);
    EXPECT_EQ(Vector2D(-10.0, 5.0), plain.pos);
    EXPECT_DOUBLE_EQ(-360.0, plain.body);
    EXPECT_DOUBLE_EQ(-1.0, plain.stamina);
    const AudioMemory::Player& full = memory.player()[1];
    // Unlike in the intercept records, an opponent keeps the number as heard here: 14 is stored as
    // 14, in the current list and in the history alike.
    EXPECT_EQ(14, full.unum);
    EXPECT_DOUBLE_EQ(45.0, full.body);
    EXPECT_DOUBLE_EQ(0.6, full.stamina);

    // The history pairs each record with the time it was heard, because its entries may come from
    // different times and playerTime() cannot date them all.
    ASSERT_EQ(2u, memory.playerRecord().size());
    EXPECT_EQ(GameTime(40, 0), memory.playerRecord()[0].first);
    EXPECT_EQ(4, memory.playerRecord()[0].second.unum);
    EXPECT_EQ(14, memory.playerRecord()[1].second.unum);
}

// Contrasts the two player stores. A new time empties the current list, while the history drops
// its oldest entry only once it already holds 30.
TEST(AudioMemory, PlayerHistoryKeepsTheLastThirty)
{
    AudioMemory memory;
    // 31 items are one more than the history holds, so exactly item 0 has to fall out. Items 0 and
    // 1 are heard at cycle 100, and item 30 at cycle 115.
    for (int i = 0; i < 31; ++i) {
        // Two per cycle: the current list renews, the history does not.
        memory.setPlayer(1, 1 + i % 22, Vector2D(i, 0.0), GameTime(100 + i / 2, 0));
    }
    ASSERT_EQ(30u, memory.playerRecord().size());
    // Entry k must be item k + 1: entry 0 is item 1 from cycle 100, and entry 29 is item 30 from
    // cycle 115. Checking time and position together shows that the pairs were not mixed up.
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const int i = k + 1;  // the first item was dropped
        EXPECT_EQ(GameTime(100 + i / 2, 0), memory.playerRecord()[k].first);
        EXPECT_EQ(Vector2D(i, 0.0), memory.playerRecord()[k].second.pos);
    }
    ASSERT_EQ(1u, memory.player().size());  // the 31st item opened cycle 115
    EXPECT_EQ(Vector2D(30.0, 0.0), memory.player()[0].pos);
}

TEST(AudioMemory, PlayerHistoryStaysInOrderOverManyWraps)
{
    AudioMemory memory;
    // With a limit of 30 this gives 97 items. The extra 7 make the run end away from a multiple of
    // the limit, so an order that is right only at such multiples would fail.
    const int heard = 3 * static_cast<int>(AudioMemory::MAX_PLAYER_RECORD) + 7;
    for (int i = 0; i < heard; ++i) {
        memory.setPlayer(1, 2, Vector2D(i, 0.0), GameTime(i, 0));
    }
    const AudioMemory::PlayerRecord& history = memory.playerRecord();
    ASSERT_EQ(AudioMemory::MAX_PLAYER_RECORD, history.size());
    // The oldest survivor is item 97 - 30 = 67, and the newest is item 96.
    int expected = heard - static_cast<int>(AudioMemory::MAX_PLAYER_RECORD);
    EXPECT_EQ(GameTime(expected, 0), history.front().first);
    EXPECT_EQ(GameTime(heard - 1, 0), history.back().first);
    // Walks the history with its iterators, where the previous test used the index operator, so
    // both ways of reading must give oldest to newest.
    for (const auto& entry : history) {
        EXPECT_EQ(GameTime(expected, 0), entry.first);
        EXPECT_EQ(Vector2D(expected, 0.0), entry.second.pos);
        ++expected;
    }
    // Ends at 97 only if the loop visited exactly 30 entries.
    EXPECT_EQ(heard, expected);
}

// While the time stands still the records of one time would pile up
// without end: each kind keeps the newest ones.
TEST(AudioMemory, KeepsABoundedNumberOfRecordsPerTime)
{
    AudioMemory memory;
    // The same time goes into all the calls of the loop, so renewal never empties the lists and
    // the size limit alone has to hold them back.
    const GameTime still(300, 0);
    for (int i = 0; i < 1000; ++i) {
        // The rate carries the loop index, i / 1000, so the checks below can tell which records
        // survived.
        memory.setRecovery(1 + i % 11, i / 1000.0, still);
        memory.setFreeMessage(2, std::to_string(i), still);
        memory.setPlayer(3, 4, Vector2D(i, 0.0), still);
    }
    ASSERT_EQ(AudioMemory::MAX_RECORDS_PER_TIME, memory.recovery().size());
    // The heard count includes records already dropped, so it reaches 1000 while the list stays at
    // its limit. Comparing the two tells a reader how many are gone.
    EXPECT_EQ(1000u, memory.recoveryHeardCount());  // the records kept are the last of them
    EXPECT_DOUBLE_EQ(0.999, memory.recovery().back().rate);
    // The oldest record kept is number 1000 minus the limit, which shows that records are dropped
    // from the front.
    EXPECT_DOUBLE_EQ((1000 - AudioMemory::MAX_RECORDS_PER_TIME) / 1000.0, memory.recovery().front().rate);
    ASSERT_EQ(AudioMemory::MAX_RECORDS_PER_TIME, memory.freeMessage().size());
    EXPECT_EQ("999", memory.freeMessage().back().message);
    EXPECT_EQ(AudioMemory::MAX_RECORDS_PER_TIME, memory.player().size());
    // The history has its own limit, apart from the one on records of a single time.
    EXPECT_EQ(AudioMemory::MAX_PLAYER_RECORD, memory.playerRecord().size());

    // A new time starts the kind afresh.
    memory.setRecovery(5, 0.5, GameTime(301, 0));
    // The new time resets the heard count together with the list; a count carried over would read
    // 1001.
    EXPECT_EQ(1u, memory.recovery().size());
    EXPECT_EQ(1u, memory.recoveryHeardCount());
}

TEST(AudioMemory, StoresEveryOtherKind)
{
    AudioMemory memory;
    // The second part is deliberately not 0, so that a setter storing just the cycle would fail
    // the time checks below.
    const GameTime t(50, 2);
    memory.setPass(1, 9, Vector2D(10.0, 11.0), t);
    memory.setOpponentGoalie(2, Vector2D(50.0, 1.0), AngleDeg(190.0), t);
    memory.setOffsideLine(3, 12.5, t);
    memory.setDefenseLine(4, -30.5, t);
    memory.setWaitRequest(5, t);
    memory.setPassRequest(6, Vector2D(1.0, -1.0), t);
    memory.setRunRequest(7, 10, Vector2D(2.0, -2.0), t);
    memory.setDribbleTarget(8, Vector2D(3.0, -3.0), 4, t);
    memory.setFreeMessage(9, "hello (there)", t);

    ASSERT_EQ(1u, memory.pass().size());
    EXPECT_EQ(1, memory.pass()[0].sender);
    EXPECT_EQ(9, memory.pass()[0].receiver);
    EXPECT_EQ(Vector2D(10.0, 11.0), memory.pass()[0].receive_pos);
    ASSERT_EQ(1u, memory.goalie().size());
    EXPECT_EQ(Vector2D(50.0, 1.0), memory.goalie()[0].pos);
    // AngleDeg brings the angle into its normal range: 190 - 360 = -170.
    EXPECT_DOUBLE_EQ(-170.0, memory.goalie()[0].body.degree());
    ASSERT_EQ(1u, memory.offsideLine().size());
    EXPECT_DOUBLE_EQ(12.5, memory.offsideLine()[0].x);
    ASSERT_EQ(1u, memory.defenseLine().size());
    EXPECT_DOUBLE_EQ(-30.5, memory.defenseLine()[0].x);
    ASSERT_EQ(1u, memory.waitRequest().size());
    EXPECT_EQ(5, memory.waitRequest()[0].sender);
    ASSERT_EQ(1u, memory.passRequest().size());
    EXPECT_EQ(Vector2D(1.0, -1.0), memory.passRequest()[0].pos);
    ASSERT_EQ(1u, memory.runRequest().size());
    EXPECT_EQ(10, memory.runRequest()[0].runner);
    EXPECT_EQ(Vector2D(2.0, -2.0), memory.runRequest()[0].pos);
    ASSERT_EQ(1u, memory.dribble().size());
    EXPECT_EQ(Vector2D(3.0, -3.0), memory.dribble()[0].target);
    EXPECT_EQ(4, memory.dribble()[0].count);
    ASSERT_EQ(1u, memory.freeMessage().size());
    EXPECT_EQ(9, memory.freeMessage()[0].sender);
    EXPECT_EQ("hello (there)", memory.freeMessage()[0].message);

    const GameTime* times[] = {
        &memory.passTime(), &memory.goalieTime(), &memory.offsideLineTime(),
        &memory.defenseLineTime(), &memory.waitRequestTime(), &memory.passRequestTime(),
        &memory.runRequestTime(), &memory.dribbleTime(), &memory.freeMessageTime(), &memory.time(),
    };
    for (const GameTime* time : times) {
        EXPECT_EQ(t, *time);
    }
    // No ball was set, so its time must still be unset after nine other kinds were stored.
    EXPECT_EQ(GameTime(-1, 0), memory.ballTime());
}

// printDebug shows the kinds whose own time equals the overall last-heard time. Ball and recovery
// date from cycle 60, so the stamina of cycle 61 hides them, though they are still stored.
TEST(AudioMemory, PrintDebugShowsOnlyTheLatestHearing)
{
    AudioMemory memory;
    memory.setBall(4, Vector2D(), Vector2D(), GameTime(60, 0));
    memory.setRecovery(4, 0.9, GameTime(60, 0));
    memory.setStamina(2, 0.5, GameTime(61, 0));
    EXPECT_EQ("(2 \"Stamina\")", debugText(memory));
}

// Each entry is the sender followed by the kind in quotes. Players and intercepts also carry a
// number.
TEST(AudioMemory, PrintDebugWritesKindsInOrder)
{
    AudioMemory memory;
    const GameTime t(70, 0);
    // Set in reverse order: the output follows the kinds' order regardless.
    memory.setFreeMessage(1, "x", t);
    memory.setDribbleTarget(2, Vector2D(), 1, t);
    memory.setRecovery(3, 1.0, t);
    memory.setStamina(4, 1.0, t);
    memory.setRunRequest(5, 6, Vector2D(), t);
    memory.setPassRequest(6, Vector2D(), t);
    memory.setWaitRequest(7, t);
    memory.setDefenseLine(8, 0.0, t);
    memory.setOffsideLine(9, 0.0, t);
    // Number 14 is printed as O_3, since 14 - 11 = 3, and 11 is printed as T_11. Within one kind
    // the order of arrival holds, so O_3 comes first.
    memory.setPlayer(10, 14, Vector2D(), t);
    memory.setPlayer(10, 11, Vector2D(), 0.0, 1.0, t);
    memory.setOpponentGoalie(11, Vector2D(), AngleDeg(), t);
    memory.setIntercept(1, 15, 2, t);
    memory.setIntercept(2, 3, 2, t);
    memory.setPass(3, 4, Vector2D(), t);
    memory.setBall(4, Vector2D(), Vector2D(), t);
    EXPECT_EQ("(4 \"Ball\")(3 \"Pass\")(2 \"OurIntercept:3\")(1 \"OppIntercept:4\")"
              "(11 \"Goalie\")(10 \"O_3\")(10 \"T_11\")(9 \"OffsideLine\")(8 \"DefenseLine\")"
              "(7 \"Wait\")(6 \"PassRequest\")(5 \"RunRequest\")(4 \"Stamina\")(3 \"Recovery\")"
              "(2 \"Dribble\")(1 \"FreeMessage\")",
              debugText(memory));
}

TEST(AudioMemory, PrintDebugOfBallAndTeammate)
{
    AudioMemory memory;
    memory.setBall(7, Vector2D(1.0, 1.0), Vector2D(), GameTime(80, 0));
    memory.setPlayer(7, 3, Vector2D(2.0, 2.0), GameTime(80, 0));
    std::ostringstream os;
    os << "<";
    // printDebug has to return the stream it was given, or the closing bracket could not be
    // chained on.
    memory.printDebug(os) << ">";
    EXPECT_EQ("<(7 \"Ball\")(7 \"T_3\")>", os.str());
}

// The memory writes its debug lines through the global logger.
class AudioMemoryLogTest : public testing::Test {
protected:
    // The flags name the address of M_log_time, not a copy of its value. If the file does not
    // open, the ASSERT ends the setup and the test body is not run.
    void SetUp() override
    {
        dlog.open(M_file.path());
        ASSERT_TRUE(dlog.isOpen());
        dlog.setLogFlag(&M_log_time, Logger::WORLD | Logger::SENSOR, true);
    }

    // Replaces the pointer to M_log_time with null and clears the flags, -1 having all bits set.
    // The time is destroyed with the fixture while dlog lives on, so its address must not stay
    // behind.
    void TearDown() override
    {
        dlog.setLogFlag(nullptr, -1, false);
        dlog.close();
    }

    // Flushes first, because lines still held in the logger's buffer would be absent from the
    // file. The result is the whole file, so unexpected extra lines fail a comparison too.
    std::string logged()
    {
        dlog.flush();
        return M_file.content();
    }

    TempFile M_file{"audio_memory_test"};
    // Supplies the 5 at the start of the expected lines. The messages use times 99 and 1, which
    // shows that the stamp comes from here and not from the message.
    GameTime M_log_time{ 5, 0 };
};

// One setter call with the text it should log. The callback hides the differing argument lists, so
// one loop can drive all the setters; the expected text may span several lines.
struct LogRow {
    const char* name;
    std::function<void(AudioMemory&, const GameTime&)> set;
    const char* lines;
};

TEST_F(AudioMemoryLogTest, EverySetterWritesItsLine)
{
    // The lines show values as heard, before conversion: the opponent intercept logs unum=15
    // cycle=4, although number 4 is what gets stored. The percent sign in the free message must
    // come through literally.
    const LogRow rows[] = {
        { "ball",
          [](AudioMemory& m, const GameTime& t) {
              // The decimals differ by field: the position keeps three, so 1.23456 prints as
              // 1.235, and the velocity two, so 0.254 prints as 0.25.
              m.setBall(7, Vector2D(1.23456, -2.0), Vector2D(0.5, 0.254), t);
          },
          "5 4 M audio_memory.cpp: set heard ball: sender=7 pos=(1.235, -2.000) vel=(0.50, 0.25)\n" },
        { "pass",
          [](AudioMemory& m, const GameTime& t) { m.setPass(7, 9, Vector2D(10.0, -3.456), t); },
          "5 4 M audio_memory.cpp: set heard pass: sender=7 receiver=9, pos=(10.00, -3.46)\n" },
        { "teammate intercept",
          [](AudioMemory& m, const GameTime& t) { m.setIntercept(7, 3, 4, t); },
          "5 4 M audio_memory.cpp: set heard teammate intercept: sender=7 unum=3 cycle=4\n" },
        { "opponent intercept",
          [](AudioMemory& m, const GameTime& t) { m.setIntercept(7, 15, 4, t); },
          "5 4 M audio_memory.cpp: set heard opponent intercept: sender=7 unum=15 cycle=4\n" },
        { "goalie",
          [](AudioMemory& m, const GameTime& t) {
              // -90.25 is exact in binary and lies halfway between two one-decimal values; the
              // expected text takes the even digit, -90.2.
              m.setOpponentGoalie(7, Vector2D(50.0, 1.5), AngleDeg(-90.25), t);
          },
          "5 4 M audio_memory.cpp: set heard goalie: sender=7 pos=(50.00, 1.50) body=-90.2\n" },
        { "player no body",
          [](AudioMemory& m, const GameTime& t) { m.setPlayer(7, 14, Vector2D(1.0, 2.0), t); },
          "5 4 M audio_memory.cpp: set heard player. sender=7 unum=14 pos=(1.00, 2.00) no body\n" },
        { "player with body",
          [](AudioMemory& m, const GameTime& t) {
              m.setPlayer(7, 2, Vector2D(1.0, 2.0), 33.33, 0.5, t);
          },
          "5 4 M audio_memory.cpp: set heard player. sender=7 unum=2 pos=(1.00, 2.00) body=33.3\n" },
        { "offside line",
          [](AudioMemory& m, const GameTime& t) { m.setOffsideLine(7, 12.34, t); },
          "5 4 M audio_memory.cpp: set heard offside line. sender=7 x=12.3\n" },
        { "defense line",
          [](AudioMemory& m, const GameTime& t) { m.setDefenseLine(7, -30.06, t); },
          "5 4 M audio_memory.cpp: set heard defense line. sender=7 x=-30.1\n" },
        { "wait request", [](AudioMemory& m, const GameTime& t) { m.setWaitRequest(7, t); },
          "5 4 M audio_memory.cpp: set heard wait request. sender=7\n" },
        { "pass request",
          [](AudioMemory& m, const GameTime& t) { m.setPassRequest(7, Vector2D(1.0, -2.0), t); },
          "5 4 M audio_memory.cpp: set heard pass request. sender=7 pos=(1.0 -2.0)\n" },
        { "run request",
          [](AudioMemory& m, const GameTime& t) { m.setRunRequest(7, 8, Vector2D(1.0, -2.0), t); },
          "5 4 M audio_memory.cpp: set heard run request. sender=7 runner=8 pos=(1.0 -2.0)\n" },
        { "stamina", [](AudioMemory& m, const GameTime& t) { m.setStamina(7, 0.5, t); },
          "5 4 M audio_memory.cpp: set heard stamina. sender=7 rate=0.500\n" },
        { "recovery", [](AudioMemory& m, const GameTime& t) { m.setRecovery(7, 0.75, t); },
          "5 4 M audio_memory.cpp: set heard recovery. sender=7 rate=0.750\n" },
        { "dribble",
          [](AudioMemory& m, const GameTime& t) { m.setDribbleTarget(7, Vector2D(1.0, -2.0), 3, t); },
          "5 4 M audio_memory.cpp: set heard dribble target. sender=7 target=(1.0 -2.0) count=3\n" },
        { "free message",
          [](AudioMemory& m, const GameTime& t) { m.setFreeMessage(7, "go 100% (left)", t); },
          "5 2 M FreeMessageParser::parse() success! length=14\n"
          "5 4 M audio_memory.cpp: set heard free message. sender=7 message=[go 100% (left)]\n" },
    };
    for (const LogRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row then sees its own output alone. The flags are not set again, so they must
        // survive reopening the file.
        dlog.open(M_file.path());  // truncate
        AudioMemory memory;
        row.set(memory, GameTime(99, 0));
        EXPECT_EQ(row.lines, logged());
        EXPECT_EQ(GameTime(99, 0), memory.time());
    }
}

TEST_F(AudioMemoryLogTest, FreeMessageSensorLineFollowsTheSensorBit)
{
    // Drops just the parser's "5 2" line, which depends on SENSOR. The line written by the memory
    // itself depends on WORLD and remains.
    dlog.setLogFlag(&M_log_time, Logger::SENSOR, false);
    AudioMemory memory;
    memory.setFreeMessage(3, "abc", GameTime(1, 0));
    EXPECT_EQ("5 4 M audio_memory.cpp: set heard free message. sender=3 message=[abc]\n", logged());
}

TEST_F(AudioMemoryLogTest, NothingLoggedWithoutTheWorldBit)
{
    // SENSOR stays on, yet neither setter writes anything.
    dlog.setLogFlag(&M_log_time, Logger::WORLD, false);
    AudioMemory memory;
    memory.setBall(3, Vector2D(), Vector2D(), GameTime(1, 0));
    memory.setRecovery(3, 0.5, GameTime(1, 0));
    EXPECT_EQ("", logged());
    // Logging and storing are independent: with the log silent, the ball is still recorded.
    EXPECT_EQ(1u, memory.ball().size());
}

// A derived memory sees every item through the virtual setters.
class CountingMemory : public AudioMemory {
public:
    // Counts the call and passes it on. Without the call to the base, the item would be counted
    // but not stored.
    void setRecovery(int sender, double rate, const GameTime& current) override
    {
        ++M_recoveries;
        AudioMemory::setRecovery(sender, rate, current);
    }
    int M_recoveries = 0;
};

// Calls go through a base reference, so the counter rises only if setRecovery is virtual. The list
// size then shows that the base version ran as well.
TEST(AudioMemory, SettersCanBeOverridden)
{
    CountingMemory derived;
    AudioMemory& memory = derived;
    memory.setRecovery(1, 0.5, GameTime(1, 0));
    memory.setRecovery(2, 0.6, GameTime(1, 0));
    EXPECT_EQ(2, derived.M_recoveries);
    EXPECT_EQ(2u, memory.recovery().size());
}

}  // namespace
}  // namespace tolmo
