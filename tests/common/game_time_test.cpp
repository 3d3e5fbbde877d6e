/*
 * Checks a pair of cycle number and stopped count through its default value, its printed form,
 * comparison and the calls that change it.
 */
#include "tolmo/common/game_time.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tolmo {
namespace {

std::string printed(const GameTime& t)
{
    std::ostringstream os;
    os << t;
    return os.str();
}

TEST(GameTime, UnsetTimeIsMinusOneZero)
{
    const GameTime t;
    EXPECT_EQ(-1, t.cycle());
    EXPECT_EQ(0, t.stopped());
    EXPECT_EQ("[-1, 0]", printed(t));
}

TEST(GameTime, PrintsCycleAndStopped)
{
    EXPECT_EQ("[0, 12]", printed(GameTime(0, 12)));
    EXPECT_EQ("[6000, 0]", printed(GameTime(6000, 0)));
}

TEST(GameTime, EqualOnlyWhenBothNumbersAre)
{
    EXPECT_EQ(GameTime(10, 2), GameTime(10, 2));
    EXPECT_FALSE(GameTime(10, 2) != GameTime(10, 2));
    EXPECT_NE(GameTime(10, 2), GameTime(10, 3));
    EXPECT_NE(GameTime(10, 2), GameTime(11, 2));
    EXPECT_FALSE(GameTime(10, 0) == GameTime(11, 0));
}

// addStopped raises the count by one and leaves the cycle at 5, while assign replaces both
// numbers, taking (5, 1) to (6, 0).
TEST(GameTime, StoppedCountAdvancesWithinCycle)
{
    GameTime t(5, 0);
    t.addStopped();
    EXPECT_EQ(GameTime(5, 1), t);
    t.assign(6, 0);
    EXPECT_EQ(GameTime(6, 0), t);
}

}  // namespace
}  // namespace tolmo
