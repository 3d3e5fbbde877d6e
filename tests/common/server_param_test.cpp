/*
 * Exercises the single shared ServerParam object: its registry of named parameters, its defaults,
 * the values it derives from them and the two message formats it reads. A message parsed as
 * version 14 carries name and value pairs in parentheses, while one parsed as version 7 carries
 * bare values whose position decides their meaning. Tests feed text to the parser, then read the
 * result back through typed accessors or through the registry. Because the object outlives each
 * test, the fixture puts the defaults back before and after, and loops that parse repeatedly may
 * need to do the same between rounds.
 */
#include "tolmo/common/server_param.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tolmo/common/player_type.h"
#include "tolmo/param/param_map.h"
#include "tolmo/param/rcss_param_parser.h"
#include "tests/support/test_data.h"

namespace tolmo {
namespace {

using test::firstDataLine;

// The value an entry holds, as the registry prints it.
std::string storedText(const ParamEntity& entry)
{
    // Going through printValue lets one helper serve entries of different types, at the price of
    // comparing text instead of the typed value.
    std::ostringstream os;
    entry.printValue(os);
    return os.str();
}

// Checks that the entry holds what the server's text says, whatever its type.
void expectHolds(const ParamEntity& entry, const std::string& sent)
{
    // An ASSERT or EXPECT that fails inside this helper would otherwise point at the same few
    // lines for each parameter, so the trace adds the name and the sent text.
    SCOPED_TRACE(entry.longName() + " " + sent);
    const std::string stored = storedText(entry);
    // The printed form tells the type. Booleans come out as a word where the server sends 1 or 0.
    // A string that happens to hold the text true is printed with quotes, so it does not land in
    // this branch.
    if (stored == "true" || stored == "on") {
        EXPECT_EQ(sent, "1");
    } else if (stored == "false" || stored == "off") {
        EXPECT_EQ(sent, "0");
    } else if (!stored.empty() && stored.front() == '"') {
        // The registry prints strings between quotes, while the parser that supplied the sent text
        // has already removed them, so they are put back for the comparison. An empty string
        // therefore compares as two quotes.
        EXPECT_EQ(stored, "\"" + sent + "\"");
    } else {
        const double expected = std::stod(sent);
        // The tolerance is relative for large values and absolute below 1, which leaves room for
        // digits lost in printing. A sent 130600 may differ by 1.306, a sent 0.085 by 0.00001.
        // Text that is not a number makes std::stod throw, which ends the test as a failure.
        EXPECT_NEAR(std::stod(stored), expected, 1.0e-5 * std::max(1.0, std::fabs(expected)));
    }
}

// Holds what the tests share: a reference to the one ServerParam object and the resets around each
// test. A test may change parameters freely, since the next one starts from the defaults whatever
// the order of running.
class ServerParamTest : public testing::Test {
protected:
    void SetUp() override { ServerParam::instance().setDefaultParam(); }
    // The reset after the test matters to other suites in the same process, which would otherwise
    // inherit the last parsed message.
    void TearDown() override { ServerParam::instance().setDefaultParam(); }

    ServerParam& sp = ServerParam::instance();
};

TEST_F(ServerParamTest, RegistersEveryParameterOnceUnderItsName)
{
    const ParamMap& map = sp.paramMap();
    EXPECT_EQ(map.groupName(), "server_param");
    // This has to be an ASSERT: the fixed indices used further down would run past the end of a
    // shorter list.
    ASSERT_EQ(map.parameters().size(), 194u);

    // A set drops duplicates, so finding as many names as entries proves that no name was
    // registered twice.
    std::set<std::string> names;
    int switches = 0;
    for (const auto& entry : map.parameters()) {
        names.insert(entry->longName());
        EXPECT_TRUE(entry->shortName().empty());
        EXPECT_TRUE(entry->description().empty());
        if (entry->isSwitch()) {
            ++switches;
        }
    }
    EXPECT_EQ(names.size(), 194u);
    EXPECT_EQ(switches, 5);
    for (const char* name : { "wind_none", "wind_random", "coach", "coach_w_referee", "old_coach_hear" }) {
        SCOPED_TRACE(name);
        // Stops before the next line dereferences a lookup that found nothing.
        ASSERT_TRUE(map.findLongName(name));
        EXPECT_TRUE(map.findLongName(name)->isSwitch());
    }
    // The first and last of each kind, in registration order.
    EXPECT_EQ(map.parameters().front()->longName(), "goal_width");
    // The boundaries fix the size of each block: 88 entries up to here, then 58, 30, 13 and
    // finally the 5 switches, 194 together. Adding a parameter to one block shifts the indices of
    // the blocks after it, so these checks and both totals must change together.
    EXPECT_EQ(map.parameters()[87]->longName(), "reliable_catch_area_l");
    EXPECT_EQ(map.parameters()[88]->longName(), "goalie_max_moves");
    EXPECT_EQ(map.parameters()[145]->longName(), "random_seed");
    EXPECT_EQ(map.parameters()[146]->longName(), "team_actuator_noise");
    EXPECT_EQ(map.parameters()[175]->longName(), "golden_goal");
    EXPECT_EQ(map.parameters()[176]->longName(), "replay");
    EXPECT_EQ(map.parameters()[188]->longName(), "coach_msg_file");
    EXPECT_EQ(map.parameters()[189]->longName(), "wind_none");
    EXPECT_EQ(map.parameters().back()->longName(), "old_coach_hear");
}

TEST_F(ServerParamTest, DefaultsOfTheValuesTheCoachReads)
{
    // One row type serves doubles, integers and booleans because the smaller types convert to
    // double without loss. The name is there for the failure trace.
    struct Row {
        const char* name;
        double value;
        double expected;
    };
    // The accessors run while the table is being built, so the rows are a snapshot of the defaults
    // and would not follow a later parse.
    const Row rows[] = {
        { "goal_width", sp.goalWidth(), 14.02 },
        { "inertia_moment", sp.inertiaMoment(), 5.0 },
        { "player_size", sp.playerSize(), 0.3 },
        { "player_decay", sp.playerDecay(), 0.4 },
        { "player_rand", sp.playerRand(), 0.05 },
        { "player_speed_max", sp.playerSpeedMax(), 1.2 },
        { "stamina_max", sp.staminaMax(), 4000.0 },
        { "stamina_inc_max", sp.staminaIncMax(), 45.0 },
        { "recover_init", sp.recoverInit(), 1.0 },
        { "recover_dec_thr", sp.recoverDecThr(), 0.3 },
        { "recover_min", sp.recoverMin(), 0.5 },
        { "recover_dec", sp.recoverDec(), 0.002 },
        { "effort_init", sp.effortInit(), 1.0 },
        { "effort_dec_thr", sp.effortDecThr(), 0.3 },
        { "effort_min", sp.effortMin(), 0.6 },
        { "effort_dec", sp.effortDec(), 0.005 },
        { "effort_inc_thr", sp.effortIncThr(), 0.6 },
        { "effort_inc", sp.effortInc(), 0.01 },
        { "kick_rand", sp.kickRand(), 0.0 },
        { "ball_size", sp.ballSize(), 0.085 },
        { "ball_decay", sp.ballDecay(), 0.94 },
        { "ball_rand", sp.ballRand(), 0.05 },
        { "ball_speed_max", sp.ballSpeedMax(), 2.7 },
        { "dash_power_rate", sp.dashPowerRate(), 0.006 },
        { "kick_power_rate", sp.kickPowerRate(), 0.027 },
        { "kickable_margin", sp.kickableMargin(), 0.7 },
        { "control_radius", sp.controlRadius(), 2.0 },
        { "maxmoment", sp.maxmoment(), 180.0 },
        { "minmoment", sp.minmoment(), -180.0 },
        { "catchable_area_l", sp.catchableAreaL(), 2.0 },
        { "catchable_area_w", sp.catchableAreaW(), 1.0 },
        { "catch_probability", sp.catchProbability(), 1.0 },
        { "say_coach_cnt_max", double(sp.sayCoachCntMax()), 128 },
        { "say_coach_msg_size", double(sp.sayCoachMsgSize()), 128 },
        { "half_time", double(sp.halfTime()), 300 },
        { "slow_down_factor", double(sp.slowDownFactor()), 1 },
        { "synch_mode", double(sp.synchMode()), 0 },
        { "freeform_wait_period", double(sp.freeformWaitPeriod()), 600 },
        { "freeform_send_period", double(sp.freeformSendPeriod()), 20 },
        { "nr_normal_halfs", double(sp.nrNormalHalfs()), 2 },
        { "extra_stamina", sp.extraStamina(), 0.0 },
        { "stamina_capacity", sp.staminaCapacity(), -1.0 },
        { "max_dash_power", sp.maxDashPower(), 100.0 },
        { "min_dash_power", sp.minDashPower(), -100.0 },
        { "max_dash_angle", sp.maxDashAngle(), 0.0 },
        { "min_dash_angle", sp.minDashAngle(), 0.0 },
        { "dash_angle_step", sp.dashAngleStep(), 180.0 },
        { "side_dash_rate", sp.sideDashRate(), 0.25 },
        { "back_dash_rate", sp.backDashRate(), 0.5 },
        { "foul_detect_probability", sp.foulDetectProbability(), 0.5 },
        { "min_catch_probability", sp.minCatchProbability(), 0.0 },
        { "reliable_catch_area_l", sp.reliableCatchAreaL(), 0.0 },
        { "DEFAULT_PLAYER_PORT", double(ServerParam::DEFAULT_PLAYER_PORT), 6000 },
        { "DEFAULT_TRAINER_PORT", double(ServerParam::DEFAULT_TRAINER_PORT), 6001 },
        { "DEFAULT_ONLINE_COACH_PORT", double(ServerParam::DEFAULT_ONLINE_COACH_PORT), 6002 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.value, row.expected);
    }
    // Text does not fit the numeric table and is checked on its own.
    EXPECT_EQ(sp.coachMsgFile(), "");
}

TEST_F(ServerParamTest, DerivedValuesOfTheDefaults)
{
    // Kickable area is margin plus ball size plus player size: 0.7 + 0.085 + 0.3 = 1.085.
    EXPECT_DOUBLE_EQ(sp.kickableArea(), 1.085);
    // The control radius less the player size: 2.0 - 0.3 = 1.7.
    EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 1.7);
    // Dashing at full power levels off at 100 * 0.006 / (1 - 0.4) = 1.0, which is under the
    // player_speed_max of 1.2, so the lower figure is the one expected.
    EXPECT_DOUBLE_EQ(sp.realSpeedMax(), 1.0);
    // The distance to a corner of the catch rectangle, from its full length and half its width:
    // 2.0 squared plus 0.5 squared is 4.25.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(4.25));
}

TEST_F(ServerParamTest, DashDirRateWithDefaultsIsFullInEveryDirection)
{
    // Both angle limits default to 0, so each direction is clamped to straight ahead, where the
    // rate is 1. The side rate of 0.25 and the back rate of 0.5 have no effect until a message
    // widens the limits.
    for (double dir : { -180.0, -90.0, -45.0, 0.0, 30.0, 90.0, 135.0, 180.0 }) {
        SCOPED_TRACE(dir);
        EXPECT_DOUBLE_EQ(sp.dashDirRate(dir), 1.0);
    }
}

TEST_F(ServerParamTest, DashDirRateRoundsToTheAngleStep)
{
    // Widening the limits to the full circle is what lets the side and back rates show.
    ASSERT_TRUE(sp.parse("(server_param (min_dash_angle -180)(max_dash_angle 180)"
                         "(dash_angle_step 45)(side_dash_rate 0.25)(back_dash_rate 0.5))",
                         14));
    struct Row {
        double dir;
        double rate;
    };
    // The rate runs in a straight line from 1 at 0 degrees to the side rate at 90, then on to the
    // back rate at 180, and the sign of the angle does not matter. At 45 it is halfway between 1
    // and 0.25, so 0.625; at 135 it is halfway between 0.25 and 0.5, so 0.375.
    const Row rows[] = {
        { 0.0, 1.0 },
        { 30.0, 0.625 },   // rounded to 45
        { -30.0, 0.625 },
        { 90.0, 0.25 },
        { 180.0, 0.5 },
        { 120.0, 0.375 },  // rounded to 135
        { 22.5, 1.0 },     // half a step rounds to the even multiple, 0
        { 67.5, 0.25 },    // 1.5 steps round to 2 steps, 90
        { 400.0, 0.5 },    // clamped to 180
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dir);
        EXPECT_DOUBLE_EQ(sp.dashDirRate(row.dir), row.rate);
    }

    // Parameters missing from a message keep their values, so the limits of 180 and the side rate
    // of 0.25 from the first message still apply here. Without them both directions would clamp to
    // 0 and give 1.
    ASSERT_TRUE(sp.parse("(server_param (dash_angle_step 0)(back_dash_rate 0))", 14));
    EXPECT_DOUBLE_EQ(sp.dashDirRate(180.0), 1.0e-5);  // never below 1e-5
    EXPECT_DOUBLE_EQ(sp.dashDirRate(45.0), 0.625);    // no rounding without a step
}

TEST_F(ServerParamTest, RealServerMessageIsReadWholeWithoutError)
{
    const std::string msg = firstDataLine("server_param.txt");
    ASSERT_FALSE(msg.empty());

    // Capturing has to begin before the parse, and the captured text must be fetched before
    // another capture starts.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sp.parse(msg.c_str(), 14));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Every parameter the server sent holds the server's value.
    RCSSParamParser pairs(msg);
    // The same text is split a second time into plain pairs, which gives the expected values
    // independently of the registry. The exact count guards against a parser that silently drops
    // items, which the loop below could not notice.
    ASSERT_EQ(pairs.params().size(), 187u);
    for (const auto& pair : pairs.params()) {
        const auto entry = sp.paramMap().findLongName(pair.first);
        ASSERT_TRUE(entry) << pair.first;
        expectHolds(*entry, pair.second);
    }

    // The loop above looked at the registry. These checks use the accessors, so an entry tied to
    // the wrong member would show up here.
    EXPECT_DOUBLE_EQ(sp.playerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(sp.staminaMax(), 8000.0);
    EXPECT_DOUBLE_EQ(sp.staminaCapacity(), 130600.0);
    EXPECT_DOUBLE_EQ(sp.minDashPower(), 0.0);
    EXPECT_DOUBLE_EQ(sp.catchableAreaL(), 1.2);
    EXPECT_EQ(sp.halfTime(), 100);
    EXPECT_TRUE(sp.synchMode());
    EXPECT_FALSE(sp.coach());
    EXPECT_EQ(sp.logDateFormat(), "%Y%m%d%H%M%S-");
    EXPECT_EQ(sp.landmarkFile(), "~/.rcssserver-landmark.xml");
    EXPECT_EQ(sp.teamLStart(), "");
    // Not sent: unchanged.
    EXPECT_EQ(sp.randomSeed(), ServerParam::DEFAULT_RANDOM_SEED);
    EXPECT_EQ(sp.maxMonitors(), ServerParam::DEFAULT_MAX_MONITORS);

    // Derived from the server's values.
    EXPECT_DOUBLE_EQ(sp.kickableArea(), 1.085);
    // The server's catch length is 1.2, so 1.2 squared is 1.44, plus 0.25 for half of the width
    // 1.0 squared.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(0.25 + 1.44));
    EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 1.7);
    EXPECT_DOUBLE_EQ(sp.realSpeedMax(), 1.0);
}

TEST_F(ServerParamTest, UnknownNamesAndBadValuesAreSkippedOneByOne)
{
    testing::internal::CaptureStderr();
    // The result is still true with two refused items, because the message itself is well formed.
    // Callers cannot learn from the return value that a parameter was skipped; that appears on
    // stderr.
    EXPECT_TRUE(sp.parse("(server_param (goal_width 15)(no_such_param 3)(half_time abc)"
                         "(ball_size 0.1))",
                         14));
    // The two refusals differ. An unknown name yields one line, while a known name with unreadable
    // text first gets the line from the failed conversion. The comparison is exact, including the
    // double space after "target".
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
              "name=[no_such_param] value=[3]\n"
              "bad lexical cast: source type value could not be interpreted as target  [abc]\n"
              "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
              "name=[half_time] value=[abc]\n");
    EXPECT_DOUBLE_EQ(sp.goalWidth(), 15.0);
    EXPECT_EQ(sp.halfTime(), 300);
    // This item comes after both refused ones, so it shows that reading carried on past them.
    EXPECT_DOUBLE_EQ(sp.ballSize(), 0.1);
    // Kickable area follows the new ball size, so the derived values are worked out again after a
    // parse with refused items too.
    EXPECT_DOUBLE_EQ(sp.kickableArea(), 0.7 + 0.1 + 0.3);
}

TEST_F(ServerParamTest, NonFiniteValuesAreRefusedAndTypesStaySane)
{
    struct Row {
        const char* item;
        const char* name;
        const char* value;
    };
    // Four rows spell out a non-finite number; the last is ordinary digits too large for a double.
    // They must be refused alike, since an infinity or NaN would spread into the derived speeds
    // and distance tables.
    const Row rows[] = {
        { "(player_decay inf)", "player_decay", "inf" },
        { "(player_decay -inf)", "player_decay", "-inf" },
        { "(dash_power_rate nan)", "dash_power_rate", "nan" },
        { "(effort_init infinity)", "effort_init", "infinity" },
        { "(stamina_max 1e999)", "stamina_max", "1e999" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // Each row starts from the defaults, so a value let through by one row cannot make the
        // following rows fail as well.
        sp.setDefaultParam();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(sp.parse((std::string("(server_param ") + row.item + ")").c_str(), 14));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("bad lexical cast: source type value could not be interpreted as "
                              "target  [")
                      + row.value + "]\n"
                      + "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                        "name=[" + row.name + "] value=[" + row.value + "]\n");
        EXPECT_DOUBLE_EQ(sp.playerDecay(), ServerParam::DEFAULT_PLAYER_DECAY);
        EXPECT_DOUBLE_EQ(sp.dashPowerRate(), ServerParam::DEFAULT_DASH_POWER_RATE);
        EXPECT_DOUBLE_EQ(sp.effortInit(), ServerParam::DEFAULT_EFFORT_INIT);
        EXPECT_DOUBLE_EQ(sp.staminaMax(), ServerParam::DEFAULT_STAMINA_MAX);
        EXPECT_DOUBLE_EQ(sp.realSpeedMax(), 1.0);

        // A type built afterwards has the default type's derived values.
        const PlayerType type;
        EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.0);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(), 6);
        ASSERT_EQ(type.dashDistanceTable().size(), 50u);
        // With decay 0.4 and a gain of 0.6 per cycle, the speed in cycle n is 1 - 0.4^n. Summed
        // over the 50 cycles of the table this is 50 - 0.4 / 0.6, about 49.3333.
        EXPECT_NEAR(type.dashDistanceTable().back(), 49.3333, 1.0e-3);
    }
}

TEST_F(ServerParamTest, QuotedTextKeepsSpacesAndParentheses)
{
    // Parentheses inside quotes belong to the text and do not close the item. The port item after
    // it proves that the parser found the true end of the string.
    ASSERT_TRUE(sp.parse("(server_param (team_l_start \"start (left) team\")(port 6100))", 14));
    EXPECT_EQ(sp.teamLStart(), "start (left) team");
    EXPECT_EQ(sp.port(), 6100);
}

TEST_F(ServerParamTest, MalformedMessagesChangeNothing)
{
    // The last three rows hold a complete, valid goal_width before the text breaks off, and it
    // must still not be applied. A group with a name but no items, as in the fifth row, also
    // counts as failure.
    const char* rows[] = {
        "",
        "(",
        "((((",
        ")",
        "(server_param)",
        "(server_param (goal_width 20)(ball_size 0.1",
        "(server_param (goal_width 20)(team_l_start \"a",
        "(server_param (goal_width 20)(ball_size",
    };
    for (const char* msg : rows) {
        SCOPED_TRACE(msg);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sp.parse(msg, 14));
        // Ends the capture and drops the text; this test makes no claim about the wording.
        testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(sp.goalWidth(), 14.02);
        EXPECT_DOUBLE_EQ(sp.ballSize(), 0.085);
        EXPECT_EQ(sp.teamLStart(), "");
    }
    testing::internal::CaptureStderr();
    // A null message is refused in both formats instead of being read.
    EXPECT_FALSE(sp.parse(nullptr, 14));
    EXPECT_FALSE(sp.parse(nullptr, 7));
    testing::internal::GetCapturedStderr();
}

TEST_F(ServerParamTest, RealMessageCutAnywhereAppliesAllOrNothing)
{
    const std::string msg = firstDataLine("server_param.txt");
    const std::string error_head = "***ERROR*** RCSSParamParser. Failed to parse ";
    // The search starts at 1 to step over the parenthesis that opens the group, so this is where
    // the first item begins.
    const std::size_t first_item_open = msg.find('(', 1);
    const std::size_t first_item_end = msg.find(')');
    // Tries each proper prefix, from empty up to one character short of the whole message. A
    // prefix is parsed from its start each time, so the work grows with the square of the message
    // length.
    for (std::size_t length = 0; length < msg.size(); ++length) {
        const std::string cut = msg.substr(0, length);
        SCOPED_TRACE(length);
        // Needed because a prefix that parses does apply its values, which would spoil the check
        // for untouched defaults at the next length.
        sp.setDefaultParam();
        testing::internal::CaptureStderr();
        const bool ok = sp.parse(cut.c_str(), 14);
        const std::string err = testing::internal::GetCapturedStderr();
        if (ok) {
            EXPECT_EQ(err, "");
        } else {
            // These prefixes hold a group name, perhaps partial, and no item. In "(server_param
            // (goal_width" the inner parenthesis is at index 14, so lengths 2 to 14 fail silently.
            // Lengths 0 and 1 lack even a name and do report an error.
            if (length >= 2 && length <= first_item_open) {
                // A group name without items: nothing to apply, nothing to report.
                EXPECT_EQ(err, "");
            } else {
                // One line naming the fault.
                EXPECT_EQ(err.compare(0, error_head.size(), error_head), 0) << err;
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
            }
            // Nothing applied.
            EXPECT_DOUBLE_EQ(sp.backDashRate(), ServerParam::BACK_DASH_RATE);
            EXPECT_EQ(sp.autoMode(), ServerParam::DEFAULT_AUTO_MODE);
        }
        // A prefix that ends just after a finished item is accepted although the group's own
        // closing parenthesis is missing. The length condition leaves out prefixes too short to
        // contain a whole item.
        if (length > first_item_end && cut.back() == ')') {
            EXPECT_TRUE(ok);
        }
    }
}

TEST_F(ServerParamTest, SetDefaultParamRestoresEveryValue)
{
    // The parse comes first so that the reset has something to undo: it moves half_time to 100 and
    // player_speed_max to 1.05, for example.
    ASSERT_TRUE(sp.parse(firstDataLine("server_param.txt").c_str(), 14));
    sp.setDefaultParam();
    EXPECT_DOUBLE_EQ(sp.playerSpeedMax(), ServerParam::DEFAULT_PLAYER_SPEED_MAX);
    EXPECT_DOUBLE_EQ(sp.staminaCapacity(), ServerParam::STAMINA_CAPACITY);
    EXPECT_EQ(sp.halfTime(), ServerParam::DEFAULT_HALF_TIME);
    EXPECT_EQ(sp.synchMode(), ServerParam::DEFAULT_SYNCH_MODE);
    EXPECT_EQ(sp.logDateFormat(), ServerParam::DEFAULT_LOG_DATE_FORMAT);
    // A derived value, so the reset must recompute it and not just restore the stored parameters.
    // After the parse it was the square root of 1.69.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(4.25));
}

// A version 7 message whose value i (1-based) is recognisable: doubles
// i + 0.25, integers 1000 + i, booleans the opposite of their default.
std::string versionSevenMessage(int count, const char* tail)
{
    // Positions, counted from 1, of the values read as booleans. They must match the order in
    // which the version 7 reader takes its values, as must the integer ranges below.
    const std::set<int> booleans = { 22, 59, 60, 82, 83, 95, 96, 97, 101, 102 };
    const std::set<int> true_by_default = { 82, 83 };
    std::ostringstream os;
    os << "(server_param";
    for (int i = 1; i <= count; ++i) {
        os << ' ';
        if (booleans.count(i)) {
            // Sending the opposite of the default makes a value that was never read visible.
            // Position 82 defaults to true and is sent as 0; position 22 defaults to false and is
            // sent as 1.
            os << (true_by_default.count(i) ? 0 : 1);
        } else if (i == 56 || (61 <= i && i <= 81) || (98 <= i && i <= 100) || i == 103) {
            os << 1000 + i;
        } else {
            // A quarter is exact in binary and prints in full, so the value survives the trip
            // through text unchanged.
            os << i + 0.25;
        }
    }
    // The caller chooses the ending: a closing parenthesis for a complete message, or nothing to
    // leave it cut off.
    os << tail;
    return os.str();
}

TEST_F(ServerParamTest, VersionSevenMessageFillsTheValuesInItsOrder)
{
    const std::string msg = versionSevenMessage(103, ")");
    EXPECT_TRUE(sp.parse(msg.c_str(), 7));

    struct Row {
        const char* name;
        double value;
        double expected;
    };
    // Each expected number reveals the position it was read from, so a reader that slips by one
    // place shows which neighbour it took. For the last two rows, 3.25 is the player size, 27.25
    // the ball size and 35.25 the kickable margin; the sent 37.25 and 52.25 must not appear.
    const Row rows[] = {
        { "goal_width", sp.goalWidth(), 1.25 },
        { "kick_rand", sp.kickRand(), 21.25 },
        { "team_actuator_noise", double(sp.teamActuatorNoise()), 1 },
        { "prand_factor_l", sp.prandFactorL(), 23.25 },
        { "control_radius", sp.controlRadius(), 36.25 },
        { "maxpower", sp.maxpower(), 38.25 },
        { "wind_rand", sp.windRand(), 51.25 },
        { "catchable_area_l", sp.catchableAreaL(), 53.25 },
        { "catch_probability", sp.catchProbability(), 55.25 },
        { "goalie_max_moves", double(sp.goalieMaxMoves()), 1056 },
        { "ckick_margin", sp.ckickMargin(), 57.25 },
        { "offside_active_area_size", sp.offsideActiveAreaSize(), 58.25 },
        { "wind_none", double(sp.windNone()), 1 },
        { "wind_random", double(sp.windRandom()), 1 },
        { "say_coach_cnt_max", double(sp.sayCoachCntMax()), 1061 },
        { "half_time", double(sp.halfTime()), 1070 },
        { "sense_body_step", double(sp.senseBodyStep()), 1074 },
        { "lcm_step", double(sp.lcmStep()), 1075 },
        { "say_msg_size", double(sp.sayMsgSize()), 1076 },
        { "slow_down_factor", double(sp.slowDownFactor()), 1081 },
        { "use_offside", double(sp.useOffside()), 0 },
        { "forbid_kick_off_offside", double(sp.forbidKickOffOffside()), 0 },
        { "offside_kick_margin", sp.offsideKickMargin(), 84.25 },
        { "quantize_step_l", sp.quantizeStepL(), 87.25 },
        { "quantize_step_dir", sp.quantizeStepDir(), 88.25 },
        { "quantize_step_dist_team_l", sp.quantizeStepDistTeamL(), 89.25 },
        { "quantize_step_dist_team_r", sp.quantizeStepDistTeamR(), 90.25 },
        { "quantize_step_dist_l_team_l", sp.quantizeStepDistLTeamL(), 91.25 },
        { "quantize_step_dist_l_team_r", sp.quantizeStepDistLTeamR(), 92.25 },
        { "quantize_step_dir_team_l", sp.quantizeStepDirTeamL(), 93.25 },
        { "quantize_step_dir_team_r", sp.quantizeStepDirTeamR(), 94.25 },
        { "coach", double(sp.coach()), 1 },
        { "coach_w_referee", double(sp.coachWReferee()), 1 },
        { "old_coach_hear", double(sp.oldCoachHear()), 1 },
        { "send_vi_step", double(sp.sendViStep()), 1098 },
        { "start_goal_r", double(sp.startGoalR()), 1100 },
        { "fullstate_l", double(sp.fullstateL()), 1 },
        { "fullstate_r", double(sp.fullstateR()), 1 },
        { "drop_ball_time", double(sp.dropBallTime()), 1103 },
        // Values 37 and 52 are derived, recomputed from what was read.
        { "control radius less body", sp.controlRadiusWidth(), 36.25 - 3.25 },
        { "kickable_area", sp.kickableArea(), 35.25 + 27.25 + 3.25 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.value, row.expected);
    }
}

TEST_F(ServerParamTest, VersionSevenMessageCutShortKeepsTheRest)
{
    const std::string cut = versionSevenMessage(50, "");
    // Unlike the named format, this one keeps what it read before the failure: the result is
    // false, yet the values up to position 50 stay in place. A caller that needs the old state
    // back has to reset it.
    EXPECT_FALSE(sp.parseV7(cut.c_str()));
    EXPECT_DOUBLE_EQ(sp.windForce(), 49.25);
    EXPECT_DOUBLE_EQ(sp.windAng(), 50.25);
    // Position 51, the first one the cut message lacks.
    EXPECT_DOUBLE_EQ(sp.windRand(), ServerParam::DEFAULT_WIND_RAND);
    EXPECT_EQ(sp.halfTime(), ServerParam::DEFAULT_HALF_TIME);

    sp.setDefaultParam();
    // A value that does not read stops the reading there.
    std::string bad = versionSevenMessage(103, ")");
    // The spaces on both sides tie the match to the whole value. The replacement covers seven
    // characters, spaces included, so the new text must bring its own.
    const std::size_t pos = bad.find(" 10.25 ");
    ASSERT_NE(pos, std::string::npos);
    bad.replace(pos, 7, " x ");
    EXPECT_FALSE(sp.parseV7(bad.c_str()));
    EXPECT_DOUBLE_EQ(sp.staminaMax(), 9.25);
    EXPECT_DOUBLE_EQ(sp.staminaIncMax(), ServerParam::DEFAULT_STAMINA_INC_MAX);
    // The last position held a good value, so finding the default here shows that reading stopped
    // at the bad one and did not skip over it.
    EXPECT_EQ(sp.dropBallTime(), ServerParam::DEFAULT_DROP_BALL_TIME);

    // A boolean other than 0 or 1 does not read either.
    sp.setDefaultParam();
    std::string bad_bool = versionSevenMessage(103, ")");
    // A lone 1 would match other booleans too, so the search includes the value before it, which
    // occurs once and pins the match to position 22.
    const std::size_t bool_pos = bad_bool.find(" 21.25 1 ");
    ASSERT_NE(bool_pos, std::string::npos);
    bad_bool.replace(bool_pos, 9, " 21.25 2 ");
    EXPECT_FALSE(sp.parseV7(bad_bool.c_str()));
    EXPECT_DOUBLE_EQ(sp.kickRand(), 21.25);
    EXPECT_FALSE(sp.teamActuatorNoise());
    // Position 23, directly after the refused boolean, was not read.
    EXPECT_DOUBLE_EQ(sp.prandFactorL(), ServerParam::DEFAULT_PRAND_FACTOR_L);
}

}  // namespace
}  // namespace tolmo
