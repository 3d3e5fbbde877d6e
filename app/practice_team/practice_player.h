// One player of the stand-in team: what it knows of the game from the
// server's messages, and the commands it sends back. Its play is simple:
// before each kick-off it moves to its place in a 4-4-2 formation; in play
// the one nearest the ball (as it sees it) runs to the ball and kicks it
// toward the other goal, the goalie keeps near its goal and catches the
// balls that come within reach in its penalty area, and the others go to
// their places, which follow the ball. It takes a set play of its team a
// few cycles after it began, not at once. In the first 250 of the last 500
// cycles of normal time, when it or a teammate (as the teammate said) is
// tired, a player with the ball kicks it out of play, so that the game
// stops and the coach can replace the tired (while the team has
// substitutions left). It tells its coach its stamina
// and its recovery in the coach's say items (say_message_builder.h), its
// turn among the team's players coming every so many cycles, so that the
// team says one message a cycle: what a teammate can hear a cycle.
//
// It knows its recovery only by the server's rule, from its stamina: the
// server says the stamina, not the recovery.
#ifndef TOLMO_PRACTICE_TEAM_PRACTICE_PLAYER_H
#define TOLMO_PRACTICE_TEAM_PRACTICE_PLAYER_H

#include <array>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "practice_team/field_model.h"
#include "practice_team/server_message.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {
namespace practice {

// The server parameters a player plays by (the defaults are the server's).
struct GameParams {
    double stamina_max = 8000.0;
    double stamina_inc_max = 45.0;
    double recover_dec_thr = 0.3;
    double recover_dec = 0.002;
    double recover_min = 0.5;
    double recover_init = 1.0;
    double player_size = 0.3;
    double ball_size = 0.085;
    double kickable_margin = 0.7;
    double inertia_moment = 5.0;
    double catchable_area_l = 1.2;
    long catch_ban_cycle = 5;
    int say_msg_size = 10;
    long half_time = 300;  // seconds of 10 cycles
    long nr_normal_halfs = 2;
    bool synch_mode = false;

    // Takes the values of a (server_param ...) message; absent ones stay.
    void read(std::string_view server_param);
    double kickableArea() const { return player_size + ball_size + kickable_margin; }
    long normalTime() const { return half_time * 10 * nr_normal_halfs; }
};

class PracticePlayer {
public:
    // The player `index` (0 to team_size - 1; 0 is the goalie) of a team
    // of team_size players.
    PracticePlayer(std::string team_name, int index, int team_size);

    // The init command: "(init TEAM (version V)[ (goalie)])".
    std::string initCommand(double version) const;

    // Takes one message of the server and returns what to send now, empty
    // for nothing: the cycle's commands when the server asks for them
    // ((think) in the synchronous mode, the body sense otherwise), (bye)
    // at time_over.
    std::string handle(std::string_view msg);

    bool accepted() const { return M_unum > 0; }
    // time_over was heard.
    bool finished() const { return M_finished; }
    int unum() const { return M_unum; }
    char side() const { return M_side; }
    long time() const { return M_time; }
    const std::string& playMode() const { return M_play_mode; }
    double stamina() const { return M_body.stamina; }
    // The recovery as this player works it out.
    double recovery() const { return M_recovery; }
    bool isGoalie() const { return M_index == 0; }
    const GameParams& params() const { return M_params; }

    // Where it stands before a kick-off, in the team's own frame.
    Vector2D kickOffPosition() const;

private:
    enum class Phase {
        Positioning,   // before a kick-off: move to the formation
        OurKickOff,
        TheirKickOff,
        Play,          // play on, or a set play of ours
        TheirSetPlay,  // a set play of the other team
        Stopped,       // time up, penalties: nothing to do
    };

    void takePlayMode(const std::string& word);
    void takeSenseBody(const SenseBody& body);
    void takeSee(const See& see);
    // The commands of this cycle, the say item included when it is our turn.
    std::string decide();
    std::string play();
    std::string goalieCommand();
    std::string goTo(const Vector2D& target, double tolerance, double power);
    std::string kickToGoal();
    // Itself or a teammate (as he said) tired, in the first 250 of the last
    // 500 cycles of normal time, while the team has substitutions left:
    // with the ball it kicks it out of play.
    bool wantsReplacing() const;
    // A set play of ours began less than SET_PLAY_PAUSE cycles ago.
    bool setPlayJustBegun() const;
    void hearTeammate(int unum, std::string_view text);
    // A number from lo to hi, of the player's own sequence.
    double uniform(double lo, double hi);
    std::string turnTo(double angle);
    std::string sayCommand();
    bool ballKnown() const;
    bool ballKickable() const;
    bool nearestToBall() const;
    Vector2D formationTarget() const;
    double bodyAngle() const { return M_self.head - M_body.head_angle; }

    std::string M_team_name;
    int M_index;
    int M_team_size;
    GameParams M_params;

    char M_side = '?';
    int M_unum = 0;
    std::string M_play_mode;
    long M_mode_time = -1;  // when the play mode began
    Phase M_phase = Phase::Positioning;
    bool M_finished = false;

    long M_time = -1;
    long M_said_time = -1;
    long M_catch_allowed_time = 0;  // the goalie's next catch, after the ban
    int M_team_substitutions = 0;   // the team's, after kick-off
    int M_subs_max = 3;
    // What the teammates said, read by the coach's own parsers, and which
    // of them said they were tired (by uniform number).
    std::shared_ptr<AudioMemory> M_heard;
    std::unique_ptr<StaminaMessageParser> M_stamina_reader;
    std::unique_ptr<RecoveryMessageParser> M_recovery_reader;
    std::array<bool, 12> M_teammate_tired;
    bool M_moved = false;    // moved since the last positioning mode began

    SenseBody M_body;
    double M_recovery = 1.0;

    SelfEstimate M_self;
    long M_self_time = -1000;  // when the estimate was last fixed by a view
    Vector2D M_ball;
    long M_ball_time = -1000;
    std::vector<Vector2D> M_teammates;  // the field players of the last view
    double M_last_turn = 0.0;           // the last turn's moment, not yet seen
    std::minstd_rand M_random;          // where it aims: the same every game
};

}  // namespace practice
}  // namespace tolmo

#endif
