// A team's own coach: it watches the play modes, counts the stoppages and
// whose set play each one is, notes where the ball was when play stopped,
// counts the stamina, recovery and wait items its players say (decoded by
// the library's parsers), and draws the ball and the count of stoppages for
// a debug display.
#ifndef STOPPAGE_COACH_H
#define STOPPAGE_COACH_H

#include <memory>
#include <ostream>

#include "tolmo/coach/coach_agent.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/game_time.h"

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
    // Filled by the say parsers; read here and by the world model.
    std::shared_ptr<tolmo::AudioMemory> M_memory;
    // The heard time of the items last counted, per kind.
    tolmo::GameTime M_stamina_time;
    tolmo::GameTime M_recovery_time;
    tolmo::GameTime M_wait_time;
    int M_stamina_items;
    int M_recovery_items;
    int M_wait_items;
};

#endif
