/*
 * Turns XPM text into a picture held as 8 x 8 tiles, and the tiles back into upload commands. A
 * file is first split into its quoted strings and then takes the same path as data in memory: the
 * private createXpmTiles checks everything, builds the tiles aside and swaps them in at the end.
 * The other way in is parse, which adds one tile per message, so a picture built that way can have
 * gaps until isValid holds. For sending, tilesToSend picks the keys still unacknowledged, and
 * tileCommand writes the text of each.
 */
#include "tolmo/common/team_graphic.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "tolmo/common/server_limits.h"
#include "tolmo/common/text_util.h"

namespace tolmo {

namespace {

// The longest colour line or row that a tile message may carry.
constexpr std::size_t MAX_TILE_STRING = SERVER_MAX_XPM_STRING;

// The reading helpers share one convention: p is the caller's cursor, moved in place, and end is
// one past the last character. The bound is tested before *p is read, so the text needs no NUL at
// its end.
void skipSpace(const char*& p, const char* end)
{
    while (end - p > 0 && isSpace(*p)) {
        ++p;
    }
}

// Takes at most one character. On a mismatch p stays put, so a chain of these calls joined by &&
// stops at the first character that does not fit.
bool skipChar(const char*& p, const char* end, char c)
{
    if (end - p > 0 && *p == c) {
        ++p;
        return true;
    }
    return false;
}

// Reads an int after optional white space: an optional sign and digits.
// Refuses values outside int. p moves past it only on success.
bool readInt(const char*& p, const char* end, int* value)
{
    const char* q = p;
    skipSpace(q, end);
    bool negative = false;
    if (end - q > 0 && (*q == '+' || *q == '-')) {
        negative = (*q == '-');
        ++q;
    }
    // A digit is required here because from_chars takes a minus sign of its own: without this test
    // "+-5" would be read as a number.
    if (end - q <= 0 || *q < '0' || *q > '9') {
        return false;
    }
    // Only the digits after the sign go to from_chars, and it refuses a number too large for int.
    // With "-12x" the magnitude is 12, the value -12, and p ends up on the 'x'.
    int magnitude = 0;
    const std::from_chars_result r = std::from_chars(q, end, magnitude);
    if (r.ec != std::errc()) {
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    p = r.ptr;
    return true;
}

// The XPM values line: width, height, number of colours and characters per
// pixel, separated by white space. Text after the fourth number is ignored.
struct Values {
    int width = 0;
    int height = 0;
    int ncolors = 0;
    int cpp = 0;
};

bool scanValues(std::string_view line, Values* v)
{
    const char* p = line.data();
    const char* end = p + line.size();
    // The && chain fixes the order of the fields, each call going on where the last one stopped.
    // If one fails, the fields after it keep their 0.
    return readInt(p, end, &v->width) && readInt(p, end, &v->height)
        && readInt(p, end, &v->ncolors) && readInt(p, end, &v->cpp);
}

bool supportedSize(const Values& v)
{
    // The tests for > 0 are needed because 0 and negative multiples of the tile size also leave no
    // remainder. The upper bounds are inclusive: 184 passes as 23 x 8, 256 passes as the limit
    // itself, 260 fails both tests.
    return v.width > 0 && v.width % TeamGraphic::TILE_SIZE == 0 && v.width <= TeamGraphic::MAX_WIDTH
        && v.height > 0 && v.height % TeamGraphic::TILE_SIZE == 0
        && v.height <= TeamGraphic::MAX_HEIGHT;
}

void printLimits(std::ostream& os)
{
    // Begins with a newline and ends without one, since both callers have an unfinished line
    // before it and add the characters-per-pixel rule after it.
    os << "\n  Width must be " << TeamGraphic::TILE_SIZE << " x N and less then equal "
       << TeamGraphic::MAX_WIDTH << "\n  Height must be " << TeamGraphic::TILE_SIZE
       << " x N and less then equel " << TeamGraphic::MAX_HEIGHT
       << "\n  The number of color must be less than equal " << TeamGraphic::MAX_COLOR;
}

// The next double-quoted string of the stream: everything up to a double
// quote is skipped, then everything up to the next one is collected. False
// when the input ends first; *out then holds what was collected. *line
// counts the lines read so far (from 1) and is moved on past the string;
// *first_line gets the line of its opening quote.
bool readQuoted(std::istream& is, std::string* out, int* line, int* first_line)
{
    out->clear();
    // Works on the stream's buffer directly, so no white space is dropped from the strings. A new
    // iterator on each call resumes where the previous call left the stream.
    std::istreambuf_iterator<char> it(is);
    const std::istreambuf_iterator<char> end;
    while (it != end && *it != '"') {
        if (*it == '\n') ++*line;
        ++it;
    }
    if (it == end) {
        return false;
    }
    *first_line = *line;
    ++it;
    while (it != end) {
        const char c = *it;
        // Stepping on before the test consumes the closing quote too. Left in the stream, it would
        // be taken by the next call for an opening quote, and the text between two strings would
        // come back as a string.
        ++it;
        if (c == '"') {
            return true;
        }
        if (c == '\n') ++*line;
        out->push_back(c);
    }
    return false;
}

// Reads the XPM strings of a file: the values line, the colour lines and the
// pixel rows, with the line of the file where each begins. Each failure is
// reported with the reader's own message.
bool readXpmStrings(std::istream& is, std::vector<std::string>* strings, std::vector<int>* lines)
{
    int line_number = 1;
    int first_line = 0;
    std::string line;
    if (!readQuoted(is, &line, &line_number, &first_line)) {
        std::cerr << "team_graphic 104: (read_xpm_header) could not read xpm line. [" << line << "]"
                  << std::endl;
        return false;
    }

    Values v;
    if (!scanValues(line.c_str(), &v)) {
        std::cerr << "team_graphic 114: (read_xpm_header) Illegal xpm header [" << line << "]"
                  << std::endl;
        return false;
    }

    // Tested before anything more is read, so the loops below are bounded: at most 256 colour
    // lines and 64 rows are collected, whatever numbers the file announces.
    if (!supportedSize(v) || v.ncolors <= 0 || v.ncolors > TeamGraphic::MAX_COLOR || v.cpp != 1) {
        std::cerr << "team_graphic 127: (read_xpm_header) Unsupported xpm data. [" << line << "]\n"
                  << " width=" << v.width << " height=" << v.height << " nr_colors=" << v.ncolors
                  << " cpp=" << v.cpp;
        printLimits(std::cerr);
        std::cerr << "\n  And, cpp(characters per pixel) must be 1." << std::endl;
        return false;
    }

    strings->clear();
    lines->clear();
    // The two vectors grow in step, so index i means the same string in both. The private
    // createXpmTiles relies on this when it turns an entry number into a line of the file.
    strings->push_back(line);
    lines->push_back(first_line);

    for (int i = 0; i < v.ncolors; ++i) {
        if (!readQuoted(is, &line, &line_number, &first_line) || line.empty()) {
            std::cerr << "team_graphic 164: (read_xpm_colors) Illegal xpm color [" << line << "]"
                      << std::endl;
            return false;
        }
        strings->push_back(line);
        lines->push_back(first_line);
    }

    for (int i = 0; i < v.height; ++i) {
        // The length is compared with the width in bytes, which works because one character per
        // pixel was required above.
        if (!readQuoted(is, &line, &line_number, &first_line) || line.size() != static_cast<std::size_t>(v.width)) {
            std::cerr << "team_graphic 194: (read_xpm_body) Illegal xpm line [" << line << "]"
                      << std::endl;
            return false;
        }
        strings->push_back(line);
        lines->push_back(first_line);
    }
    return true;
}

// A piece of the picture's text fit for an error line: at most `max`
// characters (then " ..."), anything unprintable shown as '?'.
std::string shown(std::string_view text, std::size_t max)
{
    // The cut comes before the masking, and substr clamps by itself when the text is shorter. With
    // max 20, a text of 25 characters gives 20 and " ...", while one of exactly 20 gets no mark.
    std::string out(text.substr(0, max));
    maskUnprintable(out);
    if (text.size() > max) out += " ...";
    return out;
}

// A pixel character as an error line shows it: 'c', or 0xNN when it is
// not printable.
std::string shownPixel(char c)
{
    // Made unsigned first, since char may be signed and a negative value would break both the
    // range test and the index into HEX. Byte 0xe9 gives HEX[14] and HEX[9], shown as 0xe9.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
    static const char HEX[] = "0123456789abcdef";
    return std::string("0x") + HEX[u >> 4] + HEX[u & 0xf];
}

// One double-quoted string of a tile message, 1 to MAX_TILE_STRING
// characters, with the white space around it. p moves past it only on
// success.
bool readTileString(const char*& p, const char* end, std::string_view* out)
{
    const char* q = p;
    skipSpace(q, end);
    if (!skipChar(q, end, '"')) {
        return false;
    }
    const char* first = q;
    while (end - q > 0 && *q != '"') {
        ++q;
    }
    // The view handed out points into the message itself, so it is good only as long as that text
    // is. Reaching the end without a closing quote is a failure, however many characters were
    // found.
    const std::size_t length = static_cast<std::size_t>(q - first);
    if (end - q <= 0 || length == 0 || length > MAX_TILE_STRING) {
        return false;
    }
    *out = std::string_view(first, length);
    ++q;
    // Skipping the white space after the string leaves p at whatever follows it, normally the next
    // string's opening quote.
    skipSpace(q, end);
    p = q;
    return true;
}

// "(team_graphic (x y " the tile's text "))": the command that uploads it.
std::string tileCommandOf(int x, int y, const TeamGraphic::XpmTile& tile)
{
    // Serves both the size check in createXpmTiles and tileCommand, so the text that was measured
    // is the text that is handed out.
    std::ostringstream os;
    os << "(team_graphic (" << x << ' ' << y << ' ';
    tile.print(os);
    os << "))";
    return os.str();
}

}  // namespace

TeamGraphic::XpmTile::XpmTile(int width, int height, int cpp)
    : M_width(width), M_height(height), M_cpp(cpp)
{
    M_lines.reserve(TILE_SIZE);
}

std::ostream& TeamGraphic::XpmTile::print(std::ostream& os) const
{
    // The colour count is taken from M_colors, so it agrees with the lines that follow. The height
    // comes from the constructor instead: the caller must have added exactly that many rows.
    os << '"' << M_width << ' ' << M_height << ' ' << M_colors.size() << ' ' << M_cpp << '"';
    for (const ColorPtr& color : M_colors) {
        os << " \"" << *color << '"';
    }
    for (const std::string& line : M_lines) {
        os << " \"" << line << '"';
    }
    return os;
}

// The characters per pixel start at 1 even in an empty picture, because isValid requires 1 and
// parse never sets the value.
TeamGraphic::TeamGraphic()
    : M_width(0), M_height(0), M_cpp(1)
{
}

bool TeamGraphic::readXpmFile(const char* path)
{
    const char* name = path ? path : "";
    std::ifstream is;
    if (path) {
        is.open(path);
    }
    // A null path ends here as well: the stream was never opened, and the message shows an empty
    // name.
    if (!is.is_open()) {
        std::cerr << "Could not open the xpm file [" << name << "]" << std::endl;
        return false;
    }

    std::vector<std::string> strings;
    std::vector<int> lines;
    if (!readXpmStrings(is, &strings, &lines)) {
        std::cerr << "Illegal xpm file [" << name << "]" << std::endl;
        return false;
    }

    // These pointers borrow the text of `strings`, which must not change or go away before
    // createXpmTiles returns. As C strings they end at the first NUL, so a row with a NUL byte
    // inside, which passed the length test on reading, is refused there as too short.
    std::vector<const char*> xpm;
    xpm.reserve(strings.size());
    for (const std::string& s : strings) {
        xpm.push_back(s.c_str());
    }
    Origin origin;
    origin.path = name;
    origin.lines = &lines;
    return createXpmTiles(xpm.data(), xpm.size(), origin);
}

bool TeamGraphic::createXpmTiles(const char* const* xpm)
{
    if (!xpm) {
        return false;
    }
    // Every entry the values line announces is read until a null one.
    return createXpmTiles(xpm, static_cast<std::size_t>(-1));
}

bool TeamGraphic::createXpmTiles(const char* const* xpm, std::size_t count)
{
    // The default Origin has a null path, which makes the refusals name an entry number instead of
    // a file and line.
    return createXpmTiles(xpm, count, Origin());
}

bool TeamGraphic::createXpmTiles(const char* const* xpm, std::size_t count, const Origin& origin)
{
    if (!xpm) {
        return false;
    }

    // With a count of 0 or a null first entry the header is empty, scanValues finds no number in
    // it, and the data is refused as illegal.
    const char* header = (count > 0 && xpm[0]) ? xpm[0] : "";
    Values v;
    if (!scanValues(header, &v) || v.width <= 0 || v.height <= 0 || v.ncolors <= 0 || v.cpp <= 0) {
        std::cerr << "Illegal xpm header line [" << header << "]" << std::endl;
        return false;
    }

    // Numbers that make sense but exceed the limits get here, while zero or negative ones were
    // refused above. A width of 10 is unsupported, as it is no multiple of 8.
    if (!supportedSize(v) || v.ncolors > MAX_COLOR || v.cpp != 1) {
        std::cerr << "Unsupported xpm data. \n"
                  << "  width=" << v.width << " height=" << v.height << " nr_colors=" << v.ncolors
                  << " cpp=" << v.cpp;
        printLimits(std::cerr);
        std::cerr << "\n  And, characters per pixel must be 1." << std::endl;
        return false;
    }

    // Entry i of the data, or null past its end.
    auto entry = [&](std::size_t i) -> const char* { return i < count ? xpm[i] : nullptr; };

    // Index of the first pixel row. For "184 32 31 1" it is 32: entry 0 is the values line, 1 to
    // 31 are colours and 32 to 63 are rows.
    const std::size_t first_row = 1 + static_cast<std::size_t>(v.ncolors);
    // This loop and the next establish that every announced entry is there and not null. The code
    // after them indexes xpm directly and depends on it.
    for (std::size_t i = 1; i < first_row; ++i) {
        if (!entry(i)) {
            std::cerr << "Illegal xpm data. The number of color is not valid." << std::endl;
            return false;
        }
    }
    const std::size_t width = static_cast<std::size_t>(v.width);
    for (std::size_t r = 0; r < static_cast<std::size_t>(v.height); ++r) {
        const char* row = entry(first_row + r);
        // strnlen looks at no more than width + 1 characters: enough to tell a row that is too
        // long from one that fits, without running through an endless one.
        if (!row || ::strnlen(row, width + 1) != width) {
            std::cerr << "Illegal xpm data format." << std::endl;
            return false;
        }
    }

    // What the server could never take: each refusal names where it is.
    auto refuse = [&](std::size_t i) -> std::ostream& {
        if (origin.path) {
            const int line = origin.lines && i < origin.lines->size() ? (*origin.lines)[i] : 0;
            return std::cerr << "Illegal xpm file [" << origin.path << "] line " << line << ": ";
        }
        return std::cerr << "Illegal xpm data [entry " << i << "]: ";
    };

    // One bit per possible byte. The casts to unsigned char matter wherever it is indexed: a
    // negative char would become a huge position, for which set and test throw.
    std::bitset<256> defined;
    for (std::size_t i = 1; i < first_row; ++i) {
        const std::string_view color(xpm[i]);
        if (color.size() > SERVER_MAX_XPM_STRING) {
            refuse(i) << "a colour line of " << color.size() << " characters, longer than the "
                      << SERVER_MAX_XPM_STRING << " the server reads [" << shown(color, 20) << "]" << std::endl;
            return false;
        }
        // A colour line begins with its pixel character.
        if (!color.empty()) {
            defined.set(static_cast<unsigned char>(color[0]));
        }
    }
    for (std::size_t r = 0; r < static_cast<std::size_t>(v.height); ++r) {
        const std::string_view row(xpm[first_row + r], width);
        for (std::size_t c = 0; c < width; ++c) {
            if (!defined.test(static_cast<unsigned char>(row[c]))) {
                refuse(first_row + r) << "pixel " << shownPixel(row[c]) << " at column " << c + 1
                                      << " has no colour line [" << shown(row, width) << "]" << std::endl;
                return false;
            }
        }
    }

    // Each colour line is allocated once, and the tiles then hold pointers to the same string.
    // Nothing of the object itself is touched yet, so a refusal further down leaves the old
    // picture whole.
    std::vector<ColorPtr> colors;
    colors.reserve(static_cast<std::size_t>(v.ncolors));
    for (std::size_t i = 1; i < first_row; ++i) {
        colors.push_back(std::make_shared<const std::string>(xpm[i]));
    }

    TileCont tiles;
    for (int y = 0; y * TILE_SIZE < v.height; ++y) {
        for (int x = 0; x * TILE_SIZE < v.width; ++x) {
            auto tile = std::make_shared<XpmTile>(TILE_SIZE, TILE_SIZE, 1);
            std::bitset<256> used;
            for (int r = 0; r < TILE_SIZE; ++r) {
                // Tile (2, 1) takes rows first_row + 8 to first_row + 15 and columns 16 to 23. As
                // both sizes are multiples of 8, no piece runs past the end of its row.
                const char* row = xpm[first_row + static_cast<std::size_t>(y * TILE_SIZE + r)];
                const std::string piece(row + x * TILE_SIZE, TILE_SIZE);
                for (char c : piece) {
                    used.set(static_cast<unsigned char>(c));
                }
                tile->addLine(piece);
            }
            // Going through the picture's colours, not the tile's pixels, keeps their order and
            // lists each one once per tile. An empty colour line defines no pixel and goes into no
            // tile.
            for (const ColorPtr& color : colors) {
                if (!color->empty() && used.test(static_cast<unsigned char>((*color)[0]))) {
                    tile->addColor(color);
                }
            }
            // The command and its NUL go in one datagram.
            const std::size_t length = tileCommandOf(x, y, *tile).size();
            if (length + 1 > SERVER_MAX_DATAGRAM) {
                refuse(first_row + static_cast<std::size_t>(y * TILE_SIZE))
                    << "tile (" << x << ", " << y << "), its rows from this " << (origin.path ? "line" : "entry")
                    << ", needs a command of " << length << " characters and its NUL, longer than the "
                    << SERVER_MAX_DATAGRAM << " bytes the server reads [(team_graphic (" << x << ' ' << y
                    << " ...]" << std::endl;
                return false;
            }
            tiles.emplace(Index(x, y), std::move(tile));
        }
    }

    // All checks have passed, and from here nothing can fail. The swaps leave the former colours
    // and tiles in the locals, which release them on return.
    M_width = v.width;
    M_height = v.height;
    M_cpp = 1;
    M_colors.swap(colors);
    M_tiles.swap(tiles);
    return true;
}

bool TeamGraphic::parse(const char* msg)
{
    if (!msg) {
        return false;
    }
    const std::string_view text(msg);
    const char* p = text.data();
    const char* const end = p + text.size();

    static constexpr std::string_view PREFIX = "(team_graphic_";
    // substr clamps to the text's length, so a message shorter than the prefix simply compares
    // unequal.
    if (text.substr(0, PREFIX.size()) != PREFIX) {
        return false;
    }
    p += PREFIX.size();
    if (end - p <= 0 || (*p != 'l' && *p != 'r')) {
        return false;
    }
    ++p;
    int x = -1;
    int y = -1;
    skipSpace(p, end);
    if (!skipChar(p, end, '(') || !readInt(p, end, &x) || !readInt(p, end, &y) || x < 0 || y < 0) {
        return false;
    }
    skipSpace(p, end);

    // Allows x up to 31 and y up to 7, where (x + 1) * 8 and (y + 1) * 8 just reach 256 and 64. It
    // also keeps those products far from overflowing when the size is updated at the end.
    if (x >= MAX_WIDTH / TILE_SIZE || y >= MAX_HEIGHT / TILE_SIZE) {
        std::cerr << "Unsupported xpm tile index [" << x << "," << y << "]" << std::endl;
        return false;
    }

    // Kept for the error message, since p moves on while the header is being read.
    const char* const rest = p;
    Values v;
    bool header_ok = skipChar(p, end, '"') && readInt(p, end, &v.width) && readInt(p, end, &v.height)
        && readInt(p, end, &v.ncolors) && readInt(p, end, &v.cpp);
    if (header_ok) {
        // Only white space may stand between the fourth number and the closing quote, unlike in
        // scanValues, which ignores what follows.
        skipSpace(p, end);
        header_ok = skipChar(p, end, '"');
        skipSpace(p, end);
    }
    if (!header_ok || v.width != TILE_SIZE || v.height != TILE_SIZE || v.ncolors <= 0 || v.cpp != 1) {
        std::cerr << "Illegal xpm header [" << std::string_view(rest, static_cast<std::size_t>(end - rest))
                  << "]" << std::endl;
        return false;
    }

    // Everything is read before the picture changes.
    std::vector<std::string_view> color_lines;
    // The list grows with the strings really found, so a message announcing far more colours than
    // it holds fails at the first missing one.
    for (int i = 0; i < v.ncolors; ++i) {
        std::string_view color;
        if (!readTileString(p, end, &color)) {
            return false;
        }
        color_lines.push_back(color);
    }
    auto tile = std::make_shared<XpmTile>(TILE_SIZE, TILE_SIZE, 1);
    for (int r = 0; r < TILE_SIZE; ++r) {
        std::string_view row;
        if (!readTileString(p, end, &row) || row.size() != static_cast<std::size_t>(TILE_SIZE)) {
            return false;
        }
        tile->addLine(std::string(row));
    }

    const Index key(x, y);
    // Colours are added only along with a new tile, so a repeated message does not lengthen
    // M_colors.
    if (M_tiles.count(key) == 0) {
        for (std::string_view line : color_lines) {
            // The whole line is compared, not just its pixel character. A new colour is added at
            // once, so a later equal line, even in the same message, finds it.
            ColorPtr color = findColor(std::string(line));
            if (!color) {
                color = std::make_shared<const std::string>(line);
                M_colors.push_back(color);
            }
            tile->addColor(color);
        }
        M_tiles.emplace(key, std::move(tile));
    }
    // Tiles may come in any order. A first tile (2, 1) makes an empty picture 24 x 16 at once,
    // although five of its six tiles are still to come.
    M_width = std::max(M_width, (x + 1) * TILE_SIZE);
    M_height = std::max(M_height, (y + 1) * TILE_SIZE);
    return true;
}

bool TeamGraphic::isValid() const
{
    if (M_colors.empty() || M_tiles.empty() || M_width <= 0 || M_height <= 0 || M_cpp != 1) {
        return false;
    }
    int max_x = 0;
    int max_y = 0;
    for (const auto& entry : M_tiles) {
        max_x = std::max(max_x, entry.first.first);
        max_y = std::max(max_y, entry.first.second);
    }
    // Keys are unique and not negative, so the count alone shows whether a key of the rectangle is
    // missing. With only (0, 0) and (1, 1) there are 2 tiles where 2 x 2 = 4 are needed.
    return M_tiles.size() == static_cast<std::size_t>(max_x + 1) * static_cast<std::size_t>(max_y + 1);
}

void TeamGraphic::clear()
{
    M_width = 0;
    M_height = 0;
    M_cpp = 1;
    M_colors.clear();
    M_tiles.clear();
}

TeamGraphic::ColorPtr TeamGraphic::findColor(const std::string& color) const
{
    for (const ColorPtr& c : M_colors) {
        if (*c == color) {
            return c;
        }
    }
    return ColorPtr();
}

std::ostream& TeamGraphic::print(std::ostream& os) const
{
    // The map orders keys by x before y, so tiles are written column by column: (0, 0), (0, 1),
    // then (1, 0).
    for (const auto& entry : M_tiles) {
        os << '(' << entry.first.first << ' ' << entry.first.second << ' ';
        entry.second->print(os);
        os << ")\n";
    }
    return os;
}

std::string TeamGraphic::tileCommand(int x, int y) const
{
    const TileCont::const_iterator it = M_tiles.find(Index(x, y));
    if (it == M_tiles.end()) {
        return std::string();
    }
    return tileCommandOf(x, y, *it->second);
}

std::vector<TeamGraphic::Index> TeamGraphic::tilesToSend(const IndexSet& acknowledged, int limit) const
{
    std::vector<Index> keys;
    // The size is made an int so that a negative limit compares as negative and yields nothing.
    // Acknowledged tiles do not count towards the limit. With tiles (0, 0) to (1, 1), (1, 1)
    // acknowledged and a limit of 2, the result is (1, 0), (0, 1).
    for (TileCont::const_reverse_iterator it = M_tiles.rbegin();
         it != M_tiles.rend() && static_cast<int>(keys.size()) < limit; ++it) {
        if (acknowledged.count(it->first) == 0) {
            keys.push_back(it->first);
        }
    }
    return keys;
}

std::vector<std::string> TeamGraphic::commandsToSend(const IndexSet& acknowledged, int limit) const
{
    std::vector<std::string> commands;
    for (const Index& key : tilesToSend(acknowledged, limit)) {
        // The keys come from M_tiles itself, so tileCommand finds each of them and no empty
        // command gets into the list.
        commands.push_back(tileCommand(key.first, key.second));
    }
    return commands;
}

}  // namespace tolmo
