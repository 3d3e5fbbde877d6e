// The stand-in team's readers of what the server says to a player, on the
// real server's messages, on malformed ones, and on every cut of them.
#include "practice_team/server_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/random_text.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace practice {
namespace {

// The captured messages, comments left out.
std::vector<std::string> captured()
{
    // Only lines that open with a parenthesis are kept, so blank lines and comment lines drop out.
    // The data file is read again on each call and the caller gets its own copies.
    std::vector<std::string> lines;
    for (const std::string& line : test::dataLines("practice_team/player_messages.txt")) {
        if (!line.empty() && line[0] == '(') lines.push_back(line);
    }
    return lines;
}

// Returns the first captured message that begins with `head`, so the order of the data file
// decides between several. With no match the failure recorded here does not stop the test. The
// caller goes on with an empty string, and its own ASSERT on the reader is what ends it.
std::string capturedStartingWith(const std::string& head)
{
    for (const std::string& line : captured()) {
        if (line.compare(0, head.size(), head) == 0) return line;
    }
    ADD_FAILURE() << "no captured " << head;
    return "";
}

TEST(PracticeServerMessage, InitReply)
{
    InitReply reply;
    ASSERT_TRUE(readInitReply("(init l 1 before_kick_off)", &reply));
    EXPECT_EQ('l', reply.side);
    EXPECT_EQ(1, reply.unum);
    EXPECT_EQ("before_kick_off", reply.play_mode);
    ASSERT_TRUE(readInitReply("(init r 11 play_on)", &reply));
    EXPECT_EQ('r', reply.side);
    EXPECT_EQ(11, reply.unum);
    // Each text breaks one thing: no side and number, a number above 11, a side other than l or r,
    // no closing parenthesis, no play mode, another kind of message, nothing at all.
    for (const char* bad : {"(init ok)", "(init l 12 play_on)", "(init x 1 play_on)", "(init l 1 play_on", "(init l 1)",
                            "(error no_more_team_or_player)", ""}) {
        SCOPED_TRACE(bad);
        InitReply untouched;
        // The 5 is a marker that none of the bad texts contains. A reader that stored fields while
        // still parsing would leave 12 or 1 here, so this checks that a refused message changes
        // nothing in the number.
        untouched.unum = 5;
        EXPECT_FALSE(readInitReply(bad, &untouched));
        EXPECT_EQ(5, untouched.unum);
    }
}

TEST(PracticeServerMessage, SenseBodyOfTheRealServerAndOfOldProtocols)
{
    SenseBody body;
    ASSERT_TRUE(readSenseBody(capturedStartingWith("(sense_body"), &body));
    EXPECT_EQ(0, body.time);
    EXPECT_EQ(8000.0, body.stamina);
    EXPECT_EQ(1.0, body.effort);

    // Protocol 8: no capacity, nothing after the neck's counters.
    ASSERT_TRUE(readSenseBody("(sense_body 312 (view_mode high normal) (stamina 2345.6 0.8) (speed 0.42 -31)"
                              " (head_angle 12) (kick 3) (dash 120))",
                              &body));
    EXPECT_EQ(312, body.time);
    EXPECT_DOUBLE_EQ(2345.6, body.stamina);
    EXPECT_DOUBLE_EQ(0.8, body.effort);
    EXPECT_DOUBLE_EQ(0.42, body.speed);
    EXPECT_DOUBLE_EQ(-31.0, body.speed_dir);
    EXPECT_DOUBLE_EQ(12.0, body.head_angle);

    EXPECT_FALSE(readSenseBody("(sense_body 3 (speed 0 0))", &body));  // no stamina
    EXPECT_FALSE(readSenseBody("(sense_body x (stamina 1 1))", &body));
    // This is the largest value of a 64-bit long, so there it converts without overflow. The
    // refusal has to come from a limit on the time itself, not from a failed conversion.
    EXPECT_FALSE(readSenseBody("(sense_body 9223372036854775807 (stamina 1 1))", &body));  // no game's time
    EXPECT_FALSE(readSenseBody("(sense_body -1 (stamina 1 1))", &body));
}

TEST(PracticeServerMessage, SeeOfTheRealServer)
{
    // The message needs a variable of its own. If the call were passed straight to readSee, the
    // string would die at the end of that statement and the names compared below would dangle.
    const std::string msg = capturedStartingWith("(see");  // the names point into it
    See see;
    ASSERT_TRUE(readSee(msg, &see));
    EXPECT_EQ(0, see.time);
    // 24 flags and goals, the ball and two players; the line (given with a
    // direction only after its distance) counts as an object too.
    ASSERT_EQ(28u, see.objects.size());
    // The indexes follow the order of the message, and the size check before them is an ASSERT so
    // that none of them can run past the end: 24 + 1 + 2 + 1 = 28.
    EXPECT_EQ("f c", see.objects[0].name);
    EXPECT_EQ(10.0, see.objects[0].dist);
    EXPECT_EQ(0.0, see.objects[0].dir);
    const SeenObject& teammate = see.objects[25];
    EXPECT_EQ("p \"Quenda_base\" 2", teammate.name);
    EXPECT_EQ(6.0, teammate.dist);
    EXPECT_EQ(31.0, teammate.dir);
    SeenPlayerName player;
    // Reading a player takes two steps: readSee leaves the whole name as it was sent, quotes
    // included, and readPlayerName splits it into team, number and goalie mark.
    ASSERT_TRUE(readPlayerName(teammate.name, &player));
    EXPECT_EQ("Quenda_base", player.team);
    EXPECT_EQ(2, player.unum);
    EXPECT_FALSE(player.goalie);
    EXPECT_EQ("b", see.objects[24].name);
}

TEST(PracticeServerMessage, PlayerNames)
{
    struct Row {
        const char* name;
        bool ok;
        const char* team;
        int unum;
        bool goalie;
    };
    const Row rows[] = {
        {"p \"A\" 3", true, "A", 3, false},
        {"p \"Quenda_base\" 1 goalie", true, "Quenda_base", 1, true},
        {"p \"A\"", false, "", 0, false},  // too far to see the number
        {"p", false, "", 0, false},
        {"P", false, "", 0, false},
        {"p \"A\" 12", false, "", 0, false},
        {"p \"A\" 3 keeper", false, "", 0, false},
        {"p \"\" 3", false, "", 0, false},
        {"b", false, "", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SeenPlayerName p;
        // In the refused rows the last three columns are only fillers and are not compared.
        ASSERT_EQ(row.ok, readPlayerName(row.name, &p));
        if (row.ok) {
            EXPECT_EQ(row.team, p.team);
            EXPECT_EQ(row.unum, p.unum);
            EXPECT_EQ(row.goalie, p.goalie);
        }
    }
}

TEST(PracticeServerMessage, RefereeWordsSubstitutionsAndComplaints)
{
    long time = 0;
    std::string word;
    ASSERT_TRUE(readRefereeWord("(hear 6000 referee time_over)", &time, &word));
    EXPECT_EQ(6000, time);
    EXPECT_EQ("time_over", word);
    EXPECT_FALSE(readRefereeWord("(hear 12 self \"s_r_\")", &time, &word));
    EXPECT_FALSE(readRefereeWord("(hear 12 -30 our 4 \"s_r_\")", &time, &word));
    EXPECT_FALSE(readRefereeWord("(hear 0 online_coach_left (freeform \"(player_types (1 0))\"))", &time, &word));

    int unum = 0;
    // A string_view owns no characters, so the text it was read from must outlive it. The messages
    // here are literals, which last as long as the program.
    std::string_view said;
    // The unmatched parenthesis inside the quotes means the end of the message cannot be found by
    // counting parentheses.
    ASSERT_TRUE(readTeammateSaying("(hear 12 -30 our 4 \"s_r(\")", &unum, &said));
    EXPECT_EQ(4, unum);
    EXPECT_EQ("s_r(", said);  // the alphabet has parentheses
    EXPECT_FALSE(readTeammateSaying("(hear 12 -30 opp \"s_r_\")", &unum, &said));
    EXPECT_FALSE(readTeammateSaying("(hear 12 our 4)", &unum, &said));  // heard too little to say what
    EXPECT_FALSE(readTeammateSaying("(hear 12 self \"s_r_\")", &unum, &said));
    EXPECT_FALSE(readTeammateSaying("(hear 12 -30 our 4 \"s_r_\"", &unum, &said));

    int type = 0;
    // The count of numbers tells the teams apart: two for a teammate, one for an opponent. The 12
    // is accepted as a type, while the same 12 is refused below as a uniform number.
    ASSERT_TRUE(readTeammateSubstitution("(change_player_type 7 12)", &unum, &type));
    EXPECT_EQ(7, unum);
    EXPECT_EQ(12, type);
    EXPECT_FALSE(readTeammateSubstitution("(change_player_type 7)", &unum, &type));  // an opponent
    for (const char* outside : {"(change_player_type 0 3)", "(change_player_type 12 3)", "(change_player_type 7 -1)"}) {
        EXPECT_FALSE(readTeammateSubstitution(outside, &unum, &type)) << outside;
    }

    EXPECT_TRUE(isErrorOrWarning("(error illegal_command_form)"));
    EXPECT_TRUE(isErrorOrWarning("(warning message_not_null_terminated)"));
    EXPECT_FALSE(isErrorOrWarning("(ok synch_see)"));
    // Beginning with "(error" is not enough, since the word goes on.
    EXPECT_FALSE(isErrorOrWarning("(errors"));
}

TEST(PracticeServerMessage, ParameterValues)
{
    const std::string params = capturedStartingWith("(server_param");
    // The fallback is -1.0, which differs from each value expected of a parameter that is present,
    // so a failed lookup cannot pass for a found one.
    EXPECT_EQ(8000.0, paramValue(params, "stamina_max", -1.0));
    EXPECT_EQ(0.002, paramValue(params, "recover_dec", -1.0));
    EXPECT_EQ(10.0, paramValue(params, "say_msg_size", -1.0));
    EXPECT_EQ(1.0, paramValue(params, "synch_mode", -1.0));
    EXPECT_EQ(-1.0, paramValue(params, "stamina", -1.0));          // a prefix of a name only
    EXPECT_EQ(-1.0, paramValue(params, "fixed_teamname_l", -1.0));  // not a number
    // Without the closing parenthesis, 8000 could be the first digits of a longer number, so the
    // fallback is returned.
    EXPECT_EQ(-1.0, paramValue("(server_param (stamina_max 8000", "stamina_max", -1.0));

    // Whole numbers within bounds only: a value out of them or not whole,
    // a NaN, is the fallback.
    EXPECT_EQ(10, wholeParam(params, "say_msg_size", -1, 0, 100));
    // The same 10 that passed with an upper bound of 100 is now one above the bound, and the
    // fallback comes back rather than the nearest allowed value.
    EXPECT_EQ(-1, wholeParam(params, "say_msg_size", -1, 0, 9));
    // The bounds have to be tested while the value is still a double, because converting 1e300 to
    // int is undefined behaviour.
    EXPECT_EQ(-1, wholeParam("(p (half_time 1e300))", "half_time", -1, 0, 100000));
    // Every ordered comparison with a NaN is false, so a test that only asks whether the value is
    // below the minimum or above the maximum would let it through.
    EXPECT_EQ(-1, wholeParam("(p (half_time nan))", "half_time", -1, 0, 100000));
    EXPECT_EQ(-1, wholeParam("(p (half_time 2.5))", "half_time", -1, 0, 100000));
}

// Every reader on every cut of the real messages, and on noise: no read
// past the text, and a cut message is never taken as whole.
TEST(PracticeServerMessage, CutAndGarbageMessagesNeverOverrun)
{
    for (const std::string& full : captured()) {
        // The length stops one short of the full message, so each text tried lacks at least its
        // last character.
        for (std::size_t n = 0; n < full.size(); ++n) {
            // The cut is a string of its own, so the rest of the message does not lie behind it,
            // where a reader running too far could find it and go unnoticed.
            const std::string cut = full.substr(0, n);
            InitReply reply;
            SenseBody body;
            See see;
            // While all goes well each reader returns false, so the || does not skip any of the
            // three.
            EXPECT_FALSE(readInitReply(cut, &reply) || readSenseBody(cut, &body) || readSee(cut, &see)) << cut;
        }
    }
    test::RandomText noise("(see sense_body init l r 0123456789.- \"p\"f c b) goalie", 80, 2612u);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = noise.next();
        InitReply reply;
        SenseBody body;
        See see;
        SeenPlayerName player;
        long time = 0;
        std::string word;
        int unum = 0;
        int type = 0;
        std::string_view said;
        // The results are dropped on purpose: noise may happen to form a valid message, so neither
        // answer would be wrong. What counts is that each reader comes back from such text.
        static_cast<void>(readInitReply(text, &reply));
        static_cast<void>(readTeammateSaying(text, &unum, &said));
        static_cast<void>(readSenseBody(text, &body));
        static_cast<void>(readSee(text, &see));
        static_cast<void>(readPlayerName(text, &player));
        static_cast<void>(readRefereeWord(text, &time, &word));
        static_cast<void>(readTeammateSubstitution(text, &unum, &type));
        static_cast<void>(paramValue(text, "see", 0.0));
    }
}

}  // namespace
}  // namespace practice
}  // namespace tolmo
