/*
 * Keeps the play mode in step with the referee's words and tells the caller what each word does to
 * the field; a card leaves the stored mode alone.
 */
#include "tools/sim_server/game_state.h"

#include <string_view>

namespace tolmo {
namespace sim {

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix compares unequal, since substr stops at the end of the text.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

GameState::FieldEffect GameState::onRefereeWord(const std::string& word, long cycle)
{
    if (startsWith(word, "yellow_card_") || startsWith(word, "red_card_")) {
        return FieldEffect::CARD;  // a card is no play mode
    }
    // The referee's drop ball restarts play at once.
    const std::string mode = word == "drop_ball" ? "play_on" : word;
    // Compares with the old mode, so it must come before the assignment below. A play_on at 100
    // repeated at 130 keeps 100 as the start.
    if (mode == "play_on" && M_play_mode != "play_on") {
        M_play_on_start = cycle;
    }
    M_play_mode = mode;
    if (startsWith(mode, "kick_off_")) {
        M_kicked_off = true;
    }
    // The side letter in the goal prefixes keeps goal_kick_l from resetting the field.
    if (mode == "before_kick_off" || startsWith(mode, "kick_off_") || startsWith(mode, "goal_l_")
        || startsWith(mode, "goal_r_")) {
        return FieldEffect::RESET_FOR_KICK_OFF;
    }
    return FieldEffect::NONE;
}

bool GameState::isBallInPlay() const
{
    static const char* const MODES[] = {
        "play_on",     "kick_in_l",     "kick_in_r",     "free_kick_l",          "free_kick_r",          "corner_kick_l",
        "corner_kick_r", "goal_kick_l", "goal_kick_r", "indirect_free_kick_l", "indirect_free_kick_r",
    };
    for (const char* mode : MODES) {
        if (M_play_mode == mode) {
            return true;
        }
    }
    return false;
}

}  // namespace sim
}  // namespace tolmo
