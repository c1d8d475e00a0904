/*
 * Packs a style sheet into one zlib stream at the best compression level, and unpacks such a
 * stream in 16 KB steps. Unpacking stops as soon as the output would pass the caller's cap.
 */
#include "base/SkinData.h"

#include <zlib.h>

namespace tw {

std::string CompressSkin(std::string_view styleSheet) {
    // compressBound gives the worst-case output size, so one compress2 call has room. Afterwards
    // size holds the bytes actually written.
    uLongf size = compressBound(static_cast<uLong>(styleSheet.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(styleSheet.data()),
                  static_cast<uLong>(styleSheet.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::optional<std::string> InflateSkin(std::string_view data, std::size_t cap) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    // The loop goes on only while inflate reports progress with Z_OK. Any other code, including
    // the forced Z_MEM_ERROR below, ends it.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - zs.avail_out;
        // The check comes before appending, so the output never passes cap. With cap 20000, the
        // second full 16384-byte chunk would reach 32768 and stops the loop.
        if (out.size() + produced > cap) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, produced);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break; // truncated stream
    }
    inflateEnd(&zs);
    // Only a stream inflated to its end is accepted. Truncated or damaged data, or passing the
    // cap, gives nullopt.
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace tw
