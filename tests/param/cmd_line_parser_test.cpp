/*
 * Checks how a command line becomes option values. The argv constructor turns arguments into a
 * list, parse takes out of that list what a ParamMap knows, and what is left can be read through
 * remainingArgs and positionalArgs. The fixture binds a map to its own members, so the effect of a
 * parse shows in those members. Error text is compared exactly, which requires the stderr capture
 * to be opened before parse and collected right after it.
 */
#include "tolmo/param/cmd_line_parser.h"

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tolmo/param/param_map.h"

namespace tolmo {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using Args = std::list<std::string>;
using Names = std::vector<std::string>;

// Holds only the fixed part of the conversion message; the tests append two spaces and the refused
// text in brackets.
const char* const CAST_ERROR =
    "bad lexical cast: source type value could not be interpreted as target";

// Builds the parser from argv the way main receives it.
CmdLineParser fromArgv(const std::vector<const char*>& args)
{
    // The closing null is stored but not counted: one argument gives a vector of three pointers
    // and an argc of 2. This array is gone when the function returns, so the parser must take what
    // it needs in its constructor.
    std::vector<const char*> argv;
    argv.push_back("sample_coach");
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(nullptr);
    return CmdLineParser(static_cast<int>(argv.size()) - 1, argv.data());
}

// A map with an int "port" and a switch "help" with the short name "h".
class CmdLineParserTest : public testing::Test {
protected:
    CmdLineParserTest()
    {
        // The map is given the addresses of the members, so a successful parse writes straight
        // into them.
        M_map.registrar()("port", "p", &M_port)("help", "h", BoolSwitch(&M_help))
            ("team_name", "t", &M_team_name)("use_eye", "", &M_use_eye);
    }

    // The starting values double as the expected ones where a parse must leave its target alone,
    // as 6000 does for a refused port.
    int M_port = 6000;
    bool M_help = false;
    std::string M_team_name = "team";
    bool M_use_eye = true;
    ParamMap M_map{"Options"};
};

TEST(CmdLineParser, SplitsArgvAtTheFirstEqualSign)
{
    struct Row {
        const char* arg;
        Args expected;
    };
    // The rows that split have a leading dash, a name without quotes before the sign and some text
    // after it. Quotes after the sign do not hinder the split and are kept in the value. A lone
    // "=" is dropped, while an empty argument stays in the list.
    const Row rows[] = {
        {"--port=6001", {"--port", "6001"}},
        {"-p=6001", {"-p", "6001"}},
        {"--team_name=a=b", {"--team_name", "a=b"}},
        {"--team_name=\"a=b\"", {"--team_name", "\"a=b\""}},
        {"--te'am=x", {"--te'am=x"}},
        {"--te\"am=x", {"--te\"am=x"}},
        {"--port=", {"--port="}},
        {"=6001", {"=6001"}},
        {"port=6001", {"port=6001"}},
        {"=", {}},
        {"--port", {"--port"}},
        {"", {""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arg);
        const CmdLineParser parser = fromArgv({row.arg});
        EXPECT_EQ(parser.remainingArgs(), row.expected);
    }
}

TEST(CmdLineParser, KeepsArgvOrderAndSkipsTheProgramName)
{
    const CmdLineParser parser = fromArgv({"a", "--port=1", "=", "-h", "b"});
    EXPECT_EQ(parser.remainingArgs(), (Args{"a", "--port", "1", "-h", "b"}));
}

TEST(CmdLineParser, ToleratesMissingArgv)
{
    EXPECT_TRUE(CmdLineParser(0, nullptr).remainingArgs().empty());
    EXPECT_TRUE(CmdLineParser(3, nullptr).remainingArgs().empty());
    // A null inside the counted range is skipped and does not end the list: index 1 is null, yet
    // index 2 still yields "x".
    const char* argv[] = {"prog", nullptr, "x", nullptr};
    EXPECT_EQ(CmdLineParser(3, argv).remainingArgs(), (Args{"x"}));
}

TEST(CmdLineParser, ListConstructorDoesNotSplit)
{
    const CmdLineParser parser(Args{"--port=6001", "="});
    EXPECT_EQ(parser.remainingArgs(), (Args{"--port=6001", "="}));
}

TEST_F(CmdLineParserTest, ConsumesLongShortAndSwitchOptions)
{
    CmdLineParser parser = fromArgv({"--port=6001", "-h"});
    EXPECT_EQ(parser.remainingArgs(), (Args{"--port", "6001", "-h"}));

    CaptureStderr();
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(M_port, 6001);
    EXPECT_TRUE(M_help);
    EXPECT_TRUE(parser.remainingArgs().empty());
    EXPECT_TRUE(parser.positionalArgs().empty());
    EXPECT_EQ(parser.parsedOptionNames(), (Names{"port", "help"}));
    EXPECT_EQ(parser.count("port"), 1);
    EXPECT_EQ(parser.count("help"), 1);
    // Uses are recorded under the long name whichever form was given, so "-h" counts for "help"
    // and nothing is found under "h".
    EXPECT_EQ(parser.count("h"), 0);
}

TEST_F(CmdLineParserTest, TakesTheNextArgumentAsValueWhateverItLooksLike)
{
    // A leading dash does not stop text from being a value, or negative numbers could not be
    // given. The option use_eye is a plain bool and not a switch, so it takes "off" as its value.
    CmdLineParser parser(Args{"-p", "-5", "--team_name", "--x", "--use_eye", "off"});
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(M_port, -5);
    EXPECT_EQ(M_team_name, "--x");
    EXPECT_FALSE(M_use_eye);
    EXPECT_EQ(parser.parsedOptionNames(), (Names{"port", "team_name", "use_eye"}));
}

TEST_F(CmdLineParserTest, LaterValueWinsAndCountsEveryUse)
{
    CmdLineParser parser(Args{"--port", "1", "-p", "2", "-h", "--help"});
    EXPECT_TRUE(parser.parse(M_map));
    EXPECT_EQ(M_port, 2);
    EXPECT_EQ(parser.count("port"), 2);
    EXPECT_EQ(parser.count("help"), 2);
}

TEST_F(CmdLineParserTest, LeavesValueOptionWithoutValue)
{
    struct Row {
        const char* arg;
        const char* message;
    };
    // The message puts two dashes before the name for both forms, so "-p" is reported as [--p].
    const Row rows[] = {
        {"--port", "***ERROR*** CmdLineParser. No value for [--port]\n"},
        {"-p", "***ERROR*** CmdLineParser. No value for [--p]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arg);
        // The switch in front shows that arguments before the faulty one are still consumed. A new
        // parser for each row keeps error counts and recorded names from adding up.
        CmdLineParser parser(Args{"-h", row.arg});
        CaptureStderr();
        EXPECT_FALSE(parser.parse(M_map));
        EXPECT_EQ(GetCapturedStderr(), row.message);
        EXPECT_EQ(parser.remainingArgs(), (Args{row.arg}));
        EXPECT_EQ(parser.errorCount(), 1);
        EXPECT_TRUE(parser.positionalArgs().empty());
        EXPECT_EQ(M_port, 6000);
        EXPECT_EQ(parser.parsedOptionNames(), (Names{"help"}));
    }
}

TEST_F(CmdLineParserTest, ExaminesARefusedValueAsAnArgumentOfItsOwn)
{
    // The int option refuses "-h", which then stays in the list and is examined next as a switch.
    // Only "--port" is left over, and the whole sequence counts as one error.
    CmdLineParser parser(Args{"--port", "-h"});
    CaptureStderr();
    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(GetCapturedStderr(),
              std::string(CAST_ERROR) + "  [-h]\n"
              "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[-h]\n");
    EXPECT_TRUE(M_help);
    EXPECT_EQ(M_port, 6000);
    EXPECT_EQ(parser.remainingArgs(), (Args{"--port"}));
    EXPECT_EQ(parser.errorCount(), 1);
    EXPECT_EQ(parser.parsedOptionNames(), (Names{"help"}));
}

TEST_F(CmdLineParserTest, ReportsARefusedValueByTheNameGiven)
{
    CmdLineParser parser(Args{"-p", "x1"});
    CaptureStderr();
    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(GetCapturedStderr(),
              std::string(CAST_ERROR) + "  [x1]\n"
              "***ERROR*** CmdLineParser. Invalid value. name=[p] value=[x1]\n");
    EXPECT_EQ(parser.remainingArgs(), (Args{"-p", "x1"}));
    EXPECT_EQ(parser.errorCount(), 1);
    EXPECT_EQ(parser.positionalArgs(), (Names{"x1"}));
}

TEST_F(CmdLineParserTest, LeavesUnknownOptionsAndPositionalArguments)
{
    // A single "-" counts as positional, whereas "--" is an option with an empty name. Parsing
    // goes on after it, so the later "-h" still takes effect.
    CmdLineParser parser(Args{"-", "word", "--unknown", "-x", "--", "-h", "last"});
    CaptureStderr();
    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(GetCapturedStderr(), "***ERROR*** CmdLineParser. Empty parameter name\n");
    EXPECT_TRUE(M_help);
    EXPECT_EQ(parser.remainingArgs(), (Args{"-", "word", "--unknown", "-x", "--", "last"}));
    EXPECT_EQ(parser.positionalArgs(), (Names{"-", "word", "last"}));
    // Only "--" is a refusal: what the map does not know is left to the caller.
    EXPECT_EQ(parser.errorCount(), 1);

    std::ostringstream os;
    parser.print(os);
    EXPECT_EQ(os.str(), "- word --unknown -x -- last ");
}

TEST_F(CmdLineParserTest, SecondMapSeesOnlyWhatTheFirstLeft)
{
    bool verbose = false;
    ParamMap system_map("System options");
    system_map.registrar()("verbose", "", BoolSwitch(&verbose));

    CmdLineParser parser = fromArgv({"--port=7000", "--verbose", "extra"});
    // The result is false although errorCount is still 0 at the end: leftover arguments are enough
    // to prevent true.
    EXPECT_FALSE(parser.parse(system_map));
    EXPECT_TRUE(verbose);
    EXPECT_EQ(parser.remainingArgs(), (Args{"--port", "7000", "extra"}));
    // The value 7000 is listed as positional while its option is unknown to the map, and it leaves
    // the list once the second map consumes the pair.
    EXPECT_EQ(parser.positionalArgs(), (Names{"7000", "extra"}));

    EXPECT_FALSE(parser.parse(M_map));
    EXPECT_EQ(M_port, 7000);
    EXPECT_EQ(parser.remainingArgs(), (Args{"extra"}));
    EXPECT_EQ(parser.positionalArgs(), (Names{"extra"}));
    // Recorded names add up over both parse calls, in the order of consumption.
    EXPECT_EQ(parser.parsedOptionNames(), (Names{"verbose", "port"}));
    EXPECT_EQ(parser.errorCount(), 0);
}

TEST_F(CmdLineParserTest, EmptyArgumentListParsesToTrue)
{
    CmdLineParser parser = fromArgv({});
    EXPECT_TRUE(parser.parse(M_map));
    std::ostringstream os;
    parser.print(os);
    EXPECT_EQ(os.str(), "");
}

}  // namespace
}  // namespace tolmo
