// The real server's answers to team graphic tiles: before kick-off only, the
// tile location, the XPM data and the tile size, in its order.
#include "tools/sim_server/tile_check.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolmo {
namespace sim_test {
namespace {

using sim::answerTeamGraphic;

// One pixel row of eight. The leading space lets rows be joined directly after one another or
// after a header.
const std::string ROW8 = " \"aaaaaaaa\"";
// Built from ROW8, so it must stay below it: constants in one source file are initialised from top
// to bottom.
const std::string ROWS8 = ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8;
// An XPM header and its colour line: 8 wide, 8 high, 1 colour, 1 character a pixel, with "a"
// defined as red. ROWS8 completes it to a valid tile.
const std::string RED = " \"8 8 1 1\" \"a c #FF0000\"";

// The location is pasted in as text, not as numbers, so rows can send "a 0" or "-1 0". No space is
// added before the XPM data, which has to bring its own.
std::string tile(const std::string& xy, const std::string& xpm)
{
    return "(team_graphic (" + xy + xpm + "))";
}

// The whole list of replies is compared. A bad location only adds a warning and the data is still
// examined, so "32 0" gives the warning and then ok, and "40 0" with bad data gives the warning
// and then the error. The other refusals are a single reply.
TEST(SimTileCheck, AnswersLikeTheServer)
{
    // With 2 characters a pixel, a row of 8 pixels needs 16 characters: "aab.aab.aab.aab." is the
    // pair "aa", "b." four times. "b." also shows that a key need not be letters only.
    const std::string two_chars = " \"8 8 2 2\" \"aa c None\" \"b. c #102030\""
                                  " \"aab.aab.aab.aab.\" \"aab.aab.aab.aab.\" \"aab.aab.aab.aab.\" \"aab.aab.aab.aab.\""
                                  " \"aab.aab.aab.aab.\" \"aab.aab.aab.aab.\" \"aab.aab.aab.aab.\" \"aab.aab.aab.aab.\"";
    // Used for a 16 x 8 picture, which is valid XPM data, so the reply is about the size and not
    // about the data.
    const std::string row16 = " \"aaaaaaaaaaaaaaaa\"";
    const struct {
        const char* name;
        std::string command;
        // When false, this outweighs everything else: even the cut-off "(team_graphic" is answered
        // with only_before_kick_off and not as an illegal form.
        bool before_kick_off;
        std::vector<std::string> replies;
    } rows[] = {
        {"a tile", tile("0 0", RED + ROWS8), true, {"(ok team_graphic 0 0)"}},
        {"the last tile", tile("31 7", RED + ROWS8), true, {"(ok team_graphic 31 7)"}},
        {"two characters a pixel", tile("3 2", two_chars), true, {"(ok team_graphic 3 2)"}},
        {"spaces around", "  ( team_graphic ( 4   5" + RED + ROWS8 + " ) ) ", true, {"(ok team_graphic 4 5)"}},
        {"after kick-off", tile("0 0", RED + ROWS8), false, {"(warning only_before_kick_off)"}},
        {"after kick-off, garbage", "(team_graphic", false, {"(warning only_before_kick_off)"}},
        {"no tile", "(team_graphic)", true, {"(error illegal_command_form)"}},
        {"X not a number", tile("a 0", RED + ROWS8), true, {"(error illegal_command_form)"}},
        {"X with letters", tile("1x 0", RED + ROWS8), true, {"(error illegal_command_form)"}},
        {"no Y", "(team_graphic (1))", true, {"(error illegal_command_form)"}},
        {"X beyond the tiles", tile("32 0", RED + ROWS8), true,
         {"(warning invalid_tile_location)", "(ok team_graphic 32 0)"}},
        {"Y beyond the tiles", tile("0 8", RED + ROWS8), true,
         {"(warning invalid_tile_location)", "(ok team_graphic 0 8)"}},
        {"negative X", tile("-1 0", RED + ROWS8), true,
         {"(warning invalid_tile_location)", "(ok team_graphic -1 0)"}},
        {"bad location and bad data", tile("40 0", " \"aaaa\""), true,
         {"(warning invalid_tile_location)", "(error invalid_xpm_data)"}},
        {"rows missing (captured)", tile("1 0", RED + " \"aaaa\""), true, {"(error invalid_xpm_data)"}},
        {"a row too short", tile("0 0", RED + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + " \"aaaaaaa\""), true,
         {"(error invalid_xpm_data)"}},
        {"a row too many", tile("0 0", RED + ROWS8 + ROW8), true, {"(error invalid_xpm_data)"}},
        {"undefined colour", tile("0 0", RED + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + ROW8 + " \"aaaaaaab\""),
         true, {"(error invalid_xpm_data)"}},
        {"colour defined twice", tile("0 0", " \"8 8 2 1\" \"a c red\" \"a c blue\"" + ROWS8), true,
         {"(error invalid_xpm_data)"}},
        {"colour without context", tile("0 0", " \"8 8 1 1\" \"a #FF0000\"" + ROWS8), true,
         {"(error invalid_xpm_data)"}},
        {"short header", tile("0 0", " \"8 8 1\" \"a c red\"" + ROWS8), true, {"(error invalid_xpm_data)"}},
        {"no strings", tile("0 0", ""), true, {"(error invalid_xpm_data)"}},
        {"one parenthesis short", "(team_graphic (0 0" + RED + ROWS8 + ")", true, {"(error invalid_xpm_data)"}},
        {"text after the end", tile("0 0", RED + ROWS8) + " x", true, {"(error invalid_xpm_data)"}},
        {"unterminated string", "(team_graphic (0 0 \"8 8 1 1", true, {"(error invalid_xpm_data)"}},
        {"16 x 8", tile("0 0", " \"16 8 1 1\" \"a c red\"" + row16 + row16 + row16 + row16 + row16 + row16 + row16
                                   + row16),
         true, {"(warning invalid_tile_size)"}},
        {"8 x 1", tile("0 0", " \"8 1 1 1\" \"a c red\"" + ROW8), true, {"(warning invalid_tile_size)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(answerTeamGraphic(row.command, row.before_kick_off), row.replies);
    }
}

// Refusals must match exactly. The ok reply repeats the tile location, which varies with random
// input, so only its beginning is compared.
bool isKnownReply(const std::string& reply)
{
    static const std::set<std::string> known = {
        "(warning only_before_kick_off)", "(error illegal_command_form)", "(warning invalid_tile_location)",
        "(error invalid_xpm_data)",       "(warning invalid_tile_size)",
    };
    return known.count(reply) != 0 || reply.rfind("(ok team_graphic ", 0) == 0;
}

TEST(SimTileCheck, CutTilesNeverOverrun)
{
    const std::string whole = tile("5 6", RED + ROWS8);
    // The loop runs from the empty text up to the command without its last parenthesis, and leaves
    // out the full one. So each input is incomplete, must still get some reply, and may not be
    // accepted as tile 5 6.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string cut = whole.substr(0, n);  // its own buffer, so ASan sees any read beyond
        const std::vector<std::string> replies = answerTeamGraphic(cut, true);
        ASSERT_FALSE(replies.empty());
        for (const std::string& reply : replies) {
            EXPECT_TRUE(isKnownReply(reply)) << reply;
            EXPECT_NE(reply, "(ok team_graphic 5 6)");
        }
    }
}

TEST(SimTileCheck, GarbageNeverOverruns)
{
    // The fixed seed makes the engine give the same numbers on each run, so a failing text can be
    // produced again.
    std::mt19937 gen(11);
    // These are the characters that commands are made of, so random picks get further into the
    // parser than arbitrary bytes would.
    const std::string alphabet = "(team_graphic) \"0123456789 abc-.#\t\n";
    for (int i = 0; i < 2000; ++i) {
        // The two conditions on i combine into four kinds of text: i = 0 is a valid opening
        // followed by raw bytes, 1 is command characters alone, 2 is the opening with command
        // characters, and 3 is raw bytes alone.
        std::string text = i % 2 == 0 ? "(team_graphic (" : "";
        const int length = static_cast<int>(gen() % 120);
        for (int k = 0; k < length; ++k) {
            // Raw bytes cover 0 to 255, so the text may hold a zero byte in the middle and, where
            // char is signed, negative characters.
            text += i % 3 == 0 ? static_cast<char>(gen() % 256) : alphabet[gen() % alphabet.size()];
        }
        const std::vector<std::string> replies = answerTeamGraphic(text, true);
        ASSERT_FALSE(replies.empty());
        for (const std::string& reply : replies) {
            // Only the form of the reply is checked, since what random text deserves is not known
            // beforehand.
            EXPECT_TRUE(isKnownReply(reply)) << reply;
        }
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
