// How a run of the coach program starts and what its exit status says:
// every way of never getting to play, or of losing a log file, ends with
// status 1 and its line; a coach started before its team's first player
// waits for it and then plays. Against the simulated server on 127.0.0.1,
// with ports chosen by the system and every run bounded in time.
#include <algorithm>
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

const char* const SHORT_GAME = R"(opponent Opp
players 11 11
before_kickoff_steps 2
at 0 referee kick_off_l
at 0 referee play_on
at 20 referee time_up
at 20 referee time_over
)";

const char* const INIT = "(init Quenda_base (version 14))";

class CoachStart : public GameFolderTest {
protected:
    CoachStart() : GameFolderTest("e2e_start", SHORT_GAME) {}

    // The server ends before its folder goes.
    void TearDown() override
    {
        M_server.reset();
        GameFolderTest::TearDown();
    }

    // Starts the simulated server in the synchronous mode; returns its port.
    int startServer(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> options = {"--scenario", scenarioPath(), "--transcript",
                                            transcriptPath(), "--max-seconds", "50"};
        options.insert(options.end(), extra.begin(), extra.end());
        M_server.reset(new SimServer(M_dir, options));
        return M_server->waitForPort();
    }

    // Runs the coach to its end with the options; returns its exit status.
    int runCoach(const std::vector<std::string>& options)
    {
        std::vector<std::string> argv = {binaryPath("sample_coach")};
        argv.insert(argv.end(), options.begin(), options.end());
        ChildProcess coach(argv, coachOutPath(), coachErrPath());
        EXPECT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
        return coach.exitStatus();
    }

    std::string transcriptPath() const { return M_dir + "/transcript.txt"; }
    std::string coachOutPath() const { return M_dir + "/coach.out"; }
    std::string coachErrPath() const { return M_dir + "/coach.err"; }

    static long countLines(const std::string& path, const std::string& line)
    {
        const std::vector<std::string> lines = readLines(path);
        return std::count(lines.begin(), lines.end(), line);
    }

    // The coach's finish lines, whatever its team's name.
    long countFinishLines() const
    {
        const std::string finished = " coach: finished.";
        long n = 0;
        for (const std::string& line : readLines(coachOutPath())) {
            if (line.size() > finished.size()
                && line.compare(line.size() - finished.size(), finished.size(), finished) == 0) {
                ++n;
            }
        }
        return n;
    }

    // The texts the coach sent, in order (the transcript's lines without
    // the cycle and the tag).
    std::vector<std::string> sentTexts() const { return transcriptTexts(transcriptPath()); }

    long countSent(const std::string& text) const
    {
        const std::vector<std::string> texts = sentTexts();
        return std::count(texts.begin(), texts.end(), text);
    }

    std::unique_ptr<SimServer> M_server;
};

TEST_F(CoachStart, NeverGettingToPlayExitsWithStatusOne)
{
    enum class Peer {
        NONE,    // a port that nothing listens on
        SILENT,  // a socket that never answers
        SERVER,  // the simulated server
    };
    struct Row {
        const char* name;
        Peer peer;
        std::vector<std::string> options;  // after the defaults below, so they win
        std::string err;                   // a whole line of the error stream, or
        std::string out;                   // of the standard output
        long finish_lines;
    };
    const std::string missing = M_dir + "/missing";
    const Row rows[] = {
        {"unknown host", Peer::NONE, {"--host", "no-such-host..invalid"},
         "Quenda_base coach: ***ERROR*** Failed to connect.", "", 1},
        {"empty host", Peer::NONE, {"--host", ""},
         "Quenda_base coach: ***ERROR*** coach: server host name is empty", "", 1},
        {"nothing listening", Peer::NONE, {}, "", "Quenda_base coach: waited 1 seconds. server down??", 1},
        {"init never answered", Peer::SILENT, {}, "", "Quenda_base coach: waited 1 seconds. server down??", 1},
        {"init refused", Peer::SERVER, {"--team_name", "Three Word Team"},
         "Three Word Team coach: [-1, 0] recv (error illegal_command_form)",
         "Three Word Team coach: waited 1 seconds. server down??", 1},
        {"offline log cannot be written", Peer::NONE, {"--offline_logging", "--log_dir", missing},
         "Failed to open the offline client log file [" + missing + "/Quenda_base-coach.ocl]", "", 1},
        {"debug log cannot be written", Peer::SERVER, {"--debug", "--log_dir", missing},
         "Quenda_base coach:  Failed to open the debug log file [" + missing + "/Quenda_base-coach.log]", "", 1},
        {"replay missing", Peer::NONE, {"--offline_client_mode", "--log_dir", missing},
         "Failed to open the offline client log file [" + missing + "/Quenda_base-coach.ocl]", "", 1},
        {"port out of range", Peer::NONE, {"--port", "99999"},
         "***ERROR*** coach: port 99999 is out of range (1 to 65535)", "", 0},
        {"debug server port out of range", Peer::NONE, {"--debug_server_port", "65536"},
         "***ERROR*** coach: debug_server_port 65536 is out of range (1 to 65535)", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int port = -1;
        std::unique_ptr<testing_support::LoopbackPeer> silent;
        if (row.peer == Peer::SERVER) {
            port = startServer();
        } else {
            silent.reset(new testing_support::LoopbackPeer());
            ASSERT_TRUE(silent->ok());
            port = silent->port();
            if (row.peer == Peer::NONE) silent.reset();
        }
        ASSERT_GT(port, 0);

        std::vector<std::string> options = {"--host", "127.0.0.1", "--port", std::to_string(port),
                                            "--log_dir", M_dir, "--server_wait_seconds", "1"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        EXPECT_EQ(runCoach(options), 1);
        if (!row.err.empty()) {
            EXPECT_EQ(countLines(coachErrPath(), row.err), 1) << readFile(coachErrPath());
        }
        if (!row.out.empty()) {
            EXPECT_EQ(countLines(coachOutPath(), row.out), 1) << readFile(coachOutPath());
        }
        EXPECT_EQ(countFinishLines(), row.finish_lines);
        M_server.reset();
    }
}

// The server refuses the coach until its team's first player has connected
// (here 2 s after the server's start); the coach waits, is accepted from
// the server's new port, asks for compression and plays the game through.
TEST_F(CoachStart, WaitsForItsTeamThenPlaysTheGame)
{
    const int port = startServer({"--mode", "sync", "--team-connect-ms", "2000"});
    ASSERT_GT(port, 0);
    EXPECT_EQ(runCoach({"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir,
                        "--compression", "5", "--offline_logging"}),
              0);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(M_server->exitStatus(), 0);

    // The refusal is printed once, and nothing else went wrong.
    EXPECT_EQ(countLines(coachErrPath(), "Quenda_base coach: [-1, 0] recv (error no_such_team)"), 1);
    for (const std::string& line : readLines(coachErrPath())) {
        if (line.find("no_such_team") != std::string::npos) continue;
        EXPECT_EQ(line.find("(error"), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    }
    EXPECT_EQ(countLines(coachOutPath(),
                         "Quenda_base coach: waiting for the players of team Quenda_base to connect (at most 60 seconds)"),
              1);
    EXPECT_EQ(countLines(coachOutPath(), "Quenda_base coach: [0, 0] set compression level 5"), 1);
    EXPECT_EQ(countFinishLines(), 1);

    // About one init a second until the player came.
    EXPECT_GE(countSent(INIT), 2);
    EXPECT_LE(countSent(INIT), 4);
    EXPECT_EQ(countSent("(compression 5)"), 1);
    EXPECT_GT(countSent("(done)"), 15);
    EXPECT_EQ(sentTexts().back(), "(bye)");
    // The refusals are not part of the game's log: it begins with the
    // accepted init.
    const std::vector<std::string> log = readLines(M_dir + "/Quenda_base-coach.ocl");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "(init l ok)");
}

TEST_F(CoachStart, GivesUpWhenNoPlayerComes)
{
    const int port = startServer({"--team-connect-ms", "never"});
    ASSERT_GT(port, 0);
    EXPECT_EQ(runCoach({"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir,
                        "--server_wait_seconds", "1"}),
              1);
    EXPECT_EQ(readFile(coachErrPath()),
              "Quenda_base coach: [-1, 0] recv (error no_such_team)\n"
              "Quenda_base coach: ***ERROR*** no player of team Quenda_base connected in 12 seconds. Giving up.\n");
    EXPECT_EQ(countFinishLines(), 1);
    // Twice a second with a server-down time of one second; never a goodbye
    // to a server that did not accept the coach.
    EXPECT_GE(countSent(INIT), 20);
    EXPECT_LE(countSent(INIT), 25);
    EXPECT_EQ(countSent("(bye)"), 0);
}

}  // namespace
}  // namespace test
}  // namespace tolmo
