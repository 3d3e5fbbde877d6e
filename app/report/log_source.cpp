/*
 * Gives the replay a plain text file to read, whatever form the log came in, and finds our team's
 * name in that text. open() checks the file and looks at its first two bytes: a plain log is used
 * in place, while gzip data goes through inflate() into a temporary file that the destructor
 * deletes. Text paths and sizes are set only once a log is usable, so they mean something only
 * after open() has returned true. teamNameInLog works on the resulting text alone and needs no
 * LogSource.
 */
#include "report/log_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "tolmo/coach/coach_config.h"

namespace report {

namespace {

// The first two bytes of gzip data.
constexpr unsigned char kGzipMagic[2] = {0x1f, 0x8b};

std::string systemError(int error)
{
    return std::strerror(error);
}

// A file of our own under TMPDIR (or /tmp), open for writing; empty path
// and null file when none could be made.
std::FILE* makeTempFile(std::string* path)
{
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tolmo_report_XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy of the name.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        path->clear();
        return nullptr;
    }
    *path = buf.data();
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        // mkstemp has already created the file, so it has to be deleted here: the caller gets an
        // empty path and could not remove it later.
        std::remove(path->c_str());
        path->clear();
    }
    return file;
}

struct GzCloser {
    void operator()(gzFile_s* f) const { gzclose(f); }
};
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

LogSource::~LogSource()
{
    // The path is empty for a plain log, so the user's own file is never deleted.
    if (!M_temp_path.empty()) std::remove(M_temp_path.c_str());
}

bool LogSource::open(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *error = "cannot open the log [" + path + "]: " + systemError(errno);
        return false;
    }
    // Checked before opening, because a directory is no log and opening a named pipe could block.
    if (!S_ISREG(st.st_mode)) {
        *error = "the log [" + path + "] is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open the log [" + path + "]: " + systemError(errno);
        return false;
    }
    M_file_bytes = static_cast<long long>(st.st_size);
    if (M_file_bytes == 0) {
        *error = "the log [" + path + "] is empty: there is no game to report";
        return false;
    }
    unsigned char head[2] = {0, 0};
    in.read(reinterpret_cast<char*>(head), 2);
    // A file of one byte gives a gcount of 1 and is taken as plain text.
    if (in.gcount() == 2 && head[0] == kGzipMagic[0] && head[1] == kGzipMagic[1]) {
        M_compressed = true;
        return inflate(path, error);
    }
    M_text_path = path;
    M_text_bytes = M_file_bytes;
    return true;
}

bool LogSource::inflate(const std::string& path, std::string* error)
{
    std::unique_ptr<gzFile_s, GzCloser> gz(gzopen(path.c_str(), "rb"));
    if (!gz) {
        *error = "cannot open the compressed log [" + path + "]: " + systemError(errno);
        return false;
    }
    // zlib accepts a buffer size only before the first read; this one is 128 KiB.
    gzbuffer(gz.get(), 1u << 17);
    std::string temp;
    std::unique_ptr<std::FILE, FileCloser> out(makeTempFile(&temp));
    if (!out) {
        *error = "cannot make a temporary file to inflate the compressed log [" + path + "] into: "
            + systemError(errno);
        return false;
    }
    // Recorded before anything is written, so that the destructor removes the file on each failure
    // return below as well.
    M_temp_path = temp;

    std::vector<char> buf(1u << 16);
    long long total = 0;
    for (;;) {
        const int n = gzread(gz.get(), buf.data(), static_cast<unsigned>(buf.size()));
        if (n <= 0) break;
        // The chunk that would pass the limit is dropped whole, and the text before it is kept as
        // a usable log.
        if (total + n > kMaxInflatedBytes) {
            M_problem = "the compressed log inflates past " + std::to_string(kMaxInflatedBytes >> 20)
                + " MiB: only its first " + std::to_string(kMaxInflatedBytes >> 20) + " MiB are replayed";
            break;
        }
        if (std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), out.get()) != static_cast<std::size_t>(n)) {
            *error = "cannot write the inflated log to [" + temp + "]: " + systemError(errno);
            return false;
        }
        total += n;
    }
    // gzread returns 0 or less both at the end of the data and at a break, so only gzerror tells
    // them apart. A break is no failure in itself: it is noted in M_problem, unless the size limit
    // has already set a message there.
    int code = Z_OK;
    const char* message = gzerror(gz.get(), &code);
    if (code != Z_OK && code != Z_STREAM_END && M_problem.empty()) {
        M_problem = std::string("the compressed log breaks off (") + (message != nullptr ? message : "zlib error")
            + ") after " + std::to_string(total) + " bytes of text: the report shows what came before";
    }
    // Buffered text may reach the disk only at the close, so a full disk can show up here first.
    // release() hands over the pointer, which keeps FileCloser from closing the file a second
    // time.
    if (std::fclose(out.release()) != 0) {
        *error = "cannot write the inflated log to [" + temp + "]: " + systemError(errno);
        return false;
    }
    if (total == 0) {
        *error = "nothing could be inflated from the compressed log [" + path + "]"
            + (M_problem.empty() ? std::string(": it holds no text") : ": " + M_problem);
        return false;
    }
    M_text_path = temp;
    M_text_bytes = total;
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The team names of a global view's players, in order: "(p "NAME" ..." in
// the format of protocol 7 and later, "(player NAME ..." before it.
void namesInView(std::string_view view, std::vector<std::string_view>* names)
{
    names->clear();
    std::size_t pos = 0;
    while ((pos = view.find("(p", pos)) != std::string_view::npos) {
        std::string_view rest = view.substr(pos + 2);
        // Moves past this "(p" whether or not it turns out to be a player, so the search always
        // advances.
        pos += 2;
        std::string_view name;
        if (rest.size() > 2 && rest[0] == ' ' && rest[1] == '"') {
            rest.remove_prefix(2);
            const std::size_t end = rest.find('"');
            if (end == std::string_view::npos) return;
            name = rest.substr(0, end);
        } else if (rest.compare(0, 5, "layer") == 0 && rest.size() > 6 && rest[5] == ' ') {
            rest.remove_prefix(6);
            const std::size_t end = rest.find_first_of(" )");
            if (end == std::string_view::npos) return;
            name = rest.substr(0, end);
        } else {
            // Some other word that starts with p, not a player in either format.
            continue;
        }
        names->push_back(name);
    }
}

}  // namespace

std::string teamNameInLog(const std::string& text_path, std::size_t max_bytes)
{
    std::ifstream in(text_path, std::ios::binary);
    std::string line;
    std::size_t read = 0;
    char side = '\0';
    std::string left;
    std::string right;
    std::vector<std::string_view> names;
    // The limit is tested between lines, so the last line read may run past it.
    while (read < max_bytes && std::getline(in, line)) {
        read += line.size() + 1;
        // A message that came compressed keeps the server's NUL: the coach
        // reads up to it.
        line.resize(std::min(line.size(), line.find('\0')));
        if (side == '\0' && (line == "(init l ok)" || line == "(init r ok)")) {
            // Index 6 of "(init l ok)" is the side letter.
            side = line[6];
        } else if (line.compare(0, 12, "(see_global ") == 0) {
            namesInView(line, &names);
            for (std::string_view name : names) {
                if (left.empty()) {
                    // The first name found becomes the left team and the first different one the
                    // right. Both are copied, since the views die with the next getline.
                    left = std::string(name);
                } else if (right.empty() && name != left) {
                    right = std::string(name);
                }
            }
        }
        // Tested after every line, so the init reply may come before or after the views. For the
        // right side the reading goes on until a second name has turned up.
        const std::string& ours = side == 'l' ? left : right;
        if (side != '\0' && !ours.empty()) {
            // A name the coach would refuse ends the search with an empty result; later lines are
            // not tried.
            return tolmo::CoachConfig::isValidTeamName(ours) ? ours : std::string();
        }
    }
    return std::string();
}

}  // namespace report
