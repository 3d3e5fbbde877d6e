// The floor of a log's replay, as a program: reads the log and converts
// its numbers, nothing else, and prints their sum. The replay benchmark
// times it beside the coach program, so that both pay for starting a
// process.
#include <cstdio>

#include "bench/number_floor.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG\n", argc > 0 ? argv[0] : "tolmo_replay_floor");
        return 2;
    }
    bool ok = false;
    const double sum = tolmo::bench::convertLogNumbers(argv[1], &ok);
    if (!ok) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%g\n", sum);
    return 0;
}
