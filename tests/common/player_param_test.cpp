/*
 * Checks how server messages fill the shared set of player parameters. Text goes in through parse,
 * which reads name and value pairs for version 14 and bare values by position for version 7, or
 * straight through parseV7. Results are read back through the accessors, through the parameter
 * registry and from the errors printed on stderr. Parameters that a message does not set must keep
 * what they had, so many tests start from known values and check the untouched ones too.
 */
#include "tolmo/common/player_param.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tolmo/param/param_map.h"
#include "tolmo/param/rcss_param_parser.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace {

using test::firstDataLine;

// PlayerParam is a single instance shared by the whole test program. It is reset before each test
// so that the defaults hold, and again afterwards so that values parsed here do not reach tests
// outside this fixture.
class PlayerParamTest : public testing::Test {
protected:
    void SetUp() override { PlayerParam::instance().setDefaultParam(); }
    void TearDown() override { PlayerParam::instance().setDefaultParam(); }

    // The sixteen values of rows 5 to 20 as the registry prints them.
    std::string deltaValues() const
    {
        std::ostringstream os;
        const auto& params = pp.paramMap().parameters();
        // Rows count from one and the registry from zero, so rows 5 to 20 are indexes 4 to 19.
        for (std::size_t i = 4; i < 20; ++i) {
            params[i]->printValue(os);
            // A space follows the last value too, and strings compared with the result must end
            // with one.
            os << ' ';
        }
        return os.str();
    }

    PlayerParam& pp = PlayerParam::instance();
};

TEST_F(PlayerParamTest, RegistersTheParametersInTableOrder)
{
    const auto& params = pp.paramMap().parameters();
    EXPECT_EQ(pp.paramMap().groupName(), "player_param");
    // The size is asserted, not just expected, because the indexes below would read past the end
    // of a shorter list.
    ASSERT_EQ(params.size(), 29u);
    EXPECT_EQ(params[0]->longName(), "player_types");
    EXPECT_EQ(params[3]->longName(), "allow_mult_default_type");
    EXPECT_EQ(params[4]->longName(), "player_speed_max_delta_min");
    EXPECT_EQ(params[19]->longName(), "effort_min_delta_factor");
    EXPECT_EQ(params[20]->longName(), "random_seed");
    EXPECT_EQ(params[28]->longName(), "catchable_area_l_stretch_max");
}

// Later tests rely on these values to show that a parameter was left alone, such as 3 for subs_max
// and pt_max and -1 for random_seed.
TEST_F(PlayerParamTest, Defaults)
{
    EXPECT_EQ(pp.playerTypes(), 7);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 3);
    EXPECT_TRUE(pp.allowMultDefaultType());
    EXPECT_EQ(pp.randomSeed(), -1);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(pp.inertiaMomentDeltaFactor(), 25.0);
    EXPECT_DOUBLE_EQ(pp.playerSizeDeltaFactor(), -100.0);
    EXPECT_DOUBLE_EQ(pp.effortMaxDeltaFactor(), -0.002);
    EXPECT_DOUBLE_EQ(pp.newStaminaIncMaxDeltaFactor(), -10000.0);
    EXPECT_DOUBLE_EQ(pp.catchableAreaLStretchMax(), 1.3);
    EXPECT_EQ(PlayerParam::DEFAULT_PLAYER_TYPES, 7);
    EXPECT_DOUBLE_EQ(PlayerParam::DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX, 0.002);
}

TEST_F(PlayerParamTest, VersionEightMessageSetsWhatItNames)
{
    // The message names none of the delta parameters, so their printed values are recorded first
    // and must be the same afterwards.
    const std::string before = deltaValues();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pp.parse("(player_param (player_types 18)(subs_max 3)(pt_max 1)"
                         "(allow_mult_default_type 0))",
                         14));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 1);
    EXPECT_FALSE(pp.allowMultDefaultType());
    EXPECT_EQ(deltaValues(), before);
    EXPECT_EQ(pp.randomSeed(), -1);
}

TEST_F(PlayerParamTest, UnknownNameIsReportedAndTheOthersStillApply)
{
    testing::internal::CaptureStderr();
    // An unknown name does not make parse fail. pt_max stands after it, so its new value shows
    // that reading went on past the error.
    EXPECT_TRUE(pp.parse("(player_param (subs_max 5)(new_param 2)(pt_max 2))", 14));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
              "name=[new_param] value=[2]\n");
    EXPECT_EQ(pp.subsMax(), 5);
    EXPECT_EQ(pp.ptMax(), 2);
}

TEST_F(PlayerParamTest, MessagesWithoutPairsChangeNothing)
{
    // The third row holds a complete subs_max pair, but the message is cut off before its end. It
    // is refused as a whole, so subs_max stays at 3 and does not become 5.
    const char* rows[] = { "(player_param)", "", "(player_param (subs_max 5)(pt_max 2",
                           "(player_param (subs_max" };
    for (const char* msg : rows) {
        SCOPED_TRACE(msg);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pp.parse(msg, 14));
        // The text is ignored, but the call must stay: it ends the capture, and only one stderr
        // capture may be active at a time.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(pp.subsMax(), 3);
        EXPECT_EQ(pp.ptMax(), 3);
    }
    testing::internal::CaptureStderr();
    // A null message must return false in both the named and the positional form.
    EXPECT_FALSE(pp.parse(nullptr, 14));
    EXPECT_FALSE(pp.parse(nullptr, 7));
    testing::internal::GetCapturedStderr();
}

TEST_F(PlayerParamTest, CountsBeyondTheirLimitsAreRefusedAndKeepThePreviousValue)
{
    // The values 18, 4 and 2 all differ from the defaults 7, 3 and 3, so "keeping" in the errors
    // can only mean the previous value, not the default.
    ASSERT_TRUE(pp.parse("(player_param (player_types 18)(subs_max 4)(pt_max 2))", 14));
    struct Row {
        std::string msg;
        double version;
        std::string error;  // empty: accepted
    };
    const std::string head = "***ERROR*** player_param: ";
    // These are the sixteen values that follow the three counts in a version 7 message, so the row
    // using them is complete and only its counts are refused.
    const std::string v7_tail = " 0 0 0 0 0.2 25 0 0 -100 0 0.2 0.5 0 100 -0.002 -0.002)";
    // Both ends of each range are allowed: 100 player types pass and 101 do not, 1000
    // substitutions pass and 1001 do not. The version 7 row has three bad counts and expects three
    // errors, in the order the counts appear.
    const Row rows[] = {
        { "(player_param (pt_max 2000000000))", 14,
          head + "pt_max 2000000000 out of range [0, 1000], keeping 2\n" },
        { "(player_param (player_types 2000000000))", 14,
          head + "player_types 2000000000 out of range [0, 100], keeping 18\n" },
        { "(player_param (player_types 101))", 14,
          head + "player_types 101 out of range [0, 100], keeping 18\n" },
        { "(player_param (player_types -1))", 14,
          head + "player_types -1 out of range [0, 100], keeping 18\n" },
        { "(player_param (subs_max -3))", 14,
          head + "subs_max -3 out of range [0, 1000], keeping 4\n" },
        { "(player_param (subs_max 1001))", 14,
          head + "subs_max 1001 out of range [0, 1000], keeping 4\n" },
        { "(player_param (pt_max -2147483648))", 14,
          head + "pt_max -2147483648 out of range [0, 1000], keeping 2\n" },
        { "(player_param 2000000000 -1 2000000000" + v7_tail, 7,
          head + "player_types 2000000000 out of range [0, 100], keeping 18\n"
              + head + "subs_max -1 out of range [0, 1000], keeping 4\n"
              + head + "pt_max 2000000000 out of range [0, 1000], keeping 2\n" },
        // The limits themselves, and zero, are accepted.
        { "(player_param (player_types 100)(subs_max 1000)(pt_max 1000))", 14, "" },
        { "(player_param (player_types 0)(subs_max 0)(pt_max 0))", 14, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        // Set again for every row, since an accepted row changes the counts and the "keeping"
        // numbers of the next one would no longer match.
        ASSERT_TRUE(pp.parse("(player_param (player_types 18)(subs_max 4)(pt_max 2))", 14));
        testing::internal::CaptureStderr();
        // The message is still read: what it names within the limits applies.
        EXPECT_TRUE(pp.parse(row.msg.c_str(), row.version));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.error);
        // Whether the row was accepted or refused, the stored counts must lie within their limits.
        EXPECT_GE(pp.playerTypes(), 0);
        EXPECT_LE(pp.playerTypes(), PlayerParam::MAX_PLAYER_TYPES);
        EXPECT_GE(pp.subsMax(), 0);
        EXPECT_LE(pp.subsMax(), PlayerParam::MAX_SUBS_MAX);
        EXPECT_GE(pp.ptMax(), 0);
        EXPECT_LE(pp.ptMax(), PlayerParam::MAX_PT_MAX);
    }
    // A refused count does not hold back the pairs beside it.
    ASSERT_TRUE(pp.parse("(player_param (player_types 18)(subs_max 4)(pt_max 2))", 14));
    testing::internal::CaptureStderr();
    // The refused pt_max stands between two valid pairs, so both the one before it and the one
    // after it are shown to apply.
    EXPECT_TRUE(pp.parse("(player_param (subs_max 5)(pt_max 2000000000)(player_types 9))", 14));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(pp.subsMax(), 5);
    EXPECT_EQ(pp.ptMax(), 2);
    EXPECT_EQ(pp.playerTypes(), 9);
}

TEST_F(PlayerParamTest, RealServerMessageIsReadWholeWithoutError)
{
    const std::string msg = firstDataLine("player_param.txt");
    ASSERT_FALSE(msg.empty());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pp.parse(msg.c_str(), 14));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The message is split a second time to get each name with its text, which is then compared
    // with what the registry holds under that name. The 29 pairs match the number of registered
    // parameters.
    RCSSParamParser pairs(msg);
    ASSERT_EQ(pairs.params().size(), 29u);
    for (const auto& pair : pairs.params()) {
        SCOPED_TRACE(pair.first);
        const auto entry = pp.paramMap().findLongName(pair.first);
        ASSERT_TRUE(entry);
        std::ostringstream os;
        entry->printValue(os);
        // The registry prints this flag as a word, and std::stod would throw on "false", so it is
        // compared as text.
        if (pair.first == "allow_mult_default_type") {
            EXPECT_EQ(os.str(), "false");
        } else {
            // Printing may round a value, so the match is approximate: within 0.00001 up to a
            // magnitude of 1 and in proportion above that, so 10000 may be off by 0.1.
            EXPECT_NEAR(std::stod(os.str()), std::stod(pair.second),
                        1.0e-5 * std::max(1.0, std::fabs(std::stod(pair.second))));
        }
    }
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 1);
    EXPECT_FALSE(pp.allowMultDefaultType());
    // The seed needs its own exact check, because the proportional tolerance above would let a
    // number this large be off by more than 17000.
    EXPECT_EQ(pp.randomSeed(), 1797222139);
    EXPECT_DOUBLE_EQ(pp.effortMaxDeltaFactor(), -0.004);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMin(), -0.0012);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMin(), -0.1);
}

TEST_F(PlayerParamTest, VersionSevenMessageFillsItsRows)
{
    EXPECT_TRUE(pp.parse("(player_param 7 3 3 0 0 0 0 0.2 25 0 0 -100 0 0.2 0.5 0 100 -0.002 -0.002)", 7));
    EXPECT_EQ(pp.playerTypes(), 7);

    // The sixteen deltas are all different and rise in steps of 0.1, so a value stored in the
    // wrong row would show in the printed list.
    EXPECT_TRUE(pp.parseV7("(player_param 18 4 2 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 "
                           "1.1 1.2 1.3 1.4 1.5 1.6)"));
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.subsMax(), 4);
    EXPECT_EQ(pp.ptMax(), 2);
    EXPECT_EQ(deltaValues(), "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 1.1 1.2 1.3 1.4 1.5 1.6 ");
    // Rows 4 and 21 to 29 are not in this version.
    EXPECT_TRUE(pp.allowMultDefaultType());
    EXPECT_EQ(pp.randomSeed(), -1);
    EXPECT_DOUBLE_EQ(pp.catchableAreaLStretchMax(), 1.3);
}

TEST_F(PlayerParamTest, VersionSevenMessageCutShortKeepsTheRest)
{
    // The positional form is applied value by value: the five values present are stored although
    // the result is false, and the parameters after them keep their defaults.
    EXPECT_FALSE(pp.parseV7("(player_param 18 4 2 0.1 0.2"));
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(pp.staminaIncMaxDeltaFactor(), 0.0);

    // Without this reset the 4 and 2 stored by the first message would still be there, and the
    // checks for 3 below would fail.
    pp.setDefaultParam();
    // Reading stops at the first value that is not a number. The 18 before the x is kept, and the
    // valid numbers after it are not used.
    EXPECT_FALSE(pp.parseV7("(player_param 18 x 2 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 "
                            "1.1 1.2 1.3 1.4 1.5 1.6)"));
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 3);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.2);
}

}  // namespace
}  // namespace tolmo
