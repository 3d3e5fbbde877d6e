/*
 * A disc as a Region2D, held as a centre and a radius.
 */
#ifndef TOLMO_GEOMETRY_CIRCLE_2D_H
#define TOLMO_GEOMETRY_CIRCLE_2D_H

#include "tolmo/geometry/region_2d.h"

namespace tolmo {

class Circle2D : public Region2D {
public:
    Circle2D() : M_center(), M_radius(0.0) {}
    Circle2D(const Vector2D& center, double radius) : M_center(center), M_radius(radius) {}

    const Vector2D& center() const { return M_center; }
    double radius() const { return M_radius; }

    double area() const override { return M_PI * M_radius * M_radius; }

    // The boundary is outside.
    bool contains(const Vector2D& p) const override
    {
        // Comparing squared distances needs no square root; with radius 0 not even the centre is
        // inside, as 0 < 0 is false.
        return M_center.dist2(p) < M_radius * M_radius;
    }

private:
    Vector2D M_center;
    double M_radius;
};

}  // namespace tolmo

#endif
