// The report of a game: the input is written as a log file (plain, or gzip
// when it starts with gzip's magic bytes) and goes the whole way of the
// tolmo_report program: the sample coach replays it with the recorder
// beside it, and the page is written out. Lines "--at N" at the start of
// the input become cycles to draw, as the program's options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "report/game_replay.h"
#include "report/report_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const tolmo::fuzz::InputFile input(".ocl");
    tolmo::fuzz::resetParameters();

    report::ReplayOptions options;
    std::size_t start = 0;
    while (size - start > 5 && std::string(reinterpret_cast<const char*>(data) + start, 5) == "--at ") {
        const std::size_t end = std::string(reinterpret_cast<const char*>(data), size).find('\n', start);
        if (end == std::string::npos) break;
        options.at_cycles.push_back(std::strtol(reinterpret_cast<const char*>(data) + start + 5, nullptr, 10));
        start = end + 1;
    }
    options.log_path = input.write(data + start, size - start);

    report::ReplayResult result;
    std::string error;
    if (report::replayGame(options, &result, &error)) {
        const std::string page = report::renderPage(result);
        if (page.empty() || page.compare(page.size() - 8, 8, "</html>\n") != 0) std::abort();
    } else if (error.empty()) {
        // A replay that fails says why.
        std::abort();
    }
    tolmo::fuzz::resetParameters();
    return 0;
}
