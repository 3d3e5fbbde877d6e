#include "tolmo/coach/player_type_analyzer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>

#include "tolmo/coach/global_player_object.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/protocol_version.h"
#include "tolmo/common/server_param.h"
#include "tolmo/geometry/angle_deg.h"

namespace tolmo {

namespace {

// A body change larger than this is taken as turned: the player may have
// turned, kicked with a leg dash, or dashed tired (the legs' unequal shares
// turn the body a few degrees); within it the body only shows the view's
// rounding and small drifts.
constexpr double kTurnThreshold = 3.5;

// Past this many steps with one type the speed a player may have carried
// over from his previous type is gone from the speed test.
constexpr int kMaxStepsWithType = 1000;

// Beyond this distance from every other player now a collision in the last
// step is ruled out: the server leaves two players it pushed apart at the
// sum of their sizes, and the ball at the sum of its and the player's.
constexpr double kCollisionDistNow = 1.0;
constexpr double kBallCollisionMargin = 0.02;

// The referee clears opponents from a circle around the ball at our set
// plays, and from our penalty area (widened by this margin) at our goal kick.
constexpr double kRefereeBallDist = 12.0;
constexpr double kRefereeAreaMargin = 2.0;
// A player this far beyond a touch or goal line is off the field.
constexpr double kOffFieldMargin = 3.0;
// Near a goal post the post may have stopped the player.
constexpr double kPostMargin = 2.0;
// Room around the reaches of tackles, catches and kicks, beyond the
// printed positions' rounding.
constexpr double kReachMargin = 0.5;

// The slack of every comparison of values the server computed in double.
constexpr double kSlack = 1.0e-9;

bool validUnum(int unum)
{
    return 1 <= unum && unum <= GlobalWorldModel::MAX_PLAYER;
}

bool knownPosition(const Vector2D& pos)
{
    return pos.x != Vector2D::ERROR_VALUE && pos.y != Vector2D::ERROR_VALUE;
}

// The server prints every value of a player type and its parameters with
// six significant digits: the printed value is off by at most half a unit in
// its sixth digit. Zero is printed only for zero; a value that is not finite
// could be anything. (The numbers of a view are taken as precise as their
// own text says.)
//
// That is 0.5 * 10^(floor(log10(|v|)) - 5). The analyzer asks for it some
// hundred times a view, so the powers of ten are a table, each entry the
// very value std::pow gives, and the decimal exponent is found by
// comparison; only within a hair of a power of ten, where log10's rounding
// decides, is log10 itself asked.
class PowersOfTen {
public:
    static const PowersOfTen& instance()
    {
        static const PowersOfTen S_table;
        return S_table;
    }

    // 10^k as std::pow(10.0, k) gives it, for MIN_EXP <= k <= MAX_EXP.
    double power(int k) const { return M_power[static_cast<std::size_t>(k - MIN_EXP)]; }

    // floor(log10(a)) for a finite a > 0, as std::log10 gives it.
    int floorLog10(double a) const
    {
        constexpr double NEAR = 1.0 + 1e-13;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &a, sizeof(bits));
        const int binary_exp = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
        if (binary_exp <= -1023 || binary_exp >= 1020) {
            return static_cast<int>(std::floor(std::log10(a)));  // subnormal or huge
        }
        // From the binary exponent b, floor(b log10(2)) is the decimal
        // exponent or one below it.
        int k = (binary_exp * 78913) >> 18;
        if (a >= power(k + 1)) ++k;
        if (a == power(k) && 0 <= k && k <= 22) {
            return k;  // an exact power of ten, whose log10 is exact
        }
        if (a < power(k) * NEAR || power(k + 1) < a * NEAR) {
            return static_cast<int>(std::floor(std::log10(a)));
        }
        return k;
    }

private:
    static constexpr int MIN_EXP = -340;
    static constexpr int MAX_EXP = 310;

    PowersOfTen()
    {
        for (int k = MIN_EXP; k <= MAX_EXP; ++k) {
            M_power[static_cast<std::size_t>(k - MIN_EXP)] = std::pow(10.0, static_cast<double>(k));
        }
    }

    std::array<double, MAX_EXP - MIN_EXP + 1> M_power{};
};

double printedError(double v)
{
    const double a = std::fabs(v);
    if (a == 0.0) {
        return 0.0;
    }
    if (!std::isfinite(a)) {
        return std::numeric_limits<double>::infinity();
    }
    const PowersOfTen& ten = PowersOfTen::instance();
    return 0.5 * ten.power(ten.floorLog10(a) - 5);
}

// A value of a player type as large as its printed form allows.
double withPrintedError(double v)
{
    return v + printedError(v);
}

// The largest speed (after the decay, as a view shows it) a player of a type
// can have after `steps` >= 1 steps with it, whatever speed he had before:
// each step adds at most the dash (accel_max) and stays within speed_max,
// then the noise adds up to rand of it and the decay scales it. The first
// step leaves at most q * speed_max, with q = (1 + rand) * decay; from there
// the bound falls by the factor q a step towards q * accel_max / (1 - q),
// the most that noise pushing the same way step after step can build up.
// The bound's parts that depend on the type alone are worked out once a view
// (speedBound); boundAfter gives it for a number of steps, where power(q)
// gives std::pow(q, steps - 1) (a caller may keep it from an earlier call
// with the same q and steps).
SpeedBound speedBound(double decay, double speed_max, double accel_max, double rand)
{
    SpeedBound b{};
    b.q = (1.0 + rand) * std::fabs(decay);
    b.first = b.q * speed_max;
    if (!(b.q < 1.0)) {
        return b;
    }
    b.built_up = b.q * accel_max / (1.0 - b.q);
    b.falls = !(b.first <= b.built_up);
    return b;
}

template <typename Power>
double boundAfter(const SpeedBound& b, Power power)
{
    if (!b.falls) {
        return b.first;
    }
    return b.built_up + power(b.q) * (b.first - b.built_up);
}

int ruledOutCount(const std::vector<int>& flags)
{
    return static_cast<int>(std::count_if(flags.begin(), flags.end(), [](int f) { return f != 0; }));
}

// The values of a type its bounds are made of.
std::array<double, 8> madeOf(const PlayerType& type)
{
    return {type.effortMax(),     type.dashPowerRate(), type.playerDecay(),  type.playerSpeedMax(),
            type.inertiaMoment(), type.playerSize(),    type.kickableArea(), type.catchableAreaLStretch()};
}

// The length of a vector of roundings.
double roundingLength(const Vector2D& rounding)
{
    return std::hypot(rounding.x, rounding.y);
}

// Whether the wind may push the ball and the players: the server blows it
// unless wind_none, at random with wind_random, else with a wind_rand above
// its EPS.
bool windMayBlow()
{
    const ServerParam& sp = ServerParam::instance();
    return !sp.windNone() && (sp.windRandom() || sp.windRand() >= 1.0e-10);
}

}  // namespace

PlayerTypeAnalyzer::Data::Data()
    : M_turned(false),
      M_kicked(false),
      M_tackle(false),
      M_maybe_referee(false),
      M_maybe_collide(false),
      M_maybe_kick(false),
      M_type_changed(false),
      M_pos(Vector2D::INVALIDATED),
      M_vel(0.0, 0.0),
      M_body(UNKNOWN_BODY),
      M_invalid_flags(static_cast<std::size_t>(GlobalWorldModel::playerTypeCount()), 0),
      M_move_unexplained(false),
      M_type(Hetero_Default),
      M_steps_with_type(kMaxStepsWithType),
      M_changed_before_kick_off(false)
{
}

void PlayerTypeAnalyzer::Data::setUnknownType()
{
    std::fill(M_invalid_flags.begin(), M_invalid_flags.end(), 0);
    M_type = -1;
}

PlayerTypeAnalyzer::PlayerTypeAnalyzer(const GlobalWorldModel& world)
    : M_world(world),
      M_last_time(-1, 0),
      M_last_playmode(1),
      M_prev_ball_pos(0.0, 0.0),
      M_prev_ball_vel(0.0, 0.0),
      M_prev_ball_digits{}
{
    M_places_now.reserve(2 * GlobalWorldModel::MAX_PLAYER);
    M_places_before.reserve(2 * GlobalWorldModel::MAX_PLAYER);
}

const PlayerTypeAnalyzer::PlayerPtrs& PlayerTypeAnalyzer::teammatesInView() const
{
    return M_world.ourSide() == LEFT ? M_world.playersLeft() : M_world.playersRight();
}

const PlayerTypeAnalyzer::PlayerPtrs& PlayerTypeAnalyzer::opponentsInView() const
{
    return M_world.ourSide() == LEFT ? M_world.playersRight() : M_world.playersLeft();
}

bool PlayerTypeAnalyzer::isTeammate(SideID side) const
{
    return (side == LEFT) == (M_world.ourSide() == LEFT);
}

void PlayerTypeAnalyzer::update()
{
    const GameTime& now = M_world.time();
    if (now == M_last_time) {
        return;
    }

    // Every record's flags have one size, set here (or at construction).
    const std::size_t n = static_cast<std::size_t>(GlobalWorldModel::playerTypeCount());
    if (M_opponent_data[0].M_invalid_flags.size() != n || M_opponent_type_used_count.size() != n) {
        for (DataArray* data : {&M_teammate_data, &M_opponent_data}) {
            for (Data& d : *data) {
                d.M_invalid_flags.resize(n, 0);
            }
        }
        M_opponent_type_used_count.resize(n, 0);
    }

    const long last_cycle = M_last_time.cycle();
    const bool consecutive = follows(now.cycle(), last_cycle) || follows(now.stopped(), M_last_time.stopped());
    M_last_time = now;
    if (!consecutive) {
        updateLastData();
        countStepsWithType(last_cycle);
        return;
    }

    const GameMode& mode = M_world.gameMode();
    const int playmode = mode.getServerPlayMode();
    if (playmode == M_last_playmode) {
        switch (mode.type()) {
        case GameMode::PlayOn:
        case GameMode::KickIn:
        case GameMode::FreeKick:
        case GameMode::CornerKick:
        case GameMode::GoalKick:
            analyze();
            break;
        default:
            break;
        }
    } else {
        M_last_playmode = playmode;
    }

    updateLastData();
    countStepsWithType(last_cycle);
}

void PlayerTypeAnalyzer::countStepsWithType(long last_cycle)
{
    const long cycle = M_last_time.cycle();
    if (cycle <= last_cycle) {
        return;
    }
    // Every cycle between two views is a step played; written so that no
    // far-off time overflows.
    const int advanced = last_cycle < 0 || cycle - kMaxStepsWithType > last_cycle
        ? kMaxStepsWithType
        : static_cast<int>(cycle - last_cycle);
    for (Data& d : M_opponent_data) {
        // The first view after a change of type: whether the step before it
        // was played with the new type is not known.
        d.M_steps_with_type =
            d.M_steps_with_type < 0 ? 0 : std::min(d.M_steps_with_type + advanced, kMaxStepsWithType);
    }
}

void PlayerTypeAnalyzer::reset(int unum)
{
    if (!validUnum(unum)) {
        std::cerr << "player_type_analyzer.cpp " << __LINE__ << " Illegal unum = " << unum
                  << std::endl;
        return;
    }
    // A change before the first kick-off (the server's own at the kick-off
    // come before its word) makes later changes of him real.
    if (M_world.time().cycle() <= 0 && M_world.gameMode().type() == GameMode::BeforeKickOff) {
        M_opponent_data[unum - 1].M_changed_before_kick_off = true;
    }
    M_opponent_data[unum - 1].setUnknownType();
    ruleOutUsedUpTypes(M_opponent_data[unum - 1]);
    M_opponent_data[unum - 1].M_steps_with_type = -1;
    M_opponent_data[unum - 1].M_type_changed = true;
    logPossibleTypes(unum, "reset");
}

void PlayerTypeAnalyzer::updateLastData()
{
    M_prev_ball_pos = M_world.ballPos();
    M_prev_ball_vel = M_world.ballVel();
    M_prev_ball_digits = M_world.ballDigits();

    // A player missing from this view has no previous position in the next
    // step, so that nothing is measured against where he was long ago.
    // The view after a change of type is the only one whose step may hold
    // a command read with the old type.
    const auto copy = [](const PlayerPtrs& players, DataArray& data) {
        for (Data& d : data) {
            d.M_pos = Vector2D::INVALIDATED;
            d.M_vel = Vector2D(0.0, 0.0);
            d.M_body = Data::UNKNOWN_BODY;
            d.M_type_changed = false;
        }
        for (const GlobalPlayerObject* p : players) {
            if (!validUnum(p->unum())) {
                continue;
            }
            Data& d = data[static_cast<std::size_t>(p->unum() - 1)];
            d.M_pos = p->pos();
            d.M_vel = p->vel();
            d.M_body = p->body().degree();
            d.M_digits = p->digits();
            d.M_body_digit = p->bodyDigit();
        }
    };
    copy(teammatesInView(), M_teammate_data);
    copy(opponentsInView(), M_opponent_data);
}

void PlayerTypeAnalyzer::analyze()
{
    const bool logging = dlog.isEnabled(Logger::ANALYZER);
    // What happened to each opponent's set of possible types, for the log.
    std::array<int, 11> ruled_before{};
    std::array<const char*, 11> event{};
    if (logging) {
        for (std::size_t i = 0; i < M_opponent_data.size(); ++i) {
            ruled_before[i] = ruledOutCount(M_opponent_data[i].M_invalid_flags);
        }
    }

    // What the last step did is found out afresh: every record starts
    // the step with nothing seen.
    for (DataArray* data : {&M_teammate_data, &M_opponent_data}) {
        for (Data& d : *data) {
            d.M_turned = false;
            d.M_kicked = false;
            d.M_tackle = false;
            d.M_maybe_referee = false;
            d.M_maybe_collide = false;
            d.M_maybe_kick = false;
            d.M_move_unexplained = false;
        }
    }
    // Nothing is tested of players whose type is known.
    bool any_under_analysis = false;
    for (const GlobalPlayerObject* p : opponentsInView()) {
        any_under_analysis = any_under_analysis
            || (validUnum(p->unum()) && M_opponent_data[static_cast<std::size_t>(p->unum() - 1)].underAnalysis());
    }
    checkTurn();
    checkTackle();
    checkReferee();
    if (any_under_analysis) {
        updateMoveBounds();
        checkCollisions();
        checkKick();
        checkPlayerSpeedMax();
        checkTurnMoment();
        checkPlayerMove();
    }

    const int n = GlobalWorldModel::playerTypeCount();
    const PlayerParam& pp = PlayerParam::instance();
    const std::map<int, PlayerType>& types = PlayerTypeSet::instance().playerTypeMap();

    for (const GlobalPlayerObject* p : opponentsInView()) {
        if (!validUnum(p->unum())) {
            std::cerr << "player_type_analyzer.cpp " << __LINE__ << " Illegal uniform number "
                      << p->unum() << std::endl;
            continue;
        }
        Data& d = M_opponent_data[static_cast<std::size_t>(p->unum() - 1)];
        if (!d.underAnalysis() || d.M_maybe_referee || n <= 0) {
            continue;
        }

        int left = 0;
        int last_left = -1;
        for (int t = 0; t < n; ++t) {
            if (d.M_invalid_flags[static_cast<std::size_t>(t)] == 0) {
                ++left;
                last_left = t;
            }
        }

        if (left == 0) {
            std::cout << M_world.time() << ' ' << M_world.ourTeamName()
                      << " Coach: no player type for opponent " << p->unum() << ". restart analysis."
                      << std::endl;
            d.setUnknownType();
            ruleOutUsedUpTypes(d);
            event[static_cast<std::size_t>(p->unum() - 1)] = "restart";
        } else if (left == 1 && types.count(last_left) != 0) {
            // A type the set does not hold is never ruled out, so it may be
            // the one left; it is then not taken.
            std::cout << M_world.time() << ' ' << M_world.ourTeamName()
                      << " Coach: determined opponent " << p->unum() << " type = " << last_left
                      << std::endl;
            d.M_type = last_left;
            event[static_cast<std::size_t>(p->unum() - 1)] = "determined";
            int& used = M_opponent_type_used_count[static_cast<std::size_t>(last_left)];
            ++used;
            // No team fields more than pt_max players of a type; the default
            // type is exempt when the server allows many of it.
            const bool limited = last_left != Hetero_Default || !pp.allowMultDefaultType();
            if (limited && used >= pp.ptMax()) {
                ruleOutForOthers(last_left);
            }
        }
    }

    if (logging) {
        for (int unum = 1; unum <= GlobalWorldModel::MAX_PLAYER; ++unum) {
            const std::size_t i = static_cast<std::size_t>(unum - 1);
            const Data& d = M_opponent_data[i];
            if (event[i] == nullptr && d.M_move_unexplained) {
                event[i] = "unexplained move";
            }
            if (event[i] != nullptr) {
                logPossibleTypes(unum, event[i]);
            } else if (d.underAnalysis() && ruledOutCount(d.M_invalid_flags) != ruled_before[i]) {
                logPossibleTypes(unum, "analyze");
            }
        }
    }
}

void PlayerTypeAnalyzer::ruleOutUsedUpTypes(Data& d) const
{
    // The server gives no type more than pt_max times; the default type is
    // exempt when it allows many of it. A player who took the default type
    // at the first kick-off without a word (his type never set) keeps it
    // through every later change, which the server announces but does not
    // make: for one not changed before the kick-off it stays possible.
    const PlayerParam& pp = PlayerParam::instance();
    const std::size_t n = std::min(d.M_invalid_flags.size(), M_opponent_type_used_count.size());
    for (std::size_t t = 0; t < n; ++t) {
        const bool limited = static_cast<int>(t) != Hetero_Default
                             || (!pp.allowMultDefaultType() && d.M_changed_before_kick_off);
        if (limited && M_opponent_type_used_count[t] >= pp.ptMax()) {
            d.M_invalid_flags[t] = 1;
        }
    }
}

void PlayerTypeAnalyzer::ruleOutForOthers(int type)
{
    for (Data& d : M_opponent_data) {
        if (d.underAnalysis()) {
            d.M_invalid_flags[static_cast<std::size_t>(type)] = 1;
        }
    }
}

template <typename Pred>
void PlayerTypeAnalyzer::ruleOut(std::vector<int>& flags, Pred contradicts) const
{
    const std::size_t n = std::min(flags.size(), M_move_bounds.size());
    for (std::size_t t = 0; t < n; ++t) {
        const MoveBounds& bounds = M_move_bounds[t];
        if (bounds.held && flags[t] == 0 && contradicts(bounds)) {
            flags[t] = 1;
        }
    }
}

void PlayerTypeAnalyzer::logPossibleTypes(int unum, const char* why) const
{
    if (!dlog.isEnabled(Logger::ANALYZER)) {
        return;
    }
    const std::vector<int>& flags = M_opponent_data[static_cast<std::size_t>(unum - 1)].M_invalid_flags;
    char list[256];
    std::size_t used = 0;
    list[0] = '\0';
    for (std::size_t t = 0; t < flags.size(); ++t) {
        if (flags[t] != 0) {
            continue;
        }
        const std::size_t room = sizeof(list) - used;
        const int written = std::snprintf(list + used, room, " %zu", t);
        if (written < 0 || static_cast<std::size_t>(written) >= room) {
            // Cut at the last whole id.
            list[used] = '\0';
            break;
        }
        used += static_cast<std::size_t>(written);
    }
    dlog.addText(Logger::ANALYZER, "player_type_analyzer.cpp: (%s) opponent %d possible types:%s", why, unum,
                 list);
}

void PlayerTypeAnalyzer::checkTurn()
{
    const auto check = [](const PlayerPtrs& players, DataArray& data) {
        for (const GlobalPlayerObject* p : players) {
            if (!validUnum(p->unum())) {
                continue;
            }
            Data& d = data[static_cast<std::size_t>(p->unum() - 1)];
            // The change is measured across the +-180 line: 179 to -179 is 2.
            d.M_turned = d.M_body != Data::UNKNOWN_BODY
                && angleDiffAbs(d.M_body, p->body().degree()) > kTurnThreshold;
        }
    };
    check(teammatesInView(), M_teammate_data);
    check(opponentsInView(), M_opponent_data);
}

void PlayerTypeAnalyzer::checkTackle()
{
    const auto check = [](const PlayerPtrs& players, DataArray& data) {
        for (const GlobalPlayerObject* p : players) {
            if (validUnum(p->unum()) && p->tackleCount() > 0) {
                data[static_cast<std::size_t>(p->unum() - 1)].M_tackle = true;
            }
        }
    };
    check(teammatesInView(), M_teammate_data);
    check(opponentsInView(), M_opponent_data);
}

void PlayerTypeAnalyzer::checkReferee()
{
    const ServerParam& sp = ServerParam::instance();
    const GameMode& mode = M_world.gameMode();
    const bool our_set_play = mode.isTeamsSetPlay(M_world.ourSide());
    const bool their_free_kick = mode.type() == GameMode::FreeKick && !our_set_play;
    const double area_x = sp.pitchHalfLength() - sp.penaltyAreaLength() - kRefereeAreaMargin;
    const double area_y = sp.penaltyAreaWidth() * 0.5 + kRefereeAreaMargin;
    const double field_x = sp.pitchHalfLength() + kOffFieldMargin;
    const double field_y = sp.pitchHalfWidth() + kOffFieldMargin;

    for (const GlobalPlayerObject* p : opponentsInView()) {
        if (!validUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[static_cast<std::size_t>(p->unum() - 1)];
        const Vector2D& pos = p->pos();
        if (our_set_play) {
            if (pos.dist2(M_world.ballPos()) < kRefereeBallDist * kRefereeBallDist
                || (mode.type() == GameMode::GoalKick && std::fabs(pos.x) > area_x
                    && std::fabs(pos.y) < area_y)) {
                d.M_maybe_referee = true;
            }
        }
        if (std::fabs(pos.x) > field_x || std::fabs(pos.y) > field_y) {
            d.M_maybe_referee = true;
        }
        // After a catch their goalie may move himself with the ball during
        // their free kick.
        if (their_free_kick && p->goalie()) {
            d.M_maybe_referee = true;
        }
    }
}

void PlayerTypeAnalyzer::checkCollisions()
{
    const ServerParam& sp = ServerParam::instance();
    const double size = std::max(sp.playerSize(), M_max_player_size);
    const double ball_r = size + sp.ballSize() + kBallCollisionMargin;
    const double player_r = size * 2.0 + kBallCollisionMargin;
    const double post_x = sp.pitchHalfLength() - sp.goalPostRadius();
    const double post_y = sp.goalHalfWidth() + sp.goalPostRadius();
    const double post_r = size + sp.goalPostRadius() + kPostMargin;

    // Everyone's place now and in the previous view, side by side: each
    // opponent is tested against all of them.
    M_places_now.clear();
    for (const GlobalPlayerObject& other : M_world.players()) {
        if (validUnum(other.unum())) M_places_now.push_back({other.pos(), &other});
    }
    M_places_before.clear();
    for (const DataArray* data : {&M_teammate_data, &M_opponent_data}) {
        for (const Data& other : *data) {
            if (knownPosition(other.M_pos)) M_places_before.push_back({other.M_pos, &other});
        }
    }

    for (const GlobalPlayerObject* p : opponentsInView()) {
        if (!validUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[static_cast<std::size_t>(p->unum() - 1)];
        if (!d.underAnalysis()) {
            continue;  // nothing of his is tested
        }
        const Vector2D& pos = p->pos();

        if (pos.dist2(M_world.ballPos()) < ball_r * ball_r) {
            d.M_maybe_collide = true;
            continue;
        }

        // Another player of either team near him now, or touching him in
        // the previous view: the server may have pushed them apart.
        for (const auto& [other_pos, other] : M_places_now) {
            if (pos.dist2(other_pos) < kCollisionDistNow * kCollisionDistNow
                && (other->side() != p->side() || other->unum() != p->unum())) {
                d.M_maybe_collide = true;
                break;
            }
        }
        if (!d.M_maybe_collide && knownPosition(d.M_pos)) {
            for (const auto& [other_pos, other] : M_places_before) {
                if (other != &d && d.M_pos.dist2(other_pos) < player_r * player_r) {
                    d.M_maybe_collide = true;
                    break;
                }
            }
        }
        if (d.M_maybe_collide) {
            continue;
        }

        const double dx = std::fabs(pos.x) - post_x;
        const double dy = std::fabs(pos.y) - post_y;
        if (dx * dx + dy * dy < post_r * post_r) {
            d.M_maybe_collide = true;
        }
    }
}

void PlayerTypeAnalyzer::checkKick()
{
    // Who may have kicked: from protocol 13 the view marks everybody who
    // sent a kick, also one the server refused for the ball out of his
    // reach; before it, anybody within reach of the ball may have, but a
    // player who tackled could not.
    const double version = M_world.clientVersion();
    const bool flags_shown = protocol::showsKickFlag(version);
    const double max_reach = flags_shown ? 0.0 : M_max_kickable_area + roundingLength(prevBallPosRounding());
    const auto mark = [&](const PlayerPtrs& players, DataArray& data) {
        for (const GlobalPlayerObject* p : players) {
            if (!validUnum(p->unum())) continue;
            Data& d = data[static_cast<std::size_t>(p->unum() - 1)];
            if (flags_shown) {
                d.M_kicked = d.M_maybe_kick = p->kicked();
            } else {
                d.M_maybe_kick = !d.M_tackle && knownPosition(d.M_pos)
                    && M_prev_ball_pos.dist(d.M_pos) <= max_reach + roundingLength(d.posRounding());
            }
        }
    };
    mark(teammatesInView(), M_teammate_data);
    mark(opponentsInView(), M_opponent_data);

    // Without the tackle flag a kicker's own tackle would look alike; with
    // the wind the ball's free move is not known.
    if (!protocol::showsTackleFlag(version) || windMayBlow() || M_max_kickable_area <= 0.0) {
        return;
    }

    // A lone kicker, an opponent under analysis.
    int kickers = 0;
    const GlobalPlayerObject* kicker = nullptr;
    for (const GlobalPlayerObject& p : M_world.players()) {
        if (!validUnum(p.unum()) || (p.side() != LEFT && p.side() != RIGHT)) continue;
        const DataArray& data = isTeammate(p.side()) ? M_teammate_data : M_opponent_data;
        if (data[static_cast<std::size_t>(p.unum() - 1)].M_maybe_kick) {
            ++kickers;
            kicker = &p;
        }
    }
    if (kickers != 1 || isTeammate(kicker->side())) {
        return;
    }
    Data& d = M_opponent_data[static_cast<std::size_t>(kicker->unum() - 1)];
    // In the step of a change of type the kick may have gone with the old
    // type; a collision of his may have moved the ball too.
    if (!d.underAnalysis() || d.M_type_changed || d.M_maybe_collide || !knownPosition(d.M_pos)) {
        return;
    }
    if (!ballMovedByForce() || ballMayHaveOtherCause(kicker)) {
        return;
    }

    // His kick moved the ball: it was within his kickable area, measured
    // between the printed positions of the previous view.
    const Vector2D prev_ball_rounding = prevBallPosRounding();
    const Vector2D kicker_rounding = d.posRounding();
    const double dist = M_prev_ball_pos.dist(d.M_pos)
        - std::hypot(prev_ball_rounding.x + kicker_rounding.x, prev_ball_rounding.y + kicker_rounding.y);
    ruleOut(d.M_invalid_flags, [dist](const MoveBounds& type) { return type.kickable_high + kSlack < dist; });
}

bool PlayerTypeAnalyzer::ballMovedByForce() const
{
    // Left alone the ball moves by its velocity plus a noise of at most
    // ball_rand times its length, then decays: so does a ball the printed
    // numbers cannot tell from it. No acceleration means no speed cap.
    const ServerParam& sp = ServerParam::instance();
    const Vector2D& pos = M_world.ballPos();
    const Vector2D& vel = M_world.ballVel();
    const Vector2D pos_r = M_world.ballPosRounding();
    const Vector2D vel_r = M_world.ballVelRounding();
    const Vector2D before_r = prevBallPosRounding();
    const Vector2D v_before_r = prevBallVelRounding();
    const double decay = sp.ballDecay();
    if (!(std::fabs(decay) > 1.0e-6)) {
        return false;
    }
    const double decay_r = printedError(decay);
    const double noise = std::fabs(sp.ballRand()) * (M_prev_ball_vel.r() + roundingLength(v_before_r));
    const auto off = [&](double now, double now_r, double before, double before_r, double v_now, double v_now_r,
                         double v_before, double v_before_r) {
        const double moved = now - before;
        const double move_slack = noise + now_r + before_r + v_before_r + kSlack;
        const double before_decay = v_now / decay;
        const double vel_slack = noise + (v_now_r + std::fabs(before_decay) * decay_r) / std::fabs(decay) + v_before_r
            + kSlack;
        return std::fabs(moved - v_before) > move_slack || std::fabs(before_decay - v_before) > vel_slack;
    };
    return off(pos.x, pos_r.x, M_prev_ball_pos.x, before_r.x, vel.x, vel_r.x, M_prev_ball_vel.x, v_before_r.x)
        || off(pos.y, pos_r.y, M_prev_ball_pos.y, before_r.y, vel.y, vel_r.y, M_prev_ball_vel.y, v_before_r.y);
}

bool PlayerTypeAnalyzer::ballMayHaveOtherCause(const GlobalPlayerObject* kicker) const
{
    const ServerParam& sp = ServerParam::instance();
    const double version = M_world.clientVersion();
    const Vector2D& ball = M_world.ballPos();
    const double size = std::max(sp.playerSize(), M_max_player_size);
    const double collide_r = size + sp.ballSize() + kBallCollisionMargin + roundingLength(M_world.ballPosRounding());
    const double prev_ball_error = roundingLength(prevBallPosRounding());
    const double tackle_r = std::hypot(std::max(sp.tackleDist(), sp.tackleBackDist()), sp.tackleWidth())
        + prev_ball_error + kReachMargin;
    const double catch_r = std::hypot(sp.catchableAreaL() * M_max_catch_stretch, sp.catchableAreaW() * 0.5)
        + prev_ball_error + kReachMargin;
    const double victim_r = M_max_kickable_area + prev_ball_error + kReachMargin;

    for (const GlobalPlayerObject& p : M_world.players()) {
        if (&p == kicker) continue;
        // Pushed by a collision now: the ball touches another player.
        if (p.pos().dist(ball) < collide_r + roundingLength(p.posRounding())) {
            return true;
        }
        const DataArray& data = isTeammate(p.side()) ? M_teammate_data : M_opponent_data;
        const Vector2D before = validUnum(p.unum()) && knownPosition(data[static_cast<std::size_t>(p.unum() - 1)].M_pos)
            ? data[static_cast<std::size_t>(p.unum() - 1)].M_pos
            : p.pos();
        const double from_ball = before.dist(M_prev_ball_pos);
        // A tackle, or a foul tackle that charged this player; without the
        // foul flag anybody who had the ball in reach may have been charged.
        if (from_ball < tackle_r && p.tackleCount() > 0) return true;
        if (from_ball < victim_r && (p.foulCount() > 0 || !protocol::showsFoulFlag(version))) return true;
        // A goalie's failed catch punches the ball unmarked.
        if (from_ball < catch_r && p.goalie()) return true;
    }
    const double move = M_prev_ball_vel.r() * (1.0 + std::fabs(sp.ballRand()))
        + roundingLength(prevBallVelRounding()) + prev_ball_error;
    // A goal post in the ball's way.
    const double post_x = sp.pitchHalfLength() - sp.goalPostRadius();
    const double post_y = sp.goalHalfWidth() + sp.goalPostRadius();
    const double post_r = sp.goalPostRadius() + sp.ballSize() + kReachMargin + move;
    for (const Vector2D& at : {M_prev_ball_pos, ball}) {
        const double dx = std::fabs(at.x) - post_x;
        const double dy = std::fabs(at.y) - post_y;
        if (dx * dx + dy * dy < post_r * post_r) return true;
    }
    // A line in the ball's way: off the field the referee takes the ball.
    const auto crosses = [move](double coord, double line) {
        const double from_line = std::fabs(coord) - line;
        return std::fabs(from_line) <= move + kReachMargin;
    };
    return crosses(M_prev_ball_pos.x, sp.pitchHalfLength()) || crosses(M_prev_ball_pos.y, sp.pitchHalfWidth());
}

void PlayerTypeAnalyzer::checkPlayerSpeedMax()
{
    // The player may have dashed: the move is bounded by the type's
    // acceleration, top speed and the noise. The wind and the slowness on
    // the top half of the field would add to them.
    const ServerParam& sp = ServerParam::instance();
    if (windMayBlow() || sp.slownessOnTopForLeftTeam() != 1.0 || sp.slownessOnTopForRightTeam() != 1.0) {
        return;
    }
    const double r = sp.playerRand();
    for (const GlobalPlayerObject* p : opponentsInView()) {
        if (!validUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[static_cast<std::size_t>(p->unum() - 1)];
        if (!d.underAnalysis() || d.M_turned || d.M_kicked || d.M_maybe_referee || d.M_tackle
            || d.M_maybe_collide || !knownPosition(d.M_pos)) {
            continue;
        }
        const int steps = d.M_steps_with_type;
        const Vector2D move = p->pos() - d.M_pos;
        const double d_move = move.r();
        const Vector2D now_rounding = p->posRounding();
        const Vector2D before_rounding = d.posRounding();
        const double move_error = std::hypot(now_rounding.x + before_rounding.x, now_rounding.y + before_rounding.y);
        const double prev_vel_error = roundingLength(d.velRounding());
        // The previous velocity plus the dash is the velocity u before the
        // noise (the speed cap, a projection onto a disc holding the
        // previous velocity, only shortens the change), and the move is u
        // plus the noise, at most r|u|. The u from which the noise reaches
        // the move fill the disc of centre move / (1 - r^2) and radius
        // r|move| / (1 - r^2); the dash must reach it from the previous
        // velocity, which is dash_needed away from the disc.
        double dash_needed = 0.0;
        if (std::fabs(r) < 1.0) {
            const double k = 1.0 / (1.0 - r * r);
            dash_needed = (d.M_vel - move * k).r() - r * d_move * k - move_error / (1.0 - r) - prev_vel_error;
        }
        const double seen_speed = d.M_vel.r() + prev_vel_error;
        // The word of a substitution may come a step before the new type
        // plays: the steps counted start with the first view after it.
        if (M_loosest.usable && steps >= M_loosest.from_steps && !(dash_needed > M_loosest.accel_max)
            && !(d_move > (1.0 + r) * M_loosest.reach + move_error)) {
            continue;  // within the loosest bounds: no type is ruled out
        }
        std::vector<int>& flags = d.M_invalid_flags;
        const std::size_t n = std::min(flags.size(), M_move_bounds.size());
        for (std::size_t t = 0; t < n; ++t) {
            MoveBounds& bounds = M_move_bounds[t];
            if (!bounds.held || flags[t] != 0) {
                continue;
            }
            const double a_max = bounds.accel_max;
            if (dash_needed > a_max) {
                flags[t] = 1;
                continue;
            }
            // Right after a substitution he may still have the speed of his
            // previous type; only the speed seen bounds the step's start.
            double start_speed = seen_speed;
            if (steps >= bounds.settled_steps) {
                start_speed = bounds.speed.built_up;
            } else if (steps >= 1) {
                start_speed = boundAfter(bounds.speed, [&](double q) {
                    // Opponents substituted together share it.
                    if (bounds.power_steps != steps) {
                        bounds.power_steps = steps;
                        bounds.power = std::pow(q, steps - 1);
                    }
                    return bounds.power;
                });
                // The falling part has vanished in the rounding: with
                // 0 < q < 1 it only shrinks, so it stays so for every later
                // step, and pow is spared.
                if (bounds.speed.falls && bounds.speed.q > 0.0 && start_speed == bounds.speed.built_up
                    && steps < bounds.settled_steps) {
                    bounds.settled_steps = steps;
                    M_loosest_stale = true;
                }
            }
            if (d_move > (1.0 + r) * (a_max + start_speed) + move_error) {
                flags[t] = 1;
            }
        }
    }
}

void PlayerTypeAnalyzer::updateMoveBounds()
{
    // By type id; the vector keeps its size from view to view, and a type's
    // bounds are worked out again only when what they are made of changed.
    const ServerParam& sp = ServerParam::instance();
    const double rand = sp.playerRand();
    // The largest power a leg may dash with, and the largest share of it
    // that pushes along the body backwards (a forward leg against a
    // backward one turns the body most).
    const double power = std::max(std::fabs(sp.maxDashPower()), std::fabs(sp.minDashPower()));
    const double back = sp.minDashPower() < 0.0
        ? 1.0
        : std::min(1.0, std::max({0.0, sp.backDashRate(), sp.sideDashRate()}));
    const double slowest = std::min({1.0, sp.slownessOnTopForLeftTeam(), sp.slownessOnTopForRightTeam()});
    const double push_factor = slowest > 0.0 ? 1.0 / slowest : std::numeric_limits<double>::infinity();
    const std::array<double, 5> params = {power, back, push_factor, rand, sp.ballSize()};
    const bool params_changed = !M_bounds_worked_out || params != M_bounds_params;
    M_bounds_worked_out = true;
    M_bounds_params = params;

    // The set only gains types, and refreshes the default type in place:
    // with as many types as before and the default type as it was, no type
    // changed.
    const std::map<int, PlayerType>& types = PlayerTypeSet::instance().playerTypeMap();
    if (!params_changed && types.size() == M_bounds_held) {
        const auto default_type = types.find(Hetero_Default);
        const bool default_same = default_type == types.end() || M_move_bounds.empty()
            || M_move_bounds[0].made_of == madeOf(default_type->second);
        if (default_same) {
            if (M_loosest_stale) {
                updateLoosestBounds(rand);
                M_loosest_stale = false;
            }
            return;
        }
    }

    bool changed = params_changed;
    std::size_t held = 0;
    for (const auto& entry : types) {
        if (entry.first < 0) continue;
        const std::size_t id = static_cast<std::size_t>(entry.first);
        if (id >= M_move_bounds.size()) M_move_bounds.resize(id + 1);
        const PlayerType& type = entry.second;
        MoveBounds& bounds = M_move_bounds[id];
        ++held;
        const std::array<double, MoveBounds::INPUTS> made_of = madeOf(type);
        if (bounds.held && !params_changed && bounds.made_of == made_of) {
            continue;
        }
        changed = true;
        bounds.held = true;
        bounds.made_of = made_of;
        const double effort = withPrintedError(type.effortMax());
        const double rate = withPrintedError(type.dashPowerRate());
        bounds.accel_max = effort * rate * withPrintedError(power) * push_factor;
        bounds.speed = speedBound(withPrintedError(type.playerDecay()), withPrintedError(type.playerSpeedMax()),
                                  bounds.accel_max, rand);
        bounds.power_steps = -1;
        bounds.settled_steps = std::numeric_limits<int>::max();
        bounds.decay = type.playerDecay();
        bounds.decay_error = printedError(type.playerDecay());
        bounds.inertia_low = type.inertiaMoment() - printedError(type.inertiaMoment());
        // Each leg pushes at most accel_max, forwards along the body or
        // backwards at `back` of it; the body turns by (1 + noise) times
        // the difference over twice the player's size, in radians.
        const double size = type.playerSize() - printedError(type.playerSize());
        bounds.leg_turn_max = size > 0.0
            ? (1.0 + std::fabs(rand)) * (1.0 + back) * bounds.accel_max / (2.0 * size) * 180.0 / M_PI
            : std::numeric_limits<double>::infinity();
        bounds.kickable_high = type.kickableArea() + printedError(type.kickableMargin())
            + printedError(type.playerSize()) + printedError(sp.ballSize());
        bounds.size_high = withPrintedError(type.playerSize());
        bounds.catch_stretch_high = withPrintedError(type.catchableAreaLStretch());
    }
    // A type the set no longer holds (a set read again with fewer types).
    if (held != M_bounds_held) {
        changed = true;
        M_bounds_held = held;
        for (MoveBounds& bounds : M_move_bounds) bounds.held = false;
        for (const auto& entry : types) {
            if (entry.first >= 0) M_move_bounds[static_cast<std::size_t>(entry.first)].held = true;
        }
    }
    if (changed) {
        M_max_kickable_area = 0.0;
        M_max_player_size = 0.0;
        M_max_catch_stretch = 1.0;
        for (const MoveBounds& bounds : M_move_bounds) {
            if (!bounds.held) continue;
            M_max_kickable_area = std::max(M_max_kickable_area, bounds.kickable_high);
            M_max_player_size = std::max(M_max_player_size, bounds.size_high);
            M_max_catch_stretch = std::max(M_max_catch_stretch, bounds.catch_stretch_high);
        }
    }
    if (changed || M_loosest_stale) {
        updateLoosestBounds(rand);
        M_loosest_stale = false;
    }
}

void PlayerTypeAnalyzer::updateLoosestBounds(double rand)
{
    // Once a player's steps with his type are past every type's settled
    // steps (and at least 1), a type is ruled out by the speed test when
    //   dash_needed > accel_max  or  d_move > (1 + r)(accel_max + s) + e
    // with s its settled bound (built_up when it falls, first when not).
    // Both sides are computed with rounding that keeps their order, so if
    // neither holds for the smallest accel_max and the smallest
    // accel_max + s, it holds for no type. Not finite values and a negative
    // 1 + r leave the test to every type.
    Loosest loosest;
    loosest.usable = 1.0 + rand >= 0.0;
    loosest.from_steps = 1;
    bool first = true;
    for (const MoveBounds& bounds : M_move_bounds) {
        if (!bounds.held) continue;
        const double settled = bounds.speed.falls ? bounds.speed.built_up : bounds.speed.first;
        const double reach = bounds.accel_max + settled;
        if (!std::isfinite(bounds.accel_max) || !std::isfinite(reach)) {
            loosest.usable = false;
            break;
        }
        if (bounds.speed.falls) {
            loosest.from_steps = std::max(loosest.from_steps, bounds.settled_steps);
        }
        loosest.accel_max = first ? bounds.accel_max : std::min(loosest.accel_max, bounds.accel_max);
        loosest.reach = first ? reach : std::min(loosest.reach, reach);
        first = false;
    }
    if (first) loosest.usable = false;  // no type at all
    M_loosest = loosest;
}

void PlayerTypeAnalyzer::checkTurnMoment()
{
    // A body that turned was turned by a turn command, or by the legs'
    // dashes (alone or after a kick). A turn's moment is divided by
    // (1 + inertia x the speed he had when the command was read, the
    // previous view's); in the step of a change of type the turn may have
    // gone with the old type.
    const ServerParam& sp = ServerParam::instance();
    const double r = std::fabs(sp.playerRand());
    const double moment = std::max(std::fabs(sp.maxmoment()), std::fabs(sp.minmoment()));
    // The old view truncates the body to whole degrees: less than one unit
    // off, twice the half unit its text shows.
    const double body_units = protocol::usesNewViewFormat(M_world.clientVersion()) ? 1.0 : 2.0;
    for (const GlobalPlayerObject* p : opponentsInView()) {
        if (!validUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[static_cast<std::size_t>(p->unum() - 1)];
        if (!d.underAnalysis() || !d.M_turned || d.M_type_changed) {
            continue;
        }
        const double turn = angleDiffAbs(p->body().degree(), d.M_body)
            - body_units * (p->bodyRounding() + d.bodyRounding());
        const double speed = std::max(0.0, d.M_vel.r() - roundingLength(d.velRounding()));
        ruleOut(d.M_invalid_flags, [&](const MoveBounds& type) {
            const double by_turn = (1.0 + r) * moment / (1.0 + speed * std::max(0.0, type.inertia_low));
            return turn > std::max(by_turn, type.leg_turn_max) + kSlack;
        });
    }
}

void PlayerTypeAnalyzer::checkPlayerMove()
{
    // The server adds the dash, its noise and the wind to the velocity,
    // moves the player by it and only then multiplies it by the type's
    // player_decay; between the move and the decay only a collision, the
    // referee or a goalie's catch touch it. So whatever he did, the view's
    // velocity is player_decay times his move, up to the printed digits
    // (and to those of player_decay, printed with six significant digits).
    for (const GlobalPlayerObject* p : opponentsInView()) {
        if (!validUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[static_cast<std::size_t>(p->unum() - 1)];
        if (!d.underAnalysis() || d.M_maybe_collide || d.M_maybe_referee || !knownPosition(d.M_pos)) {
            continue;
        }
        const Vector2D move = p->pos() - d.M_pos;
        const Vector2D& vel = p->vel();
        const Vector2D vel_r = p->velRounding();
        const Vector2D pos_r = p->posRounding() + d.posRounding();
        const Vector2D abs_move(std::fabs(move.x), std::fabs(move.y));
        const auto contradicts = [&](const MoveBounds& type) {
            const double g = type.decay;
            const double gh = g + type.decay_error;
            return std::fabs(vel.x - g * move.x) > vel_r.x + gh * pos_r.x + type.decay_error * abs_move.x + kSlack
                || std::fabs(vel.y - g * move.y) > vel_r.y + gh * pos_r.y + type.decay_error * abs_move.y + kSlack;
        };
        // A step that no type still possible explains was not free: a
        // collision or a move of the referee's that the tests above could
        // not see. It tells nothing of the decay.
        bool explained = false;
        const std::size_t n = std::min(d.M_invalid_flags.size(), M_move_bounds.size());
        for (std::size_t t = 0; t < n && !explained; ++t) {
            explained = M_move_bounds[t].held && d.M_invalid_flags[t] == 0 && !contradicts(M_move_bounds[t]);
        }
        if (explained) {
            ruleOut(d.M_invalid_flags, contradicts);
        } else {
            d.M_move_unexplained = true;
        }
    }
}

}  // namespace tolmo
