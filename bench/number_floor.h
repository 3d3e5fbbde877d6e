// The floor that every figure of the benchmarks is compared with: reading
// the server's messages and converting every number in them with
// std::from_chars, nothing else.
#ifndef TOLMO_BENCH_NUMBER_FLOOR_H
#define TOLMO_BENCH_NUMBER_FLOOR_H

#include <string>

namespace tolmo {
namespace bench {

// Converts every number of the text (a word that begins with a digit, '-'
// or '.' after a blank or '(') with std::from_chars; returns their sum so
// that the work cannot be dropped.
double convertNumbers(const char* begin, const char* end);

// Reads a log file through one buffer of 64 KiB and converts the numbers
// of its lines; returns their sum, and sets *ok to whether the file could
// be read.
double convertLogNumbers(const std::string& path, bool* ok);

}  // namespace bench
}  // namespace tolmo

#endif
