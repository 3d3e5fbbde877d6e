// The coach against a server whose datagrams meet faults on the way: lost,
// doubled, reordered, cut, garbage, oversized, compressed noise, plain text
// while compression is on, a pause, a burst, a wrong cycle and strangers'
// datagrams. Whatever arrives, the coach keeps playing (or gives the server
// up with its server-down line), sends only well-formed commands and
// answers every "(think)" it receives with "(done)".
#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/game_run.h"
#include "tests/support/process.h"

namespace tolmo {
namespace test {
namespace {

// A short synchronous game; the fault's lines come after it.
const char* const GAME = R"(opponent Opp
players 11 11
before_kickoff_steps 2
at 0 referee kick_off_l
at 0 referee play_on
at 4 say 7 "w"
at 12 referee foul_charge_r
at 13 referee free_kick_l
at 14 referee play_on
at 24 referee time_up
at 24 referee time_over
)";

struct FaultCase {
    const char* name;
    const char* lines;       // scenario lines of the fault
    bool compression;        // the coach asks for compression
    int server_wait_seconds;
    bool server_down;        // the coach gives the server up
    bool realtime = false;   // a step every 30 ms, no "(think)"
    friend std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }
};

const FaultCase CASES[] = {
    {"drop", "at 8 fault drop\nat 9 fault drop\n", true, 5, false},
    {"duplicate", "at 8 fault duplicate\nat 9 fault duplicate\n", true, 5, false},
    {"reorder", "at 8 fault reorder\nat 9 fault reorder\n", true, 5, false},
    {"truncate_plain", "at 8 fault truncate\nat 12 fault truncate\n", false, 5, false},
    {"truncate_compressed", "at 8 fault truncate\nat 12 fault truncate\n", true, 5, false},
    {"garbage", "at 8 fault garbage 200\n", false, 5, false},
    {"garbage_compressed", "at 8 fault garbage 200\n", true, 5, false},
    {"oversized", "at 8 fault oversized\n", false, 5, false},
    {"oversized_compressed", "at 8 fault oversized\n", true, 5, false},
    {"compressed_garbage", "at 8 fault compressed_garbage 100\n", true, 5, false},
    {"plain_after_compression", "at 8 fault plain\nat 9 fault plain\n", true, 5, false},
    {"pause_then_back", "at 8 fault pause 1500\n", true, 3, false},
    {"pause_for_good", "at 8 fault pause 8000\n", true, 1, true},
    {"burst", "at 8 fault burst 1000\n", true, 5, false},
    {"cycle_backwards", "at 8 fault cycle 2\nat 13 fault cycle 0\n", true, 5, false},
    {"cycle_far_ahead", "at 8 fault cycle 100000\nat 9 fault cycle 1000000000000\n", true, 5, false},
    {"foreign", "at 1 fault foreign 3\nat 8 fault foreign 3\n", true, 5, false},
    {"foreign_plain", "at 1 fault foreign 3\nat 8 fault foreign 3\n", false, 5, false},
    // Without "(think)" the coach decides on its time-outs, which the faults
    // must not hold off.
    {"realtime_mixed",
     "at 5 fault duplicate\nat 6 fault reorder\nat 7 fault truncate\nat 8 fault garbage 100\n"
     "at 9 fault oversized\nat 10 fault compressed_garbage 20\nat 11 fault plain\nat 12 fault cycle 2\n",
     true, 5, false, true},
    {"realtime_burst_and_foreign", "at 8 fault burst 1000\nat 9 fault foreign 20\n", true, 5, false, true},
    {"realtime_pause_then_back", "at 8 fault pause 1500\n", false, 3, false, true},
};

// The words the coach's commands begin with.
const char* const COMMAND_WORDS[] = {
    "init", "bye", "check_ball", "look", "team_names", "eye", "change_player_type",
    "change_player_types", "say", "team_graphic", "compression", "done",
};

// Whether a transcript text is one well-formed command: "(" and a command
// word, parentheses balanced outside double quotes and closed at the end,
// printable characters only (the transcript writes control bytes and line
// breaks as escapes beginning with a backslash, which no command holds).
bool isWellFormedCommand(const std::string& text)
{
    if (text.size() < 3 || text.front() != '(' || text.back() != ')') {
        return false;
    }
    const std::size_t word_end = text.find_first_of(" )", 1);
    const std::string word = text.substr(1, word_end - 1);
    if (std::none_of(std::begin(COMMAND_WORDS), std::end(COMMAND_WORDS),
                     [&](const char* w) { return word == w; })) {
        return false;
    }
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            return false;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            ++depth;
        } else if (!quoted && c == ')') {
            if (--depth == 0 && i + 1 != text.size()) {
                return false;
            }
        }
    }
    return depth == 0 && !quoted;
}

TEST(WellFormedCommand, TellsCommandsFromOtherTexts)
{
    struct Row {
        const char* text;
        bool ok;
    };
    const Row rows[] = {
        {"(done)", true},
        {"(init Quenda_base (version 14))", true},
        {"(say (freeform \"(opp (1 0))\"))", true},
        {"(change_player_types (2 5) (3 7))", true},
        {"(done", false},
        {"(done))", false},
        {"(done)(done)", false},
        {"(think)", false},
        {"(say \"a)", false},
        {"(done\\n)", false},
        {"(done\\x00)", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(isWellFormedCommand(row.text), row.ok);
    }
}

class WireFaults : public GameFolderTest, public testing::WithParamInterface<FaultCase> {
protected:
    WireFaults() : GameFolderTest("wire", nullptr) {}

    void TearDown() override
    {
        M_coach.reset();
        M_server.reset();
        GameFolderTest::TearDown();
    }

    std::unique_ptr<SimServer> M_server;
    std::unique_ptr<CoachProgram> M_coach;
};

TEST_P(WireFaults, CoachKeepsPlayingAndAnswersEveryThink)
{
    const FaultCase& c = GetParam();
    ASSERT_TRUE(writeFile(scenarioPath(), std::string(GAME) + c.lines));
    const std::string transcript = M_dir + "/transcript.txt";
    M_server.reset(new SimServer(M_dir, {"--scenario", scenarioPath(), "--transcript", transcript, "--mode",
                                         c.realtime ? "realtime" : "sync", "--step-ms", "30", "--think-timeout-ms",
                                         "300", "--max-seconds", "40"}));
    const int port = M_server->waitForPort();
    ASSERT_GT(port, 0);
    std::vector<std::string> options = {"--offline_logging", "--server_wait_seconds",
                                        std::to_string(c.server_wait_seconds), "--debug", "--debug_team"};
    if (c.realtime) {
        options.insert(options.end(), {"--interval_msec", "10"});
    }
    if (c.compression) {
        options.insert(options.end(), {"--compression", "6"});
    }
    M_coach.reset(new CoachProgram(M_dir, port, options));
    ASSERT_TRUE(M_coach->wait(kRunTimeoutMs)) << "the coach did not stop";
    // A server given up before the end of the game makes the run a failure.
    EXPECT_EQ(M_coach->exitStatus(), c.server_down ? 1 : 0);

    const std::string out = readFile(M_dir + "/coach.out");
    EXPECT_NE(out.find("Quenda_base coach: finished."), std::string::npos) << out;
    const std::string err = readFile(M_dir + "/coach.err");
    EXPECT_EQ(err.find("server down??") != std::string::npos, c.server_down) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;

    // The server has recorded everything once it has ended: the coach's
    // goodbye ends it, also when the coach gave up on it.
    ASSERT_TRUE(M_server->wait(kStartTimeoutMs));
    EXPECT_EQ(M_server->exitStatus(), 0);

    // Every datagram the coach sent is one command ended by its only NUL,
    // and all went to the server.
    long dones = 0;
    bool said_bye = false;
    for (const TranscriptEntry& entry : readTranscript(transcript)) {
        SCOPED_TRACE(entry.text);
        EXPECT_NE(entry.tag, 'f') << "sent to a foreign address";
        EXPECT_NE(entry.tag, 'b') << "not one text ended by its only NUL";
        EXPECT_TRUE(isWellFormedCommand(entry.text));
        dones += entry.text == "(done)" ? 1 : 0;
        said_bye = said_bye || entry.text == "(bye)";
    }
    EXPECT_TRUE(said_bye);

    // The "(think)" the coach received until the end of the game, from its
    // offline log of every message. A "(think)" that arrives twice in a row
    // asks once: the coach may answer both or the pair once. A line holds
    // the message up to its NUL (and the NUL too, after compression).
    long thinks = 0;
    long asks = 0;
    bool previous_was_think = false;
    for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.ocl")) {
        if (line.find("referee time_over") != std::string::npos) break;
        const bool think = line.substr(0, line.find('\0')) == "(think)";
        thinks += think ? 1 : 0;
        asks += think && !previous_was_think ? 1 : 0;
        previous_was_think = think;
    }
    if (c.realtime) {
        // No "(think)" came (the offline log's marks are the coach's own
        // decisions); the coach still decided about once per cycle.
        EXPECT_EQ(dones, 0);
        long decided = 0;
        for (const std::string& line : readLines(M_dir + "/Quenda_base-coach.log")) {
            decided += line.find(" M Cycle=") != std::string::npos ? 1 : 0;
        }
        EXPECT_GT(decided, 15);
        return;
    }
    EXPECT_GT(asks, 5);
    EXPECT_GE(dones, asks);
    EXPECT_LE(dones, thinks);
    if (std::strstr(c.name, "duplicate") == nullptr && std::strstr(c.name, "reorder") == nullptr) {
        EXPECT_EQ(dones, thinks);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFault, WireFaults, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
}  // namespace tolmo
