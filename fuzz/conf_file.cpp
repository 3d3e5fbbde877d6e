// Configuration files: the input read as the coach's options file (through
// a file, as the coach reads one), with the separators the coach uses, and
// once more as a file of "group::name value" lines.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/coach/coach_config.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace {

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolmo::fuzz::quietStreams();
    const char* dir = std::getenv("TMPDIR");
    g_path = std::string(dir && *dir ? dir : "/tmp") + "/tolmo_fuzz_" + std::to_string(getpid()) + ".conf";
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    for (const char* group : {"", "coach"}) {
        tolmo::CoachConfig config;
        tolmo::ParamMap param_map("Coach options");
        config.createParamMap(param_map);
        tolmo::ConfFileParser parser(g_path, ":=", group);
        (void)parser.parse(param_map);
        std::ostringstream os;
        param_map.printValues(os);
        (void)config.debugSwitches();
    }
    return 0;
}
