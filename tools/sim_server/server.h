// The simulated soccer server for one online coach: waits for the coach's
// init on the listening port (refusing it while no player of the coach's
// team has connected), answers from a new port, sends the parameters and
// player types, then plays the scenario step by step (hear messages, the
// global view when the coach asked for it, "(think)" in the synchronous
// mode) while answering the coach's commands, until the game ends, the coach
// says "(bye)" or the time limit is reached. The scenario's faults on the
// wire shape or add to what a step sends.
#ifndef TOLMO_SIM_SERVER_SERVER_H
#define TOLMO_SIM_SERVER_SERVER_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tools/sim_server/command_handler.h"
#include "tools/sim_server/datagram_codec.h"
#include "tools/sim_server/game_state.h"
#include "tools/sim_server/scenario.h"
#include "tools/sim_server/server_data.h"
#include "tools/sim_server/sim_options.h"
#include "tools/sim_server/sim_random.h"
#include "tools/sim_server/substitutions.h"
#include "tools/sim_server/transcript.h"
#include "tools/sim_server/udp_endpoint.h"
#include "tools/sim_server/wire_faults.h"
#include "tools/sim_server/world.h"

namespace tolmo {
namespace sim {

class SimServer {
public:
    // Everything given must outlive the server.
    SimServer(const SimOptions& options, const ServerData& data, const Scenario& scenario);
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Runs the whole session. Returns the process exit status: 0 after
    // "(bye)" or the end of the game, 2 on a start-up failure or when the
    // time limit is reached (0 then, if --silent-after made the server fall
    // silent on purpose or the coach's team never connected), CRASH_STATUS
    // at once when the coach sent a datagram that the real server cannot read
    // (it writes past its buffer).
    int run();

    static constexpr int CRASH_STATUS = 3;

private:
    using Clock = std::chrono::steady_clock;
    // CRASH: the coach sent a datagram that the real server cannot read.
    enum class WaitEnd { TIME, DONE, BYE, DEADLINE, CRASH };
    // What a referee word of the step does to the field after the move: a
    // card, or else everybody back to the kick-off places.
    struct FieldEffect {
        bool card;
        char side;
        int unum;
        bool red;
    };

    bool start();
    // Plays the scenario's steps after the coach was accepted; the exit status.
    int play();
    bool writePortFile() const;
    WaitEnd acceptCoach();
    // --answer-as player or trainer: answers as that port of the real
    // server until the player says (bye) or 3 s of silence; the status.
    int answerAsOtherPort();
    void answerInit(const std::string& text, const UdpAddress& from, bool* accepted);
    bool teamConnected() const;
    void deliverReferee(const ScenarioEvent& event);
    void substituteOpponent(const ScenarioEvent& event);
    void assignTypesAtFirstKickOff();
    void record(char tag, const std::string& text);
    void recordFraming(const std::string& data);
    void sendGreeting();
    WaitEnd playStep(const ScenarioStep& step, Clock::time_point* next_step_time);
    void deliver(const ScenarioEvent& event);
    WaitEnd serve(Clock::time_point until, bool until_done);
    WaitEnd takeDatagram(const std::string& data, std::size_t size, const UdpAddress& from);
    // Whether the real server reads the coach's datagram of `size` bytes
    // (`data` holds its first bytes) without writing past its buffer; if
    // not, says why on stderr, falls silent and returns false.
    bool readableByServer(const std::string& data, std::size_t size, bool init_port);
    // The faults of the step: the shape of its datagrams, and what comes
    // before them (a pause, stray datagrams).
    WaitEnd applyFaults(const ScenarioStep& step, Clock::time_point* next_step_time);
    void sendStray(const std::string& bytes);
    void sendForeign(long rounds);
    void drainForeign();
    void flushStep();
    void reportThinks() const;
    // The datagram of `text`: with its NUL, compressed when `compress` and
    // compression is on. Empty when the compression failed (reported).
    std::string pack(const std::string& text, bool compress);
    void send(const std::string& text);
    void sendFrom(UdpEndpoint& endpoint, const std::string& text, const UdpAddress& to);
    void summary(const std::string& line) const;
    int deadlineStatus() const;

    const SimOptions& M_options;
    const ServerData& M_data;
    const Scenario& M_scenario;

    UdpEndpoint M_listener;
    UdpEndpoint M_game;
    UdpAddress M_coach;
    Transcript M_transcript;
    Clock::time_point M_deadline;
    Clock::time_point M_start;

    std::string M_left_name;
    std::string M_right_name;
    GameState M_state;
    std::unique_ptr<World> M_world;
    std::unique_ptr<Substitutions> M_substitutions;
    std::unique_ptr<CommandHandler> M_commands;
    std::unique_ptr<DatagramCodec> M_codec;  // present while compression is on
    bool M_init_refused = false;              // --init-error used up
    int M_inits_lost = 0;                     // of --lose-inits
    int M_inits_without_team = 0;             // refused with no_such_team
    bool M_silent = false;                    // nothing more is sent
    std::vector<FieldEffect> M_field_effects; // of the step being played

    // Faults on the wire of the step being played.
    StepShape M_shape;
    bool M_holding = false;       // the step's datagrams wait in M_outbox
    bool M_plain_step = false;    // and go uncompressed
    bool M_paused = false;        // nothing is sent
    long M_view_cycle = -1;       // the cycle the view says; -1: the step's
    std::vector<std::string> M_outbox;
    UdpEndpoint M_foreign[2];
    Rng M_fault_rng;
    long M_thinks_delivered = 0;  // "(think)" sent whole and readable
    long M_thinks_answered = 0;   // waits ended by "(done)"
};

}  // namespace sim
}  // namespace tolmo

#endif
