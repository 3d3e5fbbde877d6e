/*
 * Turns three message files into the texts sent to the coach and the numbers the simulation uses.
 * The load step reads the files and hands their lines to parse, which stores the server and player
 * messages, writes the overrides into those texts and only then reads the numbers back out of
 * them, so the coach and the game work with the same values. Tables of names and member pointers
 * drive that reading. Player types come last, because their count is checked against the player
 * message. The first failure prints one line and ends the load, and the members may then be half
 * filled.
 */
#include "tools/sim_server/server_data.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "tolmo/param/rcss_param_parser.h"

namespace tolmo {
namespace sim {

namespace {

// Below the 65507 bytes that one UDP datagram over IPv4 can carry, which leaves room for a closing
// NUL.
constexpr std::size_t MAX_LINE_LENGTH = 65000;  // a message must fit one datagram

// Ties an item name to the field that receives it through a member pointer, so one loop can fill
// all the fields and report a missing item by name.
struct DoubleItem {
    const char* name;
    double SimParams::*member;
};

// Separate from DoubleItem because these values go through requireInt, which also refuses
// fractions and numbers outside the range of int.
struct IntItem {
    const char* name;
    int SimParams::*member;
};

// The member pointer is applied to a fresh SimPlayerType for each line of the type file.
struct TypeItem {
    const char* name;
    double SimPlayerType::*member;
};

// A row here makes its item mandatory: readParams refuses a server_param message that lacks it, so
// the default in SimParams does not silently stand in.
const DoubleItem SERVER_DOUBLES[] = {
    {"ball_decay", &SimParams::ball_decay},
    {"ball_size", &SimParams::ball_size},
    {"ball_rand", &SimParams::ball_rand},
    {"ball_speed_max", &SimParams::ball_speed_max},
    {"ball_accel_max", &SimParams::ball_accel_max},
    {"player_rand", &SimParams::player_rand},
    {"player_accel_max", &SimParams::player_accel_max},
    {"max_dash_power", &SimParams::max_dash_power},
    {"min_dash_power", &SimParams::min_dash_power},
    {"side_dash_rate", &SimParams::side_dash_rate},
    {"back_dash_rate", &SimParams::back_dash_rate},
    {"dash_angle_step", &SimParams::dash_angle_step},
    {"min_dash_angle", &SimParams::min_dash_angle},
    {"max_dash_angle", &SimParams::max_dash_angle},
    {"slowness_on_top_for_left_team", &SimParams::slowness_on_top_for_left_team},
    {"slowness_on_top_for_right_team", &SimParams::slowness_on_top_for_right_team},
    {"maxpower", &SimParams::maxpower},
    {"maxmoment", &SimParams::maxmoment},
    {"minmoment", &SimParams::minmoment},
    {"tackle_dist", &SimParams::tackle_dist},
    {"tackle_width", &SimParams::tackle_width},
    {"tackle_exponent", &SimParams::tackle_exponent},
    {"tackle_power_rate", &SimParams::tackle_power_rate},
    {"max_tackle_power", &SimParams::max_tackle_power},
    {"max_back_tackle_power", &SimParams::max_back_tackle_power},
    {"tackle_back_dist", &SimParams::tackle_back_dist},
    {"tackle_rand_factor", &SimParams::tackle_rand_factor},
    {"stamina_max", &SimParams::stamina_max},
    {"recover_init", &SimParams::recover_init},
    {"recover_dec_thr", &SimParams::recover_dec_thr},
    {"recover_dec", &SimParams::recover_dec},
    {"recover_min", &SimParams::recover_min},
    {"effort_dec_thr", &SimParams::effort_dec_thr},
    {"effort_dec", &SimParams::effort_dec},
    {"effort_inc_thr", &SimParams::effort_inc_thr},
    {"effort_inc", &SimParams::effort_inc},
};

// half_time and extra_half_time stay in seconds here; SimParams converts them. For example, 100
// seconds at a simulator_step of 100 gives 100 * 1000 / 100 = 1000 cycles.
const IntItem SERVER_INTS[] = {
    {"tackle_cycles", &SimParams::tackle_cycles},
    {"simulator_step", &SimParams::simulator_step},
    {"freeform_wait_period", &SimParams::freeform_wait_period},
    {"freeform_send_period", &SimParams::freeform_send_period},
    {"say_coach_cnt_max", &SimParams::say_coach_cnt_max},
    {"say_coach_msg_size", &SimParams::say_coach_msg_size},
    {"half_time", &SimParams::half_time},
    {"nr_normal_halfs", &SimParams::nr_normal_halfs},
    {"extra_half_time", &SimParams::extra_half_time},
    {"nr_extra_halfs", &SimParams::nr_extra_halfs},
};

// Looked up in the player_param message, not in server_param. The player_types value must later
// equal the number of type lines.
const IntItem PLAYER_INTS[] = {
    {"player_types", &SimParams::player_types},
    {"subs_max", &SimParams::subs_max},
    {"pt_max", &SimParams::pt_max},
};

// The id is left out because parse reads it on its own and checks it against the position of the
// line.
const TypeItem TYPE_ITEMS[] = {
    {"player_speed_max", &SimPlayerType::player_speed_max},
    {"stamina_inc_max", &SimPlayerType::stamina_inc_max},
    {"player_decay", &SimPlayerType::player_decay},
    {"inertia_moment", &SimPlayerType::inertia_moment},
    {"dash_power_rate", &SimPlayerType::dash_power_rate},
    {"player_size", &SimPlayerType::player_size},
    {"kickable_margin", &SimPlayerType::kickable_margin},
    {"kick_rand", &SimPlayerType::kick_rand},
    {"extra_stamina", &SimPlayerType::extra_stamina},
    {"effort_max", &SimPlayerType::effort_max},
    {"effort_min", &SimPlayerType::effort_min},
    {"kick_power_rate", &SimPlayerType::kick_power_rate},
};

// Values that the options set in their own way.
const char* const FIXED_NAMES[] = {"synch_mode", "player_types"};

// Reads the non-empty lines of a file, without their line ends.
bool readLines(const std::string& path, std::vector<std::string>* lines)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "***ERROR*** sim_server: cannot open [" << path << "]" << std::endl;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // getline already drops the '\n', but a file with CRLF line ends leaves a '\r', which
        // would otherwise become part of the message sent to the coach.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        // Skipping blank lines keeps an empty last line from counting as a second message in load.
        if (line.empty()) {
            continue;
        }
        if (line.size() > MAX_LINE_LENGTH) {
            std::cerr << "***ERROR*** sim_server: line too long in [" << path << "]" << std::endl;
            return false;
        }
        lines->push_back(line);
    }
    // A file that opens but holds no text also ends here, with nothing added; the callers check
    // the number of lines.
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a short text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// Accepts a text only if strtod consumes all of it and the result is finite: "0.94" and "6e2"
// pass, while "0.94x" leaves a rest, "1e999" sets errno and "nan" is not finite.
bool isNumber(const std::string& text)
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old error would
    // spoil the test below.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && end == text.c_str() + text.size() && std::isfinite(v);
}

// Returns false so that it can close a || chain as the failure result.
bool reportMissing(const std::string& path, std::string_view name)
{
    std::cerr << "***ERROR*** sim_server: [" << path << "] has no numeric (" << name << " ...)" << std::endl;
    return false;
}

// Reads one required value of a message, already split into its items.
bool require(const std::string& path, const RCSSParamParser& message, std::string_view name, double* value)
{
    // A missing item and one with a non-numeric value give the same error line, since findNumber
    // returns false for both.
    return ServerData::findNumber(message, name, value) || reportMissing(path, name);
}

// The same for a whole number within the range of int.
bool requireInt(const std::string& path, const RCSSParamParser& message, std::string_view name, int* value)
{
    // Read as a double first, so that 3.5 is refused instead of being cut to 3.
    double v = 0.0;
    if (!require(path, message, name, &v)) {
        return false;
    }
    // The range test must come before the cast: converting a double that does not fit in an int is
    // undefined behaviour.
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) {
        std::cerr << "***ERROR*** sim_server: [" << path << "] (" << name << " ...) is not a whole number"
                  << std::endl;
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// The position of the value of the item "(name VALUE)" in `message`, and its
// length; false when the item is missing.
bool findItem(const std::string& message, const std::string& name, std::size_t* begin, std::size_t* length)
{
    // The bracket and the space make the match exact: "(half_time " is not found inside
    // "(extra_half_time 100)".
    const std::string key = "(" + name + " ";
    const std::size_t at = message.find(key);
    if (at == std::string::npos) {
        return false;
    }
    // In "(server_param (half_time 300))" the key starts at 14 and is 11 long, so the value begins
    // at 25; the bracket at 28 gives length 3.
    const std::size_t value = at + key.size();
    const std::size_t close = message.find(')', value);
    if (close == std::string::npos) {
        return false;
    }
    *begin = value;
    *length = close - value;
    return true;
}

}  // namespace

bool ServerData::findNumber(const RCSSParamParser& message, std::string_view name, double* value)
{
    // The first item with the name decides: if its value is not a number the search fails, even if
    // a later item of the same name would do.
    for (const RCSSParamParser::StringPair& item : message.params()) {
        if (item.first != name) {
            continue;
        }
        if (!isNumber(item.second)) {
            return false;
        }
        *value = std::strtod(item.second.c_str(), nullptr);
        return true;
    }
    return false;
}

bool ServerData::load(const std::string& dir, const std::vector<Override>& overrides)
{
    std::vector<std::string> server_lines;
    std::vector<std::string> player_lines;
    std::vector<std::string> type_lines;
    // The || chain stops at the first file that fails, so one error line is printed. No member has
    // been changed yet at this point.
    if (!readLines(dir + "/server_param.txt", &server_lines) || !readLines(dir + "/player_param.txt", &player_lines)
        || !readLines(dir + "/player_types.txt", &type_lines)) {
        return false;
    }
    if (server_lines.size() != 1) {
        std::cerr << "***ERROR*** sim_server: [" << dir << "/server_param.txt] must hold one (server_param ...) message"
                  << std::endl;
        return false;
    }
    if (player_lines.size() != 1) {
        std::cerr << "***ERROR*** sim_server: [" << dir << "/player_param.txt] must hold one (player_param ...) message"
                  << std::endl;
        return false;
    }
    // The directory doubles as the origin, so errors found while parsing name the same paths as
    // errors found while reading.
    return parse(server_lines[0], player_lines[0], type_lines, overrides, dir);
}

bool ServerData::parse(const std::string& server_param, const std::string& player_param,
                       const std::vector<std::string>& player_types, const std::vector<Override>& overrides,
                       const std::string& origin)
{
    const std::string server_path = origin + "/server_param.txt";
    const std::string player_path = origin + "/player_param.txt";
    const std::string types_path = origin + "/player_types.txt";
    if (!startsWith(server_param, "(server_param ")) {
        std::cerr << "***ERROR*** sim_server: [" << server_path << "] must hold one (server_param ...) message"
                  << std::endl;
        return false;
    }
    if (!startsWith(player_param, "(player_param ")) {
        std::cerr << "***ERROR*** sim_server: [" << player_path << "] must hold one (player_param ...) message"
                  << std::endl;
        return false;
    }
    M_server_param = server_param;
    M_player_param = player_param;
    // Cleared because the loop below appends: a second parse on the same object would otherwise
    // add to the old types and fail the id check.
    M_player_type_messages.clear();
    M_player_types.clear();
    // The overrides must go into the texts before readParams runs, or the coach would be told one
    // value while the game used another. With several for one name, the last wins.
    for (const Override& item : overrides) {
        if (!applyOverride(item)) {
            return false;
        }
    }
    if (!readParams(origin)) {
        return false;
    }

    for (const std::string& line : player_types) {
        SimPlayerType type;
        double id = -1.0;
        if (!startsWith(line, "(player_type ")) {
            std::cerr << "***ERROR*** sim_server: [" << types_path << "] holds a line that is not"
                      << " a (player_type ...) message" << std::endl;
            return false;
        }
        const RCSSParamParser items(line);
        if (!require(types_path, items, "id", &id)) {
            return false;
        }
        for (const TypeItem& field : TYPE_ITEMS) {
            if (!require(types_path, items, field.name, &(type.*field.member))) {
                return false;
            }
        }
        // Keeps the index in M_player_types equal to the type's id: the third line finds two types
        // stored and must say id 2. Comparing as doubles also refuses an id such as 2.5.
        if (id != static_cast<double>(M_player_types.size())) {
            std::cerr << "***ERROR*** sim_server: [" << types_path << "] types must be listed by id"
                      << " from 0; found id " << id << std::endl;
            return false;
        }
        type.id = static_cast<int>(id);
        M_player_types.push_back(type);
        // Kept in step with M_player_types, one message per type. The line is stored as read,
        // since overrides do not reach the type messages.
        M_player_type_messages.push_back(line);
    }
    if (M_player_types.empty()) {
        std::cerr << "***ERROR*** sim_server: [" << types_path << "] holds no player type" << std::endl;
        return false;
    }
    // The coach learns this count from player_param and then receives one message per type, so the
    // two must agree.
    if (M_params.player_types != playerTypeCount()) {
        std::cerr << "***ERROR*** sim_server: [" << player_path << "] says (player_types " << M_params.player_types
                  << ") but [" << types_path << "] holds " << playerTypeCount() << " types" << std::endl;
        return false;
    }
    return true;
}

bool ServerData::readParams(const std::string& origin)
{
    const std::string server_path = origin + "/server_param.txt";
    const std::string player_path = origin + "/player_param.txt";
    const RCSSParamParser server_items(M_server_param);
    const RCSSParamParser player_items(M_player_param);
    double synch_mode = 0.0;
    // The value itself is dropped, as serverParamMessage writes its own. Only its presence
    // matters, because that method has no way to report a missing item.
    if (!require(server_path, server_items, "synch_mode", &synch_mode)) {
        return false;
    }
    // The member pointer picks the field of M_params that belongs to the name; a failure leaves
    // the fields after it as they were.
    for (const DoubleItem& item : SERVER_DOUBLES) {
        if (!require(server_path, server_items, item.name, &(M_params.*item.member))) {
            return false;
        }
    }
    for (const IntItem& item : SERVER_INTS) {
        if (!requireInt(server_path, server_items, item.name, &(M_params.*item.member))) {
            return false;
        }
    }
    for (const IntItem& item : PLAYER_INTS) {
        if (!requireInt(player_path, player_items, item.name, &(M_params.*item.member))) {
            return false;
        }
    }
    int allow_mult = 0;
    if (!requireInt(player_path, player_items, "allow_mult_default_type", &allow_mult)) {
        return false;
    }
    // The message carries this flag as a number; any value but 0 means true.
    M_params.allow_mult_default_type = allow_mult != 0;
    return true;
}

bool ServerData::applyOverride(const Override& item)
{
    const std::string& name = item.first;
    for (const char* fixed : FIXED_NAMES) {
        if (name == fixed) {
            std::cerr << "***ERROR*** sim_server: --param " << name << " cannot be set"
                      << (name == "synch_mode" ? " (use --mode)" : " (it follows the player type file)") << std::endl;
            return false;
        }
    }
    // Checked before the value goes into the message: a number cannot contain a closing bracket
    // that would break the item structure.
    if (!isNumber(item.second)) {
        std::cerr << "***ERROR*** sim_server: --param " << name << "=" << item.second << ": the value must be a number"
                  << std::endl;
        return false;
    }
    // The server message is searched first, and a name found there is not looked up in the player
    // message.
    for (std::string* message : {&M_server_param, &M_player_param}) {
        std::size_t begin = 0;
        std::size_t length = 0;
        if (findItem(*message, name, &begin, &length)) {
            // Guards text items and also the message name itself: for "server_param" findItem
            // returns the text up to the first closing bracket, which is not a number.
            if (!isNumber(message->substr(begin, length))) {
                std::cerr << "***ERROR*** sim_server: --param " << name << ": not a numeric parameter" << std::endl;
                return false;
            }
            // The value goes in as typed, whatever its length: half_time=50 turns "(half_time
            // 300)" into "(half_time 50)", which readParams then reads.
            message->replace(begin, length, item.second);
            return true;
        }
    }
    std::cerr << "***ERROR*** sim_server: --param " << name << ": no such server or player parameter" << std::endl;
    return false;
}

std::string ServerData::serverParamMessage(bool synch_mode) const
{
    // Works on a copy, so the stored message stays as parsed and each call can ask for either
    // mode.
    std::string message = M_server_param;
    std::size_t begin = 0;
    std::size_t length = 0;
    if (findItem(message, "synch_mode", &begin, &length)) {  // presence checked by parse
        message.replace(begin, length, synch_mode ? "1" : "0");
    }
    return message;
}

}  // namespace sim
}  // namespace tolmo
