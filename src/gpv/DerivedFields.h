// Fields the GPV display asks for that no file stores: computed from the stored elements of one run at one
// forecast time, by the formulas of Thermo.h and centred differences on the latitude/longitude grid.
//
// A derived field is held like a stored one (int16 with a base and a scale) beside a validity mask: a point
// that cannot be computed (outside the guard, an input missing, a zero distance or layer depth) is invalid
// in the mask and carries the marker that decodes to -273 (-99 for the dew-point depression) only for the
// outputs that show it. Values beyond the int16 range are held at its ends.
#pragma once

#include "gpv/GpvFile.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nephow::gpv {

// The pressure levels of the display, top down.
inline constexpr int kStandardLevels[] = {100, 150, 200, 250, 300, 400, 500, 600, 700, 850, 925, 1000};

// Element kinds the derived fields read or give.
enum Kind : int {
    kPressure = 1,
    kHeight = 2,
    kTemperature = 4,
    kPotentialTemperature = 8,
    kEquivalentPotentialTemperature = 9,
    kDewPoint = 10,
    kDewPointDepression = 11,
    kSpecificHumidity = 12,
    kRelativeHumidity = 13,
    kShowalterIndex = 15,
    kWindU = 23,
    kWindV = 24,
    kVorticity = 30,
    kAbsoluteVorticity = 31,
    kDivergence = 34,
    kVerticalShear = 45,
    kPrecipitationSurface = 49,
    kVorticityAdvection = 95,
    kTemperatureAdvection = 96,
    kPotentialVorticity = 97,
    kCape = 98,
    kRichardsonNumber = 99,
    kPrecipitationUpper = 201,
    kLevelDifference = 999,
};

struct DerivedOptions {
    bool absoluteVorticityAdvection = false; // kind 95 advects kind 31 instead of 30
    int ssiLower = 850, ssiUpper = 500;      // "SSI設定"
    int differenceKind = kTemperature;       // "GPV特殊要素設定": the element and its two levels
    int differenceLevel1 = 850, differenceLevel2 = 500;
};

// Decoded values with their validity.
struct GridField {
    std::int32_t nx = 0, ny = 0;
    std::vector<double> values;
    std::vector<std::uint8_t> valid;

    std::size_t size() const { return values.size(); }
    static GridField sized(std::int32_t nx, std::int32_t ny) {
        GridField f;
        f.nx = nx;
        f.ny = ny;
        f.values.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0.0);
        f.valid.assign(f.values.size(), 0);
        return f;
    }
};

struct DerivedField {
    GpvElement element; // level, kind, base and scale of the values
    std::vector<std::int16_t> raw;
    std::vector<std::uint8_t> valid;
    // The decoded value at point k; NaN where invalid.
    double value(std::size_t k) const;
};

// A stored element of the run decoded: all points valid. Precipitation (49, 201) has none at forecast time 0.
std::optional<GridField> storedField(const GpvFile& file, int forecastHours, int level, int kind);

// A derived kind at `level` and forecast time; nothing when the run lacks the inputs or the kind is not
// one the workbench derives.
std::optional<DerivedField> deriveField(const GpvFile& file, int forecastHours, int level, int kind,
                                        const DerivedOptions& options = {});

// The kinematic fields on a grid (exposed for the analytic checks); u and v in m/s.
// Relative vorticity (absolute: with the Coriolis term), 10^-6 s^-1.
GridField vorticity(const GpvHeader& grid, const GridField& u, const GridField& v, bool absolute);
// Divergence, 10^-6 s^-1.
GridField divergence(const GpvHeader& grid, const GridField& u, const GridField& v);
// -V.grad(X) x 3.6 (X per hour when X's gradient is per km and the wind in m/s).
GridField advection(const GpvHeader& grid, const GridField& u, const GridField& v, const GridField& x);

// Raw int16 of a value for an element, rounded and held to the int16 range.
std::int16_t toRaw(double value, const GpvElement& e);

} // namespace nephow::gpv
