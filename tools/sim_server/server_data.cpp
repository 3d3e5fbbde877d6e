#include "tools/sim_server/server_data.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "tolmo/param/rcss_param_parser.h"

namespace tolmo {
namespace sim {

namespace {

constexpr std::size_t MAX_LINE_LENGTH = 65000;  // a message must fit one datagram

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
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line.size() > MAX_LINE_LENGTH) {
            std::cerr << "***ERROR*** sim_server: line too long in [" << path << "]" << std::endl;
            return false;
        }
        lines->push_back(line);
    }
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool reportMissing(const std::string& path, std::string_view name)
{
    std::cerr << "***ERROR*** sim_server: [" << path << "] has no numeric (" << name << " ...)" << std::endl;
    return false;
}

// Reads one required value of a message, already split into its items.
bool require(const std::string& path, const RCSSParamParser& message, std::string_view name, double* value)
{
    return ServerData::findNumber(message, name, value) || reportMissing(path, name);
}

}  // namespace

bool ServerData::findNumber(const RCSSParamParser& message, std::string_view name, double* value)
{
    for (const RCSSParamParser::StringPair& item : message.params()) {
        if (item.first != name) {
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(item.second.c_str(), &end);
        if (item.second.empty() || errno != 0 || end != item.second.c_str() + item.second.size()) {
            return false;
        }
        *value = v;
        return true;
    }
    return false;
}

bool ServerData::load(const std::string& dir)
{
    const std::string server_path = dir + "/server_param.txt";
    const std::string player_path = dir + "/player_param.txt";
    const std::string types_path = dir + "/player_types.txt";

    std::vector<std::string> server_lines;
    std::vector<std::string> player_lines;
    std::vector<std::string> type_lines;
    if (!readLines(server_path, &server_lines) || !readLines(player_path, &player_lines)
        || !readLines(types_path, &type_lines)) {
        return false;
    }
    if (server_lines.size() != 1 || !startsWith(server_lines[0], "(server_param ")) {
        std::cerr << "***ERROR*** sim_server: [" << server_path
                  << "] must hold one (server_param ...) message" << std::endl;
        return false;
    }
    if (player_lines.size() != 1 || !startsWith(player_lines[0], "(player_param ")) {
        std::cerr << "***ERROR*** sim_server: [" << player_path
                  << "] must hold one (player_param ...) message" << std::endl;
        return false;
    }
    M_server_param = server_lines[0];
    M_player_param = player_lines[0];
    const RCSSParamParser server_items(M_server_param);
    const RCSSParamParser player_items(M_player_param);

    double freeform_wait = 0.0;
    double freeform_send = 0.0;
    double subs_max = 0.0;
    double synch_mode = 0.0;
    if (!require(server_path, server_items, "synch_mode", &synch_mode)
        || !require(server_path, server_items, "ball_decay", &M_ball_decay)
        || !require(server_path, server_items, "ball_size", &M_ball_size)
        || !require(server_path, server_items, "ball_speed_max", &M_ball_speed_max)
        || !require(server_path, server_items, "max_dash_power", &M_max_dash_power)
        || !require(server_path, server_items, "maxmoment", &M_max_moment)
        || !require(server_path, server_items, "freeform_wait_period", &freeform_wait)
        || !require(server_path, server_items, "freeform_send_period", &freeform_send)
        || !require(player_path, player_items, "subs_max", &subs_max)) {
        return false;
    }
    M_freeform_wait_period = static_cast<int>(freeform_wait);
    M_freeform_send_period = static_cast<int>(freeform_send);
    M_subs_max = static_cast<int>(subs_max);

    for (const std::string& line : type_lines) {
        SimPlayerType type;
        double id = -1.0;
        if (!startsWith(line, "(player_type ")) {
            std::cerr << "***ERROR*** sim_server: [" << types_path << "] holds a line that is not"
                      << " a (player_type ...) message" << std::endl;
            return false;
        }
        const RCSSParamParser items(line);
        if (!require(types_path, items, "id", &id)
            || !require(types_path, items, "player_speed_max", &type.player_speed_max)
            || !require(types_path, items, "player_decay", &type.player_decay)
            || !require(types_path, items, "inertia_moment", &type.inertia_moment)
            || !require(types_path, items, "dash_power_rate", &type.dash_power_rate)
            || !require(types_path, items, "effort_max", &type.effort_max)
            || !require(types_path, items, "player_size", &type.player_size)
            || !require(types_path, items, "kickable_margin", &type.kickable_margin)) {
            return false;
        }
        if (id != static_cast<double>(M_player_types.size())) {
            std::cerr << "***ERROR*** sim_server: [" << types_path << "] types must be listed by id"
                      << " from 0; found id " << id << std::endl;
            return false;
        }
        type.id = static_cast<int>(id);
        M_player_types.push_back(type);
        M_player_type_messages.push_back(line);
    }
    if (M_player_types.empty()) {
        std::cerr << "***ERROR*** sim_server: [" << types_path << "] holds no player type" << std::endl;
        return false;
    }
    return true;
}

std::string ServerData::serverParamMessage(bool synch_mode) const
{
    std::string message = M_server_param;
    const std::string key = "(synch_mode ";
    const std::size_t begin = message.find(key) + key.size();  // presence checked by load
    const std::size_t close = message.find(')', begin);
    message.replace(begin, close - begin, synch_mode ? "1" : "0");
    return message;
}

}  // namespace sim
}  // namespace tolmo
