// The report of a whole 6000-cycle game against the replay alone: what
// tolmo_report does (the sample coach replays the log with the recorder
// beside it, the page is made and written to a file) over the sample coach
// replaying the same log as `sample_coach --offline_client_mode` does, both
// in this process and in the thread's CPU time, run in turns. The target
// is a ratio of at most 2. The games: 6000 cycles made of laps of the
// recorded 200-cycle game with our players' say messages added, and a whole
// game of 22 players against sim_server, as the coach recorded it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/game_input.h"
#include "bench/sim_game.h"
#include "report/game_replay.h"
#include "report/log_source.h"
#include "report/report_page.h"
#include "sample_coach.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace {

using tolmo::bench::TempDir;

// Keeps the coach's lines on both streams out of the benchmark's table.
class Quiet {
public:
    Quiet() : M_out(std::cout.rdbuf(nullptr)), M_err(std::cerr.rdbuf(nullptr)) {}
    ~Quiet()
    {
        std::cout.rdbuf(M_out);
        std::cerr.rdbuf(M_err);
        std::cout.clear();
        std::cerr.clear();
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    std::streambuf* M_out;
    std::streambuf* M_err;
};

// 6000 cycles: laps of the recorded 200-cycle game with says added.
std::string lapsLog(long* cycles)
{
    tolmo::bench::GameLaps game("game_200_cycles_received.txt");
    std::string text;
    for (const std::string& line : game.startUp()) text += line + '\n';
    const long laps = 6000 / std::max(1L, game.cyclesPerLap());
    for (long lap = 0; lap < laps; ++lap) {
        for (const std::string& line : game.lap(lap)) text += line + '\n';
    }
    *cycles = laps * game.cyclesPerLap();
    return text;
}

// A whole game against sim_server as the coach recorded it, as in the
// replay's benchmark; empty when it could not be played.
std::string simGameLog(long* cycles)
{
    std::string text = tolmo::bench::simGameLog();
    *cycles = text.empty() ? 0 : tolmo::bench::cyclesOf(text);
    return text;
}

void resetParameters()
{
    tolmo::dlog.close();
    tolmo::ServerParam::instance().setDefaultParam();
    tolmo::PlayerParam::instance().setDefaultParam();
    tolmo::PlayerTypeSet::instance().clear();
    tolmo::PlayerTypeSet::instance().resetDefaultType();
}

// The sample coach replaying the log, as the program does; negative when
// it failed.
double replayNanos(const std::string& log, const std::string& team)
{
    resetParameters();
    const Quiet quiet;
    const double start = tolmo::bench::threadNanos();
    tolmo::BasicClient client;
    SampleCoach agent;
    const char* argv[] = {"coach", "--offline_client_mode", "--team_name", team.c_str(), "--offline_log_file",
                          log.c_str()};
    if (!agent.init(&client, 6, argv)) return -1.0;
    client.run(&agent);
    const double nanos = tolmo::bench::threadNanos() - start;
    return agent.exitStatus() == 0 ? nanos : -1.0;
}

// What tolmo_report does with the log, the page written to `page`;
// negative when it failed.
double reportNanos(const std::string& log, const std::string& page, std::size_t* page_bytes)
{
    resetParameters();
    const double start = tolmo::bench::threadNanos();
    report::ReplayOptions options;
    options.log_path = log;
    report::ReplayResult result;
    std::string error;
    if (!report::replayGame(options, &result, &error)) return -1.0;
    const std::string text = report::renderPage(result);
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    const double nanos = tolmo::bench::threadNanos() - start;
    *page_bytes = text.size();
    return out ? nanos : -1.0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_ReportOverReplay(benchmark::State& state)
{
    TempDir dir;
    long cycles = 0;
    const std::string text = state.range(0) == 0 ? lapsLog(&cycles) : simGameLog(&cycles);
    if (text.empty()) {
        state.SkipWithError("no log to report");
        return;
    }
    const std::string log = dir.path() + "/game.ocl";
    std::ofstream(log, std::ios::binary) << text;
    const std::string team = report::teamNameInLog(log);

    std::vector<double> ratios;
    std::vector<double> report_ms;
    std::vector<double> replay_ms;
    std::size_t page_bytes = 0;
    for (auto _ : state) {
        const double replay = replayNanos(log, team);
        const double made = reportNanos(log, dir.path() + "/game.html", &page_bytes);
        if (replay <= 0.0 || made <= 0.0) {
            state.SkipWithError("the replay or the report failed");
            return;
        }
        ratios.push_back(made / replay);
        report_ms.push_back(made / 1e6);
        replay_ms.push_back(replay / 1e6);
        state.SetIterationTime(made / 1e9);
    }
    state.counters["cycles"] = static_cast<double>(cycles);
    state.counters["ratio_to_replay"] = median(ratios);
    state.counters["report_ms"] = median(report_ms);
    state.counters["replay_ms"] = median(replay_ms);
    state.counters["page_kib"] = static_cast<double>(page_bytes) / 1024.0;
    state.counters["log_kib"] = static_cast<double>(text.size()) / 1024.0;
    state.SetLabel(state.range(0) == 0 ? "game_200_cycles_x30" : "sim_game_6000");
}
BENCHMARK(BM_ReportOverReplay)->DenseRange(0, 1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
