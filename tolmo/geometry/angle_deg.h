// An angle in degrees, always kept in [-180, 180].
#ifndef TOLMO_GEOMETRY_ANGLE_DEG_H
#define TOLMO_GEOMETRY_ANGLE_DEG_H

#include <cmath>
#include <ostream>

namespace tolmo {

class AngleDeg {
public:
    static constexpr double PI = 3.141592653589793;
    static constexpr double TWO_PI = 6.283185307179586;
    static constexpr double DEG2RAD = PI / 180.0;
    static constexpr double RAD2DEG = 180.0 / PI;
    static constexpr double EPSILON = 1.0e-5;

    AngleDeg() : M_degree(0.0) {}
    AngleDeg(double deg) : M_degree(normalize(deg)) {}  // NOLINT: implicit by design

    // Beyond +-360 the value is first reduced by the floating-point remainder;
    // then 360 is added below -180 and subtracted above 180, so both -180 and
    // 180 stay as they are.
    static double normalize(double deg)
    {
        if (deg < -360.0 || 360.0 < deg) {
            deg = std::fmod(deg, 360.0);
        }
        if (deg < -180.0) {
            deg += 360.0;
        }
        if (deg > 180.0) {
            deg -= 360.0;
        }
        return deg;
    }

    double degree() const { return M_degree; }
    double radian() const { return M_degree * DEG2RAD; }
    double abs() const { return std::fabs(M_degree); }
    double cos() const { return std::cos(radian()); }
    double sin() const { return std::sin(radian()); }

    AngleDeg& operator+=(const AngleDeg& a) { M_degree = normalize(M_degree + a.M_degree); return *this; }
    AngleDeg& operator-=(const AngleDeg& a) { M_degree = normalize(M_degree - a.M_degree); return *this; }
    AngleDeg& operator+=(double d) { M_degree = normalize(M_degree + d); return *this; }
    AngleDeg& operator-=(double d) { M_degree = normalize(M_degree - d); return *this; }
    AngleDeg operator-() const { return AngleDeg(-M_degree); }

    bool operator==(const AngleDeg& a) const { return M_degree == a.M_degree; }
    bool operator!=(const AngleDeg& a) const { return !(*this == a); }

private:
    double M_degree;
};

inline AngleDeg operator+(AngleDeg a, const AngleDeg& b) { return a += b; }
inline AngleDeg operator-(AngleDeg a, const AngleDeg& b) { return a -= b; }
inline AngleDeg operator+(AngleDeg a, double d) { return a += d; }
inline AngleDeg operator-(AngleDeg a, double d) { return a -= d; }

// The absolute difference of two angles: the normalised plain difference, made
// positive (180 at most).
inline double angleDiffAbs(double a, double b)
{
    return std::fabs(AngleDeg::normalize(a - b));
}

inline std::ostream& operator<<(std::ostream& os, const AngleDeg& a)
{
    return os << a.degree();
}

}  // namespace tolmo

#endif
