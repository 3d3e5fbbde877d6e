// CoachAgent's private part, shared by the files that implement the agent.
// Each file holds one concern:
//   coach_agent.cpp           construction, accessors, say-message parsers
//   coach_agent_startup.cpp   options, start, the init reply, log files, finish
//   coach_agent_dispatch.cpp  the prefix tables and every message analyzer
//   coach_agent_clock.cpp     the clock, messages and time-outs, decisions
//   coach_agent_commands.cpp  command checks and sending
//   coach_agent_acceptance.cpp waiting for the server's acceptance: no
//                             answer, the team's first player, refusals and
//                             the answers of the wrong port
//   coach_agent_summary.cpp   what the run did, for its summary
// Nothing outside these files includes this header.
#ifndef TOLMO_COACH_COACH_AGENT_IMPL_H
#define TOLMO_COACH_COACH_AGENT_IMPL_H

#include <cstddef>
#include <deque>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tolmo/coach/coach_agent.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/coach/coach_summary.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/game_time.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {

class CoachAgent::Impl {
public:
    using TeamGraphicIndex = std::pair<int, int>;

    explicit Impl(CoachAgent& agent) : M_agent(agent) {}

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // --- state

    CoachAgent& M_agent;

    // A "(think)" arrived in this cycle and "(done)" is owed.
    bool M_think_received = false;
    // The server's clock stands still in the current play mode.
    bool M_server_cycle_stopped = true;
    // The time of the last actionImpl call.
    GameTime M_last_decision_time{-1, 0};
    // Decisions taken when the next view came before a time-out
    // (decideOwedTimeBeforeView).
    long M_decisions_before_view = 0;
    // The coach's clock: the time of the latest server message.
    GameTime M_current_time{0, 0};
    // The coach time of the last team graphic tile offered, and how many
    // tiles were offered in that time.
    GameTime M_team_graphic_send_time{-1, 0};
    int M_team_graphic_send_count = 0;
    // The tiles sent and not answered yet, oldest first: the server answers
    // them in turn, and its refusal does not say which tile it refuses.
    // Bounded: an answer lost on the way leaves its tile here until an
    // acknowledgement of a later tile sweeps it out.
    std::deque<TeamGraphicIndex> M_team_graphic_pending;
    static constexpr std::size_t MAX_TEAM_GRAPHIC_PENDING = 512;
    // The tiles refused: never offered again.
    CoachAgent::TeamGraphicOKSet M_team_graphic_refused_set;
    // The play mode as the referee last announced it.
    GameMode M_game_mode;
    GlobalVisualSensor M_visual_sensor;
    CoachAudioSensor M_audio_sensor;
    // Every command is written here before it is sent: a stream made once,
    // not one per command (making a stream sets up its locale each time).
    std::ostringstream M_command_text;

    // How the run went: the coach got to play (the server accepted the
    // init, or the log to replay was opened), and no file that the options
    // asked for failed to open. Written by coach_agent_startup.cpp.
    bool M_played = false;
    bool M_file_failed = false;
    // The server accepted the init, and the coach said goodbye: from the
    // acceptance on every end of the run says it, once.
    bool M_accepted = false;
    bool M_bye_sent = false;
    // The options asked for the help, which was printed: no failure.
    bool M_help_shown = false;
    // The server fell silent after it had accepted the coach and before the
    // end of the game (coach_agent_clock.cpp).
    bool M_server_lost = false;
    // Put before the team name in every log name: the start's date and time
    // with log_dated, empty otherwise. Fixed with the options.
    std::string M_log_stamp;
    // Init commands sent.
    int M_inits_sent = 0;

    // The server refused the init with "(error no_such_team)" and has
    // accepted none yet: the init is sent again until a player of the team
    // has connected.
    bool M_waiting_for_team = false;
    // Silence summed over the time-outs since the first refusal, and the
    // waited time of the last time-out (also before any answer).
    long long M_team_wait_msec = 0;
    long M_last_waited_msec = 0;

    // --- what the run did, for its summary (coach_agent_summary.cpp; the
    // commands and acknowledgements that feed it are counted where they
    // are sent and read)

    // The change_player_type commands sent, before the kick-off (cycle 0)
    // and after it, at most MAX_LISTED_TYPE_CHANGES of each.
    static constexpr std::size_t MAX_LISTED_TYPE_CHANGES = 64;
    std::vector<CoachSummary::TypeChange> M_types_given;
    std::vector<CoachSummary::TypeChange> M_substitutions;
    long M_type_changes_not_listed = 0;
    long M_freeform_sent = 0;
    long M_freeform_accepted = 0;
    // Cycles without a decision between the first decision and the last.
    long M_cycles_missed = 0;
    // The log files opened, by what they are.
    std::vector<CoachSummary::LogFile> M_logs;
    bool M_summary_printed = false;

    // A change_player_type command was sent / acknowledged.
    void noteTypeChangeSent(int unum, int type);
    void noteTypeChangeAccepted(int unum, int type);

    // --- the owner's parts

    BasicClient* client() const { return M_agent.client(); }
    const CoachConfig& config() const { return M_agent.M_config; }
    CoachDebugClient& debugClient() { return M_agent.M_debug_client; }
    GlobalWorldModel& world() { return M_agent.M_worldmodel; }
    const GlobalWorldModel& world() const { return M_agent.M_worldmodel; }
    void markNotAlive() const
    {
        if (client()) client()->setServerAlive(false);
    }
    // A file that the options asked for could not be opened: the run ends
    // and the program's status tells the failure.
    void failOnFile()
    {
        M_file_failed = true;
        markNotAlive();
    }

    // Team name, " coach: " and the world model's time.
    std::ostream& prefix(std::ostream& os) const
    {
        return os << config().teamName() << " coach: " << world().time();
    }

    // --- start-up and finish (coach_agent_startup.cpp)

    // The path of a log file in log_dir: the date stamp, if any, the team
    // name, "-coach" and the extension.
    std::string logPath(const std::string& ext) const;
    // Notes a log file opened for the summary (replacing one of the same
    // kind).
    void noteLog(const char* what, const std::string& path);
    void setDebugFlags();
    void sendInitCommand();
    void analyzeInit(const char* msg);
    void initDebug();
    bool openOfflineLog();
    bool openDebugLog();
    // Opens the debug client's ".dcl" file in log_dir; a failure only warns.
    void openDebugClientFile();
    void sendSettingCommands();
    // "(bye)", once: while the client is alive, and after the server
    // accepted the coach whatever the client's state; then not alive.
    void sendByeCommand();

    // --- waiting for the acceptance (coach_agent_acceptance.cpp)

    // "HOST port PORT" of the options.
    std::ostream& serverAddress(std::ostream& os) const;
    // The line for an answer of another port than the online coach's.
    void reportWrongPort(const char* whose, const char* msg) const;
    // True when msg, an "(init" text that is no acceptance, is the answer
    // of the players' or the trainer's port, before any init was accepted
    // online: it is reported (a player is said goodbye) and the run ends.
    bool analyzeWrongPortInit(const char* msg);
    // True when msg, an "(error" text, refuses the init (before any was
    // accepted online): "no_such_team" starts the wait for the team, any
    // other refusal is named and ends the run.
    bool analyzeInitRefusal(const char* msg);
    // True when msg is the server's refusal for a team without players: the
    // wait for the team begins (or goes on).
    bool analyzeNoSuchTeam(const char* msg);
    // Called at each time-out before the acceptance: sends the init again
    // about once a second of silence, and ends the run (false) when
    // server_wait_seconds have passed without any answer, or the team did
    // not come in TEAM_WAIT_FACTOR x server_wait_seconds.
    bool waitForAcceptance(int timeout_count, int waited_msec);
    // The part of it while the server refuses for want of the team.
    bool waitForTeam(int timeout_count, int waited_msec);

    // --- the clock (coach_agent_clock.cpp)

    // The heads of the two messages that carry the time, as the dispatch
    // matches them.
    static constexpr const char* SEE_GLOBAL_HEAD = "(see_global ";
    static constexpr const char* HEAR_HEAD = "(hear ";

    // Reads the cycle number of a see_global or hear message, which begins
    // at `number` (past the head the dispatch matched), and advances the
    // clock; false (with the error line) drops the message. If rest is
    // given, it is set past the cycle number.
    // A view's cycle first settles the decision owed before it
    // (decideOwedTimeBeforeView).
    bool analyzeCycle(const char* msg, const char* number, bool by_see_global, const char** rest = nullptr);
    void updateCurrentTime(long cycle, bool by_see_global);
    void updateServerStatus();
    // One decision at the current time: the world model's last update,
    // actionImpl() once per time, the owed "(done)", the debug output.
    void decide();
    // Called with a view's cycle before the view is taken: when that view
    // starts a new time while the current time's view is in and its
    // decision is still owed (outside the synchronous mode), decides the
    // current time first. True when it decided.
    bool decideOwedTimeBeforeView(long cycle);
    // The end of a decision: this cycle's drawings go to the debug server
    // and file, then the debug log is flushed. `decided` tells whether
    // actionImpl() ran in this call; a repeated call for a time already
    // decided leaves the drawings for the next decision.
    void printDebug(bool decided);

    // --- the analyzers (coach_agent_dispatch.cpp), each given the whole
    // message

    using Analyzer = void (Impl::*)(const char* msg);
    // One row of a dispatch table: the text's beginning and its analyzer.
    struct MessageEntry {
        const char* prefix;
        Analyzer analyzer;
    };

    void analyzeSeeGlobal(const char* msg);
    void analyzeHear(const char* msg);
    // The hearing of one sender: `sender` points into msg where the
    // sender begins ("referee", "(p ...").
    void analyzeHearReferee(const char* msg, const char* sender);
    void analyzeHearPlayer(const char* msg, const char* sender);
    void analyzeThink(const char* msg);
    void analyzeChangePlayerType(const char* msg);
    void analyzeClang(const char* msg);
    void analyzeOK(const char* msg);
    void analyzeOKSay(const char* msg);
    void analyzeOKTeamGraphic(const char* msg);
    void analyzeOKLook(const char* msg);
    void analyzeOKCheckBall(const char* msg);
    void analyzeOKEye(const char* msg);
    void analyzeOKCompression(const char* msg);
    void analyzeOKTeamNames(const char* msg);
    void analyzeTeamNames(const char* msg);
    void analyzeServerParam(const char* msg);
    void analyzePlayerParam(const char* msg);
    void analyzePlayerType(const char* msg);
    // "(error": a refusal of the init, the refusal of a team graphic tile,
    // or printed.
    void analyzeError(const char* msg)
    {
        if (!analyzeInitRefusal(msg) && !analyzeTeamGraphicRefusal(msg)) printReceived(msg);
    }
    // "(warning": printed, except for the refusal of a team graphic tile.
    void analyzeWarning(const char* msg)
    {
        if (!analyzeTeamGraphicRefusal(msg)) printReceived(msg);
    }
    // The server's answers to a tile other than its acknowledgement: the
    // refusals drop the oldest tile not answered yet with one line (true:
    // nothing more to print), "(warning only_before_kick_off)" only takes
    // it off the list. False for any other message.
    bool analyzeTeamGraphicRefusal(const char* msg);
    // "(score" and "(include": printed only.
    void analyzeScore(const char* msg) { printReceived(msg); }
    void analyzeInclude(const char* msg) { printReceived(msg); }

    // The referee's words that are not play modes, each given the message
    // and the word.
    void analyzeYellowCard(const char* msg, const char* word);
    void analyzeRedCard(const char* msg, const char* word);
    void analyzeTraining(const char* msg, const char* word);
    // What differs between the two card words.
    struct CardWord;
    void analyzeCard(const char* msg, const char* word, const CardWord& card);

    // The prefix, " recv " and the message, on the error or standard stream.
    void printReceived(const char* msg) const;
    void printReceivedOK(const char* msg) const;
};

}  // namespace tolmo

#endif
