/*
 * A triangle as a Region2D, its corners in either winding; the area and the inside test both rest
 * on one 2D cross product.
 */
#ifndef TOLMO_GEOMETRY_TRIANGLE_2D_H
#define TOLMO_GEOMETRY_TRIANGLE_2D_H

#include <cmath>

#include "tolmo/geometry/region_2d.h"

namespace tolmo {

class Triangle2D : public Region2D {
public:
    Triangle2D() = default;
    Triangle2D(const Vector2D& a, const Vector2D& b, const Vector2D& c) : M_a(a), M_b(b), M_c(c) {}

    const Vector2D& a() const { return M_a; }
    const Vector2D& b() const { return M_b; }
    const Vector2D& c() const { return M_c; }

    double area() const override
    {
        // Corners (0, 0), (4, 0), (0, 3) give 4 * 3 - 0 * 0 = 12, hence 6; the other winding gives
        // -12, which fabs evens out.
        return std::fabs(cross(M_b - M_a, M_c - M_a)) * 0.5;
    }

    // Edges included: the point is on the same side of all three edges.
    bool contains(const Vector2D& p) const override
    {
        const double c1 = cross(M_a - p, M_b - p);
        const double c2 = cross(M_b - p, M_c - p);
        const double c3 = cross(M_c - p, M_a - p);
        // Either sign will do, since the winding decides which one inner points get.
        return (c1 >= 0.0 && c2 >= 0.0 && c3 >= 0.0) || (c1 <= 0.0 && c2 <= 0.0 && c3 <= 0.0);
    }

private:
    static double cross(const Vector2D& u, const Vector2D& v) { return u.x * v.y - u.y * v.x; }

    Vector2D M_a;
    Vector2D M_b;
    Vector2D M_c;
};

}  // namespace tolmo

#endif
