// Reading the truth of a game on the real server: the changes of types the
// server told the other team's coach, and the types its game log shows
// the players played with.
#include "tools/type_accuracy/real_game.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolmo {
namespace accuracy {

// Found by the comparisons below.
static bool operator==(const PlannedSubstitution& a, const PlannedSubstitution& b)
{
    return a.unum == b.unum && a.type == b.type && a.cycle == b.cycle && a.play_on == b.play_on;
}

void PrintTo(const PlannedSubstitution& s, std::ostream* os)
{
    *os << "{" << s.unum << ", " << s.type << ", " << s.cycle << ", " << s.play_on << "}";
}

}  // namespace accuracy

namespace test {
namespace {

using accuracy::PlannedSubstitution;

// As the real server 19 wrote them to a team's coach: its own changes told
// and confirmed, the other team's without a type, the server's own at the
// kick-off, a stoppage, half time without play on before the end.
const char* const kOfflineLog = R"((server_param (half_time 50))
(see_global 0 ((g r) 52.5 0))
(change_player_type 4)
(change_player_type 1 4)
(ok change_player_type 1 4)
(change_player_type 8 4)
(ok change_player_type 8 4)
(change_player_type 7 3)
(hear 0 referee kick_off_l)
(see_global 1 ((g r) 52.5 0))
(hear 3 referee play_on)
(hear 394 referee kick_in_r)
(see_global 394 ((g r) 52.5 0))
(change_player_type 6 16)
(ok change_player_type 6 16)
(change_player_type 2)
(hear 401 referee play_on)
(hear 500 referee half_time)
(ok change_player_type 5 11)
(see_global 500 ((g r) 52.5 0))
)";

TEST(RealGameTruth, ReadsEveryChangeTheServerToldOnceWithItsPlayOn)
{
    std::vector<PlannedSubstitution> changes;
    std::string error;
    ASSERT_TRUE(accuracy::readTypeChanges(kOfflineLog, 1000, &changes, &error)) << error;
    // A change told twice in a row (player 8 set to type 4 again) is two
    // changes; the confirmation of a change not told counts too.
    const std::vector<PlannedSubstitution> expected = {
        {1, 4, 0, 3}, {8, 4, 0, 3}, {7, 3, 0, 3}, {6, 16, 394, 401}, {5, 11, 500, 1000}};
    EXPECT_EQ(changes, expected);

    for (const char* bad : {"(change_player_type 12 3)\n", "(ok change_player_type 1 x)\n",
                            "(change_player_type 1 -2)\n", "(change_player_type 1 2 3)\n"}) {
        std::vector<PlannedSubstitution> kept = expected;
        EXPECT_FALSE(accuracy::readTypeChanges(std::string("(see_global 5 x)\n") + bad, 1000, &kept, &error)) << bad;
        EXPECT_NE(error.find("line 2 of the offline client log"), std::string::npos) << error;
        EXPECT_EQ(kept, expected);
    }
}

TEST(RealGameTruth, TakesTheTypePlayedFromTheGameLog)
{
    // Right player 6 keeps type 0 after a change the server confirmed; left
    // player 6 (the other team) does not count.
    const std::string game_log = "ULG6\n"
                                 "(show 1 ((b) 0 0 0 0) ((l 6) 9 0x1 1 1 0 0 0 0) ((r 1) 4 0x1 1 1) ((r 6) 0 0x1 5 5)"
                                 " ((r 7) 3 0x1))\n"
                                 "(show 402 ((b) 0 0 0 0) ((l 6) 9 0x1 1 1 0 0 0 0) ((r 1) 4 0x1 1 1) ((r 6) 0 0x1)"
                                 " ((r 7) 3 0x1))\n"
                                 "(msg 402 1 \"(show 999 ((r 6) 16\")\n";
    std::vector<PlannedSubstitution> changes = {{1, 4, 0, 1}, {6, 16, 394, 401}, {7, 3, 0, 1}};
    std::vector<PlannedSubstitution> not_made;
    std::string error;
    ASSERT_TRUE(accuracy::readPlayedTypes(game_log, 'r', &changes, &not_made, &error)) << error;
    const std::vector<PlannedSubstitution> played = {{1, 4, 0, 1}, {6, 0, 394, 401}, {7, 3, 0, 1}};
    EXPECT_EQ(changes, played);
    EXPECT_EQ(not_made, std::vector<PlannedSubstitution>({{6, 16, 394, 401}}));

    std::vector<PlannedSubstitution> missing = {{9, 4, 0, 1}};
    EXPECT_FALSE(accuracy::readPlayedTypes(game_log, 'r', &missing, &not_made, &error));
    EXPECT_EQ(error, "the game log shows no player 9 of side r");
}

}  // namespace
}  // namespace test
}  // namespace tolmo
