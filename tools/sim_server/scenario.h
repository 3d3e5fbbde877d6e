// The scripted game of the simulated server: team sizes, the opponent's name
// and the timed events (referee words, stopped steps, players' say messages,
// opponent substitutions, faults on the wire), read from a line-based file, and the sequence of
// steps that the server plays from it.
//
// A step is one round of the server: hear messages, one global view and, in
// the synchronous mode, "(think)". Before kick-off `before_kickoff_steps`
// steps stand at cycle 0. Then every cycle from 0 to the end cycle gets one
// step that delivers the cycle's events up to its first "stop N"; each
// "stop N" adds N steps at the same cycle, the last of which delivers the
// events listed after it.
#ifndef TOLMO_SIM_SERVER_SCENARIO_H
#define TOLMO_SIM_SERVER_SCENARIO_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tools/sim_server/say_items.h"
#include "tools/sim_server/wire_faults.h"

namespace tolmo {
namespace sim {

struct ScenarioEvent {
    enum class Kind { REFEREE, STOP, SAY, SAY_OPP, SUB_OPP, FAULT };

    Kind kind = Kind::REFEREE;
    long cycle = 0;
    int line = 0;          // line number in the scenario file
    std::string text;      // REFEREE: the word
    int unum = 0;          // SAY, SAY_OPP, SUB_OPP
    std::vector<SayItem> items;  // SAY, SAY_OPP: the pieces of the said text
    bool quoted = true;          // SAY, SAY_OPP: the text comes in double quotes
    int count = 0;         // STOP: extra steps
    int type = -1;         // SUB_OPP: the new player's type, -1 when not given
    WireFault fault;       // FAULT
};

struct ScenarioStep {
    long cycle = 0;
    std::vector<std::size_t> events;  // indices into Scenario::events(), in delivery order
};

class Scenario {
public:
    static constexpr long MAX_CYCLE = 100000;
    static constexpr int MAX_STOP_STEPS = 10000;
    static constexpr std::size_t MAX_TEXT_LENGTH = 512;

    // Reads a scenario file. On the first bad line prints
    // "***ERROR*** sim_server: PATH:LINE: reason" to stderr and returns false.
    [[nodiscard]] bool load(const std::string& path);

    // Checks what depends on the run: the coach's side (say names our
    // players, say_opp and sub_opp the opponents) and the number of player
    // types. Reports the first problem like `load` and returns false.
    [[nodiscard]] bool checkFor(char our_side, int player_type_count) const;

    // The steps to play, in order.
    std::vector<ScenarioStep> buildSteps() const;

    const std::string& opponentName() const { return M_opponent_name; }
    int playersLeft() const { return M_players_left; }
    int playersRight() const { return M_players_right; }
    int beforeKickoffSteps() const { return M_before_kickoff_steps; }
    long endCycle() const { return M_end_cycle; }
    const std::vector<ScenarioEvent>& events() const { return M_events; }

private:
    struct Token {
        std::string text;
        bool quoted = false;
    };

    bool parseLine(const std::string& line, int line_no);
    bool parseEvent(const std::vector<Token>& tokens, int line_no);
    // The rest of "at CYCLE say UNUM ...". False with a reason in `error`.
    static bool parseSay(const std::vector<Token>& tokens, ScenarioEvent* event, std::string* error);
    bool fail(int line_no, const std::string& reason) const;
    static bool tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error);

    std::string M_path;
    std::string M_opponent_name = "Opp";
    int M_players_left = 11;
    int M_players_right = 11;
    int M_before_kickoff_steps = 3;
    long M_end_cycle = -1;
    std::map<std::string, int> M_setting_lines;  // keyword -> line of its first use
    std::vector<ScenarioEvent> M_events;
};

}  // namespace sim
}  // namespace tolmo

#endif
