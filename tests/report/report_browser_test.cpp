// The report's page in a real browser: headless Chromium renders it to a
// PNG, which is decoded here (zlib) and must show a drawn page, not a blank
// one. Skipped when Chromium is not installed.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/report/page_checks.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace test {
namespace {

// Renders a generated report page in headless Chromium and proves from the screenshot's pixels
// that something was drawn. The test writes a recorded log to a temporary directory, has reportOf
// build the page, and hands that page to screenshot, which returns the PNG's bytes. decodePng
// unpacks them into a Picture, undoing each row's filter with the help of bigEndian and paeth, and
// the test then counts inked pixels and distinct colours. A failure before the pixels are read
// ends the test at an ASSERT, so the counts only run on a picture of the requested size.
const char* const kChromium = "/usr/bin/chromium";

// An 8-bit RGB or RGBA picture, its pixels as RGB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

std::uint32_t bigEndian(const std::string& s, std::size_t at)
{
    return (std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24) | (std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16)
        | (std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(s[at + 3])};
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by taking the one
// nearest to a + b - c. With a=10, b=20, c=5 the estimate is 25, the distances are 15, 5 and 20,
// and b wins. Ties go to a, then b, then c; another order would decode wrong bytes.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Decodes a PNG without interlace of 8-bit RGB or RGBA; false otherwise.
bool decodePng(const std::string& file, Picture* picture)
{
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string idat;
    int channels = 0;
    // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence 12 bytes besides
    // the body. The length check below keeps pos from passing the end, so the unsigned subtraction
    // cannot wrap.
    for (std::size_t pos = 8; file.size() - pos >= 12;) {
        const std::uint32_t length = bigEndian(file, pos);
        const std::string type = file.substr(pos + 4, 4);
        if (file.size() - pos - 12 < length) return false;
        const std::string body = file.substr(pos + 8, length);
        if (type == "IHDR") {
            picture->width = static_cast<int>(bigEndian(body, 0));
            picture->height = static_cast<int>(bigEndian(body, 4));
            const int depth = body[8];
            const int colour = body[9];
            if (depth != 8 || body[12] != 0 || (colour != 2 && colour != 6)) return false;
            channels = colour == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // The picture is one zlib stream that may be split over several IDAT chunks, so the
            // bodies are joined before inflating.
            idat += body;
        }
        pos += 12 + length;
    }
    if (channels == 0 || picture->width <= 0 || picture->height <= 0) return false;
    const std::size_t stride = static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(channels);
    // Each row is preceded by one filter byte: 1200 RGB pixels take 3601 bytes.
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(picture->height));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    // raw_size goes in as the buffer's capacity and comes back as the bytes written; a shorter
    // stream is refused too.
    if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size()))
            != Z_OK
        || raw_size != raw.size()) {
        return false;
    }
    // The row above the first one counts as all zeros.
    std::vector<std::uint8_t> previous(stride, 0);
    std::vector<std::uint8_t> line(stride);
    picture->rgb.clear();
    for (int y = 0; y < picture->height; ++y) {
        const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = row[0];
        for (std::size_t x = 0; x < stride; ++x) {
            // Filters work on bytes, so the left neighbour is the same channel one pixel back, and
            // 0 for the first pixel.
            const int a = x >= static_cast<std::size_t>(channels) ? line[x - channels] : 0;
            const int b = previous[x];
            const int c = x >= static_cast<std::size_t>(channels) ? previous[x - channels] : 0;
            int v = row[x + 1];
            switch (filter) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: break;
            }
            // Sums wrap modulo 256: 250 + 10 is stored as 4.
            line[x] = static_cast<std::uint8_t>(v & 0xff);
        }
        for (int x = 0; x < picture->width; ++x) {
            // Copies three channels, which drops the alpha of an RGBA picture.
            for (int k = 0; k < 3; ++k) picture->rgb.push_back(line[static_cast<std::size_t>(x * channels + k)]);
        }
        previous = line;
    }
    return true;
}

// Renders the page in headless Chromium; the PNG's bytes, empty on failure.
std::string screenshot(const TempDir& dir, const std::string& page, int width, int height)
{
    const std::string png = dir.file("shot.png");
    std::vector<std::string> argv = {kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                     "--no-first-run", "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                                     "--user-data-dir=" + dir.file("profile"), "--screenshot=" + png,
                                     "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                                     "file://" + page};
    ChildProcess chromium(argv, dir.file("chromium.out"), dir.file("chromium.err"));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_TRUE(chromium.wait(90000)) << "chromium did not finish";
    EXPECT_EQ(chromium.exitStatus(), 0) << readFile(dir.file("chromium.err"));
    return readFile(png);
}

TEST(ReportBrowser, ChromiumDrawsThePage)
{
    if (::access(kChromium, X_OK) != 0) {
        GTEST_SKIP() << kChromium << " is not installed: the page is not rendered in a browser";
    }
    TempDir dir("report_browser");
    const std::string log = dir.write("game.ocl", readFile(dataPath("game_penalty_received.txt")));
    ASSERT_FALSE(reportOf(log, dir.file("game.html")).empty());
    Picture picture;
    ASSERT_TRUE(decodePng(screenshot(dir, dir.file("game.html"), 1200, 1600), &picture));
    ASSERT_EQ(picture.width, 1200);
    ASSERT_EQ(picture.height, 1600);

    // Not blank: a good share of the pixels is not white, in many colours,
    // among them our team's blue, the green of play on and the red of their
    // substitutions' analysis.
    std::size_t inked = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const std::uint32_t c = (std::uint32_t{picture.rgb[i]} << 16) | (std::uint32_t{picture.rgb[i + 1]} << 8)
            | picture.rgb[i + 2];
        if (c != 0xffffff) ++inked;
        colours.insert(c);
    }
    const std::size_t pixels = picture.rgb.size() / 3;
    // For 1200 by 1600 that means more than 192000 of 1920000 pixels.
    EXPECT_GT(inked, pixels / 10) << inked << " of " << pixels << " pixels drawn";
    EXPECT_GT(colours.size(), 50u);
    // The match is exact, so each colour needs at least one unblended pixel, and a change to these
    // colours in the page must be repeated here.
    for (const std::uint32_t c : {0xa6d8a0u, 0xc8372du}) {
        EXPECT_EQ(colours.count(c), 1u) << std::hex << c;
    }
}

}  // namespace
}  // namespace test
}  // namespace tolmo
