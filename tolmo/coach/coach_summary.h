// What one run of a coach did, gathered at its end: the player types it gave
// and the substitutions it made with the server's acknowledgements, the
// opponents' types it worked out, its free-form messages, the say items it
// heard and refused, the cycles it did not decide, and where its logs are.
// CoachAgent::summary() fills one from the agent's own records; the agent
// prints it before its finish line, and anything else (a report of a
// replayed game) can take the figures from the struct.
#ifndef TOLMO_COACH_COACH_SUMMARY_H
#define TOLMO_COACH_COACH_SUMMARY_H

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace tolmo {

struct CoachSummary {
    static constexpr int MAX_PLAYER = 11;

    // One change_player_type command the coach sent.
    struct TypeChange {
        long cycle = 0;
        int unum = 0;
        int type = 0;
        bool accepted = false;  // "(ok change_player_type UNUM TYPE)" came back
    };

    // An opponent's type as the analysis determined it.
    struct OpponentType {
        long cycle = 0;  // of the view that settled it
        int unum = 0;
        int type = 0;
    };

    // The say items of one kind (header character) from our players.
    struct SayItems {
        char header = '\0';
        // Decoded items by sender: entry 0 is player 1.
        std::array<long, MAX_PLAYER> heard{};
        // Items of this header that its parser refused, and how many of
        // their error lines were printed.
        long refused = 0;
        long refused_printed = 0;

        long heardTotal() const;
    };

    // One log file the run wrote, or read for a replay.
    struct LogFile {
        std::string what;  // "offline client log", "debug log", ...
        std::string path;
    };

    std::string team_name;
    // The last cycle the coach's clock reached.
    long last_cycle = 0;

    // Sent at cycle 0 (before the kick-off), and after it.
    std::vector<TypeChange> types_given;
    std::vector<TypeChange> substitutions;
    // Commands sent but not kept in the lists above (they are bounded).
    long type_changes_not_listed = 0;

    std::vector<OpponentType> opponent_types;

    long freeform_sent = 0;
    long freeform_accepted = 0;  // "(ok say)"

    // The kinds with any item heard or refused, by header character.
    std::vector<SayItems> say_items;
    // Items whose header no parser takes: the rest of their text is skipped.
    long say_items_unknown = 0;

    // Cycles between the first and the last decision that got none.
    long cycles_missed = 0;

    std::vector<LogFile> logs;

    // How many of the changes the server acknowledged.
    static long accepted(const std::vector<TypeChange>& changes);
    long sayItemsHeard() const;
    long sayItemsRefused() const;
};

// Writes the summary as a block of lines, the first one
// "<team> coach: summary of the run", the others indented.
std::ostream& printSummary(std::ostream& os, const CoachSummary& summary);

}  // namespace tolmo

#endif
