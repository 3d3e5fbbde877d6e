// The port file that sim_server writes, read by the tests and the tools
// that start it: a port counts only when the file holds one whole line.
#include "tools/common/port_file.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/random_text.h"
#include "tests/support/temp_file.h"
#include "tools/common/child_process.h"

namespace tolmo {
namespace test {
namespace {

using tools::readPortFile;

TEST(PortFile, ReadsOneWholeLine)
{
    struct Row {
        const char* text;
        int port;
    };
    // A port of 0 means that the text holds none. The limits 1 and 65535 pass while 0 and 65536 do
    // not, and the number of twenty digits does not fit even in 64 bits. A leading zero is allowed
    // and the number stays decimal: read as octal, 06002 would be 3074.
    const Row rows[] = {
        {"6002\n", 6002},
        {"1\n", 1},
        {"65535\n", 65535},
        {"06002\n", 6002},
        {"6002", 0},         // the line is not ended yet
        {"", 0},
        {"\n", 0},
        {"0\n", 0},
        {"65536\n", 0},
        {"99999999999999999999\n", 0},
        {"-6002\n", 0},
        {"+6002\n", 0},
        {" 6002\n", 0},
        {"6002 \n", 0},
        {"60x2\n", 0},
        {"6002\n\n", 0},
        {"6002\n6003\n", 0},
        {"6002\r\n", 0},
    };
    const TempFile file("port");
    for (const Row& row : rows) {
        // PrintToString shows line ends and tabs as escapes, so the trace tells "6002\n" from
        // "6002\r\n".
        SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
        ASSERT_TRUE(writeFile(file.path(), row.text));
        EXPECT_EQ(readPortFile(file.path()), row.port);
    }
}

TEST(PortFile, MissingFileHoldsNoPort)
{
    EXPECT_EQ(readPortFile("/nonexistent-dir/port"), 0);
}

TEST(PortFile, CutAtEveryLengthOnlyTheWholeLineCounts)
{
    const std::string whole = "54321\n";
    const TempFile file("port");
    // n runs from 0 to 6. At 4 the file holds "5432" and at 5 "54321", both good numbers without a
    // line end, so both must give 0; only n = 6 gives the port.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const std::string cut = whole.substr(0, n);
        SCOPED_TRACE(testing::PrintToString(cut));
        ASSERT_TRUE(writeFile(file.path(), cut));
        EXPECT_EQ(readPortFile(file.path()), n == whole.size() ? 54321 : 0);
    }
}

TEST(PortFile, GarbageIsNoPortUnlessItIsOne)
{
    const std::string alphabet = "0123456789\n -+x\r\t";
    // Texts of 0 to 12 characters from a fixed seed, so each run tries the same 2000.
    test::RandomText garbage(alphabet, 12, 6002u);
    const TempFile file("port");
    for (int i = 0; i < 2000; ++i) {
        const std::string text = garbage.next();
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_TRUE(writeFile(file.path(), text));
        const int port = readPortFile(file.path());
        // The check goes one way: a port that is returned must be justified by the text, while 0
        // is accepted for any text. Good lines that must give a port are covered by the tests
        // above.
        if (port != 0) {
            EXPECT_GE(port, 1);
            EXPECT_LE(port, 65535);
            // Digits and the line end, nothing else.
            EXPECT_EQ(text.find_first_not_of("0123456789"), text.size() - 1);
            EXPECT_EQ(text.back(), '\n');
            // stoi stops at the line end, so it reads the same digits a second way.
            EXPECT_EQ(std::stoi(text), port);
        }
    }
}

// A program run with /bin/sh: the script, then the arguments $1, $2, ...
std::vector<std::string> shell(const std::string& script, const std::vector<std::string>& args = {})
{
    // With "sh -c" the word after the script becomes $0, so "sh" fills that place and args begin
    // at $1.
    std::vector<std::string> argv = {"/bin/sh", "-c", script, "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

class PortFileWait : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(M_dir.path().empty()); }

    TempDir M_dir{"port_wait"};
};

TEST_F(PortFileWait, TakesThePortWrittenLater)
{
    // The first sleep lets the wait begin before the file is there. The line is written under
    // another name and then moved, so the port's path does not show half a line. The last sleep
    // keeps the server running while the port is read.
    tools::ChildProcess server(shell("sleep 0.2; printf '4242\\n' > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; sleep 5",
                                     {M_dir.file("port")}),
                               M_dir.file("out"), M_dir.file("err"));
    ASSERT_TRUE(server.started());
    EXPECT_EQ(tools::waitForPortFile(M_dir.file("port"), server, 10000), 4242);
}

TEST_F(PortFileWait, StopsWhenTheServerEndsWithoutAPort)
{
    tools::ChildProcess server(shell("exit 2"), M_dir.file("out"), M_dir.file("err"));
    ASSERT_TRUE(server.started());
    const auto begin = tools::ChildProcess::Clock::now();
    // A wait that missed the server's end would last the full 60 seconds and break the limit of 30
    // below.
    EXPECT_EQ(tools::waitForPortFile(M_dir.file("port"), server, 60000), 0);
    // Long before the time-out.
    EXPECT_LT(tools::ChildProcess::Clock::now() - begin, std::chrono::seconds(30));
}

TEST_F(PortFileWait, GivesUpAtTheTimeout)
{
    // The server sleeps far longer than the 100 ms allowed, so the 0 comes from the time-out and
    // not from its end. It must still be running afterwards: giving up does not stop it.
    tools::ChildProcess server(shell("sleep 5"), M_dir.file("out"), M_dir.file("err"));
    ASSERT_TRUE(server.started());
    EXPECT_EQ(tools::waitForPortFile(M_dir.file("port"), server, 100), 0);
    EXPECT_TRUE(server.running());
}

}  // namespace
}  // namespace test
}  // namespace tolmo
