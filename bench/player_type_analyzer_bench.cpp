// The opponent type analysis of one view during play-on, with all eleven
// opponents under analysis and 18 player types: every check runs over every
// player and type. Once the vectors have their size no view allocates.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"

namespace {

using tolmo::bench::allocationCount;

constexpr int kTypes = 18;
constexpr int kLapSteps = 120;  // views per lap; the views repeat lap after lap

// 18 types with the spread of a real server's.
void loadPlayerTypes()
{
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    const std::string params = "(player_param (player_types " + std::to_string(kTypes) + ")(pt_max 1))";
    if (!tolmo::PlayerParam::instance().parse(params.c_str(), 14.0)) {
        std::fprintf(stderr, "cannot set the player parameters\n");
    }
    tolmo::PlayerTypeSet::instance().resetDefaultType();
    for (int id = 1; id < kTypes; ++id) {
        char msg[512];
        std::snprintf(msg, sizeof(msg),
                      "(player_type (id %d)(player_speed_max 1.05)(player_decay %.4f)(inertia_moment %.4f)"
                      "(dash_power_rate %.6f)(player_size 0.3)(kickable_margin %.4f)(effort_max %.4f))",
                      id, 0.32 + 0.01 * id, 3.0 + 0.25 * id, 0.005 + 0.0001 * id, 0.6 + 0.01 * id,
                      0.9 + 0.005 * id);
        tolmo::PlayerTypeSet::instance().insert(tolmo::PlayerType(msg, 14.0));
    }
}

// Every player runs laps of a circle of its own at half a metre per cycle,
// as a dashing player does: nothing contradicts any type.
std::vector<std::string> lapViews()
{
    std::vector<std::string> views;
    const double step = 0.5;
    const double radius = step * kLapSteps / (2.0 * M_PI);
    for (int i = 0; i < kLapSteps; ++i) {
        std::string s = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
        for (int side = 0; side < 2; ++side) {
            for (int unum = 1; unum <= 11; ++unum) {
                const double cx = (side == 0 ? -1 : 1) * (4.0 + 3.5 * unum);
                const double cy = (unum % 2 == 0 ? 1 : -1) * 14.0;
                const double a = 2.0 * M_PI * (i + 7 * unum) / kLapSteps;
                const double dir = a * 180.0 / M_PI + 90.0;
                const double vx = -std::sin(a) * step * 0.4;
                const double vy = std::cos(a) * step * 0.4;
                char item[160];
                std::snprintf(item, sizeof(item), " ((p \"%s\" %d) %.6f %.6f %.6f %.6f %.0f 0)",
                              side == 0 ? "Ours" : "Theirs", unum, cx + radius * std::cos(a),
                              cy + radius * std::sin(a), vx, vy, std::remainder(dir, 360.0));
                s += item;
            }
        }
        s += ')';
        views.push_back(s);
    }
    return views;
}

void BM_AnalyzeOpponentTypes(benchmark::State& state)
{
    loadPlayerTypes();
    const std::vector<std::string> views = lapViews();
    tolmo::GlobalVisualSensor sensor;
    tolmo::GlobalWorldModel world;
    world.init(tolmo::LEFT, 14);
    for (int unum = 1; unum <= 11; ++unum) {
        world.setPlayerType(tolmo::RIGHT, unum, -1);
    }
    tolmo::GameMode mode;
    mode.update("play_on", tolmo::GameTime(0, 0));
    world.updateGameMode(mode, tolmo::GameTime(0, 0));

    long cycle = -1;  // the first view is at cycle 0, right after the unset time
    const auto show = [&] {
        const tolmo::GameTime now(++cycle, 0);
        sensor.parse(views[static_cast<std::size_t>(cycle % kLapSteps)].c_str(), 14.0, now);
        world.updateAfterSeeGlobal(sensor, now);
    };
    show();  // the vectors take their size
    show();

    const long before = allocationCount();
    for (auto _ : state) {
        show();
        benchmark::DoNotOptimize(world.playerTypeAnalyzer().opponentData(7).invalidFlags().data());
    }
    state.counters["allocs_per_view"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);

    int still_possible = 0;
    for (int unum = 1; unum <= 11; ++unum) {
        for (int flag : world.playerTypeAnalyzer().opponentData(unum).invalidFlags()) {
            still_possible += flag == 0 ? 1 : 0;
        }
    }
    state.counters["types_left"] = still_possible;
}
BENCHMARK(BM_AnalyzeOpponentTypes);

}  // namespace
