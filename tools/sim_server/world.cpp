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
// What is left between two objects pushed apart, so that rounding does not
// leave them overlapping.
constexpr double SEPARATION_SLACK = 1.0e-6;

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

// The direction from `from` to `to`, or `fallback` (degrees) when they meet.
Vector2D unitFrom(const Vector2D& from, const Vector2D& to, double fallback)
{
    const Vector2D d = to - from;
    const double len = d.r();
    return len > 1.0e-9 ? d / len : Vector2D::polar2vector(1.0, fallback);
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
    p->type = type;
    p->stamina = params().stamina_max;
    p->effort = typeOf(*p).effort_max;
    p->recovery = params().recover_init;
    return true;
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

const SimPlayerType& World::typeOf(const SimPlayer& p) const
{
    return M_data.playerTypes()[static_cast<std::size_t>(p.type)];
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
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            execute(p);
        }
    }
    const SimParams& sp = params();
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            const SimPlayerType& type = typeOf(p);
            move(p.body_state, sp.player_accel_max, type.player_speed_max, sp.player_rand, type.player_decay);
        }
    }
    move(M_ball, sp.ball_accel_max, sp.ball_speed_max, sp.ball_rand, sp.ball_decay);
    keepBallOnField();
    resolveCollisions();
    for (std::vector<SimPlayer>* team : {&M_left, &M_right}) {
        for (SimPlayer& p : *team) {
            updateStamina(p);
        }
    }
}

void World::execute(SimPlayer& p)
{
    const PlayerCommand c = p.command;
    p.command = PlayerCommand();
    p.last_command = PlayerCommand();
    p.kicked = false;
    if (p.tackle_cycles > 0) {
        --p.tackle_cycles;  // still down after a tackle
        return;
    }
    if (p.card == SimPlayer::Card::RED) {
        return;
    }
    p.last_command = c;
    switch (c.kind) {
    case PlayerCommand::Kind::TURN:
        turn(p, c.moment);
        break;
    case PlayerCommand::Kind::DASH:
        dash(p, c.power);
        break;
    case PlayerCommand::Kind::KICK:
        kick(p, c.power, c.dir);
        break;
    case PlayerCommand::Kind::TACKLE:
        tackle(p, c.power);
        break;
    case PlayerCommand::Kind::NONE:
        break;
    }
}

// The body turns at once, with the speed the player has before this cycle's move.
void World::turn(SimPlayer& p, double moment)
{
    const SimParams& sp = params();
    moment = std::max(sp.minmoment, std::min(sp.maxmoment, moment));
    const double noise = M_noise ? M_rng.uniform(-sp.player_rand, sp.player_rand) : 0.0;
    const double actual = (1.0 + noise) * moment / (1.0 + typeOf(p).inertia_moment * p.vel().r());
    p.body = AngleDeg::normalize(p.body + actual);
}

void World::dash(SimPlayer& p, double power)
{
    const SimPlayerType& type = typeOf(p);
    power = std::max(0.0, std::min(params().max_dash_power, power));
    // A tired player dashes with what stamina he has left.
    power = std::min(power, std::max(0.0, p.stamina + type.extra_stamina));
    p.stamina = std::max(0.0, p.stamina - power);
    p.body_state.accel += Vector2D::polar2vector(power * type.dash_power_rate * p.effort, p.body);
}

// The kick's power falls with the ball's direction off the body and its
// distance beyond the player's and the ball's sizes.
void World::kick(SimPlayer& p, double power, double dir)
{
    const SimParams& sp = params();
    const SimPlayerType& type = typeOf(p);
    const double dist = p.pos().dist(M_ball.pos);
    if (dist > type.kickableArea(sp.ball_size)) {
        return;
    }
    power = std::max(0.0, std::min(sp.maxpower, power));
    const double dir_diff = std::fabs(AngleDeg::normalize((M_ball.pos - p.pos()).thDeg() - p.body));
    const double ball_dist = std::max(0.0, dist - type.player_size - sp.ball_size);
    const double rate = type.kick_power_rate
                        * std::max(0.0, 1.0 - 0.25 * dir_diff / 180.0 - 0.25 * ball_dist / type.kickable_margin);
    M_ball.accel += Vector2D::polar2vector(power * rate, p.body + dir);
    if (M_noise && sp.maxpower > 0.0) {
        const double max_noise = type.kick_rand * power / sp.maxpower;
        M_ball.accel += Vector2D::polar2vector(M_rng.uniform(0.0, max_noise), M_rng.uniform(-180.0, 180.0));
    }
    p.kicked = true;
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
        power = std::max(0.0, std::min(sp.max_tackle_power, power));
        M_ball.accel += Vector2D::polar2vector(power * sp.tackle_power_rate, p.body);
    }
}

void World::move(Body& b, double accel_max, double speed_max, double rand, double decay)
{
    if (b.accel.r() > accel_max) {
        b.accel.setLength(accel_max);
    }
    b.vel += b.accel;
    if (b.vel.r() > speed_max) {
        b.vel.setLength(speed_max);
    }
    if (M_noise) {
        const double max_noise = rand * b.vel.r();
        b.vel += Vector2D::polar2vector(M_rng.uniform(0.0, max_noise), M_rng.uniform(-180.0, 180.0));
    }
    b.pos += b.vel;
    b.moved = b.vel;
    b.back_tenths = 0;
    b.collided = false;
    b.vel *= decay;
    b.accel = Vector2D(0.0, 0.0);
}

// The ball bounces off the lines: the referee is the scenario's business.
void World::keepBallOnField()
{
    const Vector2D before = M_ball.pos - M_ball.moved;
    if (std::fabs(M_ball.pos.x) > PITCH_HALF_LENGTH) {
        M_ball.pos.x = std::copysign(2.0 * PITCH_HALF_LENGTH, M_ball.pos.x) - M_ball.pos.x;
        M_ball.vel.x = -M_ball.vel.x;
    }
    if (std::fabs(M_ball.pos.y) > PITCH_HALF_WIDTH) {
        M_ball.pos.y = std::copysign(2.0 * PITCH_HALF_WIDTH, M_ball.pos.y) - M_ball.pos.y;
        M_ball.vel.y = -M_ball.vel.y;
    }
    M_ball.moved = M_ball.pos - before;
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
    for (int round = 0; round < MAX_COLLISION_ROUNDS; ++round) {
        bool any = false;
        for (SimPlayer* p : all) {
            any = separateBall(*p) || any;
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                any = separatePlayers(*all[i], *all[j]) || any;
            }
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

// A ball inside a player is pushed out to touch him, along the line from
// his centre.
bool World::separateBall(SimPlayer& p)
{
    const double reach = typeOf(p).player_size + params().ball_size;
    if (M_ball.pos.dist2(p.pos()) >= reach * reach) {
        return false;
    }
    M_ball.pos = p.pos() + unitFrom(p.pos(), M_ball.pos, p.body) * (reach + SEPARATION_SLACK);
    M_ball.collided = true;
    p.body_state.collided = true;
    return true;
}

// Two players that overlap both go back along their moves, a tenth at a
// time, until they are apart; if they are still overlapping after going back
// the whole way, each is pushed away from the other by half the overlap.
bool World::separatePlayers(SimPlayer& a, SimPlayer& b)
{
    const double reach = typeOf(a).player_size + typeOf(b).player_size;
    Body& ba = a.body_state;
    Body& bb = b.body_state;
    if (ba.pos.dist2(bb.pos) >= reach * reach) {
        return false;
    }
    while ((ba.back_tenths < 10 || bb.back_tenths < 10) && ba.pos.dist2(bb.pos) < reach * reach) {
        for (Body* body : {&ba, &bb}) {
            if (body->back_tenths < 10) {
                ++body->back_tenths;
                body->pos -= body->moved * 0.1;
            }
        }
    }
    const double dist = ba.pos.dist(bb.pos);
    if (dist < reach) {
        const Vector2D away = unitFrom(ba.pos, bb.pos, a.body);
        const double half = 0.5 * (reach - dist) + SEPARATION_SLACK;
        ba.pos -= away * half;
        bb.pos += away * half;
    }
    ba.collided = true;
    bb.collided = true;
    return true;
}

// The dash has already taken its power from the stamina.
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
    } else if (s >= sp.effort_inc_thr * sp.stamina_max && p.effort < type.effort_max) {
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
    *out += ' ';
    appendInt(out, std::lround(p.body));
    *out += " 0";  // neck
    if (p.pointing) {
        *out += ' ';
        appendInt(out, std::lround(AngleDeg::normalize(p.point_dir)));
    }
    if (p.kicked) {
        *out += " k";
    }
    if (p.tackle_cycles > 0) {
        *out += " t";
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
