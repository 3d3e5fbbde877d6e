#include "tolmo/compression/gz_compressor.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include <zlib.h>

namespace tolmo {

struct GZCompressorImpl {
    z_stream stream{};
    bool ready = false;
    std::vector<Bytef> buffer;
};

struct GZDecompressorImpl {
    z_stream stream{};
    bool ready = false;
    std::vector<Bytef> buffer;
};

namespace {

// A buffer of one or two bytes would never grow by half its size.
constexpr std::size_t MIN_BUFFER_SIZE = 16;

// zlib counts output in uInt.
constexpr std::size_t MAX_COMPRESS_BUFFER = std::numeric_limits<uInt>::max();

// Grows buf by half its size, but not beyond limit. False if it is already
// at the limit or the memory cannot be had; buf is then unchanged.
bool growBuffer(std::vector<Bytef>& buf, std::size_t limit)
{
    const std::size_t size = buf.size();
    if (size >= limit) return false;
    const std::size_t next = std::min(size + size / 2, limit);
    try {
        buf.resize(next);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool allocateBuffer(std::vector<Bytef>& buf, std::size_t size)
{
    try {
        buf.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

Bytef* inputBytes(const char* src)
{
    return reinterpret_cast<Bytef*>(const_cast<char*>(src));
}

int clampLevel(int level)
{
    return std::min(level, 9);
}

// Feeds len bytes of src through the stream with Z_SYNC_FLUSH, `step` being
// deflate or inflate, until zlib reports anything but Z_OK. A full buffer
// grows by half its size; at `limit` the run stops with `limit_result`, and
// a failed allocation stops it with Z_MEM_ERROR. The caller takes the
// output (s.total_out bytes) and resets the stream.
template <typename Step>
int runSyncFlush(z_stream& s, std::vector<Bytef>& buffer, const char* src, int len,
                 std::size_t limit, int limit_result, Step step)
{
    s.next_in = inputBytes(src);
    s.avail_in = static_cast<uInt>(len);
    s.next_out = buffer.data();
    s.avail_out = static_cast<uInt>(buffer.size());

    int result = Z_OK;
    do {
        if (s.avail_out == 0) {
            const std::size_t used = buffer.size();
            if (used >= limit) {
                return limit_result;
            }
            if (!growBuffer(buffer, limit)) {
                return Z_MEM_ERROR;
            }
            s.next_out = buffer.data() + used;
            s.avail_out = static_cast<uInt>(buffer.size() - used);
        }
        result = step(&s, Z_SYNC_FLUSH);
    } while (result == Z_OK);
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------

GZCompressor::GZCompressor(int level)
    : M_impl(std::make_unique<GZCompressorImpl>())
{
    const int lv = clampLevel(level);
    if (deflateInit(&M_impl->stream, lv) != Z_OK) return;
    M_impl->ready = true;
    deflateParams(&M_impl->stream, lv, Z_DEFAULT_STRATEGY);
}

GZCompressor::~GZCompressor()
{
    if (M_impl->ready) deflateEnd(&M_impl->stream);
}

int GZCompressor::setLevel(int level)
{
    if (!M_impl->ready) return Z_STREAM_ERROR;
    return deflateParams(&M_impl->stream, clampLevel(level), Z_DEFAULT_STRATEGY);
}

std::size_t GZCompressor::bufferSize() const
{
    return M_impl->buffer.size();
}

int GZCompressor::compress(const char* src, int len, std::string& dst)
{
    dst.clear();
    GZCompressorImpl& impl = *M_impl;
    if (!impl.ready || len < 0 || (src == nullptr && len > 0)) return Z_STREAM_ERROR;

    if (impl.buffer.empty()) {
        const std::size_t size = static_cast<std::size_t>(len * 1.01 + 12);
        if (!allocateBuffer(impl.buffer, std::max(size, MIN_BUFFER_SIZE))) return Z_MEM_ERROR;
    }

    z_stream& s = impl.stream;
    const int result = runSyncFlush(s, impl.buffer, src, len, MAX_COMPRESS_BUFFER, Z_MEM_ERROR, deflate);

    dst.assign(reinterpret_cast<const char*>(impl.buffer.data()), s.total_out);
    deflateReset(&s);
    s.next_out = impl.buffer.data();
    s.avail_out = static_cast<uInt>(impl.buffer.size());
    return result;
}

// ---------------------------------------------------------------------------

GZDecompressor::GZDecompressor()
    : M_impl(std::make_unique<GZDecompressorImpl>())
{
    M_impl->ready = (inflateInit(&M_impl->stream) == Z_OK);
}

GZDecompressor::~GZDecompressor()
{
    if (M_impl->ready) inflateEnd(&M_impl->stream);
}

std::size_t GZDecompressor::bufferSize() const
{
    return M_impl->buffer.size();
}

int GZDecompressor::decompress(const char* src, int len, std::string& dst)
{
    dst.clear();
    GZDecompressorImpl& impl = *M_impl;
    if (!impl.ready || len < 0 || (src == nullptr && len > 0)) return Z_STREAM_ERROR;

    // The buffer may hold one byte more than the limit: filling that byte
    // is how an oversized message shows itself.
    const std::size_t limit = MAX_OUTPUT_SIZE + 1;

    if (impl.buffer.empty()) {
        const std::size_t size = static_cast<std::size_t>(len) * 2;
        if (!allocateBuffer(impl.buffer, std::clamp(size, MIN_BUFFER_SIZE, limit))) return Z_MEM_ERROR;
    }

    z_stream& s = impl.stream;
    const int result = runSyncFlush(s, impl.buffer, src, len, limit, OUTPUT_TOO_LARGE, inflate);

    if (result != OUTPUT_TOO_LARGE) {
        dst.assign(reinterpret_cast<const char*>(impl.buffer.data()), s.total_out);
    }
    inflateReset(&s);
    s.next_out = impl.buffer.data();
    s.avail_out = static_cast<uInt>(impl.buffer.size());
    return result;
}

}  // namespace tolmo
