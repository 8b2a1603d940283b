// The text of a measured value: the digits by the kind of value, the kelvin switch and the unit, shared by
// the result window, the graphs and their exports.
#pragma once

#include "imagedata/ImageTypes.h"

#include <string>

namespace nephow::analysis {

enum class ValueClass {
    AbsoluteTemperature, // shown in degrees Celsius (kelvin with the switch on); graphs put warm at the
                         // bottom
    TemperatureDifference,
    Radar,
    Other, // albedo and any other physical value
};
ValueClass valueClass(const imagedata::ImageTypes& types, int type);

// The value as shown: absolute temperatures get 273.15 added with `kelvin`; others are as given.
double shownValue(ValueClass c, double value, bool kelvin);
// "%6.Nf" of the shown value: N is 0 for radar, 1 for absolute temperatures, 2 for temperature
// differences, otherwise 3 for 0 <= v < 10 and 2 beyond.
std::string valueText(ValueClass c, double value, bool kelvin);
// The unit after a value (UTF-8): " K" for absolute temperatures with `kelvin`, "℃" for any other
// temperature, two blanks for the rest.
std::string unitText(ValueClass c, bool kelvin);

} // namespace nephow::analysis
