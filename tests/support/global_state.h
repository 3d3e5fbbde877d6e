// The library's process-wide state between tests: the parameters, the
// player type set and the debug logger are shared by everything in a test
// program, so a test that changes them puts them back.
#ifndef TOLMO_TESTS_SUPPORT_GLOBAL_STATE_H
#define TOLMO_TESTS_SUPPORT_GLOBAL_STATE_H

namespace tolmo {
namespace test {

// The server and player parameters at their built-in values, and a player
// type set that holds only the default type, as at start-up.
void resetParameters();

// resetParameters(), with the debug logger closed and every flag off.
void resetGlobalState();

}  // namespace test
}  // namespace tolmo

#endif
