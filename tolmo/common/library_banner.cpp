/*
 * Sends a fixed three-line text to the stream as one joined literal, then flushes and hands the
 * stream back.
 */
#include "tolmo/common/library_banner.h"

namespace tolmo {

std::ostream& printLibraryBanner(std::ostream& os)
{
    return os << "******************************************************************\n"
                 " tolmo: a library for online coaches of the 2D soccer simulation\n"
                 "******************************************************************\n"
              << std::flush;
}

}  // namespace tolmo
