/*
 * Checks how a player type is built from the server parameters or from a message, what it derives
 * from them (top speed, dash distance table, catch distances), and how the set of types stores and
 * serves them. A type works out its values from the global ServerParam when it is constructed, so
 * a test that needs other parameters sets them first. The set is a singleton whose size is bounded
 * by the player_types count in PlayerParam. Version 14 messages go through a reader of named
 * items, version 7 ones through a reader that goes by position. Error texts on stderr are part of
 * what is tested.
 */
#include "tolmo/common/player_type.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tolmo/common/player_param.h"
#include "tolmo/common/server_param.h"
#include "tests/support/global_state.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace {

using test::dataLines;
using test::resetParameters;

// Every test starts and ends with the built-in parameters and a set that
// holds only the default type, as at start-up.
class PlayerTypeTest : public testing::Test {
protected:
    // The parameters and the set of types are shared by the whole process, so what one test parses
    // would otherwise still be in force in the next.
    void SetUp() override { resetParameters(); }
    // Protects whatever test runs next in the same process, even one whose fixture has no reset of
    // its own.
    void TearDown() override { resetParameters(); }

    // items is a run of pairs such as (stamina_max 1000). Call this before constructing the type
    // under test, since the constructor derives its values from the parameters in force at that
    // moment.
    static void setServerParams(const std::string& items)
    {
        // ASSERT_TRUE returns from this helper only. After a failed parse the calling test is
        // marked as failed but still runs on.
        ASSERT_TRUE(ServerParam::instance().parse(("(server_param " + items + ")").c_str(), 14));
    }

    // Sets the count that PlayerTypeSet::insert checks: with n types the accepted ids are 0 to n -
    // 1, and the default type already holds one of the places.
    static void setPlayerTypes(int n)
    {
        const std::string msg = "(player_param (player_types " + std::to_string(n) + "))";
        ASSERT_TRUE(PlayerParam::instance().parse(msg.c_str(), 14));
    }

    // A version 8 message for a type with the given id and items.
    static PlayerType typeFrom(int id, const std::string& items = "")
    {
        // The id goes first because the reader takes the head item as the id and refuses the
        // message otherwise.
        const std::string msg = "(player_type (id " + std::to_string(id) + ")" + items + ")";
        return PlayerType(msg.c_str(), 14);
    }
};

using PlayerTypeSetTest = PlayerTypeTest;

TEST_F(PlayerTypeTest, DefaultTypeFromTheDefaultServerParameters)
{
    const PlayerType type;
    EXPECT_EQ(type.id(), Hetero_Default);
    EXPECT_DOUBLE_EQ(type.playerSpeedMax(), 1.2);
    EXPECT_DOUBLE_EQ(type.staminaIncMax(), 45.0);
    EXPECT_DOUBLE_EQ(type.effortMax(), 1.0);
    EXPECT_DOUBLE_EQ(type.effortMin(), 0.6);
    EXPECT_DOUBLE_EQ(type.foulDetectProbability(), 0.5);
    EXPECT_DOUBLE_EQ(type.catchableAreaLStretch(), 1.0);

    // Player size, kickable margin and the ball's 0.085 add up to the kickable area.
    EXPECT_DOUBLE_EQ(type.kickableArea(), 1.085);
    // The catch area reaches 2.0 ahead and 0.5 to the side, so its far corner lies at sqrt(0.25 +
    // 4.0). With a stretch of 1.0 there is no band of uncertain catches and both distances are
    // equal.
    EXPECT_DOUBLE_EQ(type.reliableCatchableDist(), std::sqrt(4.25));
    EXPECT_DOUBLE_EQ(type.maxCatchableDist(), std::sqrt(4.25));
    // Top speed is the smaller of two limits: player_speed_max, 1.2, and the speed at which decay
    // eats a whole full-power dash, 100 * 0.006 * 1.0 / (1 - 0.4) = 1.0. Here the second one
    // holds.
    EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.0);
    EXPECT_DOUBLE_EQ(type.playerSpeedMax2(), 1.44);
    EXPECT_DOUBLE_EQ(type.realSpeedMax2(), 1.0);
    // After n dashes the speed is 1 - 0.4^n, which is 0.98976 at five and 0.99590 at six. The
    // sixth is the first within 0.01 of the top speed.
    EXPECT_EQ(type.cyclesToReachMaxSpeed(), 6);

    const std::vector<double>& table = type.dashDistanceTable();
    ASSERT_EQ(table.size(), 50u);
    // Entry i is the distance covered after i + 1 full dashes. The speeds 0.6, 0.6 * 0.4 + 0.6 =
    // 0.84 and 0.84 * 0.4 + 0.6 = 0.936 sum to 0.6, 1.44 and 2.376.
    const double head[] = { 0.6, 1.44, 2.376, 3.3504, 4.34016 };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(table[i], head[i], 1.0e-9);
    }
    // Fifty cycles at 1.0 would cover 50. The slow start loses 0.4 + 0.16 + 0.064 and so on, a
    // geometric series that tends to 0.4 / 0.6; what is missing after 50 terms is far below the
    // tolerance.
    EXPECT_NEAR(table.back(), 50.0 - 0.4 / 0.6, 1.0e-6);
}

TEST_F(PlayerTypeTest, DashTableStopsAtTheSpeedLimitWithWeakerDashes)
{
    // A dash now adds 0.8, so decay alone would allow 0.8 / 0.6 = 1.33, and player_speed_max
    // becomes the limit that holds.
    setServerParams("(dash_power_rate 0.008)");
    const PlayerType type;
    EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.2);
    EXPECT_EQ(type.cyclesToReachMaxSpeed(), 3);
    const std::vector<double>& table = type.dashDistanceTable();
    // The speeds run 0.8, 1.12 and then 1.248 cut to 1.2, so from the third entry on the table
    // grows by 1.2 a cycle.
    const double head[] = { 0.8, 1.92, 3.12, 4.32, 5.52 };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(table[i], head[i], 1.0e-9);
    }
}

TEST_F(PlayerTypeTest, DashTableEndsWhenStaminaRunsOut)
{
    // With nothing regained each cycle and no capacity to draw on, stamina can only fall.
    setServerParams("(stamina_max 1000)(stamina_inc_max 0)(stamina_capacity 0)");
    const PlayerType type;
    // Full-power dashes of 100 empty 1000 stamina in ten cycles.
    EXPECT_EQ(type.dashDistanceTable().size(), 10u);
    // Past the last entry the rest is covered at top speed: 2.5 at 1.0 a cycle is rounded up to 3
    // cycles.
    EXPECT_EQ(type.cyclesToReachDistance(type.dashDistanceTable().back() + 2.5), 10 + 3);
}

TEST_F(PlayerTypeTest, CatchDistancesWithAStretch)
{
    // The stretch moves both ends of the catch length by 2.0 * 0.3 = 0.6, so catches are certain
    // up to 1.4 and impossible past 2.6. With the half width of 0.5 this gives sqrt(0.25 + 1.96) =
    // 1.4866 and sqrt(0.25 + 6.76) = 2.6476.
    const PlayerType type = typeFrom(5, "(catchable_area_l_stretch 1.3)");
    EXPECT_NEAR(type.reliableCatchableDist(), 1.4866, 1.0e-4);
    EXPECT_NEAR(type.maxCatchableDist(), 2.6476, 1.0e-4);
    EXPECT_DOUBLE_EQ(type.getCatchProbability(1.0), 1.0);
    // At distance 2.0 the length ahead is sqrt(4 - 0.25) = 1.9365. The probability falls in a
    // straight line from 1 at 1.4 to 0 at 2.6, so it is (2.6 - 1.9365) / 1.2 = 0.5529.
    EXPECT_NEAR(type.getCatchProbability(2.0), 0.5529, 1.0e-4);
    EXPECT_DOUBLE_EQ(type.getCatchProbability(2.7), 0.0);
    // The inverse question: a probability of 0.5 lies halfway, at a length of 2.0, which gives
    // sqrt(4.25) again. Probabilities 1 and 0 must meet the two stored distances.
    EXPECT_NEAR(type.reliableCatchableDist(0.5), std::sqrt(4.25), 1.0e-9);
    EXPECT_NEAR(type.reliableCatchableDist(1.0), type.reliableCatchableDist(), 1.0e-9);
    EXPECT_NEAR(type.reliableCatchableDist(0.0), type.maxCatchableDist(), 1.0e-9);

    // A certain catch only exists when the server's probability is full.
    setServerParams("(catch_probability 0.8)");
    const PlayerType uncertain = typeFrom(5, "(catchable_area_l_stretch 1.3)");
    // With 0.8 as the ceiling no distance offers certainty, so the reliable distance is zero.
    // Asking for 0.9 gives zero for the same reason.
    EXPECT_DOUBLE_EQ(uncertain.reliableCatchableDist(), 0.0);
    EXPECT_DOUBLE_EQ(uncertain.getCatchProbability(1.0), 0.8);
    EXPECT_DOUBLE_EQ(uncertain.reliableCatchableDist(0.9), 0.0);
}

TEST_F(PlayerTypeTest, CatchQueriesReportArgumentsOutOfRange)
{
    const PlayerType type = typeFrom(5, "(catchable_area_l_stretch 1.3)");
    testing::internal::CaptureStderr();
    // A bad argument is reported but still answered, with the value for the nearest valid one: a
    // negative distance is a certain catch, a probability over 1 acts as 1 and one under 0 acts as
    // 0.
    EXPECT_DOUBLE_EQ(type.getCatchProbability(-1.0), 1.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "internal error at PlayerType::getCatchProbability(dist): negative distance -1\n");

    testing::internal::CaptureStderr();
    EXPECT_DOUBLE_EQ(type.reliableCatchableDist(1.5), type.reliableCatchableDist());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "internal error at PlayerType::reliableCatchableDist(): probability 1.5 too big\n");

    testing::internal::CaptureStderr();
    EXPECT_DOUBLE_EQ(type.reliableCatchableDist(-0.5), type.maxCatchableDist());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "internal error at PlayerType::reliableCatchableDist(): probability -0.5 too small\n");
}

// Without a stretch the certain and the possible catch lengths are the same, so interpolating
// between them exactly at the edge would divide zero by zero. A value from 0 to 1 is accepted
// there, a NaN is not.
TEST_F(PlayerTypeTest, CatchProbabilityWithoutStretchIsFiniteAtTheEdge)
{
    const PlayerType type;
    const double edge = type.maxCatchableDist();
    const double p = type.getCatchProbability(edge);
    EXPECT_TRUE(std::isfinite(p));
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
    EXPECT_DOUBLE_EQ(type.getCatchProbability(edge + 0.01), 0.0);
}

TEST_F(PlayerTypeTest, CyclesToReachDistance)
{
    const PlayerType type;
    struct Row {
        double dist;
        int cycles;
    };
    // A distance counts as reached from 0.001 short of it: 0.6005 needs only the first entry, 0.6,
    // while 0.61 needs the second. Near the end, 49.0 lies between 48.33 after 49 cycles and 49.33
    // after 50. A remainder of exactly 3.0 adds three cycles, not four.
    const Row rows[] = {
        { -1.0, 0 }, { 0.0, 0 }, { 0.001, 0 }, { 0.0011, 1 }, { 0.6, 1 }, { 0.6005, 1 },
        { 0.61, 2 }, { 1.44, 2 }, { 2.0, 3 }, { 49.0, 50 },
        // Beyond the table: whole cycles at real_speed_max (1.0).
        { 50.0 - 0.4 / 0.6 + 2.5, 53 }, { 50.0 - 0.4 / 0.6 + 3.0, 53 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dist);
        EXPECT_EQ(type.cyclesToReachDistance(row.dist), row.cycles);
    }
}

// A type read from nonsense may run backwards (a negative real speed):
// it never gets anywhere, and the count says so instead of overflowing.
TEST_F(PlayerTypeTest, TypeThatRunsBackwardsNeverReachesADistance)
{
    // In the second message a decay of 2 makes 1 - decay negative, so the top speed comes out as
    // 100 * 0.006 * 1 / (1 - 2) = -0.6.
    const char* const messages[] = {
        "(pla2.75 0.05 6 2222222222222222222222222222222222222222222222222222222222222222222222222222"
        "2222220.00745 6 0.007 (player_type 3 1.1 40 0.44 6 0.007 007 0..252",
        "(player_type (id 1)(player_speed_max 1.05)(player_decay 2)(dash_power_rate 0.006)(effort_max 1))",
    };
    for (const char* msg : messages) {
        SCOPED_TRACE(msg);
        // Both readers get both messages, so text meant for one format also goes through the
        // other.
        for (const double version : { 7.0, 14.0 }) {
            const PlayerType type(msg, version);
            const int cycles = type.cyclesToReachDistance(20.0);
            // INT_MAX stands for never. A finite count is accepted too, because a type left on the
            // default values covers 20.0 in 21 cycles; the bounds catch a count that wrapped or
            // ran away.
            EXPECT_TRUE(cycles == INT_MAX || (cycles > 0 && cycles < 1000)) << cycles;
        }
    }
}

TEST_F(PlayerTypeTest, CyclesToReachMaxSpeedByPower)
{
    const PlayerType type;
    // The sign of the power is dropped. A power of 50 halves the acceleration to 0.3 and the top
    // speed to 0.5, and the speed after five dashes, 0.4949, is the first within 0.01 of it.
    EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), 6);
    EXPECT_EQ(type.cyclesToReachMaxSpeed(-100.0), 6);
    EXPECT_EQ(type.cyclesToReachMaxSpeed(50.0), 5);  // to 0.49 of a top speed of 0.5
    // A caller has to test for -1 before adding the result to a cycle count.
    EXPECT_EQ(type.cyclesToReachMaxSpeed(0.0), -1);  // no acceleration, no count
}

TEST_F(PlayerTypeTest, DashAndKickRates)
{
    const PlayerType type;
    // The rate is dash_power_rate times the effort, so 0.006 * 0.5 = 0.003. Under the default
    // parameters the direction of 120 leaves it unchanged.
    EXPECT_DOUBLE_EQ(type.dashRate(1.0, 0.0), 0.006);
    EXPECT_DOUBLE_EQ(type.dashRate(0.5, 120.0), 0.003);

    // The type was built before this call, yet the next rate changes: the direction factor is
    // looked up in ServerParam at each query and not kept in the type. With these angles a dash to
    // the side counts for a quarter.
    setServerParams("(min_dash_angle -180)(max_dash_angle 180)(dash_angle_step 45)");
    EXPECT_DOUBLE_EQ(type.dashRate(1.0, 90.0), 0.006 * 0.25);

    // A ball touching the body straight ahead gets the full kick rate. At the edge of the kickable
    // area and directly behind, the losses for distance and angle together take half, whichever
    // the sign of the angle.
    EXPECT_DOUBLE_EQ(type.kickRate(0.385, 0.0), 0.027);
    EXPECT_DOUBLE_EQ(type.kickRate(1.085, 180.0), 0.027 * 0.5);
    EXPECT_DOUBLE_EQ(type.kickRate(1.085, -180.0), 0.027 * 0.5);
}

TEST_F(PlayerTypeTest, DashPowerToKeepMaxSpeed)
{
    const PlayerType type;
    // Holding 1.2 means replacing the decay loss, 1.2 * (1 - 0.4) = 0.72, at 0.006 * effort per
    // unit of power. Effort 2.0 needs 60, below the cap.
    EXPECT_DOUBLE_EQ(type.getDashPowerToKeepMaxSpeed(1.0), 100.0);  // 120, capped
    EXPECT_DOUBLE_EQ(type.getDashPowerToKeepMaxSpeed(2.0), 60.0);
}

TEST_F(PlayerTypeTest, MaxDashCyclesSavingRecovery)
{
    const PlayerType type;
    // (4000 - 1200 - 1 - 100) / (100 - 45) = 49.07
    EXPECT_EQ(type.getMaxDashCyclesSavingRecovery(100.0, 4000.0, 1.0), 49);
    // A backward dash costs twice its power, so -50 uses the same 100 stamina as a full forward
    // dash.
    EXPECT_EQ(type.getMaxDashCyclesSavingRecovery(-50.0, 4000.0, 1.0), 49);
    // The dividend is 1250 - 1200 - 1 - 100 = -51; the count stops at zero instead of going
    // negative.
    EXPECT_EQ(type.getMaxDashCyclesSavingRecovery(100.0, 1250.0, 1.0), 0);
    // Dashes that the recovery pays for can go on.
    EXPECT_EQ(type.getMaxDashCyclesSavingRecovery(40.0, 4000.0, 1.0), INT_MAX);
    // At 45 the cost equals the stamina regained each cycle, so a plain division would have a
    // divisor of zero.
    EXPECT_EQ(type.getMaxDashCyclesSavingRecovery(45.0, 4000.0, 1.0), INT_MAX);
}

// normalizeAccel shortens an acceleration along its own direction until velocity plus acceleration
// fits within player_speed_max, and returns whether it had to.
TEST_F(PlayerTypeTest, NormalizeAccelKeepsTheSpeedLimit)
{
    const PlayerType type;  // player_speed_max 1.2

    Vector2D accel(0.5, 0.0);
    EXPECT_FALSE(type.normalizeAccel(Vector2D(0.0, 0.0), &accel));
    EXPECT_EQ(accel, Vector2D(0.5, 0.0));

    accel = Vector2D(0.6, 0.0);
    // 1.0 + 0.6 would reach 1.6, and the limit leaves 0.2.
    EXPECT_TRUE(type.normalizeAccel(Vector2D(1.0, 0.0), &accel));
    EXPECT_NEAR(accel.x, 0.2, 1.0e-9);
    EXPECT_NEAR(accel.y, 0.0, 1.0e-9);

    accel = Vector2D(0.0, 1.0);
    EXPECT_TRUE(type.normalizeAccel(Vector2D(0.0, 0.6), &accel));
    EXPECT_NEAR(accel.y, 0.6, 1.0e-9);

    // Across the velocity the limit forms a right triangle, so sqrt(1.44 - 0.36) = 1.0392 remains
    // of the 1.2 asked for.
    accel = Vector2D(0.0, 1.2);
    EXPECT_TRUE(type.normalizeAccel(Vector2D(0.6, 0.0), &accel));
    EXPECT_NEAR((Vector2D(0.6, 0.0) + accel).r(), 1.2, 1.0e-9);

    // A velocity already beyond the limit across the acceleration: no NaN.
    accel = Vector2D(0.0, 0.5);
    // What is left for the acceleration is 1.44 - 1.69 = -0.25, which has no real root.
    EXPECT_TRUE(type.normalizeAccel(Vector2D(1.3, 0.0), &accel));
    EXPECT_TRUE(std::isfinite(accel.x) && std::isfinite(accel.y));

    // A null acceleration is answered with false and not dereferenced.
    EXPECT_FALSE(type.normalizeAccel(Vector2D(1.0, 0.0), nullptr));

    double length = 1.2;
    // This overload takes the acceleration as a direction and a length and changes just the
    // length, by the same rule.
    EXPECT_TRUE(type.normalizeAccel(Vector2D(0.0, 0.6), AngleDeg(0.0), &length));
    EXPECT_NEAR(length, std::sqrt(1.44 - 0.36), 1.0e-9);
    length = 0.5;
    EXPECT_FALSE(type.normalizeAccel(Vector2D(0.0, 0.6), AngleDeg(0.0), &length));
    EXPECT_DOUBLE_EQ(length, 0.5);
    length = 1.0;
    EXPECT_TRUE(type.normalizeAccel(Vector2D(-1.0, 0.0), AngleDeg(180.0), &length));
    EXPECT_NEAR(length, 0.2, 1.0e-9);
}

TEST_F(PlayerTypeTest, VersionEightMessageInAnyOrderAndSpacing)
{
    const PlayerType a("(player_type (id 3)(player_speed_max 1.1)(player_decay 0.45)"
                       "(effort_max 0.9)(catchable_area_l_stretch 1.2))",
                       14);
    const PlayerType b("  ( player_type ( id 3 ) (catchable_area_l_stretch   1.2 )\n"
                       " (effort_max 0.9)( player_decay 0.45 )(player_speed_max\t1.1) ) ",
                       14);
    for (const PlayerType* type : { &a, &b }) {
        EXPECT_EQ(type->id(), 3);
        EXPECT_DOUBLE_EQ(type->playerSpeedMax(), 1.1);
        EXPECT_DOUBLE_EQ(type->playerDecay(), 0.45);
        EXPECT_DOUBLE_EQ(type->effortMax(), 0.9);
        EXPECT_DOUBLE_EQ(type->catchableAreaLStretch(), 1.2);
        EXPECT_DOUBLE_EQ(type->staminaIncMax(), 45.0);  // not sent: the server's value
    }
    // Derived values have to wait until the last item is read, because player_decay, for one,
    // changes the dash table wherever it stands in the message.
    EXPECT_EQ(a.dashDistanceTable(), b.dashDistanceTable());
    EXPECT_EQ(a.cyclesToReachMaxSpeed(), b.cyclesToReachMaxSpeed());

    // Each item left out falls back to the server's value, so apart from its id this type equals
    // the default one.
    const PlayerType bare("(player_type (id 4))", 14);
    const PlayerType standard;
    EXPECT_EQ(bare.id(), 4);
    EXPECT_DOUBLE_EQ(bare.playerSpeedMax(), standard.playerSpeedMax());
    EXPECT_EQ(bare.dashDistanceTable(), standard.dashDistanceTable());
}

TEST_F(PlayerTypeTest, RealServerTypesAreReadWithTheirValues)
{
    const std::vector<std::string> lines = dataLines("player_types.txt");
    // One type per line in the order of ids. The check has to stop the test, since lines[17] is
    // read below.
    ASSERT_EQ(lines.size(), 18u);
    // Comes before the types are built: their catch distances below use the server's catch area
    // along with their own stretch.
    ASSERT_TRUE(ServerParam::instance().parse(dataLines("server_param.txt").at(0).c_str(), 14));

    testing::internal::CaptureStderr();
    const PlayerType type1(lines[1].c_str(), 14);
    const PlayerType type17(lines[17].c_str(), 14);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(type1.id(), 1);
    EXPECT_DOUBLE_EQ(type1.playerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(type1.staminaIncMax(), 51.1756);
    EXPECT_DOUBLE_EQ(type1.playerDecay(), 0.398234);
    EXPECT_DOUBLE_EQ(type1.inertiaMoment(), 4.95585);
    EXPECT_DOUBLE_EQ(type1.dashPowerRate(), 0.00497074);
    EXPECT_DOUBLE_EQ(type1.playerSize(), 0.3);
    EXPECT_DOUBLE_EQ(type1.kickableMargin(), 0.683563);
    EXPECT_DOUBLE_EQ(type1.kickRand(), 0.0835625);
    EXPECT_DOUBLE_EQ(type1.extraStamina(), 58.3813);
    EXPECT_DOUBLE_EQ(type1.effortMax(), 0.966475);
    EXPECT_DOUBLE_EQ(type1.effortMin(), 0.566475);
    EXPECT_DOUBLE_EQ(type1.kickPowerRate(), 0.027);
    EXPECT_DOUBLE_EQ(type1.foulDetectProbability(), 0.5);
    EXPECT_DOUBLE_EQ(type1.catchableAreaLStretch(), 1.20286);

    EXPECT_DOUBLE_EQ(type1.kickableArea(), 0.3 + 0.683563 + 0.085);
    // The type's own effort_max counts: 100 * 0.00497074 * 0.966475 / (1 - 0.398234) = 0.79833,
    // which is below its player_speed_max of 1.05.
    EXPECT_NEAR(type1.realSpeedMax(), 0.79833, 1.0e-5);
    EXPECT_EQ(type1.cyclesToReachMaxSpeed(), 5);
    EXPECT_NEAR(type1.dashDistanceTable().back(), 39.3883, 1.0e-4);
    // catchable_area_l 1.2, w 1.0, stretch 1.20286
    const double ext = 1.2 * 0.20286;
    // ext is 0.2434, so the certain catch length is 0.9566 and the possible one 1.4434.
    EXPECT_NEAR(type1.reliableCatchableDist(), std::sqrt(0.25 + (1.2 - ext) * (1.2 - ext)), 1.0e-9);
    EXPECT_NEAR(type1.maxCatchableDist(), std::sqrt(0.25 + (1.2 + ext) * (1.2 + ext)), 1.0e-9);

    EXPECT_EQ(type17.id(), 17);
    EXPECT_NEAR(type17.realSpeedMax(), 0.88527, 1.0e-5);
    EXPECT_EQ(type17.cyclesToReachMaxSpeed(), 4);
    EXPECT_NEAR(type17.dashDistanceTable().back(), 43.8564, 1.0e-4);
}

// Reading stops at the first bad item. Items before it keep their values, while it and those after
// it leave the defaults. The error line quotes the rest of the message from where reading stopped.
TEST_F(PlayerTypeTest, MalformedVersionEightMessagesAreReportedAndKeepDefaults)
{
    const std::string long_name(40, 'n');
    // The longest item name that can be read has 31 characters. Such an unknown name is taken with
    // its value and then refused, so the quoted rest is just the last parenthesis; at 32 the item
    // itself cannot be read and is quoted whole.
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    // error is the exact text on stderr and id is -1 when the head item could not be read.
    // speed_max tells how far the reader got: 1.1 if that item was taken, 1.2 if not.
    struct Row {
        std::string msg;
        std::string error;
        int id;
        double speed_max;
    };
    const std::vector<Row> rows = {
        { "", "PlayerType id read error. \n", -1, 1.2 },
        { "(player_type)", "PlayerType id read error. (player_type)\n", -1, 1.2 },
        { "(player_type (id -2))", "PlayerType id read error. (player_type (id -2))\n", -1, 1.2 },
        { "(player_type (id x))", "PlayerType id read error. (player_type (id x))\n", -1, 1.2 },
        { "(player_type (id 3", "PlayerType id read error. (player_type (id 3\n", -1, 1.2 },
        { "(player_type (id 99999999999))",
          "PlayerType id read error. (player_type (id 99999999999))\n", -1, 1.2 },
        { "(player_typo (id 3))", "PlayerType id read error. (player_typo (id 3))\n", -1, 1.2 },
        // The head item must be the id.
        { "(player_type (foo 3)(player_speed_max 1.1))",
          "PlayerType id read error. (player_type (foo 3)(player_speed_max 1.1))\n", -1, 1.2 },
        { "(player_type (ids 3))", "PlayerType id read error. (player_type (ids 3))\n", -1, 1.2 },
        { "(player_type (i 3))", "PlayerType id read error. (player_type (i 3))\n", -1, 1.2 },
        { "(player_type (player_speed_max 3))",
          "PlayerType id read error. (player_type (player_speed_max 3))\n", -1, 1.2 },
        { "(player_type (" + long_name + " 3))",
          "PlayerType id read error. (player_type (" + long_name + " 3))\n", -1, 1.2 },
        { "(player_type (id 3)(player_speed_max abc)(player_decay 0.5))",
          "PlayerType parameter read error: (player_speed_max abc)(player_decay 0.5))\n", 3, 1.2 },
        { "(player_type (id 3)(player_speed_max 1.1)(player_decay 0.5x))",
          "PlayerType parameter read error: (player_decay 0.5x))\n", 3, 1.1 },
        { "(player_type (id 3)(player_speed_max 1e999))",
          "PlayerType parameter read error: (player_speed_max 1e999))\n", 3, 1.2 },
        { "(player_type (id 3)(player_speed_max nan))",
          "PlayerType parameter read error: (player_speed_max nan))\n", 3, 1.2 },
        { "(player_type (id 3)(player_speed_max 1.1",
          "PlayerType parameter read error: (player_speed_max 1.1\n", 3, 1.2 },
        { "(player_type (id 3)(player_speed_max 1.1)(player_dec",
          "PlayerType parameter read error: (player_dec\n", 3, 1.1 },
        { "(player_type (id 3)(player_speed_max 1.1)(",
          "PlayerType parameter read error: (\n", 3, 1.1 },
        { "(player_type (id 3)(player_speed_max 1.1)(no_such 2)(player_decay 0.5))",
          "player_type: param name error (player_decay 0.5))\n", 3, 1.1 },
        { "(player_type (id 3)(" + long_name + " 1.0)(player_speed_max 1.1))",
          "PlayerType parameter read error: (" + long_name + " 1.0)(player_speed_max 1.1))\n", 3, 1.2 },
        { "(player_type (id 3)(" + name32 + " 1.0))",
          "PlayerType parameter read error: (" + name32 + " 1.0))\n", 3, 1.2 },
        { "(player_type (id 3)(" + name31 + " 1.0))",
          "player_type: param name error )\n", 3, 1.2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        testing::internal::CaptureStderr();
        const PlayerType type(row.msg.c_str(), 14);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.error);
        EXPECT_EQ(type.id(), row.id);
        EXPECT_DOUBLE_EQ(type.playerSpeedMax(), row.speed_max);
        // Some rows send a player_decay of 0.5, but in each of them reading stops at that item or
        // before it.
        EXPECT_DOUBLE_EQ(type.playerDecay(), 0.4);
        // The derived values exist whatever was read.
        EXPECT_FALSE(type.dashDistanceTable().empty());
        EXPECT_DOUBLE_EQ(type.kickableArea(), 1.085);
    }

    testing::internal::CaptureStderr();
    // A null message is treated like an empty one.
    const PlayerType null_type(nullptr, 14);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PlayerType id read error. \n");
    EXPECT_EQ(null_type.id(), -1);
}

TEST_F(PlayerTypeTest, RealMessageCutAnywhereIsReportedOnce)
{
    const std::string msg = dataLines("player_types.txt").at(1);
    // One past the first closing parenthesis, where the id item ends; a shorter cut cannot give an
    // id.
    const std::size_t id_end = msg.find(')') + 1;
    for (std::size_t length = 0; length < msg.size(); ++length) {
        const std::string cut = msg.substr(0, length);
        SCOPED_TRACE(cut);
        testing::internal::CaptureStderr();
        const PlayerType type(cut.c_str(), 14);
        const std::string err = testing::internal::GetCapturedStderr();
        // Complete items read cleanly; a cut inside an item is one error line.
        const bool complete = length >= id_end && cut.back() == ')';
        // A cut right after an item's parenthesis is accepted although the one closing the message
        // is missing. In complete the length is tested first, which keeps back() from being called
        // on an empty string.
        EXPECT_EQ(err.empty(), complete) << err;
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_EQ(type.id(), length >= id_end ? 1 : -1);
        EXPECT_FALSE(type.dashDistanceTable().empty());
    }
}

TEST_F(PlayerTypeTest, VersionSevenMessage)
{
    // The values have no names here, so their order alone decides which is which.
    const PlayerType type("(player_type 3 1.1 40 0.45 6 0.007 0.25 0.75 0.05 20 0.95 0.55)", 7);
    EXPECT_EQ(type.id(), 3);
    EXPECT_DOUBLE_EQ(type.playerSpeedMax(), 1.1);
    EXPECT_DOUBLE_EQ(type.staminaIncMax(), 40.0);
    EXPECT_DOUBLE_EQ(type.playerDecay(), 0.45);
    EXPECT_DOUBLE_EQ(type.inertiaMoment(), 6.0);
    EXPECT_DOUBLE_EQ(type.dashPowerRate(), 0.007);
    EXPECT_DOUBLE_EQ(type.playerSize(), 0.25);
    EXPECT_DOUBLE_EQ(type.kickableMargin(), 0.75);
    EXPECT_DOUBLE_EQ(type.kickRand(), 0.05);
    EXPECT_DOUBLE_EQ(type.extraStamina(), 20.0);
    EXPECT_DOUBLE_EQ(type.effortMax(), 0.95);
    EXPECT_DOUBLE_EQ(type.effortMin(), 0.55);
    // Not in this version.
    EXPECT_DOUBLE_EQ(type.kickPowerRate(), 0.027);
    EXPECT_DOUBLE_EQ(type.foulDetectProbability(), 0.5);
    EXPECT_DOUBLE_EQ(type.catchableAreaLStretch(), 1.0);
    EXPECT_DOUBLE_EQ(type.kickableArea(), 0.25 + 0.75 + 0.085);

    testing::internal::CaptureStderr();
    // Reading halts at the x without a word on stderr. The 40 before it is kept; the 6 after it is
    // not reached, so the inertia moment stays at 5.0.
    const PlayerType cut("(player_type 5 1.1 40 x 6", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(cut.id(), 5);
    EXPECT_DOUBLE_EQ(cut.staminaIncMax(), 40.0);
    EXPECT_DOUBLE_EQ(cut.playerDecay(), 0.4);
    EXPECT_DOUBLE_EQ(cut.inertiaMoment(), 5.0);

    const PlayerType empty("", 7);
    EXPECT_EQ(empty.id(), -1);
}

TEST_F(PlayerTypeSetTest, GetReturnsTheDummyForMinusOneAndNullForUnknownIds)
{
    PlayerTypeSet& set = PlayerTypeSet::instance();
    // The dummy lives outside the map, whose size below is 1 with just the default type in it.
    EXPECT_EQ(set.get(-1), &set.dummyType());
    ASSERT_TRUE(set.get(Hetero_Default));
    EXPECT_EQ(set.get(Hetero_Default)->id(), 0);
    EXPECT_EQ(set.playerTypeMap().size(), 1u);

    // Id 1 has simply not been inserted yet, and -2 shows that not every negative id means the
    // dummy. Callers have to check for null.
    for (int id : { 99, -2, 1 }) {
        SCOPED_TRACE(id);
        testing::internal::CaptureStderr();
        EXPECT_EQ(set.get(id), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "PlayerTypeSet: get : player type id error " + std::to_string(id) + "\n");
    }
}

TEST_F(PlayerTypeSetTest, InsertKeepsTheFirstTypeOfAnIdAndRefusesOverflow)
{
    setPlayerTypes(8);
    PlayerTypeSet& set = PlayerTypeSet::instance();

    testing::internal::CaptureStderr();
    set.insert(typeFrom(1, "(player_speed_max 1.1)"));
    set.insert(typeFrom(1, "(player_speed_max 0.9)"));  // ignored silently
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_DOUBLE_EQ(set.get(1)->playerSpeedMax(), 1.1);

    // Ids 2 to 7 join type 1 and the default entry 0, which fills the eight places.
    for (int id = 2; id < 8; ++id) {
        set.insert(typeFrom(id));
    }
    EXPECT_EQ(set.playerTypeMap().size(), 8u);

    testing::internal::CaptureStderr();
    // Id 8 is also outside the range 0 to 7, but the message is the one for a full set, so that
    // check comes first.
    set.insert(typeFrom(8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "# of player type over flow\n");
    EXPECT_EQ(set.playerTypeMap().size(), 8u);
    EXPECT_EQ(set.playerTypeMap().count(8), 0u);
}

// A type numbered past the server's count of types would size the lists
// kept by type id (the analyzer's bounds grew to gigabytes on the id below).
TEST_F(PlayerTypeSetTest, IdPastTheCountOfTypesIsRefused)
{
    setPlayerTypes(18);
    PlayerTypeSet& set = PlayerTypeSet::instance();
    // 18 is the first id outside the range. The set holds only the default type here, so it is the
    // range check that refuses these ids and not the size check.
    for (int id : {18, 100, 1666669845}) {
        SCOPED_TRACE(id);
        testing::internal::CaptureStderr();
        set.insert(typeFrom(id));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "PlayerTypeSet: player type id " + std::to_string(id) + " out of range [0, 18)\n");
        EXPECT_EQ(set.playerTypeMap().count(id), 0u);
    }
    set.insert(typeFrom(17));
    EXPECT_EQ(set.playerTypeMap().count(17), 1u);
}

TEST_F(PlayerTypeSetTest, TypeWhoseIdCouldNotBeReadTakesNoPlace)
{
    setPlayerTypes(3);
    PlayerTypeSet& set = PlayerTypeSet::instance();
    testing::internal::CaptureStderr();
    // This type carries -1, the id of the dummy. If it were stored it would use up one of the
    // three places and type 2 below would be refused.
    set.insert(PlayerType("(player_type (id x)(player_speed_max 1.5))", 14));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(set.playerTypeMap().count(-1), 0u);

    set.insert(typeFrom(1));
    set.insert(typeFrom(2));
    EXPECT_EQ(set.playerTypeMap().size(), 3u);
    ASSERT_TRUE(set.get(2));
}

TEST_F(PlayerTypeSetTest, DummyBecomesTheFastestTypeOnceAllAreKnown)
{
    // The default type 0 and ids 1 to 3 make four, so the third insert completes the set.
    setPlayerTypes(4);
    PlayerTypeSet& set = PlayerTypeSet::instance();

    // dash_power_rate sets the top speed: 100 * rate / 0.6.
    set.insert(typeFrom(1, "(dash_power_rate 0.0066)"));  // 1.1, reaches it in 6 cycles
    // This is 0.0167 below type 1, outside the 0.01 within which two top speeds count as equal.
    set.insert(typeFrom(2, "(dash_power_rate 0.0065)"));  // 1.0833
    // Until every type is known the dummy stays the default type.
    EXPECT_EQ(set.get(-1)->id(), 0);
    EXPECT_DOUBLE_EQ(set.get(-1)->realSpeedMax(), 1.0);

    // 1.0983: within 0.01 of type 1 and at top speed sooner.
    set.insert(typeFrom(3, "(dash_power_rate 0.0090)(player_decay 0.18)"));
    // Type 3 tops out at 0.90 / 0.82, slightly below type 1, but gets within 0.01 of that speed in
    // three cycles against six. Between top speeds this close the fewer cycles decide.
    const PlayerType* dummy = set.get(-1);
    ASSERT_LT(std::fabs(set.get(3)->realSpeedMax() - set.get(1)->realSpeedMax()), 0.01);
    ASSERT_LT(set.get(3)->cyclesToReachMaxSpeed(), set.get(1)->cyclesToReachMaxSpeed());
    EXPECT_EQ(dummy->id(), 3);
    EXPECT_DOUBLE_EQ(dummy->realSpeedMax(), set.get(3)->realSpeedMax());
    EXPECT_EQ(dummy->dashDistanceTable(), set.get(3)->dashDistanceTable());
}

TEST_F(PlayerTypeSetTest, ResetDefaultTypeFollowsTheServerParameters)
{
    PlayerTypeSet& set = PlayerTypeSet::instance();
    // Taken before the reset to show that the entry is rebuilt in place: a pointer obtained
    // earlier stays valid and sees the new values.
    const PlayerType* entry0 = set.get(Hetero_Default);
    ASSERT_TRUE(entry0);
    EXPECT_DOUBLE_EQ(entry0->playerSpeedMax(), 1.2);

    setServerParams("(player_speed_max 1.05)(extra_stamina 50)");
    set.resetDefaultType();
    // The same entry, now built from the server's values; the dummy too.
    EXPECT_EQ(set.get(Hetero_Default), entry0);
    EXPECT_DOUBLE_EQ(entry0->playerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(entry0->extraStamina(), 50.0);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.05);
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
}

TEST_F(PlayerTypeSetTest, RealServerTypesAllEnter)
{
    ASSERT_TRUE(ServerParam::instance().parse(dataLines("server_param.txt").at(0).c_str(), 14));
    ASSERT_TRUE(PlayerParam::instance().parse(dataLines("player_param.txt").at(0).c_str(), 14));
    PlayerTypeSet& set = PlayerTypeSet::instance();
    // Has to follow the server parameters and precede the inserts. Entry 0 already exists, so the
    // type 0 sent by the server is dropped as a duplicate, and the stored one matches it because
    // it is rebuilt here.
    set.resetDefaultType();

    const std::vector<std::string> lines = dataLines("player_types.txt");
    std::vector<PlayerType> sent;
    testing::internal::CaptureStderr();
    for (const std::string& line : lines) {
        sent.emplace_back(line.c_str(), 14);
        set.insert(sent.back());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(set.playerTypeMap().size(), 18u);
    for (const PlayerType& type : sent) {
        SCOPED_TRACE(type.id());
        const PlayerType* stored = set.get(type.id());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->id(), type.id());
        // Entry 0 is the default type built from the same server values.
        EXPECT_DOUBLE_EQ(stored->playerSpeedMax(), type.playerSpeedMax());
        EXPECT_DOUBLE_EQ(stored->staminaIncMax(), type.staminaIncMax());
        EXPECT_DOUBLE_EQ(stored->extraStamina(), type.extraStamina());
        EXPECT_DOUBLE_EQ(stored->kickRand(), type.kickRand());
        EXPECT_DOUBLE_EQ(stored->catchableAreaLStretch(), type.catchableAreaLStretch());
        EXPECT_DOUBLE_EQ(stored->kickableArea(),
                         type.playerSize() + type.kickableMargin() + 0.085);
        EXPECT_DOUBLE_EQ(stored->realSpeedMax(), type.realSpeedMax());
        EXPECT_GT(stored->realSpeedMax(), 0.7);
        EXPECT_LE(stored->realSpeedMax(), 1.05);
        EXPECT_GE(stored->cyclesToReachMaxSpeed(), 4);
        EXPECT_LE(stored->cyclesToReachMaxSpeed(), 7);
        // A full table means that none of these types runs out of stamina before fifty cycles of
        // full dashes.
        EXPECT_EQ(stored->dashDistanceTable().size(), 50u);
        EXPECT_GE(stored->maxCatchableDist(), stored->reliableCatchableDist());
    }
    // Types 4 (1.0449) and 8 (1.0383) are within 0.01 and both need 6
    // cycles: the lower id stays.
    EXPECT_EQ(set.get(-1)->id(), 4);
    EXPECT_NEAR(set.get(-1)->realSpeedMax(), 1.04492, 1.0e-5);
}

}  // namespace
}  // namespace tolmo
