// The online-coach framework. It reads its options, connects to the server,
// dispatches every server message, keeps the coach's clock, decides once per
// coach time and says goodbye at the end. A concrete coach derives from it
// and supplies actionImpl().
#ifndef TOLMO_COACH_COACH_AGENT_H
#define TOLMO_COACH_COACH_AGENT_H

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tolmo/coach/coach_config.h"
#include "tolmo/coach/coach_debug_client.h"
#include "tolmo/coach/coach_summary.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/network/soccer_agent.h"

namespace tolmo {

class CoachAudioSensor;
class CoachCommand;
class GlobalVisualSensor;
class ParamMap;
class SayMessageParser;
class TeamGraphic;

class CoachAgent : public SoccerAgent {
public:
    using TeamGraphicOKSet = std::set<std::pair<int, int>>;

    // While the server refuses the init because no player of the team has
    // connected, the coach waits for them this many times
    // server_wait_seconds, sending the init again about once a second.
    static constexpr int TEAM_WAIT_FACTOR = 12;

    CoachAgent();
    ~CoachAgent() override;

    CoachAgent(const CoachAgent&) = delete;
    CoachAgent& operator=(const CoachAgent&) = delete;

    // Sends "(bye)", once, if the server is alive or has accepted the coach
    // (whatever then ended the run); prints the run's summary (once, when
    // the coach got to play), then the finish line.
    void finalize();

    // The program's exit status after the run, or after init() returned
    // false: 0 when the help was asked for, or when the coach got to play
    // (the server accepted its init, or the log to replay was opened), the
    // server did not fall silent before the end of the game, and every file
    // that the options asked for was opened; 1 otherwise (options refused,
    // the start failed, the init was refused, never answered or answered by
    // another port, the team never came, the server went away during the
    // game, or a log file could not be opened).
    int exitStatus() const;

    // What the run has done so far: the figures of the summary that
    // finalize() prints.
    CoachSummary summary() const;

    const CoachConfig& config() const { return M_config; }
    // The coach's clock: the time of the latest server message.
    const GameTime& currentTime() const;
    const GlobalWorldModel& world() const { return M_worldmodel; }
    // The drawings of this cycle for a debug server or the ".dcl" file: a
    // concrete coach adds text and shapes to it in actionImpl(), and the
    // agent sends or writes them at the end of the decision. Additions are
    // ignored unless debug_server_connect or debug_server_logging is on.
    CoachDebugClient& debugClient() { return M_debug_client; }
    const TeamGraphicOKSet& teamGraphicOKSet() const { return M_team_graphic_ok_set; }
    // The tiles that the server refused, and those too long for one
    // datagram: offered again, they would be refused again.
    const TeamGraphicOKSet& teamGraphicRefusedSet() const;
    const CoachAudioSensor& audioSensor() const;
    const GlobalVisualSensor& visualSensor() const;

    void addSayMessageParser(std::shared_ptr<SayMessageParser> parser);
    void removeSayMessageParser(char header);

    // Commands. Each returns true when the command was handed to the network
    // and the send reported success; a refused check prints why.
    bool sendCommand(const CoachCommand& com);
    bool doEye(bool on);
    bool doTeamNames();
    bool doLook();
    bool doCheckBall();
    bool doChangePlayerType(int unum, int type);
    bool doChangePlayerTypes(const std::vector<std::pair<int, int>>& types);
    bool doSayFreeform(const std::string& msg);
    // Sends tile (x, y) of the graphic straight through the client. At most
    // max_team_graphic_per_cycle calls per coach time get through; every
    // further call in that time returns false without sending. A tile that
    // the graphic does not hold is reported and not sent. The server
    // answers each tile in turn: its acknowledgement goes to
    // teamGraphicOKSet(), its refusal (which does not name the tile, so it
    // is the oldest tile not answered yet) to teamGraphicRefusedSet() with
    // one line, as does a tile whose command is too long to send.
    bool doTeamGraphic(int x, int y, const TeamGraphic& graphic);

    // Dispatches one server message.
    void parse(const char* msg);

    // Sets the world model's audio memory (the concrete coach replaces the
    // agent's own with the one its parsers fill).
    void setAudioMemory(std::shared_ptr<AudioMemory> memory);

protected:
    // Reads the options: the system options (help, coach-config), the
    // configuration file, then the command line. Any mistake (an unknown
    // option or name, a value an option refuses, a file that cannot be
    // read, a value CoachConfig::check refuses, a log_dir that cannot be
    // written) is reported with its line and stops the start: false,
    // before anything is sent. So does --help, after printing the help
    // (exitStatus() is then 0).
    bool initImpl(CmdLineParser& cmd_parser) override;
    // A concrete coach registers its own options here, beside the coach's:
    // they are read from the file and the command line with them and
    // listed in the help. The map's entries must outlive initImpl only.
    virtual void addOptions(ParamMap& /*coach_options*/) {}
    bool handleStart() override;
    bool handleStartOffline() override;
    void handleMessage() override;
    void handleMessageOffline() override;
    void handleTimeout(int timeout_count, int waited_msec) override;
    void handleExit() override;

    virtual void actionImpl() = 0;
    virtual void handleServerParam() {}
    virtual void handlePlayerParam() {}
    virtual void handlePlayerType() {}

    // One decision, with its bookkeeping.
    void action();

private:
    class Impl;
    friend class Impl;

    std::unique_ptr<Impl> M_impl;
    CoachConfig M_config;
    CoachDebugClient M_debug_client;
    GlobalWorldModel M_worldmodel;
    TeamGraphicOKSet M_team_graphic_ok_set;
};

}  // namespace tolmo

#endif
