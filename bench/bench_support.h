// Shared pieces of the benchmarks: a count of heap allocations (the global
// allocation functions are replaced in bench_support.cpp) and a typical
// server view.
#ifndef TOLMO_BENCH_BENCH_SUPPORT_H
#define TOLMO_BENCH_BENCH_SUPPORT_H

#include <string>

namespace tolmo {
namespace bench {

// Allocations made through operator new since the program started.
long allocationCount();

// A see_global message with the ball and all 22 players (about 2 KB), in
// the form the server sends at protocol 14.
std::string seeGlobal(long cycle = 1234);

}  // namespace bench
}  // namespace tolmo

#endif
