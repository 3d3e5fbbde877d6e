// Takes the players' hear messages apart: keeps the texts of our own
// players heard in the current cycle and feeds each one to the say-message
// parsers, registered by header character. Other teams' messages are
// recognised and dropped.
#ifndef TOLMO_COACH_COACH_AUDIO_SENSOR_H
#define TOLMO_COACH_COACH_AUDIO_SENSOR_H

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_parser.h"

namespace tolmo {

// One say message of a teammate as the coach heard it.
struct HearMessage {
    int M_unum = -1;     // the sender's uniform number
    double M_dir = 0.0;  // where it was heard from; the coach always stores 0
    std::string M_str;   // the text, without quotes
};

class CoachAudioSensor {
public:
    using ParserPtr = std::shared_ptr<SayMessageParser>;

    // The most teammate texts kept for one time; past it each new one
    // pushes out the oldest. Eleven players say at most one text per step,
    // but the time stands still while no view moves it (the view off in a
    // stoppage).
    static constexpr std::size_t MAX_TEAMMATE_MESSAGES = 64;

    // How many error lines of one item kind are printed; the items of that
    // kind refused later are counted only (a team whose players say in
    // another format would otherwise get a line for every item).
    static constexpr long PRINTED_ERRORS_PER_KIND = 3;

    // Our players' decoded say items: heard[header][i] of the kind (the
    // header character as an unsigned char) from player i + 1. Kept by
    // sender, so that an item is counted with one increment in the row of
    // its text's sender.
    class HeardCounts {
    public:
        class Kind {
        public:
            explicit Kind(const long* first) : M_first(first) {}
            long operator[](std::size_t i) const { return M_first[(i + 1) * 256]; }

        private:
            const long* M_first;
        };

        Kind operator[](std::size_t header) const { return Kind(&M_by_sender[0][header]); }
        // The row of a text's sender by header; a sender outside 1 to 11
        // gets row 0, which nobody reads.
        long* senderRow(int unum)
        {
            return M_by_sender[1 <= unum && unum <= 11 ? static_cast<std::size_t>(unum) : 0].data();
        }

    private:
        std::array<std::array<long, 256>, 12> M_by_sender{};
    };

    // Our players' say items, by header character (as an unsigned char):
    // decoded, by sender; refused by their parser; and those whose header
    // no parser takes (the rest of their text is skipped).
    struct ItemCounts {
        HeardCounts heard;
        std::array<long, 256> refused{};
        long unknown = 0;
    };

    CoachAudioSensor() = default;

    // Only messages of this team are decoded. Stored with double quotes, as
    // the server writes it in hear messages.
    void setTeamName(const std::string& team_name);
    const std::string& teamName() const { return M_team_name; }

    void addParser(ParserPtr parser);
    void removeParser(char header);
    const std::map<char, ParserPtr>& parsers() const { return M_parsers; }

    // msg is the whole "(hear ..." text of a player's message.
    void parsePlayerMessage(const char* msg, const GameTime& current);
    // The same when the reading of msg has begun: `sender` points into msg
    // at the "(" that opens the sender part, past the cycle and the blanks
    // after it.
    void parsePlayerMessage(const char* msg, const char* sender, const GameTime& current);
    void parseTrainerMessage(const char* msg, const GameTime& current);
    void parseTeammateMessage(const HearMessage& message);

    const GameTime& teammateMessageTime() const { return M_teammate_message_time; }
    const std::vector<HearMessage>& teammateMessages() const { return M_teammate_messages; }
    const GameTime& trainerMessageTime() const { return M_trainer_message_time; }
    const std::string& trainerMessage() const { return M_trainer_message; }
    const ItemCounts& itemCounts() const { return M_item_counts; }

private:
    // A sender's team is read as a word of at most this many characters.
    static constexpr std::size_t MAX_TEAM_WORD = 31;

    // Counts a refused item of the kind; at the PRINTED_ERRORS_PER_KIND-th
    // says that later ones are only counted, and looks its items up in the
    // quiet parser from then on.
    void noteRefusedItem(unsigned char header);
    // The parser of the header that the lookup of each item finds: its own,
    // or, past the printed errors of its kind, its quiet parser.
    void setLookup(char header);

    std::string M_team_name;
    // M_team_name when it can be read as one word, matched whole; empty
    // otherwise, and then no word read is ever our team's.
    std::string M_team_word;
    std::map<char, ParserPtr> M_parsers;
    // Each parser in one whose error lines are held back, by header.
    std::map<char, ParserPtr> M_quiet_parsers;
    // The parsers by header character, for the lookup of every item (see
    // setLookup).
    std::array<SayMessageParser*, 256> M_parser_by_header{};
    GameTime M_teammate_message_time;
    std::vector<HearMessage> M_teammate_messages;
    GameTime M_trainer_message_time;
    std::string M_trainer_message;
    ItemCounts M_item_counts;
};

}  // namespace tolmo

#endif
