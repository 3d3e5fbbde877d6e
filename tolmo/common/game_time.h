// The coach's notion of time: the server cycle, and the number of view steps
// received within that cycle while the server clock stands still.
#ifndef TOLMO_COMMON_GAME_TIME_H
#define TOLMO_COMMON_GAME_TIME_H

#include <climits>
#include <ostream>

namespace tolmo {

class GameTime {
public:
    // The unset time is (-1, 0).
    GameTime() : M_cycle(-1), M_stopped(0) {}
    GameTime(long cycle, long stopped) : M_cycle(cycle), M_stopped(stopped) {}

    long cycle() const { return M_cycle; }
    long stopped() const { return M_stopped; }

    void assign(long cycle, long stopped) { M_cycle = cycle; M_stopped = stopped; }
    void setCycle(long cycle) { M_cycle = cycle; }
    void setStopped(long stopped) { M_stopped = stopped; }
    void addStopped(long n = 1) { M_stopped += n; }

    bool operator==(const GameTime& t) const { return M_cycle == t.M_cycle && M_stopped == t.M_stopped; }
    bool operator!=(const GameTime& t) const { return !(*this == t); }

private:
    long M_cycle;
    long M_stopped;
};

// Whether the count `now` comes right after `last` (a cycle or a stopped
// count); safe for any two values.
inline bool follows(long now, long last)
{
    return last < LONG_MAX && now == last + 1;
}

// Written as "[cycle, stopped]".
inline std::ostream& operator<<(std::ostream& os, const GameTime& t)
{
    return os << '[' << t.cycle() << ", " << t.stopped() << ']';
}

}  // namespace tolmo

#endif
