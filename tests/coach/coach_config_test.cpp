/*
 * Pins the coach's options from two sides: the names, order, defaults and bounds on the command
 * line, and the accessors that hand the values to the coach. createParamMap links a ParamMap to a
 * CoachConfig, so parsing into the map changes what the config's accessors return. Hence the tests
 * register first, parse next and read last. The plain tests work with a config and its map alone,
 * while the CoachOptionsTest fixture adds a map of system options and replays the start-up order,
 * in which one command line is parsed against both maps around the reading of a configuration
 * file.
 */
#include "tolmo/coach/coach_config.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tolmo/common/logger.h"
#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace tolmo {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The order matters, not just the names. These entries follow the 33 other options in the printed
// list, and entry i belongs to logger bit 1 << i: "debug_system" is entry 0 and bit 1,
// "debug_kick" is entry 5 and bit 32. The loops below index this table up to
// CoachConfig::DEBUG_SWITCH_COUNT, so a new switch needs its name here at the same position, or
// they would read past the end.
const char* const DEBUG_NAMES[] = {
    "debug_system",      "debug_sensor", "debug_world",       "debug_action",    "debug_intercept",
    "debug_kick",        "debug_hold",   "debug_dribble",     "debug_pass",      "debug_cross",
    "debug_shoot",       "debug_clear",  "debug_block",       "debug_mark",      "debug_positioning",
    "debug_role",        "debug_plan",   "debug_team",        "debug_communication",
    "debug_analyzer",    "debug_action_chain",
};

// Splits at newlines and drops them. A final newline adds no empty entry, while blank lines inside
// the text are kept: "a\n\nb\n" gives "a", "" and "b". The help test depends on both, since it
// finds the blank lines between sections by index.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream is(text);
    std::string line;
    while (std::getline(is, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(CoachConfig, RegistersAllOptionsInOrderWithTheirDefaults)
{
    CoachConfig config;
    ParamMap map("Coach options");
    // Registration itself has to be silent, so the capture covers createParamMap alone. Google
    // Test allows one stderr capture at a time, so each one here is ended before the next begins.
    CaptureStderr();
    config.createParamMap(map);
    EXPECT_EQ(GetCapturedStderr(), "");

    // One line for each option: name, tab, value. The output shows how a value is held: text is
    // quoted even when empty, a bool that takes a value prints true or false, and a bare switch
    // prints on or off. The whole text is compared at once, so a changed default, a renamed option
    // or a swapped pair fails the test.
    std::string expected =
        "team_name\t\"Quenda_base\"\n"
        "version\t14\n"
        "coach_name\t\"Coach_base\"\n"
        "use_coach_name\tfalse\n"
        "interval_msec\t50\n"
        "server_wait_seconds\t5\n"
        "host\t\"localhost\"\n"
        "port\t6002\n"
        "compression\t-1\n"
        "use_eye\ttrue\n"
        "hear_say\ttrue\n"
        "analyze_player_type\ttrue\n"
        "use_advise\ttrue\n"
        "use_freeform\ttrue\n"
        "use_hetero\ttrue\n"
        "tired_recovery_margin\t0.002\n"
        "tired_window_cycles\t500\n"
        "use_team_graphic\tfalse\n"
        "team_graphic_file\t\"\"\n"
        "max_team_graphic_per_cycle\t32\n"
        "debug\toff\n"
        "log_dir\t\"/tmp\"\n"
        "log_dated\toff\n"
        "log_date_format\t\"%Y%m%d%H%M%S-\"\n"
        "debug_server_connect\toff\n"
        "debug_server_logging\toff\n"
        "debug_server_host\t\"localhost\"\n"
        "debug_server_port\t6032\n"
        "offline_logging\toff\n"
        "offline_log_ext\t\".ocl\"\n"
        "offline_log_file\t\"\"\n"
        "offline_client_mode\toff\n"
        "debug_log_ext\t\".log\"\n";
    for (const char* name : DEBUG_NAMES) {
        expected += std::string(name) + "\toff\n";
    }
    std::ostringstream os;
    map.printValues(os);
    EXPECT_EQ(os.str(), expected);
    // 33 options spelled out above plus the 21 debug switches.
    EXPECT_EQ(map.parameters().size(), 54u);

    // The value kinds: a switch prints on/off, so it is told apart above;
    // every entry says in the help what it does.
    for (const ParamMap::ParamPtr& param : map.parameters()) {
        EXPECT_NE(param->description(), "") << param->longName();
    }
    // use_advise is still accepted on the command line, but its help must open with these ten
    // characters to tell the user that setting it changes nothing.
    EXPECT_EQ(map.findLongName("use_advise")->description().compare(0, 10, "no effect:"), 0);
}

// The values the coach cannot play with are refused, each with its line;
// the bounds themselves are taken.
TEST(CoachConfig, CheckRefusesWhatTheCoachCannotPlayWith)
{
    struct Row {
        std::vector<std::string> args;
        const char* err;  // a line that the check prints; empty: accepted
    };
    const Row rows[] = {
        {{}, ""},
        {{"--interval_msec", "10", "--server_wait_seconds", "1", "--compression", "-1",
          "--max_team_graphic_per_cycle", "1", "--tired_recovery_margin", "0", "--tired_window_cycles", "0"}, ""},
        {{"--compression", "9", "--tired_recovery_margin", "1", "-t", "a.b-c_d+e[f]/:;", "-p", "65535"}, ""},
        {{"--coach_name", "two words"}, ""},  // not sent without use_coach_name
        {{"--interval_msec", "9"}, "***ERROR*** coach: interval_msec 9 is out of range (10 or more)"},
        {{"--server_wait_seconds", "0"}, "***ERROR*** coach: server_wait_seconds 0 is out of range (1 or more)"},
        {{"--compression", "-2"}, "***ERROR*** coach: compression -2 is out of range (1 to 9; 0 or -1: none)"},
        {{"--max_team_graphic_per_cycle", "0"},
         "***ERROR*** coach: max_team_graphic_per_cycle 0 is out of range (1 or more)"},
        {{"--tired_recovery_margin", "1.5"}, "***ERROR*** coach: tired_recovery_margin 1.5 is out of range (0 to 1)"},
        {{"--tired_window_cycles", "-5"}, "***ERROR*** coach: tired_window_cycles -5 is out of range (0 or more)"},
        {{"-t", ""}, "***ERROR*** coach: team_name [] cannot be sent"},
        {{"-t", "with\"quote"}, "***ERROR*** coach: team_name [with\"quote] cannot be sent"},
        {{"-t", "(paren)"}, "***ERROR*** coach: team_name [(paren)] cannot be sent"},
        {{"-t", "A234567890123456"}, "***ERROR*** coach: team_name [A234567890123456] cannot be sent"},
        {{"--use_coach_name", "on", "--coach_name", "two words"},
         "***ERROR*** coach: coach_name [two words] cannot be sent"},
        {{"-v", "15"}, "Unsupported client version: 15"},
        {{"--debug_server_port", "0"}, "***ERROR*** coach: debug_server_port 0 is out of range (1 to 65535)"},
    };
    // Config and map are new for each row, so a value set by one row cannot reach the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        CoachConfig config;
        ParamMap map;
        config.createParamMap(map);
        CmdLineParser parser(std::list<std::string>(row.args.begin(), row.args.end()));
        // Out-of-range values still parse: the parser only converts the text, and judging the
        // number is left to check(). Parsing comes before the capture starts, so a fatal failure
        // here does not leave a capture open.
        ASSERT_TRUE(parser.parse(map));
        CaptureStderr();
        const bool ok = config.check();
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(ok, std::string(row.err).empty());
        // find() with an empty string returns 0, so for accepted rows this line proves nothing and
        // the newline count of 0 below is what shows that check() stayed silent. For refused rows
        // the message must stand at the very start, and a count of 1 rules out a second complaint.
        EXPECT_EQ(err.find(row.err), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), ok ? 0 : 1) << err;
    }
}

TEST(CoachConfig, NewConfigReadsTheDefaults)
{
    // No map is ever attached, so these values must come from constructing the config. A default
    // that was set only during registration would pass the printed list above and fail here.
    const CoachConfig config;
    EXPECT_EQ(config.teamName(), "Quenda_base");
    EXPECT_DOUBLE_EQ(config.version(), 14.0);
    EXPECT_EQ(config.coachName(), "Coach_base");
    EXPECT_FALSE(config.useCoachName());
    EXPECT_EQ(config.intervalMSec(), 50);
    EXPECT_EQ(config.serverWaitSeconds(), 5);
    EXPECT_EQ(config.host(), "localhost");
    EXPECT_EQ(config.port(), 6002);
    EXPECT_EQ(config.compression(), -1);
    EXPECT_TRUE(config.useEye());
    EXPECT_TRUE(config.hearSay());
    EXPECT_TRUE(config.useFreeform());
    EXPECT_FALSE(config.useTeamGraphic());
    EXPECT_EQ(config.teamGraphicFile(), "");
    EXPECT_EQ(config.maxTeamGraphicPerCycle(), 32);
    EXPECT_FALSE(config.debug());
    EXPECT_EQ(config.logDir(), "/tmp");
    EXPECT_EQ(config.debugServerHost(), "localhost");
    EXPECT_EQ(config.debugServerPort(), 6032);
    EXPECT_EQ(config.offlineLogExt(), ".ocl");
    EXPECT_EQ(config.debugLogExt(), ".log");
    for (const CoachConfig::DebugSwitch& sw : config.debugSwitches()) {
        EXPECT_FALSE(sw.on) << sw.name;
    }
}

TEST(CoachConfig, OnlyFourOptionsHaveShortNames)
{
    CoachConfig config;
    ParamMap map;
    config.createParamMap(map);
    // The count and the lookups work together: the loop below finds four different short names,
    // and the total of 4 leaves no room for a fifth. An added short name therefore has to be
    // entered here on purpose.
    int with_short = 0;
    for (const ParamMap::ParamPtr& param : map.parameters()) {
        with_short += param->shortName().empty() ? 0 : 1;
    }
    EXPECT_EQ(with_short, 4);
    const std::pair<const char*, const char*> names[] = {
        {"t", "team_name"}, {"v", "version"}, {"h", "host"}, {"p", "port"}};
    for (const auto& name : names) {
        ASSERT_NE(map.findShortName(name.first), nullptr) << name.first;
        EXPECT_EQ(map.findShortName(name.first)->longName(), name.second);
    }
}

TEST(CoachConfig, EveryAccessorReadsItsOwnOption)
{
    CoachConfig config;
    ParamMap map("Coach options");
    config.createParamMap(map);

    // Every value here differs from its default, so an option that never reached its member would
    // show up below as the old value. Two spellings of booleans are mixed: those such as --use_eye
    // take a value ("off"), while switches such as --debug stand alone and turn on by being
    // present.
    std::list<std::string> args = {
        "-t", "Team", "-v", "13.5", "--coach_name", "aux", "--use_coach_name", "on",
        "--interval_msec", "20", "--server_wait_seconds", "9", "-h", "server", "-p", "6010",
        "--compression", "5", "--use_eye", "off", "--hear_say", "off",
        "--analyze_player_type", "off", "--use_advise", "off", "--use_freeform", "off",
        "--use_hetero", "off", "--tired_recovery_margin", "0.05", "--tired_window_cycles", "800",
        "--use_team_graphic", "on", "--team_graphic_file", "tg.xpm",
        "--max_team_graphic_per_cycle", "8", "--debug", "--log_dir", "/var/log", "--log_dated",
        "--log_date_format", "%F-",
        "--debug_server_connect", "--debug_server_logging", "--debug_server_host", "viewer",
        "--debug_server_port", "6040", "--offline_logging", "--offline_log_ext", ".o",
        "--offline_log_file", "game.ocl",
        "--offline_client_mode", "--debug_log_ext", ".l"};
    for (const char* name : DEBUG_NAMES) {
        args.push_back(std::string("--") + name);
    }
    CmdLineParser parser(args);
    CaptureStderr();
    EXPECT_TRUE(parser.parse(map));
    EXPECT_EQ(GetCapturedStderr(), "");
    // All 33 options in the list and the 21 debug switches must be counted as parsed. An option
    // missing from the list above would lower the number, so this also keeps the test complete
    // when options are added.
    EXPECT_EQ(parser.parsedOptionNames().size(), 54u);

    EXPECT_EQ(config.teamName(), "Team");
    EXPECT_DOUBLE_EQ(config.version(), 13.5);
    EXPECT_EQ(config.coachName(), "aux");
    EXPECT_TRUE(config.useCoachName());
    EXPECT_EQ(config.intervalMSec(), 20);
    EXPECT_EQ(config.serverWaitSeconds(), 9);
    EXPECT_EQ(config.host(), "server");
    EXPECT_EQ(config.port(), 6010);
    EXPECT_EQ(config.compression(), 5);
    EXPECT_FALSE(config.useEye());
    EXPECT_FALSE(config.hearSay());
    EXPECT_FALSE(config.analyzePlayerType());
    EXPECT_FALSE(config.useAdvise());
    EXPECT_FALSE(config.useFreeform());
    EXPECT_FALSE(config.useHetero());
    EXPECT_DOUBLE_EQ(config.tiredRecoveryMargin(), 0.05);
    EXPECT_EQ(config.tiredWindowCycles(), 800);
    EXPECT_TRUE(config.useTeamGraphic());
    EXPECT_EQ(config.teamGraphicFile(), "tg.xpm");
    EXPECT_EQ(config.maxTeamGraphicPerCycle(), 8);
    EXPECT_TRUE(config.debug());
    EXPECT_EQ(config.logDir(), "/var/log");
    EXPECT_TRUE(config.logDated());
    EXPECT_EQ(config.logDateFormat(), "%F-");
    EXPECT_TRUE(config.debugServerConnect());
    EXPECT_TRUE(config.debugServerLogging());
    EXPECT_EQ(config.debugServerHost(), "viewer");
    EXPECT_EQ(config.debugServerPort(), 6040);
    EXPECT_TRUE(config.offlineLogging());
    EXPECT_EQ(config.offlineLogExt(), ".o");
    EXPECT_EQ(config.offlineLogFile(), "game.ocl");
    EXPECT_TRUE(config.offlineClientMode());
    EXPECT_EQ(config.debugLogExt(), ".l");
    // The accessors are listed in the order of DEBUG_NAMES, so that the index in the loop below
    // names the right option when one fails.
    const bool debug_values[] = {
        config.debugSystem(),      config.debugSensor(),  config.debugWorld(),
        config.debugAction(),      config.debugIntercept(), config.debugKick(),
        config.debugHold(),        config.debugDribble(), config.debugPass(),
        config.debugCross(),       config.debugShoot(),   config.debugClear(),
        config.debugBlock(),       config.debugMark(),    config.debugPositioning(),
        config.debugRole(),        config.debugPlan(),    config.debugTeam(),
        config.debugCommunication(), config.debugAnalyzer(), config.debugActionChain(),
    };
    for (int i = 0; i < CoachConfig::DEBUG_SWITCH_COUNT; ++i) {
        EXPECT_TRUE(debug_values[i]) << DEBUG_NAMES[i];
    }

    // setDefaultParam brings every option back.
    config.setDefaultParam();
    std::ostringstream reset;
    map.printValues(reset);
    CoachConfig fresh;
    ParamMap fresh_map;
    fresh.createParamMap(fresh_map);
    std::ostringstream expected;
    fresh_map.printValues(expected);
    EXPECT_EQ(reset.str(), expected.str());
}

TEST(CoachConfig, DebugSwitchesFollowOptionOrderWithLoggerBits)
{
    CoachConfig config;
    ParamMap map;
    config.createParamMap(map);
    // The switches are given out of order on purpose: kick, action_chain, system are entries 5, 20
    // and 0. The result must still come in option order, with just those three turned on.
    CmdLineParser parser(std::list<std::string>{"--debug_kick", "--debug_action_chain", "--debug_system"});
    ASSERT_TRUE(parser.parse(map));

    const CoachConfig::DebugSwitches switches = config.debugSwitches();
    const int levels[] = {
        Logger::SYSTEM, Logger::SENSOR,  Logger::WORLD,  Logger::ACTION,   Logger::INTERCEPT,
        Logger::KICK,   Logger::HOLD,    Logger::DRIBBLE, Logger::PASS,    Logger::CROSS,
        Logger::SHOOT,  Logger::CLEAR,   Logger::BLOCK,  Logger::MARK,     Logger::POSITIONING,
        Logger::ROLE,   Logger::PLAN,    Logger::TEAM,   Logger::COMMUNICATION,
        Logger::ANALYZER, Logger::ACTION_CHAIN,
    };
    for (int i = 0; i < CoachConfig::DEBUG_SWITCH_COUNT; ++i) {
        SCOPED_TRACE(DEBUG_NAMES[i]);
        EXPECT_STREQ(switches[i].name, DEBUG_NAMES[i]);
        // Two checks on one value: 1 << i ties the bit to the position, and levels[i] ties it to
        // the Logger constant. For "debug_action_chain", i is 20 and both must give 1048576. A
        // switch inserted in the middle of the options without moving the logger's bits would fail
        // here.
        EXPECT_EQ(switches[i].level, 1 << i);
        EXPECT_EQ(switches[i].level, levels[i]);
        const std::string name = DEBUG_NAMES[i];
        EXPECT_EQ(switches[i].on,
                  name == "debug_kick" || name == "debug_action_chain" || name == "debug_system");
    }
    // The debug flags are separate from the "debug" switch itself.
    EXPECT_FALSE(config.debug());
}

// The start-up sequence of the coach: system options first, then the
// configuration file, then the command line against the coach options.
class CoachOptionsTest : public testing::Test {
protected:
    CoachOptionsTest()
    {
        // The map is handed the addresses of M_help and M_coach_config, so parsing writes straight
        // into the fixture's members.
        M_system_map.registrar()
            ("help", "", BoolSwitch(&M_help), "print help message.")
            ("coach-config", "", &M_coach_config, "specifies coach config file.");
        M_config.createParamMap(M_coach_map);
    }

    // The same command line is parsed twice. The first pass is needed to learn the config file's
    // path; the second comes after the file, so its values overwrite those of the file. Each pass
    // meets options that belong to the other map, and the parse results are not looked at. A
    // config file that cannot be read does not stop the sequence either. A path set by one call
    // stays in M_coach_config for later calls in the same test.
    void readOptions(std::list<std::string> args)
    {
        CmdLineParser parser(args);
        parser.parse(M_system_map);
        if (!M_coach_config.empty()) {
            ConfFileParser(M_coach_config, ":=", "").parse(M_coach_map);
        }
        parser.parse(M_coach_map);
    }

    // The variables and the config come before the maps that refer to them. Members are destroyed
    // in reverse order, so the maps go first.
    bool M_help = false;
    std::string M_coach_config;
    CoachConfig M_config;
    ParamMap M_system_map{"System options"};
    ParamMap M_coach_map{"Coach options"};
};

TEST_F(CoachOptionsTest, HelpListsSystemAndCoachOptions)
{
    readOptions({"--help"});
    ASSERT_TRUE(M_help);

    std::ostringstream os;
    M_system_map.printHelp(os, true);
    M_coach_map.printHelp(os, true);
    const std::vector<std::string> lines = splitLines(os.str());

    // W is the longest system head plus one.
    const std::string help_head = "  --help (=on)";
    const std::string config_head = "  --coach-config <Value> (=\"\")";
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " System options:");
    EXPECT_EQ(lines[2], help_head + std::string(config_head.size() + 1 - help_head.size(), ' ') +
                            "print help message. ");
    EXPECT_EQ(lines[3], config_head + " specifies coach config file. ");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], " Coach options:");
    // Each coach option heads a line of its own, in order, and is followed
    // by its help text (wrapped onto lines that start with blanks).
    std::vector<std::string> heads;
    for (std::size_t i = 6; i < lines.size(); ++i) {
        if (lines[i].compare(0, 4, "  --") == 0) {
            // Cuts the option's name out of its head line. The search for a blank starts at 4 to
            // skip the two leading ones: in "  --team_name [ -t ]" it stops at 13, and 13 - 2 = 11
            // characters from position 2 give "--team_name".
            heads.push_back(lines[i].substr(2, lines[i].find(' ', 4) - 2));
            // A line that ended in ")" would be a head with its default value and no help text
            // beside it.
            EXPECT_NE(lines[i].back(), ')') << lines[i];
        } else {
            EXPECT_EQ(lines[i].compare(0, 10, std::string(10, ' ')), 0) << lines[i];
        }
    }
    ASSERT_EQ(heads.size(), 54u);
    EXPECT_EQ(heads[0], "--team_name");
    EXPECT_EQ(heads[7], "--port");
    EXPECT_EQ(heads.back(), "--debug_action_chain");
    const std::string team_head = "  --team_name [ -t ] <Value> (=\"Quenda_base\")  our team's name";
    EXPECT_EQ(lines[6].compare(0, team_head.size(), team_head), 0) << lines[6];
}

// The accepted range is 1 up to, but not including, 15. Rounding to a whole number first would get
// two rows wrong: 14.999 would become 15 and be refused, and 0.99 would become 1 and be accepted.
// NaN compares false with everything, so the check must ask whether the value lies inside the
// range; asking whether it lies outside would let NaN through.
TEST_F(CoachOptionsTest, VersionRangeIsCheckedOnTheDouble)
{
    struct Row {
        const char* text;
        bool supported;
    };
    const Row rows[] = {
        {"14.5", true}, {"1", true},  {"7", true},    {"14.999", true},
        {"15", false},  {"0.99", false}, {"-14", false}, {"nan", false}, {"inf", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Repeated calls work on the same config: each one overwrites the version left by the row
        // before. No config file is named, so only the command line plays a part.
        readOptions({"-v", row.text});
        EXPECT_EQ(CoachConfig::isSupportedVersion(M_config.version()), row.supported);
    }
    readOptions({"--version", "14.5"});
    EXPECT_DOUBLE_EQ(M_config.version(), 14.5);
}

TEST_F(CoachOptionsTest, CommandLineWinsOverConfigFile)
{
    const std::string path = std::string(TOLMO_TEST_DATA_DIR) + "/coach/coach_options.conf";
    CaptureStderr();
    // --port stands before --coach-config and -t after it, yet both must win over the file. What
    // counts is that the whole command line is applied again after the file, not where an option
    // stands in it.
    readOptions({"--port", "6200", "--coach-config", path, "-t", "FromCommandLine"});
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(M_coach_config, path);
    EXPECT_EQ(M_config.port(), 6200);
    EXPECT_EQ(M_config.teamName(), "FromCommandLine");
    // Keys that only the file sets keep the file's value.
    EXPECT_EQ(M_config.host(), "fileserver");
    EXPECT_TRUE(M_config.debug());
    EXPECT_FALSE(M_config.useEye());
    EXPECT_EQ(M_config.compression(), -1);
}

TEST_F(CoachOptionsTest, MissingConfigFileIsReported)
{
    CaptureStderr();
    readOptions({"--coach-config", "/nonexistent_dir_for_coach_test/coach.conf"});
    // The comparison is exact, so the unreadable file must give this one line and nothing else.
    // The run then goes on with the defaults, as the two checks below show.
    EXPECT_EQ(GetCapturedStderr(),
              "***ERROR*** ConfFileParser. Failed to open config file "
              "[/nonexistent_dir_for_coach_test/coach.conf]\n");
    EXPECT_EQ(M_config.port(), 6002);
    EXPECT_EQ(M_config.teamName(), "Quenda_base");
}

}  // namespace
}  // namespace tolmo
