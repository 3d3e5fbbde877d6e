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
        // The server before it is checked before the new one takes its files.
        M_server.reset();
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

// How a line of the coach's error stream begins when the start stops for
// a mistake of the options.
const char* const STOPPED =
    "coach: ***ERROR*** stopped before connecting: the options above were refused (--help lists every option)";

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
        std::string err;                   // a whole line of the error stream ("PORT": the port tried)
        long finish_lines;
    };
    const std::string missing = M_dir + "/missing";
    const std::string no_answer = "Quenda_base coach: ***ERROR*** no answer from 127.0.0.1 port PORT in 1 second (3 "
                                  "inits sent): is the server running there, and is that its online coach port "
                                  "(usually 6002)?";
    const Row rows[] = {
        {"unknown host", Peer::NONE, {"--host", "no-such-host..invalid"},
         "Quenda_base coach: ***ERROR*** Failed to connect.", 1},
        {"empty host", Peer::NONE, {"--host", ""}, "Quenda_base coach: ***ERROR*** coach: server host name is empty", 1},
        // Sent again twice a second (half the server-down time), then named.
        {"nothing listening", Peer::NONE, {}, no_answer, 1},
        {"init never answered", Peer::SILENT, {}, no_answer, 1},
        {"init refused", Peer::SERVER, {"--team_name", "Bad"},
         "Bad coach: ***ERROR*** the server at 127.0.0.1 port PORT refused the coach: (error illegal_client_version): "
         "the server does not take this protocol version (option version)", 1},
        {"offline log cannot be written", Peer::NONE, {"--offline_logging", "--offline_log_file", missing + "/x.ocl"},
         "Failed to open the offline client log file [" + missing + "/x.ocl]", 1},
        {"debug log cannot be written", Peer::SERVER, {"--debug", "--debug_log_ext", "/x.log"},
         "Quenda_base coach:  Failed to open the debug log file [" + M_dir + "/Quenda_base-coach/x.log]", 1},
        {"replay missing", Peer::NONE, {"--offline_client_mode", "--log_dir", missing},
         "Failed to open the offline client log file [" + missing + "/Quenda_base-coach.ocl]", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int port = -1;
        std::unique_ptr<testing_support::LoopbackPeer> silent;
        if (row.peer == Peer::SERVER) {
            // This server takes no version above 13.
            port = startServer(std::string(row.name) == "init refused"
                                   ? std::vector<std::string>{"--init-error", "illegal_client_version"}
                                   : std::vector<std::string>{});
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
        std::string err = row.err;
        if (err.find("PORT") != std::string::npos) err.replace(err.find("PORT"), 4, std::to_string(port));
        EXPECT_EQ(countLines(coachErrPath(), err), 1) << readFile(coachErrPath());
        EXPECT_EQ(countFinishLines(), row.finish_lines);
        M_server.reset();
    }
}

// Each mistake a new user makes with the options stops the start with its
// line and status 1, and nothing is sent; asking for the help is no failure.
TEST_F(CoachStart, MistakesInTheOptionsStopTheStartBeforeAnythingIsSent)
{
    const std::string conf = M_dir + "/coach.conf";
    ASSERT_TRUE(writeFile(conf, "team_name : MyTeam\nport = 27OO2\n"));
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> err;  // whole lines of the error stream, the STOPPED line besides
    };
    const Row rows[] = {
        {"unknown option", {"--teamname", "MyTeam"},
         {"***ERROR*** coach: unknown option [--teamname] (did you mean --team_name?)"}},
        {"a value the option refuses, in a file", {"--coach-config", conf},
         {"***ERROR*** ConfFileParser. Parse error at line 2 name=[port] value=[27OO2]"}},
        {"a value the option refuses, on the command line", {"--compression", "10"},
         {"***ERROR*** coach: compression 10 is out of range (1 to 9; 0 or -1: none)"}},
        {"a file that cannot be opened", {"--coach-config", M_dir + "/no.conf"},
         {"***ERROR*** ConfFileParser. Failed to open config file [" + M_dir + "/no.conf]"}},
        {"a log directory that is not there", {"--offline_logging", "--log_dir", M_dir + "/missing"},
         {"***ERROR*** coach: log_dir [" + M_dir + "/missing] is no directory that the coach can write in (the coach "
          "does not create it)"}},
    };
    const int port = startServer();
    ASSERT_GT(port, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> options = {"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir};
        options.insert(options.end(), row.options.begin(), row.options.end());
        EXPECT_EQ(runCoach(options), 1);
        for (const std::string& line : row.err) {
            EXPECT_EQ(countLines(coachErrPath(), line), 1) << readFile(coachErrPath());
        }
        EXPECT_EQ(countLines(coachErrPath(), STOPPED), 1) << readFile(coachErrPath());
        EXPECT_EQ(countFinishLines(), 0);
        EXPECT_TRUE(sentTexts().empty());
    }

    EXPECT_EQ(runCoach({"--help"}), 0);
    EXPECT_NE(readFile(coachOutPath()).find(" Coach options:"), std::string::npos);
    EXPECT_EQ(readFile(coachErrPath()), "");
    EXPECT_TRUE(sentTexts().empty());
}

// Pointed at the players' port, the coach is taken for a player: it says so,
// says goodbye from there (the server then drops the player) and stops;
// pointed at the trainer's port, it says so and stops.
TEST_F(CoachStart, TheWrongPortIsNamed)
{
    struct Row {
        const char* kind;
        std::string err;  // the line after "Quenda_base coach: ***ERROR*** 127.0.0.1 port PORT is the "
        bool bye;
    };
    const Row rows[] = {
        {"player",
         "players' port: the server answered (init l 1 before_kick_off). The online coach port is usually 6002.",
         true},
        {"trainer",
         "offline coach's (trainer's) port: the server answered (error connected_offline_coach_without_coach_mode). "
         "The online coach port is usually 6002.",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const int port = startServer({"--answer-as", row.kind});
        ASSERT_GT(port, 0);
        EXPECT_EQ(runCoach({"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir}), 1);
        EXPECT_EQ(countLines(coachErrPath(), "Quenda_base coach: ***ERROR*** 127.0.0.1 port " + std::to_string(port)
                                                 + " is the " + row.err),
                  1)
            << readFile(coachErrPath());
        EXPECT_EQ(countFinishLines(), 1);
        ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
        EXPECT_EQ(M_server->exitStatus(), 0);
        const std::vector<std::string> sent = sentTexts();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), INIT);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), INIT), 1);
        EXPECT_EQ(sent.back() == "(bye)", row.bye);
        if (row.bye) {
            EXPECT_NE(readFile(M_dir + "/server.out").find("sim_server: player 1 said (bye)"), std::string::npos);
        }
        M_server.reset();
    }
}

// A coach of the team came to this game before: the server refuses with
// "(error connection_failed)", and the coach says what that usually means.
TEST_F(CoachStart, ARefusalIsNamedWithWhatItUsuallyMeans)
{
    const int port = startServer({"--init-error", "connection_failed"});
    ASSERT_GT(port, 0);
    EXPECT_EQ(runCoach({"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir}), 1);
    EXPECT_EQ(countLines(coachErrPath(),
                         "Quenda_base coach: ***ERROR*** the server at 127.0.0.1 port " + std::to_string(port)
                             + " refused the coach: (error connection_failed): the server takes a team's online coach "
                               "once per game: a coach of this team has been in this game before (a coach that said "
                               "goodbye or was restarted comes back only in the next game)"),
              1)
        << readFile(coachErrPath());
    EXPECT_EQ(countSent(INIT), 1);
    EXPECT_EQ(countSent("(bye)"), 0);
}

// On UDP one lost datagram must not cost the game: the init goes out again
// after about a second without an answer.
TEST_F(CoachStart, ALostInitIsSentAgain)
{
    const int port = startServer({"--lose-inits", "1"});
    ASSERT_GT(port, 0);
    EXPECT_EQ(runCoach({"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir}), 0);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(M_server->exitStatus(), 0);
    EXPECT_EQ(countSent(INIT), 2);
    EXPECT_EQ(sentTexts().back(), "(bye)");
    EXPECT_EQ(readFile(coachErrPath()).find("ERROR"), std::string::npos) << readFile(coachErrPath());
}

// A server that goes away during the game: said so with the last cycle,
// and the status is 1, since the game did not end.
TEST_F(CoachStart, AServerThatGoesAwayDuringTheGameEndsWithStatusOne)
{
    const int port = startServer({"--silent-after", "5"});
    ASSERT_GT(port, 0);
    EXPECT_EQ(runCoach({"--host", "127.0.0.1", "--port", std::to_string(port), "--log_dir", M_dir,
                        "--server_wait_seconds", "1"}),
              1);
    EXPECT_EQ(countLines(coachErrPath(), "Quenda_base coach: [5, 0] ***ERROR*** the server went away before the end "
                                         "of the game: nothing heard for 1 s; last cycle 5. server down??"),
              1)
        << readFile(coachErrPath());
    EXPECT_EQ(countFinishLines(), 1);
    // The summary still tells what the coach did.
    EXPECT_NE(readFile(coachOutPath()).find("Quenda_base coach: summary of the run (last cycle 5)"),
              std::string::npos);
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
