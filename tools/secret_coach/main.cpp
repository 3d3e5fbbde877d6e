// secret_coach: the opponents' coach of the real-server accuracy games of
// type_accuracy. The client loop drives it until the game ends or a
// termination signal arrives.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "secret_coach.h"
#include "tolmo/network/basic_client.h"

namespace {

SecretCoach coach;
volatile std::sig_atomic_t g_killed = 0;

extern "C" void onSignal(int)
{
    g_killed = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (sigaction(sig, &action, nullptr) != 0) {
            std::cerr << "secret_coach: could not set signal handler: " << std::strerror(errno) << std::endl;
            return 1;
        }
    }

    tolmo::BasicClient client;
    client.setInterruptFlag(&g_killed);
    if (!coach.init(&client, argc, argv)) {
        return coach.exitStatus();  // 0 after --help
    }
    client.run(&coach);
    if (g_killed) {
        coach.finalize();
        return 1;
    }
    // 1 when the coach never got to play, the game did not end or a log
    // file could not be opened.
    return coach.exitStatus();
}
