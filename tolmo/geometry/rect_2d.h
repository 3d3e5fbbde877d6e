#ifndef TOLMO_GEOMETRY_RECT_2D_H
#define TOLMO_GEOMETRY_RECT_2D_H

#include "tolmo/geometry/region_2d.h"

namespace tolmo {

// An axis-aligned rectangle given by its top-left corner (smallest x and y),
// its width along x and its height along y.
class Rect2D : public Region2D {
public:
    Rect2D() : M_top_left(), M_width(0.0), M_height(0.0) {}
    Rect2D(const Vector2D& top_left, double width, double height)
        : M_top_left(top_left), M_width(width), M_height(height) {}

    const Vector2D& topLeft() const { return M_top_left; }
    double left() const { return M_top_left.x; }
    double top() const { return M_top_left.y; }
    double width() const { return M_width; }
    double height() const { return M_height; }

    double area() const override { return M_width * M_height; }

    // Edges included.
    bool contains(const Vector2D& p) const override
    {
        return left() <= p.x && p.x <= left() + M_width
            && top() <= p.y && p.y <= top() + M_height;
    }

private:
    Vector2D M_top_left;
    double M_width;
    double M_height;
};

}  // namespace tolmo

#endif
