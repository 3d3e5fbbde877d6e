// The coach agent's drawings for a debug server and the ".dcl" file: when
// the debug client is connected and opened, and what each decision sends
// and writes. The debug client's own format is tested in
// coach_debug_client_test.cpp.
#include "tolmo/coach/coach_agent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/network/loopback_peer.h"
#include "tests/support/coach_agent_harness.h"
#include "tests/support/process.h"
#include "tolmo/coach/coach_debug_client.h"

namespace tolmo {
namespace {

using testing_support::capture;
using testing_support::LoopbackPeer;
using testing_support::Output;
using testing_support::seeGlobal;

class CoachAgentDebugOutput : public testing_support::CoachAgentTest {
protected:
    std::vector<std::string> debugServerOptions() const
    {
        return {"--debug_server_connect", "--debug_server_host", "127.0.0.1", "--debug_server_port",
                std::to_string(M_debug_server.port())};
    }

    std::string dclPath() const { return M_dir.path() + "/Quenda_base-coach.dcl"; }

    // The next datagram the debug server got, without its final NUL; the
    // NUL itself must be there.
    std::optional<std::string> debugDatagram()
    {
        std::optional<std::string> data = M_debug_server.receive();
        if (!data) return data;
        EXPECT_FALSE(data->empty());
        EXPECT_EQ(data->back(), '\0');
        if (!data->empty()) data->pop_back();
        return data;
    }

    LoopbackPeer M_debug_server;
    testing_support::TempDir M_dir;
};

TEST_F(CoachAgentDebugOutput, EachDecisionReachesServerAndFileOnce)
{
    struct Step {
        std::vector<std::string> messages;  // parsed before the decision
        const char* text;                   // added by the coach; nullptr: none
        const char* datagram;               // what the debug server gets; nullptr: nothing
    };
    const Step steps[] = {
        // A stopped step before kick-off: the server gets it, the file not.
        {{seeGlobal(0)}, "a", "((debug (format-version 3)) (time 0) (s l c) (message \"a/\"))"},
        // A second decision at a time already decided sends nothing and
        // keeps what was added for the next one.
        {{}, "b", nullptr},
        {{"(hear 0 referee play_on)", seeGlobal(1)}, "c",
         "((debug (format-version 3)) (time 1) (s l c) (message \"b/c/\"))"},
        {{seeGlobal(2)}, nullptr, "((debug (format-version 3)) (time 2) (s l c))"},
    };

    ASSERT_TRUE(M_debug_server.ok());
    std::vector<std::string> options = debugServerOptions();
    options.insert(options.end(), {"--debug_server_logging", "--log_dir", M_dir.path()});
    connect(options);
    EXPECT_FALSE(agent().debugClient().isOn());
    const Output init = serverSends({"(init l ok)"});
    EXPECT_EQ(init.err, "");
    EXPECT_TRUE(agent().debugClient().isConnected());
    EXPECT_TRUE(agent().debugClient().isFileOpen());

    for (const Step& step : steps) {
        SCOPED_TRACE(step.datagram ? step.datagram : "(nothing)");
        for (const std::string& m : step.messages) parse(m);
        if (step.text) agent().debugClient().addMessage("%s", step.text);
        capture([&] { agent().action(); });
        if (step.datagram) {
            EXPECT_EQ(debugDatagram(), std::optional<std::string>(step.datagram));
        }
        EXPECT_TRUE(M_debug_server.receivesNothing());
    }
    EXPECT_EQ(test::readFile(dclPath()),
              "%% step 1\n"
              "%% debug [((debug (format-version 3)) (time 1) (s l c) (message \"b/c/\"))]\n"
              "%% step 2\n"
              "%% debug [((debug (format-version 3)) (time 2) (s l c))]\n");
}

TEST_F(CoachAgentDebugOutput, WithoutEitherOptionNothingIsDrawn)
{
    connect({"--log_dir", M_dir.path()});
    serverSends({"(init r ok)"});
    parse(seeGlobal(0));
    agent().debugClient().addMessage("Cycle=%d", 0);
    agent().debugClient().addCircle(Circle2D(Vector2D(0, 0), 1));
    EXPECT_EQ(agent().debugClient().text(), "");
    EXPECT_TRUE(agent().debugClient().circles().empty());
    capture([&] { agent().action(); });
    EXPECT_FALSE(agent().debugClient().isOn());
    EXPECT_EQ(test::readFile(dclPath()), "");
}

TEST_F(CoachAgentDebugOutput, FailuresAreReportedAndTheGameGoesOn)
{
    std::filesystem::create_directory(dclPath());
    struct Row {
        std::vector<std::string> options;
        std::string out;  // a line on the standard output
        std::string err;  // the whole error stream, or a line of it
    };
    const Row rows[] = {
        {{"--debug_server_connect", "--debug_server_host", "bad..host"},
         ":cannot connect to the debug server host=[bad..host] port=[6032]",
         "***ERROR*** BasicSocket::setAddr() failed to find host [bad..host]"},
        // The file's name is taken by a directory.
        {{"--debug_server_logging", "--log_dir", M_dir.path()},
         "",
         "Quenda_base coach: ***WARNING*** Failed to open the debug server log file "
         "[" + M_dir.path() + "/Quenda_base-coach.dcl]\n"},
        {{"--debug_server_logging", "--log_dir", M_dir.path() + "/"},
         "",
         "Quenda_base coach: ***WARNING*** Failed to open the debug server log file "
         "[" + M_dir.path() + "/Quenda_base-coach.dcl]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options.back());
        freshAgent();
        connect(row.options);
        const Output init = serverSends({"(init l ok)"});
        EXPECT_NE(init.out.find(row.out), std::string::npos) << init.out;
        if (row.err.back() == '\n') {
            EXPECT_EQ(init.err, row.err);
        } else {
            EXPECT_NE(init.err.find(row.err), std::string::npos) << init.err;
        }
        EXPECT_FALSE(agent().debugClient().isOn());
        EXPECT_TRUE(client().isServerAlive());
        EXPECT_EQ(receive(), "(eye on)");
    }
}

TEST_F(CoachAgentDebugOutput, ReplayWritesTheFileButNeverConnects)
{
    ASSERT_TRUE(M_debug_server.ok());
    test::writeFile(M_dir.path() + "/Quenda_base-coach.ocl",
                    "(init l ok)\n(hear 0 referee play_on)\n" + seeGlobal(1) + "\n(think)\n");
    std::vector<std::string> options = debugServerOptions();
    options.insert(options.end(), {"--debug_server_logging", "--offline_client_mode", "--log_dir", M_dir.path()});
    ASSERT_TRUE(initAgent(options));
    ASSERT_TRUE(capture([&] { EXPECT_TRUE(agent().handleStartOffline()); }).err.empty());
    for (int i = 0; i < 4; ++i) {
        capture([&] { agent().handleMessageOffline(); });
    }
    EXPECT_FALSE(agent().debugClient().isConnected());
    EXPECT_TRUE(M_debug_server.receivesNothing());
    EXPECT_EQ(test::readFile(dclPath()),
              "%% step 1\n%% debug [((debug (format-version 3)) (time 1) (s l c))]\n");
}

}  // namespace
}  // namespace tolmo
