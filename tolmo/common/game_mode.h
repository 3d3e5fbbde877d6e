// The state of play as the referee announces it: the kind of play mode, the
// side it refers to, both scores and the time of the last change. A plain
// value; the world model keeps its own copy.
#ifndef TOLMO_COMMON_GAME_MODE_H
#define TOLMO_COMMON_GAME_MODE_H

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "tolmo/common/game_time.h"
#include "tolmo/common/side_id.h"

namespace tolmo {

class GameMode {
public:
    // The order is fixed.
    enum Type {
        BeforeKickOff,
        TimeOver,
        PlayOn,
        KickOff,
        KickIn,
        FreeKick,
        CornerKick,
        GoalKick,
        AfterGoal,
        OffSide,
        PenaltyKick,
        FirstHalfOver,
        Pause,
        HumanJudge,
        FoulCharge,
        FoulPush,
        FoulMultipleAttack,
        FoulBallOut,
        BackPass,
        FreeKickFault,
        CatchFault,
        IndirectFreeKick,
        PenaltySetup,
        PenaltyReady,
        PenaltyTaken,
        PenaltyMiss,
        PenaltyScore,
        PenaltyOnfield,
        PenaltyFoul,
        GoalieCatchBall,
        TimeExtended,
        UnknownMode,  // no play mode
    };

    using Pair = std::pair<Type, SideID>;

    // Before kick-off, neutral, 0:0, at the unset time.
    GameMode();

    const GameTime& time() const { return M_time; }
    Type type() const { return M_type; }
    SideID side() const { return M_side; }
    int scoreLeft() const { return M_score_left; }
    int scoreRight() const { return M_score_right; }

    // The kind and side that a referee word names; (UnknownMode, NEUTRAL) for
    // a word that is no play mode. A goal word ("goal_l_3", "goal_r_10") also
    // stores that side's score, read from the digits after the second
    // underscore (0 when there are none).
    Pair parse(std::string_view word);

    // Stores the mode that the word names, with `current` as its time, and
    // returns true. Returns false and changes nothing for a word that is no
    // play mode (cards, "training", anything unknown).
    //
    // The server announces a goalie catch and the free kick that follows it
    // in the same step: that free kick keeps the goalie-catch mode.
    bool update(std::string_view word, const GameTime& current);

    // The modes in which the server does not advance its cycle.
    bool isServerCycleStoppedMode() const;
    // The penalty shoot-out modes (not PenaltyKick).
    bool isPenaltyKickMode() const;
    bool isGameEndMode() const { return M_type == TimeOver; }
    // True when `side` restarts the play: the named side for kicks, the
    // other side for offences.
    bool isTeamsSetPlay(SideID side) const;

    // The server's numeric play-mode code; 50 for the modes it has no code
    // for here.
    int getServerPlayMode() const;

    // One line: the time, the kind and the side.
    std::ostream& print(std::ostream& os) const;

private:
    GameTime M_time;
    Type M_type;
    SideID M_side;
    int M_score_left;
    int M_score_right;
};

}  // namespace tolmo

#endif
