// The debug text log: text lines and simple drawing records, each stamped
// with the current cycle and a level bit. Output is collected in memory and
// written in blocks. One process-wide instance, `dlog`.
//
// A record is produced only when a file is open, the time pointer is set and
// the level shares a bit with the enabled levels; the gate is tested before
// any formatting, so disabled logging costs one comparison.
#ifndef TOLMO_COMMON_LOGGER_H
#define TOLMO_COMMON_LOGGER_H

#include <cstdio>
#include <string>

#include "tolmo/geometry/angle_deg.h"

namespace tolmo {

class GameTime;
class Sector2D;

class Logger {
public:
    enum Level : int {
        SYSTEM = 0x1,
        SENSOR = 0x2,
        WORLD = 0x4,
        ACTION = 0x8,
        INTERCEPT = 0x10,
        KICK = 0x20,
        HOLD = 0x40,
        DRIBBLE = 0x80,
        PASS = 0x100,
        CROSS = 0x200,
        SHOOT = 0x400,
        CLEAR = 0x800,
        BLOCK = 0x1000,
        MARK = 0x2000,
        POSITIONING = 0x4000,
        ROLE = 0x8000,
        PLAN = 0x10000,
        TEAM = 0x20000,
        COMMUNICATION = 0x40000,
        ANALYZER = 0x80000,
        ACTION_CHAIN = 1 << 20,
    };

    Logger();
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Stores the time pointer (which must outlive its use), then sets or
    // clears the given bits.
    void setLogFlag(const GameTime* time, int level, bool on);

    // Opens the file for writing, truncating it; any earlier file is closed.
    // The caller checks isOpen().
    void open(const std::string& path);
    void close();
    bool isOpen() const { return M_fout != nullptr; }
    int flags() const { return M_flags; }

    bool isEnabled(int level) const
    {
        return M_fout != nullptr && M_time != nullptr && (level & M_flags) != 0;
    }

    void addText(int level, const char* msg, ...) __attribute__((format(printf, 3, 4)));

    void addPoint(int level, double x, double y, const char* color = nullptr);
    void addPoint(int level, double x, double y, int r, int g, int b);
    void addLine(int level, double x1, double y1, double x2, double y2, const char* color = nullptr);
    void addLine(int level, double x1, double y1, double x2, double y2, int r, int g, int b);
    void addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                double span_angle, const char* color = nullptr);
    void addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                double span_angle, int r, int g, int b);
    void addCircle(int level, double x, double y, double radius, const char* color = nullptr,
                   bool fill = false);
    void addCircle(int level, double x, double y, double radius, int r, int g, int b,
                   bool fill = false);
    void addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                     const char* color = nullptr, bool fill = false);
    void addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                     int r, int g, int b, bool fill = false);
    void addRect(int level, double left, double top, double length, double width,
                 const char* color = nullptr, bool fill = false);
    void addRect(int level, double left, double top, double length, double width,
                 int r, int g, int b, bool fill = false);
    void addSector(int level, double x, double y, double min_r, double max_r,
                   const AngleDeg& start_angle, double span_angle,
                   const char* color = nullptr, bool fill = false);
    void addSector(int level, double x, double y, double min_r, double max_r,
                   const AngleDeg& start_angle, double span_angle,
                   int r, int g, int b, bool fill = false);
    void addSector(int level, const Sector2D& sector, const char* color = nullptr, bool fill = false);
    void addSector(int level, const Sector2D& sector, int r, int g, int b, bool fill = false);
    void addMessage(int level, double x, double y, const char* msg, const char* color = nullptr);
    void addMessage(int level, double x, double y, const char* msg, int r, int g, int b);

    // Writes the pending output with one write and empties it.
    void flush();
    // Empties the pending output without writing it.
    void clear();

    // The span from the sector's left angle to its right angle, as drawn.
    static double sectorSpan(const Sector2D& sector);

private:
    long cycle() const;
    // Appends a formatted record and its colour, then a line end.
    void appendRecord(const char* record, int len, const char* color);
    void appendRecord(const char* record, int len, int r, int g, int b);

    const GameTime* M_time;
    std::FILE* M_fout;
    int M_flags;
};

extern Logger dlog;

}  // namespace tolmo

#endif
