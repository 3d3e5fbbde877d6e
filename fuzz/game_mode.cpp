// Referee words: each line of the input is one word, read by the play mode
// in turn, so modes follow one another as in a game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/game_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolmo::GameMode mode;
    long cycle = 0;
    for (const std::string& word : tolmo::fuzz::lines(data, size)) {
        (void)mode.parse(word);
        (void)mode.update(word, tolmo::GameTime(cycle++, 0));
        (void)mode.isServerCycleStoppedMode();
        (void)mode.getServerPlayMode();
        (void)mode.isTeamsSetPlay(tolmo::LEFT);
    }
    return 0;
}
