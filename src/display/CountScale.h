// Counts to values and back for one image: a view over the calibration table of its ImageFile, in the
// slot's unit (°C for slots shown in °C, otherwise the table's own unit). The conversions are those of
// imagedata (countToValue, valueToCount), so the display and the value read-outs never disagree.
#pragma once

#include "imagedata/Calibration.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::display {

// A scale made by scaleOf points into its image's block and must not outlive the image (or its removal
// from the store); keep it only as long as the ImageFile pointer it came from. The scales of linearScale
// and tableScale own their table and can be kept freely.
struct CountScale {
    int level1 = 0;
    int level2 = 255;
    imagedata::CalibrationTable table; // the view; table.part is null for a scale without a table

    bool valid() const { return table.part != nullptr && level2 >= level1; }
    // The value of count k (clamped to level1..level2) in the slot's unit.
    double countToValue(std::int64_t k) const;
    // The count whose table value is nearest to `value` (the lower count on a tie); below the table
    // level1, above it level2.
    int valueToCount(double value) const;

private:
    friend CountScale tableScale(int level1, const std::vector<float>& values, bool celsius);
    // The calibration part of a scale without a file, in the file's layout (shared by copies).
    std::shared_ptr<const std::vector<std::uint8_t>> owned_;
};

// The scale of an ImageFile (its calibration part as the reader left it, ascending); a view into `image`.
CountScale scaleOf(const imagedata::ImageFile& image, bool celsius);

// A scale over its own table: values[i] is the value of count level1 + i (ascending), for fixtures and
// tools without a file.
CountScale tableScale(int level1, const std::vector<float>& values, bool celsius = false);

// A linear scale: value(k) = first + step x (k - level1), for fixtures and tools without a file.
CountScale linearScale(int level1, int level2, double first, double step, bool celsius = false);

} // namespace nephow::display
