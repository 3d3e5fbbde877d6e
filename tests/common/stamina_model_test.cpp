/*
 * Checks the cycle arithmetic of StaminaModel against values worked out by hand. A test puts a
 * model into a known state with init or updateByFullstate, advances it with waits or dashes, and
 * compares stamina, effort, recovery and capacity. The server parameters live in one shared
 * ServerParam instance, so the fixture resets them around each test. Where a test changes
 * parameters and also needs a PlayerType, it builds the PlayerType after the change.
 */
#include "tolmo/common/stamina_model.h"

#include <gtest/gtest.h>

#include "tolmo/common/game_time.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace {

class StaminaModelTest : public testing::Test {
protected:
    void SetUp() override { ServerParam::instance().setDefaultParam(); }
    // Keeps changed parameters from reaching later tests in the same program, even when a test
    // stopped at a failed assertion.
    void TearDown() override { ServerParam::instance().setDefaultParam(); }

    // Applies server parameters given as version 8 items.
    static void setServerParams(const std::string& items)
    {
        // A failed ASSERT leaves only this helper, so the calling test would still go on after it.
        ASSERT_TRUE(ServerParam::instance().parse(("(server_param " + items + ")").c_str(), 14));
    }
};

TEST_F(StaminaModelTest, ConstructorAndInitValues)
{
    StaminaModel model;
    EXPECT_DOUBLE_EQ(model.stamina(), 4000.0);
    EXPECT_DOUBLE_EQ(model.effort(), 1.0);
    EXPECT_DOUBLE_EQ(model.recovery(), 1.0);
    EXPECT_DOUBLE_EQ(model.capacity(), -1.0);

    setServerParams("(stamina_max 8000)(recover_init 0.9)(stamina_capacity 130600)");
    const PlayerType type("(player_type (id 1)(effort_max 0.95))", 14);
    model.init(type);
    EXPECT_DOUBLE_EQ(model.stamina(), 8000.0);
    EXPECT_DOUBLE_EQ(model.effort(), 0.95);
    EXPECT_DOUBLE_EQ(model.recovery(), 0.9);
    EXPECT_DOUBLE_EQ(model.capacity(), 130600.0);
}

TEST_F(StaminaModelTest, BackwardDashCostsDouble)
{
    const PlayerType type;
    StaminaModel model;
    model.init(type);
    // Power -50 takes 100 stamina and the same cycle gives back 45, which leaves 3945; power 100
    // forward takes the same 100.
    model.simulateDash(type, -50.0);
    EXPECT_DOUBLE_EQ(model.stamina(), 4000.0 - 100.0 + 45.0);
    model.simulateDash(type, 100.0);
    EXPECT_DOUBLE_EQ(model.stamina(), 3945.0 - 100.0 + 45.0);
}

TEST_F(StaminaModelTest, WithoutCapacityStaminaSimplyRecovers)
{
    const PlayerType type;
    StaminaModel model;
    model.updateByFullstate(100.0, 1.0, 1.0, 0.0);
    // Recovery drops before the stamina is added, so the first cycle already gains 45 * 0.998. The
    // ten cycles end at 545.05, still under 1200, so recovery falls in each of them.
    model.simulateWaits(type, 10);
    // Recovery falls by 0.002 a cycle this low: 45 * (0.998 + 0.996 + ... + 0.980).
    EXPECT_NEAR(model.stamina(), 100.0 + 45.0 * (10 - 0.002 * 55), 1.0e-9);
    EXPECT_DOUBLE_EQ(model.recovery(), 0.98);
    EXPECT_DOUBLE_EQ(model.capacity(), 0.0);  // not consulted, not changed

    // Never above stamina_max; an empty dash stays one.
    model.updateByFullstate(3990.0, 1.0, 1.0, -1.0);
    // 3990 + 45 would give 4035.
    model.simulateWait(type);
    EXPECT_DOUBLE_EQ(model.stamina(), 4000.0);
    model.simulateDash(type, 0.0);
    EXPECT_DOUBLE_EQ(model.stamina(), 4000.0);
}

TEST_F(StaminaModelTest, CapacityLimitsTheRecovery)
{
    setServerParams("(stamina_capacity 100)");
    const PlayerType type;
    StaminaModel model;
    model.init(type);
    ASSERT_DOUBLE_EQ(model.capacity(), 100.0);

    // Stamina and capacity after each dash of 100. The recovered stamina is what draws on the
    // capacity: 100 - 45 = 55, then 10. The third dash can recover only those last 10, so 3890 -
    // 100 + 10 = 3800, and the fourth recovers nothing.
    const double expected[][2] = {
        { 3945.0, 55.0 }, { 3890.0, 10.0 }, { 3800.0, 0.0 }, { 3700.0, 0.0 },
    };
    for (const auto& row : expected) {
        model.simulateDash(type, 100.0);
        EXPECT_DOUBLE_EQ(model.stamina(), row[0]);
        EXPECT_DOUBLE_EQ(model.capacity(), row[1]);
    }
}

TEST_F(StaminaModelTest, RecoveryAndEffortFallAtTheThreshold)
{
    const PlayerType type;
    StaminaModel model;
    model.updateByFullstate(1200.0, 1.0, 1.0, -1.0);  // exactly 0.3 * stamina_max
    model.simulateWait(type);
    EXPECT_DOUBLE_EQ(model.recovery(), 0.998);
    EXPECT_DOUBLE_EQ(model.effort(), 0.995);
    // The gain uses the recovery already lowered in this cycle, not the 1.0 from before it.
    EXPECT_DOUBLE_EQ(model.stamina(), 1200.0 + 45.0 * 0.998);

    // Neither falls below its minimum.
    model.updateByFullstate(0.0, 0.601, 0.5005, -1.0);
    // The full steps would lead to 0.601 - 0.005 = 0.596 and 0.5005 - 0.002 = 0.4985, both under
    // the minimum.
    model.simulateWait(type);
    EXPECT_DOUBLE_EQ(model.recovery(), 0.5);
    EXPECT_DOUBLE_EQ(model.effort(), 0.6);

    // Above the threshold they stay.
    model.updateByFullstate(1201.0, 0.9, 0.9, -1.0);
    model.simulateWait(type);
    EXPECT_DOUBLE_EQ(model.recovery(), 0.9);
    EXPECT_DOUBLE_EQ(model.effort(), 0.9);
}

TEST_F(StaminaModelTest, EffortRisesWithHighStaminaUpToTheTypesMaximum)
{
    const PlayerType type;
    StaminaModel model;
    // 2400 is 0.6 * stamina_max, and effort gains 0.01 there. From 0.995 the same step would reach
    // 1.005, so it ends at 1.0.
    model.updateByFullstate(2400.0, 0.9, 1.0, -1.0);
    model.simulateWait(type);
    EXPECT_DOUBLE_EQ(model.effort(), 0.91);
    model.updateByFullstate(3000.0, 0.995, 1.0, -1.0);
    model.simulateWait(type);
    EXPECT_DOUBLE_EQ(model.effort(), 1.0);
}

TEST_F(StaminaModelTest, SimulateRunsTheWaitsThenTheDashes)
{
    const PlayerType type;
    StaminaModel a;
    a.updateByFullstate(1000.0, 1.0, 1.0, -1.0);
    // Copied before either model moves. At 1000 stamina, recovery and effort change too, so all
    // three values are worth comparing.
    StaminaModel b = a;
    a.simulate(type, 3, 2, 60.0);
    b.simulateWaits(type, 3);
    b.simulateDashes(type, 2, 60.0);
    EXPECT_DOUBLE_EQ(a.stamina(), b.stamina());
    EXPECT_DOUBLE_EQ(a.recovery(), b.recovery());
    EXPECT_DOUBLE_EQ(a.effort(), b.effort());
}

TEST_F(StaminaModelTest, SenseBodyResetsRecoveryInTheFirstCycleOfEachHalf)
{
    struct Row {
        long cycle;
        double recovery;
    };
    // Recovery starts at 0.7, so 1.0 shows a reset. Cycle 6001 follows two halves of 3000 and
    // resets nothing.
    const Row rows[] = {
        { 1, 1.0 }, { 2, 0.7 }, { 3000, 0.7 }, { 3001, 1.0 }, { 6001, 0.7 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cycle);
        StaminaModel model;
        model.updateByFullstate(1.0, 1.0, 0.7, 1.0);
        model.updateBySenseBody(3000.0, 0.8, 500.0, GameTime(row.cycle, 0));
        EXPECT_DOUBLE_EQ(model.stamina(), 3000.0);
        EXPECT_DOUBLE_EQ(model.effort(), 0.8);
        EXPECT_DOUBLE_EQ(model.capacity(), 500.0);
        EXPECT_DOUBLE_EQ(model.recovery(), row.recovery);
    }

    // A half of no length resets nothing.
    setServerParams("(half_time 0)");
    StaminaModel model;
    model.updateByFullstate(1.0, 1.0, 0.7, 1.0);
    model.updateBySenseBody(3000.0, 0.8, 500.0, GameTime(1, 0));
    EXPECT_DOUBLE_EQ(model.recovery(), 0.7);
}

TEST_F(StaminaModelTest, SafetyDashPowerKeepsTheReserve)
{
    const PlayerType type;
    StaminaModel model;
    model.init(type);
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(type, 200.0), 100.0);
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(type, 30.0), 30.0);
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(type, -200.0), -100.0);

    // Little stamina left: what lies above 0.3 * stamina_max + 1.
    model.updateByFullstate(1250.0, 1.0, 1.0, -1.0);
    // 1250 - 1201 = 49. Backward power costs double, so only half of that, 24.5, can be used.
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(type, 100.0), 49.0);
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(type, -100.0), -24.5);
    model.updateByFullstate(1000.0, 1.0, 1.0, -1.0);
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(type, 100.0), 0.0);

    // With the capacity used up, the extra stamina may be spent as well.
    setServerParams("(extra_stamina 50)");
    const PlayerType extra;
    model.updateByFullstate(20.0, 1.0, 1.0, 0.0);
    // No reserve is held back here: 20 + 50 = 70.
    EXPECT_DOUBLE_EQ(model.getSafetyDashPower(extra, 100.0), 70.0);
}

}  // namespace
}  // namespace tolmo
