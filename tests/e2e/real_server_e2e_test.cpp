// What the coach sends, checked against the real soccer simulator server:
// the longest command the coach lets out is read whole and acknowledged,
// plain and compressed, and the server stays up. Runs only when
// TOLMO_RCSSSERVER names the server's program; the server gets an empty
// configuration folder, ports and log folder of its own, on loopback.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/support/process.h"
#include "tolmo/common/server_limits.h"
#include "tolmo/common/team_graphic.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace test {
namespace {

using testing_support::LoopbackPeer;

// A UDP port that was free a moment ago.
int freePort()
{
    LoopbackPeer probe;
    return probe.ok() ? probe.port() : 0;
}

// What the server sends of itself, not in answer to a command: its
// parameters and types after the init, the views and the hearing.
bool isNews(const std::string& text)
{
    for (const char* head : {"(server_param ", "(player_param ", "(player_type ", "(clang ", "(see_global ",
                             "(hear ", "(change_player_type "}) {
        if (text.rfind(head, 0) == 0) return true;
    }
    return false;
}

// The next answer the client takes, waiting up to two seconds.
std::string nextReply(BasicClient& client)
{
    for (int i = 0; i < 2000; ++i) {
        if (client.recvMessage() > 0) {
            const std::string text = client.message();
            if (!isNews(text)) return text;
            continue;
        }
        ::usleep(1000);
    }
    return "<nothing>";
}

// The real server, before the kick-off, with a player of team RealCheck: it
// takes an online coach only for a team it has.
class RealServer : public testing::Test {
protected:
    void SetUp() override
    {
        const char* program = std::getenv("TOLMO_RCSSSERVER");
        if (program == nullptr || *program == '\0') {
            GTEST_SKIP() << "TOLMO_RCSSSERVER is not set: no real server to check against";
        }
        M_dir = makeTempDir("real-server");
        ASSERT_FALSE(M_dir.empty());
        ASSERT_EQ(::mkdir((M_dir + "/conf").c_str(), 0700), 0);
        for (int attempt = 0; attempt < 3 && M_coach_port == 0; ++attempt) {
            start(program);
        }
        ASSERT_NE(M_coach_port, 0) << readFile(M_dir + "/server.err");
    }

    void TearDown() override
    {
        M_client.reset();
        if (M_server) {
            M_server->signal(SIGINT);
            M_server->wait(5000);
        }
        if (!HasFailure() && !M_dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(M_dir, ignored);
        }
    }

    void start(const std::string& program)
    {
        const int player_port = freePort();
        const int trainer_port = freePort();
        const int coach_port = freePort();
        M_server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/env", "RCSS_CONF_DIR=" + M_dir + "/conf", program,
                                     "server::port=" + std::to_string(player_port),
                                     "server::coach_port=" + std::to_string(trainer_port),
                                     "server::olcoach_port=" + std::to_string(coach_port),
                                     "server::game_log_dir=" + M_dir, "server::text_log_dir=" + M_dir,
                                     "server::keepaway_log_dir=" + M_dir},
            M_dir + "/server.out", M_dir + "/server.err");
        M_player = std::make_unique<LoopbackPeer>();
        std::optional<std::string> welcome;
        for (int i = 0; i < 40 && !welcome && M_server->running(); ++i) {
            M_player->sendTo(std::string("(init RealCheck (version 14))") + '\0', player_port);
            welcome = M_player->receive(250);
        }
        if (!welcome || welcome->rfind("(init l ", 0) != 0) {
            M_server->signal(SIGINT);
            M_server->wait(5000);
            return;
        }
        M_coach_port = coach_port;
    }

    // The coach's own client, accepted as the team's online coach.
    void connectClient()
    {
        M_client = std::make_unique<BasicClient>();
        ASSERT_TRUE(M_client->connectTo("127.0.0.1", M_coach_port, 50));
        ASSERT_GT(M_client->sendMessage("(init RealCheck (version 14))"), 0);
        ASSERT_EQ(nextReply(*M_client), "(init l ok)");
    }

    // Sends the command and returns the first reply.
    std::string ask(const std::string& command)
    {
        EXPECT_GT(M_client->sendMessage(command.c_str()), 0) << command.substr(0, 40);
        return nextReply(*M_client);
    }

    // Whether the server still answers.
    void expectAlive()
    {
        EXPECT_TRUE(M_server->running());
        EXPECT_EQ(ask("(check_ball)").rfind("(ok check_ball ", 0), 0u);
    }

    std::string M_dir;
    std::unique_ptr<ChildProcess> M_server;
    std::unique_ptr<LoopbackPeer> M_player;
    std::unique_ptr<BasicClient> M_client;
    int M_coach_port = 0;
};

// One tile of one colour whose command is exactly 8191 characters: with its
// NUL the longest datagram the server reads whole.
TeamGraphic largestTile()
{
    TeamGraphic g;
    const std::string colour = "a c #" + std::string(8070 - 5, 'F');
    std::vector<const char*> xpm = {"8 8 1 1", colour.c_str()};
    for (int r = 0; r < 8; ++r) xpm.push_back("aaaaaaaa");
    EXPECT_TRUE(g.createXpmTiles(xpm.data(), xpm.size()));
    return g;
}

TEST_F(RealServer, TakesTheLongestCommandTheCoachSendsPlainAndCompressed)
{
    connectClient();
    const TeamGraphic g = largestTile();
    const std::string tile = g.tileCommand(0, 0);
    ASSERT_EQ(tile.size() + 1, SERVER_MAX_DATAGRAM);

    EXPECT_EQ(ask(tile), "(ok team_graphic 0 0)");
    expectAlive();

    // One character more is not sent at all.
    testing::internal::CaptureStderr();
    EXPECT_EQ(M_client->sendMessage((tile + " ").c_str()), BasicClient::TOO_LONG);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("did not send a datagram of 8193 bytes"),
              std::string::npos);

    EXPECT_EQ(ask("(compression 1)"), "(ok compression 1)");
    M_client->setCompressionLevel(1);
    EXPECT_EQ(ask(tile), "(ok team_graphic 0 0)");
    expectAlive();
}

// What the server does with a longer datagram: it reads 8192 bytes of it,
// warns that the text did not end, and writes the NUL past its buffer; a
// server that survives that carries on with a cut command.
TEST_F(RealServer, ReadsNoMoreThan8192BytesOfADatagram)
{
    // A coach of plain sockets: the coach's own client sends no such datagram.
    LoopbackPeer raw;
    ASSERT_TRUE(raw.ok());
    ASSERT_TRUE(raw.sendTo(std::string("(init RealCheck (version 14))") + '\0', M_coach_port));
    const std::optional<std::string> accepted = raw.receive(2000);
    ASSERT_TRUE(accepted.has_value());
    ASSERT_EQ(*accepted, std::string("(init l ok)") + '\0');
    const int game_port = raw.lastSenderPort();
    std::string datagram = "(say " + std::string(8186, 'x') + ")";  // 8192 characters, no room for the NUL
    datagram += '\0';
    ASSERT_TRUE(raw.sendTo(datagram, game_port));
    std::optional<std::string> reply = raw.receive(2000);
    while (reply && isNews(*reply)) {
        reply = raw.receive(2000);
    }
    ASSERT_TRUE(reply.has_value() || !M_server->running());
    if (reply) {
        EXPECT_EQ(*reply, std::string("(warning message_not_null_terminated)") + '\0');
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
