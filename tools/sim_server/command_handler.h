// The online coach's commands as the simulated server answers them: the
// replies ("(ok ...", "(error ...", "(warning ...") with the real server's
// texts and in the order of its checks, and what each command changes
// (global view on or off, player types and substitutions, the free-form
// allowance, compression, the end of the sync wait, the end of the run).
#ifndef TOLMO_SIM_SERVER_COMMAND_HANDLER_H
#define TOLMO_SIM_SERVER_COMMAND_HANDLER_H

#include <string>
#include <string_view>
#include <vector>

namespace tolmo {
namespace sim {

class GameState;
class ServerData;
class Substitutions;
class World;

// The outcome of one command.
struct CommandResult {
    std::vector<std::string> replies;  // to send in order, with the compression in force before the command
    std::vector<std::string> to_other_coach;  // what the other team's coach is told
    std::vector<std::string> to_players;      // what the coach's own players hear
    bool done = false;                 // "(done)": the coach has finished its step
    bool bye = false;                  // "(bye)": send nothing more
    int compression = -1;              // 0 to 9: switch to this level after the replies
};

// The parts of the init command "(init TEAM [COACH_NAME] (version V))".
struct InitCommand {
    enum class Status { OK, BAD_FORM, BAD_VERSION };

    Status status = Status::BAD_FORM;
    std::string team_name;
    std::string coach_name;
    double version = 0.0;
};

// Reads an init command. The team name must be 1 to 31 letters, digits, '_'
// or '-'; the version a number with 1 <= V < 20.
InitCommand parseInitCommand(std::string_view text);

class CommandHandler {
public:
    // Everything given must outlive the handler. `our_side` is 'l' or 'r'.
    CommandHandler(const ServerData& data, const GameState& state, World& world, Substitutions& substitutions,
                   char our_side, const std::string& left_name, int left_count, const std::string& right_name,
                   int right_count);

    // Answers one command text (without its NUL).
    CommandResult handle(std::string_view text);

    bool eyeOn() const { return M_eye_on; }
    // Free-form messages allowed so far (negative: no limit) and said.
    long freeformAllowance() const;
    long freeformSaid() const { return M_freeform_said; }

private:
    using Args = std::vector<std::string_view>;
    using Handler = void (CommandHandler::*)(std::string_view text, const Args& args, CommandResult* result);

    void handleEye(std::string_view text, const Args& args, CommandResult* result);
    void handleTeamNames(std::string_view text, const Args& args, CommandResult* result);
    void handleLook(std::string_view text, const Args& args, CommandResult* result);
    void handleCheckBall(std::string_view text, const Args& args, CommandResult* result);
    void handleChangePlayerType(std::string_view text, const Args& args, CommandResult* result);
    void handleSay(std::string_view text, const Args& args, CommandResult* result);
    void handleTeamGraphic(std::string_view text, const Args& args, CommandResult* result);
    void handleCompression(std::string_view text, const Args& args, CommandResult* result);
    void handleDone(std::string_view text, const Args& args, CommandResult* result);
    void handleBye(std::string_view text, const Args& args, CommandResult* result);

    bool canSayFreeformNow() const;

    const ServerData& M_data;
    const GameState& M_state;
    World& M_world;
    Substitutions& M_substitutions;
    char M_our_side;
    std::string M_left_name;
    int M_left_count;
    std::string M_right_name;
    int M_right_count;
    bool M_eye_on = false;
    long M_freeform_said = 0;
};

}  // namespace sim
}  // namespace tolmo

#endif
