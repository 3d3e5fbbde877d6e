// The global view reader, in the current format and in the old one
// ("(goal r)", "(ball)", "(player ...)") of protocol versions before 7.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/common/game_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto msg = tolmo::fuzz::exact(tolmo::fuzz::text(data, size));
    for (const double version : {14.0, 6.0}) {
        tolmo::GlobalVisualSensor sensor;
        sensor.parse(msg.get(), version, tolmo::GameTime(10, 0));
    }
    return 0;
}
