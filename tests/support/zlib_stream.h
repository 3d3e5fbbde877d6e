// zlib used directly, the way the server uses it: one stream per message,
// sync-flushed. For checking what the client sends and making what it
// receives.
#ifndef TOLMO_TESTS_SUPPORT_ZLIB_STREAM_H
#define TOLMO_TESTS_SUPPORT_ZLIB_STREAM_H

#include <string>

#include <zlib.h>

namespace tolmo {
namespace testing_support {

// Inflates one message with a sync flush. True when the bytes are one
// whole zlib stream (all input used); out receives what was inflated.
inline bool inflateMessage(const std::string& data, std::string* out)
{
    out->clear();
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    unsigned char buf[4096];
    int result = Z_OK;
    do {
        s.next_out = buf;
        s.avail_out = sizeof(buf);
        result = inflate(&s, Z_SYNC_FLUSH);
        out->append(reinterpret_cast<char*>(buf), sizeof(buf) - s.avail_out);
    } while (result == Z_OK && (s.avail_in > 0 || s.avail_out == 0));
    const bool whole = (result == Z_OK || result == Z_BUF_ERROR || result == Z_STREAM_END)
        && s.avail_in == 0 && !out->empty();
    inflateEnd(&s);
    return whole;
}

// The inflated bytes, or "<inflate error>" if the stream is not whole.
inline std::string inflateMessage(const std::string& data)
{
    std::string out;
    return inflateMessage(data, &out) ? out : "<inflate error>";
}

inline std::string deflateMessage(const std::string& bytes, int level = 6)
{
    z_stream s{};
    if (deflateInit(&s, level) != Z_OK) return std::string();
    std::string out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_SYNC_FLUSH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The text with its terminating NUL, as one datagram carries it.
inline std::string withNul(const std::string& text)
{
    return std::string(text.c_str(), text.size() + 1);
}

}  // namespace testing_support
}  // namespace tolmo

#endif
