// Counts and physical values: the two conversions through an image's calibration part, the value formats
// and units, the step of value axes, and the text of the calibration display.
#pragma once

#include "imagedata/ImageFile.h"
#include "imagedata/ImageTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::imagedata {

inline constexpr double kCelsiusOffset = 273.15;

// The calibration part of one image as the conversions see it.
struct CalibrationTable {
    const std::uint8_t* part = nullptr; // the size word, then one real per count from level1 (ascending)
    std::int32_t calibrationCount = 0;
    std::int32_t level1 = 0, level2 = 0;
    bool reversed = false; // a descending file table stored ascending (ImageFile flags bit 0)
    bool celsius = false;  // the ImageType is shown in degrees Celsius

    // The stored value of count k (level1 <= k < level1 + calibrationCount).
    float entry(std::int64_t k) const;
};

// The table of `image` with the shown-in-Celsius flag of its ImageType (the type at header offset 0).
CalibrationTable calibrationTable(const ImageFile& image, const ImageTypes& types);
// The table of `image` with the shown-in-Celsius flag given.
CalibrationTable calibrationTable(const ImageFile& image, bool celsius);

// The table value of `count` clamped to level1..level2, less 273.15 for a type shown in Celsius.
double countToValue(const CalibrationTable& table, std::int64_t count);
// The count whose table value is nearest `value` (273.15 added first for a type shown in Celsius); on
// equal distance the lower count; below the first entry level1, above the last level2.
std::int32_t valueToCount(const CalibrationTable& table, double value);

// valueToCount for many values of one table: the entries are taken once and an ascending table is
// searched by halving, with the same result as the upward search.
class CountLookup {
public:
    explicit CountLookup(const CalibrationTable& table);
    std::int32_t operator()(double value) const;

private:
    std::vector<double> values_; // level1..level2
    std::int32_t level1_;
    bool celsius_;
    bool ascending_; // never falling, so the first entry above a value can be found by halving
};

// The digits after the point for a value of slot `type`: 1 shown in Celsius, 2 other temperatures, 3 other
// values in [0, 10), 2 other values, 0 for radar.
int valueDecimals(const ImageTypes& types, int type, double value);
// "%6.Nf" with N = valueDecimals.
std::string formatValue(const ImageTypes& types, int type, double value);
// The unit of the values countToValue gives for slot `type` (UTF-8): "℃", "K" for the temperature
// differences, "" for albedo and radar.
std::string valueUnit(const ImageTypes& types, int type);

// The tick or contour step for a value axis spanning `span`: 0.001, 0.002, 0.005, 0.01, ... the first
// with at most 10 steps in the span (at least 0.001).
double axisStep(double span);

// The Kelvin switch of the calibration display ("InfKlv" of "INF_SETUP").
struct CalibrationDisplaySettings {
    bool infKlv = false; // temperatures in kelvin instead of Celsius
};
inline constexpr const char* kKelvinKey = "InfKlv";
// Registers the owner of "InfKlv" (beside the other "INF_SETUP" entries, which keep their own owner).
// `s` must outlive the registry.
void registerCalibrationDisplaySettings(CalibrationDisplaySettings& s, shell::SettingsRegistry& registry);

// The lines of the calibration display (UTF-8): the title, for a temperature-valued slot the unit, then
// calibrationCount entries from count level1, eight to a line, in the order of the file.
std::vector<std::string> calibrationDisplayLines(const ImageTypeSlot& slot, const CalibrationTable& table,
                                                 bool kelvin);

} // namespace nephow::imagedata
