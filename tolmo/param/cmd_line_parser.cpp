/*
 * Turns argv into a list of argument texts and matches them against a ParamMap, whose entries
 * convert and store the values. That list is the state shared between calls: parse erases what an
 * entry accepted and leaves the rest, so a later call with another map sees only the leftovers.
 * The error count and the consumed names add up over those calls, while the positional arguments
 * are rebuilt each time.
 */
#include "tolmo/param/cmd_line_parser.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "tolmo/param/param_map.h"

namespace tolmo {

namespace {

bool isLongOption(const std::string& arg)
{
    return arg.compare(0, 2, "--") == 0;
}

// A lone "-" is no option and ends up among the positional arguments; "-5" counts as a short
// option named "5" unless it is taken as a value first.
bool isShortOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-' && !isLongOption(arg);
}

}  // namespace

CmdLineParser::CmdLineParser(int argc, const char* const* argv)
{
    if (!argv) {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) {
            continue;
        }
        const std::string arg = argv[i];
        if (arg == "=") {
            continue;
        }
        const std::string::size_type pos = arg.find('=');
        // An empty argument has no "=", so the first test settles it before size() - 1 could wrap.
        if (pos == std::string::npos || pos == 0 || pos == arg.size() - 1 || arg[0] != '-') {
            M_args.push_back(arg);
            continue;
        }
        if (arg.find_first_of("'\"") < pos) {
            M_args.push_back(arg);
            continue;
        }
        M_args.push_back(arg.substr(0, pos));
        M_args.push_back(arg.substr(pos + 1));
    }
}

CmdLineParser::CmdLineParser(const std::list<std::string>& args)
    : M_args(args)
{
}

bool CmdLineParser::parse(ParamMap& param_map)
{
    auto it = M_args.begin();
    while (it != M_args.end()) {
        std::string name;
        ParamMap::ParamPtr param;
        if (isLongOption(*it)) {
            name = it->substr(2);
            if (!name.empty()) {
                param = param_map.findLongName(name);
            }
        } else if (isShortOption(*it)) {
            name = it->substr(1);
            param = param_map.findShortName(name);
        } else {
            ++it;
            continue;
        }

        if (name.empty()) {
            std::cerr << "***ERROR*** CmdLineParser. Empty parameter name" << std::endl;
            ++M_error_count;
            ++it;
            continue;
        }
        if (!param) {
            ++it;
            continue;
        }

        if (param->isSwitch()) {
            if (param->analyze("")) {
                it = M_args.erase(it);
                M_parsed_option_names.push_back(param->longName());
            } else {
                ++it;
            }
            continue;
        }

        // The next argument is taken as the value whatever it looks like, so "--offset -5" works
        // for an int option.
        const auto value_it = std::next(it);
        if (value_it == M_args.end()) {
            std::cerr << "***ERROR*** CmdLineParser. No value for [--" << name << "]" << std::endl;
            ++M_error_count;
            ++it;
            continue;
        }
        if (param->analyze(*value_it)) {
            it = M_args.erase(it, std::next(value_it));
            M_parsed_option_names.push_back(param->longName());
        } else {
            std::cerr << "***ERROR*** CmdLineParser. Invalid value. name=[" << name
                      << "] value=[" << *value_it << "]" << std::endl;
            ++M_error_count;
            // Only the name is stepped over; the refused text is looked at next as an argument of
            // its own, and may itself be an option.
            ++it;
        }
    }

    // Values of unknown options land here too: "--foo 5" leaves "5" as positional.
    M_positional_args.clear();
    for (const std::string& arg : M_args) {
        if (!isLongOption(arg) && !isShortOption(arg)) {
            M_positional_args.push_back(arg);
        }
    }
    return M_args.empty();
}

int CmdLineParser::count(const std::string& long_name) const
{
    return static_cast<int>(std::count(M_parsed_option_names.begin(),
                                       M_parsed_option_names.end(), long_name));
}

std::ostream& CmdLineParser::print(std::ostream& os) const
{
    for (const std::string& arg : M_args) {
        os << arg << ' ';
    }
    return os << std::flush;
}

}  // namespace tolmo
