// End-to-end runs of the real coach program against the simulated server
// peer on 127.0.0.1. Every run is bounded in time; ports are chosen by the
// peer (port 0) and passed on, so parallel runs do not clash.
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/coach_output.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace test {
namespace {

// A short game: a few stopped steps before kick-off, a goal with stopped
// steps, half time, and the end of the game at cycle 40.
const char* const SHORT_GAME = R"(opponent Opp
players 11 11
before_kickoff_steps 3
at 0 referee kick_off_l
at 0 referee play_on
at 7 say 7 "w"
at 10 referee goal_l_1
at 10 stop 2
at 10 referee kick_off_r
at 10 referee play_on
at 12 referee yellow_card_r_7
at 20 referee half_time
at 20 referee before_kick_off
at 20 stop 3
at 20 referee kick_off_r
at 20 referee play_on
at 40 referee time_up
at 40 referee time_over
)";

class CoachEndToEnd : public GameFolderTest {
protected:
    CoachEndToEnd() : GameFolderTest("e2e", SHORT_GAME) {}

    // The programs end before their folder goes.
    void TearDown() override
    {
        M_coach.reset();
        M_server.reset();
        GameFolderTest::TearDown();
    }

    // Starts the peer; returns its port.
    int startServer(std::vector<std::string> extra = {})
    {
        std::vector<std::string> options = {"--scenario", scenarioPath(), "--transcript",
                                            transcriptPath(), "--max-seconds", "50"};
        options.insert(options.end(), extra.begin(), extra.end());
        // The server before it is checked before the new one takes its files.
        M_server.reset();
        M_server.reset(new SimServer(M_dir, options));
        return M_server->waitForPort();
    }

    void startCoach(int port, const std::vector<std::string>& extra = {})
    {
        M_coach.reset(new CoachProgram(M_dir, port, extra));
    }

    // Runs the coach to its end; returns its exit status.
    int finishCoach()
    {
        EXPECT_TRUE(M_coach->wait(kRunTimeoutMs)) << "the coach did not stop";
        return M_coach->exitStatus();
    }

    std::string transcriptPath() const { return M_dir + "/transcript.txt"; }
    std::string coachOutPath() const { return M_dir + "/coach.out"; }
    std::string coachErrPath() const { return M_dir + "/coach.err"; }

    // The texts the coach sent, in order (without the cycle and tag).
    std::vector<std::string> sentTexts(char tag = '\0') const { return transcriptTexts(transcriptPath(), tag); }

    long countSent(const std::string& text) const
    {
        const std::vector<std::string> texts = sentTexts();
        return std::count(texts.begin(), texts.end(), text);
    }

    // Decisions logged for one cycle ("Cycle=N" text lines of the debug log).
    static long countDecisions(const std::string& path, long cycle)
    {
        const std::string suffix = " M Cycle=" + std::to_string(cycle);
        long n = 0;
        for (const std::string& line : readLines(path)) {
            if (line.size() >= suffix.size()
                && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
                ++n;
            }
        }
        return n;
    }

    static long countLines(const std::string& path, const std::string& needle)
    {
        long n = 0;
        for (const std::string& line : readLines(path)) {
            if (line.find(needle) != std::string::npos) ++n;
        }
        return n;
    }

    std::unique_ptr<SimServer> M_server;
    std::unique_ptr<ChildProcess> M_coach;
};

TEST_F(CoachEndToEnd, PlaysAWholeSynchronousGame)
{
    const int port = startServer({"--mode", "sync"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--offline_logging"});

    EXPECT_EQ(finishCoach(), 0);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(M_server->exitStatus(), 0);

    const std::vector<std::string> sent = sentTexts();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "(init Quenda_base (version 14))");
    EXPECT_EQ(sent[1], "(eye on)");
    EXPECT_EQ(sent.back(), "(bye)");

    // One "(done)" per "(think)" until the coach says goodbye at time_over:
    // the offline client log holds every message the coach received.
    long thinks = 0;
    for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.ocl")) {
        if (line.find("time_over") != std::string::npos) break;
        if (line == "(think)") ++thinks;
    }
    EXPECT_GT(thinks, 40);
    EXPECT_EQ(countSent("(done)"), thinks);

    EXPECT_NE(readFile(coachOutPath()).find("Quenda_base coach: finished."), std::string::npos);
    // A well-formed game leaves nothing on the error stream: no missed
    // cycles, no unknown messages, no parse errors.
    EXPECT_EQ(coachErrors(coachErrPath()), "");
}

TEST_F(CoachEndToEnd, PlaysTheDefaultGameCleanly)
{
    M_server.reset(new SimServer(M_dir, {"--transcript", transcriptPath(), "--max-seconds", "50"}));
    const int port = M_server->waitForPort();
    ASSERT_GT(port, 0);
    startCoach(port);
    EXPECT_EQ(finishCoach(), 0);
    EXPECT_EQ(coachErrors(coachErrPath()), "");
    // The server has recorded the coach's last datagram once it has ended.
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(sentTexts().back(), "(bye)");
}

TEST_F(CoachEndToEnd, KeepsItsClockThroughStoppedSteps)
{
    const int port = startServer({"--mode", "sync"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--debug", "--debug_system", "--debug_team"});
    EXPECT_EQ(finishCoach(), 0);

    const std::string log = M_dir + "/Quenda_base-coach.log";
    // Three views at cycle 0 before kick-off: the stopped count reaches 2.
    EXPECT_EQ(countLines(log, "CYCLE 0-1 -------------------- stopped time was updated by see_global"), 1);
    EXPECT_EQ(countLines(log, "CYCLE 0-2 -------------------- stopped time was updated by see_global"), 1);
    // After the goal at cycle 10 the clock stands still for two more views.
    EXPECT_GE(countLines(log, "CYCLE 10-2 -------------------- stopped time was updated by see_global"), 1);
    // One decision per coach time: every view of the game decided once.
    EXPECT_GE(countDecisions(log, 10), 3);
    EXPECT_EQ(countDecisions(log, 39), 1);
    EXPECT_EQ(std::string::npos, readFile(coachErrPath()).find("missed"));
}

TEST_F(CoachEndToEnd, DecidesInRealTimeMode)
{
    const int port = startServer({"--mode", "realtime", "--step-ms", "30"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--debug", "--debug_team", "--interval_msec", "10"});
    EXPECT_EQ(finishCoach(), 0);

    EXPECT_EQ(countSent("(done)"), 0);
    const std::string log = M_dir + "/Quenda_base-coach.log";
    for (int cycle : {1, 15, 30}) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(countDecisions(log, cycle), 1);
    }
}

TEST_F(CoachEndToEnd, CompressesTrafficAfterTheAcknowledgement)
{
    const int port = startServer({"--mode", "sync"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--compression", "5"});
    EXPECT_EQ(finishCoach(), 0);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));

    const std::vector<std::string> plain = sentTexts('p');
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain[2], "(compression 5)");
    // Everything after the acknowledgement leaves compressed.
    const std::vector<std::string> compressed = sentTexts('z');
    EXPECT_GT(std::count(compressed.begin(), compressed.end(), "(done)"), 30);
    EXPECT_EQ(compressed.back(), "(bye)");
    // A "(think)" the server sent before its acknowledgement may still be
    // answered in plain text, which the server then ignores; nothing else
    // may cross the switch.
    const std::vector<std::string> ignored = sentTexts('x');
    EXPECT_LE(ignored.size(), 1u);
    for (const std::string& text : ignored) {
        EXPECT_EQ(text, "(done)");
    }
    EXPECT_NE(readFile(coachOutPath()).find(" set compression level 5"), std::string::npos);
}

TEST_F(CoachEndToEnd, GivesUpOnASilentServer)
{
    const int port = startServer({"--mode", "realtime", "--silent-after", "3"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--server_wait_seconds", "1"});
    // A game that did not end is no success.
    EXPECT_EQ(finishCoach(), 1);
    EXPECT_NE(readFile(coachErrPath()).find(" ***ERROR*** the server went away before the end of the game: nothing "
                                            "heard for 1 s; last cycle 3. server down??"),
              std::string::npos)
        << readFile(coachErrPath());
}

TEST_F(CoachEndToEnd, SaysGoodbyeOnInterrupt)
{
    const int port = startServer({"--mode", "realtime", "--step-ms", "50"});
    ASSERT_GT(port, 0);
    startCoach(port);
    ASSERT_TRUE(waitForText(transcriptPath(), "(eye on)", kStartTimeoutMs));
    M_coach->signal(SIGINT);
    EXPECT_EQ(finishCoach(), 1);

    EXPECT_NE(readFile(coachErrPath()).find("Killed. Exiting..."), std::string::npos);
    EXPECT_NE(readFile(coachOutPath()).find("Quenda_base coach: finished."), std::string::npos);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(sentTexts().back(), "(bye)");
}

// An 8 x 8 picture with one colour line of 9000 characters: its tile would
// be a datagram of 9122 bytes, past the 8192 the real server reads (it
// writes past its buffer); compressed, the server refuses it at every
// step. The coach refuses the picture when it reads it, like any other
// mistake of its options: it stops before it sends anything.
TEST_F(CoachEndToEnd, NeverSendsATeamGraphicTheServerCannotTake)
{
    std::string xpm = "/* XPM */\nstatic char * big[] = {\n\"8 8 1 1\",\n\"a c #" + std::string(8995, 'F') + "\"";
    for (int row = 0; row < 8; ++row) xpm += ",\n\"aaaaaaaa\"";
    writeFile(M_dir + "/big.xpm", xpm + "};\n");
    for (const char* compression : {"-1", "1"}) {
        SCOPED_TRACE(compression);
        const int port = startServer({"--mode", "sync", "--max-seconds", "2"});
        ASSERT_GT(port, 0);
        startCoach(port, {"--use_team_graphic", "on", "--team_graphic_file", M_dir + "/big.xpm", "--compression",
                          compression});
        EXPECT_EQ(finishCoach(), 1);
        EXPECT_EQ(readFile(coachErrPath()).rfind("Illegal xpm file [" + M_dir
                                                     + "/big.xpm] line 4: a colour line of 9000 characters, longer"
                                                       " than the 8191 the server reads [a c #FFFFFFFFFFFFFFF ...]\n",
                                                 0),
                  0u)
            << readFile(coachErrPath());
        ASSERT_TRUE(M_server->wait(10000));
        EXPECT_TRUE(sentTexts().empty());
    }
}

// The real server takes any colour line; the simulated one refuses one that
// is not "KEY c COLOUR". Such a tile, refused, goes once; the others are
// acknowledged.
TEST_F(CoachEndToEnd, ATileTheServerRefusesGoesOnce)
{
    std::string xpm = "\"16 8 2 1\" \"a c #FFFFFF\" \"b bogus\"";
    for (int row = 0; row < 8; ++row) xpm += " \"aaaaaaaabbbbbbbb\"";
    writeFile(M_dir + "/odd.xpm", xpm);
    const int port = startServer({"--mode", "sync", "--record-replies"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--use_team_graphic", "on", "--team_graphic_file", M_dir + "/odd.xpm"});
    EXPECT_EQ(finishCoach(), 0);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    long refused_tile = 0;
    long other_tile = 0;
    for (const std::string& text : sentTexts('p')) {
        refused_tile += text.rfind("(team_graphic (1 0 ", 0) == 0 ? 1 : 0;
        other_tile += text.rfind("(team_graphic (0 0 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(refused_tile, 1);
    EXPECT_EQ(other_tile, 1);
    const std::vector<std::string> replies = sentTexts('r');
    EXPECT_NE(std::find(replies.begin(), replies.end(), "(ok team_graphic 0 0)"), replies.end());
    EXPECT_NE(std::find(replies.begin(), replies.end(), "(error invalid_xpm_data)"), replies.end());
    EXPECT_EQ(countLines(coachErrPath(), "***WARNING*** the server refused team graphic tile (1, 0)"), 1);
    EXPECT_EQ(readFile(coachErrPath()).find("recv (error invalid_xpm_data)"), std::string::npos);
}

// A debug log that cannot be opened ends the run right after the server
// accepted the coach: the synchronous server would wait for it at every
// step. The goodbye frees it at once.
TEST_F(CoachEndToEnd, SaysGoodbyeWhenItCannotGoOnAfterAcceptance)
{
    const int port = startServer({"--mode", "sync", "--think-timeout-ms", "20000"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--debug", "--debug_log_ext", "/no-such-dir/x.log"});
    EXPECT_EQ(finishCoach(), 1);
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(M_server->exitStatus(), 0);
    EXPECT_EQ(sentTexts().back(), "(bye)");
    EXPECT_NE(readFile(coachErrPath()).find("Failed to open the debug log file"), std::string::npos);
}

// Games captured from the real server, replayed as offline client logs:
// every message of a whole game goes through the coach's dispatch.
TEST_F(CoachEndToEnd, ReplaysRealServerGames)
{
    struct Row {
        const char* file;
        long last_decided_cycle;
    };
    const Row rows[] = {
        {"game_200_cycles_received.txt", 199},
        {"game_penalty_received.txt", 124},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        writeFile(M_dir + "/Quenda_base-coach.ocl", readFile(dataPath(row.file)));
        M_coach.reset(new ChildProcess({binaryPath("sample_coach"), "--offline_client_mode", "--log_dir", M_dir,
                                        "--debug", "--debug_team"},
                                       coachOutPath(), coachErrPath()));
        EXPECT_EQ(finishCoach(), 0);
        EXPECT_NE(readFile(coachOutPath()).find("Quenda_base coach: finished."), std::string::npos);
        // The recorded games have only a few of our players in view.
        for (const std::string& line : coachErrorLines(coachErrPath())) {
            EXPECT_TRUE(line.find("new freeform allowed") != std::string::npos
                        || line.find(" does not exist. skip first substitution.") != std::string::npos)
                << line;
        }
        const std::string log = M_dir + "/Quenda_base-coach.log";
        EXPECT_GT(countDecisions(log, 0), 5);  // once per stopped step before kick-off
        EXPECT_EQ(countDecisions(log, 1), 1);
        EXPECT_EQ(countDecisions(log, row.last_decided_cycle), 1);
    }
}

// Asking for the help is no failure: status 0, and every option says what
// it does.
TEST_F(CoachEndToEnd, PrintsHelpAndStops)
{
    M_coach.reset(new ChildProcess({binaryPath("sample_coach"), "--help"}, coachOutPath(), coachErrPath()));
    EXPECT_EQ(finishCoach(), 0);
    const std::string out = readFile(coachOutPath());
    for (const char* piece : {"\n System options:\n  --help (=on)",
                              "  --coach-config <Value> (=\"\") read options from this file first; the command \n",
                              "\n Coach options:\n  --team_name [ -t ] <Value> (=\"Quenda_base\")  our team's name",
                              "  --port [ -p ] <Value> (=6002)                the server's online coach port \n",
                              "  --use_advise <Value> (=true)                 no effect: nothing uses it",
                              "  --debug_action_chain (=off)                  a category of the debug log \n"}) {
        SCOPED_TRACE(piece);
        EXPECT_NE(out.find(piece), std::string::npos) << out;
    }
    EXPECT_EQ(readFile(coachErrPath()), "");
}

TEST_F(CoachEndToEnd, RefusesAnUnsupportedVersion)
{
    startCoach(6000, {"--version", "15"});
    EXPECT_EQ(finishCoach(), 1);
    EXPECT_NE(readFile(coachErrPath()).find("Unsupported client version: 15"), std::string::npos);
}

TEST_F(CoachEndToEnd, ReplaysItsOfflineLogToTheSameDecisions)
{
    const int port = startServer({"--mode", "realtime", "--step-ms", "30"});
    ASSERT_GT(port, 0);
    startCoach(port, {"--offline_logging", "--debug", "--debug_team", "--interval_msec", "10"});
    EXPECT_EQ(finishCoach(), 0);

    std::vector<std::string> online;
    for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.log")) {
        if (line.find(" M Cycle=") != std::string::npos) online.push_back(line);
    }
    ASSERT_GT(online.size(), 40u);

    M_coach.reset(new ChildProcess({binaryPath("sample_coach"), "--offline_client_mode",
                                    "--log_dir", M_dir, "--debug", "--debug_team",
                                    "--debug_log_ext", ".replay.log"},
                                   coachOutPath(), coachErrPath()));
    EXPECT_EQ(finishCoach(), 0);
    std::vector<std::string> replayed;
    for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.replay.log")) {
        if (line.find(" M Cycle=") != std::string::npos) replayed.push_back(line);
    }
    EXPECT_EQ(replayed, online);
}

}  // namespace
}  // namespace test
}  // namespace tolmo
