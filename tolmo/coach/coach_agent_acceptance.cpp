// CoachAgent's wait for the server's acceptance, and what the answers other
// than "(init l ok)" mean:
//  - No answer: the init goes out again after about a second of silence
//    (a datagram may be lost), until server_wait_seconds have passed; then
//    the host and port that were tried are named.
//  - "(error no_such_team)": the server accepts a coach only once a player
//    of its team has connected. Start scripts commonly start the coach
//    right after the players, so the coach waits: it prints the first
//    refusal, says that it waits, sends its init again after about a second
//    of silence and gives up after TEAM_WAIT_FACTOR x server_wait_seconds.
//  - Any other refusal stops the coach with the refusal and what it usually
//    means.
//  - The answer of another port: a player's init reply (the players' port,
//    where the server has just taken the coach for a player; the coach
//    says goodbye so that the server drops him again) or the offline
//    coach's answers (the trainer's port).
#include "tolmo/coach/coach_agent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/coach/coach_command.h"

namespace tolmo {

namespace {

// The longest silence after which the init goes out again.
constexpr long RESEND_MSEC = 1000;

// The online coach port of a server with its default settings.
constexpr int USUAL_COACH_PORT = 6002;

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

// "N second" or "N seconds".
std::string seconds(long n)
{
    return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

// The refusals of an online coach's init, each with what it usually means.
struct Refusal {
    const char* message;
    const char* meaning;
};
const Refusal REFUSALS[] = {
    {"(error connection_failed)",
     "the server takes a team's online coach once per game: a coach of this team has been in this game "
     "before (a coach that said goodbye or was restarted comes back only in the next game)"},
    {"(error already_have_coach)", "this team has its online coach in this game already"},
    {"(error illegal_client_version)", "the server does not take this protocol version (option version)"},
    {"(error illegal_command_form)",
     "the server could not read the init command: is team_name a name the server takes?"},
    {"(error illegal_coachname_or_too_long_coachname)", "coach_name is not a name the server takes"},
    {"(error socket_open_failed)", "the server could not open a socket for the coach"},
};

// What the players' port answers an init that it cannot take.
const char* const PLAYER_PORT_ERRORS[] = {
    "(error no_more_team)",
    "(error no_more_player_or_goalie_or_illegal_client_version)",
    "(error illegal_teamname)",
    "(error illegal_teamname_or_too_long_teamname)",
    "(error conflict_with_fixed_teamname)",
};

// What the offline coach's (trainer's) port answers.
const char* const TRAINER_PORT_ERRORS[] = {
    "(error connected_offline_coach_without_coach_mode)",
    "(error already_have_offline_coach)",
};

template <std::size_t N>
bool isOneOf(const char* msg, const char* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list), [msg](const char* m) { return std::strcmp(msg, m) == 0; });
}

// A player's init reply: "(init SIDE UNUM PLAYMODE)".
bool isPlayerInitReply(const char* msg)
{
    char side = '?';
    int unum = 0;
    char mode[64];
    int matched = 0;
    return std::sscanf(msg, "(init %c %d %63[a-zA-Z_0-9])%n", &side, &unum, mode, &matched) == 3 && matched > 0
           && msg[matched] == '\0' && (side == 'l' || side == 'r');
}

}  // namespace

std::ostream& CoachAgent::Impl::serverAddress(std::ostream& os) const
{
    return os << config().host() << " port " << config().port();
}

void CoachAgent::Impl::reportWrongPort(const char* whose, const char* msg) const
{
    std::cerr << config().teamName() << " coach: ***ERROR*** ";
    serverAddress(std::cerr) << " is the " << whose << " port: the server answered " << msg
                             << ". The online coach port is usually " << USUAL_COACH_PORT << '.' << std::endl;
}

bool CoachAgent::Impl::analyzeWrongPortInit(const char* msg)
{
    if (client() == nullptr || client()->clientMode() != BasicClient::ONLINE) {
        return false;
    }
    if (isPlayerInitReply(msg)) {
        // The server counts a new player of the team: the goodbye, sent to
        // the port the reply came from, takes him off again.
        reportWrongPort("players'", msg);
        M_agent.sendCommand(CoachByeCommand());
        std::cerr << config().teamName() << " coach: said (bye), so that the server drops that player."
                  << std::endl;
        markNotAlive();
        return true;
    }
    if (std::strcmp(msg, "(init ok)") == 0) {
        // The offline coach's acceptance, on a server in coach mode.
        reportWrongPort("offline coach's (trainer's)", msg);
        markNotAlive();
        return true;
    }
    return false;
}

bool CoachAgent::Impl::analyzeInitRefusal(const char* msg)
{
    if (M_played || client() == nullptr || client()->clientMode() != BasicClient::ONLINE) {
        return false;
    }
    if (analyzeNoSuchTeam(msg)) {
        return true;
    }
    if (isOneOf(msg, PLAYER_PORT_ERRORS)) {
        reportWrongPort("players'", msg);
    } else if (isOneOf(msg, TRAINER_PORT_ERRORS)) {
        reportWrongPort("offline coach's (trainer's)", msg);
    } else {
        std::cerr << config().teamName() << " coach: ***ERROR*** the server at ";
        serverAddress(std::cerr) << " refused the coach: " << msg;
        for (const Refusal& refusal : REFUSALS) {
            if (std::strcmp(msg, refusal.message) == 0) {
                std::cerr << ": " << refusal.meaning;
                break;
            }
        }
        std::cerr << std::endl;
    }
    M_waiting_for_team = false;
    markNotAlive();
    return true;
}

bool CoachAgent::Impl::analyzeNoSuchTeam(const char* msg)
{
    if (std::strcmp(msg, "(error no_such_team)") != 0) {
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

bool CoachAgent::Impl::waitForAcceptance(int timeout_count, int waited_msec)
{
    if (M_waiting_for_team && !waitForTeam(timeout_count, waited_msec)) {
        return false;  // gave up
    }
    const long wait_msec = static_cast<long>(config().serverWaitSeconds()) * 1000L;
    if (waited_msec > wait_msec) {
        std::cerr << config().teamName() << " coach: ***ERROR*** no answer from ";
        serverAddress(std::cerr) << " in " << seconds(waited_msec / 1000) << " (" << M_inits_sent
                                 << (M_inits_sent == 1 ? " init" : " inits")
                                 << " sent): is the server running there, and is that its online coach port"
                                 << " (usually " << USUAL_COACH_PORT << ")?" << std::endl;
        M_waiting_for_team = false;
        markNotAlive();
        return false;
    }
    if (!M_waiting_for_team) {
        // Nothing came back yet: the init, or its answer, may have been
        // lost on the way.
        const long waited = std::max(0, waited_msec);
        const long step = (timeout_count > 1 && waited >= M_last_waited_msec) ? waited - M_last_waited_msec : waited;
        M_last_waited_msec = waited;
        const long period = resendMSec(config().serverWaitSeconds());
        if (waited / period > (waited - step) / period) {
            sendInitCommand();
        }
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
