/*
 * Reads a file line by line and hands each name and value to the matching entry of a ParamMap. A
 * line passes through fixed stages: the skip test, removal of the group prefix, replacement of the
 * first separator by a space, then splitting into words. The prefix has to go before the separator
 * is looked for, since with ":" as a separator the "::" would be hit first. A refused line only
 * clears the result and reading goes on; values already stored are not undone.
 */
#include "tolmo/param/conf_file_parser.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

// Longest group name token that a line may begin with.
constexpr std::string::size_type MAX_GROUP_TOKEN = 255;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// True for lines that hold only spaces and tabs, and for comment lines.
bool isSkippedLine(const std::string& line)
{
    std::string::size_type pos = 0;
    while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
    }
    if (pos == line.size()) {
        return true;
    }
    // compare clips its two characters to the end of the line, so a line whose last character is
    // "/" merely differs.
    return line[pos] == '#' || line[pos] == ';' || line.compare(pos, 2, "//") == 0;
}

// The text, cut to its first 64 characters and "..." when longer: a line of
// noise is named, not printed whole.
std::string shortened(const std::string& text)
{
    constexpr std::string::size_type MAX_SHOWN = 64;
    return text.size() <= MAX_SHOWN ? text : text.substr(0, MAX_SHOWN) + "...";
}

}  // namespace

ConfFileParser::ConfFileParser(const std::string& file_path, const std::string& separators,
                               const std::string& group_name)
    : M_file_path(file_path), M_separators(separators), M_group_name(group_name)
{
}

// With the group "server", the line "  server :: port 6001" becomes "port 6001". The line is
// changed only on success.
bool ConfFileParser::stripGroupName(std::string& line) const
{
    std::string::size_type pos = 0;
    while (pos < line.size() && isWhite(line[pos])) {
        ++pos;
    }
    const std::string::size_type token_begin = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != ':') {
        ++pos;
    }
    const std::string::size_type token_length = pos - token_begin;
    if (token_length == 0 || token_length > MAX_GROUP_TOKEN
        || line.compare(token_begin, token_length, M_group_name) != 0) {
        return false;
    }
    while (pos < line.size() && isWhite(line[pos])) {
        ++pos;
    }
    if (line.compare(pos, 2, "::") != 0) {
        return false;
    }
    pos += 2;
    while (pos < line.size() && isWhite(line[pos])) {
        ++pos;
    }
    line.erase(0, pos);
    return true;
}

bool ConfFileParser::parse(ParamMap& param_map)
{
    std::ifstream fin(M_file_path.c_str());
    if (!fin.is_open()) {
        std::cerr << "***ERROR*** ConfFileParser. "
                  << "Failed to open config file [" << M_file_path << "]" << std::endl;
        return false;
    }

    bool ok = true;
    std::string line;
    long line_number = 0;
    while (std::getline(fin, line)) {
        // Counted before the skip test, so that the messages give the line's true position in the
        // file.
        ++line_number;
        if (isSkippedLine(line)) {
            continue;
        }
        if (!M_group_name.empty() && !stripGroupName(line)) {
            continue;
        }

        // Only the first separator is replaced, so "url=a=b" gives the value "a=b".
        const std::string::size_type sep = line.find_first_of(M_separators);
        if (!M_separators.empty() && sep != std::string::npos) {
            line[sep] = ' ';
        }

        std::istringstream words(line);
        std::string name;
        std::string value;
        // Extraction skips white space, including the "\r" of a Windows line end. A missing value
        // leaves the text empty, which a switch or string entry accepts and a number or plain
        // boolean refuses.
        words >> name >> value;

        if (name.empty()) {
            continue;
        }
        const ParamMap::ParamPtr param = param_map.findLongName(name);
        if (!param) {
            std::cerr << "***ERROR*** ConfFileParser. "
                      << "Unknown name at line " << line_number << " name=[" << shortened(name) << "]";
            const std::string suggestion = param_map.suggestLongName(name);
            if (!suggestion.empty()) {
                std::cerr << " (did you mean " << suggestion << "?)";
            }
            std::cerr << std::endl;
            ok = false;
            continue;
        }
        if (!param->analyze(value)) {
            std::cerr << "***ERROR*** ConfFileParser. "
                      << "Parse error at line " << line_number << " name=[" << name
                      << "] value=[" << value << "]" << std::endl;
            ok = false;
        }
    }

    // getline also stops on a stream failure, so only an end reached without a bad stream counts
    // as a full read.
    if (!fin.eof() || fin.bad()) {
        std::cerr << "***ERROR*** ConfFileParser. "
                  << "Parser did not reach the end of file. [" << M_file_path << "]" << std::endl;
        ok = false;
    }
    return ok;
}

}  // namespace tolmo
