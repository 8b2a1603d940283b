// Point values of the model runs for the measurement tools: a field's value at a latitude/longitude, the
// column of temperature, height and wind over a point, the level where the column's temperature equals a
// value (its pressure and height, interpolated in ln p between the levels that bracket it) and the wind
// speeds of an area for the frequency table.
#pragma once

#include "gpv/GpvFile.h"
#include "gpv/GpvStore.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nephow::gpv {

// The value of element (level, kind) at forecast time `forecastHours` at a latitude/longitude: bilinear
// between the four grid points around it (the grid point's own value on a point). Nothing outside the
// grid (a longitude is also tried one turn round), when the record is missing or the spacing is not
// positive.
std::optional<double> pointValue(const GpvFile& file, int forecastHours, int level, int kind, double lat,
                                 double lon);

// One pressure level of a column; a quantity the run does not hold there is missing.
struct ColumnLevel {
    int pressure = 0; // hPa
    std::optional<double> height, temperature, depression, u, v;
};

// The column of the standard levels over a point, from the bottom (1000 hPa) up; levels the run holds
// nothing at are left out. Empty outside the grid.
std::vector<ColumnLevel> columnAt(const GpvFile& file, int forecastHours, double lat, double lon);

// Where a temperature lies in a column.
enum class CrossingPlace {
    Inside,      // between two levels (or on one): pressure and height are given
    BelowColumn, // warmer than the lowest level with a temperature: the level lies below the column
    AboveColumn, // colder than the highest level: it lies above the column
    NoData,      // fewer than two levels with temperature and height
};
struct TemperatureLevel {
    CrossingPlace place = CrossingPlace::NoData;
    double pressure = 0; // hPa
    double heightM = 0;
    double heightFt = 0;
};
// The lowest level (searched from the bottom up) where the column's temperature equals `temperature`,
// interpolated linearly in ln p between the two levels around it, with the height interpolated the same
// way. No value outside the column: the place says on which side it lies.
TemperatureLevel levelOfTemperature(const std::vector<ColumnLevel>& column, double temperature);

// The run and forecast time of `slot` for an hour (since 1970): the run selectFile chooses (the latest
// or the one before it), at that hour when it is one of its valid times, else at the valid time before it
// within the bracket of interpolation. Nothing when no run has the time.
struct RunTime {
    int run = -1;
    int forecastHours = 0;
};
std::optional<RunTime> runTimeFor(const GpvStore& store, int slot, std::int64_t hour, bool latest);

// The wind components (m/s) of the grid points of `level` inside the latitude/longitude box, row by row,
// with each point's position (its longitude on the box's own turn of the globe).
struct GridWind {
    double latitude = 0, longitude = 0;
    double u = 0, v = 0;
};
std::vector<GridWind> windsIn(const GpvFile& file, int forecastHours, int level, double north, double south,
                              double west, double east);

// Wind speeds in knots (m/s over 0.514) of the grid points of `level` inside the latitude/longitude box,
// row by row; points where either component is missing are left out.
std::vector<double> windSpeedsIn(const GpvFile& file, int forecastHours, int level, double north,
                                 double south, double west, double east);

} // namespace nephow::gpv
