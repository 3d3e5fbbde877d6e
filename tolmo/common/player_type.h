// Heterogeneous player types. A `PlayerType` holds one type as the server
// announced it ("(player_type" message), with defaults taken from the server
// parameters, and the derived quantities the coach's decisions read: the real
// top speed, the dashes needed to reach it, the distance covered after n
// dashes, kick and catch reach. Values are fixed once constructed.
//
// `PlayerTypeSet` is the process-wide set of known types by id, with a dummy
// type that stands for a type not known (id -1). Pointers returned by `get`
// stay valid while the set lives (until `clear`); an entry's content may be
// refreshed in place by `resetDefaultType`.
#ifndef TOLMO_COMMON_PLAYER_TYPE_H
#define TOLMO_COMMON_PLAYER_TYPE_H

#include <array>
#include <map>
#include <vector>

#include "tolmo/common/player_param.h"
#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

// The id of the standard (default) player type. The id -1 stands for a type
// that is not known; looking it up yields the dummy type.
constexpr int Hetero_Default = 0;

class PlayerType {
public:
    // The default type (id 0) from the current server parameters.
    PlayerType();

    // A type read from a "(player_type" message of the given protocol version
    // (8 and later: named items; earlier: a list of values). Starts with id -1
    // and the defaults; what cannot be read is reported on the error stream
    // and keeps its default. The derived values are computed in every case.
    // REQUIRES: msg is NUL-terminated (null reads as empty).
    PlayerType(const char* msg, double version);

    int id() const { return M_id; }

    double playerSpeedMax() const { return M_player_speed_max; }
    double staminaIncMax() const { return M_stamina_inc_max; }
    double playerDecay() const { return M_player_decay; }
    double inertiaMoment() const { return M_inertia_moment; }
    double dashPowerRate() const { return M_dash_power_rate; }
    double playerSize() const { return M_player_size; }
    double kickableMargin() const { return M_kickable_margin; }
    double kickRand() const { return M_kick_rand; }
    double extraStamina() const { return M_extra_stamina; }
    double effortMax() const { return M_effort_max; }
    double effortMin() const { return M_effort_min; }
    double kickPowerRate() const { return M_kick_power_rate; }
    double foulDetectProbability() const { return M_foul_detect_probability; }
    double catchableAreaLStretch() const { return M_catchable_area_l_stretch; }

    // Derived values.
    double kickableArea() const { return M_kickable_area; }
    double maxCatchableDist() const { return M_max_catchable_dist; }
    double realSpeedMax() const { return M_real_speed_max; }
    double playerSpeedMax2() const { return M_player_speed_max2; }
    double realSpeedMax2() const { return M_real_speed_max2; }
    // Full-power dashes from standstill until the speed first comes within
    // 0.01 of realSpeedMax(); -1 if it does not within the table.
    int cyclesToReachMaxSpeed() const { return M_cycles_to_reach_max_speed; }
    // Entry i: the distance covered after i + 1 full-power dashes from
    // standstill. 1 to 50 entries, increasing.
    const std::vector<double>& dashDistanceTable() const { return M_dash_distance_table; }

    // effort * dash_power_rate * the server's dash direction rate of `dir`.
    double dashRate(double effort, double dir) const;
    // The kick power rate for a ball at `dist` whose direction differs from
    // the body by `dir_diff` degrees.
    double kickRate(double dist, double dir_diff) const;

    // Dashes of `dash_power` needed to come within 0.01 of the speed they can
    // reach; -1 when no finite count exists (no acceleration).
    int cyclesToReachMaxSpeed(double dash_power) const;
    // Full-power dashes needed to cover `dist` from standstill; beyond the
    // table, whole cycles at realSpeedMax() are added.
    int cyclesToReachDistance(double dist) const;
    // The dash power that keeps top speed at the given effort, at most the
    // server's max_dash_power.
    double getDashPowerToKeepMaxSpeed(double effort) const;
    // Dashes of `dash_power` possible before stamina falls to the level at
    // which recovery starts to fall. 0 when none is; the largest int when the
    // recovery covers the dash.
    int getMaxDashCyclesSavingRecovery(double dash_power, double stamina, double recovery) const;

    // When velocity + *accel would exceed playerSpeedMax(), shortens *accel
    // along its direction so that it does not, and returns true. Otherwise
    // (or for a null accel) returns false and leaves *accel unchanged.
    bool normalizeAccel(const Vector2D& velocity, Vector2D* accel) const;
    // The same for an acceleration given as direction and *accel_length.
    bool normalizeAccel(const Vector2D& velocity, const AngleDeg& accel_angle,
                        double* accel_length) const;

    // The goalie's catch probability for a ball at `dist`.
    double getCatchProbability(double dist) const;
    // The distance up to which the catch is certain; 0 when the server's
    // catch_probability is below 1.
    double reliableCatchableDist() const;
    // The largest distance at which the catch probability is at least
    // `probability`.
    double reliableCatchableDist(double probability) const;

private:
    // One parameter of the message: its name, the member it sets, and whether
    // the version 7 message carries it.
    struct Field {
        const char* name;
        double PlayerType::*member;
        bool in_version_7;
    };
    static const Field FIELDS[14];

    void setDefault();
    void parseV8(const char* msg);
    void parseV7(const char* msg);
    void initAdditionalParams();

    int M_id;
    double M_player_speed_max;
    double M_stamina_inc_max;
    double M_player_decay;
    double M_inertia_moment;
    double M_dash_power_rate;
    double M_player_size;
    double M_kickable_margin;
    double M_kick_rand;
    double M_extra_stamina;
    double M_effort_max;
    double M_effort_min;
    double M_kick_power_rate;
    double M_foul_detect_probability;
    double M_catchable_area_l_stretch;

    double M_kickable_area;
    double M_reliable_catchable_dist;
    double M_max_catchable_dist;
    double M_real_speed_max;
    double M_player_speed_max2;
    double M_real_speed_max2;
    int M_cycles_to_reach_max_speed;
    std::vector<double> M_dash_distance_table;
};

class PlayerTypeSet {
public:
    // Created on first use with the default type built from the server
    // parameters current at that moment.
    static PlayerTypeSet& instance();

    PlayerTypeSet(const PlayerTypeSet&) = delete;
    PlayerTypeSet& operator=(const PlayerTypeSet&) = delete;

    // Adds a type under its id. When the set already holds player_types
    // types, reports an overflow and adds nothing. A type whose id is already
    // present is dropped silently; so is a type with a negative id (one whose
    // message could not be read, already reported). When the set reaches
    // player_types types, the dummy becomes the fastest of them.
    void insert(const PlayerType& type);

    // The type with that id, the dummy type for -1, or null (with an error
    // line) for an id the set does not hold. Callers must check for null.
    const PlayerType* get(int id) const;

    // Rebuilds the default type (id 0) from the current server parameters,
    // stores it as entry 0 (refreshing an existing entry in place) and makes
    // the dummy a copy of it.
    void resetDefaultType();

    // Makes the dummy the fastest type of the set; ties within 0.01 go to the
    // type that reaches its speed in fewer cycles, full ties to the lowest id
    // (or the dummy's previous content).
    void createDummyType();

    const std::map<int, PlayerType>& playerTypeMap() const { return M_player_type_map; }
    const PlayerType& dummyType() const { return M_dummy_type; }

    // Removes every type and makes the dummy a default type; for tests, which
    // share the one process-wide set. Invalidates pointers from `get`.
    void clear();

private:
    PlayerTypeSet();

    // Enters a type held by the map in the table by id.
    void index(const PlayerType& type);

    std::map<int, PlayerType> M_player_type_map;
    // The map's types by id, for the ids a server gives (looked up for every
    // player in every view); null where the map holds none.
    std::array<const PlayerType*, PlayerParam::MAX_PLAYER_TYPES> M_by_id{};
    PlayerType M_dummy_type;
};

}  // namespace tolmo

#endif
