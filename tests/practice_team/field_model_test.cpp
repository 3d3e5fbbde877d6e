// A stand-in player's place from the flags of the real server's views, on
// both sides of the field.
#include "practice_team/field_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/test_data.h"
#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace practice {
namespace {

// The captured views: the left goalie's, then the right player's.
std::vector<See> capturedViews(std::vector<std::string>* keep)
{
    for (const std::string& line : test::dataLines("practice_team/player_messages.txt")) {
        if (line.compare(0, 5, "(see ") == 0) keep->push_back(line);
    }
    std::vector<See> views;
    for (const std::string& line : *keep) {
        See see;
        EXPECT_TRUE(readSee(line, &see));
        views.push_back(see);
    }
    return views;
}

TEST(PracticeFieldModel, LandmarksWhereTheServerPutsThem)
{
    struct Row {
        const char* name;
        double x;
        double y;
    };
    const Row rows[] = {
        {"g r", 52.5, 0.0}, {"f c t", 0.0, -34.0}, {"f l b", -52.5, 34.0}, {"f g r b", 52.5, 7.01},
        {"f p l t", -36.0, -20.16}, {"f t r 30", 30.0, -39.0}, {"f l b 20", -57.5, 20.0}, {"f b 0", 0.0, 39.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vector2D pos;
        ASSERT_TRUE(landmarkPosition(row.name, &pos));
        EXPECT_EQ(Vector2D(row.x, row.y), pos);
    }
    Vector2D untouched(1.0, 2.0);
    for (const char* other : {"b", "l r", "p \"A\" 3", "f c x", "F", "g"}) {
        EXPECT_FALSE(landmarkPosition(other, &untouched)) << other;
    }
    EXPECT_EQ(Vector2D(1.0, 2.0), untouched);
}

// The left goalie stood at (-10, 0) facing the right goal; the right
// team's player, facing its own goal, about (8.8, 3.1) of the field (where
// the nearest flags, (f p r c) and (g r), put it), its own (-8.8, -3.1).
TEST(PracticeFieldModel, LocalizesOnBothSides)
{
    std::vector<std::string> lines;
    const std::vector<See> views = capturedViews(&lines);
    ASSERT_EQ(2u, views.size());

    SelfEstimate left;
    ASSERT_TRUE(localize(views[0], false, 0.0, false, &left));
    EXPECT_NEAR(-10.0, left.pos.x, 0.5);
    EXPECT_NEAR(0.0, left.pos.y, 0.5);
    EXPECT_NEAR(0.0, left.head, 1.0);
    // The ball at the centre spot, seen 10 m ahead.
    const Vector2D ball = seenPoint(left, 10.0, 0.0);
    EXPECT_NEAR(0.0, ball.x, 0.6);
    EXPECT_NEAR(0.0, ball.y, 0.6);

    SelfEstimate right;
    ASSERT_TRUE(localize(views[1], true, 0.0, false, &right));
    EXPECT_NEAR(-8.8, right.pos.x, 0.3);
    EXPECT_NEAR(-3.1, right.pos.y, 0.3);
    EXPECT_NEAR(180.0, std::fabs(right.head), 1.0);
}

TEST(PracticeFieldModel, OneLandmarkNeedsTheDirectionAndNoneGivesNothing)
{
    See one;
    ASSERT_TRUE(readSee("(see 5 ((g r) 20 0) ((b) 3 10))", &one));
    SelfEstimate self;
    self.pos = Vector2D(1.0, 1.0);
    EXPECT_FALSE(localize(one, false, 0.0, false, &self));
    EXPECT_EQ(Vector2D(1.0, 1.0), self.pos);
    ASSERT_TRUE(localize(one, false, 0.0, true, &self));
    EXPECT_NEAR(32.5, self.pos.x, 1e-9);
    EXPECT_NEAR(0.0, self.pos.y, 1e-9);

    See none;
    ASSERT_TRUE(readSee("(see 5 ((b) 3 10) ((l r) 20 -80))", &none));
    EXPECT_FALSE(localize(none, false, 0.0, true, &self));
    EXPECT_NEAR(32.5, self.pos.x, 1e-9);
}

}  // namespace
}  // namespace practice
}  // namespace tolmo
