/*
 * Runs BasicClient::run() against real UDP sockets on loopback and checks which agent handlers it
 * calls, in what order and with what arguments. Typically a test gives a ScriptedAgent lambdas:
 * the start script connects to a LoopbackPeer, and later handlers send the next datagram or clear
 * the alive flag, which ends the loop. The signal tests also share globals with their handlers and
 * have to put the timer and the signal action back.
 */
#include "tolmo/network/basic_client.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <sys/time.h>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/network/scripted_agent.h"
#include "tests/support/temp_file.h"
#include "tests/support/zlib_stream.h"

namespace tolmo {
namespace {

using testing_support::deflateMessage;
using testing_support::LoopbackPeer;
using testing_support::ScriptedAgent;
using testing_support::withNul;

using Calls = std::vector<std::string>;

// No script may run the loop longer than this many handler calls.
constexpr std::size_t MAX_CALLS = 40;

// Clears the alive flag, so a broken loop ends in a failed comparison and not in a hang. Only
// recorded calls count: ScriptedAgent records neither offline messages nor the exit.
void stopIfRunaway(BasicClient& client, const ScriptedAgent& agent)
{
    if (agent.calls.size() >= MAX_CALLS) client.setServerAlive(false);
}

// The agent connects to server in handleStart and greets it; server then
// knows where to answer, and answers with `reply` when one is given.
void connectOnStart(ScriptedAgent& agent, BasicClient& client, LoopbackPeer& server, const char* reply = nullptr)
{
    agent.on_start = [&client, &server, reply] {
        if (!client.connectTo("127.0.0.1", server.port(), 50)) return false;
        client.sendMessage("(init Quenda_base (version 14))");
        // receive() has to come before reply(), which sends to the sender of the last datagram
        // received. If the greeting never arrives, the start returns false and the run ends.
        return server.receive().has_value() && (reply == nullptr || server.reply(withNul(reply)));
    };
}

// With no reply to the greeting the first two waits run out, 50 ms and then 100 ms in total. The
// server speaks at count 2, and the next time-out is again 1 with 50, which ends the run.
TEST(ClientLoop, TimeoutsCountUpAndAMessageResetsThem)
{
    LoopbackPeer server;
    ASSERT_TRUE(server.ok());
    BasicClient client;
    ScriptedAgent agent(client);
    connectOnStart(agent, client, server);
    std::vector<std::string> texts;
    agent.on_timeout = [&](int count, int) {
        if (count == 2 && texts.empty()) server.reply(withNul("(see_global 1)"));
        if (!texts.empty()) client.setServerAlive(false);
        stopIfRunaway(client, agent);
    };
    agent.on_message = [&] {
        for (const std::string& t : agent.drain()) texts.push_back(t);
        stopIfRunaway(client, agent);
    };

    client.run(&agent);

    EXPECT_EQ(agent.calls, (Calls{"start", "timeout 1 50", "timeout 2 100", "message", "timeout 1 50"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"(see_global 1)"}));
    EXPECT_EQ(agent.exit_count, 1);
}

// The init reply is queued before the loop first waits, so texts holds one entry at the first
// time-out. The stranger speaks then, the server at count 3, and the time-out after that finds two
// texts and stops.
TEST(ClientLoop, DatagramFromAnotherAddressIsIgnored)
{
    LoopbackPeer server;
    LoopbackPeer stranger("127.0.0.2");
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(stranger.ok()) << "cannot bind 127.0.0.2";
    BasicClient client;
    ScriptedAgent agent(client);
    connectOnStart(agent, client, server, "(init l ok)");
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> timeouts;
    agent.on_timeout = [&](int count, int waited) {
        timeouts.emplace_back(count, waited);
        // The size check keeps the stranger to one datagram: when the count is 1 again, texts
        // already holds two.
        if (count == 1 && texts.size() == 1) stranger.sendTo(withNul("(init r ok)"), server.lastSenderPort());
        if (count == 3) server.reply(withNul("(see_global 1)"));
        if (texts.size() == 2) client.setServerAlive(false);
        stopIfRunaway(client, agent);
    };
    agent.on_message = [&] {
        for (const std::string& t : agent.drain()) texts.push_back(t);
        stopIfRunaway(client, agent);
    };

    client.run(&agent);

    // The stranger woke the loop but did not count as a message: the
    // silence went on being counted until the server spoke.
    EXPECT_EQ(timeouts, (std::vector<std::pair<int, int>>{{1, 50}, {2, 100}, {3, 150}, {1, 50}}));
    EXPECT_EQ(texts, (std::vector<std::string>{"(init l ok)", "(see_global 1)"}));
    // Commands still go to the server.
    client.sendMessage("(bye)");
    EXPECT_TRUE(server.receive().has_value());
    EXPECT_TRUE(stranger.receivesNothing());
}

// Datagrams from elsewhere, faster than the interval, must not hold off the
// time-outs: the time waited counts whatever wakes the loop, so a silent
// server is still noticed while the flood goes on.
TEST(ClientLoop, ForeignFloodDoesNotHoldOffTheTimeouts)
{
    LoopbackPeer server;
    ASSERT_TRUE(server.ok());
    BasicClient client;
    ScriptedAgent agent(client);
    connectOnStart(agent, client, server, "(init l ok)");

    std::atomic<bool> stop{false};
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        LoopbackPeer stranger("127.0.0.2");
        // If the flood did hold off the time-outs, it would still end after 3 s, and the test
        // would fail instead of hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!stop && std::chrono::steady_clock::now() < end) {
            stranger.sendTo(withNul("(hear 1 referee play_on)"), server.lastSenderPort());
            // One datagram every 10 ms puts about five into each 50 ms interval, so a wait
            // restarted by each wake-up would not run out during the flood.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        flooding = false;
    });

    std::vector<int> waited;
    bool flood_went_on = false;
    // No runaway stop on messages here: the flood wakes the loop often.
    agent.on_message = [&] { agent.drain(); };
    agent.on_timeout = [&](int, int waited_msec) {
        waited.push_back(waited_msec);
        if (waited_msec >= 300) {
            // Read before stop is set, so true means that the time-outs came during the flood and
            // not after its 3 s limit.
            flood_went_on = flooding;
            client.setServerAlive(false);
        }
    };

    client.run(&agent);
    // Set before join(), which would otherwise last until the sender's own limit.
    stop = true;
    flood.join();

    EXPECT_EQ(waited, (std::vector<int>{50, 100, 150, 200, 250, 300}));
    EXPECT_TRUE(flood_went_on);
}

TEST(ClientLoop, FailedStartEndsTheRunAndExitsOnce)
{
    struct Row {
        const char* name;
        bool result;
    };
    // Neither row connects: the first start returns false, the second returns true but leaves the
    // client not alive. Both must skip the loop and still give one handleExit().
    for (const Row& row : {Row{"start refused", false}, Row{"started but not alive", true}}) {
        SCOPED_TRACE(row.name);
        BasicClient client;
        ScriptedAgent agent(client);
        agent.on_start = [&] { return row.result; };
        client.run(&agent);
        EXPECT_EQ(agent.calls, Calls{"start"});
        EXPECT_EQ(agent.exit_count, 1);
    }
}

TEST(ClientLoop, AliveWithoutASocketEndsTheRun)
{
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [&] {
        // Without connectTo() there is no descriptor to wait on. The loop must report this and
        // clear the flag itself, as no script does.
        client.setServerAlive(true);
        return true;
    };
    ::testing::internal::CaptureStderr();
    client.run(&agent);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "***ERROR*** BasicClient::runOnline() no socket to wait on. [-1]\n");
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(agent.calls, Calls{"start"});
    EXPECT_EQ(agent.exit_count, 1);
}

BasicClient* g_signalled_client = nullptr;

extern "C" void stopClient(int)
{
    if (g_signalled_client != nullptr) g_signalled_client->setServerAlive(false);
}

// A signal every 20 ms interrupts a 5 s wait, and its handler clears the alive flag. The loop must
// take the interrupted wait as a reason to look at the flag again, not as an error to print.
TEST(ClientLoop, SignalDuringTheWaitEndsTheRunQuietly)
{
    LoopbackPeer server;
    ASSERT_TRUE(server.ok());
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [&] { return client.connectTo("127.0.0.1", server.port(), 5000); };
    agent.on_timeout = [&](int, int) { client.setServerAlive(false); };

    struct sigaction action {};
    action.sa_handler = stopClient;
    sigemptyset(&action.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGALRM, &action, &saved), 0);
    g_signalled_client = &client;
    // Repeated, so that one of them lands inside a wait.
    itimerval timer{};
    timer.it_value.tv_usec = 20000;
    timer.it_interval.tv_usec = 20000;
    ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

    ::testing::internal::CaptureStderr();
    client.run(&agent);
    const std::string err = ::testing::internal::GetCapturedStderr();

    // The timer is disarmed before the old action returns, since SIGALRM kills the process by
    // default. The pointer is cleared while the client still exists.
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &saved, nullptr);
    g_signalled_client = nullptr;

    EXPECT_EQ(err, "");  // no "select: Interrupted system call"
    EXPECT_EQ(agent.calls, Calls{"start"});  // the 5 s wait never timed out
    EXPECT_EQ(agent.exit_count, 1);
}

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void interruptClient(int)
{
    g_interrupted = 1;
}

// Unlike a cleared alive flag, the interrupt flag makes run() return with the client still alive
// and without calling handleExit().
TEST(ClientLoop, InterruptFlagEndsTheRunAndLeavesTheGoodbyeToTheCaller)
{
    LoopbackPeer server;
    ASSERT_TRUE(server.ok());
    BasicClient client;
    client.setInterruptFlag(&g_interrupted);
    g_interrupted = 0;
    ScriptedAgent agent(client);
    agent.on_start = [&] { return client.connectTo("127.0.0.1", server.port(), 5000); };

    struct sigaction action {};
    action.sa_handler = interruptClient;
    sigemptyset(&action.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGALRM, &action, &saved), 0);
    itimerval timer{};
    timer.it_value.tv_usec = 20000;
    ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

    client.run(&agent);

    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &saved, nullptr);

    EXPECT_TRUE(client.isInterrupted());
    EXPECT_TRUE(client.isServerAlive());  // the caller still says goodbye
    EXPECT_EQ(agent.calls, Calls{"start"});
    EXPECT_EQ(agent.exit_count, 0);
    g_interrupted = 0;
}

// Records a live session and replays it from the file. The online list gets three texts, a think
// mark, three compressed texts and a second mark: 8 entries, with the last see_global at index 6.
TEST(ClientLoop, LogWrittenOnlineReplaysTheSameMessagesInOrder)
{
    const test::TempFile file("round_trip");
    const std::string& path = file.path();
    LoopbackPeer server;
    LoopbackPeer reply_port;
    ASSERT_TRUE(server.ok() && reply_port.ok());

    // Online: the server answers from a second port; compression is
    // switched on half way; the agent marks its decisions with (think).
    std::vector<std::string> online;
    {
        BasicClient client;
        ScriptedAgent agent(client);
        int client_port = 0;
        agent.on_start = [&] {
            if (!client.connectTo("127.0.0.1", server.port(), 50)) return false;
            // Opened before the greeting goes out, so that even the first answer is logged.
            if (!client.openOfflineLog(path)) return false;
            client.sendMessage("(init Quenda_base (version 14))");
            if (!server.receive().has_value()) return false;
            client_port = server.lastSenderPort();
            for (const char* text : {"(init l ok)", "(server_param (goal_width 14.02))", "(ok compression 6)"}) {
                reply_port.sendTo(withNul(text), client_port);
            }
            return true;
        };
        int batch = 0;
        agent.on_message = [&] {
            for (const std::string& t : agent.drain()) {
                online.push_back(t);
                // The compressed datagrams are sent only from the next time-out, after this level
                // is set, so none arrives while the client still expects plain text.
                if (t == "(ok compression 6)") client.setCompressionLevel(6);
            }
            stopIfRunaway(client, agent);
        };
        agent.on_timeout = [&](int, int) {
            // The mark goes into the log and, at the same point, into the expected list, because
            // the replay returns it as an ordinary message.
            client.printOfflineThink();
            online.push_back("(think)");
            if (++batch == 1) {
                for (const char* text : {"(see_global 0 ((b) 0 0 0 0))", "(hear 0 referee kick_off_l)",
                                         "(see_global 1 ((b) 0.5 0 0.5 0))"}) {
                    reply_port.sendTo(deflateMessage(withNul(text)), client_port);
                }
            } else {
                client.setServerAlive(false);
            }
            stopIfRunaway(client, agent);
        };
        client.run(&agent);
    }
    ASSERT_EQ(online.size(), 8u);
    EXPECT_EQ(online[0], "(init l ok)");
    EXPECT_EQ(online[6], "(see_global 1 ((b) 0.5 0 0.5 0))");

    // Offline: the same texts, in the same order.
    std::vector<std::string> replayed;
    {
        BasicClient client;
        client.setClientMode(BasicClient::OFFLINE);
        ScriptedAgent agent(client);
        agent.on_start_offline = [&] {
            if (!client.openOfflineLog(path)) return false;
            client.setServerAlive(true);
            return true;
        };
        agent.on_message_offline = [&] {
            // Takes one message per call. No script clears the flag at the end of the log, so the
            // loop must end by itself there. The compression level is not set either: the log has
            // to give back plain texts.
            if (client.recvMessage() > 0) replayed.emplace_back(client.message());
            // Offline message calls are not recorded in agent.calls, so the bound is put on the
            // replayed texts.
            if (replayed.size() > MAX_CALLS) client.setServerAlive(false);
        };
        client.run(&agent);
        EXPECT_EQ(agent.calls, Calls{"start offline"});
        EXPECT_EQ(agent.exit_count, 1);
    }
    EXPECT_EQ(replayed, online);
}

TEST(ClientLoop, OfflineStartFailureExitsOnce)
{
    BasicClient client;
    client.setClientMode(BasicClient::OFFLINE);
    ScriptedAgent agent(client);
    // The directory does not exist, so the log cannot be opened and the start returns false.
    agent.on_start_offline = [&] { return client.openOfflineLog("/nonexistent-dir/x/coach.ocl"); };
    client.run(&agent);
    EXPECT_EQ(agent.calls, Calls{"start offline"});
    EXPECT_EQ(agent.exit_count, 1);
}

}  // namespace
}  // namespace tolmo
