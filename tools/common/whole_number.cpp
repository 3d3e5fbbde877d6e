/*
 * Accepts a number only when std::from_chars consumes the whole text and the result lies within
 * the bounds, so "12x" is refused although 12 was read.
 */
#include "tools/common/whole_number.h"

#include <charconv>

namespace tolmo {
namespace tools {

bool readWholeNumber(std::string_view text, long min_value, long max_value, long* value)
{
    if (text.empty()) {
        return false;
    }
    long v = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, v);
    if (result.ec != std::errc() || result.ptr != end || v < min_value || v > max_value) {
        return false;
    }
    *value = v;
    return true;
}

}  // namespace tools
}  // namespace tolmo
