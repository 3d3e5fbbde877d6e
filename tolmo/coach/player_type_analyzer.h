// Finds out the heterogeneous types of the opponents that were substituted,
// which the server does not tell the coach. The world model owns one
// analyzer, drives it once per merged view and copies the types it has
// determined into its own tables.
//
// Every opponent starts with the default type 0; reset() puts one under
// analysis (type -1) after the opponents announce a substitution. Each view
// that follows the previous one in an unchanged play_on, kick-in, free kick,
// corner kick or goal kick rules out the types whose physical limits (turn,
// top speed and acceleration, kickable area, decay) contradict what the
// player just did; steps in which he was disturbed (collisions, the referee
// moving him, kicks, tackles) are kept out of the tests they would spoil.
// A type is ruled out only when nothing the real server does could have
// shown what the view shows with that type; every number of the view is
// taken as close to the server's as its printed digits say. When one type
// is left it is the player's, and a line on the standard output says so;
// when none is left the analysis starts again.
#ifndef TOLMO_COACH_PLAYER_TYPE_ANALYZER_H
#define TOLMO_COACH_PLAYER_TYPE_ANALYZER_H

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "tolmo/coach/global_player_object.h"
#include "tolmo/common/game_time.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class GlobalWorldModel;

// The largest speed a player of one type can have after some steps with
// it: the parts that depend on the type alone (see the analyzer's source).
struct SpeedBound {
    double q;
    double first;
    double built_up;  // set when `falls`
    bool falls;       // q < 1 and first > built_up: the bound falls a step at a time
};

class PlayerTypeAnalyzer {
public:
    // What the analyzer keeps of one player: what he did in the last step,
    // where the previous view showed him, and which types are ruled out.
    class Data {
    public:
        // The body direction stored when the player was not in the previous
        // view.
        static constexpr double UNKNOWN_BODY = -360.0;

        // Nothing seen yet, type 0, no type ruled out (player_types entries).
        Data();

        // --- the last step
        // The body direction changed by more than 3.5 degrees.
        bool turned() const { return M_turned; }
        // The view flags the player as having kicked (protocols that show it).
        bool kicked() const { return M_kicked; }
        // The player is seen tackling.
        bool tackle() const { return M_tackle; }
        // The referee may have moved the player, or he is off the field.
        bool maybeReferee() const { return M_maybe_referee; }
        // The player may have collided with the ball, a player or a post
        // (worked out for an opponent under analysis only).
        bool maybeCollide() const { return M_maybe_collide; }
        // The player kicked or may have kicked the ball.
        bool maybeKick() const { return M_maybe_kick; }

        // The opponents' coach changed his type since the previous view: a
        // turn or kick of this step may have gone with the old type.
        bool typeChanged() const { return M_type_changed; }

        // --- the previous view; an invalid position and UNKNOWN_BODY when
        // the player was not in it. The roundings are half a unit in the
        // last digit printed of each number (GlobalPlayerObject).
        const Vector2D& pos() const { return M_pos; }
        const Vector2D& vel() const { return M_vel; }
        double body() const { return M_body; }
        Vector2D posRounding() const { return Vector2D(M_digits[0].halfUnit(), M_digits[1].halfUnit()); }
        Vector2D velRounding() const { return Vector2D(M_digits[2].halfUnit(), M_digits[3].halfUnit()); }
        double bodyRounding() const { return M_body_digit.halfUnit(); }

        // Entry t is 1 when type t is ruled out. Only the views of the
        // player's present analysis rule types out: once his type is taken
        // the flags stay as they were.
        const std::vector<int>& invalidFlags() const { return M_invalid_flags; }
        // 0 and above: the type taken as the player's; -1: under analysis.
        int type() const { return M_type; }
        bool underAnalysis() const { return M_type == -1; }

        // Starts the analysis afresh: no type ruled out, type -1.
        void setUnknownType();

    private:
        friend class PlayerTypeAnalyzer;

        bool M_turned;
        bool M_kicked;
        bool M_tackle;
        bool M_maybe_referee;
        bool M_maybe_collide;
        bool M_maybe_kick;
        bool M_type_changed;
        Vector2D M_pos;
        Vector2D M_vel;
        double M_body;
        std::array<LastDigit, 4> M_digits;  // GlobalPlayerObject::digits()
        LastDigit M_body_digit;
        std::vector<int> M_invalid_flags;
        // This step's move fits no type still possible: it was disturbed.
        bool M_move_unexplained;
        int M_type;
        // Steps the player has surely played with his present type before
        // the previous view: the cycles from the first view after the change
        // of type to the previous view, -1 until a view follows the change;
        // counted up to a limit beyond which it makes no difference.
        int M_steps_with_type;
        // His type was changed before the first kick-off, so that the
        // server makes his later changes (see ruleOutUsedUpTypes).
        bool M_changed_before_kick_off;
    };

    // REQUIRES: `world` outlives the analyzer.
    explicit PlayerTypeAnalyzer(const GlobalWorldModel& world);

    PlayerTypeAnalyzer(const PlayerTypeAnalyzer&) = delete;
    PlayerTypeAnalyzer& operator=(const PlayerTypeAnalyzer&) = delete;

    // Called once per merged view; a second call at the same world time
    // does nothing. Allocates nothing once the type vectors have
    // player_types entries.
    void update();

    // Puts opponent `unum` (1 to 11) under analysis; any other number is
    // reported on the error stream and ignored.
    void reset(int unum);

    // The records of our player and of opponent `unum`.
    // REQUIRES: 1 <= unum <= 11.
    const Data& teammateData(int unum) const { return M_teammate_data[unum - 1]; }
    const Data& opponentData(int unum) const { return M_opponent_data[unum - 1]; }
    // The type of opponent `unum`: 0 and above when known, -1 while under
    // analysis and for a number outside 1 to 11.
    int opponentType(int unum) const
    {
        return 1 <= unum && unum <= 11 ? M_opponent_data[static_cast<std::size_t>(unum - 1)].type() : -1;
    }
    // The number of opponents determined so far, by type id.
    const std::vector<int>& opponentTypeUsedCount() const { return M_opponent_type_used_count; }

private:
    using DataArray = std::array<Data, 11>;
    using PlayerPtrs = std::vector<const GlobalPlayerObject*>;

    const PlayerPtrs& teammatesInView() const;
    const PlayerPtrs& opponentsInView() const;
    // Whether a player of that side is one of ours, as teammatesInView()
    // takes them.
    bool isTeammate(SideID side) const;

    void updateLastData();
    // Counts the cycles from the previous view to this one into every
    // opponent's steps with his type.
    void countStepsWithType(long last_cycle);
    void analyze();
    void checkTurn();
    void checkTackle();
    void checkReferee();
    void checkCollisions();
    void checkKick();
    void checkPlayerSpeedMax();
    void checkTurnMoment();
    void checkPlayerMove();
    // Half a unit in the last printed digit of the previous view's ball.
    Vector2D prevBallPosRounding() const
    {
        return Vector2D(M_prev_ball_digits[0].halfUnit(), M_prev_ball_digits[1].halfUnit());
    }
    Vector2D prevBallVelRounding() const
    {
        return Vector2D(M_prev_ball_digits[2].halfUnit(), M_prev_ball_digits[3].halfUnit());
    }
    // Whether anything but decay and noise moved the ball in this step.
    bool ballMovedByForce() const;
    // Whether something other than a kick of `kicker` (an opponent's record)
    // may have moved the ball: another player's tackle, a foul, a goalie's
    // punch, a collision, a post, a line.
    bool ballMayHaveOtherCause(const GlobalPlayerObject* kicker) const;
    // Brings M_move_bounds up to the types the set holds, and M_loosest
    // with them; the values the tests take from the server's parameters.
    void updateMoveBounds();
    void updateLoosestBounds(double rand);
    // Sets the flag of every type the set holds, that is not ruled out yet
    // and for which `contradicts(bounds)` holds.
    template <typename Pred>
    void ruleOut(std::vector<int>& flags, Pred contradicts) const;

    // Rules out `type` for every opponent still under analysis.
    void ruleOutForOthers(int type);
    // Rules out for d the types the opponents' determined types have used
    // up (pt_max each), as a player put under analysis cannot have them.
    void ruleOutUsedUpTypes(Data& d) const;
    // Writes the types still possible for opponent `unum` to the debug log.
    void logPossibleTypes(int unum, const char* why) const;

    const GlobalWorldModel& M_world;
    GameTime M_last_time;  // of the last update()
    int M_last_playmode;   // the server's play-mode code at the last update()
    Vector2D M_prev_ball_pos;
    Vector2D M_prev_ball_vel;
    // Where the last printed digit of its position x, y and velocity x, y
    // stands; their half units are worked out when asked.
    std::array<LastDigit, 4> M_prev_ball_digits;
    DataArray M_teammate_data;
    DataArray M_opponent_data;
    std::vector<int> M_opponent_type_used_count;
    // A type's bounds with the printing error of its values (the server
    // prints them with six significant digits), by type id: the same for
    // every player in a view, so worked out once per view.
    struct MoveBounds {
        // The type's values the bounds are made of (with M_bounds_params).
        static constexpr std::size_t INPUTS = 8;
        std::array<double, INPUTS> made_of{};
        bool held = false;        // the type set holds the type; the bounds are worked out
        double accel_max = 0.0;   // the largest push of a dash
        double decay = 0.0;       // player_decay, and how far the server's
        double decay_error = 0.0; //   value may be from it
        double inertia_low = 0.0; // the smallest inertia moment it may be
        double leg_turn_max = 0.0;  // the largest body turn by the legs' dashes, degrees
        double kickable_high = 0.0; // the largest kickable area it may be
        double size_high = 0.0;     // the largest player size it may be
        double catch_stretch_high = 0.0;  // the largest stretch of a goalie's catchable area
        SpeedBound speed{};
        // The decay's power for a number of steps, kept while the bounds
        // stay the same.
        int power_steps = -1;
        double power = 0.0;
        // From this many steps on the bound is built_up: the falling part
        // is below its rounding. Kept while the bounds stay the same.
        int settled_steps = std::numeric_limits<int>::max();
    };
    std::vector<MoveBounds> M_move_bounds;
    // The server's parameters the bounds are made of, and the number of
    // types they were worked out for.
    bool M_bounds_worked_out = false;
    std::array<double, 5> M_bounds_params{};
    std::size_t M_bounds_held = 0;
    // A type's settled steps changed since the loosest bounds were made.
    bool M_loosest_stale = false;
    // Over the types the set holds: the largest kickable area, player size
    // and stretch of a goalie's catchable area (with their printing
    // errors), worked out with the bounds.
    double M_max_kickable_area = 0.0;
    double M_max_player_size = 0.0;
    double M_max_catch_stretch = 1.0;
    // The loosest of the types' speed tests, for a player whose steps with
    // his type are at least from_steps: a move within it rules out no type.
    struct Loosest {
        bool usable = false;
        int from_steps = std::numeric_limits<int>::max();
        double accel_max = 0.0;  // the smallest of the types'
        double reach = 0.0;      // the smallest accel_max + settled speed bound
    };
    Loosest M_loosest;
    // Where every player is in this view and was in the previous one, for
    // the collision test (reserved for two teams).
    std::vector<std::pair<Vector2D, const GlobalPlayerObject*>> M_places_now;
    std::vector<std::pair<Vector2D, const Data*>> M_places_before;
};

}  // namespace tolmo

#endif
