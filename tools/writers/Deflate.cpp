/*
 * Runs each input through zlib in one call at level 6, into a buffer sized beforehand for the
 * worst case and cut to the real length afterwards.
 */
#include "tools/writers/Deflate.h"

#include <zlib.h>

namespace tools {

std::string ZlibCompress(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, 0);
    // size goes in as the buffer's capacity and comes back as the compressed length.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

std::string RawDeflate(const std::string& data)
{
    z_stream z = {};
    // Negative window bits make zlib leave out its header and checksum.
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace tools
