// Shared pieces of the benchmarks: a count of heap allocations (the global
// allocation functions are replaced in bench_support.cpp) and a typical
// server view.
#ifndef TOLMO_BENCH_BENCH_SUPPORT_H
#define TOLMO_BENCH_BENCH_SUPPORT_H

#include <iostream>
#include <string>

namespace tolmo {
namespace bench {

// Allocations made through operator new since the program started.
long allocationCount();

// A see_global message with the ball and all 22 players (about 2 KB), in
// the form the server sends at protocol 14.
std::string seeGlobal(long cycle = 1234);

// Keeps what the code prints on std::cout (a coach's banner, its lines)
// out of the benchmark table while it lives.
class QuietStdout {
public:
    QuietStdout() : M_saved(std::cout.rdbuf(nullptr)) {}
    ~QuietStdout()
    {
        std::cout.rdbuf(M_saved);
        std::cout.clear();
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    std::streambuf* M_saved;
};

}  // namespace bench
}  // namespace tolmo

#endif
