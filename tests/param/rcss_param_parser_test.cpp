/*
 * Checks how a server parameter message is split into a group name and a list of name and value
 * texts, and how that list is then applied to registered variables. The constructor does the
 * reading and prints its complaints to stderr, so tests of bad messages start capturing before
 * they build the parser. A later call to parse takes the stored pairs to a ParamMap, which writes
 * the converted values through the pointers registered with it.
 */
#include "tolmo/param/rcss_param_parser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tolmo/param/param_map.h"

namespace tolmo {
namespace {

using Pairs = std::vector<RCSSParamParser::StringPair>;

// Captured stderr is compared as a whole, so the space that ends this prefix counts.
const std::string kErrorHead = "***ERROR*** RCSSParamParser. ";

TEST(RCSSParamParser, ReadsGroupNameAndPairsInMessageOrder)
{
    // One pair follows its neighbour directly and the next comes after a space; both must read
    // alike. Values are still text at this stage.
    RCSSParamParser parser("(server_param (goal_width 14.02)(half_time 300) (synch_mode 1))");
    EXPECT_EQ(parser.groupName(), "server_param");
    EXPECT_EQ(parser.params(),
              (Pairs{ { "goal_width", "14.02" }, { "half_time", "300" }, { "synch_mode", "1" } }));
}

TEST(RCSSParamParser, ReadsQuotedValues)
{
    struct Row {
        const char* msg;
        Pairs expected;
    };
    const Row rows[] = {
        // Double quotes keep spaces and parentheses and are removed.
        { "(server_param (team_l_start \"a (b) c\")(port 6000))",
          { { "team_l_start", "a (b) c" }, { "port", "6000" } } },
        // An empty quoted text.
        { "(server_param (team_r_start \"\"))", { { "team_r_start", "" } } },
        // Inside double quotes the value ends at the next quote, escaped or not.
        { "(p (name \"a\\\"b\") (port 1))", { { "name", "a\\" }, { "port", "1" } } },
        // Single quotes are not special while reading: the value ends at ")".
        { "(p (name 'a)b')(port 1))", { { "name", "'a" }, { "port", "1" } } },
        // A whole value in single quotes loses them and gets its quotes back.
        { "(p (name 'it\\'s'))", { { "name", "it's" } } },
        // Two spaces leave a leading space in the value.
        { "(p (goal_width  14.02))", { { "goal_width", " 14.02" } } },
    };
    // Text left between the end of a value and the next pair is passed over. In the row with the
    // escaped quote the value stops after the backslash, the remaining b") is skipped, and port is
    // still read.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        RCSSParamParser parser(row.msg);
        EXPECT_EQ(parser.params(), row.expected);
    }
}

// Quotes go only when the same kind stands at both ends, and a lone quote character does not count
// as its own partner. Inside, a backslash is dropped only before the enclosing kind: \' becomes '
// within single quotes but stays \' within double quotes.
TEST(RCSSParamParser, CleanStringRemovesEnclosingQuotesOnly)
{
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        { "", "" },
        { "'", "'" },
        { "\"", "\"" },
        { "''", "" },
        { "'abc'", "abc" },
        { "'a\\'b\\'c'", "a'b'c" },
        { "\"a\\\"b\"", "a\"b" },
        { "\"a\\'b\"", "a\\'b" },
        { "'a", "'a" },
        { "a'", "a'" },
        { "'a\"", "'a\"" },
        { "plain", "plain" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(RCSSParamParser::cleanString(row.in), row.out);
    }
}

// A fault late in the message also discards the pairs read before it: (a 1) is complete in two of
// the rows, yet params() must be empty.
TEST(RCSSParamParser, MalformedMessagesKeepNoPairAndNameTheFault)
{
    struct Row {
        std::string msg;
        std::string error;
    };
    const std::vector<Row> rows = {
        { "", "Failed to parse parameter type name. " },
        { "   ", "Failed to parse parameter type name. " },
        { "server_param (goal_width 1)", "Failed to parse parameter type name. " },
        { "( ", "Failed to parse parameter type name. " },
        { "(server_param (goal_width", "Failed to parse parameter name. " },
        { "(server_param (a 1)(goal_width", "Failed to parse parameter name. " },
        { "(server_param (goal_width 14.02", "Failed to parse parameter value for [goal_width] in " },
        { "(server_param (a 1)(b 2", "Failed to parse parameter value for [b] in " },
        { "(server_param (team_l_start \"abc)", "Failed to parse string parameter value for [team_l_start] in " },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        // Capturing has to start before the constructor runs, because the fault is reported there.
        testing::internal::CaptureStderr();
        RCSSParamParser parser(row.msg);
        // This ends the capture, so whatever parse prints further down is not compared.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, kErrorHead + row.error + row.msg + "\n");
        EXPECT_TRUE(parser.params().empty());

        int port = 7;
        ParamMap map("test");
        // The name a is the one that the rows with a complete first pair carry. Had that pair
        // survived the fault, parse would turn port from 7 into 1.
        map.registrar()("a", "", &port);
        EXPECT_FALSE(parser.parse(map));
        EXPECT_EQ(port, 7);
    }
}

TEST(RCSSParamParser, NullMessageReadsAsEmpty)
{
    testing::internal::CaptureStderr();
    // The cast passes a null of type const char*, the type of an ordinary message text. The error
    // line then ends in an empty message, which leaves its trailing space before the newline.
    RCSSParamParser parser(static_cast<const char*>(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              kErrorHead + "Failed to parse parameter type name. \n");
    EXPECT_TRUE(parser.params().empty());
}

TEST(RCSSParamParser, LongGroupNameIsCutAt31Characters)
{
    // The 9 characters beyond the limit must still be consumed, or the pair after the name would
    // not be found.
    const std::string name(40, 'g');
    RCSSParamParser parser("(" + name + " (port 6000))");
    EXPECT_EQ(parser.groupName(), std::string(31, 'g'));
    EXPECT_EQ(parser.params(), (Pairs{ { "port", "6000" } }));
}

TEST(RCSSParamParser, ReadsOnlyTheGivenLength)
{
    // The message is not terminated where the view ends.
    const char buffer[] = "(server_param (port 6000)(goal_width 14.02)";
    // The 25 characters are the 14 of the head with its space and the 11 of (port 6000). Reading
    // one pair further would add goal_width. The group's own closing parenthesis is absent from
    // the view, and the pair is kept all the same.
    RCSSParamParser parser(std::string_view(buffer, 25));
    EXPECT_EQ(parser.params(), (Pairs{ { "port", "6000" } }));
}

TEST(RCSSParamParser, HeadOnlyMessageGivesNoPairWithoutMessage)
{
    // The capture spans both construction and parse: neither may print, although parse returns
    // false for want of pairs.
    testing::internal::CaptureStderr();
    RCSSParamParser parser("(server_param)");
    int port = 1;
    ParamMap map("test");
    map.registrar()("port", "", &port);
    EXPECT_FALSE(parser.parse(map));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(parser.params().empty());
}

TEST(RCSSParamParser, ParseAppliesKnownPairsAndReportsTheRest)
{
    int port = 1;
    double goal_width = 1.0;
    std::string team;
    bool synch = false;
    ParamMap map("test");
    map.registrar()("port", "", &port)("goal_width", "", &goal_width)("team_l_start", "", &team)(
        "synch_mode", "", &synch);

    RCSSParamParser parser(
        "(server_param (goal_width 14.5)(no_such_param 3)(port x)(team_l_start \"a b\")"
        "(goal_width  2)(synch_mode 1))");
    // Reading this message is not under test here; only what parse prints is captured.
    testing::internal::CaptureStderr();
    // One applied pair is enough for true, even though three others are refused.
    EXPECT_TRUE(parser.parse(map));
    // Complaints follow message order. An unknown name gives one line, while a value that fails
    // conversion gives the cast's line first and then the parser's.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              kErrorHead + "unknown parameter name or invalid value. name=[no_such_param] value=[3]\n"
              "bad lexical cast: source type value could not be interpreted as target  [x]\n"
              + kErrorHead + "unknown parameter name or invalid value. name=[port] value=[x]\n"
              "bad lexical cast: source type value could not be interpreted as target  [ 2]\n"
              + kErrorHead + "unknown parameter name or invalid value. name=[goal_width] value=[ 2]\n");
    // The second goal_width is refused for its leading space, so the 14.5 applied earlier stays.
    // In the same way port keeps its initial 1.
    EXPECT_EQ(goal_width, 14.5);
    EXPECT_EQ(port, 1);
    EXPECT_EQ(team, "a b");
    EXPECT_TRUE(synch);
}

}  // namespace
}  // namespace tolmo
