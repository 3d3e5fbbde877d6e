/*
 * Turns one say item, read from a given place in a heard message, into calls on the shared
 * AudioMemory. A parser first checks its header character and length, then decodes the payload
 * through AudioCodec, takes packed numbers apart with Fields in the order of the say_item_layout.h
 * constants, and stores the values. The result tells the caller how to go on: 0 for another item's
 * header, -1 for a damaged item, otherwise the item's length in characters. Storing comes after
 * the last check, so a refused item leaves the memory as it was. Ball velocity and stamina scales
 * also depend on ServerParam::instance().
 */
#include "tolmo/common/say_message_parser.h"

#include <cstdint>
#include <iostream>
#include <string_view>

#include "tolmo/common/audio_codec.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/server_param.h"
#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

namespace {

// What a parser does after checking its item's frame.
constexpr int kGoOn = 1;

// A null message counts as another item's text, so a parser answers 0 for it and never reads
// through the pointer. The comparison is case sensitive, which matters because pairs such as g and
// G or s and S are different items.
bool startsWith(const char* msg, char header)
{
    return msg != nullptr && *msg == header;
}

// The characters left from msg on, counted up to `length` at most: the
// text beyond the item is never looked at.
int available(const char* msg, int length)
{
    // The bound is tested before the character, so reading stops at the terminator or after
    // `length` characters, whichever comes first. With length 5, the text "ab" gives 2 and
    // "abcdefgh" gives 5.
    int n = 0;
    while (n < length && msg[n] != '\0') ++n;
    return n;
}

// Runs an error report out of line. It is marked cold, so the compiler moves
// the calls to it, and the blocks that lead only to them, away from the
// decoding that runs for every item heard.
template <typename Report, typename... Args>
[[gnu::cold, gnu::noinline]] void reportError(const Report& report, Args... args)
{
    // The arguments are taken by value, while the report itself is a reference to the caller's
    // lambda. That lambda captures the caller's locals by reference, which holds because it runs
    // here, before the caller returns.
    report(args...);
}

// Checks the header and the length. Returns 0 (not this item), -1 (cut
// short: the caller's lines are printed) or kGoOn.
template <typename ReportShort>
int checkFrame(const char* msg, char header, int length, const ReportShort& report_short)
{
    // The header is tested before the length so that another parser's item, however short, is
    // passed over with 0 and prints nothing. It also keeps a null pointer away from available().
    if (!startsWith(msg, header)) return 0;
    const int n = available(msg, length);
    if (n < length) {
        // n counts the header too, so it is at least 1 here: a lone header character of a longer
        // item reports len = 1.
        reportError(report_short, n);
        return -1;
    }
    return kGoOn;
}

// An item that the one-pass read refused, read again a check at a time:
// the frame, then the payload, each with its own lines (report_short gets
// the characters there are, report_bad the payload).
template <typename ReportShort, typename ReportBad>
[[gnu::cold, gnu::noinline]] int readCarefully(const char* msg, char header, int length, std::int64_t* value,
                                               const ReportShort& report_short, const ReportBad& report_bad)
{
    // The fast read says no more than that it failed. The frame is checked again to tell a text
    // cut short from a payload with a bad character, as the two print different lines.
    const int frame = checkFrame(msg, header, length, report_short);
    if (frame != kGoOn) return frame;
    // This view may be built only after the frame check, which has shown that length - 1
    // characters follow the header. Built earlier, it could reach past the terminator of a short
    // text.
    const std::string_view payload(msg + 1, static_cast<std::size_t>(length - 1));
    if (!AudioCodec::i().decodeStrToInt64(payload, value)) {
        report_bad(payload);
        return -1;
    }
    // If this decoder accepts the payload after all, the item goes on as usual with *value set
    // here, so a refusal by the fast read is not final by itself.
    return kGoOn;
}

// The frame and payload of an item of `Length` characters whose payload is
// one base-74 number. Returns 0, -1 or kGoOn with *value set.
template <int Length, typename ReportShort, typename ReportBad>
[[gnu::always_inline]] inline int readPayload(const char* msg, char header, std::int64_t* value,
                                              const ReportShort& report_short, const ReportBad& report_bad)
{
    // The lower bound asks for at least one payload character after the header, the upper one
    // keeps the sum of the base-74 digits within 64 bits. A longer item has to be decoded in
    // parts, as the B item is.
    static_assert(1 < Length && Length - 1 <= static_cast<int>(AudioCodec::SAFE_DIGITS),
                  "a payload whose value fits in 64 bits as it is read");
    // This must stay ahead of the decoding: it turns away null and other items' text before msg +
    // 1 is read, and it keeps the cold path for items that really carry this header.
    if (!startsWith(msg, header)) return 0;
    // One pass over the payload, which also finds a text cut short.
    if (AudioCodec::i().decodeDigits(msg + 1, Length - 1, value)) return kGoOn;
    // Whatever the fast read refuses ends here, and this result is handed to the parser unchanged,
    // so the error lines have one place from which they are printed.
    return readCarefully(msg, header, Length, value, report_short, report_bad);
}

// The fields of a mixed-radix number, least significant first. The
// decoded numbers are never negative: they are taken apart unsigned, which
// spares the sign corrections of signed division.
//
// Each field is taken from the whole value over the product of the radices
// before it, not from what the field before left: the divisors are
// constants once the calls are inlined, and the fields do not wait on one
// another. The radices of one item multiply to less than 74^10, well
// within 64 bits.
class Fields {
public:
    // The cast to unsigned would turn a negative value into a huge one, so callers pass a value
    // only after a successful decode.
    explicit Fields(std::int64_t value) : M_value(static_cast<std::uint64_t>(value)) {}

    // The next field's index, below `radix`.
    int next(unsigned radix)
    {
        // Example with the value 1234 and the radices 10 and 7: the first call gives 1234 / 1 % 10
        // = 4, the second 1234 / 10 % 7 = 123 % 7 = 4, and the divisor is then 70. Each call moves
        // the divisor on, so fields have to be asked for in the order they were packed, and a
        // field skipped or read twice spoils all that follow.
        const std::uint64_t above = M_value / M_divisor;
        M_divisor *= radix;
        return static_cast<int>(above % radix);
    }

    // The next field's value.
    double next(const SayField& field) { return next(field.radix) * field.step + field.offset; }
    // The next field's value as a whole number. REQUIRES: its step is 1.
    int nextNumber(const SayField& field) { return next(field.radix) + static_cast<int>(field.offset); }

    // What is left, without a final modulo, as a value of `field`.
    double rest(const SayField& field) const
    {
        // In the example of next(), 1234 after radices 10 and 7 leaves 1234 / 70 = 17. The divisor
        // is not moved, so this suits the last field alone. The index has no upper bound from the
        // field's radix, and the result can lie beyond the field's normal range.
        return static_cast<double>(static_cast<std::int64_t>(M_value / M_divisor)) * field.step + field.offset;
    }

private:
    // The whole number as decoded; it stays as it is while fields are read.
    std::uint64_t M_value;
    // The product of the radices of the fields read so far. Starting at 1 makes the first field
    // the plain remainder of the value.
    std::uint64_t M_divisor = 1;
};

// A player as the P, Q and R items pack it.
struct PlainPlayer {
    // Holds a player number 1 to 22 over both teams, despite its name, so it goes to the memory
    // without the shift by 11 that the O item needs.
    int unum;
    Vector2D pos;
};

// Takes three fields, y, x and number, and leaves f at the start of the next player. That is what
// lets the Q and R parsers call it two and three times on the same Fields.
[[gnu::always_inline]] inline PlainPlayer nextPlainPlayer(Fields& f)
{
    // The fields are read in separate statements because each call changes f. As arguments of one
    // function call their order would not be fixed by the language.
    PlainPlayer p;
    p.pos.y = f.next(say_layout::PLAYER_Y);
    p.pos.x = f.next(say_layout::PLAYER_X);
    p.unum = f.nextNumber(say_layout::PLAYER_NUMBER);
    return p;
}

// The opponent goalie as the g, e and G items pack it, with the x field
// of the item.
struct GoalieFields {
    Vector2D pos;
    // Degrees, already normalized by nextGoalie().
    double body;
};

// Takes the goalie's three fields, body, y and x, from wherever f stands: at the bottom of the
// value for g and G, after the player for e. The x field is a parameter because the ranges differ,
// 37 to 52.9 for g and e but 36.5 to 52.4 for G.
[[gnu::always_inline]] inline GoalieFields nextGoalie(Fields& f, const SayField& x_field)
{
    GoalieFields g;
    // The packed direction is an index times a step plus an offset; normalizing brings the result
    // into AngleDeg's usual range before it is logged and stored.
    g.body = AngleDeg::normalize(f.next(say_layout::GOALIE_BODY));
    g.pos.y = f.next(say_layout::GOALIE_Y);
    g.pos.x = f.next(x_field);
    return g;
}

// The player of the T and O items.
struct BodyPlayer {
    // A uniform number 1 to 11 within the player's own team. The item's header, T or O, tells
    // which team, and the parser of O adds the shift.
    int unum;
    Vector2D pos;
    double body;
};

// The player is the whole payload here, so this makes its own Fields and starts at the lowest
// place: body, y, x, then the uniform number. T and O share this layout; a change to it changes
// both items.
[[gnu::always_inline]] inline BodyPlayer readBodyPlayer(std::int64_t value)
{
    Fields f(value);
    BodyPlayer p;
    p.body = AngleDeg::normalize(f.next(say_layout::BODY_PLAYER_BODY));
    p.pos.y = f.next(say_layout::BODY_PLAYER_Y);
    p.pos.x = f.next(say_layout::BODY_PLAYER_X);
    p.unum = f.nextNumber(say_layout::BODY_PLAYER_UNUM);
    return p;
}

// The frame and payload of the items packed as one base-74 number (D, G,
// P, Q, R, S, T, O), with the lines they share. `name` is the class name,
// `kind` the word in its debug line. Returns 0, -1 or kGoOn with *value set.
template <int Length>
[[gnu::always_inline]] inline int readPacked(const char* msg, char header, const char* name, const char* kind,
                                             std::int64_t* value)
{
    // The lambdas capture by reference, which is enough because readPayload runs them, if at all,
    // before it returns. Length is a template argument so that the digit limit is checked when the
    // parser is compiled.
    return readPayload<Length>(
        msg, header, value,
        [&](int n) {
            // Here the message is known to end before the item does, so printing msg as a C string
            // shows just the cut item. This case writes to std::cerr alone, with no debug line.
            std::cerr << name << "::parse()" << " Illegal message [" << msg << "] len = " << n << std::endl;
        },
        [&](std::string_view payload) {
            std::cerr << name << "::parse()" << " Failed to parse [" << payload << "]" << std::endl;
            // The payload is a view into the message and other items may follow it without a
            // terminator. The precision in %.*s stops the print at the payload's end.
            dlog.addText(Logger::SENSOR, "%s: Failed to decode %s Info [%.*s]", name, kind,
                         static_cast<int>(payload.size()), payload.data());
        });
}

// The precision argument of %.*s must be an int, and passing the size_t of size() through the
// variadic call would be undefined.
int size(std::string_view s) { return static_cast<int>(s.size()); }

// The frame and payload of the goalie items (g, e), with the lines they
// share. `name` is the name in them. Returns 0, -1 or kGoOn with *value set.
template <int Length>
[[gnu::always_inline]] inline int readGoalie(const char* msg, char header, const char* name, std::int64_t* value)
{
    // Works like readPacked(), except that a text cut short also gets a debug line and the kind is
    // fixed to Goalie.
    return readPayload<Length>(
        msg, header, value,
        [&](int n) {
            std::cerr << name << "::parse()." << " Illegal message [" << msg << "] len = " << n << std::endl;
            dlog.addText(Logger::SENSOR, "%s: Failed to decode Goalie Info [%s]", name, msg);
        },
        [&](std::string_view payload) {
            std::cerr << name << "::parse()" << " Failed to parse [" << payload << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "%s: Failed to decode Goalie Info [%.*s]", name, size(payload),
                         payload.data());
        });
}

}  // namespace

// Decodes the payload to one number itself and hands the bits to the codec, where the p and B
// items pass their five ball characters to decodeStr5ToPosVel(). The unnamed double is not used by
// any parser here.
int BallMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPayload<LENGTH>(
        msg, HEADER, &value,
        [&](int) {
            std::cerr << "***ERROR*** BallMessageParser::parse()" << " Illegal ball message [" << msg << "]"
                      << std::endl;
            dlog.addText(Logger::SENSOR, "BallMessageParser: Illegal ball info [%s]", msg);
        },
        [&](std::string_view payload) {
            std::cerr << "***ERROR*** BallMessageParser::parse()" << " Failed to decode ball [" << payload
                      << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "BallMessageParser: Failed to decode Ball Info [%.*s]", size(payload),
                         payload.data());
        });
    if (frame != kGoOn) return frame;

    // The ball's five characters reach just past 31 bits; the 32nd is not
    // part of the form.
    Vector2D pos;
    Vector2D vel;
    // Five base-74 digits go up to 74^5 - 1 = 2219006623, while 31 bits end at 2147483647. The
    // mask drops the 32nd bit, so that largest payload is read as 71522975, and the cast to int
    // always gets a value it can hold.
    AudioCodec::i().bit31ToPosVel(static_cast<int>(value & 0x7fffffff), &pos, &vel);
    dlog.addText(Logger::SENSOR, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)", pos.x,
                 pos.y, vel.x, vel.y);
    M_memory->setBall(sender, pos, vel, current);
    return LENGTH;
}

// The payload is two independent codes, four characters for the receiver and his position and five
// for the ball. They are decoded one after the other, since nine characters are not packed as one
// number here.
int PassMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int n) {
        std::cerr << "PassMessageParser::parse()" << " Illegal pass pass message [" << msg << "] len = " << n
                  << std::endl;
        dlog.addText(Logger::SENSOR, "PassMessageParser Failed to decode Pass Info [%s]", msg);
    });
    if (frame != kGoOn) return frame;

    const AudioCodec& codec = AudioCodec::i();
    const std::string_view payload(msg + 1, LENGTH - 1);
    int receiver = 0;
    Vector2D receive_pos;
    // The codec unpacks number and position together, so a bad character among the first four
    // refuses the pass as a whole, and the ball part is not looked at.
    if (!codec.decodeStr4ToUnumPos(payload.substr(0, 4), &receiver, &receive_pos)) {
        reportError([&] {
            std::cerr << "PassMessageParser::parse()" << " Failed to parse [" << payload << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "PassMessageParser: Failed to decode Pass Info [%.*s]", size(payload),
                         payload.data());
        });
        return -1;
    }
    // What follows the receiver's four characters. The frame check has fixed the payload's length,
    // so substr(4) cannot start past its end.
    const std::string_view ball = payload.substr(4);
    Vector2D ball_pos;
    Vector2D ball_vel;
    if (!codec.decodeStr5ToPosVel(ball, &ball_pos, &ball_vel)) {
        reportError([&] {
            std::cerr << "***ERROR*** PassMessageParser::parse()" << " Failed to decode ball [" << ball << "]"
                      << std::endl;
            dlog.addText(Logger::SENSOR, "PassMessageParser: Failed to decode Ball Info [%.*s]", size(ball),
                         ball.data());
        });
        return -1;
    }
    dlog.addText(Logger::SENSOR,
                 "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f) bpos(%.1f %.1f) bvel(%.1f %.1f)",
                 receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y);
    // Both halves are decoded by now. Moving this call up next to the receiver's decoding would
    // leave a pass in the memory when the ball then fails.
    M_memory->setPass(sender, receiver, receive_pos, current);
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    return LENGTH;
}

// Each of the two payload characters is a value of its own, so they are read with charToInt() and
// there is no packed number to take apart.
int InterceptMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int) {
        std::cerr << "InterceptMessageParser::parse()" << " Illegal message = [" << msg << "]" << std::endl;
        dlog.addText(Logger::SENSOR, "AudioSensor: Failed to decode intercept info [%s]", msg);
    });
    if (frame != kGoOn) return frame;

    const AudioCodec& codec = AudioCodec::i();
    const std::string_view payload(msg + 1, LENGTH - 1);
    const int number = codec.charToInt(payload[0]);
    // The digit could be as high as 73, but just 1 to 22 name a player. The lower bound also
    // refuses the negative result for a character outside the alphabet.
    if (number < say_layout::INTERCEPT_NUMBER_MIN || say_layout::INTERCEPT_NUMBER_MAX < number) {
        reportError([&] {
            std::cerr << "InterceptMessageParser::parse() " << " Illegal player number. message = [" << payload
                      << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "InterceptMessageParser: Failed to decode intercept info [%.*s]",
                         size(payload), payload.data());
        });
        return -1;
    }
    const int cycle = codec.charToInt(payload[1]);
    // No upper limit is needed: one character carries at most 73, and each value from 0 to 73 is a
    // valid number of cycles.
    if (cycle < 0) {
        reportError([&] {
            const std::string_view rest = payload.substr(1);
            std::cerr << "InterceptMessageParser::parse() " << " Illegal cycle. message = [" << rest << "]"
                      << std::endl;
            dlog.addText(Logger::SENSOR, "InterceptMessageParser: Failed to decode intercept info [%.*s]",
                         size(rest), rest.data());
        });
        return -1;
    }
    dlog.addText(Logger::SENSOR, "InterceptMessageParser: success! number=%d cycle=%d", number, cycle);
    M_memory->setIntercept(sender, number, cycle, current);
    return LENGTH;
}

// The payload holds the goalie and nothing else, so nextGoalie() starts at the lowest place of the
// value.
int GoalieMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readGoalie<LENGTH>(msg, HEADER, "GoalieMessageParser", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    const GoalieFields goalie = nextGoalie(f, say_layout::GOALIE_X);
    dlog.addText(Logger::SENSOR, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
                 goalie.pos.x, goalie.pos.y, goalie.body);
    // The body was kept as plain degrees for the log line and becomes an AngleDeg at the call, as
    // setOpponentGoalie is given it in the other goalie items too.
    M_memory->setOpponentGoalie(sender, goalie.pos, AngleDeg(goalie.body), current);
    return LENGTH;
}

int GoalieAndPlayerMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    // The error lines carry the name Goalie1PlayerMessageParser while the success line says
    // GoalieAndPlayerMessageParser. A search through the logs for this item needs both.
    const int frame = readGoalie<LENGTH>(msg, HEADER, "Goalie1PlayerMessageParser", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    Vector2D player_pos;
    // The player fills the low places and the goalie the high ones, although the goalie comes
    // first in the item's name. Calling nextGoalie() before these three reads would take the
    // player's digits for the goalie.
    player_pos.y = f.next(say_layout::GOALIE_PLAYER_Y);
    player_pos.x = f.next(say_layout::GOALIE_PLAYER_X);
    // A number over both teams, 1 to 22, stored as it is.
    const int number = f.nextNumber(say_layout::GOALIE_PLAYER_NUMBER);
    const GoalieFields goalie = nextGoalie(f, say_layout::GOALIE_X);
    dlog.addText(Logger::SENSOR, "GoalieAndPlayerMessageParser: success! goalie pos=(%.2f %.2f) body=%.1f",
                 goalie.pos.x, goalie.pos.y, goalie.body);
    dlog.addText(Logger::SENSOR, "____ player number=%d pos=(%.2f %.2f)", number, player_pos.x, player_pos.y);
    M_memory->setOpponentGoalie(sender, goalie.pos, AngleDeg(goalie.body), current);
    M_memory->setPlayer(sender, number, player_pos, current);
    return LENGTH;
}

// One character gives a share of the line's range, which is then stretched to metres. There is no
// packed number, so the codec's percentage form is used directly.
int OffsideLineMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int) {
        std::cerr << "OffsideLineMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText(Logger::SENSOR, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]", msg);
    });
    if (frame != kGoOn) return frame;

    const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
    // The exact comparison of doubles is meant: the codec returns this very constant for a
    // character outside the alphabet, and it is no result of arithmetic.
    if (rate == AudioCodec::ERROR_VALUE) {
        reportError([&] {
            std::cerr << "OffsideLineMessageParser::parse()" << " Failed to read offside line" << std::endl;
            dlog.addText(Logger::SENSOR, "OffsideLineMessageParser: Failed to decode Offside Line Info [%c]",
                         msg[1]);
        });
        return -1;
    }
    // The range from 10 to 52 metres is 42 metres wide and the character has 73 steps, so
    // neighbouring values lie about 0.58 metres apart.
    const double x = rate * say_layout::OFFSIDE_LINE_X.scale + say_layout::OFFSIDE_LINE_X.offset;
    dlog.addText(Logger::SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate);
    M_memory->setOffsideLine(sender, x, current);
    return LENGTH;
}

// Follows the same path as the offside line, one character as a share of a 42 metre range. Just
// the linear map, the log lines and the setter differ.
int DefenseLineMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int) {
        std::cerr << "DefenseLineMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText(Logger::SENSOR, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]", msg);
    });
    if (frame != kGoOn) return frame;

    const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
    if (rate == AudioCodec::ERROR_VALUE) {
        reportError([&] {
            std::cerr << "DefenseLineMessageParser::parser()" << msg[1] << std::endl;
            dlog.addText(Logger::SENSOR, "DefenseLineMessageParser: Failed to decode Defense Line Info [%c]",
                         msg[1]);
        });
        return -1;
    }
    // Our own defensive line: from our goal line side, -52 to -10.
    const double x = rate * say_layout::DEFENSE_LINE_X.scale + say_layout::DEFENSE_LINE_X.offset;
    dlog.addText(Logger::SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x, rate);
    M_memory->setDefenseLine(sender, x, current);
    return LENGTH;
}

// The header is the whole item, so matching it is enough: nothing can be cut short or fail to
// decode, and -1 is not among the results.
int WaitRequestMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    if (!startsWith(msg, HEADER)) return 0;
    M_memory->setWaitRequest(sender, current);
    return LENGTH;
}

// The three payload characters are a position in the codec's own form, so the codec does the
// unpacking. A text cut short is reported on std::cerr alone, a bad character in the debug log as
// well.
int PassRequestMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int n) {
        std::cerr << "PassRequestMessageParser::parse()" << " Illegal pass request message [" << msg
                  << "] len = " << n << std::endl;
    });
    if (frame != kGoOn) return frame;

    const std::string_view payload(msg + 1, LENGTH - 1);
    Vector2D pos;
    if (!AudioCodec::i().decodeStr3ToPos(payload, &pos)) {
        reportError([&] {
            std::cerr << "PassRequestMessage::parse()" << " Failed to decode pass request potiiton. [" << payload
                      << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "AudioSensor: Failed to decode hey pass potiiton");
        });
        return -1;
    }
    dlog.addText(Logger::SENSOR, "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)",
                 sender, pos.x, pos.y);
    // The sender is the player who asks for the ball, so no player number is carried in the item.
    M_memory->setPassRequest(sender, pos, current);
    return LENGTH;
}

int DribbleMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "DribbleMessageParser", "Dribble", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    // The count sits in the lowest place, below the position. Its index starts at 0 while the
    // count starts at 1, so an index of 0 means one dash and 9 means ten.
    const int count = f.nextNumber(say_layout::DRIBBLE_COUNT);
    Vector2D target;
    target.y = f.next(say_layout::DRIBBLE_Y);
    target.x = f.rest(say_layout::DRIBBLE_X);  // no modulo: a large payload lies beyond the goal line
    dlog.addText(Logger::SENSOR, "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d",
                 sender, target.x, target.y, count);
    M_memory->setDribbleTarget(sender, target, count, current);
    return LENGTH;
}

// Packs ball and goalie into one number to save characters, so the ball does not use the
// five-character form of the b item and has fields of its own.
int BallGoalieMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "BallGoalieMessageParser", "Goalie", &value);
    if (frame != kGoOn) return frame;

    // The velocity field is built from ball_speed_max for each item, so a changed parameter counts
    // from the next item on. Player and coach need the same value, or the same characters stand
    // for different speeds.
    const SayField velocity = say_layout::ballGoalieVelocity(ServerParam::instance().ballSpeedMax());
    Fields f(value);
    // The goalie takes the low places, under the ball, and so has to be read first although the
    // memory gets the ball first.
    const GoalieFields goalie = nextGoalie(f, say_layout::BALL_GOALIE_GOALIE_X);
    Vector2D ball_vel;
    // Both components use the same field, and y comes before x as with the positions.
    ball_vel.y = f.next(velocity);
    ball_vel.x = f.next(velocity);
    Vector2D ball_pos;
    ball_pos.y = f.next(say_layout::BALL_GOALIE_BALL_Y);
    ball_pos.x = f.next(say_layout::BALL_GOALIE_BALL_X);
    dlog.addText(Logger::SENSOR,
                 "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f) gpos(%.1f %.1f) gbody %.1f",
                 sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, goalie.pos.x, goalie.pos.y, goalie.body);
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    M_memory->setOpponentGoalie(sender, goalie.pos, AngleDeg(goalie.body), current);
    return LENGTH;
}

int OnePlayerMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "OnePlayerMessageParser", "Player", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    const PlainPlayer p = nextPlainPlayer(f);
    dlog.addText(Logger::SENSOR, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f)", p.unum, p.pos.x,
                 p.pos.y);
    // The number already covers both teams, so an opponent needs no shift here.
    M_memory->setPlayer(sender, p.unum, p.pos, current);
    return LENGTH;
}

// The fields come out lowest first, so `first` is the player in the low places, which is the last
// one to be stored. TwoPlayerItem::players follows the storing order, and its element 0 is
// `second` here.
int TwoPlayerMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "TwoPlayerMessageParser", "Player", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    const PlainPlayer first = nextPlainPlayer(f);
    const PlainPlayer second = nextPlainPlayer(f);
    dlog.addText(Logger::SENSOR,
                 "TwoPlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)) ", second.unum,
                 second.pos.x, second.pos.y, first.unum, first.pos.x, first.pos.y);
    // The reverse of the reading order. An encoder that fills the item from players[0] on relies
    // on this order, so the two calls cannot be swapped on their own.
    M_memory->setPlayer(sender, second.unum, second.pos, current);
    M_memory->setPlayer(sender, first.unum, first.pos, current);
    return LENGTH;
}

// Nine fields in one value, three for each player, read from the low end up. As with two players,
// the memory gets them the other way round, from the high places down.
int ThreePlayerMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "ThreePlayerMessageParser", "Player", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    // These three lines must stay separate and in this order, as each call goes on from where the
    // one before left f.
    const PlainPlayer first = nextPlainPlayer(f);
    const PlainPlayer second = nextPlainPlayer(f);
    const PlainPlayer third = nextPlainPlayer(f);
    dlog.addText(Logger::SENSOR,
                 "ThreePlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)), "
                 "(unum=%d (%.2f %.2f)) ",
                 third.unum, third.pos.x, third.pos.y, second.unum, second.pos.x, second.pos.y, first.unum,
                 first.pos.x, first.pos.y);
    // `third` is element 0 of ThreePlayerItem::players and `first` is element 2.
    M_memory->setPlayer(sender, third.unum, third.pos, current);
    M_memory->setPlayer(sender, second.unum, second.pos, current);
    M_memory->setPlayer(sender, first.unum, first.pos, current);
    return LENGTH;
}

// The item carries no number: the player described is the one who speaks, so the number comes from
// `sender`.
int SelfMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "SelfMessageParser", "Player", &value);
    if (frame != kGoOn) return frame;

    Fields f(value);
    // Stamina is the lowest field and is read in points, in steps of a tenth of stamina_max: with
    // 8000 the step is 800. The s item differs, since it gives a ratio.
    const double stamina = f.next(say_layout::selfStamina(ServerParam::instance().staminaMax()));
    const double body = AngleDeg::normalize(f.next(say_layout::SELF_BODY));
    Vector2D pos;
    pos.y = f.next(say_layout::SELF_Y);
    pos.x = f.next(say_layout::SELF_X);
    dlog.addText(Logger::SENSOR, "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f",
                 sender, pos.x, pos.y, body, stamina);
    // The sender is passed twice, first as the one who reported and then as the player the values
    // belong to.
    M_memory->setPlayer(sender, sender, pos, body, stamina, current);
    return LENGTH;
}

int TeammateMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "TeammateMessageParser", "Player", &value);
    if (frame != kGoOn) return frame;

    const BodyPlayer p = readBodyPlayer(value);
    dlog.addText(Logger::SENSOR, "TeammateMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", p.unum,
                 p.pos.x, p.pos.y, p.body);
    // The fifth argument is the place where the S item passes the stamina. A T item carries none,
    // and -1.0, which no real stamina can be, fills it.
    M_memory->setPlayer(sender, p.unum, p.pos, p.body, -1.0, current);
    return LENGTH;
}

int OpponentMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    std::int64_t value = 0;
    const int frame = readPacked<LENGTH>(msg, HEADER, "OpponentMessageParser", "Player", &value);
    if (frame != kGoOn) return frame;

    const BodyPlayer p = readBodyPlayer(value);
    dlog.addText(Logger::SENSOR, "OpponentMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", p.unum,
                 p.pos.x, p.pos.y, p.body);
    // The item says the opponent's own uniform number, while the memory counts both teams in one
    // row: 1 becomes 12, 3 becomes 14 and 11 becomes 22. The log line above still shows the number
    // as it was said.
    M_memory->setPlayer(sender, p.unum + 11, p.pos, p.body, -1.0, current);
    return LENGTH;
}

// Two codes follow the header: the ball in the codec's five-character form, then a player packed
// as one base-74 number. They are decoded separately, and a failure in either refuses the item.
int BallPlayerMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int n) {
        std::cerr << "BallPlayerMessageParser::parse()" << " Illegal message [" << msg << "] len = " << n
                  << std::endl;
    });
    if (frame != kGoOn) return frame;

    const AudioCodec& codec = AudioCodec::i();
    const std::string_view payload(msg + 1, LENGTH - 1);
    Vector2D ball_pos;
    Vector2D ball_vel;
    if (!codec.decodeStr5ToPosVel(payload.substr(0, 5), &ball_pos, &ball_vel)) {
        reportError([&] {
            std::cerr << "***ERROR*** BallPlayerMessageParser::parse()" << " Failed to decode ball [" << payload
                      << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "BallPlayerMessageParser: Failed to decode Ball Info [%.*s]",
                         size(payload), payload.data());
        });
        return -1;
    }
    // Starts right after the ball's five characters. Just this part goes into Fields, so the
    // player's radices are counted from 1 again.
    const std::string_view player = payload.substr(5);
    std::int64_t value = 0;
    if (!codec.decodeStrToInt64(player, &value)) {
        reportError([&] {
            std::cerr << "BallPlayerMessageParser::parse()" << " Failed to parse [" << player << "]" << std::endl;
            dlog.addText(Logger::SENSOR, "BallPlayerMessageParser: Failed to decode Player Info [%.*s]",
                         size(player), player.data());
        });
        return -1;
    }
    Fields f(value);
    const double body = AngleDeg::normalize(f.next(say_layout::BALL_PLAYER_BODY));
    Vector2D pos;
    pos.y = f.next(say_layout::BALL_PLAYER_Y);
    pos.x = f.next(say_layout::BALL_PLAYER_X);
    // Named unum but in the range 1 to 22, so it is stored without the shift that the O item gets.
    const int unum = f.nextNumber(say_layout::BALL_PLAYER_NUMBER);
    dlog.addText(Logger::SENSOR,
                 "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f) unum=%d  pos(%.1f %.1f) body %.1f",
                 ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, unum, pos.x, pos.y, body);
    // Both calls wait until the player part has decoded too, so a bad player does not leave the
    // ball behind on its own.
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    M_memory->setPlayer(sender, unum, pos, body, -1.0, current);
    return LENGTH;
}

// Reads one character as a ratio of stamina_max and stores the ratio itself; points are worked out
// for the log line alone.
int StaminaMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int) {
        std::cerr << "StaminaMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText(Logger::SENSOR, "StaminaMessageParser: Failed to decode Stamina Rate [%s]", msg);
    });
    if (frame != kGoOn) return frame;

    // A character outside the alphabet decodes to the codec's error value,
    // far above the accepted range.
    const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
    // The highest character stands for 73/73, that is 1, and the small margin above 1 keeps a
    // rounding error from refusing a player with full stamina.
    if (rate < 0.0 || 1.00001 < rate) {
        reportError([&] {
            std::cerr << "StaminaMessageParser::parser()" << " Failed to read stamina rate [" << msg[1] << "]"
                      << std::endl;
            dlog.addText(Logger::SENSOR, "StaminaMessageParser: Failed to decode Stamina Rate [%c]", msg[1]);
        });
        return -1;
    }
    // The parameters are looked up only for a line that is written.
    if (dlog.isEnabled(Logger::SENSOR)) {
        dlog.addText(Logger::SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f", rate,
                     rate * ServerParam::instance().staminaMax());
    }
    // Whoever reads this value has to multiply it by stamina_max to get points, unlike the stamina
    // of an S item, which is stored in points.
    M_memory->setStamina(sender, rate, current);
    return LENGTH;
}

// Like the stamina item, this stores the ratio as heard, where 0 means recover_min and not a
// recovery of 0.
int RecoveryMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current)
{
    const int frame = checkFrame(msg, HEADER, LENGTH, [&](int) {
        std::cerr << "RecoveryMessageParser::parse()" << " Illegal message [" << msg << "]" << std::endl;
        dlog.addText(Logger::SENSOR, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]", msg);
    });
    if (frame != kGoOn) return frame;

    const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
    if (rate == AudioCodec::ERROR_VALUE) {
        reportError([&] {
            std::cerr << "RecoveryMessageParser::parser()" << " Failed to read recovery rate [" << msg[1] << "]"
                      << std::endl;
            dlog.addText(Logger::SENSOR, "RecoveryMessageParser: Failed to decode Recovery Rate [%c]", msg[1]);
        });
        return -1;
    }
    if (dlog.isEnabled(Logger::SENSOR)) {
        const ServerParam& sp = ServerParam::instance();
        // Turns the ratio back into the server's scale: with recover_min 0.5 and recover_init 1, a
        // rate of 0.86 is shown as 0.5 * 0.86 + 0.5 = 0.93.
        dlog.addText(Logger::SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f", rate,
                     (sp.recoverInit() - sp.recoverMin()) * rate + sp.recoverMin());
    }
    M_memory->setRecovery(sender, rate, current);
    return LENGTH;
}

// Makes one parser of each of the twenty kinds, all holding the same memory, so what different
// items report ends up in one place. The parsers share ownership of it through the pointer.
std::vector<std::shared_ptr<SayMessageParser>> makeAllSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory)
{
    // The headers all differ, so at most one parser answers a given text with something other than
    // 0, and the order of this list does not decide which. A new kind of item is not heard through
    // this set until its parser is added here.
    return {
        std::make_shared<BallMessageParser>(memory),
        std::make_shared<PassMessageParser>(memory),
        std::make_shared<InterceptMessageParser>(memory),
        std::make_shared<GoalieMessageParser>(memory),
        std::make_shared<GoalieAndPlayerMessageParser>(memory),
        std::make_shared<OffsideLineMessageParser>(memory),
        std::make_shared<DefenseLineMessageParser>(memory),
        std::make_shared<WaitRequestMessageParser>(memory),
        std::make_shared<PassRequestMessageParser>(memory),
        std::make_shared<DribbleMessageParser>(memory),
        std::make_shared<BallGoalieMessageParser>(memory),
        std::make_shared<OnePlayerMessageParser>(memory),
        std::make_shared<TwoPlayerMessageParser>(memory),
        std::make_shared<ThreePlayerMessageParser>(memory),
        std::make_shared<SelfMessageParser>(memory),
        std::make_shared<TeammateMessageParser>(memory),
        std::make_shared<OpponentMessageParser>(memory),
        std::make_shared<BallPlayerMessageParser>(memory),
        std::make_shared<StaminaMessageParser>(memory),
        std::make_shared<RecoveryMessageParser>(memory),
    };
}

}  // namespace tolmo
