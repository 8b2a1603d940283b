// A reader for the uncompressed bitmap files user marks come in: 1, 4 and 8 bits per pixel through a
// colour table, and 24 bits per pixel direct colour, rows bottom-up or (negative height) top-down.
//
// The file is untrusted: every size, offset and count is checked against the bytes actually there before
// anything is read or allocated, and pictures larger than kMaxBmpSide on a side are refused.
#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nephow::drawing {

inline constexpr int kMaxBmpSide = 4096;

struct BmpImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<platform::Colour> pixels; // rows top first
    platform::Colour at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Decodes `bytes` into `out`. Returns 1 when done; -11 (unsuitable) for a file that is not a bitmap or
// whose sizes and offsets do not fit the bytes; -25 (not supported) for a compressed file or another depth;
// -1 when the memory is not there. `out` is left empty on every failure. A colour index beyond the file's
// colour table reads as black.
int readBmp(std::span<const std::uint8_t> bytes, BmpImage& out);

} // namespace nephow::drawing
