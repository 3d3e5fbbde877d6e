// The say-item encoders against the coach's own parsers: every item read
// back by its parser gives the values written to the item's resolution,
// every text a parser takes is written again as it was, and literal rows
// pin the texts of given values. Then the builder of a whole message.
#include "tolmo/common/say_message_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tolmo/common/audio_codec.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/common/server_param.h"
#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace {

using Values = std::vector<double>;

// Every value a parser hands to the memory, in the order of its calls.
class ValueMemory : public AudioMemory {
public:
    // Compared by index with Kind::ranges, so the order of the calls matters: a pass gives
    // receiver, x and y, then the ball's four values.
    Values values;

    // The sender and the time are left out in these setters, since they come from the arguments of
    // parse and not from the text.
    void setBall(int, const Vector2D& p, const Vector2D& v, const GameTime&) override { add({p.x, p.y, v.x, v.y}); }
    void setPass(int, int r, const Vector2D& p, const GameTime&) override { add({double(r), p.x, p.y}); }
    void setIntercept(int, int n, int c, const GameTime&) override { add({double(n), double(c)}); }
    void setOpponentGoalie(int, const Vector2D& p, const AngleDeg& b, const GameTime&) override
    {
        add({p.x, p.y, b.degree()});
    }
    void setPlayer(int, int n, const Vector2D& p, const GameTime&) override { add({double(n), p.x, p.y}); }
    // The overload for players with a body direction. An item that carries no stamina arrives with
    // -1, which is recorded like any other value and so gets checked.
    void setPlayer(int, int n, const Vector2D& p, const double& b, const double& s, const GameTime&) override
    {
        add({double(n), p.x, p.y, b, s});
    }
    void setOffsideLine(int, double x, const GameTime&) override { add({x}); }
    void setDefenseLine(int, double x, const GameTime&) override { add({x}); }
    // A wait request carries no value, so nothing is recorded and its Kind has empty ranges.
    void setWaitRequest(int, const GameTime&) override {}
    void setPassRequest(int, const Vector2D& p, const GameTime&) override { add({p.x, p.y}); }
    void setStamina(int, double r, const GameTime&) override { add({r}); }
    void setRecovery(int, double r, const GameTime&) override { add({r}); }
    void setDribbleTarget(int, const Vector2D& p, int c, const GameTime&) override { add({p.x, p.y, double(c)}); }

private:
    // Appends, so an item that leads to several calls leaves their values one after another.
    void add(std::initializer_list<double> v) { values.insert(values.end(), v); }
};

// The self item does not spell out the speaker's number. The parser supplies it from this
// argument, and it is expected back as the first value.
const int SENDER = 7;

// How a value comes back: within `tolerance` of what was written, for a
// value drawn from min to max (a whole number when `whole`; a direction is
// compared round the turn). `fixed` values are not drawn: they are what the
// parser adds (the sender, -1 for no stamina).
struct ValueRange {
    // For a fixed value min and max both hold the value itself.
    double min;
    double max;
    double tolerance;
    bool whole = false;
    bool direction = false;
    bool fixed = false;
};

// Callers pass half a step plus 1e-9, the small part absorbing floating-point error.
ValueRange real(double min, double max, double tolerance) { return ValueRange{min, max, tolerance}; }
// Whole numbers have to come back exactly, so the tolerance covers no step at all.
ValueRange whole(double min, double max) { return ValueRange{min, max, 1e-9, true}; }
ValueRange fixedValue(double v) { return ValueRange{v, v, 1e-9, false, false, true}; }
// A packed field's whole range, to half its step.
ValueRange field(const SayField& f)
{
    // A field has radix values, offset + k * step with k from 0 to radix - 1, and rounding to the
    // nearest moves a value by at most half a step.
    ValueRange s{f.offset, f.offset + (f.radix - 1) * f.step, f.step / 2 + 1e-9};
    s.direction = f.wraps;
    // Directions are drawn past the last step, up to 180. A value there may round up to 180, which
    // is written as -180.
    if (s.direction) s.max = 180.0;
    return s;
}
// A packed field of whole numbers.
ValueRange numberField(const SayField& f) { return whole(f.offset, f.offset + f.radix - 1); }

// One kind of item: the parser, the values it stores (in the order of its
// memory calls), the encoder from those values, and a random text that the
// parser takes.
struct Kind {
    std::string name;
    // Takes the memory to fill; a null one is enough for asking the parser's header.
    std::function<std::shared_ptr<SayMessageParser>(std::shared_ptr<AudioMemory>)> make;
    // One entry for each stored value and in the same order, fixed ones included.
    std::vector<ValueRange> ranges;
    // Picks its arguments from the list by position, so the indexes used in allKinds must change
    // together with ranges. Returns false when the item is refused.
    std::function<bool(const Values&, std::string&)> encode;
    // The number in the text has to stay within the item's span, or writing it again would not
    // give the same characters.
    std::function<std::string(std::mt19937&)> randomText;
};

// Hides the parser's own type, so that kinds with different parsers fit in one vector.
template <typename P>
std::function<std::shared_ptr<SayMessageParser>(std::shared_ptr<AudioMemory>)> parser()
{
    return [](std::shared_ptr<AudioMemory> m) { return std::make_shared<P>(std::move(m)); };
}

std::uint64_t draw(std::mt19937& rng, std::uint64_t below)
{
    // The distribution includes its upper end, hence the minus one. below must be at least 1, as
    // zero would wrap round to the largest value.
    return std::uniform_int_distribution<std::uint64_t>(0, below - 1)(rng);
}

// A header and `digits` base-74 digits of a value below `below`.
std::function<std::string(std::mt19937&)> packedText(char header, int digits, std::uint64_t below)
{
    // Captures by value because the returned function outlives this call.
    return [=](std::mt19937& rng) {
        std::string text(1, header);
        // The span has to fit the digits: 74^3 = 405224 holds the 402864 values of a plain player,
        // and 74^4 = 29986576 the 29300040 of a player with a body direction.
        EXPECT_TRUE(AudioCodec::i().encodeInt64ToStr(static_cast<std::int64_t>(draw(rng, below)), digits, text));
        return text;
    };
}

std::string ball5(std::mt19937& rng)
{
    std::string text;
    // A ball takes 19 bits of position and twice 6 bits of velocity. 2^31 = 2147483648 stays below
    // 74^5 = 2219006624, so five characters are enough; the unsigned 1u makes the shift by 31 well
    // defined.
    EXPECT_TRUE(AudioCodec::i().encodeInt64ToStr(static_cast<std::int64_t>(draw(rng, 1u << 31)), 5, text));
    return text;
}

std::string ratioChar(std::mt19937& rng)
{
    // One character holds a number from 0 to CHAR_SIZE - 1, and here each of them is a legal
    // value.
    return std::string(1, AudioCodec::i().intToChar(static_cast<int>(draw(rng, AudioCodec::CHAR_SIZE))));
}

// Reads two neighbouring values as x and y, so k is the index of the x.
Vector2D at(const Values& v, std::size_t k) { return Vector2D(v[k], v[k + 1]); }
// Whole numbers of this size are exact in a double, so the cast cuts nothing off.
int num(const Values& v, std::size_t k) { return static_cast<int>(v[k]); }

std::vector<Kind> allKinds()
{
    using namespace say_layout;
    // Velocities scale with the ball's speed limit and the self item's stamina with its maximum.
    // Both are read here, so other server parameters have to be set before this call.
    const double m = ServerParam::instance().ballSpeedMax();
    const double sm = ServerParam::instance().staminaMax();
    // AudioCodec's forms: 19-bit and 18-bit positions, 6-bit velocities.
    const ValueRange x19 = real(-52.5, 52.5, 105.0 / 1023.0 / 2 + 1e-9);
    // Nine bits for x instead of ten: 511 steps over a width of 104, against 1023 steps over 105.
    const ValueRange x18 = real(-52.0, 52.0, 104.0 / 511.0 / 2 + 1e-9);
    const ValueRange y9 = real(-34.0, 34.0, 68.0 / 511.0 / 2 + 1e-9);
    // Six bits give 63 steps over the span 2m from -m to m, so half a step is m / 63.
    const ValueRange vel = real(-m, m, m / 63.0 + 1e-9);
    // The 74 characters give 73 steps from 0 to 1.
    const ValueRange ratio = real(0.0, 1.0, 0.5 / 73.0 + 1e-9);
    const std::vector<ValueRange> ball = {x19, y9, vel, vel};
    // a is taken by value, so a shared list such as ball is copied and not extended.
    auto plus = [](std::vector<ValueRange> a, const std::vector<ValueRange>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<ValueRange> plain = {numberField(PLAYER_NUMBER), field(PLAYER_X), field(PLAYER_Y)};
    const std::vector<ValueRange> body_player = {numberField(BODY_PLAYER_UNUM), field(BODY_PLAYER_X), field(BODY_PLAYER_Y),
                                           field(BODY_PLAYER_BODY), fixedValue(-1.0)};
    // The x field is a parameter because the goalie items and the ball-and-goalie item pack x in
    // different fields.
    auto goalie = [](const SayField& x) { return std::vector<ValueRange>{field(x), field(GOALIE_Y), field(GOALIE_BODY)}; };
    // The cube of this span, about 6.5e16, is needed for three players, so it is kept in 64 bits.
    // It still fits nine characters, as 402864 is below 74^3.
    const std::uint64_t plain_span = 22 * 168 * 109;
    const std::uint64_t body_span = 180 * 98 * 151 * 11;
    // k is the index of the player's number and the position follows it, so each plain player
    // takes three values.
    auto said = [](const Values& v, std::size_t k) { return SaidPlayer{num(v, k), at(v, k + 1)}; };

    return {
        {"ball", parser<BallMessageParser>(), ball,
         [](const Values& v, std::string& to) { return encodeSayItem(BallItem{at(v, 0), at(v, 2)}, to); },
         [](std::mt19937& rng) { return "b" + ball5(rng); }},
        {"pass", parser<PassMessageParser>(), plus({whole(1, 11), x19, y9}, ball),
         [](const Values& v, std::string& to) {
             // The receiver's number and position come first, then the ball's position at 3 and
             // its velocity at 5, which is the order of the memory calls.
             return encodeSayItem(PassItem{num(v, 0), at(v, 1), at(v, 3), at(v, 5)}, to);
         },
         [](std::mt19937& rng) {
             // The position sits above four bits for the receiver's number. Only 1 to 11 are
             // drawn, since four bits could also hold numbers that name no teammate. With the
             // ball's five characters the text is ten long.
             std::string text = "p";
             const auto value = static_cast<std::int64_t>((draw(rng, 1u << 19) << 4) | (1 + draw(rng, 11)));
             EXPECT_TRUE(AudioCodec::i().encodeInt64ToStr(value, 4, text));
             return text + ball5(rng);
         }},
        {"intercept", parser<InterceptMessageParser>(), {whole(1, 22), whole(0, 73)},
         [](const Values& v, std::string& to) { return encodeSayItem(InterceptItem{num(v, 0), num(v, 1)}, to); },
         [](std::mt19937& rng) {
             // The player's number is offset by one because 0 names nobody; the cycle count in the
             // second character may be 0.
             return "i" + std::string(1, AudioCodec::i().intToChar(1 + static_cast<int>(draw(rng, 22))))
                    + ratioChar(rng);
         }},
        {"goalie", parser<GoalieMessageParser>(), goalie(GOALIE_X),
         [](const Values& v, std::string& to) { return encodeSayItem(GoalieItem{at(v, 0), v[2]}, to); },
         packedText('g', 4, 360 * 400 * 160)},
        {"goalie_player", parser<GoalieAndPlayerMessageParser>(),
         plus(goalie(GOALIE_X), {numberField(GOALIE_PLAYER_NUMBER), field(GOALIE_PLAYER_X), field(GOALIE_PLAYER_Y)}),
         [](const Values& v, std::string& to) {
             // The goalie's position and direction fill 0 to 2, so the other player's number is at
             // 3 and the position at 4.
             return encodeSayItem(GoalieAndPlayerItem{at(v, 0), v[2], num(v, 3), at(v, 4)}, to);
         },
         packedText('e', 7, std::uint64_t(124 * 191 * 22) * (360 * 400 * 160))},
        {"offside_line", parser<OffsideLineMessageParser>(), {real(10.0, 52.0, 21.0 / 73.0 + 1e-9)},
         [](const Values& v, std::string& to) { return encodeSayItem(OffsideLineItem{v[0]}, to); },
         [](std::mt19937& rng) { return "o" + ratioChar(rng); }},
        {"defense_line", parser<DefenseLineMessageParser>(), {real(-52.0, -10.0, 21.0 / 73.0 + 1e-9)},
         [](const Values& v, std::string& to) { return encodeSayItem(DefenseLineItem{v[0]}, to); },
         [](std::mt19937& rng) { return "d" + ratioChar(rng); }},
        {"wait", parser<WaitRequestMessageParser>(), {},
         [](const Values&, std::string& to) { return encodeSayItem(WaitRequestItem{}, to); },
         [](std::mt19937&) { return std::string("w"); }},
        {"pass_request", parser<PassRequestMessageParser>(), {x18, y9},
         [](const Values& v, std::string& to) { return encodeSayItem(PassRequestItem{at(v, 0)}, to); },
         [](std::mt19937& rng) {
             // Eighteen bits, 262144 values, fit in three characters.
             std::string text = "h";
             EXPECT_TRUE(AudioCodec::i().encodeInt64ToStr(static_cast<std::int64_t>(draw(rng, 1u << 18)), 3, text));
             return text;
         }},
        {"dribble", parser<DribbleMessageParser>(), {field(DRIBBLE_X), field(DRIBBLE_Y), numberField(DRIBBLE_COUNT)},
         [](const Values& v, std::string& to) { return encodeSayItem(DribbleItem{at(v, 0), num(v, 2)}, to); },
         packedText('D', 3, 10 * 136 * 211)},
        {"ball_goalie", parser<BallGoalieMessageParser>(),
         plus({field(BALL_GOALIE_BALL_X), field(BALL_GOALIE_BALL_Y), field(ballGoalieVelocity(m)),
               field(ballGoalieVelocity(m))},
              goalie(BALL_GOALIE_GOALIE_X)),
         [](const Values& v, std::string& to) {
             // The ball's four values come before the goalie's position at 4 and direction at 6.
             return encodeSayItem(BallGoalieItem{at(v, 0), at(v, 2), at(v, 4), v[6]}, to);
         },
         packedText('G', 9, std::uint64_t(360 * 400 * 160) * (63 * 63) * (680 * 1050))},
        {"player", parser<OnePlayerMessageParser>(), plain,
         [=](const Values& v, std::string& to) { return encodeSayItem(OnePlayerItem{said(v, 0)}, to); },
         packedText('P', 3, plain_span)},
        {"two_players", parser<TwoPlayerMessageParser>(), plus(plain, plain),
         [=](const Values& v, std::string& to) { return encodeSayItem(TwoPlayerItem{{said(v, 0), said(v, 3)}}, to); },
         packedText('Q', 6, plain_span * plain_span)},
        {"three_players", parser<ThreePlayerMessageParser>(), plus(plus(plain, plain), plain),
         [=](const Values& v, std::string& to) {
             return encodeSayItem(ThreePlayerItem{{said(v, 0), said(v, 3), said(v, 6)}}, to);
         },
         packedText('R', 9, plain_span * plain_span * plain_span)},
        {"self", parser<SelfMessageParser>(),
         {fixedValue(SENDER), field(SELF_X), field(SELF_Y), field(SELF_BODY), field(selfStamina(sm))},
         [](const Values& v, std::string& to) { return encodeSayItem(SelfItem{at(v, 1), v[3], v[4]}, to); },
         packedText('S', 4, 11 * 60 * 171 * 264)},
        {"teammate", parser<TeammateMessageParser>(), body_player,
         [](const Values& v, std::string& to) { return encodeSayItem(TeammateItem{num(v, 0), at(v, 1), v[3]}, to); },
         packedText('T', 4, body_span)},
        {"opponent", parser<OpponentMessageParser>(),
         {whole(12, 22), field(BODY_PLAYER_X), field(BODY_PLAYER_Y), field(BODY_PLAYER_BODY), fixedValue(-1.0)},
         [](const Values& v, std::string& to) {
             // The memory numbers opponents 12 to 22, while the item takes 1 to 11: 15 in the list
             // is written as 4.
             return encodeSayItem(OpponentItem{num(v, 0) - 11, at(v, 1), v[3]}, to);
         },
         packedText('O', 4, body_span)},
        {"ball_player", parser<BallPlayerMessageParser>(),
         plus(ball, {numberField(BALL_PLAYER_NUMBER), field(BALL_PLAYER_X), field(BALL_PLAYER_Y), field(BALL_PLAYER_BODY),
                     fixedValue(-1.0)}),
         [](const Values& v, std::string& to) {
             // The ball fills 0 to 3 and the player 4 to 7. The -1 at 8 is added by the parser and
             // has no place in the item.
             return encodeSayItem(BallPlayerItem{at(v, 0), at(v, 2), num(v, 4), at(v, 5), v[7]}, to);
         },
         [](std::mt19937& rng) { return "B" + ball5(rng) + packedText('B', 4, 180 * 69 * 106 * 22)(rng).substr(1); }},
        {"stamina", parser<StaminaMessageParser>(), {ratio},
         [](const Values& v, std::string& to) { return encodeSayItem(StaminaItem{v[0]}, to); },
         [](std::mt19937& rng) { return "s" + ratioChar(rng); }},
        {"recovery", parser<RecoveryMessageParser>(), {ratio},
         [](const Values& v, std::string& to) { return encodeSayItem(RecoveryItem{v[0]}, to); },
         [](std::mt19937& rng) { return "r" + ratioChar(rng); }},
    };
}

class SayMessageBuilderTest : public testing::Test {
protected:
    void SetUp() override { ServerParam::instance().resetToDefaults(); }
    void TearDown() override { ServerParam::instance().resetToDefaults(); }

    // What the kind's parser stores for `text`; fails the test unless the
    // whole text is one item taken without a word.
    Values decode(const Kind& kind, const std::string& text)
    {
        // A fresh memory for each text, as ValueMemory only appends.
        auto memory = std::make_shared<ValueMemory>();
        const auto p = kind.make(memory);
        testing::internal::CaptureStderr();
        // parse returns the number of characters it took, so a result equal to the length means
        // that nothing is left over.
        const int result = p->parse(SENDER, 0.0, text.c_str(), GameTime(10, 0));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(static_cast<int>(text.size()), result) << text;
        return memory->values;
    }

    void useServerParams(const char* message)
    {
        // Whatever the parser prints about the message is dropped; only its result counts.
        testing::internal::CaptureStderr();
        const bool ok = ServerParam::instance().parse(message, 14.0);
        testing::internal::GetCapturedStderr();
        // Comes after the capture has ended, so that a failed parse does not leave stderr
        // redirected.
        ASSERT_TRUE(ok);
    }

    // Both round trips of every kind, with the server's parameters as they are.
    void roundTrips(std::uint32_t seed)
    {
        // A fixed seed draws the same values on each run, so a failure can be repeated.
        std::mt19937 rng(seed);
        const std::vector<Kind> kinds = allKinds();
        // Has to be changed along with the list when a kind is added or removed.
        ASSERT_EQ(20u, kinds.size());
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            for (int k = 0; k < 300; ++k) {
                // Values, written and read back.
                Values written;
                for (const ValueRange& s : kind.ranges) {
                    if (s.fixed) {
                        // Fixed values still take their place in the list, so that the indexes
                        // used by encode hold.
                        written.push_back(s.min);
                    } else if (s.whole) {
                        // Both ends are included here, so the lowest and highest numbers of an
                        // item get drawn too.
                        written.push_back(std::uniform_int_distribution<int>(int(s.min), int(s.max))(rng));
                    } else {
                        written.push_back(std::uniform_real_distribution<double>(s.min, s.max)(rng));
                    }
                }
                std::string text;
                ASSERT_TRUE(kind.encode(written, text));
                ASSERT_EQ(kind.make(nullptr)->header(), text.at(0));
                const Values read = decode(kind, text);
                // Guards the indexing below and catches a parser that stores more or fewer values
                // than ranges describes.
                ASSERT_EQ(written.size(), read.size()) << text;
                for (std::size_t i = 0; i < read.size(); ++i) {
                    const ValueRange& s = kind.ranges[i];
                    // 179.8 written and -180 read differ by 359.8 as plain numbers, but by 0.2
                    // once the difference is normalized.
                    const double error =
                        s.direction ? std::fabs(AngleDeg::normalize(read[i] - written[i])) : std::fabs(read[i] - written[i]);
                    EXPECT_LE(error, s.tolerance) << text << " value " << i << ": " << written[i] << " read " << read[i];
                }

                // A text, read and written again.
                const std::string said = kind.randomText(rng);
                std::string again;
                ASSERT_TRUE(kind.encode(decode(kind, said), again)) << said;
                EXPECT_EQ(said, again);
            }
        }
    }
};

TEST_F(SayMessageBuilderTest, EveryItemRoundTrips)
{
    roundTrips(20261215u);
}

// The ball's velocity and the self item's stamina follow the server's
// parameters on both sides.
TEST_F(SayMessageBuilderTest, EveryItemRoundTripsWithOtherServerParameters)
{
    // A scale fixed on one side only would bring velocities or stamina back outside their
    // tolerance.
    useServerParams("(server_param (ball_speed_max 3.0)(stamina_max 8000)(recover_init 0.9)(recover_min 0.3))");
    roundTrips(7u);
}

// The texts of given values: the format itself.
TEST_F(SayMessageBuilderTest, LiteralTexts)
{
    // The ball rows depend on this limit: with 3.0 a velocity of -3 is the lowest step and is
    // written as 0.
    useServerParams("(server_param (ball_speed_max 3.0))");
    struct Row {
        std::function<bool(std::string&)> encode;
        const char* text;
    };
    // On 73 steps 0.8 is 58.4, which goes to step 58 and reads back as 0.7945. fromRecovery scales
    // first, (0.75 - 0.5) / (1.0 - 0.5) = 0.5, and so gives the same character as a stamina of
    // 0.5. The dribble count is the last digit, less one: 10 is written as 9, and a count of 0 is
    // raised to 1 and written as 0. The direction 539.5 is 179.5 after a full turn, which rounds
    // up to 180 and so becomes -180.
    const Row rows[] = {
        {[](std::string& to) { return encodeSayItem(RecoveryItem{0.8}, to); }, "rW"},
        {[](std::string& to) { return encodeSayItem(RecoveryItem{1.0}, to); }, "r_"},
        {[](std::string& to) { return encodeSayItem(RecoveryItem{0.0}, to); }, "r0"},
        {[](std::string& to) { return encodeSayItem(RecoveryItem::fromRecovery(0.75, 0.5, 1.0), to); }, "rA"},
        {[](std::string& to) { return encodeSayItem(StaminaItem{0.5}, to); }, "sA"},
        {[](std::string& to) { return encodeSayItem(StaminaItem::fromStamina(8000.0, 8000.0), to); }, "s_"},
        {[](std::string& to) { return encodeSayItem(BallItem{{10, -5}, {1.2, 0}}, to); }, "bGJ<hi"},
        {[](std::string& to) { return encodeSayItem(TeammateItem{1, {-52.5, -34}, -180}, to); }, "T0000"},
        {[](std::string& to) { return encodeSayItem(InterceptItem{22, 73}, to); }, "im_"},
        {[](std::string& to) { return encodeSayItem(OffsideLineItem{10}, to); }, "o0"},
        {[](std::string& to) { return encodeSayItem(DefenseLineItem{-10}, to); }, "d_"},
        {[](std::string& to) { return encodeSayItem(WaitRequestItem{}, to); }, "w"},
        {[](std::string& to) { return encodeSayItem(DribbleItem{{-52.5, -34}, 10}, to); }, "D009"},
        {[](std::string& to) { return encodeSayItem(GoalieItem{{37, -20}, -180}, to); }, "g0000"},
        {[](std::string& to) { return encodeSayItem(BallGoalieItem{{-52.5, -34}, {-3, -3}, {36.5, -20}, -180}, to); },
         "G000000000"},
        {[](std::string& to) { return encodeSayItem(OnePlayerItem{{1, {-52.5, -34}}}, to); }, "P000"},
        {[](std::string& to) { return encodeSayItem(SelfItem{{-52.5, -34}, -180, 0}, to); }, "S0000"},
        // A direction of 180 is -180; one past the last step wraps too.
        {[](std::string& to) { return encodeSayItem(OpponentItem{1, {-52.5, -34}, 180}, to); }, "O0000"},
        {[](std::string& to) { return encodeSayItem(OpponentItem{1, {-52.5, -34}, 539.5}, to); }, "O0000"},
        // Beyond the item's range: the nearest it carries, a NaN the lowest.
        {[](std::string& to) { return encodeSayItem(RecoveryItem{1.7}, to); }, "r_"},
        {[](std::string& to) { return encodeSayItem(StaminaItem{std::nan("")}, to); }, "s0"},
        {[](std::string& to) { return encodeSayItem(InterceptItem{3, 120}, to); }, "i3_"},
        {[](std::string& to) { return encodeSayItem(DribbleItem{{-60, -40}, 0}, to); }, "D000"},
        {[](std::string& to) { return encodeSayItem(GoalieItem{{std::nan(""), -99}, std::nan("")}, to); }, "g0000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string text = "x";  // encoders append
        ASSERT_TRUE(row.encode(text));
        EXPECT_EQ(std::string("x") + row.text, text);
    }
}

// A number that names no player appends nothing and prints nothing.
TEST_F(SayMessageBuilderTest, RefusesPlayerNumbersOutOfRange)
{
    // The limit depends on the item: 12 is refused where numbers belong to one team, 23 where both
    // teams count up to 22. In the rows with two or three players only the last is bad, so the
    // good ones before it must not reach the text either.
    const std::function<bool(std::string&)> rows[] = {
        [](std::string& to) { return encodeSayItem(PassItem{0, {}, {}, {}}, to); },
        [](std::string& to) { return encodeSayItem(PassItem{12, {}, {}, {}}, to); },
        [](std::string& to) { return encodeSayItem(InterceptItem{0, 1}, to); },
        [](std::string& to) { return encodeSayItem(InterceptItem{23, 1}, to); },
        [](std::string& to) { return encodeSayItem(GoalieAndPlayerItem{{}, 0, 23, {}}, to); },
        [](std::string& to) { return encodeSayItem(OnePlayerItem{{0, {}}}, to); },
        [](std::string& to) { return encodeSayItem(TwoPlayerItem{{{{1, {}}, {23, {}}}}}, to); },
        [](std::string& to) { return encodeSayItem(ThreePlayerItem{{{{1, {}}, {2, {}}, {-1, {}}}}}, to); },
        [](std::string& to) { return encodeSayItem(TeammateItem{12, {}, 0}, to); },
        [](std::string& to) { return encodeSayItem(OpponentItem{0, {}, 0}, to); },
        [](std::string& to) { return encodeSayItem(BallPlayerItem{{}, {}, 23, {}, 0}, to); },
    };
    int k = 0;
    for (const auto& encode : rows) {
        SCOPED_TRACE(k++);
        // Starting from a text that is not empty shows a partial append as well as a lost
        // beginning.
        std::string text = "r_";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(encode(text));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ("r_", text);
    }
}

TEST_F(SayMessageBuilderTest, BuildsAMessageWithinTheSayLength)
{
    SayMessageBuilder say;
    EXPECT_EQ(10u, say.maxLength());  // say_msg_size
    EXPECT_TRUE(say.empty());
    EXPECT_TRUE(say.add(StaminaItem{1.0}));
    EXPECT_TRUE(say.add(RecoveryItem{0.8}));
    EXPECT_TRUE(say.add(TeammateItem{1, {-52.5, -34}, -180}));
    // The items take 2 + 2 + 5 characters, 9 of the 10.
    EXPECT_EQ("s_rWT0000", say.text());
    EXPECT_EQ(1u, say.remaining());
    // Too long for what is left: the message stays as it was.
    EXPECT_FALSE(say.add(StaminaItem{1.0}));
    EXPECT_FALSE(say.add(TeammateItem{12, {}, 0}));
    // An add refused for its length does not close the message: a shorter item may still follow,
    // and filling it to exactly the maximum is allowed.
    EXPECT_TRUE(say.add(WaitRequestItem{}));
    EXPECT_EQ("s_rWT0000w", say.text());
    EXPECT_EQ("(say \"s_rWT0000w\")", say.command());
    // A refused item leaves the message as it was too.
    say.clear();
    // The message is empty and has room, so it is the number 30 alone that refuses this item.
    EXPECT_FALSE(say.add(InterceptItem{30, 0}));
    EXPECT_EQ("", say.text());

    // The coach hears the whole message, item by item.
    auto memory = std::make_shared<AudioMemory>();
    StaminaMessageParser stamina(memory);
    RecoveryMessageParser recovery(memory);
    // A length given here takes the place of the server's. Two items of two characters fill it, so
    // even the single character of a wait request is refused.
    SayMessageBuilder both(4);
    ASSERT_TRUE(both.add(StaminaItem{0.5}));
    ASSERT_TRUE(both.add(RecoveryItem{0.25}));
    EXPECT_FALSE(both.add(WaitRequestItem{}));
    const GameTime now(3, 0);
    // Each parser reads one item from the start of what it is given and leaves the rest alone. The
    // 2 it returns is the offset at which the next parser has to start.
    EXPECT_EQ(2, stamina.parse(SENDER, 0.0, both.text().c_str(), now));
    EXPECT_EQ(2, recovery.parse(SENDER, 0.0, both.text().c_str() + 2, now));
    // 0.25 * 73 = 18.25 goes to step 18, which reads back as 0.2466, well within half a step.
    EXPECT_NEAR(0.25, memory->recovery().at(0).rate, 0.5 / 73);
}

TEST_F(SayMessageBuilderTest, TakesTheServersSayLength)
{
    useServerParams("(server_param (say_msg_size 4))");
    // Made after the parameter is set, because the builder without an argument takes its length
    // from ServerParam.
    SayMessageBuilder say;
    EXPECT_EQ(4u, say.maxLength());
    EXPECT_TRUE(say.add(RecoveryItem{1.0}));
    // An intercept needs three characters and only two are left, which the stamina item below then
    // fills.
    EXPECT_FALSE(say.add(InterceptItem{3, 5}));
    EXPECT_TRUE(say.add(StaminaItem{1.0}));
    EXPECT_EQ("r_s_", say.text());
}

}  // namespace
}  // namespace tolmo
