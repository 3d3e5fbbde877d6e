/*
 * Turns game values into characters of a base-74 alphabet and back, in two families. The packed
 * forms clamp each component, scale it to an integer index, join the indices by shifts and write
 * the result through encodeInt64ToStr; their decoders run decodeStrToInt64 first and then take the
 * bits apart. The one- and two-character forms map a scaled index straight to characters with
 * intToChar and charToInt. The codec keeps no state between calls, but the velocity forms read
 * ball_speed_max from ServerParam at each call, so both ends must hold the same value. Errors are
 * reported on std::cerr and through the return value.
 */
#include "tolmo/common/audio_codec.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "tolmo/common/server_param.h"

namespace tolmo {

namespace {

// charTable and intToChar work from CHAR_SIZE and not from the string's own length, so the two
// have to agree whenever the alphabet is edited.
static_assert(AudioCodec::CHAR_SET.size() == AudioCodec::CHAR_SIZE, "the alphabet has 74 characters");

// A 64-bit value has at most this many base-74 digits (74^10 < 2^63 < 74^11).
constexpr int kMaxDigits = 11;

constexpr std::int64_t largestOfDigits(std::size_t digits)
{
    std::int64_t power = 1;
    for (std::size_t k = 0; k < digits; ++k) power *= AudioCodec::CHAR_SIZE;
    return power - 1;
}
// Worked out in 64 bits (an overflow would not compile): 74^10 - 1.
static_assert(largestOfDigits(AudioCodec::SAFE_DIGITS) == 4923990397355877375, "ten base-74 digits fit in 64 bits");

// Starts an error line with this file's location. Cold: the compiler moves
// the blocks that write such lines away from the decoding.
[[gnu::cold]] std::ostream& errorAt(int line)
{
    return std::cerr << "audio_codec.cpp:" << line;
}

// The error line of a text with a character outside the alphabet.
[[gnu::cold]] void reportUnexpected(std::string_view from)
{
    // __LINE__ is expanded here, so both callers in decodeStrToInt64 report the same line number.
    errorAt(__LINE__) << " ***ERROR*** AudioCodec::decodeStrToInt64."
                      << " Unexpected communication message. [" << from << "]" << std::endl;
}

// min(hi, max(lo, v)): a NaN becomes lo.
double clamp(double v, double lo, double hi)
{
    // The argument order matters: std::max returns its first argument when the comparison is
    // false, as it is for a NaN, so lo has to come first.
    return std::min(hi, std::max(lo, v));
}

// `scaled` rounded to the nearest integer, ties to even. The scaled values
// come from clamped inputs and already lie in [0, max]; the bounds only
// keep a NaN (a zero ball_speed_max, for one) from reaching the cast.
int roundIndex(double scaled, int max)
{
    const double r = std::nearbyint(scaled);
    // Written as a negated comparison so that a NaN, for which r > 0.0 is false, also gives 0.
    if (!(r > 0.0)) return 0;
    if (r > max) return max;
    return static_cast<int>(r);
}

// 19-bit x and y indices from a packed value's low 19 bits.
unsigned xIndex19(unsigned v) { return (v >> 9) & 1023u; }
// Serves the 18-bit and the 19-bit layout alike, since y takes the low nine bits in both.
unsigned yIndex9(unsigned v) { return v & 511u; }

}  // namespace

// Built at compile time (constant initialization): no start-up order and no
// guard on the way to it.
const AudioCodec AudioCodec::S_instance;

// Digits are split off from the low end into a small buffer and then copied out in reverse. Both
// checks come before the first append, which is how `to` stays as it was on failure.
bool AudioCodec::encodeInt64ToStr(std::int64_t value, int len, std::string& to) const
{
    if (value < 0 || len < 1) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::encodeInt64ToStr." << " Illegal value. " << std::endl;
        return false;
    }
    // Least significant first; at most one digit may be left after len - 1.
    char digits[kMaxDigits];
    int n = 0;
    std::int64_t rest = value;
    // Stops one digit short of len so that what remains can be tested for fit. With value 75 and
    // len 3 it stores 1, leaves 1, stores 1 and leaves 0; one padding character then makes the
    // text 011.
    while (n < len - 1 && rest > 0) {
        digits[n++] = intToChar(static_cast<int>(rest % CHAR_SIZE));
        rest /= CHAR_SIZE;
    }
    // The remainder has to fit in the one digit still free. With value 5476 (74 * 74) and len 2,
    // the loop stores 0 and leaves 74, which is refused; 5475 leaves 73 and passes.
    if (rest >= CHAR_SIZE) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::encodeInt64ToStr." << " Illegal value. " << std::endl;
        return false;
    }
    if (rest > 0) {
        digits[n++] = intToChar(static_cast<int>(rest));
    }
    // n is at most len here, because the loop stops at len - 1 and at most one digit follows, so
    // the count cannot be negative. A value of 0 has stored no digit and becomes len zeros.
    to.append(static_cast<std::size_t>(len - n), CHAR_SET[0]);
    while (n > 0) {
        to.push_back(digits[--n]);
    }
    return true;
}

bool AudioCodec::decodeStrToInt64(std::string_view from, std::int64_t* to) const
{
    if (from.empty()) {
        return false;
    }
    // The length picks the path: up to ten characters need no overflow check, which covers the
    // three-, four- and five-character forms below.
    if (from.size() <= SAFE_DIGITS) {
        // One pass: the value cannot overflow.
        std::int64_t value = 0;
        if (!decodeDigits(from.data(), from.size(), &value)) {
            reportUnexpected(from);
            return false;
        }
        if (to) {
            *to = value;
        }
        return true;
    }
    // The whole text is checked before any arithmetic, so a bad character is reported as such even
    // when the digits before it would already overflow. The next loop can then use charToInt
    // without testing for -1.
    for (const char c : from) {
        if (charToInt(c) < 0) {
            reportUnexpected(from);
            return false;
        }
    }
    // The sum of value(c) * 74^k, taken digit by digit so that a text whose
    // value passes the 64-bit range fails instead of overflowing.
    std::int64_t value = 0;
    // Length alone does not decide failure. Eleven characters starting with 1 and followed by
    // zeros give 74^10, which fits; starting with 2 they pass 2^63 - 1 and fail. Leading zeros are
    // harmless at any length.
    for (const char c : from) {
        if (__builtin_mul_overflow(value, static_cast<std::int64_t>(CHAR_SIZE), &value)
            || __builtin_add_overflow(value, static_cast<std::int64_t>(charToInt(c)), &value)) {
            errorAt(__LINE__) << " ***ERROR*** AudioCodec::decodeStrToInt64."
                              << " Value out of the 64-bit range. [" << from << "]" << std::endl;
            return false;
        }
    }
    if (to) {
        *to = value;
    }
    return true;
}

// x goes into bits 9 to 17 and y into bits 0 to 8. The corner (-52, 34) gives xi = 0 and yi = 511,
// so 511; (52, 34) gives 262143, the largest result. One step is about 0.20 in x and 0.13 in y.
int AudioCodec::posToBit18(const Vector2D& pos) const
{
    const double x = clamp(pos.x, -52.0, 52.0);
    const double y = clamp(pos.y, -34.0, 34.0);
    const int xi = roundIndex((x + 52.0) * (511.0 / 104.0), 511);
    const int yi = roundIndex((y + 34.0) * (511.0 / 68.0), 511);
    return (xi << 9) | yi;
}

void AudioCodec::bit18ToPos(int val, Vector2D* pos) const
{
    if (!pos) return;
    const unsigned v = static_cast<unsigned>(val);
    // The mask drops bits above 17. They can be set, because three characters reach 405223 while
    // 18 bits end at 262143.
    pos->x = ((v >> 9) & 511u) * (104.0 / 511.0) - 52.0;
    pos->y = yIndex9(v) * (68.0 / 511.0) - 34.0;
}

// Same layout as posToBit18 with one more bit for x, which halves its step to about 0.10. The x
// range differs too, so the two packings cannot be decoded with each other's functions.
int AudioCodec::posToBit19(const Vector2D& pos) const
{
    const double x = clamp(pos.x, -52.5, 52.5);
    const double y = clamp(pos.y, -34.0, 34.0);
    const int xi = roundIndex((x + 52.5) * (1023.0 / 105.0), 1023);
    const int yi = roundIndex((y + 34.0) * (511.0 / 68.0), 511);
    return (xi << 9) | yi;
}

void AudioCodec::bit19ToPos(int val, Vector2D* pos) const
{
    if (!pos) return;
    const unsigned v = static_cast<unsigned>(val);
    pos->x = xIndex19(v) * (105.0 / 1023.0) - 52.5;
    pos->y = yIndex9(v) * (68.0 / 511.0) - 34.0;
}

// From the top: 10 bits of x, 9 of y, 6 of velocity x and 6 of velocity y. The largest result is
// 2^31 - 1, which still fits a non-negative int. A component of -m gives index 0 and +m gives 63.
// With 64 levels there is no middle one, so a zero velocity decodes to about m / 63 on one side of
// zero.
int AudioCodec::posVelToBit31(const Vector2D& pos, const Vector2D& vel) const
{
    const double m = ServerParam::instance().ballSpeedMax();
    const double scale = 63.0 / (2.0 * m);
    const int vxi = roundIndex((clamp(vel.x, -m, m) + m) * scale, 63);
    const int vyi = roundIndex((clamp(vel.y, -m, m) + m) * scale, 63);
    return (((posToBit19(pos) << 6) | vxi) << 6) | vyi;
}

void AudioCodec::bit31ToPosVel(int val, Vector2D* pos, Vector2D* vel) const
{
    // Unsigned, so that the right shifts below bring in zeros whatever the sign of val.
    const unsigned v = static_cast<unsigned>(val);
    // Bits 12 to 30 are the position; any bit above is ignored.
    bit19ToPos(static_cast<int>((v >> 12) & 0x7ffffu), pos);
    if (vel) {
        const double m = ServerParam::instance().ballSpeedMax();
        // Inverse of the scale in posVelToBit31; it restores the sender's velocity only if m is
        // the same on both sides.
        const double step = 2.0 * m / 63.0;
        vel->x = ((v >> 6) & 63u) * step - m;
        vel->y = (v & 63u) * step - m;
    }
}

bool AudioCodec::encodePosToStr3(const Vector2D& pos, std::string& to) const
{
    // 18 bits end at 262143, below 74^3 = 405224, so a packed position fits in three characters.
    return encodeInt64ToStr(posToBit18(pos), 3, to);
}

bool AudioCodec::decodeStr3ToPos(std::string_view from, Vector2D* pos) const
{
    std::int64_t value = 0;
    // The length is tested first, so a text of another length never reaches decodeStrToInt64 and
    // prints no line.
    if (from.size() != 3 || !decodeStrToInt64(from, &value)) {
        return false;
    }
    bit18ToPos(static_cast<int>(value), pos);
    return true;
}

bool AudioCodec::encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& to) const
{
    if (unum < 1 || 11 < unum) {
        return false;
    }
    // The number takes the low four bits, enough for 11, and the position the 19 above them. The
    // resulting 23 bits stay below 74^4 = 29986576, so four characters are enough.
    return encodeInt64ToStr((static_cast<std::int64_t>(posToBit19(pos)) << 4) | unum, 4, to);
}

bool AudioCodec::decodeStr4ToUnumPos(std::string_view from, int* unum, Vector2D* pos) const
{
    std::int64_t value = 0;
    if (from.size() != 4 || !decodeStrToInt64(from, &value)) {
        return false;
    }
    if (unum) {
        *unum = static_cast<int>(value & 15);
    }
    // Four characters can carry more than 23 bits; bit19ToPos masks off the excess.
    bit19ToPos(static_cast<int>(value >> 4), pos);
    return true;
}

bool AudioCodec::encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel, std::string& to) const
{
    // 74^5 is 2219006624, just above 2^31, so the 31 bits fit in five characters.
    return encodeInt64ToStr(posVelToBit31(pos, vel), 5, to);
}

bool AudioCodec::decodeStr5ToPosVel(std::string_view from, Vector2D* pos, Vector2D* vel) const
{
    std::int64_t value = 0;
    if (from.size() != 5 || !decodeStrToInt64(from, &value)) {
        return false;
    }
    // Five characters reach just past 31 bits; the 32nd is not part of the form.
    bit31ToPosVel(static_cast<int>(value & 0x7fffffff), pos, vel);
    return true;
}

char AudioCodec::encodeSpeedToChar(double speed) const
{
    const double s = clamp(speed, -SPEED_NORM_FACTOR, SPEED_NORM_FACTOR);
    // The shift by 3 makes the index non-negative: -3 gives 0, 0 gives 30 (the character u) and 3
    // gives 60 (Y). Values 61 to 73 are not produced here, though decodeCharToSpeed accepts them.
    return intToChar(roundIndex((s + SPEED_NORM_FACTOR) / SPEED_STEP_L1, 60));
}

double AudioCodec::decodeCharToSpeed(char ch) const
{
    const int v = charToInt(ch);
    if (v < 0) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::decodeSpeedL1." << " Unsupported character [" << ch
                          << "]" << std::endl;
        return ERROR_VALUE;
    }
    return v * SPEED_STEP_L1 - SPEED_NORM_FACTOR;
}

std::string AudioCodec::encodeCoordToStr2(double value, double norm) const
{
    const double v = clamp(value, -norm, norm);
    // The range test below runs on the double, before the cast, because converting a NaN or an
    // out-of-range double to int is undefined. The norm of 57.5 peaks at 1150 and that of 39 at
    // 780, both under 5476.
    const double a = std::nearbyint((v + norm) / COORD_STEP_L2);
    // Two digits hold 0 to 74^2 - 1; a negative or NaN norm falls outside too.
    if (!(a >= 0.0 && a < CHAR_SIZE * CHAR_SIZE)) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::encodeCoordToStr2." << " range over. value = " << value
                          << " norm_factor = " << norm << std::endl;
        return std::string();
    }
    const int ai = static_cast<int>(a);
    std::string str;
    // Low digit first, the reverse of encodeInt64ToStr. With value 0 and norm 57.5, ai is 575 = 7
    // * 74 + 57, written as V7.
    str += intToChar(ai % CHAR_SIZE);
    str += intToChar(ai / CHAR_SIZE);
    return str;
}

double AudioCodec::decodeStr2ToCoord(char low, char high, double norm) const
{
    const int lv = charToInt(low);
    if (lv < 0) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::decodeStr2ToCoord()." << " Unsupported character ["
                          << low << "]" << std::endl;
        return ERROR_VALUE;
    }
    const int hv = charToInt(high);
    if (hv < 0) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::decodeStr2ToCoord()." << " Unsupported character ["
                          << high << "]" << std::endl;
        return ERROR_VALUE;
    }
    return (CHAR_SIZE * hv + lv) * COORD_STEP_L2 - norm;
}

std::string AudioCodec::encodePosToStr4(const Vector2D& pos) const
{
    // encodeCoordToStr2 clamps each coordinate, so with these two norms both halves have two
    // characters and y starts at index 2, where decodeStr4ToPos reads it.
    return encodeCoordToStr2(pos.x, X_NORM_FACTOR) + encodeCoordToStr2(pos.y, Y_NORM_FACTOR);
}

Vector2D AudioCodec::decodeStr4ToPos(std::string_view from) const
{
    if (from.size() < 4) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). " << "message length is too short " << from << std::endl;
        return Vector2D::INVALIDATED;
    }
    const double x = decodeStr2ToCoord(from[0], from[1], X_NORM_FACTOR);
    // Exact comparison is right here: ERROR_VALUE is returned as the same constant, and real
    // results are far smaller. A failed pair prints two lines, one from decodeStr2ToCoord and this
    // one.
    if (x == ERROR_VALUE) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). " << "Unexpected x value " << from << std::endl;
        return Vector2D::INVALIDATED;
    }
    const double y = decodeStr2ToCoord(from[2], from[3], Y_NORM_FACTOR);
    if (y == ERROR_VALUE) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). " << from << std::endl;
        return Vector2D::INVALIDATED;
    }
    return Vector2D(x, y);
}

char AudioCodec::encodePercentageToChar(double ratio) const
{
    // The negated form also refuses a NaN. The small margin admits rounding noise around 0 and 1,
    // which roundIndex then brings to 0 or 73.
    if (!(-0.000001 <= ratio && ratio <= 1.000001)) {
        errorAt(__LINE__) << " ***ERROR*** illegal value range = " << ratio << std::endl;
        return '\0';
    }
    // A ratio of 0.5 gives 36.5, which rounds to the even 36 (the character A) and decodes to 36 /
    // 73, about 0.493.
    return intToChar(roundIndex(ratio * (CHAR_SIZE - 1), CHAR_SIZE - 1));
}

double AudioCodec::decodeCharToPercentage(char ch) const
{
    const int v = charToInt(ch);
    if (v < 0) {
        errorAt(__LINE__) << " ***ERROR*** AudioCodec::decodeCharToPercentage." << " Unsupported character ["
                          << ch << "]" << std::endl;
        return ERROR_VALUE;
    }
    return v / static_cast<double>(CHAR_SIZE - 1);
}

char AudioCodec::unum2hex(int unum)
{
    if (1 <= unum && unum <= 9) return static_cast<char>('0' + unum);
    if (unum == 10) return 'A';
    if (unum == 11) return 'B';
    return '\0';
}

// Only upper-case A and B are accepted; 0 gives -1 as well, so a valid result is 1 to 11.
int AudioCodec::hex2unum(char hex)
{
    if ('1' <= hex && hex <= '9') return hex - '0';
    if (hex == 'A') return 10;
    if (hex == 'B') return 11;
    return -1;
}

}  // namespace tolmo
