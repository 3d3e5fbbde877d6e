#include "tolmo/network/basic_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iostream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace tolmo {

struct BasicSocket::AddrImpl {
    sockaddr_in addr;
    int socket_type;
    // The peer has answered: from now on only its address is accepted.
    bool locked;
    // The peer's port is settled too: only datagrams from it are accepted.
    bool port_locked;

    AddrImpl() : socket_type(-1), locked(false), port_locked(false) { clear(); }
    void clear()
    {
        std::memset(&addr, 0, sizeof(addr));
        locked = false;
        port_locked = false;
    }
};

namespace {

// How many foreign datagrams one receive call drops before it gives the
// caller back control.
constexpr int MAX_DROPPED_DATAGRAMS = 256;

int systemSocketType(int type)
{
    switch (type) {
    case BasicSocket::UDP:
        return SOCK_DGRAM;
    case BasicSocket::TCP:
        return SOCK_STREAM;
    default:
        return 0;
    }
}

// An address of 127.0.0.0/8, in network byte order.
bool isLoopback(in_addr_t ip)
{
    return (ntohl(ip) >> 24) == 127;
}

// Whether a datagram from `from` counts as the remote host's (remote_ip in
// network byte order; locked once the remote host has answered).
bool acceptsSender(in_addr_t remote_ip, bool locked, const sockaddr_in& from)
{
    if (remote_ip == htonl(INADDR_ANY)) {
        return true;  // no remote address: a service that hears anyone
    }
    if (from.sin_family != AF_INET) {
        return false;
    }
    if (from.sin_addr.s_addr == remote_ip) {
        return true;
    }
    // Until the remote host has answered, every loopback address is that
    // host: a server reached as 127.0.1.1 (the machine's name) answers from
    // 127.0.0.1.
    return !locked && isLoopback(remote_ip) && isLoopback(from.sin_addr.s_addr);
}

}  // namespace

BasicSocket::BasicSocket()
    : M_fd(-1), M_addr(std::make_unique<AddrImpl>())
{
}

BasicSocket::~BasicSocket()
{
    close();
}

bool BasicSocket::open(SocketType type)
{
    close();
    M_addr->socket_type = type;
    M_fd = ::socket(AF_INET, systemSocketType(type), 0);
    if (M_fd == -1) {
        const int err = errno;
        std::cerr << "***ERROR*** BasicSocket::open() failed to open a socket." << std::endl;
        errno = err;
        std::perror("socket");
        std::cerr << err << std::endl;
        return false;
    }
    ::fcntl(M_fd, F_SETFD, FD_CLOEXEC);
    return true;
}

bool BasicSocket::bind(int port)
{
    if (M_fd == -1) return false;
    sockaddr_in my_addr;
    std::memset(&my_addr, 0, sizeof(my_addr));
    my_addr.sin_family = AF_INET;
    my_addr.sin_addr.s_addr = htonl(INADDR_ANY);
    my_addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(M_fd, reinterpret_cast<const sockaddr*>(&my_addr), sizeof(my_addr)) < 0) {
        std::cerr << "***ERROR*** BasicSocket::bind() failed to bind." << std::endl;
        close();
        return false;
    }
    return true;
}

bool BasicSocket::setAddr(const char* host, int port)
{
    const char* name = (host != nullptr) ? host : "";
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = systemSocketType(M_addr->socket_type);
    hints.ai_flags = 0;
    hints.ai_protocol = 0;

    addrinfo* res = nullptr;
    const int err = ::getaddrinfo(name, nullptr, &hints, &res);
    if (err != 0 || res == nullptr) {
        std::cerr << "***ERROR*** BasicSocket::setAddr() failed to find host [" << name << "]" << std::endl;
        std::cerr << "BasicSocket. error " << err << gai_strerror(err) << std::endl;
        if (res != nullptr) ::freeaddrinfo(res);
        close();
        return false;
    }

    M_addr->clear();
    M_addr->addr.sin_family = AF_INET;
    M_addr->addr.sin_addr.s_addr = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    M_addr->addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::freeaddrinfo(res);
    return true;
}

int BasicSocket::setNonBlocking()
{
    const int flags = ::fcntl(M_fd, F_GETFL, 0);
    if (flags == -1) return -1;
    return ::fcntl(M_fd, F_SETFL, flags | O_NONBLOCK);
}

int BasicSocket::connectToPresetAddr()
{
    const int result = ::connect(M_fd, reinterpret_cast<const sockaddr*>(&M_addr->addr), sizeof(M_addr->addr));
    if (result == -1) std::perror("connect");
    return result;
}

int BasicSocket::close()
{
    if (M_fd == -1) return 0;
    const int result = ::close(M_fd);
    M_fd = -1;
    M_addr->clear();
    return result;
}

int BasicSocket::sendDatagramPacket(const char* data, std::size_t len)
{
    const ssize_t n = ::sendto(M_fd, data, len, 0, reinterpret_cast<const sockaddr*>(&M_addr->addr),
                               sizeof(M_addr->addr));
    if (n < 0 || static_cast<std::size_t>(n) != len) {
        std::perror("sendto");
        return -1;
    }
    return static_cast<int>(len);
}

int BasicSocket::receiveDatagramPacket(char* buf, std::size_t len, bool overwrite_port)
{
    for (int dropped = 0;;) {
        sockaddr_in from;
        std::memset(&from, 0, sizeof(from));
        socklen_t from_len = sizeof(from);
        // MSG_TRUNC: the result is the datagram's real length, so that one
        // longer than buf shows itself instead of passing as whole.
        const ssize_t n = ::recvfrom(M_fd, buf, len, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            std::perror("recvfrom");
            return -1;
        }

        if (!acceptsSender(M_addr->addr.sin_addr.s_addr, M_addr->locked, from)
            || (M_addr->port_locked && from.sin_port != M_addr->addr.sin_port)) {
            // Someone else's datagram: not for us, and not a reason to
            // send anything elsewhere.
            if (++dropped >= MAX_DROPPED_DATAGRAMS) return 0;
            continue;
        }

        if (static_cast<std::size_t>(n) > len) {
            std::cerr << "***ERROR*** BasicSocket::receiveDatagramPacket() dropped a datagram of " << n
                      << " bytes, longer than the " << len << " bytes it can take." << std::endl;
            if (++dropped >= MAX_DROPPED_DATAGRAMS) return 0;
            continue;
        }

        if (M_addr->addr.sin_addr.s_addr != htonl(INADDR_ANY) && !M_addr->locked) {
            // The peer's first answer fixes its address, for receiving and
            // for sending.
            M_addr->addr.sin_addr = from.sin_addr;
            M_addr->locked = true;
        }
        if (overwrite_port && from.sin_port != 0 && !M_addr->port_locked) {
            M_addr->addr.sin_port = from.sin_port;
        }
        return static_cast<int>(n);
    }
}

int BasicSocket::writeToStream(const char* data, std::size_t len)
{
    const ssize_t n = ::send(M_fd, data, len, 0);
    if (n == -1) std::perror("send");
    return static_cast<int>(n);
}

int BasicSocket::readFromStream(char* buf, std::size_t len)
{
    const ssize_t n = ::recv(M_fd, buf, len, 0);
    if (n == -1) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        std::perror("recv");
    }
    return static_cast<int>(n);
}

bool BasicSocket::lockRemotePort()
{
    if (M_fd < 0 || !M_addr->locked || M_addr->addr.sin_port == 0) {
        return false;
    }
    M_addr->port_locked = true;
    return true;
}

int BasicSocket::remotePort() const
{
    return ntohs(M_addr->addr.sin_port);
}

}  // namespace tolmo
