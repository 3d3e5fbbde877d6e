// The server's heterogeneous-player parameters: how many player types exist,
// how many substitutions a coach may make, how many players of one team may
// share a type, and the ranges from which the server drew the types. Built-in
// defaults until the server's "(player_param" message arrives. One
// process-wide instance, created on first use; it owns a registry that binds
// each parameter name to its stored value. Each parameter is described once,
// in TOLMO_PLAYER_PARAM_TABLE below.
#ifndef TOLMO_COMMON_PLAYER_PARAM_H
#define TOLMO_COMMON_PLAYER_PARAM_H

#include <memory>

#include "tolmo/param/param_table.h"

// One row per parameter, in registration order:
//   X(kind, type, name, getter, DEFAULT_CONSTANT, default, version 7 position)
// as in tolmo/param/param_table.h. Positions count the values of the version
// 7 message from 1; 0 means not in that message.
#define TOLMO_PLAYER_PARAM_TABLE(X) \
    X(Param, int, player_types, playerTypes, DEFAULT_PLAYER_TYPES, 7, 1) \
    X(Param, int, subs_max, subsMax, DEFAULT_SUBS_MAX, 3, 2) \
    X(Param, int, pt_max, ptMax, DEFAULT_PT_MAX, 3, 3) \
    X(Param, bool, allow_mult_default_type, allowMultDefaultType, DEFAULT_ALLOW_MULT_DEFAULT_TYPE, true, 0) \
    X(Param, double, player_speed_max_delta_min, playerSpeedMaxDeltaMin, DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN, 0.0, 4) \
    X(Param, double, player_speed_max_delta_max, playerSpeedMaxDeltaMax, DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX, 0.0, 5) \
    X(Param, double, stamina_inc_max_delta_factor, staminaIncMaxDeltaFactor, DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR, 0.0, 6) \
    X(Param, double, player_decay_delta_min, playerDecayDeltaMin, DEFAULT_PLAYER_DECAY_DELTA_MIN, 0.0, 7) \
    X(Param, double, player_decay_delta_max, playerDecayDeltaMax, DEFAULT_PLAYER_DECAY_DELTA_MAX, 0.2, 8) \
    X(Param, double, inertia_moment_delta_factor, inertiaMomentDeltaFactor, DEFAULT_INERTIA_MOMENT_DELTA_FACTOR, 25.0, 9) \
    X(Param, double, dash_power_rate_delta_min, dashPowerRateDeltaMin, DEFAULT_DASH_POWER_RATE_DELTA_MIN, 0.0, 10) \
    X(Param, double, dash_power_rate_delta_max, dashPowerRateDeltaMax, DEFAULT_DASH_POWER_RATE_DELTA_MAX, 0.0, 11) \
    X(Param, double, player_size_delta_factor, playerSizeDeltaFactor, DEFAULT_PLAYER_SIZE_DELTA_FACTOR, -100.0, 12) \
    X(Param, double, kickable_margin_delta_min, kickableMarginDeltaMin, DEFAULT_KICKABLE_MARGIN_DELTA_MIN, 0.0, 13) \
    X(Param, double, kickable_margin_delta_max, kickableMarginDeltaMax, DEFAULT_KICKABLE_MARGIN_DELTA_MAX, 0.2, 14) \
    X(Param, double, kick_rand_delta_factor, kickRandDeltaFactor, DEFAULT_KICK_RAND_DELTA_FACTOR, 0.5, 15) \
    X(Param, double, extra_stamina_delta_min, extraStaminaDeltaMin, DEFAULT_EXTRA_STAMINA_DELTA_MIN, 0.0, 16) \
    X(Param, double, extra_stamina_delta_max, extraStaminaDeltaMax, DEFAULT_EXTRA_STAMINA_DELTA_MAX, 100.0, 17) \
    X(Param, double, effort_max_delta_factor, effortMaxDeltaFactor, DEFAULT_EFFORT_MAX_DELTA_FACTOR, -0.002, 18) \
    X(Param, double, effort_min_delta_factor, effortMinDeltaFactor, DEFAULT_EFFORT_MIN_DELTA_FACTOR, -0.002, 19) \
    X(Param, int, random_seed, randomSeed, DEFAULT_RANDOM_SEED, -1, 0) \
    X(Param, double, new_dash_power_rate_delta_min, newDashPowerRateDeltaMin, DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN, 0.0, 0) \
    X(Param, double, new_dash_power_rate_delta_max, newDashPowerRateDeltaMax, DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX, 0.002, 0) \
    X(Param, double, new_stamina_inc_max_delta_factor, newStaminaIncMaxDeltaFactor, DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR, -10000.0, 0) \
    X(Param, double, kick_power_rate_delta_min, kickPowerRateDeltaMin, DEFAULT_KICK_POWER_RATE_DELTA_MIN, 0.0, 0) \
    X(Param, double, kick_power_rate_delta_max, kickPowerRateDeltaMax, DEFAULT_KICK_POWER_RATE_DELTA_MAX, 0.0, 0) \
    X(Param, double, foul_detect_probability_delta_factor, foulDetectProbabilityDeltaFactor, DEFAULT_FOUL_DETECT_PROBABILITY_DELTA_FACTOR, 0.0, 0) \
    X(Param, double, catchable_area_l_stretch_min, catchableAreaLStretchMin, DEFAULT_CATCHABLE_AREA_L_STRETCH_MIN, 1.0, 0) \
    X(Param, double, catchable_area_l_stretch_max, catchableAreaLStretchMax, DEFAULT_CATCHABLE_AREA_L_STRETCH_MAX, 1.3, 0)

namespace tolmo {

class ParamMap;

class PlayerParam {
public:
#define TOLMO_PLAYER_PARAM_CONSTANT(kind, type, name, getter, constant, value, position) \
    static constexpr type constant = value;
    TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_CONSTANT)
#undef TOLMO_PLAYER_PARAM_CONSTANT

    // The number of values in the version 7 message.
    static constexpr int VERSION_7_VALUE_COUNT = 19;

    // The largest counts accepted, far above any real server's. The coach
    // sizes lists by these counts, so a message that makes one negative or
    // larger is refused for that count: one error line, and the count keeps
    // the value it had before the message.
    static constexpr int MAX_PLAYER_TYPES = 100;
    static constexpr int MAX_SUBS_MAX = 1000;
    static constexpr int MAX_PT_MAX = 1000;

    static PlayerParam& instance();

    PlayerParam(const PlayerParam&) = delete;
    PlayerParam& operator=(const PlayerParam&) = delete;

    // Reads a "(player_param" message: protocol version 8 and later through
    // the registry (unknown names and unconvertible values are reported and
    // skipped; true when the message held at least one pair), earlier
    // versions with parseV7. Counts outside their limits (MAX_ above) are
    // refused one by one. REQUIRES: msg is NUL-terminated (null reads as
    // empty).
    [[nodiscard]] bool parse(const char* msg, double version);

    // Reads the version 7 message: the head word, player_types, subs_max and
    // pt_max, then the sixteen delta values from player_speed_max_delta_min to
    // effort_min_delta_factor. A value that cannot be read, and every later
    // one, keep their previous values; so do counts outside their limits.
    // True when the stream is still good after the last value.
    [[nodiscard]] bool parseV7(const char* msg);

    // Puts every value back to its default.
    void setDefaultParam();
    // The same; the name tests use to say what they mean.
    void resetToDefaults() { setDefaultParam(); }

    const ParamMap& paramMap() const { return *M_param_map; }

#define TOLMO_PLAYER_PARAM_GETTER(kind, type, name, getter, constant, value, position) \
    type getter() const { return M_##name; }
    TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_GETTER)
#undef TOLMO_PLAYER_PARAM_GETTER

private:
    // The counts the coach sizes lists by.
    struct Counts {
        int player_types;
        int subs_max;
        int pt_max;
    };

    PlayerParam();

    Counts counts() const { return { M_player_types, M_subs_max, M_pt_max }; }
    // Puts back, with one error line each, the counts that a message has set
    // outside their limits.
    void refuseCountsOutOfRange(const Counts& previous);

    std::unique_ptr<ParamMap> M_param_map;

#define TOLMO_PLAYER_PARAM_MEMBER(kind, type, name, getter, constant, value, position) \
    type M_##name;
    TOLMO_PLAYER_PARAM_TABLE(TOLMO_PLAYER_PARAM_MEMBER)
#undef TOLMO_PLAYER_PARAM_MEMBER
};

}  // namespace tolmo

#endif
