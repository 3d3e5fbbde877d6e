// A test harness for CoachAgent: a small derived coach that counts its
// decisions, a real BasicClient bound through init, and a loopback peer on
// 127.0.0.1 that plays the server. Each test starts and ends with the
// process-wide parameters at their defaults and the debug logger closed.
#ifndef TOLMO_TESTS_SUPPORT_COACH_AGENT_HARNESS_H
#define TOLMO_TESTS_SUPPORT_COACH_AGENT_HARNESS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/network/loopback_peer.h"
#include "tests/support/global_state.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tolmo/coach/coach_agent.h"
#include "tolmo/coach/coach_command.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace testing_support {

// A coach whose decision only records when it was taken.
class TestCoach : public CoachAgent {
public:
    using CoachAgent::action;
    using CoachAgent::handleExit;
    using CoachAgent::handleMessage;
    using CoachAgent::handleMessageOffline;
    using CoachAgent::handleStart;
    using CoachAgent::handleStartOffline;
    using CoachAgent::handleTimeout;

    int actionCount() const { return static_cast<int>(M_action_times.size()); }
    const std::vector<GameTime>& actionTimes() const { return M_action_times; }
    int serverParamCount() const { return M_server_param_count; }
    int playerParamCount() const { return M_player_param_count; }
    int playerTypeCount() const { return M_player_type_count; }

protected:
    void actionImpl() override { M_action_times.push_back(currentTime()); }
    void handleServerParam() override { ++M_server_param_count; }
    void handlePlayerParam() override { ++M_player_param_count; }
    void handlePlayerType() override { ++M_player_type_count; }

private:
    std::vector<GameTime> M_action_times;
    int M_server_param_count = 0;
    int M_player_param_count = 0;
    int M_player_type_count = 0;
};

// What one step printed.
struct Output {
    std::string out;
    std::string err;
};

template <typename F>
Output capture(F&& step)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    step();
    Output output;
    output.err = testing::internal::GetCapturedStderr();
    output.out = testing::internal::GetCapturedStdout();
    return output;
}

// Whether text holds line as one whole line.
inline bool hasLine(const std::string& text, const std::string& line)
{
    std::istringstream is(text);
    std::string l;
    while (std::getline(is, l)) {
        if (l == line) return true;
    }
    return false;
}

using test::TempDir;

// A global view at `cycle` with the goals and the ball only.
inline std::string seeGlobal(long cycle)
{
    return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
}

class CoachAgentTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::resetGlobalState();
        freshAgent();
    }

    void TearDown() override
    {
        M_agent.reset();
        M_client.reset();
        test::resetGlobalState();
    }

    // Drops the agent, its client and the server peer and makes new ones.
    void freshAgent()
    {
        dlog.close();
        dlog.setLogFlag(nullptr, -1, false);
        M_agent.reset();
        M_client.reset();
        M_client = std::make_unique<BasicClient>();
        M_agent = std::make_unique<TestCoach>();
        M_server = std::make_unique<LoopbackPeer>();
        ASSERT_TRUE(M_server->ok());
    }

    TestCoach& agent() { return *M_agent; }
    BasicClient& client() { return *M_client; }
    LoopbackPeer& server() { return *M_server; }

    // init with the whole argument list (argv[0] included).
    bool initWithArgs(const std::vector<std::string>& args)
    {
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        bool ok = false;
        last = capture([&] { ok = agent().init(&client(), static_cast<int>(argv.size()), argv.data()); });
        return ok;
    }

    // init with the server peer's address and the given options.
    bool initAgent(const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {"coach", "--host", "127.0.0.1", "--port", std::to_string(server().port())};
        args.insert(args.end(), options.begin(), options.end());
        return initWithArgs(args);
    }

    bool start()
    {
        bool ok = false;
        last = capture([&] { ok = agent().handleStart(); });
        return ok;
    }

    // init, then handleStart; returns the init command that the server got.
    std::string connect(const std::vector<std::string>& options = {})
    {
        EXPECT_TRUE(initAgent(options)) << last.err;
        EXPECT_TRUE(start()) << last.err;
        return receive();
    }

    // The next datagram that the server got, without its NUL; empty if none.
    std::string receive()
    {
        std::optional<std::string> data = server().receive();
        if (!data) return std::string();
        if (!data->empty() && data->back() == '\0') data->pop_back();
        return *data;
    }

    // The server sends the messages (to the sender of the last datagram it
    // got), then the agent takes them in one handleMessage.
    Output serverSends(const std::vector<std::string>& messages)
    {
        for (const std::string& m : messages) {
            EXPECT_TRUE(server().reply(m + '\0'));
        }
        return capture([&] { agent().handleMessage(); });
    }

    Output parse(const std::string& msg)
    {
        return capture([&] { agent().parse(msg.c_str()); });
    }

    // The output of the last init, start or connect.
    Output last;

private:
    std::unique_ptr<BasicClient> M_client;
    std::unique_ptr<TestCoach> M_agent;
    std::unique_ptr<LoopbackPeer> M_server;
};

}  // namespace testing_support
}  // namespace tolmo

#endif
