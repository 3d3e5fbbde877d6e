#include "stoppage_coach.h"

#include <iostream>
#include <vector>

#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/geometry/circle_2d.h"

namespace {

// Counts the items of one kind heard since the last look: a kind's time is
// the time its latest items were heard.
template <typename Record>
void countNew(const std::vector<Record>& items, const tolmo::GameTime& heard, tolmo::GameTime* last, int* count)
{
    if (heard != *last) {
        *last = heard;
        *count += static_cast<int>(items.size());
    }
}

}  // namespace

StoppageCoach::StoppageCoach()
    : M_last_mode(tolmo::GameMode::BeforeKickOff),
      M_decisions(0),
      M_stoppages(0),
      M_our_set_plays(0),
      M_memory(std::make_shared<tolmo::AudioMemory>()),
      M_stamina_items(0),
      M_recovery_items(0),
      M_wait_items(0)
{
    // The world model reads the heard recovery from the same memory.
    setAudioMemory(M_memory);
    addSayMessageParser(std::make_shared<tolmo::StaminaMessageParser>(M_memory));
    addSayMessageParser(std::make_shared<tolmo::RecoveryMessageParser>(M_memory));
    addSayMessageParser(std::make_shared<tolmo::WaitRequestMessageParser>(M_memory));
}

void StoppageCoach::actionImpl()
{
    ++M_decisions;
    countNew(M_memory->stamina(), M_memory->staminaTime(), &M_stamina_time, &M_stamina_items);
    countNew(M_memory->recovery(), M_memory->recoveryTime(), &M_recovery_time, &M_recovery_items);
    countNew(M_memory->waitRequest(), M_memory->waitRequestTime(), &M_wait_time, &M_wait_items);

    const tolmo::GlobalWorldModel& wm = world();
    const tolmo::GameMode& mode = wm.gameMode();

    // Play stops when the mode leaves play-on for anything but the end.
    if (M_last_mode == tolmo::GameMode::PlayOn && mode.type() != tolmo::GameMode::PlayOn
        && !mode.isGameEndMode()) {
        ++M_stoppages;
        const bool ours = mode.isTeamsSetPlay(wm.ourSide());
        if (ours) ++M_our_set_plays;
        std::cout << config().teamName() << " stoppage_coach: " << wm.time() << " stoppage " << M_stoppages
                  << (ours ? " (our set play)" : " (their set play)") << " ball at (" << wm.ballPos().x << ", "
                  << wm.ballPos().y << ")" << std::endl;
    }
    M_last_mode = mode.type();

    // Shown on a debug display with --debug_server_connect and written to
    // <log_dir>/<team>-coach.dcl with --debug_server_logging; ignored
    // without either.
    debugClient().addMessage("stoppages=%d", M_stoppages);
    debugClient().addCircle(tolmo::Circle2D(wm.ballPos(), 2.0));
}

void StoppageCoach::printSummary(std::ostream& os) const
{
    os << "stoppage_coach: decisions " << M_decisions << ", stoppages " << M_stoppages << " (ours "
       << M_our_set_plays << "), say items heard: stamina " << M_stamina_items << ", recovery "
       << M_recovery_items << ", wait " << M_wait_items << std::endl;
}
