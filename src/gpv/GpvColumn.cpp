/*
 * Samples model runs at points and over boxes. gridPosition turns a latitude and longitude into
 * fractional grid coordinates, and recordOf copies one element's raw values for a forecast time.
 * bilinear then decodes and weights the four surrounding points; pointValue and columnAt chain
 * these steps, and windsIn reads both wind components over a box. levelOfTemperature works only on
 * a column already built, and runTimeFor maps an hour to a run and a forecast offset of a slot.
 */
#include "gpv/GpvColumn.h"

#include "gpv/DerivedFields.h"

#include <cmath>

namespace nephow::gpv {
namespace {

constexpr double kFeetPerMetre = 1 / 0.3048;

// The fractional column and row of a latitude/longitude, or nothing outside the grid.
std::optional<std::pair<double, double>> gridPosition(const GpvHeader& g, double lat, double lon) {
    // Writing !(x > 0) also refuses NaN spacings.
    if (!(g.dlon > 0) || !(g.dlat > 0) || g.nx < 1 || g.ny < 1 || !std::isfinite(lat) || !std::isfinite(lon))
        return {};
    // Rows count south from lat0: with lat0 50 and dlat 0.5, latitude 45 gives row 10.
    const double row = (g.lat0 - lat) / g.dlat;
    if (row < 0 || row > g.ny - 1) return {};
    // The longitude is tried as given, then one turn east and one west. With lon0 100 and dlon
    // 1.25, longitude -170 misses at first, but 190 gives column 72.
    for (const double turn : {0.0, 360.0, -360.0}) {
        const double col = (lon + turn - g.lon0) / g.dlon;
        if (col >= 0 && col <= g.nx - 1) return std::make_pair(col, row);
    }
    return {};
}

struct Record {
    std::vector<std::int16_t> raw;
    const GpvElement* element = nullptr;
};

bool recordOf(const GpvFile& f, int forecastHours, int level, int kind, Record& out) {
    const int serial = f.findElement(level, kind);
    // Element serials are 1-based, and the 0 that findElement gives for no match fails here.
    if (serial < 1 || serial > static_cast<int>(f.elements.size())) return false;
    const std::int64_t r = f.findRecord(forecastHours, serial);
    if (r < 0) return false;
    f.rawValues(r, out.raw);
    out.element = &f.elements[static_cast<std::size_t>(serial - 1)];
    // A record whose copied values do not cover the whole grid is treated as absent.
    return out.raw.size() == static_cast<std::size_t>(f.points());
}

double bilinear(const Record& r, const GpvHeader& g, double col, double row) {
    const int c0 = static_cast<int>(std::floor(col)), r0 = static_cast<int>(std::floor(row));
    // On the last column or row the neighbour is the point itself, where the fraction is 0, so no
    // index runs past the grid.
    const int c1 = c0 + 1 < g.nx ? c0 + 1 : c0, r1 = r0 + 1 < g.ny ? r0 + 1 : r0;
    const double fx = col - c0, fy = row - r0;
    const auto at = [&](int rr, int cc) {
        return decodeValue(r.raw[static_cast<std::size_t>(rr) * g.nx + static_cast<std::size_t>(cc)],
                           *r.element);
    };
    const double top = at(r0, c0) * (1 - fx) + at(r0, c1) * fx;
    const double bottom = at(r1, c0) * (1 - fx) + at(r1, c1) * fx;
    // At column 2.25 and row 0.5, the weights are 0.75 and 0.25 across and a half each down.
    return top * (1 - fy) + bottom * fy;
}

} // namespace

std::optional<double> pointValue(const GpvFile& file, int forecastHours, int level, int kind, double lat,
                                 double lon) {
    const auto pos = gridPosition(file.header, lat, lon);
    if (!pos) return {};
    Record r;
    if (!recordOf(file, forecastHours, level, kind, r)) return {};
    return bilinear(r, file.header, pos->first, pos->second);
}

std::vector<ColumnLevel> columnAt(const GpvFile& file, int forecastHours, double lat, double lon) {
    std::vector<ColumnLevel> out;
    const auto pos = gridPosition(file.header, lat, lon);
    if (!pos) return out;
    const auto value = [&](int level, int kind) -> std::optional<double> {
        Record r;
        if (!recordOf(file, forecastHours, level, kind, r)) return {};
        return bilinear(r, file.header, pos->first, pos->second);
    };
    constexpr int n = static_cast<int>(std::size(kStandardLevels));
    // Walks kStandardLevels from its end to its start. Each quantity copies and decodes its own
    // record.
    for (int k = n - 1; k >= 0; --k) {
        ColumnLevel l;
        l.pressure = kStandardLevels[k];
        l.height = value(l.pressure, kHeight);
        l.temperature = value(l.pressure, kTemperature);
        l.depression = value(l.pressure, kDewPointDepression);
        l.u = value(l.pressure, kWindU);
        l.v = value(l.pressure, kWindV);
        // A level is kept when any one of its five quantities was found.
        if (l.height || l.temperature || l.depression || l.u || l.v) out.push_back(l);
    }
    return out;
}

TemperatureLevel levelOfTemperature(const std::vector<ColumnLevel>& column, double temperature) {
    TemperatureLevel out;
    std::vector<const ColumnLevel*> usable;
    for (const ColumnLevel& l : column)
        if (l.temperature && l.height && l.pressure > 0) usable.push_back(&l);
    // Fewer than two usable levels, or a non-finite temperature, return NoData.
    if (usable.size() < 2 || !std::isfinite(temperature)) return out;
    for (std::size_t k = 0; k + 1 < usable.size(); ++k) {
        const ColumnLevel& a = *usable[k];
        const ColumnLevel& b = *usable[k + 1];
        const double ta = *a.temperature, tb = *b.temperature;
        // A positive product means both levels lie on the same side of the temperature. Otherwise
        // it lies between them or equals one of them.
        if ((temperature - ta) * (temperature - tb) > 0) continue;
        // On a level, or between two: the fraction of the way in ln p.
        const double f = ta == tb ? 0.0 : (temperature - ta) / (tb - ta);
        // 10 degrees at 1000 hPa and 100 m, with 0 at 850 hPa and 1500 m, put temperature 5 at f
        // 0.5, about 922 hPa and 800 m. Equal temperatures give f 0, the first level's values.
        const double lnp = std::log(a.pressure) + f * (std::log(b.pressure) - std::log(a.pressure));
        out.place = CrossingPlace::Inside;
        out.pressure = std::exp(lnp);
        out.heightM = *a.height + f * (*b.height - *a.height);
        out.heightFt = out.heightM * kFeetPerMetre;
        return out;
    }
    // Not crossed: which side of the column the value lies on, judged by the lowest level.
    out.place =
        temperature > *usable.front()->temperature ? CrossingPlace::BelowColumn : CrossingPlace::AboveColumn;
    return out;
}

std::optional<RunTime> runTimeFor(const GpvStore& store, int slot, std::int64_t hour, bool latest) {
    if (slot < 0 || slot >= kModelSlotCount) return {};
    const auto& files = store.runs[static_cast<std::size_t>(slot)];
    // selectFile picks the run for the hour among the slot's runs, with latest passed through and
    // the second option set to true.
    const int run = selectFile(files, hour, SelectOptions{latest, true});
    if (run < 0) return {};
    const GpvFile& f = files[static_cast<std::size_t>(run)];
    std::int64_t h = hour;
    // Steps back an hour at a time to the nearest valid time not after the hour. With initial time
    // H, first forecast 0 and interval 3, hour H+5 stops at H+3, which is forecast 3. Going below
    // the initial time gives nothing.
    while (h >= f.initialHour() && !f.hasValidHour(h))
        --h;
    if (h < f.initialHour()) return {};
    return RunTime{run, static_cast<int>(h - f.initialHour())};
}

std::vector<GridWind> windsIn(const GpvFile& file, int forecastHours, int level, double north, double south,
                              double west, double east) {
    std::vector<GridWind> out;
    Record u, v;
    // Both components must be present for the same time and level.
    if (!recordOf(file, forecastHours, level, kWindU, u) || !recordOf(file, forecastHours, level, kWindV, v))
        return out;
    const GpvHeader& g = file.header;
    const SubGrid s = subGridFor(g, north, south, west, east);
    if (s.empty) return out;
    for (int r = s.row0; r <= s.row1; ++r) {
        const double lat = g.lat0 - r * g.dlat;
        // The sub-grid may include a row outside the box; such rows are passed over.
        if (lat > north || lat < south) continue;
        for (int c = s.col0; c <= s.col1; ++c) {
            double lon = g.lon0 + c * g.dlon;
            // The box's own turn of the globe.
            if (lon < west) lon += 360;
            // With west 170 and east 190, longitude -175 becomes 185 and is kept. Longitude 200
            // stays 200, since 200 - 360 lies west of the box, and is dropped.
            if (lon > east && lon - 360 >= west) lon -= 360;
            if (lon < west || lon > east) continue;
            const std::size_t k = static_cast<std::size_t>(r) * g.nx + static_cast<std::size_t>(c);
            out.push_back({lat, lon, decodeValue(u.raw[k], *u.element), decodeValue(v.raw[k], *v.element)});
        }
    }
    return out;
}

std::vector<double> windSpeedsIn(const GpvFile& file, int forecastHours, int level, double north,
                                 double south, double west, double east) {
    std::vector<double> out;
    for (const GridWind& w : windsIn(file, forecastHours, level, north, south, west, east))
        out.push_back(std::sqrt(w.u * w.u + w.v * w.v) / 0.514);
    return out;
}

} // namespace nephow::gpv
