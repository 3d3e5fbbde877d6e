#include "tolmo/coach/coach_agent.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/coach/coach_command.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/library_banner.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/protocol_version.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"
#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

bool startsWith(const char* msg, const char* prefix)
{
    return std::strncmp(msg, prefix, std::strlen(prefix)) == 0;
}

SideID sideOf(char c)
{
    return c == 'l' ? LEFT : c == 'r' ? RIGHT : NEUTRAL;
}

std::string logPath(const std::string& dir, const std::string& team_name, const std::string& ext)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + team_name + "-coach" + ext;
}

}  // namespace

class CoachAgent::Impl {
public:
    explicit Impl(CoachAgent& agent) : M_agent(agent) {}

    CoachAgent& M_agent;

    bool M_think_received = false;
    bool M_server_cycle_stopped = true;
    GameTime M_last_decision_time{-1, 0};
    GameTime M_current_time{0, 0};
    GameMode M_game_mode;
    GlobalVisualSensor M_visual_sensor;
    CoachAudioSensor M_audio_sensor;

    BasicClient* client() const { return M_agent.client(); }
    const CoachConfig& config() const { return M_agent.M_config; }
    GlobalWorldModel& world() { return M_agent.M_worldmodel; }
    void markNotAlive()
    {
        if (client()) client()->setServerAlive(false);
    }

    // Team name, " coach: " and the world model's time.
    std::ostream& prefix(std::ostream& os) const
    {
        return os << config().teamName() << " coach: " << M_agent.M_worldmodel.time();
    }

    void sendInitCommand();
    void analyzeInit(const char* msg);
    void initDebug();
    bool openOfflineLog();
    bool openDebugLog();
    void setDebugFlags();
    void sendSettingCommands();
    void sendByeCommand();

    bool analyzeCycle(const char* msg, bool by_see_global);
    void updateCurrentTime(long cycle, bool by_see_global);
    void updateServerStatus();

    void analyzeSeeGlobal(const char* msg);
    void analyzeHear(const char* msg);
    void analyzeHearReferee(const char* msg);
    void analyzeHearPlayer(const char* msg);
    void analyzeThink(const char*) { M_think_received = true; }
    void analyzeChangePlayerType(const char* msg);
    void analyzeClang(const char*) {}
    void analyzeOK(const char* msg);
    void analyzeOKTeamGraphic(const char* msg);
    void analyzeTeamNames(const char* msg);
    void analyzeServerParam(const char* msg);
    void analyzePlayerParam(const char* msg);
    void analyzePlayerType(const char* msg);
    void analyzeError(const char* msg) { printReceived(msg); }
    void analyzeWarning(const char* msg) { printReceived(msg); }
    void analyzeScore(const char* msg) { printReceived(msg); }
    void analyzeInclude(const char* msg) { printReceived(msg); }

    void printReceived(const char* msg) const
    {
        prefix(std::cerr) << " recv " << msg << std::endl;
    }

    void printDebug();
};

// ---------------------------------------------------------------------------
// Lifecycle

CoachAgent::CoachAgent()
    : M_impl(new Impl(*this)), M_config(), M_worldmodel(), M_team_graphic_ok_set()
{
    M_worldmodel.setAudioMemory(std::make_shared<AudioMemory>());
}

CoachAgent::~CoachAgent() = default;

const GameTime& CoachAgent::currentTime() const { return M_impl->M_current_time; }

const CoachAudioSensor& CoachAgent::audioSensor() const { return M_impl->M_audio_sensor; }

const GlobalVisualSensor& CoachAgent::visualSensor() const { return M_impl->M_visual_sensor; }

void CoachAgent::addSayMessageParser(std::shared_ptr<SayMessageParser> parser)
{
    M_impl->M_audio_sensor.addParser(std::move(parser));
}

void CoachAgent::removeSayMessageParser(char header)
{
    M_impl->M_audio_sensor.removeParser(header);
}

void CoachAgent::setAudioMemory(std::shared_ptr<AudioMemory> memory)
{
    M_worldmodel.setAudioMemory(std::move(memory));
}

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

    cmd_parser.parse(coach_param_map);

    if (!CoachConfig::isSupportedVersion(M_config.version())) {
        std::cerr << "Unsupported client version: " << M_config.version() << std::endl;
        return false;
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
    return true;
}

void CoachAgent::handleExit()
{
    finalize();
}

void CoachAgent::finalize()
{
    if (client() && client()->isServerAlive()) {
        M_impl->sendByeCommand();
    }
    std::cout << M_config.teamName() << " coach: finished." << std::endl;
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

void CoachAgent::Impl::analyzeInit(const char* msg)
{
    // The whole pattern must match: sscanf's count alone would accept a
    // reply cut after the side letter, or one with other words after it.
    char side = '?';
    int matched = 0;
    if (std::sscanf(msg, "(init %c ok)%n", &side, &matched) != 1 || matched == 0) {
        markNotAlive();
        return;
    }
    if (side != 'l' && side != 'r') {
        prefix(std::cerr) << " received unexpected init message. " << msg << std::endl;
        markNotAlive();
        return;
    }
    world().init(sideOf(side), static_cast<int>(config().version()));
    if (config().useEye()) {
        M_agent.doEye(true);
    }
    if (config().hearSay()) {
        M_audio_sensor.setTeamName(config().teamName());
    }
    initDebug();
    sendSettingCommands();
}

void CoachAgent::Impl::initDebug()
{
    if (client() && client()->clientMode() == BasicClient::ONLINE) {
        // The debug server connection comes with the debug client.
        if (config().offlineLogging()) {
            openOfflineLog();
        }
    }
    if (config().debug()) {
        openDebugLog();
    }
}

bool CoachAgent::Impl::openOfflineLog()
{
    const std::string path = logPath(config().logDir(), config().teamName(), config().offlineLogExt());
    if (!client()->openOfflineLog(path)) {
        std::cerr << "Failed to open the offline client log file [" << path << "]" << std::endl;
        markNotAlive();
        return false;
    }
    return true;
}

bool CoachAgent::Impl::openDebugLog()
{
    const std::string path = logPath(config().logDir(), config().teamName(), config().debugLogExt());
    dlog.open(path);
    if (!dlog.isOpen()) {
        std::cerr << config().teamName() << " coach: " << " Failed to open the debug log file ["
                  << path << "]" << std::endl;
        markNotAlive();
        return false;
    }
    return true;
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

void CoachAgent::Impl::sendByeCommand()
{
    if (client() && client()->isServerAlive()) {
        M_agent.sendCommand(CoachByeCommand());
        client()->setServerAlive(false);
    }
}

// ---------------------------------------------------------------------------
// Commands

bool CoachAgent::sendCommand(const CoachCommand& com)
{
    std::ostringstream os;
    com.toStr(os);
    const std::string text = os.str();
    if (text.empty() || !client()) {
        return false;
    }
    return client()->sendMessage(text.c_str()) > 0;
}

bool CoachAgent::doEye(bool on) { return sendCommand(CoachEyeCommand(on)); }

bool CoachAgent::doTeamNames() { return sendCommand(CoachTeamNamesCommand()); }

bool CoachAgent::doLook() { return sendCommand(CoachLookCommand()); }

bool CoachAgent::doCheckBall() { return sendCommand(CoachCheckBallCommand()); }

bool CoachAgent::doChangePlayerType(int unum, int type)
{
    if (unum < 1 || 11 < unum) {
        std::cerr << M_config.teamName() << "coach: " << M_worldmodel.time()
                  << " (doChangePlayerType) Illegal player number = " << unum << std::endl;
        return false;
    }
    if (type < 0 || PlayerParam::instance().playerTypes() <= type) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                  << "(doChangePlayerType) Illegal player type = " << type << std::endl;
        return false;
    }
    return sendCommand(CoachChangePlayerTypeCommand(unum, type));
}

bool CoachAgent::doChangePlayerTypes(const std::vector<std::pair<int, int>>& types)
{
    if (types.empty()) {
        return false;
    }
    bool result = false;
    for (const auto& p : types) {
        result = doChangePlayerType(p.first, p.second);
    }
    return result;
}

bool CoachAgent::doSayFreeform(const std::string& msg)
{
    const int max_size = ServerParam::instance().sayCoachMsgSize();
    if (msg.empty() || static_cast<int>(msg.size()) > max_size) {
        M_impl->prefix(std::cerr) << " ***WARNING** invalid free form message length = " << msg.size()
                                  << std::endl;
        return false;
    }

    if (!protocol::usesFreeformSay(M_config.version())) {
        if (M_worldmodel.gameMode().type() == GameMode::PlayOn) {
            M_impl->prefix(std::cerr) << " ***WARNING*** cannot send message while playon. " << std::endl;
            return false;
        }
        M_worldmodel.incFreeformSendCount();
        return sendCommand(CoachSayCommand(msg));
    }

    if (!M_worldmodel.canSendFreeform()) {
        M_impl->prefix(std::cerr) << " ***WARNING*** cannot send freeform now. " << std::endl;
        return false;
    }
    M_worldmodel.incFreeformSendCount();
    const std::string text = "(say (freeform \"" + msg + "\"))";
    return client() && client()->sendMessage(text.c_str()) > 0;
}

// ---------------------------------------------------------------------------
// Dispatch

void CoachAgent::parse(const char* msg)
{
    using Handler = void (Impl::*)(const char*);
    struct Entry {
        const char* prefix;
        Handler handler;
    };
    static const Entry kTable[] = {
        {"(see_global ", &Impl::analyzeSeeGlobal},
        {"(hear ", &Impl::analyzeHear},
        {"(think)", &Impl::analyzeThink},
        {"(change_player_type ", &Impl::analyzeChangePlayerType},
        {"(clang ", &Impl::analyzeClang},
        {"(player_type ", &Impl::analyzePlayerType},
        {"(player_param ", &Impl::analyzePlayerParam},
        {"(server_param ", &Impl::analyzeServerParam},
        {"(ok ", &Impl::analyzeOK},
        {"(error ", &Impl::analyzeError},
        {"(warning ", &Impl::analyzeWarning},
        {"(score ", &Impl::analyzeScore},
        {"(init ", &Impl::analyzeInit},
        {"(include ", &Impl::analyzeInclude},
    };

    for (const Entry& entry : kTable) {
        if (startsWith(msg, entry.prefix)) {
            (M_impl.get()->*entry.handler)(msg);
            return;
        }
    }
    M_impl->prefix(std::cerr) << " received unsupported Message : [" << msg << "]" << std::endl;
}

bool CoachAgent::Impl::analyzeCycle(const char* msg, bool by_see_global)
{
    char word[16];
    long cycle = 0;
    if (std::sscanf(msg, "(%15s %ld ", word, &cycle) != 2) {
        std::cerr << config().teamName() << " coach:" << M_agent.M_worldmodel.time()
                  << " ***ERROR*** failed to parse time msg=[" << msg << "]" << std::endl;
        return false;
    }
    updateCurrentTime(cycle, by_see_global);
    return true;
}

void CoachAgent::Impl::updateCurrentTime(long cycle, bool by_see_global)
{
    if (M_server_cycle_stopped) {
        if (cycle == M_current_time.cycle()) {
            if (by_see_global) {
                dlog.addText(-1, "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                             cycle, M_current_time.stopped() + 1);
                M_current_time.addStopped(1);
            }
            return;
        }
        dlog.addText(-1, "CYCLE %ld-0 -------------------- return from cycle stop", cycle);
        if (cycle != M_current_time.cycle() + 1) {
            std::cerr << "coach: server cycle stopped mode:" << " previous server time is incorrect?? "
                      << M_current_time << " -> " << cycle << std::endl;
            dlog.addText(Logger::SYSTEM,
                         "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> %ld",
                         M_current_time.cycle(), M_current_time.stopped(), cycle);
        }
        M_current_time.assign(cycle, 0);
        return;
    }

    if (cycle != M_current_time.cycle()) {
        dlog.addText(-1, "CYCLE %ld-0  -------------------------------------------------", cycle);
    }
    M_current_time.assign(cycle, 0);
}

void CoachAgent::Impl::updateServerStatus()
{
    M_server_cycle_stopped = M_game_mode.isServerCycleStoppedMode();
}

void CoachAgent::Impl::analyzeSeeGlobal(const char* msg)
{
    if (!analyzeCycle(msg, true)) {
        return;
    }
    M_visual_sensor.parse(msg, config().version(), M_current_time);
    if (M_visual_sensor.time() == M_current_time) {
        world().updateAfterSeeGlobal(M_visual_sensor, M_current_time);
    }
}

void CoachAgent::Impl::analyzeHear(const char* msg)
{
    if (!analyzeCycle(msg, false)) {
        return;
    }
    long cycle = 0;
    char sender[128];
    if (std::sscanf(msg, "(hear %ld %127s ", &cycle, sender) != 2) {
        prefix(std::cerr) << " Error. failed to parse audio sender. [" << msg << std::endl;
        return;
    }
    if (std::strcmp(sender, "referee") == 0) {
        analyzeHearReferee(msg);
    } else if (startsWith(sender, "(p")) {
        analyzeHearPlayer(msg);
    }
}

void CoachAgent::Impl::analyzeHearReferee(const char* msg)
{
    long cycle = 0;
    char word[512];
    if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, word) != 2) {
        prefix(std::cerr) << " ***ERROR*** Failed to scan playmode." << msg << std::endl;
        return;
    }

    if (M_game_mode.update(word, M_current_time)) {
        updateServerStatus();
        if (M_game_mode.isGameEndMode()) {
            sendByeCommand();
        } else {
            world().updateGameMode(M_game_mode, M_current_time);
        }
        return;
    }

    if (startsWith(word, "yellow_card")) {
        char side = '?';
        int unum = -1;
        if (std::sscanf(word, "yellow_card_%c_%d", &side, &unum) != 2) {
            prefix(std::cerr) << " could not parse the yellow card message [" << msg << "]" << std::endl;
        }
        world().setYellowCard(sideOf(side), unum);
    } else if (startsWith(word, "red_card")) {
        char side = '?';
        int unum = -1;
        if (std::sscanf(word, "red_card_%c_%d", &side, &unum) != 2) {
            prefix(std::cerr) << " could not parse the red card message [" << msg << "]" << std::endl;
        }
        world().setRedCard(sideOf(side), unum);
    } else if (startsWith(word, "training")) {
        world().setTrainingTime(M_current_time);
    } else {
        prefix(std::cerr) << " Unknown playmode string." << word << std::endl;
    }
}

void CoachAgent::Impl::analyzeHearPlayer(const char* msg)
{
    if (config().hearSay()) {
        M_audio_sensor.parsePlayerMessage(msg, M_current_time);
    }
}

void CoachAgent::Impl::analyzeChangePlayerType(const char* msg)
{
    int unum = -1;
    int type = -1;
    if (std::sscanf(msg, " ( ok change_player_type %d %d ) ", &unum, &type) == 2) {
        return;
    }
    if (std::sscanf(msg, " ( change_player_type %d %d ) ", &unum, &type) == 2) {
        world().setPlayerType(world().ourSide(), unum, type);
        return;
    }
    if (std::sscanf(msg, " ( change_player_type %d ) ", &unum) == 1) {
        world().setPlayerType(opponentSide(world().ourSide()), unum, -1);
        return;
    }
    std::cerr << " ***ERROR*** parse error. " << msg << std::endl;
}

void CoachAgent::Impl::analyzeOK(const char* msg)
{
    if (std::strncmp(msg, "(ok say)", 8) == 0) {
        return;
    }
    if (startsWith(msg, "(ok team_graphic ")) {
        analyzeOKTeamGraphic(msg);
        return;
    }
    if (startsWith(msg, "(ok look ")) {
        prefix(std::cout) << "recv (ok look ..." << std::endl;
        return;
    }
    if (startsWith(msg, "(ok check_ball ")) {
        prefix(std::cout) << " recv (ok check_ball ..." << std::endl;
        return;
    }
    if (startsWith(msg, "(ok change_player_type ")) {
        analyzeChangePlayerType(msg);
        return;
    }
    if (startsWith(msg, "(ok compression ")) {
        int level = 0;
        if (std::sscanf(msg, "(ok compression %d)", &level) == 1) {
            prefix(std::cout) << " set compression level " << level << std::endl;
            if (client()) client()->setCompressionLevel(level);
        }
        return;
    }
    prefix(std::cout) << " recv " << msg << std::endl;
    if (startsWith(msg, "(ok team_names ")) {
        analyzeTeamNames(msg);
    }
}

void CoachAgent::Impl::analyzeOKTeamGraphic(const char* msg)
{
    int x = -1;
    int y = -1;
    if (std::sscanf(msg, "(ok team_graphic %d %d)", &x, &y) == 2 && x >= 0 && y >= 0) {
        M_agent.M_team_graphic_ok_set.insert(std::make_pair(x, y));
        return;
    }
    prefix(std::cout) << " recv illegal message. " << msg << std::endl;
}

void CoachAgent::Impl::analyzeTeamNames(const char* msg)
{
    char left[32];
    char right[32];
    const int n = std::sscanf(msg, "(ok team_names (team l %31[^)]) (team r %31[^)]))", left, right);
    if (n >= 1) {
        world().setTeamName(LEFT, left);
    }
    if (n == 2) {
        world().setTeamName(RIGHT, right);
    }
}

void CoachAgent::Impl::analyzeServerParam(const char* msg)
{
    ServerParam& param = ServerParam::instance();
    // A malformed message is reported by the parser; what it could read applies.
    static_cast<void>(param.parse(msg, config().version()));
    PlayerTypeSet::instance().resetDefaultType();
    if (!param.synchMode() && param.slowDownFactor() > 1 && client()) {
        // In long: the factor comes from the server and may be large.
        client()->setIntervalMSec(static_cast<long>(config().intervalMSec()) * param.slowDownFactor());
    }
    world().setServerParam();
    M_agent.handleServerParam();
}

void CoachAgent::Impl::analyzePlayerParam(const char* msg)
{
    static_cast<void>(PlayerParam::instance().parse(msg, config().version()));
    world().setPlayerParam();
    M_agent.handlePlayerParam();
}

void CoachAgent::Impl::analyzePlayerType(const char* msg)
{
    PlayerTypeSet::instance().insert(PlayerType(msg, config().version()));
    M_agent.handlePlayerType();
}

// ---------------------------------------------------------------------------
// Messages, time-outs and decisions

void CoachAgent::handleMessage()
{
    if (!client()) {
        std::cerr << "CoachAgent::handleMessage(). Client is not registered." << std::endl;
        return;
    }
    const GameTime start_time = M_impl->M_current_time;
    int count = 0;
    while (client()->recvMessage() > 0) {
        parse(client()->message());
        ++count;
    }
    const GameTime& now = M_impl->M_current_time;
    if (now.cycle() > start_time.cycle() + 1 && start_time.stopped() == 0 && now.stopped() == 0) {
        std::cerr << M_config.teamName() << " coach: parser used several steps -- missed an action!  received"
                  << count << " messages     start time=" << start_time << " end time=" << now << std::endl;
    }
    if (M_impl->M_think_received) {
        action();
    }
}

void CoachAgent::handleMessageOffline()
{
    if (!client()) {
        std::cerr << "CoachAgent::handleMessageOffline(). Client is not registered." << std::endl;
        return;
    }
    if (client()->recvMessage() > 0) {
        parse(client()->message());
    }
    if (M_impl->M_think_received) {
        dlog.addText(Logger::SYSTEM, "coach_agent: Got think message: decide action");
        action();
    }
}

void CoachAgent::handleTimeout(int timeout_count, int waited_msec)
{
    (void)timeout_count;
    if (!client()) {
        std::cerr << "CoachAgent::handleTimeout(). Client is not registered." << std::endl;
        return;
    }

    const long wait_msec = static_cast<long>(M_config.serverWaitSeconds()) * 1000L;
    if (waited_msec > wait_msec) {
        if (M_config.useEye() || waited_msec > wait_msec * 2) {
            std::cout << M_config.teamName() << " coach: waited " << waited_msec / 1000
                      << " seconds. server down??" << std::endl;
            client()->setServerAlive(false);
            return;
        }
        doCheckBall();
    }

    if (M_impl->M_current_time == M_impl->M_last_decision_time) {
        return;
    }
    if (M_impl->M_visual_sensor.time() == M_impl->M_current_time
        || waited_msec >= 20L * ServerParam::instance().slowDownFactor()) {
        dlog.addText(Logger::SYSTEM, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec);
        action();
    }
}

void CoachAgent::action()
{
    if (M_config.offlineLogging() && !ServerParam::instance().synchMode() && client()) {
        client()->printOfflineThink();
    }
    M_worldmodel.updateJustBeforeDecision(M_impl->M_current_time);
    if (M_impl->M_current_time != M_impl->M_last_decision_time) {
        actionImpl();
        M_impl->M_last_decision_time = M_impl->M_current_time;
    }
    if (M_impl->M_think_received) {
        sendCommand(CoachDoneCommand());
        M_impl->M_think_received = false;
    }
    M_impl->printDebug();
}

void CoachAgent::Impl::printDebug()
{
    dlog.flush();
}

}  // namespace tolmo
