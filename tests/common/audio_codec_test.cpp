/*
 * Checks that numbers, field positions, velocities, speeds and ratios survive being packed into a
 * few characters of a 74-letter alphabet and unpacked again. Most tests walk a table of rows: a
 * value is encoded and compared with a hand-worked digit or text, or a text is decoded and its
 * result, output variables and error stream are compared. The integer forms come first because the
 * packed positions and velocities are bit fields written as base-74 integers. Error lines are read
 * by capturing stderr around a call. A closing random test runs the encoders against their
 * decoders and bounds the quantisation error.
 */
#include "tolmo/common/audio_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <string>

#include "tolmo/common/server_param.h"

namespace tolmo {
namespace {

const AudioCodec& codec = AudioCodec::i();

// The alphabet written out here, so the tests do not take it from the codec.
const std::string ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";

// Error lines with the codec's source location replaced by "@", so that
// they do not depend on line numbers.
std::string located(const std::string& err)
{
    // The dot is escaped and the line number is matched as a run of digits, so
    // "audio_codec.cpp:57" becomes "@" while the rest of the message is still compared character
    // by character.
    return std::regex_replace(err, std::regex("audio_codec\\.cpp:[0-9]+"), "@");
}

// Runs the callable between the start and the end of a stderr capture and returns what it printed.
// Captures cannot be nested, so the callable must not call stderrOf itself. A fatal assertion
// inside a lambda would leave only the lambda, which is why the callables use EXPECT or store a
// result to be checked afterwards.
template <typename F>
std::string stderrOf(F f)
{
    testing::internal::CaptureStderr();
    f();
    return located(testing::internal::GetCapturedStderr());
}

// The digit value of a character, taken from the test's own alphabet: 'a' is 10, 'A' is 36, '_' is
// 73. A character outside the alphabet gives npos, which becomes -1 as an int.
int value(char c) { return static_cast<int>(ALPHABET.find(c)); }

// Read on each call, so the limit is the one the server parameters hold while the test runs, not
// one fixed at static initialisation.
double ballSpeedMax() { return ServerParam::instance().ballSpeedMax(); }

TEST(AudioCodec, AlphabetAndLookups)
{
    EXPECT_EQ(ALPHABET, std::string(AudioCodec::CHAR_SET));
    EXPECT_EQ(74, AudioCodec::CHAR_SIZE);
    EXPECT_EQ(std::numeric_limits<double>::max(), AudioCodec::ERROR_VALUE);
    for (int v = 0; v < AudioCodec::CHAR_SIZE; ++v) {
        EXPECT_EQ(v, codec.charToInt(ALPHABET[v]));
        EXPECT_EQ(ALPHABET[v], codec.intToChar(v));
    }
    // The NUL ends the alphabet as a C string, so a plain string search could wrongly find it.
    // '\xff' and '\x80' are negative where char is signed and must not index a table as they are.
    for (const char c : {'!', '\0', '"', '[', '\xff', '\x80', ','}) {
        EXPECT_EQ(-1, codec.charToInt(c)) << static_cast<int>(c);
    }
    EXPECT_EQ(&codec, &AudioCodec::i());
}

// Encoding appends exactly len digits, most significant first and padded with '0'. A value that is
// negative or needs more digits is refused, as is a length below one.
TEST(AudioCodec, EncodesIntegers)
{
    struct Row {
        std::int64_t value;
        int len;
        bool ok;
        const char* text;
    };
    // 74 cubed is 405224, the first value that three digits cannot hold. The rows try it and its
    // predecessor, which is "___".
    const std::int64_t p3 = 74 * 74 * 74;
    const Row rows[] = {
        {0, 3, true, "000"},
        {74, 2, true, "10"},
        {73, 1, true, "_"},
        {p3 - 1, 3, true, "___"},
        {131328, 3, true, "n>Q"},  // 23, 72, 52
        {5, 6, true, "000005"},
        {std::numeric_limits<std::int64_t>::max(), 11, true, nullptr},
        {p3, 3, false, ""},
        {74, 1, false, ""},
        {-1, 3, false, ""},
        {std::numeric_limits<std::int64_t>::min(), 11, false, ""},
        {0, 0, false, ""},
        {0, -2, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + "/" + std::to_string(row.len));
        // The leading "x" shows that the encoder appends to the string: it has to survive success,
        // and it has to be all that is left after a refusal.
        std::string out = "x";
        const std::string err = stderrOf([&] { EXPECT_EQ(row.ok, codec.encodeInt64ToStr(row.value, row.len, out)); });
        if (row.ok) {
            EXPECT_EQ("", err);
            ASSERT_EQ(static_cast<std::size_t>(row.len) + 1, out.size());
            if (row.text) {
                EXPECT_EQ(std::string("x") + row.text, out);
            }
            std::int64_t back = -1;
            // Decoding the appended part also covers the row without an expected text. The largest
            // 64-bit value needs eleven digits, since ten reach only 74^10 - 1.
            EXPECT_TRUE(codec.decodeStrToInt64(out.substr(1), &back));
            EXPECT_EQ(row.value, back);
        } else {
            EXPECT_EQ("x", out);  // nothing appended
            EXPECT_EQ("@ ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n", err);
        }
    }
}

// Decoding limits the value, not the length: twenty characters with leading zeros still give 1,
// while "1)JrloecqR6", one above the 64-bit maximum, is refused. An empty text is refused without
// an error line.
TEST(AudioCodec, DecodesIntegers)
{
    struct Row {
        std::string text;
        bool ok;
        std::int64_t value;
        std::string error;
    };
    const Row rows[] = {
        {"0", true, 0, ""},
        {"10", true, 74, ""},
        {"000a", true, 10, ""},
        {"n>Q", true, 131328, ""},
        {"__________", true, 4923990397355877375, ""},  // 74^10 - 1
        {"00000000000000000001", true, 1, ""},
        {"1)JrloecqR5", true, std::numeric_limits<std::int64_t>::max(), ""},
        {"", false, 0, ""},
        {"1!0", false, 0, "@ ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [1!0]\n"},
        {std::string("1\0", 2), false, 0,
         "@ ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [1" + std::string(1, '\0')
             + "]\n"},
        {"1)JrloecqR6", false, 0,
         "@ ***ERROR*** AudioCodec::decodeStrToInt64. Value out of the 64-bit range. [1)JrloecqR6]\n"},
        {"100000000000", false, 0,
         "@ ***ERROR*** AudioCodec::decodeStrToInt64. Value out of the 64-bit range. [100000000000]\n"},
        {"_________!", false, 0,
         "@ ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [_________!]\n"},
        // A bad character is reported even after digits beyond the range.
        {"1)JrloecqR6!", false, 0,
         "@ ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [1)JrloecqR6!]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The start value -7 cannot come from a decoded text, so finding it afterwards proves that
        // a failed decode left the output alone.
        std::int64_t out = -7;
        const std::string err = stderrOf([&] { EXPECT_EQ(row.ok, codec.decodeStrToInt64(row.text, &out)); });
        EXPECT_EQ(row.error, err);
        EXPECT_EQ(row.ok ? row.value : -7, out);
        // A null result only checks the text.
        stderrOf([&] { EXPECT_EQ(row.ok, codec.decodeStrToInt64(row.text, nullptr)); });
        // Up to ten digits the quiet decoder gives the same, without a line.
        if (!row.text.empty() && row.text.size() <= AudioCodec::SAFE_DIGITS) {
            std::int64_t quiet = -7;
            EXPECT_EQ("", stderrOf([&] {
                EXPECT_EQ(row.ok, codec.decodeDigits(row.text.data(), row.text.size(), &quiet));
            }));
            EXPECT_EQ(row.ok ? row.value : -7, quiet);
        }
    }
    // A text shorter than the digits asked for ends at its NUL, refused.
    std::int64_t quiet = -7;
    EXPECT_FALSE(codec.decodeDigits("12", 5, &quiet));
    EXPECT_EQ(-7, quiet);
}

// Both forms keep y in the low nine bits and put x above it, in nine bits over -52 to 52 or ten
// bits over -52.5 to 52.5. Inputs outside the field are clamped, and NaN lands on index 0. For x =
// 0 in 18 bits the index is 52 / (104 / 511) = 255.5, which rounds to 256.
TEST(AudioCodec, PacksPositionsIn18And19Bits)
{
    struct Row {
        Vector2D pos;
        int bits;  // 18 or 19
        int x_index;
        int y_index;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {Vector2D(0, 0), 18, 256, 256},  // 255.5 rounds to even
        {Vector2D(-52, -34), 18, 0, 0},
        {Vector2D(52, 34), 18, 511, 511},
        {Vector2D(-60, 40), 18, 0, 511},
        {Vector2D(nan, nan), 18, 0, 0},
        {Vector2D(0, 0), 19, 511, 256},  // 511.49999999999994, not 511.5
        {Vector2D(52.5, 34), 19, 1023, 511},
        {Vector2D(-60, -40), 19, 0, 0},
        {Vector2D(nan, 1e300), 19, 0, 511},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.bits << " " << row.pos);
        const int packed = row.bits == 18 ? codec.posToBit18(row.pos) : codec.posToBit19(row.pos);
        EXPECT_EQ((row.x_index << 9) | row.y_index, packed);
    }
    // 256 * 512 + 256 = 131328, the number the integer tests write as "n>Q". The digit values are
    // 23, 72 and 52, because 23 * 5476 + 72 * 74 + 52 gives it back.
    EXPECT_EQ(131328, codec.posToBit18(Vector2D(0, 0)));
    std::string str;
    ASSERT_TRUE(codec.encodePosToStr3(Vector2D(0, 0), str));
    ASSERT_EQ(3u, str.size());
    EXPECT_EQ(23, value(str[0]));
    EXPECT_EQ(72, value(str[1]));
    EXPECT_EQ(52, value(str[2]));

    Vector2D pos;
    // Decoding is index times step minus half the width, so the top x index returns to about 52
    // and y index 0 to exactly -34.
    codec.bit18ToPos((511 << 9) | 0, &pos);
    EXPECT_EQ(Vector2D(511 * (104.0 / 511.0) - 52.0, -34.0), pos);
    codec.bit19ToPos((1023 << 9) | 511, &pos);
    EXPECT_EQ(Vector2D(1023 * (105.0 / 1023.0) - 52.5, 511 * (68.0 / 511.0) - 34.0), pos);
    codec.bit19ToPos(0, nullptr);  // a null output is left alone
}

// The layout from the top is ten bits of x, nine of y, then six for each velocity component. A
// component spans -m to m in 63 steps, so -m packs to 0 and 2 * m is clamped to 63.
TEST(AudioCodec, PacksPositionAndVelocityIn31Bits)
{
    const double m = ballSpeedMax();
    ASSERT_GT(m, 0.0);
    const int packed = codec.posVelToBit31(Vector2D(0, 0), Vector2D(-m, 2 * m));
    EXPECT_EQ((((((511 << 9) | 256) << 6) | 0) << 6) | 63, packed);
    // A still ball: 31.5 rounds to even.
    EXPECT_EQ((((((511 << 9) | 256) << 6) | 32) << 6) | 32, codec.posVelToBit31(Vector2D(0, 0), Vector2D(0, 0)));

    Vector2D pos;
    Vector2D vel;
    codec.bit31ToPosVel(packed, &pos, &vel);
    EXPECT_EQ(Vector2D(511 * (105.0 / 1023.0) - 52.5, 256 * (68.0 / 511.0) - 34.0), pos);
    EXPECT_EQ(Vector2D(-m, 63 * (2.0 * m / 63.0) - m), vel);

    // Five characters reach past 31 bits; the extra bit is not part of the form.
    Vector2D high_pos;
    Vector2D high_vel;
    // "_____" is 74^5 - 1 = 2219006623, above the 31-bit maximum of 2147483647. Masking leaves
    // 71522975, and the decoder has to agree with that value.
    ASSERT_TRUE(codec.decodeStr5ToPosVel("_____", &high_pos, &high_vel));
    // The LL suffix makes the product 64 bits wide; it would overflow a 32-bit int.
    const std::int64_t all = 74LL * 74 * 74 * 74 * 74 - 1;
    codec.bit31ToPosVel(static_cast<int>(all & 0x7fffffff), &pos, &vel);
    EXPECT_EQ(pos, high_pos);
    EXPECT_EQ(vel, high_vel);
}

// A wrong length is refused silently, while a bad character in a text of the right length also
// prints an error. The same "00000" is therefore refused as a four-character form and accepted as
// a five-character one.
TEST(AudioCodec, FixedLengthFormsCheckTheirLength)
{
    struct Row {
        std::string text;
        int form;  // 3, 4 or 5 characters
        bool ok;
        bool error_line;
    };
    const Row rows[] = {
        {"n>Q", 3, true, false},   {"n>", 3, false, false},     {"n>Q0", 3, false, false},
        {"n!Q", 3, false, true},   {"0000", 4, true, false},    {"000", 4, false, false},
        {"00000", 4, false, false}, {"00!0", 4, false, true},   {"00000", 5, true, false},
        {"0000", 5, false, false}, {"000000", 5, false, false}, {"0000(", 5, true, false},
        {"0000!", 5, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // No decoded position, velocity or number can reach 99, so these values reveal a partial
        // write when a decode is refused.
        Vector2D pos(99, 99);
        Vector2D vel(99, 99);
        int unum = 99;
        bool ok = false;
        const std::string err = stderrOf([&] {
            ok = row.form == 3   ? codec.decodeStr3ToPos(row.text, &pos)
                 : row.form == 4 ? codec.decodeStr4ToUnumPos(row.text, &unum, &pos)
                                 : codec.decodeStr5ToPosVel(row.text, &pos, &vel);
        });
        EXPECT_EQ(row.ok, ok);
        EXPECT_EQ(row.error_line, !err.empty()) << err;
        if (!row.ok) {
            EXPECT_EQ(Vector2D(99, 99), pos);
            EXPECT_EQ(Vector2D(99, 99), vel);
            EXPECT_EQ(99, unum);
        }
    }
}

// The four-character form holds the 19-bit position above four bits of uniform number. That makes
// 23 bits, which fit since 2^23 = 8388608 is below 74^4 = 29986576. The encoder accepts numbers 1
// to 11 only.
TEST(AudioCodec, UniformNumberForms)
{
    std::string out;
    EXPECT_FALSE(codec.encodeUnumPosToStr4(0, Vector2D(0, 0), out));
    EXPECT_FALSE(codec.encodeUnumPosToStr4(12, Vector2D(0, 0), out));
    EXPECT_EQ("", out);
    ASSERT_TRUE(codec.encodeUnumPosToStr4(11, Vector2D(0, 0), out));
    int unum = 0;
    Vector2D pos;
    ASSERT_TRUE(codec.decodeStr4ToUnumPos(out, &unum, &pos));
    EXPECT_EQ(11, unum);
    Vector2D expected;
    // The position goes through the 19-bit form, so the centre comes back as the point for indices
    // 511 and 256, not as exactly (0, 0).
    codec.bit19ToPos((511 << 9) | 256, &expected);
    EXPECT_EQ(expected, pos);

    // The number is not checked: 0 and 15 decode, the caller judges them.
    for (const int low : {0, 12, 15}) {
        std::string s;
        // The text is built from raw bits because encodeUnumPosToStr4 refuses 0 and 12. The 5 is
        // an arbitrary position above the number's four bits.
        ASSERT_TRUE(codec.encodeInt64ToStr((5 << 4) | low, 4, s));
        ASSERT_TRUE(codec.decodeStr4ToUnumPos(s, &unum, nullptr));
        EXPECT_EQ(low, unum);
    }

    struct Row {
        int unum;
        char hex;
    };
    const Row rows[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {11, 'B'}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.hex, AudioCodec::unum2hex(row.unum));
        EXPECT_EQ(row.unum, AudioCodec::hex2unum(row.hex));
    }
    // Out-of-range numbers give NUL, and the reverse lookup gives -1. Only upper-case 'A' and 'B'
    // stand for 10 and 11, so 'a' and 'b' are refused.
    for (const int bad : {0, 12, -1, 100}) EXPECT_EQ('\0', AudioCodec::unum2hex(bad)) << bad;
    for (const char bad : {'0', 'a', 'b', 'C', '\0', '!'}) EXPECT_EQ(-1, AudioCodec::hex2unum(bad)) << bad;
}

// A speed is one digit in steps of 0.1 counted from -3.0, so 0.0 is digit 30, 'u'. The encoder
// clamps to -3.0 and 3.0 and so stops at digit 60, 'Y'. NaN becomes digit 0.
TEST(AudioCodec, Speeds)
{
    struct Row {
        double speed;
        int value;
    };
    const Row rows[] = {
        {-3.0, 0}, {0.0, 30}, {0.05, 30},  // 3.05 / 0.1 lies just below 30.5
        {3.0, 60}, {3.5, 60}, {100.0, 60}, {-10.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        EXPECT_EQ(ALPHABET[row.value], codec.encodeSpeedToChar(row.speed));
    }
    EXPECT_EQ('u', codec.encodeSpeedToChar(0.0));
    EXPECT_EQ('Y', codec.encodeSpeedToChar(3.0));
    EXPECT_DOUBLE_EQ(-3.0, codec.decodeCharToSpeed('0'));
    EXPECT_NEAR(0.0, codec.decodeCharToSpeed('u'), 1e-12);
    EXPECT_DOUBLE_EQ(73 * 0.1 - 3.0, codec.decodeCharToSpeed('_'));  // decoded speeds reach 4.3

    double decoded = 0;
    EXPECT_EQ("@ ***ERROR*** AudioCodec::decodeSpeedL1. Unsupported character [!]\n",
              stderrOf([&] { decoded = codec.decodeCharToSpeed('!'); }));
    EXPECT_EQ(AudioCodec::ERROR_VALUE, decoded);
}

// A ratio is spread over 73 steps, digit 0 for 0.0 and digit 73 for 1.0. An overshoot of a
// millionth is clamped, but 1.1 and -0.5 are refused with an error line and a NUL. NaN is refused
// too, unlike in positions and speeds, where it takes the lowest digit.
TEST(AudioCodec, Percentages)
{
    struct Row {
        double ratio;
        char expected;
        const char* error;
    };
    const Row rows[] = {
        {0.0, '0', ""},
        {0.5, ALPHABET[36], ""},  // 36.5 rounds to even
        {1.0, '_', ""},
        {-0.000001, '0', ""},
        {1.000001, '_', ""},
        {1.1, '\0', "@ ***ERROR*** illegal value range = 1.1\n"},
        {-0.5, '\0', "@ ***ERROR*** illegal value range = -0.5\n"},
        {std::numeric_limits<double>::quiet_NaN(), '\0', "@ ***ERROR*** illegal value range = nan\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        char c = 'x';
        EXPECT_EQ(row.error, stderrOf([&] { c = codec.encodePercentageToChar(row.ratio); }));
        EXPECT_EQ(row.expected, c);
    }
    EXPECT_EQ(1.0, codec.decodeCharToPercentage('_'));
    EXPECT_EQ(0.0, codec.decodeCharToPercentage('0'));
    EXPECT_EQ(36 / 73.0, codec.decodeCharToPercentage(ALPHABET[36]));
    double decoded = 0;
    EXPECT_EQ("@ ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [!]\n",
              stderrOf([&] { decoded = codec.decodeCharToPercentage('!'); }));
    EXPECT_EQ(AudioCodec::ERROR_VALUE, decoded);
}

// A coordinate is shifted by its norm and counted in tenths, then written as two digits with the
// low one first. For x = 0 the count is 575 = 7 * 74 + 57, so the text is 'V' (57) followed by
// '7'.
TEST(AudioCodec, TwoCharacterCoordinates)
{
    struct Row {
        double value;
        double norm;
        std::string text;  // low digit first
    };
    const Row rows[] = {
        {0.0, AudioCodec::X_NORM_FACTOR, "V7"},  // 575 = 7 * 74 + 57
        {57.5, AudioCodec::X_NORM_FACTOR, std::string{ALPHABET[40], ALPHABET[15]}},  // 1150
        {-57.5, AudioCodec::X_NORM_FACTOR, "00"},
        {-100.0, AudioCodec::X_NORM_FACTOR, "00"},
        {0.0, AudioCodec::Y_NORM_FACTOR, "k5"},  // 390 = 5 * 74 + 20
        {std::numeric_limits<double>::quiet_NaN(), AudioCodec::Y_NORM_FACTOR, "00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const std::string s = codec.encodeCoordToStr2(row.value, row.norm);
        EXPECT_EQ(row.text, s);
        // The expected value is the input clamped to the norm, with NaN treated as the lower end
        // to match its "00". The tolerance is half of the 0.1 step plus a little rounding slack.
        EXPECT_NEAR(std::max(-row.norm, std::min(row.norm, std::isnan(row.value) ? -row.norm : row.value)),
                    codec.decodeStr2ToCoord(s[0], s[1], row.norm), 0.05 + 1e-9);
    }

    // Norms whose range does not fit two characters, or make no sense.
    for (const double norm : {1000.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Two digits count only to 5475. With norm 1000 the value 400 would need (400 + 1000) /
        // 0.1 = 14000.
        SCOPED_TRACE(norm);
        std::string s = "x";
        const std::string err = stderrOf([&] { s = codec.encodeCoordToStr2(400.0, norm); });
        EXPECT_EQ("", s);
        // Only the start of the message is compared, because the norm printed at its end differs
        // from row to row.
        EXPECT_NE(std::string::npos,
                  err.find("@ ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 400 norm_factor = "))
            << err;
    }

    double decoded = 0;
    EXPECT_EQ("@ ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [!]\n",
              stderrOf([&] { decoded = codec.decodeStr2ToCoord('!', '?', 57.5); }));
    EXPECT_EQ(AudioCodec::ERROR_VALUE, decoded);
    // The low character is looked up first.
    EXPECT_EQ("@ ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [[]\n",
              stderrOf([&] { decoded = codec.decodeStr2ToCoord('[', '!', 57.5); }));
    EXPECT_EQ("@ ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [!]\n",
              stderrOf([&] { decoded = codec.decodeStr2ToCoord('0', '!', 57.5); }));
}

// Two characters of x are followed by two of y, each pair as encodeCoordToStr2 writes it. A
// failure yields an invalid vector. A bad character prints two lines, one from the pair decoder
// and one from the position decoder; a short text prints only the latter.
TEST(AudioCodec, FourCharacterPositions)
{
    EXPECT_EQ("V7k5", codec.encodePosToStr4(Vector2D(0, 0)));
    const Vector2D back = codec.decodeStr4ToPos("V7k5");
    EXPECT_NEAR(0.0, back.x, 1e-9);
    EXPECT_NEAR(0.0, back.y, 1e-9);
    // Only the first four characters are read.
    EXPECT_EQ(back, codec.decodeStr4ToPos("V7k5!!"));

    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"V7k", "AudioCodec::decodeStr4ToPos(). message length is too short V7k\n"},
        {"", "AudioCodec::decodeStr4ToPos(). message length is too short \n"},
        {"V!k5",
         "@ ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [!]\n"
         "AudioCodec::decodeStr4ToPos(). Unexpected x value V!k5\n"},
        {"V7k!",
         "@ ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [!]\n"
         "AudioCodec::decodeStr4ToPos(). V7k!\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Vector2D pos;
        EXPECT_EQ(row.error, stderrOf([&] { pos = codec.decodeStr4ToPos(row.text); }));
        EXPECT_FALSE(pos.isValid());
    }
}

// Every encoder and its decoder over many random values: the decoded value
// lies within half a step of the clamped input.
TEST(AudioCodec, RoundTripsStayWithinOneStep)
{
    // The fixed seed repeats the same sequence on each run, so a failing value can be found again.
    std::mt19937 rng(74u);
    // The ranges reach past the widest form, 57.5 by 39, and past the ball speed limit, so
    // clamping is exercised together with rounding.
    std::uniform_real_distribution<double> field_x(-60.0, 60.0);
    std::uniform_real_distribution<double> field_y(-40.0, 40.0);
    const double m = ballSpeedMax();
    std::uniform_real_distribution<double> speed(-1.5 * m, 1.5 * m);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double eps = 1e-9;
    // Raises to the lower bound first, then cuts at the upper one, giving the nearest value the
    // form under test can hold.
    auto clamp = [](double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); };

    // The checks are fatal, so the first bad value ends the test instead of printing thousands of
    // failures.
    for (int k = 0; k < 20000; ++k) {
        const Vector2D p(field_x(rng), field_y(rng));
        const Vector2D v(speed(rng), speed(rng));
        SCOPED_TRACE(::testing::Message() << p << " " << v);

        std::string s3;
        ASSERT_TRUE(codec.encodePosToStr3(p, s3));
        Vector2D p3;
        ASSERT_TRUE(codec.decodeStr3ToPos(s3, &p3));
        // Half a step here is 104 / 511 / 2, about 0.102 in x, and about 0.067 in y. The tenth x
        // bit of the next form halves the x error to about 0.051.
        ASSERT_NEAR(clamp(p.x, -52, 52), p3.x, 104.0 / 511 / 2 + eps);
        ASSERT_NEAR(clamp(p.y, -34, 34), p3.y, 68.0 / 511 / 2 + eps);

        // Cycles through the uniform numbers 1 to 11, the range the encoder accepts.
        const int unum = 1 + k % 11;
        std::string s4;
        ASSERT_TRUE(codec.encodeUnumPosToStr4(unum, p, s4));
        int unum4 = 0;
        Vector2D p4;
        ASSERT_TRUE(codec.decodeStr4ToUnumPos(s4, &unum4, &p4));
        ASSERT_EQ(unum, unum4);
        ASSERT_NEAR(clamp(p.x, -52.5, 52.5), p4.x, 105.0 / 1023 / 2 + eps);
        ASSERT_NEAR(clamp(p.y, -34, 34), p4.y, 68.0 / 511 / 2 + eps);

        std::string s5;
        ASSERT_TRUE(codec.encodePosVelToStr5(p, v, s5));
        Vector2D p5;
        Vector2D v5;
        ASSERT_TRUE(codec.decodeStr5ToPosVel(s5, &p5, &v5));
        // The four- and five-character forms share the 19-bit position, so both must decode to the
        // same point.
        ASSERT_EQ(p4, p5);
        // A velocity step is 2m / 63, so half a step is m / 63.
        ASSERT_NEAR(clamp(v.x, -m, m), v5.x, m / 63 + eps);
        ASSERT_NEAR(clamp(v.y, -m, m), v5.y, m / 63 + eps);

        const std::string str4 = codec.encodePosToStr4(p);
        ASSERT_EQ(4u, str4.size());
        const Vector2D q = codec.decodeStr4ToPos(str4);
        ASSERT_NEAR(clamp(p.x, -57.5, 57.5), q.x, 0.05 + eps);
        ASSERT_NEAR(clamp(p.y, -39, 39), q.y, 0.05 + eps);

        // The random x velocity doubles as a scalar speed, which this form clamps to 3.0 whatever
        // the ball speed limit is.
        const double sp = v.x;
        ASSERT_NEAR(clamp(sp, -3.0, 3.0), codec.decodeCharToSpeed(codec.encodeSpeedToChar(sp)), 0.05 + eps);

        const double r = unit(rng);
        ASSERT_NEAR(r, codec.decodeCharToPercentage(codec.encodePercentageToChar(r)), 0.5 / 73 + eps);
    }
}

}  // namespace
}  // namespace tolmo
