// Configuration files: the input read as the coach's options file (through
// a file, as the coach reads one), with the separators the coach uses, and
// once more as a file of "group::name value" lines.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/coach/coach_config.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace {

const tolmo::fuzz::InputFile g_file(".conf");

// The options and their registry, built once: the registry holds only
// pointers to the options, which each input puts back to their defaults.
struct Options {
    tolmo::CoachConfig config;
    tolmo::ParamMap param_map{"Coach options"};
    Options() { config.createParamMap(param_map); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Options options;
    const char* path = g_file.write(data, size);

    for (const char* group : {"", "coach"}) {
        options.config = tolmo::CoachConfig();
        tolmo::ConfFileParser parser(path, ":=", group);
        (void)parser.parse(options.param_map);
        std::ostringstream os;
        options.param_map.printValues(os);
        (void)options.config.debugSwitches();
    }
    return 0;
}
