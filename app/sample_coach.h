// The concrete coach: all message handling comes from CoachAgent; this
// class supplies the decisions. Once per decision it
//   - uploads the team graphic before kick-off (use_team_graphic), the
//     tiles the server has not acknowledged yet, as many as a cycle allows;
//   - gives the field players the fastest player types before kick-off, the
//     goalie the default type, and replaces tired players with fresh types
//     in the stoppages of the last 500 cycles of normal time and after;
//   - tells its players the opponents' player types that the world model's
//     analyzer has found, in a free-form message, when one may be sent;
//   - draws its view for a debug display: the opponents' types, our
//     players' last heard stamina and recovery, the cycle's substitutions.
// use_hetero off leaves every player's type alone; analyze_player_type off
// sends no player_types message.
#ifndef SAMPLE_COACH_H
#define SAMPLE_COACH_H

#include <utility>
#include <vector>

#include "tolmo/coach/coach_agent.h"
#include "tolmo/common/game_time.h"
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
    // From tired_window_cycles (500) before the end of normal time:
    // teammates whose heard recovery fell below recover_init minus
    // tired_recovery_margin (0.002) get the fastest available types, while
    // substitutions remain.
    void doSubstituteTiredPlayers();
    // Asks the server to give player `unum` the type, when the substitution
    // limit (after kick-off) and our available types allow it; otherwise
    // prints why not.
    void substituteTo(int unum, int type);
    // Tells our players the opponents' types when one changed to a known
    // type and a free-form message may be sent now.
    void sayPlayerTypes();
    // Adds this decision's drawings to the debug client: the opponents'
    // types (a circle around each known one, a square around each under
    // analysis), bars of our players' last heard stamina and recovery, and
    // a wide circle around each player substituted now; the figures in the
    // text.
    void drawView();

    // The type changes sent in the last decision: uniform number and type,
    // in the order sent (a report of the game reads them after each
    // decision).
    const std::vector<std::pair<int, int>>& cycleSubstitutions() const { return M_cycle_substitutions; }

private:
    // Takes the stamina our players said since the last call.
    void readHeardStamina();

    int M_opponent_player_types[MAX_PLAYER];
    tolmo::TeamGraphic M_team_graphic;
    // The first substitution has been done.
    bool M_first_substituted;
    // The type changes sent in this decision: uniform number and type.
    std::vector<std::pair<int, int>> M_cycle_substitutions;
    // Our players' last heard stamina (ratio of stamina_max; -1: never
    // heard), and the heard time last read.
    double M_heard_stamina[MAX_PLAYER];
    tolmo::GameTime M_stamina_read_time;
};

#endif
