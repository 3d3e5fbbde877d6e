// What every fuzz target does once, before its first input.
#include <cstdlib>
#include <iostream>

// Drops what the library prints on std::cout and std::cerr, unless
// TOLMO_FUZZ_VERBOSE is set.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::getenv("TOLMO_FUZZ_VERBOSE")) {
        std::cout.rdbuf(nullptr);
        std::cerr.rdbuf(nullptr);
        std::clog.rdbuf(nullptr);
    }
    return 0;
}
