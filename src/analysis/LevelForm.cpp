/*
 * Keeps the level dialog's three fields in the unit shown and converts only at the edges. load
 * adds the display offset to values coming in and accept takes the same offset off going out, so
 * for every kind but the speed classes a load followed by accept gives back the stored values up
 * to float rounding. spin moves a field by a step taken from the type's default interval and then,
 * for the two class kinds, pushes the fields back into order; initial refills them per kind
 * without storing anything. The form holds a reference to the image types, so those must outlive
 * it.
 */
#include "analysis/LevelForm.h"

#include "imagedata/Calibration.h"
#include "platform/ErrorCodes.h"

#include <algorithm>
#include <cmath>

namespace nephow::analysis {

// An out-of-range type falls back to type 0's defaults instead of indexing the arrays; an in-range
// type uses its stored classes only once its set flag is on, and its default contour levels before
// that.
ContourLevelSetting FrequencyClasses::of(int type) const {
    if (type < 0 || type > imagedata::kRadarType) return defaultContourLevels(0);
    const auto i = static_cast<std::size_t>(type);
    return set[i] ? classes[i] : defaultContourLevels(type);
}

// The value class is worked out once here, so offset() and title() keep describing the type given
// at construction.
LevelForm::LevelForm(LevelFormKind kind, const imagedata::ImageTypes& types, int type, bool kelvin,
                     const ContourLevelSetting& current)
    : kind_(kind), types_(types), type_(type), kelvin_(kelvin), class_(valueClass(types, type)) {
    load(current);
}

// The speed classes are whole knots and are never shifted; otherwise only absolute temperatures
// shown in kelvin get the Celsius offset, e.g. a stored lower of -40 shows as 233.15.
double LevelForm::offset() const {
    if (kind_ == LevelFormKind::SpeedClasses) return 0.0;
    return class_ == ValueClass::AbsoluteTemperature && kelvin_ ? imagedata::kCelsiusOffset : 0.0;
}

void LevelForm::load(const ContourLevelSetting& v) {
    upper = v.upper + offset();
    lower = v.lower + offset();
    // The interval is a difference of two values, so it is copied without the offset.
    interval = v.interval;
}

std::string LevelForm::title() const {
    std::string t;
    switch (kind_) {
    case LevelFormKind::ContourLevels:
        t = "等値線設定";
        break;
    case LevelFormKind::GraphRange:
        t = "目盛設定";
        break;
    case LevelFormKind::FrequencyClasses:
        t = "度数設定";
        break;
    case LevelFormKind::SpeedClasses:
        // Returns at once, so the speed classes never get a temperature unit appended.
        return "度数設定 (kt)";
    }
    if (class_ == ValueClass::AbsoluteTemperature || class_ == ValueClass::TemperatureDifference)
        t += " (" + unitText(class_, kelvin_) + ")";
    return t;
}

double LevelForm::field(LevelField f) const {
    switch (f) {
    case LevelField::Upper:
        return upper;
    case LevelField::Lower:
        return lower;
    case LevelField::Interval:
        return interval;
    }
    // Reached only with a value outside the enumeration.
    return 0;
}

void LevelForm::setField(LevelField f, double v) {
    switch (f) {
    case LevelField::Upper:
        upper = v;
        break;
    case LevelField::Lower:
        lower = v;
        break;
    case LevelField::Interval:
        interval = v;
        break;
    }
}

double LevelForm::spinStep() const {
    if (kind_ == LevelFormKind::SpeedClasses) return 1.0;
    // e.g. a default interval of 10 or of -10 gives a step of 2 per spin.
    return std::fabs(defaultContourLevels(type_).interval) / 5.0;
}

void LevelForm::spin(LevelField f, int steps) {
    // Every kind first moves the field; the corrections below run only for the two class kinds, so
    // contour levels and graph ranges can leave the upper below the lower until accept turns them
    // down.
    setField(f, field(f) + steps * spinStep());
    if (kind_ == LevelFormKind::SpeedClasses) {
        // Whole knots; the lower class from 0 to 200 (a negative one would count below calm air).
        interval = std::max(interval, 0.0);
        lower = std::clamp(lower, 0.0, 200.0);
        upper = std::max(upper, lower);
        return;
    }
    if (kind_ != LevelFormKind::FrequencyClasses) return;
    // The classes stay within the type's default graph range, in the unit shown.
    float lo = 0, hi = 0;
    // The graph range comes from a default-constructed GraphRanges, not from the user's own
    // ranges, and is shifted into the unit shown.
    GraphRanges{}.of(types_, type_, lo, hi);
    const double graphLower = lo + offset(), graphUpper = hi + offset();
    interval = std::max(interval, 0.0);
    // The lower is capped first so that the last max can lift the upper up to it, e.g. a graph of
    // 0 to 100 with lower 120 and upper 50 ends as lower 100 and upper 100.
    lower = std::min(lower, graphUpper);
    upper = std::max(upper, graphLower);
    upper = std::max(upper, lower);
}

void LevelForm::initial() {
    if (kind_ == LevelFormKind::SpeedClasses) {
        const SpeedClasses d;
        upper = d.upper;
        lower = d.lower;
        interval = d.step;
        return;
    }
    // The interval is left as it was, since a graph range does not show it.
    if (kind_ == LevelFormKind::GraphRange) {
        float lo = 0, hi = 0;
        GraphRanges{}.of(types_, type_, lo, hi);
        upper = hi + offset();
        lower = lo + offset();
        return;
    }
    // The contour levels and the value classes both start from the type's default contour levels,
    // shifted into the unit shown.
    load(defaultContourLevels(type_));
}

int LevelForm::accept(ContourLevelSetting& out) const {
    // Non-finite values and an inverted range fail for every kind before any check that depends on
    // the kind.
    if (!std::isfinite(upper) || !std::isfinite(lower) || !std::isfinite(interval) || upper < lower)
        return platform::kErrUnsuitable;
    if (kind_ == LevelFormKind::ContourLevels && !(interval > 0)) return platform::kErrUnsuitable;
    if (kind_ == LevelFormKind::FrequencyClasses && interval < 0) return platform::kErrUnsuitable;
    if (kind_ == LevelFormKind::SpeedClasses) {
        // Whole knots, the lower class not below 0 and the upper one not beyond any wind.
        if (interval < 0 || upper > 100'000) return platform::kErrUnsuitable;
        // Rounds half up to whole knots, then raises the lower to at least 0; the final compare
        // catches a pair that order alone let through, e.g. lower -5 and upper -3 become 0 and -3
        // and fail.
        out.upper = static_cast<float>(std::floor(upper + 0.5));
        out.lower = static_cast<float>(std::max(0.0, std::floor(lower + 0.5)));
        out.interval = static_cast<float>(std::floor(interval + 0.5));
        return out.upper >= out.lower ? 1 : platform::kErrUnsuitable;
    }
    // Only here does the offset come off, so `out` is in the type's own unit; the interval goes
    // out unshifted.
    out.upper = static_cast<float>(upper - offset());
    out.lower = static_cast<float>(lower - offset());
    out.interval = static_cast<float>(interval);
    return 1;
}

} // namespace nephow::analysis
