// Small helpers for reading the server's texts in place: white space,
// prefixes, and dispatch tables keyed by how a text begins. Header-only;
// nothing here allocates.
#ifndef TOLMO_COMMON_TEXT_UTIL_H
#define TOLMO_COMMON_TEXT_UTIL_H

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace tolmo {

// White space as std::isspace sees it in the C locale: ' ', '\t', '\n',
// '\v', '\f', '\r'. Tested as a bit of one mask (a library call, or a
// chain of comparisons, per character costs more than the rest of the
// reading).
constexpr unsigned long long kSpaceBits = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\v')
                                          | (1ULL << '\f') | (1ULL << '\r');

inline bool isSpace(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= ' ' && ((kSpaceBits >> u) & 1U) != 0;
}

// Each character of `text` that would not print as it is in an error line
// (a control character, a byte past ASCII) replaced by '?'.
inline void maskUnprintable(std::string& text)
{
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) c = '?';
    }
}

// White space or the NUL that ends a text: where a word stops.
inline bool isSpaceOrEnd(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= ' ' && (((kSpaceBits | 1ULL) >> u) & 1U) != 0;
}

// The first character at or after p that is not white space; end if none.
inline const char* skipSpaces(const char* p, const char* end)
{
    while (end - p > 0 && isSpace(*p)) {
        ++p;
    }
    return p;
}

// The same for a NUL-terminated text: stops at the NUL (not white space).
inline const char* skipSpaces(const char* p)
{
    while (isSpace(*p)) {
        ++p;
    }
    return p;
}

// The first white-space character at or after p; the NUL if none.
inline const char* skipToSpace(const char* p)
{
    while (!isSpaceOrEnd(*p)) {
        ++p;
    }
    return p;
}

// strtol(p, end, 10) without the library call: white space, an optional
// sign, decimal digits. Out of range the value is LONG_MAX or LONG_MIN.
// Returns false, with *end == p, when there are no digits.
inline bool readDecimal(const char* p, const char** end, long* value)
{
    const char* q = skipSpaces(p);
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (*q < '0' || '9' < *q) {
        *end = p;
        return false;
    }
    // Accumulated negatively, which also holds LONG_MIN. Up to 18 digits
    // cannot overflow and need no check.
    long v = 0;
    bool overflow = false;
    for (int n = 0; n < 18 && '0' <= *q && *q <= '9'; ++n, ++q) {
        v = v * 10 - (*q - '0');
    }
    for (; '0' <= *q && *q <= '9'; ++q) {
        const int digit = *q - '0';
        if (v < (LONG_MIN + digit) / 10) {
            overflow = true;
        } else {
            v = v * 10 - digit;
        }
    }
    *end = q;
    if (overflow) {
        *value = negative ? LONG_MIN : LONG_MAX;
    } else if (negative) {
        *value = v;
    } else {
        *value = v == LONG_MIN ? LONG_MAX : -v;
    }
    return true;
}

// std::from_chars(first, last, value) for a double, with the same result
// bit for bit and the same end, but quicker on the forms the server writes
// ("-12.3456", "8.75125e-05"): up to 15 significant digits are exact as an
// integer, and so is a power of ten up to 1e22; one IEEE division or
// multiplication of the two rounds the value correctly, as from_chars does.
// Every other form (more digits, a larger scale, "inf", "5.", ".5", an
// exponent of more than three digits) is left to from_chars.
// The power of ten of the last digit of the decimal number written in
// [first, last) (a sign, digits, a fraction, an exponent: "12.345" -3,
// "8.75125e-05" -10, "-33" 0), from its text alone, whatever precision it
// was printed with; clamped to -127..127, so that it fits a signed byte.
inline int lastDigitPower(const char* first, const char* last)
{
    constexpr long kMaxPower = 127;
    constexpr long kCap = 100000;  // far past the clamp, and no overflow
    const char* dot = nullptr;
    const char* p = first;
    for (; p != last; ++p) {
        if (*p == '.') {
            dot = p;
        } else if (*p == 'e' || *p == 'E') {
            break;
        }
    }
    long fraction = dot != nullptr ? static_cast<long>(p - dot - 1) : 0;
    if (fraction > kCap) fraction = kCap;
    long exponent = 0;
    if (p != last) {
        ++p;
        const bool negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        for (; p != last && '0' <= *p && *p <= '9'; ++p) {
            if (exponent < kCap) exponent = exponent * 10 + (*p - '0');
        }
        if (negative) exponent = -exponent;
    }
    const long power = exponent - fraction;
    return static_cast<int>(power < -kMaxPower ? -kMaxPower : power > kMaxPower ? kMaxPower : power);
}

// With `kLastDigit`, `*last_digit` receives lastDigitPower of the number
// read (left as it was when nothing could be read). The quick forms give
// it on the way; the rest mostly too ("1.37003e-20": few digits, a large
// exponent).
template <bool kLastDigit>
inline std::from_chars_result readDecimalDoubleImpl(const char* first, const char* last, double& value,
                                                    std::int8_t* last_digit)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxDigits = 15;
    constexpr int kMaxScale = 22;
    constexpr int kMaxExponentDigits = 3;
    const auto is_digit = [](char c) { return '0' <= c && c <= '9'; };
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    // The digits are counted after each run; past kMaxDigits the mantissa
    // may wrap, but it is then not used.
    std::uint64_t mantissa = 0;
    const char* const int_begin = p;
    while (p != last && is_digit(*p)) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    std::ptrdiff_t digits = p - int_begin;
    int fraction = 0;
    bool plain = digits > 0 && digits <= kMaxDigits;
    if (plain && p != last && *p == '.') {
        ++p;
        const char* const frac_begin = p;
        while (p != last && is_digit(*p)) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        const std::ptrdiff_t fraction_digits = p - frac_begin;
        digits += fraction_digits;
        plain = fraction_digits > 0 && digits <= kMaxDigits;
        fraction = plain ? static_cast<int>(fraction_digits) : 0;
    }
    // The power of ten the mantissa is scaled by: minus the digits after
    // the point, plus a well-formed exponent.
    int scale = -fraction;
    if (plain && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool exp_negative = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+')) ++q;
        const char* const exp_begin = q;
        int exponent = 0;
        while (q != last && is_digit(*q) && q - exp_begin < kMaxExponentDigits) {
            exponent = exponent * 10 + (*q - '0');
            ++q;
        }
        // No digit: the number ends before the 'e'; too many: left to
        // from_chars.
        plain = q != exp_begin && !(q != last && is_digit(*q));
        scale += exp_negative ? -exponent : exponent;
        p = q;
    }
    if (!plain || scale < -kMaxScale || scale > kMaxScale || (p != last && is_digit(*p))) {
        const std::from_chars_result r = std::from_chars(first, last, value);
        if (kLastDigit && r.ec == std::errc()) {
            constexpr int kMaxPower = 127;
            const bool said = plain && !(p != last && is_digit(*p)) && -kMaxPower <= scale && scale <= kMaxPower;
            *last_digit = static_cast<std::int8_t>(said ? scale : lastDigitPower(first, r.ptr));
        }
        return r;
    }
    if (kLastDigit) *last_digit = static_cast<std::int8_t>(scale);
    const double exact = static_cast<double>(mantissa);
    const double magnitude = scale < 0 ? exact / kPowers[-scale] : exact * kPowers[scale];
    value = negative ? -magnitude : magnitude;
    return {p, std::errc()};
}

inline std::from_chars_result readDecimalDouble(const char* first, const char* last, double& value)
{
    return readDecimalDoubleImpl<false>(first, last, value, nullptr);
}

// The same, and where the number's last digit stands (see above).
inline std::from_chars_result readDecimalDouble(const char* first, const char* last, double& value,
                                                std::int8_t& last_digit)
{
    return readDecimalDoubleImpl<true>(first, last, value, &last_digit);
}

// Whether the n bytes at a and at b are the same; both must hold n bytes.
// Eight are compared at a time (the last eight overlap those before), so a
// word of a dozen characters costs two comparisons instead of a dozen.
inline bool sameBytes(const char* a, const char* b, std::size_t n)
{
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    const auto load = [](const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    };
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (load(a + i) != load(b + i)) return false;
    }
    return load(a + n - 8) == load(b + n - 8);
}

// Compared in place: the prefixes are a few characters, shorter than the
// call to memcmp that comparing views costs.
inline bool startsWith(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] != prefix[i]) return false;
    }
    return true;
}

// The first entry of a dispatch table whose `prefix` begins text, or null.
// Entries are tried in table order, so a longer prefix must come before a
// shorter one that it extends.
template <typename Entry, std::size_t N>
const Entry* findByPrefix(const Entry (&table)[N], std::string_view text)
{
    for (const Entry& entry : table) {
        if (startsWith(text, entry.prefix)) {
            return &entry;
        }
    }
    return nullptr;
}

// The same for a NUL-terminated text, read only as far as the prefixes go
// (a message may be long; its length is never taken).
template <typename Entry, std::size_t N>
const Entry* findByPrefix(const Entry (&table)[N], const char* text)
{
    for (const Entry& entry : table) {
        const char* t = text;
        const char* p = entry.prefix;
        while (*p != '\0' && *t == *p) {
            ++t;
            ++p;
        }
        if (*p == '\0') {
            return &entry;
        }
    }
    return nullptr;
}

// Reads a NUL-terminated text in place the way sscanf reads it with a format
// of blanks, literal characters, %ld, %d, %<width>s and %n, at a fraction of
// its cost: each step does what one directive does, and once a step fails
// the rest do nothing and ok() is false. For the texts that come every cycle.
class TextScanner {
public:
    explicit TextScanner(const char* text) : M_begin(text), M_p(text), M_end(nullptr), M_ok(true) {}
    // The same, for a text whose length (where its NUL is) is known: an
    // expected word is then compared a few bytes at a time.
    TextScanner(const char* text, std::size_t length)
        : M_begin(text), M_p(text), M_end(text + length), M_ok(true)
    {
    }

    // A blank in the format: skips any white space, none included.
    TextScanner& spaces()
    {
        if (M_ok) M_p = skipSpaces(M_p);
        return *this;
    }

    // Literal characters of the format, matched exactly.
    TextScanner& literal(std::string_view chars)
    {
        if (!M_ok) return *this;
        for (char c : chars) {
            if (*M_p != c) {
                M_ok = false;
                return *this;
            }
            ++M_p;
        }
        return *this;
    }

    // %ld: white space, then a decimal number (clamped when out of range).
    TextScanner& integer(long* value)
    {
        if (!M_ok) return *this;
        const char* end = nullptr;
        long v = 0;
        if (!readDecimal(M_p, &end, &v)) {
            M_ok = false;
            return *this;
        }
        *value = v;
        M_p = end;
        return *this;
    }

    // %d: read as %ld and narrowed, as the C library does.
    TextScanner& integer(int* value)
    {
        long v = 0;
        integer(&v);
        if (M_ok) *value = static_cast<int>(v);
        return *this;
    }

    // %<size - 1>s: white space, then at most size - 1 characters up to the
    // next white space, NUL-terminated in out. Fails if there are none.
    TextScanner& word(char* out, std::size_t size)
    {
        if (!M_ok) return *this;
        M_p = skipSpaces(M_p);
        std::size_t n = 0;
        while (n + 1 < size && !isSpaceOrEnd(*M_p)) {
            out[n++] = *M_p++;
        }
        out[n] = '\0';
        if (n == 0) M_ok = false;
        return *this;
    }

    // %<max_size>s without the copy: *out is set to the characters in
    // place, the same ones that word() would copy with size max_size + 1.
    TextScanner& word(std::string_view* out, std::size_t max_size)
    {
        if (!M_ok) return *this;
        M_p = skipSpaces(M_p);
        std::size_t n = 0;
        while (n < max_size && !isSpaceOrEnd(M_p[n])) {
            ++n;
        }
        *out = std::string_view(M_p, n);
        M_p += n;
        if (n == 0) M_ok = false;
        return *this;
    }

    // The same, quicker when the word is likely to be `expected` (which
    // must itself be a word of at most max_size characters): that is
    // matched whole, and anything else is read as above. *is_expected, when
    // given, tells which it was.
    TextScanner& word(std::string_view* out, std::size_t max_size, std::string_view expected,
                      bool* is_expected = nullptr)
    {
        if (is_expected) *is_expected = false;
        if (!M_ok) return *this;
        const char* p = skipSpaces(M_p);
        const std::size_t n = expected.size();
        bool same = false;
        if (M_end != nullptr) {
            same = static_cast<std::size_t>(M_end - p) >= n && sameBytes(p, expected.data(), n);
        } else {
            // A character at a time: the text's NUL, which the expected
            // word does not hold, ends the match.
            std::size_t k = 0;
            while (k < n && p[k] == expected[k] && p[k] != '\0') ++k;
            same = k == n;
        }
        if (same && n != 0 && n <= max_size && isSpaceOrEnd(p[n])) {
            *out = std::string_view(p, n);
            M_p = p + n;
            if (is_expected) *is_expected = true;
            return *this;
        }
        return word(out, max_size);
    }

    bool ok() const { return M_ok; }
    // Where the reading stopped, and (%n) how many characters that is.
    const char* position() const { return M_p; }
    int consumed() const { return static_cast<int>(M_p - M_begin); }

private:
    const char* M_begin;
    const char* M_p;
    const char* M_end;  // the text's NUL, or null when not known
    bool M_ok;
};

}  // namespace tolmo

#endif
