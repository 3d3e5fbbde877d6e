// Games played end to end: sim_server and the coach program started for one
// test, on 127.0.0.1 with a port of the system's choice, their files in the
// test's own folder, and what they leave there read back.
#ifndef TOLMO_TESTS_SUPPORT_GAME_RUN_H
#define TOLMO_TESTS_SUPPORT_GAME_RUN_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tolmo {
namespace test {

// How long sim_server may take to give its port, or to end after the coach.
constexpr int kStartTimeoutMs = 10000;
// How long a whole run of the coach program may take.
constexpr int kRunTimeoutMs = 60000;

// A test whose programs write into a fresh folder, M_dir, which holds the
// scenario given, if any, as "game.scenario". The folder of a passed test is
// removed at its end; a failed test's stays for a look.
class GameFolderTest : public testing::Test {
protected:
    explicit GameFolderTest(std::string tag, const char* scenario = nullptr)
        : M_tag(std::move(tag)),
          M_scenario(scenario)
    {
    }

    void SetUp() override;
    void TearDown() override;

    std::string scenarioPath() const { return M_dir + "/game.scenario"; }

    std::string M_dir;

private:
    std::string M_tag;
    const char* M_scenario;
};

// sim_server with the options after "--port 0 --port-file DIR/port"; its
// output and error streams go to DIR/server.out and DIR/server.err. A port
// file that an earlier server left in DIR is removed first. A datagram from
// the coach that the real server cannot read, writing past its buffer
// (sim_server reports it and ends with status 3), fails the test when the
// server object goes, whatever else the test looks at.
class SimServer : public ChildProcess {
public:
    SimServer(const std::string& dir, const std::vector<std::string>& options);
    ~SimServer();

    // The port the server listens on, waited for up to kStartTimeoutMs; 0
    // when none came or the server ended without one.
    int waitForPort();

private:
    static std::vector<std::string> commandLine(const std::string& dir, const std::vector<std::string>& options);

    std::string M_port_file;
    std::string M_err_file;
};

// The coach program with the options after "--host 127.0.0.1 --port PORT
// --log_dir DIR"; its output and error streams go to DIR/coach.out and
// DIR/coach.err.
class CoachProgram : public ChildProcess {
public:
    CoachProgram(const std::string& dir, int port, const std::vector<std::string>& options = {});
};

// One line of sim_server's transcript, "CYCLE TAG TEXT".
struct TranscriptEntry {
    long cycle;
    char tag;  // p: sent by the coach, r: the server's reply, ...
    std::string text;
};

// The transcript's lines, in order; a line of another form is skipped.
std::vector<TranscriptEntry> readTranscript(const std::string& path);

// The texts of the transcript's lines, in order: all, or those of one tag.
std::vector<std::string> transcriptTexts(const std::string& path, char tag = '\0');

}  // namespace test
}  // namespace tolmo

#endif
