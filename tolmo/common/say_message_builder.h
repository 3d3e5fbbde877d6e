// The players' side of the say items: the values of each of the twenty
// items that the coach's parsers (say_message_parser.h) decode, the encoder
// of each, and SayMessageBuilder, which puts several items into one message
// within the server's say length. A team's player programs link this to say
// what the coach hears, for example its recovery:
//
//   tolmo::SayMessageBuilder say;  // say_msg_size characters at most
//   if (say.add(tolmo::RecoveryItem::fromRecovery(0.93, 0.5, 1.0))) send(say.command());
//
// Each encoder is the exact inverse of its parser: the parser decodes what
// the encoder wrote to the item's resolution, and encoding what a parser
// decoded gives its text back, for every text an encoder can write (the
// parsers take a few more, such as a pass to number 0 or a packed value
// past the last field's radix, which no encoder writes). Both read the
// layouts of say_item_layout.h.
// Like the parsers, the ball's velocity (AudioCodec's 5-character form and
// the G item) and the S item's stamina follow ball_speed_max and
// stamina_max of ServerParam::instance(); a player fills it from the
// server's (server_param ...) message.
#ifndef TOLMO_COMMON_SAY_MESSAGE_BUILDER_H
#define TOLMO_COMMON_SAY_MESSAGE_BUILDER_H

#include <array>
#include <cstddef>
#include <string>

#include "tolmo/common/say_item_layout.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

// The values of each item, in the units its parser stores. "number" is a
// player number 1 to 22 (1 to 11 our team, 12 to 22 the opponents 1 to 11),
// "unum" a uniform number 1 to 11. Positions are field coordinates in
// metres, velocities metres per cycle, directions degrees.

// b: ball position and velocity.
struct BallItem {
    static constexpr SayItemFrame FRAME = say_layout::BALL;
    Vector2D pos;
    Vector2D vel;
};

// p: a pass: the receiver (a uniform number 1 to 11), where he receives
// it, and the ball.
struct PassItem {
    static constexpr SayItemFrame FRAME = say_layout::PASS;
    int receiver = 0;
    Vector2D receive_pos;
    Vector2D ball_pos;
    Vector2D ball_vel;
};

// i: who reaches the ball first (number 1 to 22) and in how many cycles
// (0 to 73; more is said as 73).
struct InterceptItem {
    static constexpr SayItemFrame FRAME = say_layout::INTERCEPT;
    int number = 0;
    int cycles = 0;
};

// g: the opponent goalie (x 37 to 52.9, y -20 to 19.9).
struct GoalieItem {
    static constexpr SayItemFrame FRAME = say_layout::GOALIE;
    Vector2D pos;
    double body = 0.0;
};

// e: the opponent goalie and a player (number 1 to 22) without body.
struct GoalieAndPlayerItem {
    static constexpr SayItemFrame FRAME = say_layout::GOALIE_AND_PLAYER;
    Vector2D goalie_pos;
    double goalie_body = 0.0;
    int number = 0;
    Vector2D player_pos;
};

// o: the offside line, x from 10 to 52.
struct OffsideLineItem {
    static constexpr SayItemFrame FRAME = say_layout::OFFSIDE_LINE;
    double x = 0.0;
};

// d: our defense line, x from -52 to -10.
struct DefenseLineItem {
    static constexpr SayItemFrame FRAME = say_layout::DEFENSE_LINE;
    double x = 0.0;
};

// w: a wait request.
struct WaitRequestItem {
    static constexpr SayItemFrame FRAME = say_layout::WAIT_REQUEST;
};

// h: a requested pass position.
struct PassRequestItem {
    static constexpr SayItemFrame FRAME = say_layout::PASS_REQUEST;
    Vector2D pos;
};

// D: a dribble target and its count of dashes (1 to 10; beyond, the
// nearest).
struct DribbleItem {
    static constexpr SayItemFrame FRAME = say_layout::DRIBBLE;
    Vector2D target;
    int count = 1;
};

// G: the ball and the opponent goalie (x 36.5 to 52.4).
struct BallGoalieItem {
    static constexpr SayItemFrame FRAME = say_layout::BALL_GOALIE;
    Vector2D ball_pos;
    Vector2D ball_vel;
    Vector2D goalie_pos;
    double goalie_body = 0.0;
};

// A player without body in the P, Q and R items.
struct SaidPlayer {
    int number = 0;
    Vector2D pos;
};

// P: one player.
struct OnePlayerItem {
    static constexpr SayItemFrame FRAME = say_layout::ONE_PLAYER;
    SaidPlayer player;
};

// Q: two players, in the order the coach stores them.
struct TwoPlayerItem {
    static constexpr SayItemFrame FRAME = say_layout::TWO_PLAYERS;
    std::array<SaidPlayer, 2> players;
};

// R: three players, in the order the coach stores them.
struct ThreePlayerItem {
    static constexpr SayItemFrame FRAME = say_layout::THREE_PLAYERS;
    std::array<SaidPlayer, 3> players;
};

// S: the sender itself: position, body and stamina (0 to stamina_max, in
// tenths of it).
struct SelfItem {
    static constexpr SayItemFrame FRAME = say_layout::SELF;
    Vector2D pos;
    double body = 0.0;
    double stamina = 0.0;
};

// T: a teammate (unum 1 to 11) with body.
struct TeammateItem {
    static constexpr SayItemFrame FRAME = say_layout::TEAMMATE;
    int unum = 0;
    Vector2D pos;
    double body = 0.0;
};

// O: an opponent (his unum 1 to 11) with body; the coach stores him as
// number unum + 11.
struct OpponentItem {
    static constexpr SayItemFrame FRAME = say_layout::OPPONENT;
    int unum = 0;
    Vector2D pos;
    double body = 0.0;
};

// B: the ball, then a player (number 1 to 22) with body, on a one metre
// grid.
struct BallPlayerItem {
    static constexpr SayItemFrame FRAME = say_layout::BALL_PLAYER;
    Vector2D ball_pos;
    Vector2D ball_vel;
    int number = 0;
    Vector2D player_pos;
    double player_body = 0.0;
};

// s: the sender's stamina as a ratio of stamina_max, 0 to 1 in steps of
// 1/73.
struct StaminaItem {
    static constexpr SayItemFrame FRAME = say_layout::STAMINA;
    double ratio = 1.0;

    // The item of `stamina` out of `stamina_max`.
    static StaminaItem fromStamina(double stamina, double stamina_max);
};

// r: the sender's recovery as a ratio from recover_min (0) to recover_init
// (1), in steps of 1/73. The coach takes a player as tired when the ratio
// it hears is below 1.
struct RecoveryItem {
    static constexpr SayItemFrame FRAME = say_layout::RECOVERY;
    double ratio = 1.0;

    // The item of `recovery`, with the server's recover_min and
    // recover_init (0.5 and 1 by default).
    static RecoveryItem fromRecovery(double recovery, double recover_min, double recover_init);
};

// Each encoder appends the item, its header first, to `to`. A value beyond
// what the item can carry is said as the nearest one it can (a direction is
// taken round the full turn first; a NaN is said as the lowest value).
// False, with nothing appended and nothing printed, when a player's number
// or uniform number is outside its range.
[[nodiscard]] bool encodeSayItem(const BallItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const PassItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const InterceptItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const GoalieItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const GoalieAndPlayerItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const OffsideLineItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const DefenseLineItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const WaitRequestItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const PassRequestItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const DribbleItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const BallGoalieItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const OnePlayerItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const TwoPlayerItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const ThreePlayerItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const SelfItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const TeammateItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const OpponentItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const BallPlayerItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const StaminaItem& item, std::string& to);
[[nodiscard]] bool encodeSayItem(const RecoveryItem& item, std::string& to);

// One say message of several items, at most a given number of characters
// (the server drops a longer one whole, without a word).
class SayMessageBuilder {
public:
    // At most say_msg_size characters of ServerParam::instance() (10 until
    // the server's parameters are read).
    SayMessageBuilder();
    explicit SayMessageBuilder(std::size_t max_length);

    // Appends the item when it fits in what is left and encodes; false,
    // with the message unchanged, when it does not.
    template <typename Item>
    [[nodiscard]] bool add(const Item& item)
    {
        if (static_cast<std::size_t>(Item::FRAME.length) > remaining()) {
            return false;
        }
        return encodeSayItem(item, M_text);
    }

    const std::string& text() const { return M_text; }
    bool empty() const { return M_text.empty(); }
    std::size_t maxLength() const { return M_max_length; }
    std::size_t remaining() const { return M_max_length - M_text.size(); }

    // The player's command that says the message: (say "TEXT"). The
    // alphabet of the items is the one the server takes between quotes.
    std::string command() const;

    void clear() { M_text.clear(); }

private:
    std::size_t M_max_length;
    std::string M_text;
};

}  // namespace tolmo

#endif
