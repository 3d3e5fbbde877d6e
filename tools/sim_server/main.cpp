// The simulated soccer server: a stand-in for the real simulator on the
// online coach's port, so that the coach can be run and tested end to end.
#include <iostream>

#include "tools/sim_server/scenario.h"
#include "tools/sim_server/server.h"
#include "tools/sim_server/server_data.h"
#include "tools/sim_server/sim_options.h"

#ifndef SIM_SERVER_DATA_DIR
#define SIM_SERVER_DATA_DIR "tools/sim_server/data"
#endif

int main(int argc, char** argv)
{
    using namespace tolmo::sim;

    SimOptions options;
    if (!parseSimOptions(argc, argv, &options)) {
        std::cerr << "Try sim_server --help" << std::endl;
        return 2;
    }
    if (options.help) {
        printSimUsage(std::cout);
        return 0;
    }
    if (options.scenario_path.empty()) {
        options.scenario_path = SIM_SERVER_DATA_DIR "/default.scenario";
    }

    ServerData data;
    if (!data.load(SIM_SERVER_DATA_DIR, options.params)) {
        return 2;
    }
    Scenario scenario;
    if (!scenario.load(options.scenario_path) || !scenario.checkFor(options.side, data.playerTypeCount())) {
        return 2;
    }

    SimServer server(options, data, scenario);
    return server.run();
}
