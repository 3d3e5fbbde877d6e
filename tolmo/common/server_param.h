// The soccer simulator server's parameters as this coach knows them: built-in
// defaults, overwritten by the server's "(server_param" message. One
// process-wide instance, created on first use; every value is read through an
// accessor named after the parameter (goal_width -> goalWidth()).
//
// The instance owns a registry that binds each parameter name to its stored
// value, so the version 8 message is applied through the registry's entries.
// Each parameter is described once, in TOLMO_SERVER_PARAM_TABLE below.
#ifndef TOLMO_COMMON_SERVER_PARAM_H
#define TOLMO_COMMON_SERVER_PARAM_H

#include <memory>
#include <string>

#include "tolmo/param/param_table.h"

// One row per parameter, in registration order (doubles, integers, booleans,
// texts, switches), then the values that only the version 7 message carries:
//   X(kind, type, name, getter, DEFAULT_CONSTANT, default, version 7 position)
// The kind is Param (a registry entry), Switch (a registry switch) or V7Only
// (not in the registry); see tolmo/param/param_table.h. Positions count the
// values of the version 7 message from 1; 0 means not in that message, and
// the unclaimed positions 37 and 52 hold derived values.
#define TOLMO_SERVER_PARAM_TABLE(X) \
    X(Param, double, goal_width, goalWidth, DEFAULT_GOAL_WIDTH, 14.02, 1) \
    X(Param, double, inertia_moment, inertiaMoment, DEFAULT_INERTIA_MOMENT, 5.0, 2) \
    X(Param, double, player_size, playerSize, DEFAULT_PLAYER_SIZE, 0.3, 3) \
    X(Param, double, player_decay, playerDecay, DEFAULT_PLAYER_DECAY, 0.4, 4) \
    X(Param, double, player_rand, playerRand, DEFAULT_PLAYER_RAND, 0.05, 5) \
    X(Param, double, player_weight, playerWeight, DEFAULT_PLAYER_WEIGHT, 60.0, 6) \
    X(Param, double, player_speed_max, playerSpeedMax, DEFAULT_PLAYER_SPEED_MAX, 1.2, 7) \
    X(Param, double, player_accel_max, playerAccelMax, DEFAULT_PLAYER_ACCEL_MAX, 1.0, 8) \
    X(Param, double, stamina_max, staminaMax, DEFAULT_STAMINA_MAX, 4000.0, 9) \
    X(Param, double, stamina_inc_max, staminaIncMax, DEFAULT_STAMINA_INC_MAX, 45.0, 10) \
    X(Param, double, recover_init, recoverInit, DEFAULT_RECOVER_INIT, 1.0, 11) \
    X(Param, double, recover_dec_thr, recoverDecThr, DEFAULT_RECOVER_DEC_THR, 0.3, 12) \
    X(Param, double, recover_min, recoverMin, DEFAULT_RECOVER_MIN, 0.5, 13) \
    X(Param, double, recover_dec, recoverDec, DEFAULT_RECOVER_DEC, 0.002, 14) \
    X(Param, double, effort_init, effortInit, DEFAULT_EFFORT_INIT, 1.0, 15) \
    X(Param, double, effort_dec_thr, effortDecThr, DEFAULT_EFFORT_DEC_THR, 0.3, 16) \
    X(Param, double, effort_min, effortMin, DEFAULT_EFFORT_MIN, 0.6, 17) \
    X(Param, double, effort_dec, effortDec, DEFAULT_EFFORT_DEC, 0.005, 18) \
    X(Param, double, effort_inc_thr, effortIncThr, DEFAULT_EFFORT_INC_THR, 0.6, 19) \
    X(Param, double, effort_inc, effortInc, DEFAULT_EFFORT_INC, 0.01, 20) \
    X(Param, double, kick_rand, kickRand, DEFAULT_KICK_RAND, 0.0, 21) \
    X(Param, double, prand_factor_l, prandFactorL, DEFAULT_PRAND_FACTOR_L, 1.0, 23) \
    X(Param, double, prand_factor_r, prandFactorR, DEFAULT_PRAND_FACTOR_R, 1.0, 24) \
    X(Param, double, kick_rand_factor_l, kickRandFactorL, DEFAULT_KICK_RAND_FACTOR_L, 1.0, 25) \
    X(Param, double, kick_rand_factor_r, kickRandFactorR, DEFAULT_KICK_RAND_FACTOR_R, 1.0, 26) \
    X(Param, double, ball_size, ballSize, DEFAULT_BALL_SIZE, 0.085, 27) \
    X(Param, double, ball_decay, ballDecay, DEFAULT_BALL_DECAY, 0.94, 28) \
    X(Param, double, ball_rand, ballRand, DEFAULT_BALL_RAND, 0.05, 29) \
    X(Param, double, ball_weight, ballWeight, DEFAULT_BALL_WEIGHT, 0.2, 30) \
    X(Param, double, ball_speed_max, ballSpeedMax, DEFAULT_BALL_SPEED_MAX, 2.7, 31) \
    X(Param, double, ball_accel_max, ballAccelMax, DEFAULT_BALL_ACCEL_MAX, 2.7, 32) \
    X(Param, double, dash_power_rate, dashPowerRate, DEFAULT_DASH_POWER_RATE, 0.006, 33) \
    X(Param, double, kick_power_rate, kickPowerRate, DEFAULT_KICK_POWER_RATE, 0.027, 34) \
    X(Param, double, kickable_margin, kickableMargin, DEFAULT_KICKABLE_MARGIN, 0.7, 35) \
    X(Param, double, control_radius, controlRadius, DEFAULT_CONTROL_RADIUS, 2.0, 36) \
    X(Param, double, maxpower, maxpower, DEFAULT_MAXPOWER, 100.0, 38) \
    X(Param, double, minpower, minpower, DEFAULT_MINPOWER, -100.0, 39) \
    X(Param, double, maxmoment, maxmoment, DEFAULT_MAXMOMENT, 180.0, 40) \
    X(Param, double, minmoment, minmoment, DEFAULT_MINMOMENT, -180.0, 41) \
    X(Param, double, maxneckmoment, maxneckmoment, DEFAULT_MAXNECKMOMENT, 180.0, 42) \
    X(Param, double, minneckmoment, minneckmoment, DEFAULT_MINNECKMOMENT, -180.0, 43) \
    X(Param, double, maxneckang, maxneckang, DEFAULT_MAXNECKANG, 90.0, 44) \
    X(Param, double, minneckang, minneckang, DEFAULT_MINNECKANG, -90.0, 45) \
    X(Param, double, visible_angle, visibleAngle, DEFAULT_VISIBLE_ANGLE, 90.0, 46) \
    X(Param, double, visible_distance, visibleDistance, DEFAULT_VISIBLE_DISTANCE, 3.0, 47) \
    X(Param, double, wind_dir, windDir, DEFAULT_WIND_DIR, 0.0, 48) \
    X(Param, double, wind_force, windForce, DEFAULT_WIND_FORCE, 0.0, 49) \
    X(Param, double, wind_ang, windAng, DEFAULT_WIND_ANG, 0.0, 50) \
    X(Param, double, wind_rand, windRand, DEFAULT_WIND_RAND, 0.0, 51) \
    X(Param, double, catchable_area_l, catchableAreaL, DEFAULT_CATCHABLE_AREA_L, 2.0, 53) \
    X(Param, double, catchable_area_w, catchableAreaW, DEFAULT_CATCHABLE_AREA_W, 1.0, 54) \
    X(Param, double, catch_probability, catchProbability, DEFAULT_CATCH_PROBABILITY, 1.0, 55) \
    X(Param, double, ckick_margin, ckickMargin, DEFAULT_CKICK_MARGIN, 1.0, 57) \
    X(Param, double, offside_active_area_size, offsideActiveAreaSize, DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE, 2.5, 58) \
    X(Param, double, offside_kick_margin, offsideKickMargin, DEFAULT_OFFSIDE_KICK_MARGIN, 9.15, 84) \
    X(Param, double, audio_cut_dist, audioCutDist, DEFAULT_AUDIO_CUT_DIST, 50.0, 85) \
    X(Param, double, quantize_step, quantizeStep, DEFAULT_QUANTIZE_STEP, 0.1, 86) \
    X(Param, double, quantize_step_l, quantizeStepL, DEFAULT_QUANTIZE_STEP_L, 0.01, 87) \
    X(Param, double, slowness_on_top_for_left_team, slownessOnTopForLeftTeam, DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM, 1.0, 0) \
    X(Param, double, slowness_on_top_for_right_team, slownessOnTopForRightTeam, DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM, 1.0, 0) \
    X(Param, double, tackle_dist, tackleDist, DEFAULT_TACKLE_DIST, 2.0, 0) \
    X(Param, double, tackle_back_dist, tackleBackDist, DEFAULT_TACKLE_BACK_DIST, 0.0, 0) \
    X(Param, double, tackle_width, tackleWidth, DEFAULT_TACKLE_WIDTH, 1.25, 0) \
    X(Param, double, tackle_exponent, tackleExponent, DEFAULT_TACKLE_EXPONENT, 6.0, 0) \
    X(Param, double, tackle_power_rate, tacklePowerRate, DEFAULT_TACKLE_POWER_RATE, 0.027, 0) \
    X(Param, double, stopped_ball_vel, stoppedBallVel, DEFAULT_STOPPED_BALL_VEL, 0.01, 0) \
    X(Param, double, keepaway_length, keepawayLength, DEFAULT_KEEPAWAY_LENGTH, 20.0, 0) \
    X(Param, double, keepaway_width, keepawayWidth, DEFAULT_KEEPAWAY_WIDTH, 20.0, 0) \
    X(Param, double, pen_dist_x, penDistX, DEFAULT_PEN_DIST_X, 42.5, 0) \
    X(Param, double, pen_max_goalie_dist_x, penMaxGoalieDistX, DEFAULT_PEN_MAX_GOALIE_DIST_X, 14.0, 0) \
    X(Param, double, ball_stuck_area, ballStuckArea, DEFAULT_BALL_STUCK_AREA, 3.0, 0) \
    X(Param, double, max_tackle_power, maxTacklePower, DEFAULT_MAX_TACKLE_POWER, 100.0, 0) \
    X(Param, double, max_back_tackle_power, maxBackTacklePower, DEFAULT_MAX_BACK_TACKLE_POWER, 0.0, 0) \
    X(Param, double, player_speed_max_min, playerSpeedMaxMin, DEFAULT_PLAYER_SPEED_MAX_MIN, 0.75, 0) \
    X(Param, double, extra_stamina, extraStamina, DEFAULT_EXTRA_STAMINA, 0.0, 0) \
    X(Param, double, stamina_capacity, staminaCapacity, STAMINA_CAPACITY, -1.0, 0) \
    X(Param, double, max_dash_angle, maxDashAngle, MAX_DASH_ANGLE, 0.0, 0) \
    X(Param, double, min_dash_angle, minDashAngle, MIN_DASH_ANGLE, 0.0, 0) \
    X(Param, double, dash_angle_step, dashAngleStep, DASH_ANGLE_STEP, 180.0, 0) \
    X(Param, double, side_dash_rate, sideDashRate, SIDE_DASH_RATE, 0.25, 0) \
    X(Param, double, back_dash_rate, backDashRate, BACK_DASH_RATE, 0.5, 0) \
    X(Param, double, max_dash_power, maxDashPower, MAX_DASH_POWER, 100.0, 0) \
    X(Param, double, min_dash_power, minDashPower, MIN_DASH_POWER, -100.0, 0) \
    X(Param, double, tackle_rand_factor, tackleRandFactor, TACKLE_RAND_FACTOR, 2.0, 0) \
    X(Param, double, foul_detect_probability, foulDetectProbability, FOUL_DETECT_PROBABILITY, 0.5, 0) \
    X(Param, double, foul_exponent, foulExponent, FOUL_EXPONENT, 10.0, 0) \
    X(Param, double, min_catch_probability, minCatchProbability, DEFAULT_MIN_CATCH_PROBABILITY, 0.0, 0) \
    X(Param, double, reliable_catch_area_l, reliableCatchAreaL, DEFAULT_RELIABLE_CATCH_AREA_L, 0.0, 0) \
    X(Param, int, goalie_max_moves, goalieMaxMoves, DEFAULT_GOALIE_MAX_MOVES, 2, 56) \
    X(Param, int, say_coach_cnt_max, sayCoachCntMax, DEFAULT_SAY_COACH_CNT_MAX, 128, 61) \
    X(Param, int, say_coach_msg_size, sayCoachMsgSize, DEFAULT_SAY_COACH_MSG_SIZE, 128, 62) \
    X(Param, int, clang_win_size, clangWinSize, DEFAULT_CLANG_WIN_SIZE, 300, 63) \
    X(Param, int, clang_define_win, clangDefineWin, DEFAULT_CLANG_DEFINE_WIN, 1, 64) \
    X(Param, int, clang_meta_win, clangMetaWin, DEFAULT_CLANG_META_WIN, 1, 65) \
    X(Param, int, clang_advice_win, clangAdviceWin, DEFAULT_CLANG_ADVICE_WIN, 1, 66) \
    X(Param, int, clang_info_win, clangInfoWin, DEFAULT_CLANG_INFO_WIN, 1, 67) \
    X(Param, int, clang_mess_delay, clangMessDelay, DEFAULT_CLANG_MESS_DELAY, 50, 68) \
    X(Param, int, clang_mess_per_cycle, clangMessPerCycle, DEFAULT_CLANG_MESS_PER_CYCLE, 1, 69) \
    X(Param, int, half_time, halfTime, DEFAULT_HALF_TIME, 300, 70) \
    X(Param, int, simulator_step, simulatorStep, DEFAULT_SIMULATOR_STEP, 100, 71) \
    X(Param, int, send_step, sendStep, DEFAULT_SEND_STEP, 150, 72) \
    X(Param, int, recv_step, recvStep, DEFAULT_RECV_STEP, 10, 73) \
    X(Param, int, sense_body_step, senseBodyStep, DEFAULT_SENSE_BODY_STEP, 100, 74) \
    X(Param, int, say_msg_size, sayMsgSize, DEFAULT_SAY_MSG_SIZE, 10, 76) \
    X(Param, int, hear_max, hearMax, DEFAULT_HEAR_MAX, 1, 77) \
    X(Param, int, hear_inc, hearInc, DEFAULT_HEAR_INC, 1, 78) \
    X(Param, int, hear_decay, hearDecay, DEFAULT_HEAR_DECAY, 1, 79) \
    X(Param, int, catch_ban_cycle, catchBanCycle, DEFAULT_CATCH_BAN_CYCLE, 5, 80) \
    X(Param, int, slow_down_factor, slowDownFactor, DEFAULT_SLOW_DOWN_FACTOR, 1, 81) \
    X(Param, int, start_goal_l, startGoalL, DEFAULT_START_GOAL_L, 0, 99) \
    X(Param, int, start_goal_r, startGoalR, DEFAULT_START_GOAL_R, 0, 100) \
    X(Param, int, drop_ball_time, dropBallTime, DEFAULT_DROP_BALL_TIME, 100, 103) \
    X(Param, int, synch_offset, synchOffset, DEFAULT_SYNCH_OFFSET, 60, 0) \
    X(Param, int, synch_micro_sleep, synchMicroSleep, DEFAULT_SYNCH_MICRO_SLEEP, 1, 0) \
    X(Param, int, point_to_ban, pointToBan, DEFAULT_POINT_TO_BAN, 5, 0) \
    X(Param, int, point_to_duration, pointToDuration, DEFAULT_POINT_TO_DURATION, 20, 0) \
    X(Param, int, port, port, DEFAULT_PLAYER_PORT, 6000, 0) \
    X(Param, int, coach_port, coachPort, DEFAULT_TRAINER_PORT, 6001, 0) \
    X(Param, int, olcoach_port, olcoachPort, DEFAULT_ONLINE_COACH_PORT, 6002, 0) \
    X(Param, int, send_vi_step, sendViStep, DEFAULT_SEND_VI_STEP, 100, 98) \
    X(Param, int, game_log_version, gameLogVersion, DEFAULT_GAME_LOG_VERSION, 6, 0) \
    X(Param, int, text_log_compression, textLogCompression, DEFAULT_TEXT_LOG_COMPRESSION, 0, 0) \
    X(Param, int, game_log_compression, gameLogCompression, DEFAULT_GAME_LOG_COMPRESSION, 0, 0) \
    X(Param, int, tackle_cycles, tackleCycles, DEFAULT_TACKLE_CYCLES, 10, 0) \
    X(Param, int, freeform_wait_period, freeformWaitPeriod, DEFAULT_FREEFORM_WAIT_PERIOD, 600, 0) \
    X(Param, int, freeform_send_period, freeformSendPeriod, DEFAULT_FREEFORM_SEND_PERIOD, 20, 0) \
    X(Param, int, max_goal_kicks, maxGoalKicks, DEFAULT_MAX_GOAL_KICKS, 3, 0) \
    X(Param, int, clang_del_win, clangDelWin, DEFAULT_CLANG_DEL_WIN, 1, 0) \
    X(Param, int, clang_rule_win, clangRuleWin, DEFAULT_CLANG_RULE_WIN, 1, 0) \
    X(Param, int, kick_off_wait, kickOffWait, DEFAULT_KICK_OFF_WAIT, 100, 0) \
    X(Param, int, connect_wait, connectWait, DEFAULT_CONNECT_WAIT, 300, 0) \
    X(Param, int, game_over_wait, gameOverWait, DEFAULT_GAME_OVER_WAIT, 100, 0) \
    X(Param, int, keepaway_start, keepawayStart, DEFAULT_KEEPAWAY_START, -1, 0) \
    X(Param, int, nr_normal_halfs, nrNormalHalfs, DEFAULT_NR_NORMAL_HALFS, 2, 0) \
    X(Param, int, nr_extra_halfs, nrExtraHalfs, DEFAULT_NR_EXTRA_HALFS, 2, 0) \
    X(Param, int, pen_before_setup_wait, penBeforeSetupWait, DEFAULT_PEN_BEFORE_SETUP_WAIT, 10, 0) \
    X(Param, int, pen_setup_wait, penSetupWait, DEFAULT_PEN_SETUP_WAIT, 70, 0) \
    X(Param, int, pen_ready_wait, penReadyWait, DEFAULT_PEN_READY_WAIT, 10, 0) \
    X(Param, int, pen_taken_wait, penTakenWait, DEFAULT_PEN_TAKEN_WAIT, 150, 0) \
    X(Param, int, pen_nr_kicks, penNrKicks, DEFAULT_PEN_NR_KICKS, 5, 0) \
    X(Param, int, pen_max_extra_kicks, penMaxExtraKicks, DEFAULT_PEN_MAX_EXTRA_KICKS, 5, 0) \
    X(Param, int, synch_see_offset, synchSeeOffset, DEFAULT_SYNCH_SEE_OFFSET, 0, 0) \
    X(Param, int, max_monitors, maxMonitors, DEFAULT_MAX_MONITORS, -1, 0) \
    X(Param, int, extra_half_time, extraHalfTime, EXTRA_HALF_TIME, 100, 0) \
    X(Param, int, foul_cycles, foulCycles, FOUL_CYCLES, 5, 0) \
    X(Param, int, random_seed, randomSeed, DEFAULT_RANDOM_SEED, -1, 0) \
    X(Param, bool, team_actuator_noise, teamActuatorNoise, DEFAULT_TEAM_ACTUATOR_NOISE, false, 22) \
    X(Param, bool, use_offside, useOffside, DEFAULT_USE_OFFSIDE, true, 82) \
    X(Param, bool, forbid_kick_off_offside, forbidKickOffOffside, DEFAULT_FORBID_KICK_OFF_OFFSIDE, true, 83) \
    X(Param, bool, fullstate_l, fullstateL, DEFAULT_FULLSTATE_L, false, 101) \
    X(Param, bool, fullstate_r, fullstateR, DEFAULT_FULLSTATE_R, false, 102) \
    X(Param, bool, synch_mode, synchMode, DEFAULT_SYNCH_MODE, false, 0) \
    X(Param, bool, verbose, verbose, DEFAULT_VERBOSE, false, 0) \
    X(Param, bool, send_comms, sendComms, DEFAULT_SEND_COMMS, false, 0) \
    X(Param, bool, text_logging, textLogging, DEFAULT_TEXT_LOGGING, true, 0) \
    X(Param, bool, game_logging, gameLogging, DEFAULT_GAME_LOGGING, true, 0) \
    X(Param, bool, text_log_fixed, textLogFixed, DEFAULT_TEXT_LOG_FIXED, false, 0) \
    X(Param, bool, game_log_fixed, gameLogFixed, DEFAULT_GAME_LOG_FIXED, false, 0) \
    X(Param, bool, text_log_dated, textLogDated, DEFAULT_TEXT_LOG_DATED, true, 0) \
    X(Param, bool, game_log_dated, gameLogDated, DEFAULT_GAME_LOG_DATED, true, 0) \
    X(Param, bool, log_times, logTimes, DEFAULT_LOG_TIMES, false, 0) \
    X(Param, bool, record_messages, recordMessages, DEFAULT_RECORD_MESSAGES, false, 0) \
    X(Param, bool, profile, profile, DEFAULT_PROFILE, false, 0) \
    X(Param, bool, free_kick_faults, freeKickFaults, DEFAULT_FREE_KICK_FAULTS, true, 0) \
    X(Param, bool, back_passes, backPasses, DEFAULT_BACK_PASSES, true, 0) \
    X(Param, bool, proper_goal_kicks, properGoalKicks, DEFAULT_PROPER_GOAL_KICKS, false, 0) \
    X(Param, bool, auto_mode, autoMode, DEFAULT_AUTO_MODE, false, 0) \
    X(Param, bool, keepaway, keepaway, DEFAULT_KEEPAWAY, false, 0) \
    X(Param, bool, keepaway_logging, keepawayLogging, DEFAULT_KEEPAWAY_LOGGING, true, 0) \
    X(Param, bool, keepaway_log_fixed, keepawayLogFixed, DEFAULT_KEEPAWAY_LOG_FIXED, false, 0) \
    X(Param, bool, keepaway_log_dated, keepawayLogDated, DEFAULT_KEEPAWAY_LOG_DATED, true, 0) \
    X(Param, bool, penalty_shoot_outs, penaltyShootOuts, DEFAULT_PENALTY_SHOOT_OUTS, true, 0) \
    X(Param, bool, pen_random_winner, penRandomWinner, DEFAULT_PEN_RANDOM_WINNER, false, 0) \
    X(Param, bool, pen_allow_mult_kicks, penAllowMultKicks, DEFAULT_PEN_ALLOW_MULT_KICKS, true, 0) \
    X(Param, bool, pen_coach_moves_players, penCoachMovesPlayers, DEFAULT_PEN_COACH_MOVES_PLAYERS, true, 0) \
    X(Param, bool, golden_goal, goldenGoal, DEFAULT_GOLDEN_GOAL, false, 0) \
    X(Param, std::string, replay, replay, DEFAULT_REPLAY, "", 0) \
    X(Param, std::string, landmark_file, landmarkFile, DEFAULT_LANDMARK_FILE, "~/.rcssserver-landmark.xml", 0) \
    X(Param, std::string, text_log_dir, textLogDir, DEFAULT_TEXT_LOG_DIR, "./", 0) \
    X(Param, std::string, game_log_dir, gameLogDir, DEFAULT_GAME_LOG_DIR, "./", 0) \
    X(Param, std::string, text_log_fixed_name, textLogFixedName, DEFAULT_TEXT_LOG_FIXED_NAME, "rcssserver", 0) \
    X(Param, std::string, game_log_fixed_name, gameLogFixedName, DEFAULT_GAME_LOG_FIXED_NAME, "rcssserver", 0) \
    X(Param, std::string, log_date_format, logDateFormat, DEFAULT_LOG_DATE_FORMAT, "%Y%m%d%H%M%S-", 0) \
    X(Param, std::string, team_l_start, teamLStart, DEFAULT_TEAM_L_START, "", 0) \
    X(Param, std::string, team_r_start, teamRStart, DEFAULT_TEAM_R_START, "", 0) \
    X(Param, std::string, keepaway_log_dir, keepawayLogDir, DEFAULT_KEEPAWAY_LOG_DIR, "./", 0) \
    X(Param, std::string, keepaway_log_fixed_name, keepawayLogFixedName, DEFAULT_KEEPAWAY_LOG_FIXED_NAME, "rcssserver", 0) \
    X(Param, std::string, module_dir, moduleDir, DEFAULT_MODULE_DIR, "", 0) \
    X(Param, std::string, coach_msg_file, coachMsgFile, DEFAULT_COACH_MSG_FILE, "", 0) \
    X(Switch, bool, wind_none, windNone, DEFAULT_WIND_NONE, false, 59) \
    X(Switch, bool, wind_random, windRandom, DEFAULT_WIND_RANDOM, false, 60) \
    X(Switch, bool, coach, coach, DEFAULT_COACH, false, 95) \
    X(Switch, bool, coach_w_referee, coachWReferee, DEFAULT_COACH_W_REFEREE, false, 96) \
    X(Switch, bool, old_coach_hear, oldCoachHear, DEFAULT_OLD_COACH_HEAR, false, 97) \
    X(V7Only, int, lcm_step, lcmStep, DEFAULT_LCM_STEP, 300, 75) \
    X(V7Only, double, quantize_step_dir, quantizeStepDir, DEFAULT_QUANTIZE_STEP_DIR, 0.1, 88) \
    X(V7Only, double, quantize_step_dist_team_l, quantizeStepDistTeamL, DEFAULT_QUANTIZE_STEP_DIST_TEAM_L, 0.1, 89) \
    X(V7Only, double, quantize_step_dist_team_r, quantizeStepDistTeamR, DEFAULT_QUANTIZE_STEP_DIST_TEAM_R, 0.1, 90) \
    X(V7Only, double, quantize_step_dist_l_team_l, quantizeStepDistLTeamL, DEFAULT_QUANTIZE_STEP_DIST_L_TEAM_L, 0.01, 91) \
    X(V7Only, double, quantize_step_dist_l_team_r, quantizeStepDistLTeamR, DEFAULT_QUANTIZE_STEP_DIST_L_TEAM_R, 0.01, 92) \
    X(V7Only, double, quantize_step_dir_team_l, quantizeStepDirTeamL, DEFAULT_QUANTIZE_STEP_DIR_TEAM_L, 0.1, 93) \
    X(V7Only, double, quantize_step_dir_team_r, quantizeStepDirTeamR, DEFAULT_QUANTIZE_STEP_DIR_TEAM_R, 0.1, 94)

namespace tolmo {

// The forward declaration is enough here because the header only holds a unique_ptr to the
// registry and hands out a reference to it. Code that looks inside the registry, or that
// constructs or destroys a ServerParam, needs the full definition.
class ParamMap;

// Expands the parameter table three times, into a default constant, a getter and a stored member
// per row, so one new row keeps all three in step. Four further values are derived and stored
// rather than computed on reading. They go stale when a parameter changes until
// setAdditionalParam() runs; parse() and setDefaultParam() take care of that, while a direct call
// of parseV7() leaves it to the caller. The fixed geometry stands outside the table, so no message
// can alter it.
class ServerParam {
public:
    // Fixed field geometry; these are not parameters and never change.
    static constexpr int DEFAULT_MAX_PLAYER = 11;
    // Goal line to goal line. Half of it, 52.5, is the distance from the centre line to either
    // goal line.
    static constexpr double DEFAULT_PITCH_LENGTH = 105.0;
    // Touch line to touch line, so each touch line is 34.0 from the long axis of the pitch.
    static constexpr double DEFAULT_PITCH_WIDTH = 68.0;
    // The strip outside the lines. Counted on both sides, it enlarges 105 by 68 to 115 by 78. No
    // accessor of this class returns it, so users name the constant.
    static constexpr double DEFAULT_PITCH_MARGIN = 5.0;
    // A radius, so the circle is 18.3 across. The offside_kick_margin parameter has the same
    // default, 9.15, but the server can change that one; the two must not stand in for each other.
    static constexpr double DEFAULT_CENTER_CIRCLE_R = 9.15;
    // Measured from the goal line into the field, which puts the front edge 52.5 - 16.5 = 36.0
    // from the centre line.
    static constexpr double DEFAULT_PENALTY_AREA_LENGTH = 16.5;
    // The full width across both sides of the goal: 2 * 16.5 plus 7.32, the goal width of real
    // football. It does not follow the goal_width parameter, whose default is 14.02.
    static constexpr double DEFAULT_PENALTY_AREA_WIDTH = 40.32;
    // Radius of the arc around the penalty spot. The spot is 11.0 from the goal line and the area
    // ends at 16.5, so the arc reaches 11.0 + 9.15 - 16.5 = 3.65 beyond the area.
    static constexpr double DEFAULT_PENALTY_CIRCLE_R = 9.15;
    // Measured from the goal line, so the spot is 41.5 from the centre line. The pen_dist_x
    // parameter is a separate value with a default of 42.5, and the server can change it.
    static constexpr double DEFAULT_PENALTY_SPOT_DIST = 11.0;
    // Measured from the goal line like the penalty area's length, a third of which it covers.
    static constexpr double DEFAULT_GOAL_AREA_LENGTH = 5.5;
    // The full width, again built on the real goal: 2 * 5.5 + 7.32. A change of goal_width leaves
    // it as it is.
    static constexpr double DEFAULT_GOAL_AREA_WIDTH = 18.32;
    // How far the goal extends behind the goal line. It is less than the pitch margin of 5.0, so
    // the back of the goal, 54.94 from the centre line, still lies inside the margin.
    static constexpr double DEFAULT_GOAL_DEPTH = 2.44;
    // Radius of the quarter circle at each corner, centred where the goal line meets the touch
    // line.
    static constexpr double DEFAULT_CORNER_ARC_R = 1.0;
    // A radius, not a diameter: a post is 0.12 across.
    static constexpr double DEFAULT_GOAL_POST_RADIUS = 0.06;
    // Not a row of the table, unlike wind_force, wind_dir and wind_rand, so it keeps this value
    // whatever wind settings the server sends.
    static constexpr double DEFAULT_WIND_WEIGHT = 10000.0;

    // The defaults of the parameters.
#define TOLMO_SERVER_PARAM_CONSTANT(kind, type, name, getter, constant, value, position) \
    static constexpr param_table::Types<type>::Constant constant = value;
    // The goal_width row becomes DEFAULT_GOAL_WIDTH = 14.02. Types<type>::Constant picks a type
    // that can be constexpr for text rows too, where std::string itself would not do in general.
    // The name comes from the row's fifth column and need not start with DEFAULT_:
    // stamina_capacity gives STAMINA_CAPACITY. Each name must be unique in the class, the geometry
    // above included. These constants keep the defaults even after a message has been read; the
    // getters give the current values.
    TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_CONSTANT)
#undef TOLMO_SERVER_PARAM_CONSTANT

    // The number of values in the version 7 message.
    static constexpr int VERSION_7_VALUE_COUNT = 103;

    // Returns a mutable reference, so a parse or a reset through it is seen by everyone who reads
    // the parameters, such as StaminaModel, which asks for the instance in its methods instead of
    // keeping copies. A test that changes values leaves them for the next one unless it calls
    // resetToDefaults().
    static ServerParam& instance();

    // The registry is bound to the members of this very object, so a copied registry would still
    // refer to the original's values. Declaring this also suppresses the implicit moves, which
    // keeps the object at one address. Callers must therefore bind the result of instance() to a
    // reference; "auto sp = ServerParam::instance()" does not compile.
    ServerParam(const ServerParam&) = delete;
    // Barred for the same reason. Values are replaced through the parse and default methods
    // instead, which work on the members in place and leave the registry's bindings valid.
    ServerParam& operator=(const ServerParam&) = delete;

    // Reads a "(server_param" message: protocol version 8 and later through
    // the registry (unknown names and unconvertible values are reported and
    // skipped, a malformed message changes nothing), earlier versions with
    // parseV7. The derived values are recomputed in both cases. Returns the
    // reader's result. REQUIRES: msg is NUL-terminated (null reads as empty).
    [[nodiscard]] bool parse(const char* msg, double version);

    // Reads the version 7 message: the head word, then 103 values separated by
    // white space. A value that cannot be read, and every later one, keep
    // their previous values. True when the stream is still good after the
    // last value. Does not recompute the derived values.
    [[nodiscard]] bool parseV7(const char* msg);

    // Recomputes kickable area, catchable area, control radius less body and
    // real speed max from the current values.
    void setAdditionalParam();

    // Puts every value back to its default and recomputes the derived values.
    void setDefaultParam();
    // The same; the name tests use to say what they mean.
    void resetToDefaults() { setDefaultParam(); }

    // The dash power factor for a dash in direction `dir` (degrees, relative
    // to the body), in [1e-5, 1].
    double dashDirRate(double dir) const;

    // Ownership stays with this object, and callers get only the const side of the registry. The
    // V7Only rows, such as lcm_step, are not registered, so they can be read through their getters
    // but not found here. REQUIRES: the constructor has set M_param_map, since it is dereferenced
    // unchecked.
    const ParamMap& paramMap() const { return *M_param_map; }

    // Field geometry.
    double pitchLength() const { return DEFAULT_PITCH_LENGTH; }
    // The full width. A check on a coordinate measured from the centre spot needs
    // pitchHalfWidth().
    double pitchWidth() const { return DEFAULT_PITCH_WIDTH; }
    // 52.5: with the origin on the centre spot, the goal lines are at x = -52.5 and x = 52.5.
    double pitchHalfLength() const { return DEFAULT_PITCH_LENGTH * 0.5; }
    // 34.0: with the same origin, the touch lines are at y = -34.0 and y = 34.0.
    double pitchHalfWidth() const { return DEFAULT_PITCH_WIDTH * 0.5; }
    // A depth from the goal line, not a coordinate: the front edge is at pitchHalfLength() -
    // penaltyAreaLength() = 36.0.
    double penaltyAreaLength() const { return DEFAULT_PENALTY_AREA_LENGTH; }
    // The full width; halve it to 20.16 to compare with a distance from the long axis of the
    // pitch.
    double penaltyAreaWidth() const { return DEFAULT_PENALTY_AREA_WIDTH; }
    // Counts from the goal line outwards, so it is added to pitchHalfLength(), not subtracted from
    // it.
    double goalDepth() const { return DEFAULT_GOAL_DEPTH; }
    // Double it for the thickness of a post.
    double goalPostRadius() const { return DEFAULT_GOAL_POST_RADIUS; }
    // The exception among the geometry accessors: it depends on a server parameter, so its result
    // can change after a parse. By default it is 14.02 * 0.5 = 7.01. It is computed on each call
    // and so does not need setAdditionalParam().
    double goalHalfWidth() const { return M_goal_width * 0.5; }

    // One accessor per parameter, named in the table.
#define TOLMO_SERVER_PARAM_GETTER(kind, type, name, getter, constant, value, position) \
    param_table::Types<type>::Getter getter() const { return M_##name; }
    // The stamina_max row becomes staminaMax(), which returns M_stamina_max. All kinds of rows get
    // a getter, the kind being ignored here. Types<type>::Getter decides how each type is
    // returned. The getter name is written by hand in the row, not formed from the parameter name,
    // and one that repeats another accessor without arguments, such as goalHalfWidth, does not
    // compile.
    TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_GETTER)
#undef TOLMO_SERVER_PARAM_GETTER

    // Derived values (setAdditionalParam).
    double kickableArea() const { return M_kickable_area; }
    // Returns what the last setAdditionalParam() stored. After a direct parseV7() it still belongs
    // to the earlier values until that method is called.
    double catchableArea() const { return M_catchable_area; }
    // control_radius less player_size.
    double controlRadiusWidth() const { return M_control_radius_width; }
    // The highest speed a default player's full-power dashes reach, capped by
    // player_speed_max.
    double realSpeedMax() const { return M_real_speed_max; }

private:
    // Private, so that outside code goes through instance() and cannot hold a second set of values
    // that drifts from the shared one. The numbers and flags below have no initialisers, so
    // construction has to give each of them a value before any getter reads it.
    ServerParam();

    // Declared ahead of the values it is bound to, so it is initialised before them and destroyed
    // after them. Building the registry in the initialiser list may therefore take the members'
    // addresses but must not read or write through them, and its destructor must not touch the
    // values either, as the texts are already gone by then.
    std::unique_ptr<ParamMap> M_param_map;

// Uses the row's plain type for storage, not a mapped one as the constants and getters do. The
// semicolon belongs inside the macro because the table puts nothing between its rows. A type
// containing a comma, such as a map, would be split into two macro arguments and needs an alias
// first.
#define TOLMO_SERVER_PARAM_MEMBER(kind, type, name, getter, constant, value, position) \
    type M_##name;
    // The rows yield members such as "double M_goal_width;" and "std::string M_replay;", in table
    // order. Switch and V7Only rows are stored just like the others; the kind only matters where
    // values are registered or read. Renaming a parameter in its row also renames its member, so
    // code that uses the M_ name directly has to follow.
    TOLMO_SERVER_PARAM_TABLE(TOLMO_SERVER_PARAM_MEMBER)
#undef TOLMO_SERVER_PARAM_MEMBER

    // Derived.
    double M_kickable_area;
    // Not in the registry, so no message sets it by name; it changes only when it is recomputed.
    double M_catchable_area;
    // With the defaults, 2.0 - 0.3 = 1.7. It has to be refreshed after a change of either
    // control_radius or player_size.
    double M_control_radius_width;
    // With the defaults, a dash of power 100 at rate 0.006 adds 0.6 per cycle, and with a decay of
    // 0.4 the speed approaches 0.6 / (1 - 0.4) = 1.0. That is below the cap of 1.2, so the cap
    // does not apply.
    double M_real_speed_max;
};

}  // namespace tolmo

#endif
