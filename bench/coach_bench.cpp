// The per-cycle work of the coach: reading the server's view and merging it
// into the world model, and building a player type from its message (once
// per type at start-up, with its dash-distance table).
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/player_type.h"

namespace {

using tolmo::bench::allocationCount;
using tolmo::bench::seeGlobal;

void BM_ParseSeeGlobal(benchmark::State& state)
{
    const std::string text = seeGlobal();
    tolmo::GlobalVisualSensor sensor;
    long cycle = 0;
    sensor.parse(text.c_str(), 14.0, tolmo::GameTime(cycle, 0));  // warm up
    const long before = allocationCount();
    for (auto _ : state) {
        sensor.parse(text.c_str(), 14.0, tolmo::GameTime(++cycle, 0));
        benchmark::DoNotOptimize(sensor.players().data());
    }
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_ParseSeeGlobal);

void BM_UpdateWorldFromView(benchmark::State& state)
{
    const std::string text = seeGlobal();
    tolmo::GlobalVisualSensor sensor;
    tolmo::GlobalWorldModel world;
    world.init(tolmo::LEFT, 14);
    long cycle = -1;  // the first view is at cycle 0, right after the unset time
    const long before = allocationCount();
    for (auto _ : state) {
        const tolmo::GameTime now(++cycle, 0);
        sensor.parse(text.c_str(), 14.0, now);
        world.updateAfterSeeGlobal(sensor, now);
        benchmark::DoNotOptimize(world.players().size());
    }
    state.counters["allocs_per_view"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateWorldFromView);

void BM_PlayerTypeFromMessage(benchmark::State& state)
{
    const char* msg =
        "(player_type (id 1)(player_speed_max 1.05)(stamina_inc_max 41.2737)(player_decay 0.323372)"
        "(inertia_moment 3.0843)(dash_power_rate 0.00662105)(player_size 0.3)(kickable_margin 0.699016)"
        "(kick_rand 0.0990162)(extra_stamina 86.8188)(effort_max 0.852725)(effort_min 0.452725)"
        "(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1.07427))";
    for (auto _ : state) {
        const tolmo::PlayerType type(msg, 14.0);
        benchmark::DoNotOptimize(type.realSpeedMax());
    }
}
BENCHMARK(BM_PlayerTypeFromMessage);

}  // namespace
