// The parcel ascent of a sounding: the most unstable low-level parcel, lifted dry to its condensation
// level and moist above it, and the areas between it and the environment (CAPE, CIN). The emagram's
// stability table and the CAPE field of the model grids both use it.
#pragma once

#include <optional>
#include <vector>

namespace nephow::gpv {

// One level of a sounding; a NaN marks what is missing.
struct SoundingLevel {
    double pressure = 0;    // hPa
    double temperature = 0; // °C
    double depression = 0;  // T - Td, K
};

// Temperature and depression at pressure p, linear in ln p between the enclosing levels that hold both;
// nothing outside the sounding.
struct SoundingPoint {
    double temperature = 0, depression = 0;
};
std::optional<SoundingPoint> soundingAt(const std::vector<SoundingLevel>& levels, double p);

struct ParcelResult {
    double startPressure = 0;
    std::optional<double> lclPressure;
    std::optional<double> lfcPressure; // the level of free convection
    std::optional<double> elPressure;  // the equilibrium level of the CAPE given
    std::optional<double> cape;        // J/kg, never below 0
    std::optional<double> cin;         // J/kg, never below 0
};

// The ascent of the sounding `levels` (any order; sorted from the ground up inside). Nothing is given
// without at least two usable levels.
ParcelResult parcelAscent(std::vector<SoundingLevel> levels);

} // namespace nephow::gpv
