#include "tolmo/common/player_param.h"

#include <sstream>
#include <string>

#include "tolmo/param/param_map.h"
#include "tolmo/param/rcss_param_parser.h"

namespace tolmo {

namespace {

// Reads one value of a version 7 message; once the stream has failed the
// target is left untouched.
template <typename T>
void readValue(std::istream& in, T* target)
{
    T value{};
    if (in >> value) {
        *target = value;
    }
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
    registerParams();
}

void PlayerParam::setDefaultParam()
{
    M_player_types = DEFAULT_PLAYER_TYPES;
    M_subs_max = DEFAULT_SUBS_MAX;
    M_pt_max = DEFAULT_PT_MAX;
    M_allow_mult_default_type = DEFAULT_ALLOW_MULT_DEFAULT_TYPE;
    M_player_speed_max_delta_min = DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN;
    M_player_speed_max_delta_max = DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX;
    M_stamina_inc_max_delta_factor = DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR;
    M_player_decay_delta_min = DEFAULT_PLAYER_DECAY_DELTA_MIN;
    M_player_decay_delta_max = DEFAULT_PLAYER_DECAY_DELTA_MAX;
    M_inertia_moment_delta_factor = DEFAULT_INERTIA_MOMENT_DELTA_FACTOR;
    M_dash_power_rate_delta_min = DEFAULT_DASH_POWER_RATE_DELTA_MIN;
    M_dash_power_rate_delta_max = DEFAULT_DASH_POWER_RATE_DELTA_MAX;
    M_player_size_delta_factor = DEFAULT_PLAYER_SIZE_DELTA_FACTOR;
    M_kickable_margin_delta_min = DEFAULT_KICKABLE_MARGIN_DELTA_MIN;
    M_kickable_margin_delta_max = DEFAULT_KICKABLE_MARGIN_DELTA_MAX;
    M_kick_rand_delta_factor = DEFAULT_KICK_RAND_DELTA_FACTOR;
    M_extra_stamina_delta_min = DEFAULT_EXTRA_STAMINA_DELTA_MIN;
    M_extra_stamina_delta_max = DEFAULT_EXTRA_STAMINA_DELTA_MAX;
    M_effort_max_delta_factor = DEFAULT_EFFORT_MAX_DELTA_FACTOR;
    M_effort_min_delta_factor = DEFAULT_EFFORT_MIN_DELTA_FACTOR;
    M_random_seed = DEFAULT_RANDOM_SEED;
    M_new_dash_power_rate_delta_min = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN;
    M_new_dash_power_rate_delta_max = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX;
    M_new_stamina_inc_max_delta_factor = DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR;
    M_kick_power_rate_delta_min = DEFAULT_KICK_POWER_RATE_DELTA_MIN;
    M_kick_power_rate_delta_max = DEFAULT_KICK_POWER_RATE_DELTA_MAX;
    M_foul_detect_probability_delta_factor = DEFAULT_FOUL_DETECT_PROBABILITY_DELTA_FACTOR;
    M_catchable_area_l_stretch_min = DEFAULT_CATCHABLE_AREA_L_STRETCH_MIN;
    M_catchable_area_l_stretch_max = DEFAULT_CATCHABLE_AREA_L_STRETCH_MAX;
}

void PlayerParam::registerParams()
{
    M_param_map->registrar()
        ("player_types", "", &M_player_types)
        ("subs_max", "", &M_subs_max)
        ("pt_max", "", &M_pt_max)
        ("allow_mult_default_type", "", &M_allow_mult_default_type)
        ("player_speed_max_delta_min", "", &M_player_speed_max_delta_min)
        ("player_speed_max_delta_max", "", &M_player_speed_max_delta_max)
        ("stamina_inc_max_delta_factor", "", &M_stamina_inc_max_delta_factor)
        ("player_decay_delta_min", "", &M_player_decay_delta_min)
        ("player_decay_delta_max", "", &M_player_decay_delta_max)
        ("inertia_moment_delta_factor", "", &M_inertia_moment_delta_factor)
        ("dash_power_rate_delta_min", "", &M_dash_power_rate_delta_min)
        ("dash_power_rate_delta_max", "", &M_dash_power_rate_delta_max)
        ("player_size_delta_factor", "", &M_player_size_delta_factor)
        ("kickable_margin_delta_min", "", &M_kickable_margin_delta_min)
        ("kickable_margin_delta_max", "", &M_kickable_margin_delta_max)
        ("kick_rand_delta_factor", "", &M_kick_rand_delta_factor)
        ("extra_stamina_delta_min", "", &M_extra_stamina_delta_min)
        ("extra_stamina_delta_max", "", &M_extra_stamina_delta_max)
        ("effort_max_delta_factor", "", &M_effort_max_delta_factor)
        ("effort_min_delta_factor", "", &M_effort_min_delta_factor)
        ("random_seed", "", &M_random_seed)
        ("new_dash_power_rate_delta_min", "", &M_new_dash_power_rate_delta_min)
        ("new_dash_power_rate_delta_max", "", &M_new_dash_power_rate_delta_max)
        ("new_stamina_inc_max_delta_factor", "", &M_new_stamina_inc_max_delta_factor)
        ("kick_power_rate_delta_min", "", &M_kick_power_rate_delta_min)
        ("kick_power_rate_delta_max", "", &M_kick_power_rate_delta_max)
        ("foul_detect_probability_delta_factor", "", &M_foul_detect_probability_delta_factor)
        ("catchable_area_l_stretch_min", "", &M_catchable_area_l_stretch_min)
        ("catchable_area_l_stretch_max", "", &M_catchable_area_l_stretch_max);
}

bool PlayerParam::parse(const char* msg, double version)
{
    if (version >= 8.0) {
        RCSSParamParser parser(msg);
        return parser.parse(*M_param_map);
    }
    return parseV7(msg);
}

bool PlayerParam::parseV7(const char* msg)
{
    std::istringstream in(msg ? msg : "");
    std::string head;
    in >> head;

    readValue(in, &M_player_types);
    readValue(in, &M_subs_max);
    readValue(in, &M_pt_max);

    readValue(in, &M_player_speed_max_delta_min);
    readValue(in, &M_player_speed_max_delta_max);
    readValue(in, &M_stamina_inc_max_delta_factor);
    readValue(in, &M_player_decay_delta_min);
    readValue(in, &M_player_decay_delta_max);
    readValue(in, &M_inertia_moment_delta_factor);
    readValue(in, &M_dash_power_rate_delta_min);
    readValue(in, &M_dash_power_rate_delta_max);
    readValue(in, &M_player_size_delta_factor);
    readValue(in, &M_kickable_margin_delta_min);
    readValue(in, &M_kickable_margin_delta_max);
    readValue(in, &M_kick_rand_delta_factor);
    readValue(in, &M_extra_stamina_delta_min);
    readValue(in, &M_extra_stamina_delta_max);
    readValue(in, &M_effort_max_delta_factor);
    readValue(in, &M_effort_min_delta_factor);

    return in.good();
}

}  // namespace tolmo
