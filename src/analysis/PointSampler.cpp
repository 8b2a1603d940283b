#include "analysis/PointSampler.h"

#include "geo/Navigation.h"
#include "imagedata/Calibration.h"
#include "imagedata/HeaderGeography.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nephow::analysis {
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
    // LZSS refers back into what it produced and run-length runs have no fixed size, so the rows are
    // walked from the first stored row (the southern one), or from the nearest resume point before the
    // pixel, up to the pixel and no further.
    RowIndex& index = rows_->of(image, stream, streamSize);
    const std::size_t head = index.headBytes();
    if (head > streamSize) return nullptr;
    const std::uint64_t before = index.bytesWalked();
    const bool ok = index.read(stream + head, streamSize - head, static_cast<std::uint64_t>(offset), bytes,
                               pixel_, scratch_);
    expanded_ += index.bytesWalked() - before;
    return ok ? pixel_ : nullptr;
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
