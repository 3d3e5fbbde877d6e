// Helpers of the simulated server's tests: start the built sim_server in a
// scratch directory, and talk to it as a tiny coach over a plain UDP socket,
// with or without per-datagram zlib compression. Every wait is bounded.
#ifndef TOLMO_TESTS_SIM_SIM_PEER_H
#define TOLMO_TESTS_SIM_SIM_PEER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tests/support/zlib_stream.h"
#include "tools/common/child_process.h"
#include "tools/common/port_file.h"

namespace tolmo {
namespace sim_test {

using Clock = std::chrono::steady_clock;

// A scratch directory, removed with its files at the end of the test.
using ScratchDir = test::TempDir;

using test::readFile;
using test::readLines;

// The sim_server program as a child process; killed at the end of the test
// if it is still running.
class SimProcess {
public:
    explicit SimProcess(const ScratchDir& dir) : M_dir(dir) {}
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    static std::string program() { return test::binaryPath("sim_server"); }

    // Starts sim_server with the arguments; its output goes to files.
    bool start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {program()};
        argv.insert(argv.end(), args.begin(), args.end());
        M_child = std::make_unique<tools::ChildProcess>(argv, M_dir.file("sim_stdout.txt"),
                                                        M_dir.file("sim_stderr.txt"));
        if (!M_child->started()) {
            ADD_FAILURE() << M_child->startError() << "; build the sim_server target";
            return false;
        }
        return true;
    }

    // Waits up to `timeout_ms` for the exit. Returns the exit status, or -1
    // when the process is still running or was never started.
    int waitExit(int timeout_ms)
    {
        return M_child != nullptr && M_child->wait(timeout_ms) ? M_child->exitStatus() : -1;
    }

    // The port from --port-file, 0 if it did not appear in time.
    int readPort(const std::string& path, int timeout_ms = 5000)
    {
        return M_child != nullptr ? tools::waitForPortFile(path, *M_child, timeout_ms) : 0;
    }

    std::string stdoutText() const { return readFile(M_dir.file("sim_stdout.txt")); }
    std::string stderrText() const { return readFile(M_dir.file("sim_stderr.txt")); }

private:
    const ScratchDir& M_dir;
    std::unique_ptr<tools::ChildProcess> M_child;
};

// A datagram as received by the tiny coach.
struct Datagram {
    std::string bytes;     // as received
    std::string text;      // up to the first NUL (after inflating)
    bool has_nul = false;  // the (inflated) bytes held a NUL
    bool compressed = false;
    int from_port = 0;
};

// The coach side of the tests: one UDP socket on 127.0.0.1.
class TinyCoach {
public:
    TinyCoach()
    {
        M_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (M_fd < 0 || ::bind(M_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            ADD_FAILURE() << "cannot open the test socket";
        }
    }
    ~TinyCoach()
    {
        if (M_fd >= 0) {
            ::close(M_fd);
        }
    }
    TinyCoach(const TinyCoach&) = delete;
    TinyCoach& operator=(const TinyCoach&) = delete;

    // Sends the text with its NUL, compressed when `compress` is set.
    void send(const std::string& text, int port, bool compress = false)
    {
        std::string bytes = text;
        bytes += '\0';
        if (compress) {
            bytes = testing_support::deflateMessage(bytes, 1);
        }
        sendRaw(bytes, port);
    }

    void sendRaw(const std::string& bytes, int port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(M_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }

    // Waits up to `timeout_ms` for one datagram; inflates it when
    // `compressed` is set. False on time-out.
    bool receive(Datagram* d, int timeout_ms = 3000, bool compressed = false)
    {
        pollfd p{M_fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) {
            return false;
        }
        std::string bytes(70000, '\0');
        sockaddr_in from{};
        socklen_t len = sizeof(from);
        const ssize_t n = ::recvfrom(M_fd, &bytes[0], bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) {
            return false;
        }
        bytes.resize(static_cast<std::size_t>(n));
        d->bytes = bytes;
        d->from_port = ntohs(from.sin_port);
        d->compressed = compressed;
        std::string text = bytes;
        if (compressed && !testing_support::inflateMessage(bytes, &text)) {
            text = "<not a zlib stream>";
        }
        const std::size_t nul = text.find('\0');
        d->has_nul = nul != std::string::npos;
        d->text = text.substr(0, nul);
        return true;
    }

    // The next datagram that is not part of the step routine ((think),
    // see_global, hear), or "<timeout>".
    std::string nextReply(int port_for_done = 0, bool compressed = false, int timeout_ms = 3000)
    {
        Datagram d;
        while (receive(&d, timeout_ms, compressed)) {
            if (d.text == "(think)") {
                if (port_for_done != 0) {
                    send("(done)", port_for_done, compressed);
                }
                continue;
            }
            if (d.text.rfind("(see_global ", 0) == 0 || d.text.rfind("(hear ", 0) == 0) {
                continue;
            }
            return d.text;
        }
        return "<timeout>";
    }

private:
    int M_fd = -1;
};

// Writes the scenario, starts sim_server on a free port with a transcript
// in the scratch directory and returns the listening port (0 on failure).
inline int startSim(SimProcess& sim, const ScratchDir& dir, const std::string& scenario,
                    const std::vector<std::string>& extra_args = {})
{
    std::vector<std::string> args = {"--port", "0", "--port-file", dir.file("port"), "--scenario",
                                     dir.write("game.scenario", scenario), "--transcript",
                                     dir.file("transcript.txt"), "--max-seconds", "20"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    if (!sim.start(args)) {
        return 0;
    }
    return sim.readPort(dir.file("port"));
}

// Sends the init command, checks the acceptance and skips the parameter
// messages. Returns the port the server answered from (0 on failure).
inline int connectCoach(TinyCoach& coach, int port, const std::string& init = "(init Quenda_base (version 14))")
{
    coach.send(init, port);
    Datagram d;
    if (!coach.receive(&d) || d.text.rfind("(init ", 0) != 0) {
        ADD_FAILURE() << "no init reply, got [" << d.text << "]";
        return 0;
    }
    // server_param, player_param, 18 player types, clang
    for (int i = 0; i < 21; ++i) {
        if (!coach.receive(&d)) {
            ADD_FAILURE() << "the parameter messages stopped after " << i;
            return 0;
        }
    }
    return d.from_port;
}

// Reads datagrams up to and including the next "(think)"; returns the
// texts before it.
inline std::vector<std::string> untilThink(TinyCoach& coach, bool compressed = false)
{
    std::vector<std::string> texts;
    Datagram d;
    while (coach.receive(&d, 3000, compressed)) {
        if (d.text == "(think)") {
            return texts;
        }
        texts.push_back(d.text);
    }
    ADD_FAILURE() << "no (think) within 3 s";
    return texts;
}

}  // namespace sim_test
}  // namespace tolmo

#endif
