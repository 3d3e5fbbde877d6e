/*
 * Feeds see_global texts to GlobalVisualSensor and checks the ball, players, team names and error
 * output that come out, then checks how a GlobalPlayerObject carries one sighting over to the
 * next. Most sensor cases build a message from a fixed header plus the entries under test and
 * parse it with the error stream captured. The version argument picks between two message formats,
 * and the sensor keeps its ball and team names from one parse to the next, so the order of
 * messages given to one sensor matters. Captured games, cut messages and random texts cover the
 * real and the broken input.
 */
#include "tolmo/coach/global_visual_sensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/random_text.h"
#include "tests/support/test_data.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace {

// One value on each side of the format switch, which lies above 6.9 and not above 7.0, as
// FormatFollowsVersion checks.
const double NEW_VERSION = 14.0;
const double OLD_VERSION = 6.0;

// Both headers stop after the two goals and end in a space, so a test can append the ball entry
// directly. What it appends is then also what an error line quotes when the ball cannot be read.
const char* const HEADER = "(see_global 10 ((g r) 52.5 0) ((g l) -52.5 0) ";
const char* const OLD_HEADER = "(see_global 10 ((goal r) 52.5 0) ((goal l) -52.5 0) ";

// Parses `msg` and returns what was written to the error stream.
std::string parseCapturingErrors(GlobalVisualSensor& sensor, const std::string& msg,
                                 double version = NEW_VERSION,
                                 const GameTime& time = GameTime(10, 0))
{
    // The time comes from the argument and not from the text: the headers say cycle 10, but a test
    // that passes GameTime(11, 2) finds that time in the sensor.
    testing::internal::CaptureStderr();
    sensor.parse(msg.c_str(), version, time);
    return testing::internal::GetCapturedStderr();
}

// The error line: a source location, the error text, the rest of the message
// from where parsing stopped and "]".
void expectErrorLine(const std::string& err, const std::string& text, const std::string& rest)
{
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without naming the line number that follows it.
    EXPECT_EQ(0u, err.rfind("global_visual_sensor", 0)) << err;
    const std::string tail = text + rest + "]\n";
    // The sizes are unsigned, so an error text shorter than the tail would make the subtraction
    // below wrap and substr throw. The ASSERT leaves this helper first, but the calling test goes
    // on.
    ASSERT_GE(err.size(), tail.size()) << err;
    EXPECT_EQ(tail, err.substr(err.size() - tail.size())) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
}

int countOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::string::size_type i = text.find(piece); i != std::string::npos;
         i = text.find(piece, i + 1)) {
        ++n;
    }
    return n;
}

TEST(GlobalVisualSensor, StartsEmpty)
{
    GlobalVisualSensor sensor;
    EXPECT_EQ(GameTime(-1, 0), sensor.time());
    EXPECT_TRUE(sensor.teamNameLeft().empty());
    EXPECT_TRUE(sensor.teamNameRight().empty());
    EXPECT_EQ(Vector2D(0.0, 0.0), sensor.ballPos());
    EXPECT_EQ(Vector2D(0.0, 0.0), sensor.ballVel());
    EXPECT_TRUE(sensor.players().empty());
    // Room for two full teams of 11 is reserved before the first message. It is no upper limit, as
    // ManyPlayersAreAllKept shows.
    EXPECT_GE(sensor.players().capacity(), 22u);
}

TEST(GlobalVisualSensor, ParsesRealMessageWithGoalieAndKickFlag)
{
    const std::vector<std::string> lines = test::dataLines("see_global_with_players.txt");
    ASSERT_FALSE(lines.empty());

    GlobalVisualSensor sensor;
    const std::string err = parseCapturingErrors(sensor, lines[0], NEW_VERSION, GameTime(1, 0));
    EXPECT_EQ("", err);

    EXPECT_EQ(GameTime(1, 0), sensor.time());
    EXPECT_EQ("Quenda_base", sensor.teamNameLeft());
    EXPECT_EQ("Opp", sensor.teamNameRight());
    EXPECT_EQ(Vector2D(2.80357, 0.108643), sensor.ballPos());
    EXPECT_EQ(Vector2D(2.63536, 0.102124), sensor.ballVel());

    const GlobalVisualSensor::PlayerCont& players = sensor.players();
    ASSERT_EQ(5u, players.size());

    // ((p "Quenda_base" 1 goalie) -0.4 0 0 0 0 0 k)
    EXPECT_EQ(LEFT, players[0].side());
    EXPECT_EQ(1, players[0].unum());
    EXPECT_TRUE(players[0].goalie());
    // The goalie mark alone gives a player type 0, the default type. The text holds no type for
    // the others, who stay at -1, unknown.
    EXPECT_EQ(0, players[0].type());
    EXPECT_EQ(Vector2D(-0.4, 0.0), players[0].pos());
    EXPECT_TRUE(players[0].kicked());
    EXPECT_EQ(0, players[0].pointtoCount());

    // ((p "Quenda_base" 2) -11.3995 3.99208 0.243566 -0.00321421 0 0)
    EXPECT_EQ(LEFT, players[1].side());
    EXPECT_EQ(2, players[1].unum());
    EXPECT_FALSE(players[1].goalie());
    EXPECT_EQ(-1, players[1].type());
    EXPECT_EQ(Vector2D(-11.3995, 3.99208), players[1].pos());
    EXPECT_EQ(Vector2D(0.243566, -0.00321421), players[1].vel());
    EXPECT_FALSE(players[1].kicked());

    // ((p "Quenda_base" 3) -14 12 0 0 -40 0)
    EXPECT_DOUBLE_EQ(-40.0, players[2].body().degree());
    // The neck angle in this entry is 0, so face and body agree.
    EXPECT_DOUBLE_EQ(-40.0, players[2].face().degree());

    // ((p "Opp" 1) 9.45001 0 0 0 65 0) ((p "Opp" 2) 12 -4 0 0 56 0)
    EXPECT_EQ(RIGHT, players[3].side());
    EXPECT_EQ(1, players[3].unum());
    EXPECT_FALSE(players[3].goalie());
    EXPECT_EQ(RIGHT, players[4].side());
    EXPECT_EQ(2, players[4].unum());
    EXPECT_EQ(Vector2D(12.0, -4.0), players[4].pos());
    EXPECT_DOUBLE_EQ(56.0, players[4].body().degree());

    // None of the five entries carries a flag for these, so they must keep their starting values.
    for (const GlobalPlayerObject& p : players) {
        EXPECT_EQ(GlobalPlayerObject::NO_CARD, p.card());
        EXPECT_EQ(0, p.tackleCount());
        EXPECT_EQ(0, p.foulCount());
    }
}

// Every view of two captured games parses without an error line, with every
// player, goalie and kick flag the server sent and the ball as written.
TEST(GlobalVisualSensor, ParsesEveryCapturedView)
{
    struct File {
        const char* name;
        const char* right_team;  // the game of 200 cycles had no opponents
    };
    for (const File& file : {File{"see_global_with_players.txt", "Opp"},
                             File{"see_global_game_200_cycles.txt", ""},
                             File{"see_global_game_penalty.txt", "Opp"}}) {
        SCOPED_TRACE(file.name);
        const std::vector<std::string> lines = test::dataLines(file.name);
        ASSERT_FALSE(lines.empty());
        // One sensor reads all the views of a file in turn, so a ball value or player left over
        // from the line before would show up as a mismatch.
        GlobalVisualSensor sensor;
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            EXPECT_EQ("", parseCapturingErrors(sensor, line));

            double bx, by, bvx, bvy;
            const std::string::size_type b = line.find("((b)");
            // The check must come before the pointer arithmetic below, since adding npos to
            // c_str() would point outside the text.
            ASSERT_NE(std::string::npos, b);
            // The expected ball is read by sscanf and not taken from the sensor, which gives the
            // test a second reading of the same text to compare with.
            ASSERT_EQ(4, std::sscanf(line.c_str() + b, "((b) %lf %lf %lf %lf", &bx, &by, &bvx, &bvy));
            EXPECT_EQ(Vector2D(bx, by), sensor.ballPos());
            EXPECT_EQ(Vector2D(bvx, bvy), sensor.ballVel());

            int left = 0;
            int right = 0;
            int goalies = 0;
            int kicked = 0;
            for (const GlobalPlayerObject& p : sensor.players()) {
                (p.side() == LEFT ? left : right) += 1;
                goalies += p.goalie() ? 1 : 0;
                kicked += p.kicked() ? 1 : 0;
                EXPECT_GE(p.unum(), 1);
                EXPECT_LE(p.unum(), 11);
                // Holds for any view: a goalie is given type 0 and everyone else stays at -1,
                // whatever the team.
                EXPECT_EQ(p.goalie() ? 0 : -1, p.type());
            }
            // The expected counts come from the raw line. The quote and space after the team name
            // keep a longer name with the same beginning from being counted.
            EXPECT_EQ(countOf(line, "((p \"Quenda_base\" "), left);
            EXPECT_EQ(countOf(line, "((p \"Opp\" "), right);
            EXPECT_EQ(countOf(line, " goalie)"), goalies);
            // This finds a kick flag only where it closes its entry, which is enough for the
            // captured games.
            EXPECT_EQ(countOf(line, " k)"), kicked);
        }
        EXPECT_EQ("Quenda_base", sensor.teamNameLeft());
        EXPECT_EQ(file.right_team, sensor.teamNameRight());
    }
}

TEST(GlobalVisualSensor, GoalieMarkSetsDefaultType)
{
    GlobalVisualSensor sensor;
    // The mark here is the single letter g, where the captured games write the whole word goalie.
    // Both must have the same effect.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 0 0 0 0) ((p \"A\" 1 g) 1 2 0 0 0 0)"
                                                     " ((p \"A\" 2) 3 4 0 0 0 0))"));
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_TRUE(sensor.players()[0].goalie());
    EXPECT_EQ(0, sensor.players()[0].type());
    EXPECT_EQ(Vector2D(1.0, 2.0), sensor.players()[0].pos());
    EXPECT_FALSE(sensor.players()[1].goalie());
    EXPECT_EQ(-1, sensor.players()[1].type());
    EXPECT_EQ(Vector2D(3.0, 4.0), sensor.players()[1].pos());
}

// Angles are normalised; the face comes from the raw body plus the neck.
TEST(GlobalVisualSensor, NormalisesBodyAndFace)
{
    struct Row {
        const char* numbers;
        double body;
        double face;
    };
    // Results lie between -180 and 180, and -180 itself stays as it is. For "170 30" the sum is
    // 200, which becomes -160. For "720.5 -90" the body becomes 0.5, and the sum of 630.5 becomes
    // -89.5.
    const Row rows[] = {
        {"170 30", 170.0, -160.0},
        {"190 0", -170.0, -170.0},
        {"190 -20", -170.0, 170.0},
        {"-180 0", -180.0, -180.0},
        {"720.5 -90", 0.5, -89.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.numbers);
        GlobalVisualSensor sensor;
        EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER) + "((b) 0 0 0 0) ((p \"A\" 1) 0 0 0 0 "
                                                       + row.numbers + "))"));
        ASSERT_EQ(1u, sensor.players().size());
        EXPECT_DOUBLE_EQ(row.body, sensor.players()[0].body().degree());
        EXPECT_DOUBLE_EQ(row.face, sensor.players()[0].face().degree());
    }
}

TEST(GlobalVisualSensor, KeepsHalfAUnitInTheLastDigitOfEachNumber)
{
    // The text says how close each value is to the server's, whatever
    // precision it was printed with.
    struct Row {
        const char* text;
        double rounding;
    };
    // The expected value is half of the last printed digit's place, scaled by the exponent. "1.50"
    // has two decimals, so 0.005, and its trailing zero counts. "2.5E+2" has one decimal, so 0.05
    // times 100 gives 5. "-7.25e-3" gives 0.005 times 0.001, so 5e-6. A whole number such as "120"
    // gives 0.5.
    const Row rows[] = {
        {"50.078", 0.0005},     {"0.161113", 5e-7},  {"8.75125e-05", 5e-11}, {"0", 0.5},
        {"-33", 0.5},           {"-0", 0.5},         {"+1.5", 0.05},         {"1.50", 0.005},
        {"2.5E+2", 5.0},        {"-7.25e-3", 5e-6},  {"120", 0.5},           {"0.000", 0.0005},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string v = row.text;
        GlobalVisualSensor sensor;
        // The text under test stands in for five numbers: ball x, ball velocity x, player x,
        // player velocity y and body. The fixed numbers between them have other precisions, so a
        // rounding stored for the wrong component is noticed in most rows.
        ASSERT_EQ("", parseCapturingErrors(sensor, std::string(HEADER) + "((b) " + v + " 1.25 " + v + " 3) ((p \"A\" 7) "
                                                       + v + " -3.5 0.0625 " + v + " " + v + " 0 45))"));
        ASSERT_EQ(1u, sensor.players().size());
        const GlobalPlayerObject& p = sensor.players()[0];
        EXPECT_DOUBLE_EQ(row.rounding, sensor.ballPosRounding().x);
        EXPECT_DOUBLE_EQ(0.005, sensor.ballPosRounding().y);
        EXPECT_DOUBLE_EQ(row.rounding, sensor.ballVelRounding().x);
        EXPECT_DOUBLE_EQ(0.5, sensor.ballVelRounding().y);
        EXPECT_DOUBLE_EQ(row.rounding, p.posRounding().x);
        EXPECT_DOUBLE_EQ(0.05, p.posRounding().y);
        EXPECT_DOUBLE_EQ(0.00005, p.velRounding().x);
        EXPECT_DOUBLE_EQ(row.rounding, p.velRounding().y);
        EXPECT_DOUBLE_EQ(row.rounding, p.bodyRounding());

        // The world's record keeps them with the values.
        GlobalPlayerObject remembered;
        // An object that has seen nothing starts with a rounding of zero, so the equalities after
        // update() show that the values were copied.
        EXPECT_EQ(Vector2D(0.0, 0.0), remembered.posRounding());
        remembered.update(p);
        EXPECT_EQ(p.posRounding(), remembered.posRounding());
        EXPECT_EQ(p.velRounding(), remembered.velRounding());
        EXPECT_EQ(p.bodyRounding(), remembered.bodyRounding());
    }

    // From a captured view: "-11.3995 3.99208 0.243566 -0.00321421 0".
    GlobalVisualSensor sensor;
    ASSERT_EQ("", parseCapturingErrors(sensor, test::dataLines("see_global_with_players.txt").at(0)));
    // Guards the index below: the player looked at is the second entry of the view.
    ASSERT_LE(2u, sensor.players().size());
    const GlobalPlayerObject& p = sensor.players()[1];
    // Worked from the digits: -11.3995 has four decimals, 3.99208 five, 0.243566 six and
    // -0.00321421 eight, while the body is a plain 0.
    EXPECT_DOUBLE_EQ(0.00005, p.posRounding().x);
    EXPECT_DOUBLE_EQ(0.000005, p.posRounding().y);
    EXPECT_DOUBLE_EQ(5e-7, p.velRounding().x);
    EXPECT_DOUBLE_EQ(5e-9, p.velRounding().y);
    EXPECT_DOUBLE_EQ(0.5, p.bodyRounding());
}

TEST(GlobalVisualSensor, ReadsPointingAndFlags)
{
    // The items are pasted straight after the sixth number of an entry, so a row that is not empty
    // has to begin with a space. Without it " 190" would turn the neck angle 6 into 6190.
    struct Row {
        const char* items;
        int pointto_count;
        double pointto_dir;
        bool kicked;
        int tackle;
        int foul;
        GlobalPlayerObject::Card card;
    };
    const GlobalPlayerObject::Card NO = GlobalPlayerObject::NO_CARD;
    // A plain number is a pointing direction and is normalised like the other angles, so 190
    // becomes -170. Of several cards the last one stands: "y r" leaves red and "r y" yellow. In
    // the rows that end at a bad item, the k after it must not be read, so kicked stays false.
    const Row rows[] = {
        {"", 0, 0.0, false, 0, 0, NO},
        {" 190", 1, -170.0, false, 0, 0, NO},
        {" 190.0 k", 1, -170.0, true, 0, 0, NO},
        {" -45.5 t", 1, -45.5, false, 1, 0, NO},
        {" k t", 0, 0.0, true, 1, 0, NO},
        {" f", 0, 0.0, false, 0, 1, NO},
        {" y", 0, 0.0, false, 0, 0, GlobalPlayerObject::YELLOW},
        {" y r", 0, 0.0, false, 0, 0, GlobalPlayerObject::RED},
        {" r y", 0, 0.0, false, 0, 0, GlobalPlayerObject::YELLOW},
        {" 30 k t f r", 1, 30.0, true, 1, 1, GlobalPlayerObject::RED},
        {"  kick   tackle ", 0, 0.0, true, 1, 0, NO},  // the rest of a flag word is skipped
        {" 10 20", 1, 20.0, false, 0, 0, NO},          // the last number wins
        {" x k", 0, 0.0, false, 0, 0, NO},             // items end at a non-number
        {" nan k", 0, 0.0, false, 0, 0, NO},           // not a finite number
        {" 1e999 k", 0, 0.0, false, 0, 0, NO},
        {" 12x k", 0, 0.0, false, 0, 0, NO},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.items);
        GlobalVisualSensor sensor;
        // An optional item that cannot be read is no error: nothing is printed, the six numbers
        // before it are kept, and reading goes on with the entry of player 2.
        EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER) + "((b) 0 0 0 0) ((p \"A\" 1) 1 2 3 4 5 6"
                                                       + row.items + ") ((p \"A\" 2) 7 8 0 0 0 0))"));
        ASSERT_EQ(2u, sensor.players().size());
        const GlobalPlayerObject& p = sensor.players()[0];
        EXPECT_EQ(Vector2D(1.0, 2.0), p.pos());
        EXPECT_EQ(Vector2D(3.0, 4.0), p.vel());
        EXPECT_EQ(row.pointto_count, p.pointtoCount());
        EXPECT_DOUBLE_EQ(row.pointto_dir, p.pointtoDir().degree());
        EXPECT_EQ(row.kicked, p.kicked());
        EXPECT_EQ(row.tackle, p.tackleCount());
        EXPECT_EQ(row.foul, p.foulCount());
        EXPECT_EQ(row.card, p.card());
        // The next entry is still read.
        EXPECT_EQ(2, sensor.players()[1].unum());
        EXPECT_EQ(Vector2D(7.0, 8.0), sensor.players()[1].pos());
    }
}

TEST(GlobalVisualSensor, ThirdTeamNameStopsWithError4)
{
    GlobalVisualSensor sensor;
    // The third name stops the whole parse and not just its own entry, so the second player of
    // team A that follows is not read although its team is known. The error line quotes the text
    // from the start of the refused entry.
    const std::string rest = "((p \"C\" 1) 5 6 0 0 0 0) ((p \"A\" 2) 7 8 0 0 0 0))";
    const std::string err = parseCapturingErrors(
        sensor, std::string(HEADER) + "((b) 0 0 0 0) ((p \"A\" 1) 1 2 0 0 0 0) ((p \"B\" 1) 3 4 0 0 0 0) " + rest);
    expectErrorLine(err, "***ERROR*** invalide message(4) [", rest);
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_EQ(LEFT, sensor.players()[0].side());
    EXPECT_EQ(RIGHT, sensor.players()[1].side());
    EXPECT_EQ(Vector2D(3.0, 4.0), sensor.players()[1].pos());
    // Names are stored after the error too.
    EXPECT_EQ("A", sensor.teamNameLeft());
    EXPECT_EQ("B", sensor.teamNameRight());
}

TEST(GlobalVisualSensor, FirstListedTeamIsLeftForThatMessage)
{
    GlobalVisualSensor sensor;
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 0 0 0 0) ((p \"B\" 1) 0 0 0 0 0 0) ((p \"A\" 1) 0 0 0 0 0 0))"));
    // Side follows the order in which names first appear within the message, so B is left here
    // although it sorts after A.
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_EQ(LEFT, sensor.players()[0].side());
    EXPECT_EQ(RIGHT, sensor.players()[1].side());
    EXPECT_EQ("B", sensor.teamNameLeft());
    EXPECT_EQ("A", sensor.teamNameRight());
}

TEST(GlobalVisualSensor, NewFormatKeepsFirstQuotedNames)
{
    GlobalVisualSensor sensor;
    // An empty quoted name is not stored.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 0 0 0 0) ((p \"\" 1) 0 0 0 0 0 0) ((p \"AB\" 1) 0 0 0 0 0 0))"));
    // The empty name still took the left side for this message, which is why AB was stored as the
    // right team and the left name is left open.
    EXPECT_EQ("", sensor.teamNameLeft());
    EXPECT_EQ("AB", sensor.teamNameRight());

    // The open left name is now filled with X, but AB is already stored, so Y does not replace it.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 0 0 0 0) ((p \"X\" 1) 0 0 0 0 0 0) ((p \"Y\" 1) 0 0 0 0 0 0))"));
    EXPECT_EQ("X", sensor.teamNameLeft());
    EXPECT_EQ("AB", sensor.teamNameRight());

    // With both names stored, later names change nothing in the record. The sides of the players
    // are still worked out from the message itself.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 0 0 0 0) ((p \"Other\" 1) 0 0 0 0 0 0) ((p \"Names\" 1) 0 0 0 0 0 0))"));
    EXPECT_EQ("X", sensor.teamNameLeft());
    EXPECT_EQ("AB", sensor.teamNameRight());
}

TEST(GlobalVisualSensor, OldFormatTakesLatestNames)
{
    GlobalVisualSensor sensor;
    // The old format spells out ball and player and writes team names without quotes. The six
    // numbers of an entry have the same order in both formats.
    const std::string msg = std::string(OLD_HEADER)
        + "((ball) 1 2 0.5 -0.5) ((player Left 1 goalie) -50 0 0.1 0.2 90 -90)"
          " ((player Left 2) -10 5 0 0 0 0) ((player Right 3) 10 -5 0 0 45 10))";
    EXPECT_EQ("", parseCapturingErrors(sensor, msg, OLD_VERSION));
    EXPECT_EQ(Vector2D(1.0, 2.0), sensor.ballPos());
    EXPECT_EQ(Vector2D(0.5, -0.5), sensor.ballVel());
    ASSERT_EQ(3u, sensor.players().size());
    EXPECT_EQ(LEFT, sensor.players()[0].side());
    EXPECT_TRUE(sensor.players()[0].goalie());
    EXPECT_EQ(0, sensor.players()[0].type());
    EXPECT_DOUBLE_EQ(90.0, sensor.players()[0].body().degree());
    // Body 90 plus neck -90 gives 0. For the player of the other team below, 45 plus 10 gives 55.
    EXPECT_DOUBLE_EQ(0.0, sensor.players()[0].face().degree());
    EXPECT_EQ(RIGHT, sensor.players()[2].side());
    EXPECT_EQ(3, sensor.players()[2].unum());
    EXPECT_DOUBLE_EQ(55.0, sensor.players()[2].face().degree());
    EXPECT_EQ("Left", sensor.teamNameLeft());
    EXPECT_EQ("Right", sensor.teamNameRight());

    // Unlike the new format, a later name replaces the stored one. This message names one team
    // only, so the left name changes and the right one stays from the message before.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(OLD_HEADER)
                                                   + "((ball) 0 0 0 0) ((player Next 1) 0 0 0 0 0 0))",
                                       OLD_VERSION));
    EXPECT_EQ("Next", sensor.teamNameLeft());
    EXPECT_EQ("Right", sensor.teamNameRight());
}

TEST(GlobalVisualSensor, OldFormatReadsNoOptionalItems)
{
    GlobalVisualSensor sensor;
    // The same items after the sixth number would mean pointing, kick and tackle in the new
    // format. Here they are passed over without an error, and the entry after them is still found.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(OLD_HEADER)
                                                   + "((ball) 0 0 0 0) ((player A 1) 0 0 0 0 0 0 90 k t)"
                                                     " ((player A 2) 1 1 0 0 0 0))",
                                       OLD_VERSION));
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_EQ(0, sensor.players()[0].pointtoCount());
    EXPECT_FALSE(sensor.players()[0].kicked());
    EXPECT_EQ(0, sensor.players()[0].tackleCount());
    EXPECT_EQ(Vector2D(1.0, 1.0), sensor.players()[1].pos());
}

TEST(GlobalVisualSensor, FormatFollowsVersion)
{
    const std::vector<std::string> lines = test::dataLines("see_global_with_players.txt");
    ASSERT_FALSE(lines.empty());
    GlobalVisualSensor sensor;
    // A new-format message read as the old format has no "((ball)" entry.
    const std::string err = parseCapturingErrors(sensor, lines[0], 6.9);
    EXPECT_NE(std::string::npos, err.find("***ERROR*** invalide message(2) ")) << err;
    // The same text and the same sensor, with only the version raised to 7.0. The failed parse
    // before it leaves nothing behind that hinders this one.
    EXPECT_EQ("", parseCapturingErrors(sensor, lines[0], 7.0));
    EXPECT_EQ(5u, sensor.players().size());
}

TEST(GlobalVisualSensor, UnreadableBallKeepsPreviousBallAndNoPlayers)
{
    GlobalVisualSensor sensor;
    // Gives the sensor a known ball and one player, so that the failing messages below can be seen
    // to keep the first and drop the second.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 1 2 3 4) ((p \"A\" 1) 0 0 0 0 0 0))"));
    ASSERT_EQ(1u, sensor.players().size());

    // The ball is taken as a whole or not at all: in "5 6 7" the position could be read, but the
    // fourth number is missing, so not even 5 and 6 are stored. A nan counts as unreadable, and so
    // does the old format's longer ball entry.
    const char* const rests[] = {
        "((b) 1 2 x 4) ((p \"A\" 1) 0 0 0 0 0 0))",
        "((b) 5 6 7) ((p \"A\" 1) 0 0 0 0 0 0))",
        "((b) 5 6 7 nan) ((p \"A\" 1) 0 0 0 0 0 0))",
        "((ball) 5 6 7 8))",
        "((b) 5 6 7",
        "",
    };
    for (const char* rest : rests) {
        SCOPED_TRACE(rest);
        const std::string err = parseCapturingErrors(sensor, std::string(HEADER) + rest,
                                                     NEW_VERSION, GameTime(11, 2));
        // The quoted rest begins at the ball entry itself, however many of its numbers could be
        // read, so it equals the text appended after the header.
        expectErrorLine(err, "***ERROR*** invalide message(2) ", rest);
        // The time moves on even when the message fails. Code that checks only the time would
        // therefore see a new cycle together with the old ball and an empty player list.
        EXPECT_EQ(GameTime(11, 2), sensor.time());
        EXPECT_EQ(Vector2D(1.0, 2.0), sensor.ballPos());
        EXPECT_EQ(Vector2D(3.0, 4.0), sensor.ballVel());
        EXPECT_TRUE(sensor.players().empty());
    }
}

TEST(GlobalVisualSensor, ReportsUnreadablePlayerEntries)
{
    struct Row {
        const char* entries;
        const char* text;
        const char* rest;
        std::size_t kept;
        const char* left_name;  // names seen before the fault are stored
    };
    // Two faults are told apart. Error 3 means the part with team and number could not be read,
    // and the rest is quoted from the start of that entry. Error 5 means the six numbers after it
    // could not be read, and the rest is quoted from the first of them. An entry with error 5 is
    // not kept as a player, but its team name was already read, so "A" is stored even when no
    // player is. With error 3 the entry's own name is not stored.
    const Row rows[] = {
        {"((p \"A\" 1) 0 0 0 0 0 0) ((p \"A\" x) 0 0 0 0 0 0))", "***ERROR*** invalide message(3) [",
         "((p \"A\" x) 0 0 0 0 0 0))", 1, "A"},
        {"((p \"A\" 99999999999) 0 0 0 0 0 0))", "***ERROR*** invalide message(3) [",
         "((p \"A\" 99999999999) 0 0 0 0 0 0))", 0, ""},
        {"((x \"A\" 1) 0 0 0 0 0 0))", "***ERROR*** invalide message(3) [", "((x \"A\" 1) 0 0 0 0 0 0))", 0, ""},
        {"((p \"A\" 1) 0 0 0 0 0 0) (", "***ERROR*** invalide message(3) [", "(", 1, "A"},
        {"((p \"A_name_that_is_longer_than_31_chars\" 1) 0 0 0 0 0 0))",
         "***ERROR*** invalide message(3) [", "((p \"A_name_that_is_longer_than_31_chars\" 1) 0 0 0 0 0 0))", 0, ""},
        {"((p \"A\" 1) 0 0 0 0 0 0) ((p \"A\" 2) 0 0 zz 0 0 0))", "***ERROR*** invalide message(5) [",
         "0 0 zz 0 0 0))", 1, "A"},
        {"((p \"A\" 1) 0 0 0 0 0 inf))", "***ERROR*** invalide message(5) [", "0 0 0 0 0 inf))", 0, "A"},
        {"((p \"A\" 1) 0 0 0 0 0", "***ERROR*** invalide message(5) [", "0 0 0 0 0", 0, "A"},
        {"((p \"A\" 1) 0 0 0 0 0 1.5.3))", "***ERROR*** invalide message(5) [", "0 0 0 0 0 1.5.3))", 0, "A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        GlobalVisualSensor sensor;
        const std::string err = parseCapturingErrors(sensor, std::string(HEADER) + "((b) 1 1 0 0) " + row.entries);
        expectErrorLine(err, row.text, row.rest);
        EXPECT_EQ(row.kept, sensor.players().size());
        // The ball is read before the players, so a fault in a player entry does not undo it.
        EXPECT_EQ(Vector2D(1.0, 1.0), sensor.ballPos());
        EXPECT_EQ(row.left_name, sensor.teamNameLeft());
    }
}

TEST(GlobalVisualSensor, MessageWithoutPlayers)
{
    GlobalVisualSensor sensor;
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER) + "((b) 1 -2 0.5 0))"));
    EXPECT_TRUE(sensor.players().empty());
    EXPECT_EQ(Vector2D(1.0, -2.0), sensor.ballPos());
    EXPECT_EQ(Vector2D(0.5, 0.0), sensor.ballVel());
    EXPECT_TRUE(sensor.teamNameLeft().empty());
}

TEST(GlobalVisualSensor, HeaderAndNullTextNeverOverrun)
{
    GlobalVisualSensor sensor;
    // Texts that end inside or before the goals, and one that holds a readable ball entry but no
    // proper header. All of them must end in error 2 with no players.
    for (const char* msg : {"", "(see_global", "(see_global ", "(see_global 1 ((g r) 52.5 0) ((g l",
                            ")))) ((b) 1 2 3 4))"}) {
        SCOPED_TRACE(msg);
        testing::internal::CaptureStderr();
        sensor.parse(msg, NEW_VERSION, GameTime(3, 0));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find("invalide message(2)")) << err;
        EXPECT_TRUE(sensor.players().empty());
    }
    testing::internal::CaptureStderr();
    // A null pointer is reported like an unreadable ball, and the time is still set. This calls
    // parse() directly because the helper takes a std::string, which cannot be built from a null
    // pointer.
    sensor.parse(nullptr, NEW_VERSION, GameTime(4, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("invalide message(2)"));
    EXPECT_EQ(GameTime(4, 0), sensor.time());
}

// A real message cut at every length: never more than one error line, never
// more players than the whole message holds, and every player read before
// the cut point is the one of the whole message except maybe the last.
TEST(GlobalVisualSensor, CutMessagesNeverOverrun)
{
    const std::vector<std::string> lines = test::dataLines("see_global_with_players.txt");
    ASSERT_FALSE(lines.empty());
    const std::string& full = lines[0];

    // The uncut message gives the players that the cut ones are compared with. If it failed to
    // parse, the comparisons below would mean nothing, hence the ASSERT.
    GlobalVisualSensor whole;
    ASSERT_EQ("", parseCapturingErrors(whole, full));

    // The bound is inclusive, so the first round parses an empty text and the last one the whole
    // message.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string cut = full.substr(0, n);  // its own buffer, so ASan sees its end
        SCOPED_TRACE(cut);
        GlobalVisualSensor sensor;
        const std::string err = parseCapturingErrors(sensor, cut);
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
        if (!err.empty()) {
            EXPECT_NE(std::string::npos, err.find("***ERROR*** invalide message(")) << err;
        }
        // Also keeps the index into the whole message's players within range in the loop below.
        ASSERT_LE(sensor.players().size(), whole.players().size());
        // Written as i + 1 < size() because size() - 1 would wrap to a huge number when no player
        // was read.
        for (std::size_t i = 0; i + 1 < sensor.players().size(); ++i) {
            EXPECT_EQ(whole.players()[i].unum(), sensor.players()[i].unum());
            EXPECT_EQ(whole.players()[i].side(), sensor.players()[i].side());
            EXPECT_EQ(whole.players()[i].pos(), sensor.players()[i].pos());
        }
    }
}

TEST(GlobalVisualSensor, CutOldFormatMessagesNeverOverrun)
{
    const std::string full = std::string(OLD_HEADER)
        + "((ball) 1 2 0.5 -0.5) ((player Left 1 goalie) -50 0 0.1 0.2 90 -90)"
          " ((player Right 3) 10 -5 0 0 45 10))";
    // The same sweep for the old format, whose entries have unquoted names and longer keywords.
    // The full text holds two players, which bounds what a cut may yield.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string cut = full.substr(0, n);
        SCOPED_TRACE(cut);
        GlobalVisualSensor sensor;
        const std::string err = parseCapturingErrors(sensor, cut, OLD_VERSION);
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_LE(sensor.players().size(), 2u);
    }
}

// Random texts made of the message's own characters: never a crash or an
// overrun, at most one error line.
TEST(GlobalVisualSensor, GarbageNeverOverruns)
{
    // Brackets, quotes, digits and the letters of flags, nan and e make texts that come close to
    // real entries, so they get further into the parser than arbitrary bytes would.
    const std::string alphabet = "()pbgkltfyr\" 0123456789.-+e\tnaix";
    test::RandomText garbage(alphabet, 120, 20240611u);
    for (int i = 0; i < 2000; ++i) {
        const std::string tail = garbage.next();
        // The random text is tried in three places: inside a player entry after a good ball, where
        // the ball should be, and as the whole message.
        for (const std::string& msg : {std::string(HEADER) + "((b) 0 0 0 0) ((p " + tail,
                                       std::string(HEADER) + tail, tail}) {
            SCOPED_TRACE(msg);
            GlobalVisualSensor sensor;
            // Even rounds use the new format and odd ones the old. The header is the new one in
            // both, so odd rounds also feed the old format a header of the other kind.
            const std::string err = parseCapturingErrors(sensor, msg, i % 2 == 0 ? NEW_VERSION : OLD_VERSION);
            ASSERT_LE(std::count(err.begin(), err.end(), '\n'), 1);
        }
    }
}

TEST(GlobalVisualSensor, ManyPlayersAreAllKept)
{
    // Far more players than the 22 places reserved at the start, so the list has to grow while it
    // is being filled. Uniform numbers above 11 are accepted as they stand.
    std::string msg = std::string(HEADER) + "((b) 0 0 0 0)";
    // Teams alternate, starting with A on the left. The last round has i = 199, an odd number, so
    // it gives B on the right with number 200 and x 199.
    for (int i = 0; i < 200; ++i) {
        msg += " ((p \"" + std::string(i % 2 == 0 ? "A" : "B") + "\" " + std::to_string(i + 1) + ") "
               + std::to_string(i) + " 0 0 0 0 0)";
    }
    msg += ")";
    GlobalVisualSensor sensor;
    EXPECT_EQ("", parseCapturingErrors(sensor, msg));
    ASSERT_EQ(200u, sensor.players().size());
    EXPECT_EQ(200, sensor.players()[199].unum());
    EXPECT_EQ(RIGHT, sensor.players()[199].side());
    EXPECT_DOUBLE_EQ(199.0, sensor.players()[199].pos().x);

    // The next message starts from an empty list.
    EXPECT_EQ("", parseCapturingErrors(sensor, std::string(HEADER) + "((b) 0 0 0 0) ((p \"A\" 1) 0 0 0 0 0 0))"));
    EXPECT_EQ(1u, sensor.players().size());
}

TEST(GlobalVisualSensor, PrintsDump)
{
    GlobalVisualSensor sensor;
    // The first player has the flags that print extra text, the second has none of them. The dump
    // shows body and then face, so body 10 with neck 20 prints as "10 30" and -90 with 0 as "-90
    // -90". The time printed is the one passed in, [12, 3], and not the header's 10.
    ASSERT_EQ("", parseCapturingErrors(sensor, std::string(HEADER)
                                                   + "((b) 1 2 0.5 0) ((p \"A\" 1 g) -50 0 0 0 10 20 45 k t)"
                                                     " ((p \"B\" 7) 3 4 0.25 0 -90 0))",
                                       NEW_VERSION, GameTime(12, 3)));
    std::ostringstream os;
    sensor.print(os);
    EXPECT_EQ("Coach Visual [12, 3] ball: (1, 2)(0.5, 0)\n"
              "Player (l 1 g) (-50, 0) (0, 0) 10 30 arm:cycle=1dir=45 kicked tackle=1\n"
              "Player (r 7) (3, 4) (0.25, 0) -90 -90\n",
              os.str());
}

TEST(GlobalPlayerObject, StartsUnknown)
{
    const GlobalPlayerObject p;
    EXPECT_EQ(NEUTRAL, p.side());
    EXPECT_EQ(-1, p.unum());
    EXPECT_FALSE(p.goalie());
    EXPECT_EQ(-1, p.type());
    // No type has been looked up yet, so the pointer is null although type() already says -1.
    // After setPlayerType(-1) it is not null any more.
    EXPECT_EQ(nullptr, p.playerTypePtr());
    // The position starts out invalid, while the velocity starts at a valid zero. Only the
    // position tells whether the player has been seen.
    EXPECT_FALSE(p.pos().isValid());
    EXPECT_EQ(Vector2D(0.0, 0.0), p.vel());
    EXPECT_DOUBLE_EQ(ServerParam::instance().recoverInit(), p.recovery());
    EXPECT_EQ(0, p.pointtoCount());
    EXPECT_FALSE(p.kicked());
    EXPECT_EQ(0, p.tackleCount());
    EXPECT_EQ(0, p.foulCount());
    EXPECT_EQ(GlobalPlayerObject::NO_CARD, p.card());
}

// Parses one player entry of the new format.
GlobalPlayerObject seenPlayer(const std::string& entry)
{
    GlobalVisualSensor sensor;
    testing::internal::CaptureStderr();
    sensor.parse((std::string(HEADER) + "((b) 0 0 0 0) " + entry + ")").c_str(), NEW_VERSION, GameTime(1, 0));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(1u, sensor.players().size());
    // An ASSERT cannot be used in a function that returns a value, so the test would run on after
    // a failed size check. The empty list is handled here to avoid reading past its end.
    return sensor.players().empty() ? GlobalPlayerObject() : sensor.players()[0];
}

TEST(GlobalPlayerObject, UpdateRunsCountsAndKeepsTypeRecoveryAndCard)
{
    // The first sighting sets the pointing, tackle and foul counts to 1. Recovery, card and type
    // are then set by hand, since update() has to leave them alone.
    GlobalPlayerObject remembered = seenPlayer("((p \"A\" 3) 1 1 0 0 0 0 30 t f)");
    remembered.setRecovery(0.7);
    remembered.setCard(GlobalPlayerObject::YELLOW);
    remembered.setPlayerType(0);
    ASSERT_EQ(1, remembered.pointtoCount());

    // Each item seen again adds one to the remembered count, so 1 becomes 2, while the sensor's
    // own object never counts beyond this one view. The direction is replaced by the new 60, and
    // the red card in this entry must not displace the yellow one.
    remembered.update(seenPlayer("((p \"A\" 3 g) 5 6 0.5 0.25 100 -20 60 k t f r)"));
    EXPECT_EQ(LEFT, remembered.side());
    EXPECT_EQ(3, remembered.unum());
    EXPECT_TRUE(remembered.goalie());
    EXPECT_EQ(Vector2D(5.0, 6.0), remembered.pos());
    EXPECT_EQ(Vector2D(0.5, 0.25), remembered.vel());
    EXPECT_DOUBLE_EQ(100.0, remembered.body().degree());
    EXPECT_DOUBLE_EQ(80.0, remembered.face().degree());
    EXPECT_EQ(2, remembered.pointtoCount());
    EXPECT_DOUBLE_EQ(60.0, remembered.pointtoDir().degree());
    EXPECT_TRUE(remembered.kicked());
    EXPECT_EQ(2, remembered.tackleCount());
    EXPECT_EQ(2, remembered.foulCount());
    // Not copied.
    EXPECT_EQ(0, remembered.type());
    EXPECT_DOUBLE_EQ(0.7, remembered.recovery());
    EXPECT_EQ(GlobalPlayerObject::YELLOW, remembered.card());

    // A view without the items sets the counts back to 0 instead of holding them, so a count is
    // the number of views in a row that showed the item. The goalie mark and the kick flag
    // likewise follow the latest view.
    remembered.update(seenPlayer("((p \"A\" 3) 5 6 0 0 0 0)"));
    EXPECT_EQ(0, remembered.pointtoCount());
    EXPECT_DOUBLE_EQ(60.0, remembered.pointtoDir().degree());  // the old direction stays
    EXPECT_FALSE(remembered.kicked());
    EXPECT_EQ(0, remembered.tackleCount());
    EXPECT_EQ(0, remembered.foulCount());
    EXPECT_FALSE(remembered.goalie());
}

TEST(GlobalPlayerObject, SetPlayerTypeLooksUpTheType)
{
    // The type set is shared through instance(), so it is put into a known state before type 0 is
    // looked up.
    PlayerTypeSet::instance().resetDefaultType();
    GlobalPlayerObject p;
    p.setPlayerType(-1);
    EXPECT_EQ(-1, p.type());
    EXPECT_NE(nullptr, p.playerTypePtr());  // the dummy type

    p.setPlayerType(0);
    EXPECT_EQ(0, p.type());
    ASSERT_NE(nullptr, p.playerTypePtr());

    testing::internal::CaptureStderr();
    // An id the set does not know is still stored in type(), but the pointer becomes null. Callers
    // have to test the pointer, since the number alone does not show that the type exists.
    p.setPlayerType(9999);
    EXPECT_NE("", testing::internal::GetCapturedStderr());  // the type set reports it
    EXPECT_EQ(9999, p.type());
    EXPECT_EQ(nullptr, p.playerTypePtr());
}

}  // namespace
}  // namespace tolmo
