/*
 * Runs one planned game as two child processes and turns what they wrote into a verdict. The
 * scenario file is written first, because the server is given its path; the server then starts and
 * its port file is awaited, because the coach needs the port on its command line. After that the
 * coach is waited for, then the server, and their output files are read only once both have ended.
 * Each step that fails fills in the error and returns at once.
 */
#include "tools/type_accuracy/game_runner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/common/child_process.h"
#include "tools/common/port_file.h"
#include "tools/common/text_file.h"

namespace tolmo {
namespace accuracy {

namespace {

using tools::ChildProcess;
using tools::readFile;
using tools::writeFile;
using Clock = ChildProcess::Clock;

// How long the server may take to write its port file, in milliseconds. The next constant is in
// seconds and counts from the end of the coach.
constexpr int kPortWaitMs = 10000;
constexpr int kServerEndSeconds = 5;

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

    // The default grows with the game: 6000 cycles give 30 + 60 = 90 seconds, 200 cycles give 32.
    const int limit_s = settings.time_limit_s > 0 ? settings.time_limit_s
                                                  : 30 + static_cast<int>(plan.cycles / 100);
    const std::vector<std::string> server_args = {
        // A coach slowed down by a busy machine is waited for: a game's play
        // does not depend on the machine.
        settings.sim_server, "--port", "0", "--port-file", dir + "/port", "--mode", "sync",
        "--think-timeout-ms", "10000",
        "--seed", std::to_string(plan.seed), "--side", std::string(1, plan.side),
        "--scenario", dir + "/game.scenario",
        "--param", "half_time=" + std::to_string(halfTimeSecondsFor(plan.cycles)),
        "--max-seconds", std::to_string(limit_s)};
    ChildProcess server(server_args, dir + "/server.out", dir + "/server.err");
    if (!server.started()) {
        result.error = server.startError();
        return result;
    }
    const int port = tools::waitForPortFile(dir + "/port", server, kPortWaitMs);
    if (port == 0) {
        result.error = "sim_server gave no port (see " + dir + "/server.err)";
        return result;
    }

    std::vector<std::string> coach_args = {
        settings.coach, "--host", "127.0.0.1", "--port", std::to_string(port), "--team_name", kTeamName,
        "--log_dir", dir, "--debug", "--debug_analyzer"};
    // The caller's options go last, after the ones the tool itself depends on.
    coach_args.insert(coach_args.end(), settings.coach_options.begin(), settings.coach_options.end());
    ChildProcess coach(coach_args, dir + "/coach.out", dir + "/coach.err");
    if (!coach.started()) {
        result.error = coach.startError();
        return result;
    }
    // Ten seconds beyond the limit the server was given, so that the server's own limit runs out
    // first: 100 against 90 for 6000 cycles.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limit_s + 10);
    if (!coach.waitUntil(deadline)) {
        result.error = "the game did not end in time";
        return result;
    }
    // The server ends at once after "(bye)", two seconds after the game
    // without it; a coach that stopped early leaves it waiting, and it is
    // killed.
    if (!server.waitUntil(std::min(deadline, Clock::now() + std::chrono::seconds(kServerEndSeconds)))) {
        result.error = "sim_server did not end after the coach (status " + std::to_string(coach.exitStatus()) + ")";
        return result;
    }
    // Output of a program that ended with an error may be cut short, so it is not judged.
    if (coach.exitStatus() != 0 || server.exitStatus() != 0) {
        result.error = "the coach ended with status " + std::to_string(coach.exitStatus()) + ", sim_server with "
                       + std::to_string(server.exitStatus());
        return result;
    }

    // The coach's texts are judged only when the server made the planned substitutions; otherwise
    // there would be no truth to compare them with.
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
