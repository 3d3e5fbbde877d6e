// A small agent for driving BasicClient in tests: each handler runs a
// script given by the test and the calls are recorded in order.
#ifndef TOLMO_TESTS_NETWORK_SCRIPTED_AGENT_H
#define TOLMO_TESTS_NETWORK_SCRIPTED_AGENT_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tolmo/network/soccer_agent.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace testing_support {

class ScriptedAgent : public SoccerAgent {
public:
    explicit ScriptedAgent(BasicClient& client) { setClient(&client); }

    // Scripts; an empty one does nothing (start scripts then return true).
    std::function<bool()> on_start;
    std::function<bool()> on_start_offline;
    std::function<void()> on_message;
    std::function<void()> on_message_offline;
    std::function<void(int, int)> on_timeout;

    // Every handler call in order: "start", "message", "timeout 1 50", ...
    std::vector<std::string> calls;
    int exit_count = 0;

    // Takes messages until the client has none left; returns their texts.
    std::vector<std::string> drain()
    {
        std::vector<std::string> texts;
        while (client()->recvMessage() > 0) texts.emplace_back(client()->message());
        return texts;
    }

protected:
    bool initImpl(CmdLineParser&) override { return true; }

    bool handleStart() override
    {
        calls.emplace_back("start");
        return on_start ? on_start() : true;
    }
    bool handleStartOffline() override
    {
        calls.emplace_back("start offline");
        return on_start_offline ? on_start_offline() : SoccerAgent::handleStartOffline();
    }
    void handleMessage() override
    {
        calls.emplace_back("message");
        if (on_message) on_message();
    }
    void handleMessageOffline() override
    {
        if (on_message_offline) on_message_offline();
    }
    void handleTimeout(int timeout_count, int waited_msec) override
    {
        calls.emplace_back("timeout " + std::to_string(timeout_count) + " " + std::to_string(waited_msec));
        if (on_timeout) on_timeout(timeout_count, waited_msec);
    }
    void handleExit() override { ++exit_count; }
};

}  // namespace testing_support
}  // namespace tolmo

#endif
