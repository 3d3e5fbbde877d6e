// The event loop and the program's only door to the server. It owns the UDP
// socket, waits on it with a time-out, hands arriving datagrams and
// silences to the agent (SoccerAgent), sends the agent's commands and keeps
// the offline client log: online it records every received message and the
// agent's own decision points as "(think)" lines; offline it replays such a
// log in place of the server. Compression is switched on by the server's
// acknowledgement through setCompressionLevel.
//
// The agent is not owned. One thread; the alive flag may also be cleared
// from a signal handler, which makes the loop return at its next check.
#ifndef TOLMO_NETWORK_BASIC_CLIENT_H
#define TOLMO_NETWORK_BASIC_CLIENT_H

#include <csignal>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

#include "tolmo/common/server_limits.h"

namespace tolmo {

class GZCompressor;
class GZDecompressor;
class SoccerAgent;
class UDPSocket;

class BasicClient {
public:
    enum ClientMode {
        ONLINE = 0,   // talks to the server over UDP
        OFFLINE = 1,  // replays an offline client log
    };

    // The largest datagram taken whole, and the largest one sent: the
    // server reads no more (see tolmo/common/server_limits.h).
    static constexpr std::size_t MAX_MESSAGE = SERVER_MAX_DATAGRAM;

    // In the ONLINE mode, not alive, interval 10 ms.
    BasicClient();
    virtual ~BasicClient();

    BasicClient(const BasicClient&) = delete;
    BasicClient& operator=(const BasicClient&) = delete;

    // Runs the agent from start to end by the mode, then calls its
    // handleExit once, also after a failed start. REQUIRES: agent != nullptr
    void run(SoccerAgent* agent);

    // Calls handleStart; if that fails (false, or the client is not alive
    // afterwards) returns at once. Otherwise waits on the socket in
    // intervals and calls handleMessage or handleTimeout until the client
    // is no longer alive. Neither loop calls handleExit. Only a wake-up
    // that brought a message from the server ends the interval early; the
    // wait goes on after anything else (a foreign datagram, a dropped one).
    // A signal that interrupts the wait only makes it check the alive flag
    // again.
    void runOnline(SoccerAgent* agent);

    // Calls handleStartOffline; if that succeeds, handleMessageOffline
    // while the client is alive.
    void runOffline(SoccerAgent* agent);

    // ONLINE: makes a new socket to host:port (replacing any earlier one),
    // marks the client alive and sets the interval. On failure prints a
    // line, marks the client not alive and returns false.
    // OFFLINE: drops any socket and returns true.
    [[nodiscard]] bool connectTo(const char* host, int port, const long& interval_msec);

    // sendMessage's result for a datagram longer than MAX_MESSAGE bytes.
    static constexpr int TOO_LONG = -2;

    // Sends msg with its terminating NUL, compressed while compression is
    // on. Result > 0 on success: the bytes sent. 0 if there is no socket or
    // compression failed, -1 if the send failed, TOO_LONG (nothing sent)
    // if the datagram would be longer than MAX_MESSAGE bytes: the server
    // would write past its buffer and die. A failure is reported on the
    // error stream with the message, or with its first words when it was
    // too long. OFFLINE: 1, nothing sent.
    int sendMessage(const char* msg);

    // Takes the next message into message(). ONLINE: the datagram's size
    // (not the inflated length), 0 when the socket is drained, negative on a
    // socket error. While compression is on, a datagram that does not
    // inflate to a whole NUL-terminated text is dropped with a line on the
    // error stream. OFFLINE: the next non-empty line's length, or 0 at the
    // end of the log, which also marks the client not alive.
    int recvMessage();

    // The text of the last received message. For a compressed datagram it
    // holds every inflated byte; the terminating NUL the server sends ends
    // the C string.
    const char* message() const { return M_received_message.c_str(); }

    // ONLINE: the server has accepted the client; from now on only its
    // reply port is heard (see BasicSocket::lockRemotePort). False when
    // there is no socket or nothing was received yet. OFFLINE: false.
    bool lockServerAddress();

    void setServerAlive(bool alive) { M_server_alive = alive ? 1 : 0; }
    bool isServerAlive() const { return M_server_alive != 0; }

    // A flag that a signal handler sets to end the run (it must outlive the
    // client). Once it is set the loop returns at its next check, within one
    // wait interval, and run() leaves the goodbye to its caller: the alive
    // flag is untouched and handleExit is not called.
    void setInterruptFlag(const volatile std::sig_atomic_t* flag) { M_interrupt_flag = flag; }
    bool isInterrupted() const { return M_interrupt_flag != nullptr && *M_interrupt_flag != 0; }

    // Sets the wait time-out. Values below 10 are refused with a line on the
    // error stream and leave the interval unchanged.
    void setIntervalMSec(const long& interval_msec);
    long intervalMSec() const { return M_interval_msec; }

    // REQUIRES: called before run.
    void setClientMode(ClientMode mode) { M_client_mode = mode; }
    ClientMode clientMode() const { return M_client_mode; }

    // Switches compression to level (0: off). Levels outside 0 to 9 are
    // refused with a line on the error stream. Returns the previous level
    // (the current one when refused).
    int setCompressionLevel(int level);
    int compressionLevel() const { return M_compression_level; }

    // ONLINE: opens path for writing (truncating) and writes the message
    // being processed, if any, as the first line. OFFLINE: opens path for
    // reading. False if the file is not open afterwards.
    [[nodiscard]] bool openOfflineLog(const std::string& path);

    // Writes a "(think)" line to the offline client log if it is open.
    void printOfflineThink();

private:
    // sendMessage's result; `*datagram_size` is the size of the datagram
    // it made (compressed or not), also when it was TOO_LONG to send.
    int sendOnline(const char* msg, std::size_t* datagram_size);
    int receiveOnline();

    ClientMode M_client_mode;
    std::shared_ptr<UDPSocket> M_socket;
    static constexpr std::streamsize OFFLINE_IN_BUFFER_SIZE = 1 << 16;
    std::unique_ptr<char[]> M_offline_in_buffer;
    std::ifstream M_offline_in;
    std::ofstream M_offline_out;
    volatile std::sig_atomic_t M_server_alive;
    const volatile std::sig_atomic_t* M_interrupt_flag;
    long M_interval_msec;
    char M_buffer[MAX_MESSAGE + 1];
    std::shared_ptr<GZCompressor> M_compressor;
    std::shared_ptr<GZDecompressor> M_decompressor;
    int M_compression_level;
    std::string M_compressed_message;
    std::string M_received_message;
    // Messages taken from the server; the loop resets its time-out count
    // only when a wake-up brought one.
    unsigned long M_received_count;
};

}  // namespace tolmo

#endif
