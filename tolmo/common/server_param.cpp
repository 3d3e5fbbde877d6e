#include "tolmo/common/server_param.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tolmo/param/param_map.h"
#include "tolmo/param/rcss_param_parser.h"

namespace tolmo {

namespace {

// Reads the values of a version 7 message one after another. Once a value
// cannot be read the stream fails, and this value and all later ones leave
// their targets untouched.
class StreamValueReader {
public:
    explicit StreamValueReader(const char* msg)
        : M_in(msg ? msg : "")
    {
        std::string head;
        M_in >> head;
    }

    template <typename T>
    void read(T* target)
    {
        T value{};
        if (M_in >> value) {
            *target = value;
        }
    }

    // Reads a value that is recomputed afterwards.
    void skipDouble()
    {
        double value = 0.0;
        M_in >> value;
    }

    bool good() const { return M_in.good(); }

private:
    std::istringstream M_in;
};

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
    registerParams();
}

void ServerParam::setDefaultParam()
{
    M_goal_width = DEFAULT_GOAL_WIDTH;
    M_inertia_moment = DEFAULT_INERTIA_MOMENT;
    M_player_size = DEFAULT_PLAYER_SIZE;
    M_player_decay = DEFAULT_PLAYER_DECAY;
    M_player_rand = DEFAULT_PLAYER_RAND;
    M_player_weight = DEFAULT_PLAYER_WEIGHT;
    M_player_speed_max = DEFAULT_PLAYER_SPEED_MAX;
    M_player_accel_max = DEFAULT_PLAYER_ACCEL_MAX;
    M_stamina_max = DEFAULT_STAMINA_MAX;
    M_stamina_inc_max = DEFAULT_STAMINA_INC_MAX;
    M_recover_init = DEFAULT_RECOVER_INIT;
    M_recover_dec_thr = DEFAULT_RECOVER_DEC_THR;
    M_recover_min = DEFAULT_RECOVER_MIN;
    M_recover_dec = DEFAULT_RECOVER_DEC;
    M_effort_init = DEFAULT_EFFORT_INIT;
    M_effort_dec_thr = DEFAULT_EFFORT_DEC_THR;
    M_effort_min = DEFAULT_EFFORT_MIN;
    M_effort_dec = DEFAULT_EFFORT_DEC;
    M_effort_inc_thr = DEFAULT_EFFORT_INC_THR;
    M_effort_inc = DEFAULT_EFFORT_INC;
    M_kick_rand = DEFAULT_KICK_RAND;
    M_prand_factor_l = DEFAULT_PRAND_FACTOR_L;
    M_prand_factor_r = DEFAULT_PRAND_FACTOR_R;
    M_kick_rand_factor_l = DEFAULT_KICK_RAND_FACTOR_L;
    M_kick_rand_factor_r = DEFAULT_KICK_RAND_FACTOR_R;
    M_ball_size = DEFAULT_BALL_SIZE;
    M_ball_decay = DEFAULT_BALL_DECAY;
    M_ball_rand = DEFAULT_BALL_RAND;
    M_ball_weight = DEFAULT_BALL_WEIGHT;
    M_ball_speed_max = DEFAULT_BALL_SPEED_MAX;
    M_ball_accel_max = DEFAULT_BALL_ACCEL_MAX;
    M_dash_power_rate = DEFAULT_DASH_POWER_RATE;
    M_kick_power_rate = DEFAULT_KICK_POWER_RATE;
    M_kickable_margin = DEFAULT_KICKABLE_MARGIN;
    M_control_radius = DEFAULT_CONTROL_RADIUS;
    M_maxpower = DEFAULT_MAXPOWER;
    M_minpower = DEFAULT_MINPOWER;
    M_maxmoment = DEFAULT_MAXMOMENT;
    M_minmoment = DEFAULT_MINMOMENT;
    M_maxneckmoment = DEFAULT_MAXNECKMOMENT;
    M_minneckmoment = DEFAULT_MINNECKMOMENT;
    M_maxneckang = DEFAULT_MAXNECKANG;
    M_minneckang = DEFAULT_MINNECKANG;
    M_visible_angle = DEFAULT_VISIBLE_ANGLE;
    M_visible_distance = DEFAULT_VISIBLE_DISTANCE;
    M_wind_dir = DEFAULT_WIND_DIR;
    M_wind_force = DEFAULT_WIND_FORCE;
    M_wind_ang = DEFAULT_WIND_ANG;
    M_wind_rand = DEFAULT_WIND_RAND;
    M_catchable_area_l = DEFAULT_CATCHABLE_AREA_L;
    M_catchable_area_w = DEFAULT_CATCHABLE_AREA_W;
    M_catch_probability = DEFAULT_CATCH_PROBABILITY;
    M_ckick_margin = DEFAULT_CKICK_MARGIN;
    M_offside_active_area_size = DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE;
    M_offside_kick_margin = DEFAULT_OFFSIDE_KICK_MARGIN;
    M_audio_cut_dist = DEFAULT_AUDIO_CUT_DIST;
    M_quantize_step = DEFAULT_QUANTIZE_STEP;
    M_quantize_step_l = DEFAULT_QUANTIZE_STEP_L;
    M_slowness_on_top_for_left_team = DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM;
    M_slowness_on_top_for_right_team = DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM;
    M_tackle_dist = DEFAULT_TACKLE_DIST;
    M_tackle_back_dist = DEFAULT_TACKLE_BACK_DIST;
    M_tackle_width = DEFAULT_TACKLE_WIDTH;
    M_tackle_exponent = DEFAULT_TACKLE_EXPONENT;
    M_tackle_power_rate = DEFAULT_TACKLE_POWER_RATE;
    M_stopped_ball_vel = DEFAULT_STOPPED_BALL_VEL;
    M_keepaway_length = DEFAULT_KEEPAWAY_LENGTH;
    M_keepaway_width = DEFAULT_KEEPAWAY_WIDTH;
    M_pen_dist_x = DEFAULT_PEN_DIST_X;
    M_pen_max_goalie_dist_x = DEFAULT_PEN_MAX_GOALIE_DIST_X;
    M_ball_stuck_area = DEFAULT_BALL_STUCK_AREA;
    M_max_tackle_power = DEFAULT_MAX_TACKLE_POWER;
    M_max_back_tackle_power = DEFAULT_MAX_BACK_TACKLE_POWER;
    M_player_speed_max_min = DEFAULT_PLAYER_SPEED_MAX_MIN;
    M_extra_stamina = DEFAULT_EXTRA_STAMINA;
    M_stamina_capacity = STAMINA_CAPACITY;
    M_max_dash_angle = MAX_DASH_ANGLE;
    M_min_dash_angle = MIN_DASH_ANGLE;
    M_dash_angle_step = DASH_ANGLE_STEP;
    M_side_dash_rate = SIDE_DASH_RATE;
    M_back_dash_rate = BACK_DASH_RATE;
    M_max_dash_power = MAX_DASH_POWER;
    M_min_dash_power = MIN_DASH_POWER;
    M_tackle_rand_factor = TACKLE_RAND_FACTOR;
    M_foul_detect_probability = FOUL_DETECT_PROBABILITY;
    M_foul_exponent = FOUL_EXPONENT;
    M_min_catch_probability = 0.0;
    M_reliable_catch_area_l = 0.0;
    M_goalie_max_moves = DEFAULT_GOALIE_MAX_MOVES;
    M_say_coach_cnt_max = DEFAULT_SAY_COACH_CNT_MAX;
    M_say_coach_msg_size = DEFAULT_SAY_COACH_MSG_SIZE;
    M_clang_win_size = DEFAULT_CLANG_WIN_SIZE;
    M_clang_define_win = DEFAULT_CLANG_DEFINE_WIN;
    M_clang_meta_win = DEFAULT_CLANG_META_WIN;
    M_clang_advice_win = DEFAULT_CLANG_ADVICE_WIN;
    M_clang_info_win = DEFAULT_CLANG_INFO_WIN;
    M_clang_mess_delay = DEFAULT_CLANG_MESS_DELAY;
    M_clang_mess_per_cycle = DEFAULT_CLANG_MESS_PER_CYCLE;
    M_half_time = DEFAULT_HALF_TIME;
    M_simulator_step = DEFAULT_SIMULATOR_STEP;
    M_send_step = DEFAULT_SEND_STEP;
    M_recv_step = DEFAULT_RECV_STEP;
    M_sense_body_step = DEFAULT_SENSE_BODY_STEP;
    M_say_msg_size = DEFAULT_SAY_MSG_SIZE;
    M_hear_max = DEFAULT_HEAR_MAX;
    M_hear_inc = DEFAULT_HEAR_INC;
    M_hear_decay = DEFAULT_HEAR_DECAY;
    M_catch_ban_cycle = DEFAULT_CATCH_BAN_CYCLE;
    M_slow_down_factor = DEFAULT_SLOW_DOWN_FACTOR;
    M_start_goal_l = DEFAULT_START_GOAL_L;
    M_start_goal_r = DEFAULT_START_GOAL_R;
    M_drop_ball_time = DEFAULT_DROP_BALL_TIME;
    M_synch_offset = DEFAULT_SYNCH_OFFSET;
    M_synch_micro_sleep = DEFAULT_SYNCH_MICRO_SLEEP;
    M_point_to_ban = DEFAULT_POINT_TO_BAN;
    M_point_to_duration = DEFAULT_POINT_TO_DURATION;
    M_port = DEFAULT_PLAYER_PORT;
    M_coach_port = DEFAULT_TRAINER_PORT;
    M_olcoach_port = DEFAULT_ONLINE_COACH_PORT;
    M_send_vi_step = DEFAULT_SEND_VI_STEP;
    M_game_log_version = DEFAULT_GAME_LOG_VERSION;
    M_text_log_compression = DEFAULT_TEXT_LOG_COMPRESSION;
    M_game_log_compression = DEFAULT_GAME_LOG_COMPRESSION;
    M_tackle_cycles = DEFAULT_TACKLE_CYCLES;
    M_freeform_wait_period = DEFAULT_FREEFORM_WAIT_PERIOD;
    M_freeform_send_period = DEFAULT_FREEFORM_SEND_PERIOD;
    M_max_goal_kicks = DEFAULT_MAX_GOAL_KICKS;
    M_clang_del_win = DEFAULT_CLANG_DEL_WIN;
    M_clang_rule_win = DEFAULT_CLANG_RULE_WIN;
    M_kick_off_wait = DEFAULT_KICK_OFF_WAIT;
    M_connect_wait = DEFAULT_CONNECT_WAIT;
    M_game_over_wait = DEFAULT_GAME_OVER_WAIT;
    M_keepaway_start = DEFAULT_KEEPAWAY_START;
    M_nr_normal_halfs = DEFAULT_NR_NORMAL_HALFS;
    M_nr_extra_halfs = DEFAULT_NR_EXTRA_HALFS;
    M_pen_before_setup_wait = DEFAULT_PEN_BEFORE_SETUP_WAIT;
    M_pen_setup_wait = DEFAULT_PEN_SETUP_WAIT;
    M_pen_ready_wait = DEFAULT_PEN_READY_WAIT;
    M_pen_taken_wait = DEFAULT_PEN_TAKEN_WAIT;
    M_pen_nr_kicks = DEFAULT_PEN_NR_KICKS;
    M_pen_max_extra_kicks = DEFAULT_PEN_MAX_EXTRA_KICKS;
    M_synch_see_offset = DEFAULT_SYNCH_SEE_OFFSET;
    M_max_monitors = DEFAULT_MAX_MONITORS;
    M_extra_half_time = EXTRA_HALF_TIME;
    M_foul_cycles = FOUL_CYCLES;
    M_random_seed = DEFAULT_RANDOM_SEED;
    M_team_actuator_noise = DEFAULT_TEAM_ACTUATOR_NOISE;
    M_use_offside = DEFAULT_USE_OFFSIDE;
    M_forbid_kick_off_offside = DEFAULT_FORBID_KICK_OFF_OFFSIDE;
    M_fullstate_l = DEFAULT_FULLSTATE_L;
    M_fullstate_r = DEFAULT_FULLSTATE_R;
    M_synch_mode = DEFAULT_SYNCH_MODE;
    M_verbose = DEFAULT_VERBOSE;
    M_send_comms = DEFAULT_SEND_COMMS;
    M_text_logging = DEFAULT_TEXT_LOGGING;
    M_game_logging = DEFAULT_GAME_LOGGING;
    M_text_log_fixed = DEFAULT_TEXT_LOG_FIXED;
    M_game_log_fixed = DEFAULT_GAME_LOG_FIXED;
    M_text_log_dated = DEFAULT_TEXT_LOG_DATED;
    M_game_log_dated = DEFAULT_GAME_LOG_DATED;
    M_log_times = DEFAULT_LOG_TIMES;
    M_record_messages = DEFAULT_RECORD_MESSAGES;
    M_profile = DEFAULT_PROFILE;
    M_free_kick_faults = DEFAULT_FREE_KICK_FAULTS;
    M_back_passes = DEFAULT_BACK_PASSES;
    M_proper_goal_kicks = DEFAULT_PROPER_GOAL_KICKS;
    M_auto_mode = DEFAULT_AUTO_MODE;
    M_keepaway = DEFAULT_KEEPAWAY;
    M_keepaway_logging = DEFAULT_KEEPAWAY_LOGGING;
    M_keepaway_log_fixed = DEFAULT_KEEPAWAY_LOG_FIXED;
    M_keepaway_log_dated = DEFAULT_KEEPAWAY_LOG_DATED;
    M_penalty_shoot_outs = DEFAULT_PENALTY_SHOOT_OUTS;
    M_pen_random_winner = DEFAULT_PEN_RANDOM_WINNER;
    M_pen_allow_mult_kicks = DEFAULT_PEN_ALLOW_MULT_KICKS;
    M_pen_coach_moves_players = DEFAULT_PEN_COACH_MOVES_PLAYERS;
    M_golden_goal = DEFAULT_GOLDEN_GOAL;
    M_replay = DEFAULT_REPLAY;
    M_landmark_file = DEFAULT_LANDMARK_FILE;
    M_text_log_dir = DEFAULT_TEXT_LOG_DIR;
    M_game_log_dir = DEFAULT_GAME_LOG_DIR;
    M_text_log_fixed_name = DEFAULT_TEXT_LOG_FIXED_NAME;
    M_game_log_fixed_name = DEFAULT_GAME_LOG_FIXED_NAME;
    M_log_date_format = DEFAULT_LOG_DATE_FORMAT;
    M_team_l_start = DEFAULT_TEAM_L_START;
    M_team_r_start = DEFAULT_TEAM_R_START;
    M_keepaway_log_dir = DEFAULT_KEEPAWAY_LOG_DIR;
    M_keepaway_log_fixed_name = DEFAULT_KEEPAWAY_LOG_FIXED_NAME;
    M_module_dir = DEFAULT_MODULE_DIR;
    M_coach_msg_file = std::string();
    M_wind_none = DEFAULT_WIND_NONE;
    M_wind_random = DEFAULT_WIND_RANDOM;
    M_coach = DEFAULT_COACH;
    M_coach_w_referee = DEFAULT_COACH_W_REFEREE;
    M_old_coach_hear = DEFAULT_OLD_COACH_HEAR;

    M_lcm_step = 300;
    M_quantize_step_dir = 0.1;
    M_quantize_step_dist_team_l = 0.1;
    M_quantize_step_dist_team_r = 0.1;
    M_quantize_step_dist_l_team_l = 0.01;
    M_quantize_step_dist_l_team_r = 0.01;
    M_quantize_step_dir_team_l = 0.1;
    M_quantize_step_dir_team_r = 0.1;

    setAdditionalParam();
}

void ServerParam::registerParams()
{
    M_param_map->registrar()
        ("goal_width", "", &M_goal_width)
        ("inertia_moment", "", &M_inertia_moment)
        ("player_size", "", &M_player_size)
        ("player_decay", "", &M_player_decay)
        ("player_rand", "", &M_player_rand)
        ("player_weight", "", &M_player_weight)
        ("player_speed_max", "", &M_player_speed_max)
        ("player_accel_max", "", &M_player_accel_max)
        ("stamina_max", "", &M_stamina_max)
        ("stamina_inc_max", "", &M_stamina_inc_max)
        ("recover_init", "", &M_recover_init)
        ("recover_dec_thr", "", &M_recover_dec_thr)
        ("recover_min", "", &M_recover_min)
        ("recover_dec", "", &M_recover_dec)
        ("effort_init", "", &M_effort_init)
        ("effort_dec_thr", "", &M_effort_dec_thr)
        ("effort_min", "", &M_effort_min)
        ("effort_dec", "", &M_effort_dec)
        ("effort_inc_thr", "", &M_effort_inc_thr)
        ("effort_inc", "", &M_effort_inc)
        ("kick_rand", "", &M_kick_rand)
        ("prand_factor_l", "", &M_prand_factor_l)
        ("prand_factor_r", "", &M_prand_factor_r)
        ("kick_rand_factor_l", "", &M_kick_rand_factor_l)
        ("kick_rand_factor_r", "", &M_kick_rand_factor_r)
        ("ball_size", "", &M_ball_size)
        ("ball_decay", "", &M_ball_decay)
        ("ball_rand", "", &M_ball_rand)
        ("ball_weight", "", &M_ball_weight)
        ("ball_speed_max", "", &M_ball_speed_max)
        ("ball_accel_max", "", &M_ball_accel_max)
        ("dash_power_rate", "", &M_dash_power_rate)
        ("kick_power_rate", "", &M_kick_power_rate)
        ("kickable_margin", "", &M_kickable_margin)
        ("control_radius", "", &M_control_radius)
        ("maxpower", "", &M_maxpower)
        ("minpower", "", &M_minpower)
        ("maxmoment", "", &M_maxmoment)
        ("minmoment", "", &M_minmoment)
        ("maxneckmoment", "", &M_maxneckmoment)
        ("minneckmoment", "", &M_minneckmoment)
        ("maxneckang", "", &M_maxneckang)
        ("minneckang", "", &M_minneckang)
        ("visible_angle", "", &M_visible_angle)
        ("visible_distance", "", &M_visible_distance)
        ("wind_dir", "", &M_wind_dir)
        ("wind_force", "", &M_wind_force)
        ("wind_ang", "", &M_wind_ang)
        ("wind_rand", "", &M_wind_rand)
        ("catchable_area_l", "", &M_catchable_area_l)
        ("catchable_area_w", "", &M_catchable_area_w)
        ("catch_probability", "", &M_catch_probability)
        ("ckick_margin", "", &M_ckick_margin)
        ("offside_active_area_size", "", &M_offside_active_area_size)
        ("offside_kick_margin", "", &M_offside_kick_margin)
        ("audio_cut_dist", "", &M_audio_cut_dist)
        ("quantize_step", "", &M_quantize_step)
        ("quantize_step_l", "", &M_quantize_step_l)
        ("slowness_on_top_for_left_team", "", &M_slowness_on_top_for_left_team)
        ("slowness_on_top_for_right_team", "", &M_slowness_on_top_for_right_team)
        ("tackle_dist", "", &M_tackle_dist)
        ("tackle_back_dist", "", &M_tackle_back_dist)
        ("tackle_width", "", &M_tackle_width)
        ("tackle_exponent", "", &M_tackle_exponent)
        ("tackle_power_rate", "", &M_tackle_power_rate)
        ("stopped_ball_vel", "", &M_stopped_ball_vel)
        ("keepaway_length", "", &M_keepaway_length)
        ("keepaway_width", "", &M_keepaway_width)
        ("pen_dist_x", "", &M_pen_dist_x)
        ("pen_max_goalie_dist_x", "", &M_pen_max_goalie_dist_x)
        ("ball_stuck_area", "", &M_ball_stuck_area)
        ("max_tackle_power", "", &M_max_tackle_power)
        ("max_back_tackle_power", "", &M_max_back_tackle_power)
        ("player_speed_max_min", "", &M_player_speed_max_min)
        ("extra_stamina", "", &M_extra_stamina)
        ("stamina_capacity", "", &M_stamina_capacity)
        ("max_dash_angle", "", &M_max_dash_angle)
        ("min_dash_angle", "", &M_min_dash_angle)
        ("dash_angle_step", "", &M_dash_angle_step)
        ("side_dash_rate", "", &M_side_dash_rate)
        ("back_dash_rate", "", &M_back_dash_rate)
        ("max_dash_power", "", &M_max_dash_power)
        ("min_dash_power", "", &M_min_dash_power)
        ("tackle_rand_factor", "", &M_tackle_rand_factor)
        ("foul_detect_probability", "", &M_foul_detect_probability)
        ("foul_exponent", "", &M_foul_exponent)
        ("min_catch_probability", "", &M_min_catch_probability)
        ("reliable_catch_area_l", "", &M_reliable_catch_area_l)
        ("goalie_max_moves", "", &M_goalie_max_moves)
        ("say_coach_cnt_max", "", &M_say_coach_cnt_max)
        ("say_coach_msg_size", "", &M_say_coach_msg_size)
        ("clang_win_size", "", &M_clang_win_size)
        ("clang_define_win", "", &M_clang_define_win)
        ("clang_meta_win", "", &M_clang_meta_win)
        ("clang_advice_win", "", &M_clang_advice_win)
        ("clang_info_win", "", &M_clang_info_win)
        ("clang_mess_delay", "", &M_clang_mess_delay)
        ("clang_mess_per_cycle", "", &M_clang_mess_per_cycle)
        ("half_time", "", &M_half_time)
        ("simulator_step", "", &M_simulator_step)
        ("send_step", "", &M_send_step)
        ("recv_step", "", &M_recv_step)
        ("sense_body_step", "", &M_sense_body_step)
        ("say_msg_size", "", &M_say_msg_size)
        ("hear_max", "", &M_hear_max)
        ("hear_inc", "", &M_hear_inc)
        ("hear_decay", "", &M_hear_decay)
        ("catch_ban_cycle", "", &M_catch_ban_cycle)
        ("slow_down_factor", "", &M_slow_down_factor)
        ("start_goal_l", "", &M_start_goal_l)
        ("start_goal_r", "", &M_start_goal_r)
        ("drop_ball_time", "", &M_drop_ball_time)
        ("synch_offset", "", &M_synch_offset)
        ("synch_micro_sleep", "", &M_synch_micro_sleep)
        ("point_to_ban", "", &M_point_to_ban)
        ("point_to_duration", "", &M_point_to_duration)
        ("port", "", &M_port)
        ("coach_port", "", &M_coach_port)
        ("olcoach_port", "", &M_olcoach_port)
        ("send_vi_step", "", &M_send_vi_step)
        ("game_log_version", "", &M_game_log_version)
        ("text_log_compression", "", &M_text_log_compression)
        ("game_log_compression", "", &M_game_log_compression)
        ("tackle_cycles", "", &M_tackle_cycles)
        ("freeform_wait_period", "", &M_freeform_wait_period)
        ("freeform_send_period", "", &M_freeform_send_period)
        ("max_goal_kicks", "", &M_max_goal_kicks)
        ("clang_del_win", "", &M_clang_del_win)
        ("clang_rule_win", "", &M_clang_rule_win)
        ("kick_off_wait", "", &M_kick_off_wait)
        ("connect_wait", "", &M_connect_wait)
        ("game_over_wait", "", &M_game_over_wait)
        ("keepaway_start", "", &M_keepaway_start)
        ("nr_normal_halfs", "", &M_nr_normal_halfs)
        ("nr_extra_halfs", "", &M_nr_extra_halfs)
        ("pen_before_setup_wait", "", &M_pen_before_setup_wait)
        ("pen_setup_wait", "", &M_pen_setup_wait)
        ("pen_ready_wait", "", &M_pen_ready_wait)
        ("pen_taken_wait", "", &M_pen_taken_wait)
        ("pen_nr_kicks", "", &M_pen_nr_kicks)
        ("pen_max_extra_kicks", "", &M_pen_max_extra_kicks)
        ("synch_see_offset", "", &M_synch_see_offset)
        ("max_monitors", "", &M_max_monitors)
        ("extra_half_time", "", &M_extra_half_time)
        ("foul_cycles", "", &M_foul_cycles)
        ("random_seed", "", &M_random_seed)
        ("team_actuator_noise", "", &M_team_actuator_noise)
        ("use_offside", "", &M_use_offside)
        ("forbid_kick_off_offside", "", &M_forbid_kick_off_offside)
        ("fullstate_l", "", &M_fullstate_l)
        ("fullstate_r", "", &M_fullstate_r)
        ("synch_mode", "", &M_synch_mode)
        ("verbose", "", &M_verbose)
        ("send_comms", "", &M_send_comms)
        ("text_logging", "", &M_text_logging)
        ("game_logging", "", &M_game_logging)
        ("text_log_fixed", "", &M_text_log_fixed)
        ("game_log_fixed", "", &M_game_log_fixed)
        ("text_log_dated", "", &M_text_log_dated)
        ("game_log_dated", "", &M_game_log_dated)
        ("log_times", "", &M_log_times)
        ("record_messages", "", &M_record_messages)
        ("profile", "", &M_profile)
        ("free_kick_faults", "", &M_free_kick_faults)
        ("back_passes", "", &M_back_passes)
        ("proper_goal_kicks", "", &M_proper_goal_kicks)
        ("auto_mode", "", &M_auto_mode)
        ("keepaway", "", &M_keepaway)
        ("keepaway_logging", "", &M_keepaway_logging)
        ("keepaway_log_fixed", "", &M_keepaway_log_fixed)
        ("keepaway_log_dated", "", &M_keepaway_log_dated)
        ("penalty_shoot_outs", "", &M_penalty_shoot_outs)
        ("pen_random_winner", "", &M_pen_random_winner)
        ("pen_allow_mult_kicks", "", &M_pen_allow_mult_kicks)
        ("pen_coach_moves_players", "", &M_pen_coach_moves_players)
        ("golden_goal", "", &M_golden_goal)
        ("replay", "", &M_replay)
        ("landmark_file", "", &M_landmark_file)
        ("text_log_dir", "", &M_text_log_dir)
        ("game_log_dir", "", &M_game_log_dir)
        ("text_log_fixed_name", "", &M_text_log_fixed_name)
        ("game_log_fixed_name", "", &M_game_log_fixed_name)
        ("log_date_format", "", &M_log_date_format)
        ("team_l_start", "", &M_team_l_start)
        ("team_r_start", "", &M_team_r_start)
        ("keepaway_log_dir", "", &M_keepaway_log_dir)
        ("keepaway_log_fixed_name", "", &M_keepaway_log_fixed_name)
        ("module_dir", "", &M_module_dir)
        ("coach_msg_file", "", &M_coach_msg_file)
        ("wind_none", "", BoolSwitch(&M_wind_none))
        ("wind_random", "", BoolSwitch(&M_wind_random))
        ("coach", "", BoolSwitch(&M_coach))
        ("coach_w_referee", "", BoolSwitch(&M_coach_w_referee))
        ("old_coach_hear", "", BoolSwitch(&M_old_coach_hear));
}

bool ServerParam::parse(const char* msg, double version)
{
    bool result = false;
    if (version >= 8.0) {
        RCSSParamParser parser(msg);
        result = parser.parse(*M_param_map);
    } else {
        result = parseV7(msg);
    }
    setAdditionalParam();
    return result;
}

bool ServerParam::parseV7(const char* msg)
{
    StreamValueReader in(msg);
    in.read(&M_goal_width);
    in.read(&M_inertia_moment);
    in.read(&M_player_size);
    in.read(&M_player_decay);
    in.read(&M_player_rand);
    in.read(&M_player_weight);
    in.read(&M_player_speed_max);
    in.read(&M_player_accel_max);
    in.read(&M_stamina_max);
    in.read(&M_stamina_inc_max);
    in.read(&M_recover_init);  // 11
    in.read(&M_recover_dec_thr);
    in.read(&M_recover_min);
    in.read(&M_recover_dec);
    in.read(&M_effort_init);
    in.read(&M_effort_dec_thr);
    in.read(&M_effort_min);
    in.read(&M_effort_dec);
    in.read(&M_effort_inc_thr);
    in.read(&M_effort_inc);
    in.read(&M_kick_rand);  // 21
    in.read(&M_team_actuator_noise);
    in.read(&M_prand_factor_l);
    in.read(&M_prand_factor_r);
    in.read(&M_kick_rand_factor_l);
    in.read(&M_kick_rand_factor_r);
    in.read(&M_ball_size);
    in.read(&M_ball_decay);
    in.read(&M_ball_rand);
    in.read(&M_ball_weight);
    in.read(&M_ball_speed_max);  // 31
    in.read(&M_ball_accel_max);
    in.read(&M_dash_power_rate);
    in.read(&M_kick_power_rate);
    in.read(&M_kickable_margin);
    in.read(&M_control_radius);
    in.skipDouble();  // control radius less body
    in.read(&M_maxpower);
    in.read(&M_minpower);
    in.read(&M_maxmoment);
    in.read(&M_minmoment);  // 41
    in.read(&M_maxneckmoment);
    in.read(&M_minneckmoment);
    in.read(&M_maxneckang);
    in.read(&M_minneckang);
    in.read(&M_visible_angle);
    in.read(&M_visible_distance);
    in.read(&M_wind_dir);
    in.read(&M_wind_force);
    in.read(&M_wind_ang);
    in.read(&M_wind_rand);  // 51
    in.skipDouble();  // kickable area
    in.read(&M_catchable_area_l);
    in.read(&M_catchable_area_w);
    in.read(&M_catch_probability);
    in.read(&M_goalie_max_moves);
    in.read(&M_ckick_margin);
    in.read(&M_offside_active_area_size);
    in.read(&M_wind_none);
    in.read(&M_wind_random);
    in.read(&M_say_coach_cnt_max);  // 61
    in.read(&M_say_coach_msg_size);
    in.read(&M_clang_win_size);
    in.read(&M_clang_define_win);
    in.read(&M_clang_meta_win);
    in.read(&M_clang_advice_win);
    in.read(&M_clang_info_win);
    in.read(&M_clang_mess_delay);
    in.read(&M_clang_mess_per_cycle);
    in.read(&M_half_time);
    in.read(&M_simulator_step);  // 71
    in.read(&M_send_step);
    in.read(&M_recv_step);
    in.read(&M_sense_body_step);
    in.read(&M_lcm_step);
    in.read(&M_say_msg_size);
    in.read(&M_hear_max);
    in.read(&M_hear_inc);
    in.read(&M_hear_decay);
    in.read(&M_catch_ban_cycle);
    in.read(&M_slow_down_factor);  // 81
    in.read(&M_use_offside);
    in.read(&M_forbid_kick_off_offside);
    in.read(&M_offside_kick_margin);
    in.read(&M_audio_cut_dist);
    in.read(&M_quantize_step);
    in.read(&M_quantize_step_l);
    in.read(&M_quantize_step_dir);
    in.read(&M_quantize_step_dist_team_l);
    in.read(&M_quantize_step_dist_team_r);
    in.read(&M_quantize_step_dist_l_team_l);  // 91
    in.read(&M_quantize_step_dist_l_team_r);
    in.read(&M_quantize_step_dir_team_l);
    in.read(&M_quantize_step_dir_team_r);
    in.read(&M_coach);
    in.read(&M_coach_w_referee);
    in.read(&M_old_coach_hear);
    in.read(&M_send_vi_step);
    in.read(&M_start_goal_l);
    in.read(&M_start_goal_r);
    in.read(&M_fullstate_l);  // 101
    in.read(&M_fullstate_r);
    in.read(&M_drop_ball_time);
    return in.good();
}

void ServerParam::setAdditionalParam()
{
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;

    const double half_width = M_catchable_area_w * 0.5;
    M_catchable_area = std::sqrt(half_width * half_width + M_catchable_area_l * M_catchable_area_l);

    M_control_radius_width = M_control_radius - M_player_size;

    const double accel_max = M_max_dash_power * M_dash_power_rate * M_effort_init;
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

    if (M_dash_angle_step >= 1.0e-10) {
        // nearbyint rounds halves to even in the default rounding mode.
        dir = M_dash_angle_step * std::nearbyint(dir / M_dash_angle_step);
    }

    const double abs_dir = std::fabs(dir);
    double rate = 0.0;
    if (abs_dir > 90.0) {
        rate = M_back_dash_rate
               - (M_back_dash_rate - M_side_dash_rate) * (1.0 - (abs_dir - 90.0) / 90.0);
    } else {
        rate = M_side_dash_rate + (1.0 - M_side_dash_rate) * (1.0 - abs_dir / 90.0);
    }
    return std::clamp(rate, 1.0e-5, 1.0);
}

}  // namespace tolmo
