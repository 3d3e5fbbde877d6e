// The layout of every item of our players' say messages, written once: the
// header character and length of each item, and for the items packed as
// one base-74 number the radix, step and offset of each field. The item
// parsers (say_message_parser.cpp) decode by this table and the encoders
// (say_message_builder.cpp) encode by it, so the two cannot disagree.
//
// A packed payload is a mixed-radix number whose fields are listed here
// from the least significant: with indices i0 < radix0, i1 < radix1, ...
// the payload is i0 + radix0 * (i1 + radix1 * (i2 + ...)), written as the
// item's base-74 digits, most significant first (AudioCodec). A field's
// index stands for the value index * step + offset. The other items use
// AudioCodec's own forms (the 5-character ball, the 3-character position,
// the 4-character number and position, the 1-character ratio), whose
// layouts are in audio_codec.h.
#ifndef TOLMO_COMMON_SAY_ITEM_LAYOUT_H
#define TOLMO_COMMON_SAY_ITEM_LAYOUT_H

namespace tolmo {

// One field of a packed payload.
struct SayField {
    unsigned radix;  // the index runs from 0 to radix - 1
    double step;     // the value of an index is index * step + offset
    double offset;
    bool wraps;      // a direction: one step past the last index is index 0

    constexpr double value(unsigned index) const { return index * step + offset; }
};

// An item's header character and its length, header included.
struct SayItemFrame {
    char header;
    int length;
};

// An item made of one ratio character (AudioCodec's percentage, 0 to 1 in
// steps of 1/73): the value is ratio * scale + offset.
struct SayRatio {
    double scale;
    double offset;
};

namespace say_layout {

// A field of a direction in degrees from -180, wrapping at 180.
constexpr SayField direction(unsigned radix, double step) { return SayField{radix, step, -180.0, true}; }
// A field of a whole number from `first`.
constexpr SayField number(unsigned radix, double first) { return SayField{radix, 1.0, first, false}; }
constexpr SayField real(unsigned radix, double step, double offset) { return SayField{radix, step, offset, false}; }

// b: ball position and velocity, AudioCodec's 5-character form.
inline constexpr SayItemFrame BALL{'b', 6};

// p: the receiver's number and the receive position (AudioCodec's
// 4-character form), then the ball (the 5-character form).
inline constexpr SayItemFrame PASS{'p', 10};

// i: who reaches the ball first and in how many cycles, one character each:
// the character's value is the player number (1 to 11 teammates, 12 to 22
// the opponents 1 to 11) and then the cycles (0 to 73).
inline constexpr SayItemFrame INTERCEPT{'i', 3};
inline constexpr int INTERCEPT_NUMBER_MIN = 1;
inline constexpr int INTERCEPT_NUMBER_MAX = 22;
inline constexpr int INTERCEPT_CYCLES_MAX = 73;

// The opponent goalie as g, e and G carry it: body, y, then x (whose first
// value differs: 37.0 in g and e, 36.5 in G).
inline constexpr SayField GOALIE_BODY = direction(360, 1.0);
inline constexpr SayField GOALIE_Y = real(400, 0.1, -20.0);
inline constexpr SayField GOALIE_X = real(160, 0.1, 37.0);
inline constexpr SayField BALL_GOALIE_GOALIE_X = real(160, 0.1, 36.5);

// g: the opponent goalie: GOALIE_BODY, GOALIE_Y, GOALIE_X.
inline constexpr SayItemFrame GOALIE{'g', 5};

// e: a player without body, then the opponent goalie:
// GOALIE_PLAYER_Y, GOALIE_PLAYER_X, GOALIE_PLAYER_NUMBER, GOALIE_BODY,
// GOALIE_Y, GOALIE_X.
inline constexpr SayItemFrame GOALIE_AND_PLAYER{'e', 8};
inline constexpr SayField GOALIE_PLAYER_Y = real(124, 0.555, -34.0);
inline constexpr SayField GOALIE_PLAYER_X = real(191, 0.555, -52.5);
inline constexpr SayField GOALIE_PLAYER_NUMBER = number(22, 1.0);  // 1 to 22

// o: the offside line x, 10 to 52.
inline constexpr SayItemFrame OFFSIDE_LINE{'o', 2};
inline constexpr SayRatio OFFSIDE_LINE_X{42.0, 10.0};

// d: our defense line x, -52 to -10.
inline constexpr SayItemFrame DEFENSE_LINE{'d', 2};
inline constexpr SayRatio DEFENSE_LINE_X{42.0, -52.0};

// w: a wait request, the header alone.
inline constexpr SayItemFrame WAIT_REQUEST{'w', 1};

// h: a requested pass position, AudioCodec's 3-character position.
inline constexpr SayItemFrame PASS_REQUEST{'h', 4};

// D: a dribble: DRIBBLE_COUNT, DRIBBLE_Y, DRIBBLE_X. The decoder takes x
// from all that is left of the payload, without a modulo, so a payload
// beyond the encoder's range lies beyond the goal line.
inline constexpr SayItemFrame DRIBBLE{'D', 4};
inline constexpr SayField DRIBBLE_COUNT = number(10, 1.0);  // 1 to 10
inline constexpr SayField DRIBBLE_Y = real(136, 0.5, -34.0);
inline constexpr SayField DRIBBLE_X = real(211, 0.5, -52.5);

// G: the ball and the opponent goalie: GOALIE_BODY, GOALIE_Y,
// BALL_GOALIE_GOALIE_X, the ball's vy and vx (ballGoalieVelocity), then
// BALL_GOALIE_BALL_Y, BALL_GOALIE_BALL_X.
inline constexpr SayItemFrame BALL_GOALIE{'G', 10};
inline constexpr SayField BALL_GOALIE_BALL_Y = real(680, 0.1, -34.0);
inline constexpr SayField BALL_GOALIE_BALL_X = real(1050, 0.1, -52.5);
// A velocity component within +-ball_speed_max in 63 steps (radix 63, not
// the 64 of the ball form's 6-bit fields).
constexpr SayField ballGoalieVelocity(double ball_speed_max)
{
    return SayField{63, 2.0 * ball_speed_max / 63.0, -ball_speed_max, false};
}

// P, Q, R: one, two or three players without body, each PLAYER_Y,
// PLAYER_X, PLAYER_NUMBER; the first player is the least significant.
inline constexpr SayItemFrame ONE_PLAYER{'P', 4};
inline constexpr SayItemFrame TWO_PLAYERS{'Q', 7};
inline constexpr SayItemFrame THREE_PLAYERS{'R', 10};
inline constexpr SayField PLAYER_Y = real(109, 0.63, -34.0);
inline constexpr SayField PLAYER_X = real(168, 0.63, -52.5);
inline constexpr SayField PLAYER_NUMBER = number(22, 1.0);  // 1 to 22

// S: the sender itself: selfStamina, SELF_BODY, SELF_Y, SELF_X.
inline constexpr SayItemFrame SELF{'S', 5};
inline constexpr SayField SELF_BODY = direction(60, 6.0);
inline constexpr SayField SELF_Y = real(171, 0.4, -34.0);
inline constexpr SayField SELF_X = real(264, 0.4, -52.5);
// The stamina in tenths of stamina_max.
constexpr SayField selfStamina(double stamina_max) { return SayField{11, stamina_max / 10.0, 0.0, false}; }

// T and O: a teammate or an opponent with body: BODY_PLAYER_BODY,
// BODY_PLAYER_Y, BODY_PLAYER_X, BODY_PLAYER_UNUM.
inline constexpr SayItemFrame TEAMMATE{'T', 5};
inline constexpr SayItemFrame OPPONENT{'O', 5};
inline constexpr SayField BODY_PLAYER_BODY = direction(180, 2.0);
inline constexpr SayField BODY_PLAYER_Y = real(98, 0.7, -34.0);
inline constexpr SayField BODY_PLAYER_X = real(151, 0.7, -52.5);
inline constexpr SayField BODY_PLAYER_UNUM = number(11, 1.0);  // 1 to 11

// B: the ball (the 5-character form), then a player with body on a one
// metre grid: BALL_PLAYER_BODY, BALL_PLAYER_Y, BALL_PLAYER_X,
// BALL_PLAYER_NUMBER (4 characters).
inline constexpr SayItemFrame BALL_PLAYER{'B', 10};
inline constexpr SayField BALL_PLAYER_BODY = direction(180, 2.0);
inline constexpr SayField BALL_PLAYER_Y = real(69, 1.0, -34.0);
inline constexpr SayField BALL_PLAYER_X = real(106, 1.0, -52.5);
inline constexpr SayField BALL_PLAYER_NUMBER = number(22, 1.0);  // 1 to 22

// s: the sender's stamina as a ratio of stamina_max.
inline constexpr SayItemFrame STAMINA{'s', 2};
// r: the sender's recovery as a ratio from recover_min (0) to recover_init (1).
inline constexpr SayItemFrame RECOVERY{'r', 2};

}  // namespace say_layout
}  // namespace tolmo

#endif
