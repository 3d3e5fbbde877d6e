// The debug text log: text lines and simple drawing records, each stamped
// with the current cycle and a level bit. Output is collected in memory and
// written in blocks. One process-wide instance, `dlog`.
//
// A record is produced only when a file is open, the time pointer is set and
// the level shares a bit with the enabled levels; the gate is tested before
// any formatting, so disabled logging costs one comparison.
#ifndef TOLMO_COMMON_LOGGER_H
#define TOLMO_COMMON_LOGGER_H

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tolmo/geometry/angle_deg.h"

namespace tolmo {

class GameTime;
class Sector2D;

// The colour of a drawing record: a name such as "red" (null for none) or
// red, green and blue, written "#rrggbb". A name is not copied and must
// outlive the call it is given to.
class LogColor {
public:
    // Implicit, so that a name or null can be passed where a colour goes.
    LogColor(const char* name = nullptr) : M_name(name), M_rgb() {}
    // Each component is taken modulo 256.
    LogColor(int r, int g, int b);

    // The text written for the colour; null for none.
    const char* text() const { return M_name != nullptr ? M_name : (M_rgb[0] != '\0' ? M_rgb : nullptr); }

private:
    const char* M_name;
    char M_rgb[8];
};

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

    // Built with TOLMO_NO_DEBUG_LOG, no level is ever on: every check is a
    // constant and the calls behind it are compiled out (a build for
    // measuring what the calls cost when the levels are off).
    bool isEnabled(int level) const
    {
#ifdef TOLMO_NO_DEBUG_LOG
        (void)level;
        return false;
#else
        return (level & M_active_flags) != 0;
#endif
    }

    // A line of text, printf-style. With the level off a call costs one
    // test where the compiler allows it (g++): the check is inlined and the
    // arguments are passed on only for a line that is written.
#if defined(__GNUC__) && !defined(__clang__)
    __attribute__((always_inline, format(printf, 3, 4))) inline void addText(int level, const char* msg, ...)
    {
        if (isEnabled(level)) writeText(level, msg, __builtin_va_arg_pack());
    }
#else
    inline void addText(int level, const char* msg, ...) __attribute__((format(printf, 3, 4)))
    {
        if (!isEnabled(level)) return;
        va_list args;
        va_start(args, msg);
        writeTextV(level, msg, args);
        va_end(args);
    }
#endif

    // Drawing records. Each takes its colour as a name (null for none) or,
    // through the overload beside it, as red, green and blue.
    void addPoint(int level, double x, double y, const LogColor& color = LogColor());
    void addPoint(int level, double x, double y, int r, int g, int b)
    {
        addPoint(level, x, y, LogColor(r, g, b));
    }
    void addLine(int level, double x1, double y1, double x2, double y2,
                 const LogColor& color = LogColor());
    void addLine(int level, double x1, double y1, double x2, double y2, int r, int g, int b)
    {
        addLine(level, x1, y1, x2, y2, LogColor(r, g, b));
    }
    void addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                double span_angle, const LogColor& color = LogColor());
    void addArc(int level, double x, double y, double radius, const AngleDeg& start_angle,
                double span_angle, int r, int g, int b)
    {
        addArc(level, x, y, radius, start_angle, span_angle, LogColor(r, g, b));
    }
    void addCircle(int level, double x, double y, double radius, const LogColor& color = LogColor(),
                   bool fill = false);
    void addCircle(int level, double x, double y, double radius, int r, int g, int b,
                   bool fill = false)
    {
        addCircle(level, x, y, radius, LogColor(r, g, b), fill);
    }
    void addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                     const LogColor& color = LogColor(), bool fill = false);
    void addTriangle(int level, double x1, double y1, double x2, double y2, double x3, double y3,
                     int r, int g, int b, bool fill = false)
    {
        addTriangle(level, x1, y1, x2, y2, x3, y3, LogColor(r, g, b), fill);
    }
    void addRect(int level, double left, double top, double length, double width,
                 const LogColor& color = LogColor(), bool fill = false);
    void addRect(int level, double left, double top, double length, double width,
                 int r, int g, int b, bool fill = false)
    {
        addRect(level, left, top, length, width, LogColor(r, g, b), fill);
    }
    void addSector(int level, double x, double y, double min_r, double max_r,
                   const AngleDeg& start_angle, double span_angle,
                   const LogColor& color = LogColor(), bool fill = false);
    void addSector(int level, double x, double y, double min_r, double max_r,
                   const AngleDeg& start_angle, double span_angle,
                   int r, int g, int b, bool fill = false)
    {
        addSector(level, x, y, min_r, max_r, start_angle, span_angle, LogColor(r, g, b), fill);
    }
    void addSector(int level, const Sector2D& sector, const LogColor& color = LogColor(),
                   bool fill = false);
    void addSector(int level, const Sector2D& sector, int r, int g, int b, bool fill = false)
    {
        addSector(level, sector, LogColor(r, g, b), fill);
    }
    void addMessage(int level, double x, double y, const char* msg, const LogColor& color = LogColor());
    void addMessage(int level, double x, double y, const char* msg, int r, int g, int b)
    {
        addMessage(level, x, y, msg, LogColor(r, g, b));
    }

    // Writes the pending output with one write and empties it.
    void flush();
    // Empties the pending output without writing it.
    void clear();

    // The span from the sector's left angle to its right angle, as drawn.
    static double sectorSpan(const Sector2D& sector);

private:
    // The rest of addText, after its check of the level.
    void writeText(int level, const char* msg, ...) __attribute__((format(printf, 3, 4)));
    void writeTextV(int level, const char* msg, va_list args) __attribute__((format(printf, 3, 0)));

    static constexpr int TEXT_BUFFER_SIZE = 2048;

    long cycle() const;
    // Appends a formatted record and its colour, then a line end.
    void appendRecord(const char* record, int len, const LogColor& color);

    // M_flags while there is a file and a clock to stamp lines with, else
    // 0: the one word a level check reads.
    void updateActiveFlags() { M_active_flags = (M_fout != nullptr && M_time != nullptr) ? M_flags : 0; }

    const GameTime* M_time;
    std::FILE* M_fout;
    int M_flags;
    int M_active_flags;
    // What is waiting to be written, and the scratch space into which text
    // lines are formatted. Each logger has its own.
    std::string M_pending;
    char M_text_buffer[TEXT_BUFFER_SIZE];
};

extern Logger dlog;

}  // namespace tolmo

#endif
