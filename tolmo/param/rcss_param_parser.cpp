/*
 * Splits a server parameter message into texts in the constructor and applies them to a registry
 * later, in parse. init scans left to right with one position, first over the group name, then
 * item by item, and cleanString strips each value before it is stored. A failure in any item drops
 * the pairs already collected, while a group name already read stays.
 */
#include "tolmo/param/rcss_param_parser.h"

#include <cctype>
#include <iostream>

#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

constexpr const char* kErrorHead = "***ERROR*** RCSSParamParser. ";

// The longest group name kept; the rest of a longer word is read as if it
// followed the name.
constexpr std::size_t kMaxGroupNameLength = 31;

bool isSpace(char c)
{
    // std::isspace is undefined for negative values other than EOF, which a plain char can hold;
    // the cast prevents them.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipSpaces(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && isSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

// Replaces every backslash followed by `quote` with `quote`.
std::string unescape(const std::string& str, char quote)
{
    std::string result;
    result.reserve(str.size());
    for (std::size_t i = 0; i < str.size(); ++i) {
        if (str[i] == '\\' && i + 1 < str.size() && str[i + 1] == quote) {
            // Only the backslash is dropped; the next pass appends the quote itself, so a\'b
            // becomes a'b.
            continue;
        }
        result += str[i];
    }
    return result;
}

}  // namespace

RCSSParamParser::RCSSParamParser(const char* msg)
    : RCSSParamParser(msg ? std::string_view(msg) : std::string_view())
{
}

RCSSParamParser::RCSSParamParser(std::string_view msg)
{
    if (!init(msg)) {
        M_str_pairs.clear();
    }
}

bool RCSSParamParser::init(std::string_view msg)
{
    // The group name: white space, "(", white space, one word.
    std::size_t pos = skipSpaces(msg, 0);
    if (pos < msg.size() && msg[pos] == '(') {
        pos = skipSpaces(msg, pos + 1);
        const std::size_t begin = pos;
        while (pos < msg.size() && !isSpace(msg[pos]) && pos - begin < kMaxGroupNameLength) {
            ++pos;
        }
        M_group_name.assign(msg.substr(begin, pos - begin));
    }
    if (M_group_name.empty()) {
        std::cerr << kErrorHead << "Failed to parse parameter type name. " << msg << std::endl;
        return false;
    }
    pos = skipSpaces(msg, pos);

    while (true) {
        // Searching for the next '(' passes over whatever lies between items, such as the ')' of
        // the item before.
        const std::size_t open = msg.find('(', pos);
        if (open == std::string_view::npos) {
            return true;
        }
        const std::size_t space = msg.find(' ', open + 1);
        if (space == std::string_view::npos) {
            std::cerr << kErrorHead << "Failed to parse parameter name. " << msg << std::endl;
            return false;
        }
        std::string name(msg.substr(open + 1, space - open - 1));

        // Whichever comes first decides the kind of value: in (team_l_start "a (b) c") the quote
        // precedes the first ')', so the parentheses inside the text end nothing.
        const std::size_t end = msg.find_first_of(")\"", space);
        if (end == std::string_view::npos) {
            std::cerr << kErrorHead << "Failed to parse parameter value for [" << name << "] in "
                      << msg << std::endl;
            return false;
        }

        std::string raw_value;
        if (msg[end] == '"') {
            const std::size_t close = msg.find('"', end + 1);
            if (close == std::string_view::npos) {
                std::cerr << kErrorHead << "Failed to parse string parameter value for [" << name
                          << "] in " << msg << std::endl;
                return false;
            }
            // The quotes are kept, since cleanString recognises an enclosed text by them.
            raw_value.assign(msg.substr(end, close - end + 1));
            // Going on past the closing quote keeps a '(' inside the text from being taken for a
            // new item.
            pos = close + 1;
        } else {
            raw_value.assign(msg.substr(space + 1, end - space - 1));
            pos = end;
        }
        M_str_pairs.emplace_back(std::move(name), cleanString(std::move(raw_value)));
    }
}

bool RCSSParamParser::parse(ParamMap& param_map)
{
    for (const StringPair& pair : M_str_pairs) {
        const ParamMap::ParamPtr entry = param_map.findLongName(pair.first);
        // A missing entry is tested first, so analyze is not called through a null pointer.
        if (!entry || !entry->analyze(pair.second)) {
            std::cerr << kErrorHead << "unknown parameter name or invalid value. name=["
                      << pair.first << "] value=[" << pair.second << "]" << std::endl;
        }
    }
    return !M_str_pairs.empty();
}

std::string RCSSParamParser::cleanString(std::string str)
{
    // A lone quote character is not an enclosed text: it needs two quotes.
    if (str.size() < 2) {
        return str;
    }
    const char first = str.front();
    if ((first == '\'' || first == '"') && str.back() == first) {
        return unescape(str.substr(1, str.size() - 2), first);
    }
    return str;
}

}  // namespace tolmo
