// type_accuracy: how well the coach finds out the opponents' player types.
// Plays games of the coach program against sim_server, in which opponents
// are substituted to every type in turn, or with --real on the real server
// against stand-in teams and secret_coach, and prints how many
// substitutions the coach determined, how many wrongly, and how many cycles
// from the first play_on after each substitution it took.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/whole_number.h"
#include "tools/sim_server/server_data.h"
#include "tools/type_accuracy/game_plan.h"
#include "tools/type_accuracy/game_report.h"
#include "tools/type_accuracy/game_runner.h"
#include "tools/type_accuracy/real_game.h"

namespace {

using namespace tolmo::accuracy;
using tolmo::tools::readWholeNumber;
using tolmo::tools::takeOptionValue;

// What the command line asked for. An empty path or 0 jobs means not given; main fills these in
// after the whole line is read, because some defaults depend on --real, which may stand anywhere
// in it.
struct Options {
    int games = 100;
    long first_seed = 1;
    long cycles = 6000;
    int jobs = 0;  // 0: 2 on sim_server, 1 on the real server
    bool real = false;
    bool replay = false;
    std::string rcssserver;
    std::string secret_coach;
    std::string practice_team;
    std::string work_dir;
    std::string sim_server;
    std::string coach;
    bool details = false;
    bool help = false;
};

// The ranges and defaults in this text are written out by hand, so a change to them in Options,
// parseOptions or main has to be made here too.
void printUsage(std::ostream& os)
{
    os << "Usage: type_accuracy [options]\n"
          "Plays games of the coach program against sim_server (synchronous mode, on\n"
          "127.0.0.1). In each game every opponent is substituted before kick-off, each\n"
          "to another type, and up to three more in secret at stoppages, one of them at\n"
          "half time; game after game the types come in turn. Prints the opponents\n"
          "substituted, the share the coach determined, the share it determined wrongly,\n"
          "the median and 90th percentile of the cycles from the first play_on after a\n"
          "substitution to its determination, how often the true type was ruled out during\n"
          "the analysis, and how many steps the analysis left out as disturbed.\n"
          "\n"
          "Options (--name value or --name=value):\n"
          "  --games N          games to play (default 100)\n"
          "  --seed N           seed of the first game; game g uses N + g (default 1)\n"
          "  --cycles N         normal time of a game in cycles, 200 to 60000 (default 6000)\n"
          "  --jobs N           games played at once, 1 to 16 (default 2; 1 with --real)\n"
          "  --work-dir DIR     keep every game's files in DIR (default: a temporary\n"
          "                     folder, removed unless a game failed)\n"
          "  --sim-server PATH  the simulated server (default: next to this program)\n"
          "  --coach PATH       the coach program (default: sample_coach next to this program)\n"
          "  --details          also print the outcome of every substitution\n"
          "  --real             play on the real server (rcssserver) instead: two stand-in\n"
          "                     teams (practice_team), the coach for one, secret_coach for\n"
          "                     the other, which gives 8 players secret types before\n"
          "                     kick-off, 3 at half time and 2 in stoppages of each half;\n"
          "                     the truth is what the server confirmed to it\n"
          "  --rcssserver PATH  the real server (default: $TOLMO_RCSSSERVER)\n"
          "  --replay           with --real and --work-dir: judge the games kept there again,\n"
          "                     the coach replaying its offline client log of each (no server)\n"
          "  --secret-coach PATH, --practice-team PATH\n"
          "                     the other programs of --real (default: next to this program)\n"
          "  --help             print this text\n"
          "\n"
          "Exit status: 0 when every game was played and no type was determined wrongly\n"
          "nor ruled out wrongly, 1 when one was, 2 when a game could not be played or an\n"
          "option is bad.\n";
}

// Stops at the first bad argument, after naming it on standard error, and returns false; main then
// exits with 2. An option given twice keeps its last value.
bool parseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        // Parsing goes on after --help, so a bad option later in the line is still reported and
        // wins over the help text. The switches are compared as whole arguments and take no value;
        // whatever else begins with two dashes is treated as an option with a value.
        if (arg == "--help") {
            options->help = true;
            continue;
        }
        if (arg == "--details") {
            options->details = true;
            continue;
        }
        if (arg == "--real") {
            options->real = true;
            continue;
        }
        if (arg == "--replay") {
            options->replay = true;
            continue;
        }
        if (arg.substr(0, 2) != "--") {
            std::cerr << "***ERROR*** type_accuracy: unexpected argument [" << arg << "]" << std::endl;
            return false;
        }
        std::string_view name = arg.substr(2);
        std::string_view value;
        // The index is passed by address because a value may be the next argument, which the loop
        // must then skip. The name goes the same way because in --games=20 it has to be cut at the
        // equals sign.
        if (!takeOptionValue(argc, argv, &i, &name, &value)) {
            std::cerr << "***ERROR*** type_accuracy: option [--" << name << "] needs a value" << std::endl;
            return false;
        }
        long n = 0;
        bool good = true;
        if (name == "games") {
            good = readWholeNumber(value, 1, 100000, &n);
            options->games = static_cast<int>(n);
        } else if (name == "seed") {
            // The upper bound is the largest 32-bit unsigned number, so the first seed survives
            // the later cast to std::uint32_t unchanged.
            good = readWholeNumber(value, 0, 4294967295L, &n);
            options->first_seed = n;
        } else if (name == "cycles") {
            good = readWholeNumber(value, 200, 60000, &n);
            options->cycles = n;
        } else if (name == "jobs") {
            good = readWholeNumber(value, 1, 16, &n);
            options->jobs = static_cast<int>(n);
        } else if (name == "work-dir" || name == "sim-server" || name == "coach" || name == "rcssserver"
                   || name == "secret-coach" || name == "practice-team") {
            good = !value.empty();
            // The coach is what remains when no other name matches, which holds only because the
            // condition above lets in just these six names. A new path option has to be added in
            // both places, or its value would end up as the coach's path.
            std::string& target = name == "work-dir"       ? options->work_dir
                                  : name == "sim-server"   ? options->sim_server
                                  : name == "rcssserver"   ? options->rcssserver
                                  : name == "secret-coach" ? options->secret_coach
                                  : name == "practice-team" ? options->practice_team
                                                            : options->coach;
            target = std::string(value);
        } else {
            std::cerr << "***ERROR*** type_accuracy: unknown option [--" << name << "]" << std::endl;
            return false;
        }
        if (!good) {
            std::cerr << "***ERROR*** type_accuracy: bad value [" << value << "] for --" << name << std::endl;
            return false;
        }
    }
    return true;
}

// The folder of this program, where the build puts the other programs too.
std::string ownDirectory()
{
    std::error_code ec;
    // The link names the running executable whatever the current folder is and however the program
    // was found. If it can't be read, the current folder is used instead.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

// Goes from options to plans, work folder, games and figures. Whatever can be checked beforehand
// is checked before the first game starts, and ends the program with 2. The games run on worker
// threads, but their results are gathered and printed by this thread alone, after all workers have
// ended.
int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::cerr << "Try type_accuracy --help" << std::endl;
        return 2;
    }
    if (options.help) {
        printUsage(std::cout);
        return 0;
    }
    const std::string own_dir = ownDirectory();
    const std::string coach = options.coach.empty() ? own_dir + "/sample_coach" : options.coach;

    // What the games need, and the plans of the games on sim_server.
    std::vector<GamePlan> plans;
    RunSettings run;
    RealRunSettings real;
    // Without --work-dir a new temporary folder would be made below, and it would hold no games to
    // replay.
    if (options.replay && (!options.real || options.work_dir.empty())) {
        std::cerr << "***ERROR*** type_accuracy: --replay needs --real and the --work-dir of the games" << std::endl;
        return 2;
    }
    // A replay starts no server, so the path of one is neither looked for nor checked then. The
    // environment variable counts only when the option was not given.
    if (options.real && !options.replay) {
        if (options.rcssserver.empty()) {
            // getenv returns null for an unset variable, and a std::string must not be made from
            // null.
            const char* env = std::getenv("TOLMO_RCSSSERVER");
            options.rcssserver = env != nullptr ? env : "";
        }
        if (options.rcssserver.empty()) {
            std::cerr << "***ERROR*** type_accuracy: --real needs the real server: set TOLMO_RCSSSERVER to its "
                         "path or give --rcssserver PATH"
                      << std::endl;
            return 2;
        }
        // Tested here so that a wrong path gives one message at once instead of a failure in every
        // game.
        if (::access(options.rcssserver.c_str(), X_OK) != 0) {
            std::cerr << "***ERROR*** type_accuracy: the real server [" << options.rcssserver
                      << "] is not a program that can be run" << std::endl;
            return 2;
        }
        real.rcssserver = options.rcssserver;
    }
    if (options.real) {
        real.coach = coach;
        real.secret_coach = options.secret_coach.empty() ? own_dir + "/secret_coach" : options.secret_coach;
        real.practice_team = options.practice_team.empty() ? own_dir + "/practice_team" : options.practice_team;
        // The server's normal time is a whole number of seconds a half.
        real.cycles = 20 * halfTimeSecondsFor(options.cycles);
        // Written back because the heading and the split by kind further down use this value. Half
        // time is recognised by the cycle at half the length, so they need the length really
        // played, not the one asked for.
        options.cycles = real.cycles;
    } else {
        tolmo::sim::ServerData data;
        if (!data.load(SIM_SERVER_DATA_DIR)) {
            return 2;
        }
        PlanSettings plan_settings;
        plan_settings.cycles = options.cycles;
        plan_settings.player_types = data.playerTypeCount();
        plan_settings.subs_max = data.params().subs_max;
        plan_settings.first_seed = static_cast<std::uint32_t>(options.first_seed);
        // Each of the eleven opponents gets a different type before kick-off, which fewer types
        // could not provide.
        if (plan_settings.player_types < 11) {
            std::cerr << "***ERROR*** type_accuracy: the server offers " << plan_settings.player_types
                      << " player types; at least 11 are needed" << std::endl;
            return 2;
        }
        // All plans are made before any worker starts; from then on they are only read, so the
        // threads need no lock for them.
        for (int g = 0; g < options.games; ++g) {
            plans.push_back(planGame(plan_settings, g));
        }
        run.sim_server = options.sim_server.empty() ? own_dir + "/sim_server" : options.sim_server;
        run.coach = coach;
    }

    std::string work_dir;
    // A folder named by the user is never removed, whatever the games' outcome.
    const bool keep = !options.work_dir.empty();
    if (keep) {
        std::error_code ec;
        std::filesystem::create_directories(options.work_dir, ec);
        work_dir = options.work_dir;
    } else {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/type_accuracy-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            work_dir = pattern;
        }
    }
    // Catches both ways of failing: a temporary folder that was not made leaves the name empty,
    // and an error from create_directories, ignored above, shows as a missing folder.
    if (work_dir.empty() || !std::filesystem::is_directory(work_dir)) {
        std::cerr << "***ERROR*** type_accuracy: cannot make the work folder [" << options.work_dir << "]"
                  << std::endl;
        return 2;
    }
    run.work_dir = work_dir;
    real.work_dir = work_dir;

    const int jobs = options.jobs > 0 ? options.jobs : options.real ? 1 : 2;
    // Sized for all games beforehand, so that no element moves while the workers write. Each
    // worker writes only to the elements whose index it drew.
    std::vector<GameResult> results(static_cast<std::size_t>(options.games));
    // Game 0 plays with the first seed itself: with --seed 5, game 3 gets seed 8.
    auto seed_of = [&](std::size_t g) { return static_cast<std::uint32_t>(options.first_seed + static_cast<long>(g)); };
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // No more threads than games: 16 jobs for 3 games start 3 threads.
    for (int j = 0; j < std::min(jobs, options.games); ++j) {
        workers.emplace_back([&]() {
            // The atomic increment hands each index to exactly one worker, and a worker that is
            // done draws the next one, so a long game does not hold up the others. A worker stops
            // when its index is past the last game.
            for (std::size_t g = next++; g < results.size(); g = next++) {
                results[g] = options.replay ? replayRealGame(real, static_cast<int>(g))
                             : options.real ? playRealGame(real, static_cast<int>(g), seed_of(g))
                                            : playGame(run, plans[g]);
                if (options.real && !options.replay) {
                    // A real game takes most of a minute: a line for each.
                    std::cerr << "type_accuracy: game " + std::to_string(g) + " played\n" << std::flush;
                }
            }
        });
    }
    // The workers use this function's variables by reference, so they must end before it returns.
    // The join also makes their results visible to this thread.
    for (std::thread& w : workers) {
        w.join();
    }

    std::vector<Outcome> outcomes;
    std::vector<std::pair<int, PlannedSubstitution>> not_made;
    int failed = 0;
    // Goes by game number and not by the order in which games ended, so the listing does not
    // depend on the number of jobs.
    for (std::size_t g = 0; g < results.size(); ++g) {
        // A failed game adds nothing to the figures: its outcomes are left out here and it is
        // taken off the number of games in the summary. The other games still count.
        if (!results[g].ok) {
            ++failed;
            std::cerr << "***ERROR*** type_accuracy: game " << g << " (seed " << seed_of(g)
                      << "): " << results[g].error << "; its files are in " << results[g].dir << std::endl;
            continue;
        }
        outcomes.insert(outcomes.end(), results[g].outcomes.begin(), results[g].outcomes.end());
        for (const PlannedSubstitution& sub : results[g].not_made) {
            not_made.emplace_back(static_cast<int>(g), sub);
        }
    }

    std::cout << "type_accuracy: "
              << (options.replay ? "replaying games on the real server, " : options.real ? "on the real server, " : "") << options.cycles
              << " cycles a game, seeds " << options.first_seed << " to "
              << options.first_seed + options.games - 1 << "\n";
    if (options.details) {
        for (const Outcome& o : outcomes) {
            printOutcome(std::cout, o);
        }
    }
    const Summary summary = summarize(outcomes, options.games - failed);
    printSummary(std::cout, summary);
    printByKind(std::cout, outcomes, options.cycles);
    if (options.real) {
        // The server's own fault: judged by the type played.
        std::cout << "changes the server confirmed but did not make (judged by the type played): "
                  << not_made.size() << "\n";
        if (options.details) {
            for (const auto& entry : not_made) {
                std::cout << "  game " << entry.first << ": opponent " << entry.second.unum << " confirmed type "
                          << entry.second.type << " at cycle " << entry.second.cycle << "\n";
            }
        }
    }
    std::cout.flush();

    // After a failure the temporary folder stays, because the messages above point to the files in
    // it. An error while removing it is ignored and does not change the exit status.
    if (failed == 0 && !keep) {
        std::error_code ec;
        std::filesystem::remove_all(work_dir, ec);
    }
    // A game that could not be played outweighs a wrong type: with one of each the status is 2,
    // since the figures don't cover all the games asked for.
    if (failed > 0) {
        return 2;
    }
    // Opponents that were merely left undetermined do not make the run fail; only a wrong
    // determination or a true type ruled out does.
    return summary.wrong > 0 || summary.true_type_ruled_out > 0 ? 1 : 0;
}
