/*
 * Tests the zlib wrappers GZCompressor and GZDecompressor one at a time, with plain zlib on the
 * other side: what the compressor writes is inflated by inflateMessage, and what the decompressor
 * reads is made by deflateMessage. A mistake shared by both wrappers therefore cannot cancel
 * itself out. The messages are mostly C strings sent with their closing NUL, so lengths are the
 * text size plus one. Several tests keep one object for many messages, because its buffer stays at
 * its grown size while each message must be handled as a fresh stream, even after an error.
 */
#include "tolmo/compression/gz_compressor.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/support/zlib_stream.h"

namespace tolmo {
namespace {

// zlib used directly, independent of GZCompressor and GZDecompressor.
using testing_support::deflateMessage;
using testing_support::inflateMessage;
using testing_support::withNul;

// Text that does not compress well: letters drawn from a fixed generator.
std::string noisyText(std::size_t len, std::uint32_t seed)
{
    // std::mt19937 gives the same numbers for a seed on every platform, so the text is repeatable.
    // The letters run from '!' (33) to 'z' (122), which leaves out blanks and NUL.
    std::mt19937 gen(seed);
    std::string s;
    for (std::size_t i = 0; i < len; ++i) {
        s += static_cast<char>('!' + gen() % 90);
    }
    return s;
}

TEST(GZCompressor, CommandInflatesBackToTextAndNul)
{
    const std::string command = "(change_player_type 2 7)";
    for (int level : {1, 3, 6, 9}) {
        SCOPED_TRACE(level);
        GZCompressor compressor(level);
        std::string out;
        compressor.compress(command.c_str(), static_cast<int>(command.size() + 1), out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x78) << "zlib header expected";
        // Without this check, size() - 4 would wrap around for a shorter output and substr would
        // throw.
        ASSERT_GE(out.size(), 4u);
        // A zlib sync flush ends with an empty stored block, whose length fields are these four
        // bytes. The explicit length 4 is needed because the literal starts with NULs.
        EXPECT_EQ(out.substr(out.size() - 4), std::string("\0\0\xff\xff", 4)) << "sync flush marker expected";
        EXPECT_EQ(inflateMessage(out), withNul(command));
    }
}

TEST(GZCompressor, EachMessageIsAnIndependentStream)
{
    GZCompressor compressor(6);
    const std::string first = "(eye on)";
    const std::string second = "(say (freeform \"(types 1 2 3 4 5 6 7 8 9 10 11)\"))";
    std::string out1, out2, again;
    compressor.compress(first.c_str(), static_cast<int>(first.size() + 1), out1);
    compressor.compress(second.c_str(), static_cast<int>(second.size() + 1), out2);
    compressor.compress(first.c_str(), static_cast<int>(first.size() + 1), again);
    EXPECT_EQ(inflateMessage(out1), withNul(first));
    EXPECT_EQ(inflateMessage(out2), withNul(second));
    // Had the earlier messages stayed in the compressor's window, the repeated text could be coded
    // as a reference to them and the bytes would differ from the first result.
    EXPECT_EQ(again, out1);
}

TEST(GZCompressor, LevelAboveNineIsUsedAsNine)
{
    const std::string text = "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)) " + noisyText(3000, 7);
    const int len = static_cast<int>(text.size() + 1);
    std::string nine, twelve, level_set;
    GZCompressor(9).compress(text.c_str(), len, nine);
    GZCompressor(12).compress(text.c_str(), len, twelve);
    // Starting from level 1 makes the comparison meaningful: if setLevel had no effect, the result
    // would be a level 1 stream, whose header already differs from that of level 9.
    GZCompressor changed(1);
    EXPECT_EQ(changed.setLevel(12), Z_OK);
    changed.compress(text.c_str(), len, level_set);
    EXPECT_EQ(twelve, nine);
    EXPECT_EQ(level_set, nine);
    EXPECT_EQ(inflateMessage(nine), withNul(text));
}

TEST(GZCompressor, GrowsItsBufferForALongerMessage)
{
    GZCompressor compressor(6);
    std::string out;
    // The length 7 is the six characters of "(done)" and the NUL of the literal.
    compressor.compress("(done)", 7, out);
    const std::size_t first_size = compressor.bufferSize();
    EXPECT_EQ(first_size, 19u);  // 7 * 1.01 + 12, truncated
    const std::string big = noisyText(5000, 11);
    compressor.compress(big.c_str(), static_cast<int>(big.size() + 1), out);
    EXPECT_GT(compressor.bufferSize(), first_size);
    EXPECT_EQ(inflateMessage(out), withNul(big));
    const std::size_t grown = compressor.bufferSize();
    compressor.compress("(done)", 7, out);
    // The buffer does not shrink after a short message, so it stays as large as the longest one
    // needed.
    EXPECT_EQ(compressor.bufferSize(), grown);
    EXPECT_EQ(inflateMessage(out), std::string("(done)", 7));
}

TEST(GZCompressor, RejectsNegativeLength)
{
    GZCompressor compressor(6);
    // The old content shows that out is cleared even when the call is refused.
    std::string out = "old";
    EXPECT_EQ(compressor.compress("x", -1, out), Z_STREAM_ERROR);
    EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------

TEST(GZDecompressor, InflatesServerMessage)
{
    const std::string text = withNul("(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))");
    const std::string data = deflateMessage(text);
    GZDecompressor decompressor;
    std::string out;
    const int result = decompressor.decompress(data.data(), static_cast<int>(data.size()), out);
    // The message has no end-of-stream mark, so zlib runs out of input and reports Z_BUF_ERROR
    // although the whole text has come out. For a complete message this code is the normal result,
    // not a failure.
    EXPECT_EQ(result, Z_BUF_ERROR);
    EXPECT_EQ(out, text);
}

// Finds a text of 2000 bytes (NUL included) whose datagram is exactly 300
// bytes, by trading noisy letters against a compressible run.
std::string textOf2000InflatingFrom300(std::string& datagram)
{
    // Each round turns one more 'a' of the run into a noisy letter, which raises the compressed
    // size in small steps while the text stays at 1999 characters and a NUL.
    for (std::size_t noisy = 200; noisy < 1999; ++noisy) {
        std::string text = noisyText(noisy, 3) + std::string(1999 - noisy, 'a');
        text = withNul(text);
        datagram = deflateMessage(text);
        if (datagram.size() == 300) return text;
        if (datagram.size() > 300) break;
    }
    // An empty text means that the size jumped over 300 or never reached it; the caller's size
    // checks then stop the test.
    return std::string();
}

TEST(GZDecompressor, GrowsByHalfUntilTheMessageFitsAndKeepsTheSize)
{
    std::string datagram;
    const std::string text = textOf2000InflatingFrom300(datagram);
    // The expected buffer size follows from both numbers: growth starts at 600, twice the
    // datagram, and 1350 is still too small for 2000 bytes, so one more step gives 2025.
    ASSERT_EQ(text.size(), 2000u);
    ASSERT_EQ(datagram.size(), 300u);

    GZDecompressor decompressor;
    EXPECT_EQ(decompressor.bufferSize(), 0u);
    std::string out;
    decompressor.decompress(datagram.data(), static_cast<int>(datagram.size()), out);
    EXPECT_EQ(out, text);
    // 600 -> 900 -> 1350 -> 2025
    EXPECT_EQ(decompressor.bufferSize(), 2025u);

    const std::string small = deflateMessage(withNul("(think)"));
    decompressor.decompress(small.data(), static_cast<int>(small.size()), out);
    EXPECT_EQ(out, withNul("(think)"));
    EXPECT_EQ(decompressor.bufferSize(), 2025u);
}

TEST(GZDecompressor, DropsAMessageThatInflatesPastTheLimit)
{
    const std::string bomb = deflateMessage(std::string(GZDecompressor::MAX_OUTPUT_SIZE + 1, '\0'), 9);
    ASSERT_LT(bomb.size(), 8192u);
    GZDecompressor decompressor;
    std::string out = "old";
    EXPECT_EQ(decompressor.decompress(bomb.data(), static_cast<int>(bomb.size()), out),
              GZDecompressor::OUTPUT_TOO_LARGE);
    EXPECT_TRUE(out.empty());
    // The buffer may be one byte larger than the limit but must not grow past that, however much
    // more the message would inflate to.
    EXPECT_LE(decompressor.bufferSize(), GZDecompressor::MAX_OUTPUT_SIZE + 1);

    // The stream was reset: the next message is read as usual.
    const std::string next = deflateMessage(withNul("(ok eye on)"));
    decompressor.decompress(next.data(), static_cast<int>(next.size()), out);
    EXPECT_EQ(out, withNul("(ok eye on)"));
}

TEST(GZDecompressor, AcceptsAMessageOfExactlyTheLimit)
{
    const std::string text(GZDecompressor::MAX_OUTPUT_SIZE, 'x');
    const std::string data = deflateMessage(text, 9);
    GZDecompressor decompressor;
    std::string out;
    // Only the limit code is ruled out, since a complete message may still return Z_BUF_ERROR.
    // Together with the test above this fixes the boundary: MAX_OUTPUT_SIZE bytes pass and one
    // more is dropped.
    EXPECT_NE(decompressor.decompress(data.data(), static_cast<int>(data.size()), out),
              GZDecompressor::OUTPUT_TOO_LARGE);
    EXPECT_EQ(out.size(), text.size());
    EXPECT_EQ(out, text);
}

TEST(GZDecompressor, CorruptOrEmptyInputGivesAnErrorAndKeepsWorking)
{
    GZDecompressor decompressor;
    std::string out;
    const std::string plain = withNul("(see_global 0)");
    // The text is not a zlib stream: its first two bytes, '(' and 's', form 0x2873 = 10355, and a
    // zlib header must be a multiple of 31, while this leaves a remainder of 1.
    EXPECT_EQ(decompressor.decompress(plain.data(), static_cast<int>(plain.size()), out), Z_DATA_ERROR);
    EXPECT_TRUE(out.empty());

    const std::string good = deflateMessage(withNul("(think)"));
    const std::string cut = good.substr(0, good.size() / 2);
    decompressor.decompress(cut.data(), static_cast<int>(cut.size()), out);
    // Half of the stream may yield some characters but not the full 8 bytes of "(think)" and its
    // NUL.
    EXPECT_LT(out.size(), 8u);

    EXPECT_EQ(decompressor.decompress("", 0, out), Z_BUF_ERROR);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(decompressor.decompress("x", -5, out), Z_STREAM_ERROR);

    // The same object has now seen corrupt, cut, empty and negative-length input. If the cut
    // message had left its state behind, this one would be read as its continuation and fail.
    decompressor.decompress(good.data(), static_cast<int>(good.size()), out);
    EXPECT_EQ(out, withNul("(think)"));
}

}  // namespace
}  // namespace tolmo
