/*
 * Turns the game's enumerations into fixed words, maps field coordinates to heat map cells and
 * looks up the figures of a player type. The words are string literals, so callers may keep the
 * pointers and must not free them.
 */
#include "report/game_record.h"

#include <algorithm>
#include <cmath>

namespace report {

// The switch has no default, so a compiler can warn when a new mode has no name here. UnknownMode
// and values outside the enumeration end at "unknown".
const char* modeName(tolmo::GameMode::Type type)
{
    using M = tolmo::GameMode;
    switch (type) {
    case M::BeforeKickOff: return "before_kick_off";
    case M::TimeOver: return "time_over";
    case M::PlayOn: return "play_on";
    case M::KickOff: return "kick_off";
    case M::KickIn: return "kick_in";
    case M::FreeKick: return "free_kick";
    case M::CornerKick: return "corner_kick";
    case M::GoalKick: return "goal_kick";
    case M::AfterGoal: return "goal";
    case M::OffSide: return "offside";
    case M::PenaltyKick: return "penalty_kick";
    case M::FirstHalfOver: return "half_time";
    case M::Pause: return "pause";
    case M::HumanJudge: return "human_judge";
    case M::FoulCharge: return "foul_charge";
    case M::FoulPush: return "foul_push";
    case M::FoulMultipleAttack: return "foul_multiple_attack";
    case M::FoulBallOut: return "foul_ballout";
    case M::BackPass: return "back_pass";
    case M::FreeKickFault: return "free_kick_fault";
    case M::CatchFault: return "catch_fault";
    case M::IndirectFreeKick: return "indirect_free_kick";
    case M::PenaltySetup: return "penalty_setup";
    case M::PenaltyReady: return "penalty_ready";
    case M::PenaltyTaken: return "penalty_taken";
    case M::PenaltyMiss: return "penalty_miss";
    case M::PenaltyScore: return "penalty_score";
    case M::PenaltyOnfield: return "penalty_onfield";
    case M::PenaltyFoul: return "penalty_foul";
    case M::GoalieCatchBall: return "goalie_catch_ball";
    case M::TimeExtended: return "time_extended";
    case M::UnknownMode: break;
    }
    return "unknown";
}

const char* sideLetter(tolmo::SideID side)
{
    // A side that is neither left nor right gives an empty string, not null.
    return side == tolmo::LEFT ? "l" : side == tolmo::RIGHT ? "r" : "";
}

const char* endName(Analysis::End end)
{
    switch (end) {
    case Analysis::End::Open: return "open";
    case Analysis::End::Determined: return "determined";
    case Analysis::End::Restarted: return "restarted";
    case Analysis::End::Substituted: return "substituted";
    }
    // Reached only by a value outside the enumeration.
    return "open";
}

namespace {

// The bin of a coordinate among `bins` of `size` from `min`; NaN and
// points beyond the bins go to the nearest end.
int bin(double v, double min, double size, int bins)
{
    // With min -50, size 10 and 10 bins, -37 gives floor(1.3) = 1, -60 gives -1 and so bin 0, and
    // 50 gives 10 and so bin 9.
    const double i = std::floor((v - min) / size);
    // Written as a negation so that a NaN, which fails every comparison, is caught here. Both ends
    // are cut off before the cast, which is undefined for a value an int cannot hold.
    if (!(i >= 0.0)) return 0;
    if (i >= bins - 1) return bins - 1;
    return static_cast<int>(i);
}

}  // namespace

// The result lies from 0 to kColumns - 1 for any x, so it can be used as an index without a check.
int HeatMap::column(double x)
{
    return bin(x, kMinX, kBinWidth, kColumns);
}

int HeatMap::row(double y)
{
    return bin(y, kMinY, kBinHeight, kRows);
}

// Null when no entry has this id; the first one wins if several do. The pointer leads into types,
// so it must not be kept across a change of that container.
const TypeFigures* GameRecord::figures(int type) const
{
    const auto it = std::find_if(types.begin(), types.end(), [type](const TypeFigures& f) { return f.id == type; });
    return it == types.end() ? nullptr : &*it;
}

}  // namespace report
