// A program run by a test or a tool: a child process with its standard
// input from /dev/null and its standard output and error in files, waited
// for with a bound. A child still running when its object goes is killed.
#ifndef TOLMO_TOOLS_COMMON_CHILD_PROCESS_H
#define TOLMO_TOOLS_COMMON_CHILD_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tolmo {
namespace tools {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the program at the path argv[0] with the arguments that follow;
    // its output and error streams go to the files, created or emptied.
    // started() tells whether it could be started, startError() why not.
    ChildProcess(const std::vector<std::string>& argv, const std::string& stdout_path,
                 const std::string& stderr_path);
    virtual ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return M_pid > 0; }
    // "cannot start PROGRAM: REASON" when not started, else empty.
    const std::string& startError() const { return M_start_error; }
    pid_t pid() const { return M_pid; }

    // False once the child has ended (or when it never started).
    bool running();

    // Waits for the child to end, until `deadline` or for timeout_ms at the
    // most. True when it ended; exitStatus() is then its exit status, or
    // 128 + the signal's number when a signal ended it.
    bool waitUntil(Clock::time_point deadline);
    bool wait(int timeout_ms);

    // -1 until the child is known to have ended.
    int exitStatus() const { return M_status; }

    // Sends the signal to the child while it runs.
    void signal(int sig);

private:
    pid_t M_pid = -1;
    int M_status = -1;
    std::string M_start_error;
};

}  // namespace tools
}  // namespace tolmo

#endif
