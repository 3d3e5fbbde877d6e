// What a test reads straight from an offline client log, without the
// library: every global view with the ball and the players, the opponents'
// substitutions and the server's answers to type changes, each with the
// cycle it came at (that of the last view or hear message before it), up
// to the referee's word that ends the game.
#ifndef TOLMO_TESTS_REPORT_LOG_FACTS_H
#define TOLMO_TESTS_REPORT_LOG_FACTS_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tolmo {
namespace test {

struct LogPlayer {
    char side;  // 'l' or 'r'
    int unum;
    double x;
    double y;
};

struct LogView {
    long cycle = -1;
    bool ball = false;
    double ball_x = 0.0;
    double ball_y = 0.0;
    std::vector<LogPlayer> players;
    // A "(think)" came after it, before the next view: the coach decided
    // with it (the synchronous server's logs).
    bool decided = false;
};

struct LogAnswer {
    long cycle;
    std::string text;
};

struct LogFacts {
    std::vector<LogView> views;
    std::vector<std::pair<long, int>> opponent_substitutions;  // cycle, number
    std::vector<LogAnswer> type_change_answers;  // "(ok change_player_type ...)" and refusals
    bool compression = false;
};

// The view "(see_global C ((g r) ...) ((b) X Y ...) ((p "T" U [goalie]) X Y ...) ...)"
// of protocol 7 and later; the first team named is the left one.
inline LogView readView(const std::string& line, std::string* left_team)
{
    LogView v;
    v.cycle = std::strtol(line.c_str() + 12, nullptr, 10);
    const std::size_t ball = line.find("((b) ");
    if (ball != std::string::npos) {
        v.ball = std::sscanf(line.c_str() + ball + 5, "%lf %lf", &v.ball_x, &v.ball_y) == 2;
    }
    std::size_t pos = 0;
    while ((pos = line.find("((p \"", pos)) != std::string::npos) {
        pos += 5;
        const std::size_t quote = line.find('"', pos);
        if (quote == std::string::npos) break;
        const std::string team = line.substr(pos, quote - pos);
        if (left_team->empty()) *left_team = team;
        const std::size_t close = line.find(')', quote);
        if (close == std::string::npos) break;
        LogPlayer p{team == *left_team ? 'l' : 'r', std::atoi(line.c_str() + quote + 1), 0.0, 0.0};
        if (std::sscanf(line.c_str() + close + 1, "%lf %lf", &p.x, &p.y) == 2) v.players.push_back(p);
        pos = close;
    }
    return v;
}

inline LogFacts readLogFacts(const std::string& path)
{
    static const char* const kRefusals[] = {"(warning cannot_sub_while_playon)",
                                            "(warning cannot_sub_while_penalty_shootouts)",
                                            "(warning no_subs_left)",
                                            "(error out_of_range_player_type)",
                                            "(warning no_left_of_that_type)",
                                            "(warning no_such_player)",
                                            "(warning max_of_that_type_on_field)"};
    LogFacts facts;
    std::string left_team;
    long cycle = 0;
    for (std::string line : readLines(path)) {
        // A message that came compressed keeps the server's NUL at its end.
        line.resize(std::min(line.size(), line.find('\0')));
        long c = 0;
        int unum = 0;
        int type = 0;
        if (line.rfind("(see_global ", 0) == 0) {
            facts.views.push_back(readView(line, &left_team));
            cycle = facts.views.back().cycle;
        } else if (line == "(think)") {
            if (!facts.views.empty()) facts.views.back().decided = true;
        } else if (std::sscanf(line.c_str(), "(hear %ld", &c) == 1) {
            cycle = c;
            // The coach says goodbye at the end of the game and reads no
            // further.
            for (const char* end : {" referee time_up", " referee time_over", " referee penalty_winner_",
                                    " referee penalty_draw"}) {
                if (line.find(end) != std::string::npos) return facts;
            }
        } else if (std::sscanf(line.c_str(), "(change_player_type %d %d)", &unum, &type) == 2) {
            // Ours: not the opponents'.
        } else if (std::sscanf(line.c_str(), "(change_player_type %d)", &unum) == 1) {
            facts.opponent_substitutions.emplace_back(cycle, unum);
        } else if (line.rfind("(ok change_player_type ", 0) == 0) {
            facts.type_change_answers.push_back(LogAnswer{cycle, line});
        } else if (line.rfind("(ok compression ", 0) == 0) {
            facts.compression = true;
        } else {
            for (const char* refusal : kRefusals) {
                if (line == refusal) facts.type_change_answers.push_back(LogAnswer{cycle, line});
            }
        }
    }
    return facts;
}

}  // namespace test
}  // namespace tolmo

#endif
