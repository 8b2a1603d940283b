/*
 * Builds CountScales in three ways and converts through imagedata's own functions. scaleOf views
 * an image's calibration table, tableScale lays the given values out as a calibration part that
 * the scale owns, and linearScale samples a line into such values and passes them to tableScale. A
 * scale that is not valid converts every count to 0 and every value to level1.
 */
#include "display/CountScale.h"

#include "imagedata/ImageFile.h"
#include "imagedata/ImageHeader.h"

namespace nephow::display {

double CountScale::countToValue(std::int64_t k) const {
    if (!valid()) return 0;
    return imagedata::countToValue(table, k);
}

int CountScale::valueToCount(double value) const {
    if (!valid()) return level1;
    return imagedata::valueToCount(table, value);
}

CountScale scaleOf(const imagedata::ImageFile& image, bool celsius) {
    CountScale s;
    s.table = imagedata::calibrationTable(image, celsius);
    s.level1 = s.table.level1;
    s.level2 = s.table.level2;
    // Reversed levels make the scale invalid by nulling the view, so conversions fall back to 0
    // and level1.
    if (s.level2 < s.level1) s.table.part = nullptr;
    return s;
}

CountScale tableScale(int level1, const std::vector<float>& values, bool celsius) {
    CountScale s;
    s.level1 = level1;
    // For example, level1 10 with 3 values gives level2 12. No values give level1 - 1, which
    // valid() rejects, and part stays null.
    s.level2 = level1 + static_cast<int>(values.size()) - 1;
    if (values.empty()) return s;
    // A size word (the conversions do not read it), then one real per count, as in a file's
    // calibration part.
    auto part = std::make_shared<std::vector<std::uint8_t>>(4 * (values.size() + 1));
    // With 3 values the buffer is 16 bytes: the size word holds 12 and the reals sit at offsets 4,
    // 8 and 12.
    imagedata::storeInt(part->data(), static_cast<std::int32_t>(4 * values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        imagedata::storeFloat(part->data() + 4 * (i + 1), values[i]);
    s.table.part = part->data();
    s.table.calibrationCount = static_cast<std::int32_t>(values.size());
    s.table.level1 = s.level1;
    s.table.level2 = s.level2;
    s.table.celsius = celsius;
    // table.part points into this buffer. The shared_ptr keeps it alive for this scale and for
    // every copy of it.
    s.owned_ = std::move(part);
    return s;
}

CountScale linearScale(int level1, int level2, double first, double step, bool celsius) {
    std::vector<float> values;
    if (level2 >= level1) values.reserve(static_cast<std::size_t>(level2 - level1 + 1));
    for (int k = level1; k <= level2; ++k)
        values.push_back(static_cast<float>(first + step * (k - level1)));
    CountScale s = tableScale(level1, values, celsius);
    // tableScale set level2 to level1 - 1 for an empty list, which happens whenever level2 <
    // level1.
    s.level2 = level2; // an empty scale keeps the levels it was asked for
    return s;
}

} // namespace nephow::display
