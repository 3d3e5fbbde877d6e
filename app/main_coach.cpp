// The program's entry: installs the termination signal handlers, builds the
// client loop and runs the one coach.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "sample_coach.h"
#include "tolmo/network/basic_client.h"

namespace {

SampleCoach agent;

// Set by the handler; the client loop notices it within one wait interval.
volatile std::sig_atomic_t g_killed = 0;

}  // namespace

// Only records the signal: output, memory and sockets are not safe inside a
// handler. main() then says goodbye and exits with status 1.
extern "C" void sigExitHandle(int)
{
    g_killed = 1;
}

int main(int argc, char** argv)
{
    struct sigaction sig_action;
    std::memset(&sig_action, 0, sizeof(sig_action));
    sig_action.sa_handler = &sigExitHandle;
    sig_action.sa_flags = 0;
    sigemptyset(&sig_action.sa_mask);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int sig : signals) {
        if (sigaction(sig, &sig_action, nullptr) != 0) {
            std::cerr << "main_coach" << ": " << __LINE__ << ": could not set signal handler: "
                      << std::strerror(errno) << std::endl;
            return 1;
        }
    }

    tolmo::BasicClient client;
    client.setInterruptFlag(&g_killed);

    if (!agent.init(&client, argc, argv)) {
        // 0 after --help, 1 for options that were refused.
        return agent.exitStatus();
    }

    if (!g_killed) {
        std::cout << "******************************************************************\n"
                     " sample_coach\n"
                     " an online coach for the 2D soccer simulation\n"
                     "******************************************************************"
                  << std::endl;
        client.run(&agent);
    }

    if (g_killed) {
        std::cerr << "Killed. Exiting..." << std::endl;
        agent.finalize();
        return 1;
    }
    // 1 when the coach never got to play or a log file could not be opened.
    return agent.exitStatus();
}
