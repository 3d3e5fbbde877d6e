// What the coach heard its players say, kind by kind, each item with its
// sender. The say-message parsers write it; the world model reads it. One
// instance is shared through shared pointers by the world model and every
// parser.
//
// Each kind keeps the records heard at its own last time. An item of a kind
// heard at a new time (another cycle or another stopped step) first forgets
// that kind's older records; items heard at the same time accumulate in the
// order heard, up to MAX_RECORDS_PER_TIME, after which each new one pushes
// out the oldest (the time can stand still for long, e.g. in a stoppage
// with the view off). A kind not heard lately keeps its old records and
// time, so a reader that wants this cycle's items compares the kind's time
// with the current time.
#ifndef TOLMO_COMMON_AUDIO_MEMORY_H
#define TOLMO_COMMON_AUDIO_MEMORY_H

#include <array>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tolmo/common/game_time.h"
#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class AudioMemory {
public:
    // The player history keeps at most this many entries.
    static constexpr std::size_t MAX_PLAYER_RECORD = 30;
    // Each kind keeps at most this many records of one time: far more than
    // eleven players can say in one step.
    static constexpr std::size_t MAX_RECORDS_PER_TIME = 128;

    struct Ball {
        int sender;
        Vector2D pos;
        Vector2D vel;
    };

    struct Pass {
        int sender;
        int receiver;  // uniform number
        Vector2D receive_pos;
    };

    struct OurIntercept {
        int sender;
        int unum;  // intercepting teammate's uniform number, 1 to 11
        int cycle;
    };

    struct OppIntercept {
        int sender;
        int unum;  // intercepting opponent's uniform number, 1 to 11
        int cycle;
    };

    struct Goalie {
        int sender;
        Vector2D pos;
        AngleDeg body;
    };

    struct Player {
        int sender;
        int unum;  // 1 to 11 for a teammate, 12 to 22 for an opponent (its number + 11)
        Vector2D pos;
        double body;  // degrees, -360 when not heard
        double stamina;  // -1 when not heard
    };

    struct OffsideLine {
        int sender;
        double x;
    };

    struct DefenseLine {
        int sender;
        double x;
    };

    struct WaitRequest {
        int sender;
    };

    struct PassRequest {
        int sender;
        Vector2D pos;
    };

    struct RunRequest {
        int sender;
        int runner;  // uniform number
        Vector2D pos;
    };

    struct Stamina {
        int sender;
        double rate;  // 0 to 1
    };

    struct Recovery {
        int sender;
        double rate;  // 0 to 1
    };

    struct Dribble {
        int sender;
        Vector2D target;
        int count;
    };

    struct FreeMessage {
        int sender;
        std::string message;
    };

    // The last MAX_PLAYER_RECORD heard players with the time each was heard,
    // oldest first. A fixed ring: adding to it never allocates, so hearing
    // players costs no heap work however long the game runs.
    class PlayerRecord {
    public:
        using value_type = std::pair<GameTime, Player>;

        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = PlayerRecord::value_type;
            using difference_type = std::ptrdiff_t;
            using pointer = const value_type*;
            using reference = const value_type&;

            const_iterator(const PlayerRecord* record, std::size_t index) : M_record(record), M_index(index) {}
            reference operator*() const { return (*M_record)[M_index]; }
            pointer operator->() const { return &(*M_record)[M_index]; }
            const_iterator& operator++() { ++M_index; return *this; }
            const_iterator operator++(int) { const_iterator old = *this; ++M_index; return old; }
            bool operator==(const const_iterator& o) const { return M_record == o.M_record && M_index == o.M_index; }
            bool operator!=(const const_iterator& o) const { return !(*this == o); }

        private:
            const PlayerRecord* M_record;
            std::size_t M_index;
        };

        std::size_t size() const { return M_size; }
        bool empty() const { return M_size == 0; }
        // REQUIRES: i < size(); 0 is the oldest entry.
        const value_type& operator[](std::size_t i) const
        {
            return M_items[(M_first + i) % MAX_PLAYER_RECORD];
        }
        const value_type& front() const { return (*this)[0]; }
        const value_type& back() const { return (*this)[M_size - 1]; }
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, M_size); }

        // Appends an entry; when full, the oldest one goes.
        void push_back(const value_type& entry);

    private:
        friend class AudioMemory;

        // The entry to write next, as push_back would place it.
        value_type& append();

        std::array<value_type, MAX_PLAYER_RECORD> M_items{};
        std::size_t M_first = 0;
        std::size_t M_size = 0;
    };

    // Empty, with every time unset (-1, 0).
    AudioMemory();
    virtual ~AudioMemory();

    AudioMemory(const AudioMemory&) = delete;
    AudioMemory& operator=(const AudioMemory&) = delete;

    // Every setter writes one world-level line to `dlog`, renews the kind's
    // list when `current` differs from the kind's time, appends the record
    // and sets the kind's time and the last-heard time to `current`.
    virtual void setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                         const GameTime& current);
    virtual void setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current);
    // `unum` 1 to 11 is a teammate, above 11 an opponent (number + 11). The
    // stored cycle count is max(cycle - 1, 0).
    virtual void setIntercept(int sender, int unum, int cycle, const GameTime& current);
    virtual void setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                   const GameTime& current);
    // Both overloads also append the record to the player history.
    virtual void setPlayer(int sender, int unum, const Vector2D& pos, const GameTime& current);
    virtual void setPlayer(int sender, int unum, const Vector2D& pos, const double& body,
                           const double& stamina, const GameTime& current);
    virtual void setOffsideLine(int sender, double x, const GameTime& current);
    virtual void setDefenseLine(int sender, double x, const GameTime& current);
    virtual void setWaitRequest(int sender, const GameTime& current);
    virtual void setPassRequest(int sender, const Vector2D& pos, const GameTime& current);
    virtual void setRunRequest(int sender, int runner, const Vector2D& pos,
                               const GameTime& current);
    virtual void setStamina(int sender, double rate, const GameTime& current);
    virtual void setRecovery(int sender, double rate, const GameTime& current);
    virtual void setDribbleTarget(int sender, const Vector2D& pos, int count,
                                  const GameTime& current);
    // Also writes a sensor-level line with the text's length first.
    virtual void setFreeMessage(int sender, const std::string& message, const GameTime& current);

    // One piece per record of every kind heard at the last-heard time,
    // written back to back without a line end: (SENDER "LABEL").
    virtual std::ostream& printDebug(std::ostream& os) const;

    const std::vector<Ball>& ball() const { return M_ball; }
    const GameTime& ballTime() const { return M_ball_time; }
    const std::vector<Pass>& pass() const { return M_pass; }
    const GameTime& passTime() const { return M_pass_time; }
    const std::vector<OurIntercept>& ourIntercept() const { return M_our_intercept; }
    const GameTime& ourInterceptTime() const { return M_our_intercept_time; }
    const std::vector<OppIntercept>& oppIntercept() const { return M_opp_intercept; }
    const GameTime& oppInterceptTime() const { return M_opp_intercept_time; }
    const std::vector<Goalie>& goalie() const { return M_goalie; }
    const GameTime& goalieTime() const { return M_goalie_time; }
    const std::vector<Player>& player() const { return M_player; }
    const GameTime& playerTime() const { return M_player_time; }
    const std::vector<OffsideLine>& offsideLine() const { return M_offside_line; }
    const GameTime& offsideLineTime() const { return M_offside_line_time; }
    const std::vector<DefenseLine>& defenseLine() const { return M_defense_line; }
    const GameTime& defenseLineTime() const { return M_defense_line_time; }
    const std::vector<WaitRequest>& waitRequest() const { return M_wait_request; }
    const GameTime& waitRequestTime() const { return M_wait_request_time; }
    const std::vector<PassRequest>& passRequest() const { return M_pass_request; }
    const GameTime& passRequestTime() const { return M_pass_request_time; }
    const std::vector<RunRequest>& runRequest() const { return M_run_request; }
    const GameTime& runRequestTime() const { return M_run_request_time; }
    const std::vector<Stamina>& stamina() const { return M_stamina; }
    const GameTime& staminaTime() const { return M_stamina_time; }
    const std::vector<Recovery>& recovery() const { return M_recovery; }
    const GameTime& recoveryTime() const { return M_recovery_time; }
    // How many recovery records were heard at recoveryTime(), those the
    // bound pushed out included: recovery() holds the last of them. A
    // reader that takes the records as they come counts with this, so that
    // a drop does not shift what it has still to take.
    std::size_t recoveryHeardCount() const { return M_recovery_heard_count; }
    const std::vector<Dribble>& dribble() const { return M_dribble; }
    const GameTime& dribbleTime() const { return M_dribble_time; }
    const std::vector<FreeMessage>& freeMessage() const { return M_free_message; }
    const GameTime& freeMessageTime() const { return M_free_message_time; }

    // The time of the last heard item of any kind.
    const GameTime& time() const { return M_time; }
    // Heard players with the time each was heard, oldest first, at most
    // MAX_PLAYER_RECORD entries.
    const PlayerRecord& playerRecord() const { return M_player_record; }

private:
    // Forgets the kind's records when they were heard at another time,
    // stamps the kind and the memory with `current` and gives a new record
    // at the end, to be filled in.
    template <typename Record>
    Record& append(std::vector<Record>& list, GameTime& list_time, const GameTime& current);
    void addPlayer(int sender, int unum, const Vector2D& pos, double body, double stamina, const GameTime& current);

    std::vector<Ball> M_ball;
    GameTime M_ball_time;
    std::vector<Pass> M_pass;
    GameTime M_pass_time;
    std::vector<OurIntercept> M_our_intercept;
    GameTime M_our_intercept_time;
    std::vector<OppIntercept> M_opp_intercept;
    GameTime M_opp_intercept_time;
    std::vector<Goalie> M_goalie;
    GameTime M_goalie_time;
    std::vector<Player> M_player;
    GameTime M_player_time;
    std::vector<OffsideLine> M_offside_line;
    GameTime M_offside_line_time;
    std::vector<DefenseLine> M_defense_line;
    GameTime M_defense_line_time;
    std::vector<WaitRequest> M_wait_request;
    GameTime M_wait_request_time;
    std::vector<PassRequest> M_pass_request;
    GameTime M_pass_request_time;
    std::vector<RunRequest> M_run_request;
    GameTime M_run_request_time;
    std::vector<Stamina> M_stamina;
    GameTime M_stamina_time;
    std::vector<Recovery> M_recovery;
    GameTime M_recovery_time;
    std::size_t M_recovery_heard_count = 0;
    std::vector<Dribble> M_dribble;
    GameTime M_dribble_time;
    std::vector<FreeMessage> M_free_message;
    GameTime M_free_message_time;

    GameTime M_time;
    PlayerRecord M_player_record;
};

}  // namespace tolmo

#endif
