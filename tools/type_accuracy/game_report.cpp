/*
 * Judges one planned game by three texts: the server's output, the coach's output and the
 * analyzer's debug log. The plan is the truth: the first check is that the server made the planned
 * substitutions, then each recognised line of the coach and the log is credited to the
 * substitution of that opponent in force at the time, giving one Outcome per substitution. The two
 * texts are matched differently, the coach's lines by cycle and the log's by counting resets. The
 * outcomes, of one game or many, are then condensed into counts and percentiles and printed in
 * total, by kind of stoppage or singly.
 */
#include "tools/type_accuracy/game_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tolmo {
namespace accuracy {

namespace {

// Sizes the arrays indexed by uniform number - 1, so a number must pass validUnum before it is
// used as an index.
constexpr int kOpponents = 11;

// A text shorter than the prefix is no error: substr clamps to what there is, and the comparison
// fails.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Reads a decimal integer at the start of `text` and moves past it.
bool readNumber(std::string_view* text, long* value)
{
    long v = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    const auto result = std::from_chars(begin, end, v);
    // No leading blank or plus sign is accepted, and a number too large for long fails as well. On
    // failure neither the text nor the value has changed.
    if (result.ec != std::errc() || result.ptr == begin) {
        return false;
    }
    text->remove_prefix(static_cast<std::size_t>(result.ptr - begin));
    *value = v;
    return true;
}

// Moves past `word` at the start of `text`.
bool skip(std::string_view* text, std::string_view word)
{
    // The text stays untouched on a mismatch, which lets the parsers chain these calls with || and
    // stop at the first one that fails.
    if (!startsWith(*text, word)) {
        return false;
    }
    text->remove_prefix(word.size());
    return true;
}

bool validUnum(long unum)
{
    return 1 <= unum && unum <= kOpponents;
}

// The lines of `text`, without their line ends.
template <typename Fn>
void forEachLine(std::string_view text, Fn fn)
{
    // A newline at the very end leaves an empty rest, so no extra empty line is reported; empty
    // lines in the middle are.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // For a last line without a newline, end is npos and substr takes all that is left.
        fn(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

// A line of the coach's standard output about one opponent's analysis.
struct CoachLine {
    enum class Kind { DETERMINED, RESTART };
    Kind kind = Kind::DETERMINED;
    long cycle = 0;
    long unum = 0;
    // Stays -1 for a RESTART, which names no type.
    long type = -1;
};

// "[C, S] TEAM Coach: determined opponent U type = T" or
// "[C, S] TEAM Coach: no player type for opponent U. restart analysis."
bool parseCoachLine(std::string_view line, CoachLine* out)
{
    static constexpr std::string_view kDetermined = " Coach: determined opponent ";
    static constexpr std::string_view kRestart = " Coach: no player type for opponent ";
    CoachLine parsed;
    // The second number in the brackets has to be there for the line to match, but its value is
    // not used.
    long stopped = 0;
    if (!skip(&line, "[") || !readNumber(&line, &parsed.cycle) || !skip(&line, ", ")
        || !readNumber(&line, &stopped) || !skip(&line, "] ")) {
        return false;
    }
    // The team name is not parsed, it may be anything: the search jumps to the fixed words after
    // it. "[812, 0] Opp Coach: determined opponent 7 type = 4" gives cycle 812, opponent 7, type
    // 4.
    std::size_t at = line.find(kDetermined);
    if (at != std::string_view::npos) {
        line.remove_prefix(at + kDetermined.size());
        // Nothing may follow the type, so a line with further text is not taken for a
        // determination.
        if (!readNumber(&line, &parsed.unum) || !skip(&line, " type = ") || !readNumber(&line, &parsed.type)
            || !line.empty()) {
            return false;
        }
        parsed.kind = CoachLine::Kind::DETERMINED;
    } else if ((at = line.find(kRestart)) != std::string_view::npos) {
        line.remove_prefix(at + kRestart.size());
        if (!readNumber(&line, &parsed.unum) || line != ". restart analysis.") {
            return false;
        }
        parsed.kind = CoachLine::Kind::RESTART;
    } else {
        return false;
    }
    // Callers index arrays with this number, so a line with one outside 1 to 11 counts as no
    // match.
    if (!validUnum(parsed.unum)) {
        return false;
    }
    *out = parsed;
    return true;
}

// A line of the analyzer's debug log: the types still possible.
struct LogLine {
    long cycle = 0;
    bool reset = false;
    bool unexplained = false;
    long unum = 0;
    std::vector<long> possible;
};

// "C LEVEL M player_type_analyzer.cpp: (EVENT) opponent U possible types: T T ..."
bool parseLogLine(std::string_view line, LogLine* out)
{
    static constexpr std::string_view kHead = " M player_type_analyzer.cpp: (";
    LogLine parsed;
    long level = 0;
    if (!readNumber(&line, &parsed.cycle) || !skip(&line, " ") || !readNumber(&line, &level)
        || !skip(&line, kHead)) {
        return false;
    }
    const std::size_t close = line.find(')');
    if (close == std::string_view::npos) {
        return false;
    }
    // Any other event is accepted too and leaves both flags false; its list of types still counts.
    parsed.reset = line.substr(0, close) == "reset";
    parsed.unexplained = line.substr(0, close) == "unexplained move";
    line.remove_prefix(close + 1);
    if (!skip(&line, " opponent ") || !readNumber(&line, &parsed.unum) || !validUnum(parsed.unum)
        || !skip(&line, " possible types:")) {
        return false;
    }
    // Each type needs exactly one space before it. No types at all is a valid, empty list, which
    // judgeGame reads as the true type being ruled out.
    while (!line.empty()) {
        long type = 0;
        if (!skip(&line, " ") || !readNumber(&line, &type)) {
            return false;
        }
        parsed.possible.push_back(type);
    }
    *out = std::move(parsed);
    return true;
}

std::string percent(int part, int whole)
{
    char buf[32];
    // 100.0 makes this a floating-point division, so 1 of 3 prints as 33.3%; a whole of zero
    // prints 0.0%.
    std::snprintf(buf, sizeof(buf), "%.1f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return buf;
}

}  // namespace

bool checkServerOutput(const GamePlan& plan, std::string_view server_out, std::string* error)
{
    for (const PlannedSubstitution& sub : plan.substitutions) {
        // The newline belongs to the search text: without it, type 1 would also be found in a line
        // that says type 12.
        const std::string expected = "sim_server: [" + std::to_string(sub.cycle) + "] opponent "
                                     + std::to_string(sub.unum) + " substituted, type " + std::to_string(sub.type)
                                     + "\n";
        if (server_out.find(expected) == std::string_view::npos) {
            *error = "sim_server did not substitute opponent " + std::to_string(sub.unum) + " with type "
                     + std::to_string(sub.type) + " at cycle " + std::to_string(sub.cycle);
            return false;
        }
    }
    return true;
}

bool judgeGame(const GamePlan& plan, std::string_view coach_out, std::string_view analyzer_log,
               std::vector<Outcome>* outcomes, std::string* error)
{
    std::vector<Outcome> result;
    // The plan's substitutions of each opponent, by uniform number - 1.
    std::vector<std::size_t> subs_of[kOpponents];
    for (const PlannedSubstitution& sub : plan.substitutions) {
        if (!validUnum(sub.unum)) {
            *error = "a planned substitution of opponent " + std::to_string(sub.unum);
            return false;
        }
        // Indices rather than pointers, since result still grows here and may move its elements.
        // They follow the plan's order, which is the order of play.
        subs_of[sub.unum - 1].push_back(result.size());
        Outcome o;
        o.game = plan.game;
        o.substitution = sub;
        result.push_back(o);
    }

    bool ok = true;
    forEachLine(coach_out, [&](std::string_view text) {
        CoachLine line;
        // The lambda cannot end the loop, so after an error the remaining lines are passed over
        // and the first message is kept. Lines of any other form are ignored.
        if (!ok || !parseCoachLine(text, &line)) {
            return;
        }
        // The substitution under analysis then: the last one at or before it.
        Outcome* outcome = nullptr;
        // No break on a match, so the latest substitution wins. With substitutions at cycles 0 and
        // 3000, a line of cycle 2500 goes to the first and one of cycle 3000 to the second.
        for (std::size_t index : subs_of[line.unum - 1]) {
            if (result[index].substitution.cycle <= line.cycle) {
                outcome = &result[index];
            }
        }
        // A determination closes the analysis: a second one, or a restart after it, is an error
        // until the opponent's next substitution.
        if (outcome == nullptr || outcome->determined_type >= 0) {
            *error = "the coach wrote [" + std::string(text) + "] while opponent " + std::to_string(line.unum)
                     + " was not under analysis";
            ok = false;
            return;
        }
        if (line.kind == CoachLine::Kind::RESTART) {
            ++outcome->restarts;
        } else {
            outcome->determined_type = static_cast<int>(line.type);
            outcome->determined_cycle = line.cycle;
        }
    });

    // Resets seen so far per opponent. The log is matched by this count, not by cycle: the nth
    // reset opens the nth planned substitution.
    int resets[kOpponents] = {};
    forEachLine(analyzer_log, [&](std::string_view text) {
        LogLine line;
        if (!ok || !parseLogLine(text, &line)) {
            return;
        }
        int& heard = resets[line.unum - 1];
        const std::vector<std::size_t>& subs = subs_of[line.unum - 1];
        if (line.reset) {
            if (static_cast<std::size_t>(heard) >= subs.size()) {
                *error = "the coach heard more substitutions of opponent " + std::to_string(line.unum)
                         + " than the " + std::to_string(subs.size()) + " made";
                ok = false;
                return;
            }
            ++heard;
        }
        // Before an opponent's first reset there is no substitution to credit the line to.
        if (heard == 0) {
            return;
        }
        Outcome& outcome = result[subs[static_cast<std::size_t>(heard - 1)]];
        const bool possible = std::find(line.possible.begin(), line.possible.end(), outcome.substitution.type)
                              != line.possible.end();
        // Only the first cycle is kept, and it stands even if the type is listed again later. The
        // reset line itself is tested as well.
        if (!possible && outcome.ruled_out_cycle < 0) {
            outcome.ruled_out_cycle = line.cycle;
        }
        outcome.unexplained_moves += line.unexplained ? 1 : 0;
    });
    if (!ok) {
        return false;
    }
    // Too many resets failed above; this finds too few, where a planned substitution never showed
    // up in the log. The caller's outcomes are written only after this check.
    for (int i = 0; i < kOpponents; ++i) {
        if (static_cast<std::size_t>(resets[i]) != subs_of[i].size()) {
            *error = "the analyzer log shows " + std::to_string(resets[i]) + " substitution(s) of opponent "
                     + std::to_string(i + 1) + ", " + std::to_string(subs_of[i].size()) + " were made";
            return false;
        }
    }
    *outcomes = std::move(result);
    return true;
}

// Takes the values by copy because it sorts them. The result is always one of the values, never an
// average, or -1 when there are none.
long nearestRank(std::vector<long> values, double share)
{
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    // Five values with share 0.5 give ceil(2.5) = 3, the third smallest; four give 2, the lower of
    // the middle pair. A rank below 1 must not reach the subtraction, which would wrap around in
    // size_t.
    const double rank = std::ceil(share * static_cast<double>(values.size()));
    const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

long cyclesToDetermination(const Outcome& o)
{
    // The coach may decide between the substitution and the play_on, which would give a negative
    // count: determined at 902 with play_on at 904 counts as 0. Meaningful only for an outcome
    // with a determined type.
    return std::max(0L, o.determined_cycle - o.substitution.play_on);
}

Summary summarize(const std::vector<Outcome>& outcomes, int games)
{
    Summary s;
    s.games = games;
    s.substituted = static_cast<int>(outcomes.size());
    std::vector<long> cycles;
    for (const Outcome& o : outcomes) {
        if (o.determined_type >= 0) {
            ++s.determined;
            // Wrong determinations are included in the determined count and in the cycles, so the
            // percentiles cover right and wrong answers alike.
            cycles.push_back(cyclesToDetermination(o));
            if (o.determined_type != o.substitution.type) {
                ++s.wrong;
            }
        }
        if (o.ruled_out_cycle >= 0) {
            ++s.true_type_ruled_out;
        }
        s.restarts += o.restarts;
        s.unexplained_moves += o.unexplained_moves;
    }
    // Both are -1 when nothing was determined; the printing functions test determined before
    // showing them.
    s.median_cycles = nearestRank(cycles, 0.5);
    s.p90_cycles = nearestRank(cycles, 0.9);
    return s;
}

void printSummary(std::ostream& os, const Summary& s)
{
    // Both percentages are shares of all substitutions, so wrong ones are not measured against the
    // determined ones.
    os << "games: " << s.games << "\n"
       << "opponents substituted: " << s.substituted << "\n"
       << "determined: " << s.determined << " (" << percent(s.determined, s.substituted) << ")\n"
       << "determined wrongly: " << s.wrong << " (" << percent(s.wrong, s.substituted) << ")\n"
       << "cycles from the first play_on after the substitution to the determination: ";
    if (s.determined > 0) {
        os << "median " << s.median_cycles << ", 90th percentile " << s.p90_cycles << "\n";
    } else {
        os << "none determined\n";
    }
    os << "true type ruled out: " << s.true_type_ruled_out << " (analysis restarts: " << s.restarts << ")\n"
       << "steps whose move no type explained (left out as disturbed): " << s.unexplained_moves << "\n";
}

SubstitutionKind kindOf(const PlannedSubstitution& sub, long cycles)
{
    if (sub.cycle == 0) {
        return SubstitutionKind::BEFORE_KICK_OFF;
    }
    // Must stay the same integer division as in planStoppages, which dates the half-time
    // substitution cycles / 2: 3000 for a game of 6000.
    return sub.cycle == cycles / 2 ? SubstitutionKind::HALF_TIME : SubstitutionKind::STOPPAGE;
}

void printByKind(std::ostream& os, const std::vector<Outcome>& outcomes, long cycles)
{
    static constexpr struct {
        SubstitutionKind kind;
        const char* name;
    } kKinds[] = {{SubstitutionKind::BEFORE_KICK_OFF, "before kick-off"},
                  {SubstitutionKind::HALF_TIME, "at half time"},
                  {SubstitutionKind::STOPPAGE, "in other stoppages"}};
    for (const auto& k : kKinds) {
        std::vector<Outcome> of_kind;
        for (const Outcome& o : outcomes) {
            // Every substitution has exactly one kind, so the three groups add up to the total. A
            // group without members still gets its line, with zeros.
            if (kindOf(o.substitution, cycles) == k.kind) {
                of_kind.push_back(o);
            }
        }
        // The number of games is not printed here, so 0 will do.
        const Summary s = summarize(of_kind, 0);
        os << "  " << k.name << ": " << s.substituted << " substituted, " << s.determined << " determined ("
           << percent(s.determined, s.substituted) << "), " << s.wrong << " wrongly, ";
        if (s.determined > 0) {
            os << "cycles median " << s.median_cycles << ", 90th percentile " << s.p90_cycles;
        } else {
            os << "none determined";
        }
        os << ", true type ruled out " << s.true_type_ruled_out << "\n";
    }
}

void printOutcome(std::ostream& os, const Outcome& o)
{
    const PlannedSubstitution& sub = o.substitution;
    // A full line reads "game 2: opponent 7 type 4 from cycle 903, play on 906: determined 4 at
    // cycle 1000 (94 cycles)", the count running from the play_on and not from the substitution.
    os << "game " << o.game << ": opponent " << sub.unum << " type " << sub.type << " from cycle " << sub.cycle
       << ", play on " << sub.play_on << ": ";
    if (o.determined_type < 0) {
        os << "not determined";
    } else {
        os << "determined " << o.determined_type << " at cycle " << o.determined_cycle << " ("
           << cyclesToDetermination(o) << " cycles)";
        if (o.determined_type != sub.type) {
            os << " WRONG";
        }
    }
    if (o.ruled_out_cycle >= 0) {
        os << "; true type ruled out at cycle " << o.ruled_out_cycle;
    }
    if (o.restarts > 0) {
        os << "; " << o.restarts << " restart(s)";
    }
    os << "\n";
}

}  // namespace accuracy
}  // namespace tolmo
