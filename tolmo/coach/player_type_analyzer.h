// Finds out the heterogeneous types of the opponents that were substituted,
// which the server does not tell the coach. The world model owns one
// analyzer, drives it once per merged view and copies the types it has
// determined into its own tables.
//
// Every opponent starts with the default type 0; reset() puts one under
// analysis (type -1) after the opponents announce a substitution.
#ifndef TOLMO_COACH_PLAYER_TYPE_ANALYZER_H
#define TOLMO_COACH_PLAYER_TYPE_ANALYZER_H

#include <array>
#include <vector>

#include "tolmo/common/game_time.h"

namespace tolmo {

class GlobalWorldModel;

class PlayerTypeAnalyzer {
public:
    // What the analyzer keeps of one player.
    class Data {
    public:
        Data();

        // 0 and above: the type taken as the player's; -1: under analysis.
        int type() const { return M_type; }
        // Entry t is 1 when type t is ruled out.
        const std::vector<int>& invalidFlags() const { return M_invalid_flags; }

        // Starts the analysis afresh: no type ruled out, type -1.
        void setUnknownType();

    private:
        std::vector<int> M_invalid_flags;
        int M_type;
    };

    // REQUIRES: `world` outlives the analyzer.
    explicit PlayerTypeAnalyzer(const GlobalWorldModel& world);

    PlayerTypeAnalyzer(const PlayerTypeAnalyzer&) = delete;
    PlayerTypeAnalyzer& operator=(const PlayerTypeAnalyzer&) = delete;

    // Called once per merged view; a second call at the same world time
    // does nothing.
    void update();

    // Puts opponent `unum` (1 to 11) under analysis; any other number is
    // reported on the error stream and ignored.
    void reset(int unum);

    // The record of opponent `unum`. REQUIRES: 1 <= unum <= 11.
    const Data& opponentData(int unum) const { return M_opponent_data[unum - 1]; }
    // The type of opponent `unum`: 0 and above when known, -1 while under
    // analysis and for a number outside 1 to 11.
    int opponentType(int unum) const;

private:
    const GlobalWorldModel& M_world;
    GameTime M_last_time;  // of the last update()
    std::array<Data, 11> M_opponent_data;
};

}  // namespace tolmo

#endif
