// Our players' say messages as a scenario writes them: a run of pieces,
// each either raw text or one item of the players' message format given by
// its name and values ("recovery 0.8", "ball 10 -5 1.2 0"), encoded by the
// library's say-item encoders into the characters the coach hears; and the
// hear message that carries such a text to the coach, quoted as the real
// server sends it or bare.
#ifndef TOLMO_SIM_SERVER_SAY_ITEMS_H
#define TOLMO_SIM_SERVER_SAY_ITEMS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolmo {
namespace sim {

// One piece of a say message.
struct SayItem {
    char header = 0;             // the item's header character; 0 for raw text
    std::vector<double> values;  // the item's values in the order written
    std::string text;            // raw text
};

// The number of values the item called `name` takes, or -1 when there is
// no such item.
int sayItemValueCount(std::string_view name);

// Reads the item `name` with its values. False with a reason in `error`
// when a value is not a number (or not a whole one where it must be) or
// lies outside its range. REQUIRES: sayItemValueCount(name) is
// values.size().
[[nodiscard]] bool readSayItem(std::string_view name, const std::vector<std::string>& values, SayItem* item,
                               std::string* error);

// The number of characters the piece takes in the said text.
std::size_t sayItemLength(const SayItem& item);

// The pieces back to back, items encoded by the library's encoders
// (say_message_builder.h). Velocities are packed within +-ball_speed_max;
// the library's ServerParam is set to that value first, since the encoders
// read it from there. Values are clamped to what an item can carry. False
// only when an encoder refuses a value.
[[nodiscard]] bool encodeSayItems(const std::vector<SayItem>& items, double ball_speed_max, std::string* text);

// The hear message of a player's say: "(hear CYCLE (p "TEAM" UNUM[ goalie]) TEXT)"
// with TEXT in double quotes when `quoted`, bare otherwise. Uniform number
// 1 is the goalie.
std::string playerHearMessage(long cycle, const std::string& team, int unum, const std::string& text, bool quoted);

}  // namespace sim
}  // namespace tolmo

#endif
