// The geographic fine adjustment of a coordinate-transformed image: its frame moved against the map by a
// few hundredths of a degree, or (resampling) its pixels moved inside a frame that stays where it is.
#pragma once

#include "imagedata/ImageFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nephow::imagedata {

// The shifts currently applied to an image, in degrees: four floats in the block's memory work fields
// (north, south, west, east at 176, 180, 184, 188); all 0 after reading.
inline constexpr std::size_t kOffFineShifts = 176;

struct FineShifts {
    float north = 0, south = 0, west = 0, east = 0;
    friend bool operator==(const FineShifts&, const FineShifts&) = default;
};

FineShifts fineShiftsOf(const ImageFile& image);

// Moves the corners of `image` so that the applied shifts become (north, south, west, east): the upper
// corner latitudes change by north - N0, the lower ones by south - S0, the western longitudes by
// west - W0 and the eastern ones by east - E0 (N0.. the shifts applied so far), longitudes brought back
// into -180..180; the pixel and line resolutions are recomputed from the new corners and the shifts
// stored. Returns 1, or -11 with the image unchanged when the image is not transformed, has fewer than
// two pixels or lines, or the shifts would leave the northern edge at or below the southern one, a
// latitude outside -90..90, or an eastern edge at or west of the western one (later conversions divide
// by these spans). The shifts are taken as floats, so applying the same values twice changes nothing.
int applyFineAdjustment(ImageFile& image, double north, double south, double west, double east);

// The same on a bare 256-byte header (the frame fields and the shift words).
int applyFineAdjustment(std::uint8_t* header, double north, double south, double west, double east);

// What the resampling mode keeps of an image when the dialog opens: its header and calibration (the
// first 256 + Lc bytes of the block) and its expanded pixel rows (bottom row first, padded).
struct AdjustmentCopy {
    std::vector<std::uint8_t> head;
    std::vector<std::uint8_t> rows;
};

// Copies `image` with `rows` (its uncompressed rows, e.g. from PixelCache::imagePixels). -1 when the
// memory cannot be had.
int takeAdjustmentCopy(const ImageFile& image, const std::uint8_t* rows, AdjustmentCopy& copy);

// The count written where the shifted copy has no pixel: 255 for 1-byte images of version "1.1",
// the middle of level1..level2 for other 1-byte images, 65535 for 2-byte images.
std::uint32_t resampleFill(const ImageFile& image);

// Resamples the rows of `image` (whose frame stays as it is) from `copy` placed at the corners the
// shifts give it: every pixel takes the copy's pixel nearest its latitude and longitude, or the fill
// where the shifted copy does not reach. A compressed image is compressed again (by the method its
// stream shows). Returns 1, -11 for shifts applyFineAdjustment refuses, -1 without memory.
int resampleFromCopy(ImageFile& image, const AdjustmentCopy& copy, double north, double south, double west,
                     double east);

// Puts the rows of `copy` back into `image` (compressing them again when the image was compressed).
// Returns 1, or -1 without memory.
int restoreFromCopy(ImageFile& image, const AdjustmentCopy& copy);

} // namespace nephow::imagedata
