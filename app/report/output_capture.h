// Holds what the coach prints while it replays a log for a report: a
// standard stream is pointed at a buffer of this kind for as long as a
// StreamCapture lives. The buffer counts the lines and keeps the first
// few that tell of a problem (bounded: a log of garbage makes a line of
// each of its millions of lines). One thread.
#ifndef TOLMO_REPORT_OUTPUT_CAPTURE_H
#define TOLMO_REPORT_OUTPUT_CAPTURE_H

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class LineCapture : public std::streambuf {
public:
    // The longest line kept; the rest of a longer one is cut.
    static constexpr std::size_t kMaxLineLength = 240;

    // Keeps up to `keep` lines that tell of a problem.
    explicit LineCapture(std::size_t keep);

    // Ends a line left open.
    void finish();

    long lines() const { return M_lines; }
    long problems() const { return M_problems; }
    const std::vector<std::string>& kept() const { return M_kept; }

    // Whether a line tells of a problem: it speaks of an error, a warning,
    // something unsupported, illegal or failed.
    static bool isProblem(std::string_view line);

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void endLine();

    std::size_t M_keep;
    std::string M_line;
    bool M_line_open = false;
    long M_lines = 0;
    long M_problems = 0;
    std::vector<std::string> M_kept;
};

// Points a stream at a capture while it lives, then back.
class StreamCapture {
public:
    StreamCapture(std::ostream& stream, LineCapture& capture);
    ~StreamCapture();

    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

private:
    std::ostream& M_stream;
    LineCapture& M_capture;
    std::streambuf* M_saved;
};

}  // namespace report

#endif
