// The "(player_type" reader in both protocol forms, and the derived values
// and the type set that a read type feeds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/common/player_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto msg = tolmo::fuzz::exact(tolmo::fuzz::text(data, size));
    tolmo::fuzz::resetParameters();
    for (const double version : {18.0, 7.0}) {
        const tolmo::PlayerType type(msg.get(), version);
        (void)type.cyclesToReachDistance(20.0);
        (void)type.cyclesToReachMaxSpeed(100.0);
        (void)type.getMaxDashCyclesSavingRecovery(100.0, 8000.0, 1.0);
        tolmo::PlayerTypeSet::instance().insert(type);
    }
    return 0;
}
