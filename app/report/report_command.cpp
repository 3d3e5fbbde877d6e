/*
 * Turns the command line into one written page. runReport() parses the arguments, settles the
 * output path, refuses one that is the log itself, and only then replays the game, renders the
 * page and writes it. A step that fails prints its message to the error stream and ends the run
 * with 1, so later steps can rely on the earlier ones. Parsing fills the caller's CommandLine only
 * when all of it succeeded.
 */
#include "report/report_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "report/game_replay.h"
#include "report/report_page.h"

namespace report {

namespace {

constexpr long kMaxCycle = 10000000;

const char* const kUsage =
    "usage: tolmo_report LOG [-o OUT.html] [--at CYCLE ...] [-- COACH OPTIONS ...]\n"
    "  Replays an offline client log of the coach (plain or gzip-compressed) and writes one\n"
    "  self-contained HTML page of the game: its timeline, the opponents' types as the coach\n"
    "  worked them out, our players' condition, the field at the moments that mattered and\n"
    "  the coach's summary.\n"
    "  -o, --output OUT   the page to write (default: the log's path with .html)\n"
    "  --at CYCLE         draw the field at this cycle too (repeatable)\n"
    "  -- OPTIONS         coach options for the replay, as sample_coach takes them (e.g. the\n"
    "                     options the coach played with); the team name is read from the log\n"
    "  -h, --help         print this help\n";

const char* const kPrefix = "tolmo_report: ***ERROR*** ";

// The text must be a number from end to end: from_chars skips no blanks and takes no plus sign,
// "12x" stops before the end, and a value too large for a long sets an error. The caller's cycle
// is written only on success.
bool readCycle(const std::string& text, long* cycle)
{
    long value = -1;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || value < 0 || value > kMaxCycle) return false;
    *cycle = value;
    return true;
}

// "--name=value" as the name and the value; false for anything else.
bool splitValue(const std::string& arg, std::string* name, std::string* value)
{
    // rfind from position 0 tests the beginning alone, so "--" further on does not count.
    if (arg.rfind("--", 0) != 0) return false;
    // Split at the first equals sign, so "--output=a=b.html" has the value "a=b.html".
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    *name = arg.substr(0, eq);
    *value = arg.substr(eq + 1);
    return true;
}

// Writes the page next to its final path and moves it there, so that a
// failure leaves no half-written page (nor spoils an older one).
bool writePage(const std::string& path, const std::string& page, std::string* error)
{
    // The temporary file lies in the same directory as the page, so the rename at the end stays
    // within one file system and replaces an older page in a single step.
    std::string temp = path + ".XXXXXX";
    // mkstemp writes the name it chose over the X's, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        *error = "cannot write the page [" + path + "]: " + std::strerror(errno);
        return false;
    }
    temp = name.data();
    std::FILE* file = ::fdopen(fd, "wb");
    bool ok = file != nullptr;
    // Without a stream the descriptor is still ours to close; otherwise fclose below closes it.
    if (!ok) ::close(fd);
    ok = ok && std::fwrite(page.data(), 1, page.size(), file) == page.size();
    // Kept now, since fclose may change errno.
    const int write_errno = errno;
    // fclose writes out what is still buffered, so a full disk may show only here and its result
    // counts as much as that of fwrite.
    if (file != nullptr && std::fclose(file) != 0) ok = false;
    if (!ok) {
        *error = "cannot write the page [" + path + "]: " + std::strerror(write_errno != 0 ? write_errno : errno);
        std::remove(temp.c_str());
        return false;
    }
    ::chmod(temp.c_str(), 0644);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        *error = "cannot write the page [" + path + "]: " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Compares the files meant, not the spelling: "./game.html" and "game.html" are the same, and
// links are followed. The page need not exist yet. If a path cannot be resolved, the texts are
// compared.
bool samePath(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ec);
    if (ec) return a == b;
    const std::filesystem::path pb = std::filesystem::weakly_canonical(b, ec);
    if (ec) return a == b;
    return pa == pb;
}

}  // namespace

// Goes on after a mistake, so one run reports all of them, and returns false at the end.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::ostream& err)
{
    CommandLine result;
    bool ok = true;
    std::vector<std::string> logs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_value = false;
        std::string name;
        if (splitValue(arg, &name, &value)) {
            arg = name;
            has_value = true;
        }
        // Takes the value from "--at=100" or, in "--at 100", from the next argument, moving i past
        // it so that it is not read again as a log. The next argument is taken even if it begins
        // with a dash.
        const auto takeValue = [&](const char* what) {
            if (has_value) return true;
            if (i + 1 < args.size()) {
                value = args[++i];
                return true;
            }
            err << kPrefix << "option [" << arg << "] needs " << what << '\n';
            return false;
        };
        if (arg == "--") {
            // Everything after "--" goes to the coach unread, even what looks like an option of
            // this program.
            result.coach_options.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "-h" || arg == "--help") {
            result.help = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!takeValue("the page's path")) {
                ok = false;
            } else if (value.empty()) {
                err << kPrefix << "option [" << arg << "] needs the page's path, not an empty one\n";
                ok = false;
            } else {
                result.out_path = value;
            }
        } else if (arg == "--at") {
            long cycle = 0;
            if (!takeValue("a cycle")) {
                ok = false;
            } else if (!readCycle(value, &cycle)) {
                err << kPrefix << "--at [" << value << "] is no cycle: a whole number from 0 to " << kMaxCycle << '\n';
                ok = false;
            } else if (result.at_cycles.size() >= kMaxAtCycles) {
                err << kPrefix << "--at [" << value << "]: at most " << kMaxAtCycles << " cycles are drawn\n";
                ok = false;
            } else {
                result.at_cycles.push_back(cycle);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Prints the argument as it was typed, with its "=value" part, which `arg` has lost by
            // now.
            err << kPrefix << "unknown option [" << args[i] << "] (coach options go after --)\n";
            ok = false;
        } else {
            logs.push_back(arg);
        }
    }
    // Asking for help lifts the need for a log, but a faulty option still fails.
    if (!result.help) {
        if (logs.empty()) {
            err << kPrefix << "no log given\n";
            ok = false;
        } else if (logs.size() > 1) {
            err << kPrefix << "one log at a time: [" << logs[0] << "] and [" << logs[1] << "] were given\n";
            ok = false;
        } else {
            result.log_path = logs[0];
        }
    }
    if (!ok) return false;
    *line = result;
    return true;
}

// Drops a final ".gz" and then one extension: "logs/game.ocl.gz" becomes "logs/game.html".
std::string defaultOutputPath(const std::string& log_path)
{
    std::string base = log_path;
    const auto endsWith = [&base](const char* tail) {
        const std::size_t n = std::strlen(tail);
        // The path must be longer than the ending, so a file named just ".gz" keeps its name.
        return base.size() > n && base.compare(base.size() - n, n, tail) == 0;
    };
    if (endsWith(".gz")) base.resize(base.size() - 3);
    const std::size_t slash = base.find_last_of('/');
    const std::size_t dot = base.find_last_of('.');
    // Only a dot inside the file name counts. In "run.1/game" the last dot belongs to the
    // directory, so the result is "run.1/game.html".
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    // A dot that begins the name (".ocl") is no extension.
    if (dot != std::string::npos && dot > name_start) base.resize(dot);
    return base + ".html";
}

int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandLine line;
    if (!parseCommandLine(args, &line, err)) {
        err << kUsage;
        return 1;
    }
    if (line.help) {
        out << kUsage;
        return 0;
    }
    const std::string out_path = line.out_path.empty() ? defaultOutputPath(line.log_path) : line.out_path;
    // Checked before the replay, because the final rename would replace the log. It matters for a
    // log whose name already ends in .html.
    if (samePath(out_path, line.log_path)) {
        err << kPrefix << "the page [" << out_path << "] would overwrite the log: name another with -o\n";
        return 1;
    }

    ReplayOptions options;
    options.log_path = line.log_path;
    options.at_cycles = line.at_cycles;
    options.coach_options = line.coach_options;
    ReplayResult result;
    std::string error;
    if (!replayGame(options, &result, &error)) {
        err << kPrefix << error << '\n';
        return 1;
    }
    const std::string page = renderPage(result);
    if (!writePage(out_path, page, &error)) {
        err << kPrefix << error << '\n';
        return 1;
    }
    // Adding 1023 rounds up: 1025 bytes are given as 2 KiB.
    out << "tolmo_report: wrote " << out_path << " (" << (page.size() + 1023) / 1024 << " KiB; cycles "
        << std::max(0L, result.record.first_cycle) << " to " << result.record.last_cycle << ", "
        << result.record.moments.size() << " moments drawn)" << std::endl;
    return 0;
}

}  // namespace report
