// The datagram socket that the client loop makes for each connection to the
// server, and that a local service can bind to a known port.
#ifndef TOLMO_NETWORK_UDP_SOCKET_H
#define TOLMO_NETWORK_UDP_SOCKET_H

#include "tolmo/network/basic_socket.h"

namespace tolmo {

class UDPSocket : public BasicSocket {
public:
    // A client socket: bound to a port that the system chooses, sending to
    // host:port, non-blocking. fd() is -1 if any step failed.
    UDPSocket(const char* host, int port);

    // A server-side socket bound to the local port, non-blocking. It has no
    // remote address until one is set, and accepts datagrams from anyone.
    explicit UDPSocket(int port);

    ~UDPSocket() override;

    int send(const char* data, std::size_t len) override;
    // Receives from the remote address only and follows its source port.
    int receive(char* buf, std::size_t len) override;
};

}  // namespace tolmo

#endif
