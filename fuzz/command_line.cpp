// Command lines: each line of the input is one argument, read as the coach
// reads its command line: first the system options, then the coach's own;
// then the values are checked, and every option left over gets the name it
// most likely misspells. (The configuration file a line may name is not
// read: the conf_file target reads files.)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tolmo/coach/coach_config.h"
#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/param_map.h"

namespace {

// The system options and the coach's, with their registries, built once:
// the registries hold only pointers to the options, which each input puts
// back to their defaults.
struct Options {
    bool help = false;
    std::string coach_config_file;
    tolmo::ParamMap system_param_map{"System options"};
    tolmo::CoachConfig config;
    tolmo::ParamMap coach_param_map{"Coach options"};

    Options()
    {
        system_param_map.registrar()
            ("help", "", tolmo::BoolSwitch(&help), "print help message.")
            ("coach-config", "", &coach_config_file, "specifies coach config file.");
        config.createParamMap(coach_param_map);
    }

    void reset()
    {
        help = false;
        coach_config_file.clear();
        config = tolmo::CoachConfig();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Options options;
    options.reset();

    std::vector<std::string> args = tolmo::fuzz::lines(data, size);
    args.insert(args.begin(), "coach");
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        buffers.push_back(tolmo::fuzz::exact(a));
        argv.push_back(buffers.back().get());
    }

    tolmo::CmdLineParser parser(static_cast<int>(argv.size()), argv.data());
    (void)parser.parse(options.system_param_map);
    (void)parser.parse(options.coach_param_map);
    (void)parser.count("team_name");
    (void)options.config.check();
    for (const std::string& arg : parser.remainingArgs()) {
        (void)options.coach_param_map.suggestLongName(arg);
    }
    std::ostringstream os;
    parser.print(os);
    options.coach_param_map.printValues(os);
    return 0;
}
