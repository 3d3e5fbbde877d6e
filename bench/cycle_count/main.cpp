// The per-cycle path of the benchmarks as a plain program with a fixed
// amount of work, for counting instructions rather than timing them (the
// count does not move with the other work of a shared machine):
//
//   valgrind --tool=callgrind --toggle-collect='*countedCoach*'
//       --toggle-collect='*countedFloor*' build/tolmo_cycle_count G S D LAPS
//
// G is the game (0: 200 cycles, 1: penalties), S 1 with the added say
// messages, D 1 with one decision of the sample coach per "(think)" (the
// arguments of BM_CycleDispatch/G/S, D 0, and BM_CyclePath/G/S, D 1). The
// coach takes the start-up and two laps first; then, for each of LAPS laps
// written beforehand, countedFloor converts the lap's numbers and
// countedCoach takes the lap. Each function's inclusive count over the
// cycles it printed is the count per cycle.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_coach.h"
#include "bench/bench_support.h"
#include "bench/game_input.h"
#include "sample_coach.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_type.h"
#include "tolmo/network/basic_client.h"

namespace {

using tolmo::bench::Coach;

const auto& kGames = tolmo::bench::kCycleGames;

[[gnu::noinline]] double countedFloor(const std::vector<std::string>& messages)
{
    double sum = 0.0;
    for (const std::string& m : messages) sum += tolmo::bench::convertNumbers(m.data(), m.data() + m.size());
    return sum;
}

[[gnu::noinline]] void countedCoach(Coach& coach, const std::vector<std::string>& messages, bool decide)
{
    for (const std::string& m : messages) coach.take(m, decide);
}

long argument(char** argv, int i, long low, long high)
{
    char* end = nullptr;
    const long value = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || value < low || value > high) {
        std::fprintf(stderr, "argument %d: %s is not a number from %ld to %ld\n", i, argv[i], low, high);
        std::exit(2);
    }
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s GAME(0|1) SAYS(0|1) DECIDE(0|1) LAPS\n", argv[0]);
        return 2;
    }
    const long game_index = argument(argv, 1, 0, 1);
    const bool with_says = argument(argv, 2, 0, 1) != 0;
    const bool decide = argument(argv, 3, 0, 1) != 0;
    const long laps = argument(argv, 4, 1, 100000);

    tolmo::bench::GameLaps game(kGames[game_index], with_says);
    if (game.empty()) return 1;
    double sum = 0.0;
    long allocations = 0;
    {
        const tolmo::bench::QuietStdout quiet;
        Coach coach;
        for (const std::string& m : game.startUp()) coach.take(m, true);
        long lap = 0;
        for (; lap < 2; ++lap) {
            for (const std::string& m : game.lap(lap)) coach.take(m, decide);
        }
        for (long i = 0; i < laps; ++i, ++lap) {
            const std::vector<std::string>& messages = game.lap(lap);
            sum += countedFloor(messages);
            const long before = tolmo::bench::allocationCount();
            countedCoach(coach, messages, decide);
            allocations += tolmo::bench::allocationCount() - before;
        }
    }
    const long cycles = laps * game.cyclesPerLap();
    std::printf("cycles %ld allocations %ld floor_sum %g\n", cycles, allocations, sum);
    return 0;
}
