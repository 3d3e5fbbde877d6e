// Whole numbers given as text to the tools: the whole text is the number,
// within the range the caller names, or nothing is read.
#include "tools/common/whole_number.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/random_text.h"

namespace tolmo {
namespace {

using tools::readWholeNumber;

// The rows come in groups. The first five probe the inclusive ends of the range, with "-1" refused
// from 0 up but read from -5 up, so the range and not the sign decides. "007" is decimal 7. The
// long run of nines fits no long: it has to fail rather than be clamped to LONG_MAX, which its
// range would let through.
TEST(WholeNumber, ReadsTheWholeTextWithinTheRange)
{
    struct Row {
        const char* text;
        long min_value;
        long max_value;
        bool ok;
        long value;  // when ok
    };
    const Row rows[] = {
        {"0", 0, 65535, true, 0},
        {"65535", 0, 65535, true, 65535},
        {"65536", 0, 65535, false, 0},
        {"-1", 0, 65535, false, 0},
        {"-1", -5, 5, true, -1},
        {"007", 0, 10, true, 7},
        {"4294967295", 0, 4294967295L, true, 4294967295L},
        {"", 0, 10, false, 0},
        {"-", -10, 10, false, 0},
        {"+1", 0, 10, false, 0},
        {" 1", 0, 10, false, 0},
        {"1 ", 0, 10, false, 0},
        {"1x", 0, 10, false, 0},
        {"1.0", 0, 10, false, 0},
        {"0x1", 0, 10, false, 0},
        {"99999999999999999999999", 0, LONG_MAX, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // No row expects 12345, so a store of 0 or of a half-read number on failure would show.
        long value = 12345;
        EXPECT_EQ(readWholeNumber(row.text, row.min_value, row.max_value, &value), row.ok);
        EXPECT_EQ(value, row.ok ? row.value : 12345);  // untouched on failure
    }
}

TEST(WholeNumber, WithoutARangeAnyLong)
{
    long value = 0;
    EXPECT_TRUE(readWholeNumber(std::to_string(LONG_MIN), &value));
    EXPECT_EQ(value, LONG_MIN);
    EXPECT_TRUE(readWholeNumber(std::to_string(LONG_MAX), &value));
    EXPECT_EQ(value, LONG_MAX);
    // One more than LONG_MAX where long has 64 bits.
    EXPECT_FALSE(readWholeNumber("9223372036854775808", &value));
    EXPECT_EQ(value, LONG_MAX);
}

// Cut out of a longer text, as option values and words are: nothing past
// the cut is read.
TEST(WholeNumber, CutAtEveryLengthReadsOnlyWhatIsThere)
{
    const std::string whole = "-86400 1";
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        // The view ends at n, but the characters of the longer text still follow it in memory with
        // no terminator between, so a reader that looks for one would run on.
        const std::string_view cut(whole.data(), n);
        SCOPED_TRACE(std::string(cut));
        long value = 0;
        const bool ok = readWholeNumber(cut, -86400, 86400, &value);
        // Lengths 0 and 1 give "" and "-", lengths 2 to 6 give "-8" to "-86400", which is exactly
        // the minimum, and from 7 on the trailing blank spoils the number.
        EXPECT_EQ(ok, n >= 2 && n <= 6);
        if (ok) {
            EXPECT_EQ(value, std::stol(std::string(cut)));
        }
    }
}

TEST(WholeNumber, GarbageReadsOnlyNumbers)
{
    const std::string alphabet = "0123456789-+ .x\t";
    test::RandomText garbage(alphabet, 12, 86400u);
    for (int i = 0; i < 2000; ++i) {
        const std::string text = garbage.next();
        SCOPED_TRACE(text);
        long value = 0;
        if (readWholeNumber(text, -1000000, 1000000, &value)) {
            // For an empty text, text[0] is the terminating null character, so this index is
            // valid.
            const std::size_t digits = text[0] == '-' ? 1 : 0;
            EXPECT_LT(digits, text.size());
            // std::stol skips leading blanks and ignores trailing text, so its agreement below
            // would not prove that the whole text is a number; this check does.
            EXPECT_EQ(text.find_first_not_of("0123456789", digits), std::string::npos);
            EXPECT_EQ(value, std::stol(text));
        }
    }
}

}  // namespace
}  // namespace tolmo
