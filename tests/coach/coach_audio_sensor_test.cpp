/*
 * Feeds raw hear texts to a CoachAudioSensor and checks what it stores, prints and passes on. Stub
 * parsers registered by header character record the items they get, so a test can follow a text
 * from its sender and team name through the split into items. Diagnostics go to stderr and are
 * captured around the calls, many being compared in full. The fixture's sensor has its team name
 * and three parsers before a test starts; tests that need another starting state build their own
 * sensor.
 */
#include "tolmo/coach/coach_audio_sensor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/random_text.h"

namespace tolmo {
namespace {

// Records every item it is given; consumes a fixed length, or fails.
class RecordingParser : public SayMessageParser {
public:
    // The text is just the characters the parser consumed, so a test can see where the sensor cut
    // one item from the next.
    struct Item {
        int sender;
        std::string text;
        GameTime time;
    };

    RecordingParser(char header, int length) : M_header(header), M_length(length) {}

    char header() const override { return M_header; }

    // Returns 0 for a foreign header, -1 when fewer than M_length characters are left, and
    // otherwise the length consumed. The msg argument runs on to the end of the say text: for
    // "b00000T0000" the 'b' parser sees 11 characters, records the first 6 and leaves "T0000" for
    // the next.
    int parse(int sender, const double&, const char* msg, const GameTime& current) override
    {
        if (*msg != M_header) return 0;
        if (static_cast<int>(std::strlen(msg)) < M_length) return -1;
        items.push_back({sender, std::string(msg, M_length), current});
        return M_length;
    }

    std::vector<Item> items;

private:
    char M_header;
    int M_length;
};

// A parser that says why it refuses an item, as the library's parsers do.
class NoisyParser : public RecordingParser {
public:
    // The header is kept a second time because the base class holds its own copy private.
    NoisyParser(char header, int length) : RecordingParser(header, length), M_header(header) {}

    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override
    {
        // A negative result alone is reported; 0 for a foreign header stays silent. The line is
        // written on each refusal, so any limit on the output must come from the sensor.
        const int n = RecordingParser::parse(sender, dir, msg, current);
        if (n < 0) std::cerr << "refused " << M_header << std::endl;
        return n;
    }

private:
    char M_header;
};

// The fixture shares ownership of its parsers with the sensor, which lets a test look into their
// recorded items after the sensor has used them.
class CoachAudioSensorTest : public testing::Test {
protected:
    void SetUp() override
    {
        M_sensor.setTeamName("Quenda_base");
        M_sensor.addParser(M_ball);
        M_sensor.addParser(M_teammate);
        M_sensor.addParser(M_wait);
    }

    // Returns just what this one call printed, so an empty result means the sensor was silent. The
    // time is passed apart from the cycle in the text, and a test that changes one sets the other
    // to match. GoogleTest allows one stderr capture at a time, so this must not be called while a
    // test has its own capture open.
    std::string hear(const char* msg, const GameTime& time = GameTime(120, 0))
    {
        testing::internal::CaptureStderr();
        M_sensor.parsePlayerMessage(msg, time);
        return testing::internal::GetCapturedStderr();
    }

    CoachAudioSensor M_sensor;
    std::shared_ptr<RecordingParser> M_ball = std::make_shared<RecordingParser>('b', 6);
    std::shared_ptr<RecordingParser> M_teammate = std::make_shared<RecordingParser>('T', 5);
    std::shared_ptr<RecordingParser> M_wait = std::make_shared<RecordingParser>('w', 1);
};

TEST_F(CoachAudioSensorTest, StoresTheTeamNameQuoted)
{
    EXPECT_EQ(M_sensor.teamName(), "\"Quenda_base\"");
}

TEST_F(CoachAudioSensorTest, DispatchesEachItemOfATeammateText)
{
    // The text has 11 characters: 'b' takes the first 6 and 'T' the remaining 5, which uses it up
    // without an error.
    EXPECT_EQ(hear("(hear 120 (p \"Quenda_base\" 7) \"b00000T0000\")"), "");
    ASSERT_EQ(M_ball->items.size(), 1u);
    EXPECT_EQ(M_ball->items[0].sender, 7);
    EXPECT_EQ(M_ball->items[0].text, "b00000");
    EXPECT_EQ(M_ball->items[0].time, GameTime(120, 0));
    ASSERT_EQ(M_teammate->items.size(), 1u);
    EXPECT_EQ(M_teammate->items[0].text, "T0000");
    ASSERT_EQ(M_sensor.teammateMessages().size(), 1u);
    EXPECT_EQ(M_sensor.teammateMessages()[0].M_str, "b00000T0000");
}

TEST_F(CoachAudioSensorTest, ReadsTheGoalieSenderAsTheServerWritesIt)
{
    // The word after the number must not disturb reading the number or finding the text behind the
    // parenthesis.
    EXPECT_EQ(hear("(hear 1 (p \"Quenda_base\" 1 goalie) \"w\")", GameTime(1, 0)), "");
    ASSERT_EQ(M_wait->items.size(), 1u);
    EXPECT_EQ(M_wait->items[0].sender, 1);
}

TEST_F(CoachAudioSensorTest, CutsABareTextAtTheClosingParenthesis)
{
    // Without quotes the closing parenthesis ends the text, and it must not become part of the
    // stored message.
    EXPECT_EQ(hear("(hear 120 (p \"Quenda_base\" 4) w)"), "");
    ASSERT_EQ(M_wait->items.size(), 1u);
    EXPECT_EQ(M_sensor.teammateMessages()[0].M_str, "w");
}

TEST_F(CoachAudioSensorTest, DropsOtherTeamsSilently)
{
    // Names that begin like ours, or like ours with its quote, are others'.
    for (const char* msg : {"(hear 120 (p \"Opp\" 7) \"b00000\")", "(hear 120 (p \"Quenda_base_2\" 7) \"b00000\")",
                            "(hear 120 (p \"Quenda_base\"x 7) \"b00000\")", "(hear 120 (p \"Quenda\" 7) \"b00000\")"}) {
        // The name has to match at both ends. A comparison over only the length of our quoted name
        // would accept the one followed by x, and one over the length of the heard name would
        // accept the shorter Quenda.
        EXPECT_EQ(hear(msg), "") << msg;
    }
    EXPECT_TRUE(M_ball->items.empty());
    EXPECT_TRUE(M_sensor.teammateMessages().empty());
}

TEST_F(CoachAudioSensorTest, IgnoresEverythingBeforeTheTeamNameIsSet)
{
    // A separate sensor is needed since SetUp has already named the fixture's.
    CoachAudioSensor sensor;
    auto parser = std::make_shared<RecordingParser>('w', 1);
    sensor.addParser(parser);
    testing::internal::CaptureStderr();
    sensor.parsePlayerMessage("(hear 1 (p \"Quenda_base\" 2) \"w\")", GameTime(1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(parser->items.empty());
}

TEST_F(CoachAudioSensorTest, ReportsMalformedMessages)
{
    struct Row {
        const char* msg;
        const char* error;
    };
    // Expected lines begin with the time given to the call. A bad number is reported by value, an
    // unclosed quote by the rest of the text, and a form that cannot be read by the whole message.
    // The overlong name belongs to the last group: it is reported, not dropped silently like
    // another team's.
    const Row rows[] = {
        {"(hear 120 (p \"Quenda_base\" 12) \"w\")",
         "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 12\n"},
        {"(hear 120 (p \"Quenda_base\" 3) \"w)",
         "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [w)]\n"},
        {"(hear 120 (x \"Quenda_base\" 3) \"w\")",
         "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
         "[(hear 120 (x \"Quenda_base\" 3) \"w\")]\n"},
        {"(hear 120 (p \"Quenda_base\"",
         "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
         "[(hear 120 (p \"Quenda_base\"]\n"},
        {"(hear 120 (p \"A_team_name_that_is_far_too_long_to_fit\" 3) \"w\")",
         "[120, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
         "[(hear 120 (p \"A_team_name_that_is_far_too_long_to_fit\" 3) \"w\")]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        EXPECT_EQ(hear(row.msg), row.error);
    }
    // Each row carries a 'w' that the parser would accept, so an empty list shows that a rejected
    // message is not decoded in part.
    EXPECT_TRUE(M_wait->items.empty());
}

TEST_F(CoachAudioSensorTest, StopsAtAnUnknownHeaderOrAFailingItem)
{
    // An item's length is known only from its parser's result, so behind an unknown header there
    // is no place to resume, and the valid 'b' item is not reached.
    hear("(hear 120 (p \"Quenda_base\" 7) \"!b00000\")");
    EXPECT_TRUE(M_ball->items.empty());

    // The first item is kept when the second one is cut short.
    hear("(hear 121 (p \"Quenda_base\" 7) \"b00000T00\")", GameTime(121, 0));
    // The one item comes from the second message. Its 'T' item needs 5 characters and has 3, so it
    // fails without undoing the 'b' item before it.
    EXPECT_EQ(M_ball->items.size(), 1u);
    EXPECT_TRUE(M_teammate->items.empty());
}

// A team whose players say their items in another format gets the first
// few error lines of a kind and a line that the rest are only counted;
// every item is counted by kind and sender.
TEST_F(CoachAudioSensorTest, CountsItemsAndPrintsOnlyTheFirstErrorsOfAKind)
{
    const auto noisy = std::make_shared<NoisyParser>('s', 2);
    M_sensor.addParser(noisy);
    std::string err;
    for (int i = 0; i < 10; ++i) {
        // One character is left for an item of two, which also shows that the parser is not handed
        // the closing quote.
        err += hear("(hear 120 (p \"Quenda_base\" 4) \"b00000s\")");  // the 's' item is cut short
    }
    EXPECT_EQ(err, "refused s\nrefused s\nrefused s\n[120, 0] CoachAudioSensor: 3 say items of kind 's' refused; "
                   "later ones are counted, not printed (see the summary at the end)\n");
    // Holding back a parser's output must leave the stream usable. An error state left on
    // std::cerr would swallow later diagnostics from the whole program.
    EXPECT_TRUE(std::cerr.good());
    // Taken by reference: the checks after the later messages read the updated counts through it.
    const CoachAudioSensor::ItemCounts& counts = M_sensor.itemCounts();
    EXPECT_EQ(counts.refused['s'], 10);
    // The second index is the sender's number less one, so player 4 is at 3. The 'b' item in front
    // of each refused 's' still counts as heard.
    EXPECT_EQ(counts.heard['b'][3], 10);
    EXPECT_EQ(counts.heard['b'][0], 0);

    // A good item of that kind is heard and counted; an unknown header is
    // counted apart; the other kinds' errors are not held back.
    EXPECT_EQ(hear("(hear 121 (p \"Quenda_base\" 9) \"s0w\")", GameTime(121, 0)), "");
    EXPECT_EQ(counts.heard['s'][8], 1);
    EXPECT_EQ(counts.heard['w'][8], 1);
    hear("(hear 122 (p \"Quenda_base\" 9) \"w!b00000\")", GameTime(122, 0));
    EXPECT_EQ(counts.unknown, 1);
    // The unknown '!' ended the message, so the 'b' item behind it was never counted for player 9.
    EXPECT_EQ(counts.heard['b'][8], 0);
    const auto noisy_ball = std::make_shared<NoisyParser>('d', 3);
    M_sensor.addParser(noisy_ball);
    // A new kind starts with its own allowance: its first refusal is printed although 's' has used
    // up its three.
    EXPECT_EQ(hear("(hear 123 (p \"Quenda_base\" 9) \"d0\")", GameTime(123, 0)), "refused d\n");
}

TEST_F(CoachAudioSensorTest, KeepsTheTextsOfOneTimeOnly)
{
    hear("(hear 120 (p \"Quenda_base\" 7) \"w\")", GameTime(120, 0));
    hear("(hear 120 (p \"Quenda_base\" 8) \"w\")", GameTime(120, 0));
    EXPECT_EQ(M_sensor.teammateMessages().size(), 2u);
    // The first message with a new time discards the texts of the old one, leaving only player
    // 9's.
    hear("(hear 121 (p \"Quenda_base\" 9) \"w\")", GameTime(121, 0));
    ASSERT_EQ(M_sensor.teammateMessages().size(), 1u);
    EXPECT_EQ(M_sensor.teammateMessages()[0].M_unum, 9);
    EXPECT_EQ(M_sensor.teammateMessageTime(), GameTime(121, 0));
}

// While the time stands still (the view off in a stoppage) the texts of
// one time would pile up without end: the newest ones are kept.
TEST_F(CoachAudioSensorTest, KeepsABoundedNumberOfTextsPerTime)
{
    for (int i = 0; i < 1000; ++i) {
        // Alternating texts make the order visible: the last index, 999, is odd and gives "ww",
        // the one before it gives "w". Decoding yields 500 single and 500 double items, 1500
        // together.
        const std::string text = (i % 2 == 0) ? "w" : "ww";
        hear(("(hear 120 (p \"Quenda_base\" 3) \"" + text + "\")").c_str());
    }
    ASSERT_EQ(CoachAudioSensor::MAX_TEAMMATE_MESSAGES, M_sensor.teammateMessages().size());
    EXPECT_EQ("ww", M_sensor.teammateMessages().back().M_str);
    EXPECT_EQ("w", M_sensor.teammateMessages()[CoachAudioSensor::MAX_TEAMMATE_MESSAGES - 2].M_str);
    EXPECT_EQ(1500u, M_wait->items.size());  // every text was still decoded
}

TEST_F(CoachAudioSensorTest, RegistryRefusesDuplicatesAndReportsUnknownRemovals)
{
    testing::internal::CaptureStderr();
    // The length differs from the registered 'b' parser's, but the header alone decides. The first
    // parser stays, as the pointer comparison below confirms.
    M_sensor.addParser(std::make_shared<RecordingParser>('b', 2));
    M_sensor.addParser(nullptr);
    M_sensor.removeParser('x');
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" ***ERROR*** CoachAudioSensor::addParser() parser for [b] is already registered.\n"),
              std::string::npos);
    EXPECT_NE(err.find(" ***ERROR*** CoachAudioSensor::addParser() NULL parser object.\n"), std::string::npos);
    EXPECT_NE(err.find(" ***WARNING*** CoachAudioSensor::removeParser() header [x] is not registered.\n"),
              std::string::npos);
    EXPECT_EQ(M_sensor.parsers().at('b'), M_ball);

    M_sensor.removeParser('b');
    EXPECT_EQ(M_sensor.parsers().count('b'), 0u);
}

// The dispatch hands the sensor the sender's place once it has read the
// cycle: from there the sensor reads exactly as from the whole text, on
// good texts, on every cut of them and on garbage.
TEST(CoachAudioSensor, ReadsFromTheSenderAsFromTheWholeText)
{
    // Holds the results to compare between two readings: printed errors, stored texts with their
    // senders, and the number of items decoded.
    struct Heard {
        std::string err;
        std::vector<std::pair<int, std::string>> texts;
        std::size_t items = 0;
    };
    // One fresh sensor per reading; `sender` null: the whole text.
    const auto hearOnce = [](const std::string& msg, const char* sender) {
        // A new sensor keeps stored texts and error counts of one reading from affecting the next.
        CoachAudioSensor sensor;
        sensor.setTeamName("Quenda_base");
        auto wait = std::make_shared<RecordingParser>('w', 1);
        sensor.addParser(wait);
        testing::internal::CaptureStderr();
        if (sender) {
            // Both pointers must lie in the same buffer. This holds because msg is taken by
            // reference; a copy would leave the sender pointing into the caller's string.
            sensor.parsePlayerMessage(msg.c_str(), sender, GameTime(7, 0));
        } else {
            sensor.parsePlayerMessage(msg.c_str(), GameTime(7, 0));
        }
        Heard heard;
        heard.err = testing::internal::GetCapturedStderr();
        for (const HearMessage& m : sensor.teammateMessages()) heard.texts.emplace_back(m.M_unum, m.M_str);
        heard.items = wait->items.size();
        return heard;
    };

    const std::string head = "(hear 7 ";
    std::vector<std::string> tails;
    for (const std::string text : {"(p \"Quenda_base\" 7) \"ww\")", "(p \"Quenda_base\" 1 goalie) \"w\")",
                                   "(p \"Opp\" 3) \"w\")", "(p \"Quenda_base\" 12) \"w\")",
                                   "(p \"Quenda_base\" 3) \"w)", "(p\t\"Quenda_base\"\t4)\tw)",
                                   "(p \"A_team_name_that_is_far_too_long_to_fit\" 3) \"w\")"}) {
        // Cuts start at one character, so a tail has at least its opening parenthesis, and end
        // with the complete text.
        for (std::size_t n = 1; n <= text.size(); ++n) tails.push_back(text.substr(0, n));
    }
    test::RandomText garbage("()\" 0123456789pgoalieQuenda_bsw\t-", 40, 20261214u);
    for (int i = 0; i < 3000; ++i) tails.push_back("(" + garbage.next());
    for (const std::string& tail : tails) {
        const std::string msg = head + tail;
        SCOPED_TRACE(msg);
        const Heard whole = hearOnce(msg, nullptr);
        // The head is 8 characters long, so the second pointer lands on the parenthesis that opens
        // the sender.
        const Heard from_sender = hearOnce(msg, msg.c_str() + head.size());
        EXPECT_EQ(whole.err, from_sender.err);
        EXPECT_EQ(whole.texts, from_sender.texts);
        EXPECT_EQ(whole.items, from_sender.items);
    }
}

TEST(CoachAudioSensor, ReadsTrainerMessages)
{
    // Trainer messages need neither a team name nor a parser.
    CoachAudioSensor sensor;
    sensor.parseTrainerMessage("(hear 30 coach \"hello there\")", GameTime(30, 0));
    EXPECT_EQ(sensor.trainerMessage(), "hello there");
    EXPECT_EQ(sensor.trainerMessageTime(), GameTime(30, 0));

    testing::internal::CaptureStderr();
    sensor.parseTrainerMessage("(hear", GameTime(31, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[31, 0] ***ERRORR*** failed to parse trainer message. [(hear]\n");
}

}  // namespace
}  // namespace tolmo
