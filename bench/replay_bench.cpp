// The offline replay of a whole recorded game by the coach program, as a
// process: cycles per second, how many times faster than the real game (100
// ms per cycle), and the ratio of the process's CPU time to the floor of
// reading that log from its file and converting its numbers, timed in the
// benchmark's thread. Also: the same without the program's start and end
// (timed on an empty log); the same replay run inside the benchmark's
// process; and the coach program against the floor as a program of its own
// (tolmo_replay_floor), both paying for a process's start. Besides the two
// recorded games: a 6000-cycle game made of laps of the first; 6000 cycles
// of views of all 22 players standing still, every opponent under analysis
// to the end; and a whole 6000-cycle game of 22 players against sim_server,
// every opponent substituted at the kick-off and some later, as the coach
// recorded it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/game_input.h"
#include "bench/sim_game.h"
#include "sample_coach.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_type.h"
#include "tolmo/network/basic_client.h"
#ifdef TOLMO_BENCH_SIM_GAME
#include "tools/type_accuracy/game_plan.h"
#include "tools/type_accuracy/game_runner.h"
#endif

extern char** environ;

namespace {

using tolmo::bench::GameLaps;

struct Replay {
    const char* name;
    const char* game;  // null: a game played against sim_server
    long laps;  // 0: the recorded game as it is
    long full_views;  // > 0: the game's start, then this many cycles of views of all 22 players
};

const Replay kReplays[] = {
    {"game_200_cycles", "game_200_cycles_received.txt", 0, 0},
    {"game_penalty", "game_penalty_received.txt", 0, 0},
    {"game_200_cycles_x30", "game_200_cycles_received.txt", 30, 0},
    {"full_views_6000", "game_200_cycles_received.txt", 0, 6000},
    {"sim_game_6000", nullptr, 0, 0},
};

using tolmo::bench::TempDir;
using tolmo::bench::cyclesOf;
using tolmo::bench::simGameLog;

const char* teamOf(const Replay& replay)
{
#ifdef TOLMO_BENCH_SIM_GAME
    if (replay.game == nullptr) return tolmo::accuracy::kTeamName;
#endif
    (void)replay;
    return tolmo::bench::kOurTeam;
}

// The text of the log and its cycles.
std::string logText(const Replay& replay, long* cycles)
{
    std::string text;
    if (replay.game == nullptr) {
        text = simGameLog();
        *cycles = cyclesOf(text);
        return text;
    }
    if (replay.full_views > 0) {
        GameLaps game(replay.game);
        for (const std::string& line : game.startUp()) text += line + '\n';
        for (long cycle = 1; cycle <= replay.full_views; ++cycle) {
            text += tolmo::bench::seeGlobal(cycle) + "\n(think)\n";
        }
        *cycles = replay.full_views;
        return text;
    }
    if (replay.laps == 0) {
        for (const std::string& line : tolmo::bench::dataLines(replay.game)) text += line + '\n';
        *cycles = cyclesOf(text);
        return text;
    }
    GameLaps game(replay.game);
    for (const std::string& line : game.startUp()) text += line + '\n';
    for (long lap = 0; lap < replay.laps; ++lap) {
        for (const std::string& line : game.lap(lap)) text += line + '\n';
    }
    *cycles = replay.laps * game.cyclesPerLap();
    return text;
}

// The floor of a log file: reading it through one buffer and converting the
// numbers of its lines, in the thread's CPU time.
double fileFloorNanos(const std::string& path)
{
    const double start = tolmo::bench::threadNanos();
    bool ok = false;
    benchmark::DoNotOptimize(tolmo::bench::convertLogNumbers(path, &ok));
    return ok ? tolmo::bench::threadNanos() - start : 0.0;
}

// Runs a program of the build with its output thrown away; false if it
// could not be run or failed. Gives its wall time and its CPU time (user
// and system).
bool runProgram(const char* name, std::vector<const char*> args, double* wall_ns, double* cpu_ns)
{
    const std::string program = std::string(TOLMO_BENCH_BINARY_DIR) + "/" + name;
    args.insert(args.begin(), program.c_str());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(args.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return false;
    *wall_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    *cpu_ns = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e9
               + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e3);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the coach on the log of the directory.
bool runCoach(const std::string& dir, const char* team, double* wall_ns, double* cpu_ns)
{
    return runProgram("sample_coach", {"--offline_client_mode", "--team_name", team, "--log_dir", dir.c_str()}, wall_ns,
                      cpu_ns);
}

// The same replay inside this process, as the program runs it (the
// coach's start and its reading of the log), in the thread's CPU time; a
// negative time if it failed.
double inProcessReplayNanos(const std::string& dir, const char* team)
{
    tolmo::dlog.close();
    tolmo::PlayerTypeSet::instance().clear();
    const tolmo::bench::QuietStdout quiet;
    const double start = tolmo::bench::threadNanos();
    tolmo::BasicClient client;
    SampleCoach agent;
    const char* argv[] = {"coach", "--offline_client_mode", "--team_name", team, "--log_dir", dir.c_str()};
    if (!agent.init(&client, 6, argv)) return -1.0;
    client.run(&agent);
    const double nanos = tolmo::bench::threadNanos() - start;
    return agent.exitStatus() == 0 ? nanos : -1.0;
}

void BM_ReplayProcess(benchmark::State& state)
{
    const Replay& replay = kReplays[state.range(0)];
    TempDir dir;
    long cycles = 0;
    const std::string log = dir.path() + "/" + teamOf(replay) + "-coach.ocl";
    {
        const std::string text = logText(replay, &cycles);
        if (text.empty()) {
            state.SkipWithError("no log to replay");
            return;
        }
        std::ofstream out(log);
        out << text;
    }
    // Each run is compared with the floor read right before it (the best of
    // three passes), so that both see the same state of a shared machine;
    // the ratio given is the median of the runs'.
    std::vector<double> ratios;
    double wall = 0.0;
    // The start and end of the program alone, whatever the log: the same
    // coach on an empty log, run beside every replay.
    TempDir empty_dir;
    std::ofstream(empty_dir.path() + "/" + teamOf(replay) + "-coach.ocl");
    std::vector<double> work_ratios;
    std::vector<double> in_process_ratios;
    std::vector<double> program_ratios;
    for (auto _ : state) {
        double floor = 0.0;
        for (int pass = 0; pass < 3; ++pass) {
            const double f = fileFloorNanos(log);
            if (pass == 0 || f < floor) floor = f;
        }
        if (floor <= 0.0) {
            state.SkipWithError("the log could not be read");
            return;
        }
        double w = 0.0;
        double c = 0.0;
        double empty_wall = 0.0;
        double empty_cpu = 0.0;
        // The floor as a program, run right before and right after the
        // coach; the lower of the two.
        double floor_wall = 0.0;
        double program_floor[2] = {0.0, 0.0};
        if (!runProgram("tolmo_replay_floor", {log.c_str()}, &floor_wall, &program_floor[0])
            || !runCoach(dir.path(), teamOf(replay), &w, &c)
            || !runProgram("tolmo_replay_floor", {log.c_str()}, &floor_wall, &program_floor[1])
            || !runCoach(empty_dir.path(), teamOf(replay), &empty_wall, &empty_cpu)) {
            state.SkipWithError("the coach or the floor program did not read the log");
            return;
        }
        const double in_process = inProcessReplayNanos(dir.path(), teamOf(replay));
        if (in_process < 0.0) {
            state.SkipWithError("the coach did not replay the log in this process");
            return;
        }
        wall += w;
        ratios.push_back(c / floor);
        work_ratios.push_back((c - empty_cpu) / floor);
        in_process_ratios.push_back(in_process / floor);
        program_ratios.push_back(c / std::min(program_floor[0], program_floor[1]));
        state.SetIterationTime(w / 1e9);
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double n = static_cast<double>(state.iterations());
    state.counters["cycles"] = static_cast<double>(cycles);
    state.counters["cycles_per_s"] = static_cast<double>(cycles) / (wall / n / 1e9);
    state.counters["x_real_time"] = static_cast<double>(cycles) * 100e6 / (wall / n);
    state.counters["floor_ratio"] = median(ratios);
    state.counters["floor_ratio_past_start"] = median(work_ratios);
    state.counters["floor_ratio_in_process"] = median(in_process_ratios);
    state.counters["floor_ratio_as_programs"] = median(program_ratios);
    state.SetLabel(replay.name);
}
BENCHMARK(BM_ReplayProcess)->DenseRange(0, 4)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
