// The simulated field: the ball and the players of both teams, moved by a
// small deterministic game. Players dash, turn and kick within the limits of
// their heterogeneous player types, without noise, so that what the global
// view shows is physically consistent: a coach that infers player types from
// the motion finds the type a player really has.
//
// The world knows nothing of the protocol beyond the text of the global view.
#ifndef TOLMO_SIM_SERVER_WORLD_H
#define TOLMO_SIM_SERVER_WORLD_H

#include <string>
#include <vector>

#include "tolmo/geometry/vector_2d.h"
#include "tools/sim_server/server_data.h"

namespace tolmo {
namespace sim {

class World {
public:
    // `data` must outlive the world.
    World(const ServerData& data, const std::string& left_name, int left_count, const std::string& right_name,
          int right_count);

    // Puts every player at his kick-off position, at rest and facing the
    // other goal, and the ball at rest on the centre spot.
    void resetForKickOff();

    // Moves everything by one cycle. With `play` the players go for the ball
    // and kick it; without it they only drift to rest.
    void advance(long new_cycle, bool play);

    // Sets the type of one player; out-of-range values are ignored.
    void setPlayerType(char side, int unum, int type);
    // Marks a player with a yellow (`red` false) or red card.
    void setCard(char side, int unum, bool red);
    int playerType(char side, int unum) const;

    // "(HEAD CYCLE ((g r) 52.5 0) ((g l) -52.5 0) ((b) X Y VX VY) ((p ...) ...))",
    // the left team's players first.
    std::string globalView(const std::string& head, long cycle) const;

private:
    enum class Card { NONE, YELLOW, RED };

    struct Player {
        char side = 'l';
        int unum = 1;
        int type = 0;
        Vector2D home;
        Vector2D pos;
        Vector2D vel;
        double body = 0.0;     // degrees, kept in [-180, 180]
        bool kicked = false;   // kicked in the last cycle
        bool pointing = false;
        double point_dir = 0.0;
        Card card = Card::NONE;
    };

    Player* find(char side, int unum);
    const Player* find(char side, int unum) const;
    const SimPlayerType& typeOf(const Player& p) const;
    const Player* chaser(const std::vector<Player>& team) const;

    void tryKick(long cycle);
    void act(Player& p, bool is_chaser);
    void turn(Player& p, double diff);
    void dash(Player& p, double power);
    void moveBall();
    void appendPlayer(std::string* out, const Player& p, const std::string& team) const;

    const ServerData& M_data;
    std::string M_left_name;
    std::string M_right_name;
    std::vector<Player> M_left;
    std::vector<Player> M_right;
    Vector2D M_ball_pos;
    Vector2D M_ball_vel;
    int M_kick_wait = 0;   // cycles before the next kick may happen
};

}  // namespace sim
}  // namespace tolmo

#endif
