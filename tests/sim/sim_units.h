// Helpers of the simulated server's unit tests: the captured parameters
// (tests/data) as the server's data, with optional overrides.
#ifndef TOLMO_TESTS_SIM_SIM_UNITS_H
#define TOLMO_TESTS_SIM_SIM_UNITS_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_data.h"
#include "tools/sim_server/server_data.h"

namespace tolmo {
namespace sim_test {

// The captured parameters and types, with `overrides` applied; each entry of
// `type_edits` replaces one text in every player type message.
inline bool loadCaptured(sim::ServerData* data, const std::vector<sim::ServerData::Override>& overrides,
                         const std::vector<std::pair<std::string, std::string>>& type_edits = {})
{
    const std::vector<std::string> server = test::dataLines("server_param.txt");
    const std::vector<std::string> player = test::dataLines("player_param.txt");
    std::vector<std::string> types = test::dataLines("player_types.txt");
    if (server.size() != 1 || player.size() != 1) {
        return false;
    }
    for (std::string& type : types) {
        for (const auto& edit : type_edits) {
            const std::size_t at = type.find(edit.first);
            if (at != std::string::npos) {
                type.replace(at, edit.first.size(), edit.second);
            }
        }
    }
    return data->parse(server[0], player[0], types, overrides, TOLMO_TEST_DATA_DIR);
}

// The captured data, read once.
inline const sim::ServerData& capturedData()
{
    static const sim::ServerData data = [] {
        sim::ServerData d;
        if (!loadCaptured(&d, {})) {
            ADD_FAILURE() << "cannot read the captured parameters";
        }
        return d;
    }();
    return data;
}

}  // namespace sim_test
}  // namespace tolmo

#endif
