/*
 * Encodes a Raster of 0xRRGGBB pixels as an 8-bit RGB PNG in memory, and writes it to a file.
 * encodePng builds the unfiltered scanlines, deflates them with zlib and wraps them in IHDR, IDAT
 * and IEND chunks. It returns an empty vector on bad dimensions or a failed compression, and
 * writePng treats that empty result as failure.
 */
#include "display/PngWriter.h"

#include "shell/files/AtomicWrite.h"

#include <zlib.h>

#include <string_view>

namespace nephow::display {

namespace {

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The CRC covers the four type bytes and the data, but not the length written before them.
void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    putBig32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    putBig32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> encodePng(const Raster& raster) {
    // The pixel count must equal width times height; otherwise nothing is encoded.
    if (raster.width <= 0 || raster.height <= 0 ||
        raster.pixels.size() !=
            static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height))
        return {};
    const std::size_t stride = 1 + 3 * static_cast<std::size_t>(raster.width);
    std::vector<std::uint8_t> filtered(stride * static_cast<std::size_t>(raster.height));
    for (int y = 0; y < raster.height; ++y) {
        std::uint8_t* row = filtered.data() + static_cast<std::size_t>(y) * stride;
        // Each scanline starts with its filter-type byte, which makes a row 1 + 3*width bytes
        // long.
        row[0] = 0; // filter type None
        for (int x = 0; x < raster.width; ++x) {
            const std::uint32_t c = raster.at(x, y);
            row[1 + 3 * x] = static_cast<std::uint8_t>(c >> 16);
            row[2 + 3 * x] = static_cast<std::uint8_t>(c >> 8);
            row[3 + 3 * x] = static_cast<std::uint8_t>(c);
        }
    }
    // compressBound gives a buffer large enough for any input of this size. compress2 then shrinks
    // packedSize to the bytes actually used, and only those go into IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 6) !=
        Z_OK)
        return {};

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    putBig32(ihdr, static_cast<std::uint32_t>(raster.width));
    putBig32(ihdr, static_cast<std::uint32_t>(raster.height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", ihdr.data(), ihdr.size());
    chunk(out, "IDAT", packed.data(), packedSize);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

bool writePng(const Raster& raster, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePng(raster);
    if (bytes.empty()) return false;
    // The PNG bytes go through writeFileAtomically, and its result is returned as this call's
    // result.
    return shell::files::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace nephow::display
