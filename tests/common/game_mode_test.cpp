/*
 * Checks how GameMode turns the referee's words into a kind of play and a side, and how it keeps
 * the time and the score. Most tests are tables: a row's word goes through update on a new object,
 * and the answers are compared with the row. Earlier words matter in two cases: a score lasts
 * until a later goal word for that side, and a free kick straight after a goalie's catch may leave
 * the catch in place. A word that is not recognised must change nothing. The last tests replay
 * recorded referee words from data files and check that copies are independent.
 */
#include "tolmo/common/game_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace tolmo {
namespace {

// A referee word with the kind and side it must give. The side is not always the letter in the
// word: foul_l names the offender and gives a free kick to RIGHT, and penalty_winner_l ends the
// game with NEUTRAL. Several words may share a kind, as drop_ball and play_on do.
struct WordRow {
    const char* word;
    GameMode::Type type;
    SideID side;
};

// Every word of the referee's play-mode table.
const WordRow PLAY_MODE_WORDS[] = {
    { "before_kick_off", GameMode::BeforeKickOff, NEUTRAL },
    { "time_over", GameMode::TimeOver, NEUTRAL },
    { "play_on", GameMode::PlayOn, NEUTRAL },
    { "kick_off_l", GameMode::KickOff, LEFT },
    { "kick_off_r", GameMode::KickOff, RIGHT },
    { "kick_in_l", GameMode::KickIn, LEFT },
    { "kick_in_r", GameMode::KickIn, RIGHT },
    { "free_kick_l", GameMode::FreeKick, LEFT },
    { "free_kick_r", GameMode::FreeKick, RIGHT },
    { "corner_kick_l", GameMode::CornerKick, LEFT },
    { "corner_kick_r", GameMode::CornerKick, RIGHT },
    { "goal_kick_l", GameMode::GoalKick, LEFT },
    { "goal_kick_r", GameMode::GoalKick, RIGHT },
    { "drop_ball", GameMode::PlayOn, NEUTRAL },
    { "offside_l", GameMode::OffSide, LEFT },
    { "offside_r", GameMode::OffSide, RIGHT },
    { "penalty_kick_l", GameMode::PenaltyKick, LEFT },
    { "penalty_kick_r", GameMode::PenaltyKick, RIGHT },
    { "first_half_over", GameMode::FirstHalfOver, NEUTRAL },
    { "pause", GameMode::Pause, NEUTRAL },
    { "human_judge", GameMode::HumanJudge, NEUTRAL },
    { "foul_charge_l", GameMode::FoulCharge, LEFT },
    { "foul_charge_r", GameMode::FoulCharge, RIGHT },
    { "foul_push_l", GameMode::FoulPush, LEFT },
    { "foul_push_r", GameMode::FoulPush, RIGHT },
    { "foul_multiple_attack_l", GameMode::FoulMultipleAttack, LEFT },
    { "foul_multiple_attack_r", GameMode::FoulMultipleAttack, RIGHT },
    { "foul_ballout_l", GameMode::FoulBallOut, LEFT },
    { "foul_ballout_r", GameMode::FoulBallOut, RIGHT },
    { "back_pass_l", GameMode::BackPass, LEFT },
    { "back_pass_r", GameMode::BackPass, RIGHT },
    { "free_kick_fault_l", GameMode::FreeKickFault, LEFT },
    { "free_kick_fault_r", GameMode::FreeKickFault, RIGHT },
    { "catch_fault_l", GameMode::CatchFault, LEFT },
    { "catch_fault_r", GameMode::CatchFault, RIGHT },
    { "indirect_free_kick_l", GameMode::IndirectFreeKick, LEFT },
    { "indirect_free_kick_r", GameMode::IndirectFreeKick, RIGHT },
    { "penalty_setup_l", GameMode::PenaltySetup, LEFT },
    { "penalty_setup_r", GameMode::PenaltySetup, RIGHT },
    { "penalty_ready_l", GameMode::PenaltyReady, LEFT },
    { "penalty_ready_r", GameMode::PenaltyReady, RIGHT },
    { "penalty_taken_l", GameMode::PenaltyTaken, LEFT },
    { "penalty_taken_r", GameMode::PenaltyTaken, RIGHT },
    { "penalty_miss_l", GameMode::PenaltyMiss, LEFT },
    { "penalty_miss_r", GameMode::PenaltyMiss, RIGHT },
    { "penalty_score_l", GameMode::PenaltyScore, LEFT },
    { "penalty_score_r", GameMode::PenaltyScore, RIGHT },
    { "half_time", GameMode::FirstHalfOver, NEUTRAL },
    { "time_extended", GameMode::TimeExtended, NEUTRAL },
    { "time_up_without_a_team", GameMode::TimeOver, NEUTRAL },
    { "time_up", GameMode::TimeOver, NEUTRAL },
    { "foul_l", GameMode::FreeKick, RIGHT },
    { "foul_r", GameMode::FreeKick, LEFT },
    { "goalie_catch_ball_l", GameMode::GoalieCatchBall, LEFT },
    { "goalie_catch_ball_r", GameMode::GoalieCatchBall, RIGHT },
    { "penalty_onfield_l", GameMode::PenaltyOnfield, LEFT },
    { "penalty_onfield_r", GameMode::PenaltyOnfield, RIGHT },
    { "penalty_foul_l", GameMode::PenaltyFoul, LEFT },
    { "penalty_foul_r", GameMode::PenaltyFoul, RIGHT },
    { "penalty_winner_l", GameMode::TimeOver, NEUTRAL },
    { "penalty_winner_r", GameMode::TimeOver, NEUTRAL },
    { "penalty_draw", GameMode::TimeOver, NEUTRAL },
};

// Gives the state after a single word on a new object, so no earlier word can influence it. It
// uses EXPECT because googletest allows the fatal ASSERT only in functions returning void; on a
// failure the unchanged mode is still returned and the word is printed.
GameMode modeAfter(const std::string& word, const GameTime& time = GameTime(1, 0))
{
    GameMode mode;
    EXPECT_TRUE(mode.update(word, time)) << word;
    return mode;
}

// Captures print's output, including its closing newline, for an exact comparison.
std::string printed(const GameMode& mode)
{
    std::ostringstream os;
    mode.print(os);
    return os.str();
}

// The time starts at cycle -1, which sets a new object apart from one that heard a word at cycle
// 0.
TEST(GameMode, StartsBeforeKickOffNeutralAtUnsetTime)
{
    const GameMode mode;
    EXPECT_EQ(GameMode::BeforeKickOff, mode.type());
    EXPECT_EQ(NEUTRAL, mode.side());
    EXPECT_EQ(0, mode.scoreLeft());
    EXPECT_EQ(0, mode.scoreRight());
    EXPECT_EQ(GameTime(-1, 0), mode.time());
}

// Pins the numbers behind the enumerators at points spread over the list. Inserting, removing or
// moving an entry shifts those after it and fails here; one added after AfterGoal, for example,
// would push FoulMultipleAttack from 16 to 17.
TEST(GameMode, TypeOrderIsFixed)
{
    EXPECT_EQ(0, GameMode::BeforeKickOff);
    EXPECT_EQ(8, GameMode::AfterGoal);
    EXPECT_EQ(16, GameMode::FoulMultipleAttack);
    EXPECT_EQ(22, GameMode::PenaltySetup);
    EXPECT_EQ(28, GameMode::PenaltyFoul);
    EXPECT_EQ(31, GameMode::UnknownMode);
}

TEST(GameMode, ParsesEveryPlayModeWord)
{
    // Catches a row lost or added by accident, which the loop alone would not notice.
    EXPECT_EQ(62u, sizeof(PLAY_MODE_WORDS) / sizeof(PLAY_MODE_WORDS[0]));
    for (const WordRow& row : PLAY_MODE_WORDS) {
        SCOPED_TRACE(row.word);
        // A new object for each word, so the zero scores below show that none of these words
        // touches the score.
        GameMode mode;
        const GameMode::Pair result = mode.parse(row.word);
        EXPECT_EQ(row.type, result.first);
        EXPECT_EQ(row.side, result.second);
        EXPECT_EQ(0, mode.scoreLeft());
        EXPECT_EQ(0, mode.scoreRight());

        // The same word through update must agree with what parse returned. The time 7, 2 has both
        // parts set, so losing either would show.
        const GameMode updated = modeAfter(row.word, GameTime(7, 2));
        EXPECT_EQ(row.type, updated.type());
        EXPECT_EQ(row.side, updated.side());
        EXPECT_EQ(GameTime(7, 2), updated.time());
    }
}

// The number in a goal word is that side's total, not an amount to add. The other side's score has
// to stay as it was.
TEST(GameMode, GoalWordSetsThatSidesScoreOnly)
{
    GameMode mode;
    // Takes the right score from 0 straight to 2 in a single word.
    ASSERT_TRUE(mode.update("goal_r_2", GameTime(50, 0)));
    EXPECT_EQ(GameMode::AfterGoal, mode.type());
    EXPECT_EQ(RIGHT, mode.side());
    EXPECT_EQ(0, mode.scoreLeft());
    EXPECT_EQ(2, mode.scoreRight());

    // The right score of 2 must outlast a goal by the left.
    ASSERT_TRUE(mode.update("goal_l_3", GameTime(60, 0)));
    EXPECT_EQ(GameMode::AfterGoal, mode.type());
    EXPECT_EQ(LEFT, mode.side());
    EXPECT_EQ(3, mode.scoreLeft());
    EXPECT_EQ(2, mode.scoreRight());

    // Two digits: reading just the first one would give 1.
    ASSERT_TRUE(mode.update("goal_r_10", GameTime(70, 0)));
    EXPECT_EQ(3, mode.scoreLeft());
    EXPECT_EQ(10, mode.scoreRight());
}

TEST(GameMode, GoalWordScoreEdgeCases)
{
    // Malformed or missing numbers still count as a goal for the named side. Digits are read up to
    // the first other character, so 12abc gives 12; no digits or a negative number gives 0, and a
    // value too large for an int is held at INT_MAX.
    const struct {
        const char* word;
        int score;
    } rows[] = {
        { "goal_l", 0 },  // nothing after the side: no score to read
        { "goal_l_", 0 },
        { "goal_l1", 0 },  // the score starts after the second underscore
        { "goal_l_12abc", 12 },
        { "goal_l_x", 0 },
        { "goal_l_-3", 0 },
        { "goal_l_99999999999999999999", INT_MAX },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        GameMode mode;
        // Starts the left score at 5, so an expected 0 proves that the score was overwritten and
        // not just left at its initial value.
        mode.update("goal_l_5", GameTime(1, 0));
        // Calls parse directly, and the score changes all the same: parse writes it itself, so it
        // is not a plain query and calling it has an effect.
        const GameMode::Pair result = mode.parse(row.word);
        EXPECT_EQ(GameMode::AfterGoal, result.first);
        EXPECT_EQ(LEFT, result.second);
        EXPECT_EQ(row.score, mode.scoreLeft());
        EXPECT_EQ(0, mode.scoreRight());
    }
}

// Words have to match exactly. The list holds a wrong case, a trailing space, an unknown side, a
// side on a word that takes none, cut-off goal words and referee words that are no play mode, such
// as the cards.
TEST(GameMode, RejectsWordsThatAreNoPlayMode)
{
    const char* const words[] = {
        "goal_x_1", "Play_On", "", "play_on ", "yellow_card_l_5", "red_card_r_3", "training",
        "goal", "goal_", "drop_ball_r",
    };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        GameMode mode;
        // Builds a state in which type, side, time and both scores differ from their defaults, so
        // a rejected word that resets or overwrites any of them is noticed.
        ASSERT_TRUE(mode.update("goal_l_1", GameTime(30, 1)));
        ASSERT_TRUE(mode.update("goal_r_2", GameTime(40, 0)));
        ASSERT_TRUE(mode.update("kick_in_r", GameTime(42, 0)));

        // The word arrives at cycle 43, but the time must remain 42: a rejected word does not even
        // advance the time.
        EXPECT_FALSE(mode.update(word, GameTime(43, 0)));
        EXPECT_EQ(GameMode::KickIn, mode.type());
        EXPECT_EQ(RIGHT, mode.side());
        EXPECT_EQ(GameTime(42, 0), mode.time());
        EXPECT_EQ(1, mode.scoreLeft());
        EXPECT_EQ(2, mode.scoreRight());

        // parse reports the failure through the pair UnknownMode and NEUTRAL, which update must
        // not store.
        const GameMode::Pair result = mode.parse(word);
        EXPECT_EQ(GameMode::UnknownMode, result.first);
        EXPECT_EQ(NEUTRAL, result.second);
    }
}

// When a catch is followed by a free kick for the same side at the same time, the catch stays
// visible; otherwise a reader looking once per step would miss it.
TEST(GameMode, FreeKickAfterGoalieCatchInSameStepKeepsCatch)
{
    GameMode mode;
    ASSERT_TRUE(mode.update("goalie_catch_ball_l", GameTime(120, 0)));
    // update still returns true here: the word was recognised, though the mode did not change. The
    // return value therefore does not tell whether the type is new.
    ASSERT_TRUE(mode.update("free_kick_l", GameTime(120, 0)));
    EXPECT_EQ(GameMode::GoalieCatchBall, mode.type());
    EXPECT_EQ(LEFT, mode.side());
    EXPECT_EQ(GameTime(120, 0), mode.time());
}

// Each row departs from the kept case in one respect: the cycle, the stopped step or the side. Any
// one of them is enough for the free kick to take over.
TEST(GameMode, FreeKickAfterGoalieCatchSwitchesOtherwise)
{
    const struct {
        const char* word;
        GameTime time;
        SideID side;
    } rows[] = {
        { "free_kick_l", GameTime(121, 0), LEFT },  // a later cycle
        { "free_kick_l", GameTime(120, 1), LEFT },  // a later stopped step
        { "free_kick_r", GameTime(120, 0), RIGHT },  // the other side
    };
    for (const auto& row : rows) {
        // The word alone would not identify a row, since free_kick_l appears twice, so the trace
        // includes the time.
        SCOPED_TRACE(std::string(row.word) + " at " + std::to_string(row.time.cycle()) + ","
                     + std::to_string(row.time.stopped()));
        GameMode mode;
        ASSERT_TRUE(mode.update("goalie_catch_ball_l", GameTime(120, 0)));
        ASSERT_TRUE(mode.update(row.word, row.time));
        EXPECT_EQ(GameMode::FreeKick, mode.type());
        EXPECT_EQ(row.side, mode.side());
        EXPECT_EQ(row.time, mode.time());
    }

    // Any other mode in the same step replaces the catch.
    GameMode mode;
    // The exception covers free kicks alone: play_on at the very same time replaces the catch.
    ASSERT_TRUE(mode.update("goalie_catch_ball_r", GameTime(120, 0)));
    ASSERT_TRUE(mode.update("play_on", GameTime(120, 0)));
    EXPECT_EQ(GameMode::PlayOn, mode.type());
}

// Expected answers for one word: the three yes-or-no queries and the number from
// getServerPlayMode.
struct QueryRow {
    const char* word;
    bool cycle_stopped;
    bool penalty_kick;
    bool game_end;
    int server_code;
};

// Where a kind has separate numbers for the two sides, right is one above left: kick_off_l is 4
// and kick_off_r is 5. Words that give the same kind and side share a number, so foul_l yields 9
// just like free_kick_r.
TEST(GameMode, QueriesAndServerCodes)
{
    // Similar words can answer differently. penalty_kick_l does not count as a penalty kick mode
    // while the shoot-out words do, and foul_charge_l stops the cycle while foul_ballout_l does
    // not. Four kinds, among them the goalie's catch and extended time, all give 50.
    const QueryRow rows[] = {
        { "before_kick_off", true, false, false, 1 },
        { "time_over", false, false, true, 2 },
        { "time_up", false, false, true, 2 },
        { "penalty_winner_r", false, false, true, 2 },
        { "penalty_draw", false, false, true, 2 },
        { "play_on", false, false, false, 3 },
        { "drop_ball", false, false, false, 3 },
        { "kick_off_l", false, false, false, 4 },
        { "kick_off_r", false, false, false, 5 },
        { "kick_in_l", false, false, false, 6 },
        { "kick_in_r", false, false, false, 7 },
        { "free_kick_l", false, false, false, 8 },
        { "free_kick_r", false, false, false, 9 },
        { "foul_l", false, false, false, 9 },
        { "corner_kick_l", false, false, false, 10 },
        { "corner_kick_r", false, false, false, 11 },
        { "goal_kick_l", false, false, false, 12 },
        { "goal_kick_r", false, false, false, 13 },
        { "goal_l_1", true, false, false, 14 },
        { "goal_r_1", true, false, false, 15 },
        { "offside_l", true, false, false, 17 },
        { "offside_r", true, false, false, 18 },
        { "penalty_kick_l", false, false, false, 19 },
        { "penalty_kick_r", false, false, false, 20 },
        { "half_time", false, false, false, 21 },
        { "pause", false, false, false, 22 },
        { "human_judge", false, false, false, 23 },
        { "foul_charge_l", true, false, false, 24 },
        { "foul_charge_r", true, false, false, 25 },
        { "foul_push_l", true, false, false, 26 },
        { "foul_push_r", true, false, false, 27 },
        { "foul_multiple_attack_l", false, false, false, 28 },
        { "foul_multiple_attack_r", false, false, false, 29 },
        { "foul_ballout_l", false, false, false, 30 },
        { "foul_ballout_r", false, false, false, 31 },
        { "back_pass_l", true, false, false, 32 },
        { "back_pass_r", true, false, false, 33 },
        { "free_kick_fault_l", true, false, false, 34 },
        { "free_kick_fault_r", true, false, false, 35 },
        { "catch_fault_l", true, false, false, 36 },
        { "catch_fault_r", true, false, false, 37 },
        { "indirect_free_kick_l", false, false, false, 38 },
        { "indirect_free_kick_r", false, false, false, 39 },
        { "penalty_setup_l", false, true, false, 40 },
        { "penalty_setup_r", false, true, false, 41 },
        { "penalty_ready_l", false, true, false, 42 },
        { "penalty_ready_r", false, true, false, 43 },
        { "penalty_taken_l", false, true, false, 44 },
        { "penalty_taken_r", false, true, false, 45 },
        { "penalty_miss_l", false, true, false, 46 },
        { "penalty_miss_r", false, true, false, 47 },
        { "penalty_score_l", false, true, false, 48 },
        { "penalty_score_r", false, true, false, 49 },
        { "penalty_onfield_l", false, true, false, 50 },
        { "penalty_foul_r", false, true, false, 50 },
        { "goalie_catch_ball_l", false, false, false, 50 },
        { "time_extended", false, false, false, 50 },
    };
    for (const QueryRow& row : rows) {
        SCOPED_TRACE(row.word);
        // The queries depend on type and side alone here, so the default time of modeAfter will
        // do.
        const GameMode mode = modeAfter(row.word);
        EXPECT_EQ(row.cycle_stopped, mode.isServerCycleStoppedMode());
        EXPECT_EQ(row.penalty_kick, mode.isPenaltyKickMode());
        EXPECT_EQ(row.game_end, mode.isGameEndMode());
        EXPECT_EQ(row.server_code, mode.getServerPlayMode());
    }
}

// Asks an object that has had no update. It must answer as it does after before_kick_off, with
// code 1 and the cycle stopped, and no team may own a set play yet.
TEST(GameMode, InitialModeQueries)
{
    const GameMode mode;
    EXPECT_TRUE(mode.isServerCycleStoppedMode());
    EXPECT_FALSE(mode.isGameEndMode());
    EXPECT_EQ(1, mode.getServerPlayMode());
    EXPECT_FALSE(mode.isTeamsSetPlay(LEFT));
    EXPECT_FALSE(mode.isTeamsSetPlay(RIGHT));
}

// Asks whether the given side is the one to restart play. Both sides are asked for each word,
// since a word may give the restart to one of them or to neither.
TEST(GameMode, TeamsSetPlay)
{
    // The kick rows follow the stored side and the offence rows its opposite. foul_l belongs to
    // the kicks because parse has already turned it into a free kick for RIGHT; swapping sides
    // again for it would give the kick to the offender.
    const struct {
        const char* word;
        bool left;
        bool right;
    } rows[] = {
        // Kicks: the named side restarts.
        { "kick_off_l", true, false },
        { "kick_in_r", false, true },
        { "free_kick_l", true, false },
        { "foul_l", false, true },
        { "corner_kick_r", false, true },
        { "goal_kick_l", true, false },
        { "indirect_free_kick_r", false, true },
        { "goalie_catch_ball_l", true, false },
        // Offences: the other side restarts.
        { "offside_l", false, true },
        { "foul_charge_r", true, false },
        { "foul_push_l", false, true },
        { "back_pass_r", true, false },
        { "free_kick_fault_l", false, true },
        { "catch_fault_r", true, false },
        // Neither.
        { "play_on", false, false },
        { "goal_l_1", false, false },
        { "penalty_kick_l", false, false },
        { "foul_multiple_attack_l", false, false },
        { "foul_ballout_r", false, false },
        { "penalty_setup_l", false, false },
        { "before_kick_off", false, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        const GameMode mode = modeAfter(row.word);
        EXPECT_EQ(row.left, mode.isTeamsSetPlay(LEFT));
        EXPECT_EQ(row.right, mode.isTeamsSetPlay(RIGHT));
    }
}

// Compares the printed line character by character, spacing and newline included, so changing any
// text in print means changing its row here.
TEST(GameMode, PrintsTimeKindAndSide)
{
    // The printed name may differ from the referee's word: time_over prints as game_over. Kinds
    // without a name of their own, such as pause, share one fallback text, so the output cannot
    // always be turned back into a kind.
    const struct {
        const char* word;
        const char* line;
    } rows[] = {
        { "before_kick_off", "[0, 12] before_kick_off Neutral\n" },
        { "time_over", "[0, 12] game_over Neutral\n" },
        { "play_on", "[0, 12] play_on Neutral\n" },
        { "kick_off_l", "[0, 12] kick_off Left\n" },
        { "kick_in_r", "[0, 12] kick_in Right\n" },
        { "free_kick_l", "[0, 12] free_kick Left\n" },
        { "corner_kick_r", "[0, 12] corner_kick Right\n" },
        { "goal_kick_l", "[0, 12] goal_kick Left\n" },
        { "goal_r_1", "[0, 12]goal_? Right\n" },
        { "offside_l", "[0, 12] offside Left\n" },
        { "penalty_kick_l", "[0, 12] Unexpected playmode Left\n" },
        { "half_time", "[0, 12] half_time Neutral\n" },
        { "pause", "[0, 12] Unexpected playmode Neutral\n" },
        { "human_judge", "[0, 12] Unexpected playmode Neutral\n" },
        { "foul_charge_l", "[0, 12] foul_charge Left\n" },
        { "foul_push_r", "[0, 12] foul_push Right\n" },
        { "foul_multiple_attack_l", "[0, 12] Unexpected playmode Left\n" },
        { "foul_ballout_r", "[0, 12] Unexpected playmode Right\n" },
        { "back_pass_l", "[0, 12] back_pass Left\n" },
        { "free_kick_fault_r", "[0, 12] free_kick_fault Right\n" },
        { "catch_fault_l", "[0, 12] catch_fault Left\n" },
        { "indirect_free_kick_r", "[0, 12] indirect_free_kick Right\n" },
        { "penalty_setup_l", "[0, 12] penalty_setup_ Left\n" },
        { "penalty_ready_r", "[0, 12] penalty_ready Right\n" },
        { "penalty_taken_l", "[0, 12]penalty_taken Left\n" },
        { "penalty_miss_r", "[0, 12]penalty_miss Right\n" },
        { "penalty_score_l", "[0, 12]penalty_score Left\n" },
        { "penalty_onfield_r", "[0, 12]penalty_onfield_l Right\n" },
        { "penalty_foul_r", "[0, 12]penalty_foul_l Right\n" },
        { "goalie_catch_ball_r", "[0, 12] goalie_catch Right\n" },
        { "time_extended", "[0, 12] time_extend Neutral\n" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        // Uses cycle 0 with stopped step 12, so that both parts of the time have to appear in the
        // brackets, in that order.
        EXPECT_EQ(row.line, printed(modeAfter(row.word, GameTime(0, 12))));
    }
    // An object that was never updated prints as well, showing its unset time.
    EXPECT_EQ("[-1, 0] before_kick_off Neutral\n", printed(GameMode()));
}

// Replays the referee words of a real game (two halves, eleven goals) and of
// a real penalty shoot-out: every word is a play mode, and the final state is
// the game's end with the last goal words' scores.
TEST(GameMode, ReplaysRealGames)
{
    // The line count guards against a shortened or empty data file, which could otherwise pass
    // with little checked. The shoot-out row ends 0 to 0: penalty_score words do not count towards
    // the score.
    const struct {
        const char* file;
        int lines;
        int score_left;
        int score_right;
        bool shoot_out;
    } rows[] = {
        { "referee_06_fulllength.txt", 231, 5, 6, false },
        { "referee_07_penalty.txt", 26, 0, 0, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // The data directory comes from a macro that the build has to define, so the test does not
        // depend on the directory it is run from.
        std::ifstream in(std::string(TOLMO_TEST_DATA_DIR) + "/" + row.file);
        ASSERT_TRUE(in.is_open());

        GameMode mode;
        int lines = 0;
        bool saw_penalty_mode = false;
        std::string line;
        while (std::getline(in, line)) {
            long cycle = 0;
            // One byte more than the 511 characters sscanf may store, which leaves room for the
            // terminating null. The two numbers have to change together.
            char word[512];
            // Takes the cycle and then everything up to the closing bracket: "(hear 120 referee
            // play_on)" gives 120 and play_on. A result below 2 means the line has another form,
            // and the test stops before using an unset word.
            ASSERT_EQ(2, std::sscanf(line.c_str(), "(hear %ld referee %511[^)]", &cycle, word)) << line;
            EXPECT_TRUE(mode.update(word, GameTime(cycle, 0))) << line;
            // Holds for a kept goalie's catch too: the free kick that leaves it in place has the
            // same time.
            EXPECT_EQ(GameTime(cycle, 0), mode.time());
            // Remembers whether any word so far led to a penalty mode, because the final mode is
            // the game's end and no longer shows it.
            saw_penalty_mode = saw_penalty_mode || mode.isPenaltyKickMode();
            ++lines;
        }
        EXPECT_EQ(row.lines, lines);
        EXPECT_TRUE(mode.isGameEndMode());
        // The end of the game belongs to no side, even when the last word names a winner.
        EXPECT_EQ(NEUTRAL, mode.side());
        EXPECT_EQ(row.score_left, mode.scoreLeft());
        EXPECT_EQ(row.score_right, mode.scoreRight());
        EXPECT_EQ(row.shoot_out, saw_penalty_mode);
    }
}

// The copy is taken between two goals by the same side, so it must still read 1 after the original
// moves on to 2. State shared between the two would make both read 2.
TEST(GameMode, CopiesAreIndependent)
{
    GameMode mode = modeAfter("goal_l_1");
    const GameMode copy = mode;
    ASSERT_TRUE(mode.update("goal_l_2", GameTime(9, 0)));
    EXPECT_EQ(1, copy.scoreLeft());
    EXPECT_EQ(2, mode.scoreLeft());
}

}  // namespace
}  // namespace tolmo
