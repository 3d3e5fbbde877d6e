// The simulated server's one source of randomness: the motion noise and the
// scripted players' choices. A run is reproducible from its seed: the
// generator is the standard 32-bit Mersenne Twister, whose output the C++
// standard fixes, and the conversion to doubles is done here, not by the
// library's distributions (which differ between standard libraries).
#ifndef TOLMO_SIM_SERVER_SIM_RANDOM_H
#define TOLMO_SIM_SERVER_SIM_RANDOM_H

#include <cstdint>
#include <random>

namespace tolmo {
namespace sim {

class Rng {
public:
    explicit Rng(std::uint32_t seed) : M_gen(seed) {}

    // A double in [0, 1) with 53 random bits.
    double unit()
    {
        const std::uint64_t a = M_gen() >> 5;  // 27 bits
        const std::uint64_t b = M_gen() >> 6;  // 26 bits
        return static_cast<double>((a << 26) | b) * (1.0 / 9007199254740992.0);
    }

    // A double in [lo, hi); lo when the range is empty.
    double uniform(double lo, double hi) { return hi > lo ? lo + (hi - lo) * unit() : lo; }

    // True with probability p.
    bool chance(double p) { return unit() < p; }

    // An integer in [0, n); 0 when n < 1.
    int below(int n) { return n > 1 ? static_cast<int>(unit() * n) : 0; }

private:
    std::mt19937 M_gen;
};

}  // namespace sim
}  // namespace tolmo

#endif
