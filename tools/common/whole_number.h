// Whole numbers given as text to the tools: option values, scenario
// statements, command arguments.
#ifndef TOLMO_TOOLS_COMMON_WHOLE_NUMBER_H
#define TOLMO_TOOLS_COMMON_WHOLE_NUMBER_H

#include <limits>
#include <string_view>

namespace tolmo {
namespace tools {

// The whole text as a decimal number from min_value to max_value: an
// optional minus sign and digits, nothing before or after them (no space,
// no '+'). False with *value untouched when the text is anything else.
[[nodiscard]] bool readWholeNumber(std::string_view text, long min_value, long max_value, long* value);

// The same, for any value a long holds.
[[nodiscard]] inline bool readWholeNumber(std::string_view text, long* value)
{
    return readWholeNumber(text, std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), value);
}

}  // namespace tools
}  // namespace tolmo

#endif
