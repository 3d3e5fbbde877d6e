// Compression of single datagrams as the server does it once a client has
// asked for it: every datagram is one zlib stream (with header) ended by a
// synchronous flush, never by a stream end. Both directions reset their zlib
// stream after each datagram, so datagrams can be read independently. The
// library's compressor and decompressor do the work.
#ifndef TOLMO_SIM_SERVER_DATAGRAM_CODEC_H
#define TOLMO_SIM_SERVER_DATAGRAM_CODEC_H

#include <memory>
#include <string>
#include <string_view>

namespace tolmo {
namespace sim {

class DatagramCodec {
public:
    // The largest text that `inflate` produces; longer output is refused.
    static constexpr std::size_t MAX_INFLATED = 65536;

    // REQUIRES: 1 <= level <= 9.
    explicit DatagramCodec(int level);
    ~DatagramCodec();
    DatagramCodec(const DatagramCodec&) = delete;
    DatagramCodec& operator=(const DatagramCodec&) = delete;

    // Compresses `plain` into `out`. Returns false (out empty) on failure.
    [[nodiscard]] bool deflate(std::string_view plain, std::string* out);
    // Decompresses one datagram into `out`. Returns false (out empty) when the
    // bytes are not a zlib stream, are corrupt, or inflate to more than
    // MAX_INFLATED bytes.
    [[nodiscard]] bool inflate(std::string_view packed, std::string* out);

private:
    struct Impl;
    std::unique_ptr<Impl> M_impl;
};

}  // namespace sim
}  // namespace tolmo

#endif
