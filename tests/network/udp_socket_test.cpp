/*
 * Checks UDPSocket, and the stream operations of BasicSocket, against real sockets on loopback.
 * LoopbackPeer objects play the server, its reply port and strangers, while the helpers send one
 * datagram each way and compare it byte for byte, closing NUL included. Many tests follow the
 * remote address through its stages: set by the constructor, moved to where the server answers
 * from, then fixed by lockRemotePort(). The exact text on stderr is checked too, so a changed
 * message breaks tests here.
 */
#include "tolmo/network/udp_socket.h"

#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, while Clang is asked through __has_feature. That
// test is nested below because a compiler without __has_feature could not parse it in one
// condition.
#define TOLMO_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLMO_TEST_SANITIZED 1
#endif
#endif
#ifndef TOLMO_TEST_SANITIZED
#define TOLMO_TEST_SANITIZED 0
#endif

namespace tolmo {
namespace {

using testing_support::LoopbackPeer;
using testing_support::localPort;
using testing_support::waitReadable;

// The extra byte is the NUL that c_str() guarantees, so "a" becomes a datagram of 2 bytes.
std::string datagram(const std::string& text)
{
    return std::string(text.c_str(), text.size() + 1);
}

// Receives on the socket once the datagram is there.
int receiveWhenReady(UDPSocket& socket, char* buf, std::size_t len)
{
    // The socket does not block, so receiving at once could miss the datagram. If the wait runs
    // out, receive() gives 0 and the caller's size check fails.
    waitReadable(socket.fd(), LoopbackPeer::WAIT_MSEC);
    return socket.receive(buf, len);
}

// `from` sends `text` with its NUL to the socket, which receives it whole
// (past any datagrams of other addresses before it).
void expectReceived(UDPSocket& socket, LoopbackPeer& from, const std::string& text)
{
    const std::string sent = datagram(text);
    // A failed ASSERT leaves only this helper. Tests that cannot go on without the datagram wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(from.sendTo(sent, localPort(socket.fd())));
    char buf[8192];
    ASSERT_EQ(receiveWhenReady(socket, buf, sizeof(buf)), static_cast<int>(sent.size()));
    EXPECT_EQ(std::string(buf, sent.size()), sent);
}

// The socket sends `text` with its NUL: `to` receives exactly that, and
// `not_to` nothing.
void expectSentTo(UDPSocket& socket, const std::string& text, LoopbackPeer& to, LoopbackPeer& not_to)
{
    const std::string sent = datagram(text);
    ASSERT_EQ(socket.send(sent.data(), sent.size()), static_cast<int>(sent.size()));
    const auto got = to.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, sent);
    // Checked after `to` has its datagram, so a stray copy would have arrived by now.
    EXPECT_TRUE(not_to.receivesNothing());
}

TEST(UDPSocket, LocalhostResolvesToLoopback)
{
    LoopbackPeer server;
    ASSERT_TRUE(server.ok());
    UDPSocket socket("localhost", server.port());
    ASSERT_NE(socket.fd(), -1);
    EXPECT_EQ(socket.remotePort(), server.port());

    const std::string msg = datagram("(init Quenda_base (version 14))");
    EXPECT_EQ(socket.send(msg.data(), msg.size()), static_cast<int>(msg.size()));
    const auto got = server.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, msg);
    EXPECT_EQ(server.lastSenderIp(), "127.0.0.1");
    // The port the server sees is the descriptor's own, so an answer sent there reaches the same
    // socket.
    EXPECT_EQ(server.lastSenderPort(), localPort(socket.fd()));
}

TEST(UDPSocket, IsNonBlockingAndCloseOnExec)
{
    UDPSocket socket("127.0.0.1", 6000);
    ASSERT_NE(socket.fd(), -1);
    // O_NONBLOCK is a file status flag and FD_CLOEXEC a descriptor flag, so they are read with
    // different fcntl commands.
    EXPECT_NE(::fcntl(socket.fd(), F_GETFL, 0) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(socket.fd(), F_GETFD, 0) & FD_CLOEXEC, 0);
}

TEST(UDPSocket, UnknownHostPrintsBothLinesAndClosesTheSocket)
{
    const char* host = "bad..host";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    // The resolver is asked first, because the code and its text depend on the system. The same
    // code is then expected in the socket's message.
    const int code = ::getaddrinfo(host, nullptr, &hints, &res);
    if (res != nullptr) ::freeaddrinfo(res);
    ASSERT_NE(code, 0) << "the resolver knows " << host;

    ::testing::internal::CaptureStderr();
    UDPSocket socket(host, 6000);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(socket.fd(), -1);
    // Code and text stand together without a space: glibc's EAI_NONAME would give "error -2Name or
    // service not known".
    EXPECT_EQ(err, std::string("***ERROR*** BasicSocket::setAddr() failed to find host [bad..host]\n")
                       + "BasicSocket. error " + std::to_string(code) + gai_strerror(code) + "\n");
}

TEST(UDPSocket, FailedOpenPrintsTheThreeLines)
{
#if TOLMO_TEST_SANITIZED
    // The sanitizers' checks open descriptors of their own and misreport
    // when none can be had; the normal build runs this test.
    GTEST_SKIP() << "needs free descriptors for the sanitizers";
#endif
    ::testing::internal::CaptureStderr();
    // Make the lowest free descriptor number the limit, so that the next
    // socket cannot be had.
    const int probe = ::dup(0);
    // The capture has started already, so the descriptors it keeps are counted. If 3 is the lowest
    // free number, a limit of 3 allows only 0 to 2, which are all taken.
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered, as an unprivileged process may raise it again up to the hard
    // one.
    low.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    int fd = 0;
    {
        UDPSocket socket("127.0.0.1", 6000);
        fd = socket.fd();
    }
    // Restored before the captured text is read, because reading it needs a descriptor as well.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fd, -1);
    // On Linux EMFILE is 24, so the last two lines read "socket: Too many open files" and "24".
    EXPECT_EQ(err, std::string("***ERROR*** BasicSocket::open() failed to open a socket.\n")
                       + "socket: " + std::strerror(EMFILE) + "\n" + std::to_string(EMFILE) + "\n");
}

TEST(UDPSocket, PortInUsePrintsTheBindLine)
{
    LoopbackPeer holder;
    ASSERT_TRUE(holder.ok());
    ::testing::internal::CaptureStderr();
    // The constructor with only a port binds to it. The holder still has that port, so the bind
    // fails and the descriptor is given up.
    UDPSocket socket(holder.port());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(socket.fd(), -1);
    EXPECT_EQ(err, "***ERROR*** BasicSocket::bind() failed to bind.\n");
}

// The greeting goes to the well-known port and the answer comes from another port of the same
// address. Receiving it moves remotePort(), and later sends go to the new port only.
TEST(UDPSocket, FollowsTheServersReplyPort)
{
    LoopbackPeer well_known;
    LoopbackPeer reply_port;
    ASSERT_TRUE(well_known.ok() && reply_port.ok());
    UDPSocket socket("127.0.0.1", well_known.port());
    ASSERT_NE(socket.fd(), -1);

    const std::string init = datagram("(init Quenda_base (version 14))");
    ASSERT_EQ(socket.send(init.data(), init.size()), static_cast<int>(init.size()));
    ASSERT_TRUE(well_known.receive().has_value());

    EXPECT_EQ(well_known.lastSenderPort(), localPort(socket.fd()));
    ASSERT_NO_FATAL_FAILURE(expectReceived(socket, reply_port, "(init l ok)"));
    EXPECT_EQ(socket.remotePort(), reply_port.port());

    expectSentTo(socket, "(eye on)", reply_port, well_known);
}

TEST(UDPSocket, IgnoresDatagramsFromAnotherAddressOnceTheServerAnswered)
{
    LoopbackPeer server;
    LoopbackPeer stranger("127.0.0.2");
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(stranger.ok()) << "cannot bind 127.0.0.2";
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    const int client_port = localPort(socket.fd());
    ASSERT_NO_FATAL_FAILURE(expectReceived(socket, server, "(init l ok)"));

    // A lone foreign datagram: nothing received, nothing said, no redirect.
    ASSERT_TRUE(stranger.sendTo(datagram("(init r ok)"), client_port));
    // Without this wait a result of 0 could just mean that the foreign datagram had not arrived
    // yet.
    ASSERT_TRUE(waitReadable(socket.fd(), LoopbackPeer::WAIT_MSEC));
    char buf[8192];
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(socket.remotePort(), server.port());

    // Foreign datagrams between the server's are skipped while draining.
    ASSERT_TRUE(stranger.sendTo(datagram("(hear 1 referee time_over)"), client_port));
    ASSERT_TRUE(stranger.sendTo(datagram("(hear 1 referee time_over)"), client_port));
    // Two foreign datagrams are queued ahead of this one. A single receive() call must pass over
    // both, and the 0 on the next line shows that nothing was left behind.
    expectReceived(socket, server, "(see_global 1)");
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);

    expectSentTo(socket, "(bye)", server, stranger);
}

// Once the server has accepted the coach, its reply port is settled: a
// stranger on the server's own host and another port can neither be heard
// nor take the commands, while the well-known port was only followed
// before.
TEST(UDPSocket, LockedPortIgnoresAnotherPortOfTheServersHost)
{
    LoopbackPeer well_known;
    LoopbackPeer reply_port;
    LoopbackPeer stranger;
    ASSERT_TRUE(well_known.ok() && reply_port.ok() && stranger.ok());
    UDPSocket socket("127.0.0.1", well_known.port());
    ASSERT_NE(socket.fd(), -1);
    EXPECT_FALSE(socket.lockRemotePort());  // nothing accepted yet
    const int client_port = localPort(socket.fd());
    ASSERT_NO_FATAL_FAILURE(expectReceived(socket, well_known, "(error no_such_team)"));
    // The well-known port has already been heard, yet an answer from another port is still
    // followed: before the lock, hearing the server fixes its address but not its port.
    ASSERT_NO_FATAL_FAILURE(expectReceived(socket, reply_port, "(init l ok)"));
    ASSERT_TRUE(socket.lockRemotePort());

    ASSERT_TRUE(stranger.sendTo(datagram("(ok compression 0)"), client_port));
    ASSERT_TRUE(waitReadable(socket.fd(), LoopbackPeer::WAIT_MSEC));
    char buf[8192];
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(socket.remotePort(), reply_port.port());

    ASSERT_TRUE(stranger.sendTo(datagram("(think)"), client_port));
    ASSERT_TRUE(well_known.sendTo(datagram("(think)"), client_port));
    // Both the stranger and the well-known port are queued first, and after the lock both are
    // skipped, although they share the server's address.
    expectReceived(socket, reply_port, "(see_global 1)");
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    expectSentTo(socket, "(done)", reply_port, stranger);
    EXPECT_TRUE(well_known.receivesNothing());

    // Closing gives up the settled port, so there is nothing left to lock.
    socket.close();
    EXPECT_FALSE(socket.lockRemotePort());
}

// A coach started with the machine's name reaches a server that Debian's
// hosts file puts at 127.0.1.1, and the server answers from 127.0.0.1:
// until the first answer every loopback address is the server's host, and
// the answer then fixes the address for both directions.
TEST(UDPSocket, LoopbackServerMayAnswerFromAnotherLoopbackAddress)
{
    LoopbackPeer server("127.0.0.1");
    LoopbackPeer stranger("127.0.0.3");
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(stranger.ok()) << "cannot bind 127.0.0.3";
    UDPSocket socket("127.0.1.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    const int client_port = localPort(socket.fd());
    ASSERT_NO_FATAL_FAILURE(expectReceived(socket, server, "(init l ok)"));

    // Now locked onto 127.0.0.1: other loopback addresses are strangers.
    ASSERT_TRUE(stranger.sendTo(datagram("(hear 1 referee time_over)"), client_port));
    ASSERT_TRUE(waitReadable(socket.fd(), LoopbackPeer::WAIT_MSEC));
    char buf[8192];
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);

    expectSentTo(socket, "(eye on)", server, stranger);
}

// A datagram longer than the buffer would be cut by recvfrom without
// notice; it is dropped with one line and the next one is taken.
TEST(UDPSocket, DropsADatagramLongerThanTheBuffer)
{
    LoopbackPeer server;
    ASSERT_TRUE(server.ok());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    const int client_port = localPort(socket.fd());
    char buf[64];

    // A datagram of exactly 64 bytes still fits the buffer; one of 65 is the shortest that must be
    // dropped.
    const std::string fits(sizeof(buf), 'a');
    ASSERT_TRUE(server.sendTo(fits, client_port));
    EXPECT_EQ(receiveWhenReady(socket, buf, sizeof(buf)), static_cast<int>(sizeof(buf)));

    const std::string next = datagram("(see_global 1)");
    ASSERT_TRUE(server.sendTo(std::string(sizeof(buf) + 1, 'b'), client_port));
    ASSERT_TRUE(server.sendTo(next, client_port));
    ASSERT_TRUE(waitReadable(socket.fd(), LoopbackPeer::WAIT_MSEC));
    ::testing::internal::CaptureStderr();
    // One call drops the 65 bytes and goes on to the next datagram, so the caller gets a whole
    // message and not 0. Both were queued before the call.
    const int n = receiveWhenReady(socket, buf, sizeof(buf));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, static_cast<int>(next.size()));
    EXPECT_EQ(std::string(buf, next.size()), next);
    EXPECT_EQ(err, "***ERROR*** BasicSocket::receiveDatagramPacket() dropped a datagram of 65 bytes,"
                   " longer than the 64 bytes it can take.\n");
}

TEST(UDPSocket, EmptySocketReceivesZeroQuietly)
{
    UDPSocket socket("127.0.0.1", 6000);
    ASSERT_NE(socket.fd(), -1);
    char buf[64];
    ::testing::internal::CaptureStderr();
    // Nothing to read on a non-blocking socket is the normal end of draining, so it gives 0 and
    // not -1.
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(UDPSocket, FailedSendIsReportedAndGivesMinusOne)
{
    UDPSocket socket("127.0.0.1", 0);  // port 0 cannot be sent to
    ASSERT_NE(socket.fd(), -1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(socket.send("x", 2), -1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 tests for a prefix; the rest of the line is the system's error text
    // and is left open.
    EXPECT_EQ(err.rfind("sendto: ", 0), 0u) << err;
}

TEST(UDPSocket, CloseTwiceIsHarmless)
{
    UDPSocket socket("127.0.0.1", 6000);
    ASSERT_NE(socket.fd(), -1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(socket.close(), 0);
    // The first close resets the descriptor to -1 and the remote port to 0, and the second must
    // then succeed without a message.
    EXPECT_EQ(socket.fd(), -1);
    EXPECT_EQ(socket.remotePort(), 0);
    EXPECT_EQ(socket.close(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A socket built from a port alone has no server to hold to, so senders at two addresses are both
// heard. Port 0 lets the system choose, and localPort() finds the number.
TEST(UDPSocket, ServerSideSocketAcceptsAnySender)
{
    UDPSocket service(0);
    ASSERT_NE(service.fd(), -1);
    LoopbackPeer first("127.0.0.1");
    LoopbackPeer second("127.0.0.2");
    ASSERT_TRUE(first.ok() && second.ok());
    char buf[64];
    ASSERT_TRUE(first.sendTo(datagram("a"), localPort(service.fd())));
    EXPECT_EQ(receiveWhenReady(service, buf, sizeof(buf)), 2);
    ASSERT_TRUE(second.sendTo(datagram("b"), localPort(service.fd())));
    EXPECT_EQ(receiveWhenReady(service, buf, sizeof(buf)), 2);
    EXPECT_EQ(buf[0], 'b');
}

// The stream operations, on a socket opened for TCP.
class StreamSocket : public BasicSocket {
public:
    StreamSocket(const char* host, int port)
    {
        // If either step fails the socket is closed, so callers need only compare fd() with -1.
        if (!open(TCP) || !setAddr(host, port)) close();
    }
    int send(const char* data, std::size_t len) override { return writeToStream(data, len); }
    int receive(char* buf, std::size_t len) override { return readFromStream(buf, len); }
};

TEST(BasicSocket, StreamOperationsOverLoopback)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    StreamSocket stream("127.0.0.1", localPort(listener));
    ASSERT_NE(stream.fd(), -1);
    // Connects while the socket still blocks; a non-blocking connect could return before the
    // connection stands. The kernel completes it for a listening socket, so one thread can connect
    // first and accept later.
    ASSERT_EQ(stream.connectToPresetAddr(), 0);
    ASSERT_NE(stream.setNonBlocking(), -1);
    ASSERT_TRUE(waitReadable(listener, LoopbackPeer::WAIT_MSEC));
    const int conn = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(conn, 0);

    char buf[16] = {};
    // The peer is connected but has sent nothing, which must give 0. On a blocking socket this
    // read would wait forever.
    EXPECT_EQ(stream.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(stream.send("ping", 4), 4);
    ASSERT_TRUE(waitReadable(conn, LoopbackPeer::WAIT_MSEC));
    EXPECT_EQ(::recv(conn, buf, sizeof(buf), 0), 4);
    EXPECT_EQ(::send(conn, "pong", 4, 0), 4);
    ASSERT_TRUE(waitReadable(stream.fd(), LoopbackPeer::WAIT_MSEC));
    EXPECT_EQ(stream.receive(buf, sizeof(buf)), 4);
    EXPECT_EQ(std::string(buf, 4), "pong");
    ::close(conn);
    ::close(listener);
}

}  // namespace
}  // namespace tolmo
