/*
 * Takes the server's messages apart with a small cursor, Reader, that moves forward over the text
 * and copies nothing. The message readers chain its steps with ||, so the first piece that does
 * not fit ends the reading with false. They gather values in locals and write to the caller's
 * output only after the last check, which is what leaves it untouched on failure. The parameter
 * functions search the text for a name instead and fall back to a given value.
 */
#include "practice_team/server_message.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tolmo {
namespace practice {

namespace {

constexpr long MAX_TIME = 9999999;

// A cursor over one message.
class Reader {
public:
    // Holds a view, not a copy, so the message must outlive the reader and the views it hands out.
    explicit Reader(std::string_view text) : M_text(text) {}

    bool atEnd() const { return M_pos >= M_text.size(); }
    char peek() const { return atEnd() ? '\0' : M_text[M_pos]; }
    std::size_t pos() const { return M_pos; }
    std::string_view rest() const { return M_text.substr(M_pos); }

    void skipBlanks()
    {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(M_text[M_pos]))) ++M_pos;
    }

    // Takes `word` when the text continues with it, after blanks.
    bool take(std::string_view word)
    {
        skipBlanks();
        // Compares a prefix, not a whole word: what follows is left for the next step to accept or
        // reject. On a mismatch only the blanks are consumed, so another word can be tried.
        if (M_text.substr(M_pos, word.size()) != word) return false;
        M_pos += word.size();
        return true;
    }

    // A number after blanks.
    bool number(double* value)
    {
        skipBlanks();
        const char* first = M_text.data() + M_pos;
        const char* last = M_text.data() + M_text.size();
        double v = 0.0;
        // Stops at the first character that is not part of the number: "12)" gives 12 and leaves
        // the parenthesis. It also reads "nan" and "inf" as numbers, so callers that need a finite
        // value must check.
        const std::from_chars_result r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr == first) return false;
        M_pos += static_cast<std::size_t>(r.ptr - first);
        *value = v;
        return true;
    }

    // A time of the game: the server's run far below the bound, and a
    // larger one could overflow the player's sums.
    bool time(long* value) { return whole(value) && 0 <= *value && *value <= MAX_TIME; }

    bool whole(long* value)
    {
        skipBlanks();
        const char* first = M_text.data() + M_pos;
        const char* last = M_text.data() + M_text.size();
        long v = 0;
        // A fraction is not refused here: "3.5" gives 3 and leaves ".5", on which the caller's
        // next step fails. A number too large for a long gives false.
        const std::from_chars_result r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr == first) return false;
        M_pos += static_cast<std::size_t>(r.ptr - first);
        *value = v;
        return true;
    }

    // A word of letters, digits and underscores after blanks.
    std::string_view word()
    {
        skipBlanks();
        const std::size_t start = M_pos;
        while (!atEnd()) {
            // The cast matters: isalnum is undefined for a negative char.
            const unsigned char c = static_cast<unsigned char>(M_text[M_pos]);
            // A hyphen and a dot belong to a word too. The result is empty when no such character
            // comes next.
            if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) break;
            ++M_pos;
        }
        return M_text.substr(start, M_pos - start);
    }

    // Moves past the parenthesis that closes the one just opened (nesting
    // and quoted text counted); false at the end of the text.
    bool skipToClose()
    {
        // Starts at 1 because the caller has already taken the opening parenthesis. Within quotes
        // parentheses do not count, so a team name that contains one does not end the object
        // early.
        int depth = 1;
        bool quoted = false;
        while (!atEnd()) {
            const char c = M_text[M_pos++];
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == '(') {
                ++depth;
            } else if (!quoted && c == ')' && --depth == 0) {
                return true;
            }
        }
        return false;
    }

    // For callers that searched rest() themselves. n must not exceed what is left, as substr
    // throws for a start beyond the end.
    void skip(std::size_t n) { M_pos += n; }

private:
    std::string_view M_text;
    std::size_t M_pos = 0;
};

}  // namespace

bool readInitReply(std::string_view msg, InitReply* reply)
{
    Reader r(msg);
    if (!r.take("(init")) return false;
    const std::string_view side = r.word();
    long unum = 0;
    if ((side != "l" && side != "r") || !r.whole(&unum) || unum < 1 || unum > 11) return false;
    const std::string_view mode = r.word();
    if (mode.empty() || !r.take(")")) return false;
    reply->side = side[0];
    reply->unum = static_cast<int>(unum);
    reply->play_mode = std::string(mode);
    return true;
}

bool readSenseBody(std::string_view msg, SenseBody* body)
{
    Reader r(msg);
    SenseBody b;
    if (!r.take("(sense_body") || !r.time(&b.time)) return false;
    bool stamina = false;
    // The parts are read by name; the ones not needed are skipped.
    while (r.take("(")) {
        const std::string_view name = r.word();
        if (name == "stamina") {
            // The stamina is the one part that must be there: without it, or with a bad number in
            // it, the message is refused at the end. A missing speed or head angle stays 0.
            stamina = r.number(&b.stamina) && r.number(&b.effort);
        } else if (name == "speed") {
            if (!r.number(&b.speed) || !r.number(&b.speed_dir)) return false;
        } else if (name == "head_angle") {
            if (!r.number(&b.head_angle)) return false;
        }
        // Passes over whatever the part still holds, such as a third stamina value, and over whole
        // parts that were not named above.
        if (!r.skipToClose()) return false;
    }
    if (!stamina || !r.take(")")) return false;
    *body = b;
    return true;
}

bool readSee(std::string_view msg, See* see)
{
    Reader r(msg);
    See s;
    if (!r.take("(see") || !r.time(&s.time)) return false;
    while (r.take("((")) {
        const std::size_t start = r.pos();
        // The name: up to its closing parenthesis, quoted team names
        // included.
        if (!r.skipToClose()) return false;
        // The position is now just past the name's parenthesis, so 1 is taken off. For "((f c t)
        // 20 -3)" the name starts at 2 and the position is 8, which gives the 5 characters "f c
        // t".
        const std::string_view name = msg.substr(start, r.pos() - start - 1);
        SeenObject object;
        object.name = name;
        double first = 0.0;
        double second = 0.0;
        // One number alone is a direction, so the object is kept only when a second one follows;
        // numbers after these two are skipped.
        const bool has_first = r.number(&first);
        const bool has_second = has_first && r.number(&second);
        if (!r.skipToClose()) return false;
        if (has_second) {
            object.dist = first;
            object.dir = second;
            s.objects.push_back(object);
        }
    }
    if (!r.take(")")) return false;
    *see = std::move(s);
    return true;
}

bool readPlayerName(std::string_view name, SeenPlayerName* player)
{
    Reader r(name);
    if (!r.take("p") || !r.take("\"")) return false;
    const std::string_view rest = r.rest();
    const std::size_t quote = rest.find('"');
    // An empty team name is refused as well as an unclosed one.
    if (quote == std::string_view::npos || quote == 0) return false;
    SeenPlayerName p;
    p.team = rest.substr(0, quote);
    r.skip(quote + 1);
    long unum = 0;
    if (!r.whole(&unum) || unum < 1 || unum > 11) return false;
    p.unum = static_cast<int>(unum);
    p.goalie = r.take("goalie");
    r.skipBlanks();
    // Anything beyond the number and "goalie" makes the name invalid.
    if (!r.atEnd()) return false;
    *player = p;
    return true;
}

bool readRefereeWord(std::string_view msg, long* time, std::string* word)
{
    Reader r(msg);
    long t = 0;
    if (!r.take("(hear") || !r.time(&t) || !r.take("referee")) return false;
    const std::string_view w = r.word();
    if (w.empty() || !r.take(")")) return false;
    *time = t;
    *word = std::string(w);
    return true;
}

bool readTeammateSaying(std::string_view msg, int* unum, std::string_view* text)
{
    Reader r(msg);
    long t = 0;
    double dir = 0.0;
    long u = 0;
    // In (hear 120 35 our 7 "abc") the direction and "our" mark a teammate; the referee's messages
    // fail at the direction.
    if (!r.take("(hear") || !r.time(&t) || !r.number(&dir) || !r.take("our") || !r.whole(&u) || u < 1 || u > 11
        || !r.take("\"")) {
        return false;
    }
    const std::string_view rest = r.rest();
    const std::size_t quote = rest.find('"');
    // The first quote must be followed by the closing parenthesis and nothing else, so a text with
    // a quote inside is refused, not cut short. Blanks at the start of the text are kept.
    if (quote == std::string_view::npos || rest.substr(quote + 1) != ")") return false;
    *unum = static_cast<int>(u);
    *text = rest.substr(0, quote);
    return true;
}

bool readTeammateSubstitution(std::string_view msg, int* unum, int* type)
{
    Reader r(msg);
    long u = 0;
    long t = 0;
    // A form without a type fails at the second number, where the parenthesis stands.
    if (!r.take("(change_player_type") || !r.whole(&u) || !r.whole(&t) || !r.take(")")) return false;
    if (u < 1 || u > 11 || t < 0) return false;
    *unum = static_cast<int>(u);
    *type = static_cast<int>(t);
    return true;
}

double paramValue(std::string_view msg, std::string_view name, double fallback)
{
    // The parenthesis and the blank make the name match whole: "stamina" is not found in
    // "(stamina_max 8000)".
    const std::string key = "(" + std::string(name) + " ";
    const std::size_t at = msg.find(key);
    if (at == std::string_view::npos) return fallback;
    Reader r(msg.substr(at + key.size()));
    double value = 0.0;
    // The closing parenthesis must follow at once or after blanks, so "300x" gives the fallback,
    // not 300.
    return r.number(&value) && r.take(")") ? value : fallback;
}

long wholeParam(std::string_view msg, std::string_view name, long fallback, long lo, long hi)
{
    const double v = paramValue(msg, name, static_cast<double>(fallback));
    // Within the bounds (a NaN is not) before the conversion.
    if (!(static_cast<double>(lo) <= v && v <= static_cast<double>(hi)) || v != std::floor(v)) {
        return fallback;
    }
    return static_cast<long>(v);
}

bool isErrorOrWarning(std::string_view msg)
{
    // The lengths 7 and 9 count the blank after the word and must match the literals. A shorter
    // message just compares unequal.
    return msg.compare(0, 7, "(error ") == 0 || msg.compare(0, 9, "(warning ") == 0;
}

}  // namespace practice
}  // namespace tolmo
