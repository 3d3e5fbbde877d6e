// The team's built-in logo as XPM data: the values line "184 32 31 1", 31
// colour lines and 32 rows of 184 characters. The coach uploads it as its
// team graphic when no picture file is configured:
//     graphic.createXpmTiles(team_logo_xpm, TEAM_LOGO_XPM_SIZE)
#ifndef TOLMO_COMMON_TEAM_LOGO_H
#define TOLMO_COMMON_TEAM_LOGO_H

#include <cstddef>

namespace tolmo {

constexpr std::size_t TEAM_LOGO_XPM_SIZE = 1 + 31 + 32;

extern const char* const team_logo_xpm[TEAM_LOGO_XPM_SIZE];

}  // namespace tolmo

#endif
