#include "stoppage_coach.h"

#include <cstring>
#include <iostream>

#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/geometry/circle_2d.h"

int ItemCounter::parse(int sender, const double&, const char* msg, const tolmo::GameTime&)
{
    if (msg[0] != M_header) return 0;
    if (static_cast<int>(std::strlen(msg)) < M_length) return -1;  // cut short: stop reading the message
    if (sender >= 1 && sender <= 11) ++M_counts[sender - 1];
    return M_length;
}

int ItemCounter::total() const
{
    int n = 0;
    for (int c : M_counts) n += c;
    return n;
}

StoppageCoach::StoppageCoach()
    : M_last_mode(tolmo::GameMode::BeforeKickOff),
      M_decisions(0),
      M_stoppages(0),
      M_our_set_plays(0),
      M_stamina_items(std::make_shared<ItemCounter>('s', 2)),
      M_recovery_items(std::make_shared<ItemCounter>('r', 2)),
      M_wait_items(std::make_shared<ItemCounter>('w', 1))
{
    setAudioMemory(std::make_shared<tolmo::AudioMemory>());
    addSayMessageParser(M_stamina_items);
    addSayMessageParser(M_recovery_items);
    addSayMessageParser(M_wait_items);
}

void StoppageCoach::actionImpl()
{
    ++M_decisions;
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
       << M_our_set_plays << "), say items heard: stamina " << M_stamina_items->total() << ", recovery "
       << M_recovery_items->total() << ", wait " << M_wait_items->total() << std::endl;
}
