#include "tools/common/port_file.h"

#include <charconv>
#include <thread>

#include "tools/common/text_file.h"

namespace tolmo {
namespace tools {

int readPortFile(const std::string& path)
{
    const std::string text = readFile(path);
    if (text.empty() || text.back() != '\n') {
        return 0;
    }
    const char* end = text.data() + text.size() - 1;
    int port = 0;
    const auto result = std::from_chars(text.data(), end, port);
    if (result.ec != std::errc() || result.ptr != end || port < 1 || port > 65535) {
        return 0;
    }
    return port;
}

int waitForPortFile(const std::string& path, ChildProcess& server, int timeout_ms)
{
    const ChildProcess::Clock::time_point deadline
        = ChildProcess::Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The file is read after the check, so that a port written just
        // before the server ended still counts.
        const bool running = server.running();
        const int port = readPortFile(path);
        if (port > 0) {
            return port;
        }
        if (!running || ChildProcess::Clock::now() >= deadline) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace tools
}  // namespace tolmo
