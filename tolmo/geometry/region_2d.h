// The shapes that the debug output draws. Plain values; only what the coach
// uses is offered.
#ifndef TOLMO_GEOMETRY_REGION_2D_H
#define TOLMO_GEOMETRY_REGION_2D_H

#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class Region2D {
public:
    virtual ~Region2D() = default;
    virtual double area() const = 0;
    virtual bool contains(const Vector2D& point) const = 0;
};

}  // namespace tolmo

#endif
