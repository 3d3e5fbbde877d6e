/*
 * Stands in for a stream's buffer and sorts what is written into lines, counting them and keeping
 * the first few that tell of a problem. Both write paths, overflow for single characters and
 * xsputn for blocks, collect text in M_line and call endLine at each newline. StreamCapture
 * installs the buffer and puts the old one back, so the LineCapture must outlive it.
 */
#include "report/output_capture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace report {

LineCapture::LineCapture(std::size_t keep) : M_keep(keep) {}

bool LineCapture::isProblem(std::string_view line)
{
    static const std::string_view kWords[] = {"error", "warning", "unsupported", "illegal", "failed"};
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::string_view word : kWords) {
        const auto found = std::search(line.begin(), line.end(), word.begin(), word.end(),
                                       [&lower](char a, char b) { return lower(a) == b; });
        if (found != line.end()) return true;
    }
    return false;
}

void LineCapture::endLine()
{
    ++M_lines;
    if (isProblem(M_line)) {
        ++M_problems;
        // Problems past the limit are still counted; a limit of 0 keeps none.
        if (M_kept.size() < M_keep) M_kept.push_back(M_line);
    }
    M_line.clear();
    M_line_open = false;
}

void LineCapture::finish()
{
    // Counts a last line that had no newline; calling it again does nothing.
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
        // The excess of an overlong line is dropped, but the line still counts.
        if (M_line.size() < kMaxLineLength) M_line += ch;
    }
    return c;
}

std::streamsize LineCapture::xsputn(const char* s, std::streamsize n)
{
    // A line at a time: the coach writes its lines in pieces.
    const char* p = s;
    const char* const end = s + n;
    while (p != end) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = newline != nullptr ? newline : end;
        if (stop != p) {
            M_line_open = true;
            const std::size_t room = kMaxLineLength - std::min(kMaxLineLength, M_line.size());
            M_line.append(p, std::min(room, static_cast<std::size_t>(stop - p)));
        }
        if (newline == nullptr) break;
        endLine();
        p = newline + 1;
    }
    // Reports all of it as written even when text was cut, since a short count would put the
    // stream into a failed state.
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
    // Flushed while the capture is still installed, so that pending output does not reach the real
    // stream.
    M_stream.flush();
    M_stream.rdbuf(M_saved);
    M_stream.clear();
    M_capture.finish();
}

}  // namespace report
