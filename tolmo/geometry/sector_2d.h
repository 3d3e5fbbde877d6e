#ifndef TOLMO_GEOMETRY_SECTOR_2D_H
#define TOLMO_GEOMETRY_SECTOR_2D_H

#include "tolmo/geometry/angle_deg.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

// A ring sector between a minimum and a maximum radius, from its left (start)
// angle to its right (end) angle. Only the debug log reads it.
class Sector2D {
public:
    Sector2D() : M_center(), M_min_r(0.0), M_max_r(0.0), M_angle_left(0.0), M_angle_right(0.0) {}
    Sector2D(const Vector2D& center, double min_r, double max_r,
             const AngleDeg& angle_left, const AngleDeg& angle_right)
        : M_center(center), M_min_r(min_r), M_max_r(max_r),
          M_angle_left(angle_left), M_angle_right(angle_right) {}

    const Vector2D& center() const { return M_center; }
    double radiusMin() const { return M_min_r; }
    double radiusMax() const { return M_max_r; }
    const AngleDeg& angleLeftStart() const { return M_angle_left; }
    const AngleDeg& angleRightEnd() const { return M_angle_right; }

private:
    Vector2D M_center;
    double M_min_r;
    double M_max_r;
    AngleDeg M_angle_left;
    AngleDeg M_angle_right;
};

}  // namespace tolmo

#endif
