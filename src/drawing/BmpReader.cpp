/*
 * Decodes an in-memory bitmap file into a BmpImage whose colours run row by row, top row first.
 * readBmp clears the output, runs decode and turns a failed allocation into the no-memory code. It
 * clears the output again on any result but 1, so a caller never sees a half-filled image. decode
 * reads the file header, then either the 12-byte core header or an info header of at least 40
 * bytes. It checks each count and offset against the span's length before reading, builds the
 * colour table for depths up to 8 and then expands every row into colours.
 */
#include "drawing/BmpReader.h"

#include "platform/ErrorCodes.h"

#include <array>
#include <new>

namespace nephow::drawing {

namespace {

using platform::Colour;

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12; // the old header with 16-bit sizes and 3-byte colour entries
constexpr std::uint32_t kInfoHeader = 40;

// Little-endian reads. The caller must already have checked that the last byte read, at + 1 or at
// + 3, lies inside b.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// The four bytes are reinterpreted as signed, so a stored top-down height comes out negative.
std::int32_t s32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(u32(b, at));
}

int decode(std::span<const std::uint8_t> b, BmpImage& out) {
    const std::size_t size = b.size();
    // Four bytes past the file header are required so that the header-size field at offset 14 can
    // be read.
    if (size < kFileHeader + 4 || b[0] != 'B' || b[1] != 'M') return platform::kErrUnsuitable;
    const std::uint32_t dataOffset = u32(b, 10);
    const std::uint32_t headerSize = u32(b, kFileHeader);
    if (headerSize != kCoreHeader && headerSize < kInfoHeader) return platform::kErrUnsuitable;
    // The check is written as size - kFileHeader so that kFileHeader + headerSize cannot overflow.
    // size is at least 18 here, so the subtraction cannot wrap.
    if (headerSize > size - kFileHeader) return platform::kErrUnsuitable;

    const std::size_t h = kFileHeader;
    long long width = 0, height = 0;
    unsigned bits = 0, planes = 0;
    std::uint32_t compression = 0, coloursUsed = 0;
    if (headerSize == kCoreHeader) {
        width = u16(b, h + 4);
        height = u16(b, h + 6);
        planes = u16(b, h + 8);
        bits = u16(b, h + 10);
    } else {
        width = s32(b, h + 4);
        height = s32(b, h + 8);
        planes = u16(b, h + 12);
        bits = u16(b, h + 14);
        compression = u32(b, h + 16);
        // Offsets 16 and 32 lie inside the 40 bytes the check above guarantees. A colours-used
        // count of 0 stands for a full table.
        coloursUsed = u32(b, h + 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (planes != 1 || width <= 0 || height <= 0) return platform::kErrUnsuitable;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return platform::kErrNotSupported;
    if (compression != 0) return platform::kErrNotSupported;
    // With both sides at most 4096, a row is at most 12288 bytes and the pixel array at most 12288
    // * 4096 bytes, so the products below and the int casts stay in range.
    if (width > kMaxBmpSide || height > kMaxBmpSide) return platform::kErrUnsuitable;

    // The colour table follows the header.
    std::array<Colour, 256> table{};
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        // For 4 bits, full = 16. A file naming 20 colours is refused; one naming 6 fills entries 0
        // to 5 and leaves the rest zeroed.
        const std::uint32_t entries = coloursUsed == 0 ? full : coloursUsed;
        if (entries > full) return platform::kErrUnsuitable;
        const std::size_t entrySize = headerSize == kCoreHeader ? 3 : 4;
        const std::size_t tableStart = kFileHeader + headerSize;
        // entries * entrySize is at most 256 * 4 = 1024, and the header check keeps tableStart
        // within size, so this comparison cannot wrap.
        if (entries * entrySize > size - tableStart) return platform::kErrUnsuitable;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = tableStart + i * entrySize;
            table[i] = {b[at + 2], b[at + 1], b[at]}; // stored blue, green, red
        }
    }

    // Rows are padded to four bytes; all of them must be in the file.
    const unsigned long long stride = (static_cast<unsigned long long>(width) * bits + 31) / 32 * 4;
    // For width 10, 4 bits gives (40 + 31) / 32 * 4 = 8 bytes a row, and 24 bits gives (240 + 31)
    // / 32 * 4 = 32 bytes for 30 used.
    const unsigned long long need = stride * static_cast<unsigned long long>(height);
    // dataOffset is tested against size first so that size - dataOffset cannot wrap. Pixel data
    // that starts inside the headers is refused.
    if (dataOffset < kFileHeader + headerSize || dataOffset > size || need > size - dataOffset)
        return platform::kErrUnsuitable;

    const int w = static_cast<int>(width), ht = static_cast<int>(height);
    out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(ht), Colour{});
    out.width = w;
    out.height = ht;
    out.bitsPerPixel = static_cast<int>(bits);
    for (int y = 0; y < ht; ++y) {
        // Bottom-up files store the lowest picture row first, so output row y reads file row ht -
        // 1 - y.
        const int fileRow = topDown ? y : ht - 1 - y;
        const std::uint8_t* row = b.data() + dataOffset + static_cast<std::size_t>(fileRow) * stride;
        Colour* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel sits in the byte's high bit: x = 9 reads bit 6 of byte 1.
                dst[x] = table[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // The high nibble comes first: x = 3 reads the low nibble of byte 1.
                dst[x] = table[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
                break;
            case 8:
                dst[x] = table[row[x]];
                break;
            default:
                // Direct-colour pixels are stored blue, green, red, like the table entries.
                dst[x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
                break;
            }
        }
    }
    return 1;
}

} // namespace

int readBmp(std::span<const std::uint8_t> bytes, BmpImage& out) {
    out = BmpImage{};
    int result = 0;
    try {
        result = decode(bytes, out);
    } catch (const std::bad_alloc&) {
        // A failed pixel allocation is reported as the no-memory code instead of escaping as an
        // exception.
        result = platform::kErrNoMemory;
    }
    // Any result but 1 drops whatever decode had already written.
    if (result != 1) out = BmpImage{};
    return result;
}

} // namespace nephow::drawing
