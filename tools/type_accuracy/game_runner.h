// Playing one game of the type accuracy tool: sim_server with the game's
// scenario on 127.0.0.1 (a port of the system's choice, in the synchronous
// mode), the coach program against it with the analyzer's debug log on,
// both bounded in time; then the game is judged from what they wrote.
#ifndef TOLMO_TOOLS_TYPE_ACCURACY_GAME_RUNNER_H
#define TOLMO_TOOLS_TYPE_ACCURACY_GAME_RUNNER_H

#include <string>
#include <vector>

#include "tools/type_accuracy/game_plan.h"
#include "tools/type_accuracy/game_report.h"

namespace tolmo {
namespace accuracy {

// The coach's team name in every game: its output lines and log files
// carry it.
constexpr const char* kTeamName = "Accuracy";

struct RunSettings {
    std::string sim_server;  // path of the sim_server program
    std::string coach;       // path of the coach program
    std::string work_dir;    // each game gets its own folder in it
    int time_limit_s = 0;    // of each game; 0: from its length
    std::vector<std::string> coach_options;  // added to the coach's command line
};

struct GameResult {
    bool ok = false;
    std::string error;     // when not ok
    std::string dir;       // the game's folder
    std::vector<Outcome> outcomes;
    // On the real server: changes it confirmed but did not make, with the
    // type confirmed (the outcomes hold the type played).
    std::vector<PlannedSubstitution> not_made;
};

// Plays the game. Its files stay in its folder, "game-<N>" in the work
// folder: the scenario, both programs' output and the coach's logs.
GameResult playGame(const RunSettings& settings, const GamePlan& plan);

}  // namespace accuracy
}  // namespace tolmo

#endif
