// Per-message zlib compression of the datagrams exchanged with the server.
// Each message is one independent zlib stream (with header) ended by a
// synchronous flush; the stream is reset after every message. Each object
// keeps its output buffer between messages and grows it by half its size
// only when a message does not fit, so once warmed up no call allocates
// unless the result string has too little capacity.
#ifndef TOLMO_COMPRESSION_GZ_COMPRESSOR_H
#define TOLMO_COMPRESSION_GZ_COMPRESSOR_H

#include <cstddef>
#include <memory>
#include <string>

namespace tolmo {

struct GZCompressorImpl;
struct GZDecompressorImpl;

class GZCompressor {
public:
    // Levels of 10 or more are taken as 9; -1 is zlib's default level.
    explicit GZCompressor(int level = 6);
    ~GZCompressor();

    GZCompressor(const GZCompressor&) = delete;
    GZCompressor& operator=(const GZCompressor&) = delete;

    // Changes the level (10 or more is taken as 9) with the default
    // strategy. Returns zlib's result (Z_OK on success).
    int setLevel(int level);

    // Compresses len bytes of src into dst as one sync-flushed zlib stream.
    // dst is emptied first; on success it holds the whole stream and the
    // result is Z_BUF_ERROR (zlib's "no further progress", the normal end).
    // If the buffer cannot grow the result is Z_MEM_ERROR and dst keeps
    // what was produced; other zlib errors are returned as they come.
    // Callers should treat an empty dst or Z_MEM_ERROR as failure.
    int compress(const char* src, int len, std::string& dst);

    // The size of the kept output buffer (0 before the first call).
    std::size_t bufferSize() const;

private:
    std::unique_ptr<GZCompressorImpl> M_impl;
};

class GZDecompressor {
public:
    // The largest output that one message may inflate to. A datagram is at
    // most 8192 bytes but could claim far more; the server's messages are a
    // few kilobytes.
    static constexpr std::size_t MAX_OUTPUT_SIZE = 1024 * 1024;

    // decompress()'s result when a message would inflate past
    // MAX_OUTPUT_SIZE. Outside zlib's own range of codes.
    static constexpr int OUTPUT_TOO_LARGE = -100;

    GZDecompressor();
    ~GZDecompressor();

    GZDecompressor(const GZDecompressor&) = delete;
    GZDecompressor& operator=(const GZDecompressor&) = delete;

    // Inflates len bytes of src into dst. dst is emptied first; on success
    // it holds every byte produced and the result is Z_BUF_ERROR (the normal
    // end) or Z_STREAM_END. Z_MEM_ERROR: the buffer could not grow, dst
    // keeps what was produced. OUTPUT_TOO_LARGE: the message was dropped,
    // dst is empty. Other zlib errors (corrupt data) leave in dst what was
    // produced before the error. The stream is reset in every case.
    int decompress(const char* src, int len, std::string& dst);

    // The size of the kept output buffer (0 before the first call).
    std::size_t bufferSize() const;

private:
    std::unique_ptr<GZDecompressorImpl> M_impl;
};

}  // namespace tolmo

#endif
