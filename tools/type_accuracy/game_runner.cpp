#include "tools/type_accuracy/game_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tolmo {
namespace accuracy {

namespace {

using Clock = std::chrono::steady_clock;

// The coach's team name in every game: its output lines and log file carry it.
constexpr const char* kTeamName = "Accuracy";
constexpr int kPortWaitSeconds = 10;
constexpr int kServerEndSeconds = 5;

// A program started with its standard output and error sent to files; it is
// killed when the object goes while it still runs.
class Child {
public:
    Child() = default;
    ~Child()
    {
        if (running()) {
            ::kill(M_pid, SIGKILL);
            int status = 0;
            ::waitpid(M_pid, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // False (with the reason in `error`) when it could not be started.
    bool start(const std::vector<std::string>& argv, const std::string& out_path, const std::string& err_path,
               std::string* error)
    {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int rc = ::posix_spawn(&M_pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            M_pid = -1;
            *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
            return false;
        }
        return true;
    }

    bool running()
    {
        if (M_pid <= 0 || M_status >= 0) {
            return false;
        }
        int status = 0;
        const pid_t r = ::waitpid(M_pid, &status, WNOHANG);
        if (r == M_pid) {
            M_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return r == 0;
    }

    // True when the program ended before `deadline`.
    bool waitUntil(Clock::time_point deadline)
    {
        while (running()) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return M_status >= 0;
    }

    int status() const { return M_status; }

private:
    pid_t M_pid = -1;
    int M_status = -1;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The port sim_server wrote (it renames a complete file into place); 0 when
// none came in time or the server ended first.
int waitForPort(const std::string& path, Child& server)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kPortWaitSeconds);
    while (Clock::now() < deadline && server.running()) {
        const std::string text = readFile(path);
        int port = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), port);
        if (result.ec == std::errc() && port > 0 && port <= 65535) {
            return port;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

}  // namespace

GameResult playGame(const RunSettings& settings, const GamePlan& plan)
{
    GameResult result;
    result.dir = settings.work_dir + "/game-" + std::to_string(plan.game);
    const std::string& dir = result.dir;
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        result.error = "cannot make the folder " + dir + ": " + std::strerror(errno);
        return result;
    }
    if (!writeFile(dir + "/game.scenario", plan.scenario)) {
        result.error = "cannot write " + dir + "/game.scenario";
        return result;
    }

    const int limit_s = settings.time_limit_s > 0 ? settings.time_limit_s
                                                  : 30 + static_cast<int>(plan.cycles / 100);
    Child server;
    const std::vector<std::string> server_args = {
        // A coach slowed down by a busy machine is waited for: a game's play
        // does not depend on the machine.
        settings.sim_server, "--port", "0", "--port-file", dir + "/port", "--mode", "sync",
        "--think-timeout-ms", "10000",
        "--seed", std::to_string(plan.seed), "--side", std::string(1, plan.side),
        "--scenario", dir + "/game.scenario",
        "--param", "half_time=" + std::to_string(halfTimeSecondsFor(plan.cycles)),
        "--max-seconds", std::to_string(limit_s)};
    if (!server.start(server_args, dir + "/server.out", dir + "/server.err", &result.error)) {
        return result;
    }
    const int port = waitForPort(dir + "/port", server);
    if (port == 0) {
        result.error = "sim_server gave no port (see " + dir + "/server.err)";
        return result;
    }

    Child coach;
    const std::vector<std::string> coach_args = {
        settings.coach, "--host", "127.0.0.1", "--port", std::to_string(port), "--team_name", kTeamName,
        "--log_dir", dir, "--debug", "--debug_analyzer"};
    if (!coach.start(coach_args, dir + "/coach.out", dir + "/coach.err", &result.error)) {
        return result;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limit_s + 10);
    if (!coach.waitUntil(deadline)) {
        result.error = "the game did not end in time";
        return result;
    }
    // The server ends at once after "(bye)", two seconds after the game
    // without it; a coach that stopped early leaves it waiting, and it is
    // killed.
    if (!server.waitUntil(std::min(deadline, Clock::now() + std::chrono::seconds(kServerEndSeconds)))) {
        result.error = "sim_server did not end after the coach (status " + std::to_string(coach.status()) + ")";
        return result;
    }
    if (coach.status() != 0 || server.status() != 0) {
        result.error = "the coach ended with status " + std::to_string(coach.status()) + ", sim_server with "
                       + std::to_string(server.status());
        return result;
    }

    if (!checkServerOutput(plan, readFile(dir + "/server.out"), &result.error)
        || !judgeGame(plan, readFile(dir + "/coach.out"), readFile(dir + "/" + kTeamName + "-coach.log"),
                      &result.outcomes, &result.error)) {
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace accuracy
}  // namespace tolmo
