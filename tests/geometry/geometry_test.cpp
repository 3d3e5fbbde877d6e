/*
 * Checks the value types for plane geometry: angles in degrees, vectors, and the shapes built from
 * them. Each test makes its own objects, so nothing is shared and the tests can run in any order.
 * Vectors serve as the corners, centres and probe points of the shapes, and a sector's angles go
 * through the same folding as a lone AngleDeg. The rectangle, circle and triangle are checked
 * directly and again through Region2D pointers. Results that should be zero but come out of
 * trigonometry use EXPECT_NEAR, because the few-ulp tolerance of EXPECT_DOUBLE_EQ is almost
 * nothing around zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/circle_2d.h"
#include "tolmo/geometry/rect_2d.h"
#include "tolmo/geometry/sector_2d.h"
#include "tolmo/geometry/segment_2d.h"
#include "tolmo/geometry/triangle_2d.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {
namespace {

TEST(AngleDeg, NormalisesIntoHalfTurnRange)
{
    // Whole turns are added or removed until the value lies in the range, and both ends of it are
    // kept: 540 - 360 stays at 180, while -540 + 360 stays at -180. One direction can therefore
    // have two degree values. For 1000, three turns go: 1000 - 1080 = -80.
    const struct {
        double in;
        double out;
    } rows[] = {
        { 0.0, 0.0 },
        { 90.0, 90.0 },
        { 180.0, 180.0 },
        { -180.0, -180.0 },
        { 190.0, -170.0 },
        { -190.0, 170.0 },
        { 360.0, 0.0 },
        { -360.0, 0.0 },
        { 540.0, 180.0 },
        { -540.0, -180.0 },
        { 720.5, 0.5 },
        { -720.5, -0.5 },
        { 1000.0, -80.0 },
        { 359.0, -1.0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        // The static function and the constructor are held to the same row, so the two cannot
        // drift apart.
        EXPECT_DOUBLE_EQ(row.out, AngleDeg::normalize(row.in));
        EXPECT_DOUBLE_EQ(row.out, AngleDeg(row.in).degree());
    }
}

TEST(AngleDeg, ArithmeticStaysNormalised)
{
    // 170 + 30 = 200 passes the half turn and folds to 200 - 360 = -160.
    EXPECT_DOUBLE_EQ(-160.0, (AngleDeg(170.0) + AngleDeg(30.0)).degree());
    EXPECT_DOUBLE_EQ(160.0, (AngleDeg(-170.0) - 30.0).degree());
    EXPECT_DOUBLE_EQ(-170.0, (AngleDeg(100.0) + 90.0).degree());
    // -170 - 180 = -350, which folds up to 10.
    EXPECT_DOUBLE_EQ(10.0, (AngleDeg(-170.0) - AngleDeg(180.0)).degree());

    // The value carries over from step to step: 150 + 60 = 210 folds to -150, then -150 - 90 =
    // -240 folds to 120.
    AngleDeg a(150.0);
    a += 60.0;
    EXPECT_DOUBLE_EQ(-150.0, a.degree());
    a -= AngleDeg(90.0);
    EXPECT_DOUBLE_EQ(120.0, a.degree());
    EXPECT_DOUBLE_EQ(-120.0, (-a).degree());
}

TEST(AngleDeg, RadiansTrigonometryAndAbs)
{
    EXPECT_DOUBLE_EQ(AngleDeg::PI / 2.0, AngleDeg(90.0).radian());
    // Pi has no exact double, so the cosine of a right angle is only close to zero; the sine
    // rounds to exactly 1.
    EXPECT_NEAR(0.0, AngleDeg(90.0).cos(), 1e-12);
    EXPECT_DOUBLE_EQ(1.0, AngleDeg(90.0).sin());
    EXPECT_DOUBLE_EQ(135.0, AngleDeg(-135.0).abs());
    EXPECT_DOUBLE_EQ(AngleDeg::PI, 180.0 * AngleDeg::DEG2RAD);
    EXPECT_DOUBLE_EQ(180.0, AngleDeg::PI * AngleDeg::RAD2DEG);
    EXPECT_DOUBLE_EQ(2.0 * AngleDeg::PI, AngleDeg::TWO_PI);
}

TEST(AngleDeg, AbsoluteDifferenceIsAtMostHalfTurn)
{
    // The plain difference is 340, more than half a turn, so the shorter way round counts: 360 -
    // 340 = 20. Swapping the arguments must not change it.
    EXPECT_DOUBLE_EQ(20.0, angleDiffAbs(170.0, -170.0));
    EXPECT_DOUBLE_EQ(20.0, angleDiffAbs(-170.0, 170.0));
    EXPECT_DOUBLE_EQ(180.0, angleDiffAbs(90.0, -90.0));
    EXPECT_DOUBLE_EQ(30.0, angleDiffAbs(10.0, 40.0));
}

TEST(Vector2D, Arithmetic)
{
    const Vector2D a(1.0, 2.0);
    const Vector2D b(4.0, -2.0);
    // These comparisons are exact, which works because the operands and results here are small
    // values that a double holds without rounding.
    EXPECT_EQ(Vector2D(5.0, 0.0), a + b);
    EXPECT_EQ(Vector2D(-3.0, 4.0), a - b);
    EXPECT_EQ(Vector2D(-1.0, -2.0), -a);
    EXPECT_EQ(Vector2D(2.0, 4.0), a * 2.0);
    EXPECT_EQ(Vector2D(2.0, 4.0), 2.0 * a);
    EXPECT_EQ(Vector2D(2.0, -1.0), b / 2.0);

    // Traced: (1, 2) + (4, -2) = (5, 0), minus (1, 1) = (4, -1), times 3 = (12, -3), halved = (6,
    // -1.5).
    Vector2D c = a;
    c += b;
    c -= Vector2D(1.0, 1.0);
    c *= 3.0;
    c /= 2.0;
    EXPECT_EQ(Vector2D(6.0, -1.5), c);
}

TEST(Vector2D, LengthAndDistance)
{
    const Vector2D v(3.0, 4.0);
    EXPECT_DOUBLE_EQ(25.0, v.r2());
    EXPECT_DOUBLE_EQ(5.0, v.r());
    EXPECT_DOUBLE_EQ(5.0, v.length());
    // The points differ by (3, 4), so the squared distance is 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(25.0, Vector2D(1.0, 1.0).dist2(Vector2D(4.0, 5.0)));
    EXPECT_DOUBLE_EQ(5.0, Vector2D(1.0, 1.0).dist(Vector2D(4.0, 5.0)));
    EXPECT_DOUBLE_EQ(0.0, Vector2D().r());
}

TEST(Vector2D, EqualityIsExact)
{
    EXPECT_EQ(Vector2D(0.1, 0.2), Vector2D(0.1, 0.2));
    // In doubles 0.1 + 0.2 is slightly more than 0.3. An equality with a tolerance would make this
    // line fail.
    EXPECT_NE(Vector2D(0.1 + 0.2, 0.0), Vector2D(0.3, 0.0));
}

TEST(Vector2D, InvalidatedIsNotValid)
{
    EXPECT_FALSE(Vector2D::INVALIDATED.isValid());
    // The marker is the largest finite double rather than a NaN, so it can be compared with ==.
    EXPECT_EQ(std::numeric_limits<double>::max(), Vector2D::INVALIDATED.x);
    EXPECT_EQ(Vector2D::ERROR_VALUE, Vector2D::INVALIDATED.y);
    EXPECT_TRUE(Vector2D(0.0, 0.0).isValid());
    EXPECT_TRUE(Vector2D().isValid());
    // One marked coordinate is enough to make the whole vector invalid.
    EXPECT_FALSE(Vector2D(Vector2D::ERROR_VALUE, 0.0).isValid());
}

TEST(Vector2D, PolarAndDirection)
{
    const Vector2D v = Vector2D::polar2vector(2.0, 90.0);
    EXPECT_NEAR(0.0, v.x, 1e-12);
    EXPECT_DOUBLE_EQ(2.0, v.y);
    EXPECT_DOUBLE_EQ(90.0, v.thDeg());
    EXPECT_DOUBLE_EQ(180.0, Vector2D(-1.0, 0.0).thDeg());
    // A zero vector has no direction; callers get 0 degrees for it.
    EXPECT_DOUBLE_EQ(0.0, Vector2D().thDeg());

    Vector2D w(3.0, 4.0);
    // The length goes from 5 to 10, so both coordinates double and the direction stays.
    w.setLength(10.0);
    EXPECT_DOUBLE_EQ(6.0, w.x);
    EXPECT_DOUBLE_EQ(8.0, w.y);
    Vector2D zero;
    // With no direction to stretch along, the zero vector must stay as it is; dividing by its
    // length would give NaN.
    zero.setLength(1.0);
    EXPECT_EQ(Vector2D(), zero);
}

TEST(Vector2D, Prints)
{
    std::ostringstream os;
    os << Vector2D(1.5, -2.0);
    EXPECT_EQ("(1.5, -2)", os.str());
}

TEST(Rect2D, ContainsEdgesAndComputesArea)
{
    // Built from the corner with the smallest coordinates and the sizes along x and y, so it spans
    // -1 to 1 on both axes. Points on the edges count as inside.
    const Rect2D rect(Vector2D(-1.0, -1.0), 2.0, 2.0);
    EXPECT_DOUBLE_EQ(4.0, rect.area());
    const struct {
        Vector2D p;
        bool inside;
    } rows[] = {
        { Vector2D(1.0, 1.0), true },
        { Vector2D(-1.0, -1.0), true },
        { Vector2D(0.0, 0.0), true },
        { Vector2D(1.0, -1.0), true },
        { Vector2D(1.0001, 0.0), false },
        { Vector2D(0.0, -1.0001), false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.p);
        EXPECT_EQ(row.inside, rect.contains(row.p));
    }

    // Unequal sizes show which comes first: -52.5 + 105 = 52.5 along x and -34 + 68 = 34 along y.
    const Rect2D field(Vector2D(-52.5, -34.0), 105.0, 68.0);
    EXPECT_DOUBLE_EQ(7140.0, field.area());
    EXPECT_TRUE(field.contains(Vector2D(52.5, 34.0)));
    EXPECT_FALSE(field.contains(Vector2D(52.6, 0.0)));
}

TEST(Circle2D, BoundaryIsOutside)
{
    const Circle2D circle(Vector2D(0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(AngleDeg::PI, circle.area());
    // Unlike the rectangle's edge, a point at exactly the radius is outside.
    EXPECT_FALSE(circle.contains(Vector2D(1.0, 0.0)));
    EXPECT_TRUE(circle.contains(Vector2D(0.99, 0.0)));
    EXPECT_TRUE(circle.contains(Vector2D(0.5, 0.5)));
    // Both coordinates are below the radius, yet 0.64 + 0.64 = 1.28 exceeds 1, so a mere box test
    // would get this wrong.
    EXPECT_FALSE(circle.contains(Vector2D(0.8, 0.8)));

    const Circle2D moved(Vector2D(10.0, -5.0), 2.0);
    EXPECT_DOUBLE_EQ(4.0 * AngleDeg::PI, moved.area());
    EXPECT_TRUE(moved.contains(Vector2D(11.0, -6.0)));
    EXPECT_FALSE(moved.contains(Vector2D(0.0, 0.0)));
}

TEST(Triangle2D, ContainsEdgesInEitherWindingAndComputesArea)
{
    // The same corners in opposite orders. A signed area changes its sign with the order, so
    // neither area() nor contains() may depend on that sign.
    const Triangle2D ccw(Vector2D(0.0, 0.0), Vector2D(4.0, 0.0), Vector2D(0.0, 3.0));
    const Triangle2D cw(Vector2D(0.0, 0.0), Vector2D(0.0, 3.0), Vector2D(4.0, 0.0));
    EXPECT_DOUBLE_EQ(6.0, ccw.area());
    EXPECT_DOUBLE_EQ(6.0, cw.area());
    const struct {
        Vector2D p;
        bool inside;
    } rows[] = {
        { Vector2D(1.0, 1.0), true },
        { Vector2D(0.0, 0.0), true },  // vertex
        { Vector2D(2.0, 0.0), true },  // edge
        { Vector2D(2.0, 1.5), true },  // hypotenuse
        { Vector2D(3.0, 3.0), false },
        { Vector2D(-0.1, 1.0), false },
        { Vector2D(1.0, -0.1), false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.p);
        EXPECT_EQ(row.inside, ccw.contains(row.p));
        EXPECT_EQ(row.inside, cw.contains(row.p));
    }
}

TEST(Region2D, ShapesAnswerThroughTheBase)
{
    const Rect2D rect(Vector2D(0.0, 0.0), 1.0, 3.0);
    const Circle2D circle(Vector2D(0.0, 0.0), 2.0);
    const Triangle2D triangle(Vector2D(0.0, 0.0), Vector2D(2.0, 0.0), Vector2D(0.0, 2.0));
    // The areas below are in the same order as these pointers, and the loop bound is written by
    // hand: a further shape needs all three changed. The probe (0.5, 0.5) lies in every shape
    // here, and (-3, -3) in none.
    const Region2D* regions[] = { &rect, &circle, &triangle };
    const double areas[] = { 3.0, 4.0 * AngleDeg::PI, 2.0 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(areas[i], regions[i]->area());
        EXPECT_TRUE(regions[i]->contains(Vector2D(0.5, 0.5)));
        EXPECT_FALSE(regions[i]->contains(Vector2D(-3.0, -3.0)));
    }
}

TEST(Sector2D, KeepsItsFields)
{
    // The start angle is folded when it is made, so 190 is read back as -170.
    const Sector2D sector(Vector2D(1.0, 2.0), 0.5, 3.0, AngleDeg(190.0), AngleDeg(-30.0));
    EXPECT_EQ(Vector2D(1.0, 2.0), sector.center());
    EXPECT_DOUBLE_EQ(0.5, sector.radiusMin());
    EXPECT_DOUBLE_EQ(3.0, sector.radiusMax());
    EXPECT_DOUBLE_EQ(-170.0, sector.angleLeftStart().degree());
    EXPECT_DOUBLE_EQ(-30.0, sector.angleRightEnd().degree());
}

TEST(Segment2D, KeepsEndPoints)
{
    const Segment2D segment(Vector2D(1.0, 1.0), Vector2D(4.0, 5.0));
    EXPECT_EQ(Vector2D(1.0, 1.0), segment.origin());
    EXPECT_EQ(Vector2D(4.0, 5.0), segment.terminal());
    EXPECT_DOUBLE_EQ(5.0, segment.length());
}

}  // namespace
}  // namespace tolmo
