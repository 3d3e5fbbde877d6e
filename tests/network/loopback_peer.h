// A plain POSIX UDP peer on a loopback address for the network tests: it
// plays the server, binds a port the system chooses, and waits only for
// short bounded times, so no test can hang on it.
#ifndef TOLMO_TESTS_NETWORK_LOOPBACK_PEER_H
#define TOLMO_TESTS_NETWORK_LOOPBACK_PEER_H

#include <cstring>
#include <optional>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolmo {
namespace testing_support {

// Waits until fd is readable, at most timeout_ms.
inline bool waitReadable(int fd, int timeout_ms)
{
    pollfd p{};
    p.fd = fd;
    p.events = POLLIN;
    return ::poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN) != 0;
}

// The local port a descriptor is bound to.
inline int localPort(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
    return ntohs(addr.sin_port);
}

class LoopbackPeer {
public:
    // How long a peer waits for something that should come.
    static constexpr int WAIT_MSEC = 2000;
    // How long it waits for something that should not come. Loopback
    // delivers a datagram before sendto returns, so this is only a margin.
    static constexpr int ABSENT_MSEC = 20;

    explicit LoopbackPeer(const char* ip = "127.0.0.1")
    {
        M_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = 0;
        ::inet_pton(AF_INET, ip, &addr.sin_addr);
        if (M_fd >= 0 && ::bind(M_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::close(M_fd);
            M_fd = -1;
        }
    }
    ~LoopbackPeer()
    {
        if (M_fd >= 0) ::close(M_fd);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool ok() const { return M_fd >= 0; }
    int fd() const { return M_fd; }
    int port() const { return localPort(M_fd); }

    // The next datagram, whole, if one comes within timeout_ms.
    std::optional<std::string> receive(int timeout_ms = WAIT_MSEC)
    {
        if (!waitReadable(M_fd, timeout_ms)) return std::nullopt;
        std::string buf(65536, '\0');
        socklen_t len = sizeof(M_last_sender);
        const ssize_t n = ::recvfrom(M_fd, &buf[0], buf.size(), 0,
                                     reinterpret_cast<sockaddr*>(&M_last_sender), &len);
        if (n < 0) return std::nullopt;
        buf.resize(static_cast<std::size_t>(n));
        return buf;
    }

    // Whether nothing arrives within a short margin.
    bool receivesNothing() { return !receive(ABSENT_MSEC).has_value(); }

    int lastSenderPort() const { return ntohs(M_last_sender.sin_port); }
    std::string lastSenderIp() const
    {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &M_last_sender.sin_addr, text, sizeof(text));
        return text;
    }

    bool sendTo(const std::string& data, int port, const char* ip = "127.0.0.1")
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, ip, &to.sin_addr);
        const ssize_t n = ::sendto(M_fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                                   sizeof(to));
        return n == static_cast<ssize_t>(data.size());
    }

    // Sends to the sender of the last datagram received.
    bool reply(const std::string& data)
    {
        const ssize_t n = ::sendto(M_fd, data.data(), data.size(), 0,
                                   reinterpret_cast<const sockaddr*>(&M_last_sender), sizeof(M_last_sender));
        return n == static_cast<ssize_t>(data.size());
    }

private:
    int M_fd = -1;
    sockaddr_in M_last_sender{};
};

}  // namespace testing_support
}  // namespace tolmo

#endif
