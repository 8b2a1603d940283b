/*
 * Converts between an image's raw counts and physical values through the calibration part at byte
 * 256 of the image, and formats those values. calibrationTable reads the count range and the flags
 * once; countToValue, valueToCount and CountLookup then read entries through
 * CalibrationTable::entry. CountLookup copies the entries to doubles, so repeated lookups skip the
 * byte loads and can halve an ascending table. The rest chooses decimals, units and axis steps,
 * registers the Kelvin switch and lays out the calibration display text.
 */
#include "imagedata/Calibration.h"

#include "shell/SettingsRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace nephow::imagedata {

float CalibrationTable::entry(std::int64_t k) const {
    // The +1 skips the size word at the start of the part: count level1 reads bytes 4..7, and
    // level1 + 1 reads bytes 8..11.
    return loadFloat(part + 4 * (k - level1 + 1));
}

CalibrationTable calibrationTable(const ImageFile& image, bool celsius) {
    CalibrationTable t;
    t.part = image.data() + 256;
    // The count, level1 and level2 are the 32-bit words at bytes 156, 160 and 164 of the image.
    t.calibrationCount = loadInt(image.data() + 156);
    t.level1 = loadInt(image.data() + 160);
    t.level2 = loadInt(image.data() + 164);
    t.reversed = (image.flags() & kFlagReversed) != 0;
    t.celsius = celsius;
    return t;
}

CalibrationTable calibrationTable(const ImageFile& image, const ImageTypes& types) {
    const int type = image.imageType();
    // A type outside 0..kRadarType is never treated as shown in Celsius.
    return calibrationTable(image, type >= 0 && type <= kRadarType && types.slot(type).celsius);
}

double countToValue(const CalibrationTable& table, std::int64_t count) {
    // A count outside level1..level2 takes the end entry, so the read stays inside the table.
    const std::int64_t k = std::clamp<std::int64_t>(count, table.level1, table.level2);
    const double v = table.entry(k);
    return table.celsius ? v - kCelsiusOffset : v;
}

std::int32_t valueToCount(const CalibrationTable& table, double value) {
    const double v = table.celsius ? value + kCelsiusOffset : value;
    // The first entry above v, searched upwards.
    std::int64_t k = table.level1;
    // Only an entry strictly above v stops the search; an entry equal to v is passed over. A NaN
    // compares above nothing, so the search runs off the end and gives level2, as CountLookup
    // does.
    while (k <= table.level2 && !(static_cast<double>(table.entry(k)) > v))
        ++k;
    if (k == table.level1) return table.level1;
    if (k > table.level2) return table.level2;
    const double below = v - table.entry(k - 1);
    const double above = static_cast<double>(table.entry(k)) - v;
    // Example: with entries 10 and 20 at counts 0 and 1, v = 16 gives 1, and v = 15, equally far
    // from both, gives 0.
    return static_cast<std::int32_t>(above < below ? k : k - 1);
}

CountLookup::CountLookup(const CalibrationTable& table)
    : level1_(table.level1), celsius_(table.celsius), ascending_(true) {
    // level2 is widened before the subtraction, so a wide range cannot overflow 32 bits.
    values_.reserve(static_cast<std::size_t>(std::int64_t{table.level2} - table.level1 + 1));
    for (std::int64_t k = table.level1; k <= table.level2; ++k) {
        values_.push_back(table.entry(k));
        if (values_.size() > 1 && values_.back() < values_[values_.size() - 2]) ascending_ = false;
    }
}

std::int32_t CountLookup::operator()(double value) const {
    const double v = celsius_ ? value + kCelsiusOffset : value;
    const auto size = static_cast<std::ptrdiff_t>(values_.size());
    if (std::isnan(v)) return level1_ + static_cast<std::int32_t>(size) - 1; // no entry is above it
    std::ptrdiff_t i; // the first entry above v, size when none
    if (ascending_) {
        // Halving without branches: an image asks this for millions of pixels in no predictable order.
        const double* base = values_.data();
        for (std::ptrdiff_t n = size; n > 1;) {
            const std::ptrdiff_t half = n / 2;
            // Each step keeps the upper half when that half's first entry is at or below v. After
            // the loop, base is the last entry <= v, or still the first entry when every entry is
            // above v.
            base = base[half] <= v ? base + half : base;
            n -= half;
        }
        // The +1 turns the last entry <= v into the first entry above it. When all entries are
        // above v, *base > v and i is 0.
        i = (base - values_.data()) + (*base <= v ? 1 : 0);
    } else {
        // A table that falls anywhere is searched in a line, which gives the same first entry
        // above v as valueToCount.
        i = std::find_if(values_.begin(), values_.end(), [v](double e) { return e > v; }) - values_.begin();
    }
    if (i == 0) return level1_;
    // level1_ + size - 1 is level2.
    if (i == size) return level1_ + static_cast<std::int32_t>(size) - 1;
    const auto at = static_cast<std::size_t>(i);
    const double below = v - values_[at - 1];
    const double over = values_[at] - v;
    return level1_ + static_cast<std::int32_t>(over < below ? i : i - 1);
}

int valueDecimals(const ImageTypes& types, int type, double value) {
    if (type == kRadarType) return 0;
    // A type outside the slots falls back to the rule based on the value.
    if (type < 0 || type > kRadarType) return value >= 0 && value < 10 ? 3 : 2;
    const ImageTypeSlot& slot = types.slot(type);
    if (slot.celsius) return 1;
    if (slot.temperature) return 2;
    return value >= 0 && value < 10 ? 3 : 2;
}

std::string formatValue(const ImageTypes& types, int type, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.*f", valueDecimals(types, type, value), value);
    return buf;
}

std::string valueUnit(const ImageTypes& types, int type) {
    // Radar and types outside the slots get no unit.
    if (type < 0 || type >= kRadarType) return "";
    const ImageTypeSlot& slot = types.slot(type);
    if (slot.celsius) return "℃";
    return slot.temperature ? "K" : "";
}

namespace {

// 10^e exactly as far as a double holds it: multiplying or dividing by a whole power of ten rounds once,
// where repeated multiplication of 0.001 by 10 would carry its error along.
double powerOfTen(int e) {
    double p = 1;
    for (int i = 0; i < (e < 0 ? -e : e); ++i)
        p *= 10; // exact up to 10^22
    return p;
}

// span / 10^e, rounded once.
double ratio(double span, int e) {
    // For a negative e the span is multiplied by a whole power of ten, never by an inexact 0.001.
    return e < 0 ? span * powerOfTen(-e) : span / powerOfTen(e);
}

double step(int mantissa, int e) {
    // 1 / 1000 rounds once, to the double nearest 0.001.
    return e < 0 ? mantissa / powerOfTen(-e) : mantissa * powerOfTen(e);
}

} // namespace

double axisStep(double span) {
    // Powers of ten beyond 10^22 are no longer whole in a double; spans that large do not occur.
    for (int e = -3; e <= 22; ++e) {
        const double r = ratio(span, e);
        if (!(std::trunc(r) > 10)) return step(1, e);
        if (std::trunc(r / 2) <= 10) return step(2, e);
        if (std::trunc(r / 5) <= 10) return step(5, e);
    }
    return step(1, 22);
}

void registerCalibrationDisplaySettings(CalibrationDisplaySettings& s, shell::SettingsRegistry& registry) {
    // "INF_SETUP" has its own owner already (the PS view); this one exchanges only "InfKlv" in it.
    registry.registerOwner("INF_SETUP/InfKlv",
                           [&s](shell::ProfileFile& profile, bool writing, bool /*reload*/) {
                               const std::array<shell::SettingEntry, 1> entries{
                                   {{kKelvinKey, &s.infKlv, shell::SettingKind::Switch}}};
                               shell::exchangeSection(profile, "INF_SETUP", entries, writing);
                           });
}

std::vector<std::string> calibrationDisplayLines(const ImageTypeSlot& slot, const CalibrationTable& table,
                                                 bool kelvin) {
    std::vector<std::string> lines{"【　ｷｬﾘﾌﾞﾚｰｼｮﾝ部表示　】"};
    if (slot.temperature) lines.push_back(std::string("( ") + (slot.celsius && kelvin ? " K" : "℃") + " )");
    const bool toCelsius = slot.celsius && !kelvin;
    std::string line;
    for (std::int64_t i = 0; i < table.calibrationCount; ++i) {
        const std::int64_t k = table.level1 + i;
        // A reversed table is shown as the file has it.
        const std::int64_t stored =
            table.reversed && k <= table.level2 ? std::int64_t{table.level1} + table.level2 - k : k;
        double v = table.entry(stored);
        if (toCelsius) v -= kCelsiusOffset;
        // Fewer decimals for larger magnitudes keep each value to about six characters: 1234.5
        // gets one decimal, 123.45 two and 1.234 three.
        const char* format = v >= 1000 || v <= -100 ? "%6.1f " : v >= 100 || v <= -10 ? "%6.2f " : "%6.3f ";
        char buf[80];
        // The count is printed as three hex digits, so 31 becomes "01F:".
        std::snprintf(buf, sizeof buf, "%03lX:", static_cast<unsigned long>(k));
        line += buf;
        std::snprintf(buf, sizeof buf, format, v);
        line += buf;
        // Every eighth entry closes a line, and a shorter last line is added after the loop.
        if (i % 8 == 7) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace nephow::imagedata
