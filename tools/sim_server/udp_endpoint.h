// One IPv4 UDP socket bound to a loopback address (127.0.0.1 by default),
// and a bounded wait on one or two of them. The simulated server uses one for
// the well-known port that receives the init command, one per accepted coach
// and two more for datagrams from foreign addresses.
#ifndef TOLMO_SIM_SERVER_UDP_ENDPOINT_H
#define TOLMO_SIM_SERVER_UDP_ENDPOINT_H

#include <netinet/in.h>

#include <string>

namespace tolmo {
namespace sim {

// Where a datagram came from or goes to.
struct UdpAddress {
    sockaddr_in addr{};

    bool operator==(const UdpAddress& other) const
    {
        return addr.sin_port == other.addr.sin_port && addr.sin_addr.s_addr == other.addr.sin_addr.s_addr;
    }
};

class UdpEndpoint {
public:
    UdpEndpoint() = default;
    ~UdpEndpoint();
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Binds a new socket to `ip` (a loopback address) and `port` (0: any
    // free port). Returns false after one stderr line; the endpoint is then
    // closed.
    [[nodiscard]] bool open(int port, const char* ip = "127.0.0.1");
    void close();
    bool isOpen() const { return M_fd >= 0; }
    int fd() const { return M_fd; }
    // The bound port, 0 when closed.
    int port() const;

    // Takes one waiting datagram into `data` (without blocking), as the real
    // server reads one: at most SERVER_MAX_DATAGRAM bytes, the rest cut
    // off. `size`, when given, gets the datagram's whole length. Returns
    // false when nothing is waiting or the receive failed (reported on
    // stderr).
    bool receive(std::string* data, UdpAddress* from, std::size_t* size = nullptr);
    // Sends `size` bytes to `to`. Returns false after one stderr line.
    bool send(const char* data, std::size_t size, const UdpAddress& to);

    // Waits until `a` or `b` (either may be null or closed) has a datagram
    // or `timeout_ms` (0 or more) has passed. Returns the endpoint that is
    // readable, `a` first, or null on time-out or interruption.
    static UdpEndpoint* waitReadable(UdpEndpoint* a, UdpEndpoint* b, int timeout_ms);

private:
    int M_fd = -1;
};

}  // namespace sim
}  // namespace tolmo

#endif
