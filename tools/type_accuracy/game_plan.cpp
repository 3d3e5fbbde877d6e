#include "tools/type_accuracy/game_plan.h"

#include <algorithm>
#include <random>

namespace tolmo {
namespace accuracy {

namespace {

constexpr int kOpponents = 11;
constexpr int kMaxSubstitutionsDuringGame = 3;
// Play between two stoppages, in cycles.
constexpr long kMinPlay = 40;
constexpr long kMaxPlay = 160;
// No stoppage this close to half time or the end.
constexpr long kQuietMargin = 20;

// One stoppage: the referee's words at its first cycle and after, and when
// a substitution in it would be made.
struct Stoppage {
    long cycle = 0;
    std::vector<std::string> first_step;  // scenario statements after "at CYCLE "
    std::vector<std::string> later;       // complete statements
    // A coach substitutes a cycle after the referee's word when play stays
    // stopped that long; at half time before the clock stands still.
    long sub_cycle = 0;
    bool sub_in_first_step = false;
    long resume = 0;  // the cycle of the play_on that ends it
};

char otherSide(char side)
{
    return side == 'l' ? 'r' : 'l';
}

std::string at(long cycle, const std::string& what)
{
    return "at " + std::to_string(cycle) + " " + what;
}

// Kick-ins, free kicks, corner and goal kicks of either team, now and then a
// foul or a goal, and half time in the middle.
std::vector<Stoppage> planStoppages(long cycles, std::mt19937& rng)
{
    static const char* const kSetPlays[] = {"kick_in", "free_kick", "corner_kick", "goal_kick"};
    std::uniform_int_distribution<long> play(kMinPlay, kMaxPlay);
    std::uniform_int_distribution<long> pause(1, 6);
    std::uniform_int_distribution<int> set_play(0, 3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const long half = cycles / 2;

    std::vector<Stoppage> stoppages;
    int goals[2] = {0, 0};
    bool half_time_done = false;
    for (long t = play(rng); t < cycles - kQuietMargin; t += play(rng)) {
        if (!half_time_done && t >= half - kQuietMargin) {
            Stoppage s;
            s.cycle = half;
            s.first_step = {"referee half_time", "referee before_kick_off"};
            s.later = {at(half, "stop 3"), at(half, "referee kick_off_r"), at(half, "referee play_on")};
            s.sub_cycle = half;
            s.sub_in_first_step = true;
            s.resume = half;
            stoppages.push_back(s);
            half_time_done = true;
            t = half + kQuietMargin;
            continue;
        }
        const char side = unit(rng) < 0.5 ? 'l' : 'r';
        const double kind = unit(rng);
        Stoppage s;
        s.cycle = t;
        if (kind < 0.08) {
            const int n = ++goals[side == 'l' ? 0 : 1];
            s.first_step = {std::string("referee goal_") + side + "_" + std::to_string(n)};
            s.later = {at(t, "stop 2"), at(t, std::string("referee kick_off_") + otherSide(side)),
                       at(t + 1, "referee play_on")};
            s.sub_cycle = t;  // with the kick-off, the clock standing still
            s.resume = t + 1;
            t += 1;
        } else if (kind < 0.18) {
            const long resume = t + 1 + pause(rng);
            s.first_step = {std::string("referee foul_charge_") + side};
            s.later = {at(t + 1, std::string("referee free_kick_") + otherSide(side)),
                       at(resume, "referee play_on")};
            s.sub_cycle = t + 1;
            s.resume = resume;
            t = resume;
        } else {
            const long resume = t + pause(rng);
            s.first_step = {std::string("referee ") + kSetPlays[set_play(rng)] + "_" + side};
            s.later = {at(resume, "referee play_on")};
            s.sub_cycle = resume > t + 1 ? t + 1 : t;
            s.resume = resume;
            t = resume;
        }
        stoppages.push_back(s);
    }
    return stoppages;
}

}  // namespace

int substitutionsDuringGame(const PlanSettings& settings)
{
    return std::max(0, std::min({kMaxSubstitutionsDuringGame, settings.subs_max,
                                 settings.player_types - kOpponents}));
}

long halfTimeSecondsFor(long cycles)
{
    return (cycles + 19) / 20;
}

GamePlan planGame(const PlanSettings& settings, int game)
{
    GamePlan plan;
    plan.game = game;
    plan.seed = settings.first_seed + static_cast<std::uint32_t>(game);
    plan.side = game % 2 == 0 ? 'l' : 'r';
    plan.cycles = settings.cycles;

    const int n = settings.player_types;
    const int during = substitutionsDuringGame(settings);
    // Each game takes the next types in turn, wrapping around.
    const long first_type = static_cast<long>(game) * (kOpponents + during) % n;
    const auto typeAt = [&](int k) { return static_cast<int>((first_type + k) % n); };

    std::mt19937 rng(plan.seed * 2654435761u + 12345u);
    const std::vector<Stoppage> stoppages = planStoppages(settings.cycles, rng);

    // During the game: at the first stoppage after each even share of it.
    std::vector<PlannedSubstitution> later_subs;
    std::vector<std::size_t> sub_stoppage;
    std::size_t next = 0;
    for (int j = 0; j < during; ++j) {
        const long target = settings.cycles * (j + 1) / (during + 1);
        while (next < stoppages.size() && stoppages[next].cycle < target) {
            ++next;
        }
        if (next == stoppages.size()) {
            break;
        }
        PlannedSubstitution sub;
        sub.unum = (game * during + j) % kOpponents + 1;
        sub.type = typeAt(kOpponents + j);
        sub.cycle = stoppages[next].sub_cycle;
        sub.play_on = stoppages[next].resume;
        later_subs.push_back(sub);
        sub_stoppage.push_back(next);
        ++next;
    }

    std::string& text = plan.scenario;
    text = "# type_accuracy game " + std::to_string(game) + ", seed " + std::to_string(plan.seed) + "\n";
    text += "opponent Opp\nplayers 11 11\nbefore_kickoff_steps 3\n";
    for (int unum = 1; unum <= kOpponents; ++unum) {
        PlannedSubstitution sub;
        sub.unum = unum;
        sub.type = typeAt(unum - 1);
        sub.cycle = 0;
        sub.play_on = 0;  // the kick-off's
        plan.substitutions.push_back(sub);
        text += at(0, "sub_opp " + std::to_string(unum) + " " + std::to_string(sub.type)) + "\n";
    }
    text += "at 0 referee kick_off_l\nat 0 referee play_on\n";
    for (std::size_t i = 0; i < stoppages.size(); ++i) {
        const Stoppage& s = stoppages[i];
        std::string sub_line;
        for (std::size_t j = 0; j < later_subs.size(); ++j) {
            if (sub_stoppage[j] == i) {
                plan.substitutions.push_back(later_subs[j]);
                sub_line = at(s.sub_cycle, "sub_opp " + std::to_string(later_subs[j].unum) + " "
                                               + std::to_string(later_subs[j].type))
                           + "\n";
            }
        }
        for (const std::string& what : s.first_step) {
            text += at(s.cycle, what) + "\n";
        }
        if (s.sub_in_first_step) {
            text += sub_line;
        }
        // Events of one cycle keep their file order: the substitution follows
        // the words of its cycle.
        for (const std::string& line : s.later) {
            text += line + "\n";
        }
        if (!s.sub_in_first_step) {
            text += sub_line;
        }
    }
    text += at(settings.cycles, "referee time_up") + "\n" + at(settings.cycles, "referee time_over") + "\n";
    return plan;
}

}  // namespace accuracy
}  // namespace tolmo
