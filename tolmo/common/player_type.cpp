/*
 * Builds player types from server messages, derives their speed, dash and catch figures, and keeps
 * the types in a set indexed by id. A type starts from the ServerParam values, is overwritten by
 * what its message holds, and then has its derived values computed once; later queries combine
 * these with ServerParam again. ServerParam must therefore be filled before types are built, and
 * PlayerParam before they are inserted, since its type count limits the set. When the set becomes
 * full, it picks its fastest type as the dummy returned for id -1.
 */
#include "tolmo/common/player_type.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tolmo/common/player_param.h"
#include "tolmo/common/protocol_version.h"
#include "tolmo/common/server_param.h"
#include "tolmo/common/stamina_model.h"
#include "tolmo/param/value_list_reader.h"

namespace tolmo {

namespace {

// The longest parameter name an item may carry.
constexpr std::size_t kMaxNameLength = 31;
// The dash distance table covers at most this many dashes.
constexpr int kMaxDashTableSize = 50;

// The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
const char* skipSpaces(const char* p)
{
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

// Reads "( name " at p: white space, "(", white space, a word of 1 to
// kMaxNameLength characters and the white space after it. Returns the
// position after that, or null.
const char* readItemHead(const char* p, std::string* name)
{
    p = skipSpaces(p);
    if (*p != '(') {
        return nullptr;
    }
    p = skipSpaces(p + 1);
    const char* begin = p;
    // Only white space ends the word, so a closing parenthesis directly after a name becomes part
    // of it: "(id)" gives the word "id)".
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    const std::size_t length = static_cast<std::size_t>(p - begin);
    if (length == 0 || length > kMaxNameLength) {
        return nullptr;
    }
    name->assign(begin, length);
    return skipSpaces(p);
}

// Reads the ")" that closes an item at p (after white space) and the white
// space after it. Returns the position after that, or null.
const char* readItemTail(const char* p)
{
    p = skipSpaces(p);
    if (*p != ')') {
        return nullptr;
    }
    return skipSpaces(p + 1);
}

// "( name number )" and the white space after it, the number finite. Nothing
// is stored unless the whole item reads.
const char* readDoubleItem(const char* p, std::string* name, double* value)
{
    std::string item_name;
    p = readItemHead(p, &item_name);
    if (!p) {
        return nullptr;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    const double item_value = std::strtod(p, &end);
    // Out of range, "inf" and "nan" are no values for a type.
    if (end == p || errno == ERANGE || !std::isfinite(item_value)) {
        return nullptr;
    }
    p = readItemTail(end);
    if (!p) {
        return nullptr;
    }
    *name = item_name;
    *value = item_value;
    return p;
}

// "( name integer )" and the white space after it, the integer in int range.
const char* readIntItem(const char* p, std::string* name, int* value)
{
    std::string item_name;
    p = readItemHead(p, &item_name);
    if (!p) {
        return nullptr;
    }
    char* end = nullptr;
    errno = 0;
    const long item_value = std::strtol(p, &end, 10);
    // The int limits are tested as well as ERANGE because long can be wider than int, and then the
    // cast below would change the value.
    if (end == p || errno == ERANGE || item_value < INT_MIN || item_value > INT_MAX) {
        return nullptr;
    }
    p = readItemTail(end);
    if (!p) {
        return nullptr;
    }
    *name = item_name;
    *value = static_cast<int>(item_value);
    return p;
}

}  // namespace

// The parameters a "(player_type" message may carry, in the order of the
// version 7 message for those it carries.
const PlayerType::Field PlayerType::FIELDS[] = {
    { "player_speed_max", &PlayerType::M_player_speed_max, true },
    { "stamina_inc_max", &PlayerType::M_stamina_inc_max, true },
    { "player_decay", &PlayerType::M_player_decay, true },
    { "inertia_moment", &PlayerType::M_inertia_moment, true },
    { "dash_power_rate", &PlayerType::M_dash_power_rate, true },
    { "player_size", &PlayerType::M_player_size, true },
    { "kickable_margin", &PlayerType::M_kickable_margin, true },
    { "kick_rand", &PlayerType::M_kick_rand, true },
    { "extra_stamina", &PlayerType::M_extra_stamina, true },
    { "effort_max", &PlayerType::M_effort_max, true },
    { "effort_min", &PlayerType::M_effort_min, true },
    { "kick_power_rate", &PlayerType::M_kick_power_rate, false },
    { "foul_detect_probability", &PlayerType::M_foul_detect_probability, false },
    { "catchable_area_l_stretch", &PlayerType::M_catchable_area_l_stretch, false },
};

PlayerType::PlayerType()
    : M_id(Hetero_Default)
{
    setDefault();
    initAdditionalParams();
}

// The id stays -1 unless the message supplies one. A type whose head cannot be read is still
// complete, with the server's values, but PlayerTypeSet::insert refuses it for its negative id.
PlayerType::PlayerType(const char* msg, double version)
    : M_id(-1)
{
    setDefault();
    if (!msg) {
        msg = "";
    }
    if (protocol::usesNamedParams(version)) {
        parseV8(msg);
    } else {
        parseV7(msg);
    }
    initAdditionalParams();
}

// Copies the current ServerParam values, so a type does not follow later changes there. These
// values also stand for whatever the message leaves out. The stretch starts at 1.0, which means no
// stretch.
void PlayerType::setDefault()
{
    const ServerParam& sp = ServerParam::instance();
    M_player_speed_max = sp.playerSpeedMax();
    M_stamina_inc_max = sp.staminaIncMax();
    M_player_decay = sp.playerDecay();
    M_inertia_moment = sp.inertiaMoment();
    M_dash_power_rate = sp.dashPowerRate();
    M_player_size = sp.playerSize();
    M_kickable_margin = sp.kickableMargin();
    M_kick_rand = sp.kickRand();
    M_extra_stamina = sp.extraStamina();
    M_effort_max = sp.effortInit();
    M_effort_min = sp.effortMin();
    M_kick_power_rate = sp.kickPowerRate();
    M_foul_detect_probability = sp.foulDetectProbability();
    M_catchable_area_l_stretch = 1.0;
}

// Reads one item at a time and stops at the first bad one. The id and the values stored before
// that point stay, and the remaining fields keep their defaults.
void PlayerType::parseV8(const char* msg)
{
    // The head: "(player_type (id N)", the item named id, N not negative.
    const char* p = skipSpaces(msg);
    // The array includes the terminating NUL, which must not take part in the prefix comparison. A
    // longer head such as "player_types" passes that comparison but fails in readIntItem, which
    // finds "s" where the parenthesis should be.
    static constexpr char kHead[] = "player_type";
    static constexpr std::size_t kHeadLength = sizeof(kHead) - 1;
    std::string id_name;
    int id = -1;
    if (*p == '(') {
        p = skipSpaces(p + 1);
        if (std::strncmp(p, kHead, kHeadLength) == 0) {
            p = readIntItem(p + kHeadLength, &id_name, &id);
        } else {
            p = nullptr;
        }
    } else {
        p = nullptr;
    }
    if (!p || id_name != "id" || id < 0) {
        std::cerr << "PlayerType id read error. " << msg << std::endl;
        return;
    }
    M_id = id;

    // The end of the string closes the list as well as ")" does, so a missing last parenthesis is
    // accepted.
    while (*p != '\0' && *p != ')') {
        std::string name;
        double value = 0.0;
        const char* next = readDoubleItem(p, &name, &value);
        if (!next) {
            std::cerr << "PlayerType parameter read error: " << p << std::endl;
            return;
        }
        p = next;

        const Field* field = std::find_if(std::begin(FIELDS), std::end(FIELDS),
                                          [&name](const Field& f) { return name == f.name; });
        if (field == std::end(FIELDS)) {
            std::cerr << "player_type: param name error " << p << std::endl;
            return;
        }
        this->*(field->member) = value;
    }
}

void PlayerType::parseV7(const char* msg)
{
    ValueListReader in(msg);
    in.read(&M_id);
    // Values carry no names here, so the order of FIELDS decides which member gets which number.
    // Fields outside version 7 use up no value and keep their defaults.
    for (const Field& field : FIELDS) {
        if (field.in_version_7) {
            in.read(&(this->*field.member));
        }
    }
}

// Needs all message fields in place, as everything below is computed from them. A later change to
// a basic field would leave these results stale.
void PlayerType::initAdditionalParams()
{
    const ServerParam& sp = ServerParam::instance();

    M_kickable_area = M_player_size + M_kickable_margin + sp.ballSize();

    const double half_width = sp.catchableAreaW() * 0.5;
    const double length = sp.catchableAreaL();
    // The stretch moves the far edge of the catch area in and out by the same amount. With length
    // 1.2, half width 0.5 and a factor of 1.3 it is 0.36: the reliable distance is the diagonal
    // sqrt(0.25 + 0.84²), about 0.98, and the largest is sqrt(0.25 + 1.56²), about 1.64.
    const double stretch = length * (M_catchable_area_l_stretch - 1.0);
    M_reliable_catchable_dist = std::sqrt(half_width * half_width
                                          + (length - stretch) * (length - stretch));
    M_max_catchable_dist = std::sqrt(half_width * half_width
                                     + (length + stretch) * (length + stretch));

    double accel = sp.maxDashPower() * M_dash_power_rate * M_effort_max;
    // The speed at which a full dash just replaces what decay takes, the solution of v = v * decay
    // + accel. Power 100, rate 0.006, effort 1 and decay 0.4 give 0.6 / 0.6 = 1.0. The type's own
    // speed limit caps it.
    M_real_speed_max = accel / (1.0 - M_player_decay);
    if (M_real_speed_max > M_player_speed_max) {
        M_real_speed_max = M_player_speed_max;
    }

    M_player_speed_max2 = M_player_speed_max * M_player_speed_max;
    M_real_speed_max2 = M_real_speed_max * M_real_speed_max;

    // Full-power dashes from standstill, with the stamina they cost. Once a
    // dash would pass the speed limit, the weaker dash that just reaches it
    // is kept for the following cycles.
    StaminaModel stamina_model;
    stamina_model.init(*this);
    M_cycles_to_reach_max_speed = -1;
    M_dash_distance_table.clear();
    M_dash_distance_table.reserve(kMaxDashTableSize);

    double dash_power = sp.maxDashPower();
    double velocity = 0.0;
    double total = 0.0;
    // Entry n - 1 holds the distance covered after n dashes. With acceleration 0.6, decay 0.4 and
    // a limit of 1.05, the speeds 0.6, 0.84 and 0.936 give the entries 0.6, 1.44 and 2.376.
    for (int n = 1; n <= kMaxDashTableSize; ++n) {
        double speed = velocity + accel;
        if (speed > M_player_speed_max) {
            accel = M_player_speed_max - velocity;
            dash_power = std::min(accel / (M_dash_power_rate * stamina_model.effort()),
                                  sp.maxDashPower());
            speed = velocity + accel;
        }
        total += speed;
        M_dash_distance_table.push_back(total);

        // The top speed is approached but may never be met exactly, hence the tolerance of 0.01.
        // Only the first such cycle is stored; -1 remains if the loop ends before one.
        if (M_cycles_to_reach_max_speed < 0 && speed >= M_real_speed_max - 0.01) {
            M_cycles_to_reach_max_speed = n;
        }

        stamina_model.simulateDash(*this, dash_power);
        // Tested after the entry is stored, so the table has at least one entry, and
        // cyclesToReachDistance can call back() on it.
        if (stamina_model.stamina() <= 0.0) {
            break;
        }
        velocity = speed * M_player_decay;
    }
}

// Acceleration per unit of dash power. The caller passes the effort that applies at the moment,
// which need not be M_effort_max.
double PlayerType::dashRate(double effort, double dir) const
{
    return effort * M_dash_power_rate * ServerParam::instance().dashDirRate(dir);
}

// The full rate holds for a ball touching the body straight ahead. Up to a quarter is lost with
// the angle, at 180 degrees, and another quarter with the gap, at the edge of the margin. A ball
// at 90 degrees and half the margin gets 1 - 0.125 - 0.125 = 0.75 of the rate.
double PlayerType::kickRate(double dist, double dir_diff) const
{
    const ServerParam& sp = ServerParam::instance();
    return M_kick_power_rate
           * (1.0 - 0.25 * std::fabs(dir_diff) / 180.0
              - 0.25 * (dist - sp.ballSize() - M_player_size) / M_kickable_margin);
}

// Solves the speed after n equal dashes, accel * (1 - decay^n) / (1 - decay), for n, ignoring
// stamina. Acceleration 0.6, decay 0.4 and target 0.99 give log(0.01) / log(0.4), about 5.03, so 6
// cycles. The sign of the power does not matter.
int PlayerType::cyclesToReachMaxSpeed(double dash_power) const
{
    const double accel = std::fabs(dash_power) * M_dash_power_rate * M_effort_max;
    const double target = std::min(accel / (1.0 - M_player_decay), M_player_speed_max) - 0.01;
    const double cycles = std::ceil(std::log(1.0 - (1.0 - M_player_decay) * target / accel)
                                    / std::log(M_player_decay));
    // No acceleration (or no decay to balance it) gives no finite count.
    if (!std::isfinite(cycles) || cycles < INT_MIN || cycles > INT_MAX) {
        return -1;
    }
    return static_cast<int>(cycles);
}

int PlayerType::cyclesToReachDistance(double dist) const
{
    if (dist <= 0.001) {
        return 0;
    }
    // Finds the first entry that covers the distance, with 0.001 to spare. For the entries 0.6,
    // 1.44 and 2.376, a distance of 1.0 stops at index 1, which means 2 cycles.
    const auto it = std::lower_bound(M_dash_distance_table.begin(), M_dash_distance_table.end(),
                                     dist - 0.001);
    if (it != M_dash_distance_table.end()) {
        return static_cast<int>(it - M_dash_distance_table.begin()) + 1;
    }
    const int table_size = static_cast<int>(M_dash_distance_table.size());
    // Beyond the table, the rest is covered at M_real_speed_max, without looking at stamina any
    // more.
    const double rest_cycles = std::ceil((dist - M_dash_distance_table.back()) / M_real_speed_max);
    // A type that does not move, or moves backwards, never gets there.
    if (!(rest_cycles >= 0.0 && rest_cycles < static_cast<double>(INT_MAX - table_size))) {
        return INT_MAX;
    }
    return table_size + static_cast<int>(rest_cycles);
}

double PlayerType::getDashPowerToKeepMaxSpeed(double effort) const
{
    // The power that restores exactly what decay takes from the limit speed. Decay 0.4, limit
    // 1.05, effort 1 and rate 0.006 ask for 105, which a maximum of 100 cuts down.
    const double power = (1.0 - M_player_decay) * M_player_speed_max / (effort * M_dash_power_rate);
    return std::min(power, ServerParam::instance().maxDashPower());
}

int PlayerType::getMaxDashCyclesSavingRecovery(double dash_power, double stamina,
                                               double recovery) const
{
    const ServerParam& sp = ServerParam::instance();
    // A negative power costs twice its size: -50 uses 100 stamina.
    const double consumption = dash_power > 0.0 ? dash_power : -2.0 * dash_power;
    // Keeps back the recovery threshold, one unit of margin and the cost of one dash. From 8000 of
    // 8000 with a threshold of 0.3 and a cost of 100, 5499 is left; at a net loss of 55 per cycle
    // that lasts 99 cycles.
    const double available = stamina - sp.recoverDecThr() * sp.staminaMax() - 1.0 - consumption;
    if (available < 0.0) {
        return 0;
    }
    const double loss_per_cycle = consumption - M_stamina_inc_max * recovery;
    // What comes back each cycle covers the cost, so there is no limit; this also keeps zero out
    // of the division.
    if (loss_per_cycle <= 0.0) {
        return INT_MAX;
    }
    const double cycles = std::floor(available / loss_per_cycle);
    if (!(cycles < static_cast<double>(INT_MAX))) {
        return INT_MAX;
    }
    return static_cast<int>(cycles);
}

// Shortens the acceleration so that the resulting speed meets the limit, keeping its line. Returns
// false, with nothing changed, for null or when the sum is already within the limit plus a small
// slack.
bool PlayerType::normalizeAccel(const Vector2D& velocity, Vector2D* accel) const
{
    if (!accel || (velocity + *accel).r2() <= M_player_speed_max2 + 0.0001) {
        return false;
    }
    const double accel_dir = AngleDeg::normalize(accel->thDeg());
    // Turned so that the acceleration lies along x, the sideways part y cannot change, and x may
    // grow to sqrt(max² - y²). With limit 1, velocity (0, 0.6) and acceleration (1, 0), the new
    // length is 0.8. A velocity already too fast along x gives a negative length, which reverses
    // the acceleration.
    const Vector2D rel_vel = velocity.rotatedVector(-accel_dir);
    // A velocity already beyond the limit sideways cannot be brought back by
    // this acceleration; aim at the nearest reachable speed instead of NaN.
    const double new_length = std::sqrt(std::max(0.0, M_player_speed_max2 - rel_vel.y * rel_vel.y))
                              - rel_vel.x;
    const double length = accel->r();
    // Avoids dividing by a length near zero; the vector then stays as it is although true is
    // returned.
    if (length >= 1.0e-6) {
        *accel *= new_length / length;
    }
    return true;
}

// The same calculation for an acceleration given by angle and length. Only the length is written,
// and it can become negative to brake.
bool PlayerType::normalizeAccel(const Vector2D& velocity, const AngleDeg& accel_angle,
                                double* accel_length) const
{
    if (!accel_length) {
        return false;
    }
    const Vector2D accel = Vector2D::polar2vector(*accel_length, accel_angle.degree());
    if ((velocity + accel).r2() <= M_player_speed_max2 + 0.0001) {
        return false;
    }
    const Vector2D rel_vel = velocity.rotatedVector(-accel_angle.degree());
    *accel_length = std::sqrt(std::max(0.0, M_player_speed_max2 - rel_vel.y * rel_vel.y))
                    - rel_vel.x;
    return true;
}

double PlayerType::getCatchProbability(double dist) const
{
    const ServerParam& sp = ServerParam::instance();
    if (dist < M_reliable_catchable_dist) {
        if (dist < 0.0) {
            std::cerr << "internal error at PlayerType::getCatchProbability(dist): negative distance "
                      << dist << std::endl;
        }
        return sp.catchProbability();
    }
    if (dist > M_max_catchable_dist) {
        return 0.0;
    }

    const double half_width = sp.catchableAreaW() * 0.5;
    const double length = sp.catchableAreaL();
    const double stretch = length * (M_catchable_area_l_stretch - 1.0);
    // Without a stretch both distances coincide: the catch is still certain there.
    if (2.0 * stretch < 1.0e-10) {
        return sp.catchProbability();
    }
    // Between the two distances the probability falls in a straight line with the forward reach,
    // the distance without its half-width part. For length 1.2, stretch 0.36 and half width 0.5,
    // distance 1.3 has a reach of 1.2, so the rate is 1 - 0.36 / 0.72 = 0.5.
    const double catch_length = std::sqrt(std::max(0.0, dist * dist - half_width * half_width));
    const double rate = 1.0 - (catch_length - (length - stretch)) / (2.0 * stretch);
    return sp.catchProbability() * std::clamp(rate, 0.0, 1.0);
}

double PlayerType::reliableCatchableDist() const
{
    // Below a catch probability of 1 no distance is certain.
    if (ServerParam::instance().catchProbability() < 1.0) {
        return 0.0;
    }
    return M_reliable_catchable_dist;
}

double PlayerType::reliableCatchableDist(double probability) const
{
    if (probability > 1.0) {
        std::cerr << "internal error at PlayerType::reliableCatchableDist(): "
                  << "probability " << probability << " too big" << std::endl;
        return reliableCatchableDist();
    }
    if (probability < 0.0) {
        std::cerr << "internal error at PlayerType::reliableCatchableDist(): "
                  << "probability " << probability << " too small" << std::endl;
        return M_max_catchable_dist;
    }

    const ServerParam& sp = ServerParam::instance();
    const double rate = probability / sp.catchProbability();
    // A probability above what the server grants has no distance. The negated test also catches
    // NaN from 0 / 0.
    if (!(rate <= 1.0)) {
        return 0.0;
    }
    const double half_width = sp.catchableAreaW() * 0.5;
    const double length = sp.catchableAreaL();
    const double stretch = length * (M_catchable_area_l_stretch - 1.0);
    // Inverts the line used in getCatchProbability: with the same sizes and a rate of 0.5, the
    // reach is 0.84 + 0.36 = 1.2 and the distance 1.3.
    const double catch_length = (length - stretch) + 2.0 * stretch * (1.0 - rate);
    return std::sqrt(catch_length * catch_length + half_width * half_width);
}

PlayerTypeSet& PlayerTypeSet::instance()
{
    static PlayerTypeSet s_instance;
    return s_instance;
}

PlayerTypeSet::PlayerTypeSet()
    : M_dummy_type()
{
    resetDefaultType();
}

void PlayerTypeSet::insert(const PlayerType& type)
{
    const std::size_t max_types =
        static_cast<std::size_t>(std::max(0, PlayerParam::instance().playerTypes()));
    // Comes before the duplicate check, so a full set reports an overflow even for an id it
    // already holds.
    if (M_player_type_map.size() >= max_types) {
        std::cerr << "# of player type over flow" << std::endl;
        return;
    }
    // Lookups never reach an entry under a negative id (-1 yields the dummy),
    // and it would take the place of a real type.
    if (type.id() < 0) {
        return;
    }
    // The server numbers its types from 0 to player_types - 1; whatever is
    // kept by type id is sized by that, so a larger id is refused.
    if (static_cast<std::size_t>(type.id()) >= max_types) {
        std::cerr << "PlayerTypeSet: player type id " << type.id() << " out of range [0, " << max_types << ")"
                  << std::endl;
        return;
    }
    // emplace keeps an existing entry, so a second type with the same id is dropped silently. That
    // includes the id Hetero_Default while the default type is in the map.
    const auto entry = M_player_type_map.emplace(type.id(), type);
    if (entry.second) index(entry.first->second);
    if (M_player_type_map.size() == max_types) {
        createDummyType();
    }
}

const PlayerType* PlayerTypeSet::get(int id) const
{
    if (id == -1) {
        return &M_dummy_type;
    }
    // The array answers ordinary ids without a map search. An id outside it, or one with no
    // pointer there, falls through to the map, and an unknown id prints an error and gives null.
    if (0 <= id && id < static_cast<int>(M_by_id.size()) && M_by_id[static_cast<std::size_t>(id)] != nullptr) {
        return M_by_id[static_cast<std::size_t>(id)];
    }
    const auto it = M_player_type_map.find(id);
    if (it == M_player_type_map.end()) {
        std::cerr << "PlayerTypeSet: get : player type id error " << id << std::endl;
        return nullptr;
    }
    return &it->second;
}

void PlayerTypeSet::resetDefaultType()
{
    const PlayerType default_type;
    // Unlike insert, this replaces an existing entry and skips the count limit. The new values
    // come from ServerParam as it is now.
    index(M_player_type_map.insert_or_assign(Hetero_Default, default_type).first->second);
    M_dummy_type = default_type;
}

void PlayerTypeSet::createDummyType()
{
    for (const auto& entry : M_player_type_map) {
        const PlayerType& type = entry.second;
        // The search starts from the current dummy, so that one stays unless a type beats it. Any
        // higher top speed wins; within 0.01, fewer cycles to reach it decide.
        if (type.realSpeedMax() > M_dummy_type.realSpeedMax()) {
            M_dummy_type = type;
        } else if (std::fabs(type.realSpeedMax() - M_dummy_type.realSpeedMax()) < 0.01
                   && type.cyclesToReachMaxSpeed() < M_dummy_type.cyclesToReachMaxSpeed()) {
            M_dummy_type = type;
        }
    }
}

void PlayerTypeSet::clear()
{
    M_player_type_map.clear();
    // The array points at values inside the map, so these pointers must go when the map is
    // emptied. The default type is not put back; resetDefaultType does that.
    M_by_id.fill(nullptr);
    M_dummy_type = PlayerType();
}

void PlayerTypeSet::index(const PlayerType& type)
{
    // An id beyond the array is left out without an error, since get still finds it in the map.
    if (0 <= type.id() && type.id() < static_cast<int>(M_by_id.size())) {
        M_by_id[static_cast<std::size_t>(type.id())] = &type;
    }
}

}  // namespace tolmo
