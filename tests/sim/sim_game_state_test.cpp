// The simulated server's play mode follows the referee's words: kick-off,
// the start of play_on (drop ball included), cards, and the stop before the
// second half.
#include "tools/sim_server/game_state.h"

#include <string>

#include <gtest/gtest.h>

namespace tolmo {
namespace sim_test {
namespace {

using sim::GameState;

TEST(SimGameState, FollowsTheRefereeWords)
{
    // play_on_start moves only when play_on begins from another mode: it is 14 after the kick-in,
    // still 14 after the drop_ball at 20, because play_on was already running, and 31 when
    // drop_ball ends the free kick. A card returns CARD but leaves the mode alone. kicked_off
    // stays true even when before_kick_off comes again.
    const struct {
        long cycle;
        const char* word;
        GameState::FieldEffect effect;
        const char* mode;
        bool kicked_off;
        long play_on_start;
    } rows[] = {
        {0, "kick_off_l", GameState::FieldEffect::RESET_FOR_KICK_OFF, "kick_off_l", true, 0},
        {0, "play_on", GameState::FieldEffect::NONE, "play_on", true, 0},
        {12, "kick_in_r", GameState::FieldEffect::NONE, "kick_in_r", true, 0},
        {14, "play_on", GameState::FieldEffect::NONE, "play_on", true, 14},
        {16, "yellow_card_r_7", GameState::FieldEffect::CARD, "play_on", true, 14},
        {20, "drop_ball", GameState::FieldEffect::NONE, "play_on", true, 14},
        {30, "free_kick_l", GameState::FieldEffect::NONE, "free_kick_l", true, 14},
        {31, "drop_ball", GameState::FieldEffect::NONE, "play_on", true, 31},
        {31, "play_on", GameState::FieldEffect::NONE, "play_on", true, 31},
        {40, "goal_l_1", GameState::FieldEffect::RESET_FOR_KICK_OFF, "goal_l_1", true, 31},
        {50, "half_time", GameState::FieldEffect::NONE, "half_time", true, 31},
        {50, "before_kick_off", GameState::FieldEffect::RESET_FOR_KICK_OFF, "before_kick_off", true, 31},
    };
    // One state runs through the rows, so what a row expects depends on the rows before it.
    GameState state;
    EXPECT_TRUE(state.isBeforeKickOff());
    EXPECT_FALSE(state.isKickedOff());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        state.setCycle(row.cycle);
        // This call applies the word, so it must come before the checks that read the state it
        // leaves.
        EXPECT_EQ(state.onRefereeWord(row.word, row.cycle), row.effect);
        EXPECT_EQ(state.playMode(), row.mode);
        EXPECT_EQ(state.isKickedOff(), row.kicked_off);
        EXPECT_EQ(state.playOnStart(), row.play_on_start);
        // The std::string makes this a comparison of characters; == on two const char* would
        // compare addresses.
        EXPECT_EQ(state.isPlayOn(), std::string(row.mode) == "play_on");
        EXPECT_EQ(state.isBeforeKickOff(), std::string(row.mode) == "before_kick_off");
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
