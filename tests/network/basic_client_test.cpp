/*
 * Drives a BasicClient against a loopback peer in the same process, and alone where no server is
 * needed. The fixture connects the client and sends one command, which tells the peer where to
 * answer. After that a test either has the peer send raw bytes and polls the client for the
 * resulting message, or sends a command and compares the bytes that reach the peer. Compressed
 * datagrams are built and unpacked by separate test helpers. Error lines on stderr are compared as
 * text, so changing their wording means changing the tests. The last tests cover the offline log,
 * first written and then replayed.
 */
#include "tolmo/network/basic_client.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tests/support/zlib_stream.h"
#include "tolmo/compression/gz_compressor.h"

namespace tolmo {
namespace {

using testing_support::deflateMessage;
using testing_support::inflateMessage;
using testing_support::LoopbackPeer;
using testing_support::withNul;
using test::readFile;
using test::TempFile;

// The next message, waiting at most about two seconds for it to arrive.
int recvWithin(BasicClient& client)
{
    // A result of 0 means that nothing has been taken yet, so the client is asked again after a
    // millisecond. A message that never comes makes this return 0, and the caller's comparison
    // fails instead of the test hanging.
    for (int i = 0; i < 2000; ++i) {
        const int n = client.recvMessage();
        // Negative results end the wait too, so a receive error reaches the caller at once.
        if (n != 0) return n;
        ::usleep(1000);
    }
    return 0;
}

// A client connected to server, which has received the init command and
// so knows where to answer.
class BasicClientTest : public ::testing::Test {
protected:
    // The order matters: the peer can answer only after it has received something from the client.
    // Receiving the init command here also takes it off the queue, so that the first receive() in
    // a test gives that test's own command. If an assertion fails here, the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 50));
        ASSERT_GT(client.sendMessage("(init Quenda_base (version 14))"), 0);
        ASSERT_TRUE(server.receive().has_value());
    }

    // The server sends bytes to the client.
    void serverSends(const std::string& bytes) { ASSERT_TRUE(server.reply(bytes)); }

    // The server sends `dropped`, then `next`, which carries "(see_global 1)":
    // the client drops the first with the error text `error` and takes the
    // second.
    void expectDroppedThenTaken(const std::string& dropped, const std::string& next, const std::string& error)
    {
        // Both datagrams are sent before the client reads, so a single recvWithin() has to get
        // past the bad one and return the good one.
        serverSends(dropped);
        serverSends(next);
        ::testing::internal::CaptureStderr();
        const int n = recvWithin(client);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The result counts the bytes of the datagram as it travelled, so with compression on it
        // is the compressed size and not the length of the text.
        EXPECT_EQ(n, static_cast<int>(next.size()));
        EXPECT_STREQ(client.message(), "(see_global 1)");
        EXPECT_EQ(err, error);
    }

    LoopbackPeer server;
    BasicClient client;
};

TEST(BasicClient, StartsOnlineNotAliveWithTenMilliseconds)
{
    BasicClient client;
    EXPECT_EQ(client.clientMode(), BasicClient::ONLINE);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(client.intervalMSec(), 10);
    EXPECT_EQ(client.compressionLevel(), 0);
    EXPECT_STREQ(client.message(), "");
    // Without a socket, receiving and sending both give 0 and neither may crash.
    EXPECT_EQ(client.recvMessage(), 0);
    EXPECT_EQ(client.sendMessage("(bye)"), 0);
}

TEST_F(BasicClientTest, ConnectingMakesItAliveWithTheInterval)
{
    EXPECT_TRUE(client.isServerAlive());
    // The interval given to connectTo() in SetUp replaces the initial 10.
    EXPECT_EQ(client.intervalMSec(), 50);
}

TEST_F(BasicClientTest, SendsTheTextWithItsNul)
{
    // Eight characters and the NUL make 9 bytes.
    EXPECT_EQ(client.sendMessage("(eye on)"), 9);
    const auto got = server.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, withNul("(eye on)"));
}

TEST_F(BasicClientTest, FollowsTheServersReplyPort)
{
    // A second socket plays a server that answers from another port than the one first addressed.
    // The client has to send its next command to wherever the last message came from, and the
    // first port must get nothing more.
    LoopbackPeer reply_port;
    ASSERT_TRUE(reply_port.ok());
    ASSERT_TRUE(reply_port.sendTo(withNul("(init l ok)"), server.lastSenderPort()));
    EXPECT_EQ(recvWithin(client), 12);
    EXPECT_STREQ(client.message(), "(init l ok)");

    ASSERT_GT(client.sendMessage("(eye on)"), 0);
    const auto got = reply_port.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, withNul("(eye on)"));
    EXPECT_TRUE(server.receivesNothing());
}

TEST_F(BasicClientTest, TakesADatagramOfUpTo8192BytesWholeAndTerminated)
{
    struct Row {
        const char* name;
        std::string datagram;
        int result;
        std::size_t text_length;
    };
    // The first row fills all 8192 bytes with text, so the terminator needs room beyond them. In
    // the last row the result is still the whole datagram, 11 + 1 + 7 = 19 bytes, although the
    // text ends after 11.
    const Row rows[] = {
        {"8192 bytes without NUL", std::string(8192, 'x'), 8192, 8192},
        {"8191 characters and NUL", withNul(std::string(8191, 'y')), 8192, 8191},
        {"text stops at the first NUL", std::string("(ok eye on)\0garbage", 19), 19, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        serverSends(row.datagram);
        EXPECT_EQ(recvWithin(client), row.result);
        EXPECT_EQ(std::strlen(client.message()), row.text_length);
        EXPECT_EQ(std::string(client.message()), row.datagram.substr(0, row.text_length));
    }
    // Nothing may be left over from the rows, such as the tail of a datagram handed out as a
    // message of its own.
    EXPECT_EQ(client.recvMessage(), 0);
}

TEST_F(BasicClientTest, DropsADatagramOver8192Bytes)
{
    // One byte over the limit. The datagram must vanish whole, not arrive cut to 8192 bytes.
    expectDroppedThenTaken(std::string(8193, 'z'), withNul("(see_global 1)"),
                           "***ERROR*** BasicSocket::receiveDatagramPacket() dropped a datagram of 8193 bytes,"
                           " longer than the 8192 bytes it can take.\n");
}

TEST(BasicClient, FailedConnectionIsReported)
{
    BasicClient client;
    // Set by hand so that the false expected below shows that the failed connection cleared it; a
    // new client is not alive anyway.
    client.setServerAlive(true);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(client.connectTo("bad..host", 6002, 50));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(client.isServerAlive());
    // rfind() from position 0 tests whether the output begins with this line. Only the first and
    // last lines are compared; what stands between them is left open.
    EXPECT_EQ(err.rfind("***ERROR*** BasicSocket::setAddr() failed to find host [bad..host]\n", 0), 0u)
        << err;
    const std::string last = "BasicClinet::connectTo() Failed to create connection.\n";
    // Must come before the substr() below: with a shorter output the unsigned subtraction would
    // wrap round and substr() would throw.
    ASSERT_GE(err.size(), last.size());
    EXPECT_EQ(err.substr(err.size() - last.size()), last);
    EXPECT_EQ(client.sendMessage("(bye)"), 0);
    EXPECT_EQ(client.recvMessage(), 0);
}

TEST(BasicClient, OfflineCountsEveryCommandAsSent)
{
    BasicClient client;
    client.setClientMode(BasicClient::OFFLINE);
    EXPECT_TRUE(client.connectTo("127.0.0.1", 6002, 50));
    // The result is 1 whatever the length of the command; online the same text would count 7
    // bytes.
    EXPECT_EQ(client.sendMessage("(done)"), 1);
    // Offline, the 50 passed to connectTo() is not taken over.
    EXPECT_EQ(client.intervalMSec(), 10);
}

TEST(BasicClient, RefusesIntervalsBelowTen)
{
    struct Row {
        long value;
        const char* line;
    };
    // Zero and negative values get one message, 1 to 9 another. Either way the interval set before
    // stays in force, and 10 is the lowest value accepted.
    const Row rows[] = {
        {0, "***ERROR*** interval msec must be positive value. [0]\n"},
        {-5, "***ERROR*** interval msec must be positive value. [-5]\n"},
        {1, "***ERROR*** interval msec should be more than or equal 10. [1]\n"},
        {9, "***ERROR*** interval msec should be more than or equal 10. [9]\n"},
    };
    BasicClient client;
    client.setIntervalMSec(50);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        ::testing::internal::CaptureStderr();
        client.setIntervalMSec(row.value);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.line);
        EXPECT_EQ(client.intervalMSec(), 50);
    }
    ::testing::internal::CaptureStderr();
    client.setIntervalMSec(10);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(client.intervalMSec(), 10);
}

// ---------------------------------------------------------------------------
// Compression

TEST_F(BasicClientTest, CompressedCommandInflatesBackToTextAndNul)
{
    // Setting a level returns the one it replaces, so the loop expects 0, then 3, then 6.
    int previous = 0;
    for (int level : {3, 6, 9}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(client.setCompressionLevel(level), previous);
        EXPECT_EQ(client.compressionLevel(), level);
        previous = level;
        const int sent = client.sendMessage("(check_ball)");  // 11 characters, 12 bytes
        const auto got = server.receive();
        ASSERT_TRUE(got.has_value());
        // sendMessage() reports the size of the compressed datagram, not that of the text.
        EXPECT_EQ(sent, static_cast<int>(got->size()));
        // Each datagram is inflated on its own, so no command may depend on the compressed data of
        // an earlier one.
        EXPECT_EQ(inflateMessage(*got), withNul("(check_ball)"));
    }
}

// Letters that do not compress well, from a fixed generator.
std::string noisyText(std::size_t len)
{
    // The fixed seed gives the same text on each run. The characters run from '!' to 'z' (33 + 89
    // = 122), so no NUL can end the text early.
    std::mt19937 gen(5);
    std::string s;
    for (std::size_t i = 0; i < len; ++i) s += static_cast<char>('!' + gen() % 90);
    return s;
}

TEST_F(BasicClientTest, ReceivesACompressedDatagramWhole)
{
    // A datagram of exactly 300 bytes that inflates to 2000 bytes.
    std::string text, datagram;
    // The text always has 1999 characters and a NUL. Each round swaps one 'a' for a noisy
    // character, which makes the compressed form grow slowly until it reaches 300 bytes.
    for (std::size_t noisy = 200; noisy < 1999 && datagram.size() < 300; ++noisy) {
        text = withNul(noisyText(noisy) + std::string(1999 - noisy, 'a'));
        datagram = deflateMessage(text);
    }
    // The loop stops at 300 bytes or more, and a step could jump over 300, so the exact size is
    // checked before it is relied on.
    ASSERT_EQ(datagram.size(), 300u);

    client.setCompressionLevel(6);
    serverSends(datagram);
    EXPECT_EQ(recvWithin(client), 300);
    // The text is more than six times as long as the datagram, so a buffer sized by the datagram
    // would not hold it.
    EXPECT_EQ(std::string(client.message()), text.substr(0, 1999));
}

TEST_F(BasicClientTest, LevelZeroSwitchesBackToPlainText)
{
    EXPECT_EQ(client.setCompressionLevel(6), 0);
    // The switch back has to work both ways: the command below goes out as plain text, and the
    // plain answer is taken although compressed ones were expected a moment before.
    EXPECT_EQ(client.setCompressionLevel(0), 6);
    EXPECT_EQ(client.compressionLevel(), 0);

    EXPECT_EQ(client.sendMessage("(done)"), 7);
    const auto got = server.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, withNul("(done)"));

    serverSends(withNul("(ok compression 0)"));
    EXPECT_EQ(recvWithin(client), 19);
    EXPECT_STREQ(client.message(), "(ok compression 0)");
}

TEST_F(BasicClientTest, RefusesLevelsOutsideZeroToNine)
{
    client.setCompressionLevel(4);
    for (int level : {-1, 10, 12}) {
        SCOPED_TRACE(level);
        ::testing::internal::CaptureStderr();
        // A refused level returns the level in force. An accepted one returns the previous level,
        // so the result alone does not tell a caller which of the two happened.
        EXPECT_EQ(client.setCompressionLevel(level), 4);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "***ERROR*** unsupported compression level " + std::to_string(level) + "\n");
        EXPECT_EQ(client.compressionLevel(), 4);
    }
    // A real command shows that the compressor still works after the refusals, not only that the
    // stored number is unchanged.
    client.sendMessage("(done)");
    const auto got = server.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(inflateMessage(*got), withNul("(done)"));
}

TEST_F(BasicClientTest, DropsADatagramThatInflatesTooFarAndGoesOn)
{
    client.setCompressionLevel(1);
    // One space more than the limit. Such a run packs into far less than 8192 bytes, so the
    // datagram passes the size check on receipt and only the limit on inflated output can stop it.
    const std::string bomb = deflateMessage(std::string(GZDecompressor::MAX_OUTPUT_SIZE + 1, ' '), 9);
    ASSERT_LT(bomb.size(), 8192u);
    expectDroppedThenTaken(bomb, deflateMessage(withNul("(see_global 1)")),
                           "***ERROR*** BasicClient::recvMessage() dropped a datagram of "
                               + std::to_string(bomb.size()) + " bytes that inflates past 1048576 bytes.\n");
    // No part of the dropped text may turn up later, and a dropped datagram does not count as
    // losing the server.
    EXPECT_EQ(client.recvMessage(), 0);
    EXPECT_TRUE(client.isServerAlive());
}

// With compression on, only a datagram that inflates to a whole text with
// its NUL is a message; anything else is dropped with one line, never
// dispatched and never logged, and the next datagram is taken.
TEST_F(BasicClientTest, DropsADatagramThatDoesNotInflateToAWholeMessage)
{
    const std::string whole = deflateMessage(withNul("(hear 12 referee time_over)"));
    struct Row {
        const char* name;
        std::string datagram;
    };
    // The third row inflates without trouble but has no NUL at its end, so it is refused as
    // incomplete. The garbage is given with its length because it contains a NUL, at which a plain
    // literal would end.
    const Row rows[] = {
        {"plain text", withNul("(hear 12 referee time_over)")},
        {"cut stream", whole.substr(0, whole.size() / 2)},
        {"stream without its NUL", deflateMessage("(hear 12 referee ")},
        {"garbage", std::string("\x78\x9c\xff\x00\x13garbage", 12)},
        {"one byte", std::string("\x78", 1)},
    };
    const TempFile file("not_inflated");
    const std::string& path = file.path();
    // Opened before any message has been received, so the file starts without a first line.
    ASSERT_TRUE(client.openOfflineLog(path));
    client.setCompressionLevel(6);
    const std::string next = deflateMessage(withNul("(see_global 1)"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is followed by a good datagram, which shows that a broken stream leaves nothing
        // behind that would spoil the next one.
        expectDroppedThenTaken(row.datagram, next,
                               "***ERROR*** BasicClient::recvMessage() dropped a datagram of "
                                   + std::to_string(row.datagram.size())
                                   + " bytes that does not inflate to a whole message.\n");
    }
    EXPECT_EQ(client.recvMessage(), 0);
    client.printOfflineThink();  // flushes the log
    std::string expected;
    // With compression on, the NUL is logged as part of the line, before the line break. There is
    // one line for each good datagram and none for a dropped one.
    for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) expected += withNul("(see_global 1)") + "\n";
    EXPECT_EQ(readFile(path), expected + "(think)\n");
}

// The server reads at most 8192 bytes of a datagram, its ending NUL
// included, and writes past its buffer for a longer one, which ends the
// game: such a command is not sent, compressed or not; one line gives its
// first words and the caller learns that it failed.
TEST_F(BasicClientTest, NeverSendsADatagramLongerThanTheServerReads)
{
    // Bytes that do not compress: deflate stores them, adding its framing.
    std::mt19937 gen(7);
    // No byte is zero, because sendMessage() takes a C string and would stop at the first NUL.
    std::string raw(8191, '\0');
    for (char& c : raw) c = static_cast<char>(1 + gen() % 255);
    // Without this the last row would prove nothing: the bytes must really exceed the limit after
    // compression.
    ASSERT_GT(deflateMessage(withNul(raw), 1).size(), 8192u);
    // 5 + 8185 + 1 = 8191 characters, which with the NUL exactly fill the 8192 bytes.
    const std::string longest = "(say " + std::string(8185, 'x') + ")";  // 8191 characters
    const std::string tile = "(team_graphic (0 0 \"8 8 1 1\" \"a c " + std::string(9000, 'f') + "\"))";
    const std::string too_long = " bytes, longer than the 8192 bytes the server reads: [";
    struct Row {
        const char* name;
        int level;
        std::string text;
        bool sent;
        std::string error;  // how the line begins
    };
    // The limit applies to what travels, not to the text: 20000 characters that pack small are
    // sent, while 8191 that do not pack are refused. In the plain rows the quoted start of the
    // command stops before the overlong word.
    const Row rows[] = {
        {"8191 characters and the NUL", 0, longest, true, ""},
        {"8192 characters and the NUL", 0, longest + "x", false,
         "***ERROR*** BasicClient::sendMessage() did not send a datagram of 8193" + too_long + "(say ...]\n"},
        {"a tile with a long colour", 0, tile, false,
         "***ERROR*** BasicClient::sendMessage() did not send a datagram of " + std::to_string(tile.size() + 1)
             + too_long + "(team_graphic (0 0 \"8 8 1 1\" \"a c ...]\n"},
        {"compressed, 20000 characters that pack small", 1, "(say " + std::string(19994, 'x') + ")", true, ""},
        {"compressed, 8191 characters that do not pack", 1, raw, false,
         "***ERROR*** BasicClient::sendMessage() did not send a compressed datagram of "
             + std::to_string(deflateMessage(withNul(raw), 1).size()) + too_long},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        client.setCompressionLevel(row.level);
        ::testing::internal::CaptureStderr();
        const int result = client.sendMessage(row.text.c_str());
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (row.sent) {
            EXPECT_EQ(err, "");
            const auto got = server.receive();
            ASSERT_TRUE(got.has_value());
            EXPECT_LE(got->size(), 8192u);
            EXPECT_EQ(result, static_cast<int>(got->size()));
            // What arrives has to be the full text with its NUL, so a command near the limit is
            // not shortened to fit.
            EXPECT_EQ(row.level > 0 ? inflateMessage(*got) : *got, withNul(row.text));
        } else {
            EXPECT_EQ(result, BasicClient::TOO_LONG);
            // Only the beginning is compared, since the last row leaves open how its random bytes
            // are quoted.
            EXPECT_EQ(err.substr(0, row.error.size()), row.error);
            // The random text may hold line breaks of its own. A count of one shows that they do
            // not split the report, and the size bound below that the command is not printed in
            // full.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_LT(err.size(), 200u);
            // A refusal must send nothing at all, not even a first part.
            EXPECT_TRUE(server.receivesNothing());
        }
    }
}

// A command that cannot be sent (a lost "(done)" stalls a synchronous
// server) is reported with its text.
TEST(BasicClient, FailedSendIsReported)
{
    BasicClient client;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(client.sendMessage("(done)"), 0);  // no socket yet
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "***ERROR*** BasicClient::sendMessage() failed to send [(done)]\n");

    // Connecting succeeds because a datagram socket does not contact the other side; the failure
    // shows only when something is sent. It then gives -1, whereas a missing socket gives 0.
    ASSERT_TRUE(client.connectTo("127.0.0.1", 0, 50));  // port 0 cannot be sent to
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(client.sendMessage("(done)"), -1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The system's own error line comes first and the client's line with the command follows it.
    EXPECT_EQ(err.rfind("sendto: ", 0), 0u) << err;
    EXPECT_NE(err.find("\n***ERROR*** BasicClient::sendMessage() failed to send [(done)]\n"), std::string::npos)
        << err;

    // With compression on, the report must still show the readable command and not the compressed
    // bytes.
    client.setCompressionLevel(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(client.sendMessage("(done)"), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("failed to send [(done)]"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Offline client log

TEST_F(BasicClientTest, OfflineLogStartsWithTheMessageBeingProcessed)
{
    const TempFile file("first_line");
    const std::string& path = file.path();
    // Received before the log is open. Opening the log writes this message as its first line, so
    // the file also holds the message that was current at that moment.
    serverSends(withNul("(init l ok)"));
    ASSERT_GT(recvWithin(client), 0);
    ASSERT_TRUE(client.openOfflineLog(path));
    serverSends(withNul("(server_param (goal_width 14.02))"));
    ASSERT_GT(recvWithin(client), 0);
    // Adds the "(think)" line and flushes, which is needed here because the file is read while the
    // client still has it open.
    client.printOfflineThink();
    // Plain messages are logged without their NUL, unlike those received with compression on.
    EXPECT_EQ(readFile(path), "(init l ok)\n(server_param (goal_width 14.02))\n(think)\n");

    // Opened again: truncated, and the message being processed comes first.
    ASSERT_TRUE(client.openOfflineLog(path));
    // Read with no flush in between, so opening must itself bring the first line to the file.
    EXPECT_EQ(readFile(path), "(server_param (goal_width 14.02))\n");
}

TEST(BasicClient, OfflineLogThatCannotBeOpened)
{
    BasicClient client;
    EXPECT_FALSE(client.openOfflineLog("/nonexistent-dir/x/coach.ocl"));
    client.printOfflineThink();  // harmless without a log
    // Offline the log is read instead of written; the missing directory must be reported as a
    // failure in this mode too.
    client.setClientMode(BasicClient::OFFLINE);
    EXPECT_FALSE(client.openOfflineLog("/nonexistent-dir/x/coach.ocl"));
}

TEST(BasicClient, ReplaySkipsEmptyLinesAndReadsALastLineWithoutNewline)
{
    const TempFile file("replay");
    const std::string& path = file.path();
    {
        // The inner block closes the file, and so writes it out, before the client opens it.
        std::ofstream out(path);
        out << "(init l ok)\n\n\n(see_global 0)\n\n(think)\n(see_global 1)";
    }
    BasicClient client;
    client.setClientMode(BasicClient::OFFLINE);
    ASSERT_TRUE(client.openOfflineLog(path));
    // No connection is made here, so the flag is set by hand. The client clears it when the file
    // has been read to its end, which stops the loop below.
    client.setServerAlive(true);
    std::vector<std::string> lines;
    // Four messages are expected; the bound of ten keeps the test from running forever if the flag
    // were never cleared.
    for (int i = 0; i < 10 && client.isServerAlive(); ++i) {
        const int n = client.recvMessage();
        if (n > 0) {
            // In a replay the result is the length of the text alone, while a datagram's result
            // also counts its NUL.
            EXPECT_EQ(n, static_cast<int>(std::strlen(client.message())));
            lines.emplace_back(client.message());
        }
    }
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(lines, (std::vector<std::string>{"(init l ok)", "(see_global 0)", "(think)", "(see_global 1)"}));
}

}  // namespace
}  // namespace tolmo
