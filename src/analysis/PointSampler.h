// The value of an image at a position, shared by every measurement tool: bounds, missing counts and the
// calibration, reading only the bytes the position needs. Placeholders whose rows are generated on demand
// are filled through the expanded-pixel cache; compressed rows are expanded only as far as the position.
#pragma once

#include "analysis/RowIndex.h"
#include "geo/GeoCorners.h"
#include "imagedata/ImageData.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nephow::analysis {

// The value given for a position outside the image, a missing count or an unreadable row.
inline constexpr double kNoValue = 9999.0;

class PointSampler {
public:
    // `images` (its slots, its cache for generated placeholders) must outlive the sampler. `rows` keeps the
    // resume points of compressed rows between samplers (the measurement state holds one, so that a
    // graph redrawn after every frame step does not walk the rows again); without it the sampler keeps
    // its own.
    explicit PointSampler(imagedata::ImageData& images, RowIndexCache* rows = nullptr)
        : images_(images), rows_(rows ? rows : &ownRows_) {}

    // The count stored at (pixel, line) (line 0 the northern line), or nothing outside the image or
    // when the rows cannot be read.
    std::optional<std::uint32_t> count(const imagedata::ImageFile& image, std::int64_t pixel,
                                       std::int64_t line);
    // The physical value at (pixel, line) through the image's calibration; kNoValue outside the image,
    // for the all-ones count of 2-byte pixels, for 255 of 1-byte pixels of a version "1.1" image, or for
    // rows that cannot be read.
    double value(const imagedata::ImageFile& image, std::int64_t pixel, std::int64_t line);
    // The value at a latitude/longitude (pixel/line on an untransformed image): the nearest pixel.
    double valueAt(const imagedata::ImageFile& image, geo::LatLon at);

    // True for a placeholder (dummy) image, whose values stand in for a missing time.
    static bool isPlaceholder(const imagedata::ImageFile& image);

    // Bytes of compressed rows walked through so far (the cost a time series must keep low).
    std::uint64_t bytesExpanded() const { return expanded_; }

private:
    const std::uint8_t* pixelBytes(const imagedata::ImageFile& image, std::int64_t offset, int bytes);

    imagedata::ImageData& images_;
    RowIndexCache ownRows_;
    RowIndexCache* rows_;
    std::vector<std::uint8_t> scratch_; // the rows one read walks through
    std::uint8_t pixel_[2]{};           // one pixel taken out of compressed rows
    std::uint64_t expanded_ = 0;
};

// The nearest pixel/line of a latitude/longitude on `image` (rounded half up).
struct PixelLine {
    std::int64_t pixel = 0, line = 0;
};
PixelLine pixelOf(const imagedata::ImageFile& image, geo::LatLon at);

} // namespace nephow::analysis
