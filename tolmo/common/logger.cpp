#include "tolmo/common/logger.h"

#include <cmath>
#include <cstdarg>

#include "tolmo/common/game_time.h"
#include "tolmo/geometry/sector_2d.h"

namespace tolmo {

namespace {

constexpr std::size_t kReservedOutput = 32768;
constexpr std::size_t kFlushThreshold = 0x6000;  // 24576 characters
constexpr int kTextBufferSize = 2048;
constexpr int kHeaderBufferSize = 32;
constexpr int kRecordBufferSize = 128;

// Defined before `dlog`, so it outlives the logger's final flush.
std::string g_pending;
char g_text_buffer[kTextBufferSize];

// snprintf's result, bounded by what actually fits in the buffer.
int fitted(int written, int size)
{
    if (written < 0) return 0;
    return written >= size ? size - 1 : written;
}

}  // namespace

Logger dlog;

Logger::Logger()
    : M_time(nullptr), M_fout(nullptr), M_flags(0)
{
    g_pending.reserve(kReservedOutput);
}

Logger::~Logger()
{
    close();
}

void Logger::setLogFlag(const GameTime* time, int level, bool on)
{
    M_time = time;
    if (on) {
        M_flags |= level;
    } else {
        M_flags &= ~level;
    }
}

void Logger::open(const std::string& path)
{
    close();
    M_fout = std::fopen(path.c_str(), "w");
}

void Logger::close()
{
    if (M_fout) {
        flush();
        std::fclose(M_fout);
        M_fout = nullptr;
    }
}

long Logger::cycle() const
{
    return M_time ? M_time->cycle() : 0;
}

void Logger::flush()
{
    if (M_fout && !g_pending.empty()) {
        std::fwrite(g_pending.data(), 1, g_pending.size(), M_fout);
        std::fflush(M_fout);
    }
    g_pending.clear();
}

void Logger::clear()
{
    g_pending.clear();
}

void Logger::addText(int level, const char* msg, ...)
{
    if (!isEnabled(level)) return;

    va_list args;
    va_start(args, msg);
    const int len = fitted(std::vsnprintf(g_text_buffer, kTextBufferSize, msg, args), kTextBufferSize);
    va_end(args);

    char header[kHeaderBufferSize];
    const int header_len = fitted(std::snprintf(header, sizeof(header), "%ld %d M ", cycle(), level),
                                  kHeaderBufferSize);
    g_pending.append(header, header_len);
    g_pending.append(g_text_buffer, len);
    g_pending += '\n';

    if (g_pending.size() > kFlushThreshold) {
        flush();
    }
}

void Logger::appendRecord(const char* record, int len, const char* color)
{
    g_pending.append(record, len);
    if (color) {
        g_pending += color;
    }
    g_pending += '\n';
}

void Logger::appendRecord(const char* record, int len, int r, int g, int b)
{
    // The colour takes the place of the record's trailing blank.
    if (len > 0 && record[len - 1] == ' ') {
        --len;
    }
    g_pending.append(record, len);
    char color[16];
    const int color_len = fitted(std::snprintf(color, sizeof(color), " #%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff),
                                 sizeof(color));
    g_pending.append(color, color_len);
    g_pending += '\n';
}

#define TOLMO_LOG_RECORD(...)                                                          \
    char record[kRecordBufferSize];                                                    \
    const int len = fitted(std::snprintf(record, sizeof(record), __VA_ARGS__), kRecordBufferSize)

void Logger::addPoint(int level, double x, double y, const char* color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d p %.4f %.4f ", cycle(), level, x, y);
    appendRecord(record, len, color);
}

void Logger::addPoint(int level, double x, double y, int r, int g, int b)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d p %.4f %.4f ", cycle(), level, x, y);
    appendRecord(record, len, r, g, b);
}

void Logger::addLine(int level, double x1, double y1, double x2, double y2, const char* color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d l %.4f %.4f %.4f %.4f ", cycle(), level, x1, y1, x2, y2);
    appendRecord(record, len, color);
}

void Logger::addLine(int level, double x1, double y1, double x2, double y2, int r, int g, int b)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d l %.4f %.4f %.4f %.4f ", cycle(), level, x1, y1, x2, y2);
    appendRecord(record, len, r, g, b);
}

void Logger::addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                    double span_angle, const char* color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d a %.4f %.4f %.4f %.4f %.4f ", cycle(), level, x, y, radius,
                     start_angle.degree(), span_angle);
    appendRecord(record, len, color);
}

void Logger::addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                    double span_angle, int r, int g, int b)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d a %.4f %.4f %.4f %.4f %.4f ", cycle(), level, x, y, radius,
                     start_angle.degree(), span_angle);
    appendRecord(record, len, r, g, b);
}

void Logger::addCircle(int level, double x, double y, double radius, const char* color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f ", cycle(), level, fill ? 'C' : 'c', x, y, radius);
    appendRecord(record, len, color);
}

void Logger::addCircle(int level, double x, double y, double radius, int r, int g, int b, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f ", cycle(), level, fill ? 'C' : 'c', x, y, radius);
    appendRecord(record, len, r, g, b);
}

void Logger::addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                         const char* color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'T' : 't',
                     x1, y1, x2, y2, x3, y3);
    appendRecord(record, len, color);
}

void Logger::addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                         int r, int g, int b, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'T' : 't',
                     x1, y1, x2, y2, x3, y3);
    appendRecord(record, len, r, g, b);
}

void Logger::addRect(int level, double left, double top, double length, double width,
                     const char* color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'R' : 'r',
                     left, top, length, width);
    appendRecord(record, len, color);
}

void Logger::addRect(int level, double left, double top, double length, double width,
                     int r, int g, int b, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'R' : 'r',
                     left, top, length, width);
    appendRecord(record, len, r, g, b);
}

void Logger::addSector(int level, double x, double y, double min_r, double max_r,
                       const AngleDeg& start_angle, double span_angle, const char* color, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'S' : 's',
                     x, y, min_r, max_r, start_angle.degree(), span_angle);
    appendRecord(record, len, color);
}

void Logger::addSector(int level, double x, double y, double min_r, double max_r,
                       const AngleDeg& start_angle, double span_angle, int r, int g, int b, bool fill)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d %c %.4f %.4f %.4f %.4f %.4f %.4f ", cycle(), level, fill ? 'S' : 's',
                     x, y, min_r, max_r, start_angle.degree(), span_angle);
    appendRecord(record, len, r, g, b);
}

double Logger::sectorSpan(const Sector2D& sector)
{
    const double r = sector.angleRightEnd().degree() - sector.angleLeftStart().degree();
    const double n = std::fabs(AngleDeg::normalize(r));
    if ((0.0 < r && r < 180.0) || r < -180.0) {
        return n;
    }
    return 360.0 - n;
}

void Logger::addSector(int level, const Sector2D& sector, const char* color, bool fill)
{
    if (!isEnabled(level)) return;
    addSector(level, sector.center().x, sector.center().y, sector.radiusMin(), sector.radiusMax(),
              sector.angleLeftStart(), sectorSpan(sector), color, fill);
}

void Logger::addSector(int level, const Sector2D& sector, int r, int g, int b, bool fill)
{
    if (!isEnabled(level)) return;
    addSector(level, sector.center().x, sector.center().y, sector.radiusMin(), sector.radiusMax(),
              sector.angleLeftStart(), sectorSpan(sector), r, g, b, fill);
}

void Logger::addMessage(int level, double x, double y, const char* msg, const char* color)
{
    if (!isEnabled(level)) return;
    TOLMO_LOG_RECORD("%ld %d m %.4f %.4f ", cycle(), level, x, y);
    g_pending.append(record, len);
    if (color) {
        g_pending += "(c ";
        g_pending += color;
        g_pending += ") ";
    }
    if (msg) {
        g_pending += msg;
    }
    g_pending += '\n';
}

void Logger::addMessage(int level, double x, double y, const char* msg, int r, int g, int b)
{
    if (!isEnabled(level)) return;
    char color[8];
    std::snprintf(color, sizeof(color), "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
    addMessage(level, x, y, msg, color);
}

#undef TOLMO_LOG_RECORD

}  // namespace tolmo
