// One IPv4 socket descriptor and the one remote address it sends to (the
// server). Construction by the derived classes never throws for network
// reasons: a socket that failed at any step is closed and fd() is -1.
//
// Received datagrams are accepted only from the remote address's host;
// datagrams from any other address are dropped unseen. While the remote
// address is a loopback address and nothing has been accepted yet, every
// address of 127.0.0.0/8 counts as that host; the first accepted datagram
// then fixes the remote IP address to its sender's. When a datagram is
// accepted, its source port may become the port for later sends (the
// server answers a new client from a port of its own) until the port is
// locked; from then on datagrams from any other port are dropped unseen
// too, so that no stray sender can take the server's place.
#ifndef TOLMO_NETWORK_BASIC_SOCKET_H
#define TOLMO_NETWORK_BASIC_SOCKET_H

#include <cstddef>
#include <memory>

namespace tolmo {

class BasicSocket {
public:
    enum SocketType {
        UDP = 0,  // datagram socket
        TCP = 1,  // stream socket
    };

    // Closes the socket.
    virtual ~BasicSocket();

    BasicSocket(const BasicSocket&) = delete;
    BasicSocket& operator=(const BasicSocket&) = delete;

    // Sends one message; the number of bytes sent, or -1.
    virtual int send(const char* data, std::size_t len) = 0;
    // Receives one message into buf; bytes received, 0 if nothing is
    // waiting, -1 on error.
    virtual int receive(char* buf, std::size_t len) = 0;

    // The descriptor; -1 if the socket is closed or unusable.
    int fd() const { return M_fd; }

    // Creates an IPv4 descriptor of the given type, close-on-exec. On
    // failure prints the reason and returns false.
    [[nodiscard]] bool open(SocketType type);

    // Binds to the local port on every interface (0: the system chooses).
    // On failure prints a line, closes the socket and returns false.
    [[nodiscard]] bool bind(int port);

    // Resolves host (IPv4) and stores it with port as the remote address.
    // On failure prints two lines, closes the socket and returns false.
    [[nodiscard]] bool setAddr(const char* host, int port);

    // Adds the non-blocking flag; -1 on failure.
    int setNonBlocking();

    // Connects a stream socket to the stored address; the result of
    // connect(2), reported with perror on failure.
    int connectToPresetAddr();

    // Closes the descriptor and clears the stored address. 0 if it was
    // already closed; otherwise the result of close(2).
    int close();

    // Sends the bytes to the stored address: len on success, -1 otherwise
    // (reported with perror("sendto")).
    int sendDatagramPacket(const char* data, std::size_t len);

    // Receives one datagram of at most len bytes from the remote host (see
    // above). Datagrams from other addresses are dropped unseen, and one
    // longer than len is dropped with a line on the error stream; then the
    // next one is tried, so 0 means the socket is drained (or, under a
    // flood of such datagrams, that a bounded number of them was dropped;
    // the caller's next wait then finds the socket readable again). Returns
    // the bytes received, 0 if nothing is waiting, -1 on error (reported
    // with perror("recvfrom")). With overwrite_port, an accepted datagram's
    // non-zero source port becomes the remote port.
    // A socket without a remote IP address (any-address) accepts every
    // datagram.
    int receiveDatagramPacket(char* buf, std::size_t len, bool overwrite_port);

    // Stream send on a connected descriptor; the result of send(2).
    int writeToStream(const char* data, std::size_t len);
    // Stream receive; 0 if nothing is waiting, otherwise the result of
    // recv(2).
    int readFromStream(char* buf, std::size_t len);

    // Settles the remote address: from now on a datagram is accepted only
    // from the remote IP address and port, and the port no longer changes.
    // False (nothing changes) while the socket is closed or no datagram
    // from the remote host has been accepted yet.
    bool lockRemotePort();

    // The remote port in host byte order (0 if none is set).
    int remotePort() const;

protected:
    BasicSocket();

private:
    struct AddrImpl;

    int M_fd;
    std::unique_ptr<AddrImpl> M_addr;
};

}  // namespace tolmo

#endif
