// practice_team: a stand-in team of simple players for trying a coach in a
// real game. It connects up to eleven players of one team to the server's
// player port and plays until time_over; its exit status is the coach's.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "practice_team/practice_options.h"
#include "practice_team/practice_team.h"

namespace {

// Set by the handler; the team's loop notices it within one wait.
volatile std::sig_atomic_t g_killed = 0;

}  // namespace

extern "C" void practiceTeamSignal(int)
{
    g_killed = 1;
}

int main(int argc, char** argv)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &practiceTeamSignal;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (sigaction(sig, &action, nullptr) != 0) {
            std::cerr << "practice_team: could not set signal handler: " << std::strerror(errno) << std::endl;
            return 1;
        }
    }

    tolmo::practice::PracticeOptions options;
    if (!tolmo::practice::readPracticeOptions(argc, argv, &options, std::cout, std::cerr)) {
        return 1;
    }
    tolmo::practice::PracticeTeam team(options, std::cout, std::cerr);
    return team.run(&g_killed);
}
