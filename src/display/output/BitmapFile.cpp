#include "display/output/BitmapFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace nephow::display::output {
namespace {

void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
void append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t b[4];
    put32(b, v);
    out.insert(out.end(), b, b + 4);
}

std::size_t strideOf(int bits, int width) {
    return (static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

// The 40-byte info header (planes 1, no resolution given) followed by `colours` table entries.
std::vector<std::uint8_t> infoHeader(int width, int height, int bits, std::uint32_t compression,
                                     std::size_t imageBytes, const std::vector<std::uint32_t>* colours) {
    const std::size_t n = colours ? colours->size() : 0;
    std::vector<std::uint8_t> info(40 + 4 * n, 0);
    put32(&info[0], 40);
    put32(&info[4], static_cast<std::uint32_t>(width));
    put32(&info[8], static_cast<std::uint32_t>(height));
    put16(&info[12], 1);
    put16(&info[14], static_cast<std::uint32_t>(bits));
    put32(&info[16], compression);
    put32(&info[20], static_cast<std::uint32_t>(imageBytes));
    put32(&info[32], static_cast<std::uint32_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t c = (*colours)[k];
        info[40 + 4 * k] = static_cast<std::uint8_t>(c);       // blue
        info[41 + 4 * k] = static_cast<std::uint8_t>(c >> 8);  // green
        info[42 + 4 * k] = static_cast<std::uint8_t>(c >> 16); // red
    }
    return info;
}

// Rows bottom first, padded to 4 bytes: 24-bit B, G, R from the RGB pixels, or the 8-bit indices.
std::vector<std::uint8_t> rowsOf(const Picture& p, bool eightBits) {
    const int w = p.width(), h = p.height();
    const std::size_t stride = strideOf(eightBits ? 8 : 24, w);
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = bits.data() + stride * static_cast<std::size_t>(h - 1 - y);
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        if (eightBits) {
            std::memcpy(out, p.indices.data() + at, static_cast<std::size_t>(w));
            continue;
        }
        const std::uint32_t* in = p.rgb.pixels.data() + at;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = in[x];
            out[3 * x] = static_cast<std::uint8_t>(c);
            out[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    return bits;
}

// Length of the run of equal indices starting at row[x], at most 255.
int runAt(const std::uint8_t* row, int x, int width) {
    int n = 1;
    while (x + n < width && n < 255 && row[x + n] == row[x])
        ++n;
    return n;
}

} // namespace

bool usablePalette(const Picture& picture) {
    if (!picture.paletted() || picture.palette.size() > 256) return false;
    const std::size_t n =
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    if (picture.indices.size() != n) return false;
    const std::uint8_t top = *std::max_element(picture.indices.begin(), picture.indices.end());
    return top < picture.palette.size();
}

Dib makeDib(const Picture& picture, bool usePalette) {
    const bool eight = usePalette && usablePalette(picture);
    Dib d;
    d.bits = rowsOf(picture, eight);
    d.info = infoHeader(picture.width(), picture.height(), eight ? 8 : 24, kBiRgb, d.bits.size(),
                        eight ? &picture.palette : nullptr);
    return d;
}

std::vector<std::uint8_t> encodeRle8(const std::uint8_t* indices, int width, int height) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 2 + 16);
    // Bottom row first, as the rows of a bitmap.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int x = 0;
        while (x < width) {
            const int run = runAt(row, x, width);
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // A stretch of differing pixels, up to where a run of three or more begins (a pair is cheaper
            // inside the stretch than as a run of its own).
            const int start = x;
            while (x < width && x - start < 255 && runAt(row, x, width) < 3)
                ++x;
            const int n = x - start;
            if (n < 3) {
                // Absolute mode takes at least three pixels: shorter stretches are runs of one.
                for (int k = start; k < x; ++k) {
                    out.push_back(1);
                    out.push_back(row[k]);
                }
                continue;
            }
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), row + start, row + x);
            if (n & 1) out.push_back(0); // absolute runs end on a 16-bit boundary
        }
        out.push_back(0);
        out.push_back(y > 0 ? 0 : 1); // end of line, or end of bitmap after the last row
    }
    if (height <= 0) {
        out.push_back(0);
        out.push_back(1);
    }
    return out;
}

std::vector<std::uint8_t> bmpFileBytes(const Picture& picture, BmpCompression compression) {
    const bool eight = usablePalette(picture);
    std::vector<std::uint8_t> bits;
    std::uint32_t kind = kBiRgb;
    if (eight && compression != BmpCompression::None) {
        bits = encodeRle8(picture.indices.data(), picture.width(), picture.height());
        const std::size_t plain = strideOf(8, picture.width()) * static_cast<std::size_t>(picture.height());
        if (compression == BmpCompression::Rle8 || bits.size() < plain)
            kind = kBiRle8;
        else
            bits.clear();
    }
    if (kind == kBiRgb) bits = rowsOf(picture, eight);
    const std::vector<std::uint8_t> info = infoHeader(picture.width(), picture.height(), eight ? 8 : 24, kind,
                                                      bits.size(), eight ? &picture.palette : nullptr);
    // The pixels follow the colour table: 14 + 40 + 4 per colour.
    const std::size_t offset = 14 + info.size();
    std::vector<std::uint8_t> out(offset);
    out.reserve(offset + bits.size());
    out[0] = 'B';
    out[1] = 'M';
    put32(&out[2], static_cast<std::uint32_t>(offset + bits.size()));
    put32(&out[10], static_cast<std::uint32_t>(offset));
    std::copy(info.begin(), info.end(), out.begin() + 14);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

std::vector<std::uint8_t> emfFileBytes(const Picture& picture) {
    const int w = picture.width(), h = picture.height();
    const std::size_t rows = strideOf(24, w) * static_cast<std::size_t>(h);
    constexpr std::size_t kHeader = 108, kStretchFixed = 80, kInfo = 40, kEof = 20;
    const std::size_t total = kHeader + kStretchFixed + kInfo + rows + kEof;
    if (total > std::numeric_limits<std::uint32_t>::max()) return {};
    // The reference device: square, 4 pixels per millimetre, at least as large as the picture.
    const std::uint32_t device = (static_cast<std::uint32_t>(std::max(w, h)) + 3) / 4 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(total);
    auto rect = [&](std::uint32_t l, std::uint32_t t, std::uint32_t r, std::uint32_t b) {
        append32(out, l);
        append32(out, t);
        append32(out, r);
        append32(out, b);
    };
    const auto wr = static_cast<std::uint32_t>(w), hr = static_cast<std::uint32_t>(h);
    // EMR_HEADER: bounds in device pixels and frame in hundredths of a millimetre (both inclusive).
    append32(out, 1);
    append32(out, kHeader);
    rect(0, 0, wr - 1, hr - 1);
    rect(0, 0, wr * 25 - 1, hr * 25 - 1);
    append32(out, 0x464D4520); // " EMF"
    append32(out, 0x00010000);
    append32(out, static_cast<std::uint32_t>(total));
    append32(out, 3); // records
    append32(out, 1); // one handle (the reserved index 0); reserved word 0
    append32(out, 0); // no description
    append32(out, 0);
    append32(out, 0); // no palette entries
    append32(out, device);
    append32(out, device);
    append32(out, device / 4); // millimetres
    append32(out, device / 4);
    append32(out, 0); // no pixel format, not OpenGL
    append32(out, 0);
    append32(out, 0);
    append32(out, device * 250); // micrometres
    append32(out, device * 250);
    // EMR_STRETCHDIBITS: the whole bitmap onto (0, 0, w, h), copied as it is.
    append32(out, 0x51);
    append32(out, static_cast<std::uint32_t>(kStretchFixed + kInfo + rows));
    rect(0, 0, wr - 1, hr - 1);
    append32(out, 0); // destination x, y
    append32(out, 0);
    append32(out, 0); // source x, y, width, height
    append32(out, 0);
    append32(out, wr);
    append32(out, hr);
    append32(out, kStretchFixed); // bitmap info offset and size
    append32(out, kInfo);
    append32(out, kStretchFixed + kInfo); // bits offset and size
    append32(out, static_cast<std::uint32_t>(rows));
    append32(out, 0);          // DIB_RGB_COLORS
    append32(out, 0x00CC0020); // SRCCOPY
    append32(out, wr);         // destination width, height
    append32(out, hr);
    const Dib dib = makeDib(picture, false);
    out.insert(out.end(), dib.info.begin(), dib.info.end());
    out.insert(out.end(), dib.bits.begin(), dib.bits.end());
    // EMR_EOF without palette entries.
    append32(out, 14);
    append32(out, kEof);
    append32(out, 0);
    append32(out, 16);
    append32(out, kEof);
    return out;
}

} // namespace nephow::display::output
