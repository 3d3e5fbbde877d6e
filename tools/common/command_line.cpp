/*
 * Splits off an option's value in place: both results are views into the argument texts, so
 * nothing is copied and those texts must outlive them.
 */
#include "tools/common/command_line.h"

namespace tolmo {
namespace tools {

bool takeOptionValue(int argc, const char* const* argv, int* i, std::string_view* name, std::string_view* value)
{
    const std::size_t eq = name->find('=');
    if (eq != std::string_view::npos) {
        *value = name->substr(eq + 1);
        *name = name->substr(0, eq);
        return true;
    }
    if (*i + 1 < argc) {
        *value = argv[++*i];
        return true;
    }
    return false;
}

}  // namespace tools
}  // namespace tolmo
