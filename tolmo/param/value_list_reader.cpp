/*
 * Reads values one by one from a string stream; its fail state persists, so after one bad value
 * every later read leaves its target alone.
 */
#include "tolmo/param/value_list_reader.h"

#include <cmath>
#include <string>

namespace tolmo {

ValueListReader::ValueListReader(const char* msg)
    : M_in(msg ? msg : "")
{
    std::string head;
    M_in >> head;
}

template <typename T>
void ValueListReader::readValue(T* target)
{
    // A local takes the value because a failed extraction may overwrite its target with 0.
    T value{};
    if (!(M_in >> value)) {
        return;
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            M_in.setstate(std::ios::failbit);
            return;
        }
    }
    *target = value;
}

void ValueListReader::read(int* target)
{
    readValue(target);
}

void ValueListReader::read(double* target)
{
    readValue(target);
}

void ValueListReader::read(bool* target)
{
    readValue(target);
}

void ValueListReader::skip()
{
    double value = 0.0;
    readValue(&value);
}

}  // namespace tolmo
