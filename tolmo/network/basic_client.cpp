#include "tolmo/network/basic_client.h"

#include <sys/select.h>
#include <sys/time.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <zlib.h>

#include "tolmo/common/text_util.h"
#include "tolmo/compression/gz_compressor.h"
#include "tolmo/network/soccer_agent.h"
#include "tolmo/network/udp_socket.h"

namespace tolmo {

namespace {

// How many oversized datagrams one recvMessage call drops before it gives
// the agent back control.
constexpr int MAX_DROPPED_MESSAGES = 16;

int clampToInt(long value)
{
    return static_cast<int>(std::min<long>(value, INT_MAX));
}

// How a command too long to send is named in its error line: its first
// words, up to some forty characters and cut at a blank where one follows
// the first word, with anything unprintable shown as '?'.
std::string firstWords(const char* msg)
{
    constexpr std::size_t MAX_HEAD = 40;
    const std::size_t length = ::strnlen(msg, MAX_HEAD + 1);
    std::string head(msg, std::min(length, MAX_HEAD));
    if (length > MAX_HEAD) {
        const std::size_t blank = head.find_last_of(' ');
        if (blank != std::string::npos && blank > 0) head.resize(blank);
        head += " ...";
    }
    maskUnprintable(head);
    return head;
}

}  // namespace

BasicClient::BasicClient()
    : M_client_mode(ONLINE),
      M_server_alive(0),
      M_interrupt_flag(nullptr),
      M_interval_msec(10),
      M_buffer(),
      M_compression_level(0),
      M_received_count(0)
{
    M_compressed_message.reserve(MAX_MESSAGE);
    M_received_message.reserve(MAX_MESSAGE);
}

BasicClient::~BasicClient()
{
    if (M_offline_out.is_open()) {
        M_offline_out.flush();
        M_offline_out.close();
    }
}

void BasicClient::run(SoccerAgent* agent)
{
    assert(agent != nullptr);
    if (agent == nullptr) return;

    if (M_client_mode == OFFLINE) {
        runOffline(agent);
    } else {
        runOnline(agent);
    }
    if (!isInterrupted()) {
        agent->handleExit();
    }
}

void BasicClient::runOnline(SoccerAgent* agent)
{
    // A failed start ends the run here; run() says goodbye once.
    if (!agent->handleStart() || !isServerAlive()) {
        return;
    }

    using Clock = std::chrono::steady_clock;

    long timeout_count = 0;
    long waited_msec = 0;
    // When the current wait interval began. A wake-up that brings nothing
    // from the server (a foreign or dropped datagram) does not start a new
    // interval: the wait goes on for what is left of it, so that such
    // datagrams, however frequent, cannot hold off the time-outs.
    Clock::time_point interval_start = Clock::now();

    while (isServerAlive() && !isInterrupted()) {
        // The set is built anew for every wait, from the socket in place now.
        const int fd = M_socket ? M_socket->fd() : -1;
        if (fd < 0 || fd >= FD_SETSIZE) {
            std::cerr << "***ERROR*** BasicClient::runOnline() no socket to wait on. [" << fd << "]"
                      << std::endl;
            setServerAlive(false);
            return;
        }

        // The interval is read anew for every wait. In microseconds, and
        // without overflow: a slow server's factor may make it very long.
        const long interval_usec = M_interval_msec > LONG_MAX / 1000 ? LONG_MAX : M_interval_msec * 1000;
        const long elapsed_usec = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - interval_start).count());
        const long left_usec = interval_usec - std::max(0L, elapsed_usec);

        int ready = 0;
        if (left_usec > 0) {
            fd_set read_fds;
            FD_ZERO(&read_fds);
            FD_SET(fd, &read_fds);
            timeval timeout;
            timeout.tv_sec = static_cast<time_t>(left_usec / 1000000);
            timeout.tv_usec = static_cast<suseconds_t>(left_usec % 1000000);
            ready = ::select(fd + 1, &read_fds, nullptr, nullptr, &timeout);
            if (ready < 0) {
                if (errno == EINTR) continue;  // a signal: look at the alive flag again
                std::perror("select");
                return;
            }
        }

        if (ready == 0) {
            waited_msec = waited_msec > LONG_MAX - M_interval_msec ? LONG_MAX : waited_msec + M_interval_msec;
            ++timeout_count;
            agent->handleTimeout(clampToInt(timeout_count), clampToInt(waited_msec));
            interval_start = Clock::now();
        } else {
            const unsigned long before = M_received_count;
            agent->handleMessage();
            if (M_received_count != before) {
                timeout_count = 0;
                waited_msec = 0;
                interval_start = Clock::now();
            }
        }
    }
}

void BasicClient::runOffline(SoccerAgent* agent)
{
    if (!agent->handleStartOffline()) {
        return;
    }
    while (isServerAlive() && !isInterrupted()) {
        agent->handleMessageOffline();
    }
}

bool BasicClient::connectTo(const char* host, int port, const long& interval_msec)
{
    if (M_client_mode == OFFLINE) {
        M_socket.reset();
        return true;
    }

    M_socket = std::make_shared<UDPSocket>(host, port);
    if (M_socket->fd() == -1) {
        std::cerr << "BasicClinet::connectTo() Failed to create connection." << std::endl;
        M_socket.reset();
        setServerAlive(false);
        return false;
    }

    setServerAlive(true);
    setIntervalMSec(interval_msec);
    return true;
}

bool BasicClient::lockServerAddress()
{
    return M_client_mode == ONLINE && M_socket && M_socket->lockRemotePort();
}

int BasicClient::sendMessage(const char* msg)
{
    if (M_client_mode == OFFLINE) return 1;
    if (msg == nullptr) return 0;

    std::size_t size = 0;
    const int result = sendOnline(msg, &size);
    if (result == TOO_LONG) {
        // The whole command could be kilobytes long: its head names it.
        std::cerr << "***ERROR*** BasicClient::sendMessage() did not send a "
                  << (M_compression_level > 0 ? "compressed " : "") << "datagram of " << size
                  << " bytes, longer than the " << MAX_MESSAGE << " bytes the server reads: [" << firstWords(msg)
                  << "]" << std::endl;
    } else if (result <= 0) {
        // A lost command can stall the server (a "(done)" in its
        // synchronous mode): never let it pass unseen.
        std::cerr << "***ERROR*** BasicClient::sendMessage() failed to send [" << msg << "]" << std::endl;
    }
    return result;
}

int BasicClient::sendOnline(const char* msg, std::size_t* datagram_size)
{
    if (!M_socket) return 0;

    const std::size_t len = std::strlen(msg) + 1;  // the NUL goes too
    const char* data = msg;
    std::size_t size = len;

    if (M_compression_level > 0 && M_compressor) {
        if (len > static_cast<std::size_t>(INT_MAX)) return 0;
        const int result = M_compressor->compress(msg, static_cast<int>(len), M_compressed_message);
        // Z_MEM_ERROR may leave a cut stream: never send that.
        if (M_compressed_message.empty() || result == Z_MEM_ERROR) return 0;
        data = M_compressed_message.data();
        size = M_compressed_message.size();
    }

    *datagram_size = size;
    if (size > MAX_MESSAGE) return TOO_LONG;
    return M_socket->send(data, size);
}

int BasicClient::recvMessage()
{
    if (M_client_mode == OFFLINE) {
        while (std::getline(M_offline_in, M_received_message)) {
            if (!M_received_message.empty()) {
                return static_cast<int>(std::min<std::size_t>(M_received_message.size(), INT_MAX));
            }
        }
        setServerAlive(false);
        return 0;
    }

    const int n = receiveOnline();
    if (n > 0) {
        ++M_received_count;
        if (M_offline_out.is_open()) {
            M_offline_out << M_received_message << '\n';
        }
    }
    return n;
}

int BasicClient::receiveOnline()
{
    if (!M_socket) return 0;

    for (int dropped = 0; dropped < MAX_DROPPED_MESSAGES; ++dropped) {
        const int n = M_socket->receive(M_buffer, MAX_MESSAGE);
        if (n <= 0) return n;

        if (M_compression_level > 0 && M_decompressor) {
            const int result = M_decompressor->decompress(M_buffer, n, M_received_message);
            if (result == GZDecompressor::OUTPUT_TOO_LARGE) {
                std::cerr << "***ERROR*** BasicClient::recvMessage() dropped a datagram of " << n
                          << " bytes that inflates past " << GZDecompressor::MAX_OUTPUT_SIZE << " bytes."
                          << std::endl;
                continue;
            }
            // Only a stream that inflated cleanly up to the text's NUL is a
            // whole message: plain text, a cut stream or noise would leave
            // nothing or a piece of one.
            const bool inflated = result == Z_BUF_ERROR || result == Z_STREAM_END;
            if (!inflated || M_received_message.find('\0') == std::string::npos) {
                std::cerr << "***ERROR*** BasicClient::recvMessage() dropped a datagram of " << n
                          << " bytes that does not inflate to a whole message." << std::endl;
                M_received_message.clear();
                continue;
            }
        } else {
            const std::size_t size = static_cast<std::size_t>(n);
            M_buffer[size] = '\0';
            M_received_message.assign(M_buffer, ::strnlen(M_buffer, size));
        }
        return n;
    }
    // Give the loop back control; the socket is still readable and the
    // next wake-up goes on draining it.
    return 0;
}

void BasicClient::setIntervalMSec(const long& interval_msec)
{
    if (interval_msec <= 0) {
        std::cerr << "***ERROR*** interval msec must be positive value. [" << interval_msec << "]" << std::endl;
        return;
    }
    if (interval_msec < 10) {
        std::cerr << "***ERROR*** interval msec should be more than or equal 10. [" << interval_msec << "]"
                  << std::endl;
        return;
    }
    M_interval_msec = interval_msec;
}

int BasicClient::setCompressionLevel(int level)
{
    if (level < 0 || 9 < level) {
        std::cerr << "***ERROR*** unsupported compression level " << level << std::endl;
        return M_compression_level;
    }

    const int previous = M_compression_level;
    M_compression_level = level;
    if (level > 0) {
        M_compressor = std::make_shared<GZCompressor>(level);
        M_decompressor = std::make_shared<GZDecompressor>();
    } else {
        M_compressor.reset();
        M_decompressor.reset();
    }
    return previous;
}

bool BasicClient::openOfflineLog(const std::string& path)
{
    if (M_client_mode == ONLINE) {
        if (M_offline_out.is_open()) M_offline_out.close();
        M_offline_out.open(path.c_str(), std::ios::out | std::ios::trunc);
        if (!M_offline_out.is_open()) return false;
        if (!M_received_message.empty()) {
            M_offline_out << M_received_message << '\n';
            M_offline_out.flush();
        }
        return true;
    }

    if (M_offline_in.is_open()) M_offline_in.close();
    // A log of a whole game is read through a buffer of 64 KiB: eight times
    // fewer reads than the stream's own.
    if (!M_offline_in_buffer) M_offline_in_buffer.reset(new char[OFFLINE_IN_BUFFER_SIZE]);
    M_offline_in.rdbuf()->pubsetbuf(M_offline_in_buffer.get(), OFFLINE_IN_BUFFER_SIZE);
    M_offline_in.open(path.c_str());
    return M_offline_in.is_open();
}

void BasicClient::printOfflineThink()
{
    if (M_offline_out.is_open()) {
        M_offline_out << "(think)\n";
        M_offline_out.flush();
    }
}

}  // namespace tolmo
