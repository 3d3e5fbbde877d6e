// Entry point of the sample coach. For now it only reads the options; the
// coach agent takes over readOptions (and the rest of the start-up) later.
#include <iostream>
#include <string>

#include "tolmo/coach/coach_config.h"
#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/conf_file_parser.h"
#include "tolmo/param/param_map.h"

namespace {

void printBanner()
{
    std::cout << "******************************************************************\n"
              << " tolmo online coach library\n"
              << " an online coach for the RoboCup 2D soccer simulation\n"
              << "******************************************************************\n"
              << std::flush;
}

// Reads the options into config: defaults, then the file named by
// "coach-config", then the command line. False when help was requested or
// the client version is not supported; the program then ends with status 1.
bool readOptions(tolmo::CoachConfig& config, tolmo::CmdLineParser& cmd_parser)
{
    bool help = false;
    std::string coach_config_file;

    tolmo::ParamMap system_param_map("System options");
    system_param_map.registrar()
        ("help", "", tolmo::BoolSwitch(&help), "print help message.")
        ("coach-config", "", &coach_config_file, "specifies coach config file.");

    tolmo::ParamMap coach_param_map("Coach options");
    config.createParamMap(coach_param_map);

    cmd_parser.parse(system_param_map);

    if (help) {
        printBanner();
        std::cout << std::endl;
        system_param_map.printHelp(std::cout, true);
        coach_param_map.printHelp(std::cout, true);
        return false;
    }

    if (!coach_config_file.empty()) {
        tolmo::ConfFileParser conf_parser(coach_config_file, ":=", "");
        conf_parser.parse(coach_param_map);
    }

    cmd_parser.parse(coach_param_map);

    if (!tolmo::CoachConfig::isSupportedVersion(config.version())) {
        std::cerr << "Unsupported client version: " << config.version() << std::endl;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    tolmo::CmdLineParser cmd_parser(argc, argv);
    tolmo::CoachConfig config;
    if (!readOptions(config, cmd_parser)) {
        return 1;
    }
    return 0;
}
