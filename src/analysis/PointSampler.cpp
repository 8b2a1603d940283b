#include "analysis/PointSampler.h"

#include "geo/Navigation.h"
#include "imagedata/Calibration.h"
#include "imagedata/HeaderGeography.h"
#include "shell/codec/Lzss.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nephow::analysis {
namespace {

constexpr std::uint8_t kRunHead1[] = {'R', 'L', 'E', 0};
constexpr std::uint8_t kRunHead2[] = {'R', 'L', 'E', '2', 0};

bool startsWith(const std::uint8_t* p, std::size_t size, const std::uint8_t* head, std::size_t headSize) {
    return size >= headSize && std::memcmp(p, head, headSize) == 0;
}

// Walks run-length rows (a value alone, or a pair of equal values and a count of further copies) without
// writing them out, and copies the `bytes` bytes at output `offset` into `out`. False when the stream
// ends first or is damaged. A run never splits a value, so a pixel lies within one run.
bool runLengthPick(const std::uint8_t* in, std::size_t size, int bpv, std::uint64_t offset, int bytes,
                   std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(bpv);
    std::uint64_t produced = 0;
    std::size_t p = 0;
    while (p + width <= size) {
        const std::uint8_t* value = in + p;
        std::uint64_t run = 1;
        if (p + 2 * width < size && std::memcmp(value, in + p + width, width) == 0) {
            run = 2 + std::uint64_t{in[p + 2 * width]};
            p += 2 * width + 1;
        } else {
            p += width;
        }
        const std::uint64_t end = produced + run * width;
        if (offset < end) {
            // The pixel starts on a value boundary, so it is one whole copy of `value`.
            if ((offset - produced) % width != 0 || static_cast<std::size_t>(bytes) != width) return false;
            std::memcpy(out, value, width);
            return true;
        }
        produced = end;
    }
    return false;
}

} // namespace

bool PointSampler::isPlaceholder(const imagedata::ImageFile& image) {
    return (image.flags() & imagedata::kFlagPlaceholder) != 0;
}

const std::uint8_t* PointSampler::pixelBytes(const imagedata::ImageFile& image, std::int64_t offset,
                                             int bytes) {
    const std::int32_t flags = image.flags();
    const std::int64_t rowsOffset = image.rowsOffset();
    const auto blockSize = static_cast<std::int64_t>(image.block.size());
    if ((flags & imagedata::kFlagPlaceholder) != 0 && (flags & imagedata::kFlagGenerated) != 0) {
        // A placeholder keeps no rows of its own: the cache fills them. Rare (time series skip these).
        int slot = -1;
        const std::uint8_t* rows = images_.pixels.imagePixels(image, slot);
        if (!rows) return nullptr;
        std::memcpy(pixel_, rows + offset, static_cast<std::size_t>(bytes));
        images_.pixels.release(slot);
        return pixel_;
    }
    if (rowsOffset > blockSize) return nullptr;
    const std::uint8_t* stream = image.data() + rowsOffset;
    const auto streamSize = static_cast<std::size_t>(blockSize - rowsOffset);
    if ((flags & imagedata::kFlagCompressed) == 0) {
        if (offset + bytes > blockSize - rowsOffset) return nullptr;
        return stream + offset;
    }
    if (startsWith(stream, streamSize, kRunHead1, sizeof kRunHead1))
        return runLengthPick(stream + sizeof kRunHead1, streamSize - sizeof kRunHead1, 1,
                             static_cast<std::uint64_t>(offset), bytes, pixel_)
                   ? pixel_
                   : nullptr;
    if (startsWith(stream, streamSize, kRunHead2, sizeof kRunHead2))
        return runLengthPick(stream + sizeof kRunHead2, streamSize - sizeof kRunHead2, 2,
                             static_cast<std::uint64_t>(offset), bytes, pixel_)
                   ? pixel_
                   : nullptr;
    // LZSS refers back into what it produced, so the rows are expanded from the first stored row (the
    // southern one) up to the pixel and no further.
    const auto need = static_cast<std::size_t>(offset + bytes);
    if (scratch_.size() < need) scratch_.resize(need);
    const std::size_t got = shell::codec::lzssExpand(stream, streamSize, scratch_.data(), need);
    expanded_ += got;
    if (got != need) return nullptr;
    return scratch_.data() + offset;
}

std::optional<std::uint32_t> PointSampler::count(const imagedata::ImageFile& image, std::int64_t pixel,
                                                 std::int64_t line) {
    const std::int64_t w = image.width(), h = image.height();
    if (pixel < 0 || line < 0 || pixel >= w || line >= h) return std::nullopt;
    const int bpp = image.bytesPerPixel() < 2 ? 1 : 2;
    // Rows are held bottom row first; line 0 is the northern one.
    const std::int64_t offset = (h - 1 - line) * image.rowBytes() + pixel * bpp;
    const std::uint8_t* p = pixelBytes(image, offset, bpp);
    if (!p) return std::nullopt;
    return bpp == 1 ? std::uint32_t{p[0]} : (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8);
}

double PointSampler::value(const imagedata::ImageFile& image, std::int64_t pixel, std::int64_t line) {
    const std::optional<std::uint32_t> k = count(image, pixel, line);
    if (!k) return kNoValue;
    const bool twoBytes = image.bytesPerPixel() >= 2;
    if (twoBytes && *k == kMissingCount2) return kNoValue;
    if (!twoBytes && *k == kMissingCount1 && (image.flags() & imagedata::kFlagVersion11) != 0)
        return kNoValue;
    return imagedata::countToValue(imagedata::calibrationTable(image, images_.types), *k);
}

PixelLine pixelOf(const imagedata::ImageFile& image, geo::LatLon at) {
    const geo::RealXY p = geo::geoToImage(imagedata::frameOf(image.header()), at);
    // Far outside positions stay far outside instead of overflowing an integer.
    const auto near = [](double v) {
        if (!std::isfinite(v)) return std::int64_t{-1};
        return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e12, 1e12) + 0.5));
    };
    return {near(p.x), near(p.y)};
}

double PointSampler::valueAt(const imagedata::ImageFile& image, geo::LatLon at) {
    const PixelLine p = pixelOf(image, at);
    return value(image, p.pixel, p.line);
}

} // namespace nephow::analysis
