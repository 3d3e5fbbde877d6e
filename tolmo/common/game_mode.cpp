/*
 * Turns the referee's words into a stored kind, side, time and pair of scores, and answers
 * questions about that state. update() is the way in: it calls parse(), which looks the word up in
 * a shared constant table and, failing that, tries the two goal prefixes. The scores are written
 * inside parse() itself, while kind, side and time are written by update(), and only for a word
 * that parse() knows. The query methods and print() work from the stored kind and side and change
 * nothing.
 */
#include "tolmo/common/game_mode.h"

#include <climits>
#include <unordered_map>

namespace tolmo {

namespace {

// Keyed by views of the literals below, so that a lookup copies nothing.
using PlayModeTable = std::unordered_map<std::string_view, GameMode::Pair>;

// The referee's play-mode words. Built on first use, once for the whole
// program.
const PlayModeTable& playModeTable()
{
    // A key must match the whole word, and its view stays valid because string literals live as
    // long as the program. Several words share one mode: time_up, penalty_winner_l,
    // penalty_winner_r and penalty_draw all become TimeOver with NEUTRAL, so the winner of a
    // shoot-out cannot be read back from side(). A kind that has two codes in getServerPlayMode()
    // needs LEFT or RIGHT here, since that method takes any side but LEFT as right.
    static const PlayModeTable S_table = {
        { "before_kick_off", { GameMode::BeforeKickOff, NEUTRAL } },
        { "time_over", { GameMode::TimeOver, NEUTRAL } },
        { "play_on", { GameMode::PlayOn, NEUTRAL } },
        { "kick_off_l", { GameMode::KickOff, LEFT } },
        { "kick_off_r", { GameMode::KickOff, RIGHT } },
        { "kick_in_l", { GameMode::KickIn, LEFT } },
        { "kick_in_r", { GameMode::KickIn, RIGHT } },
        { "free_kick_l", { GameMode::FreeKick, LEFT } },
        { "free_kick_r", { GameMode::FreeKick, RIGHT } },
        { "corner_kick_l", { GameMode::CornerKick, LEFT } },
        { "corner_kick_r", { GameMode::CornerKick, RIGHT } },
        { "goal_kick_l", { GameMode::GoalKick, LEFT } },
        { "goal_kick_r", { GameMode::GoalKick, RIGHT } },
        // There is no drop-ball mode: play simply goes on.
        { "drop_ball", { GameMode::PlayOn, NEUTRAL } },
        { "offside_l", { GameMode::OffSide, LEFT } },
        { "offside_r", { GameMode::OffSide, RIGHT } },
        { "penalty_kick_l", { GameMode::PenaltyKick, LEFT } },
        { "penalty_kick_r", { GameMode::PenaltyKick, RIGHT } },
        { "first_half_over", { GameMode::FirstHalfOver, NEUTRAL } },
        { "pause", { GameMode::Pause, NEUTRAL } },
        { "human_judge", { GameMode::HumanJudge, NEUTRAL } },
        { "foul_charge_l", { GameMode::FoulCharge, LEFT } },
        { "foul_charge_r", { GameMode::FoulCharge, RIGHT } },
        { "foul_push_l", { GameMode::FoulPush, LEFT } },
        { "foul_push_r", { GameMode::FoulPush, RIGHT } },
        { "foul_multiple_attack_l", { GameMode::FoulMultipleAttack, LEFT } },
        { "foul_multiple_attack_r", { GameMode::FoulMultipleAttack, RIGHT } },
        { "foul_ballout_l", { GameMode::FoulBallOut, LEFT } },
        { "foul_ballout_r", { GameMode::FoulBallOut, RIGHT } },
        { "back_pass_l", { GameMode::BackPass, LEFT } },
        { "back_pass_r", { GameMode::BackPass, RIGHT } },
        { "free_kick_fault_l", { GameMode::FreeKickFault, LEFT } },
        { "free_kick_fault_r", { GameMode::FreeKickFault, RIGHT } },
        { "catch_fault_l", { GameMode::CatchFault, LEFT } },
        { "catch_fault_r", { GameMode::CatchFault, RIGHT } },
        { "indirect_free_kick_l", { GameMode::IndirectFreeKick, LEFT } },
        { "indirect_free_kick_r", { GameMode::IndirectFreeKick, RIGHT } },
        { "penalty_setup_l", { GameMode::PenaltySetup, LEFT } },
        { "penalty_setup_r", { GameMode::PenaltySetup, RIGHT } },
        { "penalty_ready_l", { GameMode::PenaltyReady, LEFT } },
        { "penalty_ready_r", { GameMode::PenaltyReady, RIGHT } },
        { "penalty_taken_l", { GameMode::PenaltyTaken, LEFT } },
        { "penalty_taken_r", { GameMode::PenaltyTaken, RIGHT } },
        { "penalty_miss_l", { GameMode::PenaltyMiss, LEFT } },
        { "penalty_miss_r", { GameMode::PenaltyMiss, RIGHT } },
        { "penalty_score_l", { GameMode::PenaltyScore, LEFT } },
        { "penalty_score_r", { GameMode::PenaltyScore, RIGHT } },
        { "half_time", { GameMode::FirstHalfOver, NEUTRAL } },
        { "time_extended", { GameMode::TimeExtended, NEUTRAL } },
        { "time_up_without_a_team", { GameMode::TimeOver, NEUTRAL } },
        { "time_up", { GameMode::TimeOver, NEUTRAL } },
        // The side that fouled is named: the other side gets the free kick.
        { "foul_l", { GameMode::FreeKick, RIGHT } },
        { "foul_r", { GameMode::FreeKick, LEFT } },
        { "goalie_catch_ball_l", { GameMode::GoalieCatchBall, LEFT } },
        { "goalie_catch_ball_r", { GameMode::GoalieCatchBall, RIGHT } },
        { "penalty_onfield_l", { GameMode::PenaltyOnfield, LEFT } },
        { "penalty_onfield_r", { GameMode::PenaltyOnfield, RIGHT } },
        { "penalty_foul_l", { GameMode::PenaltyFoul, LEFT } },
        { "penalty_foul_r", { GameMode::PenaltyFoul, RIGHT } },
        { "penalty_winner_l", { GameMode::TimeOver, NEUTRAL } },
        { "penalty_winner_r", { GameMode::TimeOver, NEUTRAL } },
        { "penalty_draw", { GameMode::TimeOver, NEUTRAL } },
    };
    return S_table;
}

// The score in a goal word: the digits from the eighth character on, up to
// the first non-digit. A word too short to hold any (the server never sends
// one) gives 0; a number too large for an int stops at INT_MAX.
int goalScore(std::string_view word)
{
    constexpr std::size_t SCORE_START = 7;  // after "goal_l_"
    long score = 0;
    // A word of seven characters or fewer never enters the loop. In "goal_r_10" the characters at
    // 7 and 8 give 1 and then 1 * 10 + 0 = 10.
    for (std::size_t i = SCORE_START; i < word.size(); ++i) {
        const char c = word[i];
        if (c < '0' || '9' < c) break;
        score = score * 10 + (c - '0');
        // Checked after each digit, so a long run of digits ends here instead of growing the sum
        // further, and the cast below gets a value that fits. With a 32-bit int and a wider long,
        // 2147483647 passes and 2147483648 comes back as 2147483647.
        if (score > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(score);
}

}  // namespace

// The scores change only when parse() meets a goal word. No other mode resets them, so they carry
// on across half-time.
GameMode::GameMode()
    : M_time(-1, 0),
      M_type(BeforeKickOff),
      M_side(NEUTRAL),
      M_score_left(0),
      M_score_right(0)
{
}

// More than a lookup: a goal word overwrites that side's score even when the caller ignores the
// result. The score is taken as announced, not counted up, so hearing the same goal word twice
// leaves the same number.
GameMode::Pair GameMode::parse(std::string_view word)
{
    const PlayModeTable& table = playModeTable();
    const PlayModeTable::const_iterator it = table.find(word);
    if (it != table.end()) {
        return it->second;
    }

    // Goal words carry a number and so are not in the table. compare() cuts the length to what the
    // word has, so a short or empty word merely fails to match.
    if (word.compare(0, 6, "goal_l") == 0) {
        M_score_left = goalScore(word);
        return Pair(AfterGoal, LEFT);
    }
    if (word.compare(0, 6, "goal_r") == 0) {
        M_score_right = goalScore(word);
        return Pair(AfterGoal, RIGHT);
    }
    return Pair(UnknownMode, NEUTRAL);
}

bool GameMode::update(std::string_view word, const GameTime& current)
{
    const Pair mode = parse(word);
    if (mode.first == UnknownMode) {
        return false;
    }

    // Must be worked out before the members are overwritten, as it compares the new word with the
    // old state. After goalie_catch_ball_l at [100, 0], free_kick_l at [100, 0] leaves
    // GoalieCatchBall in place; at [100, 1], or with free_kick_r, the free kick is stored. The
    // word foul_r also parses to FreeKick, LEFT and so counts as the same follow-up.
    const bool catch_then_free_kick = M_type == GoalieCatchBall
        && mode.first == FreeKick
        && mode.second == M_side
        && current == M_time;
    if (!catch_then_free_kick) {
        M_type = mode.first;
        M_side = mode.second;
    }
    // Stamped for every known word, a repeated one included, so time() tells when a mode was last
    // announced, not when it began.
    M_time = current;
    return true;
}

// The side has no influence. A kind newly added to the enum answers false until it is listed here.
bool GameMode::isServerCycleStoppedMode() const
{
    switch (M_type) {
    case BeforeKickOff:
    case AfterGoal:
    case OffSide:
    case FoulCharge:
    case FoulPush:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
        return true;
    default:
        return false;
    }
}

// The words for a shoot-out's winner or a draw are stored as TimeOver, so this turns false and
// isGameEndMode() true once one of them arrives.
bool GameMode::isPenaltyKickMode() const
{
    switch (M_type) {
    case PenaltySetup:
    case PenaltyReady:
    case PenaltyTaken:
    case PenaltyMiss:
    case PenaltyScore:
    case PenaltyOnfield:
    case PenaltyFoul:
        return true;
    default:
        return false;
    }
}

// For the first group M_side is the offender: after offside_l the answer is true for RIGHT. For
// the second it is the side awarded the ball: after kick_in_l it is true for LEFT. The words
// foul_l and foul_r belong to the second group, because the table has already swapped their side.
// Ask with LEFT or RIGHT, since NEUTRAL differs from both and would pass the offence test.
bool GameMode::isTeamsSetPlay(SideID side) const
{
    switch (M_type) {
    case OffSide:
    case FoulCharge:
    case FoulPush:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
        return side != M_side;
    case KickOff:
    case KickIn:
    case FreeKick:
    case CornerKick:
    case GoalKick:
    case IndirectFreeKick:
    case GoalieCatchBall:
        return side == M_side;
    default:
        return false;
    }
}

// The codes are spelled out because the enum cannot be cast to them: it counts from 0 with one
// value per kind, while the codes start at 1 and give most sided kinds two, left first. Code 16 is
// not used, and drop_ball, stored as PlayOn, comes out as 3.
int GameMode::getServerPlayMode() const
{
    const bool left = M_side == LEFT;
    switch (M_type) {
    case BeforeKickOff: return 1;
    case TimeOver: return 2;
    case PlayOn: return 3;
    case KickOff: return left ? 4 : 5;
    case KickIn: return left ? 6 : 7;
    case FreeKick: return left ? 8 : 9;
    case CornerKick: return left ? 10 : 11;
    case GoalKick: return left ? 12 : 13;
    case AfterGoal: return left ? 14 : 15;
    case OffSide: return left ? 17 : 18;
    case PenaltyKick: return left ? 19 : 20;
    case FirstHalfOver: return 21;
    case Pause: return 22;
    case HumanJudge: return 23;
    case FoulCharge: return left ? 24 : 25;
    case FoulPush: return left ? 26 : 27;
    case FoulMultipleAttack: return left ? 28 : 29;
    case FoulBallOut: return left ? 30 : 31;
    case BackPass: return left ? 32 : 33;
    case FreeKickFault: return left ? 34 : 35;
    case CatchFault: return left ? 36 : 37;
    case IndirectFreeKick: return left ? 38 : 39;
    case PenaltySetup: return left ? 40 : 41;
    case PenaltyReady: return left ? 42 : 43;
    case PenaltyTaken: return left ? 44 : 45;
    case PenaltyMiss: return left ? 46 : 47;
    case PenaltyScore: return left ? 48 : 49;
    // Reached by GoalieCatchBall too, so a free kick that update() folded into a catch reports 50,
    // not 8 or 9.
    default: return 50;
    }
}

// A left kick-in at cycle 120 prints as "[120, 0] kick_in Left". The labels are for reading, not
// for parse(): TimeOver, for one, is written as game_over, which the table does not hold.
std::ostream& GameMode::print(std::ostream& os) const
{
    os << M_time;

    switch (M_type) {
    case BeforeKickOff: os << " before_kick_off"; break;
    case TimeOver: os << " game_over"; break;
    case PlayOn: os << " play_on"; break;
    case KickOff: os << " kick_off"; break;
    case KickIn: os << " kick_in"; break;
    case FreeKick: os << " free_kick"; break;
    case CornerKick: os << " corner_kick"; break;
    case GoalKick: os << " goal_kick"; break;
    case AfterGoal: os << "goal_?"; break;
    case OffSide: os << " offside"; break;
    case FirstHalfOver: os << " half_time"; break;
    case FoulCharge: os << " foul_charge"; break;
    case FoulPush: os << " foul_push"; break;
    case BackPass: os << " back_pass"; break;
    case FreeKickFault: os << " free_kick_fault"; break;
    case CatchFault: os << " catch_fault"; break;
    case IndirectFreeKick: os << " indirect_free_kick"; break;
    case PenaltySetup: os << " penalty_setup_"; break;
    case PenaltyReady: os << " penalty_ready"; break;
    case PenaltyTaken: os << "penalty_taken"; break;
    case PenaltyMiss: os << "penalty_miss"; break;
    case PenaltyScore: os << "penalty_score"; break;
    case PenaltyOnfield: os << "penalty_onfield_l"; break;
    case PenaltyFoul: os << "penalty_foul_l"; break;
    case GoalieCatchBall: os << " goalie_catch"; break;
    case TimeExtended: os << " time_extend"; break;
    default: os << " Unexpected playmode"; break;
    }

    // Tested by number, so the text depends on the values behind SideID: 0 is Neutral, anything
    // positive Left, -1 Right, and any other negative value Unknown Side.
    const int side = static_cast<int>(M_side);
    if (side == 0) {
        os << " Neutral";
    } else if (side > 0) {
        os << " Left";
    } else if (side == -1) {
        os << " Right";
    } else {
        os << " Unknown Side";
    }
    return os << '\n';
}

}  // namespace tolmo
