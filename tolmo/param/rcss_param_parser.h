// Reads the server's parameter message format, a group name followed by
// parenthesised name and value items:
//   (server_param (goal_width 14.02)(team_l_start "a (b) c")...)
// The constructor splits the message into (name, value) texts; `parse` hands
// each pair to the matching entry of a registry, which converts and stores it.
#ifndef TOLMO_PARAM_RCSS_PARAM_PARSER_H
#define TOLMO_PARAM_RCSS_PARAM_PARSER_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolmo/param/param_parser.h"

namespace tolmo {

class RCSSParamParser : public ParamParser {
public:
    using StringPair = std::pair<std::string, std::string>;

    // Reads the message at once. On a malformed message prints why and keeps
    // no pair at all, so that nothing of it is applied. The text is only read;
    // it need not outlive the parser. A null pointer reads as an empty text.
    explicit RCSSParamParser(const char* msg);
    explicit RCSSParamParser(std::string_view msg);

    // Applies the pairs in message order. A name that the registry does not
    // know, or a value its entry refuses, is reported and skipped. True when
    // the message held at least one pair, even if some were skipped.
    bool parse(ParamMap& param_map) override;

    // The message's group name ("server_param"), empty when it could not be read.
    const std::string& groupName() const { return M_group_name; }

    // The (name, value) pairs read from the message, in message order.
    const std::vector<StringPair>& params() const { return M_str_pairs; }

    // Removes enclosing single or double quotes and restores the quotes of
    // the same kind escaped with a backslash inside. Any other text is
    // returned unchanged.
    static std::string cleanString(std::string str);

private:
    bool init(std::string_view msg);

    std::string M_group_name;
    std::vector<StringPair> M_str_pairs;
};

}  // namespace tolmo

#endif
