// Random texts for the tests that feed a reader garbage: each is 0 to
// max_length characters drawn from an alphabet, and a seed always gives the
// same texts, so that a failing one can be seen again.
#ifndef TOLMO_TESTS_SUPPORT_RANDOM_TEXT_H
#define TOLMO_TESTS_SUPPORT_RANDOM_TEXT_H

#include <cstdint>
#include <random>
#include <string>

namespace tolmo {
namespace test {

class RandomText {
public:
    // REQUIRES: alphabet is not empty, max_length >= 0.
    RandomText(std::string alphabet, int max_length, std::uint32_t seed)
        : M_alphabet(std::move(alphabet)),
          M_rng(seed),
          M_pick(0, M_alphabet.size() - 1),
          M_length(0, max_length)
    {
    }

    // The next text: its length first, then its characters.
    std::string next()
    {
        std::string text;
        for (int n = M_length(M_rng); n > 0; --n) {
            text += M_alphabet[M_pick(M_rng)];
        }
        return text;
    }

private:
    std::string M_alphabet;
    std::mt19937 M_rng;
    std::uniform_int_distribution<std::size_t> M_pick;
    std::uniform_int_distribution<int> M_length;
};

}  // namespace test
}  // namespace tolmo

#endif
