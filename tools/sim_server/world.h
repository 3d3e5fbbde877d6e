// The simulated field: the ball and the players of both teams, moved the way
// the real server moves them. Every player has a heterogeneous type, whose
// values limit his dashes, turns and kicks. One cycle runs in the server's
// order:
//   1. the players' commands are read. A turn changes the body at once, by
//      the moment times a noise factor divided by (1 + inertia moment x
//      speed); a kick is marked on the player ("k" in the next view) whether
//      or not the ball is within his kickable area, and only then pushes the
//      ball; a tackle takes the player down for tackle_cycles cycles and may
//      push the ball. A turn and a kick are applied with the type the player
//      has when the command is read: a coach's change of type takes effect
//      at once, and a command read before it in the same cycle went with the
//      old type. Dashes go to the legs: "(dash P D)" sets both, and
//      "(dash (l P D) (r P D))" sets either leg that is still free, also
//      after a kick in the same cycle;
//   2. the step begins: the legs' dashes take their stamina (shared between
//      the legs the way the server shares it, unequally when the player is
//      tired) and push the player; a dash of the left leg turns the body by
//      the difference of the two legs' pushes along it;
//   3. every object moves: the acceleration (capped) is added to the
//      velocity and the speed is capped, both only when there is an
//      acceleration; a polar noise of at most rand x speed is added, the
//      object moves by that velocity and then the velocity decays;
//   4. objects that overlap are pushed apart around their midpoint (a ball
//      that is not in play stays where it is), up to ten rounds, and the
//      velocity of each one that collided is multiplied by -0.1;
//   5. stamina, effort and recovery follow.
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

// One leg's part of "(dash (l POWER DIR) (r POWER DIR))".
struct LegDash {
    bool on = false;
    double power = 0.0;
    double dir = 0.0;  // degrees relative to the body

    static LegDash with(double power, double dir = 0.0) { return LegDash{true, power, dir}; }
};

// The commands of one player for one cycle: at most one of dash, turn, kick
// and tackle, and leg dashes sent after it.
struct PlayerCommand {
    enum class Kind { NONE, DASH, TURN, KICK, TACKLE };

    Kind kind = Kind::NONE;
    double power = 0.0;   // DASH, KICK, TACKLE
    double moment = 0.0;  // TURN: degrees, before the inertia divides it
    double dir = 0.0;     // DASH, KICK: degrees relative to the body
    // Leg dashes in the same message, after the command above: taken alone
    // or after a kick; a dash, a turn or a tackle has taken the legs.
    LegDash left;
    LegDash right;

    static PlayerCommand dash(double power, double dir = 0.0) { return {Kind::DASH, power, 0.0, dir, {}, {}}; }
    static PlayerCommand turn(double moment) { return {Kind::TURN, 0.0, moment, 0.0, {}, {}}; }
    static PlayerCommand kick(double power, double dir) { return {Kind::KICK, power, 0.0, dir, {}, {}}; }
    static PlayerCommand tackle(double power) { return {Kind::TACKLE, power, 0.0, 0.0, {}, {}}; }
    static PlayerCommand legs(const LegDash& left, const LegDash& right)
    {
        return {Kind::NONE, 0.0, 0.0, 0.0, left, right};
    }
    // This command with leg dashes after it.
    PlayerCommand withLegs(const LegDash& l, const LegDash& r) const
    {
        PlayerCommand c = *this;
        c.left = l;
        c.right = r;
        return c;
    }
    bool hasLegDash() const { return left.on || right.on; }
};

// A moving object's state within one cycle.
struct Body {
    Vector2D pos;
    Vector2D vel;
    Vector2D accel;  // pending acceleration of this cycle
    // The collisions of the round being resolved: where each would put the
    // object, summed, and how many.
    Vector2D collision_sum;
    int collision_count = 0;
    bool collided = false;  // in the last cycle
};

struct SimPlayer {
    enum class Card { NONE, YELLOW, RED };
    enum class Mood { FORMATION, STAND, SPIN, SPRINT, LEGS };

    char side = 'l';
    int unum = 1;
    int type = 0;
    Vector2D home;
    Body body_state;
    double body = 0.0;  // degrees, kept in [-180, 180]
    double stamina = 0.0;
    double effort = 1.0;
    double recovery = 1.0;
    bool kicked = false;    // sent a kick in the last cycle (taken or refused)
    int tackle_cycles = 0;  // cycles the player stays down after a tackle
    bool pointing = false;
    double point_dir = 0.0;
    Card card = Card::NONE;
    PlayerCommand command;       // for the next cycle
    PlayerCommand last_command;  // read in the last cycle (none while down or sent off)

    // What the last cycle did beyond the command's kind.
    bool kick_refused = false;  // a kick without the ball in reach
    LegDash dashed_left;        // the legs' dashes taken (on: the leg dashed)
    LegDash dashed_right;
    double leg_turn = 0.0;      // degrees the legs' dashes turned the body

    // A change of type since the last cycle: the type before it, and
    // whether this cycle's turn or kick was read before the change.
    int type_before_change = 0;
    bool type_changed = false;
    bool read_before_change = false;

    // The script's state (behaviour.h).
    Mood mood = Mood::FORMATION;
    long mood_until = 0;
    int hesitate = 0;  // cycles left of kicking at a ball out of reach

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

    // Gives a player a new type: a fresh player with full stamina. A turn
    // or kick of the next cycle may still go with the old type (read before
    // the change, decided by the generator; forceReadBeforeChange fixes
    // it). Returns false (nothing changed) for a player or type that does
    // not exist.
    bool setPlayerType(char side, int unum, int type);
    void forceReadBeforeChange(char side, int unum, bool before);
    // Marks a player with a yellow (`red` false) or red card.
    void setCard(char side, int unum, bool red);
    int playerType(char side, int unum) const;

    // Motion noise on (the default) or off.
    void setNoise(bool on) { M_noise = on; }
    // Whether the play mode is play_on: only then does a collision move the
    // ball too.
    void setPlayOn(bool on) { M_play_on = on; }

    // Places a player or the ball; the velocity is the one a view shows.
    void placePlayer(char side, int unum, const Vector2D& pos, const Vector2D& vel, double body);
    void placeBall(const Vector2D& pos, const Vector2D& vel);
    // Sets a player's stamina, effort and recovery.
    void setStamina(char side, int unum, double stamina, double effort, double recovery);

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
    // The type a command of this cycle is read with.
    const SimPlayerType& commandTypeOf(const SimPlayer& p) const;

    void execute(SimPlayer& p);
    void setLeg(LegDash* leg, const LegDash& sent) const;
    void turn(SimPlayer& p, double moment);
    void kick(SimPlayer& p, double power, double dir);
    void tackle(SimPlayer& p, double power);
    void applyDash(SimPlayer& p);
    Vector2D legAccel(const SimPlayer& p, const LegDash& leg, double consumed) const;
    double slowness(const SimPlayer& p) const;
    void move(Body& b, double accel_max, double speed_max, double rand, double decay);
    void keepBallOnField();
    void resolveCollisions();
    void pushApart(Body& a, double a_size, Body& b, double b_size);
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
    bool M_play_on = true;
};

}  // namespace sim
}  // namespace tolmo

#endif
