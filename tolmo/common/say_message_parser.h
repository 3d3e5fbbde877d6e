// The decoders of the items in our players' say messages. A message is a
// run of items written back to back; each item starts with one header
// character naming its kind and has a fixed length. The audio sensor looks
// a parser up by the header at its position in the message, calls parse()
// and moves on by what it consumed.
//
// Each concrete parser shares the heard-message memory that it writes (the
// same memory the world model reads) and holds nothing else: decoding is a
// function of the item and the memory's earlier content, and allocates
// nothing. Each item's layout is in say_item_layout.h, the one table that
// the encoders of say_message_builder.h, which the players use, read too.
#ifndef TOLMO_COMMON_SAY_MESSAGE_PARSER_H
#define TOLMO_COMMON_SAY_MESSAGE_PARSER_H

#include <memory>
#include <utility>
#include <vector>

#include "tolmo/common/say_item_layout.h"

namespace tolmo {

class AudioMemory;
class GameTime;

class SayMessageParser {
public:
    SayMessageParser() = default;
    virtual ~SayMessageParser() = default;

    SayMessageParser(const SayMessageParser&) = delete;
    SayMessageParser& operator=(const SayMessageParser&) = delete;

    virtual char header() const = 0;

    // Decodes the item at msg, said by player `sender` (1 to 11) and heard
    // at `current`; `dir` is the direction it came from, not used. msg
    // points into a NUL-terminated text; nothing past the item is read.
    // Returns the item's length, header included; 0 when msg does not start
    // with this parser's header (nothing printed or stored); -1 when the
    // item is cut short or malformed (one error line, nothing stored).
    virtual int parse(int sender, const double& dir, const char* msg, const GameTime& current) = 0;
};

// Header b, 6 characters: ball position and velocity: the 5-character ball form.
// Stores: setBall.
class BallMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::BALL.header;
    static constexpr int LENGTH = say_layout::BALL.length;

    explicit BallMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header p, 10 characters: a pass: receiver number and receive position (4 characters),
// then the ball (the 5-character ball form).
// Stores: setPass, then setBall.
class PassMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::PASS.header;
    static constexpr int LENGTH = say_layout::PASS.length;

    explicit PassMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header i, 3 characters: who reaches the ball first: a player number 1 to 22 (12 to 22
// are opponents) and the cycles it takes, one character each.
// Stores: setIntercept.
class InterceptMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::INTERCEPT.header;
    static constexpr int LENGTH = say_layout::INTERCEPT.length;

    explicit InterceptMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header g, 5 characters: the opponent goalie's position and body.
// Stores: setOpponentGoalie.
class GoalieMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::GOALIE.header;
    static constexpr int LENGTH = say_layout::GOALIE.length;

    explicit GoalieMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header e, 8 characters: the opponent goalie and one more player (1 to 22) without body.
// Stores: setOpponentGoalie, then setPlayer (no body).
class GoalieAndPlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::GOALIE_AND_PLAYER.header;
    static constexpr int LENGTH = say_layout::GOALIE_AND_PLAYER.length;

    explicit GoalieAndPlayerMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header o, 2 characters: the offside line x as a ratio of [10, 52].
// Stores: setOffsideLine.
class OffsideLineMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::OFFSIDE_LINE.header;
    static constexpr int LENGTH = say_layout::OFFSIDE_LINE.length;

    explicit OffsideLineMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header d, 2 characters: the defense line x as a ratio of [-52, -10].
// Stores: setDefenseLine.
class DefenseLineMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::DEFENSE_LINE.header;
    static constexpr int LENGTH = say_layout::DEFENSE_LINE.length;

    explicit DefenseLineMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header w, 1 character: a wait request: the header alone.
// Stores: setWaitRequest.
class WaitRequestMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::WAIT_REQUEST.header;
    static constexpr int LENGTH = say_layout::WAIT_REQUEST.length;

    explicit WaitRequestMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header h, 4 characters: a requested pass position: the 3-character position form.
// Stores: setPassRequest.
class PassRequestMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::PASS_REQUEST.header;
    static constexpr int LENGTH = say_layout::PASS_REQUEST.length;

    explicit PassRequestMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header D, 4 characters: a dribble target and its count of dashes.
// Stores: setDribbleTarget.
class DribbleMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::DRIBBLE.header;
    static constexpr int LENGTH = say_layout::DRIBBLE.length;

    explicit DribbleMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header G, 10 characters: the ball and the opponent goalie.
// Stores: setBall, then setOpponentGoalie.
class BallGoalieMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::BALL_GOALIE.header;
    static constexpr int LENGTH = say_layout::BALL_GOALIE.length;

    explicit BallGoalieMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header P, 4 characters: one player (1 to 22) without body.
// Stores: setPlayer (no body).
class OnePlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::ONE_PLAYER.header;
    static constexpr int LENGTH = say_layout::ONE_PLAYER.length;

    explicit OnePlayerMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header Q, 7 characters: two players (1 to 22) without body.
// Stores: setPlayer (no body), the more significant player first.
class TwoPlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::TWO_PLAYERS.header;
    static constexpr int LENGTH = say_layout::TWO_PLAYERS.length;

    explicit TwoPlayerMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header R, 10 characters: three players (1 to 22) without body.
// Stores: setPlayer (no body) three times, the most significant player first.
class ThreePlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::THREE_PLAYERS.header;
    static constexpr int LENGTH = say_layout::THREE_PLAYERS.length;

    explicit ThreePlayerMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header S, 5 characters: the sender's own position, body and stamina.
// Stores: setPlayer (sender as the player, with body and stamina).
class SelfMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::SELF.header;
    static constexpr int LENGTH = say_layout::SELF.length;

    explicit SelfMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header T, 5 characters: a teammate: number, position on a 0.7 m grid, body.
// Stores: setPlayer (with body, stamina -1).
class TeammateMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::TEAMMATE.header;
    static constexpr int LENGTH = say_layout::TEAMMATE.length;

    explicit TeammateMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header O, 5 characters: an opponent, laid out as the teammate item; stored as 12 to 22.
// Stores: setPlayer (with body, stamina -1).
class OpponentMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::OPPONENT.header;
    static constexpr int LENGTH = say_layout::OPPONENT.length;

    explicit OpponentMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header B, 10 characters: the ball, then a player (1 to 22) with body.
// Stores: setBall, then setPlayer (with body, stamina -1).
class BallPlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::BALL_PLAYER.header;
    static constexpr int LENGTH = say_layout::BALL_PLAYER.length;

    explicit BallPlayerMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header s, 2 characters: the sender's stamina as a ratio of stamina_max.
// Stores: setStamina with the ratio.
class StaminaMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::STAMINA.header;
    static constexpr int LENGTH = say_layout::STAMINA.length;

    explicit StaminaMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// Header r, 2 characters: the sender's recovery as a ratio between recover_min and
// recover_init.
// Stores: setRecovery with the ratio.
class RecoveryMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = say_layout::RECOVERY.header;
    static constexpr int LENGTH = say_layout::RECOVERY.length;

    explicit RecoveryMessageParser(std::shared_ptr<AudioMemory> memory) : M_memory(std::move(memory)) {}

    char header() const override { return HEADER; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

// One parser of each of the twenty kinds above, all writing `memory`, in
// the order a coach registers them with its audio sensor.
std::vector<std::shared_ptr<SayMessageParser>> makeAllSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory);

}  // namespace tolmo

#endif
