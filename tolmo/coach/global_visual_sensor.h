// The parser of the server's global view ("(see_global ..."): the ball, every
// player and the two team names. The coach agent owns one sensor; each
// parse() overwrites the time, the ball and the players, while the team
// names persist between messages.
#ifndef TOLMO_COACH_GLOBAL_VISUAL_SENSOR_H
#define TOLMO_COACH_GLOBAL_VISUAL_SENSOR_H

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tolmo/coach/global_player_object.h"
#include "tolmo/common/game_time.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class GlobalVisualSensor {
public:
    using PlayerCont = std::vector<GlobalPlayerObject>;

    GlobalVisualSensor();

    // Stores `current` as the time, empties the players and reads `msg` (the
    // whole NUL-terminated message, starting with "(see_global") in the
    // format of protocol `version`: the newer one with quoted team names,
    // pointing directions and flags from 7.0 on, the long-keyword one below.
    //
    // Never fails as a whole: a malformed message prints one error line with
    // the rest of the text and keeps what was read before the fault. When the
    // ball cannot be read the ball keeps its previous values and no player is
    // read. The first team listed in a message is taken as the left one.
    void parse(const char* msg, const double& version, const GameTime& current);

    const GameTime& time() const { return M_time; }
    // New format: fixed by the first message showing a name of more than two
    // characters, without its quotes. Old format: the latest message's names.
    const std::string& teamNameLeft() const { return M_team_name_left; }
    const std::string& teamNameRight() const { return M_team_name_right; }
    const Vector2D& ballPos() const { return M_ball_pos; }
    const Vector2D& ballVel() const { return M_ball_vel; }
    // Half a unit in the last digit the view printed of each coordinate of
    // the ball's position and velocity: how far each may be from the value
    // the server held. (0, 0) before the first ball was read.
    // Worked out when asked, from the digits.
    Vector2D ballPosRounding() const { return Vector2D(M_ball_digits[0].halfUnit(), M_ball_digits[1].halfUnit()); }
    Vector2D ballVelRounding() const { return Vector2D(M_ball_digits[2].halfUnit(), M_ball_digits[3].halfUnit()); }
    // Where the last printed digit of the ball's position x, y and
    // velocity x, y stands.
    const std::array<LastDigit, 4>& ballDigits() const { return M_ball_digits; }
    // The players of the last message, in message order.
    const PlayerCont& players() const { return M_players; }

    // A debug dump: the time and the ball on one line, then one line per player.
    std::ostream& print(std::ostream& os) const;

private:
    struct Format;

    void parseImpl(const char* begin, const char* end, const Format& format);

    GameTime M_time;
    std::string M_team_name_left;
    std::string M_team_name_right;
    Vector2D M_ball_pos;
    Vector2D M_ball_vel;
    std::array<LastDigit, 4> M_ball_digits;
    PlayerCont M_players;
};

}  // namespace tolmo

#endif
