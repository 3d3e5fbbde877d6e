// Faults on the wire, played from the scenario ("at CYCLE fault KIND
// [VALUE]"): what the network or a broken server may do to the datagrams of
// one step, and the stray datagrams a coach may find on its socket.
#ifndef TOLMO_SIM_SERVER_WIRE_FAULTS_H
#define TOLMO_SIM_SERVER_WIRE_FAULTS_H

#include <string>
#include <vector>

#include "tools/sim_server/sim_random.h"

namespace tolmo {
namespace sim {

enum class WireFaultKind {
    DROP,                // the step's datagrams are lost
    DUPLICATE,           // each of the step's datagrams arrives twice
    REORDER,             // the step's datagrams arrive in reverse order
    TRUNCATE,            // each of the step's datagrams loses its second half
    PLAIN,               // the step's datagrams go uncompressed while compression is on
    GARBAGE,             // VALUE datagrams of random bytes before the step
    OVERSIZED,           // datagrams longer than any message, before the step
    COMPRESSED_GARBAGE,  // VALUE zlib streams of random text and broken streams
    PAUSE,               // the server says nothing for VALUE ms before the step
    BURST,               // VALUE hear messages before the step
    CYCLE,               // the step's view carries cycle VALUE
    FOREIGN,             // VALUE rounds of server-like messages from two foreign addresses
};

struct WireFault {
    WireFaultKind kind = WireFaultKind::DROP;
    long value = 0;
};

// Reads KIND and its optional VALUE (the words after "fault"). False with a
// reason in `error` for an unknown kind, a missing, surplus or bad value.
[[nodiscard]] bool readWireFault(const std::vector<std::string>& words, WireFault* fault, std::string* error);

// The kinds with their values, for the usage text.
const char* wireFaultUsage();

// What happens to the datagrams of one step.
struct StepShape {
    bool drop = false;
    bool duplicate = false;
    bool reorder = false;
    bool truncate = false;

    bool any() const { return drop || duplicate || reorder || truncate; }
};

// The datagrams as they arrive: lost, cut to half their length (at least
// one byte), reversed and doubled, in this order.
std::vector<std::string> shapeDatagrams(std::vector<std::string> datagrams, const StepShape& shape);

// One datagram of 1 to 300 random bytes: raw bytes (NUL included) or
// printable text with parentheses, each half of the time.
std::string garbageDatagram(Rng& rng);

// Printable text of `size` random characters that looks like a message
// ("(see_global " and so on) but never ends.
std::string longText(Rng& rng, std::size_t size);

// The largest datagram a coach reads whole.
constexpr std::size_t COACH_MAX_DATAGRAM = 8192;

}  // namespace sim
}  // namespace tolmo

#endif
