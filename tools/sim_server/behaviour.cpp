#include "tools/sim_server/behaviour.h"

#include <algorithm>
#include <cmath>

#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace sim {

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double PITCH_HALF_WIDTH = 34.0;
constexpr double TACKLE_CHANCE = 0.1;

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

void chooseMood(SimPlayer& p, long cycle, Rng& rng)
{
    const double r = rng.unit();
    if (r < 0.65) {
        p.mood = SimPlayer::Mood::FORMATION;
        p.mood_until = cycle + 15 + rng.below(26);
    } else if (r < 0.85) {
        p.mood = SimPlayer::Mood::STAND;
        p.mood_until = cycle + 5 + rng.below(11);
    } else {
        p.mood = SimPlayer::Mood::SPIN;
        p.mood_until = cycle + 3 + rng.below(4);
    }
}

PlayerCommand kickTowardsGoal(const World& world, const SimPlayer& p, Rng& rng)
{
    const Vector2D goal(p.side == 'l' ? PITCH_HALF_LENGTH : -PITCH_HALF_LENGTH, rng.uniform(-20.0, 20.0));
    const double target_dir = (goal - world.ballPos()).thDeg();
    return PlayerCommand::kick(rng.uniform(40.0, world.params().maxpower),
                               AngleDeg::normalize(target_dir - p.body));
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

PlayerCommand keepFormation(const World& world, const SimPlayer& p)
{
    const Vector2D target = formationTarget(world, p);
    const double dist = p.pos().dist(target);
    if (dist < 1.0) {
        const double diff = AngleDeg::normalize((world.ballPos() - p.pos()).thDeg() - p.body);
        return std::fabs(diff) > 30.0 ? turnBy(world, p, diff) : PlayerCommand();
    }
    return goTo(world, p, target, 20.0, std::min(world.params().max_dash_power, dist * 30.0));
}

}  // namespace

PlayerCommand choosePlayerCommand(const World& world, SimPlayer& p, bool chaser, long cycle, Rng& rng)
{
    if (p.tackle_cycles > 0 || p.card == SimPlayer::Card::RED) {
        return PlayerCommand();
    }
    const double kickable = world.typeOf(p).kickableArea(world.params().ball_size);
    if (p.pos().dist(world.ballPos()) <= kickable) {
        return kickTowardsGoal(world, p, rng);
    }
    if (cycle >= p.mood_until) {
        chooseMood(p, cycle, rng);
    }
    if (chaser) {
        return chase(world, p, rng);
    }
    if (p.isGoalie()) {
        return keepFormation(world, p);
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
    case SimPlayer::Mood::FORMATION:
        break;
    }
    return keepFormation(world, p);
}

}  // namespace sim
}  // namespace tolmo
