#include "report/output_capture.h"

#include <algorithm>
#include <cctype>

namespace report {

LineCapture::LineCapture(std::size_t keep) : M_keep(keep) {}

bool LineCapture::isProblem(std::string_view line)
{
    static const std::string_view kWords[] = {"error", "warning", "unsupported", "illegal", "failed"};
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&lower](std::string_view word) { return lower.find(word) != std::string::npos; });
}

void LineCapture::endLine()
{
    ++M_lines;
    if (isProblem(M_line)) {
        ++M_problems;
        if (M_kept.size() < M_keep) M_kept.push_back(M_line);
    }
    M_line.clear();
    M_line_open = false;
}

void LineCapture::finish()
{
    if (M_line_open) endLine();
}

int LineCapture::overflow(int c)
{
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
        endLine();
    } else {
        M_line_open = true;
        if (M_line.size() < kMaxLineLength) M_line += ch;
    }
    return c;
}

std::streamsize LineCapture::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i) {
        overflow(traits_type::to_int_type(s[i]));
    }
    return n;
}

StreamCapture::StreamCapture(std::ostream& stream, LineCapture& capture)
    : M_stream(stream),
      M_capture(capture),
      M_saved(stream.rdbuf(&capture))
{
}

StreamCapture::~StreamCapture()
{
    M_stream.flush();
    M_stream.rdbuf(M_saved);
    M_stream.clear();
    M_capture.finish();
}

}  // namespace report
