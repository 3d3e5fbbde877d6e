// What the real simulator server answers a coach pointed at each of its
// ports, and how the coach names it: the players' port (the coach is taken
// for a player and says goodbye, so that the server drops him), the
// trainer's port, and the online coach's port when the team's coach is
// there already or has been there in this game. Run only when
// TOLMO_RCSSSERVER names the server's program; the server gets a
// configuration folder, log folder and ports of the test's own, and
// everything talks over 127.0.0.1.
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {
namespace {

class RealServerPorts : public GameFolderTest {
protected:
    RealServerPorts() : GameFolderTest("e2e_real_server") {}

    void SetUp() override
    {
        const char* path = std::getenv("TOLMO_RCSSSERVER");
        if (path == nullptr || *path == '\0') {
            GTEST_SKIP() << "TOLMO_RCSSSERVER is not set: the real server's answers are not checked";
        }
        GameFolderTest::SetUp();
        // Three ports nothing listens on, taken from the system.
        {
            testing_support::LoopbackPeer a;
            testing_support::LoopbackPeer b;
            testing_support::LoopbackPeer c;
            ASSERT_TRUE(a.ok() && b.ok() && c.ok());
            M_player_port = a.port();
            M_trainer_port = b.port();
            M_coach_port = c.port();
        }
        const std::string conf = M_dir + "/conf";
        ASSERT_EQ(::system(("mkdir -p '" + conf + "' '" + M_dir + "/logs'").c_str()), 0);
        // The server reads its configuration from there, and writes it there
        // when it is missing; the variable goes with the child only.
        ::setenv("RCSS_CONF_DIR", conf.c_str(), 1);
        M_server.reset(new ChildProcess(
            {path, "server::port=" + std::to_string(M_player_port),
             "server::coach_port=" + std::to_string(M_trainer_port),
             "server::olcoach_port=" + std::to_string(M_coach_port), "server::game_logging=false",
             "server::text_logging=false", "server::keepaway_logging=false", "server::game_log_dir=" + M_dir + "/logs",
             "server::text_log_dir=" + M_dir + "/logs", "server::keepaway_log_dir=" + M_dir + "/logs"},
            serverOut(), M_dir + "/server.err"));
        ::unsetenv("RCSS_CONF_DIR");
        ASSERT_TRUE(M_server->started()) << M_server->startError();
        // Ready when its trainer's port answers (its output is buffered).
        testing_support::LoopbackPeer probe;
        bool ready = false;
        for (int i = 0; i < 50 && !ready && M_server->running(); ++i) {
            probe.sendTo(std::string("(look)") + '\0', M_trainer_port);
            ready = probe.receive(200).has_value();
        }
        ASSERT_TRUE(ready) << readFile(serverOut()) << readFile(M_dir + "/server.err");
    }

    void TearDown() override
    {
        M_coach.reset();
        M_server.reset();
        GameFolderTest::TearDown();
    }

    std::string serverOut() const { return M_dir + "/server.out"; }

    // Runs the coach of `team` against `port` to its end; its status.
    int runCoach(int port, const std::string& team)
    {
        CoachProgram coach(M_dir, port, {"-t", team, "--server_wait_seconds", "2"});
        EXPECT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
        return coach.exitStatus();
    }

    std::string coachErr() const { return readFile(M_dir + "/coach.err"); }

    int M_player_port = 0;
    int M_trainer_port = 0;
    int M_coach_port = 0;
    std::unique_ptr<ChildProcess> M_server;
    std::unique_ptr<CoachProgram> M_coach;
};

TEST_F(RealServerPorts, EachAnswerIsNamed)
{
    const std::string at = "127.0.0.1 port ";

    // The players' port takes the coach for player 1 of its team.
    EXPECT_EQ(runCoach(M_player_port, "Away"), 1);
    EXPECT_NE(coachErr().find("Away coach: ***ERROR*** " + at + std::to_string(M_player_port)
                              + " is the players' port: the server answered (init l 1 before_kick_off). The online "
                                "coach port is usually 6002.\n"
                                "Away coach: said (bye), so that the server drops that player.\n"),
              std::string::npos)
        << coachErr();

    // The trainer's port, without coach mode.
    EXPECT_EQ(runCoach(M_trainer_port, "Away"), 1);
    EXPECT_NE(coachErr().find("Away coach: ***ERROR*** " + at + std::to_string(M_trainer_port)
                              + " is the offline coach's (trainer's) port: the server answered (error "
                                "connected_offline_coach_without_coach_mode). The online coach port is usually 6002.\n"),
              std::string::npos)
        << coachErr();

    // A player of Home connects; Home's coach is accepted and plays.
    testing_support::LoopbackPeer player;
    ASSERT_TRUE(player.sendTo(std::string("(init Home (version 14))") + '\0', M_player_port));
    ASSERT_TRUE(player.receive().has_value());
    const std::string first = M_dir + "/first";
    ASSERT_EQ(::system(("mkdir -p '" + first + "'").c_str()), 0);
    M_coach.reset(new CoachProgram(first, M_coach_port, {"-t", "Home"}));
    ASSERT_TRUE(waitForText(first + "/coach.out", "Home coach: [0, 0] recv (ok eye on)", kStartTimeoutMs))
        << readFile(first + "/coach.err");

    // A second coach of Home meanwhile, and one after the first has left.
    EXPECT_EQ(runCoach(M_coach_port, "Home"), 1);
    EXPECT_NE(coachErr().find("Home coach: ***ERROR*** the server at " + at + std::to_string(M_coach_port)
                              + " refused the coach: (error already_have_coach): this team has its online coach in "
                                "this game already\n"),
              std::string::npos)
        << coachErr();
    M_coach->signal(SIGINT);
    ASSERT_TRUE(M_coach->wait(kStartTimeoutMs));
    EXPECT_EQ(runCoach(M_coach_port, "Home"), 1);
    EXPECT_NE(coachErr().find("Home coach: ***ERROR*** the server at " + at + std::to_string(M_coach_port)
                              + " refused the coach: (error connection_failed): the server takes a team's online "
                                "coach once per game"),
              std::string::npos)
        << coachErr();

    // The server's own account, written out when it ends: the player that
    // the coach was taken for left again.
    M_server->signal(SIGINT);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    const std::string server = readFile(serverOut());
    EXPECT_NE(server.find("A new (v14) player (Away 1) connected."), std::string::npos) << server;
    EXPECT_NE(server.find("A player disconnected : (Away 1)"), std::string::npos) << server;
}

}  // namespace
}  // namespace test
}  // namespace tolmo
