#include "display/CountScale.h"

#include "imagedata/ImageFile.h"

#include <algorithm>

namespace nephow::display {

namespace {
constexpr double kCelsiusOffset = 273.15;
}

double CountScale::countToValue(std::int64_t k) const {
    if (table.empty()) return 0;
    const std::int64_t c = std::clamp<std::int64_t>(k, level1, level2);
    return static_cast<double>(table[static_cast<std::size_t>(c - level1)]) - offset;
}

int CountScale::valueToCount(double value) const {
    if (table.empty()) return level1;
    const double v = value + offset;
    // First entry above the value; between it and the one before, the nearer wins (the lower on a tie).
    const auto above = std::upper_bound(table.begin(), table.end(), v,
                                        [](double a, float b) { return a < static_cast<double>(b); });
    if (above == table.begin()) return level1;
    if (above == table.end()) return level2;
    const auto hi = static_cast<int>(above - table.begin());
    const double dLow = v - static_cast<double>(table[static_cast<std::size_t>(hi - 1)]);
    const double dHigh = static_cast<double>(*above) - v;
    return level1 + (dHigh < dLow ? hi : hi - 1);
}

CountScale scaleOf(const imagedata::ImageFile& image, bool celsius) {
    CountScale s;
    const imagedata::ImageHeader h = image.header();
    s.level1 = h.level1;
    s.level2 = h.level2;
    s.offset = celsius ? kCelsiusOffset : 0;
    if (s.level2 < s.level1) return s;
    s.table.resize(static_cast<std::size_t>(s.level2 - s.level1 + 1));
    for (int k = s.level1; k <= s.level2; ++k)
        s.table[static_cast<std::size_t>(k - s.level1)] = image.calibrationValue(k);
    return s;
}

CountScale linearScale(int level1, int level2, double first, double step, bool celsius) {
    CountScale s;
    s.level1 = level1;
    s.level2 = level2;
    s.offset = celsius ? kCelsiusOffset : 0;
    if (level2 < level1) return s;
    s.table.resize(static_cast<std::size_t>(level2 - level1 + 1));
    for (int k = level1; k <= level2; ++k)
        s.table[static_cast<std::size_t>(k - level1)] = static_cast<float>(first + step * (k - level1));
    return s;
}

} // namespace nephow::display
