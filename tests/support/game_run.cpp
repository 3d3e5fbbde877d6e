/*
 * Runs a server and a coach as child processes around one folder and parses the transcript. The
 * fixture makes the folder first. The server object then starts its program, and waitForPort()
 * gives the number that the coach's command line needs. When the server object goes, it stops a
 * server that still runs and searches its error file for one message.
 */
#include "tests/support/game_run.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/common/port_file.h"

namespace tolmo {
namespace test {

void GameFolderTest::SetUp()
{
    M_dir = makeTempDir(M_tag);
    ASSERT_FALSE(M_dir.empty());
    if (M_scenario != nullptr) {
        ASSERT_TRUE(writeFile(scenarioPath(), M_scenario));
    }
}

void GameFolderTest::TearDown()
{
    // M_dir is empty when SetUp() could not make the folder, and then there is nothing to remove.
    // The error_code overload reports a failed removal without throwing.
    if (!HasFailure() && !M_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(M_dir, ignored);
    }
}

// commandLine() runs while the base class is being built, before the members exist, so it is
// static and works from dir alone.
SimServer::SimServer(const std::string& dir, const std::vector<std::string>& options)
    : ChildProcess(commandLine(dir, options), dir + "/server.out", dir + "/server.err"),
      M_port_file(dir + "/port"),
      M_err_file(dir + "/server.err")
{
}

SimServer::~SimServer()
{
    // Ended first, so that all it wrote is in its file.
    if (running()) {
        signal(SIGTERM);
        wait(kStartTimeoutMs);
    }
    const std::string err = readFile(M_err_file);
    if (err.find("which the real server cannot read") != std::string::npos) {
        // A non-fatal failure, as googletest's fatal assertions cannot be used in a destructor.
        ADD_FAILURE() << "the coach sent a datagram the real server cannot read:\n" << err;
    }
}

std::vector<std::string> SimServer::commandLine(const std::string& dir, const std::vector<std::string>& options)
{
    // Removed before the server starts, so that its port is the one read.
    std::error_code ignored;
    std::filesystem::remove(dir + "/port", ignored);
    std::vector<std::string> argv = {binaryPath("sim_server"), "--port", "0", "--port-file", dir + "/port"};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

int SimServer::waitForPort()
{
    return tools::waitForPortFile(M_port_file, *this, kStartTimeoutMs);
}

namespace {

std::vector<std::string> coachCommandLine(const std::string& dir, int port, const std::vector<std::string>& options)
{
    std::vector<std::string> argv = {binaryPath("sample_coach"), "--host", "127.0.0.1", "--port",
                                     std::to_string(port), "--log_dir", dir};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

}  // namespace

CoachProgram::CoachProgram(const std::string& dir, int port, const std::vector<std::string>& options)
    : ChildProcess(coachCommandLine(dir, port, options), dir + "/coach.out", dir + "/coach.err")
{
}

std::vector<TranscriptEntry> readTranscript(const std::string& path)
{
    std::vector<TranscriptEntry> entries;
    for (const std::string& line : readLines(path)) {
        const std::size_t first = line.find(' ');
        // In "12 p (init)" the first blank is at 2, so the tag is at 3, a blank must be at 4 and
        // the text starts at 5. "12 p " still counts, with an empty text.
        if (first == std::string::npos || first == 0 || line.size() < first + 3 || line[first + 2] != ' ') {
            continue;
        }
        char* end = nullptr;
        const long cycle = std::strtol(line.c_str(), &end, 10);
        // The number must end exactly at the blank: "1x p text" is skipped, as strtol stops at the
        // x.
        if (end != line.c_str() + first) {
            continue;
        }
        entries.push_back(TranscriptEntry{cycle, line[first + 1], line.substr(first + 3)});
    }
    return entries;
}

std::vector<std::string> transcriptTexts(const std::string& path, char tag)
{
    std::vector<std::string> texts;
    for (const TranscriptEntry& entry : readTranscript(path)) {
        if (tag == '\0' || entry.tag == tag) {
            texts.push_back(entry.text);
        }
    }
    return texts;
}

}  // namespace test
}  // namespace tolmo
