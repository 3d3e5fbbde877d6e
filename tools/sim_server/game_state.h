// The simulated server's view of the game's progress: the current cycle,
// the last play mode the referee announced, whether the game has kicked off,
// and since when play has been on. The scenario's referee words drive it;
// the coach's commands read it.
#ifndef TOLMO_SIM_SERVER_GAME_STATE_H
#define TOLMO_SIM_SERVER_GAME_STATE_H

#include <string>

namespace tolmo {
namespace sim {

class GameState {
public:
    // How a referee word affects the field.
    enum class FieldEffect { NONE, RESET_FOR_KICK_OFF, CARD };

    // Takes one referee word at `cycle`. Returns what the field should do.
    FieldEffect onRefereeWord(const std::string& word, long cycle);

    void setCycle(long cycle) { M_cycle = cycle; }
    long cycle() const { return M_cycle; }
    const std::string& playMode() const { return M_play_mode; }

    bool isPlayOn() const { return M_play_mode == "play_on"; }
    bool isBeforeKickOff() const { return M_play_mode == "before_kick_off"; }
    // True once the first kick-off word has been heard.
    bool isKickedOff() const { return M_kicked_off; }
    // True in the play modes in which the players move for the ball.
    bool isBallInPlay() const;
    // The cycle at which the current play_on period began.
    long playOnStart() const { return M_play_on_start; }

private:
    long M_cycle = 0;
    std::string M_play_mode = "before_kick_off";
    bool M_kicked_off = false;
    long M_play_on_start = 0;
};

}  // namespace sim
}  // namespace tolmo

#endif
