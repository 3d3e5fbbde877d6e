// The practice_team program against a stand-in server on 127.0.0.1: its
// players connect one after another, the goalie first, each follows the
// port the server answers it from, answers (think) with (done), prints what
// the server refused, and says goodbye at time_over; the exit status is the
// coach's. Every wait is bounded.
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace tolmo {
namespace test {
namespace {

using testing_support::LoopbackPeer;

constexpr int RUN_TIMEOUT_MS = 10000;

// A command's text: every command must end with its NUL.
std::string textOf(const std::optional<std::string>& datagram)
{
    if (!datagram) return "(nothing)";
    std::string text = *datagram;
    EXPECT_TRUE(!text.empty() && text.back() == '\0') << text;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// The server's side of one player: the port it answers the player from,
// and the player's own port.
struct Link {
    std::unique_ptr<LoopbackPeer> peer = std::make_unique<LoopbackPeer>();
    int player_port = 0;

    void send(const std::string& text) { peer->sendTo(text + '\0', player_port); }
    std::string next(int timeout_ms = LoopbackPeer::WAIT_MSEC) { return textOf(peer->receive(timeout_ms)); }
};

class PracticeTeamProgram : public ::testing::Test {
protected:
    PracticeTeamProgram() : M_dir(M_folder.path()) {}

    void start(const std::vector<std::string>& options)
    {
        std::vector<std::string> argv = {binaryPath("practice_team"), "--host", "127.0.0.1", "--port",
                                         std::to_string(M_server.port()), "--team_name", "T"};
        argv.insert(argv.end(), options.begin(), options.end());
        M_program = std::make_unique<ChildProcess>(argv, outPath(), errPath());
        ASSERT_TRUE(M_program->started()) << M_program->startError();
    }

    int finish()
    {
        EXPECT_TRUE(M_program->wait(RUN_TIMEOUT_MS)) << "practice_team did not stop";
        return M_program->exitStatus();
    }

    // Takes the next init on the server's port and answers it with `reply`
    // from a port of the player's own, as the server does, followed by
    // its parameters.
    Link accept(const std::string& expected_init, const std::string& reply = "")
    {
        EXPECT_EQ(expected_init, textOf(M_server.receive()));
        Link link;
        link.player_port = M_server.lastSenderPort();
        if (!reply.empty()) {
            link.send(reply);
            link.send("(server_param (synch_mode 1)(stamina_max 8000)(say_msg_size 10))");
        }
        return link;
    }

    std::string outPath() const { return M_dir + "/out.txt"; }
    std::string errPath() const { return M_dir + "/err.txt"; }

    TempDir M_folder{"practice_team"};  // removed last, after the program ended
    std::string M_dir;
    LoopbackPeer M_server;
    std::unique_ptr<ChildProcess> M_program;
};

TEST_F(PracticeTeamProgram, PlaysUntilTimeOver)
{
    start({"--players", "2", "--version", "19"});
    const std::string goalie_init = textOf(M_server.receive());
    EXPECT_EQ("(init T (version 19) (goalie))", goalie_init);
    // No second player before the first is in; the first asks again.
    EXPECT_EQ(goalie_init, textOf(M_server.receive(1500)));
    Link goalie;
    goalie.player_port = M_server.lastSenderPort();
    goalie.send("(init l 1 before_kick_off)");
    goalie.send("(server_param (synch_mode 1)(stamina_max 8000)(say_msg_size 10))");
    Link second = accept("(init T (version 19))", "(init l 2 before_kick_off)");
    ASSERT_TRUE(waitForText(outPath(), "T player 2: connected on side l\n", RUN_TIMEOUT_MS)) << readFile(outPath());
    EXPECT_NE(std::string::npos, readFile(outPath()).find("T player 1: connected on side l (goalie)\n"));

    // Each answers its (think) on the port that accepted it, and only it.
    goalie.send("(sense_body 0 (view_mode high normal) (stamina 8000 1 130600) (speed 0 0) (head_angle 0))");
    goalie.send("(think)");
    EXPECT_EQ("(move -50.00 0.00)(say \"s_r_\")(done)", goalie.next());
    M_server.sendTo(std::string("(think)") + '\0', second.player_port);  // not from the player's port
    EXPECT_TRUE(second.peer->receivesNothing());
    EXPECT_TRUE(M_server.receivesNothing());
    second.send("(think)");
    EXPECT_EQ("(move -1.00 0.00)(done)", second.next());  // of two, the second takes the kick-off

    second.send("(warning message_not_null_terminated)");
    goalie.send("(hear 6000 referee time_over)");
    second.send("(hear 6000 referee time_over)");
    EXPECT_EQ("(bye)", goalie.next());
    EXPECT_EQ("(bye)", second.next());
    EXPECT_EQ(0, finish());
    EXPECT_EQ("T player 2: [-1] recv (warning message_not_null_terminated)\n", readFile(errPath()));
    EXPECT_NE(std::string::npos,
              readFile(outPath()).find("T: finished; the server sent the players 1 errors or warnings.\n"));
}

TEST_F(PracticeTeamProgram, HowARunEnds)
{
    enum class Server { REFUSES, SILENT, GOES_AWAY, KILLED };
    struct Row {
        const char* name;
        Server server;
        int status;
        const char* err;  // the error stream, whole
        const char* out;  // a line of the standard output
    };
    const Row rows[] = {
        {"refused", Server::REFUSES, 1,
         "T player 1: [-1] recv (error no_more_team_or_player)\n"
         "T player 1: ***ERROR*** the server refused the player.\n",
         "T: finished; the server sent the players 1 errors or warnings.\n"},
        {"never answered", Server::SILENT, 1,
         "T player 1: waited 2 seconds for the server to accept the player. server down??\n", ""},
        {"server gone", Server::GOES_AWAY, 0, "", "T: waited 2 seconds. server down??\n"},
        {"killed", Server::KILLED, 1, "Killed. Exiting...\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start({"--players", "1", "--server_wait_seconds", "2"});
        Link link = accept("(init T (version 18) (goalie))");
        switch (row.server) {
        case Server::REFUSES:
            link.send("(error no_more_team_or_player)");
            break;
        case Server::SILENT:
            EXPECT_EQ("(init T (version 18) (goalie))", textOf(M_server.receive()));  // asked again
            break;
        case Server::GOES_AWAY:
            link.send("(init l 1 before_kick_off)");
            EXPECT_EQ("(bye)", link.next(RUN_TIMEOUT_MS));  // after two silent seconds
            break;
        case Server::KILLED:
            link.send("(init l 1 before_kick_off)");
            ASSERT_TRUE(waitForText(outPath(), "connected", RUN_TIMEOUT_MS));
            M_program->signal(SIGTERM);
            EXPECT_EQ("(bye)", link.next());
            break;
        }
        EXPECT_EQ(row.status, finish());
        EXPECT_EQ(row.err, readFile(errPath()));
        EXPECT_NE(std::string::npos, readFile(outPath()).find(row.out)) << readFile(outPath());
    }
}

TEST_F(PracticeTeamProgram, RefusedOptionsEndWithStatusOne)
{
    struct Row {
        std::vector<std::string> options;
        const char* err;
    };
    const Row rows[] = {
        {{"--players", "12"}, "***ERROR*** practice_team: players 12 is out of range (1 to 11)\n"},
        {{"--host", "no-such-host..invalid"}, "T: ***ERROR*** Failed to connect.\n"},
        {{"--help"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options.front());
        start(row.options);
        EXPECT_EQ(1, finish());
        const std::string err = readFile(errPath());
        // The socket's own lines may come before the last one.
        EXPECT_EQ(row.err, err.substr(err.size() - std::min(err.size(), std::string(row.err).size())));
        EXPECT_TRUE(M_server.receivesNothing());
    }
    EXPECT_NE(std::string::npos, readFile(outPath()).find("--team_name"));
}

}  // namespace
}  // namespace test
}  // namespace tolmo
