/*
 * Wraps one non-blocking IPv4 UDP socket, whose descriptor is also the open state: -1 means
 * closed. Sending and receiving need a successful open first and return false without a message
 * otherwise. Since receive never blocks, a caller that wants to wait uses waitReadable and then
 * reads from the endpoint it returns.
 */
#include "tools/sim_server/udp_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "tolmo/common/server_limits.h"

namespace tolmo {
namespace sim {

UdpEndpoint::~UdpEndpoint()
{
    close();
}

bool UdpEndpoint::open(int port, const char* ip)
{
    // An endpoint opened again gives up its old socket first, so the descriptor is not leaked and
    // the same port can be bound anew.
    close();
    M_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (M_fd < 0) {
        std::cerr << "***ERROR*** sim_server: socket: " << std::strerror(errno) << std::endl;
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, ip, &addr.sin_addr) != 1
        || ::bind(M_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        std::cerr << "***ERROR*** sim_server: cannot bind " << ip << ':' << port << ": " << std::strerror(errno)
                  << std::endl;
        close();
        return false;
    }
    return true;
}

void UdpEndpoint::close()
{
    if (M_fd >= 0) {
        ::close(M_fd);
        // Makes a second close do nothing, so the destructor may follow an explicit close.
        M_fd = -1;
    }
}

int UdpEndpoint::port() const
{
    if (M_fd < 0) {
        return 0;
    }
    // Asked of the socket, not remembered from open: for port 0 the system picks the number at
    // bind.
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (::getsockname(M_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return 0;
    }
    return ntohs(addr.sin_port);
}

bool UdpEndpoint::receive(std::string* data, UdpAddress* from, std::size_t* size)
{
    if (M_fd < 0) {
        return false;
    }
    // The old contents are given up here, so a failed receive on an open endpoint leaves the
    // string empty; on a closed one it is untouched.
    data->resize(SERVER_MAX_DATAGRAM);
    socklen_t len = sizeof(from->addr);
    // MSG_TRUNC: the result is the datagram's whole length.
    const ssize_t n
        = ::recvfrom(M_fd, &(*data)[0], data->size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from->addr), &len);
    if (n < 0) {
        // ECONNREFUSED reports an earlier send to a closed port; nothing to read.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNREFUSED) {
            std::cerr << "***ERROR*** sim_server: recvfrom: " << std::strerror(errno) << std::endl;
        }
        data->clear();
        return false;
    }
    const std::size_t whole = static_cast<std::size_t>(n);
    // The whole length can exceed the buffer, so it must be capped: a datagram 100 bytes over the
    // limit leaves exactly the limit in the string, while the size still reports the extra 100.
    data->resize(std::min(whole, SERVER_MAX_DATAGRAM));
    if (size != nullptr) {
        *size = whole;
    }
    return true;
}

bool UdpEndpoint::send(const char* data, std::size_t size, const UdpAddress& to)
{
    if (M_fd < 0) {
        return false;
    }
    const ssize_t n = ::sendto(M_fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to.addr), sizeof(to.addr));
    if (n < 0 || static_cast<std::size_t>(n) != size) {
        std::cerr << "***ERROR*** sim_server: sendto: " << (n < 0 ? std::strerror(errno) : "short send")
                  << std::endl;
        return false;
    }
    return true;
}

UdpEndpoint* UdpEndpoint::waitReadable(UdpEndpoint* a, UdpEndpoint* b, int timeout_ms)
{
    pollfd fds[2];
    // Runs parallel to fds, because skipped endpoints shift the slots: with the first one closed,
    // the second sits in slot 0.
    UdpEndpoint* owners[2];
    nfds_t n = 0;
    for (UdpEndpoint* e : {a, b}) {
        if (e != nullptr && e->isOpen()) {
            fds[n].fd = e->fd();
            fds[n].events = POLLIN;
            fds[n].revents = 0;
            owners[n] = e;
            ++n;
        }
    }
    // With nothing to watch the time still passes, or a loop around this call would spin.
    if (n == 0) {
        if (timeout_ms > 0) {
            ::poll(nullptr, 0, timeout_ms);
        }
        return nullptr;
    }
    // A negative time-out would make poll wait forever, so it becomes an immediate check.
    const int ready = ::poll(fds, n, timeout_ms < 0 ? 0 : timeout_ms);
    if (ready <= 0) {
        return nullptr;
    }
    for (nfds_t i = 0; i < n; ++i) {
        // Error events count as well as data, so the receive that follows may still find no
        // datagram.
        if (fds[i].revents != 0) {
            return owners[i];
        }
    }
    return nullptr;
}

}  // namespace sim
}  // namespace tolmo
