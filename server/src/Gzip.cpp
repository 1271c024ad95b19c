/*
 * Turns bytes into a gzip stream and back, in memory, with zlib. Compression is a single deflate
 * call into a buffer sized for the worst case, while decompression goes through a fixed 64 kB
 * buffer and checks the limit before keeping each piece. The two share only the window setting and
 * keep no state between calls.
 */
#include "Gzip.h"

#include <zlib.h>

namespace {
// To zlib, 15 is the largest window (32 kB) and the added 16 selects the gzip wrapper instead of
// zlib's own.
constexpr int GZIP_WINDOW = 15 + 16;
}

std::string Gzip::compress(const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool Gzip::decompress(const std::string& gzip, std::size_t limit, std::string& out, std::string& reason,
                      bool& overLimit) {
    overLimit = false;
    out.clear();
    z_stream stream{};
    if (inflateInit2(&stream, GZIP_WINDOW) != Z_OK) {
        reason = "zlib would not start";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = uInt(gzip.size());
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // Checked before the append, so out never exceeds limit: with limit 100000, a first piece
        // of 65536 is kept and a second full one (131072) stops here.
        if (out.size() + produced > limit) {
            overLimit = true;
            reason = "over " + std::to_string(limit) + " bytes once decompressed";
            inflateEnd(&stream);
            return false;
        }
        out.append(buffer, produced);
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        reason = "not a whole gzip stream";
        return false;
    }
    return true;
}
