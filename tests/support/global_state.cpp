/*
 * Resets shared singletons and the debug log in place.
 */
#include "tests/support/global_state.h"

#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace test {

void resetParameters()
{
    ServerParam::instance().setDefaultParam();
    PlayerParam::instance().setDefaultParam();
    // Cleared first, so that no type added by an earlier test stays beside the default one.
    PlayerTypeSet::instance().clear();
    PlayerTypeSet::instance().resetDefaultType();
}

void resetGlobalState()
{
    dlog.close();
    // -1 has every bit set, so one call covers all levels.
    dlog.setLogFlag(nullptr, -1, false);
    resetParameters();
}

}  // namespace test
}  // namespace tolmo
