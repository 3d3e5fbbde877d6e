// A team's own coach: it watches the play modes, counts the stoppages and
// whose set play each one is, notes where the ball was when play stopped,
// counts the say items it hears from its players, and draws the ball and the
// count of stoppages for a debug display.
#ifndef STOPPAGE_COACH_H
#define STOPPAGE_COACH_H

#include <array>
#include <memory>
#include <ostream>

#include "tolmo/coach/coach_agent.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/say_message_parser.h"

// Counts one kind of say item per player without decoding it: the item is
// its header character and a payload of fixed length.
class ItemCounter : public tolmo::SayMessageParser {
public:
    ItemCounter(char header, int length) : M_header(header), M_length(length) { M_counts.fill(0); }

    char header() const override { return M_header; }
    int parse(int sender, const double& dir, const char* msg, const tolmo::GameTime& current) override;

    // Items heard from player unum (1 to 11).
    int count(int unum) const { return unum >= 1 && unum <= 11 ? M_counts[unum - 1] : 0; }
    int total() const;

private:
    char M_header;
    int M_length;
    std::array<int, 11> M_counts;
};

class StoppageCoach : public tolmo::CoachAgent {
public:
    StoppageCoach();

    // One line with what the coach saw in the game.
    void printSummary(std::ostream& os) const;

protected:
    void actionImpl() override;

private:
    tolmo::GameMode::Type M_last_mode;
    long M_decisions;
    int M_stoppages;
    int M_our_set_plays;
    std::shared_ptr<ItemCounter> M_stamina_items;
    std::shared_ptr<ItemCounter> M_recovery_items;
    std::shared_ptr<ItemCounter> M_wait_items;
};

#endif
