/*
 * Checks what the coach's debug client sends to a debug server over UDP and what it writes to its
 * .dcl file. The fixture holds a world model, which supplies the cycle and the side, a scratch
 * directory and one client. A test first turns the client on by opening a file, connecting to a
 * LoopbackPeer or both, then adds texts and shapes and calls writeAll, which puts out the cycle's
 * message and empties the client for the next one. Both outputs carry the same text: the datagram
 * ends with a NUL byte, and the file wraps the text in a two-line record.
 */
#include "tolmo/coach/coach_debug_client.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <system_error>

#include "tests/network/loopback_peer.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_time.h"

namespace tolmo {
namespace {

using testing_support::LoopbackPeer;
namespace fs = std::filesystem;

const char* const TEAM = "Quenda_base";
// The start of every message for the time and side that SetUp chooses. The outer parenthesis is
// left open: the tests append the expected parts and then the closing ")".
const std::string HEADER_12_LEFT = "((debug (format-version 3)) (time 12) (s l c)";

// Works in another directory until it goes out of scope.
class WorkingDirectory {
public:
    // The old directory is saved in the initializer, before the body changes it. The working
    // directory belongs to the whole process, so nothing else may rely on it while such an object
    // lives.
    explicit WorkingDirectory(const std::string& dir) : M_saved(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory()
    {
        // The overload with an error code does not throw when the change fails. An exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::current_path(M_saved, ec);
    }
    // A copy would switch the directory back a second time, possibly while another object is still
    // in use.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path M_saved;
};

class CoachDebugClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty directory name makes the client write into the working directory, so a missing
        // scratch directory has to stop the test here. A fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_FALSE(M_dir.path().empty());
        setTime(12, 0, LEFT);
    }

    // Sets the side and the time that the next message will carry. The client takes both from the
    // world model passed to writeAll or toStr, so a test moves to another cycle by calling this
    // again. The second number of a GameTime counts steps while the clock stands still, and 0
    // means the game is running.
    void setTime(long cycle, long stopped, SideID side)
    {
        M_world.init(side, 14);
        M_world.updateJustBeforeDecision(GameTime(cycle, stopped));
    }

    std::string dclPath() const { return M_dir.file(std::string(TEAM) + "-coach.dcl"); }

    // Turns the client on with a debug file in the scratch directory.
    void openFile() { ASSERT_TRUE(M_client.open(M_dir.path(), TEAM)); }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run and may fail as well.
    void connectTo(const LoopbackPeer& peer)
    {
        ASSERT_TRUE(peer.ok());
        ASSERT_TRUE(M_client.connect("127.0.0.1", peer.port()));
    }

    // Declared before the client and so destroyed after it: the directory is still there when the
    // client goes.
    test::TempDir M_dir{"debug_client"};
    GlobalWorldModel M_world;
    CoachDebugClient M_client;
};

std::string withNul(const std::string& text)
{
    // Takes one character more than the text has, which is the terminating NUL that c_str()
    // guarantees. The datagram includes that byte, and a comparison with the bare text would fail
    // by one character.
    return std::string(text.c_str(), text.size() + 1);
}

TEST_F(CoachDebugClientTest, LeftSideAtCycle12ReachesServerAndFile)
{
    LoopbackPeer peer;
    connectTo(peer);
    openFile();
    M_client.addMessage("Cycle=%ld", 12L);
    M_client.writeAll(M_world);

    // The text "Cycle=12" gains a slash because one is put after each text, even the last.
    const std::string expected = HEADER_12_LEFT + " (message \"Cycle=12/\"))";
    const std::optional<std::string> got = peer.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, withNul(expected));
    EXPECT_TRUE(peer.receivesNothing());

    // The file is read while the client still has it open, so writeAll must have passed the record
    // on by the time it returns. The NUL byte of the datagram does not appear in the file.
    EXPECT_EQ(test::readFile(dclPath()), "%% step 12\n%% debug [" + expected + "]\n");
    // Everything of the cycle is gone.
    EXPECT_TRUE(M_client.message().empty());
    EXPECT_TRUE(M_client.text().empty());
}

TEST_F(CoachDebugClientTest, StoppedStepReachesServerButNotFile)
{
    LoopbackPeer peer;
    connectTo(peer);
    openFile();
    // Cycle 30 with two stopped steps. The cycle number does not advance during such steps, so in
    // the file they would repeat "step 30"; they go to the server only. Nothing was added, yet a
    // message with just the header is still sent.
    setTime(30, 2, RIGHT);
    M_client.writeAll(M_world);

    EXPECT_EQ(peer.receive(), withNul("((debug (format-version 3)) (time 30) (s r c))"));
    EXPECT_EQ(test::readFile(dclPath()), "");

    // The next step of the game is written again.
    setTime(31, 0, RIGHT);
    M_client.writeAll(M_world);
    EXPECT_EQ(test::readFile(dclPath()), "%% step 31\n%% debug [((debug (format-version 3)) (time 31) (s r c))]\n");
}

// Each row fixes one detail of the text format. Coordinates are rounded to 0.001 and then printed
// with up to six significant digits: 1.23456 becomes 1.235, 0.0004 becomes 0, and 1234567 becomes
// 1.23457e+06. A rectangle is given as corner and size but written as two corners: from (-1, -2)
// with size 3 by 4.25, the second corner is (-1 + 3, -2 + 4.25) = (2, 2.25).
TEST_F(CoachDebugClientTest, ComposesTextAndShapes)
{
    struct Row {
        const char* name;
        std::function<void(CoachDebugClient&)> add;
        const char* parts;  // what follows the header, before the final ")"
    };
    const Row rows[] = {
        {"nothing added", [](CoachDebugClient&) {}, ""},
        {"circle rounded to 0.001",
         [](CoachDebugClient& c) { c.addCircle(Circle2D(Vector2D(1.23456, -2), 0.5)); }, " (circle 1.235 -2 0.5)"},
        {"texts separated by a slash",
         [](CoachDebugClient& c) {
             c.addMessage("a");
             c.addMessage("%s=%d", "b", 2);
         },
         " (message \"a/b=2/\")"},
        {"line with six significant digits",
         [](CoachDebugClient& c) { c.addLine(Vector2D(1234567.0, 1.0 / 3.0), Vector2D(-52.5, 0.0004)); },
         " (line 1.23457e+06 0.333 -52.5 0)"},
        {"triangle corners in order",
         [](CoachDebugClient& c) { c.addTriangle(Triangle2D(Vector2D(0, 0), Vector2D(1, 0), Vector2D(0.0016, 1))); },
         " (tri 0 0 1 0 0.002 1)"},
        {"rectangle as two corners",
         [](CoachDebugClient& c) { c.addRectangle(Rect2D(Vector2D(-1, -2), 3, 4.25)); }, " (rect -1 -2 2 2.25)"},
        {"kinds in a fixed order",
         [](CoachDebugClient& c) {
             c.addCircle(Circle2D(Vector2D(0, 0), 1));
             c.addRectangle(Rect2D(Vector2D(0, 0), 1, 1));
             c.addTriangle(Triangle2D(Vector2D(0, 0), Vector2D(1, 1), Vector2D(2, 0)));
             c.addLine(Vector2D(0, 0), Vector2D(1, 1));
             c.addMessage("x");
         },
         " (message \"x/\") (line 0 0 1 1) (tri 0 0 1 1 2 0) (rect 0 0 1 1) (circle 0 0 1)"},
        {"quote, backslash and line ends escaped as the display reads them",
         [](CoachDebugClient& c) {
             // The quote needs a backslash because it would end the quoted text. The parenthesis
             // stays as it is, since inside quotes it closes nothing.
             c.addMessage("quote\" paren) newline\n");
             c.addMessage("%s", "back\\slash\r\nend");
         },
         " (message \"quote\\\" paren) newline\\n/back\\\\slash\\r\\nend/\")"},
    };
    openFile();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row with an empty client, whatever the row before left in it.
        M_client.clear();
        row.add(M_client);
        EXPECT_EQ(M_client.toStr(M_world), HEADER_12_LEFT + row.parts + ")");
    }
}

TEST_F(CoachDebugClientTest, KeepsAtMostFiftyShapesOfEachKind)
{
    struct Row {
        const char* name;
        std::function<void(CoachDebugClient&, int)> add;
        std::function<std::size_t(const CoachDebugClient&)> count;
    };
    const Row rows[] = {
        {"lines", [](CoachDebugClient& c, int i) { c.addLine(Vector2D(i, 0), Vector2D(0, i)); },
         [](const CoachDebugClient& c) { return c.lines().size(); }},
        {"triangles", [](CoachDebugClient& c, int i) { c.addTriangle(Triangle2D(Vector2D(i, 0), Vector2D(), Vector2D())); },
         [](const CoachDebugClient& c) { return c.triangles().size(); }},
        {"rectangles", [](CoachDebugClient& c, int i) { c.addRectangle(Rect2D(Vector2D(i, 0), 1, 1)); },
         [](const CoachDebugClient& c) { return c.rectangles().size(); }},
        {"circles", [](CoachDebugClient& c, int i) { c.addCircle(Circle2D(Vector2D(i, 0), 1)); },
         [](const CoachDebugClient& c) { return c.circles().size(); }},
    };
    openFile();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        M_client.clear();
        // One more than the limit. Counting from 1 makes the x coordinate equal to the shape's
        // number, which the check of the dropped line below relies on.
        for (int i = 1; i <= 51; ++i) row.add(M_client, i);
        EXPECT_EQ(row.count(M_client), CoachDebugClient::MAX_SHAPES);
    }
    // The 51st line (x = 51) is the one that was dropped.
    M_client.clear();
    for (int i = 1; i <= 51; ++i) M_client.addLine(Vector2D(i, 0), Vector2D(0, 0));
    const std::string msg = M_client.toStr(M_world);
    EXPECT_NE(msg.find(" (line 50 0 0 0))"), std::string::npos) << msg;
    EXPECT_EQ(msg.find(" (line 51 "), std::string::npos) << msg;
}

TEST_F(CoachDebugClientTest, WithoutServerAndFileDoesNothing)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    M_client.addMessage("Cycle=%ld", 12L);
    M_client.addLine(Vector2D(0, 0), Vector2D(1, 1));
    M_client.addCircle(Circle2D(Vector2D(0, 0), 1));
    // With nowhere to write, the call must print nothing and leave nothing behind. Otherwise texts
    // and shapes would pile up over a game played without debugging.
    M_client.writeAll(M_world);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_FALSE(M_client.isOn());
    EXPECT_TRUE(M_client.text().empty());
    EXPECT_TRUE(M_client.lines().empty());
    EXPECT_TRUE(M_client.circles().empty());
    EXPECT_TRUE(M_client.message().empty());
}

TEST_F(CoachDebugClientTest, OpenPlacesTheFileInTheDirectory)
{
    struct Row {
        const char* dir;
        const char* path;  // relative to the working directory
    };
    // An empty directory means the working directory, with no leading slash that would turn the
    // path into one at the root. A slash is added after "logs" and not doubled after "logs/".
    const Row rows[] = {
        {"", "Quenda_base-coach.dcl"},
        {"logs", "logs/Quenda_base-coach.dcl"},
        {"logs/", "logs/Quenda_base-coach.dcl"},
    };
    fs::create_directory(M_dir.file("logs"));
    const WorkingDirectory cwd(M_dir.path());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("dir [") + row.dir + "]");
        std::error_code ec;
        // The last two rows lead to the same path. Removing the file first means that the two
        // lines counted below come from this row's open and not from the one before.
        fs::remove(row.path, ec);
        ASSERT_TRUE(M_client.open(row.dir, TEAM));
        EXPECT_TRUE(M_client.isOn());
        EXPECT_TRUE(M_client.isFileOpen());
        M_client.writeAll(M_world);
        EXPECT_EQ(test::readLines(row.path).size(), 2u);
    }
}

TEST_F(CoachDebugClientTest, OpenTruncatesAndClosesTheFormerFile)
{
    test::writeFile(dclPath(), "old contents\n");
    openFile();
    // Opening alone empties the file; the old contents do not last until the first write.
    EXPECT_EQ(test::readFile(dclPath()), "");

    M_client.writeAll(M_world);
    const std::string first = test::readFile(dclPath());
    ASSERT_TRUE(M_client.open(M_dir.path(), "Other"));
    M_client.writeAll(M_world);
    // The second writeAll must go to the new file only. Time and side have not changed and nothing
    // was added, so its record is equal to the first one, and one string serves for both
    // comparisons.
    EXPECT_EQ(test::readFile(dclPath()), first);
    EXPECT_EQ(test::readFile(M_dir.file("Other-coach.dcl")), first);
}

TEST_F(CoachDebugClientTest, FailedOpenIsSilentAndLeavesTheClientOff)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(M_client.open(M_dir.file("no/such/dir"), TEAM));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(M_client.isOn());
    EXPECT_FALSE(M_client.isFileOpen());

    // A failed reopen leaves no file to write to.
    openFile();
    // The former file is given up even though the new one cannot be opened. With no server
    // connected either, the client is off.
    EXPECT_FALSE(M_client.open(M_dir.file("no/such/dir"), TEAM));
    EXPECT_FALSE(M_client.isFileOpen());
    EXPECT_FALSE(M_client.isOn());
}

TEST_F(CoachDebugClientTest, FailedConnectPrintsItsLine)
{
    struct Row {
        const char* host;
        int port;
    };
    // The first three ports lie outside 1 to 65535. They must be refused before being narrowed to
    // 16 bits, where 65536 would turn into 0 and -6032 into the valid port 59504. The last row has
    // a valid port, and its host name has an empty part between the dots.
    const Row rows[] = {
        {"127.0.0.1", 0},
        {"127.0.0.1", 65536},
        {"127.0.0.1", -6032},
        {"bad..host", 6032},
    };
    for (const Row& row : rows) {
        const std::string where = std::string(row.host) + ":" + std::to_string(row.port);
        SCOPED_TRACE(where);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(M_client.connect(row.host, row.port));
        testing::internal::GetCapturedStderr();  // the socket's own reasons
        const std::string out = testing::internal::GetCapturedStdout();
        // The line number in the client's source is matched as any digits, so edits there do not
        // break the test. The dots of the host are escaped to stand for themselves in the pattern,
        // and regex_match covers the whole output, so a second line on stdout would fail.
        const std::regex line("coach_debug_client\\.cpp [0-9]+:cannot connect to the debug server host=\\[" +
                              std::regex_replace(std::string(row.host), std::regex("\\."), "\\.") +
                              "\\] port=\\[" + std::to_string(row.port) + "\\]\n");
        EXPECT_TRUE(std::regex_match(out, line)) << out;
        EXPECT_FALSE(M_client.isConnected());
        EXPECT_FALSE(M_client.isOn());
    }
}

TEST_F(CoachDebugClientTest, FailedConnectKeepsTheFile)
{
    LoopbackPeer peer;
    connectTo(peer);
    openFile();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(M_client.connect("127.0.0.1", 0));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(M_client.isOn());
    M_client.writeAll(M_world);
    // The failed attempt also drops the earlier connection: the peer that was connected before
    // gets nothing, while the file goes on as usual.
    EXPECT_TRUE(peer.receivesNothing());
    EXPECT_EQ(test::readLines(dclPath()).size(), 2u);
}

// Free text that the display's format would misread, or that would split
// the file's record, is escaped: the record stays one line and the display
// gets the text as it was added.
TEST_F(CoachDebugClientTest, EscapedTextKeepsTheRecordOnOneLine)
{
    LoopbackPeer peer;
    connectTo(peer);
    openFile();
    M_client.addMessage("quote\" paren) newline\n");
    M_client.writeAll(M_world);
    const std::string expected = HEADER_12_LEFT + " (message \"quote\\\" paren) newline\\n/\"))";
    EXPECT_EQ(peer.receive(), withNul(expected));
    // Unescaped, the newline inside the text would have split the second line, and the file would
    // hold more than two.
    EXPECT_EQ(test::readLines(dclPath()), (std::vector<std::string>{"%% step 12", "%% debug [" + expected + "]"}));
}

// A cycle's texts may add up to more than one UDP datagram carries: they
// are cut so that the datagram fits, with a mark where, and the coach says
// so once. The shapes are kept whole.
TEST_F(CoachDebugClientTest, OverlongTextsAreCutToFitOneDatagram)
{
    LoopbackPeer peer;
    connectTo(peer);
    openFile();
    std::string err;
    // Two rounds at the same cycle 12: both must be cut alike, but only the first may print the
    // warning.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // Two texts of the longest kept length, the second all quotes
        // (each written as two characters).
        const std::string big(40000, 'x');
        const std::string quotes(40000, '"');
        M_client.addMessage("%s", big.c_str());
        M_client.addMessage("%s", quotes.c_str());
        // Each text of 40000 characters is held to 32767 and followed by a slash. This has to be
        // read before writeAll, which empties the client.
        EXPECT_EQ(M_client.text().size(), 2 * (32767u + 1u));
        for (int i = 0; i < 50; ++i) M_client.addCircle(Circle2D(Vector2D(-12.345, 6.789), 1.5));

        testing::internal::CaptureStderr();
        M_client.writeAll(M_world);
        err += testing::internal::GetCapturedStderr();

        const std::optional<std::string> got = peer.receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_LE(got->size(), CoachDebugClient::MAX_DATAGRAM);
        // The frame and circles take 1410 bytes with the NUL, and the cut mark with its slash
        // takes 4, which leaves 64093 of 65507. The first text uses 32768, so 31325 remain for
        // quotes of two bytes each: 15662 fit and one byte stays unused. That is why the size may
        // fall short of the limit.
        EXPECT_GE(got->size(), CoachDebugClient::MAX_DATAGRAM - 2);  // no more cut than needed
        const std::string text = got->substr(0, got->size() - 1);
        EXPECT_EQ(withNul(text), *got);
        const std::string circles = " (circle -12.345 6.789 1.5)";
        std::string tail;
        for (int i = 0; i < 50; ++i) tail += circles;
        EXPECT_EQ(text.substr(text.size() - tail.size() - 1), tail + ")");
        // Cut after a whole character, never inside its escape.
        const std::string::size_type end = text.size() - tail.size() - 3;
        EXPECT_EQ(text.substr(end - 4, 6), ".../\")");
        // rfind with position 0 can only match at the start, so this tests a prefix. The first
        // text must be whole, and the cut falls in the second.
        EXPECT_EQ(text.rfind(HEADER_12_LEFT + " (message \"" + std::string(32767, 'x') + "/\\\"\\\"", 0), 0u);
        // What is left of the second text must be an even number of bytes, since each quote takes
        // two. An odd number would mean that a backslash was kept without its quote.
        EXPECT_EQ((end - 4 - (HEADER_12_LEFT.size() + 11 + 32768)) % 2, 0u);

        const std::vector<std::string> lines = test::readLines(dclPath());
        ASSERT_EQ(lines.size(), 2u * static_cast<std::size_t>(cycle + 1));
        // The file gets the text as it was cut, not the full one.
        EXPECT_EQ(lines.back(), "%% debug [" + text + "]");
    }
    // The 99713 bytes are the uncut message: 45 for the header, 11 to open the message, 32768 for
    // the first text, 2 * 32767 + 1 = 65535 for the second, 2 to close it, 50 * 27 = 1350 for the
    // circles, then the last ")" and the NUL. The comparison is with the stderr of both rounds
    // together, so a second warning would fail.
    EXPECT_EQ(err,
              "***WARNING*** coach_debug_client: the debug message of cycle 12 needs 99713 bytes, more than the"
              " 65507 of one datagram: its texts are cut to fit (said once)\n");

    // A failed send is reported and the next cycle goes as usual.
    ASSERT_TRUE(M_client.connect("255.255.255.255", peer.port()));  // broadcast is not allowed
    testing::internal::CaptureStderr();
    M_client.writeAll(M_world);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("debug server send error\n"), std::string::npos);
    connectTo(peer);
    M_client.writeAll(M_world);
    // Connecting again is enough to recover, and the new message is the bare header, with nothing
    // carried over.
    EXPECT_EQ(peer.receive(), withNul(HEADER_12_LEFT + ")"));
}

TEST_F(CoachDebugClientTest, CloseTurnsTheClientOff)
{
    LoopbackPeer peer;
    connectTo(peer);
    openFile();
    M_client.addMessage("before close");
    // Closing throws away the waiting text without sending or writing it. The checks at the end
    // confirm this, as neither the peer nor the file has received anything.
    M_client.close();
    EXPECT_FALSE(M_client.isOn());
    EXPECT_FALSE(M_client.isConnected());
    EXPECT_FALSE(M_client.isFileOpen());
    EXPECT_TRUE(M_client.text().empty());

    M_client.addMessage("after close");
    M_client.writeAll(M_world);
    EXPECT_TRUE(peer.receivesNothing());
    EXPECT_EQ(test::readFile(dclPath()), "");
}

}  // namespace
}  // namespace tolmo
