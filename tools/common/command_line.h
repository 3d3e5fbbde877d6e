// Command lines of "--name value" and "--name=value" options, as the tools
// take them.
#ifndef TOLMO_TOOLS_COMMON_COMMAND_LINE_H
#define TOLMO_TOOLS_COMMON_COMMAND_LINE_H

#include <string_view>

namespace tolmo {
namespace tools {

// The value of the option in argv[*i], whose text after "--" is *name:
// for "name=value" the text after the first '=', for a bare "name" the next
// argument, which *i then moves to. *name is left as the bare name. False
// when a bare name is the last argument; *i and *value are then untouched.
[[nodiscard]] bool takeOptionValue(int argc, const char* const* argv, int* i, std::string_view* name,
                                   std::string_view* value);

}  // namespace tools
}  // namespace tolmo

#endif
