/*
 * Runs a whole team of players in a single loop: it connects them one by one, waits on their
 * sockets, hands each message to its player and sends back what the player answers. A member moves
 * forward through Waiting, Connecting, Playing and Done, and this state decides whether it is
 * listened to, sent its init again or told goodbye. A refusal does not end the loop where it is
 * found: take sets M_refused, and run reads it after the receives, says goodbye to the players in
 * the game and returns 1.
 */
#include "practice_team/practice_team.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include "practice_team/server_message.h"
#include "tolmo/network/udp_socket.h"

namespace tolmo {
namespace practice {

namespace {

// Longer than anything the server sends a player (its parameters are some
// 5 KB); a longer datagram is dropped with a line by the socket.
constexpr std::size_t BUFFER_SIZE = 16384;
// An unanswered init is sent again after this long.
constexpr auto INIT_RESEND = std::chrono::seconds(1);
// Bounds the sleep when no datagram comes, so that the interrupt, the resends and the waits are
// still looked at about 50 times a second.
constexpr int POLL_MS = 20;

}  // namespace

// The socket is null until startConnecting makes it, so the loops in run test it before use. A
// member that is Done keeps its socket but is no longer read.
struct PracticeTeam::Member {
    enum class State { Waiting, Connecting, Playing, Done };

    Member(const PracticeOptions& options, int index)
        : player(options.team_name, index, options.players), index(index)
    {
    }

    PracticePlayer player;
    int index;
    State state = State::Waiting;
    std::unique_ptr<UDPSocket> socket;
    Clock::time_point first_init;
    Clock::time_point last_init;
};

PracticeTeam::PracticeTeam(const PracticeOptions& options, std::ostream& out, std::ostream& err)
    : M_options(options), M_out(out), M_err(err)
{
    for (int i = 0; i < options.players; ++i) {
        M_members.push_back(std::make_unique<Member>(options, i));
    }
}

// Defined here, where Member and UDPSocket are complete types: the unique_ptrs cannot delete what
// the header only declares.
PracticeTeam::~PracticeTeam() = default;

std::string PracticeTeam::name(const Member& member) const
{
    // Before the server has given a number, the index stands in for it, counted from 1: index 0 is
    // "player 1".
    const int unum = member.player.accepted() ? member.player.unum() : member.index + 1;
    return M_options.team_name + " player " + std::to_string(unum);
}

// On false the member is still Waiting and run gives up. A first init that could not be sent is
// not a failure here: the member is Connecting, and run sends the init again.
bool PracticeTeam::startConnecting(Member& member)
{
    member.socket = std::make_unique<UDPSocket>(M_options.host.c_str(), M_options.port);
    if (member.socket->fd() < 0) {
        M_err << M_options.team_name << ": ***ERROR*** Failed to connect." << std::endl;
        return false;
    }
    member.state = Member::State::Connecting;
    member.first_init = member.last_init = Clock::now();
    send(member, member.player.initCommand(M_options.version));
    return true;
}

// A failed send is only reported and the member's state stays as it was. An init is repeated by
// run; the commands of a cycle are not.
void PracticeTeam::send(Member& member, const std::string& text)
{
    // The server takes a command with its terminating NUL.
    if (member.socket->send(text.c_str(), text.size() + 1) < 0) {
        M_err << name(member) << ": ***ERROR*** could not send [" << text << "]" << std::endl;
    }
}

void PracticeTeam::receiveAll(Member& member)
{
    // One buffer serves all members. That works because the text is copied into a string before
    // take sees it, so views made while handling a message do not point into the buffer.
    static char buf[BUFFER_SIZE];
    for (;;) {
        // Reads until nothing is left, so several messages waiting on one socket are handled in
        // one pass. The receive must return at once when the socket is empty, or one quiet player
        // would hold up the others.
        const int n = member.socket->receive(buf, sizeof(buf));
        if (n <= 0) {
            return;
        }
        // The text up to its NUL.
        const std::size_t len = strnlen(buf, static_cast<std::size_t>(n));
        take(member, std::string(buf, len));
        if (member.state == Member::State::Done) {
            return;
        }
    }
}

void PracticeTeam::take(Member& member, const std::string& text)
{
    // Any member's message counts, a complaint too: the silence measured in run is that of the
    // server toward the whole team.
    M_last_heard = Clock::now();
    if (isErrorOrWarning(text)) {
        ++M_complaints;
        M_err << name(member) << ": [" << member.player.time() << "] recv " << text << std::endl;
        // While connecting, a warning is taken as a refusal just as an error is. Once the member
        // plays, both are only counted and printed, and neither reaches the player.
        if (member.state == Member::State::Connecting) {
            M_err << name(member) << ": ***ERROR*** the server refused the player." << std::endl;
            M_refused = true;
        }
        return;
    }
    const std::string reply = member.player.handle(text);
    if (member.state == Member::State::Connecting && member.player.accepted()) {
        // From now on only the port that accepted the player is listened to.
        static_cast<void>(member.socket->lockRemotePort());
        member.state = Member::State::Playing;
        M_out << name(member) << ": connected on side " << member.player.side()
              << (member.player.isGoalie() ? " (goalie)" : "") << std::endl;
    }
    if (!reply.empty()) {
        send(member, reply);
    }
    // Tested after the reply is sent, so that the player's own (bye) at time_over goes out first.
    // Being Done then keeps sayGoodbye from sending a second one.
    if (member.player.finished()) {
        member.state = Member::State::Done;
    }
}

void PracticeTeam::sayGoodbye()
{
    for (const auto& member : M_members) {
        // A member still Connecting gets no (bye), since the server has not accepted it.
        if (member->state == Member::State::Playing) {
            send(*member, "(bye)");
            member->state = Member::State::Done;
        }
    }
}

int PracticeTeam::run(const volatile std::sig_atomic_t* interrupt)
{
    const auto wait = std::chrono::seconds(M_options.server_wait_seconds);
    M_last_heard = Clock::now();
    std::size_t next = 0;  // the next player to connect
    // Failure is the default: the early exits keep 1, and only the two endings after all players
    // are in set 0.
    int status = 1;
    std::vector<pollfd> fds;
    fds.reserve(M_members.size());

    for (;;) {
        if (interrupt && *interrupt) {
            M_err << "Killed. Exiting..." << std::endl;
            sayGoodbye();
            status = 1;
            break;
        }
        // One at a time: the next connects once the one before is in.
        if (next < M_members.size() && (next == 0 || M_members[next - 1]->player.accepted())) {
            // The test of next == 0 must come first, as there is no member before the first one to
            // ask.
            if (!startConnecting(*M_members[next])) {
                sayGoodbye();
                break;
            }
            ++next;
        }

        fds.clear();
        for (const auto& member : M_members) {
            if (member->socket && member->state != Member::State::Done) {
                fds.push_back(pollfd{member->socket->fd(), POLLIN, 0});
            }
        }
        ::poll(fds.data(), fds.size(), POLL_MS);
        // The result of poll is not looked at: every live socket is tried, whichever of them woke
        // the loop.
        for (const auto& member : M_members) {
            if (member->socket && member->state != Member::State::Done) {
                receiveAll(*member);
            }
        }
        if (M_refused) {
            sayGoodbye();
            break;
        }

        const Clock::time_point now = Clock::now();
        bool unanswered = false;
        for (const auto& member : M_members) {
            if (member->state != Member::State::Connecting) {
                continue;
            }
            // The wait counts from the first init and the resend from the last one. With a wait of
            // 5 seconds, the init goes out at about 0, 1, 2, 3 and 4 seconds, and at 5 the team
            // gives up.
            if (now - member->first_init >= wait) {
                M_err << name(*member) << ": waited " << M_options.server_wait_seconds
                      << " seconds for the server to accept the player. server down??" << std::endl;
                unanswered = true;
            } else if (now - member->last_init >= INIT_RESEND) {
                member->last_init = now;
                send(*member, member->player.initCommand(M_options.version));
            }
        }
        if (unanswered) {
            sayGoodbye();
            break;
        }

        const bool all_in = next == M_members.size()
                            && std::all_of(M_members.begin(), M_members.end(),
                                           [](const auto& m) { return m->player.accepted(); });
        if (all_in && std::all_of(M_members.begin(), M_members.end(),
                                  [](const auto& m) { return m->state == Member::State::Done; })) {
            status = 0;
            break;
        }
        // Silence counts only once all are in; before that, the wait of the connecting member
        // decides. A server that goes away after that is a normal end, hence the status 0.
        if (all_in && now - M_last_heard >= wait) {
            M_out << M_options.team_name << ": waited " << M_options.server_wait_seconds
                  << " seconds. server down??" << std::endl;
            sayGoodbye();
            status = 0;
            break;
        }
    }
    M_out << M_options.team_name << ": finished; the server sent the players " << M_complaints
          << " errors or warnings." << std::endl;
    return status;
}

}  // namespace practice
}  // namespace tolmo
