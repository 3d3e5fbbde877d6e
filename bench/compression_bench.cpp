// Compression of one typical server view (a see_global with all 22 players,
// about 2 KB) and decompression of the datagram it makes. After the first
// call the buffers are large enough; the "allocs_per_msg" counter shows
// that no further call allocates.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "tolmo/compression/gz_compressor.h"

namespace {

using tolmo::bench::allocationCount;
using tolmo::bench::seeGlobal;

void BM_CompressSeeGlobal(benchmark::State& state)
{
    const std::string text = seeGlobal();
    tolmo::GZCompressor compressor(static_cast<int>(state.range(0)));
    std::string out;
    out.reserve(8192);
    compressor.compress(text.c_str(), static_cast<int>(text.size() + 1), out);  // warm up
    const long before = allocationCount();
    for (auto _ : state) {
        compressor.compress(text.c_str(), static_cast<int>(text.size() + 1), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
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
    const long before = allocationCount();
    for (auto _ : state) {
        decompressor.decompress(datagram.data(), static_cast<int>(datagram.size()), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_msg"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(out.size()));
}
BENCHMARK(BM_DecompressSeeGlobal)->Arg(1)->Arg(6)->Arg(9);

}  // namespace
