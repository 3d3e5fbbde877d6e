// The decoders of the items in our players' say messages. A message is a
// run of items written back to back; each item starts with one header
// character naming its kind and has a fixed length. The audio sensor looks
// a parser up by the header at its position in the message, calls parse()
// and moves on by what it consumed.
//
// Each concrete parser shares the heard-message memory that it writes (the
// same memory the world model reads) and holds nothing else: decoding is a
// function of the item and the memory's earlier content, and allocates
// nothing. Payloads are packed with AudioCodec; the layouts below must
// match what the players encode.
#ifndef TOLMO_COMMON_SAY_MESSAGE_PARSER_H
#define TOLMO_COMMON_SAY_MESSAGE_PARSER_H

#include <memory>
#include <utility>
#include <vector>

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
    static constexpr char HEADER = 'b';
    static constexpr int LENGTH = 6;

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
    static constexpr char HEADER = 'p';
    static constexpr int LENGTH = 10;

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
    static constexpr char HEADER = 'i';
    static constexpr int LENGTH = 3;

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
    static constexpr char HEADER = 'g';
    static constexpr int LENGTH = 5;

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
    static constexpr char HEADER = 'e';
    static constexpr int LENGTH = 8;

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
    static constexpr char HEADER = 'o';
    static constexpr int LENGTH = 2;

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
    static constexpr char HEADER = 'd';
    static constexpr int LENGTH = 2;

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
    static constexpr char HEADER = 'w';
    static constexpr int LENGTH = 1;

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
    static constexpr char HEADER = 'h';
    static constexpr int LENGTH = 4;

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
    static constexpr char HEADER = 'D';
    static constexpr int LENGTH = 4;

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
    static constexpr char HEADER = 'G';
    static constexpr int LENGTH = 10;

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
    static constexpr char HEADER = 'P';
    static constexpr int LENGTH = 4;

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
    static constexpr char HEADER = 'Q';
    static constexpr int LENGTH = 7;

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
    static constexpr char HEADER = 'R';
    static constexpr int LENGTH = 10;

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
    static constexpr char HEADER = 'S';
    static constexpr int LENGTH = 5;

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
    static constexpr char HEADER = 'T';
    static constexpr int LENGTH = 5;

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
    static constexpr char HEADER = 'O';
    static constexpr int LENGTH = 5;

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
    static constexpr char HEADER = 'B';
    static constexpr int LENGTH = 10;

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
    static constexpr char HEADER = 's';
    static constexpr int LENGTH = 2;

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
    static constexpr char HEADER = 'r';
    static constexpr int LENGTH = 2;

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
