/*
 * Answers a team_graphic command by consuming its text from the front: first the command word and
 * tile position, then the quoted strings, which are checked as an XPM image and finally against
 * the tile size. The small readers share one string_view and shorten it as they go, so their order
 * must follow the command's form. The strings, words and colour keys are views into the caller's
 * text, which must stay alive during the call; the replies are strings of their own.
 */
#include "tools/sim_server/tile_check.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "tools/common/whole_number.h"

namespace tolmo {
namespace sim {

namespace {

constexpr int TILE_COLUMNS = 32;
constexpr int TILE_ROWS = 8;
constexpr int TILE_SIZE = 8;
// Together with the limit of 8 characters per pixel, this bounds the sums and products in
// isValidXpm: at most 1 + 4096 + 4096 strings and 4096 * 8 characters a row.
constexpr long MAX_XPM_VALUE = 4096;  // header values beyond this are not a tile's

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipSpace(std::string_view* text)
{
    while (!text->empty() && isSpace(text->front())) {
        text->remove_prefix(1);
    }
}

bool eat(std::string_view* text, std::string_view word)
{
    skipSpace(text);
    // substr shortens itself to what is left, so a text shorter than the word simply compares
    // unequal. No word boundary is asked for, hence "team_graphic(" is accepted without a space.
    if (text->substr(0, word.size()) != word) {
        return false;
    }
    text->remove_prefix(word.size());
    return true;
}

// A decimal integer (optional minus sign) ending at white space, a quote or a parenthesis.
bool readInt(std::string_view* text, long* value)
{
    skipSpace(text);
    const char* begin = text->data();
    const char* end = text->data() + text->size();
    long v = 0;
    const auto result = std::from_chars(begin, end, v);
    // from_chars reports overflow through ec and stops at the first character that does not fit,
    // so the end test is what refuses "3x" or "3.5". On failure *value is left unchanged.
    if (result.ec != std::errc() || result.ptr == begin
        || (result.ptr != end && !isSpace(*result.ptr) && *result.ptr != '"' && *result.ptr != ')')) {
        return false;
    }
    text->remove_prefix(static_cast<std::size_t>(result.ptr - begin));
    *value = v;
    return true;
}

// The quoted strings up to the closing "))"; false when the rest has another form.
bool readStrings(std::string_view text, std::vector<std::string_view>* strings)
{
    for (;;) {
        skipSpace(&text);
        if (text.empty()) {
            return false;
        }
        if (text.front() == ')') {
            text.remove_prefix(1);
            // eat skips white space first, so ") )" closes the command as well as "))". Anything
            // but white space after it makes the whole form fail.
            if (!eat(&text, ")")) {
                return false;
            }
            skipSpace(&text);
            return text.empty();
        }
        if (text.front() != '"') {
            return false;
        }
        // The next quote ends the string, with no escape character, and an empty pair of quotes
        // gives an empty string.
        const std::size_t close = text.find('"', 1);
        if (close == std::string_view::npos) {
            return false;
        }
        strings->push_back(text.substr(1, close - 1));
        text.remove_prefix(close + 1);
    }
}

// Splits at white space.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    // Skipping first and testing afterwards keeps trailing white space from adding an empty word.
    while (skipSpace(&text), !text.empty()) {
        std::size_t end = 0;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        out.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return out;
}

// The image's size when the strings are a valid XPM image.
bool isValidXpm(const std::vector<std::string_view>& strings, long* width, long* height)
{
    if (strings.empty()) {
        return false;
    }
    const std::vector<std::string_view> header = words(strings[0]);
    long w = 0;
    long h = 0;
    long colours = 0;
    long cpp = 0;
    // The ranges are checked before the sum at the end. A header "8 8 2 1" needs 11 strings:
    // itself, 2 colours and 8 rows.
    if (header.size() != 4 || !tools::readWholeNumber(header[0], &w) || !tools::readWholeNumber(header[1], &h)
        || !tools::readWholeNumber(header[2], &colours) || !tools::readWholeNumber(header[3], &cpp) || w < 1 || h < 1 || colours < 1
        || cpp < 1 || w > MAX_XPM_VALUE || h > MAX_XPM_VALUE || colours > MAX_XPM_VALUE || cpp > 8
        || static_cast<long>(strings.size()) != 1 + colours + h) {
        return false;
    }
    const std::size_t key_size = static_cast<std::size_t>(cpp);
    std::set<std::string_view> keys;
    for (long i = 1; i <= colours; ++i) {
        const std::string_view line = strings[static_cast<std::size_t>(i)];
        // At least one character must follow the key, since line[key_size] is read below.
        if (line.size() <= key_size) {
            return false;
        }
        // "KEY c COLOUR": a context word (c, m, s, g or g4) and a colour.
        const std::vector<std::string_view> colour_words = words(line.substr(key_size));
        static const std::string_view CONTEXTS[] = {"c", "m", "s", "g", "g4"};
        // The key is cut off by position, not by white space, so a blank can be a key: with one
        // character per pixel, "  c red" defines the key " ".
        if (!isSpace(line[key_size]) || colour_words.size() < 2
            || std::find(std::begin(CONTEXTS), std::end(CONTEXTS), colour_words[0]) == std::end(CONTEXTS)) {
            return false;
        }
        // insert reports false for a key already present, so a colour defined twice makes the
        // image invalid.
        if (!keys.insert(line.substr(0, key_size)).second) {
            return false;
        }
    }
    for (std::size_t i = static_cast<std::size_t>(1 + colours); i < strings.size(); ++i) {
        const std::string_view row = strings[i];
        // The exact length lets the loop below step in whole keys: 8 pixels of 2 characters need
        // 16.
        if (row.size() != static_cast<std::size_t>(w) * key_size) {
            return false;
        }
        for (std::size_t at = 0; at < row.size(); at += key_size) {
            if (keys.count(row.substr(at, key_size)) == 0) {
                return false;
            }
        }
    }
    *width = w;
    *height = h;
    return true;
}

}  // namespace

std::vector<std::string> answerTeamGraphic(std::string_view text, bool before_kick_off)
{
    if (!before_kick_off) {
        return {"(warning only_before_kick_off)"};
    }
    long x = 0;
    long y = 0;
    if (!eat(&text, "(") || !eat(&text, "team_graphic") || !eat(&text, "(") || !readInt(&text, &x)
        || !readInt(&text, &y)) {
        return {"(error illegal_command_form)"};
    }
    std::vector<std::string> replies;
    // A bad position does not end the check: a reply about the image follows as the second one.
    if (x < 0 || x >= TILE_COLUMNS || y < 0 || y >= TILE_ROWS) {
        replies.push_back("(warning invalid_tile_location)");
    }
    std::vector<std::string_view> strings;
    long width = 0;
    long height = 0;
    // readStrings may leave some strings behind when it fails, but the short circuit then keeps
    // them from being examined. Width and height are set only for a valid image, which the size
    // test below relies on.
    if (!readStrings(text, &strings) || !isValidXpm(strings, &width, &height)) {
        replies.push_back("(error invalid_xpm_data)");
    } else if (width != TILE_SIZE || height != TILE_SIZE) {
        replies.push_back("(warning invalid_tile_size)");
    } else {
        replies.push_back("(ok team_graphic " + std::to_string(x) + " " + std::to_string(y) + ")");
    }
    return replies;
}

}  // namespace sim
}  // namespace tolmo
