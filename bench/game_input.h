// The recorded games of tests/data/ as benchmark input, and the floor that
// every per-cycle figure is compared with: reading the same messages and
// converting every number in them with std::from_chars, nothing else.
#ifndef TOLMO_BENCH_GAME_INPUT_H
#define TOLMO_BENCH_GAME_INPUT_H

#include <string>
#include <vector>

#include "bench/number_floor.h"

namespace tolmo {
namespace bench {

// The team whose coach recorded the games.
extern const char* const kOurTeam;

// Our players' say messages added to every cycle, as printf formats of the
// cycle and the team's name: items of the kinds that players send most
// (ball, teammates, three players, recovery, stamina, intercept, wait).
extern const char* const kSays[3];

// The lines of a file in tests/data/ (empty, with a line on the error
// stream, if it cannot be read).
std::vector<std::string> dataLines(const std::string& name);

// The CPU time of the calling thread in nanoseconds: on a machine shared
// with other work the figures then count only this thread's own work.
double threadNanos();

// The floor of the messages: nanoseconds for one pass of convertNumbers
// over all of them, the best of a few timed runs. Measured once per key in
// a run of the program and kept.
double floorNanos(const std::string& key, const std::vector<std::string>& messages);

// A recorded game cut for the per-cycle benchmarks:
//  - startUp: the messages up to and including the first play_on, then
//    every opponent substituted (so that the type analysis runs on all of
//    them);
//  - a lap: the messages of the play after that, up to the end of the game
//    (time_up, time_over or the penalty winner), with three of our
//    players' say messages of several items added to every cycle unless
//    with_says is false.
// Laps follow each other with the cycles moved on, as a longer game would.
class GameLaps {
public:
    explicit GameLaps(const std::string& received_file, bool with_says = true);

    const std::vector<std::string>& startUp() const { return M_start_up; }
    // The messages of lap `lap`, written into buffers reserved once (no
    // allocation after the first call).
    const std::vector<std::string>& lap(long lap);
    // The cycles in one lap.
    long cyclesPerLap() const { return M_cycles_per_lap; }
    bool empty() const { return M_items.empty(); }

private:
    struct Item {
        std::string head;  // up to the cycle ("(see_global "), or the whole message
        long cycle;        // -1: no cycle
        std::string tail;  // after the cycle
    };
    std::vector<std::string> M_start_up;
    std::vector<Item> M_items;
    std::vector<std::string> M_lap;
    long M_lap_length;  // the cycles that one lap moves on
    long M_cycles_per_lap;
};

}  // namespace bench
}  // namespace tolmo

#endif
