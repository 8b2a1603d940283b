// Counts to values and back for one image: the calibration table of its ImageFile, in the slot's unit
// (°C for slots shown in °C, otherwise the table's own unit).
#pragma once

#include <cstdint>
#include <vector>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::display {

struct CountScale {
    int level1 = 0;
    int level2 = 255;
    std::vector<float> table; // table values of counts level1..level2, ascending
    double offset = 0;        // 273.15 for slots shown in °C: subtracted from table values

    bool valid() const {
        return level2 >= level1 && table.size() == static_cast<std::size_t>(level2 - level1 + 1);
    }
    // The value of count k (clamped to level1..level2) in the slot's unit.
    double countToValue(std::int64_t k) const;
    // The count whose table value is nearest to `value` (the lower count on a tie); below the table
    // level1, above it level2.
    int valueToCount(double value) const;
};

// The scale of an ImageFile (its calibration part as the reader left it, ascending).
CountScale scaleOf(const imagedata::ImageFile& image, bool celsius);

// A linear scale: value(k) = first + step x (k - level1), for fixtures and tools without a file.
CountScale linearScale(int level1, int level2, double first, double step, bool celsius = false);

} // namespace nephow::display
