// What the fuzz targets share: the input cut into lines, and the
// process-wide parameters put back before each input so that every input is
// read from the same state and a finding replays alone. fuzz_support.cpp,
// linked into every target, silences the library's output streams before
// the first input (the error lines that bad input brings would cost more
// than the reading itself); set TOLMO_FUZZ_VERBOSE to see them when
// replaying one input.
#ifndef TOLMO_FUZZ_FUZZ_SUPPORT_H
#define TOLMO_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace fuzz {

// The input as one text (a NUL inside stays: readers must stop at it).
inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A copy of the text in a buffer of exactly its size and its NUL, so that
// AddressSanitizer sees a read past the end (a std::string may have room
// beyond its NUL).
inline std::unique_ptr<char[]> exact(const std::string& s)
{
    std::unique_ptr<char[]> buf(new char[s.size() + 1]);
    std::memcpy(buf.get(), s.c_str(), s.size() + 1);
    return buf;
}

// The input cut at each '\n'; the last piece may be empty.
inline std::vector<std::string> lines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Every process-wide parameter at its default, the debug log closed.
inline void resetParameters()
{
    dlog.close();
    dlog.setLogFlag(nullptr, -1, false);
    ServerParam::instance().setDefaultParam();
    PlayerParam::instance().setDefaultParam();
    PlayerTypeSet::instance().clear();
    PlayerTypeSet::instance().resetDefaultType();
}

// A file of this process, for the readers that take a path: each input is
// written as the whole file. It lives in TMPDIR when that is set, else in
// memory (/dev/shm) where there is one, since a disk file costs more than
// most inputs' reading. Removed when the process ends.
class InputFile {
public:
    explicit InputFile(const char* suffix)
    {
        const char* dir = std::getenv("TMPDIR");
        std::string folder = dir && *dir ? dir : "/tmp";
        if (!(dir && *dir) && access("/dev/shm", W_OK) == 0) folder = "/dev/shm";
        M_path = folder + "/tolmo_fuzz_" + std::to_string(getpid()) + suffix;
    }
    ~InputFile() { std::remove(M_path.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Writes the input; returns the file's path.
    const char* write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* f = std::fopen(M_path.c_str(), "wb");
        if (!f) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
        return M_path.c_str();
    }

private:
    std::string M_path;
};

}  // namespace fuzz
}  // namespace tolmo

#endif
