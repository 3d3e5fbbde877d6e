/*
 * Tests how TeamGraphic cuts an XPM picture into 8 x 8 tiles, prints them as coach commands and
 * rebuilds a picture from the tile messages a server forwards. Pictures come in as string arrays,
 * as files or as messages, and the helpers capture stderr so that the exact error text can be
 * compared too. Truncated and random input is run through the file reader and the message parser.
 * The last tests send the real team logo through the whole path, checking its commands against a
 * separate model of the server's rules and parsing them back.
 */
#include "tolmo/common/team_graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/random_text.h"
#include "tests/support/temp_file.h"
#include "tolmo/common/team_logo.h"

namespace tolmo {
namespace {

using Index = TeamGraphic::Index;

const char* const RED = "a c #FF0000";
const char* const BLUE = "b c #0000FF";

// Compared character by character with what the class writes, so the spelling has to match it. The
// data and the file errors share this part, and each adds its own last line about characters per
// pixel.
const std::string UNSUPPORTED_LIMITS =
    "\n  Width must be 8 x N and less then equal 256"
    "\n  Height must be 8 x N and less then equel 64"
    "\n  The number of color must be less than equal 256";

// What a call returned, together with all it wrote to stderr meanwhile.
struct Result {
    bool ok;
    std::string err;
};

// XPM data: the values line, the colour lines and `height` rows, each row
// made by `pixel(x, y)`.
template <typename Pixel>
std::vector<std::string> makeXpm(int width, int height, const std::vector<std::string>& colors, Pixel pixel)
{
    std::vector<std::string> xpm;
    // The final 1 is the characters per pixel, so `pixel` has to return a single character. With
    // two colours and 8 rows the result has 1 + 2 + 8 = 11 entries: values at 0, colours at 1 and
    // 2, rows from 3 to 10.
    xpm.push_back(std::to_string(width) + " " + std::to_string(height) + " "
                  + std::to_string(colors.size()) + " 1");
    xpm.insert(xpm.end(), colors.begin(), colors.end());
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += pixel(x, y);
        }
        xpm.push_back(row);
    }
    return xpm;
}

std::vector<std::string> solidXpm(int width, int height)
{
    return makeXpm(width, height, {RED}, [](int, int) { return 'a'; });
}

// The pointers borrow from `strings`, which has to outlive them and stay unchanged while they are
// used.
std::vector<const char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<const char*> p;
    for (const std::string& s : strings) p.push_back(s.c_str());
    return p;
}

// Callers pass temporary strings and read the graphic afterwards, so these tests also rely on the
// graphic keeping its own copies.
Result create(TeamGraphic& g, const std::vector<std::string>& xpm)
{
    const std::vector<const char*> p = pointers(xpm);
    testing::internal::CaptureStderr();
    const bool ok = g.createXpmTiles(p.data(), p.size());
    // Fetching the text also ends the capture. A new capture can only start after that, so each
    // start needs exactly one fetch.
    return {ok, testing::internal::GetCapturedStderr()};
}

// The strings as an XPM file written by an image editor.
std::string xpmFileText(const std::vector<std::string>& strings)
{
    std::string text = "/* XPM */\nstatic char * picture_xpm[] = {\n";
    for (std::size_t i = 0; i < strings.size(); ++i) {
        text += "\"" + strings[i] + "\"" + (i + 1 < strings.size() ? ",\n" : "\n");
    }
    return text + "};\n";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a `to` that contains `from` does not loop.
    // `from` must not be empty, as an empty string would be found again without end.
    for (std::string::size_type i = text.find(from); i != std::string::npos; i = text.find(from, i + to.size())) {
        text.replace(i, from.size(), to);
    }
    return text;
}

// Reads `text` from a file; the file's path reads "PATH" in the errors.
Result readText(TeamGraphic& g, const test::TempFile& file, const std::string& text)
{
    test::writeFile(file.path(), text);
    testing::internal::CaptureStderr();
    const bool ok = g.readXpmFile(file.path().c_str());
    // The temporary path is not known beforehand, so it is replaced to let the expected texts be
    // constants.
    return {ok, replaceAll(testing::internal::GetCapturedStderr(), file.path(), "PATH")};
}

// One line for each tile, in key order. Two pictures whose printed texts are equal have the same
// tiles, so the tests use this text to compare them.
std::string printed(const TeamGraphic& g)
{
    std::ostringstream os;
    g.print(os);
    return os.str();
}

std::string tileText(const TeamGraphic::XpmTile& tile)
{
    std::ostringstream os;
    tile.print(os);
    return os.str();
}

// Keys come in ascending order, compared by x first and then by y: (0, 1) stands before (1, 0).
std::vector<Index> keysOf(const TeamGraphic& g)
{
    std::vector<Index> keys;
    for (const auto& entry : g.tiles()) keys.push_back(entry.first);
    return keys;
}

// A tile message as the server forwards it, made from a printed tile line.
std::string serverForm(const std::string& printed_line, char side = 'l')
{
    // The printed line brings its own parentheses: "(0 0 ...)" becomes "(team_graphic_l (0 0
    // ...))".
    return std::string("(team_graphic_") + side + " " + printed_line + ")";
}

std::string tileMessage(const std::string& body)
{
    // The location is fixed at (0, 0), so the tests using this vary only the XPM strings behind
    // it.
    return "(team_graphic_l (0 0 " + body + "))";
}

std::string quoted(const std::string& s, int times = 1)
{
    std::string out;
    // Each string gets a leading blank, so the result can be appended straight to another string.
    // Nothing is escaped, which means a quote inside `s` would end the string early.
    for (int i = 0; i < times; ++i) out += " \"" + s + "\"";
    return out;
}

Result parse(TeamGraphic& g, const std::string& msg)
{
    testing::internal::CaptureStderr();
    const bool ok = g.parse(msg.c_str());
    return {ok, testing::internal::GetCapturedStderr()};
}

int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(TeamGraphic, StartsEmptyAndClearsBackToEmpty)
{
    TeamGraphic g;
    EXPECT_EQ(0, g.width());
    EXPECT_EQ(0, g.height());
    // An empty graphic reports one character per pixel, not 0, and clear returns to that value as
    // well.
    EXPECT_EQ(1, g.cpp());
    EXPECT_FALSE(g.isValid());
    EXPECT_EQ("", printed(g));

    // Filled first, so that the checks after clear can tell a real reset from a graphic that never
    // held anything.
    ASSERT_TRUE(create(g, solidXpm(16, 8)).ok);
    ASSERT_TRUE(g.isValid());
    g.clear();
    EXPECT_EQ(0, g.width());
    EXPECT_EQ(0, g.height());
    EXPECT_EQ(1, g.cpp());
    EXPECT_TRUE(g.colors().empty());
    EXPECT_TRUE(g.tiles().empty());
    EXPECT_FALSE(g.isValid());
}

TEST(TeamGraphic, SixteenByEightGivesTwoTiles)
{
    TeamGraphic g;
    // The diagonal x == y lies wholly in the left tile, since y ends at 7 and the right tile
    // begins at x = 8.
    const Result r = create(g, makeXpm(16, 8, {RED, BLUE}, [](int x, int y) { return x == y ? 'b' : 'a'; }));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_EQ(16, g.width());
    EXPECT_EQ(8, g.height());
    // Keys count tiles, not pixels: the tile starting at pixel 8 is (1, 0).
    EXPECT_EQ((std::vector<Index>{{0, 0}, {1, 0}}), keysOf(g));

    const TeamGraphic::XpmTile& left = *g.tiles().at({0, 0});
    EXPECT_EQ(8, left.width());
    EXPECT_EQ(8, left.height());
    EXPECT_EQ(1, left.cpp());
    // An ASSERT, because the lines below index into the rows and would read past the end if some
    // were absent.
    ASSERT_EQ(8u, left.lines().size());
    EXPECT_EQ("baaaaaaa", left.lines()[0]);
    EXPECT_EQ("aaaaaaab", left.lines()[7]);
    for (const std::string& line : g.tiles().at({1, 0})->lines()) EXPECT_EQ("aaaaaaaa", line);
    EXPECT_TRUE(g.isValid());
}

TEST(TeamGraphic, LargestPictureGivesEveryTile)
{
    TeamGraphic g;
    // 256 / 8 = 32 columns and 64 / 8 = 8 rows make 256 tiles, the last of them at (31, 7).
    ASSERT_TRUE(create(g, solidXpm(256, 64)).ok);
    EXPECT_EQ(256u, g.tiles().size());
    EXPECT_EQ(Index(31, 7), g.tiles().rbegin()->first);
    EXPECT_TRUE(g.isValid());
}

// A colour used only in the right half is listed in the right tile only; a
// tile lists its colours in the picture's order, sharing the picture's lines.
TEST(TeamGraphic, TileListsOnlyTheColoursItUses)
{
    const std::string green = "c c #00FF00";  // used nowhere
    TeamGraphic g;
    ASSERT_TRUE(create(g, makeXpm(16, 8, {BLUE, green, RED}, [](int x, int y) {
                           // Pixel (12, 3) falls into tile (12 / 8, 3 / 8) = (1, 0), so only the
                           // right tile needs blue.
                           return (x == 12 && y == 3) ? 'b' : 'a';
                       })).ok);
    ASSERT_EQ(3u, g.colors().size());

    const TeamGraphic::XpmTile& left = *g.tiles().at({0, 0});
    const TeamGraphic::XpmTile& right = *g.tiles().at({1, 0});
    ASSERT_EQ(1u, left.colors().size());
    // This compares the text, while the later checks against g.colors()[2] compare pointers and so
    // prove that the line is shared.
    EXPECT_EQ(RED, *left.colors()[0]);
    ASSERT_EQ(2u, right.colors().size());
    EXPECT_EQ(BLUE, *right.colors()[0]);
    EXPECT_EQ(RED, *right.colors()[1]);
    EXPECT_EQ(g.colors()[2], right.colors()[1]);  // the same shared line
    EXPECT_EQ(g.colors()[2], g.findColor(RED));
    EXPECT_EQ(nullptr, g.findColor("d c #000000"));

    // A result of 0 from rfind means that the text begins with this part and does not contain it
    // again further on. The colour count in the values line is the tile's own, 1 here and 2 for
    // the right tile, not the picture's 3.
    EXPECT_EQ(0u, tileText(left).rfind("\"8 8 1 1\" \"a c #FF0000\" \"aaaaaaaa\""));
    EXPECT_EQ(0u, tileText(right).rfind("\"8 8 2 1\" \"b c #0000FF\" \"a c #FF0000\" \"aaaaaaaa\""));
}

TEST(TeamGraphic, PrintsTilesAndTileCommandsExactly)
{
    TeamGraphic g;
    // Only the upper eight rows use blue, so the two tiles differ in their colour count, their
    // colour lines and their rows.
    ASSERT_TRUE(create(g, makeXpm(8, 16, {RED, BLUE}, [](int x, int y) {
                           return (y < 8 && x % 2 == 1) ? 'b' : 'a';
                       })).ok);

    const std::string top = "\"8 8 2 1\" \"a c #FF0000\" \"b c #0000FF\"" + quoted("abababab", 8);
    const std::string bottom = "\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 8);
    EXPECT_EQ("(0 0 " + top + ")\n(0 1 " + bottom + ")\n", printed(g));
    // The outgoing command has no side suffix, unlike the forwarded messages with _l or _r. A
    // location without a tile, negative ones included, gives an empty string instead of an error.
    EXPECT_EQ("(team_graphic (0 1 " + bottom + "))", g.tileCommand(0, 1));
    EXPECT_EQ("", g.tileCommand(1, 0));
    EXPECT_EQ("", g.tileCommand(-1, 0));
}

TEST(TeamGraphic, RefusesUnsupportedOrIllegalData)
{
    const std::string header = "Illegal xpm header line [";
    const std::string unsupported = "Unsupported xpm data. \n  width=";
    struct Row {
        const char* values;
        std::string expected;  // the start of the error
    };
    // Numbers that can be read but break a limit are called unsupported: 264 is a multiple of 8
    // but over 256, and 12 is within the limit but no multiple of 8. A value that is zero,
    // negative, absent, not a number or too big for an int makes the header itself illegal.
    const Row rows[] = {
        {"264 8 1 1", unsupported + "264 height=8 nr_colors=1 cpp=1"},
        {"12 8 1 1", unsupported + "12 height=8"},
        {"8 72 1 1", unsupported + "8 height=72"},
        {"8 12 1 1", unsupported + "8 height=12"},
        {"8 8 257 1", unsupported + "8 height=8 nr_colors=257"},
        {"8 8 1 2", unsupported + "8 height=8 nr_colors=1 cpp=2"},
        {"0 8 1 1", header + "0 8 1 1]\n"},
        {"8 8 0 1", header + "8 8 0 1]\n"},
        {"-8 8 1 1", header + "-8 8 1 1]\n"},
        {"8 8 1", header + "8 8 1]\n"},
        {"8 x 1 1", header + "8 x 1 1]\n"},
        {"99999999999 8 1 1", header + "99999999999 8 1 1]\n"},
        {"", header + "]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.values);
        TeamGraphic g;
        ASSERT_TRUE(create(g, solidXpm(16, 8)).ok);
        std::vector<std::string> xpm = solidXpm(16, 8);
        // Only the values line changes; the colours and rows stay those of a good 16 x 8 picture,
        // so the refusal has to come from this line.
        xpm[0] = row.values;
        const Result r = create(g, xpm);
        EXPECT_FALSE(r.ok);
        // Checks just the start of the message. The full text, limits included, is compared once
        // below.
        EXPECT_EQ(0u, r.err.rfind(row.expected)) << r.err;
        // The picture read before is kept.
        EXPECT_EQ(16, g.width());
        EXPECT_EQ(2u, g.tiles().size());
    }

    TeamGraphic g;
    const Result r = create(g, solidXpm(264, 8));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ("Unsupported xpm data. \n  width=264 height=8 nr_colors=1 cpp=1" + UNSUPPORTED_LIMITS
                  + "\n  And, characters per pixel must be 1.\n",
              r.err);
}

TEST(TeamGraphic, RefusesMissingColoursAndBadRows)
{
    const std::string colours = "Illegal xpm data. The number of color is not valid.\n";
    const std::string format = "Illegal xpm data format.\n";
    const std::vector<std::string> good = makeXpm(16, 8, {RED, BLUE}, [](int, int) { return 'a'; });
    struct Row {
        const char* name;
        int index;          // the entry changed, -1 for none
        const char* value;  // its new text, null for a null entry
        std::size_t count;  // entries offered
        std::string expected;
    };
    // The good data has 11 entries: index 2 is the second colour, 5 the third row and 10 the last
    // row. A count of 2 leaves one of the two announced colours, and a count of 10 loses the last
    // row.
    const Row rows[] = {
        {"null colour", 2, nullptr, good.size(), colours},
        {"colours cut off", -1, "", 2, colours},
        {"short row", 5, "aaaaaaaaaaaaaaa", good.size(), format},
        {"long row", 10, "aaaaaaaaaaaaaaaaa", good.size(), format},
        {"null row", 10, nullptr, good.size(), format},
        {"rows cut off", -1, "", good.size() - 1, format},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> p = pointers(good);
        // Only the pointer is replaced, so `good` stays intact for the next case.
        if (row.index >= 0) p[static_cast<std::size_t>(row.index)] = row.value;
        TeamGraphic g;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(g.createXpmTiles(p.data(), row.count));
        EXPECT_EQ(row.expected, testing::internal::GetCapturedStderr());
        EXPECT_TRUE(g.tiles().empty());
    }

    // Without a count, a null entry ends the data.
    std::vector<const char*> p = pointers(good);
    // Keeps the values line, both colours and three of the eight rows. The null that follows falls
    // where the fourth row belongs, so the error is about the format, not the colours.
    p.resize(6);
    p.push_back(nullptr);
    TeamGraphic g;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g.createXpmTiles(p.data()));
    EXPECT_EQ(format, testing::internal::GetCapturedStderr());
    EXPECT_FALSE(g.createXpmTiles(nullptr));
}

TEST(TeamGraphic, ReadsXpmFileIgnoringCommentsWithoutQuotes)
{
    const std::vector<std::string> xpm = makeXpm(16, 16, {RED, BLUE}, [](int x, int y) {
        return (x + y) % 3 == 0 ? 'b' : 'a';
    });
    TeamGraphic from_data;
    ASSERT_TRUE(create(from_data, xpm).ok);

    // The comments hold an apostrophe but no double quote, because the reader finds its strings by
    // their double quotes.
    std::string commented = "/* XPM */\n// the team's picture\nstatic char *pic[] = {\n/* values */\n";
    for (std::size_t i = 0; i < xpm.size(); ++i) {
        // Here the last string has a comma and a comment behind it too, which the reader has to
        // pass over just like those between strings.
        commented += "\"" + xpm[i] + "\", /* line " + std::to_string(i) + " */\n";
    }
    commented += "/* end, no more strings */ };\n";

    const test::TempFile file("team_graphic");
    for (const std::string& text : {xpmFileText(xpm), commented}) {
        SCOPED_TRACE(text);
        TeamGraphic g;
        const Result r = readText(g, file, text);
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ("", r.err);
        EXPECT_EQ(printed(from_data), printed(g));
        EXPECT_EQ(16, g.height());
        EXPECT_EQ(2u, g.colors().size());
    }
}

TEST(TeamGraphic, ReaderReportsEachFaultWithItsLineNumber)
{
    const std::string unsupported = "team_graphic 127: (read_xpm_header) Unsupported xpm data. [";
    // The file reader ends its limits with a wording other than that of createXpmTiles, so this
    // tail cannot be shared.
    const std::string limits = UNSUPPORTED_LIMITS + "\n  And, cpp(characters per pixel) must be 1.\n";
    const std::string rows8 = quoted("aaaaaaaa", 8);
    struct Row {
        std::string text;
        std::string expected;  // before "Illegal xpm file [PATH]"
    };
    // The number in a message goes with the kind of fault: 104 for a values line that could not be
    // read, 114 for one without four numbers, 127 for values outside the limits, 164 for a colour
    // and 194 for a row. An unclosed string is reported with what was read of it, as in [16 8 1].
    // Unlike createXpmTiles, the reader counts zero and negative sizes as unsupported, not as an
    // illegal header.
    const Row rows[] = {
        {"", "team_graphic 104: (read_xpm_header) could not read xpm line. []\n"},
        {"/* XPM */ static char *x[] = {};", "team_graphic 104: (read_xpm_header) could not read xpm line. []\n"},
        {"\"16 8 1", "team_graphic 104: (read_xpm_header) could not read xpm line. [16 8 1]\n"},
        {"\"16 x 1 1\"", "team_graphic 114: (read_xpm_header) Illegal xpm header [16 x 1 1]\n"},
        {"\"16 8 1\"", "team_graphic 114: (read_xpm_header) Illegal xpm header [16 8 1]\n"},
        {"\"264 8 1 1\"", unsupported + "264 8 1 1]\n width=264 height=8 nr_colors=1 cpp=1" + limits},
        {"\"12 8 1 1\"", unsupported + "12 8 1 1]\n width=12 height=8 nr_colors=1 cpp=1" + limits},
        {"\"8 72 1 1\"", unsupported + "8 72 1 1]\n width=8 height=72 nr_colors=1 cpp=1" + limits},
        {"\"8 8 0 1\"", unsupported + "8 8 0 1]\n width=8 height=8 nr_colors=0 cpp=1" + limits},
        {"\"8 8 300 1\"", unsupported + "8 8 300 1]\n width=8 height=8 nr_colors=300 cpp=1" + limits},
        {"\"8 8 1 2\"", unsupported + "8 8 1 2]\n width=8 height=8 nr_colors=1 cpp=2" + limits},
        {"\"0 8 1 1\"", unsupported + "0 8 1 1]\n width=0 height=8 nr_colors=1 cpp=1" + limits},
        {"\"8 -8 1 1\"", unsupported + "8 -8 1 1]\n width=8 height=-8 nr_colors=1 cpp=1" + limits},
        {"\"8 8 1 1\" \"\"" + rows8, "team_graphic 164: (read_xpm_colors) Illegal xpm color []\n"},
        {"\"8 8 2 1\" \"a c #FF0000\"", "team_graphic 164: (read_xpm_colors) Illegal xpm color []\n"},
        {"\"8 8 2 1\" \"a c #FF0000\" \"b c #00",
         "team_graphic 164: (read_xpm_colors) Illegal xpm color [b c #00]\n"},
        {"\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 7),
         "team_graphic 194: (read_xpm_body) Illegal xpm line []\n"},
        {"\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 3) + quoted("aaaa") + quoted("aaaaaaaa", 4),
         "team_graphic 194: (read_xpm_body) Illegal xpm line [aaaa]\n"},
        {"\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaaa") + quoted("aaaaaaaa", 7),
         "team_graphic 194: (read_xpm_body) Illegal xpm line [aaaaaaaaa]\n"},
    };
    const test::TempFile file("team_graphic");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TeamGraphic g;
        const Result r = readText(g, file, row.text);
        EXPECT_FALSE(r.ok);
        // Two messages in a fixed order: first the one for the fault, then the one naming the
        // file.
        EXPECT_EQ(row.expected + "Illegal xpm file [PATH]\n", r.err);
        EXPECT_TRUE(g.tiles().empty());
    }

    // A NUL inside a row passes the reader but not the tiling.
    TeamGraphic g;
    // The explicit length of 8 keeps the NUL and what follows it; without it the string would end
    // after "aaa".
    Result r = readText(g, file, "\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 7)
                                     + quoted(std::string("aaa\0aaaa", 8)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ("Illegal xpm data format.\n", r.err);

    // The temporary file exists, so a longer name beside it is used to get a path that cannot be
    // opened.
    const std::string missing = file.path() + ".missing";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g.readXpmFile(missing.c_str()));
    EXPECT_EQ("Could not open the xpm file [" + missing + "]\n", testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    // A null path fails like a file that cannot be opened, and shows as an empty name.
    EXPECT_FALSE(g.readXpmFile(nullptr));
    EXPECT_EQ("Could not open the xpm file []\n", testing::internal::GetCapturedStderr());
}

// The server reads at most 8192 bytes of a datagram, its NUL included, and
// a quoted string of at most 8191 characters; it takes a tile whose pixels
// have no colour but shows colours that do not exist. A picture with any
// of these could never show as drawn (or would bring the server down): it
// is refused whole, with the file and the line.
TEST(TeamGraphic, RefusesWhatTheServerCouldNeverTake)
{
    // One tile of one colour: the command is 121 characters besides the
    // colour line; this colour makes it 8191, and 8192 bytes with its NUL.
    const std::string largest = "a c #" + std::string(8070 - 5, 'F');
    // Beside the red line (14 more): a command of 8192 characters.
    const std::string over = "b c #" + std::string(8057 - 5, '0');
    struct Row {
        const char* name;
        std::vector<std::string> xpm;
        std::string file_error;  // reading it as a file
        std::string data_error;  // tiling it as data
    };
    const Row cases[] = {
        {"the largest tile", makeXpm(8, 8, {largest}, [](int, int) { return 'a'; }), "", ""},
        {"a colour line longer than the server reads",
         makeXpm(16, 8, {RED, "b c #" + std::string(8200, '0')}, [](int, int) { return 'a'; }),
         "Illegal xpm file [PATH] line 5: a colour line of 8205 characters, longer than the 8191 the server"
         " reads [b c #000000000000000 ...]\n",
         "Illegal xpm data [entry 2]: a colour line of 8205 characters, longer than the 8191 the server reads"
         " [b c #000000000000000 ...]\n"},
        {"a tile whose command is too long",
         makeXpm(16, 16, {RED, over}, [](int x, int y) { return x == 9 && y == 12 ? 'b' : 'a'; }),
         "Illegal xpm file [PATH] line 14: tile (1, 1), its rows from this line, needs a command of 8192"
         " characters and its NUL, longer than the 8192 bytes the server reads [(team_graphic (1 1 ...]\n",
         "Illegal xpm data [entry 11]: tile (1, 1), its rows from this entry, needs a command of 8192"
         " characters and its NUL, longer than the 8192 bytes the server reads [(team_graphic (1 1 ...]\n"},
        {"a pixel without a colour",
         makeXpm(16, 8, {RED, BLUE}, [](int x, int y) { return x == 3 && y == 2 ? '?' : x == y ? 'b' : 'a'; }),
         "Illegal xpm file [PATH] line 8: pixel '?' at column 4 has no colour line [aab?aaaaaaaaaaaa]\n",
         "Illegal xpm data [entry 5]: pixel '?' at column 4 has no colour line [aab?aaaaaaaaaaaa]\n"},
        {"an unprintable pixel without a colour",
         makeXpm(8, 8, {RED}, [](int x, int y) { return x == 0 && y == 7 ? '\t' : 'a'; }),
         "Illegal xpm file [PATH] line 12: pixel 0x09 at column 1 has no colour line [?aaaaaaa]\n",
         "Illegal xpm data [entry 9]: pixel 0x09 at column 1 has no colour line [?aaaaaaa]\n"},
    };
    const test::TempFile file("team_graphic");
    for (const Row& row : cases) {
        SCOPED_TRACE(row.name);
        TeamGraphic from_file;
        // The same picture goes in both ways, since the file error names a line and the data error
        // names an entry.
        const Result r = readText(from_file, file, xpmFileText(row.xpm));
        EXPECT_EQ(row.file_error, r.err);
        TeamGraphic from_data;
        const Result d = create(from_data, row.xpm);
        EXPECT_EQ(row.data_error, d.err);
        // An empty expected error stands for success, so the table needs no separate flag.
        EXPECT_EQ(row.file_error.empty(), r.ok);
        EXPECT_EQ(row.data_error.empty(), d.ok);
        if (!r.ok) {
            EXPECT_TRUE(from_file.tiles().empty());
            EXPECT_TRUE(from_data.tiles().empty());
            // Only an accepted picture has tiles to measure, so the size check below runs for the
            // largest tile alone.
            continue;
        }
        // Every tile fits one datagram, the largest exactly.
        std::size_t longest = 0;
        for (const auto& entry : from_file.tiles()) {
            // The added 1 is the NUL sent with the command: 121 + 8070 + 1 = 8192.
            longest = std::max(longest, from_file.tileCommand(entry.first.first, entry.first.second).size() + 1);
        }
        EXPECT_EQ(8192u, longest);
    }

    // A refused picture leaves the one read before it.
    TeamGraphic g;
    ASSERT_TRUE(create(g, solidXpm(16, 8)).ok);
    // Index 3 is the pixel without a colour. Adding or moving cases before it would change which
    // fault is used here.
    EXPECT_FALSE(create(g, cases[3].xpm).ok);
    EXPECT_EQ(2u, g.tiles().size());
    EXPECT_EQ(RED, *g.colors()[0]);
}

// A file cut at any length reads only once every row is whole, and fails
// otherwise with one reader line and the file line.
TEST(TeamGraphic, CutFilesNeverOverrun)
{
    const std::vector<std::string> xpm = makeXpm(16, 8, {RED, BLUE}, [](int x, int y) {
        return x == y ? 'b' : 'a';
    });
    const std::string full = xpmFileText(xpm);
    // The length up to and including the closing quote of the last row. The "};" behind it is not
    // needed, so cuts from here on must read as the whole picture.
    const std::string::size_type complete = full.rfind('"') + 1;
    TeamGraphic whole;
    ASSERT_TRUE(create(whole, xpm).ok);

    const test::TempFile file("team_graphic");
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        TeamGraphic g;
        const Result r = readText(g, file, full.substr(0, n));
        // An ASSERT, so that one wrong cut stops the loop instead of repeating the failure for
        // many lengths.
        ASSERT_EQ(n >= complete, r.ok) << r.err;
        if (r.ok) {
            EXPECT_EQ(printed(whole), printed(g));
        } else {
            // The reader's numbers used in these tests, 104 to 194, begin with 1, so this prefix
            // shows that the reader and not the tiling refused the file.
            EXPECT_EQ(0u, r.err.rfind("team_graphic 1")) << r.err;
            // The message about unsupported values has more lines, but it needs a closed values
            // line, and this picture's values are within the limits.
            EXPECT_EQ(2, lineCount(r.err)) << r.err;
            EXPECT_TRUE(g.tiles().empty());
        }
    }
}

TEST(TeamGraphic, GarbageFilesNeverCrash)
{
    // The three double quotes make strings open and close often, so that more of the garbage gets
    // past the search for a string. There is no NUL in the set, which matters for the check of the
    // error's end below.
    const std::string alphabet = "\"\"\"0123456789 -+ab#c,/*\n\t{}\\";
    test::RandomText garbage(alphabet, 160, 1311u);
    const test::TempFile file("team_graphic");
    for (int i = 0; i < 400; ++i) {
        // Two texts in three begin with good strings, so the garbage reaches the colours or the
        // rows; the others put it at the values line.
        std::string text = (i % 3 == 0) ? "\"8 8 2 1\" " : (i % 3 == 1) ? "\"16 8 1 1\" \"a c #000000\" " : "";
        text += garbage.next();
        SCOPED_TRACE(text);
        TeamGraphic g;
        const Result r = readText(g, file, text);
        if (r.ok) {
            EXPECT_TRUE(g.isValid());
        } else {
            // Has to stop here on an empty text, because size() - 2 would wrap around and substr
            // would throw.
            ASSERT_FALSE(r.err.empty());
            // Reader errors end with the file name in brackets. "Illegal xpm data format." does
            // not, so it would fail here.
            EXPECT_EQ("]\n", r.err.substr(r.err.size() - 2)) << r.err;
            EXPECT_TRUE(g.tiles().empty());
        }
    }
}

TEST(TeamGraphic, ParsesTileMessages)
{
    const std::string red_tile = "\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 8);
    struct Row {
        std::string msg;
        bool ok;
        std::string err;
    };
    // A message of the wrong form fails without a word, and so do bad colours and rows. Only a
    // location outside 32 x 8 tiles and a bad values line are reported, the latter with the rest
    // of the message from that point. Extra blanks between the four numbers are allowed, as is a
    // missing blank before the tile. The colour of 8192 characters is one longer than the longest
    // string accepted.
    const Row rows[] = {
        {tileMessage(red_tile), true, ""},
        {"(team_graphic_r (31 7 " + red_tile + "))", true, ""},
        {"(team_graphic_l(0 0 " + red_tile + "))", true, ""},
        {"(team_graphic_l (0 0 \" 8  8 1 1 \"" + quoted("a c #FF0000") + quoted("aaaaaaaa", 8) + "))", true, ""},
        {"(team_graphic_x (0 0 " + red_tile + "))", false, ""},
        {"(team_graphic (0 0 " + red_tile + "))", false, ""},
        {"(team_graphic_l (-1 0 " + red_tile + "))", false, ""},
        {"(team_graphic_l (0 99999999999 " + red_tile + "))", false, ""},
        {"(team_graphic_l (0 " + red_tile + "))", false, ""},
        {"(team_graphic_l (32 0 " + red_tile + "))", false, "Unsupported xpm tile index [32,0]\n"},
        {"(team_graphic_l (0 8 " + red_tile + "))", false, "Unsupported xpm tile index [0,8]\n"},
        {tileMessage("\"8 16 1 1\" \"a c #FF0000\""), false, "Illegal xpm header [\"8 16 1 1\" \"a c #FF0000\"))]\n"},
        {tileMessage("\"8 8 0 1\""), false, "Illegal xpm header [\"8 8 0 1\"))]\n"},
        {tileMessage("\"8 8 1 2\""), false, "Illegal xpm header [\"8 8 1 2\"))]\n"},
        {tileMessage("\"8 8 1 1"), false, "Illegal xpm header [\"8 8 1 1))]\n"},
        {tileMessage("8 8 1 1"), false, "Illegal xpm header [8 8 1 1))]\n"},
        {tileMessage("\"8 8 2 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 8)), false, ""},
        {tileMessage("\"8 8 1 1\" \"\"" + quoted("aaaaaaaa", 8)), false, ""},
        {tileMessage("\"8 8 1 1\" \"" + std::string(8192, 'a') + "\"" + quoted("aaaaaaaa", 8)), false, ""},
        {tileMessage("\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaa") + quoted("aaaaaaaa", 7)), false, ""},
        {tileMessage("\"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 7)), false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        TeamGraphic g;
        const Result r = parse(g, row.msg);
        EXPECT_EQ(row.ok, r.ok);
        EXPECT_EQ(row.err, r.err);
        // An accepted message brings one tile and its one colour; a refused one must leave neither
        // behind, even if its colour was good.
        EXPECT_EQ(row.ok ? 1u : 0u, g.tiles().size());
        EXPECT_EQ(row.ok ? 1u : 0u, g.colors().size());
    }
    TeamGraphic g;
    EXPECT_FALSE(g.parse(nullptr));
}

TEST(TeamGraphic, ParsedTilesShareColoursAndGrowThePicture)
{
    TeamGraphic g;
    ASSERT_TRUE(g.parse(("(team_graphic_l (2 1 \"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 8) + "))").c_str()));
    // The size follows from the largest location: (2 + 1) * 8 = 24 wide and (1 + 1) * 8 = 16 high,
    // although only one tile has arrived.
    EXPECT_EQ(24, g.width());
    EXPECT_EQ(16, g.height());
    ASSERT_TRUE(g.parse(("(team_graphic_l (0 0 \"8 8 2 1\" \"b c #0000FF\" \"a c #FF0000\""
                         + quoted("abababab", 8) + "))").c_str()));
    // Tile (0, 0) lies inside the present rectangle, so the size stays.
    EXPECT_EQ(24, g.width());
    ASSERT_EQ(2u, g.colors().size());
    // Red came with the first message and keeps its place, and blue is added behind it. The second
    // tile still lists its own colours in the order sent, blue first.
    EXPECT_EQ(RED, *g.colors()[0]);
    EXPECT_EQ(BLUE, *g.colors()[1]);
    EXPECT_EQ(g.findColor(RED), g.tiles().at({2, 1})->colors()[0]);
    EXPECT_EQ(g.findColor(RED), g.tiles().at({0, 0})->colors()[1]);

    // A second tile under a taken key is dropped, and so are its colours.
    EXPECT_TRUE(g.parse(("(team_graphic_l (0 0 \"8 8 1 1\" \"c c #00FF00\"" + quoted("cccccccc", 8) + "))").c_str()));
    // The dropped message counts as a success, so only the old row and the colour count show that
    // nothing was taken from it.
    EXPECT_EQ("abababab", g.tiles().at({0, 0})->lines()[0]);
    EXPECT_EQ(2u, g.colors().size());

    // A failed message leaves the picture as it was.
    EXPECT_FALSE(g.parse(("(team_graphic_l (1 0 \"8 8 1 1\" \"d c #FFFFFF\"" + quoted("ddddddd", 8) + "))").c_str()));
    // The colour line comes before the rows of seven pixels that fail, so an unchanged count shows
    // that it did not stay.
    EXPECT_EQ(2u, g.colors().size());
    EXPECT_EQ(2u, g.tiles().size());
}

TEST(TeamGraphic, IsValidNeedsEveryTileOfItsRectangle)
{
    const std::string body = " \"8 8 1 1\" \"a c #FF0000\"" + quoted("aaaaaaaa", 8) + "))";
    TeamGraphic g;
    // These three locations already span 2 x 2 tiles, so the graphic is 16 x 16 but lacks (1, 1).
    for (const char* key : {"0 0", "1 0", "0 1"}) {
        ASSERT_TRUE(g.parse((std::string("(team_graphic_r (") + key + body).c_str()));
    }
    EXPECT_FALSE(g.isValid());
    ASSERT_TRUE(g.parse(("(team_graphic_r (1 1" + body).c_str()));
    EXPECT_TRUE(g.isValid());
    EXPECT_EQ(16, g.width());
    EXPECT_EQ(16, g.height());
}

TEST(TeamGraphic, CutTileMessagesNeverOverrun)
{
    const std::string full = tileMessage("\"8 8 2 1\" \"a c #FF0000\" \"b c #0000FF\"" + quoted("abababab", 8));
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string cut = full.substr(0, n);  // its own buffer, so ASan sees its end
        SCOPED_TRACE(cut);
        TeamGraphic g;
        const Result r = parse(g, cut);
        // A refusal writes either nothing or one line, depending on where the cut falls.
        EXPECT_LE(lineCount(r.err), 1);
        // Everything up to the last row's closing quote is needed.
        EXPECT_EQ(n >= full.size() - 2, r.ok);
        // Both colours stand complete in many of the cuts that fail, so 0 shows that they are not
        // kept from a partial message.
        EXPECT_EQ(r.ok ? 2u : 0u, g.colors().size());
    }
}

TEST(TeamGraphic, GarbageTileMessagesNeverCrash)
{
    const std::string alphabet = "\"\"\"() 0123456789-+ab#c";
    test::RandomText garbage(alphabet, 120, 8082u);
    for (int i = 0; i < 2000; ++i) {
        const std::string tail = garbage.next();
        // The same garbage is tried at three depths: behind a good location and values line, at
        // the tile's location, and as the whole message.
        for (const std::string& msg : {"(team_graphic_l (1 2 \"8 8 2 1\" " + tail, "(team_graphic_r (" + tail, tail}) {
            SCOPED_TRACE(msg);
            TeamGraphic g;
            const Result r = parse(g, msg);
            ASSERT_LE(lineCount(r.err), 1);
            EXPECT_EQ(r.ok ? 1u : 0u, g.tiles().size());
        }
    }
}

// Holds a picture of 40 tiles, more than the limit of 32 used in most cases, together with its
// keys in the order in which they should be sent.
class TeamGraphicSending : public testing::Test {
protected:
    void SetUp() override
    {
        // 8 x 5 = 40 tiles.
        ASSERT_TRUE(create(M_graphic, solidXpm(64, 40)).ok);
        M_keys = keysOf(M_graphic);
        // keysOf gives ascending keys, so turning them round puts (7, 4) first, followed by (7,
        // 3).
        std::reverse(M_keys.begin(), M_keys.end());  // largest key first
    }

    // The `n` keys from position `from` of the sending order. The range is not checked: from + n
    // must not exceed the 40 keys.
    std::vector<Index> largest(std::size_t from, std::size_t n) const
    {
        return std::vector<Index>(M_keys.begin() + static_cast<long>(from),
                                  M_keys.begin() + static_cast<long>(from + n));
    }

    TeamGraphic M_graphic;
    std::vector<Index> M_keys;
};

TEST_F(TeamGraphicSending, SendsMissingTilesLargestKeyFirstWithinTheLimit)
{
    ASSERT_EQ(40u, M_keys.size());
    ASSERT_EQ(Index(7, 4), M_keys.front());
    // What one round with a limit of 32 sends. Once these are acknowledged, the next round should
    // bring the remaining 8.
    const TeamGraphic::IndexSet first32(M_keys.begin(), M_keys.begin() + 32);
    TeamGraphic::IndexSet all_but_one(M_keys.begin(), M_keys.end());
    all_but_one.erase({3, 2});
    struct Row {
        const char* name;
        TeamGraphic::IndexSet acknowledged;
        int limit;
        std::vector<Index> expected;
    };
    // In the fourth case (7, 4) and (7, 2) are skipped without using up the limit, so three keys
    // still come: (7, 3), (7, 1) and (7, 0). The acknowledged (9, 9) belongs to no tile and
    // changes nothing.
    const Row rows[] = {
        {"nothing acknowledged", {}, 32, largest(0, 32)},
        {"limit above the tiles", {}, 100, largest(0, 40)},
        {"the first cycle's tiles acknowledged", first32, 32, largest(32, 8)},
        {"acknowledged keys skipped, others kept", {{7, 4}, {7, 2}, {9, 9}}, 3, {{7, 3}, {7, 1}, {7, 0}}},
        {"one tile missing", all_but_one, 32, {{3, 2}}},
        {"all acknowledged", {M_keys.begin(), M_keys.end()}, 32, {}},
        {"limit 0", {}, 0, {}},
        {"negative limit", {}, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, M_graphic.tilesToSend(row.acknowledged, row.limit));
        std::vector<std::string> commands;
        for (const Index& key : row.expected) commands.push_back(M_graphic.tileCommand(key.first, key.second));
        // The commands have to match the keys one for one and in the same order, so both functions
        // must choose alike.
        EXPECT_EQ(commands, M_graphic.commandsToSend(row.acknowledged, row.limit));
    }
    EXPECT_TRUE(TeamGraphic().tilesToSend({}, 32).empty());
}

// What the server checks of one tile command, written from its rules: the
// tile location, a valid XPM of 8 x 8 pixels with one character per pixel,
// colours "<char> c #RRGGBB" each defined once, every pixel's colour defined.
// This coach's own rule on top: a tile lists no colour it does not use.
bool serverAcceptsTile(const std::string& command, std::string* why)
{
    const std::string head = "(team_graphic (";
    // With position 0, rfind looks only at the start. The length check makes sure that the closing
    // "))" does not overlap the head.
    if (command.rfind(head, 0) != 0 || command.size() < head.size() + 2
        || command.compare(command.size() - 2, 2, "))") != 0) {
        *why = "command form";
        return false;
    }
    // Drops the head and the closing "))", leaving the two numbers and the quoted strings.
    std::istringstream is(command.substr(head.size(), command.size() - head.size() - 2));
    int x = -1;
    int y = -1;
    if (!(is >> x >> y) || x < 0 || x >= 32 || y < 0 || y >= 8) {
        *why = "location";
        return false;
    }
    std::vector<std::string> strings;
    std::string rest;
    // The text holds no NUL, so using it as the delimiter reads all that is left, line breaks
    // included.
    std::getline(is, rest, '\0');
    std::string::size_type p = 0;
    while (p < rest.size()) {
        if (rest[p] == ' ') { ++p; continue; }
        // For the opening quote at p this finds the closing one. It is only used once rest[p] is
        // known to be a quote.
        const std::string::size_type close = rest.find('"', p + 1);
        if (rest[p] != '"' || close == std::string::npos) {
            *why = "string form";
            return false;
        }
        strings.push_back(rest.substr(p + 1, close - p - 1));
        p = close + 1;
    }
    int w = 0, h = 0, n = 0, cpp = 0;
    // One values line, n colours and 8 rows are needed, so n = 2 calls for exactly 11 strings.
    // This count lets the loops below index without further checks.
    if (strings.empty() || std::sscanf(strings[0].c_str(), "%d %d %d %d", &w, &h, &n, &cpp) != 4 || w != 8
        || h != 8 || cpp != 1 || n <= 0 || strings.size() != static_cast<std::size_t>(1 + n + 8)) {
        *why = "values line";
        return false;
    }
    std::set<char> defined;
    for (int i = 1; i <= n; ++i) {
        const std::string& c = strings[static_cast<std::size_t>(i)];
        // 11 characters are the pixel character, " c #" and six hex digits. The size is tested
        // first, which keeps the comparison and begin() + 5 within the string.
        const bool hex = c.size() == 11 && c.compare(1, 4, " c #") == 0
            && std::all_of(c.begin() + 5, c.end(), [](char d) { return std::isxdigit(static_cast<unsigned char>(d)) != 0; });
        // `hex` comes first because it guarantees that c[0] exists. A quote or backslash as pixel
        // character would disturb the quoted rows. The insert fails if the character was defined
        // before.
        if (!hex || !std::isgraph(static_cast<unsigned char>(c[0])) || c[0] == '"' || c[0] == '\\'
            || !defined.insert(c[0]).second) {
            *why = "colour " + c;
            return false;
        }
    }
    std::set<char> used;
    for (std::size_t i = static_cast<std::size_t>(1 + n); i < strings.size(); ++i) {
        if (strings[i].size() != 8) {
            *why = "row " + strings[i];
            return false;
        }
        for (char c : strings[i]) {
            if (defined.count(c) == 0) {
                *why = std::string("pixel without colour ") + c;
                return false;
            }
            used.insert(c);
        }
    }
    // Each pixel was found in `defined` above, so a difference can only be a defined colour that
    // no pixel uses.
    if (used != defined) {
        *why = "colour not used";
        return false;
    }
    return true;
}

TEST(TeamLogo, CheckOfTileCommandsRefusesBadTiles)
{
    // Uses both a and b, so a good tile must define exactly these two.
    const std::string rows = quoted("aaaaaaab", 8);
    struct Row {
        std::string command;
        bool ok;
    };
    // The first command is good and shows that lower-case hex digits pass. The others each break
    // one rule: x = 32, b undefined, c unused, a defined twice, five hex digits, a row of seven
    // pixels, and seven rows instead of eight.
    const Row cases[] = {
        {"(team_graphic (3 1 \"8 8 2 1\" \"a c #FF0000\" \"b c #0000ff\"" + rows + "))", true},
        {"(team_graphic (32 1 \"8 8 2 1\" \"a c #FF0000\" \"b c #0000FF\"" + rows + "))", false},
        {"(team_graphic (3 1 \"8 8 1 1\" \"a c #FF0000\"" + rows + "))", false},
        {"(team_graphic (3 1 \"8 8 3 1\" \"a c #FF0000\" \"b c #0000FF\" \"c c #00FF00\"" + rows + "))", false},
        {"(team_graphic (3 1 \"8 8 2 1\" \"a c #FF0000\" \"a c #0000FF\"" + rows + "))", false},
        {"(team_graphic (3 1 \"8 8 2 1\" \"a c #FF0000\" \"b c #0000F\"" + rows + "))", false},
        {"(team_graphic (3 1 \"8 8 2 1\" \"a c #FF0000\" \"b c #0000FF\"" + quoted("aaaaaaab", 7) + quoted("aaaaaab") + "))", false},
        {"(team_graphic (3 1 \"8 8 2 1\" \"a c #FF0000\" \"b c #0000FF\"" + quoted("aaaaaaab", 7) + "))", false},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.command);
        std::string why;
        EXPECT_EQ(row.ok, serverAcceptsTile(row.command, &why)) << why;
    }
}

TEST(TeamLogo, EveryTileIsAcceptedByTheServer)
{
    TeamGraphic g;
    const Result r = create(g, std::vector<std::string>(team_logo_xpm, team_logo_xpm + TEAM_LOGO_XPM_SIZE));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ("184 32 31 1", std::string(team_logo_xpm[0]));
    EXPECT_EQ(184, g.width());
    EXPECT_EQ(32, g.height());
    EXPECT_EQ(31u, g.colors().size());
    // 184 / 8 = 23 columns and 32 / 8 = 4 rows, 92 tiles in all.
    EXPECT_EQ(23u * 4u, g.tiles().size());
    EXPECT_TRUE(g.isValid());

    // Collects addresses, not texts. Tiles share the picture's colour lines, so 31 colours give 31
    // addresses; separate copies in the tiles would raise the number.
    std::set<const std::string*> used;
    for (const auto& entry : g.tiles()) {
        const std::string command = g.tileCommand(entry.first.first, entry.first.second);
        SCOPED_TRACE(command);
        std::string why;
        EXPECT_TRUE(serverAcceptsTile(command, &why)) << why;
        for (const TeamGraphic::ColorPtr& c : entry.second->colors()) used.insert(c.get());
    }
    EXPECT_EQ(31u, used.size());  // every colour shows somewhere

    // The uncounted form reads the same picture.
    TeamGraphic same;
    ASSERT_TRUE(same.createXpmTiles(team_logo_xpm));
    EXPECT_EQ(printed(g), printed(same));
}

// The tiles as the coach sends them come back whole through parse, the way
// the server forwards them.
TEST(TeamLogo, PrintedTilesParseBackToTheSamePicture)
{
    TeamGraphic g;
    ASSERT_TRUE(g.createXpmTiles(team_logo_xpm, TEAM_LOGO_XPM_SIZE));
    std::istringstream lines(printed(g));
    TeamGraphic back;
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        // The sides alternate to show that both are accepted, and that tiles of either side go
        // into the same picture.
        ASSERT_TRUE(back.parse(serverForm(line, n % 2 == 0 ? 'l' : 'r').c_str())) << line;
        ++n;
    }
    EXPECT_EQ(92, n);
    // Equal texts mean that locations, rows and the colour order within the tiles survived the
    // trip.
    EXPECT_EQ(printed(g), printed(back));
    EXPECT_EQ(g.width(), back.width());
    EXPECT_EQ(g.height(), back.height());
    // Only the number is compared: the parsed picture gathers its colours as the tiles arrive, so
    // their order can differ from that in the logo.
    EXPECT_EQ(31u, back.colors().size());
    EXPECT_TRUE(back.isValid());
}

}  // namespace
}  // namespace tolmo
