/*
 * Classifies an image type by its slot's flags, then formats a value and its unit by that class.
 * valueText converts through shownValue before choosing digits, so the kelvin offset and the
 * decimals both follow the same class.
 */
#include "analysis/ValueText.h"

#include "imagedata/Calibration.h"

#include <cstdio>

namespace nephow::analysis {

ValueClass valueClass(const imagedata::ImageTypes& types, int type) {
    if (type == imagedata::kRadarType) return ValueClass::Radar;
    // Radar is checked before the slot range, so the radar type never reaches types.slot; any
    // other type outside the slots is Other.
    if (type < 0 || type >= imagedata::kSlotCount) return ValueClass::Other;
    const imagedata::ImageTypeSlot& slot = types.slot(type);
    // celsius is tested before temperature, so a slot with both flags counts as an absolute
    // temperature.
    if (slot.celsius) return ValueClass::AbsoluteTemperature;
    return slot.temperature ? ValueClass::TemperatureDifference : ValueClass::Other;
}

double shownValue(ValueClass c, double value, bool kelvin) {
    return c == ValueClass::AbsoluteTemperature && kelvin ? value + imagedata::kCelsiusOffset : value;
}

std::string valueText(ValueClass c, double value, bool kelvin) {
    const double v = shownValue(c, value, kelvin);
    int decimals = 2;
    switch (c) {
    case ValueClass::Radar:
        decimals = 0;
        break;
    case ValueClass::AbsoluteTemperature:
        decimals = 1;
        break;
    case ValueClass::TemperatureDifference:
        decimals = 2;
        break;
    case ValueClass::Other:
        // The choice uses the shown value: 3.14159 gives " 3.142", 12.5 gives " 12.50", and -0.5
        // gives " -0.50".
        decimals = v >= 0 && v < 10 ? 3 : 2;
        break;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.*f", decimals, v);
    return buf;
}

std::string unitText(ValueClass c, bool kelvin) {
    switch (c) {
    case ValueClass::AbsoluteTemperature:
        return kelvin ? " K" : "℃";
    case ValueClass::TemperatureDifference:
        return "℃";
    default:
        return "  ";
    }
}

} // namespace nephow::analysis
