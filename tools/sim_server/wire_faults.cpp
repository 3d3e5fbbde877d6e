/*
 * Turns the words of a scenario fault into a kind and a value by means of one table, and builds or
 * alters the bytes of datagrams. Losing, cutting, reversing and doubling are done here on a step's
 * finished datagrams; the random texts are made one at a time for the caller to send. All
 * randomness comes from the caller's generator, so the order of calls decides what each one gets.
 */
#include "tools/sim_server/wire_faults.h"

#include <algorithm>

#include "tools/common/whole_number.h"

namespace tolmo {
namespace sim {

namespace {

// The bounds serve twice: they limit the value and decide whether the kind takes one at all.
struct KindRow {
    const char* name;
    WireFaultKind kind;
    long min;  // a VALUE is needed when min <= max
    long max;
};

// Paired with a max of 0 it gives an empty range. A min of 0 would not do as the mark, since cycle
// accepts 0 as a real value.
constexpr long NO_VALUE = 1;  // min > max: no value

const KindRow KINDS[] = {
    {"drop", WireFaultKind::DROP, NO_VALUE, 0},
    {"duplicate", WireFaultKind::DUPLICATE, NO_VALUE, 0},
    {"reorder", WireFaultKind::REORDER, NO_VALUE, 0},
    {"truncate", WireFaultKind::TRUNCATE, NO_VALUE, 0},
    {"plain", WireFaultKind::PLAIN, NO_VALUE, 0},
    {"garbage", WireFaultKind::GARBAGE, 1, 10000},
    {"oversized", WireFaultKind::OVERSIZED, NO_VALUE, 0},
    {"compressed_garbage", WireFaultKind::COMPRESSED_GARBAGE, 1, 10000},
    {"pause", WireFaultKind::PAUSE, 1, 600000},
    {"burst", WireFaultKind::BURST, 1, 100000},
    {"cycle", WireFaultKind::CYCLE, 0, 1000000000000L},
    {"foreign", WireFaultKind::FOREIGN, 1, 10000},
};

}  // namespace

// The fault is written only after every check has passed, so on failure it keeps its old contents
// and only the error text changes.
bool readWireFault(const std::vector<std::string>& words, WireFault* fault, std::string* error)
{
    if (words.empty()) {
        *error = "no fault kind";
        return false;
    }
    const auto row = std::find_if(std::begin(KINDS), std::end(KINDS),
                                  [&](const KindRow& r) { return words[0] == r.name; });
    if (row == std::end(KINDS)) {
        *error = "unknown fault \"" + words[0] + "\"";
        return false;
    }
    const bool needs_value = row->min <= row->max;
    // The count must match exactly: "garbage 5" is two words and passes, while "garbage" alone and
    // "drop 5" are refused. This also guarantees that words[1] exists when it is read below.
    if (words.size() != (needs_value ? 2u : 1u)) {
        *error = needs_value ? "fault " + words[0] + " needs one value from " + std::to_string(row->min) + " to "
                                   + std::to_string(row->max)
                             : "fault " + words[0] + " takes no value";
        return false;
    }
    // Stays 0 for kinds without a value.
    long value = 0;
    if (needs_value && !tools::readWholeNumber(words[1], row->min, row->max, &value)) {
        *error = "bad value [" + words[1] + "] of fault " + words[0] + " (" + std::to_string(row->min) + " to "
                 + std::to_string(row->max) + ")";
        return false;
    }
    fault->kind = row->kind;
    fault->value = value;
    return true;
}

const char* wireFaultUsage()
{
    // The names and the range of cycle repeat the table above by hand, so a change there needs one
    // here too.
    return "  at CYCLE fault KIND [VALUE]   a fault on the wire in the step that delivers\n"
           "                                CYCLE's events; the step's own datagrams:\n"
           "      drop                        lost (a lost (think) is waited for)\n"
           "      duplicate                   each arrives twice\n"
           "      reorder                     in reverse order ((think) first)\n"
           "      truncate                    each cut to half its length\n"
           "      plain                       uncompressed while compression is on\n"
           "      cycle C                     the view carries cycle C (0 to 10^12)\n"
           "    and before them:\n"
           "      garbage N                   N datagrams of random bytes or text\n"
           "      oversized                   datagrams of 8193 and 65000 bytes, and one\n"
           "                                  that inflates to 100000 bytes\n"
           "      compressed_garbage N        N zlib streams of random text and N\n"
           "                                  broken zlib streams\n"
           "      pause MS                    nothing sent (replies neither) for MS ms\n"
           "      burst N                     N hear messages of our player 7\n"
           "      foreign N                   N rounds of (think), time_over, (init r ok)\n"
           "                                  and (ok compression 0) from 127.0.0.1 and\n"
           "                                  127.0.0.2 on other ports; what the coach\n"
           "                                  sends there is recorded with tag f\n";
}

// The list is taken by value and reshaped in place, so a caller that passes a named list keeps its
// own. A drop overrides the other flags.
std::vector<std::string> shapeDatagrams(std::vector<std::string> datagrams, const StepShape& shape)
{
    if (shape.drop) {
        return {};
    }
    if (shape.truncate) {
        for (std::string& d : datagrams) {
            // Integer halves: 9 bytes become 4. A single byte would become 0 and is held at 1, so
            // no datagram ends up empty.
            d.resize(std::max<std::size_t>(1, d.size() / 2));
        }
    }
    if (shape.reorder) {
        std::reverse(datagrams.begin(), datagrams.end());
    }
    // Doubling comes after the reversal and keeps the copies side by side: A, B with both flags
    // arrives as B, B, A, A.
    if (shape.duplicate) {
        std::vector<std::string> twice;
        twice.reserve(datagrams.size() * 2);
        for (const std::string& d : datagrams) {
            twice.push_back(d);
            twice.push_back(d);
        }
        datagrams.swap(twice);
    }
    return datagrams;
}

std::string garbageDatagram(Rng& rng)
{
    const std::size_t size = 1 + static_cast<std::size_t>(rng.below(300));
    std::string out(size, '\0');
    // The raw half exercises arbitrary bytes, the other half text that gets further into a message
    // parser.
    if (rng.chance(0.5)) {
        for (char& c : out) {
            c = static_cast<char>(rng.below(256));
        }
        return out;
    }
    // Parentheses and the space are listed twice, which doubles their chance of being drawn.
    static const char CHARS[] = "()()  \"-.0123456789abcdefghijklmnopqrstuvwxyz_";
    for (char& c : out) {
        // The 1 taken off leaves out the literal's closing NUL, so the text form contains none.
        c = CHARS[rng.below(static_cast<int>(sizeof(CHARS) - 1))];
    }
    return out;
}

std::string longText(Rng& rng, std::size_t size)
{
    // A familiar opening makes the text look like a real message at first, whatever follows.
    static const char* const HEADS[] = {"(see_global ", "(hear ", "(server_param ", "(player_type "};
    std::string out = HEADS[rng.below(4)];
    static const char CHARS[] = "(( ))-.0123456789abcdefghijklmnopqrstuvwxyz";
    while (out.size() < size) {
        out += CHARS[rng.below(static_cast<int>(sizeof(CHARS) - 1))];
    }
    // Only cuts when the size is shorter than the chosen opening: "(hear " at size 3 leaves "(he".
    // Otherwise the loop has stopped at the exact length.
    out.resize(size);
    return out;
}

}  // namespace sim
}  // namespace tolmo
