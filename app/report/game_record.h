// What a report shows of one game: everything the coach saw, worked out and
// decided while it replayed the game's offline client log, gathered by
// ReportCoach at each of its decisions and from the server's messages in
// the log. The page writer reads it; nothing in it is worked out again.
// Plain values: the record holds no pointer into the coach that filled it.
#ifndef TOLMO_REPORT_GAME_RECORD_H
#define TOLMO_REPORT_GAME_RECORD_H

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tolmo/common/game_mode.h"
#include "tolmo/common/side_id.h"

namespace report {

constexpr int kPlayers = 11;

// The referee word of a play mode, without its side ("kick_in").
const char* modeName(tolmo::GameMode::Type type);
// "l", "r" or "" for a neutral side.
const char* sideLetter(tolmo::SideID side);

// One value at one cycle of the game.
struct Sample {
    long cycle = 0;
    double value = 0.0;
};

// A play mode from the decision at which the coach first saw it.
struct ModeSpan {
    long cycle = 0;
    long stopped = 0;
    tolmo::GameMode::Type type = tolmo::GameMode::BeforeKickOff;
    tolmo::SideID side = tolmo::NEUTRAL;
};

// A goal: the score after it.
struct Goal {
    long cycle = 0;
    tolmo::SideID side = tolmo::NEUTRAL;
    int score_left = 0;
    int score_right = 0;
};

// A type change of one of our players: one the coach asked for, with the
// server's answer from the log, or one the server made or confirmed
// without being asked by this replay.
struct TypeChange {
    long cycle = 0;  // of the decision that sent it, or of the server's word
    long stopped = 0;
    int unum = 0;
    int old_type = -1;  // -1: not known
    int new_type = -1;
    bool asked = true;  // false: the server's own change
    // The server's word about it as the log has it: "(ok change_player_type
    // 7 11)", a refusal such as "(warning no_subs_left)", or the server's own
    // "(change_player_type 1 0)". Empty: the log holds no answer.
    std::string answer;
    long answer_cycle = -1;
    bool accepted = false;
    // The server's "(change_player_type U T)" that carried the change out.
    bool confirmed = false;
};

// The opponents' coach substituted a player: the server says only who.
struct OpponentSubstitution {
    long cycle = 0;
    long stopped = 0;
    int unum = 0;
};

// One stretch of the analysis of an opponent's type: from the decision at
// which the analyzer put him under analysis to the one at which it took a
// type, started again with every type possible, or he was substituted
// again (or the log ended).
struct Analysis {
    enum class End { Open, Determined, Restarted, Substituted };

    int unum = 0;
    long substitution_cycle = -1;  // the substitution that started it; -1: none in the log
    long start_cycle = 0;
    // The number of candidate types left, from the analyzer's flags: one
    // entry at the start and one at each decision at which it changed.
    std::vector<std::pair<long, int>> candidates;
    End end = End::Open;
    long end_cycle = -1;  // Open: the last decision's cycle
    int type = -1;  // Determined: the type taken
};
const char* endName(Analysis::End end);

// A player on the field at one moment.
struct PlayerMark {
    tolmo::SideID side = tolmo::NEUTRAL;
    int unum = 0;
    bool goalie = false;
    double x = 0.0;
    double y = 0.0;
    // Ours: the type the coach knew; theirs: the type determined so far
    // (0 until a substitution, -1 while under analysis).
    int type = -1;
};

// The field at one decision, and why it is shown.
struct Moment {
    long cycle = 0;
    long stopped = 0;
    std::vector<std::string> reasons;
    tolmo::GameMode::Type mode = tolmo::GameMode::BeforeKickOff;
    tolmo::SideID mode_side = tolmo::NEUTRAL;
    int score_left = 0;
    int score_right = 0;
    bool ball_known = false;
    double ball_x = 0.0;
    double ball_y = 0.0;
    std::vector<PlayerMark> players;
};

// Where each team's players stood over the game: one count per player in
// view per cycle, in bins over the field and a margin around it.
struct HeatMap {
    static constexpr int kColumns = 30;
    static constexpr int kRows = 20;
    static constexpr double kMinX = -57.5;
    static constexpr double kMaxX = 57.5;
    static constexpr double kMinY = -39.0;
    static constexpr double kMaxY = 39.0;
    static constexpr double kBinWidth = (kMaxX - kMinX) / kColumns;
    static constexpr double kBinHeight = (kMaxY - kMinY) / kRows;

    // The bin of a point; a point beyond the bins counts in the nearest one.
    static int column(double x);
    static int row(double y);

    // [0] left team, [1] right team; row-major, kRows x kColumns.
    std::array<std::vector<long>, 2> counts{std::vector<long>(kColumns * kRows, 0),
                                            std::vector<long>(kColumns * kRows, 0)};
    long cycles = 0;  // the cycles counted
};

// What one of our players said of his condition, and when he was replaced.
struct PlayerCondition {
    // Each stamina he said, as a ratio of stamina_max.
    std::vector<Sample> stamina;
    // His recovery as the tired-player rule sees it: recover_init at the
    // start, then at each decision at which it changed (what he said, or a
    // fresh value after a change of type).
    std::vector<Sample> recovery;
};

// The figures of a player type that the page shows.
struct TypeFigures {
    int id = 0;
    double speed_max = 0.0;  // real top speed, m per cycle
    double decay = 0.0;
    double kickable_area = 0.0;  // m
    double stamina_inc_max = 0.0;  // per cycle
};

struct GameRecord {
    std::string our_team;
    std::string their_team;
    tolmo::SideID our_side = tolmo::NEUTRAL;
    bool init_seen = false;  // "(init l ok)" or "(init r ok)"
    long decisions = 0;
    long views = 0;  // decisions that had a view of the field
    long first_cycle = -1;
    long last_cycle = -1;
    bool game_over = false;  // time_over (or a penalty winner) came
    int compression = 0;  // the level the server acknowledged, if any

    std::vector<ModeSpan> modes;
    std::vector<Goal> goals;
    std::vector<long> half_times;  // cycles of the referee's half_time
    int score_left = 0;
    int score_right = 0;

    std::vector<TypeChange> type_changes;
    // Answers to type changes that this replay did not ask for, with the
    // cycle they came at.
    std::vector<std::pair<long, std::string>> unmatched_answers;
    std::vector<OpponentSubstitution> opponent_substitutions;
    std::vector<Analysis> analyses;
    std::array<PlayerCondition, kPlayers> condition;

    std::vector<Moment> moments;
    // Moments left out past the bound (their reasons are not kept).
    long moments_not_drawn = 0;
    // --at cycles that the game never reached.
    std::vector<long> moments_missing;
    HeatMap heat;

    // The parameters of the game, as the log gave them.
    int player_types = 0;
    std::vector<TypeFigures> types;
    double stamina_max = 0.0;
    double recover_init = 0.0;
    double recover_min = 0.0;
    long normal_time = 0;  // cycles of normal time
    long half_time_cycles = 0;
    // The tired-player rule: the recovery below which a player is tired,
    // and the cycle from which the coach looks for tired players.
    double tired_threshold = 0.0;
    long tired_window_from = 0;
    double tired_margin = 0.0;
    long tired_window_cycles = 0;
    bool analyze_player_type = true;
    bool use_hetero = true;

    const TypeFigures* figures(int type) const;
};

}  // namespace report

#endif
