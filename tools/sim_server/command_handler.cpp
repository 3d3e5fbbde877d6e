/*
 * Parses the coach's init line and turns a later command text into a CommandResult, which holds
 * the replies and whatever the caller has to pass on or act upon. handle() checks the outer
 * brackets, cuts out the first word and looks it up in a table of member functions; the one found
 * fills in the result. These read the game through GameState and ServerData, and a granted change
 * of type goes to both Substitutions and World. Between commands the object keeps the eye setting
 * and the count of free-form messages. Nothing is sent from here.
 */
#include "tools/sim_server/command_handler.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "tools/common/whole_number.h"
#include "tools/sim_server/game_state.h"
#include "tools/sim_server/server_data.h"
#include "tools/sim_server/substitutions.h"
#include "tools/sim_server/tile_check.h"
#include "tools/sim_server/world.h"

namespace tolmo {
namespace sim {

namespace {

const char* const ILLEGAL_FORM = "(error illegal_command_form)";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Narrows the view without copying, so the result points into the caller's buffer. The empty test
// comes first because front() and back() are undefined on an empty view; a text of blanks alone
// ends up empty.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test must come first: with a shorter text the unsigned difference would wrap round
    // and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The limits of int are passed as the bounds so that the narrowing cast keeps the value. On
// failure `*value` is left as it was.
bool readInt(std::string_view text, int* value)
{
    long v = 0;
    if (!tools::readWholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &v)) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

bool isTeamName(std::string_view name)
{
    return !name.empty() && name.size() <= 31 && std::all_of(name.begin(), name.end(), [](char c) {
        // Without the cast a negative char, as in non-ASCII text, would be undefined behaviour in
        // isalnum.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Splits at white space.
std::vector<std::string_view> splitWords(std::string_view text)
{
    // The words are views into `text` and hold only as long as its buffer does. A run of blanks
    // gives no empty word, and brackets stay part of a word: " 7 goalie" gives "7" and "goalie",
    // while "7)" stays "7)".
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

}  // namespace

InitCommand parseInitCommand(std::string_view text)
{
    // The status starts as BAD_FORM, so the early returns up to the version test report a bad
    // form. The names and the version are filled in only together with status OK.
    InitCommand init;
    text = trim(text);
    const std::string_view head = "(init ";
    const std::string_view version_head = "(version ";
    if (!startsWith(text, head) || !endsWith(text, "))")) {
        return init;
    }
    // Drops the head and the last bracket: "(init A B (version 8))" leaves "A B (version 8)". The
    // names are then the words before "(version ", and the number is what follows it, less the one
    // bracket still at the end.
    const std::string_view inner = text.substr(head.size(), text.size() - head.size() - 1);
    const std::size_t at = inner.find(version_head);
    if (at == std::string_view::npos) {
        return init;
    }
    const std::vector<std::string_view> names = splitWords(inner.substr(0, at));
    if (names.empty() || names.size() > 2 || !isTeamName(names[0])
        || (names.size() == 2 && !isTeamName(names[1]))) {
        return init;
    }
    // Copied into a string because strtod needs a terminating NUL, which a view does not promise.
    const std::string version(trim(inner.substr(at + version_head.size(),
                                                 inner.size() - at - version_head.size() - 1)));
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(version.c_str(), &end);
    // `end` must have reached the last character, so "8x" is refused, and errno catches a number
    // out of double's range. The range test is negated as a whole so that NaN, which fails both
    // comparisons, is refused too.
    if (version.empty() || errno != 0 || end != version.c_str() + version.size() || !(v >= 1.0 && v < 20.0)) {
        init.status = InitCommand::Status::BAD_VERSION;
        return init;
    }
    init.status = InitCommand::Status::OK;
    init.team_name = std::string(names[0]);
    init.coach_name = names.size() == 2 ? std::string(names[1]) : std::string();
    init.version = v;
    return init;
}

CommandHandler::CommandHandler(const ServerData& data, const GameState& state, World& world,
                               Substitutions& substitutions, char our_side, const std::string& left_name,
                               int left_count, const std::string& right_name, int right_count)
    : M_data(data),
      M_state(state),
      M_world(world),
      M_substitutions(substitutions),
      M_our_side(our_side),
      M_left_name(left_name),
      M_left_count(left_count),
      M_right_name(right_name),
      M_right_count(right_count)
{
}

// The args given to a handler are views into `text`, so a handler must copy whatever it wants to
// keep after the call.
CommandResult CommandHandler::handle(std::string_view text)
{
    static const struct {
        const char* name;
        Handler handler;
    } HANDLERS[] = {
        {"eye", &CommandHandler::handleEye},
        {"team_names", &CommandHandler::handleTeamNames},
        {"look", &CommandHandler::handleLook},
        {"check_ball", &CommandHandler::handleCheckBall},
        {"change_player_type", &CommandHandler::handleChangePlayerType},
        {"say", &CommandHandler::handleSay},
        {"team_graphic", &CommandHandler::handleTeamGraphic},
        {"compression", &CommandHandler::handleCompression},
        {"done", &CommandHandler::handleDone},
        {"bye", &CommandHandler::handleBye},
    };

    CommandResult result;
    text = trim(text);
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        result.replies.push_back(ILLEGAL_FORM);
        return result;
    }
    const std::string_view inner = text.substr(1, text.size() - 2);
    std::size_t word_end = 0;
    // A bracket ends the word as a blank does, so "(say(x))" still reaches handleSay, which then
    // judges the full form. The lookup is exact and case-sensitive; "()" gives an empty word and
    // ends as an unknown command.
    while (word_end < inner.size() && !isSpace(inner[word_end]) && inner[word_end] != '('
           && inner[word_end] != ')') {
        ++word_end;
    }
    const std::string_view word = inner.substr(0, word_end);
    for (const auto& entry : HANDLERS) {
        if (word == entry.name) {
            (this->*entry.handler)(text, splitWords(inner.substr(word_end)), &result);
            return result;
        }
    }
    result.replies.push_back("(error unknown_command)");
    return result;
}

void CommandHandler::handleEye(std::string_view, const Args& args, CommandResult* result)
{
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    // Set only after the form check, so a malformed command leaves the setting as it was.
    M_eye_on = args[0] == "on";
    result->replies.push_back(M_eye_on ? "(ok eye on)" : "(ok eye off)");
}

void CommandHandler::handleTeamNames(std::string_view, const Args& args, CommandResult* result)
{
    if (!args.empty()) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    // The server ends this reply with a line break.
    std::string reply = "(ok team_names";
    // A side without players is left out; with both counts at zero the reply is just "(ok
    // team_names)" and the line break.
    if (M_left_count > 0) {
        reply += " (team l " + M_left_name + ")";
    }
    if (M_right_count > 0) {
        reply += " (team r " + M_right_name + ")";
    }
    reply += ")\n";
    result->replies.push_back(reply);
}

void CommandHandler::handleLook(std::string_view, const Args& args, CommandResult* result)
{
    if (!args.empty()) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    result->replies.push_back(M_world.globalView("ok look", M_state.cycle()));
}

void CommandHandler::handleCheckBall(std::string_view, const Args& args, CommandResult* result)
{
    if (!args.empty()) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    result->replies.push_back("(ok check_ball " + std::to_string(M_state.cycle()) + " in_field)");
}

void CommandHandler::handleChangePlayerType(std::string_view, const Args& args, CommandResult* result)
{
    int unum = 0;
    if (args.size() != 2 || !readInt(args[0], &unum)) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    const int players = M_our_side == 'l' ? M_left_count : M_right_count;
    // The goalie form has its own checks, play_on before the player number, and is only answered:
    // it returns before Substitutions or World is told of anything.
    if (args[1] == "goalie") {
        if (M_state.isPlayOn()) {
            result->replies.push_back("(warning cannot_sub_while_playon)");
        } else if (unum < 1 || unum > players) {
            result->replies.push_back("(warning no_such_player)");
        } else {
            result->replies.push_back("(ok change_player_type " + std::to_string(unum) + " goalie)");
        }
        return;
    }
    int type = 0;
    if (!readInt(args[1], &type)) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    // An empty string means the change is allowed. A refusal returns before apply() and
    // setPlayerType() are reached.
    const std::string refusal = M_substitutions.check(M_our_side, unum, type, M_state);
    if (!refusal.empty()) {
        result->replies.push_back(refusal);
        return;
    }
    // Both objects must get the same change; with one call left out, the substitution rules and
    // the field would disagree about the player.
    M_substitutions.apply(M_our_side, unum, type, M_state.cycle());
    M_world.setPlayerType(M_our_side, unum, type);
    const std::string change = "change_player_type " + std::to_string(unum) + " " + std::to_string(type) + ")";
    result->replies.push_back("(" + change);
    result->replies.push_back("(ok " + change);
    // The other coach learns the number but not the type. When player 7 gets type 3, the own coach
    // reads "(change_player_type 7 3)" and then "(ok change_player_type 7 3)", the other one
    // "(change_player_type 7)".
    result->to_other_coach.push_back("(change_player_type " + std::to_string(unum) + ")");
}

// During play_on a free-form message is allowed only in the first
// freeform_send_period cycles of each freeform_wait_period cycles, never in
// the first period.
bool CommandHandler::canSayFreeformNow() const
{
    if (!M_state.isPlayOn()) {
        return true;
    }
    const long wait = M_data.params().freeform_wait_period;
    const long elapsed = M_state.cycle() - M_state.playOnStart();
    // With a wait of 600 and a send period of 20, elapsed 600 is still refused, 601 to 619 are
    // allowed, 620 is refused, and 1200 to 1219 are allowed again. Testing `wait > 0` first also
    // keeps the remainder from dividing by zero.
    return wait > 0 && elapsed > wait && elapsed % wait < M_data.params().freeform_send_period;
}

// say_coach_cnt_max messages, and as many again each time the clock reaches
// a multiple of the normal game length.
long CommandHandler::freeformAllowance() const
{
    const SimParams& sp = M_data.params();
    const long base = sp.say_coach_cnt_max;
    const long length = sp.normalTimeCycles();
    // A negative base passes through unchanged and means no limit to handleSay; a base of 0 allows
    // no message. The length test guards the division below.
    if (base <= 0 || length <= 0 || M_state.cycle() <= 0) {
        return base;
    }
    // Whole-number division makes the steps: with a base of 128 and a length of 6000, cycle 5999
    // still gives 128 and cycle 6000 gives 256.
    return base * (1 + M_state.cycle() / length);
}

// The checks run in a fixed order, form, then play_on, then allowance, and the first that fails
// gives the single reply.
void CommandHandler::handleSay(std::string_view text, const Args&, CommandResult* result)
{
    const std::string_view head = "(say (freeform \"";
    const std::string_view tail = "\"))";
    // The size test stops head and tail from sharing one quote: (say (freeform ")) matches both
    // but has 18 characters where 19 are needed, and the length computed below would wrap round. A
    // further quote inside the message is refused, since it would end the quoted text early in the
    // hear message.
    if (!startsWith(text, head) || !endsWith(text, tail) || text.size() < head.size() + tail.size()
        || text.substr(head.size(), text.size() - head.size() - tail.size()).find('"') != std::string_view::npos) {
        result->replies.push_back("(error could_not_parse_say)");
        return;
    }
    if (!canSayFreeformNow()) {
        result->replies.push_back("(error cannot_say_freeform_while_playon)");
        return;
    }
    const long allowance = freeformAllowance();
    if (allowance >= 0 && M_freeform_said >= allowance) {
        result->replies.push_back("(error said_too_many_freeform_messages)");
        return;
    }
    // Counted after the last refusal, so a refused message uses up nothing, while one that is cut
    // below counts in full.
    ++M_freeform_said;
    std::string_view message = text.substr(head.size(), text.size() - head.size() - tail.size());
    const int size = M_data.params().say_coach_msg_size;
    // A message that is too long is cut and still answered with "(ok say)"; a negative size means
    // no limit.
    if (size >= 0 && message.size() > static_cast<std::size_t>(size)) {
        message = message.substr(0, static_cast<std::size_t>(size));
    }
    result->replies.push_back("(ok say)");
    result->to_players.push_back("(hear " + std::to_string(M_state.cycle()) + " online_coach_"
                                 + (M_our_side == 'l' ? "left" : "right") + " (freeform \"" + std::string(message)
                                 + "\"))");
}

void CommandHandler::handleTeamGraphic(std::string_view text, const Args&, CommandResult* result)
{
    // Gets the whole text rather than the split words, and the answer replaces the reply list
    // instead of being added to it.
    result->replies = answerTeamGraphic(text, M_state.isBeforeKickOff());
}

void CommandHandler::handleCompression(std::string_view, const Args& args, CommandResult* result)
{
    int level = 0;
    if (args.size() != 1 || !readInt(args[0], &level) || level < 0 || level > 9) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    result->replies.push_back("(ok compression " + std::to_string(level) + ")");
    // Only noted here; the caller makes the switch. Level 0 is a valid request, which is why "no
    // change" is -1 in the result.
    result->compression = level;
}

void CommandHandler::handleDone(std::string_view, const Args& args, CommandResult* result)
{
    if (!args.empty()) {
        result->replies.push_back(ILLEGAL_FORM);
        return;
    }
    // A well-formed done gets no reply; the flag alone tells the caller.
    result->done = true;
}

// Arguments are ignored here, so "(bye x)" ends the run as well.
void CommandHandler::handleBye(std::string_view, const Args&, CommandResult* result)
{
    result->bye = true;
}

}  // namespace sim
}  // namespace tolmo
