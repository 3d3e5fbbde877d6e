#include "tools/sim_server/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tolmo/geometry/angle_deg.h"
#include "tools/sim_server/behaviour.h"

namespace tolmo {
namespace sim {

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double PITCH_HALF_WIDTH = 34.0;
constexpr int MAX_COLLISION_ROUNDS = 10;
constexpr double COLLISION_SPEED_FACTOR = -0.1;
// The server's small distance: what separates two objects pushed apart,
// and the least stamina a dash must take to have an effect.
constexpr double EPS = 1.0e-10;
// The part of a collision's distance added a step at a time while
// structural rounding still leaves the pair overlapping.
constexpr double COLLISION_GROWTH = 1.0001;
constexpr int COLLISION_GROWTH_STEPS = 10;
constexpr double PI = 3.14159265358979323846;

// Kick-off positions of the left team by uniform number; the right team's
// are the same turned by half a circle.
const Vector2D LEFT_HOMES[11] = {
    {-50.0, 0.0},  {-36.0, -6.0}, {-36.0, 6.0}, {-34.0, -18.0}, {-34.0, 18.0}, {-22.0, 0.0},
    {-20.0, -12.0}, {-20.0, 12.0}, {-8.0, -20.0}, {-6.0, 0.0},   {-8.0, 20.0},
};

void appendInt(std::string* out, long v)
{
    *out += std::to_string(v);
}

double clamp(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

}  // namespace

World::World(const ServerData& data, const std::string& left_name, int left_count, const std::string& right_name,
             int right_count, std::uint32_t seed)
    : M_data(data), M_left_name(left_name), M_right_name(right_name), M_rng(seed)
{
    for (int side = 0; side < 2; ++side) {
        std::vector<SimPlayer>& team = side == 0 ? M_left : M_right;
        const int count = side == 0 ? left_count : right_count;
        for (int i = 0; i < count && i < 11; ++i) {
            SimPlayer p;
            p.side = side == 0 ? 'l' : 'r';
            p.unum = i + 1;
            // Adding 0 turns the -0 of a turned coordinate into 0.
            p.home = side == 0 ? LEFT_HOMES[i] : Vector2D(0.0 - LEFT_HOMES[i].x, 0.0 - LEFT_HOMES[i].y);
            team.push_back(p);
            setPlayerType(p.side, p.unum, 0);
            team.back().type_changed = false;
        }
    }
    resetForKickOff();
}

void World::resetForKickOff()
{
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            p.body_state = Body();
            p.body_state.pos = p.home;
            p.body = p.side == 'l' ? 0.0 : 180.0;
            p.kicked = false;
            p.tackle_cycles = 0;
            p.pointing = false;
            p.command = PlayerCommand();
            p.hesitate = 0;
        }
    }
    M_ball = Body();
}

SimPlayer* World::find(char side, int unum)
{
    std::vector<SimPlayer>& team = side == 'l' ? M_left : M_right;
    if (unum < 1 || unum > static_cast<int>(team.size())) {
        return nullptr;
    }
    return &team[static_cast<std::size_t>(unum - 1)];
}

const SimPlayer* World::player(char side, int unum) const
{
    return const_cast<World*>(this)->find(side, unum);
}

bool World::setPlayerType(char side, int unum, int type)
{
    SimPlayer* p = find(side, unum);
    if (p == nullptr || type < 0 || type >= M_data.playerTypeCount()) {
        return false;
    }
    if (!p->type_changed) {
        p->type_before_change = p->type;
    }
    p->type_changed = true;
    p->read_before_change = M_rng.chance(0.5);
    p->type = type;
    p->stamina = params().stamina_max;
    p->effort = typeOf(*p).effort_max;
    p->recovery = params().recover_init;
    return true;
}

void World::forceReadBeforeChange(char side, int unum, bool before)
{
    SimPlayer* p = find(side, unum);
    if (p != nullptr) {
        p->read_before_change = before;
    }
}

void World::setCard(char side, int unum, bool red)
{
    SimPlayer* p = find(side, unum);
    if (p != nullptr && p->card != SimPlayer::Card::RED) {
        p->card = red ? SimPlayer::Card::RED : SimPlayer::Card::YELLOW;
    }
}

int World::playerType(char side, int unum) const
{
    const SimPlayer* p = player(side, unum);
    return p != nullptr ? p->type : -1;
}

void World::command(char side, int unum, const PlayerCommand& command)
{
    SimPlayer* p = find(side, unum);
    if (p != nullptr) {
        p->command = command;
    }
}

void World::placePlayer(char side, int unum, const Vector2D& pos, const Vector2D& vel, double body)
{
    SimPlayer* p = find(side, unum);
    if (p != nullptr) {
        p->body_state = Body();
        p->body_state.pos = pos;
        p->body_state.vel = vel;
        p->body = AngleDeg::normalize(body);
    }
}

void World::placeBall(const Vector2D& pos, const Vector2D& vel)
{
    M_ball = Body();
    M_ball.pos = pos;
    M_ball.vel = vel;
}

void World::setStamina(char side, int unum, double stamina, double effort, double recovery)
{
    SimPlayer* p = find(side, unum);
    if (p != nullptr) {
        p->stamina = stamina;
        p->effort = effort;
        p->recovery = recovery;
    }
}

const SimPlayerType& World::typeOf(const SimPlayer& p) const
{
    return M_data.playerTypes()[static_cast<std::size_t>(p.type)];
}

const SimPlayerType& World::commandTypeOf(const SimPlayer& p) const
{
    const int type = p.type_changed && p.read_before_change ? p.type_before_change : p.type;
    return M_data.playerTypes()[static_cast<std::size_t>(type)];
}

// The field player of a team nearest to the ball, the first of equals.
const SimPlayer* World::chaser(const std::vector<SimPlayer>& team) const
{
    const SimPlayer* best = nullptr;
    double best_d2 = 0.0;
    for (const SimPlayer& p : team) {
        if (p.isGoalie() || p.card == SimPlayer::Card::RED) {
            continue;
        }
        const double d2 = p.pos().dist2(M_ball.pos);
        if (best == nullptr || d2 < best_d2) {
            best = &p;
            best_d2 = d2;
        }
    }
    return best;
}

void World::advance(long new_cycle, bool play)
{
    if (play) {
        const SimPlayer* left_chaser = chaser(M_left);
        const SimPlayer* right_chaser = chaser(M_right);
        for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
            for (SimPlayer& p : *team) {
                p.command = choosePlayerCommand(*this, p, &p == left_chaser || &p == right_chaser, new_cycle, M_rng);
                // The number 10 of each team points at the ball every other 25 cycles.
                p.pointing = p.unum == 10 && (new_cycle / 25) % 2 == 1;
                if (p.pointing) {
                    p.point_dir = (M_ball.pos - p.pos()).thDeg();
                }
            }
        }
    }
    simulate();
}

void World::simulate()
{
    // The commands, in the order the server reads them; turns and kicks
    // take effect as they are read.
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            execute(p);
        }
    }
    // The step: the legs' dashes, then the moves.
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            applyDash(p);
            if (p.tackle_cycles > 0) {
                --p.tackle_cycles;
            }
        }
    }
    const SimParams& sp = params();
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            const SimPlayerType& type = typeOf(p);
            const double slow = slowness(p);
            move(p.body_state, sp.player_accel_max * slow, type.player_speed_max * slow, sp.player_rand,
                 type.player_decay);
        }
    }
    move(M_ball, sp.ball_accel_max, sp.ball_speed_max, sp.ball_rand, sp.ball_decay);
    keepBallOnField();
    resolveCollisions();
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            updateStamina(p);
            p.type_changed = false;
        }
    }
}

void World::execute(SimPlayer& p)
{
    const PlayerCommand c = p.command;
    p.command = PlayerCommand();
    p.last_command = PlayerCommand();
    p.kicked = false;
    p.kick_refused = false;
    p.dashed_left = LegDash();
    p.dashed_right = LegDash();
    p.leg_turn = 0.0;
    if (p.card == SimPlayer::Card::RED) {
        return;
    }
    // A player down after a tackle takes no command but the legs'.
    bool done = p.tackle_cycles > 0;
    bool legs_taken = false;
    if (!done) {
        p.last_command = c;
    }
    switch (c.kind) {
    case PlayerCommand::Kind::TURN:
        if (!done) {
            turn(p, c.moment);
            done = legs_taken = true;
        }
        break;
    case PlayerCommand::Kind::DASH:
        if (!done) {
            const LegDash both = LegDash::with(c.power, c.dir);
            setLeg(&p.dashed_left, both);
            setLeg(&p.dashed_right, both);
            done = legs_taken = true;
        }
        break;
    case PlayerCommand::Kind::KICK:
        if (!done) {
            done = true;
            kick(p, c.power, c.dir);
        }
        break;
    case PlayerCommand::Kind::TACKLE:
        if (!done) {
            tackle(p, c.power);
            done = legs_taken = true;
        }
        break;
    case PlayerCommand::Kind::NONE:
        break;
    }
    if (!legs_taken) {
        if (c.left.on && !p.dashed_left.on) {
            setLeg(&p.dashed_left, c.left);
        }
        if (c.right.on && !p.dashed_right.on) {
            setLeg(&p.dashed_right, c.right);
        }
        if (p.tackle_cycles > 0 && (c.left.on || c.right.on) && p.last_command.kind == PlayerCommand::Kind::NONE) {
            p.last_command.left = c.left;
            p.last_command.right = c.right;
        }
    }
}

// A leg's dash as the server takes it: the power within its range, the
// direction within its range and on its grid.
void World::setLeg(LegDash* leg, const LegDash& sent) const
{
    const SimParams& sp = params();
    leg->on = true;
    leg->power = clamp(sent.power, sp.min_dash_power, sp.max_dash_power);
    double dir = clamp(sent.dir, sp.min_dash_angle, sp.max_dash_angle);
    if (sp.dash_angle_step >= EPS) {
        dir = sp.dash_angle_step * std::nearbyint(dir / sp.dash_angle_step);
    }
    leg->dir = dir;
}

// The body turns at once, with the speed the player has before this
// cycle's move and the inertia of the type he has when it is read.
void World::turn(SimPlayer& p, double moment)
{
    const SimParams& sp = params();
    moment = clamp(moment, sp.minmoment, sp.maxmoment);
    const double noise = M_noise ? M_rng.uniform(-sp.player_rand, sp.player_rand) : 0.0;
    const double actual = (1.0 + noise) * moment / (1.0 + commandTypeOf(p).inertia_moment * p.vel().r());
    p.body = AngleDeg::normalize(p.body + actual);
}

// The kick is marked whatever becomes of it; with the ball within the
// kickable area of the type the player has when it is read, it pushes the
// ball. The power falls with the ball's direction off the body and its
// distance beyond the player's and the ball's sizes; the noise grows with
// the same and with the ball's speed.
void World::kick(SimPlayer& p, double power, double dir)
{
    const SimParams& sp = params();
    const SimPlayerType& type = commandTypeOf(p);
    p.kicked = true;
    power = clamp(power, 0.0, sp.maxpower);
    dir = clamp(dir, sp.minmoment, sp.maxmoment);
    const double area = type.kickableArea(sp.ball_size);
    if (p.pos().dist2(M_ball.pos) > area * area) {
        p.kick_refused = true;
        return;
    }
    const double dist = p.pos().dist(M_ball.pos);
    const double dir_rate = std::fabs(AngleDeg::normalize((M_ball.pos - p.pos()).thDeg() - p.body)) / 180.0;
    const double dist_ball = dist - type.player_size - sp.ball_size;
    const double eff_power = power * type.kick_power_rate * (1.0 - 0.25 * dir_rate - 0.25 * dist_ball / type.kickable_margin);
    Vector2D accel = Vector2D::polar2vector(eff_power, p.body + dir);
    if (M_noise && sp.maxpower > 0.0) {
        const double pos_rate = 0.5 + 0.25 * (dir_rate + dist_ball / type.kickable_margin);
        const double speed_rate = 0.5 + 0.5 * (M_ball.vel.r() / (sp.ball_speed_max * sp.ball_decay));
        const double max_rand = type.kick_rand * (power / sp.maxpower) * (pos_rate + speed_rate);
        accel += Vector2D::polar2vector(M_rng.uniform(0.0, max_rand), M_rng.uniform(-180.0, 180.0));
    }
    M_ball.accel += accel;
}

// The player goes down for tackle_cycles cycles; a ball in front of him
// within reach is pushed along his body with a chance that falls with its
// distance.
void World::tackle(SimPlayer& p, double power)
{
    const SimParams& sp = params();
    p.tackle_cycles = sp.tackle_cycles;
    const Vector2D rel = (M_ball.pos - p.pos()).rotatedVector(-p.body);
    if (rel.x <= 0.0 || rel.x > sp.tackle_dist || std::fabs(rel.y) > sp.tackle_width) {
        return;
    }
    const double fail = std::pow(rel.x / sp.tackle_dist, sp.tackle_exponent)
                        + std::pow(std::fabs(rel.y) / sp.tackle_width, sp.tackle_exponent);
    if (M_rng.chance(1.0 - fail)) {
        power = clamp(power, 0.0, sp.max_tackle_power);
        M_ball.accel += Vector2D::polar2vector(power * sp.tackle_power_rate, p.body);
    }
}

// slowness_on_top: a player in the upper half (y < 0) is slowed.
double World::slowness(const SimPlayer& p) const
{
    if (p.pos().y >= 0.0) {
        return 1.0;
    }
    return p.side == 'l' ? params().slowness_on_top_for_left_team : params().slowness_on_top_for_right_team;
}

// The push of one leg that dashes with `consumed` stamina.
Vector2D World::legAccel(const SimPlayer& p, const LegDash& leg, double consumed) const
{
    const SimParams& sp = params();
    const double power = clamp(leg.power < 0.0 ? -consumed : consumed * 2.0, sp.min_dash_power, sp.max_dash_power);
    const double abs_dir = std::fabs(leg.dir);
    const double dir_rate =
        clamp(abs_dir > 90.0 ? sp.back_dash_rate - (sp.back_dash_rate - sp.side_dash_rate) * (1.0 - (abs_dir - 90.0) / 90.0)
                             : sp.side_dash_rate + (1.0 - sp.side_dash_rate) * (1.0 - abs_dir / 90.0),
              0.0, 1.0);
    double magnitude = std::fabs(p.effort * power * dir_rate * typeOf(p).dash_power_rate);
    const double slow = slowness(p);
    if (p.pos().y < 0.0 && slow != 0.0) {
        magnitude /= slow;
    }
    Vector2D accel = Vector2D::polar2vector(magnitude, AngleDeg::normalize(p.body + leg.dir));
    if (power < 0.0) {
        accel = Vector2D(0.0, 0.0) - accel;
    }
    return accel;
}

// The legs' dashes at the start of the step, with the type the player has
// then. Each leg takes half its power from the stamina (a backward one all
// of it); a tired player has less than both ask for, and the server shares
// what there is unequally: the left leg its part, the right leg its part
// of what is left over the left leg's new share. A dash of the left leg
// turns the body by the difference of the two pushes along it.
void World::applyDash(SimPlayer& p)
{
    if (!p.dashed_left.on && !p.dashed_right.on) {
        return;
    }
    const SimPlayerType& type = typeOf(p);
    const double left_power = p.dashed_left.on ? p.dashed_left.power : 0.0;
    const double right_power = p.dashed_right.on ? p.dashed_right.power : 0.0;
    double left_consumed = left_power < 0.0 ? -left_power : left_power * 0.5;
    double right_consumed = right_power < 0.0 ? -right_power : right_power * 0.5;
    double consumed = left_consumed + right_consumed;
    if (consumed < 1.0e-5) {
        return;
    }
    consumed = std::min(consumed, p.stamina + type.extra_stamina);
    left_consumed = consumed * left_consumed / (left_consumed + right_consumed);
    right_consumed = consumed * right_consumed / (left_consumed + right_consumed);

    const Vector2D left_accel = legAccel(p, p.dashed_left, left_consumed);
    const Vector2D right_accel = legAccel(p, p.dashed_right, right_consumed);
    const Vector2D body_unit = Vector2D::polar2vector(1.0, p.body);
    const Vector2D& vel = p.body_state.vel;
    const Vector2D vel_l = vel + left_accel;
    const Vector2D vel_r = vel + right_accel;
    const double vel_l_body = body_unit.x * vel_l.x + body_unit.y * vel_l.y;
    const double vel_r_body = body_unit.x * vel_r.x + body_unit.y * vel_r.y;
    const Vector2D new_vel = (vel_r + vel_l) / 2.0;
    p.body_state.accel += new_vel - vel;
    if (p.dashed_left.on) {
        const double omega = (vel_l_body - vel_r_body) / (type.player_size * 2.0);
        const double rand = params().player_rand;
        const double noise = M_noise ? M_rng.uniform(-rand, rand) : 0.0;
        const double before = p.body;
        p.body = AngleDeg::normalize(p.body + (1.0 + noise) * omega * 180.0 / PI);
        p.leg_turn = AngleDeg::normalize(p.body - before);
    }
    p.stamina = std::max(0.0, p.stamina - consumed);
}

void World::move(Body& b, double accel_max, double speed_max, double rand, double decay)
{
    if (b.accel.x != 0.0 || b.accel.y != 0.0) {
        const double a = b.accel.r();
        if (a > accel_max) {
            b.accel *= accel_max / a;
        }
        b.vel += b.accel;
        const double speed = b.vel.r();
        if (speed > speed_max) {
            b.vel *= speed_max / speed;
        }
    }
    if (M_noise) {
        const double max_noise = rand * b.vel.r();
        b.vel += Vector2D::polar2vector(M_rng.uniform(0.0, max_noise), M_rng.uniform(-180.0, 180.0));
    }
    b.pos += b.vel;
    b.vel *= decay;
    b.accel = Vector2D(0.0, 0.0);
    b.collided = false;
}

// The ball bounces off the lines: the referee is the scenario's business.
void World::keepBallOnField()
{
    if (std::fabs(M_ball.pos.x) > PITCH_HALF_LENGTH) {
        M_ball.pos.x = std::copysign(2.0 * PITCH_HALF_LENGTH, M_ball.pos.x) - M_ball.pos.x;
        M_ball.vel.x = -M_ball.vel.x;
    }
    if (std::fabs(M_ball.pos.y) > PITCH_HALF_WIDTH) {
        M_ball.pos.y = std::copysign(2.0 * PITCH_HALF_WIDTH, M_ball.pos.y) - M_ball.pos.y;
        M_ball.vel.y = -M_ball.vel.y;
    }
}

// Two overlapping objects are each put at the distance of their sizes from
// their midpoint (at a random angle when they are on top of each other);
// where several collisions put an object in one round, it goes to the mean.
void World::pushApart(Body& a, double a_size, Body& b, double b_size)
{
    const Vector2D mid = (a.pos + b.pos) / 2.0;
    Vector2D mid2a = a.pos - mid;
    Vector2D mid2b = b.pos - mid;
    const double half = (a_size + b_size) / 2.0 + EPS;
    if (a.pos == b.pos || (mid2a.r() < EPS && mid2b.r() < EPS)) {
        const double angle = M_rng.uniform(-180.0, 180.0);
        mid2a = Vector2D::polar2vector(half, angle);
        mid2b = Vector2D::polar2vector(half, AngleDeg::normalize(angle + 180.0));
    } else {
        mid2a.setLength(half);
        mid2b.setLength(half);
    }
    Vector2D apos = mid + mid2a;
    Vector2D bpos = mid + mid2b;
    const double reach2 = (a_size + b_size) * (a_size + b_size);
    for (int i = 0; i < COLLISION_GROWTH_STEPS && apos.dist2(bpos) < reach2; ++i) {
        mid2a.setLength(mid2a.r() * COLLISION_GROWTH);
        mid2b.setLength(mid2b.r() * COLLISION_GROWTH);
        apos = mid + mid2a;
        bpos = mid + mid2b;
    }
    a.collision_sum += apos;
    ++a.collision_count;
    a.collided = true;
    b.collision_sum += bpos;
    ++b.collision_count;
    b.collided = true;
}

void World::resolveCollisions()
{
    std::vector<SimPlayer*> all;
    all.reserve(M_left.size() + M_right.size());
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            all.push_back(&p);
        }
    }
    const double ball_size = params().ball_size;
    for (int round = 0; round < MAX_COLLISION_ROUNDS; ++round) {
        bool any = false;
        for (SimPlayer* p : all) {
            const double size = typeOf(*p).player_size;
            if (M_ball.pos.dist2(p->pos()) >= (ball_size + size) * (ball_size + size)) {
                continue;
            }
            any = true;
            if (M_play_on) {
                pushApart(M_ball, ball_size, p->body_state, size);
                continue;
            }
            // A ball out of play stays; the player is put beside it.
            Vector2D b2p = p->pos() == M_ball.pos ? Vector2D::polar2vector(1.0, M_rng.uniform(-180.0, 180.0))
                                                   : p->pos() - M_ball.pos;
            b2p.setLength(ball_size + size + EPS);
            M_ball.collision_sum += M_ball.pos;
            ++M_ball.collision_count;
            M_ball.collided = true;
            p->body_state.collision_sum += M_ball.pos + b2p;
            ++p->body_state.collision_count;
            p->body_state.collided = true;
        }
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const double reach = typeOf(*all[i]).player_size + typeOf(*all[j]).player_size;
                if (all[i]->pos().dist2(all[j]->pos()) < reach * reach) {
                    any = true;
                    pushApart(all[i]->body_state, typeOf(*all[i]).player_size, all[j]->body_state,
                              typeOf(*all[j]).player_size);
                }
            }
        }
        for (Body* b : {&M_ball}) {
            if (b->collision_count > 0) {
                b->pos = b->collision_sum / static_cast<double>(b->collision_count);
            }
            b->collision_sum = Vector2D(0.0, 0.0);
            b->collision_count = 0;
        }
        for (SimPlayer* p : all) {
            Body& b = p->body_state;
            if (b.collision_count > 0) {
                b.pos = b.collision_sum / static_cast<double>(b.collision_count);
            }
            b.collision_sum = Vector2D(0.0, 0.0);
            b.collision_count = 0;
        }
        if (!any) {
            break;
        }
    }
    for (SimPlayer* p : all) {
        if (p->body_state.collided) {
            p->body_state.vel *= COLLISION_SPEED_FACTOR;
        }
    }
    if (M_ball.collided) {
        M_ball.vel *= COLLISION_SPEED_FACTOR;
    }
}

// The dash has already taken its stamina.
void World::updateStamina(SimPlayer& p)
{
    const SimParams& sp = params();
    const SimPlayerType& type = typeOf(p);
    const double s = p.stamina;
    if (s <= sp.recover_dec_thr * sp.stamina_max && p.recovery > sp.recover_min) {
        p.recovery = std::max(p.recovery - sp.recover_dec, sp.recover_min);
    }
    if (s <= sp.effort_dec_thr * sp.stamina_max && p.effort > type.effort_min) {
        p.effort = std::max(p.effort - sp.effort_dec, type.effort_min);
    }
    if (s >= sp.effort_inc_thr * sp.stamina_max && p.effort < type.effort_max) {
        p.effort = std::min(p.effort + sp.effort_inc, type.effort_max);
    }
    p.stamina = std::min(s + type.stamina_inc_max * p.recovery, sp.stamina_max);
}

void World::appendNumber(std::string* out, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", v);
    *out += buf;
}

void World::appendPlayer(std::string* out, const SimPlayer& p, const std::string& team) const
{
    *out += " ((p \"";
    *out += team;
    *out += "\" ";
    appendInt(out, p.unum);
    if (p.isGoalie()) {
        *out += " goalie";
    }
    *out += ')';
    for (double v : {p.pos().x, p.pos().y, p.vel().x, p.vel().y}) {
        *out += ' ';
        appendNumber(out, v);
    }
    // Whole degrees, rounded half to even as the server's rint.
    *out += ' ';
    appendInt(out, static_cast<long>(std::nearbyint(p.body)));
    *out += " 0";  // neck
    if (p.pointing) {
        *out += ' ';
        appendInt(out, static_cast<long>(std::nearbyint(AngleDeg::normalize(p.point_dir))));
    }
    // One flag of tackle, kick or foul, as the server writes them.
    if (p.tackle_cycles > 0) {
        *out += " t";
    } else if (p.kicked) {
        *out += " k";
    }
    if (p.card == SimPlayer::Card::YELLOW) {
        *out += " y";
    } else if (p.card == SimPlayer::Card::RED) {
        *out += " r";
    }
    *out += ')';
}

std::string World::globalView(const std::string& head, long cycle) const
{
    std::string out;
    out.reserve(2048);
    out += '(';
    out += head;
    out += ' ';
    appendInt(&out, cycle);
    out += " ((g r) 52.5 0) ((g l) -52.5 0) ((b)";
    for (double v : {M_ball.pos.x, M_ball.pos.y, M_ball.vel.x, M_ball.vel.y}) {
        out += ' ';
        appendNumber(&out, v);
    }
    out += ')';
    for (const SimPlayer& p : M_left) {
        appendPlayer(&out, p, M_left_name);
    }
    for (const SimPlayer& p : M_right) {
        appendPlayer(&out, p, M_right_name);
    }
    out += ')';
    return out;
}

}  // namespace sim
}  // namespace tolmo
