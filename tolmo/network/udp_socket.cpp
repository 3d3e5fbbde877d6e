/*
 * Sets up non-blocking datagram sockets and forwards their traffic to BasicSocket's datagram
 * calls.
 */
#include "tolmo/network/udp_socket.h"

namespace tolmo {

UDPSocket::UDPSocket(const char* host, int port)
{
    if (open(UDP) && bind(0) && setAddr(host, port) && setNonBlocking() != -1) return;
    // A failed setNonBlocking leaves the descriptor open; after the other failures this does
    // nothing.
    close();
}

UDPSocket::UDPSocket(int port)
{
    if (open(UDP) && bind(port) && setNonBlocking() != -1) return;
    close();
}

UDPSocket::~UDPSocket() = default;

int UDPSocket::send(const char* data, std::size_t len)
{
    return sendDatagramPacket(data, len);
}

int UDPSocket::receive(char* buf, std::size_t len)
{
    return receiveDatagramPacket(buf, len, true);
}

}  // namespace tolmo
