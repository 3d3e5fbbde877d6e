#include "bench/number_floor.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tolmo {
namespace bench {

// Aligned to a cache line: where the linker puts it otherwise depends on
// everything else in the program, and its speed with it (a shift of 16
// bytes made it some 9% faster on the short say messages).
[[gnu::aligned(64)]] double convertNumbers(const char* p, const char* end)
{
    double sum = 0.0;
    char prev = ' ';
    while (p < end) {
        const char c = *p;
        if ((prev == ' ' || prev == '(') && (('0' <= c && c <= '9') || c == '-' || c == '.')) {
            double value = 0.0;
            const std::from_chars_result r = std::from_chars(p, end, value);
            if (r.ec == std::errc()) {
                sum += value;
                p = r.ptr;
                prev = '0';
                continue;
            }
        }
        prev = c;
        ++p;
    }
    return sum;
}

double convertLogNumbers(const std::string& path, bool* ok)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    *ok = f != nullptr;
    if (f == nullptr) return 0.0;
    static char buffer[1 << 16];
    std::size_t kept = 0;  // the start of a line cut by the buffer's end
    double sum = 0.0;
    std::size_t n = 0;
    while ((n = std::fread(buffer + kept, 1, sizeof(buffer) - kept, f)) > 0) {
        const char* end = buffer + kept + n;
        const char* last_line_end = end;
        while (last_line_end != buffer && last_line_end[-1] != '\n') --last_line_end;
        if (last_line_end == buffer) last_line_end = end;  // a line longer than the buffer
        sum += convertNumbers(buffer, last_line_end);
        kept = static_cast<std::size_t>(end - last_line_end);
        std::memmove(buffer, last_line_end, kept);
    }
    sum += convertNumbers(buffer, buffer + kept);
    *ok = std::ferror(f) == 0;
    std::fclose(f);
    return sum;
}

}  // namespace bench
}  // namespace tolmo
