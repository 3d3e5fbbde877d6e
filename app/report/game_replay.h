// One replay of a recorded game for its report: the log is opened (plain or
// gzip-compressed), our team's name is read from its first views, and the
// sample coach replays it through the library's client in its offline mode,
// exactly as `sample_coach --offline_client_mode` does, with ReportCoach
// recording beside it. What the coach prints meanwhile is held, not shown.
#ifndef TOLMO_REPORT_GAME_REPLAY_H
#define TOLMO_REPORT_GAME_REPLAY_H

#include <string>
#include <vector>

#include "report/game_record.h"
#include "tolmo/coach/coach_summary.h"

namespace report {

struct ReplayOptions {
    std::string log_path;
    // Cycles at which the field is drawn besides the game's own moments.
    std::vector<long> at_cycles;
    // Coach options for the replay (as sample_coach takes them), e.g. the
    // options the coach played with; the team's name is read from the log
    // unless they give one.
    std::vector<std::string> coach_options;
};

struct ReplayResult {
    GameRecord record;
    tolmo::CoachSummary summary;

    std::string log_path;
    bool compressed = false;
    long long file_bytes = 0;
    long long text_bytes = 0;
    // What went wrong inflating a compressed log, if anything did.
    std::string log_problem;
    // Where our team's name came from: the log's views, the options, or
    // the coach's default (the log showed none).
    std::string team_name_source;

    // The coach's lines while it replayed: on its error stream the lines
    // that tell of a problem are counted and the first of them kept.
    long coach_lines = 0;
    long coach_problems = 0;
    std::vector<std::string> coach_problem_lines;
};

// Replays the log. False, with `*error` saying why, when there is no page
// to make: the log is missing, unreadable or empty, the coach refused the
// options, or the log holds no game (no accepted init, or no view of the
// field). The process-wide server and player parameters and player types
// are put back to their defaults first, as at a program's start, and hold
// the game's values afterwards.
[[nodiscard]] bool replayGame(const ReplayOptions& options, ReplayResult* result, std::string* error);

}  // namespace report

#endif
