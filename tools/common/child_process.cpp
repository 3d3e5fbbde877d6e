/*
 * Starts a child with posix_spawn and tracks it by polling. running() is the one place that
 * records an exit: waitUntil, signal and the destructor go through it, so M_pid is used for a
 * signal only while the child has not been reaped.
 */
#include "tools/common/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace tolmo {
namespace tools {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stdout_path,
                           const std::string& stderr_path)
{
    if (argv.empty()) {
        M_start_error = "cannot start a program without a path";
        return;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    // The array must end with a null pointer; its other entries point into argv, which outlives
    // the spawn call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        M_start_error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return;
    }
    M_pid = pid;
}

ChildProcess::~ChildProcess()
{
    if (running()) {
        ::kill(M_pid, SIGKILL);
        // Collects the killed child, which would otherwise stay a zombie.
        int status = 0;
        ::waitpid(M_pid, &status, 0);
    }
}

bool ChildProcess::running()
{
    // A status already recorded means the child was reaped; its pid may since belong to another
    // process.
    if (M_pid <= 0 || M_status >= 0) {
        return false;
    }
    int status = 0;
    const pid_t r = ::waitpid(M_pid, &status, WNOHANG);
    if (r == M_pid) {
        // Exit code 3 gives 3; SIGKILL, number 9, gives 137.
        M_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // Zero means still running; an error of waitpid also ends the wait but leaves M_status at -1,
    // so waitUntil returns false.
    return r == 0;
}

bool ChildProcess::waitUntil(Clock::time_point deadline)
{
    while (running()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return M_status >= 0;
}

bool ChildProcess::wait(int timeout_ms)
{
    return waitUntil(Clock::now() + std::chrono::milliseconds(timeout_ms));
}

void ChildProcess::signal(int sig)
{
    if (running()) {
        ::kill(M_pid, sig);
    }
}

}  // namespace tools
}  // namespace tolmo
