// Judging one game of the type accuracy tool: what became of each planned
// opponent substitution, read from what the programs wrote.
//   - sim_server's standard output confirms each substitution
//     ("opponent U substituted, type T");
//   - the coach's standard output holds its determinations
//     ("[C, S] TEAM Coach: determined opponent U type = T") and restarts
//     ("... Coach: no player type for opponent U. restart analysis.");
//   - the coach's debug log, written with the analyzer level on, holds the
//     types still possible for an opponent whenever that set changes
//     ("C LEVEL M player_type_analyzer.cpp: (EVENT) opponent U possible
//     types: T ..."), starting with "(reset)" at each substitution; from it
//     the tool sees whether the true type was ever ruled out, and counts the
//     steps whose move no type explained ("(unexplained move)").
// And the figures over many games.
#ifndef TOLMO_TOOLS_TYPE_ACCURACY_GAME_REPORT_H
#define TOLMO_TOOLS_TYPE_ACCURACY_GAME_REPORT_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/type_accuracy/game_plan.h"

namespace tolmo {
namespace accuracy {

// What became of one substitution.
struct Outcome {
    int game = 0;
    PlannedSubstitution substitution;
    int determined_type = -1;     // -1: not determined
    long determined_cycle = -1;
    int restarts = 0;             // "no player type" lines before it was determined
    long ruled_out_cycle = -1;    // first cycle at which the true type was no longer possible; -1: never
    int unexplained_moves = 0;    // steps whose move no type still possible explained
};

// Checks that sim_server made every planned substitution. On failure
// returns false with the reason in `error`.
[[nodiscard]] bool checkServerOutput(const GamePlan& plan, std::string_view server_out, std::string* error);

// The outcome of every planned substitution, in the plan's order. Lines
// that are not the coach's determination, restart or analyzer lines are
// ignored. Returns false with the reason in `error` (and `outcomes`
// unchanged) when the texts contradict the plan: a determination or restart
// of an opponent not under analysis, two determinations of one
// substitution, or another number of substitutions heard than planned.
[[nodiscard]] bool judgeGame(const GamePlan& plan, std::string_view coach_out, std::string_view analyzer_log,
                             std::vector<Outcome>* outcomes, std::string* error);

struct Summary {
    int games = 0;
    int substituted = 0;
    int determined = 0;
    int wrong = 0;
    int true_type_ruled_out = 0;  // substitutions whose true type was ruled out at some time
    int restarts = 0;
    int unexplained_moves = 0;    // steps taken as disturbed by the move test
    // Cycles from the first play_on after the substitution to the
    // determination (0 for one made in the stoppage, before play went on),
    // over the determined ones, by the nearest rank; -1 when none was
    // determined.
    long median_cycles = -1;
    long p90_cycles = -1;
};

// The cycles from the first play_on after the substitution to its
// determination, 0 when it came before. REQUIRES: o.determined_cycle >= 0.
long cyclesToDetermination(const Outcome& o);

Summary summarize(const std::vector<Outcome>& outcomes, int games);

// The figures, one per line.
void printSummary(std::ostream& os, const Summary& summary);

// When a substitution was made: before kick-off (cycle 0), at half time
// (cycle `cycles` / 2, the end of the first half of a game of `cycles`
// cycles) or in another stoppage of play.
enum class SubstitutionKind { BEFORE_KICK_OFF, HALF_TIME, STOPPAGE };
SubstitutionKind kindOf(const PlannedSubstitution& sub, long cycles);

// The figures of each kind, one line each.
void printByKind(std::ostream& os, const std::vector<Outcome>& outcomes, long cycles);

// One line for one outcome, for the detailed listing.
void printOutcome(std::ostream& os, const Outcome& outcome);

// The value at rank ceil(share * n) (at least 1) of `values` sorted; -1 when
// empty. REQUIRES: 0 < share <= 1.
long nearestRank(std::vector<long> values, double share);

}  // namespace accuracy
}  // namespace tolmo

#endif
