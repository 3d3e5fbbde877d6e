#include "tools/sim_server/datagram_codec.h"

#include <zlib.h>

#include <iostream>

namespace tolmo {
namespace sim {

namespace {

constexpr std::size_t CHUNK = 4096;

Bytef* inputBytes(std::string_view bytes)
{
    // zlib does not write through next_in; its type merely predates const.
    return const_cast<Bytef*>(reinterpret_cast<const Bytef*>(bytes.data()));
}

}  // namespace

struct DatagramCodec::Impl {
    z_stream deflater{};
    z_stream inflater{};
    bool deflater_ready = false;
    bool inflater_ready = false;
};

DatagramCodec::DatagramCodec(int level) : M_impl(std::make_unique<Impl>())
{
    M_impl->deflater_ready = deflateInit(&M_impl->deflater, level) == Z_OK;
    M_impl->inflater_ready = inflateInit(&M_impl->inflater) == Z_OK;
    if (!isReady()) {
        std::cerr << "***ERROR*** sim_server: zlib could not be initialised" << std::endl;
    }
}

DatagramCodec::~DatagramCodec()
{
    if (M_impl->deflater_ready) {
        deflateEnd(&M_impl->deflater);
    }
    if (M_impl->inflater_ready) {
        inflateEnd(&M_impl->inflater);
    }
}

bool DatagramCodec::isReady() const
{
    return M_impl->deflater_ready && M_impl->inflater_ready;
}

bool DatagramCodec::deflate(std::string_view plain, std::string* out)
{
    out->clear();
    if (!M_impl->deflater_ready) {
        return false;
    }
    z_stream& z = M_impl->deflater;
    z.next_in = inputBytes(plain);
    z.avail_in = static_cast<uInt>(plain.size());
    unsigned char buffer[CHUNK];
    bool ok = true;
    do {
        z.next_out = buffer;
        z.avail_out = CHUNK;
        const int result = ::deflate(&z, Z_SYNC_FLUSH);
        if (result != Z_OK && result != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        out->append(reinterpret_cast<const char*>(buffer), CHUNK - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
    deflateReset(&z);
    if (!ok || out->empty()) {
        out->clear();
        return false;
    }
    return true;
}

bool DatagramCodec::inflate(std::string_view packed, std::string* out)
{
    out->clear();
    if (!M_impl->inflater_ready || packed.empty()) {
        return false;
    }
    z_stream& z = M_impl->inflater;
    z.next_in = inputBytes(packed);
    z.avail_in = static_cast<uInt>(packed.size());
    unsigned char buffer[CHUNK];
    bool ok = true;
    for (;;) {
        z.next_out = buffer;
        z.avail_out = CHUNK;
        const int result = ::inflate(&z, Z_SYNC_FLUSH);
        out->append(reinterpret_cast<const char*>(buffer), CHUNK - z.avail_out);
        if (out->size() > MAX_INFLATED) {
            ok = false;
            break;
        }
        if (result == Z_STREAM_END) {
            break;
        }
        if (result == Z_BUF_ERROR && z.avail_in == 0) {
            break;  // all input used; a sync-flushed stream simply stops here
        }
        if (result != Z_OK) {
            ok = false;
            break;
        }
        if (z.avail_in == 0 && z.avail_out != 0) {
            break;
        }
    }
    inflateReset(&z);
    if (!ok || out->empty()) {
        out->clear();
        return false;
    }
    return true;
}

}  // namespace sim
}  // namespace tolmo
