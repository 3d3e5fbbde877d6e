// The library's start-up banner: printed when an agent is bound to its
// client and at the top of the help screen.
#ifndef TOLMO_COMMON_LIBRARY_BANNER_H
#define TOLMO_COMMON_LIBRARY_BANNER_H

#include <ostream>

namespace tolmo {

// Writes the banner, framed by lines of asterisks, and flushes.
std::ostream& printLibraryBanner(std::ostream& os);

}  // namespace tolmo

#endif
