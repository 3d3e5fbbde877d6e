/*
 * Builds the page as one growing string and supplies the arithmetic for its drawings. Text and
 * attribute values are escaped on the way in, while raw() appends its argument unchanged; each
 * writer returns the object, so calls can be chained. Formatted numbers go through raw(), as their
 * characters need no escaping. Scale turns data values into pixels and niceTicks picks the axis
 * values to label.
 */
#include "report/markup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace report {

Markup& Markup::raw(std::string_view markup)
{
    M_out.append(markup.data(), markup.size());
    return *this;
}

namespace {

// The length of the well-formed UTF-8 sequence at s[i] (of 2 to 4 bytes),
// or 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    std::size_t n = 0;
    unsigned long code = 0;
    // 0xc0 and 0xc1 are left out because they could only begin overlong forms.
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
        code = b & 0x1fu;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        code = b & 0x0fu;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        code = b & 0x07u;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (s.size() - i < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u) return 0;
        // Each following byte adds six bits: c3 a9 gives 0x03, then (0x03 << 6) | 0x29 = 0xe9.
        code = (code << 6) | (byte(i + k) & 0x3fu);
    }
    // No overlong form, no surrogate, nothing past U+10FFFF, and none of
    // the two that XML refuses.
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by the sequence length: e0 80 80 decodes to 0, below the 0x800 that three
    // bytes must reach, and is refused.
    if (code < least[n] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff || code == 0xfffe
        || code == 0xffff) {
        return 0;
    }
    return n;
}

}  // namespace

Markup& Markup::text(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Well-formed UTF-8 as it is; any other byte as '?'.
            const std::size_t n = utf8Length(text, i);
            if (n == 0) {
                M_out += '?';
            } else {
                M_out.append(text.data() + i, n);
                // One less than the length, because the loop's own ++i adds the last step.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '&': M_out += "&amp;"; break;
        case '<': M_out += "&lt;"; break;
        case '>': M_out += "&gt;"; break;
        case '"': M_out += "&quot;"; break;
        case '\'': M_out += "&#39;"; break;
        default:
            // XML takes no control character but tab and line ends.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                M_out += ' ';
            } else {
                M_out += c;
            }
        }
    }
    return *this;
}

Markup& Markup::number(long value)
{
    char buf[32];
    const int n = std::snprintf(buf, sizeof(buf), "%ld", value);
    M_out.append(buf, static_cast<std::size_t>(n));
    return *this;
}

Markup& Markup::number(double value, int decimals)
{
    if (std::isnan(value)) return raw("nan");
    if (std::isinf(value)) return raw(value > 0 ? "inf" : "-inf");
    char buf[64];
    int n = std::snprintf(buf, sizeof(buf), "%.*f", decimals, value);
    // A huge value such as 1e300 does not fit the buffer in fixed notation and is written again in
    // the short exponent form.
    if (n <= 0 || n >= static_cast<int>(sizeof(buf))) {
        n = std::snprintf(buf, sizeof(buf), "%.6g", value);
    }
    std::string_view s(buf, static_cast<std::size_t>(n));
    // "-0.00" is 0.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string_view::npos) s.remove_prefix(1);
    return raw(s);
}

Markup& Markup::attr(const char* name, std::string_view value)
{
    M_out += ' ';
    M_out += name;
    M_out += "=\"";
    // Escapes quotes too, so a value cannot end its own attribute; the name is written as given.
    text(value);
    M_out += '"';
    return *this;
}

Markup& Markup::attr(const char* name, long value)
{
    M_out += ' ';
    M_out += name;
    M_out += "=\"";
    number(value);
    M_out += '"';
    return *this;
}

Markup& Markup::attr(const char* name, double value, int decimals)
{
    M_out += ' ';
    M_out += name;
    M_out += "=\"";
    number(value, decimals);
    M_out += '"';
    return *this;
}

Markup& Markup::coord(const char* name, double value)
{
    constexpr double kFar = 1e6;
    // Has to precede the clamp, which would let a NaN through.
    if (!std::isfinite(value)) value = 0.0;
    return attr(name, std::clamp(value, -kFar, kFar), 1);
}

double Scale::operator()(double v) const
{
    // An empty data range would divide by zero, so each value then maps to p0.
    if (!(d1 != d0) || !std::isfinite(v)) return p0;
    return p0 + (v - d0) * (p1 - p0) / (d1 - d0);
}

std::vector<double> niceTicks(double lo, double hi, int target, bool integer)
{
    std::vector<double> ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo || target < 1) return ticks;
    if (hi == lo) {
        ticks.push_back(lo);
        return ticks;
    }
    const double raw_step = (hi - lo) / target;
    const double power = std::pow(10.0, std::floor(std::log10(raw_step)));
    double step = power;
    // Takes the first step not below the raw one. For 0 to 70 with target 5 the raw step is 14 and
    // the power 10; 10 is too small, so the step is 20 and the ticks are 0, 20, 40 and 60.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw_step) break;
    }
    if (integer) step = std::max(1.0, std::round(step));
    const double first = std::ceil(lo / step) * step;
    // The small tolerance keeps a last tick that repeated addition has pushed just past hi, and
    // the count is capped at 50.
    for (double t = first; t <= hi + step * 1e-9 && ticks.size() < 50; t += step) {
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

}  // namespace report
