// What navigation needs to know of an image: its size and, for a transformed (latitude/longitude grid)
// image, where its corners lie. The image layer makes one from a header (imagedata::frameOf).
#pragma once

#include "geo/GeoCorners.h"

#include <cstdint>

namespace nephow::geo {

struct ImageFrame {
    // A transformed image is a latitude/longitude grid; an untransformed one is a raw scan whose
    // "geographic" positions are its pixel and line.
    bool transformed = false;
    std::int64_t width = 0;  // pixels per line
    std::int64_t height = 0; // lines
    // The corners of a transformed image as its header stores them (a right edge across 180° keeps its
    // negative longitude); unused for a raw scan.
    GeoCorners corners;
    friend bool operator==(const ImageFrame&, const ImageFrame&) = default;
};

} // namespace nephow::geo
