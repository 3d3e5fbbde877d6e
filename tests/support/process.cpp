/*
 * Builds paths, makes folders and reads files for the tests; the wait reads the whole file again
 * on each turn.
 */
#include "tests/support/process.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace tolmo {
namespace test {

namespace {

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

std::string binaryPath(const std::string& name)
{
    return std::string(TOLMO_BINARY_DIR) + "/" + name;
}

std::string makeTempDir(const std::string& tag)
{
    std::string pattern = "/tmp/tolmo-" + tag + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in NUL.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        // An empty string tells the caller that no folder was made.
        return std::string();
    }
    return std::string(buf.data());
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool waitForText(const std::string& path, const std::string& text, int timeout_ms)
{
    // A steady clock keeps the limit right when the system time is changed. With a time-out of 0
    // the file is not read at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(path).find(text) != std::string::npos) {
            return true;
        }
        sleepMs(20);
    }
    return false;
}

}  // namespace test
}  // namespace tolmo
