/*
 * Plays a whole game in a scratch folder and returns the coach's log as one string, and works out
 * how many cycles such a log covers. The folder lives only as long as its TempDir, so the log is
 * read into memory before the function returns. Without TOLMO_BENCH_SIM_GAME no game is played and
 * the text is empty.
 */
#include "bench/sim_game.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef TOLMO_BENCH_SIM_GAME
#include "tools/type_accuracy/game_plan.h"
#include "tools/type_accuracy/game_runner.h"
#endif

namespace tolmo {
namespace bench {

TempDir::TempDir()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char path[] = "/tmp/tolmo_bench_XXXXXX";
    if (::mkdtemp(path) != nullptr) M_path = path;
}

TempDir::~TempDir()
{
    std::error_code error;
    // The error_code overload reports a failed removal there instead of throwing out of the
    // destructor.
    if (!M_path.empty()) std::filesystem::remove_all(M_path, error);
}

std::string simGameLog()
{
#ifdef TOLMO_BENCH_SIM_GAME
    TempDir work;
    tolmo::accuracy::PlanSettings plan_settings;  // 6000 cycles, 18 types
    tolmo::accuracy::RunSettings run;
    run.sim_server = std::string(TOLMO_BENCH_BINARY_DIR) + "/sim_server";
    run.coach = std::string(TOLMO_BENCH_BINARY_DIR) + "/sample_coach";
    run.work_dir = work.path();
    run.coach_options = {"--offline_logging"};
    const tolmo::accuracy::GameResult result =
        tolmo::accuracy::playGame(run, tolmo::accuracy::planGame(plan_settings, 0));
    if (!result.ok) {
        std::fprintf(stderr, "the game against sim_server failed: %s\n", result.error.c_str());
        return std::string();
    }
    std::ifstream in(result.dir + "/" + tolmo::accuracy::kTeamName + "-coach.ocl");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
#else
    return std::string();
#endif
}

long cyclesOf(const std::string& text)
{
    long last = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        long c = 0;
        // Other lines fail the match and leave last alone: a final view of 5999 gives 6000, and a
        // log with no views gives 1.
        if (std::sscanf(line.c_str(), "(see_global %ld", &c) == 1) last = c;
    }
    return last + 1;
}

}  // namespace bench
}  // namespace tolmo
