/*
 * Collects debug text and drawing records as lines in memory and writes them to a file in blocks.
 * Each line starts with the cycle, the level and a letter for its kind. Every writing method first
 * asks isEnabled(), whose flags are renewed whenever a level is switched or the file opens or
 * closes. Only writeTextV() checks the amount pending, so shapes and messages wait for a later
 * text line, flush() or close().
 */
#include "tolmo/common/logger.h"

#include <cmath>
#include <cstdarg>

#include "tolmo/common/game_time.h"
#include "tolmo/geometry/sector_2d.h"

namespace tolmo {

namespace {

constexpr std::size_t RESERVED_OUTPUT = 32768;
// Lies 8192 characters below the reserved size, which leaves room for the line that crosses it
// before the string has to grow.
constexpr std::size_t FLUSH_THRESHOLD = 0x6000;  // 24576 characters
constexpr int HEADER_BUFFER_SIZE = 32;
constexpr int RECORD_BUFFER_SIZE = 128;

// snprintf's result, bounded by what actually fits in the buffer.
int fitted(int written, int size)
{
    // snprintf returns the length it wanted, not the length it wrote. For a buffer of 128 a result
    // of 140 becomes 127, as the last place holds the terminator; an error counts as no text.
    if (written < 0) return 0;
    return written >= size ? size - 1 : written;
}

}  // namespace

LogColor::LogColor(int r, int g, int b)
    : M_name(nullptr), M_rgb()
{
    // The masks keep each part to two hex digits, so the text is always seven characters: (255,
    // 128, 0) gives #ff8000, and 256 wraps to 00.
    std::snprintf(M_rgb, sizeof(M_rgb), "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
}

Logger dlog;

Logger::Logger()
    : M_time(nullptr), M_fout(nullptr), M_flags(0), M_active_flags(0), M_pending(), M_text_buffer()
{
    M_pending.reserve(RESERVED_OUTPUT);
}

Logger::~Logger()
{
    close();
}

void Logger::setLogFlag(const GameTime* time, int level, bool on)
{
    // Keeps the pointer, not the time, so that later records read the cycle of their own moment.
    // The object must outlive the logging; with null, cycle() gives 0.
    M_time = time;
    if (on) {
        M_flags |= level;
    } else {
        M_flags &= ~level;
    }
    updateActiveFlags();
}

void Logger::open(const std::string& path)
{
    // Closing first sends pending lines to the old file. If fopen fails, M_fout stays null and the
    // flags are still renewed.
    close();
    M_fout = std::fopen(path.c_str(), "w");
    updateActiveFlags();
}

void Logger::close()
{
    if (M_fout) {
        flush();
        std::fclose(M_fout);
        M_fout = nullptr;
        updateActiveFlags();
    }
}

long Logger::cycle() const
{
    return M_time ? M_time->cycle() : 0;
}

void Logger::flush()
{
    if (M_fout && !M_pending.empty()) {
        std::fwrite(M_pending.data(), 1, M_pending.size(), M_fout);
        std::fflush(M_fout);
    }
    // Runs without a file as well, in which case the pending lines are dropped.
    M_pending.clear();
}

void Logger::clear()
{
    M_pending.clear();
}

void Logger::writeText(int level, const char* msg, ...)
{
    va_list args;
    va_start(args, msg);
    writeTextV(level, msg, args);
    va_end(args);
}

// Text longer than the buffer is cut, but the line end is added afterwards, so the record still
// ends properly. The call uses up args; a caller must not read from it again.
void Logger::writeTextV(int level, const char* msg, va_list args)
{
    if (!isEnabled(level)) return;
    const int len = fitted(std::vsnprintf(M_text_buffer, TEXT_BUFFER_SIZE, msg, args), TEXT_BUFFER_SIZE);

    char header[HEADER_BUFFER_SIZE];
    const int header_len = fitted(std::snprintf(header, sizeof(header), "%ld %d M ", cycle(), level),
                                  HEADER_BUFFER_SIZE);
    M_pending.append(header, header_len);
    M_pending.append(M_text_buffer, len);
    M_pending += '\n';

    if (M_pending.size() > FLUSH_THRESHOLD) {
        flush();
    }
}

// Expects the record to end in a space, as the formats below do, so that the colour stands apart
// as the last field.
void Logger::appendRecord(const char* record, int len, const LogColor& color)
{
    M_pending.append(record, len);
    if (const char* text = color.text()) {
        M_pending += text;
    }
    M_pending += '\n';
}

// Declares record and len in the calling scope, so it can be used once per block.
#define TOLMO_LOG_RECORD(...)                                                          \
    char record[RECORD_BUFFER_SIZE];                                                   \
    const int len = fitted(std::snprintf(record, sizeof(record), __VA_ARGS__), RECORD_BUFFER_SIZE)

void Logger::addPoint(int level, double x, double y, const LogColor& color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d p %.4f %.4f ", cycle(), level, x, y);
    appendRecord(record, len, color);
}

void Logger::addLine(int level, double x1, double y1, double x2, double y2, const LogColor& color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d l %.4f %.4f %.4f %.4f ", cycle(), level, x1, y1, x2, y2);
    appendRecord(record, len, color);
}

void Logger::addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                    double span_angle, const LogColor& color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d a %.4f %.4f %.4f %.4f %.4f ", cycle(), level, x, y, radius,
                     start_angle.degree(), span_angle);
    appendRecord(record, len, color);
}

// Here and in the shapes below, a capital kind letter means filled and a small one outlined.
void Logger::addCircle(int level, double x, double y, double radius, const LogColor& color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f ", cycle(), level, fill ? 'C' : 'c', x, y, radius);
    appendRecord(record, len, color);
}

void Logger::addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                         const LogColor& color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'T' : 't',
                     x1, y1, x2, y2, x3, y3);
    appendRecord(record, len, color);
}

void Logger::addRect(int level, double left, double top, double length, double width,
                     const LogColor& color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'R' : 'r',
                     left, top, length, width);
    appendRecord(record, len, color);
}

void Logger::addSector(int level, double x, double y, double min_r, double max_r,
                       const AngleDeg& start_angle, double span_angle, const LogColor& color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'S' : 's',
                     x, y, min_r, max_r, start_angle.degree(), span_angle);
    appendRecord(record, len, color);
}

#undef TOLMO_LOG_RECORD

// Gives the sweep from the left start to the right end, from the difference r. From -30 to 60, r
// is 90 and so is the span; from 60 to -30, r is -90 and the span 360 - 90 = 270. From 170 to
// -170, r is -340, which normalizes to 20. Equal ends give a full 360.
double Logger::sectorSpan(const Sector2D& sector)
{
    const double r = sector.angleRightEnd().degree() - sector.angleLeftStart().degree();
    const double n = std::fabs(AngleDeg::normalize(r));
    if ((0.0 < r && r < 180.0) || r < -180.0) {
        return n;
    }
    return 360.0 - n;
}

void Logger::addSector(int level, const Sector2D& sector, const LogColor& color, bool fill)
{
    if (!isEnabled(level)) return;
    addSector(level, sector.center().x, sector.center().y, sector.radiusMin(), sector.radiusMax(),
              sector.angleLeftStart(), sectorSpan(sector), color, fill);
}

// Only the numbers pass through the fixed buffer; msg is appended whole, whatever its length, and
// null leaves it out. The colour goes before the text, as in "(c #ff0000) ", because the text runs
// to the end of the line.
void Logger::addMessage(int level, double x, double y, const char* msg, const LogColor& color)
{
    if (!isEnabled(level)) return;
    char record[RECORD_BUFFER_SIZE];
    const int len = fitted(std::snprintf(record, sizeof(record), "%ld %d m %.4f %.4f ", cycle(), level, x, y),
                           RECORD_BUFFER_SIZE);
    M_pending.append(record, len);
    if (const char* text = color.text()) {
        M_pending += "(c ";
        M_pending += text;
        M_pending += ") ";
    }
    if (msg) {
        M_pending += msg;
    }
    M_pending += '\n';
}

}  // namespace tolmo
