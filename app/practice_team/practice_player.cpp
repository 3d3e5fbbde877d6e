#include "practice_team/practice_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_builder.h"
#include "tolmo/common/text_util.h"
#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace practice {

namespace {

// The 4-4-2 of the team's own frame: where each player stands with the
// ball at the centre spot, and before a kick-off (the tenth takes it).
const Vector2D HOME[11] = {
    {-50.0, 0.0},
    {-34.0, -22.0}, {-36.0, -8.0}, {-36.0, 8.0}, {-34.0, 22.0},
    {-17.0, -24.0}, {-19.0, -8.0}, {-19.0, 8.0}, {-17.0, 24.0},
    {-4.0, -10.0}, {-4.0, 10.0},
};
const Vector2D KICK_OFF[11] = {
    {-50.0, 0.0},
    {-34.0, -20.0}, {-36.0, -7.0}, {-36.0, 7.0}, {-34.0, 20.0},
    {-16.0, -22.0}, {-18.0, -7.0}, {-18.0, 7.0}, {-16.0, 22.0},
    {-1.0, 0.0}, {-10.0, 10.0},
};
const Vector2D THEIR_GOAL(52.5, 0.0);

// A view older than this many cycles leaves the player unsure where it is,
// a ball seen longer ago unsure where the ball is.
constexpr long SELF_MEMORY = 10;
constexpr long BALL_MEMORY = 3;
// The last cycles of normal time in which the coach replaces tired players,
// and the first part of them in which the team stops the game for it: a
// player who comes on later has little time left to show the other coach
// his type.
constexpr long LATE_WINDOW = 500;
constexpr long STOPPING_WINDOW = 250;
// A set play is taken after this many cycles, not at once: time for the
// coaches to say what they have to while the game stands still.
constexpr long SET_PLAY_PAUSE = 3;

double clampTo(double v, double lo, double hi)
{
    return std::min(hi, std::max(lo, v));
}

std::string command(const char* format, double a)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), format, a);
    return buf;
}

std::string command(const char* format, double a, double b)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), format, a, b);
    return buf;
}

}  // namespace

void GameParams::read(std::string_view msg)
{
    stamina_max = paramValue(msg, "stamina_max", stamina_max);
    stamina_inc_max = paramValue(msg, "stamina_inc_max", stamina_inc_max);
    recover_dec_thr = paramValue(msg, "recover_dec_thr", recover_dec_thr);
    recover_dec = paramValue(msg, "recover_dec", recover_dec);
    recover_min = paramValue(msg, "recover_min", recover_min);
    recover_init = paramValue(msg, "recover_init", recover_init);
    player_size = paramValue(msg, "player_size", player_size);
    ball_size = paramValue(msg, "ball_size", ball_size);
    kickable_margin = paramValue(msg, "kickable_margin", kickable_margin);
    inertia_moment = paramValue(msg, "inertia_moment", inertia_moment);
    catchable_area_l = paramValue(msg, "catchable_area_l", catchable_area_l);
    catch_ban_cycle = wholeParam(msg, "catch_ban_cycle", catch_ban_cycle, 0, 1000);
    say_msg_size = static_cast<int>(wholeParam(msg, "say_msg_size", say_msg_size, 0, 8192));
    half_time = wholeParam(msg, "half_time", half_time, 0, 100000);
    nr_normal_halfs = wholeParam(msg, "nr_normal_halfs", nr_normal_halfs, 0, 100);
    synch_mode = paramValue(msg, "synch_mode", synch_mode ? 1.0 : 0.0) != 0.0;
}

PracticePlayer::PracticePlayer(std::string team_name, int index, int team_size)
    : M_team_name(std::move(team_name)),
      M_index(index),
      M_team_size(team_size),
      M_heard(std::make_shared<AudioMemory>()),
      M_stamina_reader(std::make_unique<StaminaMessageParser>(M_heard)),
      M_recovery_reader(std::make_unique<RecoveryMessageParser>(M_heard)),
      M_random(static_cast<std::uint_fast32_t>(7919 * (index + 1)))
{
    M_teammate_tired.fill(false);
}

std::string PracticePlayer::initCommand(double version) const
{
    char buf[96];
    std::snprintf(buf, sizeof(buf), "(init %s (version %g)%s)", M_team_name.c_str(), version,
                  isGoalie() ? " (goalie)" : "");
    return buf;
}

Vector2D PracticePlayer::kickOffPosition() const
{
    // Fewer than ten: the last one takes the kick-off.
    const int kicker = std::min(9, M_team_size - 1);
    if (M_index == kicker && M_index != 0) {
        return KICK_OFF[9];
    }
    return KICK_OFF[M_index];
}

std::string PracticePlayer::handle(std::string_view msg)
{
    if (startsWith(msg, "(think)")) {
        M_params.synch_mode = true;
        return accepted() && !M_finished ? decide() + "(done)" : std::string();
    }
    if (startsWith(msg, "(sense_body ")) {
        SenseBody body;
        if (readSenseBody(msg, &body)) {
            takeSenseBody(body);
            if (!M_params.synch_mode) {
                return decide();
            }
        }
        return std::string();
    }
    if (startsWith(msg, "(see ")) {
        See see;
        if (readSee(msg, &see)) {
            takeSee(see);
        }
        return std::string();
    }
    if (startsWith(msg, "(hear ")) {
        long time = 0;
        std::string word;
        if (readRefereeWord(msg, &time, &word)) {
            takePlayMode(word);
            if (M_finished) {
                return "(bye)";
            }
        }
        int unum = 0;
        std::string_view text;
        if (readTeammateSaying(msg, &unum, &text)) {
            hearTeammate(unum, text);
        }
        return std::string();
    }
    if (startsWith(msg, "(init ")) {
        InitReply reply;
        if (readInitReply(msg, &reply)) {
            M_side = reply.side;
            M_unum = reply.unum;
            takePlayMode(reply.play_mode);
        }
        return std::string();
    }
    if (startsWith(msg, "(server_param ")) {
        M_params.read(msg);
        M_recovery = M_params.recover_init;
        return std::string();
    }
    if (startsWith(msg, "(change_player_type ")) {
        int unum = 0;
        int type = 0;
        if (readTeammateSubstitution(msg, &unum, &type)) {
            // A substituted player comes on rested.
            if (unum == M_unum) {
                M_recovery = M_params.recover_init;
            }
            M_teammate_tired[static_cast<std::size_t>(unum)] = false;
            if (M_time > 0) {
                ++M_team_substitutions;
            }
        }
        return std::string();
    }
    if (startsWith(msg, "(player_param ")) {
        M_subs_max = static_cast<int>(wholeParam(msg, "subs_max", M_subs_max, 0, 11));
    }
    return std::string();
}

void PracticePlayer::takePlayMode(const std::string& word)
{
    const char ours = M_side;
    auto by = [&word](char side) { return word.size() > 2 && word[word.size() - 2] == '_' && word.back() == side; };

    if (word == "time_over") {
        M_finished = true;
        M_phase = Phase::Stopped;
    } else if (word == "before_kick_off" || startsWith(word, "goal_l_") || startsWith(word, "goal_r_")) {
        M_phase = Phase::Positioning;
        M_moved = false;
    } else if (word == "half_time" || word == "time_extended") {
        // The server rests every player at the end of a half.
        M_recovery = M_params.recover_init;
        M_phase = Phase::Stopped;
    } else if (startsWith(word, "time_up") || startsWith(word, "penalty_")) {
        // The stand-in team takes no penalties.
        M_phase = Phase::Stopped;
    } else if (startsWith(word, "yellow_card") || startsWith(word, "red_card")) {
        return;  // an event, not a play mode
    } else if (startsWith(word, "kick_off_")) {
        M_phase = by(ours) ? Phase::OurKickOff : Phase::TheirKickOff;
    } else {
        // Whose restart it is: the named side's after a kick, the other
        // side's after an offence.
        GameMode mode;
        const bool theirs = mode.update(word, GameTime(M_time, 0)) && mode.isTeamsSetPlay(ours == 'l' ? RIGHT : LEFT);
        M_phase = theirs ? Phase::TheirSetPlay : Phase::Play;  // play_on, drop_ball, our set plays
    }
    if (word != M_play_mode) {
        M_mode_time = M_time;
    }
    M_play_mode = word;
}

void PracticePlayer::hearTeammate(int unum, std::string_view text)
{
    // The coach's own parsers read the items; the others are skipped
    // whole, as they come only from other programs.
    const std::string said(text);
    for (std::size_t at = 0; at < said.size();) {
        const char* item = said.c_str() + at;
        int used = M_stamina_reader->parse(unum, 0.0, item, GameTime(M_time, 0));
        if (used == 0) {
            used = M_recovery_reader->parse(unum, 0.0, item, GameTime(M_time, 0));
            if (used > 0) {
                // Tired as the coach counts it: below recover_init.
                M_teammate_tired[static_cast<std::size_t>(unum)] = M_heard->recovery().back().rate < 1.0;
            }
        }
        if (used <= 0) {
            break;
        }
        at += static_cast<std::size_t>(used);
    }
}

void PracticePlayer::takeSenseBody(const SenseBody& body)
{
    if (M_time >= 0 && body.time > M_time) {
        // The server lowers the recovery in a cycle that ends with the
        // stamina at or below its threshold, before the stamina recovers.
        const double before_recovering = body.stamina - M_params.stamina_inc_max * M_recovery;
        if (before_recovering <= M_params.recover_dec_thr * M_params.stamina_max) {
            M_recovery = std::max(M_params.recover_min, M_recovery - M_params.recover_dec);
        }
        // Until the next view: the last turn, and the move at this speed.
        M_self.head = AngleDeg::normalize(M_self.head + M_last_turn);
        M_self.pos += Vector2D::polar2vector(body.speed, M_self.head + body.speed_dir);
    }
    M_last_turn = 0.0;
    M_time = body.time;
    M_body = body;
}

void PracticePlayer::takeSee(const See& see)
{
    const bool right = M_side == 'r';
    const bool head_known = M_time - M_self_time <= SELF_MEMORY;
    if (!localize(see, right, M_self.head, head_known, &M_self)) {
        return;
    }
    M_self_time = see.time;
    M_teammates.clear();
    for (const SeenObject& object : see.objects) {
        if (object.name == "b") {
            M_ball = seenPoint(M_self, object.dist, object.dir);
            M_ball_time = see.time;
            continue;
        }
        SeenPlayerName player;
        if (readPlayerName(object.name, &player) && player.team == M_team_name && !player.goalie) {
            M_teammates.push_back(seenPoint(M_self, object.dist, object.dir));
        }
    }
}

bool PracticePlayer::ballKnown() const
{
    return M_time - M_ball_time <= BALL_MEMORY;
}

bool PracticePlayer::ballKickable() const
{
    return ballKnown() && M_self.pos.dist(M_ball) < M_params.kickableArea() - 0.05;
}

bool PracticePlayer::nearestToBall() const
{
    const double mine = M_self.pos.dist(M_ball);
    for (const Vector2D& teammate : M_teammates) {
        if (teammate.dist(M_ball) + 1.0 < mine) {
            return false;
        }
    }
    return true;
}

Vector2D PracticePlayer::formationTarget() const
{
    const Vector2D home = HOME[M_index];
    const Vector2D ball = ballKnown() ? M_ball : Vector2D(0.0, 0.0);
    return Vector2D(clampTo(home.x + 0.45 * ball.x + 8.0, -48.0, 48.0), clampTo(home.y + 0.25 * ball.y, -31.0, 31.0));
}

std::string PracticePlayer::decide()
{
    std::string out;
    switch (M_phase) {
    case Phase::Positioning:
        if (!M_moved || (M_time - M_self_time <= 1 && M_self.pos.dist(kickOffPosition()) > 2.0)) {
            const Vector2D p = kickOffPosition();
            out = command("(move %.2f %.2f)", p.x, p.y);
            M_self.pos = p;
            M_moved = true;
        }
        break;
    case Phase::OurKickOff:
        if (kickOffPosition().r() < 2.0) {
            out = play();
        }
        break;
    case Phase::TheirKickOff:
    case Phase::Stopped:
        break;
    case Phase::Play:
        out = isGoalie() ? goalieCommand() : play();
        break;
    case Phase::TheirSetPlay:
        if (M_time - M_self_time > SELF_MEMORY) {
            out = turnTo(60.0);
        } else {
            out = isGoalie() ? goalieCommand() : goTo(formationTarget(), 2.0, 60.0);
        }
        break;
    }
    return out + sayCommand();
}

std::string PracticePlayer::play()
{
    if (M_time - M_self_time > SELF_MEMORY || !ballKnown()) {
        return turnTo(60.0);  // look for the flags, or the ball
    }
    if (ballKickable()) {
        return setPlayJustBegun() ? std::string() : kickToGoal();
    }
    if (nearestToBall()) {
        return goTo(M_ball, 0.0, 100.0);
    }
    const Vector2D target = formationTarget();
    return goTo(target, 2.0, M_self.pos.dist(target) > 5.0 ? 100.0 : 50.0);
}

std::string PracticePlayer::goalieCommand()
{
    if (M_time - M_self_time > SELF_MEMORY || !ballKnown()) {
        return turnTo(60.0);
    }
    // A ball well inside the penalty area and within reach is caught; the
    // free kick that follows it is ours.
    const bool well_inside = M_ball.x < -37.0 && std::fabs(M_ball.y) < 19.0;
    const double ball_dist = M_self.pos.dist(M_ball);
    if (M_play_mode == "play_on" && well_inside && M_time - M_ball_time <= 1
        && ball_dist < M_params.catchable_area_l - 0.1 && M_time >= M_catch_allowed_time) {
        M_catch_allowed_time = M_time + M_params.catch_ban_cycle;
        return command("(catch %.1f)", AngleDeg::normalize((M_ball - M_self.pos).thDeg() - bodyAngle()));
    }
    if (ballKickable()) {
        return setPlayJustBegun() ? std::string() : kickToGoal();
    }
    const bool in_our_area = M_ball.x < -36.0 && std::fabs(M_ball.y) < 20.0;
    if (M_phase == Phase::Play && in_our_area && (nearestToBall() || ball_dist < 8.0)) {
        return goTo(M_ball, 0.0, 100.0);
    }
    return goTo(Vector2D(-49.0, clampTo(M_ball.y * 0.2, -6.0, 6.0)), 1.0, 60.0);
}

std::string PracticePlayer::goTo(const Vector2D& target, double tolerance, double power)
{
    const Vector2D to = target - M_self.pos;
    if (to.r() <= tolerance) {
        // There: keep the ball in view.
        if (ballKnown()) {
            const double angle = AngleDeg::normalize((M_ball - M_self.pos).thDeg() - bodyAngle());
            if (std::fabs(angle) > 30.0) {
                return turnTo(angle);
            }
        }
        return std::string();
    }
    const double angle = AngleDeg::normalize(to.thDeg() - bodyAngle());
    if (std::fabs(angle) > 15.0) {
        return turnTo(angle);
    }
    return command("(dash %.0f)", power);
}

std::string PracticePlayer::turnTo(double angle)
{
    // The body turns by the moment over 1 + inertia_moment * speed.
    const double slowing = 1.0 + M_params.inertia_moment * M_body.speed;
    const double moment = clampTo(angle * slowing, -180.0, 180.0);
    M_last_turn = moment / slowing;
    return command("(turn %.1f)", moment);
}

std::string PracticePlayer::kickToGoal()
{
    // Not always at the goal's middle: a long ball toward the other goal
    // from afar, a shot at the goal mouth near it, a clearance to a wing
    // from the goalie. Some go out, and the game stops now and then.
    Vector2D target = THEIR_GOAL;
    if (wantsReplacing()) {
        // Over the nearer touch line: the game stops, and the coach can
        // bring someone fresh on.
        target = Vector2D(M_self.pos.x + 5.0, M_self.pos.y < 0.0 ? -45.0 : 45.0);
    } else if (isGoalie()) {
        target = Vector2D(10.0, (M_random() % 2 == 0 ? -1.0 : 1.0) * uniform(15.0, 40.0));
    } else if (M_self.pos.x < 20.0) {
        target = Vector2D(uniform(25.0, 55.0), uniform(-45.0, 45.0));
    } else {
        target.y = uniform(-8.0, 8.0);
    }
    const double dir = AngleDeg::normalize((target - M_self.pos).thDeg() - bodyAngle());
    return command("(kick 100 %.1f)", dir);
}

bool PracticePlayer::wantsReplacing() const
{
    const long normal_time = M_params.normalTime();
    if (M_time < normal_time - LATE_WINDOW || normal_time - LATE_WINDOW + STOPPING_WINDOW <= M_time
        || M_team_substitutions >= M_subs_max) {
        return false;
    }
    if (M_recovery < M_params.recover_init - 0.002) {
        return true;
    }
    for (std::size_t unum = 1; unum < M_teammate_tired.size(); ++unum) {
        if (M_teammate_tired[unum] && static_cast<int>(unum) != M_unum) return true;
    }
    return false;
}

bool PracticePlayer::setPlayJustBegun() const
{
    return M_play_mode != "play_on" && M_time - M_mode_time < SET_PLAY_PAUSE;
}

double PracticePlayer::uniform(double lo, double hi)
{
    return lo + (hi - lo) * static_cast<double>(M_random() - M_random.min())
                    / static_cast<double>(M_random.max() - M_random.min());
}

std::string PracticePlayer::sayCommand()
{
    if (M_time < 0 || M_time == M_said_time || M_time % M_team_size != M_index) {
        return std::string();
    }
    M_said_time = M_time;
    SayMessageBuilder say(static_cast<std::size_t>(std::max(0, M_params.say_msg_size)));
    const bool stamina = say.add(StaminaItem::fromStamina(M_body.stamina, M_params.stamina_max));
    const bool recovery =
        say.add(RecoveryItem::fromRecovery(M_recovery, M_params.recover_min, M_params.recover_init));
    return stamina || recovery ? say.command() : std::string();
}

}  // namespace practice
}  // namespace tolmo
