// The coach's record of one player as the server's global view shows it.
// The visual sensor fills fresh records from each view; the world model keeps
// its own list and merges every new view into it with update().
#ifndef TOLMO_COACH_GLOBAL_PLAYER_OBJECT_H
#define TOLMO_COACH_GLOBAL_PLAYER_OBJECT_H

#include <ostream>

#include "tolmo/common/side_id.h"
#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class PlayerType;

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
    const Vector2D& posRounding() const { return M_pos_rounding; }
    const Vector2D& velRounding() const { return M_vel_rounding; }
    double bodyRounding() const { return M_body_rounding; }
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

    SideID M_side;
    int M_unum;
    bool M_goalie;
    int M_type;
    const PlayerType* M_player_type;
    Vector2D M_pos;
    Vector2D M_vel;
    Vector2D M_pos_rounding;
    Vector2D M_vel_rounding;
    double M_body_rounding;
    AngleDeg M_body;
    AngleDeg M_face;
    double M_recovery;
    int M_pointto_count;
    AngleDeg M_pointto_dir;
    bool M_kicked;
    int M_tackle_count;
    int M_foul_count;
    Card M_card;
};

}  // namespace tolmo

#endif
