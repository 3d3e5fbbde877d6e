// The command line of the simulated server: what to listen on, how to run the
// game clock, which scenario to play and where to record the coach's commands.
#ifndef TOLMO_SIM_SERVER_SIM_OPTIONS_H
#define TOLMO_SIM_SERVER_SIM_OPTIONS_H

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolmo {
namespace sim {

enum class ClockMode { SYNC, REALTIME };

// Which of the real server's ports the listening port answers as: the
// online coach's (the game), the players' (each init is taken for a new
// player) or the offline coach's (trainer's, not in coach mode).
enum class PortKind { COACH, PLAYER, TRAINER };

struct SimOptions {
    int port = 6002;                 // 0 lets the system choose
    std::string port_file;           // written with the bound port when not empty
    char side = 'l';                 // the side given to the coach
    PortKind answer_as = PortKind::COACH;
    std::string init_error;          // the first init is answered "(error WORD)"; empty: not
    int lose_inits = 0;              // the first N inits get no answer, as if lost
    long team_connect_ms = 0;        // the coach's team connects this long after the start; -1: never
    std::uint32_t seed = 1;          // of the motion noise and the scripted players
    std::vector<std::pair<std::string, std::string>> params;  // --param NAME=VALUE, in order
    bool record_replies = false;     // the transcript also holds what the server answered
    ClockMode mode = ClockMode::SYNC;
    int step_ms = 100;               // realtime step length, as the real server's
    int think_timeout_ms = 1250;     // sync: longest wait for "(done)"
    std::string scenario_path;       // empty: the default scenario
    std::string transcript_path;     // empty: no transcript
    long silent_after = -1;          // -1: never fall silent
    int max_seconds = 60;            // hard limit of the whole run
    bool verbose = false;
    bool help = false;
};

// Reads the options from argv (argv[0] is skipped). Both "--name value" and
// "--name=value" are accepted. On failure prints one "***ERROR***" line naming
// the option to stderr and returns false; `options` is then unspecified.
[[nodiscard]] bool parseSimOptions(int argc, const char* const* argv, SimOptions* options);

// The usage text printed by --help, the scenario format included.
void printSimUsage(std::ostream& os);

}  // namespace sim
}  // namespace tolmo

#endif
