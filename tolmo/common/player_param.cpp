/*
 * Fills the one PlayerParam object from its table of rows: the same rows are expanded into
 * defaults, name bindings and message positions. The parse method picks a reader by protocol
 * version, and both readers write straight into the members. The counts are therefore copied
 * before reading and checked after it, and one outside its limits goes back to its copy. The other
 * values get no range check here.
 */
#include "tolmo/common/player_param.h"

#include <iostream>

#include "tolmo/common/protocol_version.h"
#include "tolmo/param/param_map.h"
#include "tolmo/param/rcss_param_parser.h"
#include "tolmo/param/value_list_reader.h"

namespace tolmo {

namespace {

// The version 7 positions of the table's rows, checked once at compile time:
// each of the message's values is claimed by exactly one row.
constexpr int kVersion7Positions[] = {
#define TOLMO_PLAYER_PARAM_POSITION(kind, type, name, getter, constant, value, position) position,
    TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_POSITION)
#undef TOLMO_PLAYER_PARAM_POSITION
};

constexpr bool isVersion7Order()
{
    for (int position : kVersion7Positions) {
        if (position < 0 || position > PlayerParam::VERSION_7_VALUE_COUNT) {
            return false;
        }
    }
    // Position 0 may stand on many rows, but positions 1 to 19 must form a full set without gaps
    // or repeats. A second row with position 19 would stop the build.
    for (int position = 1; position <= PlayerParam::VERSION_7_VALUE_COUNT; ++position) {
        if (positionCount(kVersion7Positions, position) != 1) {
            return false;
        }
    }
    return true;
}
static_assert(isVersion7Order(), "every version 7 value needs exactly one row");

// Puts *count back to `previous`, with one error line, when it lies outside
// [0, max].
void keepCountInRange(const char* name, int* count, int previous, int max)
{
    // Both limits are themselves accepted. With player_types at 7, a message that sets 101 prints
    // the error and leaves 7, while 100 is kept.
    if (*count >= 0 && *count <= max) {
        return;
    }
    std::cerr << "***ERROR*** player_param: " << name << ' ' << *count << " out of range [0, "
              << max << "], keeping " << previous << std::endl;
    *count = previous;
}

}  // namespace

PlayerParam& PlayerParam::instance()
{
    static PlayerParam s_instance;
    return s_instance;
}

PlayerParam::PlayerParam()
    : M_param_map(std::make_unique<ParamMap>("player_param"))
{
    setDefaultParam();
#define TOLMO_PLAYER_PARAM_REGISTER(kind, type, name, getter, constant, value, position) \
    param_table::registerRow(*M_param_map, #name, &M_##name, param_table::kind{});
    // Binds each name to the address of this object's member, so values read by name land there
    // directly. Copying is deleted, which keeps the addresses right.
    TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_REGISTER)
#undef TOLMO_PLAYER_PARAM_REGISTER
}

void PlayerParam::setDefaultParam()
{
#define TOLMO_PLAYER_PARAM_DEFAULT(kind, type, name, getter, constant, value, position) \
    M_##name = constant;
    TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_DEFAULT)
#undef TOLMO_PLAYER_PARAM_DEFAULT
}

bool PlayerParam::parse(const char* msg, double version)
{
    if (!protocol::usesNamedParams(version)) {
        return parseV7(msg);
    }
    const Counts previous = counts();
    RCSSParamParser parser(msg);
    const bool result = parser.parse(*M_param_map);
    refuseCountsOutOfRange(previous);
    // Tells only how the reading went: a refused count does not turn it to false.
    return result;
}

bool PlayerParam::parseV7(const char* msg)
{
    static const ValueListOrder<PlayerParam> S_order = [] {
        ValueListOrder<PlayerParam> order(VERSION_7_VALUE_COUNT);
#define TOLMO_PLAYER_PARAM_PLACE(kind, type, name, getter, constant, value, position) \
        order.place(position, &PlayerParam::M_##name);
        TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_PLACE)
#undef TOLMO_PLAYER_PARAM_PLACE
        return order;
    }();
    const Counts previous = counts();
    const bool result = S_order.read(msg, this);
    refuseCountsOutOfRange(previous);
    return result;
}

void PlayerParam::refuseCountsOutOfRange(const Counts& previous)
{
    keepCountInRange("player_types", &M_player_types, previous.player_types, MAX_PLAYER_TYPES);
    keepCountInRange("subs_max", &M_subs_max, previous.subs_max, MAX_SUBS_MAX);
    keepCountInRange("pt_max", &M_pt_max, previous.pt_max, MAX_PT_MAX);
}

}  // namespace tolmo
