/*
 * Holds the coach's option table: the defaults, the binding of option names to fields, and the
 * test of the resulting values. The constructor fills in the defaults, createParamMap then hands
 * the addresses of those same fields to a ParamMap, and check reads whatever the fields hold when
 * it is called, so it belongs after the options have been read. The debug flags are registered
 * like the other options and also come out of debugSwitches as a table that pairs each with its
 * Logger level. A new option needs a field, a default and a registration here, and a test in check
 * if its range is limited.
 */
#include "tolmo/coach/coach_config.h"

#include <iostream>

#include "tolmo/common/logger.h"
#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

// Prints the refusal of one value: "***ERROR*** coach: NAME VALUE WHY".
template <typename T>
bool refuse(const char* name, const T& value, const char* why)
{
    // The false result lets a caller print and record the failure in one statement, ok =
    // refuse(...). T is a std::string for names and an int or double for numbers, so the value
    // appears as the stream formats it.
    std::cerr << "***ERROR*** coach: " << name << ' ' << value << ' ' << why << std::endl;
    return false;
}

// A character the server takes in a team or coach name: its scan set runs
// from '+' to '_' and over the lower-case letters.
bool isNameCharacter(char c)
{
    // In ASCII the first range takes in the digits, the capitals and signs such as '-' and '_',
    // and ends just before the back quote, which is therefore refused. Blank, quotes, parentheses
    // and '*' lie below '+'. Bytes above 127 fail both ranges whether char is signed or not.
    return ('+' <= c && c <= '_') || ('a' <= c && c <= 'z');
}

}  // namespace

// Serves both names: a team name uses the default limit of 15, while check passes 127 for the
// coach name.
bool CoachConfig::isValidTeamName(const std::string& name, std::size_t max_length)
{
    // The limit is inclusive: with 15, a name of 15 characters passes and one of 16 fails.
    if (name.empty() || name.size() > max_length) {
        return false;
    }
    for (char c : name) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}

CoachConfig::CoachConfig()
{
    // The numeric and bool fields have no initialisers in the class, so this call is what gives
    // them a defined value. A field left out of setDefaultParam would start indeterminate.
    setDefaultParam();
}

// Only assigns to the fields, so pointers already registered by createParamMap stay valid. Calling
// it after the options have been read throws away what they set. The defaults should themselves
// pass check, or a coach started without options would be refused.
void CoachConfig::setDefaultParam()
{
    // Eleven characters, within the 15 that check allows.
    M_team_name = "Quenda_base";
    // Must stay below MAX_VERSION, which is itself excluded: 14.0 passes and 15.0 does not.
    M_version = 14.0;
    M_coach_name = "Coach_base";
    // While this is off, check does not look at the coach name at all.
    M_use_coach_name = false;
    M_interval_msec = 50;
    M_server_wait_seconds = 5;
    M_host = "localhost";
    M_port = 6002;
    // Both -1 and 0 stand for no compression; -1 is also the lowest value that check lets through.
    M_compression = -1;
    M_use_eye = true;
    M_hear_say = true;
    M_analyze_player_type = true;
    M_use_advise = true;
    M_use_freeform = true;
    M_use_hetero = true;
    // With a recover_init of 1.0, for example, a teammate counts as tired once his last heard
    // recovery is below 0.998.
    M_tired_recovery_margin = 0.002;
    // If normal time ended at cycle 6000, for example, tired teammates would be replaced from
    // cycle 5500 on.
    M_tired_window_cycles = 500;
    M_use_team_graphic = false;
    M_team_graphic_file = "";
    M_max_team_graphic_per_cycle = 32;
    M_debug = false;
    M_log_dir = "/tmp";
    M_log_dated = false;
    // Gives fourteen digits for a four-digit year, from year down to second, so dated names sort
    // by time. The trailing dash separates the date from the rest of the name.
    M_log_date_format = "%Y%m%d%H%M%S-";
    M_debug_server_connect = false;
    M_debug_server_logging = false;
    M_debug_server_host = "localhost";
    M_debug_server_port = 6032;
    M_offline_logging = false;
    M_offline_log_ext = ".ocl";
    // Empty means that the path is put together from log_dir, the team name and offline_log_ext; a
    // value set here takes the place of all three.
    M_offline_log_file = "";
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

// The map receives raw pointers into this very object. A copy of the CoachConfig has fields of its
// own that the map does not reach, so register the instance that will be read later. Registering
// does not change any field here.
void CoachConfig::createParamMap(ParamMap& param_map)
{
    // One help text shared by the 21 category switches at the end of the chain.
    constexpr const char* CATEGORY = "a category of the debug log";
    // The whole table is one chained expression, so a new option goes in before the closing
    // semicolon. Each entry gives the long name, the short name or "" for none, the target field
    // and the help text; only team_name, version, host and port have a short name. The flags
    // wrapped in BoolSwitch all default to false, and those that default to true are bound by
    // plain pointer. Keep the debug switches in the same order as in debugSwitches.
    param_map.registrar()
        ("team_name", "t", &M_team_name, "our team's name, as the players give it (1 to 15 characters)")
        ("version", "v", &M_version, "protocol version, 1 <= version < 15")
        ("coach_name", "", &M_coach_name, "coach name sent with the init command (use_coach_name)")
        ("use_coach_name", "", &M_use_coach_name, "send coach_name with the init command")
        ("interval_msec", "", &M_interval_msec, "wait time-out of the client loop in ms (10 or more)")
        ("server_wait_seconds", "", &M_server_wait_seconds,
         "seconds without an answer after which the server counts as gone (1 or more)")
        ("host", "h", &M_host, "the server's host")
        ("port", "p", &M_port, "the server's online coach port (6002; 6000 is the players', 6001 the trainer's)")
        ("compression", "", &M_compression, "zlib compression level 1 to 9; 0 or -1: none")
        ("use_eye", "", &M_use_eye, "ask for the global view every cycle")
        ("hear_say", "", &M_hear_say, "decode our players' say messages")
        ("analyze_player_type", "", &M_analyze_player_type,
         "work out the opponents' player types after their substitutions and tell our players (use_freeform)")
        ("use_advise", "", &M_use_advise,
         "no effect: nothing uses it (read so that older configuration files still work)")
        ("use_freeform", "", &M_use_freeform, "tell our players the opponents' types in free-form messages")
        ("use_hetero", "", &M_use_hetero,
         "give our players heterogeneous types before kick-off and replace tired players later; off: no type "
         "change at all")
        ("tired_recovery_margin", "", &M_tired_recovery_margin,
         "a teammate is tired when his last heard recovery is below the server's recover_init minus this "
         "(0 to 1)")
        ("tired_window_cycles", "", &M_tired_window_cycles,
         "tired teammates are replaced from this many cycles before the end of normal time on (0 or more)")
        ("use_team_graphic", "", &M_use_team_graphic, "send the team graphic before kick-off")
        ("team_graphic_file", "", &M_team_graphic_file, "XPM file of the team graphic; empty: the built-in logo")
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle,
         "team graphic tiles sent per coach time at most (1 or more)")
        ("debug", "", BoolSwitch(&M_debug), "write the debug log of the categories below")
        ("log_dir", "", &M_log_dir, "directory of the log files; it must exist")
        ("log_dated", "", BoolSwitch(&M_log_dated), "begin the log names with the date and time of the start")
        ("log_date_format", "", &M_log_date_format, "strftime format of that date")
        ("debug_server_connect", "", BoolSwitch(&M_debug_server_connect),
         "send each cycle's drawings to a debug server")
        ("debug_server_logging", "", BoolSwitch(&M_debug_server_logging),
         "write each cycle's drawings to the debug-server file (.dcl) in log_dir")
        ("debug_server_host", "", &M_debug_server_host, "the debug server's host")
        ("debug_server_port", "", &M_debug_server_port, "the debug server's port (UDP)")
        ("offline_logging", "", BoolSwitch(&M_offline_logging), "write the offline client log, for a replay")
        ("offline_log_ext", "", &M_offline_log_ext, "extension of the offline client log")
        ("offline_log_file", "", &M_offline_log_file,
         "path of the offline client log to write or to replay; empty: made from log_dir, the team name and "
         "offline_log_ext")
        ("offline_client_mode", "", BoolSwitch(&M_offline_client_mode),
         "replay the offline client log instead of connecting")
        ("debug_log_ext", "", &M_debug_log_ext, "extension of the debug log")
        ("debug_system", "", BoolSwitch(&M_debug_system), CATEGORY)
        ("debug_sensor", "", BoolSwitch(&M_debug_sensor), CATEGORY)
        ("debug_world", "", BoolSwitch(&M_debug_world), CATEGORY)
        ("debug_action", "", BoolSwitch(&M_debug_action), CATEGORY)
        ("debug_intercept", "", BoolSwitch(&M_debug_intercept), CATEGORY)
        ("debug_kick", "", BoolSwitch(&M_debug_kick), CATEGORY)
        ("debug_hold", "", BoolSwitch(&M_debug_hold), CATEGORY)
        ("debug_dribble", "", BoolSwitch(&M_debug_dribble), CATEGORY)
        ("debug_pass", "", BoolSwitch(&M_debug_pass), CATEGORY)
        ("debug_cross", "", BoolSwitch(&M_debug_cross), CATEGORY)
        ("debug_shoot", "", BoolSwitch(&M_debug_shoot), CATEGORY)
        ("debug_clear", "", BoolSwitch(&M_debug_clear), CATEGORY)
        ("debug_block", "", BoolSwitch(&M_debug_block), CATEGORY)
        ("debug_mark", "", BoolSwitch(&M_debug_mark), CATEGORY)
        ("debug_positioning", "", BoolSwitch(&M_debug_positioning), CATEGORY)
        ("debug_role", "", BoolSwitch(&M_debug_role), CATEGORY)
        ("debug_plan", "", BoolSwitch(&M_debug_plan), CATEGORY)
        ("debug_team", "", BoolSwitch(&M_debug_team), CATEGORY)
        ("debug_communication", "", BoolSwitch(&M_debug_communication), CATEGORY)
        ("debug_analyzer", "", BoolSwitch(&M_debug_analyzer), CATEGORY)
        ("debug_action_chain", "", BoolSwitch(&M_debug_action_chain), CATEGORY);
}

// Runs through all the tests instead of stopping at the first failure, so one start shows every
// refused value. ok is only ever turned to false after its initialisation, hence a later success
// cannot hide an earlier refusal. It changes no field: out-of-range values are reported, not
// corrected.
bool CoachConfig::check() const
{
    bool ok = true;
    // A NaN version is refused too, because both comparisons of the range test are false for it.
    if (!isSupportedVersion(M_version)) {
        std::cerr << "Unsupported client version: " << M_version << std::endl;
        ok = false;
    }
    // The brackets in the message make an empty name visible as [] and show blanks at either end.
    if (!isValidTeamName(M_team_name)) {
        ok = refuse("team_name", "[" + M_team_name + "]",
                    "cannot be sent: the server takes 1 to 15 letters, digits or signs among "
                    "+ , - . / : ; < = > ? @ [ \\ ] ^ _ (no blank, quote or parenthesis)");
    }
    constexpr std::size_t MAX_COACH_NAME = 127;
    // The name is tested only if it is switched on and not empty. An empty coach name is accepted
    // here, and a bad one does no harm to the result while use_coach_name is off.
    if (M_use_coach_name && !M_coach_name.empty() && !isValidTeamName(M_coach_name, MAX_COACH_NAME)) {
        ok = refuse("coach_name", "[" + M_coach_name + "]",
                    "cannot be sent: the server takes 1 to 127 characters of those a team name may have");
    }
    // A port outside the range would be wrapped into another one.
    const struct {
        const char* name;
        int value;
    } ports[] = {
        {"port", M_port},
        {"debug_server_port", M_debug_server_port},
    };
    // Both ports are tested whatever the other options say, so a bad debug_server_port is refused
    // even when debug_server_connect is off.
    for (const auto& port : ports) {
        // For example, 71538 cut to 16 bits would become 6002, a valid port that nobody asked for.
        if (!isValidPort(port.value)) {
            // The limits are printed from the constants, so the text follows a change of MIN_PORT
            // or MAX_PORT.
            std::cerr << "***ERROR*** coach: " << port.name << " " << port.value << " is out of range ("
                      << MIN_PORT << " to " << MAX_PORT << ")" << std::endl;
            ok = false;
        }
    }
    // The client loop cannot wait less than 10 ms.
    if (M_interval_msec < 10) {
        ok = refuse("interval_msec", M_interval_msec, "is out of range (10 or more)");
    }
    if (M_server_wait_seconds < 1) {
        ok = refuse("server_wait_seconds", M_server_wait_seconds, "is out of range (1 or more)");
    }
    // Accepts -1 to 9, so -2 and 10 are the nearest refused values.
    if (M_compression < -1 || 9 < M_compression) {
        ok = refuse("compression", M_compression, "is out of range (1 to 9; 0 or -1: none)");
    }
    if (M_max_team_graphic_per_cycle < 1) {
        ok = refuse("max_team_graphic_per_cycle", M_max_team_graphic_per_cycle, "is out of range (1 or more)");
    }
    // Written as a negated range so that NaN is refused: each comparison with NaN is false, and
    // testing for "below 0 or above 1" would let it pass. Both ends, 0 and 1, are allowed.
    if (!(0.0 <= M_tired_recovery_margin && M_tired_recovery_margin <= 1.0)) {
        ok = refuse("tired_recovery_margin", M_tired_recovery_margin, "is out of range (0 to 1)");
    }
    // 0 is allowed and puts the start of the replacements at the end of normal time.
    if (M_tired_window_cycles < 0) {
        ok = refuse("tired_window_cycles", M_tired_window_cycles, "is out of range (0 or more)");
    }
    return ok;
}

// Returns a snapshot by value: the on flags are copied at the call and do not follow later changes
// of the fields. The name pointers refer to string literals and stay valid after the config is
// gone.
CoachConfig::DebugSwitches CoachConfig::debugSwitches() const
{
    // The outer braces are for std::array and the inner ones for the array inside it. With more
    // entries than DEBUG_SWITCH_COUNT this does not compile, but with fewer the rest would
    // silently be entries with a null name, level 0 and off, so change the count together with the
    // list.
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
