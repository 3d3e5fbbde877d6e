/*
 * Appends escaped text to one file that stays open between records, so a line break inside a
 * datagram cannot start a new record.
 */
#include "tools/sim_server/transcript.h"

#include <cstdio>
#include <iostream>

namespace tolmo {
namespace sim {

bool Transcript::open(const std::string& path)
{
    M_out.open(path, std::ios::out | std::ios::trunc);
    if (!M_out.is_open()) {
        std::cerr << "***ERROR*** sim_server: cannot write the transcript [" << path << "]" << std::endl;
        return false;
    }
    return true;
}

void Transcript::record(long cycle, char tag, std::string_view text)
{
    if (!M_out.is_open()) {
        return;
    }
    M_out << cycle << ' ' << tag << ' ' << escape(text) << '\n';
    M_out.flush();
}

std::string Transcript::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and pass for
        // control bytes; they go out unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            // Doubled, so that a backslash followed by n in the text stays distinct from an
            // escaped line break.
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace sim
}  // namespace tolmo
