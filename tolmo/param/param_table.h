// Helpers for classes that describe each of their parameters once, in one
// X-macro table whose rows read
//   X(kind, type, name, getter, DEFAULT_CONSTANT, default value, position)
// and expand it into the default constants, the accessors, the members, the
// defaults, the registry entries and the order of the message that protocol
// versions before 8 send (position 0: not in that message).
#ifndef TOLMO_PARAM_PARAM_TABLE_H
#define TOLMO_PARAM_PARAM_TABLE_H

#include <string>

namespace tolmo {

class ParamMap;

namespace param_table {

// The type of a row's default constant and of its accessor's result.
template <typename T>
struct Types {
    using Constant = T;
    using Getter = T;
};
template <>
struct Types<std::string> {
    using Constant = const char*;
    using Getter = const std::string&;
};

// Row kinds: a value entered in the registry, a boolean entered as a switch
// (it may be given without a value), and a value that only the message of
// the versions before 8 carries and the registry does not know.
struct Param {};
struct Switch {};
struct V7Only {};

// Enters one row in the registry under its name, with no short name and no
// help text; rows of kind V7Only are left out.
void registerRow(ParamMap& map, const char* name, int* value, Param);
void registerRow(ParamMap& map, const char* name, double* value, Param);
void registerRow(ParamMap& map, const char* name, bool* value, Param);
void registerRow(ParamMap& map, const char* name, std::string* value, Param);
void registerRow(ParamMap& map, const char* name, bool* value, Switch);
template <typename T>
void registerRow(ParamMap&, const char*, T*, V7Only)
{
}

}  // namespace param_table
}  // namespace tolmo

#endif
