// What the benchmarks that replay whole games share: a folder of their own
// under /tmp, and a whole game played against sim_server as the coach
// recorded it.
#ifndef TOLMO_BENCH_SIM_GAME_H
#define TOLMO_BENCH_SIM_GAME_H

#include <string>

namespace tolmo {
namespace bench {

// A folder of its own under /tmp, removed with what it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return M_path; }

private:
    std::string M_path;
};

// The first game of type_accuracy's (6000 cycles, 22 players, every
// opponent substituted at the kick-off and some later) played against
// sim_server, as the coach's offline log recorded it; empty when it could
// not be played or the benchmarks were built without sim_server.
std::string simGameLog();

// The cycles of a log: one past the last view's.
long cyclesOf(const std::string& text);

}  // namespace bench
}  // namespace tolmo

#endif
