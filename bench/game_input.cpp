/*
 * Turns a recorded game into an endless run of benchmark messages and measures the CPU time of
 * just converting their numbers. The GameLaps constructor reads the file once and splits it into
 * start-up messages and play messages, cutting the latter around their cycle number. lap() then
 * joins the pieces again with a shifted cycle, so the start-up has to be fed first and the laps in
 * rising order for time to move forward. floorNanos times convertNumbers with the thread clock and
 * keeps the result for the rest of the process.
 */
#include "bench/game_input.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include <benchmark/benchmark.h>

namespace tolmo {
namespace bench {

const char* const kOurTeam = "Quenda_base";

namespace {

bool startsWith(const std::string& s, const char* prefix)
{
    // A string shorter than the prefix compares unequal, so no length check is needed.
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool contains(const std::string& s, const char* piece)
{
    return s.find(piece) != std::string::npos;
}

}  // namespace

// Each format has to begin with "(hear %ld", because the GameLaps constructor cuts the printed
// text at that fixed place.
const char* const kSays[] = {
    "(hear %ld (p \"%s\" 7) \"b3Kd9xT1a2b\")",
    "(hear %ld (p \"%s\" 9 goalie) \"R0a1b2c3d4\")",
    "(hear %ld (p \"%s\" 4) \"r_s5P0a1i3ww\")",
};

std::vector<std::string> dataLines(const std::string& name)
{
    std::vector<std::string> lines;
    std::ifstream in(std::string(TOLMO_BENCH_DATA_DIR) + "/" + name);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", name.c_str());
        return lines;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

double threadNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The cache looks at the key alone: a second call with the same key but other messages returns the
// first figure.
double floorNanos(const std::string& key, const std::vector<std::string>& messages)
{
    static std::map<std::string, double> cache;
    const auto found = cache.find(key);
    if (found != cache.end()) return found->second;

    double best = 0.0;
    for (int run = 0; run < 7; ++run) {
        long passes = 0;
        const double start = threadNanos();
        double elapsed = 0.0;
        // Passes repeat until 20 ms of CPU time are used, so that the clock's own cost and
        // resolution hardly count even for a short list.
        do {
            for (const std::string& m : messages) {
                benchmark::DoNotOptimize(convertNumbers(m.data(), m.data() + m.size()));
            }
            ++passes;
            elapsed = threadNanos() - start;
        } while (elapsed < 20e6);
        const double ns = elapsed / static_cast<double>(passes);
        if (run == 0 || ns < best) best = ns;
    }
    cache[key] = best;
    return best;
}

GameLaps::GameLaps(const std::string& received_file, bool with_says) : M_lap_length(1), M_cycles_per_lap(0)
{
    const std::vector<std::string> lines = dataLines(received_file);
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        M_start_up.push_back(lines[i]);
        if (startsWith(lines[i], "(hear ") && contains(lines[i], " referee play_on")) {
            // The play_on line belongs to the start-up, so the laps begin one line later.
            ++i;
            break;
        }
    }
    for (int unum = 1; unum <= 11; ++unum) {
        M_start_up.push_back("(change_player_type " + std::to_string(unum) + ")");
    }

    long min_cycle = -1;
    long max_cycle = 0;
    std::set<long> cycles;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (contains(line, " referee time_up") || contains(line, " referee time_over")
            || contains(line, " referee penalty_winner")) {
            break;
        }
        const char* heads[] = {"(see_global ", "(hear "};
        // Without a readable cycle the whole line stays in head and is repeated unchanged;
        // "(see_global 12 ((b) ..." becomes "(see_global ", 12 and " ((b) ...".
        Item item{line, -1, std::string()};
        for (const char* head : heads) {
            if (!startsWith(line, head)) continue;
            const std::size_t at = std::char_traits<char>::length(head);
            long cycle = 0;
            const std::from_chars_result r = std::from_chars(line.data() + at, line.data() + line.size(), cycle);
            if (r.ec != std::errc()) break;
            item = Item{line.substr(0, at), cycle, line.substr(static_cast<std::size_t>(r.ptr - line.data()))};
        }
        // The insert succeeds once per cycle, so a repeated view of a cycle adds neither say
        // messages nor a counted cycle.
        const bool new_view = startsWith(line, "(see_global ") && item.cycle >= 0 && cycles.insert(item.cycle).second;
        M_items.push_back(item);
        if (new_view && with_says) {
            for (const char* say : kSays) {
                char text[128];
                std::snprintf(text, sizeof(text), say, 0L, kOurTeam);
                const std::string s = text;
                const std::size_t at = std::char_traits<char>::length("(hear ");
                // The cycle was printed as the single digit 0, so at + 1 skips exactly it.
                M_items.push_back(Item{s.substr(0, at), item.cycle, s.substr(at + 1)});
            }
        }
        if (item.cycle >= 0) {
            min_cycle = min_cycle < 0 ? item.cycle : std::min(min_cycle, item.cycle);
            max_cycle = std::max(max_cycle, item.cycle);
        }
    }
    // Cycles 101 to 300 give a length of 200, so lap 1 starts at 301, right after lap 0 ends.
    M_lap_length = max_cycle - std::max(0L, min_cycle) + 1;
    M_cycles_per_lap = static_cast<long>(cycles.size());
    M_lap.resize(M_items.size());
    for (std::size_t k = 0; k < M_items.size(); ++k) {
        M_lap[k].reserve(M_items[k].head.size() + M_items[k].tail.size() + 24);
    }
}

// The next call overwrites the returned strings, so a caller has to finish with one lap before
// asking for another.
const std::vector<std::string>& GameLaps::lap(long lap)
{
    for (std::size_t k = 0; k < M_items.size(); ++k) {
        const Item& item = M_items[k];
        std::string& out = M_lap[k];
        out.assign(item.head);
        if (item.cycle >= 0) {
            char digits[24];
            const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), item.cycle + lap * M_lap_length);
            out.append(digits, r.ptr);
            out.append(item.tail);
        }
    }
    return M_lap;
}

}  // namespace bench
}  // namespace tolmo
