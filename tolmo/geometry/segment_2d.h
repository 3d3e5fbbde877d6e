/*
 * A straight segment held as its two end points; the length is worked out from them at each call,
 * and is 0 for a default segment.
 */
#ifndef TOLMO_GEOMETRY_SEGMENT_2D_H
#define TOLMO_GEOMETRY_SEGMENT_2D_H

#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class Segment2D {
public:
    Segment2D() = default;
    Segment2D(const Vector2D& origin, const Vector2D& terminal) : M_origin(origin), M_terminal(terminal) {}

    const Vector2D& origin() const { return M_origin; }
    const Vector2D& terminal() const { return M_terminal; }
    double length() const { return M_origin.dist(M_terminal); }

private:
    Vector2D M_origin;
    Vector2D M_terminal;
};

}  // namespace tolmo

#endif
