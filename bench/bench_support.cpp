#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

long g_allocations = 0;

}  // namespace

// Counting replacements of the global allocation functions, kept out of
// line so that the compiler does not pair an inlined malloc or free with a
// new or delete expression and warn about a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size)
{
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace tolmo {
namespace bench {

long allocationCount()
{
    return g_allocations;
}

std::string seeGlobal(long cycle)
{
    char head[64];
    std::snprintf(head, sizeof(head), "(see_global %ld ((g r) 52.5 0) ((g l) -52.5 0)", cycle);
    std::string s = head;
    s += " ((b) 12.3456 -7.8912 0.8123 -0.1234)";
    char item[160];
    for (int side = 0; side < 2; ++side) {
        for (int unum = 1; unum <= 11; ++unum) {
            const double x = (side == 0 ? -1 : 1) * (3.1 * unum + 0.371);
            const double y = (unum % 2 == 0 ? 1 : -1) * (2.7 * unum + 0.11);
            std::snprintf(item, sizeof(item), " ((p \"%s\" %d%s) %.6f %.6f %.7f %.7f %d %d%s)",
                          side == 0 ? "Quenda_base" : "Opponent_Team", unum, unum == 1 ? " goalie" : "", x, y,
                          0.0123 * unum, -0.0456 * unum, (37 * unum) % 360 - 180, (13 * unum) % 90 - 45,
                          unum == 7 ? " k" : "");
            s += item;
        }
    }
    s += ')';
    return s;
}

}  // namespace bench
}  // namespace tolmo
