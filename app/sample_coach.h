// The concrete coach: all message handling comes from CoachAgent; this
// class supplies the decisions. Once per decision it
//   - uploads the team graphic before kick-off (use_team_graphic), the
//     tiles the server has not acknowledged yet, as many as a cycle allows;
//   - gives the field players the fastest player types before kick-off, the
//     goalie the default type, and replaces tired players with fresh types
//     in the stoppages of the last 500 cycles of normal time and after;
//   - tells its players the opponents' player types that the world model's
//     analyzer has found, in a free-form message, when one may be sent.
#ifndef SAMPLE_COACH_H
#define SAMPLE_COACH_H

#include <vector>

#include "tolmo/coach/coach_agent.h"
#include "tolmo/common/team_graphic.h"

namespace tolmo {
class PlayerType;
}

class SampleCoach : public tolmo::CoachAgent {
public:
    static constexpr int MAX_PLAYER = 11;

    SampleCoach();
    ~SampleCoach() override = default;

    // The picture to upload (empty unless use_team_graphic is on).
    const tolmo::TeamGraphic& teamGraphic() const { return M_team_graphic; }
    // The opponents' type ids as last told to our players, by uniform
    // number minus 1 (0 at start, -1 for a type not known).
    const int* opponentPlayerTypes() const { return M_opponent_player_types; }

    // Takes the fastest of the candidates (see fastest_type.h), removes it
    // from the list and returns its id; -1 for an empty list.
    static int getFastestType(std::vector<const tolmo::PlayerType*>& candidates);

protected:
    bool initImpl(tolmo::CmdLineParser& cmd_parser) override;
    void actionImpl() override;
    void handleServerParam() override {}
    void handlePlayerParam() override {}
    void handlePlayerType() override {}

    // The steps of actionImpl, each usable alone.

    // Offers the tiles neither acknowledged nor refused, largest key first,
    // until the cycle's limit; prints how many went out.
    void sendTeamGraphic();
    // The first substitution once the players had time to connect (the
    // eleventh view step before kick-off), then tired players in stoppages.
    void doSubstitute();
    // Before kick-off: prints the type table, gives the goalie the default
    // type (protocol 14 and later) and the field players, in the order 11,
    // 2, 3, 10, 9, 6, 4, 5, 7, 8, the fastest types left.
    void doFirstSubstitute();
    // From 500 cycles before the end of normal time: teammates whose heard
    // recovery fell below recover_init - 0.002 get the fastest available
    // types, while substitutions remain.
    void doSubstituteTiredPlayers();
    // Asks the server to give player `unum` the type, when the substitution
    // limit (after kick-off) and our available types allow it; otherwise
    // prints why not.
    void substituteTo(int unum, int type);
    // Tells our players the opponents' types when one changed to a known
    // type and a free-form message may be sent now.
    void sayPlayerTypes();

private:
    int M_opponent_player_types[MAX_PLAYER];
    tolmo::TeamGraphic M_team_graphic;
    // The first substitution has been done.
    bool M_first_substituted;
};

#endif
