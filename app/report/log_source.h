// The offline client log a report replays: a plain text file, or a
// gzip-compressed one (known by its first two bytes), which is inflated into
// a temporary file that the coach's client then reads as it reads any log.
// The temporary file is removed with the object.
#ifndef TOLMO_REPORT_LOG_SOURCE_H
#define TOLMO_REPORT_LOG_SOURCE_H

#include <cstddef>
#include <string>

namespace report {

class LogSource {
public:
    // The most text inflated from a compressed log: a whole game's log is
    // some tens of megabytes.
    static constexpr long long kMaxInflatedBytes = 1LL << 30;

    LogSource() = default;
    ~LogSource();

    LogSource(const LogSource&) = delete;
    LogSource& operator=(const LogSource&) = delete;

    // Opens the log at `path`. False, with `*error` saying why, for a file
    // that is missing, cannot be read, is no regular file or is empty, and
    // for compressed data of which nothing could be inflated. Compressed data
    // that breaks off after some text is replayed as far as it goes, and
    // problem() says so.
    [[nodiscard]] bool open(const std::string& path, std::string* error);

    // The plain text to replay: the log itself, or the inflated copy.
    const std::string& textPath() const { return M_text_path; }
    bool compressed() const { return M_compressed; }
    // The size of the log file, and of its text.
    long long fileBytes() const { return M_file_bytes; }
    long long textBytes() const { return M_text_bytes; }
    // What went wrong while inflating, if anything did.
    const std::string& problem() const { return M_problem; }

private:
    bool inflate(const std::string& path, std::string* error);

    std::string M_text_path;
    std::string M_temp_path;
    bool M_compressed = false;
    long long M_file_bytes = 0;
    long long M_text_bytes = 0;
    std::string M_problem;
};

// The name of our team as the log's first views show it: the side comes
// from the init reply "(init l ok)" or "(init r ok)", the names from the
// players in the global views (the first team listed is the left one).
// Reads at most `max_bytes` of the text; empty when it finds no name that
// the coach would take as a team name.
std::string teamNameInLog(const std::string& text_path, std::size_t max_bytes = 8u << 20);

}  // namespace report

#endif
