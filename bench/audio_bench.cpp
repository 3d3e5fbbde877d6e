// Hearing our players: a teammate's hear message taken apart by the audio
// sensor and decoded by the twenty say-item parsers into the heard memory,
// as the coach does for every say message. Decoding allocates nothing once
// the memory's lists have grown to a cycle's size.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_parser.h"

namespace {

using tolmo::bench::allocationCount;

void addAllParsers(tolmo::CoachAudioSensor& sensor, const std::shared_ptr<tolmo::AudioMemory>& memory)
{
    for (const auto& parser : tolmo::makeAllSayMessageParsers(memory)) {
        sensor.addParser(parser);
    }
}

// Every cycle three teammates speak, each a few items of the kinds players
// send most.
void BM_HearTeammateMessages(benchmark::State& state)
{
    const char* const messages[] = {
        "(hear 0 (p \"Quenda_base\" 7) \"b3Kd9xT1a2b\")",  // ball, teammate
        "(hear 0 (p \"Quenda_base\" 9 goalie) \"R0a1b2c3d4\")",  // three players
        "(hear 0 (p \"Quenda_base\" 4) \"r_s5P0a1i3ww\")",  // recovery, stamina, player, intercept, wait
    };
    auto memory = std::make_shared<tolmo::AudioMemory>();
    tolmo::CoachAudioSensor sensor;
    sensor.setTeamName("Quenda_base");
    addAllParsers(sensor, memory);

    long cycle = 0;
    // Warm up: the memory's lists and the sensor's list reach their size.
    for (int k = 0; k < 100; ++k, ++cycle) {
        for (const char* msg : messages) sensor.parsePlayerMessage(msg, tolmo::GameTime(cycle, 0));
    }
    const long before = allocationCount();
    for (auto _ : state) {
        const tolmo::GameTime now(++cycle, 0);
        for (const char* msg : messages) sensor.parsePlayerMessage(msg, now);
        benchmark::DoNotOptimize(memory->player().data());
    }
    state.counters["allocs_per_cycle"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_HearTeammateMessages);

}  // namespace
