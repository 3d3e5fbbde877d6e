// The coach's whole per-cycle work on the recorded games of tests/data/, each
// figure also given as a ratio to the floor of the same messages (reading
// them and converting their numbers, nothing else):
//  - the floor itself;
//  - the dispatch of every message through CoachAgent::parse (the view and
//    the world update with the type analysis on all opponents, the referee,
//    our players' say messages decoded by the twenty parsers);
//  - the same with one decision of the concrete coach per "(think)";
//  both also without the say messages added to the recorded games;
//  - the three say messages of every cycle alone;
//  - the parameters and the 18 player types at start-up;
//  - a disabled debug-log call, against no call.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_coach.h"
#include "bench/bench_support.h"
#include "bench/game_input.h"
#include "sample_coach.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_type.h"
#include "tolmo/network/basic_client.h"

namespace {

using tolmo::bench::allocationCount;
using tolmo::bench::Coach;
using tolmo::bench::GameLaps;

const auto& kGames = tolmo::bench::kCycleGames;

void report(benchmark::State& state, double nanos, long laps, long cycles_per_lap, long allocations, double floor)
{
    const double per_lap = nanos / static_cast<double>(laps);
    state.counters["floor_ratio"] = per_lap / floor;
    state.counters["ns_per_cycle"] = per_lap / static_cast<double>(cycles_per_lap);
    state.counters["allocs_per_cycle"] =
        static_cast<double>(allocations) / static_cast<double>(laps * cycles_per_lap);
}

// The floor of one lap of the game (the per-cycle benchmarks read it again
// beside every lap they time).
void BM_Floor(benchmark::State& state)
{
    GameLaps game(kGames[state.range(0)]);
    const std::vector<std::string>& lap = game.lap(0);
    double nanos = 0.0;
    for (auto _ : state) {
        const double start = tolmo::bench::threadNanos();
        for (const std::string& m : lap) {
            benchmark::DoNotOptimize(tolmo::bench::convertNumbers(m.data(), m.data() + m.size()));
        }
        nanos += tolmo::bench::threadNanos() - start;
    }
    state.counters["ns_per_cycle"] =
        nanos / static_cast<double>(state.iterations()) / static_cast<double>(game.cyclesPerLap());
    state.SetLabel(kGames[state.range(0)]);
}
BENCHMARK(BM_Floor)->DenseRange(0, 1);

// Times the coach on lap after lap (next_lap gives each, written while the
// timing is paused; decide: also one decision per think) and reports the
// ratio. Every lap is also read by the floor right before it, so that both
// see the same state of a shared machine.
template <typename NextLap>
void timeLaps(benchmark::State& state, Coach& coach, bool decide, long cycles_per_lap, NextLap next_lap)
{
    double nanos = 0.0;
    double floor_nanos = 0.0;
    long allocations = 0;
    long laps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string>& messages = next_lap();
        double start = tolmo::bench::threadNanos();
        for (const std::string& m : messages) {
            benchmark::DoNotOptimize(tolmo::bench::convertNumbers(m.data(), m.data() + m.size()));
        }
        floor_nanos += tolmo::bench::threadNanos() - start;
        state.ResumeTiming();
        const long before = allocationCount();
        start = tolmo::bench::threadNanos();
        for (const std::string& m : messages) coach.take(m, decide);
        nanos += tolmo::bench::threadNanos() - start;
        allocations += allocationCount() - before;
        ++laps;
    }
    report(state, nanos, laps, cycles_per_lap, allocations, floor_nanos / static_cast<double>(laps));
}

// Laps of the game through the coach; decide: also one decision per think.
void runLaps(benchmark::State& state, bool decide)
{
    const char* name = kGames[state.range(0)];
    const bool with_says = state.range(1) != 0;
    GameLaps game(name, with_says);
    const tolmo::bench::QuietStdout quiet;
    Coach coach;
    for (const std::string& m : game.startUp()) coach.take(m, true);
    // Warm up: two laps, so that every list has its size.
    long lap = 0;
    for (; lap < 2; ++lap) {
        for (const std::string& m : game.lap(lap)) coach.take(m, decide);
    }

    timeLaps(state, coach, decide, game.cyclesPerLap(),
             [&]() -> const std::vector<std::string>& { return game.lap(lap++); });
    state.SetLabel(std::string(name) + (with_says ? "" : " without added says"));
}

void BM_CycleDispatch(benchmark::State& state)
{
    runLaps(state, false);
}
BENCHMARK(BM_CycleDispatch)->ArgsProduct({{0, 1}, {1, 0}});

void BM_CyclePath(benchmark::State& state)
{
    runLaps(state, true);
}
BENCHMARK(BM_CyclePath)->ArgsProduct({{0, 1}, {1, 0}});

// Our players' three say messages of every cycle alone, through the
// coach's dispatch (the cycle, the sender, the team, the items decoded into
// the heard memory), against the floor of the same messages; lap after lap
// of 200 cycles, each lap written before it is read.
void BM_SayMessages(benchmark::State& state)
{
    constexpr long kCycles = 200;
    GameLaps game(kGames[0]);
    const tolmo::bench::QuietStdout quiet;
    Coach coach;
    for (const std::string& m : game.startUp()) coach.take(m, false);
    std::vector<std::string> messages(kCycles * 3, std::string(96, ' '));
    long cycle = 1000;
    const auto write_lap = [&] {
        std::size_t k = 0;
        for (long c = 0; c < kCycles; ++c, ++cycle) {
            for (const char* say : tolmo::bench::kSays) {
                char text[96];
                std::snprintf(text, sizeof(text), say, cycle, tolmo::bench::kOurTeam);
                messages[k++].assign(text);
            }
        }
    };
    for (int warm = 0; warm < 2; ++warm) {
        write_lap();
        for (const std::string& m : messages) coach.take(m, false);
    }
    timeLaps(state, coach, false, kCycles, [&]() -> const std::vector<std::string>& {
        write_lap();
        return messages;
    });
}
BENCHMARK(BM_SayMessages);

// The server's parameters and its 18 player types, as the coach takes them
// at start-up.
void BM_StartUpParams(benchmark::State& state)
{
    std::vector<std::string> messages;
    for (const std::string& line : tolmo::bench::dataLines(kGames[0])) {
        if (line.rfind("(server_param ", 0) == 0 || line.rfind("(player_param ", 0) == 0
            || line.rfind("(player_type ", 0) == 0) {
            messages.push_back(line);
        }
    }
    const double floor = tolmo::bench::floorNanos("start-up", messages);
    const tolmo::bench::QuietStdout quiet;
    Coach coach;
    double nanos = 0.0;
    long allocations = 0;
    for (auto _ : state) {
        tolmo::PlayerTypeSet::instance().clear();
        const long before = allocationCount();
        const double start = tolmo::bench::threadNanos();
        for (const std::string& m : messages) coach.agent.parse(m.c_str());
        nanos += tolmo::bench::threadNanos() - start;
        allocations += allocationCount() - before;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ratio"] = nanos / iterations / floor;
    state.counters["allocs"] = static_cast<double>(allocations) / iterations;
    state.counters["messages"] = static_cast<double>(messages.size());
}
BENCHMARK(BM_StartUpParams);

// A debug-log call with every level off, as the coach makes them on its
// path, against the same loop without the call.
void BM_DebugCallOff(benchmark::State& state)
{
    tolmo::dlog.close();
    long cycle = 0;
    for (auto _ : state) {
        ++cycle;
        tolmo::dlog.addText(tolmo::Logger::TEAM, "Cycle=%ld", cycle);
        benchmark::DoNotOptimize(cycle);
    }
}
BENCHMARK(BM_DebugCallOff);

void BM_NoDebugCall(benchmark::State& state)
{
    long cycle = 0;
    for (auto _ : state) {
        ++cycle;
        benchmark::DoNotOptimize(cycle);
    }
}
BENCHMARK(BM_NoDebugCall);

}  // namespace
