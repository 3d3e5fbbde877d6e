#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        return std::string();
    }
    return std::string(buf.data());
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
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

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stdout_path,
                           const std::string& stderr_path)
    : M_pid(-1), M_status(-1)
{
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) ::dup2(out, STDOUT_FILENO);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        ::execv(args[0], args.data());
        std::perror("execv");
        ::_exit(127);
    }
    M_pid = pid;
}

ChildProcess::~ChildProcess()
{
    if (M_pid > 0 && running()) {
        ::kill(M_pid, SIGKILL);
        wait(5000);
    }
}

bool ChildProcess::running()
{
    if (M_pid <= 0) return false;
    if (M_status >= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(M_pid, &status, WNOHANG);
    if (r == M_pid) {
        M_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return r == 0;
}

bool ChildProcess::wait(int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        sleepMs(10);
    }
    return M_status >= 0;
}

void ChildProcess::signal(int sig)
{
    if (M_pid > 0 && running()) {
        ::kill(M_pid, sig);
    }
}

int waitForPortFile(const std::string& path, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        // Read twice, so a file still being written is not taken.
        const std::string text = readFile(path);
        sleepMs(20);
        if (!text.empty() && text == readFile(path)) {
            const int port = std::atoi(text.c_str());
            if (port > 0) {
                return port;
            }
        }
    }
    return -1;
}

bool waitForText(const std::string& path, const std::string& text, int timeout_ms)
{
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
