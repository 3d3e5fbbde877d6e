// What the server can read of a coach's datagram. It reads a datagram into
// a buffer of SERVER_MAX_DATAGRAM bytes and ends the text with a NUL inside
// that buffer: of a longer datagram it takes a cut command and writes the
// NUL past the buffer, which may bring it down and end the game for both
// teams. The coach never sends one (BasicClient), and refuses a team
// graphic whose tiles could not go out (TeamGraphic).
#ifndef TOLMO_COMMON_SERVER_LIMITS_H
#define TOLMO_COMMON_SERVER_LIMITS_H

#include <cstddef>

namespace tolmo {

// The longest datagram the server reads whole, its ending NUL included.
// With compression on it is the compressed datagram that must fit.
constexpr std::size_t SERVER_MAX_DATAGRAM = 8192;

// The longest quoted string of a team graphic tile that the server reads
// (a colour line or a pixel row); a longer one makes it refuse the tile.
constexpr std::size_t SERVER_MAX_XPM_STRING = 8191;

}  // namespace tolmo

#endif
