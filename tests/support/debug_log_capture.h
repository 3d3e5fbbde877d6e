// Sends the global debug log's lines of one level to a file of the test's
// own for as long as the capture lives, and reads them back. The file is
// unique to the process, so tests running in parallel never share one.
#ifndef TOLMO_TESTS_SUPPORT_DEBUG_LOG_CAPTURE_H
#define TOLMO_TESTS_SUPPORT_DEBUG_LOG_CAPTURE_H

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_file.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/logger.h"

namespace tolmo {
namespace test {

class DebugLogCapture {
public:
    explicit DebugLogCapture(int level)
        : M_file("debug_log"),
          M_level(level)
    {
        dlog.open(M_file.path());
        dlog.setLogFlag(&M_time, M_level, true);
    }
    ~DebugLogCapture()
    {
        dlog.close();
        dlog.setLogFlag(nullptr, M_level, false);
    }

    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // Everything written so far.
    std::string text()
    {
        dlog.flush();
        return M_file.content();
    }

    std::vector<std::string> lines()
    {
        std::istringstream in(text());
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }

private:
    TempFile M_file;
    int M_level;
    GameTime M_time{0, 0};
};

}  // namespace test
}  // namespace tolmo

#endif
