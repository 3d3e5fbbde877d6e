/*
 * Turns named items with text values into the characters of a say message, and wraps such a
 * message in a hear message. The table FORMS drives the work: readSayItem finds an item there by
 * name and checks its values against their ranges, then encodeSayItems finds it again by header
 * and passes the values to the matching library encoder. Between the two steps a SayItem holds
 * only the header and plain numbers, so the order of the values is the sole link between the table
 * and the encoders. Encoding also changes the shared ServerParam singleton, which keeps its new
 * ball speed afterwards.
 */
#include "tools/sim_server/say_items.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "tolmo/common/say_message_builder.h"
#include "tolmo/common/server_param.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {
namespace sim {

namespace {

// Marks a range without limits. readSayItem tests a range's minimum for being finite to choose the
// wording of its error.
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

// Both ends belong to the range, so 52.5 is a valid X.
struct Range {
    double min;
    double max;
    bool whole;
};

// The range for each kind of value, applied when a scenario is read. VEL has no limits here
// because ball_speed_max is not known until encodeSayItems is called.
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

// Describes one item for reading, error messages and measuring. `usage` must have one word for
// each entry of `values`, in the same order, or an error would name the wrong value.
struct Form {
    const char* name;
    char header;
    // The characters that sayItemLength counts for the item, whatever its values are.
    int length;
    const char* usage;  // the names of the values, separated by blanks
    std::vector<Value> values;
};

using V = Value;

// The order of the kinds must agree with the indexes used in appendItem. For ball_player, BODY is
// the eighth kind and is read there as v[7]. A new item needs an entry here and a case there;
// without the case, it could be read but encoding would return false.
const Form FORMS[] = {
    {"ball", BallItem::FRAME.header, BallItem::FRAME.length, "X Y VX VY", {V::X, V::Y, V::VEL, V::VEL}},
    {"pass", PassItem::FRAME.header, PassItem::FRAME.length, "UNUM X Y BX BY BVX BVY",
     {V::UNUM, V::X, V::Y, V::X, V::Y, V::VEL, V::VEL}},
    {"intercept", InterceptItem::FRAME.header, InterceptItem::FRAME.length, "NUMBER CYCLES",
     {V::NUMBER, V::CYCLES}},
    {"goalie", GoalieItem::FRAME.header, GoalieItem::FRAME.length, "GX GY BODY",
     {V::GOALIE_X, V::GOALIE_Y, V::BODY}},
    {"goalie_player", GoalieAndPlayerItem::FRAME.header, GoalieAndPlayerItem::FRAME.length,
     "GX GY BODY NUMBER X Y", {V::GOALIE_X, V::GOALIE_Y, V::BODY, V::NUMBER, V::X, V::Y}},
    {"offside_line", OffsideLineItem::FRAME.header, OffsideLineItem::FRAME.length, "X", {V::OFFSIDE_X}},
    {"defense_line", DefenseLineItem::FRAME.header, DefenseLineItem::FRAME.length, "X", {V::DEFENSE_X}},
    {"wait", WaitRequestItem::FRAME.header, WaitRequestItem::FRAME.length, "", {}},
    {"pass_request", PassRequestItem::FRAME.header, PassRequestItem::FRAME.length, "X Y", {V::X, V::Y}},
    {"dribble", DribbleItem::FRAME.header, DribbleItem::FRAME.length, "X Y COUNT", {V::X, V::Y, V::COUNT}},
    {"ball_goalie", BallGoalieItem::FRAME.header, BallGoalieItem::FRAME.length, "X Y VX VY GX GY BODY",
     {V::X, V::Y, V::VEL, V::VEL, V::GOALIE_X, V::GOALIE_Y, V::BODY}},
    {"player", OnePlayerItem::FRAME.header, OnePlayerItem::FRAME.length, "NUMBER X Y",
     {V::NUMBER, V::X, V::Y}},
    {"two_players", TwoPlayerItem::FRAME.header, TwoPlayerItem::FRAME.length, "NUMBER X Y NUMBER X Y",
     {V::NUMBER, V::X, V::Y, V::NUMBER, V::X, V::Y}},
    {"three_players", ThreePlayerItem::FRAME.header, ThreePlayerItem::FRAME.length,
     "NUMBER X Y NUMBER X Y NUMBER X Y",
     {V::NUMBER, V::X, V::Y, V::NUMBER, V::X, V::Y, V::NUMBER, V::X, V::Y}},
    {"self", SelfItem::FRAME.header, SelfItem::FRAME.length, "X Y BODY STAMINA",
     {V::X, V::Y, V::BODY, V::RATIO}},
    {"teammate", TeammateItem::FRAME.header, TeammateItem::FRAME.length, "UNUM X Y BODY",
     {V::UNUM, V::X, V::Y, V::BODY}},
    {"opponent", OpponentItem::FRAME.header, OpponentItem::FRAME.length, "UNUM X Y BODY",
     {V::UNUM, V::X, V::Y, V::BODY}},
    {"ball_player", BallPlayerItem::FRAME.header, BallPlayerItem::FRAME.length, "X Y VX VY NUMBER PX PY BODY",
     {V::X, V::Y, V::VEL, V::VEL, V::NUMBER, V::X, V::Y, V::BODY}},
    {"stamina", StaminaItem::FRAME.header, StaminaItem::FRAME.length, "RATIO", {V::RATIO}},
    {"recovery", RecoveryItem::FRAME.header, RecoveryItem::FRAME.length, "RATIO", {V::RATIO}},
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

// At most one entry can match: appendItem uses the same headers as case labels, and a switch
// cannot hold two equal labels.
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
    // Drops one leading word for each step of k. With "GX GY BODY" and k = 2, it removes "GX " and
    // "GY " and returns "BODY"; no blank is left then, so substr runs to the end. A k past the
    // last word gives an empty view.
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

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// the exact comparison in useBallSpeedMax can hold. The text does not depend on the locale, and 32
// characters are enough for any double.
std::string numberText(double v)
{
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, result.ptr);
}

// The codec packs velocities within +-ball_speed_max of the ServerParam
// singleton: give it the game's value.
bool useBallSpeedMax(double ball_speed_max)
{
    ServerParam& sp = ServerParam::instance();
    // Skips the parse when the singleton already holds the value, as it does on repeated calls
    // with one speed.
    if (sp.ballSpeedMax() == ball_speed_max) {
        return true;
    }
    const std::string message = "(server_param (ball_speed_max " + numberText(ball_speed_max) + "))";
    // Reads the value back after parsing, so a message that was accepted without giving this exact
    // speed still counts as a failure.
    return sp.parse(message.c_str(), 14.0) && sp.ballSpeedMax() == ball_speed_max;
}

// The item's values, in the order a scenario writes them, encoded by the
// library's encoder of the item.
bool appendItem(const SayItem& item, std::string* out)
{
    // The helpers below index `v` without a bounds check, so the caller must first make sure that
    // the item has as many values as its form. pos(k) takes two values and player(k) takes three:
    // for two_players, player(3) reads v[3] as the number and v[4], v[5] as the position.
    const std::vector<double>& v = item.values;
    auto pos = [&v](std::size_t k) { return Vector2D(v[k], v[k + 1]); };
    // The cast would cut off a fraction, but readSayItem lets only whole numbers through for the
    // kinds read this way.
    auto number = [&v](std::size_t k) { return static_cast<int>(v[k]); };
    auto player = [&](std::size_t k) { return SaidPlayer{number(k), pos(k + 1)}; };
    std::string& to = *out;
    switch (item.header) {
    case BallItem::FRAME.header:
        return encodeSayItem(BallItem{pos(0), pos(2)}, to);
    case PassItem::FRAME.header:
        return encodeSayItem(PassItem{number(0), pos(1), pos(3), pos(5)}, to);
    case InterceptItem::FRAME.header:
        return encodeSayItem(InterceptItem{number(0), number(1)}, to);
    case GoalieItem::FRAME.header:
        return encodeSayItem(GoalieItem{pos(0), v[2]}, to);
    case GoalieAndPlayerItem::FRAME.header:
        return encodeSayItem(GoalieAndPlayerItem{pos(0), v[2], number(3), pos(4)}, to);
    case OffsideLineItem::FRAME.header:
        return encodeSayItem(OffsideLineItem{v[0]}, to);
    case DefenseLineItem::FRAME.header:
        return encodeSayItem(DefenseLineItem{v[0]}, to);
    case WaitRequestItem::FRAME.header:
        return encodeSayItem(WaitRequestItem{}, to);
    case PassRequestItem::FRAME.header:
        return encodeSayItem(PassRequestItem{pos(0)}, to);
    case DribbleItem::FRAME.header:
        return encodeSayItem(DribbleItem{pos(0), number(2)}, to);
    case BallGoalieItem::FRAME.header:
        return encodeSayItem(BallGoalieItem{pos(0), pos(2), pos(4), v[6]}, to);
    case OnePlayerItem::FRAME.header:
        return encodeSayItem(OnePlayerItem{player(0)}, to);
    case TwoPlayerItem::FRAME.header:
        return encodeSayItem(TwoPlayerItem{{player(0), player(3)}}, to);
    case ThreePlayerItem::FRAME.header:
        return encodeSayItem(ThreePlayerItem{{player(0), player(3), player(6)}}, to);
    case SelfItem::FRAME.header:
        // A scenario gives the stamina as a ratio of stamina_max.
        return encodeSayItem(SelfItem{pos(0), v[2], v[3] * ServerParam::instance().staminaMax()}, to);
    case TeammateItem::FRAME.header:
        return encodeSayItem(TeammateItem{number(0), pos(1), v[3]}, to);
    case OpponentItem::FRAME.header:
        return encodeSayItem(OpponentItem{number(0), pos(1), v[3]}, to);
    case BallPlayerItem::FRAME.header:
        return encodeSayItem(BallPlayerItem{pos(0), pos(2), number(4), pos(5), v[7]}, to);
    case StaminaItem::FRAME.header:
        return encodeSayItem(StaminaItem{v[0]}, to);
    case RecoveryItem::FRAME.header:
        return encodeSayItem(RecoveryItem{v[0]}, to);
    // Reached for a header that belongs to no item; nothing has been appended then.
    default:
        return false;
    }
}

}  // namespace

int sayItemValueCount(std::string_view name)
{
    const Form* form = findForm(name);
    // An item without values, such as "wait", gives 0, so callers must test for a negative result
    // and not for zero.
    return form != nullptr ? static_cast<int>(form->values.size()) : -1;
}

bool readSayItem(std::string_view name, const std::vector<std::string>& values, SayItem* item, std::string* error)
{
    const Form* form = findForm(name);
    if (form == nullptr || form->values.size() != values.size()) {
        *error = "\"" + std::string(name) + "\" is not a say item";
        return false;
    }
    // Values are collected in a local item, so `*item` stays unchanged when any of them is
    // refused.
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
        // The whole text must be used up: "1.5x" is refused because parsing stops at the x.
        // from_chars also takes "inf" and "nan", which the isfinite test turns away, and it
        // accepts no leading plus sign, so "+5" fails.
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(v)) {
            *error = what + "\"" + text + "\" is not a number";
            return false;
        }
        // For a UNUM, 11 passes, 12 is out of range, and 7.5 is refused because its floor is 7.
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
    // Raw text counts one for each of its bytes; an item counts its fixed length, and an unknown
    // header counts 0.
    if (item.header == 0) {
        return item.text.size();
    }
    const Form* form = findForm(item.header);
    return form != nullptr ? static_cast<std::size_t>(form->length) : 0;
}

bool encodeSayItems(const std::vector<SayItem>& items, double ball_speed_max, std::string* text)
{
    // Must precede the encoding loop. The new speed stays in the singleton even when an item fails
    // later.
    if (!useBallSpeedMax(ball_speed_max)) {
        return false;
    }
    // Gathers the pieces apart from `*text`, which is therefore left as it was on failure.
    std::string out;
    for (const SayItem& item : items) {
        if (item.header == 0) {
            out += item.text;
            continue;
        }
        const Form* form = findForm(item.header);
        // The count is tested before appendItem runs because that function indexes the values
        // unchecked.
        if (form == nullptr || item.values.size() != form->values.size()
            || !appendItem(item, &out)) {
            return false;
        }
    }
    *text = std::move(out);
    return true;
}

// Builds, for cycle 120, team Blue, number 1 and the quoted text abc: (hear 120 (p "Blue" 1
// goalie) "abc"). The text goes in as it is, without escaping, so a double quote inside it would
// end the quoted part early.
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
