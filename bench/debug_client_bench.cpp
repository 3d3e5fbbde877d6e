// The end-of-cycle debug output: a text and a few shapes composed into one
// message and sent to a debug server on 127.0.0.1, or written to a debug
// file. The buffers are reserved once; the "allocs_per_cycle" counter shows
// that no cycle allocates.
#include <cstdio>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "tolmo/coach/coach_debug_client.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_time.h"

namespace {

using tolmo::bench::allocationCount;

// A UDP port on 127.0.0.1 that takes the datagrams and never reads them
// (the system drops what its buffer cannot hold).
class Sink {
public:
    Sink()
    {
        M_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (M_fd < 0 || ::bind(M_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0
            || ::getsockname(M_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        M_port = ntohs(addr.sin_port);
    }
    ~Sink()
    {
        if (M_fd >= 0) ::close(M_fd);
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    int port() const { return M_port; }

private:
    int M_fd = -1;
    int M_port = 0;
};

// What a coach typically adds in one cycle.
void addCycle(tolmo::CoachDebugClient& client, long cycle)
{
    client.addMessage("Cycle=%ld", cycle);
    client.addMessage("sub=%d", 3);
    client.addLine(tolmo::Vector2D(-10.25, 3.5), tolmo::Vector2D(12.0, -7.125));
    client.addCircle(tolmo::Circle2D(tolmo::Vector2D(1.23456, -2.0), 0.5));
    client.addRectangle(tolmo::Rect2D(tolmo::Vector2D(-52.5, -34.0), 105.0, 68.0));
    client.addTriangle(tolmo::Triangle2D(tolmo::Vector2D(0, 0), tolmo::Vector2D(5, 1), tolmo::Vector2D(2, 4)));
}

void runCycles(benchmark::State& state, tolmo::CoachDebugClient& client)
{
    tolmo::GlobalWorldModel world;
    world.init(tolmo::LEFT, 14);
    long cycle = 0;
    world.updateJustBeforeDecision(tolmo::GameTime(cycle, 0));
    addCycle(client, cycle);
    client.writeAll(world);  // warm up
    const long before = allocationCount();
    for (auto _ : state) {
        world.updateJustBeforeDecision(tolmo::GameTime(++cycle, 0));
        addCycle(client, cycle);
        client.writeAll(world);
    }
    state.counters["allocs_per_cycle"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_DebugCycleToServer(benchmark::State& state)
{
    Sink sink;
    tolmo::CoachDebugClient client;
    if (sink.port() == 0 || !client.connect("127.0.0.1", sink.port())) {
        state.SkipWithError("no debug server socket");
        return;
    }
    runCycles(state, client);
}
BENCHMARK(BM_DebugCycleToServer);

void BM_DebugCycleToFile(benchmark::State& state)
{
    char dir[] = "/tmp/tolmo-debug-bench-XXXXXX";
    if (!::mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        tolmo::CoachDebugClient client;
        if (client.open(dir, "Bench")) {
            runCycles(state, client);
        } else {
            state.SkipWithError("cannot open the debug file");
        }
    }
    const std::string path = std::string(dir) + "/Bench-coach.dcl";
    std::remove(path.c_str());
    ::rmdir(dir);
}
// Bounded, so that the file stays a few megabytes.
BENCHMARK(BM_DebugCycleToFile)->Iterations(20000);

}  // namespace
