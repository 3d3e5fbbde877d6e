// CoachAgent's wait for its team. The server accepts a coach only once a
// player of its team has connected, and refuses every init before that
// with "(error no_such_team)" from its listening port. Start scripts
// commonly start the coach right after the players, so the coach waits:
// it prints the first refusal, says that it waits, sends its init again
// after about a second of silence and gives up after TEAM_WAIT_FACTOR x
// server_wait_seconds.
#include "tolmo/coach/coach_agent.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "tolmo/coach/coach_agent_impl.h"

namespace tolmo {

namespace {

// The longest silence after which the init goes out again.
constexpr long RESEND_MSEC = 1000;

// How long the coach waits for its team in all, in milliseconds.
long long teamWaitLimitMSec(int server_wait_seconds)
{
    return static_cast<long long>(std::max(0, server_wait_seconds)) * CoachAgent::TEAM_WAIT_FACTOR * 1000LL;
}

// The silence after which the init goes out again: a second, or half the
// server-down time when that is shorter, so that an answered init always
// comes before the server counts as down.
long resendMSec(int server_wait_seconds)
{
    const long half = static_cast<long>(std::max(0, std::min(server_wait_seconds, 1000))) * 500L;
    return std::max(1L, std::min(RESEND_MSEC, half));
}

}  // namespace

bool CoachAgent::Impl::analyzeNoSuchTeam(const char* msg)
{
    if (M_played || client() == nullptr || client()->clientMode() != BasicClient::ONLINE
        || std::strcmp(msg, "(error no_such_team)") != 0) {
        return false;
    }
    if (!M_waiting_for_team) {
        printReceived(msg);
        std::cout << config().teamName() << " coach: waiting for the players of team " << config().teamName()
                  << " to connect (at most " << teamWaitLimitMSec(config().serverWaitSeconds()) / 1000
                  << " seconds)" << std::endl;
        M_waiting_for_team = true;
        M_team_wait_msec = 0;
        M_last_waited_msec = 0;
    }
    return true;
}

bool CoachAgent::Impl::waitForTeam(int timeout_count, int waited_msec)
{
    // The loop's waited time starts again after every message; the silence
    // of this time-out is what it added since the last one.
    const long waited = std::max(0, waited_msec);
    const long step = (timeout_count > 1 && waited >= M_last_waited_msec) ? waited - M_last_waited_msec : waited;
    M_last_waited_msec = waited;
    M_team_wait_msec += step;

    const long long limit = teamWaitLimitMSec(config().serverWaitSeconds());
    if (M_team_wait_msec >= limit) {
        std::cerr << config().teamName() << " coach: ***ERROR*** no player of team " << config().teamName()
                  << " connected in " << limit / 1000 << " seconds. Giving up." << std::endl;
        M_waiting_for_team = false;
        markNotAlive();
        return false;
    }

    // Once per resend period of silence: after a refusal the server is
    // quiet until it hears from the coach again.
    const long period = resendMSec(config().serverWaitSeconds());
    if (waited / period > (waited - step) / period) {
        sendInitCommand();
    }
    return true;
}

}  // namespace tolmo
