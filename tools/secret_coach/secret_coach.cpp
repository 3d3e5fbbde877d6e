/*
 * Runs a coach that changes its players' types at seeded random moments. The first actionImpl call
 * seeds the generator and draws target cycles; while the cycle is 0 it assigns types before
 * kick-off, and later it spends targets in stoppages, plus a batch at half time. Used types and
 * the players changed in the current stoppage are kept in two sets that limit what
 * substituteSomeone may pick. One generator serves targets and picks alike, so the order of the
 * draws affects what a seed produces.
 */
#include "secret_coach.h"

#include <algorithm>
#include <iostream>

#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/server_param.h"
#include "tolmo/param/param_map.h"

namespace {

// Changes in the first and the second half come after these shares of the
// normal time, so that a changed player has time to move before the half ends.
constexpr double kFirstHalfFrom = 0.1;
// For a normal time of 6000 cycles the shares give 600 to 2400 and 3300 to 5100.
constexpr double kFirstHalfTo = 0.4;
constexpr double kSecondHalfFrom = 0.55;
constexpr double kSecondHalfTo = 0.85;

}  // namespace

SecretCoach::SecretCoach()
    : M_seed(1),
      M_before(8),
      M_first_half(2),
      M_half_time(3),
      M_second_half(2),
      M_planned(false),
      M_set_before(false),
      M_kicked_off(false),
      M_half_time_done(false),
      M_normal_time(0),
      M_last_mode(tolmo::GameMode::BeforeKickOff)
{
}

void SecretCoach::addOptions(tolmo::ParamMap& coach_options)
{
    coach_options.registrar()("secret_seed", "", &M_seed, "seed of the choice of players, types and stoppages")(
        "secret_before", "", &M_before, "players given a type before kick-off")(
        "secret_first_half", "", &M_first_half, "players changed in stoppages of the first half")(
        "secret_half_time", "", &M_half_time, "players changed at half time")(
        "secret_second_half", "", &M_second_half, "players changed in stoppages of the second half");
}

void SecretCoach::planGame()
{
    const tolmo::ServerParam& sp = tolmo::ServerParam::instance();
    M_random.seed(static_cast<std::mt19937::result_type>(M_seed));
    // A halfTime() of 300 and two halves make 6000 cycles.
    M_normal_time = 10L * sp.halfTime() * sp.nrNormalHalfs();
    auto draw = [this](int count, double from, double to) {
        std::uniform_int_distribution<long> cycle(static_cast<long>(from * M_normal_time),
                                                  static_cast<long>(to * M_normal_time));
        std::vector<long> cycles;
        for (int i = 0; i < count; ++i) {
            cycles.push_back(cycle(M_random));
        }
        // Sorting each batch is enough to order M_targets as a whole, because the first range ends
        // below the second; actionImpl relies on this when it looks at the front alone.
        std::sort(cycles.begin(), cycles.end());
        M_targets.insert(M_targets.end(), cycles.begin(), cycles.end());
    };
    draw(M_first_half, kFirstHalfFrom, kFirstHalfTo);
    draw(M_second_half, kSecondHalfFrom, kSecondHalfTo);
    M_planned = true;
}

void SecretCoach::actionImpl()
{
    const tolmo::GlobalWorldModel& wm = world();
    if (!M_planned) {
        planGame();
    }
    const long cycle = wm.time().cycle();
    const tolmo::GameMode::Type mode = wm.gameMode().type();

    if (cycle == 0) {
        // After the eleventh view step, when the players are in.
        if (!M_set_before && wm.time().stopped() > 10) {
            setTypesBeforeKickOff();
            M_set_before = true;
        }
        M_last_mode = mode;
        return;
    }
    if (!M_kicked_off) {
        // Every type held at the kick-off is used up.
        for (int unum = 1; unum <= 11; ++unum) {
            const int type = wm.playerTypeId(wm.ourSide(), unum);
            if (type >= 0) {
                M_used_types.insert(type);
            }
        }
        M_kicked_off = true;
    }

    const bool stopped = mode != tolmo::GameMode::PlayOn && !wm.gameMode().isPenaltyKickMode()
                         && !wm.gameMode().isGameEndMode() && cycle < M_normal_time;
    // The set lasts through successive stopped modes and empties once play has run, so one
    // stoppage cannot change a player twice.
    if (M_last_mode == tolmo::GameMode::PlayOn || !stopped) {
        M_changed_now.clear();
    }
    M_last_mode = mode;
    if (!stopped) {
        return;
    }

    // The clock may stand at this cycle for several steps; the flag makes the batch go out once.
    if (cycle == M_normal_time / 2 && !M_half_time_done) {
        M_half_time_done = true;
        for (int i = 0; i < M_half_time; ++i) {
            substituteSomeone();
        }
        return;
    }
    // The first half's changes that found no stoppage in it are dropped.
    while (!M_targets.empty() && cycle > M_normal_time / 2 && M_targets.front() <= M_normal_time / 2) {
        M_targets.erase(M_targets.begin());
    }
    // Once a change is made, M_changed_now holds back further targets: with 700 and 900 due at
    // cycle 950, 700 is spent now and 900 waits for a later stoppage.
    if (M_changed_now.empty() && !M_targets.empty() && M_targets.front() <= cycle) {
        M_targets.erase(M_targets.begin());
        substituteSomeone();
    }
}

void SecretCoach::setTypesBeforeKickOff()
{
    const tolmo::PlayerParam& pp = tolmo::PlayerParam::instance();
    std::vector<int> unums;
    for (int unum = 1; unum <= 11; ++unum) {
        if (world().teammate(unum)) {
            unums.push_back(unum);
        }
    }
    std::vector<int> types;
    for (int type = 0; type < pp.playerTypes(); ++type) {
        types.push_back(type);
    }
    std::shuffle(unums.begin(), unums.end(), M_random);
    std::shuffle(types.begin(), types.end(), M_random);
    // A negative M_before counts as 0 before the unsigned cast; the shuffled lists then pair up by
    // index, so no player or type comes twice.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(M_before, 0)), unums.size(), types.size()});
    std::vector<std::pair<int, int>> changes;
    for (std::size_t i = 0; i < count; ++i) {
        changes.emplace_back(unums[i], types[i]);
    }
    std::sort(changes.begin(), changes.end());
    for (const auto& change : changes) {
        substitute(change.first, change.second);
    }
}

bool SecretCoach::substituteSomeone()
{
    const tolmo::GlobalWorldModel& wm = world();
    const tolmo::PlayerParam& pp = tolmo::PlayerParam::instance();
    const int subs = wm.ourSide() == tolmo::LEFT ? wm.substituteCountLeft() : wm.substituteCountRight();
    // Changes of the current stoppage are added to the world model's count, so a half-time batch
    // stops at the limit even if that count has not moved yet.
    if (subs + static_cast<int>(M_changed_now.size()) >= pp.subsMax()) {
        return false;
    }
    std::vector<int> types;
    for (int type = 0; type < pp.playerTypes(); ++type) {
        if (M_used_types.count(type) == 0) {
            types.push_back(type);
        }
    }
    std::vector<int> unums;
    for (int unum = 1; unum <= 11; ++unum) {
        if (wm.teammate(unum) && M_changed_now.count(unum) == 0) {
            unums.push_back(unum);
        }
    }
    // The draws below need this: size() - 1 of an empty list would wrap to a huge bound.
    if (types.empty() || unums.empty()) {
        return false;
    }
    const int unum = unums[std::uniform_int_distribution<std::size_t>(0, unums.size() - 1)(M_random)];
    const int type = types[std::uniform_int_distribution<std::size_t>(0, types.size() - 1)(M_random)];
    // Both are marked before the request and stay marked if it is refused.
    M_used_types.insert(type);
    M_changed_now.insert(unum);
    substitute(unum, type);
    return true;
}

void SecretCoach::substitute(int unum, int type)
{
    if (doChangePlayerType(unum, type)) {
        std::cout << config().teamName() << " secret_coach: " << world().time() << " change player " << unum
                  << " to type " << type << std::endl;
    }
}
