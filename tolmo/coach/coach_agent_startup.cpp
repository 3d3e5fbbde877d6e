// CoachAgent's start and finish: the options, connecting and the init
// command, the server's init reply, the offline client log and the debug
// log, the setting commands, and the goodbye.
#include "tolmo/coach/coach_agent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/coach/coach_command.h"
#include "tolmo/common/logger.h"
#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

// log_dir, a "/" unless it is empty or ends in one, the log name (the date
// stamp, if any, and the team name), "-coach" and the extension.
std::string logPathIn(const std::string& dir, const std::string& log_name, const std::string& ext)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + log_name + "-coach" + ext;
}

// The local date and time of now in the strftime format; empty when it
// does not fit 255 characters.
std::string dateStamp(const std::string& format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (format.empty() || localtime_r(&now, &local) == nullptr) {
        return std::string();
    }
    char text[256];
    const std::size_t n = std::strftime(text, sizeof(text), format.c_str(), &local);
    return std::string(text, n);
}

bool isOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

// Reports what no option took from the command line: an option that no map
// knows (with the name it most likely misspells), and an argument that
// belongs to no option. An argument right after an option that stayed is
// taken for its value and not reported again; an option that a map knows
// stayed because its value was refused, which its parser reported. True
// when there is nothing to report.
bool reportUnusedArguments(const CmdLineParser& parser, const ParamMap& system_map, const ParamMap& coach_map)
{
    bool ok = true;
    bool after_option = false;
    for (const std::string& arg : parser.remainingArgs()) {
        if (!isOption(arg)) {
            if (!after_option) {
                std::cerr << "***ERROR*** coach: unexpected argument [" << arg << "]" << std::endl;
                ok = false;
            }
            after_option = false;
            continue;
        }
        after_option = true;
        const bool is_long = arg.compare(0, 2, "--") == 0;
        const std::string name = arg.substr(is_long ? 2 : 1);
        const bool known = is_long ? (system_map.findLongName(name) || coach_map.findLongName(name))
                                   : (system_map.findShortName(name) || coach_map.findShortName(name));
        if (known || name.empty()) {
            ok = false;  // reported by the parser
            continue;
        }
        std::cerr << "***ERROR*** coach: unknown option [" << arg << "]";
        std::string suggestion = coach_map.suggestLongName(name);
        if (suggestion.empty()) suggestion = system_map.suggestLongName(name);
        if (!suggestion.empty()) {
            std::cerr << " (did you mean --" << suggestion << "?)";
        }
        std::cerr << std::endl;
        ok = false;
    }
    return ok;
}

// Whether the logs that the options ask for can be written in log_dir. A
// missing directory is found here, before anything is sent, rather than
// when the server has accepted the coach.
bool checkLogDir(const CoachConfig& config)
{
    const bool writes_there = (config.offlineLogging() && config.offlineLogFile().empty() && !config.offlineClientMode())
        || config.debug() || config.debugServerLogging();
    if (!writes_there) {
        return true;
    }
    const std::string dir = config.logDir().empty() ? "." : config.logDir();
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(dir.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "***ERROR*** coach: log_dir [" << config.logDir()
                  << "] is no directory that the coach can write in (the coach does not create it)" << std::endl;
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Options

bool CoachAgent::initImpl(CmdLineParser& cmd_parser)
{
    bool help = false;
    std::string coach_config_file;

    ParamMap system_param_map("System options");
    system_param_map.registrar()
        ("help", "", BoolSwitch(&help), "print this help and exit.")
        ("coach-config", "", &coach_config_file, "read options from this file first; the command line wins.");

    ParamMap coach_param_map("Coach options");
    M_config.createParamMap(coach_param_map);
    addOptions(coach_param_map);

    cmd_parser.parse(system_param_map);

    if (help) {
        // The banner is out already (SoccerAgent::init).
        system_param_map.printHelp(std::cout, true);
        coach_param_map.printHelp(std::cout, true);
        // Asking for help is no failure.
        M_impl->M_help_shown = true;
        return false;
    }

    // Every mistake is reported before the start stops, so that one run
    // shows them all.
    bool ok = true;
    if (!coach_config_file.empty()) {
        ConfFileParser conf_parser(coach_config_file, ":=", "");
        ok = conf_parser.parse(coach_param_map);
    }

    // After the file, so that the command line wins.
    cmd_parser.parse(coach_param_map);
    ok = cmd_parser.errorCount() == 0 && ok;
    ok = reportUnusedArguments(cmd_parser, system_param_map, coach_param_map) && ok;
    ok = M_config.check() && ok;
    ok = ok && checkLogDir(M_config);
    if (!ok) {
        std::cerr << "coach: ***ERROR*** stopped before connecting: the options above were refused"
                  << " (--help lists every option)" << std::endl;
        return false;
    }

    if (M_config.logDated()) {
        M_impl->M_log_stamp = dateStamp(M_config.logDateFormat());
    }
    M_worldmodel.setAnalyzePlayerType(M_config.analyzePlayerType());
    M_impl->setDebugFlags();

    if (M_config.offlineClientMode()) {
        client()->setClientMode(BasicClient::OFFLINE);
    }
    return true;
}

void CoachAgent::Impl::setDebugFlags()
{
    if (!config().debug()) {
        return;
    }
    for (const CoachConfig::DebugSwitch& flag : config().debugSwitches()) {
        dlog.setLogFlag(&M_current_time, flag.level, flag.on);
    }
}

// ---------------------------------------------------------------------------
// Start

bool CoachAgent::handleStart()
{
    if (!client()) {
        return false;
    }
    if (M_config.host().empty()) {
        std::cerr << M_config.teamName() << " coach: ***ERROR*** coach: server host name is empty"
                  << std::endl;
        M_impl->markNotAlive();
        return false;
    }
    if (!client()->connectTo(M_config.host().c_str(), M_config.port(), M_config.intervalMSec())) {
        std::cerr << M_config.teamName() << " coach: ***ERROR*** Failed to connect." << std::endl;
        M_impl->markNotAlive();
        return false;
    }
    if (M_config.offlineLogging() && !M_impl->openOfflineLog()) {
        return false;
    }
    // A failed send has marked the client not alive; the loop then ends.
    M_impl->sendInitCommand();
    return true;
}

bool CoachAgent::handleStartOffline()
{
    if (!client()) {
        return false;
    }
    if (!M_impl->openOfflineLog()) {
        return false;
    }
    client()->setServerAlive(true);
    M_impl->M_played = true;
    return true;
}

void CoachAgent::Impl::sendInitCommand()
{
    if (!client()->isServerAlive()) {
        std::cerr << config().teamName() << " coach: server is not alive" << std::endl;
        return;
    }
    const std::string coach_name
        = (config().useCoachName() && !config().coachName().empty()) ? config().coachName() : "";
    if (!M_agent.sendCommand(CoachInitCommand(config().teamName(), config().version(), coach_name))) {
        std::cerr << config().teamName() << " coach: Failed to init coach...\nExit ..." << std::endl;
        markNotAlive();
        return;
    }
    ++M_inits_sent;
}

// ---------------------------------------------------------------------------
// The init reply

void CoachAgent::Impl::analyzeInit(const char* msg)
{
    // The whole text must be the pattern: sscanf's count alone would accept
    // a reply cut after the side letter, and a match that stops short of
    // the end one with more after it.
    char side = '?';
    int matched = 0;
    if (std::sscanf(msg, "(init %c ok)%n", &side, &matched) != 1 || matched == 0 || msg[matched] != '\0') {
        if (!M_played && analyzeWrongPortInit(msg)) {
            return;
        }
        markNotAlive();
        return;
    }
    if (side != 'l' && side != 'r') {
        prefix(std::cerr) << " received unexpected init message. " << msg << std::endl;
        markNotAlive();
        return;
    }
    M_played = true;
    M_accepted = true;
    M_waiting_for_team = false;
    // The reply came from the server's port for this coach: datagrams from
    // any other port are strays, never the server's.
    if (client()) {
        client()->lockServerAddress();
    }
    world().init(side == 'l' ? LEFT : RIGHT, static_cast<int>(config().version()));
    world().setTime(M_current_time);
    if (config().useEye()) {
        M_agent.doEye(true);
    }
    if (config().hearSay()) {
        M_audio_sensor.setTeamName(config().teamName());
    }
    initDebug();
    sendSettingCommands();
}

void CoachAgent::Impl::sendSettingCommands()
{
    const int level = config().compression();
    if (1 <= level && level <= 9) {
        std::ostringstream os;
        CoachCompressionCommand(level).toStr(os);
        const std::string text = os.str();
        dlog.addText(Logger::SYSTEM, "---- send[%s]", text.c_str());
        if (client()) client()->sendMessage(text.c_str());
    }
}

// ---------------------------------------------------------------------------
// Log files and debug outputs

void CoachAgent::Impl::initDebug()
{
    if (client() && client()->clientMode() == BasicClient::ONLINE) {
        if (config().debugServerConnect()) {
            // A failure prints its own line; the game goes on without the
            // debug server.
            (void)debugClient().connect(config().debugServerHost(), config().debugServerPort());
        }
        if (config().offlineLogging()) {
            // Opened again: the init reply being processed becomes the
            // first line.
            openOfflineLog();
        }
    }
    if (config().debug()) {
        openDebugLog();
    }
    if (config().debugServerLogging()) {
        openDebugClientFile();
    }
}

std::string CoachAgent::Impl::logPath(const std::string& ext) const
{
    return logPathIn(config().logDir(), M_log_stamp + config().teamName(), ext);
}

void CoachAgent::Impl::noteLog(const char* what, const std::string& path)
{
    for (CoachSummary::LogFile& log : M_logs) {
        if (log.what == what) {
            log.path = path;
            return;
        }
    }
    M_logs.push_back(CoachSummary::LogFile{what, path});
}

bool CoachAgent::Impl::openOfflineLog()
{
    const std::string path
        = config().offlineLogFile().empty() ? logPath(config().offlineLogExt()) : config().offlineLogFile();
    if (!client()->openOfflineLog(path)) {
        std::cerr << "Failed to open the offline client log file [" << path << "]" << std::endl;
        failOnFile();
        return false;
    }
    noteLog(client()->clientMode() == BasicClient::OFFLINE ? "replayed offline client log" : "offline client log",
            path);
    return true;
}

void CoachAgent::Impl::openDebugClientFile()
{
    // The debug client names its file after the name it is given: the
    // date stamp goes in front of the team name.
    if (!debugClient().open(config().logDir(), M_log_stamp + config().teamName())) {
        // The game goes on, but the file that was asked for is missing:
        // the exit status tells.
        std::cerr << config().teamName() << " coach: ***WARNING*** Failed to open the debug server log file ["
                  << logPath(".dcl") << "]" << std::endl;
        M_file_failed = true;
        return;
    }
    noteLog("debug-server file", logPath(".dcl"));
}

bool CoachAgent::Impl::openDebugLog()
{
    const std::string path = logPath(config().debugLogExt());
    dlog.open(path);
    if (!dlog.isOpen()) {
        std::cerr << config().teamName() << " coach: " << " Failed to open the debug log file ["
                  << path << "]" << std::endl;
        failOnFile();
        return false;
    }
    noteLog("debug log", path);
    return true;
}

// ---------------------------------------------------------------------------
// Finish

void CoachAgent::handleExit()
{
    finalize();
}

void CoachAgent::finalize()
{
    M_impl->sendByeCommand();
    // Once, for a run that got to play.
    if (M_impl->M_played && !M_impl->M_summary_printed) {
        M_impl->M_summary_printed = true;
        printSummary(std::cout, summary());
    }
    std::cout << M_config.teamName() << " coach: finished." << std::endl;
}

int CoachAgent::exitStatus() const
{
    if (M_impl->M_help_shown) {
        return 0;
    }
    return M_impl->M_played && !M_impl->M_file_failed && !M_impl->M_server_lost ? 0 : 1;
}

void CoachAgent::Impl::sendByeCommand()
{
    // Once it has accepted the coach, the server counts on it until it says
    // goodbye (the synchronous server waits for it): whatever ends the run,
    // a file that cannot be opened or a silent server too, the goodbye goes
    // out, once.
    if (client() && !M_bye_sent && (client()->isServerAlive() || M_accepted)) {
        M_agent.sendCommand(CoachByeCommand());
        M_bye_sent = true;
        client()->setServerAlive(false);
    }
}

}  // namespace tolmo
