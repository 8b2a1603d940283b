// The normalisation of visible images by the solar zenith angle: the albedo of every daytime pixel of a
// transformed image is divided by the cosine of the sun's zenith angle (at least 0.3, optionally reduced
// where sun glint is strong), on worker threads, once per image (ImageFile flags bit 16).
#pragma once

#include "geo/ViewingGeometry.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ImageTypes.h"

#include <cstdint>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

inline constexpr double kMinSunCosine = 0.3; // the cosine is raised to this before dividing
inline constexpr double kGlintCosine = 0.6;  // above this glint cosine the divisor is reduced
inline constexpr int kSamplesPerLine = 50;   // sample spacing width / 50 ...
inline constexpr int kMinSampleSpacing = 10; // ... but at least 10 pixels

enum class VisibleResult {
    Corrected, // done, bit 16 set
    Unchanged, // not an image to correct (temperature-valued, already corrected, raw scan, too small)
    Stopped,   // the user stopped it: the image is partly corrected, bit 16 clear
};

// True for an image the normalisation applies to: a visible (not temperature-valued) slot, bit 16 clear,
// rows not compressed, a transformed image at least 2 x 2.
bool needsVisibleCorrection(const ImageFile& image, const ImageTypes& types);

// The pixel positions where the sun is evaluated along a line of `width` pixels: every s-th pixel
// (s = width / 50, at least 10) from 0 and the last pixel, strictly increasing so that no segment
// between two samples is empty.
std::vector<std::int64_t> sunSamplePositions(std::int64_t width);

// Normalises `image` with `workers` threads (see runLineBands), the sun and glint geometry taken from
// `satellite`.
VisibleResult correctVisible(ImageFile& image, const ImageTypes& types,
                             const geo::SatellitePosition& satellite, int workers,
                             platform::UserInterface& ui);

} // namespace nephow::imagedata
