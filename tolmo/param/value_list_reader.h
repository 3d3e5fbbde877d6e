// Reads the parameter messages of protocol versions before 8: a head word,
// then values separated by white space in an order fixed by the message kind,
// the last one possibly followed directly by ")":
//   (player_param 7 3 3 0 0 0 0 0.2 25 ...)
// `ValueListReader` reads the values one by one; `ValueListOrder` says which
// member of an owner receives the value at each position, so that one loop
// reads every such message.
#ifndef TOLMO_PARAM_VALUE_LIST_READER_H
#define TOLMO_PARAM_VALUE_LIST_READER_H

#include <cstddef>
#include <sstream>
#include <type_traits>
#include <variant>
#include <vector>

namespace tolmo {

class ValueListReader {
public:
    // Reads the head word. A null pointer reads as an empty text. The text is
    // copied; it need not outlive the reader.
    explicit ValueListReader(const char* msg);

    ValueListReader(const ValueListReader&) = delete;
    ValueListReader& operator=(const ValueListReader&) = delete;

    // Reads the next value into *target: an integer, a finite number, or a
    // boolean written 0 or 1. Once a value cannot be read the reader has
    // failed: this target and every later one are left untouched.
    void read(int* target);
    void read(double* target);
    void read(bool* target);

    // Reads the next value as a number and discards it (a value the owner
    // derives from the others).
    void skip();

    // True while no read has failed and the end of the text has not been hit.
    bool good() const { return M_in.good(); }

private:
    template <typename T>
    void readValue(T* target);

    std::istringstream M_in;
};

// Positions, counted from 1 after the head word, of the values of one
// message and the members of Owner that receive them. A position no member
// claims holds a value that is read and discarded.
template <typename Owner>
class ValueListOrder {
public:
    // A message of `size` values.
    explicit ValueListOrder(std::size_t size)
        : M_slots(size)
    {
    }

    // `member` receives the value at `position`. Position 0 means that the
    // member is not in the message; so does a member of a type the message
    // cannot carry (text).
    template <typename T>
    void place(int position, T Owner::*member)
    {
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, double>
                      || std::is_same_v<T, bool>) {
            if (position > 0 && static_cast<std::size_t>(position) <= M_slots.size()) {
                M_slots[static_cast<std::size_t>(position) - 1] = member;
            }
        }
    }

    // Reads msg into *owner in position order. Returns the reader's good():
    // false when a value could not be read (it and every later member keep
    // their values) or the text ended right after the last value.
    bool read(const char* msg, Owner* owner) const
    {
        ValueListReader in(msg);
        for (const Slot& slot : M_slots) {
            std::visit(
                [&in, owner](auto member) {
                    if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                        in.skip();
                    } else {
                        in.read(&(owner->*member));
                    }
                },
                slot);
        }
        return in.good();
    }

private:
    using Slot = std::variant<std::monostate, int Owner::*, double Owner::*, bool Owner::*>;
    std::vector<Slot> M_slots;
};

// How many entries of `positions` are `position`; lets a table of positions
// be checked at compile time.
template <std::size_t N>
constexpr int positionCount(const int (&positions)[N], int position)
{
    int count = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (positions[i] == position) {
            ++count;
        }
    }
    return count;
}

}  // namespace tolmo

#endif
