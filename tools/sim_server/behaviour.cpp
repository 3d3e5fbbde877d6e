#include "tools/sim_server/behaviour.h"

#include <algorithm>
#include <cmath>

#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace sim {

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double PITCH_HALF_WIDTH = 34.0;
constexpr double PI = 3.14159265358979323846;
constexpr double TACKLE_CHANCE = 0.1;
// A player within this much beyond his kickable area may think he can
// reach the ball.
constexpr double MISJUDGED_REACH = 0.45;
constexpr double MISJUDGE_CHANCE = 0.12;
// A slow ball a few metres from a chaser: he may stand and poke at it for
// a while, out of reach, and the others leave it to him.
constexpr double SLOW_BALL = 0.2;
constexpr double HESITATE_DIST = 3.0;
constexpr double HESITATE_CHANCE = 0.1;
constexpr double SOFT_KICK_CHANCE = 0.15;
constexpr double KICK_WITH_LEGS_CHANCE = 0.25;

double clampAbs(double v, double limit)
{
    return std::max(-limit, std::min(limit, v));
}

// A turn by `diff` degrees, with the moment that needs at the current speed.
PlayerCommand turnBy(const World& world, const SimPlayer& p, double diff)
{
    return PlayerCommand::turn(diff * (1.0 + world.typeOf(p).inertia_moment * p.vel().r()));
}

// Towards `target`: a turn when the body is off by more than `tolerance`
// degrees, else a dash with `power`.
PlayerCommand goTo(const World& world, const SimPlayer& p, const Vector2D& target, double tolerance, double power)
{
    const double diff = AngleDeg::normalize((target - p.pos()).thDeg() - p.body);
    if (std::fabs(diff) > tolerance) {
        return turnBy(world, p, diff);
    }
    return PlayerCommand::dash(power);
}

// Leg dashes that turn the body by about `diff` degrees: the left leg alone,
// forwards to turn left and backwards to turn right, or the left leg against
// a full right one. Only the left leg's dash turns the body.
PlayerCommand legTurn(const World& world, const SimPlayer& p, double diff, Rng& rng)
{
    const SimParams& sp = world.params();
    const SimPlayerType& type = world.typeOf(p);
    const double per_power = std::max(1e-9, p.effort * type.dash_power_rate) / (2.0 * type.player_size);
    const double want = std::fabs(diff) * PI / 180.0;
    if (diff > 0.0) {
        return PlayerCommand::legs(LegDash::with(std::min(sp.max_dash_power, want / per_power)), LegDash());
    }
    if (rng.chance(0.5)) {
        const double back = std::max(0.1, sp.back_dash_rate);
        return PlayerCommand::legs(LegDash::with(std::min(sp.max_dash_power, want / (per_power * back)), 180.0),
                                   LegDash());
    }
    const double right = sp.max_dash_power;
    return PlayerCommand::legs(LegDash::with(std::max(0.0, right - want / per_power)), LegDash::with(right));
}

void chooseMood(SimPlayer& p, long cycle, Rng& rng)
{
    const double r = rng.unit();
    if (r < 0.5) {
        p.mood = SimPlayer::Mood::FORMATION;
        p.mood_until = cycle + 15 + rng.below(26);
    } else if (r < 0.65) {
        p.mood = SimPlayer::Mood::STAND;
        p.mood_until = cycle + 5 + rng.below(11);
    } else if (r < 0.78) {
        p.mood = SimPlayer::Mood::SPIN;
        p.mood_until = cycle + 3 + rng.below(4);
    } else if (r < 0.88) {
        p.mood = SimPlayer::Mood::LEGS;
        p.mood_until = cycle + 10 + rng.below(21);
    } else {
        p.mood = SimPlayer::Mood::SPRINT;
        p.mood_until = cycle + 100 + rng.below(201);
    }
}

// A random leg dash to send with a kick: one leg, or both with their own
// powers.
PlayerCommand withLegDash(const PlayerCommand& kick, const World& world, Rng& rng)
{
    const double max_power = world.params().max_dash_power;
    const double r = rng.unit();
    if (r < 0.4) {
        return kick.withLegs(LegDash::with(rng.uniform(10.0, max_power)), LegDash());
    }
    if (r < 0.6) {
        return kick.withLegs(LegDash(), LegDash::with(rng.uniform(10.0, max_power)));
    }
    return kick.withLegs(LegDash::with(rng.uniform(10.0, max_power), rng.uniform(-45.0, 45.0)),
                         LegDash::with(rng.uniform(10.0, max_power), rng.uniform(-45.0, 45.0)));
}

PlayerCommand kickTowardsGoal(const World& world, const SimPlayer& p, Rng& rng)
{
    const Vector2D goal(p.side == 'l' ? PITCH_HALF_LENGTH : -PITCH_HALF_LENGTH, rng.uniform(-20.0, 20.0));
    const double target_dir = (goal - world.ballPos()).thDeg();
    const double power = rng.chance(SOFT_KICK_CHANCE) ? rng.uniform(3.0, 15.0) : rng.uniform(40.0, world.params().maxpower);
    const PlayerCommand kick = PlayerCommand::kick(power, AngleDeg::normalize(target_dir - p.body));
    return rng.chance(KICK_WITH_LEGS_CHANCE) ? withLegDash(kick, world, rng) : kick;
}

// A kick at a ball the player cannot reach: the server marks it and does
// nothing else.
PlayerCommand missedKick(const World& world, Rng& rng)
{
    return PlayerCommand::kick(rng.uniform(10.0, world.params().maxpower), rng.uniform(-90.0, 90.0));
}

// Whether a player stands poking at the ball: the others leave it to him,
// and it rolls to a stop.
bool someoneHesitates(const World& world)
{
    for (const char side : {'l', 'r'}) {
        for (const SimPlayer& q : world.team(side)) {
            if (q.hesitate > 0) {
                return true;
            }
        }
    }
    return false;
}

PlayerCommand chase(const World& world, const SimPlayer& p, Rng& rng)
{
    const Vector2D ahead = world.ballPos() + world.ballVel();
    const double ball_dist = p.pos().dist(world.ballPos());
    const double ball_diff = AngleDeg::normalize((world.ballPos() - p.pos()).thDeg() - p.body);
    if (ball_dist < world.params().tackle_dist && std::fabs(ball_diff) < 20.0 && rng.chance(TACKLE_CHANCE)) {
        return PlayerCommand::tackle(world.params().max_tackle_power);
    }
    return goTo(world, p, ahead, 10.0, world.params().max_dash_power);
}

Vector2D formationTarget(const World& world, const SimPlayer& p)
{
    const Vector2D ball = world.ballPos();
    if (p.isGoalie()) {
        const double goal_x = p.side == 'l' ? -PITCH_HALF_LENGTH + 2.5 : PITCH_HALF_LENGTH - 2.5;
        return Vector2D(goal_x, clampAbs(ball.y * 0.2, 6.0));
    }
    Vector2D target = p.home + Vector2D(ball.x * 0.5, ball.y * 0.3);
    target.x = clampAbs(target.x, PITCH_HALF_LENGTH - 1.5);
    target.y = clampAbs(target.y, PITCH_HALF_WIDTH - 2.0);
    return target;
}

// At his place a player faces the ball, and shifts about it with short
// dashes as players do while they wait for the play.
PlayerCommand keepFormation(const World& world, const SimPlayer& p, Rng& rng)
{
    const Vector2D target = formationTarget(world, p);
    const double dist = p.pos().dist(target);
    if (dist < 1.0) {
        const double diff = AngleDeg::normalize((world.ballPos() - p.pos()).thDeg() - p.body);
        if (std::fabs(diff) > 30.0) {
            return turnBy(world, p, diff);
        }
        return rng.chance(0.6) ? PlayerCommand::dash(rng.uniform(10.0, 60.0), rng.chance(0.7) ? 0.0 : rng.uniform(-90.0, 90.0))
                               : PlayerCommand();
    }
    return goTo(world, p, target, 20.0, std::min(world.params().max_dash_power, dist * 30.0));
}

// To the formation place on the legs: turning by leg dashes, running with
// both legs, now and then of different power.
PlayerCommand walkOnLegs(const World& world, const SimPlayer& p, Rng& rng)
{
    const Vector2D target = formationTarget(world, p);
    const double diff = AngleDeg::normalize((target - p.pos()).thDeg() - p.body);
    if (p.pos().dist(target) < 1.0) {
        return PlayerCommand();
    }
    if (std::fabs(diff) > 15.0) {
        return legTurn(world, p, diff, rng);
    }
    const double max_power = world.params().max_dash_power;
    const double power = rng.uniform(0.5 * max_power, max_power);
    return PlayerCommand::legs(LegDash::with(power), LegDash::with(rng.chance(0.5) ? power : rng.uniform(0.0, max_power)));
}

// Full power along the field and back, until the mood ends: a long sprint
// tires the player.
PlayerCommand sprint(const World& world, const SimPlayer& p)
{
    const double end = PITCH_HALF_LENGTH - 5.0;
    const double x = p.body >= -90.0 && p.body <= 90.0 ? end : -end;
    const Vector2D target(std::fabs(p.pos().x) > end - 2.0 ? -std::copysign(end, p.pos().x) : x, p.home.y);
    return goTo(world, p, target, 30.0, world.params().max_dash_power);
}

}  // namespace

PlayerCommand choosePlayerCommand(const World& world, SimPlayer& p, bool chaser, long cycle, Rng& rng)
{
    if (p.tackle_cycles > 0 || p.card == SimPlayer::Card::RED) {
        return PlayerCommand();
    }
    const double kickable = world.typeOf(p).kickableArea(world.params().ball_size);
    const double ball_dist = p.pos().dist(world.ballPos());
    if (ball_dist <= kickable) {
        p.hesitate = 0;
        return kickTowardsGoal(world, p, rng);
    }
    if (p.hesitate > 0) {
        // Standing at the ball, poking at it now and then.
        --p.hesitate;
        return rng.chance(0.5) ? missedKick(world, rng) : PlayerCommand();
    }
    if (ball_dist <= kickable + MISJUDGED_REACH && rng.chance(MISJUDGE_CHANCE)) {
        return missedKick(world, rng);
    }
    if (cycle >= p.mood_until) {
        chooseMood(p, cycle, rng);
    }
    if (chaser && !someoneHesitates(world)) {
        if (ball_dist < HESITATE_DIST && world.ballVel().r() < SLOW_BALL && rng.chance(HESITATE_CHANCE)) {
            p.hesitate = 40 + rng.below(61);
            return missedKick(world, rng);
        }
        return chase(world, p, rng);
    }
    if (p.isGoalie()) {
        return keepFormation(world, p, rng);
    }
    switch (p.mood) {
    case SimPlayer::Mood::STAND:
        return PlayerCommand();
    case SimPlayer::Mood::SPIN:
        // Full-moment turns need speed to show the player's inertia.
        if (p.vel().r() > 0.3) {
            return PlayerCommand::turn(rng.chance(0.5) ? world.params().maxmoment : world.params().minmoment);
        }
        return PlayerCommand::dash(world.params().max_dash_power);
    case SimPlayer::Mood::SPRINT:
        return sprint(world, p);
    case SimPlayer::Mood::LEGS:
        return walkOnLegs(world, p, rng);
    case SimPlayer::Mood::FORMATION:
        break;
    }
    return keepFormation(world, p, rng);
}

}  // namespace sim
}  // namespace tolmo
