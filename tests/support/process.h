// Starting the project's programs from tests: a child process with its
// standard output and error sent to files, bounded waits, and signals.
#ifndef TOLMO_TESTS_SUPPORT_PROCESS_H
#define TOLMO_TESTS_SUPPORT_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace tolmo {
namespace test {

// The absolute path of a program built next to the tests.
std::string binaryPath(const std::string& name);

// A fresh, empty directory for one test's files.
std::string makeTempDir(const std::string& tag);

std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

class ChildProcess {
public:
    // Starts argv[0] with the given arguments; stdout and stderr go to the
    // given files. The child is killed on destruction if still running.
    ChildProcess(const std::vector<std::string>& argv, const std::string& stdout_path,
                 const std::string& stderr_path);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return M_pid > 0; }
    pid_t pid() const { return M_pid; }

    // Waits up to timeout_ms for the child to end. Returns true when it
    // ended; exitStatus() is then its exit status (128 + signal if killed).
    bool wait(int timeout_ms);
    bool running();
    int exitStatus() const { return M_status; }

    void signal(int sig);

private:
    pid_t M_pid;
    int M_status;
};

// Polls for a file holding a port number, up to timeout_ms. -1 if none.
int waitForPortFile(const std::string& path, int timeout_ms);

// Polls until the file contains the text, up to timeout_ms.
bool waitForText(const std::string& path, const std::string& text, int timeout_ms);

}  // namespace test
}  // namespace tolmo

#endif
