// CoachAgent's clock and timing: reading the cycle of each view and hear
// message, draining the socket, the server-down rule on silence, and when
// the coach decides.
#include "tolmo/coach/coach_agent.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/coach/coach_command.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/server_param.h"
#include "tolmo/common/text_util.h"

namespace tolmo {

// ---------------------------------------------------------------------------
// The clock

namespace {

// The largest cycle taken from the server: far beyond any game, and small
// enough that the clock's arithmetic on it cannot overflow.
constexpr long MAX_CYCLE = 10000000;

// Reads a decimal cycle from 0 to MAX_CYCLE after any blanks at `number`,
// and sets *rest past it. False for anything else, a number out of range
// included.
bool readCycle(const char* number, long* cycle, const char** rest)
{
    const char* end = nullptr;
    long value = -1;
    // Out of range the value is clamped, and then beyond the limits.
    if (!readDecimal(number, &end, &value) || value < 0 || MAX_CYCLE < value) {
        return false;
    }
    *cycle = value;
    *rest = end;
    return true;
}

}  // namespace

bool CoachAgent::Impl::analyzeCycle(const char* msg, const char* number, bool by_see_global, const char** rest)
{
    long cycle = 0;
    const char* end = number;
    if (!readCycle(number, &cycle, &end)) {
        std::cerr << config().teamName() << " coach:" << world().time()
                  << " ***ERROR*** failed to parse time msg=[" << msg << "]" << std::endl;
        return false;
    }
    // Two views back to back leave no silence for the first one's decision.
    if (by_see_global && decideOwedTimeBeforeView(cycle)) {
        ++M_decisions_before_view;
    }
    updateCurrentTime(cycle, by_see_global);
    if (rest) *rest = end;
    return true;
}

void CoachAgent::Impl::updateCurrentTime(long cycle, bool by_see_global)
{
    if (M_server_cycle_stopped) {
        if (cycle == M_current_time.cycle()) {
            if (by_see_global) {
                dlog.addText(-1, "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                             cycle, M_current_time.stopped() + 1);
                M_current_time.addStopped(1);
            }
            return;
        }
        dlog.addText(-1, "CYCLE %ld-0 -------------------- return from cycle stop", cycle);
        if (cycle != M_current_time.cycle() + 1) {
            std::cerr << "coach: server cycle stopped mode:" << " previous server time is incorrect?? "
                      << M_current_time << " -> " << cycle << std::endl;
            dlog.addText(Logger::SYSTEM,
                         "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> %ld",
                         M_current_time.cycle(), M_current_time.stopped(), cycle);
        }
        M_current_time.assign(cycle, 0);
        return;
    }

    if (cycle != M_current_time.cycle()) {
        dlog.addText(-1, "CYCLE %ld-0  -------------------------------------------------", cycle);
    }
    M_current_time.assign(cycle, 0);
}

void CoachAgent::Impl::updateServerStatus()
{
    M_server_cycle_stopped = M_game_mode.isServerCycleStoppedMode();
}

// ---------------------------------------------------------------------------
// Messages and silence

void CoachAgent::handleMessage()
{
    if (!client()) {
        std::cerr << "CoachAgent::handleMessage(). Client is not registered." << std::endl;
        return;
    }
    const GameTime start_time = M_impl->M_current_time;
    const long decided_before = M_impl->M_decisions_before_view;
    int count = 0;
    while (client()->recvMessage() > 0) {
        parse(client()->message());
        ++count;
        // An answer that ended the run before the acceptance (a refusal,
        // another port's reply): what came with it is not the coach's.
        if (!M_impl->M_played && !client()->isServerAlive()) {
            return;
        }
    }
    const GameTime& now = M_impl->M_current_time;
    // The cycles that the batch passed over without a decision: those
    // decided before the next view came are not missed.
    const long decided_early = M_impl->M_decisions_before_view - decided_before;
    if (now.cycle() > start_time.cycle() + 1 + decided_early && start_time.stopped() == 0 && now.stopped() == 0) {
        std::cerr << M_config.teamName() << " coach: parser used several steps -- missed an action!  received"
                  << count << " messages     start time=" << start_time << " end time=" << now << std::endl;
    }
    if (M_impl->M_think_received) {
        action();
    }
}

void CoachAgent::handleMessageOffline()
{
    if (!client()) {
        std::cerr << "CoachAgent::handleMessageOffline(). Client is not registered." << std::endl;
        return;
    }
    if (client()->recvMessage() > 0) {
        parse(client()->message());
    }
    if (M_impl->M_think_received) {
        dlog.addText(Logger::SYSTEM, "coach_agent: Got think message: decide action");
        action();
    }
}

void CoachAgent::handleTimeout(int timeout_count, int waited_msec)
{
    if (!client()) {
        std::cerr << "CoachAgent::handleTimeout(). Client is not registered." << std::endl;
        return;
    }
    if (!M_impl->M_played) {
        // Nothing to decide before the server has accepted the coach.
        M_impl->waitForAcceptance(timeout_count, waited_msec);
        return;
    }

    const long wait_msec = static_cast<long>(M_config.serverWaitSeconds()) * 1000L;
    if (waited_msec > wait_msec) {
        if (M_config.useEye() || waited_msec > wait_msec * 2) {
            // A game that did not end is no success.
            std::cerr << M_config.teamName() << " coach: " << M_impl->M_current_time
                      << " ***ERROR*** the server went away before the end of the game: nothing heard for "
                      << waited_msec / 1000 << " s; last cycle " << M_impl->M_current_time.cycle()
                      << ". server down??" << std::endl;
            M_impl->M_server_lost = true;
            client()->setServerAlive(false);
            return;
        }
        // The view is off, so the server says nothing by itself: ask.
        doCheckBall();
    }

    if (M_impl->M_current_time == M_impl->M_last_decision_time) {
        return;
    }
    if (M_impl->M_visual_sensor.time() == M_impl->M_current_time
        || waited_msec >= 20L * ServerParam::instance().slowDownFactor()) {
        dlog.addText(Logger::SYSTEM, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec);
        action();
    }
}

// ---------------------------------------------------------------------------
// Decisions

void CoachAgent::action()
{
    if (M_config.offlineLogging() && !ServerParam::instance().synchMode() && client()) {
        // A replay then decides at the same point.
        client()->printOfflineThink();
    }
    M_impl->decide();
}

void CoachAgent::Impl::decide()
{
    world().updateJustBeforeDecision(M_current_time);
    const bool decided = M_current_time != M_last_decision_time;
    if (decided) {
        // Cycles the clock skipped since the last decision went undecided.
        const long last = M_last_decision_time.cycle();
        const long now = M_current_time.cycle();
        if (last >= 0 && now > last + 1) {
            M_cycles_missed += now - last - 1;
        }
        M_agent.actionImpl();
        M_last_decision_time = M_current_time;
    }
    if (M_think_received) {
        // Owed even when this time was already decided.
        M_agent.sendCommand(CoachDoneCommand());
        M_think_received = false;
    }
    printDebug(decided);
}

bool CoachAgent::Impl::decideOwedTimeBeforeView(long cycle)
{
    // Only a view of this time makes its decision owed; the synchronous
    // server says when to decide with its "(think)".
    if (M_visual_sensor.time() != M_current_time || M_last_decision_time == M_current_time
        || ServerParam::instance().synchMode()) {
        return false;
    }
    // The view must start a new time: another cycle, or, while the clock
    // stands still, another step.
    if (!M_server_cycle_stopped && cycle == M_current_time.cycle()) {
        return false;
    }
    dlog.addText(Logger::SYSTEM, "----- DECISION BEFORE THE NEXT VIEW (cycle %ld)", cycle);
    // No "(think)" line: a replay takes this decision at the same view by
    // this same rule.
    decide();
    return true;
}

void CoachAgent::Impl::printDebug(bool decided)
{
    if (config().debugServerConnect() || config().debugServerLogging()) {
        // A "(think)" repeated within one time must not send a second,
        // empty view of that time over the decision's drawings, nor write
        // the step to the file again.
        if (decided) {
            debugClient().writeAll(world());
        }
    } else {
        debugClient().clear();
    }
    dlog.flush();
}

}  // namespace tolmo
