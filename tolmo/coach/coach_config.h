// Every option of the coach, with its default and its help text. The agent
// owns one CoachConfig; createParamMap binds each option to its field so
// that the configuration file and the command line overwrite the defaults,
// and check() refuses the values the coach cannot play with. After start-up
// the values are only read.
#ifndef TOLMO_COACH_COACH_CONFIG_H
#define TOLMO_COACH_COACH_CONFIG_H

#include <array>
#include <cstddef>
#include <string>

namespace tolmo {

class ParamMap;

class CoachConfig {
public:
    // One debug flag switch with the debug logger's level bit it controls.
    struct DebugSwitch {
        const char* name;  // the option's long name
        int level;         // a Logger::Level bit
        bool on;           // the option's value
    };

    static constexpr int DEBUG_SWITCH_COUNT = 21;
    using DebugSwitches = std::array<DebugSwitch, DEBUG_SWITCH_COUNT>;

    // The client versions the coach speaks: MIN_VERSION <= v < MAX_VERSION.
    static constexpr double MIN_VERSION = 1.0;
    static constexpr double MAX_VERSION = 15.0;

    // True when version lies in [MIN_VERSION, MAX_VERSION).
    static bool isSupportedVersion(double version)
    {
        return MIN_VERSION <= version && version < MAX_VERSION;
    }

    // The ports that the coach and debug server options may name.
    static constexpr int MIN_PORT = 1;
    static constexpr int MAX_PORT = 65535;

    static bool isValidPort(int port) { return MIN_PORT <= port && port <= MAX_PORT; }

    // The longest team name the server takes.
    static constexpr std::size_t MAX_TEAM_NAME = 15;

    // True when the server can take the name in an init command: 1 to
    // max_length characters, each a letter, a digit or one of
    // + , - . / : ; < = > ? @ [ \ ] ^ _ (no blank, quote or parenthesis).
    static bool isValidTeamName(const std::string& name, std::size_t max_length = MAX_TEAM_NAME);

    CoachConfig();

    // Sets every option to its default.
    void setDefaultParam();

    // Registers the 54 options, in their fixed order, with pointers to this
    // object's fields and their help texts. REQUIRES: this object outlives
    // param_map's use.
    void createParamMap(ParamMap& param_map);

    // Checks the values that the coach cannot play with: a version it does
    // not speak, a port outside 1 to 65535, a team or coach name the server
    // would refuse, a wait, interval, compression level or tile count out of
    // its range, a tired-player rule out of its range. Prints one line for
    // each refused value on the error stream; true when there is none.
    [[nodiscard]] bool check() const;

    // The 21 debug flag switches (debug_system .. debug_action_chain) in
    // option order, each with its level bit and current value.
    DebugSwitches debugSwitches() const;

    const std::string& teamName() const { return M_team_name; }
    double version() const { return M_version; }
    const std::string& coachName() const { return M_coach_name; }
    bool useCoachName() const { return M_use_coach_name; }
    int intervalMSec() const { return M_interval_msec; }
    int serverWaitSeconds() const { return M_server_wait_seconds; }
    const std::string& host() const { return M_host; }
    int port() const { return M_port; }
    int compression() const { return M_compression; }
    bool useEye() const { return M_use_eye; }
    bool hearSay() const { return M_hear_say; }
    bool analyzePlayerType() const { return M_analyze_player_type; }
    bool useAdvise() const { return M_use_advise; }
    bool useFreeform() const { return M_use_freeform; }
    bool useHetero() const { return M_use_hetero; }
    // A teammate counts as tired when his last heard recovery is below the
    // server's recover_init minus this margin.
    double tiredRecoveryMargin() const { return M_tired_recovery_margin; }
    // Tired teammates are replaced from this many cycles before the end of
    // normal time on.
    int tiredWindowCycles() const { return M_tired_window_cycles; }
    bool useTeamGraphic() const { return M_use_team_graphic; }
    const std::string& teamGraphicFile() const { return M_team_graphic_file; }
    int maxTeamGraphicPerCycle() const { return M_max_team_graphic_per_cycle; }
    bool debug() const { return M_debug; }
    const std::string& logDir() const { return M_log_dir; }
    // The log names begin with the start's date and time in this strftime
    // format.
    bool logDated() const { return M_log_dated; }
    const std::string& logDateFormat() const { return M_log_date_format; }
    bool debugServerConnect() const { return M_debug_server_connect; }
    bool debugServerLogging() const { return M_debug_server_logging; }
    const std::string& debugServerHost() const { return M_debug_server_host; }
    int debugServerPort() const { return M_debug_server_port; }
    bool offlineLogging() const { return M_offline_logging; }
    const std::string& offlineLogExt() const { return M_offline_log_ext; }
    // The offline client log's path, to write or to replay; empty: made
    // from log_dir, the team name and offline_log_ext.
    const std::string& offlineLogFile() const { return M_offline_log_file; }
    bool offlineClientMode() const { return M_offline_client_mode; }
    const std::string& debugLogExt() const { return M_debug_log_ext; }
    bool debugSystem() const { return M_debug_system; }
    bool debugSensor() const { return M_debug_sensor; }
    bool debugWorld() const { return M_debug_world; }
    bool debugAction() const { return M_debug_action; }
    bool debugIntercept() const { return M_debug_intercept; }
    bool debugKick() const { return M_debug_kick; }
    bool debugHold() const { return M_debug_hold; }
    bool debugDribble() const { return M_debug_dribble; }
    bool debugPass() const { return M_debug_pass; }
    bool debugCross() const { return M_debug_cross; }
    bool debugShoot() const { return M_debug_shoot; }
    bool debugClear() const { return M_debug_clear; }
    bool debugBlock() const { return M_debug_block; }
    bool debugMark() const { return M_debug_mark; }
    bool debugPositioning() const { return M_debug_positioning; }
    bool debugRole() const { return M_debug_role; }
    bool debugPlan() const { return M_debug_plan; }
    bool debugTeam() const { return M_debug_team; }
    bool debugCommunication() const { return M_debug_communication; }
    bool debugAnalyzer() const { return M_debug_analyzer; }
    bool debugActionChain() const { return M_debug_action_chain; }

private:
    std::string M_team_name;
    double M_version;
    std::string M_coach_name;
    bool M_use_coach_name;
    int M_interval_msec;
    int M_server_wait_seconds;
    std::string M_host;
    int M_port;
    int M_compression;
    bool M_use_eye;
    bool M_hear_say;
    bool M_analyze_player_type;
    bool M_use_advise;
    bool M_use_freeform;
    bool M_use_hetero;
    double M_tired_recovery_margin;
    int M_tired_window_cycles;
    bool M_use_team_graphic;
    std::string M_team_graphic_file;
    int M_max_team_graphic_per_cycle;
    bool M_debug;
    std::string M_log_dir;
    bool M_log_dated;
    std::string M_log_date_format;
    bool M_debug_server_connect;
    bool M_debug_server_logging;
    std::string M_debug_server_host;
    int M_debug_server_port;
    bool M_offline_logging;
    std::string M_offline_log_ext;
    std::string M_offline_log_file;
    bool M_offline_client_mode;
    std::string M_debug_log_ext;
    bool M_debug_system;
    bool M_debug_sensor;
    bool M_debug_world;
    bool M_debug_action;
    bool M_debug_intercept;
    bool M_debug_kick;
    bool M_debug_hold;
    bool M_debug_dribble;
    bool M_debug_pass;
    bool M_debug_cross;
    bool M_debug_shoot;
    bool M_debug_clear;
    bool M_debug_block;
    bool M_debug_mark;
    bool M_debug_positioning;
    bool M_debug_role;
    bool M_debug_plan;
    bool M_debug_team;
    bool M_debug_communication;
    bool M_debug_analyzer;
    bool M_debug_action_chain;
};

}  // namespace tolmo

#endif
