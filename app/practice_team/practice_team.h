// The stand-in team: its players, each with a socket of its own, connected
// to the server's player port one after another (so that the first, the
// goalie, gets number 1), and served in one loop that waits on all their
// sockets. Each player follows the port the server answers it from.
#ifndef TOLMO_PRACTICE_TEAM_PRACTICE_TEAM_H
#define TOLMO_PRACTICE_TEAM_PRACTICE_TEAM_H

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "practice_team/practice_options.h"
#include "practice_team/practice_player.h"

namespace tolmo {

class UDPSocket;

namespace practice {

class PracticeTeam {
public:
    using Clock = std::chrono::steady_clock;

    // Lines about the game go to `out`, the server's refusals and
    // complaints and every failure to `err`.
    PracticeTeam(const PracticeOptions& options, std::ostream& out, std::ostream& err);
    ~PracticeTeam();

    PracticeTeam(const PracticeTeam&) = delete;
    PracticeTeam& operator=(const PracticeTeam&) = delete;

    // Plays until every player has heard time_over, the server has been
    // silent for server_wait_seconds, or *interrupt is set (checked at
    // least every 50 ms). Returns the exit status, as the coach's: 0 when
    // every player was accepted and the game ended or the server went away
    // afterwards; 1 when a player was refused or never answered, the host
    // could not be used, or on the interrupt (after saying goodbye).
    int run(const volatile std::sig_atomic_t* interrupt);

    // The errors and warnings the server sent to the players.
    int serverComplaints() const { return M_complaints; }

private:
    struct Member;

    bool startConnecting(Member& member);
    void receiveAll(Member& member);
    void take(Member& member, const std::string& text);
    void send(Member& member, const std::string& text);
    void sayGoodbye();
    std::string name(const Member& member) const;

    PracticeOptions M_options;
    std::ostream& M_out;
    std::ostream& M_err;
    std::vector<std::unique_ptr<Member>> M_members;
    Clock::time_point M_last_heard;
    int M_complaints = 0;
    bool M_refused = false;
};

}  // namespace practice
}  // namespace tolmo

#endif
