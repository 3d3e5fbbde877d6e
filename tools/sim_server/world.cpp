#include "tools/sim_server/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace sim {

namespace {

constexpr double PITCH_HALF_LENGTH = 52.5;
constexpr double PITCH_HALF_WIDTH = 34.0;

// Kick-off positions of the left team by uniform number; the right team's
// are the same turned by half a circle.
const Vector2D LEFT_HOMES[11] = {
    {-50.0, 0.0},  {-36.0, -6.0}, {-36.0, 6.0}, {-34.0, -18.0}, {-34.0, 18.0}, {-22.0, 0.0},
    {-20.0, -12.0}, {-20.0, 12.0}, {-8.0, -20.0}, {-6.0, 0.0},   {-8.0, 20.0},
};

// A number as the server prints it: at most six significant digits, no
// trailing zeros, and no negative zero or exponent for tiny values.
void appendNumber(std::string* out, double v)
{
    if (std::fabs(v) < 1.0e-6) {
        v = 0.0;
    }
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.6g", v);
    *out += buf;
}

void appendInt(std::string* out, long v)
{
    *out += std::to_string(v);
}

double clampAbs(double v, double limit)
{
    return std::max(-limit, std::min(limit, v));
}

}  // namespace

World::World(const ServerData& data, const std::string& left_name, int left_count, const std::string& right_name,
             int right_count)
    : M_data(data), M_left_name(left_name), M_right_name(right_name)
{
    for (int i = 0; i < left_count && i < 11; ++i) {
        Player p;
        p.side = 'l';
        p.unum = i + 1;
        p.home = LEFT_HOMES[i];
        M_left.push_back(p);
    }
    for (int i = 0; i < right_count && i < 11; ++i) {
        Player p;
        p.side = 'r';
        p.unum = i + 1;
        p.home = -LEFT_HOMES[i];
        M_right.push_back(p);
    }
    resetForKickOff();
}

void World::resetForKickOff()
{
    for (std::vector<Player>* team : {&M_left, &M_right}) {
        for (Player& p : *team) {
            p.pos = p.home;
            p.vel = Vector2D(0.0, 0.0);
            p.body = p.side == 'l' ? 0.0 : 180.0;
            p.kicked = false;
            p.pointing = false;
        }
    }
    M_ball_pos = Vector2D(0.0, 0.0);
    M_ball_vel = Vector2D(0.0, 0.0);
    M_kick_wait = 0;
}

World::Player* World::find(char side, int unum)
{
    std::vector<Player>& team = side == 'l' ? M_left : M_right;
    if (unum < 1 || unum > static_cast<int>(team.size())) {
        return nullptr;
    }
    return &team[static_cast<std::size_t>(unum - 1)];
}

const World::Player* World::find(char side, int unum) const
{
    return const_cast<World*>(this)->find(side, unum);
}

void World::setPlayerType(char side, int unum, int type)
{
    Player* p = find(side, unum);
    if (p != nullptr && type >= 0 && type < M_data.playerTypeCount()) {
        p->type = type;
    }
}

void World::setCard(char side, int unum, bool red)
{
    Player* p = find(side, unum);
    if (p != nullptr && p->card != Card::RED) {
        p->card = red ? Card::RED : Card::YELLOW;
    }
}

int World::playerType(char side, int unum) const
{
    const Player* p = find(side, unum);
    return p != nullptr ? p->type : -1;
}

const SimPlayerType& World::typeOf(const Player& p) const
{
    return M_data.playerTypes()[static_cast<std::size_t>(p.type)];
}

// The field player of a team nearest to the ball, the first of equals.
const World::Player* World::chaser(const std::vector<Player>& team) const
{
    const Player* best = nullptr;
    double best_d2 = 0.0;
    for (const Player& p : team) {
        if (p.unum == 1 || p.card == Card::RED) {
            continue;
        }
        const double d2 = p.pos.dist2(M_ball_pos);
        if (best == nullptr || d2 < best_d2) {
            best = &p;
            best_d2 = d2;
        }
    }
    return best;
}

void World::advance(long new_cycle, bool play)
{
    for (std::vector<Player>* team : {&M_left, &M_right}) {
        for (Player& p : *team) {
            p.kicked = false;
        }
    }
    if (play) {
        tryKick(new_cycle);
        const Player* left_chaser = chaser(M_left);
        const Player* right_chaser = chaser(M_right);
        for (std::vector<Player>* team : {&M_left, &M_right}) {
            for (Player& p : *team) {
                if (!p.kicked && p.card != Card::RED) {
                    act(p, &p == left_chaser || &p == right_chaser);
                }
                // The number 10 of each team points at the ball every other 25 cycles.
                p.pointing = p.unum == 10 && (new_cycle / 25) % 2 == 1;
                if (p.pointing) {
                    p.point_dir = (M_ball_pos - p.pos).thDeg();
                }
            }
        }
    }
    for (std::vector<Player>* team : {&M_left, &M_right}) {
        for (Player& p : *team) {
            p.pos += p.vel;
            p.vel *= typeOf(p).player_decay;
        }
    }
    moveBall();
    if (M_kick_wait > 0) {
        --M_kick_wait;
    }
}

// One player within his kickable area kicks the ball towards the other goal,
// in a direction and with a speed that vary with the cycle.
void World::tryKick(long cycle)
{
    if (M_kick_wait > 0) {
        return;
    }
    Player* kicker = nullptr;
    double best_d2 = 0.0;
    for (std::vector<Player>* team : {&M_left, &M_right}) {
        for (Player& p : *team) {
            const double area = typeOf(p).kickableArea(M_data.ballSize());
            const double d2 = p.pos.dist2(M_ball_pos);
            if (p.card != Card::RED && d2 <= area * area && (kicker == nullptr || d2 < best_d2)) {
                kicker = &p;
                best_d2 = d2;
            }
        }
    }
    if (kicker == nullptr) {
        return;
    }
    const Vector2D goal(kicker->side == 'l' ? PITCH_HALF_LENGTH : -PITCH_HALF_LENGTH, 0.0);
    const double offset = static_cast<double>((cycle * 37 + kicker->unum * 53) % 81) - 40.0;
    const double speed
        = std::min(0.9 * M_data.ballSpeedMax(), 0.8 + 0.1 * static_cast<double>((cycle * 7 + kicker->unum) % 8));
    M_ball_vel = Vector2D::polar2vector(speed, (goal - M_ball_pos).thDeg() + offset);
    kicker->kicked = true;
    M_kick_wait = 4;
}

// One command of one player: a turn or a dash towards where he wants to be.
void World::act(Player& p, bool is_chaser)
{
    Vector2D target;
    if (is_chaser) {
        target = M_ball_pos + M_ball_vel;
    } else if (p.unum == 1) {
        const double goal_x = p.side == 'l' ? -PITCH_HALF_LENGTH + 2.5 : PITCH_HALF_LENGTH - 2.5;
        target = Vector2D(goal_x, clampAbs(M_ball_pos.y * 0.2, 6.0));
    } else {
        target = p.home + Vector2D(M_ball_pos.x * 0.5, M_ball_pos.y * 0.3);
        target.x = clampAbs(target.x, PITCH_HALF_LENGTH - 1.5);
        target.y = clampAbs(target.y, PITCH_HALF_WIDTH - 2.0);
    }
    const Vector2D to_target = target - p.pos;
    const double dist = to_target.r();
    if (dist < (is_chaser ? 0.3 : 1.0)) {
        const double diff = AngleDeg::normalize((M_ball_pos - p.pos).thDeg() - p.body);
        if (std::fabs(diff) > 30.0) {
            turn(p, diff);
        }
        return;
    }
    const double diff = AngleDeg::normalize(to_target.thDeg() - p.body);
    if (std::fabs(diff) > (is_chaser ? 12.0 : 20.0)) {
        turn(p, diff);
    } else {
        dash(p, is_chaser ? M_data.maxDashPower() : std::min(M_data.maxDashPower(), dist * 30.0));
    }
}

// The body turns by the moment divided by (1 + inertia moment x speed).
void World::turn(Player& p, double diff)
{
    const double slow = 1.0 + typeOf(p).inertia_moment * p.vel.r();
    const double moment = clampAbs(diff * slow, M_data.maxMoment());
    p.body = AngleDeg::normalize(p.body + moment / slow);
}

void World::dash(Player& p, double power)
{
    const SimPlayerType& type = typeOf(p);
    p.vel += Vector2D::polar2vector(power * type.dash_power_rate * type.effort_max, p.body);
    if (p.vel.r() > type.player_speed_max) {
        p.vel.setLength(type.player_speed_max);
    }
}

// The ball rolls with decay and bounces off the lines.
void World::moveBall()
{
    M_ball_pos += M_ball_vel;
    M_ball_vel *= M_data.ballDecay();
    if (std::fabs(M_ball_pos.x) > PITCH_HALF_LENGTH) {
        M_ball_pos.x = std::copysign(2.0 * PITCH_HALF_LENGTH, M_ball_pos.x) - M_ball_pos.x;
        M_ball_vel.x = -M_ball_vel.x;
    }
    if (std::fabs(M_ball_pos.y) > PITCH_HALF_WIDTH) {
        M_ball_pos.y = std::copysign(2.0 * PITCH_HALF_WIDTH, M_ball_pos.y) - M_ball_pos.y;
        M_ball_vel.y = -M_ball_vel.y;
    }
}

void World::appendPlayer(std::string* out, const Player& p, const std::string& team) const
{
    *out += " ((p \"";
    *out += team;
    *out += "\" ";
    appendInt(out, p.unum);
    if (p.unum == 1) {
        *out += " goalie";
    }
    *out += ')';
    for (double v : {p.pos.x, p.pos.y, p.vel.x, p.vel.y}) {
        *out += ' ';
        appendNumber(out, v);
    }
    *out += ' ';
    appendInt(out, std::lround(p.body));
    *out += " 0";  // neck
    if (p.pointing) {
        *out += ' ';
        appendInt(out, std::lround(p.point_dir));
    }
    if (p.kicked) {
        *out += " k";
    }
    if (p.card == Card::YELLOW) {
        *out += " y";
    } else if (p.card == Card::RED) {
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
    for (double v : {M_ball_pos.x, M_ball_pos.y, M_ball_vel.x, M_ball_vel.y}) {
        out += ' ';
        appendNumber(&out, v);
    }
    out += ')';
    for (const Player& p : M_left) {
        appendPlayer(&out, p, M_left_name);
    }
    for (const Player& p : M_right) {
        appendPlayer(&out, p, M_right_name);
    }
    out += ')';
    return out;
}

}  // namespace sim
}  // namespace tolmo
