/*
 * Exercises the coach's world model through its public calls and reads the result back from its
 * getters, from captured stderr and from the debug log. State comes in along four paths:
 * see_global text parsed by a sensor and merged, referee words turned into a mode, parameter
 * singletons, and recovery values put into a shared AudioMemory. A typical test sets parameters,
 * calls init, sets the mode, shows a view and then calls updateJustBeforeDecision, which is where
 * heard values are applied. The model takes some parameters over only when setServerParam or
 * setPlayerParam is called, so that order matters.
 */
#include "tolmo/coach/global_world_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/debug_log_capture.h"
#include "tests/support/global_state.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/param/param_map.h"

namespace tolmo {
namespace {

// Every test starts and ends with the default parameters.
class GlobalWorldModelTest : public testing::Test {
protected:
    // The parameters live in process-wide singletons, so a value set by one test would otherwise
    // reach the next. gtest constructs the fixture, and with it `world`, before SetUp runs; the
    // reset in TearDown is therefore the one that gives the next test's model default parameters
    // at construction.
    void SetUp() override { test::resetParameters(); }
    void TearDown() override { test::resetParameters(); }

    // Changes the singleton alone. What the model copies, such as the allowance from
    // say_coach_cnt_max, still needs a call of world.setServerParam() afterwards, while the
    // freeform periods take effect without it.
    static void setServerParams(const std::string& items)
    {
        // gtest permits one stderr capture at a time, so the capture is closed before the
        // assertion and must not be nested inside another one.
        testing::internal::CaptureStderr();
        const bool ok = ServerParam::instance().parse(("(server_param " + items + ")").c_str(), 14.0);
        testing::internal::GetCapturedStderr();
        // A failed ASSERT leaves this helper only; the calling test goes on with the parameters as
        // they then are.
        ASSERT_TRUE(ok) << items;
    }

    // The counterpart for player parameters. The list of available types follows them only once
    // setPlayerParam() is called on a model, whereas the range check on type ids works without
    // that call.
    static void setPlayerParams(const std::string& items)
    {
        testing::internal::CaptureStderr();
        const bool ok = PlayerParam::instance().parse(("(player_param " + items + ")").c_str(), 14.0);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ok) << items;
    }

    // Parses a view with the given ball entry and player entries and merges
    // it at `time`; returns the error stream's text.
    std::string see(const GameTime& time, const std::vector<std::string>& players,
                    const std::string& ball = "((b) 0 0 0 0)")
    {
        // The message carries the cycle but not the stopped count, which reaches the sensor and
        // the model through `time`. With cycle 1 and no players the text becomes (see_global 1 ((g
        // r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)).
        std::string msg = "(see_global " + std::to_string(time.cycle()) + " ((g r) 52.5 0) ((g l) -52.5 0) " + ball;
        for (const std::string& p : players) {
            msg += ' ' + p;
        }
        msg += ')';
        // A new sensor for each view, so whatever survives from one view to the next was kept by
        // the model and not by the sensor.
        GlobalVisualSensor sensor;
        testing::internal::CaptureStderr();
        sensor.parse(msg.c_str(), 14.0, time);
        world.updateAfterSeeGlobal(sensor, time);
        return testing::internal::GetCapturedStderr();
    }

    // Stores the play mode that the referee word names.
    std::string setMode(const std::string& word, const GameTime& time)
    {
        // The mode object is new on each call and knows no earlier mode. Telling a fresh play-on
        // from a continued one is thus left to the model, which compares with the mode it already
        // stores.
        GameMode mode;
        // An EXPECT because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_TRUE(mode.update(word, time)) << word;
        testing::internal::CaptureStderr();
        world.updateGameMode(mode, time);
        return testing::internal::GetCapturedStderr();
    }

    // Moves the model's time without changing the mode.
    void setTime(const GameTime& time) { world.updateJustBeforeDecision(time); }

    // gtest makes one fixture object per test, so each test begins with an untouched model that
    // has had no init() and has no side yet.
    GlobalWorldModel world;
};

// Counts overlapping hits too, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
int countOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (std::string::size_type i = text.find(piece); i != std::string::npos;
         i = text.find(piece, i + 1)) {
        ++n;
    }
    return n;
}

// Runs f under a stderr capture and returns what it wrote. f must not call see(), setMode() or a
// parameter helper, because these open a capture of their own and gtest aborts on a second one.
std::string stderrOf(const std::function<void()>& f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// The line holds a source location of this model, then the text.
void expectLocatedLine(const std::string& err, const std::string& text)
{
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // line number after the colon is left unchecked, so that edits to the model do not break the
    // tests.
    EXPECT_EQ(0u, err.rfind("global_world_model.cpp:", 0)) << err;
    // Guards the subtraction below: with a shorter err the unsigned difference would wrap round
    // and substr would throw instead of giving a readable failure.
    ASSERT_GE(err.size(), text.size() + 1) << err;
    EXPECT_EQ(text + "\n", err.substr(err.size() - text.size() - 1)) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
}

TEST_F(GlobalWorldModelTest, StartsWithInitialValues)
{
    EXPECT_EQ(0, world.clientVersion());
    EXPECT_EQ(nullptr, world.audioMemory());
    // Time starts one cycle before the first real one, so a first view at (0, 0) follows on
    // without a report of missed cycles.
    EXPECT_EQ(GameTime(-1, 0), world.time());
    EXPECT_EQ(GameTime(-1, 0), world.seeTime());
    EXPECT_EQ(NEUTRAL, world.ourSide());
    EXPECT_EQ("", world.teamNameLeft());
    EXPECT_EQ("", world.teamNameRight());
    EXPECT_EQ(GameMode::BeforeKickOff, world.gameMode().type());
    EXPECT_EQ(Vector2D(0.0, 0.0), world.ballPos());
    EXPECT_EQ(Vector2D(0.0, 0.0), world.ballVel());
    EXPECT_TRUE(world.players().empty());
    EXPECT_TRUE(world.availablePlayerTypeId().empty());
    EXPECT_EQ(0, world.substituteCountLeft());
    EXPECT_EQ(0, world.substituteCountRight());
    // The list is indexed by type id, so the single entry 11 says that all eleven players have
    // type 0. It stays this short until a type change is accepted, which canSubstitute() depends
    // on.
    EXPECT_EQ(std::vector<int>{11}, world.playerTypeUsedCountLeft());
    EXPECT_EQ(std::vector<int>{11}, world.playerTypeUsedCountRight());
    for (int unum = 1; unum <= 11; ++unum) {
        EXPECT_EQ(0, world.playerTypeId(LEFT, unum));
        EXPECT_EQ(0, world.playerTypeId(RIGHT, unum));
        EXPECT_FALSE(world.isYellowCarded(LEFT, unum));
        EXPECT_FALSE(world.isRedCarded(RIGHT, unum));
        EXPECT_EQ(0, world.playerTypeAnalyzer().opponentType(unum));
    }
    EXPECT_EQ(0, world.lastPlayOnStart());
    // Until setServerParam() is called the allowance is the built-in default and not the value of
    // any parsed message.
    EXPECT_EQ(ServerParam::DEFAULT_SAY_COACH_CNT_MAX, world.freeformAllowedCount());
    EXPECT_EQ(0, world.freeformSendCount());
    EXPECT_EQ(GameTime(-1, 0), world.trainingTime());
}

TEST_F(GlobalWorldModelTest, InitAndParameterMessages)
{
    world.init(RIGHT, 14);
    EXPECT_EQ(RIGHT, world.ourSide());
    EXPECT_EQ(14, world.clientVersion());

    setServerParams("(say_coach_cnt_max 5)");
    // Parsing alone leaves the allowance as it was; this call is what carries the 5 from the
    // singleton into the model.
    world.setServerParam();
    EXPECT_EQ(5, world.freeformAllowedCount());

    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    EXPECT_EQ(memory, world.audioMemory());
    // One share belongs to this test and one to the model. The model thus keeps the memory alive,
    // and values the test puts in later are visible to it.
    EXPECT_EQ(2, memory.use_count());

    world.setTrainingTime(GameTime(30, 1));
    EXPECT_EQ(GameTime(30, 1), world.trainingTime());

    world.incFreeformSendCount();
    world.incFreeformSendCount();
    EXPECT_EQ(2, world.freeformSendCount());
}

TEST_F(GlobalWorldModelTest, SetPlayerParamAppendsAvailableTypes)
{
    struct Row {
        const char* params;
        std::vector<int> expected;
    };
    // Each type id below player_types is listed pt_max times in ascending order. Type 0 is left
    // out when allow_mult_default_type is 1, as it may then be used without limit: 4 types with
    // pt_max 2 give two each of 1, 2 and 3. With one type and that flag set nothing remains, and
    // pt_max 0 empties the list as well.
    const Row rows[] = {
        {"(player_types 4)(pt_max 2)(allow_mult_default_type 1)", {1, 1, 2, 2, 3, 3}},
        {"(player_types 4)(pt_max 2)(allow_mult_default_type 0)", {0, 0, 1, 1, 2, 2, 3, 3}},
        {"(player_types 3)(pt_max 1)(allow_mult_default_type 0)", {0, 1, 2}},
        {"(player_types 4)(pt_max 0)(allow_mult_default_type 0)", {}},
        {"(player_types 1)(pt_max 3)(allow_mult_default_type 1)", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params);
        setPlayerParams(row.params);
        // A new model per row, because setPlayerParam() appends and the rows would otherwise pile
        // up in one list.
        GlobalWorldModel model;
        model.setPlayerParam();
        EXPECT_EQ(row.expected, model.availablePlayerTypeId());
    }

    // Appended, not replaced.
    setPlayerParams("(player_types 3)(pt_max 1)(allow_mult_default_type 1)");
    world.setPlayerParam();
    world.setPlayerParam();
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), world.availablePlayerTypeId());
}

// pt_max and player_types size the model's lists. Whatever values the
// parameters hold (set here past any check of the message reader), the
// lists stay small: before, pt_max 2000000000 filled gigabytes.
TEST_F(GlobalWorldModelTest, ServerSizesCannotGrowTheListsWithoutBound)
{
    PlayerParam& pp = PlayerParam::instance();
    for (const char* name : {"pt_max", "player_types"}) {
        const ParamMap::ParamPtr entry = pp.paramMap().findLongName(name);
        ASSERT_TRUE(entry) << name;
        // Writes the value straight into the parameter entry, without going through the message
        // parser. The returned result is dropped on purpose, since the limits are judged by the
        // model's lists.
        static_cast<void>(entry->analyze("2000000000"));
    }
    world.init(LEFT, 14);
    world.setPlayerParam();
    const std::vector<int>& available = world.availablePlayerTypeId();
    // The copies of a type are capped at the size of a team, as no more than that many players
    // could ever use them.
    EXPECT_EQ(GlobalWorldModel::MAX_PLAYER, std::count(available.begin(), available.end(), 1));
    for (int i = 0; i < 3; ++i) {
        world.setPlayerParam();  // each message appends, up to the bound
    }
    // After four calls the list sits exactly on the bound, so the appending stops there and does
    // not overshoot by part of a message.
    EXPECT_EQ(GlobalWorldModel::MAX_AVAILABLE_TYPES, available.size());

    see(GameTime(1, 0), {"((p \"A\" 1) 0 0 0 0 0 0)", "((p \"B\" 1) 1 1 0 0 0 0)"});
    // With player_types at two billion, id 1500 passes the range check and is stored for the
    // player, yet the used-count lists must keep to MAX_PLAYER_TYPES. The stored id and the length
    // of the count list are therefore independent, and code that indexes the list by type id needs
    // its own bounds check.
    world.setPlayerType(RIGHT, 2, 1500);
    EXPECT_LE(world.playerTypeUsedCountLeft().size(), static_cast<std::size_t>(GlobalWorldModel::MAX_PLAYER_TYPES));
    EXPECT_LE(world.playerTypeUsedCountRight().size(), static_cast<std::size_t>(GlobalWorldModel::MAX_PLAYER_TYPES));
    EXPECT_EQ(1500, world.playerTypeId(RIGHT, 2));
    EXPECT_FALSE(stderrOf([&] { EXPECT_FALSE(world.canSubstitute(3, 1500)); }).empty());
}

TEST_F(GlobalWorldModelTest, SetTeamName)
{
    world.setTeamName(LEFT, "Quenda_base");
    world.setTeamName(RIGHT, "Opp");
    EXPECT_EQ("Quenda_base", world.teamNameLeft());
    EXPECT_EQ("Opp", world.teamNameRight());

    // NEUTRAL has the value 0 in the message. An invalid side changes neither name, unlike the
    // empty name further down.
    expectLocatedLine(stderrOf([&] { world.setTeamName(NEUTRAL, "X"); }), " *** ERROR *** Invalid side = 0");
    EXPECT_EQ("Quenda_base", world.teamNameLeft());
    EXPECT_EQ("Opp", world.teamNameRight());

    // An empty name is reported, and stored.
    expectLocatedLine(stderrOf([&] { world.setTeamName(RIGHT, ""); }), " *** ERROR *** Empty team name ");
    EXPECT_EQ("", world.teamNameRight());
}

TEST_F(GlobalWorldModelTest, SetPlayerTypeRejectsIllegalInput)
{
    // With 18 types the legal ids are 0 to 17, so 18 is the first one too high. On the low side -1
    // is legal and means unknown, which makes -2 the first illegal id.
    setPlayerParams("(player_types 18)");
    world.init(LEFT, 14);
    world.setPlayerParam();
    // Past cycle 0 an accepted change would raise the substitution count, so the zero counts
    // checked below really show that the call was refused before it altered anything.
    setTime(GameTime(10, 0));
    const std::vector<int> available = world.availablePlayerTypeId();

    struct Row {
        SideID side;
        int unum;
        int type;
        const char* text;
    };
    const Row rows[] = {
        {NEUTRAL, 3, 2, " ***ERROR*** Illegal side = 0"},
        {LEFT, 0, 2, " ***ERROR*** Illegal unum 0"},
        {RIGHT, 12, 2, " ***ERROR*** Illegal unum 12"},
        {LEFT, 3, 18, " ***ERROR*** Illegal player type id 18"},
        {RIGHT, 3, -2, " ***ERROR*** Illegal player type id -2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        expectLocatedLine(stderrOf([&] { world.setPlayerType(row.side, row.unum, row.type); }), row.text);
        EXPECT_EQ(0, world.substituteCountLeft());
        EXPECT_EQ(0, world.substituteCountRight());
        EXPECT_EQ(0, world.playerTypeId(LEFT, 3));
        EXPECT_EQ(0, world.playerTypeId(RIGHT, 3));
        EXPECT_EQ(available, world.availablePlayerTypeId());
        EXPECT_EQ(std::vector<int>{11}, world.playerTypeUsedCountLeft());
    }
}

TEST_F(GlobalWorldModelTest, TypeChangesCountAsSubstitutionsOnlyAfterCycleZero)
{
    setPlayerParams("(player_types 6)");
    world.init(LEFT, 14);

    EXPECT_EQ("", setMode("before_kick_off", GameTime(0, 0)));
    // In cycle 0 the change is stored and counted by type but uses up no substitution, so the
    // starting line-up costs nothing against subs_max.
    EXPECT_EQ("", stderrOf([&] { world.setPlayerType(LEFT, 5, 3); }));
    EXPECT_EQ(3, world.playerTypeId(LEFT, 5));
    EXPECT_EQ(0, world.substituteCountLeft());
    // The first accepted change sizes the list to player_types, here 6 entries: player 5 moves
    // from type 0 to type 3, leaving 10 and 1. Only the side that changed is recounted, so the
    // right side keeps its short list.
    EXPECT_EQ((std::vector<int>{10, 0, 0, 1, 0, 0}), world.playerTypeUsedCountLeft());
    EXPECT_EQ(std::vector<int>{11}, world.playerTypeUsedCountRight());

    setTime(GameTime(1, 0));
    world.setPlayerType(LEFT, 6, 3);
    EXPECT_EQ(1, world.substituteCountLeft());
    EXPECT_EQ((std::vector<int>{9, 0, 0, 2, 0, 0}), world.playerTypeUsedCountLeft());

    // Unknown types are not counted.
    world.setPlayerType(RIGHT, 2, -1);
    EXPECT_EQ(1, world.substituteCountRight());
    EXPECT_EQ(-1, world.playerTypeId(RIGHT, 2));
    // The sum drops to 10 because -1 has no slot in the list. The entries therefore need not add
    // up to the size of the team.
    EXPECT_EQ((std::vector<int>{10, 0, 0, 0, 0, 0}), world.playerTypeUsedCountRight());
}

TEST_F(GlobalWorldModelTest, OwnTypeChangeUsesUpAvailableType)
{
    // allow_mult_default_type is left at its default, which exempts type 0; the ASSERT below stops
    // the test early if that default ever differs.
    setPlayerParams("(player_types 4)(pt_max 2)");
    world.init(LEFT, 14);
    world.setPlayerParam();
    ASSERT_EQ((std::vector<int>{1, 1, 2, 2, 3, 3}), world.availablePlayerTypeId());

    test::DebugLogCapture log(Logger::WORLD);
    world.setPlayerType(LEFT, 5, 3);
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 3}), world.availablePlayerTypeId());
    world.setPlayerType(LEFT, 6, 3);
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2}), world.availablePlayerTypeId());
    // Both copies of type 3 are gone by now. The change is still stored, because setPlayerType()
    // records what the server confirmed and does not judge it; there is merely nothing left to
    // erase, which is why the log holds two lines and not three.
    world.setPlayerType(LEFT, 7, 3);
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2}), world.availablePlayerTypeId());
    EXPECT_EQ(3, world.playerTypeId(LEFT, 7));
    // The opponents' changes leave our list alone.
    world.setPlayerType(RIGHT, 7, 1);
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2}), world.availablePlayerTypeId());

    EXPECT_EQ(2, countOf(log.text(), "global_world_model.cpp: erase available player type 3"));
}

TEST_F(GlobalWorldModelTest, OpponentWithUnknownTypeIsAnalysedAgain)
{
    world.init(LEFT, 14);
    setTime(GameTime(20, 0));

    // An unknown type for an opponent is passed on to the analyzer, which marks that number with
    // -1 until it can tell more. Sides are relative here: RIGHT is the opponent because init() was
    // given LEFT.
    world.setPlayerType(RIGHT, 4, -1);
    EXPECT_EQ(-1, world.playerTypeAnalyzer().opponentType(4));
    EXPECT_EQ(-1, world.playerTypeId(RIGHT, 4));

    // A known type, or our own unknown type, starts no analysis.
    world.setPlayerType(RIGHT, 5, 2);
    world.setPlayerType(LEFT, 6, -1);
    EXPECT_EQ(0, world.playerTypeAnalyzer().opponentType(5));
    EXPECT_EQ(0, world.playerTypeAnalyzer().opponentType(6));

    // After a view the analyzer's known types are the opponents' types; the
    // one under analysis stays unknown.
    see(GameTime(21, 0), {"((p \"L\" 6) 0 0 0 0 0 0)", "((p \"R\" 4) 1 0 0 0 0 0)", "((p \"R\" 5) 2 0 0 0 0 0)"});
    EXPECT_EQ(-1, world.playerTypeId(RIGHT, 4));
    // Number 5 was set to type 2 above, but the analyzer still holds 0 for it, and merging a view
    // copies the analyzer's answer into the table. A known opponent type set by hand thus lasts
    // only until the next merged view.
    EXPECT_EQ(0, world.playerTypeId(RIGHT, 5));
    EXPECT_EQ(-1, world.playerTypeId(LEFT, 6));
    EXPECT_EQ(-1, world.opponent(4)->type());
    EXPECT_EQ(0, world.opponent(5)->type());
    EXPECT_EQ(-1, world.teammate(6)->type());
    // Ten opponents count as type 0 and number 4, still unknown, is in no slot, so the counts were
    // brought up to date together with the table.
    EXPECT_EQ(10, world.playerTypeUsedCountRight()[0]);
}

TEST_F(GlobalWorldModelTest, SubstituteStartsFresh)
{
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("play_on", GameTime(30, 0));
    // Both records must be in view first, since recovery and the card shown by a record live in
    // the record and not in the tables.
    see(GameTime(30, 0), {"((p \"L\" 5) 0 0 0 0 0 0)", "((p \"R\" 5) 1 0 0 0 0 0)"});

    // The memory holds a rate between 0 and 1, not the recovery itself; 0.0 stands for recoverMin.
    // Nothing changes in the record until the decision update on the next line takes the value.
    memory->setRecovery(5, 0.0, GameTime(30, 0));
    world.updateJustBeforeDecision(GameTime(30, 0));
    world.setYellowCard(LEFT, 5);
    world.setRedCard(RIGHT, 5);
    ASSERT_DOUBLE_EQ(ServerParam::instance().recoverMin(), world.teammate(5)->recovery());
    ASSERT_EQ(GlobalPlayerObject::YELLOW, world.teammate(5)->card());

    // The player who comes on is a new one, so the record in view goes back to full recovery and
    // no card. The right side's number 5 shares the number but must keep its red card.
    world.setPlayerType(LEFT, 5, 2);
    EXPECT_DOUBLE_EQ(ServerParam::instance().recoverInit(), world.teammate(5)->recovery());
    EXPECT_EQ(GlobalPlayerObject::NO_CARD, world.teammate(5)->card());
    EXPECT_TRUE(world.isYellowCarded(LEFT, 5));  // the table keeps the card
    EXPECT_EQ(GlobalPlayerObject::RED, world.opponent(5)->card());

    world.setPlayerType(RIGHT, 5, -1);
    EXPECT_EQ(GlobalPlayerObject::NO_CARD, world.opponent(5)->card());
}

TEST_F(GlobalWorldModelTest, Cards)
{
    world.init(LEFT, 14);
    see(GameTime(0, 0), {"((p \"L\" 3) 0 0 0 0 0 0)", "((p \"R\" 3) 1 0 0 0 0 0)"});
    // Named after the view because a view supplies team names of its own. The error lines checked
    // below begin with the name of our side, whichever side the call was about.
    world.setTeamName(LEFT, "Ours");

    world.setYellowCard(RIGHT, 3);
    EXPECT_TRUE(world.isYellowCarded(RIGHT, 3));
    EXPECT_FALSE(world.isYellowCarded(LEFT, 3));
    EXPECT_FALSE(world.isRedCarded(RIGHT, 3));
    EXPECT_EQ(GlobalPlayerObject::YELLOW, world.opponent(3)->card());
    EXPECT_EQ(GlobalPlayerObject::NO_CARD, world.teammate(3)->card());

    world.setRedCard(RIGHT, 3);
    EXPECT_TRUE(world.isRedCarded(RIGHT, 3));
    EXPECT_EQ(GlobalPlayerObject::RED, world.opponent(3)->card());

    // The last word wins in the record; the tables hold both.
    world.setYellowCard(RIGHT, 3);
    // The record holds a single card value and takes the latest call, even a yellow after a red.
    // Code that needs to know whether a player was sent off has to ask isRedCarded(), as the table
    // keeps both facts.
    EXPECT_EQ(GlobalPlayerObject::YELLOW, world.opponent(3)->card());
    EXPECT_TRUE(world.isYellowCarded(RIGHT, 3));
    EXPECT_TRUE(world.isRedCarded(RIGHT, 3));

    // A card for a player out of view goes to the table only.
    world.setRedCard(LEFT, 9);
    EXPECT_TRUE(world.isRedCarded(LEFT, 9));

    EXPECT_EQ("Ours coach: ***ERROR*** (GlobalWorldModel::setYellowCard)  Illegal uniform number12\n",
              stderrOf([&] { world.setYellowCard(LEFT, 12); }));
    EXPECT_EQ("Ours coach: ***ERROR*** (GlobalWorldModel::setRedCard)  Illegal uniform number0\n",
              stderrOf([&] { world.setRedCard(RIGHT, 0); }));
    EXPECT_EQ("Ours coach: ***ERROR*** (GlobalWorldModel::setYellowCard)  Illegal side\n",
              stderrOf([&] { world.setYellowCard(NEUTRAL, 4); }));
    EXPECT_EQ("Ours coach: ***ERROR*** (GlobalWorldModel::setRedCard)  Illegal side\n",
              stderrOf([&] { world.setRedCard(NEUTRAL, 4); }));
    // The refused calls used a legal number with an illegal side, so this shows that they did not
    // fall through to either team's table.
    EXPECT_FALSE(world.isYellowCarded(LEFT, 4));
    EXPECT_FALSE(world.isRedCarded(RIGHT, 4));
}

TEST_F(GlobalWorldModelTest, TableQueriesReportIllegalArguments)
{
    struct Row {
        const char* name;
        std::function<int(SideID, int)> query;
        int error_value;
    };
    const Row rows[] = {
        {"playerTypeId", [&](SideID s, int u) { return world.playerTypeId(s, u); }, -1},
        {"isYellowCarded", [&](SideID s, int u) { return world.isYellowCarded(s, u) ? 1 : 0; }, 0},
        {"isRedCarded", [&](SideID s, int u) { return world.isRedCarded(s, u) ? 1 : 0; }, 0},
    };
    // Gives LEFT 1 a value that differs from the error value in all three tables: type 2 against
    // -1, and true against false. Without this a legal query and a refused one would look alike in
    // the last check of the loop.
    world.setPlayerType(LEFT, 1, 2);
    world.setYellowCard(LEFT, 1);
    world.setRedCard(LEFT, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string prefix = std::string("***ERROR*** (GlobalWorldModel::") + row.name + ") ";
        // 7 is neither an error value nor a possible answer of the card queries, so a query that
        // never ran shows up as a failure.
        int result = 7;
        EXPECT_EQ(prefix + "invalid side = 0\n", stderrOf([&] { result = row.query(NEUTRAL, 1); }));
        EXPECT_EQ(row.error_value, result);
        EXPECT_EQ(prefix + "invalid unum = 0\n", stderrOf([&] { result = row.query(LEFT, 0); }));
        EXPECT_EQ(row.error_value, result);
        EXPECT_EQ(prefix + "invalid unum = 12\n", stderrOf([&] { result = row.query(RIGHT, 12); }));
        EXPECT_EQ(row.error_value, result);
        EXPECT_EQ("", stderrOf([&] { result = row.query(LEFT, 1); }));
        EXPECT_NE(row.error_value, result);
    }
}

TEST_F(GlobalWorldModelTest, RemembersWherePlayOnBegan)
{
    setMode("kick_off_l", GameTime(0, 0));
    EXPECT_EQ(0, world.lastPlayOnStart());
    setMode("play_on", GameTime(0, 0));
    EXPECT_EQ(0, world.lastPlayOnStart());
    setMode("kick_in_r", GameTime(100, 0));
    EXPECT_EQ(GameTime(100, 0), world.time());
    EXPECT_EQ(GameMode::KickIn, world.gameMode().type());
    // The start is stored when play-on is entered from another mode: the kick-in at 100 ends the
    // first period and play resumes at 120. A repeated play_on at 150 must not move it, or the
    // freeform windows, which are counted from this cycle, would keep shifting.
    setMode("play_on", GameTime(120, 0));
    EXPECT_EQ(120, world.lastPlayOnStart());
    setMode("play_on", GameTime(150, 0));  // still the same play-on period
    EXPECT_EQ(120, world.lastPlayOnStart());
}

TEST_F(GlobalWorldModelTest, NewFreeformAllowanceAtTheEndOfNormalTime)
{
    // One unit of half_time is ten cycles, so normal time is 300 * 10 * 2 = 6000 cycles. A mode
    // update at a multiple of that length adds say_coach_cnt_max to the allowance: 128 becomes 256
    // at 6000 and 384 at 12000.
    setServerParams("(say_coach_cnt_max 128)(half_time 300)(nr_normal_halfs 2)");
    world.init(LEFT, 14);
    world.setTeamName(LEFT, "Ours");
    world.setServerParam();

    EXPECT_EQ("", setMode("goal_l_1", GameTime(6000, 0)));  // after goal: excluded
    EXPECT_EQ(128, world.freeformAllowedCount());
    // The clock goes back one cycle, which the model accepts. The goal at 6000 must not have used
    // up that period, or the kick-off below would grant nothing.
    EXPECT_EQ("", setMode("play_on", GameTime(5999, 0)));
    EXPECT_EQ(128, world.freeformAllowedCount());

    EXPECT_EQ("Ours coach: [6000, 0] new freeform allowed\n", setMode("kick_off_r", GameTime(6000, 0)));
    EXPECT_EQ(256, world.freeformAllowedCount());
    EXPECT_EQ("", setMode("play_on", GameTime(6001, 0)));
    EXPECT_EQ("Ours coach: [12000, 2] new freeform allowed\n", setMode("play_on", GameTime(12000, 2)));
    EXPECT_EQ(384, world.freeformAllowedCount());

    // Cycle 18000 is again a multiple of 6000, so the time alone would grant more; these modes are
    // the ones in which the grant is withheld.
    for (const char* word : {"before_kick_off", "time_over", "offside_l", "back_pass_r",
                             "free_kick_fault_l", "catch_fault_r"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ("", setMode(word, GameTime(18000, 0)));
        EXPECT_EQ(384, world.freeformAllowedCount());
    }

    // No normal time to end.
    setServerParams("(half_time 0)");
    EXPECT_EQ("", setMode("play_on", GameTime(6000, 0)));
    EXPECT_EQ(384, world.freeformAllowedCount());
}

// At the end of normal time the mode changes more than once in the same
// cycle, with views in between (seen with the real server in a 2 x 200
// cycle game): the allowance grows once, with one line.
TEST_F(GlobalWorldModelTest, FreeformAllowanceGrowsOncePerPeriod)
{
    setServerParams("(say_coach_cnt_max 128)(half_time 20)(nr_normal_halfs 2)");
    world.init(LEFT, 14);
    world.setTeamName(LEFT, "Ours");
    world.setServerParam();

    struct Row {
        const char* word;
        GameTime time;
        const char* err;
        int allowed;
    };
    // Normal time is 20 * 10 * 2 = 400 cycles. Within cycle 400 the stopped count goes 0, 49 and
    // back to 0, so neither a changed time nor a changed mode may count as a new period; the cycle
    // decides. Cycle 799 is one short of the second period and 800 grants again, though a later
    // update in cycle 800 does not.
    const Row rows[] = {
        {"time_extended", GameTime(400, 0), "Ours coach: [400, 0] new freeform allowed\n", 256},
        {"penalty_onfield_l", GameTime(400, 49), "", 256},
        {"penalty_setup_r", GameTime(400, 0), "", 256},
        {"play_on", GameTime(799, 0), "", 256},
        {"kick_off_l", GameTime(800, 0), "Ours coach: [800, 0] new freeform allowed\n", 384},
        {"play_on", GameTime(800, 3), "", 384},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        SCOPED_TRACE(row.time.cycle());
        EXPECT_EQ(row.err, setMode(row.word, row.time));
        EXPECT_EQ(row.allowed, world.freeformAllowedCount());
    }
}

// Server values at the ends of their types: the game length and the
// view-to-view check must not overflow.
TEST_F(GlobalWorldModelTest, ExtremeTimesAndLengthsDoNotOverflow)
{
    // Multiplied out, ten times these two values is about 4.6e19, beyond a signed 64-bit number,
    // whose limit is about 9.2e18. The length must not wrap round to some small number that 6000
    // happens to be a multiple of, as the allowance would then grow.
    setServerParams("(half_time 2147483647)(nr_normal_halfs 2147483647)(say_coach_cnt_max 128)");
    world.init(LEFT, 14);
    world.setServerParam();
    EXPECT_EQ("", setMode("play_on", GameTime(6000, 0)));
    EXPECT_EQ(128, world.freeformAllowedCount());
    setTime(GameTime(6000, 0));

    // Both parts are at the top of their range, so testing the next view against "last cycle + 1"
    // or "last stopped + 1" would overflow. The jump back to (1, 0) must come out as an ordinary
    // report of missed cycles.
    const GameTime last(9223372036854775807L, 9223372036854775807L);
    see(last, {});
    EXPECT_EQ(last, world.seeTime());
    const std::string err = see(GameTime(1, 0), {});
    EXPECT_NE(err.find(" missed cycles? last updated time = [9223372036854775807, 9223372036854775807]"
                       " current = [1, 0]"),
              std::string::npos)
        << err;
    EXPECT_EQ(GameTime(1, 0), world.seeTime());
}

TEST_F(GlobalWorldModelTest, FreeformWindowsDuringPlayOn)
{
    setServerParams("(freeform_wait_period 600)(freeform_send_period 20)");
    setMode("play_on", GameTime(100, 0));

    struct Row {
        long cycle;
        bool allowed;
    };
    // Elapsed time counts from the play-on start at 100. A window is open when more than 600
    // cycles have passed and the elapsed time modulo 600 is below 20. Cycle 700 has 600 elapsed
    // with remainder 0, but is not yet past the wait, so the first window is 701 to 719. Cycle
    // 1300 has 1200 elapsed, also remainder 0, and is open, so later windows are one cycle longer:
    // 1300 to 1319.
    const Row rows[] = {
        {100, false}, {101, false}, {400, false}, {700, false}, {701, true}, {710, true},
        {719, true}, {720, false}, {1000, false}, {1299, false}, {1300, true}, {1319, true},
        {1320, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cycle);
        setTime(GameTime(row.cycle, 0));
        EXPECT_EQ(row.allowed, world.canSendFreeform());
    }

    // Outside play-on whenever the count permits.
    setMode("free_kick_l", GameTime(720, 0));
    EXPECT_TRUE(world.canSendFreeform());
}

TEST_F(GlobalWorldModelTest, FreeformCountLimitsSending)
{
    setServerParams("(say_coach_cnt_max 2)");
    world.setServerParam();
    setMode("kick_in_l", GameTime(10, 0));
    EXPECT_TRUE(world.canSendFreeform());
    world.incFreeformSendCount();
    EXPECT_TRUE(world.canSendFreeform());
    // The sent count is compared with the allowance before sending: 0 and 1 are below 2 and pass,
    // while 2 is refused.
    world.incFreeformSendCount();
    EXPECT_FALSE(world.canSendFreeform());

    // A negative allowance is unlimited.
    setServerParams("(say_coach_cnt_max -1)");
    world.setServerParam();
    // Brings the sent count to 102, which any small positive allowance would refuse.
    for (int i = 0; i < 100; ++i) {
        world.incFreeformSendCount();
    }
    EXPECT_TRUE(world.canSendFreeform());
}

TEST_F(GlobalWorldModelTest, NoFreeformDuringPlayOnWithoutWaitPeriod)
{
    // The windows repeat with the wait period, so 0 cannot be used as the divisor. The expected
    // answer is that no window opens, even at cycle 5000, and not that sending is free.
    setServerParams("(freeform_wait_period 0)(freeform_send_period 20)");
    setMode("play_on", GameTime(100, 0));
    for (long cycle : {100L, 101L, 5000L}) {
        SCOPED_TRACE(cycle);
        setTime(GameTime(cycle, 0));
        EXPECT_FALSE(world.canSendFreeform());
    }
}

TEST_F(GlobalWorldModelTest, WarnsAboutViewsThatDoNotFollow)
{
    struct Row {
        GameTime last;
        GameTime now;
        bool warned;
    };
    // A view follows if it is the next cycle, the next stopped step of the same cycle, or a return
    // to stopped count 0 within the same cycle, as in (10, 3) to (10, 0). Repeating the very same
    // time is reported, and so is any skipped cycle, such as 48 to 50.
    const Row rows[] = {
        {GameTime(10, 0), GameTime(11, 0), false},
        {GameTime(10, 0), GameTime(10, 1), false},
        {GameTime(10, 3), GameTime(10, 4), false},
        {GameTime(10, 3), GameTime(11, 0), false},
        {GameTime(10, 3), GameTime(10, 0), false},
        {GameTime(48, 0), GameTime(50, 0), true},
        {GameTime(10, 0), GameTime(10, 0), true},
        {GameTime(10, 3), GameTime(12, 1), true},
    };
    for (const Row& row : rows) {
        std::ostringstream trace;
        trace << row.last << " -> " << row.now;
        SCOPED_TRACE(trace.str());
        // A fresh model per row, so that the first update alone decides which time the second is
        // compared with.
        GlobalWorldModel model;
        GlobalVisualSensor sensor;
        model.updateAfterSeeGlobal(sensor, row.last);
        const std::string err = stderrOf([&] { model.updateAfterSeeGlobal(sensor, row.now); });
        if (row.warned) {
            std::ostringstream text;
            text << " missed cycles? last updated time = " << row.last << " current = " << row.now;
            expectLocatedLine(err, text.str());
        } else {
            EXPECT_EQ("", err);
        }
        // The new time is taken over in both cases: the report does not reject the view, and the
        // next comparison starts from here.
        EXPECT_EQ(row.now, model.time());
        EXPECT_EQ(row.now, model.seeTime());
    }
}

TEST_F(GlobalWorldModelTest, MergesEachViewOnce)
{
    see(GameTime(48, 0), {"((p \"L\" 1) 0 0 0 0 0 0)"}, "((b) 1 1 0 0)");

    // A gap is reported and still merged.
    const std::string err = see(GameTime(50, 0), {"((p \"L\" 1) 0 0 0 0 0 0)", "((p \"R\" 2) 0 0 0 0 0 0)"},
                                "((b) 2 2 0.5 0)");
    EXPECT_NE(std::string::npos, err.find("missed cycles?")) << err;
    EXPECT_EQ(Vector2D(2.0, 2.0), world.ballPos());
    EXPECT_EQ(Vector2D(0.5, 0.0), world.ballVel());
    EXPECT_EQ(2u, world.players().size());
    EXPECT_EQ("L", world.teamNameLeft());
    EXPECT_EQ("R", world.teamNameRight());

    // The same time again changes nothing but the model's time.
    see(GameTime(50, 0), {"((p \"X\" 9) 0 0 0 0 0 0)"}, "((b) 3 3 0 0)");
    EXPECT_EQ(Vector2D(2.0, 2.0), world.ballPos());
    ASSERT_EQ(2u, world.players().size());
    EXPECT_EQ(1, world.players()[0].unum());
    EXPECT_EQ("L", world.teamNameLeft());
    EXPECT_EQ(GameTime(50, 0), world.seeTime());
}

TEST_F(GlobalWorldModelTest, PlayersInViewKeepTheirRecords)
{
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("play_on", GameTime(1, 0));

    // The seventh number in player 2's entry is an arm direction, so its pointing count starts at
    // 1 with this view.
    see(GameTime(1, 0), {"((p \"L\" 1) 0 0 0 0 0 0)", "((p \"L\" 2) 0 0 0 0 0 0 45)", "((p \"R\" 1) 0 0 0 0 0 0)"});
    memory->setRecovery(2, 0.5, GameTime(1, 0));
    world.updateJustBeforeDecision(GameTime(1, 0));
    // The rate 0.5 lies half way between recoverMin 0.5 and recoverInit 1.0, the defaults, which
    // gives 0.75.
    ASSERT_DOUBLE_EQ(0.75, world.teammate(2)->recovery());
    world.setYellowCard(LEFT, 2);

    // The order follows the new view; player 1 of the left team left it.
    see(GameTime(2, 0), {"((p \"L\" 3) 0 0 0 0 0 0)", "((p \"L\" 2) 3 3 0 0 0 0 50 t)", "((p \"R\" 1) 5 5 0 0 0 0)"});
    ASSERT_EQ(3u, world.players().size());
    EXPECT_EQ(3, world.players()[0].unum());
    EXPECT_EQ(2, world.players()[1].unum());
    EXPECT_EQ(RIGHT, world.players()[2].side());

    // Fetched again after the view, since merging rebuilds the player list; a pointer taken before
    // a view should not be used after it.
    const GlobalPlayerObject* two = world.teammate(2);
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(Vector2D(3.0, 3.0), two->pos());
    EXPECT_DOUBLE_EQ(0.75, two->recovery());
    EXPECT_EQ(GlobalPlayerObject::YELLOW, two->card());
    // Counts build up over consecutive views with the arm out, 45 degrees in the first and 50 in
    // the second, while the direction is that of the latest view.
    EXPECT_EQ(2, two->pointtoCount());
    EXPECT_DOUBLE_EQ(50.0, two->pointtoDir().degree());
    EXPECT_EQ(1, two->tackleCount());
    EXPECT_EQ(nullptr, world.teammate(1));

    ASSERT_EQ(2u, world.playersLeft().size());
    // The side lists point into players() and hold no copies. They have to be rebuilt whenever
    // that list changes, and they keep its order.
    EXPECT_EQ(&world.players()[0], world.playersLeft()[0]);
    EXPECT_EQ(&world.players()[1], world.playersLeft()[1]);
    ASSERT_EQ(1u, world.playersRight().size());
    EXPECT_EQ(&world.players()[2], world.playersRight()[0]);

    // Out of view, player 2 loses its record; back in view it starts afresh.
    see(GameTime(3, 0), {"((p \"L\" 3) 0 0 0 0 0 0)"});
    EXPECT_EQ(nullptr, world.teammate(2));
    see(GameTime(4, 0), {"((p \"L\" 3) 0 0 0 0 0 0)", "((p \"L\" 2) 0 0 0 0 0 0)"});
    ASSERT_NE(nullptr, world.teammate(2));
    EXPECT_DOUBLE_EQ(ServerParam::instance().recoverInit(), world.teammate(2)->recovery());
    // The yellow card given earlier does not return with the player: a new record starts without a
    // card, and isYellowCarded() is the place to look for it.
    EXPECT_EQ(GlobalPlayerObject::NO_CARD, world.teammate(2)->card());
    EXPECT_EQ(0, world.teammate(2)->pointtoCount());
}

TEST_F(GlobalWorldModelTest, PlayerListedTwiceKeepsOneRecordPerEntry)
{
    // A view that lists a player twice: each entry takes the first record
    // of its side and number not taken yet, in order, and an entry left
    // over starts afresh.
    world.init(LEFT, 14);
    const char* pointing = "((p \"L\" 2) 0 0 0 0 0 0 45)";
    see(GameTime(1, 0), {pointing});
    // The first entry takes the one record there is and counts on from 1 to 2; the second finds
    // none left and starts at 1. In the third view the entries take over 2 and 1 in order and a
    // new one joins, giving 3, 2 and 1.
    see(GameTime(2, 0), {pointing, pointing});
    ASSERT_EQ(2u, world.players().size());
    EXPECT_EQ(2, world.players()[0].pointtoCount());
    EXPECT_EQ(1, world.players()[1].pointtoCount());
    see(GameTime(3, 0), {pointing, pointing, pointing});
    ASSERT_EQ(3u, world.players().size());
    EXPECT_EQ(3, world.players()[0].pointtoCount());
    EXPECT_EQ(2, world.players()[1].pointtoCount());
    EXPECT_EQ(1, world.players()[2].pointtoCount());
}

TEST_F(GlobalWorldModelTest, ViewGivesRecordsTheirTypes)
{
    setPlayerParams("(player_types 6)");
    world.init(RIGHT, 14);
    world.setPlayerType(RIGHT, 2, 0);
    // Our side is RIGHT here, so LEFT is the opponent and number 7 goes under analysis.
    world.setPlayerType(LEFT, 7, -1);

    const std::string err = see(GameTime(0, 0), {"((p \"L\" 7) 0 0 0 0 0 0)", "((p \"L\" 12) 0 0 0 0 0 0)",
                                                 "((p \"R\" 2) 0 0 0 0 0 0)", "((p \"R\" 3) 0 0 0 0 0 0)"});
    // Number 12 lies outside the type table, yet merging it must stay silent: the table is not to
    // be asked in a way that reports an invalid number.
    EXPECT_EQ("", err);
    ASSERT_EQ(4u, world.players().size());
    EXPECT_EQ(-1, world.players()[0].type());
    // A record of unknown type still has a type object, so callers can read its values without
    // testing the pointer first.
    EXPECT_NE(nullptr, world.players()[0].playerTypePtr());  // the dummy type
    EXPECT_EQ(-1, world.players()[1].type());                // no table entry for 12
    EXPECT_EQ(0, world.players()[2].type());
    EXPECT_EQ(0, world.players()[3].type());
    // Our side is RIGHT: teammates are the right records.
    EXPECT_EQ(&world.players()[2], world.teammate(2));
    EXPECT_EQ(&world.players()[0], world.opponent(7));
    // Number 2 was seen on our own side only, so a lookup by number must respect the side and not
    // return the teammate.
    EXPECT_EQ(nullptr, world.opponent(2));
}

TEST_F(GlobalWorldModelTest, TeammateRecoveryFromWhatTheySaid)
{
    // Fixed here so that the expected values can be worked out by hand: recovery = 0.5 + (1.0 -
    // 0.5) * rate, thus a rate of 0.5 gives 0.75.
    setServerParams("(recover_init 1.0)(recover_min 0.5)");
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("play_on", GameTime(5, 0));
    see(GameTime(5, 0), {"((p \"L\" 2) 0 0 0 0 0 0)", "((p \"L\" 3) 0 0 0 0 0 0)", "((p \"R\" 2) 0 0 0 0 0 0)"});

    test::DebugLogCapture log(Logger::WORLD);
    memory->setRecovery(2, 0.5, GameTime(5, 0));
    memory->setRecovery(12, 0.0, GameTime(5, 0));  // no such teammate
    memory->setRecovery(4, 0.0, GameTime(5, 0));   // not in view
    world.updateJustBeforeDecision(GameTime(5, 0));
    EXPECT_EQ(GameTime(5, 0), world.time());
    EXPECT_DOUBLE_EQ(0.75, world.teammate(2)->recovery());
    EXPECT_DOUBLE_EQ(1.0, world.teammate(3)->recovery());
    EXPECT_DOUBLE_EQ(1.0, world.opponent(2)->recovery());
    const std::string text = log.text();
    EXPECT_EQ(1, countOf(text, "global_world_model.cpp:(updateTeammateStamina) sender=2 recovery=0.750\n"));
    // A word from a legal number that is out of view is still taken and logged, though there is no
    // record to update. Sender 12 is dropped before the log line.
    EXPECT_EQ(1, countOf(text, "sender=4 recovery=0.500"));
    EXPECT_EQ(0, countOf(text, "(updateTeammateStamina) sender=12"));

    // Each value is taken once: the next decision without new words
    // changes nothing, however the recovery changed meanwhile.
    world.setPlayerType(LEFT, 2, 0);
    ASSERT_DOUBLE_EQ(1.0, world.teammate(2)->recovery());
    world.updateJustBeforeDecision(GameTime(6, 0));
    EXPECT_DOUBLE_EQ(1.0, world.teammate(2)->recovery());
    EXPECT_EQ(1, countOf(log.text(), "(updateTeammateStamina) sender=2 "));

    // What was heard after a decision counts at the next one.
    memory->setRecovery(3, 0.0, GameTime(6, 0));
    world.updateJustBeforeDecision(GameTime(7, 0));
    EXPECT_DOUBLE_EQ(0.5, world.teammate(3)->recovery());
}

// In a stoppage the clock moves only with the views, so what the players say
// in a step carries the time of the step before; it counts all the same, at
// the step's decision, and once.
TEST_F(GlobalWorldModelTest, RecoveryHeardInAStoppedStepCountsOnce)
{
    setServerParams("(recover_init 1.0)(recover_min 0.5)");
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("kick_in_l", GameTime(40, 0));
    const std::vector<std::string> players = {"((p \"L\" 3) 0 0 0 0 0 0)", "((p \"L\" 7) 0 0 0 0 0 0)"};
    test::DebugLogCapture log(Logger::WORLD);

    // Each step hears its words, shows a view and then decides. The last row is the hard one: its
    // word carries (40, 2), a time whose words were already taken at the decision before, so
    // remembering just the last time taken would lose it.
    const struct {
        const char* what;
        std::vector<std::pair<int, double>> heard;  // sender and rate, heard before the view
        GameTime heard_at;
        GameTime decision;
        std::string lines;  // the decision's log lines
    } steps[] = {
        {"heard before the view of the stopped step", {{7, 0.2}}, GameTime(40, 0), GameTime(40, 1),
         "(updateTeammateStamina) sender=7 recovery=0.600\n"},
        {"nothing new", {}, GameTime(40, 0), GameTime(40, 2), ""},
        {"two more at one time", {{3, 0.0}, {7, 1.0}}, GameTime(40, 2), GameTime(40, 3),
         "(updateTeammateStamina) sender=3 recovery=0.500\n(updateTeammateStamina) sender=7 recovery=1.000\n"},
        {"one more at the time already taken", {{3, 0.6}}, GameTime(40, 2), GameTime(40, 4),
         "(updateTeammateStamina) sender=3 recovery=0.800\n"},
    };
    // log.text() returns everything logged so far, so this offset marks where the current step's
    // lines begin.
    std::size_t seen = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& h : step.heard) {
            memory->setRecovery(h.first, h.second, step.heard_at);
        }
        see(step.decision, players);
        world.updateJustBeforeDecision(step.decision);
        std::string lines;
        const std::string text = log.text();
        std::istringstream is(text.substr(seen));
        seen = text.size();
        for (std::string line; std::getline(is, line);) {
            const std::string::size_type at = line.find("(updateTeammateStamina)");
            if (at != std::string::npos) {
                // Cuts off the source location in front of the text, so the expected lines hold
                // only what the update wrote.
                lines += line.substr(at) + "\n";
            }
        }
        EXPECT_EQ(step.lines, lines);
    }
    EXPECT_DOUBLE_EQ(0.8, world.teammate(3)->recovery());
    EXPECT_DOUBLE_EQ(1.0, world.teammate(7)->recovery());
}

// The heard memory keeps at most 128 records of a kind at one time and drops
// the oldest; each record still kept counts once, whatever was dropped
// before or after it was taken.
TEST_F(GlobalWorldModelTest, EveryHeardRecoveryCountsOnceWhateverTheMemoryDropped)
{
    setServerParams("(recover_init 1.0)(recover_min 0.5)");
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("kick_in_l", GameTime(40, 0));
    see(GameTime(40, 0), {"((p \"L\" 2) 0 0 0 0 0 0)", "((p \"L\" 3) 0 0 0 0 0 0)",
                          "((p \"L\" 5) 0 0 0 0 0 0)", "((p \"L\" 7) 0 0 0 0 0 0)"});
    test::DebugLogCapture log(Logger::WORLD);
    // All words carry the same time, so the time cannot tell new ones from old. The memory is full
    // after the first step, and from then on each new word pushes one out and shifts the rest; a
    // remembered index or the size of the list, constant at 128, would miss new words or take old
    // ones again. Of the 300 words in the fourth step the last 128 remain, as 300 - 172 = 128.
    const struct {
        int sender;
        int count;    // heard at (40, 0) before the decision
        int applied;  // values taken at the decision
    } steps[] = {
        {7, 128, 128},
        {3, 1, 1},     // the 129th at that time pushes out the first
        {5, 100, 100},
        {2, 300, 128},  // the first 172 are gone before the decision
        {3, 1, 1},
    };
    std::size_t seen = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sender);
        for (int i = 0; i < step.count; ++i) {
            memory->setRecovery(step.sender, 0.2, GameTime(40, 0));
        }
        world.updateJustBeforeDecision(GameTime(40, 0));
        const std::string text = log.text().substr(seen);
        seen = log.text().size();
        EXPECT_EQ(step.applied, countOf(text, "(updateTeammateStamina) sender="));
        // Together with the line above this shows that all values taken came from the current
        // sender, so no word of an earlier step was applied twice.
        EXPECT_EQ(step.applied, countOf(text, "(updateTeammateStamina) sender=" + std::to_string(step.sender)));
        EXPECT_DOUBLE_EQ(0.6, world.teammate(step.sender)->recovery());
    }
    // Taking a value does not remove it: the memory stays full, and keeping track of what was
    // already used is the model's own task.
    EXPECT_EQ(AudioMemory::MAX_RECORDS_PER_TIME, memory->recovery().size());
}

// A player says his recovery as soon as he works it out: a word said in
// the cycle of his substitution, or before it, can reach the coach after
// the server confirmed the change, and tells of the player who went off.
TEST_F(GlobalWorldModelTest, RecoverySaidBeforeTheConfirmedChangeDoesNotCount)
{
    setServerParams("(recover_init 1.0)(recover_min 0.5)");
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("kick_in_l", GameTime(5600, 0));
    const std::vector<std::string> players = {"((p \"L\" 3) 0 0 0 0 0 0)", "((p \"L\" 7) 0 0 0 0 0 0)"};
    see(GameTime(5600, 0), players);
    memory->setRecovery(7, 0.0, GameTime(5600, 0));
    world.updateJustBeforeDecision(GameTime(5600, 0));
    ASSERT_DOUBLE_EQ(0.5, world.teammate(7)->recovery());

    // The change below is confirmed while the model's time is 5600. A word that number 7 said at
    // 5600 is ignored although it arrives later, and one said at 5601 counts. The limit belongs to
    // that one player: number 3 said his word in the same cycle and drops to 0.5.
    const struct {
        const char* what;
        std::vector<std::pair<int, GameTime>> heard;  // sender and the time he said it
        GameTime decision;
        double recovery_7;
        double recovery_3;
    } steps[] = {
        {"said in the cycle of the change, heard after it", {{7, GameTime(5600, 0)}, {3, GameTime(5600, 0)}},
         GameTime(5601, 0), 1.0, 0.5},
        {"said at the next cycle", {{7, GameTime(5601, 0)}}, GameTime(5602, 0), 0.5, 0.5},
    };
    // The server confirms the change decided at 5600.
    world.setPlayerType(LEFT, 7, 2);
    ASSERT_DOUBLE_EQ(1.0, world.teammate(7)->recovery());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (const auto& h : step.heard) {
            memory->setRecovery(h.first, 0.0, h.second);
        }
        see(step.decision, players);
        world.updateJustBeforeDecision(step.decision);
        EXPECT_DOUBLE_EQ(step.recovery_7, world.teammate(7)->recovery());
        EXPECT_DOUBLE_EQ(step.recovery_3, world.teammate(3)->recovery());
    }
}

// In the synchronous mode a player's say of a step reaches the coach after
// the step's decision: the tired word a player said in the step his
// substitution was decided, before he knew of it, is not the fresh player's.
TEST_F(GlobalWorldModelTest, RecoverySaidBeforeASubstitutionIsLeftBehind)
{
    setServerParams("(recover_init 1.0)(recover_min 0.5)");
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("kick_in_l", GameTime(5630, 0));
    const std::vector<std::string> players = {"((p \"L\" 10) 0 0 0 0 0 0)", "((p \"L\" 11) 0 0 0 0 0 0)"};
    see(GameTime(5630, 0), players);
    // Stamped eleven cycles before the decision and still applied, since no substitution of number
    // 10 lies in between; age alone does not disqualify a word.
    memory->setRecovery(10, 0.0, GameTime(5619, 0));
    world.updateJustBeforeDecision(GameTime(5630, 0));
    ASSERT_DOUBLE_EQ(0.5, world.teammate(10)->recovery());

    // Decided at 5630; then the words of 5630 come, and the change.
    memory->setRecovery(10, 0.0, GameTime(5630, 0));
    memory->setRecovery(11, 0.0, GameTime(5630, 0));
    world.setPlayerType(LEFT, 10, 3);
    see(GameTime(5631, 0), players);
    world.updateJustBeforeDecision(GameTime(5631, 0));
    EXPECT_DOUBLE_EQ(1.0, world.teammate(10)->recovery());
    EXPECT_DOUBLE_EQ(0.5, world.teammate(11)->recovery());

    // What he says after he knew counts again.
    memory->setRecovery(10, 0.2, GameTime(5631, 0));
    see(GameTime(5632, 0), players);
    world.updateJustBeforeDecision(GameTime(5632, 0));
    EXPECT_DOUBLE_EQ(0.6, world.teammate(10)->recovery());
}

TEST_F(GlobalWorldModelTest, RecoveryResetBeforeKickOffOfEachHalf)
{
    // A half is 300 * 10 = 3000 cycles and normal time ends at 6000. The waiting mode at 3000
    // therefore belongs to the second half, and the one at 6000 comes after normal time.
    setServerParams("(half_time 300)(nr_normal_halfs 2)");
    world.init(LEFT, 14);
    auto memory = std::make_shared<AudioMemory>();
    world.setAudioMemory(memory);
    setMode("play_on", GameTime(2999, 0));
    see(GameTime(2999, 0), {"((p \"L\" 2) 0 0 0 0 0 0)", "((p \"R\" 2) 0 0 0 0 0 0)"});
    memory->setRecovery(2, 0.0, GameTime(2999, 0));
    world.updateJustBeforeDecision(GameTime(2999, 0));
    ASSERT_DOUBLE_EQ(0.5, world.teammate(2)->recovery());

    setMode("before_kick_off", GameTime(3000, 0));
    world.updateJustBeforeDecision(GameTime(3000, 0));
    // The word from 2999 was taken one decision earlier and must not pull the value down again
    // after the reset.
    EXPECT_DOUBLE_EQ(1.0, world.teammate(2)->recovery());
    EXPECT_DOUBLE_EQ(1.0, world.opponent(2)->recovery());

    // Not after normal time: the heard values still count then.
    memory->setRecovery(2, 0.0, GameTime(6000, 0));
    setMode("before_kick_off", GameTime(6000, 0));
    world.updateJustBeforeDecision(GameTime(6000, 0));
    EXPECT_DOUBLE_EQ(0.5, world.teammate(2)->recovery());
}

TEST_F(GlobalWorldModelTest, RecoveryUpdateWithoutHeardMemoryDoesNothing)
{
    world.init(LEFT, 14);
    // setAudioMemory() is not called in this test, so the decision update meets a null memory and
    // has to leave the records as they are.
    setMode("play_on", GameTime(5, 0));
    see(GameTime(5, 0), {"((p \"L\" 2) 0 0 0 0 0 0)"});
    EXPECT_EQ("", stderrOf([&] { world.updateJustBeforeDecision(GameTime(5, 0)); }));
    EXPECT_DOUBLE_EQ(1.0, world.teammate(2)->recovery());
}

TEST_F(GlobalWorldModelTest, CanSubstitute)
{
    setPlayerParams("(player_types 6)(subs_max 2)(pt_max 1)(allow_mult_default_type 1)");

    // Before init anything goes.
    EXPECT_TRUE(world.canSubstitute(0, 99));

    world.init(LEFT, 14);
    world.setTeamName(LEFT, "Ours");
    test::DebugLogCapture log(Logger::WORLD);

    struct Row {
        int unum;
        int type;
        bool ok;
        const char* err;
        const char* log;
    };
    const auto check = [&](const Row& row) {
        SCOPED_TRACE(std::to_string(row.unum) + " " + std::to_string(row.type));
        // Starts as the opposite of the expected answer, so a call that never assigned it fails
        // the comparison.
        bool result = !row.ok;
        EXPECT_EQ(row.err, stderrOf([&] { result = world.canSubstitute(row.unum, row.type); }));
        EXPECT_EQ(row.ok, result);
        // Counts over the whole log since the start of the test, so each row needs a log text of
        // its own; adding a second row with the same text would fail here.
        EXPECT_EQ(1, countOf(log.text(), std::string("global_world_model.cpp: ") + row.log + "\n"));
    };

    // No type change has been seen yet: the used counts know only type 0.
    check({5, 3, false, "Ours coach:  used_count range over (type 3 >= size 1)\n",
           "(canSubstitute) used_count range over. type=3"});

    // At cycle 0 this change costs no substitution, which keeps both of subs_max free for later.
    // It does stretch the used counts to six entries with one player of type 3, and the rows below
    // need both.
    setTime(GameTime(0, 0));
    world.setPlayerType(LEFT, 4, 3);
    // The checks run from the number to the type id and then to the limits. Type 0 passes as the
    // exempt default although ten players have it. Type 3 is refused since its used count 1 has
    // reached pt_max 1, and type 2 with a count of 0 is accepted.
    const Row rows[] = {
        {0, 1, false, "Ours coach: ***WARNING*** (GlobalWorldModel::canSubstitute) illegal uniform number 0\n",
         "(canSubstitute) illegal uniform number 0"},
        {12, 1, false, "Ours coach: ***WARNING*** (GlobalWorldModel::canSubstitute) illegal uniform number 12\n",
         "(canSubstitute) illegal uniform number 12"},
        {5, -1, false, "Ours coach: ***WARNING*** (GlobalWorldModel::canSubstitute) illegal player type id -1\n",
         "(canSubstitute) illegal player type id -1"},
        {5, 6, false, "Ours coach: ***WARNING*** (GlobalWorldModel::canSubstitute) illegal player type id 6\n",
         "(canSubstitute) illegal player type id 6"},
        {5, 0, true, "", "(canSubstitute) allow multiple default type"},
        {5, 3, false, "Ours coach: over the ptMax. type=3 used_count=1\n",
         "(canSubstitute) over the ptMax. type=3 used_count=1"},
        {5, 2, true, "", "(canSubstitute) ok. unum=5 type=2"},
    };
    for (const Row& row : rows) {
        check(row);
    }

    // Two substitutions after kick-off use up subs_max.
    setTime(GameTime(100, 0));
    // Past cycle 0 each change counts, so these two reach subs_max. Type 4 in the check below is
    // unused and within pt_max, which leaves the substitution limit as the sole ground for
    // refusing it.
    world.setPlayerType(LEFT, 5, 1);
    world.setPlayerType(LEFT, 6, 2);
    ASSERT_EQ(2, world.substituteCountLeft());
    check({7, 4, false, "Ours coach: over the substitution max.\n", "(canSubstitute) over the substitution max"});
    // The opponents' count is theirs.
    EXPECT_EQ(0, world.substituteCountRight());
}

TEST_F(GlobalWorldModelTest, CanSubstituteCountsDefaultTypeWhenNotExempt)
{
    setPlayerParams("(player_types 6)(pt_max 1)(allow_mult_default_type 0)");
    world.init(RIGHT, 14);
    world.setTeamName(RIGHT, "Ours");
    world.setPlayerType(RIGHT, 2, 1);  // the used counts now cover every type
    // With the exemption off, type 0 is treated like the others: ten players still have it after
    // number 2 changed, well over pt_max 1. Type 5 is unused and passes.
    EXPECT_EQ("Ours coach: over the ptMax. type=0 used_count=10\n",
              stderrOf([&] { EXPECT_FALSE(world.canSubstitute(3, 0)); }));
    EXPECT_TRUE(world.canSubstitute(3, 5));
}

TEST_F(GlobalWorldModelTest, ExistKickablePlayer)
{
    EXPECT_FALSE(world.existKickablePlayer());
    const double area = ServerParam::instance().kickableArea();

    see(GameTime(1, 0), {"((p \"L\" 1) 10 10 0 0 0 0)"}, "((b) 0 0 0 0)");
    EXPECT_FALSE(world.existKickablePlayer());

    // One player within reach is enough, whatever his side or place in the list; the first entry
    // is far away on purpose. The margin of 0.01 is far larger than the rounding of
    // std::to_string, which keeps six decimals.
    see(GameTime(2, 0), {"((p \"L\" 1) 10 10 0 0 0 0)", "((p \"R\" 1) " + std::to_string(area - 0.01) + " 0 0 0 0 0)"});
    EXPECT_TRUE(world.existKickablePlayer());

    see(GameTime(3, 0), {"((p \"R\" 1) " + std::to_string(area + 0.01) + " 0 0 0 0 0)"});
    EXPECT_FALSE(world.existKickablePlayer());

    // A number with no type entry uses the server's kickable area.
    see(GameTime(4, 0), {"((p \"R\" 40) 0 " + std::to_string(area - 0.01) + " 0 0 0 0)"});
    EXPECT_TRUE(world.existKickablePlayer());
}

TEST_F(GlobalWorldModelTest, ExistKickablePlayerUsesThePlayersType)
{
    PlayerTypeSet::instance().insert(PlayerType("(player_type (id 1)(kickable_margin 0.9))", 14.0));
    const PlayerType* wide = PlayerTypeSet::instance().get(1);
    ASSERT_NE(nullptr, wide);
    const double area = wide->kickableArea();
    // Makes sure the two areas are more than 0.1 apart, so the distance chosen below, 0.05 inside
    // the type's area, is certain to lie outside the server's.
    ASSERT_GT(area, ServerParam::instance().kickableArea() + 0.1);

    const std::string between = std::to_string(area - 0.05);
    see(GameTime(1, 0), {"((p \"L\" 1) 10 10 0 0 0 0)", "((p \"R\" 2) " + between + " 0 0 0 0 0)"});
    EXPECT_FALSE(world.existKickablePlayer());

    world.setPlayerType(RIGHT, 2, 1);
    // No new view came in between: setPlayerType() also updates the record in view, so the wider
    // area applies at once.
    EXPECT_TRUE(world.existKickablePlayer());

    // A type the set does not hold falls back on the server's kickable area.
    world.setPlayerType(RIGHT, 2, 3);
    // The lookup of a type that is not in the set may write to stderr; the text is kept out of the
    // test output and not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.existKickablePlayer());
    testing::internal::GetCapturedStderr();
}

TEST_F(GlobalWorldModelTest, GetPlayerNearestTo)
{
    EXPECT_EQ(nullptr, world.getPlayerNearestTo(Vector2D(0.0, 0.0)));

    see(GameTime(1, 0), {"((p \"L\" 1) 10 0 0 0 0 0)", "((p \"L\" 2) -10 0 0 0 0 0)", "((p \"R\" 1) 0 5 0 0 0 0)"});
    EXPECT_EQ(&world.players()[2], world.getPlayerNearestTo(Vector2D(0.0, 4.0)));
    // The first of equals wins.
    EXPECT_EQ(&world.players()[0], world.getPlayerNearestTo(Vector2D(0.0, -100.0)));
    // Nothing within the search bound.
    EXPECT_EQ(nullptr, world.getPlayerNearestTo(Vector2D(1000.0, 0.0)));
}

TEST_F(GlobalWorldModelTest, BallStatus)
{
    struct Row {
        const char* ball;
        GlobalWorldModel::BallStatus status;
    };
    // A ball exactly on the corner at (52.5, 34) still counts as in the field. Behind a goal line
    // it is a goal when it lies between the posts, negative x being the left goal: y = -6 is
    // inside, y = 10 is not. At x = -56 it is too far behind the line to count as a goal.
    const Row rows[] = {
        {"((b) 0 0 0 0)", GlobalWorldModel::BALL_IN_FIELD},
        {"((b) 52.5 34 0 0)", GlobalWorldModel::BALL_IN_FIELD},
        {"((b) -53.5 0 0 0)", GlobalWorldModel::BALL_GOAL_L},
        {"((b) 53.5 -6 0 0)", GlobalWorldModel::BALL_GOAL_R},
        {"((b) 53.5 10 0 0)", GlobalWorldModel::BALL_OUT_OF_FIELD},
        {"((b) 0 -35 0 0)", GlobalWorldModel::BALL_OUT_OF_FIELD},
        {"((b) -56 0 0 0)", GlobalWorldModel::BALL_OUT_OF_FIELD},
    };
    long cycle = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ball);
        // The cycle has to advance for each row, because a second view at the same time would not
        // be merged and the old ball would be judged again.
        see(GameTime(++cycle, 0), {}, row.ball);
        EXPECT_EQ(row.status, world.ballStatus());
    }
}

TEST_F(GlobalWorldModelTest, PrintsDump)
{
    see(GameTime(7, 0), {"((p \"L\" 1 g) -50 0 0 0 0 0)", "((p \"R\" 9) 1 2 0.5 0 90 0 k)"}, "((b) 1 2 0.25 0)");
    std::ostringstream os;
    world.print(os);
    // The angles of the second player came in as 90 and 0 and are printed as 90 and 90: the second
    // is relative to the first in the view and absolute in the dump. The marks g and k from the
    // view appear as "g" after the number and "kicked" at the end of the line.
    EXPECT_EQ("coach world [7, 0]\n"
              "Ball: (1, 2) (0.25, 0)\n"
              "Player (l 1 g) (-50, 0) (0, 0) 0 0\n"
              "Player (r 9) (1, 2) (0.5, 0) 90 90 kicked\n",
              os.str());
}

TEST(PlayerTypeAnalyzer, ResetPutsOneOpponentUnderAnalysis)
{
    // Declared before the analyzer, which is given a reference to it, so the world is destroyed
    // last. No fixture is used here, and the world has had neither init() nor a view.
    GlobalWorldModel world;
    PlayerTypeAnalyzer analyzer(world);
    for (int unum = 1; unum <= 11; ++unum) {
        EXPECT_EQ(0, analyzer.opponentType(unum));
    }
    analyzer.reset(4);
    EXPECT_EQ(-1, analyzer.opponentType(4));
    EXPECT_EQ(-1, analyzer.opponentData(4).type());
    EXPECT_EQ(0, analyzer.opponentType(5));
    // With no views to learn from, an update must not settle on a type, so number 4 stays unknown.
    analyzer.update();
    EXPECT_EQ(-1, analyzer.opponentType(4));

    for (int unum : {0, 12, -1}) {
        testing::internal::CaptureStderr();
        analyzer.reset(unum);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, err.rfind("player_type_analyzer", 0)) << err;
        const std::string tail = " Illegal unum = " + std::to_string(unum) + "\n";
        // As in expectLocatedLine, this keeps the unsigned subtraction in the next line from
        // wrapping round when the text is too short.
        ASSERT_GE(err.size(), tail.size());
        EXPECT_EQ(tail, err.substr(err.size() - tail.size()));
        // A number outside 1 to 11 also yields -1, the same answer as for an opponent under
        // analysis, so callers cannot tell the two apart by the value.
        EXPECT_EQ(-1, analyzer.opponentType(unum));
    }
}

}  // namespace
}  // namespace tolmo
