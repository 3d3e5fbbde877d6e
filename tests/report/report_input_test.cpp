// Logs that are not whole games: each gives a clear error line, or a page
// that says what is missing, and never a crash. A gzip-compressed log gives
// the page of its text.
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report/log_source.h"
#include "report/report_command.h"
#include "tests/report/page_reader.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace test {
namespace {

// Feeds damaged, partial and odd logs to the report command and to the team name lookup, and
// checks what comes back. Small helpers cut, compress or invent a log, starting from one recorded
// game or from literal text, and put it in a temporary folder. The report then runs inside the
// test process, so its status, its error text and its page come back together for one row of a
// table. One test also compares the page of a gzip copy with that of the plain text.
std::string game200()
{
    return readFile(dataPath("game_200_cycles_received.txt"));
}

// The first `share` of the text's lines.
std::string firstLines(const std::string& text, double share)
{
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    // Only ended lines count, so an unterminated last line is dropped even at a share of 1. The
    // product is cut down to a whole number: 5 lines at a share of 0.5 give 2.5, and 2 are kept.
    const std::size_t keep = static_cast<std::size_t>(static_cast<double>(lines) * share);
    std::size_t pos = 0;
    // A share of at most 1 leaves a newline for each turn. Past the last one find would give npos,
    // and npos + 1 is 0, which would start again at the top of the text.
    for (std::size_t i = 0; i < keep; ++i) pos = text.find('\n', pos) + 1;
    return text.substr(0, pos);
}

// The checks in here are EXPECT because googletest's ASSERT needs a function that returns void.
// The path is returned even after a failure, so the caller carries on with whatever file there is.
std::string gzip(const std::string& text, const std::string& path)
{
    gzFile f = gzopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return path;
    // gzwrite returns the number of uncompressed bytes it took, hence the comparison with the
    // text's size and not the file's.
    EXPECT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    // Closing writes out what zlib still buffers and the gzip trailer; the file must not be read
    // before this.
    gzclose(f);
    return path;
}

struct Outcome {
    int status;
    std::string err;
    std::string page;
};

Outcome report(const std::string& log, const std::string& page_path)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = report::runReport({log, "-o", page_path}, out, err);
    // The page is read only after a success; for a failed run it stays empty, and the error text
    // is what the caller looks at.
    return Outcome{status, err.str(), status == 0 ? readFile(page_path) : std::string()};
}

struct BadLog {
    const char* name;
    // Writes the log into the folder; returns its path.
    std::function<std::string(const TempDir&)> make;
    int status;
    // In the error line (status 1) or in the page (status 0).
    const char* says;
};

TEST(ReportInput, BadLogsGiveAClearErrorOrAPageThatSaysWhatIsMissing)
{
    // The lambdas in the table hold this string by reference, so it has to outlive the table.
    const std::string game = game200();
    const BadLog cases[] = {
        {"missing file", [](const TempDir& d) { return d.file("none.ocl"); }, 1,
         "tolmo_report: ***ERROR*** cannot open the log ["},
        {"a folder", [](const TempDir& d) { return d.path(); }, 1, "] is not a file"},
        {"empty file", [](const TempDir& d) { return d.write("empty.ocl", ""); }, 1,
         "is empty: there is no game to report"},
        {"garbage lines", [](const TempDir& d) { return d.write("junk.ocl", "hello\nworld (((\n\x01\x02\x03\n"); }, 1,
         "holds no game: no accepted init"},
        {"binary junk", [](const TempDir& d) { return d.write("bin.ocl", std::string(3000, '\0') + "\xff\xfe\x80"); },
         1, "holds no game"},
        {"one long line", [](const TempDir& d) { return d.write("long.ocl", std::string(1 << 20, '(')); }, 1,
         "holds no game"},
        {"init only", [](const TempDir& d) { return d.write("init.ocl", "(init l ok)\n"); }, 1,
         "holds no game: no view of the field (see_global)"},
        {"no init", [&game](const TempDir& d) { return d.write("noinit.ocl", game.substr(game.find('\n') + 1)); }, 1,
         "holds no game: no accepted init"},
        {"cut log", [&game](const TempDir& d) { return d.write("cut.ocl", firstLines(game, 0.4)); }, 0,
         "The log ends at cycle"},
        {"cut inside a line", [&game](const TempDir& d) { return d.write("cutline.ocl", game.substr(0, game.size() / 2)); },
         0, "The log ends at cycle"},
        {"garbage among the lines",
         [&game](const TempDir& d) {
             std::string text;
             std::istringstream in(game);
             std::string line;
             for (int i = 0; std::getline(in, line); ++i) {
                 text += line + "\n";
                 if (i % 7 == 3) text += "(junk \xff\xfe <&> ((( line\n";
             }
             return d.write("mixed.ocl", text);
         },
         0, "problems while it read the log"},
        {"a flood of substitutions and of answers never asked for",
         [&game](const TempDir& d) {
             std::string text;
             std::istringstream in(game);
             std::string line;
             while (std::getline(in, line)) {
                 text += line + "\n";
                 if (line == "(think)") {
                     // After each think line comes a substitution of player 3 and an answer about
                     // player 4, so the answer never fits the request. The 3000 extra characters
                     // make each answer long, which puts the limit on the page's size to the test.
                     text += "(change_player_type 3)\n(ok change_player_type 4 5)" + std::string(3000, 'x') + "\n";
                 }
             }
             return d.write("flood.ocl", text);
         },
         0, "more are not listed"},
        {"compressed, cut", [&game](const TempDir& d) {
             const std::string whole = readFile(gzip(game, d.file("whole.ocl.gz")));
             // Multiplying before dividing matters, as 6 / 10 alone is 0 in whole numbers. A file
             // of 1001 bytes keeps 600: the start still inflates, but the end of the data and the
             // trailer are gone, so a page is expected and not an error.
             return d.write("cut.ocl.gz", whole.substr(0, whole.size() * 6 / 10));
         },
         0, "the compressed log breaks off"},
        {"compressed, nothing but its magic", [](const TempDir& d) { return d.write("junk.ocl.gz", "\x1f\x8bnot gzip at all"); },
         1, "nothing could be inflated from the compressed log"},
    };
    for (const BadLog& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no page of an earlier row can be taken for this one's.
        TempDir dir("report_input");
        const std::string log = c.make(dir);
        const Outcome outcome = report(log, dir.file("page.html"));
        // A wrong status ends the whole test here, because the checks below depend on which kind
        // of outcome it is; the rows after it are then not run.
        ASSERT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status != 0) {
            EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
            // rfind from position 0 can match only at the very start, so this checks a prefix.
            EXPECT_EQ(outcome.err.rfind("tolmo_report: ***ERROR*** ", 0), 0u) << outcome.err;
            // The first line says it all; the usage is not repeated for a bad log.
            EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
            continue;
        }
        EXPECT_EQ(outcome.err, "");
        EXPECT_NE(outcome.page.find(c.says), std::string::npos);
        // Whatever the log, the page opens at once.
        EXPECT_LT(outcome.page.size(), 1u << 20);
        Tree tree;
        std::string error;
        EXPECT_TRUE(parsePage(outcome.page, &tree, &error)) << error;
    }
}

// The page of a compressed log is that of its text; only the lines naming
// the file differ.
TEST(ReportInput, CompressedLogGivesThePageOfItsText)
{
    TempDir dir("report_gzip");
    const std::string game = game200();
    const Outcome plain = report(dir.write("game.ocl", game), dir.file("plain.html"));
    const Outcome packed = report(gzip(game, dir.file("game.ocl.gz")), dir.file("packed.html"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_NE(packed.page.find("gzip-compressed"), std::string::npos);
    // Both patterns delete up to and including the newline, so the page has to keep the lead
    // paragraph and the log's row on lines of their own. Anything else on those lines would escape
    // the comparison.
    const std::regex naming_the_file(R"(<p class="lead">The coach of [^\n]*\n|<tr data-key="log">[^\n]*\n)");
    EXPECT_EQ(std::regex_replace(plain.page, naming_the_file, ""), std::regex_replace(packed.page, naming_the_file, ""));
    // The summary names the log given, not the copy inflated for the replay.
    EXPECT_NE(packed.page.find(dir.file("game.ocl.gz") + "</td>"), std::string::npos);
}

// Our team's name, for the replay, from the init reply and the first views.
TEST(ReportInput, TeamNameComesFromTheInitReplyAndTheViews)
{
    // Ours is listed first and stands at x = -50, Theirs second at x = 50, so an init reply for l
    // must give Ours and one for r must give Theirs.
    const std::string two_teams = "(see_global 0 ((b) 0 0 0 0) ((p \"Ours\" 1 goalie) -50 0 0 0 0 0) "
                                  "((p \"Theirs\" 1 goalie) 50 0 0 0 0 0))\n";
    // An empty team means that no usable name was found. The row with NULs gives its lengths
    // explicitly, since a plain literal would stop at the first NUL: 11 characters of init reply,
    // the NUL and the newline make 13.
    const struct {
        const char* name;
        std::string log;
        const char* team;
    } rows[] = {
        {"left side", "(init l ok)\n" + two_teams, "Ours"},
        {"right side", "(init r ok)\n" + two_teams, "Theirs"},
        {"right side, named in a later view",
         "(init r ok)\n(see_global 0 ((b) 0 0 0 0) ((p \"Ours\" 2) 1 1 0 0 0 0))\n" + two_teams, "Theirs"},
        {"lines ended by the server's NUL", std::string("(init l ok)\0\n", 13) + two_teams.substr(0, two_teams.size() - 1)
                                                + std::string("\0\n", 2),
         "Ours"},
        {"the old view", "(init l ok)\n(see_global 0 ((ball) 0 0 0 0) ((player Old 1 goalie) -50 0 0 0))\n", "Old"},
        {"no init reply", two_teams, ""},
        {"a name the coach would refuse", "(init l ok)\n(see_global 0 ((p \"bad name\" 1) 0 0 0 0 0 0))\n", ""},
        {"a name too long", "(init l ok)\n(see_global 0 ((p \"ThisNameIsTooLong\" 1) 0 0 0 0 0 0))\n", ""},
        {"no view", "(init l ok)\n(think)\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir("report_team");
        EXPECT_EQ(report::teamNameInLog(dir.write("game.ocl", row.log)), row.team);
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
