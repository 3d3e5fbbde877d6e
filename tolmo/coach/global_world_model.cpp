/*
 * Keeps the coach's picture of the match current and answers questions about it. A parsed view
 * replaces the ball and rebuilds the player records; the opponent analysis then runs, and type ids
 * are stamped on the new records. Type and card tables, indexed by side and uniform number,
 * outlast those records, which exist just for players in the last view. Type changes update the
 * tables and the counts that canSubstitute reads. Mode changes fix the start of the free-form send
 * windows and raise the message allowance. Shortly before a decision, recovery values heard from
 * teammates are written to their records.
 */
#include "tolmo/coach/global_world_model.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <iostream>

#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {

namespace {

// The source location that begins this file's error lines.
std::ostream& location(std::ostream& os, int line)
{
    return os << "global_world_model.cpp:" << line;
}

// Guards the per-player tables: they are indexed by unum - 1, so 0 or a negative unknown number
// would read before their start.
bool validUnum(int unum)
{
    return 1 <= unum && unum <= GlobalWorldModel::MAX_PLAYER;
}

// The normal game length in cycles; 0 when the server's values make none,
// LLONG_MAX when they make one too long to count.
long long normalGameLength()
{
    const ServerParam& sp = ServerParam::instance();
    if (sp.halfTime() <= 0 || sp.nrNormalHalfs() <= 0) {
        return 0;
    }
    const long long half_cycles = 10LL * sp.halfTime();  // at most 10 * INT_MAX
    // Dividing the limit first tests the product without forming it, since signed overflow is
    // undefined. With a half time of 300 and 2 halves, 3000 * 2 gives 6000 cycles.
    if (half_cycles > LLONG_MAX / sp.nrNormalHalfs()) {
        return LLONG_MAX;
    }
    return half_cycles * sp.nrNormalHalfs();
}


}  // namespace

// The used counts start as one entry holding 11, which matches the type tables filled with 0 in
// the body: until told otherwise, every player on both sides has type 0.
GlobalWorldModel::GlobalWorldModel()
    : M_client_version(0),
      M_time(-1, 0),
      M_see_time(-1, 0),
      M_our_side(NEUTRAL),
      M_ball_pos(0.0, 0.0),
      M_ball_vel(0.0, 0.0),
      M_player_type_analyzer(*this),
      M_analyze_player_type(true),
      M_determined_types_not_kept(0),
      M_substitute_count_left(0),
      M_substitute_count_right(0),
      M_player_type_used_count_left(1, MAX_PLAYER),
      M_player_type_used_count_right(1, MAX_PLAYER),
      M_last_playon_start(0),
      M_freeform_allowed_count(ServerParam::instance().sayCoachCntMax()),
      M_freeform_send_count(0),
      M_freeform_granted_cycle(0),
      M_training_time(-1, 0),
      M_recovery_taken_time(-1, 0),
      M_recovery_taken_count(0)
{
    // With -1 stored, a recovery said at cycle 0 or later passes the comparison in
    // updateTeammateStamina, so nothing is refused before a first type change.
    std::fill(std::begin(M_our_type_change_cycle), std::end(M_our_type_change_cycle), -1L);
    std::fill(std::begin(M_player_type_id_left), std::end(M_player_type_id_left), 0);
    std::fill(std::begin(M_player_type_id_right), std::end(M_player_type_id_right), 0);
    std::fill(std::begin(M_yellow_card_left), std::end(M_yellow_card_left), false);
    std::fill(std::begin(M_yellow_card_right), std::end(M_yellow_card_right), false);
    std::fill(std::begin(M_red_card_left), std::end(M_red_card_left), false);
    std::fill(std::begin(M_red_card_right), std::end(M_red_card_right), false);
    // Room for two full teams of 11; updatePlayers swaps this list with its scratch list, which
    // reserves at least as much.
    M_players.reserve(22);
    M_players_left.reserve(MAX_PLAYER);
    M_players_right.reserve(MAX_PLAYER);
    M_player_type_used_count_left.reserve(MAX_PLAYER_TYPES);
    M_player_type_used_count_right.reserve(MAX_PLAYER_TYPES);
    M_determined_types.reserve(MAX_DETERMINED_TYPES);
}

// Until this runs our side is NEUTRAL: canSubstitute then agrees to everything, and the team
// lookups treat the right side as ours.
void GlobalWorldModel::init(SideID our_side, int client_version)
{
    M_our_side = our_side;
    M_client_version = client_version;
}

// The memory may be left unset; updateTeammateStamina then finds no heard values but still resets
// recoveries before a kick-off.
void GlobalWorldModel::setAudioMemory(std::shared_ptr<AudioMemory> memory)
{
    M_audio_memory = std::move(memory);
}

void GlobalWorldModel::setServerParam()
{
    // This assigns where updateGameMode adds, so a call after a period end would discard the
    // allowance granted there.
    M_freeform_allowed_count = ServerParam::instance().sayCoachCntMax();
}

// With pt_max 1 and 18 types the list gets ids 0 to 17, or 1 to 17 when the default type may be
// used freely. The list is not cleared first, so a further call appends to what is left in it.
void GlobalWorldModel::setPlayerParam()
{
    const PlayerParam& pp = PlayerParam::instance();
    // The server's values size the list: bounded, so that no value can make
    // the coach fill memory.
    const int pt_max = std::min(pp.ptMax(), MAX_PLAYER);
    const int player_types = playerTypeCount();
    std::vector<int>& available = M_available_player_type_id;

    const auto append = [&available](int id, int count) {
        for (int i = 0; i < count && available.size() < MAX_AVAILABLE_TYPES; ++i) {
            available.push_back(id);
        }
    };
    // When multiple default types are allowed, id 0 has no limit to track and stays out of the
    // list; canSubstitute likewise accepts it without looking at the used count.
    if (!pp.allowMultDefaultType() && pt_max > 0) {
        append(Hetero_Default, pt_max);
    }
    for (int id = 1; id < player_types; ++id) {
        append(id, pt_max);
    }
}

void GlobalWorldModel::setTeamName(SideID side, const std::string& name)
{
    if (name.empty()) {
        location(std::cerr, __LINE__) << " *** ERROR *** Empty team name " << std::endl;
    }

    if (side == LEFT) {
        M_team_name_left = name;
    } else if (side == RIGHT) {
        M_team_name_right = name;
    } else {
        location(std::cerr, __LINE__) << " *** ERROR *** Invalid side = " << side << std::endl;
    }
}

// All arguments are checked before anything is written, so a refused message leaves tables, counts
// and records as they were.
void GlobalWorldModel::setPlayerType(SideID side, int unum, int type)
{
    if (side != LEFT && side != RIGHT) {
        location(std::cerr, __LINE__) << " ***ERROR*** Illegal side = " << side << std::endl;
        return;
    }
    if (!validUnum(unum)) {
        location(std::cerr, __LINE__) << " ***ERROR*** Illegal unum " << unum << std::endl;
        return;
    }
    // The id is compared with the server's own number of types, not the bounded one, so an id
    // beyond the bound can be stored; the recount skips such ids.
    if (type != -1 && (type < 0 || PlayerParam::instance().playerTypes() <= type)) {
        location(std::cerr, __LINE__) << " ***ERROR*** Illegal player type id " << type << std::endl;
        return;
    }

    typeTable(side)[unum - 1] = type;
    // Changes made at cycle 0 or earlier set up the team and are free; canSubstitute applies the
    // same cycle test before it enforces the maximum.
    if (M_time.cycle() > 0) {
        ++(side == LEFT ? M_substitute_count_left : M_substitute_count_right);
    }

    // The recount must follow the table write, because canSubstitute judges the next change by
    // these counts.
    updatePlayerTypeUsedCount(side);

    // A player out of view has no record to refresh, yet his table entry has already changed and
    // reaches his record when he is next seen.
    if (GlobalPlayerObject* p = findPlayer(side, unum)) {
        p->setCard(GlobalPlayerObject::NO_CARD);
        p->setRecovery(ServerParam::instance().recoverInit());
    }

    if (side == M_our_side) {
        // What he says from now on is the new player's; a word of this cycle
        // or before may still come, worked out before the change.
        M_our_type_change_cycle[unum - 1] = M_time.cycle();
        // One copy is removed per change, as the list holds one entry per place left: 1, 1, 2
        // becomes 1, 2 when type 1 is taken. A type without an entry, such as -1, removes nothing.
        const std::vector<int>::iterator it = std::find(M_available_player_type_id.begin(),
                                                        M_available_player_type_id.end(), type);
        if (it != M_available_player_type_id.end()) {
            dlog.addText(Logger::WORLD, "global_world_model.cpp: erase available player type %d", type);
            M_available_player_type_id.erase(it);
        }
        // The analyzer follows opponents, so a change on our own side must not reach the reset
        // below.
        return;
    }

    // The restart goes with the -1 just stored: updatePlayerType fills the entry once the analyzer
    // settles on a type for the new player. A change to a known type leaves the analysis alone.
    if (type == -1) {
        M_player_type_analyzer.reset(unum);
    }
}

void GlobalWorldModel::setYellowCard(SideID side, int unum)
{
    setCard(side, unum, GlobalPlayerObject::YELLOW);
}

void GlobalWorldModel::setRedCard(SideID side, int unum)
{
    setCard(side, unum, GlobalPlayerObject::RED);
}

// The card goes both on the record, if the player is in view, and in the side's table, which
// isYellowCarded and isRedCarded read even when he is not.
void GlobalWorldModel::setCard(SideID side, int unum, GlobalPlayerObject::Card card)
{
    const char* const head = card == GlobalPlayerObject::YELLOW
                                 ? " ***ERROR*** (GlobalWorldModel::setYellowCard) "
                                 : " ***ERROR*** (GlobalWorldModel::setRedCard) ";
    if (!validUnum(unum)) {
        std::cerr << ourTeamName() << " coach:" << head << " Illegal uniform number" << unum << std::endl;
        return;
    }

    if (GlobalPlayerObject* p = findPlayer(side, unum)) {
        p->setCard(card);
    }

    // A null table doubles as the check of the side, so it has to be tested before the flag is
    // written.
    bool* const flags = cardTable(side, card);
    if (flags == nullptr) {
        std::cerr << ourTeamName() << " coach:" << head << " Illegal side" << std::endl;
        return;
    }
    flags[unum - 1] = true;
}

// Takes the time and mode from the message, then decides whether a period of normal length ends
// here. With a length of 6000 the allowance grows at cycles 6000, 12000 and so on.
void GlobalWorldModel::updateGameMode(const GameMode& mode, const GameTime& current)
{
    // The stored mode is still the previous one here; comparing after the assignment below would
    // never detect a start. A repeated PlayOn keeps the earlier start, so the send windows do not
    // shift.
    if (M_game_mode.type() != GameMode::PlayOn && mode.type() == GameMode::PlayOn) {
        M_last_playon_start = static_cast<int>(current.cycle());
    }

    M_time = current;
    M_game_mode = mode;

    // These modes never add to the allowance, even in a cycle that ends a period; another mode
    // arriving in that same cycle still can.
    switch (mode.type()) {
    case GameMode::BeforeKickOff:
    case GameMode::TimeOver:
    case GameMode::AfterGoal:
    case GameMode::OffSide:
    case GameMode::BackPass:
    case GameMode::FreeKickFault:
    case GameMode::CatchFault:
        return;
    default:
        break;
    }

    const long long normal_length = normalGameLength();
    // A length of 0 must stop here, since the remainder below would divide by it. Cycle 0 is a
    // multiple of every length but ends no period.
    if (current.cycle() <= 0 || normal_length <= 0) {
        return;
    }
    // The play mode changes several times in the cycle that ends a period
    // (time_up, then the next modes): the allowance comes once per period.
    if (current.cycle() % normal_length == 0 && current.cycle() > M_freeform_granted_cycle) {
        M_freeform_granted_cycle = current.cycle();
        std::cerr << ourTeamName() << " coach: " << M_time << " new freeform allowed" << std::endl;
        // An unlimited allowance survives the addition: -1 plus -1 is -2, still negative.
        M_freeform_allowed_count += ServerParam::instance().sayCoachCntMax();
    }
}

// The allowance is tested first and holds in every mode; the send windows matter in PlayOn alone.
bool GlobalWorldModel::canSendFreeform() const
{
    // The send count starts at 0, so an allowance of 2 permits two messages and refuses the third.
    // A negative allowance skips the test.
    if (M_freeform_allowed_count >= 0 && M_freeform_send_count >= M_freeform_allowed_count) {
        return false;
    }

    if (M_game_mode.type() != GameMode::PlayOn) {
        return true;
    }

    const ServerParam& sp = ServerParam::instance();
    const long wait_period = sp.freeformWaitPeriod();
    if (wait_period <= 0) {
        // Without a waiting period there are no send windows to compute.
        return false;
    }
    // Windows are measured from the last change into PlayOn, so each stoppage starts the wait
    // anew.
    const long elapsed = M_time.cycle() - M_last_playon_start;
    if (elapsed <= wait_period) {
        return false;
    }
    // With a wait of 600 and a send period of 20, elapsed 601 to 619 is open, 620 is closed, and
    // 1200 to 1219 is open again. Elapsed 600 was already refused above.
    return elapsed % wait_period < sp.freeformSendPeriod();
}

// The order matters: the gap report needs the old view time, the analysis needs the new ball and
// players, and the type stamping needs the rebuilt records.
void GlobalWorldModel::updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& current)
{
    // This is a reference to the stored view time, so the report below has to be printed before
    // that member is overwritten.
    const GameTime& last = M_see_time;
    // The last case covers the clock starting again within a cycle, as from cycle 100 with stopped
    // count 3 to cycle 100 with stopped count 0.
    const bool continuous = follows(current.cycle(), last.cycle())
        || follows(current.stopped(), last.stopped())
        || (current.cycle() == last.cycle() && last.stopped() > 0 && current.stopped() == 0);
    if (!continuous) {
        location(std::cerr, __LINE__) << " missed cycles? last updated time = " << last
                                      << " current = " << current << std::endl;
    }

    M_time = current;

    // A second view of the same time must not be merged, or the player records would be updated
    // twice for one moment.
    if (current == M_see_time) {
        return;
    }
    M_see_time = current;

    // A view without a team name leaves the known one in place, whichever message it came from.
    if (!sensor.teamNameLeft().empty()) {
        M_team_name_left = sensor.teamNameLeft();
    }
    if (!sensor.teamNameRight().empty()) {
        M_team_name_right = sensor.teamNameRight();
    }

    M_ball_pos = sensor.ballPos();
    M_ball_vel = sensor.ballVel();
    M_ball_digits = sensor.ballDigits();

    updatePlayers(sensor);
    updatePlayerType();
}

// Goes through the view in message order, carrying over a matching record or starting a new one. A
// player missing from the view loses his record, while his type and cards stay in the tables.
void GlobalWorldModel::updatePlayers(const GlobalVisualSensor& sensor)
{
    // Built in a kept scratch list and swapped in, so that no view allocates
    // once the lists have room for every player.
    PlayerCont& merged = M_merged_players;
    merged.clear();
    merged.reserve(std::max<std::size_t>(sensor.players().size(), 22));
    std::vector<bool>& taken = M_taken;
    taken.assign(M_players.size(), false);

    // Where each side's numbers 1 to 11 stand in the last list: the seen
    // player is matched with the first record of his side and number not
    // taken yet, found at once for a number held by one record; a number
    // held by several, or outside 1 to 11, is looked for record by record.
    constexpr int NONE = -1;
    constexpr int SEVERAL = -2;
    // One slot more than there are players lets the uniform number serve as index directly; slot 0
    // is not used.
    std::array<std::array<int, MAX_PLAYER + 1>, 2> index;
    for (auto& side : index) side.fill(NONE);
    const auto slot = [&index](SideID side, int unum) -> int* {
        if ((side != LEFT && side != RIGHT) || !validUnum(unum)) return nullptr;
        return &index[side == LEFT ? 0 : 1][static_cast<std::size_t>(unum)];
    };
    // A second record with the same side and number turns the slot into SEVERAL, and a third
    // leaves it so, which sends such numbers to the slower search.
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        if (int* at = slot(M_players[i].side(), M_players[i].unum())) {
            *at = *at == NONE ? static_cast<int>(i) : SEVERAL;
        }
    }

    for (const GlobalPlayerObject& seen : sensor.players()) {
        const int* at = slot(seen.side(), seen.unum());
        std::size_t found = M_players.size();
        // If the single holder of the number is already taken, found keeps its past-the-end value
        // and the seen player starts a new record.
        if (at && *at >= 0) {
            if (!taken[static_cast<std::size_t>(*at)]) found = static_cast<std::size_t>(*at);
        } else if (!at || *at == SEVERAL) {
            // Two left players with an unknown number are paired in list order: the first seen
            // takes the first old record, the second the next. The taken flags keep one record
            // from being used twice.
            for (std::size_t i = 0; i < M_players.size(); ++i) {
                if (!taken[i] && M_players[i].side() == seen.side() && M_players[i].unum() == seen.unum()) {
                    found = i;
                    break;
                }
            }
        }
        if (found < M_players.size()) {
            taken[found] = true;
            // The old record is copied before the update so that what it has gathered carries on.
            // The last list must stay readable until the loop ends, since later searches compare
            // against it.
            merged.push_back(M_players[found]);
            merged.back().update(seen);
        } else {
            merged.push_back(seen);
        }
    }

    // After the swap the side lists still point at the old records, now in the scratch list, so
    // they must be refilled before anyone reads them.
    M_players.swap(merged);

    M_players_left.clear();
    M_players_right.clear();
    for (const GlobalPlayerObject& p : M_players) {
        if (p.side() == LEFT) {
            M_players_left.push_back(&p);
        } else {
            M_players_right.push_back(&p);
        }
    }
}

// Runs after updatePlayers, whose new records may lack a type: the analysis first amends the
// opponents' table, then every record in view gets its id from the tables.
void GlobalWorldModel::updatePlayerType()
{
    int* const their_types = typeTable(theirSide());
    bool changed = false;
    if (M_analyze_player_type) {
        M_player_type_analyzer.update();
        for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
            const int type = M_player_type_analyzer.opponentType(unum);
            // An answer of -1 means the analyzer has not settled, and it must not wipe a type
            // already known.
            if (type != -1 && their_types[unum - 1] != type) {
                // Just a step from unknown to known is noted; replacing one known type by another
                // changes the table without an entry in the list.
                if (their_types[unum - 1] == -1) {
                    noteDeterminedType(unum, type);
                }
                their_types[unum - 1] = type;
                changed = true;
            }
        }
    }
    // The counts follow every other change of the table where it is made;
    // the count of types the server offers may have changed too.
    const std::vector<int>& used = theirSide() == LEFT ? M_player_type_used_count_left
                                                       : M_player_type_used_count_right;
    if (changed || used.size() != static_cast<std::size_t>(playerTypeCount())) {
        updatePlayerTypeUsedCount(theirSide());
    }

    // Both teams are stamped, since the tables hold our types too. A record without a valid side
    // and number gets -1.
    for (GlobalPlayerObject& p : M_players) {
        p.setPlayerType(typeIdOf(p.side(), p.unum()));
    }
}

// The cycle comes from the view time, which updateAfterSeeGlobal sets before the analysis runs.
// When the list is full the earliest entries stay and newcomers are counted.
void GlobalWorldModel::noteDeterminedType(int unum, int type)
{
    if (M_determined_types.size() >= MAX_DETERMINED_TYPES) {
        ++M_determined_types_not_kept;
        return;
    }
    M_determined_types.push_back(DeterminedType{M_see_time.cycle(), unum, type});
}

int GlobalWorldModel::playerTypeCount()
{
    // A negative number of types becomes 0, which keeps the conversion to an unsigned list size
    // from turning it into a huge one.
    return std::clamp(PlayerParam::instance().playerTypes(), 0, MAX_PLAYER_TYPES);
}

// Counts from the table afresh rather than adjusting, so a replaced type needs no subtraction.
// Unknown types (-1) are left out, so the sum can be below 11. The side must be LEFT or RIGHT, as
// the table is null otherwise.
void GlobalWorldModel::updatePlayerTypeUsedCount(SideID side)
{
    const int* const types = typeTable(side);
    std::vector<int>& used = side == LEFT ? M_player_type_used_count_left
                                          : M_player_type_used_count_right;

    // Room for MAX_PLAYER_TYPES was reserved at construction: no view
    // allocates here.
    used.assign(static_cast<std::size_t>(playerTypeCount()), 0);
    for (int i = 0; i < MAX_PLAYER; ++i) {
        // Ids stored under an earlier, larger player_types are not counted.
        if (0 <= types[i] && static_cast<std::size_t>(types[i]) < used.size()) {
            ++used[static_cast<std::size_t>(types[i])];
        }
    }
}

void GlobalWorldModel::updateJustBeforeDecision(const GameTime& current)
{
    // The time has to be stored first: the recovery update compares it with the normal game
    // length.
    M_time = current;
    updateTeammateStamina();
}

void GlobalWorldModel::updateTeammateStamina()
{
    const ServerParam& sp = ServerParam::instance();

    // What was heard since the last call: the memory keeps the values of
    // one time, and more may have come at the time already taken. Counted
    // by the records heard, not kept: when the memory's bound pushes out
    // the oldest, what is left to take does not move.
    std::size_t first = 0;
    std::size_t end = 0;
    if (M_audio_memory) {
        end = M_audio_memory->recovery().size();
        // Taking at least the number kept makes heard - end below non-negative; these are
        // unsigned, and a negative result would wrap to a huge count.
        const std::size_t heard = std::max(M_audio_memory->recoveryHeardCount(), end);
        // For another time the mark says nothing about the present values, so first stays 0 and
        // all of them are taken.
        if (M_audio_memory->recoveryTime() == M_recovery_taken_time) {
            const std::size_t dropped = heard - end;
            // With 5 heard, 3 kept and 4 taken, 2 were dropped and first is 4 - 2 = 2, leaving one
            // new value. With 1 taken, the mark lies among the dropped ones and all 3 are new.
            // Comparing before subtracting avoids unsigned wrap.
            first = M_recovery_taken_count > dropped ? std::min(M_recovery_taken_count - dropped, end) : 0;
        }
        M_recovery_taken_time = M_audio_memory->recoveryTime();
        M_recovery_taken_count = heard;
    }

    // With a normal length of 6000, a kick-off at cycle 0 or 3000 restores recovery, but one at
    // 6000 does not: players keep their recovery into extra time. Both teams' records are reset.
    if (M_time.cycle() < normalGameLength() && M_game_mode.type() == GameMode::BeforeKickOff) {
        // The values heard before the kick-off are left behind with it.
        for (GlobalPlayerObject& p : M_players) {
            p.setRecovery(sp.recoverInit());
        }
        return;
    }

    // More values than already taken implies that the memory exists, since both bounds stay 0
    // without it; the pointer may therefore be used here and in the loop.
    const long said_cycle = end > first ? M_audio_memory->recoveryTime().cycle() : 0;
    for (std::size_t i = first; i < end; ++i) {
        const AudioMemory::Recovery& heard = M_audio_memory->recovery()[i];
        if (!validUnum(heard.sender)) {
            continue;
        }
        // Said at or before his confirmed type change: the player who went
        // off spoke, and the change gave the new one a fresh recovery.
        if (said_cycle <= M_our_type_change_cycle[heard.sender - 1]) {
            dlog.addText(Logger::WORLD,
                         "global_world_model.cpp: recovery of %d said at cycle %ld, not after his type change"
                         " at %ld: not taken",
                         heard.sender, said_cycle, M_our_type_change_cycle[heard.sender - 1]);
            continue;
        }
        // The heard rate is a share of the range between the two server values: with a minimum of
        // 0.5 and an initial 1.0, a rate of 0.4 gives 0.5 + 0.5 * 0.4 = 0.7.
        const double recovery = sp.recoverMin() + (sp.recoverInit() - sp.recoverMin()) * heard.rate;
        dlog.addText(Logger::WORLD, "global_world_model.cpp:(updateTeammateStamina) sender=%d recovery=%.3f",
                     heard.sender, recovery);
        // Values are applied in the order kept, so the last one from a sender stands. One for a
        // teammate out of view has no record to go to and is not tried again.
        if (GlobalPlayerObject* p = findPlayer(ourTableSide(), heard.sender)) {
            p->setRecovery(recovery);
        }
    }
}

const std::string& GlobalWorldModel::ourTeamName() const
{
    return M_our_side == LEFT ? M_team_name_left : M_team_name_right;
}

// The pointer leads into the player list, so it must not be held past the next merged view, which
// replaces the records.
const GlobalPlayerObject* GlobalWorldModel::teammate(int unum) const
{
    for (const GlobalPlayerObject* p : M_our_side == LEFT ? M_players_left : M_players_right) {
        if (p->unum() == unum) {
            return p;
        }
    }
    return nullptr;
}

const GlobalPlayerObject* GlobalWorldModel::opponent(int unum) const
{
    for (const GlobalPlayerObject* p : M_our_side == LEFT ? M_players_right : M_players_left) {
        if (p->unum() == unum) {
            return p;
        }
    }
    return nullptr;
}

const GlobalPlayerObject* GlobalWorldModel::getPlayerNearestTo(const Vector2D& point) const
{
    const GlobalPlayerObject* nearest = nullptr;
    // Squared distances order players just as distances do and need no root. The start value also
    // acts as a limit: a player more than about 447 away is not returned.
    double min_dist2 = 200000.0;
    for (const GlobalPlayerObject& p : M_players) {
        const double d2 = p.pos().dist2(point);
        if (d2 < min_dist2) {
            min_dist2 = d2;
            nearest = &p;
        }
    }
    return nearest;
}

// Callers must stop on false, because the tables have no entry for such a side or number; name
// tells the reader of the error which query was asked.
bool GlobalWorldModel::checkQuery(const char* name, SideID side, int unum) const
{
    if (side != LEFT && side != RIGHT) {
        std::cerr << "***ERROR*** (GlobalWorldModel::" << name << ") " << "invalid side = " << side
                  << std::endl;
        return false;
    }
    if (!validUnum(unum)) {
        std::cerr << "***ERROR*** (GlobalWorldModel::" << name << ") " << "invalid unum = " << unum
                  << std::endl;
        return false;
    }
    return true;
}

int GlobalWorldModel::invalidPlayerTypeQuery(SideID side, int unum) const
{
    if (!checkQuery("playerTypeId", side, unum)) {
        return -1;
    }
    return typeIdOf(side, unum);
}

bool GlobalWorldModel::isYellowCarded(SideID side, int unum) const
{
    // The check stands first so that && skips the lookup for bad input, where the table would be
    // null or the index out of range.
    return checkQuery("isYellowCarded", side, unum) && cardTable(side, GlobalPlayerObject::YELLOW)[unum - 1];
}

bool GlobalWorldModel::isRedCarded(SideID side, int unum) const
{
    return checkQuery("isRedCarded", side, unum) && cardTable(side, GlobalPlayerObject::RED)[unum - 1];
}

// Checks run from the arguments to the substitution limit to the per-type limit, and the first
// failure decides. It changes nothing; the counts move when setPlayerType is called.
bool GlobalWorldModel::canSubstitute(int unum, int type) const
{
    if (M_our_side == NEUTRAL) {
        return true;
    }

    if (!validUnum(unum)) {
        std::cerr << ourTeamName() << " coach:" << " ***WARNING*** (GlobalWorldModel::canSubstitute)"
                  << " illegal uniform number " << unum << std::endl;
        dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) illegal uniform number %d", unum);
        return false;
    }

    const PlayerParam& pp = PlayerParam::instance();
    if (type < 0 || pp.playerTypes() <= type) {
        std::cerr << ourTeamName() << " coach:" << " ***WARNING*** (GlobalWorldModel::canSubstitute)"
                  << " illegal player type id " << type << std::endl;
        dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) illegal player type id %d", type);
        return false;
    }

    const int our_count = M_our_side == LEFT ? M_substitute_count_left : M_substitute_count_right;
    // With a maximum of 3, the fourth change after cycle 0 is refused; before that cycle the limit
    // does not apply.
    if (M_time.cycle() > 0 && our_count >= pp.subsMax()) {
        std::cerr << ourTeamName() << " coach:" << " over the substitution max." << std::endl;
        dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) over the substitution max");
        return false;
    }

    if (type == Hetero_Default && pp.allowMultDefaultType()) {
        dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) allow multiple default type");
        return true;
    }

    const std::vector<int>& used = M_our_side == LEFT ? M_player_type_used_count_left
                                                      : M_player_type_used_count_right;
    // An id within the server's number of types can still lie past the count list, which is
    // bounded by MAX_PLAYER_TYPES; the index below needs this test.
    if (static_cast<std::size_t>(type) >= used.size()) {
        std::cerr << ourTeamName() << " coach: " << " used_count range over "
                  << "(type " << type << " >= size " << used.size() << ")" << std::endl;
        dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) used_count range over. type=%d", type);
        return false;
    }

    const int used_count = used[static_cast<std::size_t>(type)];
    // With a limit of 1, a type one teammate has is refused to the others. The count includes
    // player unum himself if he already has that type.
    if (used_count >= pp.ptMax()) {
        std::cerr << ourTeamName() << " coach:" << " over the ptMax. type=" << type
                  << " used_count=" << used_count << std::endl;
        dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) over the ptMax. type=%d used_count=%d",
                     type, used_count);
        return false;
    }

    dlog.addText(Logger::WORLD, "global_world_model.cpp: (canSubstitute) ok. unum=%d type=%d", unum, type);
    return true;
}

bool GlobalWorldModel::existKickablePlayer() const
{
    const double server_kickable_area = ServerParam::instance().kickableArea();
    for (const GlobalPlayerObject& p : M_players) {
        // A record with no entry in the type tables has no type to look up.
        double kickable_area = server_kickable_area;
        if (validUnum(p.unum()) && (p.side() == LEFT || p.side() == RIGHT)) {
            // An id that yields no type, as may be the case for an opponent not yet determined,
            // leaves the server's general kickable area in force.
            if (const PlayerType* type = PlayerTypeSet::instance().get(typeIdOf(p.side(), p.unum()))) {
                kickable_area = type->kickableArea();
            }
        }
        if (p.pos().dist(M_ball_pos) < kickable_area) {
            return true;
        }
    }
    return false;
}

GlobalWorldModel::BallStatus GlobalWorldModel::ballStatus() const
{
    const ServerParam& sp = ServerParam::instance();
    const double r = sp.ballSize();
    const double half_length = sp.pitchHalfLength();
    const double half_width = sp.pitchHalfWidth();
    const double goal_depth = sp.goalDepth();
    const double half_goal = sp.goalWidth() * 0.5;
    const double x = M_ball_pos.x;
    const double y = M_ball_pos.y;

    // The goals lie beyond the goal lines, between the posts.
    const bool in_goal_y = std::fabs(y) <= half_goal + r;
    // The ball must be wholly over the line. With a half length of 52.5, radius 0.085 and goal
    // depth 2.44, the left goal spans x from -55.025 up to but not including -52.585; x = -52.55
    // is still in the field, and a ball beside the posts is out.
    if (in_goal_y && -(half_length + goal_depth + r) <= x && x < -(half_length + r)) {
        return BALL_GOAL_L;
    }
    if (in_goal_y && half_length + r < x && x <= half_length + goal_depth + r) {
        return BALL_GOAL_R;
    }
    if (std::fabs(x) <= half_length + r && std::fabs(y) <= half_width + r) {
        return BALL_IN_FIELD;
    }
    return BALL_OUT_OF_FIELD;
}

std::ostream& GlobalWorldModel::print(std::ostream& os) const
{
    os << "coach world " << M_time << '\n'
       << "Ball: " << M_ball_pos << ' ' << M_ball_vel << '\n';
    for (const GlobalPlayerObject& p : M_players) {
        p.print(os) << '\n';
    }
    return os;
}

// Finds a record that may be changed in place, the first if several share the number. Null is
// normal here, as players out of view have no record, and callers test for it.
GlobalPlayerObject* GlobalWorldModel::findPlayer(SideID side, int unum)
{
    for (GlobalPlayerObject& p : M_players) {
        if (p.side() == side && p.unum() == unum) {
            return &p;
        }
    }
    return nullptr;
}

int* GlobalWorldModel::typeTable(SideID side)
{
    // The cast to const selects the other overload, without which this would call itself forever.
    // Removing const from the result is allowed because this method runs on a model that is not
    // const.
    return const_cast<int*>(static_cast<const GlobalWorldModel*>(this)->typeTable(side));
}

const int* GlobalWorldModel::typeTable(SideID side) const
{
    return side == LEFT ? M_player_type_id_left : side == RIGHT ? M_player_type_id_right : nullptr;
}

bool* GlobalWorldModel::cardTable(SideID side, GlobalPlayerObject::Card card)
{
    return const_cast<bool*>(static_cast<const GlobalWorldModel*>(this)->cardTable(side, card));
}

// Any card other than YELLOW selects the red table, so callers must pass one of the two real
// cards, not NO_CARD.
const bool* GlobalWorldModel::cardTable(SideID side, GlobalPlayerObject::Card card) const
{
    const bool yellow = card == GlobalPlayerObject::YELLOW;
    if (side == LEFT) {
        return yellow ? M_yellow_card_left : M_red_card_left;
    }
    if (side == RIGHT) {
        return yellow ? M_yellow_card_right : M_red_card_right;
    }
    return nullptr;
}

// Answers -1 silently, unlike the public query, because records in view may carry an unknown
// number and would otherwise fill the error stream at each view.
int GlobalWorldModel::typeIdOf(SideID side, int unum) const
{
    const int* const types = typeTable(side);
    if (types == nullptr || !validUnum(unum)) {
        return -1;
    }
    return types[unum - 1];
}

}  // namespace tolmo
