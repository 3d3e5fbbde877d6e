/*
 * Turns say items into the characters of a say command. Each encodeSayItem overload appends one
 * item, header first, to the caller's string and returns false, with the string as it was, when a
 * number is out of range or a codec call fails. Packed items go through a Packer, which builds one
 * integer field by field in the order the parsers take it apart; others use AudioCodec's own forms
 * or a single ratio character. Positions, directions and ratios are clamped or wrapped, while
 * player numbers are refused, since a clamped number would name another player.
 */
#include "tolmo/common/say_message_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "tolmo/common/audio_codec.h"
#include "tolmo/common/server_param.h"

namespace tolmo {

namespace {

using namespace say_layout;

// 74 to the power `digits`.
constexpr std::uint64_t digitsLimit(int digits)
{
    // Nine digits, the longest payload packed here, give about 6.65e16; 64 bits would overflow
    // from eleven digits on.
    std::uint64_t limit = 1;
    for (int k = 0; k < digits; ++k) limit *= AudioCodec::CHAR_SIZE;
    return limit;
}

// The product of the fields' radices.
constexpr std::uint64_t span(std::initializer_list<SayField> fields)
{
    std::uint64_t n = 1;
    for (const SayField& f : fields) n *= f.radix;
    return n;
}

// Every packed payload fits in its characters, so an encoder never fails
// on a value it has clamped.
static_assert(span({GOALIE_BODY, GOALIE_Y, GOALIE_X}) <= digitsLimit(GOALIE.length - 1), "g fits");
// A tight fit: about 12.00e12 combinations against 74^7, about 12.15e12. One more step in a
// coordinate's radix can be enough to break it.
static_assert(span({GOALIE_PLAYER_Y, GOALIE_PLAYER_X, GOALIE_PLAYER_NUMBER, GOALIE_BODY, GOALIE_Y, GOALIE_X})
                  <= digitsLimit(GOALIE_AND_PLAYER.length - 1),
              "e fits");
static_assert(span({DRIBBLE_COUNT, DRIBBLE_Y, DRIBBLE_X}) <= digitsLimit(DRIBBLE.length - 1), "D fits");
// Only the radices enter the product, so the speed 1.0 is a placeholder for a value known at run
// time.
static_assert(span({GOALIE_BODY, GOALIE_Y, BALL_GOALIE_GOALIE_X, ballGoalieVelocity(1.0), ballGoalieVelocity(1.0),
                    BALL_GOALIE_BALL_Y, BALL_GOALIE_BALL_X})
                  <= digitsLimit(BALL_GOALIE.length - 1),
              "G fits");
// This covers P and Q too: they pack the same three fields per player in three characters each,
// and 109 * 168 * 22 = 402864 is below 74^3 = 405224.
static_assert(span({PLAYER_Y, PLAYER_X, PLAYER_NUMBER, PLAYER_Y, PLAYER_X, PLAYER_NUMBER, PLAYER_Y, PLAYER_X,
                    PLAYER_NUMBER})
                  <= digitsLimit(THREE_PLAYERS.length - 1),
              "R fits");
static_assert(span({selfStamina(1.0), SELF_BODY, SELF_Y, SELF_X}) <= digitsLimit(SELF.length - 1), "S fits");
// O has the same fields and length as T, so this check holds for both.
static_assert(span({BODY_PLAYER_BODY, BODY_PLAYER_Y, BODY_PLAYER_X, BODY_PLAYER_UNUM}) <= digitsLimit(TEAMMATE.length - 1),
              "T fits");
static_assert(span({BALL_PLAYER_BODY, BALL_PLAYER_Y, BALL_PLAYER_X, BALL_PLAYER_NUMBER}) <= digitsLimit(4),
              "B's player fits");

// The index of `value` in `field`: the nearest (ties to even), a direction
// taken round the full turn first, then clamped to the field's indices; a
// NaN is index 0.
unsigned indexOf(const SayField& field, double value)
{
    // With GOALIE_BODY, 179.7 degrees gives 359.7, rounds to 360 and wraps to index 0, which
    // stands for -180. Rounding has to come before the wrap, or 360 would be clamped to 359
    // instead.
    double i = std::nearbyint((value - field.offset) / field.step);
    const double radix = field.radix;
    // An infinity skips the wrap, as fmod would turn it into a NaN; it is then clamped to the
    // first or last index.
    if (field.wraps && std::isfinite(i)) {
        i = std::fmod(i, radix);
        // fmod keeps the sign of its first argument: -190 degrees in one-degree steps gives -10,
        // which becomes 350, that is 170 degrees.
        if (i < 0.0) i += radix;
    }
    // Written as a negation so that a NaN, which fails every comparison, ends here too. Both
    // bounds must be settled before the cast, which is undefined for a value that does not fit.
    if (!(i > 0.0)) return 0;
    if (i > radix - 1.0) return field.radix - 1;
    return static_cast<unsigned>(i);
}

// Whether `n` is a whole-number field's value.
bool holds(const SayField& field, int n)
{
    const int first = static_cast<int>(field.offset);
    return first <= n && n < first + static_cast<int>(field.radix);
}

// `n` clamped to a whole-number field's values.
int clampTo(const SayField& field, int n)
{
    const int first = static_cast<int>(field.offset);
    const int last = first + static_cast<int>(field.radix) - 1;
    return n < first ? first : n > last ? last : n;
}

// A payload packed field by field, the least significant first, as the
// parsers take it apart.
class Packer {
public:
    Packer& put(const SayField& field, double value) { return putIndex(field, indexOf(field, value)); }
    // REQUIRES: holds(field, n).
    Packer& putNumber(const SayField& field, int n)
    {
        // A number below the field's first would turn into a huge unsigned index and spill into
        // the fields above, hence the precondition.
        return putIndex(field, static_cast<unsigned>(n - static_cast<int>(field.offset)));
    }
    // Takes x before y but packs y first, as the less significant of the two, which is the order
    // in the layouts.
    Packer& putPos(const SayField& x, const SayField& y, const Vector2D& pos) { return put(y, pos.y).put(x, pos.x); }

    // The payload as `digits` characters. The layouts fit (above).
    void appendTo(int digits, std::string& to) const
    {
        // The cast to a signed type keeps the value, because the payloads stay below 74^9, far
        // under the signed 64-bit limit.
        const bool ok = AudioCodec::i().encodeInt64ToStr(static_cast<std::int64_t>(M_value), digits, to);
        (void)ok;
    }

private:
    // Keeps M_value below M_weight as long as the index is below the field's radix; that is what
    // lets the parser split the fields again by modulo and division.
    Packer& putIndex(const SayField& field, unsigned index)
    {
        // A goalie with body 0 at (45, 0) has the indices 180, 200 and 80, so the payload is 180 +
        // 360 * 200 + 360 * 400 * 80 = 11592180.
        M_value += index * M_weight;
        M_weight *= field.radix;
        return *this;
    }

    std::uint64_t M_value = 0;
    std::uint64_t M_weight = 1;
};

// The goalie's fields as g, e and G pack them.
Packer& putGoalie(Packer& p, const SayField& x_field, const Vector2D& pos, double body)
{
    return p.put(GOALIE_BODY, body).put(GOALIE_Y, pos.y).put(x_field, pos.x);
}

Packer& putPlayer(Packer& p, const SaidPlayer& player)
{
    return p.putPos(PLAYER_X, PLAYER_Y, player.pos).putNumber(PLAYER_NUMBER, player.number);
}

// A ratio item's character: the value's ratio of the item's range, clamped
// to 0 to 1 (a NaN to 0).
void appendRatio(const SayItemFrame& frame, const SayRatio& range, double value, std::string& to)
{
    // An offside line at 31 gives (31 - 10) / 42 = 0.5.
    double ratio = (value - range.offset) / range.scale;
    if (!(ratio > 0.0)) ratio = 0.0;
    if (ratio > 1.0) ratio = 1.0;
    to += frame.header;
    to += AudioCodec::i().encodePercentageToChar(ratio);
}

void appendHeader(const SayItemFrame& frame, std::string& to)
{
    to += frame.header;
}

// Appends what `encode` writes after the header; on failure cuts it off
// again.
template <typename Encode>
bool appendWith(const SayItemFrame& frame, std::string& to, const Encode& encode)
{
    // The size is taken before the header goes in, so the cut removes the header along with
    // whatever a half-finished encode has written.
    const std::size_t size = to.size();
    to += frame.header;
    if (!encode()) {
        to.resize(size);
        return false;
    }
    return true;
}

constexpr SayRatio WHOLE_RATIO{1.0, 0.0};

}  // namespace

StaminaItem StaminaItem::fromStamina(double stamina, double stamina_max)
{
    StaminaItem item;
    item.ratio = stamina / stamina_max;
    return item;
}

RecoveryItem RecoveryItem::fromRecovery(double recovery, double recover_min, double recover_init)
{
    RecoveryItem item;
    // Recovery 0.75 between 0.5 and 1.0 gives 0.5. The two limits must differ; a result outside 0
    // to 1 is kept here and clamped only when encoded.
    item.ratio = (recovery - recover_min) / (recover_init - recover_min);
    return item;
}

bool encodeSayItem(const BallItem& item, std::string& to)
{
    return appendWith(BallItem::FRAME, to, [&] { return AudioCodec::i().encodePosVelToStr5(item.pos, item.vel, to); });
}

bool encodeSayItem(const PassItem& item, std::string& to)
{
    return appendWith(PassItem::FRAME, to, [&] {
        const AudioCodec& codec = AudioCodec::i();
        // The receiver must be written before the ball. If the second call fails, the characters
        // of the first are already in the string and appendWith removes them.
        return codec.encodeUnumPosToStr4(item.receiver, item.receive_pos, to)
               && codec.encodePosVelToStr5(item.ball_pos, item.ball_vel, to);
    });
}

bool encodeSayItem(const InterceptItem& item, std::string& to)
{
    if (item.number < INTERCEPT_NUMBER_MIN || INTERCEPT_NUMBER_MAX < item.number) {
        return false;
    }
    // Too many cycles are sent as 73, so a decoded 73 can also mean more.
    const int cycles = item.cycles < 0 ? 0 : item.cycles > INTERCEPT_CYCLES_MAX ? INTERCEPT_CYCLES_MAX : item.cycles;
    const AudioCodec& codec = AudioCodec::i();
    appendHeader(InterceptItem::FRAME, to);
    to += codec.intToChar(item.number);
    to += codec.intToChar(cycles);
    return true;
}

bool encodeSayItem(const GoalieItem& item, std::string& to)
{
    Packer p;
    putGoalie(p, GOALIE_X, item.pos, item.body);
    appendHeader(GoalieItem::FRAME, to);
    p.appendTo(GoalieItem::FRAME.length - 1, to);
    return true;
}

bool encodeSayItem(const GoalieAndPlayerItem& item, std::string& to)
{
    if (!holds(GOALIE_PLAYER_NUMBER, item.number)) {
        return false;
    }
    Packer p;
    p.putPos(GOALIE_PLAYER_X, GOALIE_PLAYER_Y, item.player_pos).putNumber(GOALIE_PLAYER_NUMBER, item.number);
    putGoalie(p, GOALIE_X, item.goalie_pos, item.goalie_body);
    appendHeader(GoalieAndPlayerItem::FRAME, to);
    p.appendTo(GoalieAndPlayerItem::FRAME.length - 1, to);
    return true;
}

bool encodeSayItem(const OffsideLineItem& item, std::string& to)
{
    appendRatio(OffsideLineItem::FRAME, OFFSIDE_LINE_X, item.x, to);
    return true;
}

bool encodeSayItem(const DefenseLineItem& item, std::string& to)
{
    appendRatio(DefenseLineItem::FRAME, DEFENSE_LINE_X, item.x, to);
    return true;
}

bool encodeSayItem(const WaitRequestItem&, std::string& to)
{
    appendHeader(WaitRequestItem::FRAME, to);
    return true;
}

bool encodeSayItem(const PassRequestItem& item, std::string& to)
{
    return appendWith(PassRequestItem::FRAME, to, [&] { return AudioCodec::i().encodePosToStr3(item.pos, to); });
}

bool encodeSayItem(const DribbleItem& item, std::string& to)
{
    Packer p;
    // The count is clamped where player numbers are refused: 15 is sent as 10. This also meets
    // putNumber's precondition.
    p.putNumber(DRIBBLE_COUNT, clampTo(DRIBBLE_COUNT, item.count)).putPos(DRIBBLE_X, DRIBBLE_Y, item.target);
    appendHeader(DribbleItem::FRAME, to);
    p.appendTo(DribbleItem::FRAME.length - 1, to);
    return true;
}

bool encodeSayItem(const BallGoalieItem& item, std::string& to)
{
    // The step depends on the server's ball speed limit, so both ends must use the same one. With
    // a limit of 3 the step is about 0.095, and a component of 3 is clamped to index 62, about
    // 2.905.
    const SayField velocity = ballGoalieVelocity(ServerParam::instance().ballSpeedMax());
    Packer p;
    putGoalie(p, BALL_GOALIE_GOALIE_X, item.goalie_pos, item.goalie_body)
        .put(velocity, item.ball_vel.y)
        .put(velocity, item.ball_vel.x)
        .putPos(BALL_GOALIE_BALL_X, BALL_GOALIE_BALL_Y, item.ball_pos);
    appendHeader(BallGoalieItem::FRAME, to);
    p.appendTo(BallGoalieItem::FRAME.length - 1, to);
    return true;
}

namespace {

// The players of P, Q and R: the coach stores the most significant first,
// so the last of `players` is packed first.
template <std::size_t N>
bool appendPlayers(const SayItemFrame& frame, const std::array<SaidPlayer, N>& players, std::string& to)
{
    // Every number is checked before anything is appended, so a refusal has nothing to undo.
    for (const SaidPlayer& player : players) {
        if (!holds(PLAYER_NUMBER, player.number)) {
            return false;
        }
    }
    Packer p;
    // Three players are packed as 2, 1, 0. Counting down to 1 and indexing with k - 1 avoids an
    // unsigned k passing below zero.
    for (std::size_t k = N; k > 0; --k) {
        putPlayer(p, players[k - 1]);
    }
    appendHeader(frame, to);
    p.appendTo(frame.length - 1, to);
    return true;
}

}  // namespace

bool encodeSayItem(const OnePlayerItem& item, std::string& to)
{
    return appendPlayers(OnePlayerItem::FRAME, std::array<SaidPlayer, 1>{item.player}, to);
}

bool encodeSayItem(const TwoPlayerItem& item, std::string& to)
{
    return appendPlayers(TwoPlayerItem::FRAME, item.players, to);
}

bool encodeSayItem(const ThreePlayerItem& item, std::string& to)
{
    return appendPlayers(ThreePlayerItem::FRAME, item.players, to);
}

bool encodeSayItem(const SelfItem& item, std::string& to)
{
    Packer p;
    // With a stamina_max of 8000 the step is 800, so a stamina of 4100 is sent as index 5 and read
    // back as 4000.
    p.put(selfStamina(ServerParam::instance().staminaMax()), item.stamina)
        .put(SELF_BODY, item.body)
        .putPos(SELF_X, SELF_Y, item.pos);
    appendHeader(SelfItem::FRAME, to);
    p.appendTo(SelfItem::FRAME.length - 1, to);
    return true;
}

namespace {

bool appendBodyPlayer(const SayItemFrame& frame, int unum, const Vector2D& pos, double body, std::string& to)
{
    if (!holds(BODY_PLAYER_UNUM, unum)) {
        return false;
    }
    Packer p;
    p.put(BODY_PLAYER_BODY, body).putPos(BODY_PLAYER_X, BODY_PLAYER_Y, pos).putNumber(BODY_PLAYER_UNUM, unum);
    appendHeader(frame, to);
    p.appendTo(frame.length - 1, to);
    return true;
}

}  // namespace

bool encodeSayItem(const TeammateItem& item, std::string& to)
{
    return appendBodyPlayer(TeammateItem::FRAME, item.unum, item.pos, item.body, to);
}

bool encodeSayItem(const OpponentItem& item, std::string& to)
{
    return appendBodyPlayer(OpponentItem::FRAME, item.unum, item.pos, item.body, to);
}

bool encodeSayItem(const BallPlayerItem& item, std::string& to)
{
    // putNumber relies on this check; the lambda below can then fail only through the ball.
    if (!holds(BALL_PLAYER_NUMBER, item.number)) {
        return false;
    }
    return appendWith(BallPlayerItem::FRAME, to, [&] {
        if (!AudioCodec::i().encodePosVelToStr5(item.ball_pos, item.ball_vel, to)) {
            return false;
        }
        Packer p;
        p.put(BALL_PLAYER_BODY, item.player_body)
            .putPos(BALL_PLAYER_X, BALL_PLAYER_Y, item.player_pos)
            .putNumber(BALL_PLAYER_NUMBER, item.number);
        // The 6 is the header plus the ball's five characters, leaving the four that the
        // static_assert on B checks.
        p.appendTo(BallPlayerItem::FRAME.length - 6, to);
        return true;
    });
}

bool encodeSayItem(const StaminaItem& item, std::string& to)
{
    appendRatio(StaminaItem::FRAME, WHOLE_RATIO, item.ratio, to);
    return true;
}

bool encodeSayItem(const RecoveryItem& item, std::string& to)
{
    appendRatio(RecoveryItem::FRAME, WHOLE_RATIO, item.ratio, to);
    return true;
}

// A negative size is raised to 0 before the cast, which would otherwise turn it into an enormous
// limit.
SayMessageBuilder::SayMessageBuilder()
    : SayMessageBuilder(static_cast<std::size_t>(std::max(0, ServerParam::instance().sayMsgSize())))
{
}

SayMessageBuilder::SayMessageBuilder(std::size_t max_length) : M_max_length(max_length) {}

std::string SayMessageBuilder::command() const
{
    return "(say \"" + M_text + "\")";
}

}  // namespace tolmo
