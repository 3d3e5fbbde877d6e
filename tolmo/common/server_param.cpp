/*
 * Keeps the server's parameters in one shared object whose members, defaults, name registrations
 * and version 7 positions all come from expansions of a single table. A server message is read
 * either by name through the parameter map or by position, depending on the protocol version. Both
 * routes write the same members, after which the values that depend on others are recomputed.
 */
#include "tolmo/common/server_param.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "tolmo/common/protocol_version.h"
#include "tolmo/param/param_map.h"
#include "tolmo/param/rcss_param_parser.h"
#include "tolmo/param/value_list_reader.h"

namespace tolmo {

namespace {

// The version 7 positions of the table's rows, checked once at compile time:
// each of the message's values is claimed by exactly one row, except the two
// derived values, and no text claims one.
constexpr int kVersion7Positions[] = {
#define TOLMO_SERVER_PARAM_POSITION(kind, type, name, getter, constant, value, position) \
    (std::is_same_v<type, std::string> && (position) != 0 ? -1 : (position)),
    TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_POSITION)
#undef TOLMO_SERVER_PARAM_POSITION
};

// Control radius less body and kickable area: read, then recomputed.
constexpr int kDerivedPositions[] = { 37, 52 };

// Position 0 passes the range check but claims no value, while a text row with a position becomes
// -1 and fails. The second loop catches gaps and duplicates, and also a row that claims a derived
// position.
constexpr bool isVersion7Order()
{
    for (int position : kVersion7Positions) {
        if (position < 0 || position > ServerParam::VERSION_7_VALUE_COUNT) {
            return false;
        }
    }
    for (int position = 1; position <= ServerParam::VERSION_7_VALUE_COUNT; ++position) {
        const int expected = positionCount(kDerivedPositions, position) == 0 ? 1 : 0;
        if (positionCount(kVersion7Positions, position) != expected) {
            return false;
        }
    }
    return true;
}
static_assert(isVersion7Order(), "every version 7 value needs exactly one row");

}  // namespace

ServerParam& ServerParam::instance()
{
    static ServerParam s_instance;
    return s_instance;
}

ServerParam::ServerParam()
    : M_param_map(std::make_unique<ParamMap>("server_param"))
{
    setDefaultParam();
// The map is given the members' addresses, so a parse by name writes straight into this object.
#define TOLMO_SERVER_PARAM_REGISTER(kind, type, name, getter, constant, value, position) \
    param_table::registerRow(*M_param_map, #name, &M_##name, param_table::kind{});
    TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_REGISTER)
#undef TOLMO_SERVER_PARAM_REGISTER
}

void ServerParam::setDefaultParam()
{
#define TOLMO_SERVER_PARAM_DEFAULT(kind, type, name, getter, constant, value, position) \
    M_##name = constant;
    TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_DEFAULT)
#undef TOLMO_SERVER_PARAM_DEFAULT
    setAdditionalParam();
}

bool ServerParam::parse(const char* msg, double version)
{
    bool result = false;
    if (protocol::usesNamedParams(version)) {
        RCSSParamParser parser(msg);
        result = parser.parse(*M_param_map);
    } else {
        result = parseV7(msg);
    }
    // Runs even after a failed parse, so the derived values agree with whatever the members now
    // hold.
    setAdditionalParam();
    return result;
}

bool ServerParam::parseV7(const char* msg)
{
    // Built once, on the first call; it holds member pointers, not addresses, so the object is
    // passed in at each read.
    static const ValueListOrder<ServerParam> S_order = [] {
        ValueListOrder<ServerParam> order(VERSION_7_VALUE_COUNT);
#define TOLMO_SERVER_PARAM_PLACE(kind, type, name, getter, constant, value, position) \
        order.place(position, &ServerParam::M_##name);
        TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_PLACE)
#undef TOLMO_SERVER_PARAM_PLACE
        return order;
    }();
    return S_order.read(msg, this);
}

void ServerParam::setAdditionalParam()
{
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;

    const double half_width = M_catchable_area_w * 0.5;
    // Distance to a far corner of the catch rectangle: length 1.2 and width 1.0 give sqrt(0.25 +
    // 1.44) = 1.3.
    M_catchable_area = std::sqrt(half_width * half_width + M_catchable_area_l * M_catchable_area_l);

    M_control_radius_width = M_control_radius - M_player_size;

    const double accel_max = M_max_dash_power * M_dash_power_rate * M_effort_init;
    // Speed at which decay cancels a full dash: acceleration 0.6 and decay 0.4 give 0.6 / 0.6 =
    // 1.0, capped below at the player's speed limit.
    M_real_speed_max = accel_max / (1.0 - M_player_decay);
    if (M_real_speed_max > M_player_speed_max) {
        M_real_speed_max = M_player_speed_max;
    }
}

double ServerParam::dashDirRate(double dir) const
{
    if (M_min_dash_angle > dir) {
        dir = M_min_dash_angle;
    } else {
        dir = std::min(dir, M_max_dash_angle);
    }

    // A step near zero means no snapping and avoids the division. With step 45, 67.5 becomes 90
    // but 22.5 becomes 0.
    if (M_dash_angle_step >= 1.0e-10) {
        // nearbyint rounds halves to even in the default rounding mode.
        dir = M_dash_angle_step * std::nearbyint(dir / M_dash_angle_step);
    }

    const double abs_dir = std::fabs(dir);
    double rate = 0.0;
    // Linear on each side of 90 degrees, where both branches meet at the side rate. With side 0.4
    // and back 0.6, 45 degrees gives 0.7 and 135 gives 0.5.
    if (abs_dir > 90.0) {
        rate = M_back_dash_rate
               - (M_back_dash_rate - M_side_dash_rate) * (1.0 - (abs_dir - 90.0) / 90.0);
    } else {
        rate = M_side_dash_rate + (1.0 - M_side_dash_rate) * (1.0 - abs_dir / 90.0);
    }
    return std::clamp(rate, 1.0e-5, 1.0);
}

}  // namespace tolmo
