/*
 * Runs one match on the real simulator server as a set of child processes, then works out from the
 * logs left in the game's folder which player types the other team really had, and hands that to
 * judgeGame with our coach's output. playRealGame starts the server, then each team followed by
 * its coach, waits for them all to end and calls judgeRealGame. replayRealGame runs only our coach
 * on a game already kept and ends in the same judgeRealGame call, so both are judged alike.
 * judgeRealGame chains readTypeChanges, which builds the list of changes, and readPlayedTypes,
 * which corrects it in place. The game folder is the only link between playing and judging, so the
 * log names built in these functions have to agree.
 */
#include "tools/type_accuracy/real_game.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "tolmo/common/text_util.h"
#include "tools/common/child_process.h"
#include "tools/common/text_file.h"
#include "tools/type_accuracy/game_report.h"

namespace tolmo {
namespace accuracy {

namespace {

using tools::ChildProcess;
using tools::readFile;
using Clock = ChildProcess::Clock;

// Time for one team's player 11 to report its connection. For the first team it also covers the
// server's own start.
constexpr int kTeamWaitMs = 30000;
// Counted from the end of the last team or coach, not from the game's deadline.
constexpr int kServerEndSeconds = 30;

// Reads the whole numbers of `text`, separated by single spaces, up to
// `count` of them, and what follows.
bool readNumbers(std::string_view text, long* values, int count, std::string_view* rest)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // Exactly one space is taken between numbers, and from_chars skips none, so a second
            // space fails. With count 2, "7 3)" gives 7 and 3 and leaves ")" in rest.
            if (!startsWith(text, " ")) {
                return false;
            }
            text.remove_prefix(1);
        }
        const auto result = std::from_chars(text.data(), text.data() + text.size(), values[i]);
        // A number too large for a long is reported in ec and fails here too. On failure rest is
        // left unset, and values may already hold the earlier numbers.
        if (result.ec != std::errc() || result.ptr == text.data()) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    }
    *rest = text;
    return true;
}

// UDP ports of 127.0.0.1 free now, all different: each socket is held
// until all are chosen.
std::vector<int> freeUdpPorts(int count)
{
    std::vector<int> ports;
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Any failure ends the loop early, and the short list is the sign of it: the caller has to
        // compare its size with count.
        if (fd < 0) {
            break;
        }
        fds.push_back(fd);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port at bind; getsockname then reads back which one
        // it was.
        addr.sin_port = 0;
        socklen_t len = sizeof(addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            break;
        }
        ports.push_back(ntohs(addr.sin_port));
    }
    // Reached on failure as well, so no socket is left open. The sockets must be closed before the
    // server starts, as it binds these same ports.
    for (int fd : fds) {
        ::close(fd);
    }
    return ports;
}

// Polls the whole file every 20 ms. The text is looked for before the program's state, so text
// already in the file is found even if the program has ended.
bool waitForText(const std::string& path, const std::string& text, ChildProcess& program, int timeout_ms)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        if (readFile(path).find(text) != std::string::npos) {
            return true;
        }
        // A program that has ended will write nothing more, so the wait stops without using up the
        // timeout.
        if (!program.running()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

// Makes one pass over the log, carrying the latest cycle along. Entries of result from index
// waiting onwards have not yet met their play_on.
bool readTypeChanges(std::string_view offline_log, long last_cycle, std::vector<PlannedSubstitution>* changes,
                     std::string* error)
{
    // Built apart and moved out at the end, so changes keeps its old content when a line cannot be
    // read.
    std::vector<PlannedSubstitution> result;
    std::size_t waiting = 0;  // the first change still waiting for its play_on
    long cycle = 0;
    long line_number = 0;
    bool confirmed = false;  // the last change was confirmed
    while (!offline_log.empty()) {
        const std::size_t end = offline_log.find('\n');
        std::string_view line = offline_log.substr(0, end);
        // A last line without a newline is taken whole; clearing the rest then ends the loop.
        offline_log.remove_prefix(end == std::string_view::npos ? offline_log.size() : end + 1);
        ++line_number;

        long numbers[2] = {};
        std::string_view rest;
        if (startsWith(line, "(see_global ") || startsWith(line, "(hear ")) {
            line.remove_prefix(line.find(' ') + 1);
            if (readNumbers(line, numbers, 1, &rest)) {
                cycle = numbers[0];
                if (rest == " referee play_on)") {
                    // One play_on settles every change made since the one before. Changes at
                    // cycles 100 and 120 followed by play_on at 150 both get 150, and a play_on at
                    // 300 no longer touches them.
                    for (; waiting < result.size(); ++waiting) {
                        result[waiting].play_on = cycle;
                    }
                }
            }
            continue;
        }
        bool confirmation = false;
        if (startsWith(line, "(ok change_player_type ")) {
            line.remove_prefix(std::strlen("(ok change_player_type "));
            confirmation = true;
        } else if (startsWith(line, "(change_player_type ")) {
            line.remove_prefix(std::strlen("(change_player_type "));
            // "(change_player_type U)" is the other team's.
            if (line.find(' ') == std::string_view::npos) {
                continue;
            }
        } else {
            continue;
        }
        // The closing bracket must end the line, and the number must be 1 to 11. One bad line
        // fails the whole log, since a dropped change would falsify the truth the coach is judged
        // by.
        if (!readNumbers(line, numbers, 2, &rest) || rest != ")" || numbers[0] < 1 || numbers[0] > 11
            || numbers[1] < 0) {
            *error = "line " + std::to_string(line_number) + " of the offline client log is not a change of type";
            return false;
        }
        // The server tells the team of a change its coach asked for, then
        // confirms it: one change.
        const bool told = !result.empty() && !confirmed && result.back().unum == numbers[0]
                          && result.back().type == numbers[1] && result.back().cycle == cycle;
        // "(change_player_type 7 3)" adds an entry, and "(ok change_player_type 7 3)" in the same
        // cycle only marks it confirmed. A second such confirmation finds confirmed set and adds
        // an entry of its own. Only the last entry is compared, so a confirmation pairs with its
        // change only if no other change comes between them.
        if (confirmation && told) {
            confirmed = true;
            continue;
        }
        // A confirmation with no matching change before it becomes an entry itself, already
        // confirmed.
        confirmed = confirmation;
        PlannedSubstitution sub;
        sub.unum = static_cast<int>(numbers[0]);
        sub.type = static_cast<int>(numbers[1]);
        sub.cycle = cycle;
        // Stands until a later play_on overwrites it.
        sub.play_on = last_cycle;
        result.push_back(sub);
    }
    *changes = std::move(result);
    return true;
}

// Scans the shows once for all changes together, then compares the type seen for each with the one
// confirmed. With no changes it succeeds, whatever the log holds.
bool readPlayedTypes(std::string_view game_log, char side, std::vector<PlannedSubstitution>* changes,
                     std::vector<PlannedSubstitution>* not_made, std::string* error)
{
    // -1 means that the player has not been seen in any show.
    std::vector<int> played(changes->size(), -1);
    std::vector<bool> final(changes->size(), false);  // taken from a show after the play_on
    while (!game_log.empty()) {
        const std::size_t end = game_log.find('\n');
        const std::string_view line = game_log.substr(0, end);
        game_log.remove_prefix(end == std::string_view::npos ? game_log.size() : end + 1);
        long cycle = 0;
        std::string_view rest;
        // The 6 skips "(show ", so the cycle is the first thing read.
        if (!startsWith(line, "(show ") || !readNumbers(line.substr(6), &cycle, 1, &rest)) {
            continue;
        }
        for (std::size_t i = 0; i < changes->size(); ++i) {
            const PlannedSubstitution& change = (*changes)[i];
            if (final[i]) {
                continue;
            }
            // The closing bracket and space belong to the search text: "((l 1) " does not match
            // player 11.
            const std::string player = std::string("((") + side + " " + std::to_string(change.unum) + ") ";
            const std::size_t at = line.find(player);
            long type = -1;
            std::string_view after;
            if (at == std::string_view::npos || !readNumbers(line.substr(at + player.size()), &type, 1, &after)) {
                continue;
            }
            played[i] = static_cast<int>(type);
            // Until this turns true, each show overwrites the type from the one before. With
            // play_on at 150, the shows at 149 and 150 are provisional and the one at 151 is kept;
            // if the log stops at 150, that last type stands.
            final[i] = cycle > change.play_on;
        }
    }
    for (std::size_t i = 0; i < changes->size(); ++i) {
        PlannedSubstitution& change = (*changes)[i];
        // Returning here leaves the changes before this one already corrected, so the lists are
        // not to be used after a failure.
        if (played[i] < 0) {
            *error = "the game log shows no player " + std::to_string(change.unum) + " of side " + side;
            return false;
        }
        if (played[i] != change.type) {
            // The copy must come before the next line, which replaces the confirmed type that
            // not_made is to keep.
            not_made->push_back(change);
            change.type = played[i];
        }
    }
    return true;
}

// Every early return leaves ok unset and the reason in error; the files written so far stay in the
// game's folder.
GameResult playRealGame(const RealRunSettings& settings, int game, std::uint32_t seed)
{
    GameResult result;
    result.dir = settings.work_dir + "/game-" + std::to_string(game);
    const std::string& dir = result.dir;
    const std::string conf_dir = dir + "/conf";
    // The game's folder comes first because mkdir makes one level only; the work folder must exist
    // already. A folder left from before is accepted.
    for (const std::string& folder : {dir, conf_dir}) {
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            result.error = "cannot make the folder " + folder + ": " + std::strerror(errno);
            return result;
        }
    }
    // In order: the players' port, the coach port and the online coach port. Both coaches connect
    // to the third.
    const std::vector<int> ports = freeUdpPorts(3);
    if (ports.size() != 3) {
        result.error = std::string("cannot find free UDP ports: ") + std::strerror(errno);
        return result;
    }
    const long half_time_s = halfTimeSecondsFor(settings.cycles);
    // Two halves at 10 cycles a second: a half of 300 s gives 6000 cycles. The plan is judged with
    // this number, not with settings.cycles.
    const long cycles = 20 * half_time_s;
    // For 6000 cycles the default limit is 60 + 240 = 300 seconds.
    const int limit_s = settings.time_limit_s > 0 ? settings.time_limit_s : 60 + static_cast<int>(cycles / 25);
    // Set before anything starts, so the time the teams take to connect counts against the limit.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limit_s);

    // No extra time and no penalties: the game ends with normal time.
    ChildProcess server({"/usr/bin/env", "RCSS_CONF_DIR=" + conf_dir, settings.rcssserver,
                         "server::port=" + std::to_string(ports[0]),
                         "server::coach_port=" + std::to_string(ports[1]),
                         "server::olcoach_port=" + std::to_string(ports[2]), "server::synch_mode=true",
                         "server::auto_mode=true", "server::nr_extra_halfs=0", "server::penalty_shoot_outs=false",
                         "server::half_time=" + std::to_string(half_time_s),
                         "player::subs_max=" + std::to_string(std::max(3, settings.first_half + settings.half_time
                                                                              + settings.second_half)),
                         "server::game_log_dir=" + dir, "server::text_log_dir=" + dir,
                         "server::keepaway_log_dir=" + dir},
                        dir + "/server.out", dir + "/server.err");
    if (!server.started()) {
        result.error = server.startError();
        return result;
    }

    // Declared after the server, so on any return these are destroyed before it.
    std::vector<std::unique_ptr<ChildProcess>> programs;
    // A team, then its coach once the team is in; the first team asks
    // again until the server, starting, answers. Sides alternate by game.
    auto start_team = [&](const std::string& team, std::vector<std::string> coach_args) -> bool {
        programs.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{settings.practice_team, "--team_name", team, "--host", "127.0.0.1", "--port",
                                     std::to_string(ports[0])},
            dir + "/" + team + ".out", dir + "/" + team + ".err"));
        if (!programs.back()->started()) {
            result.error = programs.back()->startError();
            return false;
        }
        // Player 11's line is taken as the sign that the team is in. The coach is started only
        // then, and the second team only after the first one's coach.
        if (!waitForText(dir + "/" + team + ".out", team + " player 11: connected", *programs.back(),
                         kTeamWaitMs)) {
            result.error = "the team " + team + " did not connect (see " + dir + "/" + team + ".err)";
            return false;
        }
        const std::vector<std::string> common = {"--team_name", team, "--host", "127.0.0.1", "--port",
                                                 std::to_string(ports[2]), "--log_dir", dir, "--offline_logging"};
        // Inserted after the first element, which must stay the program's path; the coach's own
        // options follow the common ones.
        coach_args.insert(coach_args.begin() + 1, common.begin(), common.end());
        programs.push_back(std::make_unique<ChildProcess>(coach_args, dir + "/" + team + "-coach.out",
                                                          dir + "/" + team + "-coach.err"));
        if (!programs.back()->started()) {
            result.error = programs.back()->startError();
            return false;
        }
        return true;
    };
    const std::vector<std::string> ours = {settings.coach, "--debug", "--debug_analyzer"};
    // The remainder keeps the seed within 0 to 2147483647: a seed of 2147483649 is passed as 1.
    const std::vector<std::string> theirs = {settings.secret_coach,
                                             // Its option takes an int.
                                             "--secret_seed", std::to_string(seed % 2147483648U),
                                             "--secret_before", std::to_string(settings.before),
                                             "--secret_first_half", std::to_string(settings.first_half),
                                             "--secret_half_time", std::to_string(settings.half_time),
                                             "--secret_second_half", std::to_string(settings.second_half)};
    const bool ours_first = game % 2 == 0;
    // If the first team fails, the second is not started; start_team has already filled in the
    // error.
    if (!start_team(ours_first ? kTeamName : kSecretTeamName, ours_first ? ours : theirs)
        || !start_team(ours_first ? kSecretTeamName : kTeamName, ours_first ? theirs : ours)) {
        return result;
    }

    // Teams and coaches share the one deadline, so the time spent waiting for one is gone for the
    // next.
    for (const auto& program : programs) {
        if (!program->waitUntil(deadline)) {
            result.error = "the game did not end in time";
            return result;
        }
    }
    // The server has to end before judging, since its game log is read from the folder next.
    if (!server.waitUntil(Clock::now() + std::chrono::seconds(kServerEndSeconds))) {
        result.error = "the server did not end after the game";
        return result;
    }
    // A failed program makes the game void even if its logs could be read.
    for (const auto& program : programs) {
        if (program->exitStatus() != 0) {
            result.error = "a program of the game ended with status " + std::to_string(program->exitStatus());
            return result;
        }
    }

    result.ok = judgeRealGame(dir, game, cycles, dir + "/" + kTeamName + "-coach.out",
                              dir + "/" + kTeamName + "-coach.log", &result);
    return result;
}

// Needs only the files in the folder, which is what lets a replay use it. The side is read from
// the log rather than worked out from the game's number.
bool judgeRealGame(const std::string& dir, int game, long cycles, const std::string& coach_out,
                   const std::string& analyzer_log, GameResult* result)
{
    // The other team's side, from its coach's init.
    const std::string secret_log = readFile(dir + "/" + kSecretTeamName + "-coach.ocl");
    // The init must begin a line: either after a newline or at the very start of the log, where no
    // newline precedes it.
    const char side = secret_log.find("\n(init l ") != std::string::npos || startsWith(secret_log, "(init l ")
                          ? 'l'
                      : secret_log.find("\n(init r ") != std::string::npos || startsWith(secret_log, "(init r ")
                          ? 'r'
                          : ' ';
    if (side == ' ') {
        result->error = "no init in " + dir + "/" + kSecretTeamName + "-coach.ocl";
        return false;
    }
    GamePlan plan;
    plan.game = game;
    // The plan takes our side, opposite to the one found, while readPlayedTypes below gets the
    // other team's, whose players changed type.
    plan.side = side == 'l' ? 'r' : 'l';
    plan.cycles = cycles;
    std::string game_log;
    std::error_code ec;
    // If the folder cannot be listed, the loop does not run and the log stays empty, which
    // readPlayedTypes reports if there are changes. One .rcg file is expected; a compressed
    // ".rcg.gz" does not match.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".rcg") {
            game_log = readFile(entry.path().string());
        }
    }
    // readPlayedTypes only appends, so entries from an earlier judging have to go first.
    result->not_made.clear();
    // The order matters: the second step corrects the types that the first collected, and
    // judgeGame needs them corrected. The first step to fail ends the chain with its own error.
    return readTypeChanges(secret_log, cycles, &plan.substitutions, &result->error)
           && readPlayedTypes(game_log, side, &plan.substitutions, &result->not_made, &result->error)
           && judgeGame(plan, readFile(coach_out), readFile(analyzer_log), &result->outcomes, &result->error);
}

// The game must have been played before: its folder holds the log to replay and the truth to judge
// by.
GameResult replayRealGame(const RealRunSettings& settings, int game)
{
    GameResult result;
    result.dir = settings.work_dir + "/game-" + std::to_string(game);
    // A folder of its own keeps the new output from overwriting what our coach wrote during the
    // game.
    const std::string replay_dir = result.dir + "/replay";
    if (::mkdir(replay_dir.c_str(), 0755) != 0 && errno != EEXIST) {
        result.error = "cannot make the folder " + replay_dir + ": " + std::strerror(errno);
        return result;
    }
    ChildProcess coach({settings.coach, "--team_name", kTeamName, "--offline_client_mode", "--offline_log_file",
                        result.dir + "/" + kTeamName + "-coach.ocl", "--log_dir", replay_dir, "--debug",
                        "--debug_analyzer"},
                       replay_dir + "/" + kTeamName + "-coach.out", replay_dir + "/" + kTeamName + "-coach.err");
    if (!coach.started()) {
        result.error = coach.startError();
        return result;
    }
    // Unlike in a played game, the default does not grow with the number of cycles.
    const int limit_s = settings.time_limit_s > 0 ? settings.time_limit_s : 60;
    if (!coach.waitUntil(Clock::now() + std::chrono::seconds(limit_s))) {
        result.error = "the replay did not end in time";
        return result;
    }
    if (coach.exitStatus() != 0) {
        result.error = "the replay ended with status " + std::to_string(coach.exitStatus());
        return result;
    }
    // The truth comes from the game's folder, our coach's output from the replay's. The length is
    // computed again, so settings.cycles must be what it was when the game was played.
    result.ok = judgeRealGame(result.dir, game, 20 * halfTimeSecondsFor(settings.cycles),
                              replay_dir + "/" + kTeamName + "-coach.out", replay_dir + "/" + kTeamName + "-coach.log",
                              &result);
    return result;
}

}  // namespace accuracy
}  // namespace tolmo
