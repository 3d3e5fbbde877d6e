// The coach program draws its view for a debug server: played against the
// simulated server on 127.0.0.1, with a UDP listener on a port the system
// chooses as the debug server, or with the ".dcl" file in log_dir. The
// coach's debug log names every decision, so each can be matched with what
// reached the listener or the file.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {
namespace {

using testing_support::LoopbackPeer;

// Stopped steps before kick-off, after the goal at cycle 10 and at half
// time (cycle 20); the game ends at cycle 40.
const char* const kGame = R"(opponent Opp
players 11 11
before_kickoff_steps 3
at 0 referee kick_off_l
at 0 referee play_on
at 10 referee goal_l_1
at 10 stop 2
at 10 referee kick_off_r
at 10 referee play_on
at 20 referee half_time
at 20 referee before_kick_off
at 20 stop 3
at 20 referee kick_off_r
at 20 referee play_on
at 40 referee time_up
at 40 referee time_over
)";

// The beginning of the debug message of a left-side coach at `cycle`, and
// the text that the sample coach adds to it.
std::string header(long cycle)
{
    return "((debug (format-version 3)) (time " + std::to_string(cycle) + ") (s l c)";
}
std::string cycleText(long cycle)
{
    return " (message \"Cycle=" + std::to_string(cycle) + "/";
}

class CoachDebugServerEndToEnd : public GameFolderTest {
protected:
    CoachDebugServerEndToEnd() : GameFolderTest("debug_server", kGame) {}

    // Plays the game in the server's synchronous mode with the coach's
    // debug log on and the given options; returns the cycle of every
    // decision, in order.
    std::vector<long> play(const std::vector<std::string>& options)
    {
        SimServer server(M_dir, {"--scenario", scenarioPath(), "--mode", "sync", "--max-seconds", "50"});
        const int port = server.waitForPort();
        EXPECT_GT(port, 0);
        if (port <= 0) return {};

        std::vector<std::string> coach_options = {"--debug", "--debug_team"};
        coach_options.insert(coach_options.end(), options.begin(), options.end());
        CoachProgram coach(M_dir, port, coach_options);
        EXPECT_TRUE(coach.wait(kRunTimeoutMs)) << "the coach did not stop";
        EXPECT_EQ(coach.exitStatus(), 0);
        EXPECT_TRUE(server.wait(kStartTimeoutMs));
        EXPECT_EQ(readFile(M_dir + "/coach.err"), "");

        std::vector<long> decisions;
        const std::string mark = " M Cycle=";
        for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.log")) {
            const std::size_t at = line.find(mark);
            if (at != std::string::npos) decisions.push_back(std::stol(line.substr(at + mark.size())));
        }
        return decisions;
    }

    static std::map<long, int> countByCycle(const std::vector<long>& cycles)
    {
        std::map<long, int> counts;
        for (long c : cycles) ++counts[c];
        return counts;
    }

};

TEST_F(CoachDebugServerEndToEnd, EveryDecisionSendsOneDatagram)
{
    LoopbackPeer debug_server;
    ASSERT_TRUE(debug_server.ok());
    const std::vector<long> decisions
        = play({"--debug_server_connect", "--debug_server_host", "127.0.0.1", "--debug_server_port",
                std::to_string(debug_server.port())});
    ASSERT_GT(decisions.size(), 40u);

    std::vector<std::string> datagrams;
    while (std::optional<std::string> data = debug_server.receive(LoopbackPeer::ABSENT_MSEC)) {
        datagrams.push_back(*data);
    }
    ASSERT_EQ(datagrams.size(), decisions.size());
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        const std::string& d = datagrams[i];
        SCOPED_TRACE(d);
        ASSERT_GE(d.size(), 3u);
        EXPECT_EQ(d.rfind(header(decisions[i]), 0), 0u);
        EXPECT_NE(d.find(cycleText(decisions[i])), std::string::npos);
        EXPECT_EQ(d.substr(d.size() - 3), std::string("))\0", 3));
    }
    // The stopped steps of the goal and of half time reached the server.
    const std::map<long, int> sent = countByCycle(decisions);
    EXPECT_EQ(sent.at(10), 3);
    EXPECT_EQ(sent.at(20), 4);
    // Nothing was written without debug_server_logging.
    EXPECT_FALSE(std::filesystem::exists(M_dir + "/Quenda_base-coach.dcl"));
}

TEST_F(CoachDebugServerEndToEnd, FileHoldsEachPlayCycleOnce)
{
    const std::vector<long> decisions = play({"--debug_server_logging"});
    ASSERT_GT(decisions.size(), 40u);

    const std::vector<std::string> lines = readLines(M_dir + "/Quenda_base-coach.dcl");
    ASSERT_EQ(lines.size() % 2, 0u);
    std::vector<long> steps;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        SCOPED_TRACE(lines[i]);
        const std::string step = "%% step ";
        ASSERT_EQ(lines[i].rfind(step, 0), 0u);
        const long cycle = std::stol(lines[i].substr(step.size()));
        const std::string& debug = lines[i + 1];
        EXPECT_EQ(debug.rfind("%% debug [" + header(cycle), 0), 0u) << debug;
        EXPECT_NE(debug.find(cycleText(cycle)), std::string::npos) << debug;
        EXPECT_EQ(debug.substr(debug.size() - 3), "))]");
        steps.push_back(cycle);
    }

    // One record per play cycle, none for the stopped steps around it.
    const std::map<long, int> decided = countByCycle(decisions);
    const std::map<long, int> written = countByCycle(steps);
    for (long cycle = 1; cycle < 40; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(written.count(cycle) ? written.at(cycle) : 0, 1);
    }
    EXPECT_EQ(decided.at(10), 3);
    EXPECT_EQ(decided.at(20), 4);
    EXPECT_LT(written.count(0) ? written.at(0) : 0, decided.at(0));
    EXPECT_LE(steps.back(), 40);
}

}  // namespace
}  // namespace test
}  // namespace tolmo
