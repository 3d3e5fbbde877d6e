// CoachAgent's start and finish: the options, connecting and the init
// command, the server's init reply, the offline client log and the debug
// log, the setting commands, and the goodbye.
#include "tolmo/coach/coach_agent.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/coach/coach_command.h"
#include "tolmo/common/library_banner.h"
#include "tolmo/common/logger.h"
#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

// log_dir, a "/" unless it is empty or ends in one, the team name,
// "-coach" and the extension.
std::string logPath(const std::string& dir, const std::string& team_name, const std::string& ext)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + team_name + "-coach" + ext;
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
        ("help", "", BoolSwitch(&help), "print help message.")
        ("coach-config", "", &coach_config_file, "specifies coach config file.");

    ParamMap coach_param_map("Coach options");
    M_config.createParamMap(coach_param_map);

    cmd_parser.parse(system_param_map);

    if (help) {
        printLibraryBanner(std::cout);
        std::cout << std::endl;
        system_param_map.printHelp(std::cout, true);
        coach_param_map.printHelp(std::cout, true);
        return false;
    }

    if (!coach_config_file.empty()) {
        ConfFileParser conf_parser(coach_config_file.c_str(), ":=", "");
        conf_parser.parse(coach_param_map);
    }

    // After the file, so that the command line wins.
    cmd_parser.parse(coach_param_map);

    if (!CoachConfig::isSupportedVersion(M_config.version())) {
        std::cerr << "Unsupported client version: " << M_config.version() << std::endl;
        return false;
    }

    // A port outside the range would be wrapped into another one.
    const struct {
        const char* name;
        int value;
    } ports[] = {
        {"port", M_config.port()},
        {"debug_server_port", M_config.debugServerPort()},
    };
    for (const auto& port : ports) {
        if (!CoachConfig::isValidPort(port.value)) {
            std::cerr << "***ERROR*** coach: " << port.name << " " << port.value << " is out of range ("
                      << CoachConfig::MIN_PORT << " to " << CoachConfig::MAX_PORT << ")" << std::endl;
            return false;
        }
    }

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
    }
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

bool CoachAgent::Impl::openOfflineLog()
{
    const std::string path = logPath(config().logDir(), config().teamName(), config().offlineLogExt());
    if (!client()->openOfflineLog(path)) {
        std::cerr << "Failed to open the offline client log file [" << path << "]" << std::endl;
        failOnFile();
        return false;
    }
    return true;
}

void CoachAgent::Impl::openDebugClientFile()
{
    if (!debugClient().open(config().logDir(), config().teamName())) {
        // The game goes on, but the file that was asked for is missing:
        // the exit status tells.
        std::cerr << config().teamName() << " coach: ***WARNING*** Failed to open the debug server log file ["
                  << logPath(config().logDir(), config().teamName(), ".dcl") << "]" << std::endl;
        M_file_failed = true;
    }
}

bool CoachAgent::Impl::openDebugLog()
{
    const std::string path = logPath(config().logDir(), config().teamName(), config().debugLogExt());
    dlog.open(path);
    if (!dlog.isOpen()) {
        std::cerr << config().teamName() << " coach: " << " Failed to open the debug log file ["
                  << path << "]" << std::endl;
        failOnFile();
        return false;
    }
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
    std::cout << M_config.teamName() << " coach: finished." << std::endl;
}

int CoachAgent::exitStatus() const
{
    return M_impl->M_played && !M_impl->M_file_failed ? 0 : 1;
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
