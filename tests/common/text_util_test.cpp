// The in-place readers of text_util.h against the C library calls whose
// results they must give: sscanf for TextScanner, strtol for readDecimal,
// std::from_chars for readDecimalDouble, on whole texts, on every cut of
// them and on garbage.
#include "tolmo/common/text_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/random_text.h"

namespace tolmo {
namespace {

// The fifth text shows the width limit at work: its quoted word is 38 characters long, so a
// 31-character word ends after 0123, and the integer read next is 456789, from the rest of the
// same word. The last text is a row of numbers for readDecimal, at and one past both ends of a
// 64-bit long, with double signs, leading zeros and a hex prefix.
const std::vector<std::string> kTexts = {
    "(hear 12 (p \"Quenda_base\" 9 goalie) \"R0a1b2c3d4\")",
    "(hear 12 (p \"Quenda_base\"x 9) \"w\")",
    "(hear 12 (p \"Quenda\"\t9) \"w\")",
    " ( hear  -3 ( p  \"T\"  11 ) x)",
    "(hear\t5\n(pp \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\" +7 \"x\")",
    "(hear 99999999999999999999 (p \"T\" 99999999999) \"a\")",
    "(hear 0 referee play_on)",
    "(see_global 43 ((g r) 52.5 0))",
    "-9223372036854775808 9223372036854775807 9223372036854775808 -9223372036854775809 +-3 -+3 00012 \v\f12 0x7",
};

// The texts, every cut of them and garbage made of their characters.
std::vector<std::string> inputs()
{
    std::vector<std::string> all;
    for (const std::string& text : kTexts) {
        // n runs from 0 to size() inclusive, so both the empty text and the whole text are among
        // the cuts.
        for (std::size_t n = 0; n <= text.size(); ++n) all.push_back(text.substr(0, n));
    }
    test::RandomText garbage(" ()\"hear0123456789-+pgoalieQuenda_b\t\nxT", 40, 7);
    for (int i = 0; i < 20000; ++i) all.push_back(garbage.next());
    return all;
}

TEST(IsSpace, GivesWhatIsspaceGivesForEveryByte)
{
    // The counter is an int because a char could not count to 256, and because std::isspace takes
    // its byte as a value from 0 to 255. Where char is signed, the upper half reaches isSpace as
    // negative values, which must still be classed the same way.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char c = static_cast<char>(b);
        EXPECT_EQ(std::isspace(b) != 0, isSpace(c));
        // The NUL is the one byte on which the two functions differ: it ends a text but is not
        // white space.
        EXPECT_EQ(std::isspace(b) != 0 || b == 0, isSpaceOrEnd(c));
    }
}

// Compares the first n bytes of two 32-byte strings that differ at one place, for each length and
// each place. A difference counts only inside the compared range: with n = 4, a change at index 3
// must be found and one at index 4 must be ignored.
TEST(SameBytes, FindsADifferenceAtEveryPlace)
{
    const std::string a = "0123456789abcdefghijklmnopqrstuv";
    for (std::size_t n = 0; n <= a.size(); ++n) {
        SCOPED_TRACE(n);
        std::string b = a;
        EXPECT_TRUE(sameBytes(a.data(), b.data(), n));
        for (std::size_t at = 0; at < a.size(); ++at) {
            b = a;
            b[at] = '#';
            EXPECT_EQ(n <= at, sameBytes(a.data(), b.data(), n)) << at;
        }
    }
}

TEST(TextScanner, ReadsAsSscanfDoes)
{
    for (const std::string& text : inputs()) {
        SCOPED_TRACE(text);
        const char* msg = text.c_str();
        {
            long c1 = 0, c2 = 0;
            char s1[8] = "", s2[8] = "", t1[32] = "", t2[32] = "";
            int u1 = 0, u2 = 0, n1 = 0;
            // sscanf returns the number of values stored, and %n is not counted, so 4 means that
            // both numbers and both words were read. A blank in the format matches any run of
            // white space, even an empty one, which is why spaces() stands at the same places in
            // the chains below.
            const bool old_ok = std::sscanf(msg, " ( hear %ld ( %7s %31s %d %n", &c1, s1, t1, &u1, &n1) == 4;
            TextScanner scan(msg);
            // The steps are chained without a test between them, so a failure at any step must
            // still show in ok() at the end. The word sizes here are buffer sizes: 8 bytes hold
            // the 7 characters of %7s and a NUL.
            scan.spaces().literal("(").spaces().literal("hear").spaces().integer(&c2);
            scan.spaces().literal("(").spaces().word(s2, sizeof(s2)).spaces().word(t2, sizeof(t2));
            scan.spaces().integer(&u2).spaces();
            ASSERT_EQ(old_ok, scan.ok());
            // After a failed read the outputs may be only partly set, so values are compared only
            // when the whole format matched.
            if (old_ok) {
                EXPECT_EQ(c1, c2);
                EXPECT_STREQ(s1, s2);
                EXPECT_STREQ(t1, t2);
                EXPECT_EQ(u1, u2);
                EXPECT_EQ(n1, scan.consumed());
            }
            // The same words left in place.
            long c3 = 0;
            int u3 = 0;
            std::string_view s3;
            std::string_view t3;
            TextScanner in_place(msg);
            in_place.spaces().literal("(").spaces().literal("hear").spaces().integer(&c3);
            // For views the limit counts characters alone, as no NUL is stored: 7 and 31 here
            // stand for the buffers of 8 and 32 above. The views point into msg and hold only
            // while text is unchanged.
            in_place.spaces().literal("(").spaces().word(&s3, 7).spaces().word(&t3, 31);
            in_place.spaces().integer(&u3).spaces();
            ASSERT_EQ(old_ok, in_place.ok());
            if (old_ok) {
                EXPECT_EQ(std::string_view(s1), s3);
                EXPECT_EQ(std::string_view(t1), t3);
                EXPECT_EQ(u1, u3);
                EXPECT_EQ(n1, in_place.consumed());
            }
            // A word expected in advance reads as any other, whatever comes.
            // With the text's length known too, and it tells when the
            // word was the expected one.
            for (const char* expected : {"\"Quenda_base\"", "\"T\"", "\"Quenda\"", "p", "\"", "\"Quenda_ba\""}) {
                // Some of the expected words are mere beginnings or near misses of words in the
                // texts, such as a lone quote. They must change neither the word read nor the
                // place where reading stops.
                for (const bool sized : {false, true}) {
                    std::string_view t4;
                    bool is_expected = false;
                    TextScanner known = sized ? TextScanner(msg, text.size()) : TextScanner(msg);
                    known.spaces().literal("(").spaces().literal("hear").spaces().integer(&c3);
                    known.spaces().literal("(").spaces().word(&s3, 7).spaces().word(&t4, 31, expected, &is_expected);
                    known.spaces().integer(&u3).spaces();
                    ASSERT_EQ(old_ok, known.ok()) << expected;
                    if (old_ok) {
                        EXPECT_EQ(std::string_view(t1), t4) << expected;
                        EXPECT_EQ(n1, known.consumed()) << expected;
                        // The flag must mean equality of the whole word. In the second text the
                        // word is "Quenda_base"x, which starts with the expected "Quenda_base" but
                        // has an x after it, so the flag has to be false.
                        EXPECT_EQ(t4 == expected, is_expected) << expected;
                    }
                }
            }
        }
        {
            char w1[16] = "", w2[16] = "";
            int n1 = 0;
            // This format has no leading blank, so the parenthesis must be the very first
            // character. %15s skips white space by itself, and the chain has no spaces() before
            // word(), so word() has to do that skipping too.
            const bool old_ok = std::sscanf(msg, "(%15s%n", w1, &n1) == 1;
            TextScanner scan(msg);
            ASSERT_EQ(old_ok, scan.literal("(").word(w2, sizeof(w2)).ok());
            if (old_ok) {
                EXPECT_STREQ(w1, w2);
                EXPECT_EQ(n1, scan.consumed());
            }
        }
    }
}

TEST(ReadDecimal, GivesWhatStrtolGives)
{
    for (const std::string& text : inputs()) {
        // Starting at each offset also tests the middle of numbers and signs: "+-3" holds no
        // number at its start, but one step further it reads as -3.
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char* p = text.c_str() + at;
            char* end1 = nullptr;
            const long v1 = std::strtol(p, &end1, 10);
            const char* end2 = nullptr;
            long v2 = 0;
            const bool ok = readDecimal(p, &end2, &v2);
            // strtol leaves its end pointer at the start when it finds no digits, and that is the
            // only case in which readDecimal may return false. A number out of range still
            // succeeds, with the value clamped to the nearest limit of long.
            ASSERT_EQ(end1 != p, ok) << p;
            // Checked on failure as well, so end2 must then be set to p. The pointers are compared
            // here, not the characters they point to.
            EXPECT_EQ(end1, end2) << p;
            if (ok) {
                EXPECT_EQ(v1, v2) << p;
            }
        }
    }
}

// Bit for bit and end for end what std::from_chars gives: the plain forms
// it takes quickly, every form it leaves to from_chars, each cut of them,
// random garbage of digits, and many values as the server prints them.
TEST(ReadDecimalDouble, GivesWhatFromCharsGives)
{
    std::vector<std::string> texts = {
        "0", "-0", "-0.000000", "12.3456", "-52.5", "34.000001", "7", "5.", ".5", "-.5", "-",
        "1e5", "1.5E-3", "2.5e", "inf", "-nan", "1.2.3", "00042.50", "999999999999999",
        "9999999999999999", "0.1234567890123456789012", "0.12345678901234567890123",
        "123456789012345.6", "1.7976931348623157e308", "4.9e-324", "12.5)", "-3.25 (",
        "0x1p3", "+1.5", "1..5", "18446744073709551616.5"};
    test::RandomText garbage("0123456789.-eE+ ", 24, 7);
    for (int i = 0; i < 20000; ++i) texts.push_back(garbage.next());
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> any(-120.0, 120.0);
    for (int i = 0; i < 20000; ++i) {
        char buf[64];
        // Odd rounds print six decimals and even rounds four significant digits, so 52.5 would
        // appear as 52.500000 or as 52.5.
        std::snprintf(buf, sizeof(buf), i % 2 ? "%.6f" : "%.4g", any(rng));
        texts.push_back(buf);
    }
    // Small and large values in the server's form, with exponents.
    std::uniform_real_distribution<double> power(-30.0, 30.0);
    const char* const exponent_forms[] = {"%g", "%.15g", "%.3E", "%.0e"};
    for (int i = 0; i < 20000; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof(buf), exponent_forms[i % 4], any(rng) * std::pow(10.0, power(rng)));
        texts.push_back(buf);
    }
    // Exponents at the edges: 1e22 is the largest power of ten that a double holds exactly, and
    // 1e23 is already rounded. An exponent without digits is not part of the number, so "1e+"
    // reads as 1 and ends before the e.
    for (const char* text : {"8.75125e-05", "-5.46291e-06", "1e22", "1e23", "1e-22", "1e-23", "1.5e+06",
                             "1e", "1e+", "1e-", "1e0005", "1.e5", "123456789012345e-22", "5e-324", "2E3x"}) {
        texts.push_back(text);
    }

    for (const std::string& text : texts) {
        // The end of a cut lies inside the longer string with no NUL there, so the reader must
        // stop at last and not look at the characters beyond it.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const char* first = text.data();
            const char* last = first + cut;
            double v1 = -1.0;
            double v2 = -1.0;
            const std::from_chars_result r1 = std::from_chars(first, last, v1);
            const std::from_chars_result r2 = readDecimalDouble(first, last, v2);
            ASSERT_EQ(r1.ec, r2.ec) << text.substr(0, cut);
            ASSERT_EQ(r1.ptr, r2.ptr) << text.substr(0, cut);
            // NaN is unequal even to itself, so for NaN only the error code and end pointer are
            // compared.
            if (r1.ec == std::errc() && !std::isnan(v1)) {
                // -0.0 equals 0.0 under ==, so a sign lost from "-0" would show only here.
                ASSERT_EQ(std::signbit(v1), std::signbit(v2)) << text.substr(0, cut);
                ASSERT_EQ(v1, v2) << text.substr(0, cut);
            }
        }
    }
}

}  // namespace
}  // namespace tolmo
