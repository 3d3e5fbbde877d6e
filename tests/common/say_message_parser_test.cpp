/*
 * Checks the parsers that turn one-letter-tagged items of a say message into calls on an
 * AudioMemory. The parsers write into a RecordingMemory, which notes each setter call as text and
 * then stores it. The fixture's run() gathers the calls, the return value, the error stream and
 * the debug log of one parse, and check() compares them with literal rows whose digits mostly come
 * from pack(). Single-parser tests come first. Later ones take the list from allKinds() through
 * whole, cut and random items, change the server parameters, and compare stored reports with
 * randomly drawn fields.
 */
#include "tolmo/common/say_message_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/random_text.h"
#include "tests/support/temp_file.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace {

using test::TempFile;

// The literal rows' texts, packed here independently of the library's
// encoders (say_message_builder_test.cpp runs the round trips): fields
// given least significant first as (index, radix), packed into a
// mixed-radix number and written as `len` base-74 digits, most significant
// first. The radix of the last field does not matter.
const char* const ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";

// Folds the fields from last to first, so the first one ends up least significant and the last
// radix only ever multiplies zero. For {{4, 10}, {80, 136}, {150, 0}} the value is (150 * 136 +
// 80) * 10 + 4 = 204804, whose base-74 digits 37, 29, 46 are written "BtK". Each index must be
// below its radix; an excess would carry into the next field unnoticed.
std::string pack(int len, std::initializer_list<std::pair<std::int64_t, std::int64_t>> fields)
{
    // Nine digits span 74^9, about 6.7e16, which a 32-bit integer could not hold.
    std::int64_t v = 0;
    for (auto it = std::rbegin(fields); it != std::rend(fields); ++it) {
        v = v * it->second + it->first;
    }
    std::string s(static_cast<std::size_t>(len), '0');
    for (int k = len - 1; k >= 0; --k) {
        s[static_cast<std::size_t>(k)] = ALPHABET[v % 74];
        v /= 74;
    }
    // A remainder means that the fields need more than len digits. The test then fails, though the
    // string without its leading digits is still returned.
    EXPECT_EQ(0, v) << "does not fit";
    return s;
}

// The bit fields of the position-and-velocity form.
std::string ball5(int xi, int yi, int vxi, int vyi)
{
    // The fields take 10 + 9 + 6 + 6 = 31 bits, with x on top. 2^31 = 2147483648 lies just below
    // 74^5 = 2219006624, so five digits hold every combination of indices.
    return pack(5, {{vyi, 64}, {vxi, 64}, {yi, 512}, {xi, 1024}});
}

// A memory that writes down every call (values with six digits), then
// stores as usual.
class RecordingMemory : public AudioMemory {
public:
    // add() extends calls and times together, so within one run() the same index describes the
    // same call in both.
    std::vector<std::string> calls;
    std::vector<GameTime> times;

    // Like the other overrides, this records first and then calls the base class, so a test can
    // look at the call and at the report the memory keeps. %g prints six significant digits:
    // 9.08357771 becomes 9.08358, which hides small rounding differences. DecodeBitForBit
    // therefore compares stored values instead.
    void setBall(int s, const Vector2D& p, const Vector2D& v, const GameTime& t) override
    {
        add(t, "ball %d (%g %g) (%g %g)", s, p.x, p.y, v.x, v.y);
        AudioMemory::setBall(s, p, v, t);
    }
    void setPass(int s, int r, const Vector2D& p, const GameTime& t) override
    {
        add(t, "pass %d %d (%g %g)", s, r, p.x, p.y);
        AudioMemory::setPass(s, r, p, t);
    }
    void setIntercept(int s, int n, int c, const GameTime& t) override
    {
        add(t, "intercept %d %d %d", s, n, c);
        AudioMemory::setIntercept(s, n, c, t);
    }
    void setOpponentGoalie(int s, const Vector2D& p, const AngleDeg& b, const GameTime& t) override
    {
        add(t, "goalie %d (%g %g) %g", s, p.x, p.y, b.degree());
        AudioMemory::setOpponentGoalie(s, p, b, t);
    }
    void setPlayer(int s, int n, const Vector2D& p, const GameTime& t) override
    {
        add(t, "player %d %d (%g %g)", s, n, p.x, p.y);
        AudioMemory::setPlayer(s, n, p, t);
    }
    // Recorded under the same word as the shorter overload, but with body and stamina behind the
    // position, so a row shows which of the two a parser called.
    void setPlayer(int s, int n, const Vector2D& p, const double& b, const double& st, const GameTime& t) override
    {
        add(t, "player %d %d (%g %g) %g %g", s, n, p.x, p.y, b, st);
        AudioMemory::setPlayer(s, n, p, b, st, t);
    }
    void setOffsideLine(int s, double x, const GameTime& t) override
    {
        add(t, "offside %d %g", s, x);
        AudioMemory::setOffsideLine(s, x, t);
    }
    void setDefenseLine(int s, double x, const GameTime& t) override
    {
        add(t, "defense %d %g", s, x);
        AudioMemory::setDefenseLine(s, x, t);
    }
    void setWaitRequest(int s, const GameTime& t) override
    {
        add(t, "wait %d", s);
        AudioMemory::setWaitRequest(s, t);
    }
    void setPassRequest(int s, const Vector2D& p, const GameTime& t) override
    {
        add(t, "passrequest %d (%g %g)", s, p.x, p.y);
        AudioMemory::setPassRequest(s, p, t);
    }
    void setRunRequest(int s, int r, const Vector2D& p, const GameTime& t) override
    {
        add(t, "runrequest %d %d (%g %g)", s, r, p.x, p.y);
        AudioMemory::setRunRequest(s, r, p, t);
    }
    void setStamina(int s, double r, const GameTime& t) override
    {
        add(t, "stamina %d %g", s, r);
        AudioMemory::setStamina(s, r, t);
    }
    void setRecovery(int s, double r, const GameTime& t) override
    {
        add(t, "recovery %d %g", s, r);
        AudioMemory::setRecovery(s, r, t);
    }
    void setDribbleTarget(int s, const Vector2D& p, int c, const GameTime& t) override
    {
        add(t, "dribble %d (%g %g) %d", s, p.x, p.y, c);
        AudioMemory::setDribbleTarget(s, p, c, t);
    }
    void setFreeMessage(int s, const std::string& m, const GameTime& t) override
    {
        add(t, "free %d %s", s, m.c_str());
        AudioMemory::setFreeMessage(s, m, t);
    }

    // The calls joined by "; ".
    std::string joined() const
    {
        // The order is kept, so a parser that swapped its two stores would fail its row. Without
        // calls the result is the empty string that rows for refused items expect.
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : "; ") + c;
        return s;
    }

private:
    // The attribute counts the hidden this as argument 1, which makes format number 3 and the
    // first variadic value number 4. With it the compiler can check each setter's format against
    // its arguments.
    void add(const GameTime& t, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        char buf[256];
        va_list args;
        va_start(args, format);
        // A text over 255 characters is cut rather than written past the buffer, so a long free
        // message would be recorded shortened.
        std::vsnprintf(buf, sizeof(buf), format, args);
        va_end(args);
        calls.push_back(buf);
        times.push_back(t);
    }
};

// One item handed to a parser, and everything it must do.
struct Row {
    std::string text;
    // The item's length when it is taken, 0 when the first character is not the parser's header,
    // -1 when the item is too short or does not decode.
    int result;
    std::string calls;  // memory calls, "; " between them
    std::string error;  // the error stream; the codec's location is "@"
    std::string log;    // sensor-level debug lines, without their record prefix
};

// The first number of each recorded call. The self form uses it as the player's number too, hence
// "player 7 7".
const int SENDER = 7;
const GameTime NOW(42, 3);

// Google Test builds a new fixture for each test, so memory and log file start fresh, whereas
// ServerParam and dlog are shared by the whole process and have to be set and reset around each
// test.
class SayMessageParserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The velocities, stamina and recovery in the rows are worked out from the default
        // parameters.
        ServerParam::instance().resetToDefaults();
        dlog.setLogFlag(&M_log_time, Logger::SENSOR, true);
    }

    void TearDown() override
    {
        // dlog lives on after the fixture but M_log_time does not, so the pointer is replaced
        // before the member is destroyed.
        dlog.setLogFlag(nullptr, -1, false);
        dlog.close();
        // FollowTheServerParameters loads other values into the shared instance, which must not
        // reach later tests.
        ServerParam::instance().resetToDefaults();
    }

    // Parses one item; its result and what it said and stored.
    Row run(SayMessageParser& parser, const std::string& text)
    {
        // Clears the record of calls only. Reports stored by earlier rows stay in the memory, and
        // Intercept relies on that.
        M_memory->calls.clear();
        M_memory->times.clear();
        dlog.open(M_log.path());
        // Google Test allows one stderr capture at a time, so GetCapturedStderr() has to end this
        // one before the next run.
        testing::internal::CaptureStderr();
        Row out;
        out.text = text;
        out.result = parser.parse(SENDER, 0.0, text.c_str(), NOW);
        // The codec's messages carry a source line number that shifts with edits to that source;
        // "@" keeps the rows independent of it.
        out.error = std::regex_replace(testing::internal::GetCapturedStderr(),
                                       std::regex("audio_codec\\.cpp:[0-9]+"), "@");
        // Closed before the content is read, so that output still buffered is not missed.
        dlog.close();
        // "$1" puts back the newline that the pattern consumed, so records stay on lines of their
        // own. A second line inside one record, such as "____ player" in GoalieAndPlayer, has no
        // prefix and passes unchanged. The pattern spells out 42, the cycle of NOW and M_log_time,
        // and has to change with them.
        out.log = std::regex_replace(M_log.content(), std::regex("(^|\n)42 2 M "), "$1");
        if (!out.log.empty() && out.log.back() == '\n') out.log.pop_back();
        out.calls = M_memory->joined();
        // A parser has to hand on the time it was given in each call it makes, also when one item
        // leads to two.
        for (const GameTime& t : M_memory->times) EXPECT_EQ(NOW, t);
        return out;
    }

    // Rows run in order on one parser and one memory, so reports add up from row to row. EXPECT
    // lets the other comparisons and the remaining rows go on after a mismatch, and the trace
    // names the item concerned.
    void check(SayMessageParser& parser, const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.text);
            const Row out = run(parser, row.text);
            EXPECT_EQ(row.result, out.result);
            EXPECT_EQ(row.calls, out.calls);
            EXPECT_EQ(row.error, out.error);
            EXPECT_EQ(row.log, out.log);
        }
    }

    double ballSpeedMax() const { return ServerParam::instance().ballSpeedMax(); }

    // Held as the recording type so that tests can read calls, while the parsers take it as an
    // AudioMemory.
    std::shared_ptr<RecordingMemory> M_memory = std::make_shared<RecordingMemory>();
    GameTime M_log_time{42, 0};
    TempFile M_log{"say_message_parser_test"};
};

// Stops before the bracketed text, because the codec quotes the digits it was given and rows
// append those, for example "[00!00]\n". '!' serves as the bad character since it is not in
// ALPHABET.
const std::string BAD_INT = "@ ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. ";
// Complete with its newline: these forms pass on a single character, and the rows always use '!'
// for the bad one.
const std::string BAD_PERCENT = "@ ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [!]\n";

// The ball form used in the rows below: x index 600, y 300, vx 10, vy 50.
const std::string BALL = ball5(600, 300, 10, 50);
const char* const BALL_CALL = "ball 7 (9.08358 5.92172) (-1.84286 1.58571)";

// In "b00000T0000" only the header and five digits are consumed: the result stays 6 and the rest
// is left alone. "b0000" is refused for its length, so the error is the parser's line only.
// "b00!00" is long enough and fails in the codec, which adds a line of its own before the
// parser's.
TEST_F(SayMessageParserTest, Ball)
{
    // The literal velocities hold for this limit only, so a changed default stops the test here
    // with a clear cause.
    ASSERT_EQ(2.7, ballSpeedMax());
    BallMessageParser parser(M_memory);
    check(parser, {
        {"b" + BALL, 6, BALL_CALL, "", "BallMessageParser::parse() success! pos(9.1 5.9) vel(-1.8 1.6)"},
        {"b00000", 6, "ball 7 (-52.5 -34) (-2.7 -2.7)", "",
         "BallMessageParser::parse() success! pos(-52.5 -34.0) vel(-2.7 -2.7)"},
        {"b00000T0000", 6, "ball 7 (-52.5 -34) (-2.7 -2.7)", "",
         "BallMessageParser::parse() success! pos(-52.5 -34.0) vel(-2.7 -2.7)"},
        {"b0000", -1, "", "***ERROR*** BallMessageParser::parse() Illegal ball message [b0000]\n",
         "BallMessageParser: Illegal ball info [b0000]"},
        {"b00!00", -1, "",
         BAD_INT + "[00!00]\n***ERROR*** BallMessageParser::parse() Failed to decode ball [00!00]\n",
         "BallMessageParser: Failed to decode Ball Info [00!00]"},
        {"p00000", 0, "", "", ""},
    });
}

TEST_F(SayMessageParserTest, Pass)
{
    PassMessageParser parser(M_memory);
    // The receiver takes the lowest four bits, then come y = 100 * 68 / 511 - 34 = -20.6928 and x
    // = 700 * 105 / 1023 - 52.5 = 19.3475. The receiver is stored as sent, with no offset, so 0
    // comes out as 0.
    const std::string receiver9 = pack(4, {{9, 16}, {100, 512}, {700, 1024}});
    const std::string receiver0 = pack(4, {{0, 16}, {100, 512}, {700, 1024}});
    // The four receiver digits and the five ball digits are decoded separately, so the codec's
    // error quotes only the failing part: "[0!00]" for the receiver, "[00!00]" for the ball. When
    // both decode, the pass is stored ahead of the ball.
    check(parser, {
        {"p" + receiver9 + BALL, 10, std::string("pass 7 9 (19.3475 -20.6928); ") + BALL_CALL, "",
         "PassMessageParser::parse() success! receiver 9 recv_pos(19.3 -20.7) bpos(9.1 5.9) bvel(-1.8 1.6)"},
        {"p" + receiver0 + "00000", 10, "pass 7 0 (19.3475 -20.6928); ball 7 (-52.5 -34) (-2.7 -2.7)", "",
         "PassMessageParser::parse() success! receiver 0 recv_pos(19.3 -20.7) bpos(-52.5 -34.0) bvel(-2.7 -2.7)"},
        {"p00000000", -1, "", "PassMessageParser::parse() Illegal pass pass message [p00000000] len = 9\n",
         "PassMessageParser Failed to decode Pass Info [p00000000]"},
        {"p0!0000000", -1, "", BAD_INT + "[0!00]\nPassMessageParser::parse() Failed to parse [0!0000000]\n",
         "PassMessageParser: Failed to decode Pass Info [0!0000000]"},
        // A bad ball stores no pass either.
        {"p000000!00", -1, "",
         BAD_INT + "[00!00]\n***ERROR*** PassMessageParser::parse() Failed to decode ball [00!00]\n",
         "PassMessageParser: Failed to decode Ball Info [00!00]"},
    });
}

// Two single characters, number and cycle, each worth its position in ALPHABET: 'w' is 10 + 22 =
// 32, 'm' is 22. Numbers outside 1 to 22 are refused, so '0' and 'n' (23) fail like '!' does, with
// a line from the parser and none from the codec.
TEST_F(SayMessageParserTest, Intercept)
{
    InterceptMessageParser parser(M_memory);
    check(parser, {
        {"i3w", 3, "intercept 7 3 32", "", "InterceptMessageParser: success! number=3 cycle=32"},
        {"i10", 3, "intercept 7 1 0", "", "InterceptMessageParser: success! number=1 cycle=0"},
        {"ic_", 3, "intercept 7 12 73", "", "InterceptMessageParser: success! number=12 cycle=73"},
        {"im5", 3, "intercept 7 22 5", "", "InterceptMessageParser: success! number=22 cycle=5"},
        {"i05", -1, "", "InterceptMessageParser::parse()  Illegal player number. message = [05]\n",
         "InterceptMessageParser: Failed to decode intercept info [05]"},
        {"in5", -1, "", "InterceptMessageParser::parse()  Illegal player number. message = [n5]\n",
         "InterceptMessageParser: Failed to decode intercept info [n5]"},
        {"i!5", -1, "", "InterceptMessageParser::parse()  Illegal player number. message = [!5]\n",
         "InterceptMessageParser: Failed to decode intercept info [!5]"},
        {"i3!", -1, "", "InterceptMessageParser::parse()  Illegal cycle. message = [!]\n",
         "InterceptMessageParser: Failed to decode intercept info [!]"},
        {"i3", -1, "", "InterceptMessageParser::parse() Illegal message = [i3]\n",
         "AudioSensor: Failed to decode intercept info [i3]"},
    });
    // Numbers 12 to 22 are the opponents' 1 to 11.
    ASSERT_EQ(2u, M_memory->oppIntercept().size());
    // These are the rows "ic_" and "im5", in that order: 12 - 11 = 1 and 22 - 11 = 11. Numbers 3
    // and 1 from the first two rows do not appear in this list.
    EXPECT_EQ(1, M_memory->oppIntercept()[0].unum);
    EXPECT_EQ(11, M_memory->oppIntercept()[1].unum);
}

// Body, y and x from the lowest field up: 270 - 180 = 90, 150 * 0.1 - 20 = -5, 120 * 0.1 + 37 =
// 49. The second and third rows are the ends of the ranges; the upper ends stop one step short of
// 180, 20 and 53.
TEST_F(SayMessageParserTest, Goalie)
{
    GoalieMessageParser parser(M_memory);
    check(parser, {
        {"g" + pack(4, {{270, 360}, {150, 400}, {120, 160}}), 5, "goalie 7 (49 -5) 90", "",
         "GoalieMessageParser: success! goalie pos = (49.00 -5.00) body = 90.0"},
        {"g0000", 5, "goalie 7 (37 -20) -180", "",
         "GoalieMessageParser: success! goalie pos = (37.00 -20.00) body = -180.0"},
        {"g" + pack(4, {{359, 360}, {399, 400}, {159, 160}}), 5, "goalie 7 (52.9 19.9) 179", "",
         "GoalieMessageParser: success! goalie pos = (52.90 19.90) body = 179.0"},
        {"g000", -1, "", "GoalieMessageParser::parse(). Illegal message [g000] len = 4\n",
         "GoalieMessageParser: Failed to decode Goalie Info [g000]"},
        {"g00!0", -1, "", BAD_INT + "[00!0]\nGoalieMessageParser::parse() Failed to parse [00!0]\n",
         "GoalieMessageParser: Failed to decode Goalie Info [00!0]"},
    });
}

// The player's fields lie below the goalie's, yet the goalie is stored first. The player has y =
// 60 * 0.555 - 34 = -0.7, x = 100 * 0.555 - 52.5 = 3 and number 13 + 1 = 14. The radices multiply
// to about 1.2005e13 against 74^7 = 1.2151e13, so the seven digits have only about one per cent to
// spare.
TEST_F(SayMessageParserTest, GoalieAndPlayer)
{
    GoalieAndPlayerMessageParser parser(M_memory);
    check(parser, {
        {"e" + pack(7, {{60, 124}, {100, 191}, {13, 22}, {359, 360}, {200, 400}, {100, 160}}), 8,
         "goalie 7 (47 0) 179; player 7 14 (3 -0.7)", "",
         "GoalieAndPlayerMessageParser: success! goalie pos=(47.00 0.00) body=179.0\n"
         "____ player number=14 pos=(3.00 -0.70)"},
        {"e000000", -1, "", "Goalie1PlayerMessageParser::parse(). Illegal message [e000000] len = 7\n",
         "Goalie1PlayerMessageParser: Failed to decode Goalie Info [e000000]"},
        {"e000000!", -1, "", BAD_INT + "[000000!]\nGoalie1PlayerMessageParser::parse() Failed to parse [000000!]\n",
         "Goalie1PlayerMessageParser: Failed to decode Goalie Info [000000!]"},
    });
}

// One character gives the rate digit / 73, spread over x from 10 to 52. 'A' is 36, so the rate is
// 36 / 73 = 0.493151 and x = 10 + 42 * 0.493151 = 30.7123.
TEST_F(SayMessageParserTest, OffsideLine)
{
    OffsideLineMessageParser parser(M_memory);
    check(parser, {
        {"o_", 2, "offside 7 52", "", "OffsideLineMessageParser: success! x=52.0 rate=1.000"},
        {"o0", 2, "offside 7 10", "", "OffsideLineMessageParser: success! x=10.0 rate=0.000"},
        {"oA", 2, "offside 7 30.7123", "", "OffsideLineMessageParser: success! x=30.7 rate=0.493"},
        {"o", -1, "", "OffsideLineMessageParser::parse() Illegal message [o]\n",
         "OffsideLineMessageParser: Failed to decode Offside Line Info [o]"},
        {"o!", -1, "", BAD_PERCENT + "OffsideLineMessageParser::parse() Failed to read offside line\n",
         "OffsideLineMessageParser: Failed to decode Offside Line Info [!]"},
    });
}

// Our defense line lies in our half, from -52 to -10, the mirror of the
// offside line.
TEST_F(SayMessageParserTest, DefenseLine)
{
    // The rate grows with x, so '0' is the end at -52 and 'A' gives -52 + 42 * 36 / 73 = -31.2877.
    DefenseLineMessageParser parser(M_memory);
    check(parser, {
        {"d0", 2, "defense 7 -52", "", "DefenseLineMessageParser::parse() success! x=-52.0 rate=0.000"},
        {"d_", 2, "defense 7 -10", "", "DefenseLineMessageParser::parse() success! x=-10.0 rate=1.000"},
        {"dA", 2, "defense 7 -31.2877", "", "DefenseLineMessageParser::parse() success! x=-31.3 rate=0.493"},
        {"d", -1, "", "DefenseLineMessageParser::parse() Illegal message [d]\n",
         "DefenseLineMessageParser: Failed to decode Defense Line Info [d]"},
        {"d!", -1, "", BAD_PERCENT + "DefenseLineMessageParser::parser()!\n",
         "DefenseLineMessageParser: Failed to decode Defense Line Info [!]"},
    });
}

// The header is the whole item, so there is nothing to cut short and no row expects -1. "ww" makes
// one request, since a parse takes one item and leaves the rest. "W" shows that case matters.
TEST_F(SayMessageParserTest, WaitRequest)
{
    WaitRequestMessageParser parser(M_memory);
    check(parser, {
        {"w", 1, "wait 7", "", ""},  // the last character of a message
        {"wT0000", 1, "wait 7", "", ""},
        {"ww", 1, "wait 7", "", ""},
        {"", 0, "", "", ""},
        {"W", 0, "", "", ""},
    });
}

// y is the lower field and x the upper: 100 * 68 / 511 - 34 = -20.6928 and 300 * 104 / 511 - 52 =
// 9.05675. x spans -52 to 52 here, not the 52.5 of the ball form.
TEST_F(SayMessageParserTest, PassRequest)
{
    PassRequestMessageParser parser(M_memory);
    check(parser, {
        {"h" + pack(3, {{100, 512}, {300, 512}}), 4, "passrequest 7 (9.05675 -20.6928)", "",
         "PassRequestMessageParser: success! sender = 7  request pos = (9.06 -20.69)"},
        {"h000", 4, "passrequest 7 (-52 -34)", "",
         "PassRequestMessageParser: success! sender = 7  request pos = (-52.00 -34.00)"},
        {"h00", -1, "", "PassRequestMessageParser::parse() Illegal pass request message [h00] len = 3\n", ""},
        {"h0!0", -1, "",
         BAD_INT + "[0!0]\nPassRequestMessage::parse() Failed to decode pass request potiiton. [0!0]\n",
         "AudioSensor: Failed to decode hey pass potiiton"},
    });
}

// Count, y and x from the lowest field up: 4 + 1 = 5, 80 * 0.5 - 34 = 6, 150 * 0.5 - 52.5 = 22.5.
// "___" is 74^3 - 1 = 405223. Its last decimal digit 3 gives count 4, and 40522 = 297 * 136 + 130
// gives y = 130 * 0.5 - 34 = 31 and x = 297 * 0.5 - 52.5 = 96.
TEST_F(SayMessageParserTest, Dribble)
{
    DribbleMessageParser parser(M_memory);
    check(parser, {
        {"D" + pack(3, {{4, 10}, {80, 136}, {150, 0}}), 4, "dribble 7 (22.5 6) 5", "",
         "DribbleMessageParser: success! sender = 7  target_pos=(22.50 6.00) count=5"},
        {"D009", 4, "dribble 7 (-52.5 -34) 10", "",
         "DribbleMessageParser: success! sender = 7  target_pos=(-52.50 -34.00) count=10"},
        // x is what is left, without a modulo: beyond the goal line.
        {"D___", 4, "dribble 7 (96 31) 4", "",
         "DribbleMessageParser: success! sender = 7  target_pos=(96.00 31.00) count=4"},
        {"D00", -1, "", "DribbleMessageParser::parse() Illegal message [D00] len = 3\n", ""},
        {"D0!0", -1, "", BAD_INT + "[0!0]\nDribbleMessageParser::parse() Failed to parse [0!0]\n",
         "DribbleMessageParser: Failed to decode Dribble Info [0!0]"},
    });
}

// A velocity step is 5.4 / 63 but the radix is 63, not 64, so the top index 62 gives 2.61429 and
// the full 2.7 cannot be sent. The goalie's x starts at 36.5, against 37 in the goalie form: 159 *
// 0.1 + 36.5 = 52.4. The ball is stored before the goalie.
TEST_F(SayMessageParserTest, BallGoalie)
{
    BallGoalieMessageParser parser(M_memory);
    check(parser, {
        {"G" + pack(9, {{200, 360}, {100, 400}, {159, 160}, {0, 63}, {62, 63}, {340, 680}, {525, 1050}}), 10,
         "ball 7 (0 0) (2.61429 -2.7); goalie 7 (52.4 -10) 20", "",
         "BallGoalieMessageParser: success! sender = 7  bpos(0.0 0.0) bvel(2.6 -2.7) gpos(52.4 -10.0) gbody 20.0"},
        {"G000000000", 10, "ball 7 (-52.5 -34) (-2.7 -2.7); goalie 7 (36.5 -20) -180", "",
         "BallGoalieMessageParser: success! sender = 7  bpos(-52.5 -34.0) bvel(-2.7 -2.7) gpos(36.5 -20.0) "
         "gbody -180.0"},
        {"G00000000", -1, "", "BallGoalieMessageParser::parse() Illegal message [G00000000] len = 9\n", ""},
        {"G0000!0000", -1, "", BAD_INT + "[0000!0000]\nBallGoalieMessageParser::parse() Failed to parse [0000!0000]\n",
         "BallGoalieMessageParser: Failed to decode Goalie Info [0000!0000]"},
    });
}

// Steps of 0.63 give x = 100 * 0.63 - 52.5 = 10.5 and y = 54 * 0.63 - 34 = 0.02. No index lands on
// y = 0 exactly. The number is 15 + 1 = 16, from a range of 1 to 22.
TEST_F(SayMessageParserTest, OnePlayer)
{
    OnePlayerMessageParser parser(M_memory);
    check(parser, {
        {"P" + pack(3, {{54, 109}, {100, 168}, {15, 22}}), 4, "player 7 16 (10.5 0.02)", "",
         "OnePlayerMessageParser: success! unum = 16  pos(10.5 0.0)"},
        {"P000", 4, "player 7 1 (-52.5 -34)", "", "OnePlayerMessageParser: success! unum = 1  pos(-52.5 -34.0)"},
        {"P00", -1, "", "OnePlayerMessageParser::parse() Illegal message [P00] len = 3\n", ""},
        {"P00!", -1, "", BAD_INT + "[00!]\nOnePlayerMessageParser::parse() Failed to parse [00!]\n",
         "OnePlayerMessageParser: Failed to decode Player Info [00!]"},
    });
}

// Two groups of 109 * 168 * 22 = 402864 values share one six-digit number, so a group does not
// start on a digit boundary and one bad character costs both players. The top indices land
// slightly beyond 52.5 and 34: 167 * 0.63 - 52.5 = 52.71 and 108 * 0.63 - 34 = 34.04.
TEST_F(SayMessageParserTest, TwoPlayers)
{
    TwoPlayerMessageParser parser(M_memory);
    check(parser, {
        // The more significant group is stored first.
        {"Q" + pack(6, {{0, 109}, {0, 168}, {2, 22}, {108, 109}, {167, 168}, {19, 22}}), 7,
         "player 7 20 (52.71 34.04); player 7 3 (-52.5 -34)", "",
         "TwoPlayerMessageParser: success! (unum=20 (52.71 34.04)), (unum=3 (-52.50 -34.00)) "},
        {"Q00000", -1, "", "TwoPlayerMessageParser::parse() Illegal message [Q00000] len = 6\n", ""},
        {"Q!00000", -1, "", BAD_INT + "[!00000]\nTwoPlayerMessageParser::parse() Failed to parse [!00000]\n",
         "TwoPlayerMessageParser: Failed to decode Player Info [!00000]"},
    });
}

// The groups are laid out as in the two-player form and stored from the top down, so the one
// packed last comes first. The middle group gives x = 84 * 0.63 - 52.5 = 0.42 and number 11 + 1 =
// 12.
TEST_F(SayMessageParserTest, ThreePlayers)
{
    ThreePlayerMessageParser parser(M_memory);
    check(parser, {
        {"R" + pack(9, {{0, 109}, {0, 168}, {0, 22}, {54, 109}, {84, 168}, {11, 22}, {108, 109}, {167, 168},
                        {21, 22}}),
         10, "player 7 22 (52.71 34.04); player 7 12 (0.42 0.02); player 7 1 (-52.5 -34)", "",
         "ThreePlayerMessageParser: success! (unum=22 (52.71 34.04)), (unum=12 (0.42 0.02)), "
         "(unum=1 (-52.50 -34.00)) "},
        {"R00000000", -1, "", "ThreePlayerMessageParser::parse() Illegal message [R00000000] len = 9\n", ""},
        {"R00000000!", -1, "",
         BAD_INT + "[00000000!]\nThreePlayerMessageParser::parse() Failed to parse [00000000!]\n",
         "ThreePlayerMessageParser: Failed to decode Player Info [00000000!]"},
    });
}

// No number is sent. Stamina has eleven levels, each a tenth of stamina_max: 5 gives 2000 of 4000,
// 10 gives all of it. The rest of the first row is body 45 * 6 - 180 = 90, y = 85 * 0.4 - 34 = 0
// and x = 131 * 0.4 - 52.5 = -0.1. In "S0(!0" the '(' is a legal digit and only '!' fails.
TEST_F(SayMessageParserTest, Self)
{
    SelfMessageParser parser(M_memory);
    check(parser, {
        // The sender is the player described.
        {"S" + pack(4, {{5, 11}, {45, 60}, {85, 171}, {131, 264}}), 5, "player 7 7 (-0.1 0) 90 2000", "",
         "SelfMessageParser: success! unum = 7  pos(-0.1 0.0) body=90.0 stamina=2000.000000"},
        {"S" + pack(4, {{10, 11}, {59, 60}, {170, 171}, {263, 264}}), 5, "player 7 7 (52.7 34) 174 4000", "",
         "SelfMessageParser: success! unum = 7  pos(52.7 34.0) body=174.0 stamina=4000.000000"},
        {"S000", -1, "", "SelfMessageParser::parse() Illegal message [S000] len = 4\n", ""},
        {"S0(!0", -1, "", BAD_INT + "[0(!0]\nSelfMessageParser::parse() Failed to parse [0(!0]\n",
         "SelfMessageParser: Failed to decode Player Info [0(!0]"},
    });
}

TEST_F(SayMessageParserTest, Teammate)
{
    TeammateMessageParser parser(M_memory);
    check(parser, {
        {"T" + pack(4, {{89, 180}, {20, 98}, {100, 151}, {6, 11}}), 5, "player 7 7 (17.5 -20) -2 -1", "",
         "TeammateMessageParser: success! unum = 7  pos(17.5 -20.0) body -2.0"},
        {"T0000", 5, "player 7 1 (-52.5 -34) -180 -1", "",
         "TeammateMessageParser: success! unum = 1  pos(-52.5 -34.0) body -180.0"},
        {"T" + pack(4, {{179, 180}, {97, 98}, {150, 151}, {10, 11}}), 5, "player 7 11 (52.5 33.9) 178 -1", "",
         "TeammateMessageParser: success! unum = 11  pos(52.5 33.9) body 178.0"},
        {"T000", -1, "", "TeammateMessageParser::parse() Illegal message [T000] len = 4\n", ""},
        {"T!000", -1, "", BAD_INT + "[!000]\nTeammateMessageParser::parse() Failed to parse [!000]\n",
         "TeammateMessageParser: Failed to decode Player Info [!000]"},
    });
}

// Packed like the teammate form; the stored number is 11 higher, so index 6 becomes 6 + 1 + 11 =
// 18.
TEST_F(SayMessageParserTest, Opponent)
{
    OpponentMessageParser parser(M_memory);
    check(parser, {
        // Stored as 12 to 22; the debug line shows the opponent's own number.
        {"O" + pack(4, {{89, 180}, {20, 98}, {100, 151}, {6, 11}}), 5, "player 7 18 (17.5 -20) -2 -1", "",
         "OpponentMessageParser: success! unum = 7  pos(17.5 -20.0) body -2.0"},
        {"O0000", 5, "player 7 12 (-52.5 -34) -180 -1", "",
         "OpponentMessageParser: success! unum = 1  pos(-52.5 -34.0) body -180.0"},
        {"O" + pack(4, {{179, 180}, {97, 98}, {150, 151}, {10, 11}}), 5, "player 7 22 (52.5 33.9) 178 -1", "",
         "OpponentMessageParser: success! unum = 11  pos(52.5 33.9) body 178.0"},
        {"O000", -1, "", "OpponentMessageParser::parse() Illegal message [O000] len = 4\n", ""},
        {"O000!", -1, "", BAD_INT + "[000!]\nOpponentMessageParser::parse() Failed to parse [000!]\n",
         "OpponentMessageParser: Failed to decode Player Info [000!]"},
    });
}

// Five ball digits are followed by four for the player: x = 52 - 52.5 = -0.5, y = 34 - 34 = 0,
// body 135 * 2 - 180 = 90, number 21 + 1 = 22. Each part goes to the codec by itself, so its error
// quotes "[0!000]" or "[000!]" alone.
TEST_F(SayMessageParserTest, BallPlayer)
{
    BallPlayerMessageParser parser(M_memory);
    check(parser, {
        {"B" + BALL + pack(4, {{135, 180}, {34, 69}, {52, 106}, {21, 22}}), 10,
         std::string(BALL_CALL) + "; player 7 22 (-0.5 0) 90 -1", "",
         "BallPlayerMessageParser: success!  bpos(9.1 5.9) bvel(-1.8 1.6) unum=22  pos(-0.5 0.0) body 90.0"},
        {"B00000000", -1, "", "BallPlayerMessageParser::parse() Illegal message [B00000000] len = 9\n", ""},
        {"B0!0000000", -1, "",
         BAD_INT + "[0!000]\n***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [0!0000000]\n",
         "BallPlayerMessageParser: Failed to decode Ball Info [0!0000000]"},
        // A bad player part stores no ball either.
        {"B00000000!", -1, "", BAD_INT + "[000!]\nBallPlayerMessageParser::parse() Failed to parse [000!]\n",
         "BallPlayerMessageParser: Failed to decode Player Info [000!]"},
    });
}

// The memory gets the bare rate, 36 / 73 = 0.493151 for 'A'. Its product with stamina_max, 1972.6,
// shows in the debug line only.
TEST_F(SayMessageParserTest, Stamina)
{
    StaminaMessageParser parser(M_memory);
    check(parser, {
        {"s_", 2, "stamina 7 1", "", "StaminaMessageParser::parse() success! rate=1.000000 stamina=4000.0"},
        {"s0", 2, "stamina 7 0", "", "StaminaMessageParser::parse() success! rate=0.000000 stamina=0.0"},
        {"sA", 2, "stamina 7 0.493151", "", "StaminaMessageParser::parse() success! rate=0.493151 stamina=1972.6"},
        {"s", -1, "", "StaminaMessageParser::parse() Illegal message [s]\n",
         "StaminaMessageParser: Failed to decode Stamina Rate [s]"},
        {"s!", -1, "", BAD_PERCENT + "StaminaMessageParser::parser() Failed to read stamina rate [!]\n",
         "StaminaMessageParser: Failed to decode Stamina Rate [!]"},
    });
}

TEST_F(SayMessageParserTest, Recovery)
{
    RecoveryMessageParser parser(M_memory);
    check(parser, {
        {"r0", 2, "recovery 7 0", "", "RecoverMessageParser::parse() success! rate=0.000000 recovery=0.500"},
        {"r_", 2, "recovery 7 1", "", "RecoverMessageParser::parse() success! rate=1.000000 recovery=1.000"},
        {"rA", 2, "recovery 7 0.493151", "", "RecoverMessageParser::parse() success! rate=0.493151 recovery=0.747"},
        {"r", -1, "", "RecoveryMessageParser::parse() Illegal message [r]\n",
         "RecoveryMessageParser: Failed to decode Recovery Rate [r]"},
        {"r!", -1, "", BAD_PERCENT + "RecoveryMessageParser::parser() Failed to read recovery rate [!]\n",
         "RecoveryMessageParser: Failed to decode Recovery Rate [!]"},
    });
}

// Every parser, by header and length, with a well-formed item of its kind.
struct Kind {
    std::function<std::shared_ptr<SayMessageParser>(std::shared_ptr<AudioMemory>)> make;
    char header;
    int length;
    // Has to be exactly length characters and decode without an error, since the length and cut
    // tests start from it.
    std::string item;
};

// P needs static HEADER and LENGTH members and a constructor that takes the shared memory. The
// lambda captures nothing, so a Kind can be copied and kept freely.
template <typename P>
Kind kind(const std::string& item)
{
    return Kind{[](std::shared_ptr<AudioMemory> m) { return std::make_shared<P>(std::move(m)); }, P::HEADER,
                P::LENGTH, item};
}

// HeadersAndLengths expects 20 entries and their headers in this order, so a new parser has to be
// added there as well. The digits of the items are arbitrary, except that the intercept's number
// must stay within 1 to 22.
std::vector<Kind> allKinds()
{
    return {
        kind<BallMessageParser>("b3Kd9x"),
        kind<PassMessageParser>("p2a0f3Kd9x"),
        kind<InterceptMessageParser>("i3w"),
        kind<GoalieMessageParser>("g1a2b"),
        kind<GoalieAndPlayerMessageParser>("e1a2b3c4"),
        kind<OffsideLineMessageParser>("oA"),
        kind<DefenseLineMessageParser>("dA"),
        kind<WaitRequestMessageParser>("w"),
        kind<PassRequestMessageParser>("hx5C"),
        kind<DribbleMessageParser>("D9a2"),
        kind<BallGoalieMessageParser>("G1a2b3c4d5"),
        kind<OnePlayerMessageParser>("P1a2"),
        kind<TwoPlayerMessageParser>("Q1a2b3c"),
        kind<ThreePlayerMessageParser>("R1a2b3c4d5"),
        kind<SelfMessageParser>("S1a2b"),
        kind<TeammateMessageParser>("T1a2b"),
        kind<OpponentMessageParser>("O1a2b"),
        kind<BallPlayerMessageParser>("B3Kd9x1a2b"),
        kind<StaminaMessageParser>("s5"),
        kind<RecoveryMessageParser>("r5"),
    };
}

TEST_F(SayMessageParserTest, HeadersAndLengths)
{
    const std::vector<Kind> kinds = allKinds();
    ASSERT_EQ(20u, kinds.size());
    std::string headers;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.item);
        const auto parser = k.make(M_memory);
        EXPECT_EQ(k.header, parser->header());
        // Two parsers with the same header would both claim the same item, so a header may occur
        // only once.
        EXPECT_EQ(std::string::npos, headers.find(k.header));
        headers += k.header;
        ASSERT_EQ(static_cast<std::size_t>(k.length), k.item.size());

        // '!' is no digit, so a parser that decoded even one character too many would show an
        // error here.
        const Row whole = run(*parser, k.item + "!!!!");  // what follows the item is not read
        EXPECT_EQ(k.length, whole.result);
        EXPECT_EQ("", whole.error);
        EXPECT_NE("", whole.calls);

        // Any other first character is another parser's item: nothing happens.
        for (const std::string& other : {std::string(""), std::string("?"), std::string("x0000000000")}) {
            // The last of these texts has 11 characters, more than the longest item, so its 0 has
            // to come from the header and not from the length.
            const Row out = run(*parser, other);
            EXPECT_EQ(0, out.result);
            EXPECT_EQ("", out.calls + out.error + out.log);
        }
    }
    EXPECT_EQ("bpigeodwhDGPQRSTOBsr", headers);
}

// An item cut at every length, each cut in a buffer of exactly its size:
// never a read past the end, one error line, nothing stored.
TEST_F(SayMessageParserTest, CutItemsNeverOverrun)
{
    for (const Kind& k : allKinds()) {
        const auto parser = k.make(M_memory);
        for (std::size_t n = 0; n < k.item.size(); ++n) {
            const std::string cut = k.item.substr(0, n);
            SCOPED_TRACE(cut);
            // Sized to the byte, terminator included, so that a memory checker can notice a read
            // just behind it; a std::string may have spare room there.
            std::unique_ptr<char[]> buf(new char[n + 1]);
            std::memcpy(buf.get(), cut.c_str(), n + 1);
            M_memory->calls.clear();
            testing::internal::CaptureStderr();
            const int result = parser->parse(SENDER, 0.0, buf.get(), NOW);
            const std::string err = testing::internal::GetCapturedStderr();
            // An empty text matches no header and is no error. From one character on the header
            // matches and the length is too short, which is reported before any decoding and so
            // with a single line.
            EXPECT_EQ(n == 0 ? 0 : -1, result);
            EXPECT_EQ(n == 0 ? 0 : 1, std::count(err.begin(), err.end(), '\n')) << err;
            EXPECT_TRUE(M_memory->calls.empty());
        }
    }
}

// Random texts after each header: the item is taken whole or refused with
// at most the codec's line and the parser's line; a refused item stores
// nothing.
TEST_F(SayMessageParserTest, GarbageNeverOverruns)
{
    // Digits mixed with characters outside the alphabet, among them control characters and bytes
    // that are negative where char is signed. No newline is included, because error messages quote
    // the text and their lines are counted below.
    const std::string noise = std::string(ALPHABET) + "!\"[]{}\\\t\x01\x7f\x80\xff";
    test::RandomText garbage(noise, 12, 20250612u);
    for (const Kind& k : allKinds()) {
        const auto parser = k.make(M_memory);
        for (int i = 0; i < 300; ++i) {
            const std::string text = std::string(1, k.header) + garbage.next();
            SCOPED_TRACE(text);
            std::unique_ptr<char[]> buf(new char[text.size() + 1]);
            std::memcpy(buf.get(), text.c_str(), text.size() + 1);
            M_memory->calls.clear();
            testing::internal::CaptureStderr();
            const int result = parser->parse(SENDER, 0.0, buf.get(), NOW);
            const std::string err = testing::internal::GetCapturedStderr();
            const auto lines = std::count(err.begin(), err.end(), '\n');
            if (result == k.length) {
                EXPECT_EQ(0, lines) << err;
                EXPECT_FALSE(M_memory->calls.empty());
            } else {
                // The header always matches here, so 0 would be wrong too: an item is either taken
                // at its full length or refused with -1.
                ASSERT_EQ(-1, result);
                // One line when the parser refuses by itself, as for a short item or a bad
                // intercept number; two when the codec has complained first.
                EXPECT_TRUE(lines == 1 || lines == 2) << err;
                EXPECT_TRUE(M_memory->calls.empty());
            }
        }
    }
}

// The parsers read the server's parameters at each call.
TEST_F(SayMessageParserTest, FollowTheServerParameters)
{
    // Keeps anything the parameter parser prints out of the test's output; the text is dropped.
    testing::internal::CaptureStderr();
    const bool ok = ServerParam::instance().parse(
        "(server_param (ball_speed_max 3.0)(stamina_max 8000)(recover_init 0.9)(recover_min 0.3))", 14.0);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok);

    BallMessageParser ball(M_memory);
    EXPECT_EQ("ball 7 (-52.5 -34) (-3 -3)", run(ball, "b00000").calls);
    BallGoalieMessageParser ball_goalie(M_memory);
    EXPECT_EQ("ball 7 (-52.5 -34) (-3 -3); goalie 7 (36.5 -20) -180", run(ball_goalie, "G000000000").calls);
    SelfMessageParser self(M_memory);
    // "000a" is the value 10, which fills the lowest field and leaves the others at 0. Stamina
    // level 10 of 10 is the full 8000, and the zeros give -180, -34 and -52.5.
    EXPECT_EQ("player 7 7 (-52.5 -34) -180 8000", run(self, "S000a").calls);
    StaminaMessageParser stamina(M_memory);
    EXPECT_EQ("StaminaMessageParser::parse() success! rate=1.000000 stamina=8000.0", run(stamina, "s_").log);
    RecoveryMessageParser recovery(M_memory);
    EXPECT_EQ("RecoverMessageParser::parse() success! rate=0.000000 recovery=0.300", run(recovery, "r0").log);
}

// Random fields packed by the players' rule decode bit for bit to the
// layout's values: index times step plus offset, in doubles.
TEST_F(SayMessageParserTest, DecodeBitForBit)
{
    // The fixed seed repeats the same draws in each run, so a failing k can be reproduced.
    std::mt19937 rng(1234u);
    // Draws from 0 to radix - 1, the range pack() needs for a field.
    auto index = [&rng](int radix) { return std::uniform_int_distribution<int>(0, radix - 1)(rng); };
    const double m = ballSpeedMax();
    // With 63 steps across the range, index 63 of the ball form reaches +m.
    const double vel_step = 2.0 * m / 63.0;
    TeammateMessageParser teammate(M_memory);
    SelfMessageParser self(M_memory);
    ThreePlayerMessageParser three(M_memory);
    GoalieAndPlayerMessageParser goalie_player(M_memory);
    BallGoalieMessageParser ball_goalie(M_memory);
    BallPlayerMessageParser ball_player(M_memory);
    DribbleMessageParser dribble(M_memory);
    PassMessageParser pass(M_memory);

    for (int k = 0; k < 500; ++k) {
        SCOPED_TRACE(k);
        const GameTime now(1000 + k, 0);
        auto parse = [&](SayMessageParser& p, const std::string& text) {
            EXPECT_GT(p.parse(SENDER, 0.0, text.c_str(), now), 0) << text;
        };
        {
            const int b = index(180), y = index(98), x = index(151), n = index(11);
            parse(teammate, "T" + pack(4, {{b, 180}, {y, 98}, {x, 151}, {n, 11}}));
            const AudioMemory::Player& p = M_memory->player().back();
            EXPECT_EQ(n + 1, p.unum);
            // The expected values keep the order index * step, then offset; another grouping could
            // differ in the last bit.
            EXPECT_EQ(Vector2D(x * 0.7 - 52.5, y * 0.7 - 34.0), p.pos);
            EXPECT_EQ(b * 2.0 - 180.0, p.body);
        }
        {
            const int s = index(11), b = index(60), y = index(171), x = index(264);
            parse(self, "S" + pack(4, {{s, 11}, {b, 60}, {y, 171}, {x, 264}}));
            const AudioMemory::Player& p = M_memory->player().back();
            EXPECT_EQ(Vector2D(x * 0.4 - 52.5, y * 0.4 - 34.0), p.pos);
            EXPECT_EQ(b * 6.0 - 180.0, p.body);
            // The tenth of stamina_max is one step, exact within a rounding.
            EXPECT_DOUBLE_EQ(s * ServerParam::instance().staminaMax() / 10.0, p.stamina);
        }
        {
            int y[3], x[3], n[3];
            for (int g = 0; g < 3; ++g) {
                y[g] = index(109);
                x[g] = index(168);
                n[g] = index(22);
            }
            parse(three, "R" + pack(9, {{y[0], 109}, {x[0], 168}, {n[0], 22}, {y[1], 109}, {x[1], 168}, {n[1], 22},
                                        {y[2], 109}, {x[2], 168}, {n[2], 22}}));
            const std::vector<AudioMemory::Player>& players = M_memory->player();
            ASSERT_GE(players.size(), 3u);
            for (int g = 0; g < 3; ++g) {
                // Group 0 is packed lowest and stored last, so group g lies g places before the
                // end of the list.
                const AudioMemory::Player& p = players[players.size() - 1 - static_cast<std::size_t>(g)];
                EXPECT_EQ(n[g] + 1, p.unum);
                EXPECT_EQ(Vector2D(x[g] * 0.63 - 52.5, y[g] * 0.63 - 34.0), p.pos);
            }
        }
        {
            const int py = index(124), px = index(191), n = index(22), gb = index(360), gy = index(400),
                      gx = index(160);
            parse(goalie_player,
                  "e" + pack(7, {{py, 124}, {px, 191}, {n, 22}, {gb, 360}, {gy, 400}, {gx, 160}}));
            const AudioMemory::Goalie& g = M_memory->goalie().back();
            EXPECT_EQ(Vector2D(gx * 0.1 + 37.0, gy * 0.1 - 20.0), g.pos);
            EXPECT_EQ(gb - 180.0, g.body.degree());
            const AudioMemory::Player& p = M_memory->player().back();
            EXPECT_EQ(n + 1, p.unum);
            EXPECT_EQ(Vector2D(px * 0.555 - 52.5, py * 0.555 - 34.0), p.pos);
            // This form has no body angle. The memory then holds -360, which no decoded angle can
            // be, as those start at -180.
            EXPECT_EQ(-360.0, p.body);
        }
        {
            const int gb = index(360), gy = index(400), gx = index(160), vy = index(63), vx = index(63),
                      by = index(680), bx = index(1050);
            parse(ball_goalie, "G" + pack(9, {{gb, 360}, {gy, 400}, {gx, 160}, {vy, 63}, {vx, 63}, {by, 680},
                                              {bx, 1050}}));
            const AudioMemory::Ball& ball = M_memory->ball().back();
            EXPECT_EQ(Vector2D(bx * 0.1 - 52.5, by * 0.1 - 34.0), ball.pos);
            EXPECT_EQ(Vector2D(vx * vel_step - m, vy * vel_step - m), ball.vel);
            EXPECT_EQ(Vector2D(gx * 0.1 + 36.5, gy * 0.1 - 20.0), M_memory->goalie().back().pos);
        }
        {
            const int xi = index(1024), yi = index(512), vxi = index(64), vyi = index(64);
            const int b = index(180), y = index(69), x = index(106), n = index(22);
            parse(ball_player, "B" + ball5(xi, yi, vxi, vyi) + pack(4, {{b, 180}, {y, 69}, {x, 106}, {n, 22}}));
            const AudioMemory::Ball& ball = M_memory->ball().back();
            // The step is divided out before it is multiplied; xi * 105.0 / 1023.0 could round
            // differently.
            EXPECT_EQ(Vector2D(xi * (105.0 / 1023.0) - 52.5, yi * (68.0 / 511.0) - 34.0), ball.pos);
            EXPECT_EQ(Vector2D(vxi * vel_step - m, vyi * vel_step - m), ball.vel);
            const AudioMemory::Player& p = M_memory->player().back();
            EXPECT_EQ(n + 1, p.unum);
            EXPECT_EQ(Vector2D(x - 52.5, y - 34.0), p.pos);
            EXPECT_EQ(b * 2.0 - 180.0, p.body);
        }
        {
            // x may use whatever is left of 74^3 = 405224. With 296 as the largest index the value
            // is at most (296 * 136 + 135) * 10 + 9 = 403919, whereas 297 could reach 405279 and
            // no longer fit.
            const int c = index(10), y = index(136), rest = index(297);
            parse(dribble, "D" + pack(3, {{c, 10}, {y, 136}, {rest, 0}}));
            const AudioMemory::Dribble& d = M_memory->dribble().back();
            EXPECT_EQ(c + 1, d.count);
            EXPECT_EQ(Vector2D(rest * 0.5 - 52.5, y * 0.5 - 34.0), d.target);
        }
        {
            const int r = index(16), xi = index(1024), yi = index(512);
            // A ball of zeros completes the item, and only the pass is compared. Unlike the player
            // numbers, the receiver gets no + 1, so 0 to 15 come back as sent.
            parse(pass, "p" + pack(4, {{r, 16}, {yi, 512}, {xi, 1024}}) + ball5(0, 0, 0, 0));
            const AudioMemory::Pass& p = M_memory->pass().back();
            EXPECT_EQ(r, p.receiver);
            EXPECT_EQ(Vector2D(xi * (105.0 / 1023.0) - 52.5, yi * (68.0 / 511.0) - 34.0), p.receive_pos);
        }
    }
}

}  // namespace
}  // namespace tolmo
