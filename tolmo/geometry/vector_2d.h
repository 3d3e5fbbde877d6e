// A point or a vector on the field, in metres: x along the field, y across.
#ifndef TOLMO_GEOMETRY_VECTOR_2D_H
#define TOLMO_GEOMETRY_VECTOR_2D_H

#include <cmath>
#include <limits>
#include <ostream>

namespace tolmo {

class Vector2D {
public:
    static constexpr double EPSILON = 1.0e-6;
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
    static const Vector2D INVALIDATED;

    double x;
    double y;

    constexpr Vector2D() : x(0.0), y(0.0) {}
    constexpr Vector2D(double xx, double yy) : x(xx), y(yy) {}

    // A vector of the given length pointing in the given direction (degrees).
    static Vector2D polar2vector(double length, double dir_deg)
    {
        const double rad = dir_deg * M_PI / 180.0;
        return Vector2D(length * std::cos(rad), length * std::sin(rad));
    }

    bool isValid() const { return x != ERROR_VALUE; }

    double r2() const { return x * x + y * y; }
    double r() const { return std::sqrt(r2()); }
    double length() const { return r(); }

    // Direction in degrees, 0 for the zero vector.
    double thDeg() const
    {
        if (x == 0.0 && y == 0.0) return 0.0;
        return std::atan2(y, x) * 180.0 / M_PI;
    }

    double dist2(const Vector2D& p) const
    {
        const double dx = x - p.x;
        const double dy = y - p.y;
        return dx * dx + dy * dy;
    }
    double dist(const Vector2D& p) const { return std::sqrt(dist2(p)); }

    // This vector rotated by the given angle in degrees.
    Vector2D rotatedVector(double deg) const
    {
        const double rad = deg * M_PI / 180.0;
        const double c = std::cos(rad);
        const double s = std::sin(rad);
        return Vector2D(x * c - y * s, x * s + y * c);
    }

    // Scales the vector to the given length; a (near) zero vector is left alone.
    Vector2D& setLength(double len)
    {
        const double cur = r();
        if (cur > EPSILON) {
            x *= len / cur;
            y *= len / cur;
        }
        return *this;
    }

    Vector2D operator-() const { return Vector2D(-x, -y); }
    Vector2D& operator+=(const Vector2D& v) { x += v.x; y += v.y; return *this; }
    Vector2D& operator-=(const Vector2D& v) { x -= v.x; y -= v.y; return *this; }
    Vector2D& operator*=(double s) { x *= s; y *= s; return *this; }
    Vector2D& operator/=(double s) { x /= s; y /= s; return *this; }

    bool operator==(const Vector2D& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2D& v) const { return !(*this == v); }
};

inline Vector2D operator+(Vector2D a, const Vector2D& b) { return a += b; }
inline Vector2D operator-(Vector2D a, const Vector2D& b) { return a -= b; }
inline Vector2D operator*(Vector2D a, double s) { return a *= s; }
inline Vector2D operator*(double s, Vector2D a) { return a *= s; }
inline Vector2D operator/(Vector2D a, double s) { return a /= s; }

// Written as "(x, y)".
inline std::ostream& operator<<(std::ostream& os, const Vector2D& v)
{
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace tolmo

#endif
