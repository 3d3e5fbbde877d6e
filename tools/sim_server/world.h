// The simulated field: the ball and the players of both teams, moved the way
// the real server moves them. Every player has a heterogeneous type, whose
// values limit his dashes, turns and kicks. One cycle runs in the server's
// order:
//   1. each player's command: a turn changes the body at once, by the moment
//      times a noise factor divided by (1 + inertia moment x speed); a dash
//      adds power x dash_power_rate x effort along the body to the pending
//      acceleration; a kick accelerates the ball when it is within the
//      kickable area; a tackle freezes the player for tackle_cycles cycles
//      and may push the ball;
//   2. every object moves: the acceleration (capped) is added to the
//      velocity, the speed is capped at the object's speed limit, a polar
//      noise of at most rand x speed is added, the object moves by that
//      velocity and then the velocity decays;
//   3. objects that overlap are separated: a ball is pushed out of a player
//      to touch him; two players go back along their moves, a tenth at a
//      time, until they are apart (and are pushed apart when that is not
//      enough); the velocity of each one that collided is multiplied by -0.1;
//   4. stamina, effort and recovery follow the dash.
// All randomness comes from one generator seeded at construction.
//
// The world knows nothing of the protocol beyond the text of the global view.
#ifndef TOLMO_SIM_SERVER_WORLD_H
#define TOLMO_SIM_SERVER_WORLD_H

#include <cstdint>
#include <string>
#include <vector>

#include "tolmo/geometry/vector_2d.h"
#include "tools/sim_server/server_data.h"
#include "tools/sim_server/sim_random.h"

namespace tolmo {
namespace sim {

// One command of one player for one cycle.
struct PlayerCommand {
    enum class Kind { NONE, DASH, TURN, KICK, TACKLE };

    Kind kind = Kind::NONE;
    double power = 0.0;   // DASH, KICK, TACKLE
    double moment = 0.0;  // TURN: degrees, before the inertia divides it
    double dir = 0.0;     // KICK: degrees relative to the body

    static PlayerCommand dash(double power) { return {Kind::DASH, power, 0.0, 0.0}; }
    static PlayerCommand turn(double moment) { return {Kind::TURN, 0.0, moment, 0.0}; }
    static PlayerCommand kick(double power, double dir) { return {Kind::KICK, power, 0.0, dir}; }
    static PlayerCommand tackle(double power) { return {Kind::TACKLE, power, 0.0, 0.0}; }
};

// A moving object's state within one cycle.
struct Body {
    Vector2D pos;
    Vector2D vel;
    Vector2D accel;      // pending acceleration of this cycle
    Vector2D moved;      // the displacement of the last move
    int back_tenths = 0; // tenths of `moved` taken back by collisions
    bool collided = false;
};

struct SimPlayer {
    enum class Card { NONE, YELLOW, RED };
    enum class Mood { FORMATION, STAND, SPIN };

    char side = 'l';
    int unum = 1;
    int type = 0;
    Vector2D home;
    Body body_state;
    double body = 0.0;  // degrees, kept in [-180, 180]
    double stamina = 0.0;
    double effort = 1.0;
    double recovery = 1.0;
    bool kicked = false;    // kicked in the last cycle
    int tackle_cycles = 0;  // cycles the player stays down after a tackle
    bool pointing = false;
    double point_dir = 0.0;
    Card card = Card::NONE;
    PlayerCommand command;       // for the next cycle
    PlayerCommand last_command;  // executed in the last cycle (none while down or sent off)

    // The script's state (behaviour.h).
    Mood mood = Mood::FORMATION;
    long mood_until = 0;

    const Vector2D& pos() const { return body_state.pos; }
    const Vector2D& vel() const { return body_state.vel; }
    bool isGoalie() const { return unum == 1; }
};

class World {
public:
    // `data` must outlive the world. Every player starts with type 0.
    World(const ServerData& data, const std::string& left_name, int left_count, const std::string& right_name,
          int right_count, std::uint32_t seed);

    // Puts every player at his kick-off position, at rest and facing the
    // other goal, and the ball at rest on the centre spot.
    void resetForKickOff();

    // One cycle: with `play` the scripted players choose their commands
    // (behaviour.h); without it nobody acts and everything drifts to rest.
    // Then `simulate`.
    void advance(long new_cycle, bool play);

    // Runs one cycle with the commands given (`command`); they are used up.
    void simulate();

    // Sets the command of one player for the next `simulate`.
    void command(char side, int unum, const PlayerCommand& command);

    // Gives a player a new type: a fresh player with full stamina. Returns
    // false (nothing changed) for a player or type that does not exist.
    bool setPlayerType(char side, int unum, int type);
    // Marks a player with a yellow (`red` false) or red card.
    void setCard(char side, int unum, bool red);
    int playerType(char side, int unum) const;

    // Motion noise on (the default) or off.
    void setNoise(bool on) { M_noise = on; }

    // Places a player or the ball; the velocity is the one a view shows.
    void placePlayer(char side, int unum, const Vector2D& pos, const Vector2D& vel, double body);
    void placeBall(const Vector2D& pos, const Vector2D& vel);

    // The player, null when there is none.
    const SimPlayer* player(char side, int unum) const;
    const std::vector<SimPlayer>& team(char side) const { return side == 'l' ? M_left : M_right; }
    const Vector2D& ballPos() const { return M_ball.pos; }
    const Vector2D& ballVel() const { return M_ball.vel; }
    const SimPlayerType& typeOf(const SimPlayer& p) const;
    const SimParams& params() const { return M_data.params(); }

    // "(HEAD CYCLE ((g r) 52.5 0) ((g l) -52.5 0) ((b) X Y VX VY) ((p ...) ...))",
    // the left team's players first, numbers as the real server prints them.
    std::string globalView(const std::string& head, long cycle) const;

    // A number as the real server prints it: six significant digits, the
    // exponent form for small values.
    static void appendNumber(std::string* out, double v);

private:
    SimPlayer* find(char side, int unum);
    const SimPlayer* chaser(const std::vector<SimPlayer>& team) const;

    void execute(SimPlayer& p);
    void turn(SimPlayer& p, double moment);
    void dash(SimPlayer& p, double power);
    void kick(SimPlayer& p, double power, double dir);
    void tackle(SimPlayer& p, double power);
    void move(Body& b, double accel_max, double speed_max, double rand, double decay);
    void keepBallOnField();
    void resolveCollisions();
    bool separateBall(SimPlayer& p);
    bool separatePlayers(SimPlayer& a, SimPlayer& b);
    void updateStamina(SimPlayer& p);
    void appendPlayer(std::string* out, const SimPlayer& p, const std::string& team) const;

    const ServerData& M_data;
    std::string M_left_name;
    std::string M_right_name;
    std::vector<SimPlayer> M_left;
    std::vector<SimPlayer> M_right;
    Body M_ball;
    Rng M_rng;
    bool M_noise = true;
};

}  // namespace sim
}  // namespace tolmo

#endif
