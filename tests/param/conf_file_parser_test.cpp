/*
 * Checks how a configuration file is read into the targets of a ParamMap. The helper parseText
 * writes a text to a temporary file, parses it with the given separators and group, and returns
 * the captured error output, while the result of parse goes to M_ok. Tests then compare that
 * output and the fixture members bound to the map. The last two tests build the parser directly
 * because they need a path that is not a readable file.
 */
#include "tolmo/param/conf_file_parser.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tolmo/param/param_map.h"

namespace tolmo {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A refused number produces two lines: this text with the value in brackets, then the parser's own
// message with the line number.
const char* const CAST_ERROR =
    "bad lexical cast: source type value could not be interpreted as target";

// A file in the temporary directory that holds the given text until the
// object goes away.
class TempFile {
public:
    explicit TempFile(const std::string& text)
    {
        // mkstemp replaces the six X characters in place, so this must be a writable array, and
        // the path can be copied only after the call.
        char path[] = "/tmp/conf_file_parser_test_XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        if (fd >= 0) {
            // Only the unique name is needed from here on; the stream below opens the file again
            // by its path.
            close(fd);
        }
        M_path = path;
        // Binary mode asks for the bytes unchanged, which matters for texts that end in "\r\n".
        // The stream is closed when the constructor ends, so the content is complete before a
        // parser opens the file.
        std::ofstream out(M_path, std::ios::binary);
        out << text;
    }
    ~TempFile() { std::remove(M_path.c_str()); }

    // A copy would remove the same path a second time, or while the other object still needs it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return M_path; }

private:
    std::string M_path;
};

class ConfFileParserTest : public testing::Test {
protected:
    ConfFileParserTest()
    {
        M_map.registrar()("port", "p", &M_port)("team_name", "t", &M_team_name)
            ("use_eye", "", &M_use_eye)("debug", "", BoolSwitch(&M_debug));
    }

    // Parses the text as a file and returns what went to the error stream;
    // M_ok holds what parse returned.
    std::string parseText(const std::string& text, const std::string& separators = ":=",
                          const std::string& group = "")
    {
        // The file has to outlive the parse call; it is deleted when this function returns.
        const TempFile file(text);
        ConfFileParser parser(file.path(), separators, group);
        CaptureStderr();
        M_ok = parser.parse(M_map);
        return GetCapturedStderr();
    }

    // Overwritten by each parseText call, so it has to be checked before the next one.
    bool M_ok = false;
    int M_port = 6000;
    std::string M_team_name = "team";
    bool M_use_eye = true;
    bool M_debug = false;
    ParamMap M_map{"Options"};
};

TEST_F(ConfFileParserTest, ReadsNamesAndValuesAndReportsRefusedLines)
{
    // Only the first separator of the last line is replaced, which leaves "=6002" as the value.
    // The port keeps 6001 from the earlier line, and "extra" after the first word of a value is
    // ignored.
    const std::string err = parseText(
        "# a comment\n"
        "  ; another comment\n"
        "// and a third\n"
        "port : 6001\n"
        "team_name = my_team extra\n"
        "port:=6002\n");
    EXPECT_EQ(err, std::string(CAST_ERROR) + "  [=6002]\n"
                   "***ERROR*** ConfFileParser. Parse error at line 6 name=[port] value=[=6002]\n");
    EXPECT_FALSE(M_ok);
    EXPECT_EQ(M_port, 6001);
    EXPECT_EQ(M_team_name, "my_team");
}

TEST_F(ConfFileParserTest, CountsBlankAndCommentLines)
{
    const std::string err = parseText(
        "\n"
        " \t \n"
        "\t# tabbed comment\n"
        "port 6001\n"
        "use_eye maybe\n");
    EXPECT_EQ(M_port, 6001);
    // Searched for and not compared whole, because the bool entry prints a message of its own that
    // contains a source line number.
    EXPECT_NE(err.find("***ERROR*** ConfFileParser. Parse error at line 5 name=[use_eye] value=[maybe]\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(M_ok);
    EXPECT_TRUE(M_use_eye);
}

TEST_F(ConfFileParserTest, ReplacesOnlyTheFirstSeparator)
{
    struct Row {
        const char* line;
        const char* separators;
        const char* expected_team;
        const char* err;
    };
    // A "#" works as a separator here because it is not at the start of the line. The carriage
    // return of "\r\n" does not become part of the value.
    const Row rows[] = {
        {"team_name=a=b\n", ":=", "a=b", ""},
        {"team_name:a:b\n", ":=", "a:b", ""},
        {"team_name\ta\n", ":=", "a", ""},
        {"   team_name    spaced   \n", ":=", "spaced", ""},
        // No separators: "team_name=x" is not a known name.
        {"team_name=x\n", "", "team",
         "***ERROR*** ConfFileParser. Unknown name at line 1 name=[team_name=x] (did you mean team_name?)\n"},
        {"team_name#x\n", "#", "x", ""},
        {"team_name z\r\n", ":=", "z", ""},
        {"team_name last", ":=", "last", ""},  // no line end at the end of the file
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The rows share one fixture; without this reset the row that expects "team" would still
        // see "spaced" from the row before it.
        M_team_name = "team";
        EXPECT_EQ(parseText(row.line, row.separators), row.err);
        EXPECT_EQ(M_ok, std::string(row.err).empty());
        EXPECT_EQ(M_team_name, row.expected_team);
    }
}

// A misspelt name is a mistake like a refused value: reported with its line
// (and the name it most likely meant), the rest of the file still read.
TEST_F(ConfFileParserTest, ReportsUnknownNamesWithTheirLine)
{
    EXPECT_EQ(parseText("unknown 5\n"
                        "=\n"
                        ":5\n"
                        "Port 7\n"
                        "p 8\n"
                        "--port 9\n"
                        "tem_name x\n"
                        "team_name y\n"),
              "***ERROR*** ConfFileParser. Unknown name at line 1 name=[unknown]\n"
              "***ERROR*** ConfFileParser. Unknown name at line 3 name=[5]\n"
              "***ERROR*** ConfFileParser. Unknown name at line 4 name=[Port] (did you mean port?)\n"
              "***ERROR*** ConfFileParser. Unknown name at line 5 name=[p]\n"
              "***ERROR*** ConfFileParser. Unknown name at line 6 name=[--port] (did you mean port?)\n"
              "***ERROR*** ConfFileParser. Unknown name at line 7 name=[tem_name] (did you mean team_name?)\n");
    EXPECT_FALSE(M_ok);
    EXPECT_EQ(M_port, 6000);
    EXPECT_EQ(M_team_name, "y");
}

TEST_F(ConfFileParserTest, MissingValueSetsASwitchAndIsRefusedByOthers)
{
    const std::string err = parseText("debug\n"
                                      "use_eye\n"
                                      "port =\n"
                                      "team_name\n");
    EXPECT_TRUE(M_debug);
    EXPECT_TRUE(M_use_eye);
    EXPECT_EQ(M_team_name, "");
    EXPECT_EQ(err,
              "***ERROR*** ConfFileParser. Parse error at line 2 name=[use_eye] value=[]\n" +
              std::string(CAST_ERROR) + "  []\n"
              "***ERROR*** ConfFileParser. Parse error at line 3 name=[port] value=[]\n");
    EXPECT_FALSE(M_ok);
    EXPECT_EQ(M_port, 6000);
}

TEST_F(ConfFileParserTest, ReadsOnlyLinesOfItsGroup)
{
    const std::string long_group(300, 'g');
    // Blanks around "::" are accepted, but the two colons must be adjacent and the group must
    // match in full. Other lines are passed over without a message; had "coach: :debug",
    // "coachx::debug" or the 300-character group been read, M_debug would be true.
    const std::string err = parseText(
        "coach::port 6001\n"
        "player::port 7000\n"
        "port 7001\n"
        "  coach :: team_name grouped\n"
        "coach::use_eye : off\n"
        "coach: :debug\n"
        "coachx::debug\n"
        "coach port 7002\n" +
        long_group + "::debug\n",
        ":=", "coach");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(M_ok);
    EXPECT_EQ(M_port, 6001);
    EXPECT_EQ(M_team_name, "grouped");
    EXPECT_FALSE(M_use_eye);
    EXPECT_FALSE(M_debug);
}

TEST_F(ConfFileParserTest, GroupNameUpTo255CharactersMatches)
{
    const std::string group(255, 'g');
    EXPECT_EQ(parseText(group + "::port 6005\n", ":=", group), "");
    EXPECT_EQ(M_port, 6005);
}

TEST_F(ConfFileParserTest, LaterLineWins)
{
    EXPECT_EQ(parseText("port 1\nport 2\n"), "");
    EXPECT_EQ(M_port, 2);
}

TEST_F(ConfFileParserTest, SurvivesAVeryLongLine)
{
    // The name alone is 1,048,576 characters long, and only its first 64 appear in the message.
    // The value of 100000 characters must arrive whole, since the cut applies to the message and
    // not to the stored text.
    const std::string err = parseText(std::string(1 << 20, 'x') + " 1\nport 6003\n" +
                                      "team_name " + std::string(100000, 'y') + "\n");
    // The unknown name is shown cut short.
    EXPECT_EQ(err, "***ERROR*** ConfFileParser. Unknown name at line 1 name=[" + std::string(64, 'x') + "...]\n");
    EXPECT_EQ(M_port, 6003);
    EXPECT_EQ(M_team_name.size(), 100000u);
}

TEST_F(ConfFileParserTest, ReportsAFileThatCannotBeOpened)
{
    const std::string path = "/nonexistent_dir_for_conf_test/coach.conf";
    ConfFileParser parser(path, ":=", "");
    // The capture starts after construction, so the message compared below has to come from parse.
    CaptureStderr();
    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(GetCapturedStderr(),
              "***ERROR*** ConfFileParser. Failed to open config file [" + path + "]\n");
    EXPECT_EQ(M_port, 6000);
    EXPECT_EQ(M_team_name, "team");
}

TEST_F(ConfFileParserTest, ReportsAReadThatStopsBeforeTheEnd)
{
    // A directory opens as a stream but cannot be read.
    ConfFileParser parser("/tmp", ":=", "");
    CaptureStderr();
    // No line is refused here; a read that ends early is enough for false.
    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(GetCapturedStderr(),
              "***ERROR*** ConfFileParser. Parser did not reach the end of file. [/tmp]\n");
}

}  // namespace
}  // namespace tolmo
