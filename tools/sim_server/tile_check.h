// The real server's answer to one tile of a team graphic,
// "(team_graphic (X Y "XPM line" ...))": the checks in its order, with its
// reply texts.
#ifndef TOLMO_SIM_SERVER_TILE_CHECK_H
#define TOLMO_SIM_SERVER_TILE_CHECK_H

#include <string>
#include <string_view>
#include <vector>

namespace tolmo {
namespace sim {

// The replies to the command `text` (the whole command, without its NUL), in
// order:
//   - after kick-off (`before_kick_off` false): (warning only_before_kick_off);
//   - X and Y not readable as integers: (error illegal_command_form);
//   - X outside 0 to 31 or Y outside 0 to 7: (warning invalid_tile_location),
//     and the checks go on;
//   - the strings are not a valid XPM image (header "W H COLOURS CPP", the
//     colour lines "KEY c COLOUR", W x H pixels of defined keys):
//     (error invalid_xpm_data);
//   - an image other than 8 x 8 pixels: (warning invalid_tile_size);
//   - otherwise (ok team_graphic X Y).
std::vector<std::string> answerTeamGraphic(std::string_view text, bool before_kick_off);

}  // namespace sim
}  // namespace tolmo

#endif
