/*
 * Packs and unpacks datagrams with zlib, through one compressor and one decompressor that live as
 * long as the codec; both directions return false with an empty output on failure.
 */
#include "tools/sim_server/datagram_codec.h"

#include <zlib.h>

#include "tolmo/compression/gz_compressor.h"

namespace tolmo {
namespace sim {

struct DatagramCodec::Impl {
    explicit Impl(int level) : compressor(level) {}
    GZCompressor compressor;
    GZDecompressor decompressor;
};

DatagramCodec::DatagramCodec(int level) : M_impl(std::make_unique<Impl>(level)) {}

// Defaulted here, where Impl is complete, because a unique_ptr cannot delete an incomplete type.
DatagramCodec::~DatagramCodec() = default;

bool DatagramCodec::deflate(std::string_view plain, std::string* out)
{
    const int result = M_impl->compressor.compress(plain.data(), static_cast<int>(plain.size()), *out);
    // zlib reports "no further progress" (Z_BUF_ERROR) at the normal end.
    if ((result != Z_OK && result != Z_BUF_ERROR) || out->empty()) {
        out->clear();
        return false;
    }
    return true;
}

bool DatagramCodec::inflate(std::string_view packed, std::string* out)
{
    if (packed.empty()) {
        out->clear();
        return false;
    }
    const int result = M_impl->decompressor.decompress(packed.data(), static_cast<int>(packed.size()), *out);
    const bool ok = result == Z_OK || result == Z_BUF_ERROR || result == Z_STREAM_END;
    // An accepted result code is not enough: empty output, or output longer than MAX_INFLATED,
    // also counts as failure and is cleared.
    if (!ok || out->empty() || out->size() > MAX_INFLATED) {
        out->clear();
        return false;
    }
    return true;
}

}  // namespace sim
}  // namespace tolmo
