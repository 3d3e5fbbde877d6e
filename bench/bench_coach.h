// The sample coach as the per-cycle benchmarks drive it: set up for the
// team of the recorded games without a server (its commands go nowhere),
// with its decision callable from outside.
#ifndef TOLMO_BENCH_BENCH_COACH_H
#define TOLMO_BENCH_BENCH_COACH_H

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/bench_support.h"
#include "bench/game_input.h"
#include "sample_coach.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_type.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace bench {

// The recorded games the per-cycle benchmarks play in laps: 0 the
// 200-cycle game, 1 the penalty game.
inline const char* const kCycleGames[] = {"game_200_cycles_received.txt", "game_penalty_received.txt"};

class BenchCoach : public SampleCoach {
public:
    using tolmo::CoachAgent::action;
};

struct Coach {
    tolmo::BasicClient client;
    BenchCoach agent;

    Coach()
    {
        tolmo::dlog.close();
        tolmo::PlayerTypeSet::instance().clear();
        const QuietStdout quiet;
        const char* argv[] = {"coach", "--team_name", kOurTeam};
        if (!agent.init(&client, 3, argv)) std::fprintf(stderr, "cannot init the coach\n");
    }

    // One message; a "(think)" is taken as the point of one decision. The
    // test is timed with the coach: it compares the length first, so that
    // the other messages cost it next to nothing.
    void take(const std::string& msg, bool decide)
    {
        if (std::string_view(msg) == std::string_view("(think)")) {
            if (decide) agent.action();
            return;
        }
        agent.parse(msg.c_str());
    }
};

}  // namespace bench
}  // namespace tolmo

#endif
