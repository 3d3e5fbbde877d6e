#include "tools/sim_server/say_items.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <system_error>

#include "tolmo/common/audio_codec.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/common/server_param.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {
namespace sim {

namespace {

constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();

// What a value means, and so the range it must lie in.
enum class Value {
    X,          // a field x coordinate
    Y,          // a field y coordinate
    VEL,        // a velocity component (clamped to +-ball_speed_max)
    BODY,       // a direction in degrees
    RATIO,      // 0 to 1
    UNUM,       // a uniform number of the speaker's team
    NUMBER,     // 1 to 11 the speaker's team, 12 to 22 the other team's 1 to 11
    CYCLES,     // an intercept's cycle count
    COUNT,      // a dribble's dash count
    OFFSIDE_X,  // the offside line
    DEFENSE_X,  // the defense line
    GOALIE_X,   // the opponent goalie's x
    GOALIE_Y,   // the opponent goalie's y
};

struct Range {
    double min;
    double max;
    bool whole;
};

Range rangeOf(Value v)
{
    switch (v) {
    case Value::X: return {-52.5, 52.5, false};
    case Value::Y: return {-34.0, 34.0, false};
    case Value::VEL: return {-UNBOUNDED, UNBOUNDED, false};
    case Value::BODY: return {-180.0, 180.0, false};
    case Value::RATIO: return {0.0, 1.0, false};
    case Value::UNUM: return {1.0, 11.0, true};
    case Value::NUMBER: return {1.0, 22.0, true};
    case Value::CYCLES: return {0.0, 73.0, true};
    case Value::COUNT: return {1.0, 10.0, true};
    case Value::OFFSIDE_X: return {10.0, 52.0, false};
    case Value::DEFENSE_X: return {-52.0, -10.0, false};
    case Value::GOALIE_X: return {36.5, 52.5, false};
    case Value::GOALIE_Y: return {-20.0, 20.0, false};
    }
    return {0.0, 0.0, false};
}

struct Form {
    const char* name;
    char header;
    int length;
    const char* usage;  // the names of the values, separated by blanks
    std::vector<Value> values;
};

using V = Value;

const Form FORMS[] = {
    {"ball", BallMessageParser::HEADER, BallMessageParser::LENGTH, "X Y VX VY", {V::X, V::Y, V::VEL, V::VEL}},
    {"pass", PassMessageParser::HEADER, PassMessageParser::LENGTH, "UNUM X Y BX BY BVX BVY",
     {V::UNUM, V::X, V::Y, V::X, V::Y, V::VEL, V::VEL}},
    {"intercept", InterceptMessageParser::HEADER, InterceptMessageParser::LENGTH, "NUMBER CYCLES",
     {V::NUMBER, V::CYCLES}},
    {"goalie", GoalieMessageParser::HEADER, GoalieMessageParser::LENGTH, "GX GY BODY",
     {V::GOALIE_X, V::GOALIE_Y, V::BODY}},
    {"goalie_player", GoalieAndPlayerMessageParser::HEADER, GoalieAndPlayerMessageParser::LENGTH,
     "GX GY BODY NUMBER X Y", {V::GOALIE_X, V::GOALIE_Y, V::BODY, V::NUMBER, V::X, V::Y}},
    {"offside_line", OffsideLineMessageParser::HEADER, OffsideLineMessageParser::LENGTH, "X", {V::OFFSIDE_X}},
    {"defense_line", DefenseLineMessageParser::HEADER, DefenseLineMessageParser::LENGTH, "X", {V::DEFENSE_X}},
    {"wait", WaitRequestMessageParser::HEADER, WaitRequestMessageParser::LENGTH, "", {}},
    {"pass_request", PassRequestMessageParser::HEADER, PassRequestMessageParser::LENGTH, "X Y", {V::X, V::Y}},
    {"dribble", DribbleMessageParser::HEADER, DribbleMessageParser::LENGTH, "X Y COUNT", {V::X, V::Y, V::COUNT}},
    {"ball_goalie", BallGoalieMessageParser::HEADER, BallGoalieMessageParser::LENGTH, "X Y VX VY GX GY BODY",
     {V::X, V::Y, V::VEL, V::VEL, V::GOALIE_X, V::GOALIE_Y, V::BODY}},
    {"player", OnePlayerMessageParser::HEADER, OnePlayerMessageParser::LENGTH, "NUMBER X Y",
     {V::NUMBER, V::X, V::Y}},
    {"two_players", TwoPlayerMessageParser::HEADER, TwoPlayerMessageParser::LENGTH, "NUMBER X Y NUMBER X Y",
     {V::NUMBER, V::X, V::Y, V::NUMBER, V::X, V::Y}},
    {"three_players", ThreePlayerMessageParser::HEADER, ThreePlayerMessageParser::LENGTH,
     "NUMBER X Y NUMBER X Y NUMBER X Y",
     {V::NUMBER, V::X, V::Y, V::NUMBER, V::X, V::Y, V::NUMBER, V::X, V::Y}},
    {"self", SelfMessageParser::HEADER, SelfMessageParser::LENGTH, "X Y BODY STAMINA",
     {V::X, V::Y, V::BODY, V::RATIO}},
    {"teammate", TeammateMessageParser::HEADER, TeammateMessageParser::LENGTH, "UNUM X Y BODY",
     {V::UNUM, V::X, V::Y, V::BODY}},
    {"opponent", OpponentMessageParser::HEADER, OpponentMessageParser::LENGTH, "UNUM X Y BODY",
     {V::UNUM, V::X, V::Y, V::BODY}},
    {"ball_player", BallPlayerMessageParser::HEADER, BallPlayerMessageParser::LENGTH, "X Y VX VY NUMBER PX PY BODY",
     {V::X, V::Y, V::VEL, V::VEL, V::NUMBER, V::X, V::Y, V::BODY}},
    {"stamina", StaminaMessageParser::HEADER, StaminaMessageParser::LENGTH, "RATIO", {V::RATIO}},
    {"recovery", RecoveryMessageParser::HEADER, RecoveryMessageParser::LENGTH, "RATIO", {V::RATIO}},
};

const Form* findForm(std::string_view name)
{
    for (const Form& form : FORMS) {
        if (name == form.name) {
            return &form;
        }
    }
    return nullptr;
}

const Form* findForm(char header)
{
    for (const Form& form : FORMS) {
        if (header == form.header) {
            return &form;
        }
    }
    return nullptr;
}

// The k-th word of `usage`.
std::string_view valueName(const char* usage, std::size_t k)
{
    std::string_view rest(usage);
    for (;;) {
        const std::size_t blank = rest.find(' ');
        if (k == 0) {
            return rest.substr(0, blank);
        }
        if (blank == std::string_view::npos) {
            return {};
        }
        rest.remove_prefix(blank + 1);
        --k;
    }
}

std::string numberText(double v)
{
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, result.ptr);
}

// One field of a mixed-radix number: its index is round((value - offset) /
// step), clamped to 0 .. radix - 1; a direction wraps (180 is -180).
struct Field {
    double value;
    int radix;
    double step;
    double offset;
    bool wrap = false;
};

// Packs the fields, the most significant first, into `len` characters.
bool appendPacked(std::initializer_list<Field> fields, int len, std::string* out)
{
    std::int64_t v = 0;
    for (const Field& f : fields) {
        double i = std::nearbyint((f.value - f.offset) / f.step);
        if (f.wrap && i >= f.radix) {
            i -= f.radix;
        }
        if (!(i >= 0.0)) {
            i = 0.0;  // NaN too
        } else if (i > f.radix - 1) {
            i = f.radix - 1;
        }
        v = v * f.radix + static_cast<std::int64_t>(i);
    }
    return AudioCodec::i().encodeInt64ToStr(v, len, *out);
}

Field body(double degrees, int radix, double step)
{
    return Field{degrees, radix, step, -180.0, true};
}

// A ratio of the form's range as one percentage character.
void appendRatio(double ratio, std::string* out)
{
    ratio = ratio < 0.0 ? 0.0 : ratio > 1.0 ? 1.0 : ratio;
    *out += AudioCodec::i().encodePercentageToChar(ratio);
}

// The codec packs velocities within +-ball_speed_max of the ServerParam
// singleton: give it the game's value.
bool useBallSpeedMax(double ball_speed_max)
{
    ServerParam& sp = ServerParam::instance();
    if (sp.ballSpeedMax() == ball_speed_max) {
        return true;
    }
    const std::string message = "(server_param (ball_speed_max " + numberText(ball_speed_max) + "))";
    return sp.parse(message.c_str(), 14.0) && sp.ballSpeedMax() == ball_speed_max;
}

bool appendItem(const SayItem& item, double ball_speed_max, std::string* out)
{
    const AudioCodec& codec = AudioCodec::i();
    const std::vector<double>& v = item.values;
    const double m = ball_speed_max;
    const double vel_step = 2.0 * m / 63.0;
    *out += item.header;
    switch (item.header) {
    case BallMessageParser::HEADER:
        return codec.encodePosVelToStr5(Vector2D(v[0], v[1]), Vector2D(v[2], v[3]), *out);
    case PassMessageParser::HEADER:
        return codec.encodeUnumPosToStr4(static_cast<int>(v[0]), Vector2D(v[1], v[2]), *out)
               && codec.encodePosVelToStr5(Vector2D(v[3], v[4]), Vector2D(v[5], v[6]), *out);
    case InterceptMessageParser::HEADER:
        *out += codec.intToChar(static_cast<int>(v[0]));
        *out += codec.intToChar(static_cast<int>(v[1]));
        return true;
    case GoalieMessageParser::HEADER:
        return appendPacked({{v[0], 160, 0.1, 37.0}, {v[1], 400, 0.1, -20.0}, body(v[2], 360, 1.0)}, 4, out);
    case GoalieAndPlayerMessageParser::HEADER:
        return appendPacked({{v[0], 160, 0.1, 37.0}, {v[1], 400, 0.1, -20.0}, body(v[2], 360, 1.0),
                             {v[3], 22, 1.0, 1.0}, {v[4], 191, 0.555, -52.5}, {v[5], 124, 0.555, -34.0}},
                            7, out);
    case OffsideLineMessageParser::HEADER:
        appendRatio((v[0] - 10.0) / 42.0, out);
        return true;
    case DefenseLineMessageParser::HEADER:
        appendRatio((v[0] + 52.0) / 42.0, out);
        return true;
    case WaitRequestMessageParser::HEADER:
        return true;
    case PassRequestMessageParser::HEADER:
        return codec.encodePosToStr3(Vector2D(v[0], v[1]), *out);
    case DribbleMessageParser::HEADER:
        return appendPacked({{v[0], 211, 0.5, -52.5}, {v[1], 136, 0.5, -34.0}, {v[2], 10, 1.0, 1.0}}, 3, out);
    case BallGoalieMessageParser::HEADER:
        return appendPacked({{v[0], 1050, 0.1, -52.5}, {v[1], 680, 0.1, -34.0}, {v[2], 63, vel_step, -m},
                             {v[3], 63, vel_step, -m}, {v[4], 160, 0.1, 36.5}, {v[5], 400, 0.1, -20.0},
                             body(v[6], 360, 1.0)},
                            9, out);
    case OnePlayerMessageParser::HEADER:
        return appendPacked({{v[0], 22, 1.0, 1.0}, {v[1], 168, 0.63, -52.5}, {v[2], 109, 0.63, -34.0}}, 3, out);
    case TwoPlayerMessageParser::HEADER:
        return appendPacked({{v[0], 22, 1.0, 1.0}, {v[1], 168, 0.63, -52.5}, {v[2], 109, 0.63, -34.0},
                             {v[3], 22, 1.0, 1.0}, {v[4], 168, 0.63, -52.5}, {v[5], 109, 0.63, -34.0}},
                            6, out);
    case ThreePlayerMessageParser::HEADER:
        return appendPacked({{v[0], 22, 1.0, 1.0}, {v[1], 168, 0.63, -52.5}, {v[2], 109, 0.63, -34.0},
                             {v[3], 22, 1.0, 1.0}, {v[4], 168, 0.63, -52.5}, {v[5], 109, 0.63, -34.0},
                             {v[6], 22, 1.0, 1.0}, {v[7], 168, 0.63, -52.5}, {v[8], 109, 0.63, -34.0}},
                            9, out);
    case SelfMessageParser::HEADER:
        return appendPacked({{v[0], 264, 0.4, -52.5}, {v[1], 171, 0.4, -34.0}, body(v[2], 60, 6.0),
                             {v[3], 11, 0.1, 0.0}},
                            4, out);
    case TeammateMessageParser::HEADER:
    case OpponentMessageParser::HEADER:
        return appendPacked({{v[0], 11, 1.0, 1.0}, {v[1], 151, 0.7, -52.5}, {v[2], 98, 0.7, -34.0},
                             body(v[3], 180, 2.0)},
                            4, out);
    case BallPlayerMessageParser::HEADER:
        return codec.encodePosVelToStr5(Vector2D(v[0], v[1]), Vector2D(v[2], v[3]), *out)
               && appendPacked({{v[4], 22, 1.0, 1.0}, {v[5], 106, 1.0, -52.5}, {v[6], 69, 1.0, -34.0},
                                body(v[7], 180, 2.0)},
                               4, out);
    case StaminaMessageParser::HEADER:
    case RecoveryMessageParser::HEADER:
        appendRatio(v[0], out);
        return true;
    default:
        return false;
    }
}

}  // namespace

int sayItemValueCount(std::string_view name)
{
    const Form* form = findForm(name);
    return form != nullptr ? static_cast<int>(form->values.size()) : -1;
}

bool readSayItem(std::string_view name, const std::vector<std::string>& values, SayItem* item, std::string* error)
{
    const Form* form = findForm(name);
    if (form == nullptr || form->values.size() != values.size()) {
        *error = "\"" + std::string(name) + "\" is not a say item";
        return false;
    }
    SayItem result;
    result.header = form->header;
    std::size_t k = 0;
    for (const Value kind : form->values) {
        const std::string& text = values[k];
        const Range range = rangeOf(kind);
        const std::string what = std::string(name) + " " + std::string(valueName(form->usage, k)) + ": ";
        double v = 0.0;
        const char* end = text.data() + text.size();
        const auto parsed = std::from_chars(text.data(), end, v);
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(v)) {
            *error = what + "\"" + text + "\" is not a number";
            return false;
        }
        if (v < range.min || v > range.max || (range.whole && v != std::floor(v))) {
            *error = what + text + " is not " + (range.whole ? "a whole number " : "");
            *error += std::isfinite(range.min) ? "from " + numberText(range.min) + " to " + numberText(range.max)
                                               : "finite";
            return false;
        }
        result.values.push_back(v);
        ++k;
    }
    *item = std::move(result);
    return true;
}

std::size_t sayItemLength(const SayItem& item)
{
    if (item.header == 0) {
        return item.text.size();
    }
    const Form* form = findForm(item.header);
    return form != nullptr ? static_cast<std::size_t>(form->length) : 0;
}

bool encodeSayItems(const std::vector<SayItem>& items, double ball_speed_max, std::string* text)
{
    if (!useBallSpeedMax(ball_speed_max)) {
        return false;
    }
    std::string out;
    for (const SayItem& item : items) {
        if (item.header == 0) {
            out += item.text;
            continue;
        }
        const Form* form = findForm(item.header);
        if (form == nullptr || item.values.size() != form->values.size()
            || !appendItem(item, ball_speed_max, &out)) {
            return false;
        }
    }
    *text = std::move(out);
    return true;
}

std::string playerHearMessage(long cycle, const std::string& team, int unum, const std::string& text, bool quoted)
{
    std::string msg = "(hear " + std::to_string(cycle) + " (p \"" + team + "\" " + std::to_string(unum);
    if (unum == 1) {
        msg += " goalie";
    }
    msg += ") ";
    if (quoted) {
        msg += '"' + text + '"';
    } else {
        msg += text;
    }
    msg += ')';
    return msg;
}

}  // namespace sim
}  // namespace tolmo
