#include "tolmo/coach/coach_config.h"

#include "tolmo/common/logger.h"
#include "tolmo/param/param_map.h"

namespace tolmo {

CoachConfig::CoachConfig()
{
    setDefaultParam();
}

void CoachConfig::setDefaultParam()
{
    M_team_name = "Quenda_base";
    M_version = 14.0;
    M_coach_name = "Coach_base";
    M_use_coach_name = false;
    M_interval_msec = 50;
    M_server_wait_seconds = 5;
    M_host = "localhost";
    M_port = 6002;
    M_compression = -1;
    M_use_eye = true;
    M_hear_say = true;
    M_analyze_player_type = true;
    M_use_advise = true;
    M_use_freeform = true;
    M_use_hetero = true;
    M_use_team_graphic = false;
    M_team_graphic_file = "";
    M_max_team_graphic_per_cycle = 32;
    M_debug = false;
    M_log_dir = "/tmp";
    M_debug_server_connect = false;
    M_debug_server_logging = false;
    M_debug_server_host = "localhost";
    M_debug_server_port = 6032;
    M_offline_logging = false;
    M_offline_log_ext = ".ocl";
    M_offline_client_mode = false;
    M_debug_log_ext = ".log";

    // The debug flag switches are all cleared together.
    M_debug_system = false;
    M_debug_sensor = false;
    M_debug_world = false;
    M_debug_action = false;
    M_debug_intercept = false;
    M_debug_kick = false;
    M_debug_hold = false;
    M_debug_dribble = false;
    M_debug_pass = false;
    M_debug_cross = false;
    M_debug_shoot = false;
    M_debug_clear = false;
    M_debug_block = false;
    M_debug_mark = false;
    M_debug_positioning = false;
    M_debug_role = false;
    M_debug_plan = false;
    M_debug_team = false;
    M_debug_communication = false;
    M_debug_analyzer = false;
    M_debug_action_chain = false;
}

void CoachConfig::createParamMap(ParamMap& param_map)
{
    param_map.registrar()
        ("team_name", "t", &M_team_name, "")
        ("version", "v", &M_version, "")
        ("coach_name", "", &M_coach_name, "")
        ("use_coach_name", "", &M_use_coach_name, "")
        ("interval_msec", "", &M_interval_msec, "")
        ("server_wait_seconds", "", &M_server_wait_seconds, "")
        ("host", "h", &M_host, "")
        ("port", "p", &M_port, "")
        ("compression", "", &M_compression, "")
        ("use_eye", "", &M_use_eye, "")
        ("hear_say", "", &M_hear_say, "")
        ("analyze_player_type", "", &M_analyze_player_type, "")
        ("use_advise", "", &M_use_advise, "")
        ("use_freeform", "", &M_use_freeform, "")
        ("use_hetero", "", &M_use_hetero, "")
        ("use_team_graphic", "", &M_use_team_graphic, "")
        ("team_graphic_file", "", &M_team_graphic_file, "")
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle, "")
        ("debug", "", BoolSwitch(&M_debug), "")
        ("log_dir", "", &M_log_dir, "")
        ("debug_server_connect", "", BoolSwitch(&M_debug_server_connect), "")
        ("debug_server_logging", "", BoolSwitch(&M_debug_server_logging), "")
        ("debug_server_host", "", &M_debug_server_host, "")
        ("debug_server_port", "", &M_debug_server_port, "")
        ("offline_logging", "", BoolSwitch(&M_offline_logging), "")
        ("offline_log_ext", "", &M_offline_log_ext, "")
        ("offline_client_mode", "", BoolSwitch(&M_offline_client_mode), "")
        ("debug_log_ext", "", &M_debug_log_ext, "")
        ("debug_system", "", BoolSwitch(&M_debug_system), "")
        ("debug_sensor", "", BoolSwitch(&M_debug_sensor), "")
        ("debug_world", "", BoolSwitch(&M_debug_world), "")
        ("debug_action", "", BoolSwitch(&M_debug_action), "")
        ("debug_intercept", "", BoolSwitch(&M_debug_intercept), "")
        ("debug_kick", "", BoolSwitch(&M_debug_kick), "")
        ("debug_hold", "", BoolSwitch(&M_debug_hold), "")
        ("debug_dribble", "", BoolSwitch(&M_debug_dribble), "")
        ("debug_pass", "", BoolSwitch(&M_debug_pass), "")
        ("debug_cross", "", BoolSwitch(&M_debug_cross), "")
        ("debug_shoot", "", BoolSwitch(&M_debug_shoot), "")
        ("debug_clear", "", BoolSwitch(&M_debug_clear), "")
        ("debug_block", "", BoolSwitch(&M_debug_block), "")
        ("debug_mark", "", BoolSwitch(&M_debug_mark), "")
        ("debug_positioning", "", BoolSwitch(&M_debug_positioning), "")
        ("debug_role", "", BoolSwitch(&M_debug_role), "")
        ("debug_plan", "", BoolSwitch(&M_debug_plan), "")
        ("debug_team", "", BoolSwitch(&M_debug_team), "")
        ("debug_communication", "", BoolSwitch(&M_debug_communication), "")
        ("debug_analyzer", "", BoolSwitch(&M_debug_analyzer), "")
        ("debug_action_chain", "", BoolSwitch(&M_debug_action_chain), "");
}

CoachConfig::DebugSwitches CoachConfig::debugSwitches() const
{
    return DebugSwitches{{
        DebugSwitch{"debug_system", Logger::SYSTEM, M_debug_system},
        DebugSwitch{"debug_sensor", Logger::SENSOR, M_debug_sensor},
        DebugSwitch{"debug_world", Logger::WORLD, M_debug_world},
        DebugSwitch{"debug_action", Logger::ACTION, M_debug_action},
        DebugSwitch{"debug_intercept", Logger::INTERCEPT, M_debug_intercept},
        DebugSwitch{"debug_kick", Logger::KICK, M_debug_kick},
        DebugSwitch{"debug_hold", Logger::HOLD, M_debug_hold},
        DebugSwitch{"debug_dribble", Logger::DRIBBLE, M_debug_dribble},
        DebugSwitch{"debug_pass", Logger::PASS, M_debug_pass},
        DebugSwitch{"debug_cross", Logger::CROSS, M_debug_cross},
        DebugSwitch{"debug_shoot", Logger::SHOOT, M_debug_shoot},
        DebugSwitch{"debug_clear", Logger::CLEAR, M_debug_clear},
        DebugSwitch{"debug_block", Logger::BLOCK, M_debug_block},
        DebugSwitch{"debug_mark", Logger::MARK, M_debug_mark},
        DebugSwitch{"debug_positioning", Logger::POSITIONING, M_debug_positioning},
        DebugSwitch{"debug_role", Logger::ROLE, M_debug_role},
        DebugSwitch{"debug_plan", Logger::PLAN, M_debug_plan},
        DebugSwitch{"debug_team", Logger::TEAM, M_debug_team},
        DebugSwitch{"debug_communication", Logger::COMMUNICATION, M_debug_communication},
        DebugSwitch{"debug_analyzer", Logger::ANALYZER, M_debug_analyzer},
        DebugSwitch{"debug_action_chain", Logger::ACTION_CHAIN, M_debug_action_chain},
    }};
}

}  // namespace tolmo
