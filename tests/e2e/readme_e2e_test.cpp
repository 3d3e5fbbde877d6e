// The README and docs/ say what is true: their links lead somewhere, the
// README's table of options names every option of the coach, and their
// commands run as written. Each block of commands runs in a fresh folder
// that is also its HOME, with `build` there the build tree; a coach that
// plays gets a simulated server of its own on 127.0.0.1, whose port is put
// at the end of its command line (the command line's last value wins, so a
// `--port 6002` of the text gives way). Blocks that start their own
// simulated server run whole, as a shell script.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"
#include "tolmo/coach/coach_config.h"
#include "tolmo/param/param_map.h"

namespace tolmo {
namespace test {
namespace {

// A file of the repository, by its path from the root.
std::string repoPath(const std::string& name)
{
    return std::string(TOLMO_TEST_DATA_DIR) + "/../../" + name;
}

// The lines of the first fenced block of the document that has a line
// containing `text`, without the fences; empty if there is none.
std::vector<std::string> blockWith(const std::string& doc, const std::string& text)
{
    const std::vector<std::string> lines = readLines(repoPath(doc));
    std::vector<std::string> block;
    bool inside = false;
    bool found = false;
    for (const std::string& line : lines) {
        if (line.rfind("```", 0) == 0) {
            if (inside && found) return block;
            inside = !inside;
            block.clear();
            continue;
        }
        if (!inside) continue;
        block.push_back(line);
        found = found || line.find(text) != std::string::npos;
    }
    return {};
}

// The block's shell commands: continued lines joined, comments and blank
// lines left out.
std::vector<std::string> commandsOf(const std::vector<std::string>& block)
{
    std::vector<std::string> commands;
    std::string pending;
    for (const std::string& raw : block) {
        std::string line = raw;
        char quote = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (quote != 0) {
                if (line[i] == quote) quote = 0;
            } else if (line[i] == '"' || line[i] == '\'') {
                quote = line[i];
            } else if (line[i] == '#' && (i == 0 || line[i - 1] == ' ')) {
                line.erase(i);
                break;
            }
        }
        const bool continued = !line.empty() && line.back() == '\\';
        if (continued) line.pop_back();
        pending += line;
        if (continued) continue;
        const std::size_t first = pending.find_first_not_of(' ');
        const std::size_t last = pending.find_last_not_of(' ');
        if (first != std::string::npos) commands.push_back(pending.substr(first, last - first + 1));
        pending.clear();
    }
    return commands;
}

std::string shellQuoted(const std::string& path)
{
    return "'" + path + "'";
}

class DocCommandsTest : public GameFolderTest {
protected:
    DocCommandsTest()
        : GameFolderTest("e2e_docs")
    {
    }

    void SetUp() override
    {
        GameFolderTest::SetUp();
        ASSERT_FALSE(M_dir.empty());
        ASSERT_EQ(symlink(TOLMO_BINARY_DIR, (M_dir + "/build").c_str()), 0);
    }

    // Runs the block as written: its commands one by one, or the whole of
    // it when it starts a simulated server itself. Fails the test at the
    // first command that does not end with status 0.
    void runBlock(const std::vector<std::string>& block)
    {
        ASSERT_FALSE(block.empty());
        const bool own_server = std::any_of(block.begin(), block.end(), [](const std::string& line) {
            return line.find("./build/sim_server") != std::string::npos;
        });
        if (own_server) {
            std::string script;
            for (const std::string& line : block) script += line + "\n";
            ASSERT_TRUE(writeFile(M_dir + "/block.sh", script));
            ASSERT_EQ(run("sh -e block.sh"), 0) << script << output();
            return;
        }
        for (const std::string& command : commandsOf(block)) {
            ASSERT_EQ(runCommand(command), 0) << command << "\n" << output();
        }
    }

    // One command as written; a coach that plays gets a server. Its status,
    // or -1 when it could not run or did not end in time.
    int runCommand(const std::string& command)
    {
        const bool plays = command.rfind("./build/sample_coach ", 0) == 0
            && command.find("--offline_client_mode") == std::string::npos;
        if (!plays) return run("exec " + command);

        const std::string dir = M_dir + "/server" + std::to_string(++M_games);
        std::error_code error;
        if (!std::filesystem::create_directory(dir, error)) return -1;
        SimServer server(dir, {"--transcript", dir + "/transcript.txt", "--max-seconds", "50"});
        const int port = server.waitForPort();
        if (port <= 0) return -1;
        const int status = run("exec " + command + " --port " + std::to_string(port));
        // The server ends once it has taken the coach's "(bye)".
        EXPECT_TRUE(server.wait(kStartTimeoutMs)) << "the server did not stop";
        EXPECT_EQ(server.exitStatus(), 0);
        return status;
    }

    // The shell line, in the test's folder with HOME there too.
    int run(const std::string& line)
    {
        ++M_runs;
        ChildProcess sh({"/bin/sh", "-c", "HOME=" + shellQuoted(M_dir) + "; export HOME; cd \"$HOME\" && " + line},
                        outPath(), errPath());
        if (!sh.wait(kRunTimeoutMs)) return -1;
        return sh.exitStatus();
    }

    std::string outPath() const { return M_dir + "/out" + std::to_string(M_runs); }
    std::string errPath() const { return M_dir + "/err" + std::to_string(M_runs); }
    // What the last command printed, for a failure's message.
    std::string output() const { return readFile(outPath()) + readFile(errPath()); }

    int M_games = 0;
    int M_runs = 0;
};

// The README and the pages of docs/, by their paths from the root.
std::vector<std::string> documents()
{
    std::vector<std::string> docs = {"README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(repoPath("docs"))) {
        if (entry.path().extension() == ".md") docs.push_back("docs/" + entry.path().filename().string());
    }
    return docs;
}

// The document's lines outside its fenced blocks.
std::vector<std::string> proseOf(const std::string& doc)
{
    std::vector<std::string> prose;
    bool inside = false;
    for (const std::string& line : readLines(repoPath(doc))) {
        if (line.rfind("```", 0) == 0) {
            inside = !inside;
        } else if (!inside) {
            prose.push_back(line);
        }
    }
    return prose;
}

// The anchors of the document's headings, as a Markdown viewer makes them:
// lower case, blanks as hyphens, other punctuation left out.
std::set<std::string> anchorsOf(const std::string& doc)
{
    std::set<std::string> anchors;
    for (const std::string& line : proseOf(doc)) {
        const std::size_t text = line.find_first_not_of('#');
        if (text == 0 || text == std::string::npos || line[text] != ' ') continue;
        std::string anchor;
        for (const char c : line.substr(text + 1)) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
                anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (c == ' ') {
                anchor += '-';
            }
        }
        anchors.insert(anchor);
    }
    return anchors;
}

// Every link from one document to another, or to a section, finds it.
TEST(DocLinks, LeadToExistingFilesAndSections)
{
    const std::regex link("\\]\\(([^)#\\s]*)(#([^)\\s]*))?\\)");
    for (const std::string& doc : documents()) {
        const std::string folder = doc.find('/') == std::string::npos ? "" : doc.substr(0, doc.rfind('/') + 1);
        for (const std::string& line : proseOf(doc)) {
            for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it) {
                const std::string file = (*it)[1].str();
                const std::string anchor = (*it)[3].str();
                if (file.find("://") != std::string::npos) continue;
                const std::string target =
                    file.empty() ? doc : std::filesystem::path(folder + file).lexically_normal().string();
                SCOPED_TRACE(doc + ": " + it->str());
                if (!std::filesystem::exists(repoPath(target))) {
                    ADD_FAILURE() << "no file " << target;
                    continue;
                }
                if (!anchor.empty()) {
                    EXPECT_EQ(anchorsOf(target).count(anchor), 1u) << target << "#" << anchor;
                }
            }
        }
    }
}

// The README's table of coach options names every option the coach takes,
// and no other.
TEST(ReadmeOptionsTable, NamesEveryOptionOfTheCoach)
{
    const std::vector<std::string> lines = readLines(repoPath("README.md"));
    const auto table = std::find(lines.begin(), lines.end(), "Coach options:");
    ASSERT_NE(table, lines.end());
    std::set<std::string> documented;
    for (auto it = table + 1; it != lines.end(); ++it) {
        if (it->empty() && documented.empty()) continue;
        if (it->rfind("| `", 0) != 0) {
            if (!documented.empty()) break;
            continue;
        }
        const std::size_t end = it->find('`', 3);
        ASSERT_NE(end, std::string::npos) << *it;
        documented.insert(it->substr(3, end - 3));
    }
    // One row stands for the 21 debug categories.
    ASSERT_EQ(documented.erase("debug_system"), 1u);

    CoachConfig config;
    ParamMap map;
    config.createParamMap(map);
    std::set<std::string> options;
    for (const ParamMap::ParamPtr& param : map.parameters()) options.insert(param->longName());
    for (const CoachConfig::DebugSwitch& sw : config.debugSwitches()) options.erase(sw.name);
    EXPECT_EQ(documented, options);
}

using ReadmeConfigExample = DocCommandsTest;

std::string configExample()
{
    std::string text;
    for (const std::string& line : blockWith("README.md", "# coach.conf")) text += line + "\n";
    return text;
}

// The copy in tests/data (a seed of the configuration file's fuzzer too).
TEST_F(ReadmeConfigExample, IsTheFileTheTestsUse)
{
    const std::string example = configExample();
    ASSERT_FALSE(example.empty()) << "README.md has no block with # coach.conf";
    EXPECT_EQ(example, readFile(dataPath("coach/readme_coach.conf")));
}

TEST_F(ReadmeConfigExample, PlaysAGame)
{
    const std::string example = configExample();
    ASSERT_FALSE(example.empty()) << "README.md has no block with # coach.conf";
    ASSERT_TRUE(writeFile(M_dir + "/coach.conf", example));
    runBlock(blockWith("README.md", "--coach-config coach.conf"));
    if (HasFatalFailure()) return;

    // Every line of the file was taken: no error or warning of any kind.
    for (const std::string& line : readLines(errPath())) {
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
    }
    const std::vector<std::string> sent = transcriptTexts(M_dir + "/server1/transcript.txt");
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "(init MyTeam (version 14))");
    EXPECT_EQ(sent[2], "(compression 6)");
    EXPECT_EQ(sent.back(), "(bye)");
    // Both logs of the file's switches, in the command line's directory.
    const std::vector<std::string> log = readLines(M_dir + "/coach-logs/MyTeam-coach.log");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line == "1 131072 M Cycle=1"; }));
    const std::vector<std::string> ocl = readLines(M_dir + "/coach-logs/MyTeam-coach.ocl");
    ASSERT_FALSE(ocl.empty());
    EXPECT_EQ(ocl.front(), "(init l ok)");
}

// A block of commands, and what it leaves behind.
struct DocBlock {
    const char* name;
    const char* doc;   // from the repository's root
    const char* text;  // on a line of the block
    const char* file;  // left in the folder
    const char* end;   // the end of one of its lines
};

const DocBlock kBlocks[] = {
    {"ReadmeOwnPlayers", "README.md", "--compression 6 --offline_logging", "coach-logs/MyTeam-coach.ocl",
     "(init l ok)"},
    // The game is recorded, then replayed with the debug log on.
    {"ReadmeReplay", "README.md", "--offline_client_mode --debug --debug_team", "coach-logs/MyTeam-coach.log",
     "1 131072 M Cycle=1"},
    {"DebugServerFile", "docs/debug_server.md", "--debug_server_logging", "coach-logs/Quenda_base-coach.dcl",
     "%% step 1"},
    // The transcripts of what the coach sent, plain or compressed.
    {"SimServer", "docs/sim_server.md", "--transcript sent.txt", "sent.txt", " (bye)"},
    {"WireFaults", "docs/reliability.md", "fault foreign", "sent.txt", " (bye)"},
};

void PrintTo(const DocBlock& row, std::ostream* out)
{
    *out << row.doc << ": " << row.text;
}

class DocBlockTest : public DocCommandsTest, public testing::WithParamInterface<DocBlock> {};

TEST_P(DocBlockTest, RunsAsWritten)
{
    const DocBlock& row = GetParam();
    const std::vector<std::string> block = blockWith(row.doc, row.text);
    ASSERT_FALSE(block.empty()) << row.doc << " has no block with " << row.text;
    runBlock(block);
    if (HasFatalFailure()) return;
    const std::string end = row.end;
    const std::vector<std::string> lines = readLines(M_dir + "/" + row.file);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&end](const std::string& line) {
                                return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
                            }))
        << row.file << " has no line ending in " << end;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocBlockTest, testing::ValuesIn(kBlocks),
                         [](const testing::TestParamInfo<DocBlock>& info) { return std::string(info.param.name); });

// With dated logs the replay names its file: the README's name, with the
// date and time of the game just played.
TEST_F(DocCommandsTest, ReadmeDatedLogIsReplayedByName)
{
    const std::vector<std::string> commands = commandsOf(blockWith("README.md", "--log_dated"));
    ASSERT_EQ(commands.size(), 3u);
    ASSERT_EQ(runCommand(commands[0]), 0) << commands[0] << "\n" << output();
    ASSERT_EQ(runCommand(commands[1]), 0) << commands[1] << "\n" << output();

    const std::regex dated_name("([0-9]{14})-MyTeam-coach\\.ocl");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(M_dir + "/coach-logs")) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 1u);
    std::smatch played;
    ASSERT_TRUE(std::regex_match(names[0], played, dated_name)) << names[0];

    std::string replay = commands[2];
    std::smatch example;
    ASSERT_TRUE(std::regex_search(replay, example, dated_name)) << replay;
    replay.replace(example.position(1), example.length(1), played.str(1));
    ASSERT_EQ(runCommand(replay), 0) << replay << "\n" << output();
    EXPECT_NE(readFile(outPath()).find("coach: finished."), std::string::npos) << output();
}

}  // namespace
}  // namespace test
}  // namespace tolmo
