// The report's page: one self-contained HTML file (inline CSS and SVG, no
// script, no font or picture from elsewhere) that shows a replayed game:
// its timeline, the analysis of each substituted opponent, our players'
// condition, the field at the moments that mattered with each team's
// positions over the game, and the coach's summary. It is well-formed XML
// as well, and every drawn mark carries its data in data-* attributes
// (cycles, counts, positions), so that it can be read back and checked.
#ifndef TOLMO_REPORT_REPORT_PAGE_H
#define TOLMO_REPORT_REPORT_PAGE_H

#include <string>

#include "report/game_replay.h"

namespace report {

// Points a chart keeps of one series at most: a longer series keeps the
// lowest and the highest value in each of half this many stretches of the
// game.
constexpr std::size_t kMaxSeriesPoints = 400;
// Opponent analyses drawn at most (later ones are counted).
constexpr std::size_t kMaxAnalysesDrawn = 100;

std::string renderPage(const ReplayResult& result);

}  // namespace report

#endif
