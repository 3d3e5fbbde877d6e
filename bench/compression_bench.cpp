// Compression of one typical server view (a see_global with all 22 players,
// about 2 KB) and decompression of the datagram it makes. After the first
// call the buffers are large enough; the "allocs_per_msg" counter shows
// that no further call allocates.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "tolmo/compression/gz_compressor.h"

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

namespace {

std::string seeGlobal()
{
    std::string s = "(see_global 1234 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 12.3456 -7.8912 0.8123 -0.1234)";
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

void BM_CompressSeeGlobal(benchmark::State& state)
{
    const std::string text = seeGlobal();
    tolmo::GZCompressor compressor(static_cast<int>(state.range(0)));
    std::string out;
    out.reserve(8192);
    compressor.compress(text.c_str(), static_cast<int>(text.size() + 1), out);  // warm up
    const long before = g_allocations;
    for (auto _ : state) {
        compressor.compress(text.c_str(), static_cast<int>(text.size() + 1), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
    state.counters["text_bytes"] = static_cast<double>(text.size() + 1);
    state.counters["datagram_bytes"] = static_cast<double>(out.size());
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size() + 1));
}
BENCHMARK(BM_CompressSeeGlobal)->Arg(1)->Arg(6)->Arg(9);

void BM_DecompressSeeGlobal(benchmark::State& state)
{
    const std::string text = seeGlobal();
    std::string datagram;
    tolmo::GZCompressor(static_cast<int>(state.range(0)))
        .compress(text.c_str(), static_cast<int>(text.size() + 1), datagram);
    tolmo::GZDecompressor decompressor;
    std::string out;
    out.reserve(8192);
    decompressor.decompress(datagram.data(), static_cast<int>(datagram.size()), out);  // warm up
    const long before = g_allocations;
    for (auto _ : state) {
        decompressor.decompress(datagram.data(), static_cast<int>(datagram.size()), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(out.size()));
}
BENCHMARK(BM_DecompressSeeGlobal)->Arg(1)->Arg(6)->Arg(9);

}  // namespace
