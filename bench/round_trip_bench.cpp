// The synchronous-mode round trip over loopback: a small server peer sends
// "(think)" (or a see_global and then "(think)") to the concrete coach, which
// runs its own client loop in a thread, and times until the "(done)" comes
// back. The floor is a peer whose datagram is echoed back at once by a
// thread doing nothing else. Median and 99th percentile of a bounded number
// of rounds; the ratio is the median to the echo's median.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/game_input.h"
#include "sample_coach.h"
#include "tolmo/common/player_type.h"
#include "tolmo/network/basic_client.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 2000;
constexpr int kWaitMsec = 2000;

// A UDP socket on 127.0.0.1 with a port of its own.
class Peer {
public:
    Peer()
    {
        M_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (M_fd >= 0 && ::bind(M_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::close(M_fd);
            M_fd = -1;
        }
    }
    ~Peer()
    {
        if (M_fd >= 0) ::close(M_fd);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return M_fd >= 0; }
    int port() const
    {
        sockaddr_in addr{};
        socklen_t len = sizeof(addr);
        if (::getsockname(M_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
        return ntohs(addr.sin_port);
    }
    // The next datagram into buffer (its size, -1 after the wait).
    long receive(char* buffer, std::size_t size, int timeout_ms)
    {
        pollfd p{M_fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) != 1) return -1;
        socklen_t len = sizeof(M_last);
        return ::recvfrom(M_fd, buffer, size, 0, reinterpret_cast<sockaddr*>(&M_last), &len);
    }
    // Sends to whoever sent the last datagram.
    bool reply(const char* data, std::size_t size)
    {
        return ::sendto(M_fd, data, size, 0, reinterpret_cast<const sockaddr*>(&M_last), sizeof(M_last))
            == static_cast<long>(size);
    }
    bool sendTo(int port, const char* data, std::size_t size)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        return ::sendto(M_fd, data, size, 0, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr))
            == static_cast<long>(size);
    }

private:
    int M_fd;
    sockaddr_in M_last{};
};

void reportRounds(benchmark::State& state, std::vector<double>& us, double floor_median)
{
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    if (floor_median > 0.0) state.counters["echo_ratio"] = median / floor_median;
}

// The loopback floor: one datagram there and back, the other end echoing.
double echoRounds(std::vector<double>* us)
{
    Peer server;
    Peer echo;
    if (!server.ok() || !echo.ok()) return 0.0;
    std::atomic<bool> stop{false};
    std::thread echoer([&] {
        char buffer[256];
        while (!stop) {
            const long n = echo.receive(buffer, sizeof(buffer), 50);
            if (n > 0) echo.reply(buffer, static_cast<std::size_t>(n));
        }
    });
    char buffer[256];
    static const char kThink[] = "(think)";
    us->reserve(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        const Clock::time_point start = Clock::now();
        if (!server.sendTo(echo.port(), kThink, sizeof(kThink))) break;
        if (server.receive(buffer, sizeof(buffer), kWaitMsec) <= 0) break;
        us->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    stop = true;
    echoer.join();
    if (us->empty()) return 0.0;
    std::vector<double> sorted = *us;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

double echoMedian()
{
    static double median = -1.0;
    if (median < 0.0) {
        std::vector<double> us;
        median = echoRounds(&us);
    }
    return median;
}

void BM_LoopbackEcho(benchmark::State& state)
{
    std::vector<double> us;
    for (auto _ : state) {
        us.clear();
        echoRounds(&us);
    }
    if (us.empty()) {
        state.SkipWithError("no echo");
        return;
    }
    reportRounds(state, us, echoMedian());
}
BENCHMARK(BM_LoopbackEcho)->Iterations(1)->Unit(benchmark::kMillisecond);

class RoundTripCoach : public SampleCoach {
};

// The coach connected to `server` and given the recorded game's start-up
// messages, its client loop in a thread; stops the loop when destroyed.
class RunningCoach {
public:
    explicit RunningCoach(Peer& server) : M_server(server), M_ok(false)
    {
        tolmo::PlayerTypeSet::instance().clear();
        M_client.setInterruptFlag(&M_stop);
        const std::string port = std::to_string(server.port());
        const char* argv[] = {"coach", "--host", "127.0.0.1", "--port", port.c_str(), "--team_name",
                              tolmo::bench::kOurTeam};
        if (!M_agent.init(&M_client, 7, argv)) return;
        M_thread = std::thread([this] { M_client.run(&M_agent); });
        char buffer[1024];
        if (server.receive(buffer, sizeof(buffer), kWaitMsec) <= 0) return;  // the init
        tolmo::bench::GameLaps game("game_200_cycles_received.txt");
        for (const std::string& m : game.startUp()) {
            if (m.rfind("(see_global", 0) == 0 || m == "(think)" || m.rfind("(hear", 0) == 0) continue;
            server.reply(m.c_str(), m.size() + 1);
        }
        M_ok = true;
    }
    ~RunningCoach()
    {
        M_stop = 1;
        if (M_thread.joinable()) M_thread.join();
    }
    bool ok() const { return M_ok; }

    // Sends the messages and waits for "(done)"; false after the wait.
    bool roundTrip(const std::vector<const std::string*>& messages)
    {
        for (const std::string* m : messages) {
            if (!M_server.reply(m->c_str(), m->size() + 1)) return false;
        }
        char buffer[8192];
        for (;;) {
            const long n = M_server.receive(buffer, sizeof(buffer) - 1, kWaitMsec);
            if (n <= 0) return false;
            buffer[n] = '\0';
            if (std::strcmp(buffer, "(done)") == 0) return true;
        }
    }

private:
    Peer& M_server;
    tolmo::BasicClient M_client;
    RoundTripCoach M_agent;
    std::thread M_thread;
    volatile std::sig_atomic_t M_stop = 0;
    bool M_ok;
};

// with_view: a see_global of the next cycle before every "(think)".
void roundTrips(benchmark::State& state, bool with_view)
{
    const double floor = echoMedian();
    Peer server;
    std::vector<double> us;
    {
        const tolmo::bench::QuietStdout quiet;
        RunningCoach coach(server);
        if (!coach.ok()) {
            state.SkipWithError("the coach did not start");
            return;
        }
        const std::string think = "(think)";
        std::vector<std::string> views;
        for (int cycle = 1; cycle <= kRounds + 10; ++cycle) views.push_back(tolmo::bench::seeGlobal(cycle));
        std::vector<const std::string*> messages;
        messages.reserve(2);
        us.reserve(kRounds);
        long allocations = 0;
        for (auto _ : state) {
            us.clear();
            // The first rounds take the lists to their size.
            for (int i = -10; i < kRounds; ++i) {
                messages.clear();
                if (with_view) messages.push_back(&views[static_cast<std::size_t>(i + 10)]);
                messages.push_back(&think);
                const long before = tolmo::bench::allocationCount();
                const Clock::time_point start = Clock::now();
                if (!coach.roundTrip(messages)) break;
                const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                if (i < 0) continue;
                us.push_back(elapsed);
                allocations += tolmo::bench::allocationCount() - before;
            }
        }
        // Counted in the whole program: the peer allocates nothing per round.
        state.counters["allocs_per_round"] = static_cast<double>(allocations) / kRounds;
    }
    if (us.size() < kRounds) {
        state.SkipWithError("a round trip did not come back");
        return;
    }
    reportRounds(state, us, floor);
}

void BM_ThinkToDone(benchmark::State& state)
{
    roundTrips(state, false);
}
BENCHMARK(BM_ThinkToDone)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SeeGlobalThinkToDone(benchmark::State& state)
{
    roundTrips(state, true);
}
BENCHMARK(BM_SeeGlobalThinkToDone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
