// The wire format of our players' say messages: numbers, positions,
// velocities, speeds and ratios packed into characters of one 74-character
// alphabet, and back. The players encode with it, the coach's say-message
// parsers decode with it; every range, scale and rounding rule must match
// on both sides, so change nothing here without changing the players.
//
// One read-only instance, AudioCodec::i(), built at compile time.
#ifndef TOLMO_COMMON_AUDIO_CODEC_H
#define TOLMO_COMMON_AUDIO_CODEC_H

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class AudioCodec {
public:
    // The alphabet; a character's value is its index in it.
    static constexpr std::string_view CHAR_SET =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";
    static constexpr int CHAR_SIZE = 74;
    // The result of a failed real-valued decode.
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
    // Half-ranges of x and y in the two-character coordinate form.
    static constexpr double X_NORM_FACTOR = 57.5;
    static constexpr double Y_NORM_FACTOR = 39.0;
    // Upper bound of a speed in the one-character speed form.
    static constexpr double SPEED_NORM_FACTOR = 3.0;
    static constexpr double COORD_STEP_L2 = 0.1;
    static constexpr double SPEED_STEP_L1 = 0.1;

    static const AudioCodec& i() { return S_instance; }

    AudioCodec(const AudioCodec&) = delete;
    AudioCodec& operator=(const AudioCodec&) = delete;

    // The value of `c` (0 to 73), or -1 when it is not in the alphabet.
    // Prints nothing.
    int charToInt(char c) const { return M_char_to_int[static_cast<unsigned char>(c)]; }
    // The character of `value`. REQUIRES: 0 <= value < CHAR_SIZE.
    char intToChar(int value) const { return CHAR_SET[static_cast<std::size_t>(value)]; }

    // Appends exactly `len` base-74 digits of `value` to `to`, most
    // significant first, padded with the character 0. Fails with one error
    // line and nothing appended when value is negative, len is below 1 or
    // value does not fit (74^len or more).
    [[nodiscard]] bool encodeInt64ToStr(std::int64_t value, int len, std::string& to) const;
    // Reads `from` as a base-74 number, first character most significant.
    // False without a line for an empty text; false with an error line for a
    // character outside the alphabet or a value beyond 64 bits. `to`
    // may be null (the text is only checked) and is untouched on failure.
    [[nodiscard]] bool decodeStrToInt64(std::string_view from, std::int64_t* to) const;
    // Texts of up to this many digits cannot pass the 64-bit range.
    static constexpr std::size_t SAFE_DIGITS = 10;
    // The n characters at `from` as a base-74 number, first most
    // significant, without a line and without a range check. False at the
    // first character outside the alphabet, with *to untouched: a NUL is
    // one, so a text shorter than n is refused and never read past its end.
    // REQUIRES: n <= SAFE_DIGITS.
    [[nodiscard]] bool decodeDigits(const char* from, std::size_t n, std::int64_t* to) const
    {
        std::int64_t value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int digit = charToInt(from[i]);
            if (digit < 0) return false;
            value = value * CHAR_SIZE + digit;
        }
        *to = value;
        return true;
    }

    // Positions packed into 18 bits (9 for x in [-52, 52], 9 for y in
    // [-34, 34]) and 19 bits (10 for x in [-52.5, 52.5], 9 for y). Encoders
    // clamp; a NaN coordinate clamps to the lower bound.
    // The decoders leave a null output alone.
    int posToBit18(const Vector2D& pos) const;
    void bit18ToPos(int val, Vector2D* pos) const;
    int posToBit19(const Vector2D& pos) const;
    void bit19ToPos(int val, Vector2D* pos) const;

    // A 19-bit position and a velocity whose components take 6 bits each
    // within +-ball_speed_max (the server parameter, read at each call).
    int posVelToBit31(const Vector2D& pos, const Vector2D& vel) const;
    void bit31ToPosVel(int val, Vector2D* pos, Vector2D* vel) const;

    // Fixed-length forms of the packings above. Encoders append to `to`
    // (pass an empty string). Decoders fail quietly on a wrong length, with
    // the error line of decodeStrToInt64 on a bad character; outputs may be
    // null where noted and are untouched on failure.
    [[nodiscard]] bool encodePosToStr3(const Vector2D& pos, std::string& to) const;
    // `pos` may be null.
    [[nodiscard]] bool decodeStr3ToPos(std::string_view from, Vector2D* pos) const;
    // Fails without output when unum is not 1 to 11.
    [[nodiscard]] bool encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& to) const;
    // The stored uniform number is the low four bits, unchecked: the caller
    // checks its range. Either output may be null.
    [[nodiscard]] bool decodeStr4ToUnumPos(std::string_view from, int* unum, Vector2D* pos) const;
    [[nodiscard]] bool encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel,
                                          std::string& to) const;
    // REQUIRES: pos and vel are not null.
    [[nodiscard]] bool decodeStr5ToPosVel(std::string_view from, Vector2D* pos, Vector2D* vel) const;

    // A speed in [-3, 3] in steps of 0.1 as one character; decoded speeds run
    // from -3.0 to 4.3. The decoder returns ERROR_VALUE after an error line
    // for a character outside the alphabet.
    char encodeSpeedToChar(double speed) const;
    double decodeCharToSpeed(char ch) const;

    // `value` in [-norm, norm] in steps of 0.1 as two characters, the low
    // base-74 digit first. The encoder returns an empty string after an
    // error line when the value cannot be written in two characters. The
    // decoder returns ERROR_VALUE after an error line for a character
    // outside the alphabet.
    std::string encodeCoordToStr2(double value, double norm) const;
    double decodeStr2ToCoord(char low, char high, double norm) const;

    // x within +-X_NORM_FACTOR and y within +-Y_NORM_FACTOR as four
    // characters. The decoder reads the first four characters of `from` and
    // returns Vector2D::INVALIDATED after an error line when there are fewer
    // or a pair fails.
    std::string encodePosToStr4(const Vector2D& pos) const;
    Vector2D decodeStr4ToPos(std::string_view from) const;

    // A ratio in [0, 1] as one character, in steps of 1/73. The encoder
    // returns the character with code 0 after an error line for a ratio
    // outside [-0.000001, 1.000001]; the decoder returns ERROR_VALUE after an
    // error line for a character outside the alphabet.
    char encodePercentageToChar(double ratio) const;
    double decodeCharToPercentage(char ch) const;

    // Uniform numbers 1 to 11 as 1 to 9, A, B. Any other number gives the
    // character with code 0; any other character gives -1.
    static char unum2hex(int unum);
    static int hex2unum(char hex);

private:
    constexpr AudioCodec() : M_char_to_int(charTable()) {}

    // Value of each byte, -1 outside the alphabet.
    static constexpr std::array<int, 256> charTable()
    {
        std::array<int, 256> table{};
        for (int& v : table) v = -1;
        for (int v = 0; v < CHAR_SIZE; ++v) {
            table[static_cast<unsigned char>(CHAR_SET[static_cast<std::size_t>(v)])] = v;
        }
        return table;
    }

    static const AudioCodec S_instance;

    std::array<int, 256> M_char_to_int;
};

}  // namespace tolmo

#endif
