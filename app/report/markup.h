// Writing the report's page: text and numbers appended to one string, with
// every character that XML gives a meaning escaped, so that the page is
// well-formed XML as well as HTML. Numbers that are not finite (a log of
// nonsense can hold them) never reach a drawing's coordinates.
#ifndef TOLMO_REPORT_MARKUP_H
#define TOLMO_REPORT_MARKUP_H

#include <string>
#include <string_view>
#include <vector>

namespace report {

class Markup {
public:
    // The page so far.
    const std::string& str() const { return M_out; }
    std::string take() { return std::move(M_out); }
    void reserve(std::size_t n) { M_out.reserve(n); }

    // Markup as it is: the caller's own, never text from outside.
    Markup& raw(std::string_view markup);
    // Text, escaped: & < > " ' and control characters (as a space).
    Markup& text(std::string_view text);
    Markup& number(long value);
    // With `decimals` digits after the point; "-0" is written "0", a value
    // that is not finite as "nan", "inf" or "-inf".
    Markup& number(double value, int decimals);

    // An attribute, with a blank before it: name="value".
    Markup& attr(const char* name, std::string_view value);
    Markup& attr(const char* name, const char* value) { return attr(name, std::string_view(value)); }
    Markup& attr(const char* name, const std::string& value) { return attr(name, std::string_view(value)); }
    Markup& attr(const char* name, long value);
    Markup& attr(const char* name, int value) { return attr(name, static_cast<long>(value)); }
    Markup& attr(const char* name, double value, int decimals);
    // A coordinate of a drawing, in pixels: not finite becomes 0, and it is
    // kept within a million pixels of the origin.
    Markup& coord(const char* name, double value);

private:
    std::string M_out;
};

// A linear map from data values to pixels.
struct Scale {
    double d0;
    double d1;
    double p0;
    double p1;
    double operator()(double v) const;
};

// Round values from lo to hi, about `target` of them, at steps of 1, 2 or
// 5 times a power of ten; `integer` keeps the steps whole.
std::vector<double> niceTicks(double lo, double hi, int target, bool integer = false);

}  // namespace report

#endif
