// The simulated server's parameters: the captured messages and overrides of
// single values.
#include "tools/sim_server/server_data.h"

#include <gtest/gtest.h>

#include "tests/sim/sim_units.h"

namespace tolmo {
namespace sim_test {
namespace {

TEST(SimServerData, ReadsTheCapturedParameters)
{
    const sim::ServerData& data = capturedData();
    EXPECT_EQ(data.playerTypeCount(), 18);
    EXPECT_EQ(data.params().pt_max, 1);
    EXPECT_FALSE(data.params().allow_mult_default_type);
    EXPECT_EQ(data.params().half_time, 100);
    EXPECT_EQ(data.params().normalTimeCycles(), 2000);  // 2 x 100 s of 100 ms cycles
    EXPECT_DOUBLE_EQ(data.params().player_rand, 0.1);
    // Index 17 is the last of the 18 types, so a table that lost a row or shifted by one fails
    // here.
    EXPECT_DOUBLE_EQ(data.playerTypes()[17].dash_power_rate, 0.00671335);
}

TEST(SimServerData, OverridesNumericParameters)
{
    sim::ServerData data;
    // The captured pt_max is 1, so reading back 2 proves the override took effect.
    ASSERT_TRUE(loadCaptured(&data, {{"pt_max", "2"}, {"freeform_wait_period", "30"}}));
    EXPECT_EQ(data.params().pt_max, 2);
    EXPECT_EQ(data.params().freeform_wait_period, 30);
    // An override has to reach the message text the coach receives as well as the parsed struct.
    EXPECT_NE(data.playerParamMessage().find("(pt_max 2)"), std::string::npos);
    EXPECT_NE(data.serverParamMessage(true).find("(freeform_wait_period 30)"), std::string::npos);
    // The flag selects the synch_mode value sent: false gives 0, as in realtime mode.
    EXPECT_NE(data.serverParamMessage(false).find("(synch_mode 0)"), std::string::npos);

    // One row per reason for refusal; "1.5" is a number, yet half_time takes whole numbers only.
    const struct {
        const char* name;
        const char* value;
        const char* error;
    } rows[] = {
        {"no_such_param", "1", "no such server or player parameter"},
        {"pt_max", "x", "the value must be a number"},
        {"game_log_dir", "2", "not a numeric parameter"},
        {"synch_mode", "0", "cannot be set (use --mode)"},
        {"player_types", "7", "cannot be set (it follows the player type file)"},
        {"half_time", "1.5", "(half_time ...) is not a whole number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::ServerData bad;
        testing::internal::CaptureStderr();
        // A non-fatal check, because an early return would leave stderr captured and the next
        // capture would abort.
        EXPECT_FALSE(loadCaptured(&bad, {{row.name, row.value}}));
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind from position 0 matches only at the start, so nothing may be printed before the
        // prefix.
        EXPECT_EQ(err.rfind("***ERROR*** sim_server: ", 0), 0u) << err;
        EXPECT_NE(err.find(row.error), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
