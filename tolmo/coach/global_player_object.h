// The coach's record of one player as the server's global view shows it.
// The visual sensor fills fresh records from each view; the world model keeps
// its own list and merges every new view into it with update().
#ifndef TOLMO_COACH_GLOBAL_PLAYER_OBJECT_H
#define TOLMO_COACH_GLOBAL_PLAYER_OBJECT_H

#include <array>
#include <cstdint>
#include <ostream>

#include "tolmo/common/side_id.h"
#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class PlayerType;

// Where the last printed digit of a number of the view stands: its power of
// ten ("12.345" -3, "8.75125e-05" -10, "-33" 0). Kept beside the number in
// one byte; the half unit it stands for, how far the printed value may be
// from the server's, is worked out when asked. Powers below LOWEST are kept
// as LOWEST (a half unit a little larger: a safe bound), those above
// HIGHEST as HIGHEST (a half unit taken as infinite).
struct LastDigit {
    static constexpr std::int8_t NONE = INT8_MIN;  // not read from a view
    static constexpr std::int8_t LOWEST = -127;
    static constexpr std::int8_t HIGHEST = 127;

    std::int8_t power = NONE;

    // The digit of a power of ten.
    static LastDigit of(long power)
    {
        LastDigit digit;
        digit.power = static_cast<std::int8_t>(power < LOWEST ? LOWEST : power > HIGHEST ? HIGHEST : power);
        return digit;
    }

    // 0.5 x 10^power; 0 for NONE.
    double halfUnit() const
    {
        return QUICK_LOW <= power && power < QUICK_LOW + QUICK_COUNT ? QUICK[power - QUICK_LOW] : otherHalfUnit();
    }

private:
    // The powers of the numbers a view holds: 0.5 x 10^k for k from -24.
    static constexpr int QUICK_LOW = -24;
    static constexpr int QUICK_COUNT = 30;
    static constexpr double QUICK[QUICK_COUNT] = {
        5e-25, 5e-24, 5e-23, 5e-22, 5e-21, 5e-20, 5e-19, 5e-18, 5e-17, 5e-16, 5e-15, 5e-14, 5e-13, 5e-12, 5e-11,
        5e-10, 5e-9,  5e-8,  5e-7,  5e-6,  5e-5,  5e-4,  5e-3,  5e-2,  5e-1,  5e0,   5e1,   5e2,   5e3,   5e4};
    double otherHalfUnit() const;
};

class GlobalPlayerObject {
public:
    enum Card {
        YELLOW = 0,
        RED = 1,
        NO_CARD = 2,
    };

    // An unknown player: neutral side, number and type -1, invalid position,
    // recovery at the server's recover_init.
    GlobalPlayerObject();

    SideID side() const { return M_side; }
    int unum() const { return M_unum; }
    bool goalie() const { return M_goalie; }
    // The heterogeneous type id; -1 when unknown.
    int type() const { return M_type; }
    // The parameters of type(); null until setPlayerType() found the type.
    const PlayerType* playerTypePtr() const { return M_player_type; }
    const Vector2D& pos() const { return M_pos; }
    const Vector2D& vel() const { return M_vel; }
    // Half a unit in the last digit the view printed of each coordinate of
    // the position and velocity, and of the body direction: how far each
    // value may be from the one the server held ("12.345" 0.0005, "0" 0.5).
    // 0 for a record not read from a view.
    Vector2D posRounding() const { return Vector2D(M_digits[0].halfUnit(), M_digits[1].halfUnit()); }
    Vector2D velRounding() const { return Vector2D(M_digits[2].halfUnit(), M_digits[3].halfUnit()); }
    double bodyRounding() const { return M_body_digit.halfUnit(); }
    // The same as the digits they come from: the position's x and y, then
    // the velocity's (copied in one move), and the body's.
    const std::array<LastDigit, 4>& digits() const { return M_digits; }
    const LastDigit* posDigits() const { return M_digits.data(); }
    const LastDigit* velDigits() const { return M_digits.data() + 2; }
    LastDigit bodyDigit() const { return M_body_digit; }
    const AngleDeg& body() const { return M_body; }
    // Body plus neck angle.
    const AngleDeg& face() const { return M_face; }
    double recovery() const { return M_recovery; }
    // Consecutive views with the player pointing; 0 when not pointing.
    int pointtoCount() const { return M_pointto_count; }
    const AngleDeg& pointtoDir() const { return M_pointto_dir; }
    bool kicked() const { return M_kicked; }
    int tackleCount() const { return M_tackle_count; }
    int foulCount() const { return M_foul_count; }
    Card card() const { return M_card; }

    // Merges a newly seen record of the same player into this one: side,
    // number, goalie flag, position, velocity, body, face (with the roundings
    // of their printed values) and the kicked flag are copied; the pointing, tackle and foul counts run on while the seen
    // record carries them and drop to 0 otherwise. Type, recovery and card
    // stay as they are.
    void update(const GlobalPlayerObject& seen);

    // Sets the type id and looks its parameters up in the player type set
    // (its dummy type for -1; null, with the set's error line, for an id the
    // set does not hold).
    void setPlayerType(int id);
    void setRecovery(double recovery) { M_recovery = recovery; }
    void setCard(Card card) { M_card = card; }

    // One line without line end: side, number, goalie mark, position,
    // velocity, body, face and the pointing, kicked and tackle states.
    std::ostream& print(std::ostream& os) const;

private:
    friend class GlobalVisualSensor;  // fills fresh records while parsing

    // The digits of the numbers sit in the room the layout leaves after the
    // number and the flags, so that the record is no larger for them.
    SideID M_side;
    int M_unum;
    std::array<LastDigit, 4> M_digits;
    int M_type;
    const PlayerType* M_player_type;
    Vector2D M_pos;
    Vector2D M_vel;
    AngleDeg M_body;
    AngleDeg M_face;
    double M_recovery;
    int M_pointto_count;
    AngleDeg M_pointto_dir;
    bool M_kicked;
    bool M_goalie;
    LastDigit M_body_digit;
    int M_tackle_count;
    int M_foul_count;
    Card M_card;
};

}  // namespace tolmo

#endif
