// The "(player_param" reader: named pairs (protocol 8 and later) and the
// list of values of protocol 7.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/common/player_param.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto msg = tolmo::fuzz::exact(tolmo::fuzz::text(data, size));
    for (const double version : {18.0, 7.0}) {
        tolmo::PlayerParam::instance().setDefaultParam();
        (void)tolmo::PlayerParam::instance().parse(msg.get(), version);
    }
    return 0;
}
