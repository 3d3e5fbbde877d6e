/*
 * Enters table rows in the registry by overload: the pointer's type selects how the value is
 * entered, the last argument's type the row kind.
 */
#include "tolmo/param/param_table.h"

#include "tolmo/param/param_map.h"

namespace tolmo {
namespace param_table {

void registerRow(ParamMap& map, const char* name, int* value, Param)
{
    map.registrar()(name, "", value);
}

void registerRow(ParamMap& map, const char* name, double* value, Param)
{
    map.registrar()(name, "", value);
}

void registerRow(ParamMap& map, const char* name, bool* value, Param)
{
    map.registrar()(name, "", value);
}

void registerRow(ParamMap& map, const char* name, std::string* value, Param)
{
    map.registrar()(name, "", value);
}

void registerRow(ParamMap& map, const char* name, bool* value, Switch)
{
    // The wrapper marks the bool as a switch, whereas the Param overload passes the plain pointer.
    map.registrar()(name, "", BoolSwitch(value));
}

}  // namespace param_table
}  // namespace tolmo
