// Hearing: each line of the input is taken as a whole "(hear ..." message of
// a player and of the trainer, and as the text a teammate said, decoded by
// the twenty say-item parsers into the heard memory. Lines share a time in
// threes, so texts of one time pile up and later times forget them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_parser.h"

namespace {

void addParsers(tolmo::CoachAudioSensor& sensor, const std::shared_ptr<tolmo::AudioMemory>& memory)
{
    using namespace tolmo;
    for (const auto& parser : makeAllSayMessageParsers(memory)) {
        sensor.addParser(parser);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolmo::fuzz::resetParameters();
    tolmo::CoachAudioSensor sensor;
    sensor.setTeamName("Quenda_base");
    const auto memory = std::make_shared<tolmo::AudioMemory>();
    addParsers(sensor, memory);

    long n = 0;
    for (const std::string& line : tolmo::fuzz::lines(data, size)) {
        const tolmo::GameTime time(10 + n / 3, 0);
        const int sender = static_cast<int>(n % 11) + 1;
        ++n;
        sensor.parsePlayerMessage(tolmo::fuzz::exact(line).get(), time);
        sensor.parseTrainerMessage(tolmo::fuzz::exact(line).get(), time);
        const std::string said = "(hear " + std::to_string(time.cycle()) + " (p \"Quenda_base\" "
                                 + std::to_string(sender) + ") \"" + line + "\")";
        sensor.parsePlayerMessage(tolmo::fuzz::exact(said).get(), time);
        // Each parser alone on the line, as the sensor would hand it an item.
        const auto item = tolmo::fuzz::exact(line);
        for (const auto& entry : sensor.parsers()) {
            (void)entry.second->parse(sender, 0.0, item.get(), time);
        }
    }
    return 0;
}
