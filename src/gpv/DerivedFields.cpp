/*
 * Computes display fields that a GPV run does not store, from the elements it does store at one
 * forecast time. storedField decodes a stored record straight out of the run's block into doubles.
 * deriveField gathers the inputs for a kind and computes each grid point, either through pointwise
 * for point formulas or through eachPoint for centred differences built by Differences. pack then
 * encodes the result back into int16 with a base, a scale and a validity mask. A point that cannot
 * be computed stays invalid from GridField::sized through to the packed mask, and a level
 * difference of a derived kind calls deriveField again.
 */
#include "gpv/DerivedFields.h"

#include "geo/Geodesy.h"
#include "gpv/GpvStore.h"
#include "gpv/Parcel.h"
#include "gpv/Thermo.h"
#include "gpv/ThermoField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

namespace nephow::gpv {

// Invalid points give NaN rather than the stored marker, so callers such as the level difference
// see them as missing and pointwise drops them.
double DerivedField::value(std::size_t k) const {
    if (!valid[k]) return std::numeric_limits<double>::quiet_NaN();
    return decodeValue(raw[k], element);
}

// Shifts by the base, multiplies by the scale and adds 0.5 so the floor below rounds half up.
// Example: 12.34 with base 0 and scale 10 gives 123.9, so raw 123. -1.26 gives -12.1, truncated to
// -12 and stepped down to -13.
std::int16_t toRaw(double value, const GpvElement& e) {
    const double x = (value - e.base) * e.scale + 0.5;
    // The negated comparison also catches NaN, which is encoded as 0; anything below the int16
    // range is held at its minimum.
    if (!(x >= -32768)) return std::isnan(x) ? 0 : std::numeric_limits<std::int16_t>::min();
    // An x at or above 32768 would floor to at least 32768, past the int16 maximum, so it is held
    // there.
    if (x >= 32768) return std::numeric_limits<std::int16_t>::max();
    // floor(x) within the int16 range by a truncation and a step down for negative fractions: the
    // library's floor is a call per value on the base instruction set.
    const int t = static_cast<int>(x);
    // Truncation rounds toward zero, so for a negative x with a fraction t lies above x and one is
    // taken off.
    return static_cast<std::int16_t>(t > x ? t - 1 : t);
}

std::optional<GridField> storedField(const GpvFile& file, int forecastHours, int level, int kind) {
    // Precipitation is an amount since the run began: nothing at its start, whatever a record holds.
    if (forecastHours == 0 && (kind == kPrecipitationSurface || kind == kPrecipitationUpper))
        return std::nullopt;
    // findElement gives a 1-based serial into file.elements, 0 when the level holds no such
    // element; findRecord gives the record index for that serial at the forecast time, negative
    // when absent.
    const int serial = file.findElement(level, kind);
    if (serial == 0) return std::nullopt;
    const std::int64_t r = file.findRecord(forecastHours, serial);
    if (r < 0) return std::nullopt;
    // Decoded straight from the run's block: no copy of the raw record on the way.
    const std::size_t at = file.header.headerLength + static_cast<std::size_t>(file.header.tableLength) +
                           static_cast<std::size_t>(r) * static_cast<std::size_t>(file.header.recordLength) +
                           4;
    // Records follow the header and the element table, each recordLength bytes long; the values
    // begin four bytes into the record, one int16 per grid point.
    const std::uint8_t* raw = file.block.data() + at;
    GridField f;
    f.nx = file.header.nx;
    f.ny = file.header.ny;
    const std::size_t n = static_cast<std::size_t>(file.points());
    f.values.resize(n);
    // Every point of a stored field counts as valid; only computed fields carry invalid points.
    f.valid.assign(n, 1);
    const GpvElement& e = file.elements[static_cast<std::size_t>(serial - 1)];
    const double scale = e.scale, base = e.base;
    double* out = f.values.data();
    for (std::size_t k = 0; k < n; ++k) {
        std::int16_t v;
        // memcpy reads the two bytes whatever their alignment, in the host's byte order.
        std::memcpy(&v, raw + 2 * k, 2);
        // Value = raw / scale + base, the inverse of toRaw. Example: raw 123 with scale 10 and
        // base 0 decodes to 12.3.
        out[k] = static_cast<double>(v) / scale + base;
    }
    return f;
}

namespace {

using namespace thermo;

// Centred differences: the neighbours of a point and the distances between them. On a latitude/longitude
// grid the distances depend on the row only (and on whether the column is at an edge, where the point
// itself stands in for its missing neighbour), so they are measured once per row, not at every point.
class Differences {
public:
    // Keeps a reference to the header, so the header must outlive the object; a negative ny gives
    // zero rows.
    explicit Differences(const GpvHeader& g) : g_(g) {
        const std::size_t rows = static_cast<std::size_t>(std::max(g.ny, 0));
        dxInner_.assign(rows, 0);
        dxEdge_.assign(rows, 0);
        dy_.assign(rows, 0);
        // A failed or non-positive great-circle distance becomes 0, which at() then treats as no
        // step.
        const auto distance = [](double lat1, double lon1, double lat2, double lon2) {
            const geo::GreatCircle c = geo::greatCircle(lat1, lon1, lat2, lon2);
            return c.computed && c.distanceKm > 0 ? c.distanceKm : 0.0;
        };
        for (std::int32_t j = 0; j < g.ny; ++j) {
            const std::size_t r = static_cast<std::size_t>(j);
            // dxEdge_ spans one column step, used at the first and last column, and dxInner_ spans
            // two steps, the centred span. Both are measured from column 0, since every step along
            // a row has the same length on a regular grid.
            if (g.nx >= 2) dxEdge_[r] = distance(lat(j), lon(0), lat(j), lon(1));
            if (g.nx >= 3) dxInner_[r] = distance(lat(j), lon(0), lat(j), lon(2));
            // Rows above and below are clamped at the top and bottom, so those rows get a one-step
            // span. With a single row, n equals s and dy stays 0.
            const std::int32_t n = std::max(j - 1, 0), s = std::min(j + 1, g.ny - 1);
            // The north-south distance does not depend on longitude, so column 0 serves for every
            // column.
            if (n != s) dy_[r] = distance(lat(n), lon(0), lat(s), lon(0));
        }
    }

    // Flat indices of the four neighbours and the west-east and north-south spans between them, in
    // km.
    struct Step {
        std::size_t west, east, north, south;
        double dxKm, dyKm;
    };
    // The neighbours of (row j, column i); nothing when a distance is zero (one column or row, a pole).
    std::optional<Step> at(std::int32_t j, std::int32_t i) const {
        // Neighbours clamp to the grid: at column 0 the point itself is the west neighbour and e -
        // w is 1, so the one-step distance is used.
        const std::int32_t w = std::max(i - 1, 0), e = std::min(i + 1, g_.nx - 1);
        const std::int32_t n = std::max(j - 1, 0), s = std::min(j + 1, g_.ny - 1);
        const std::size_t r = static_cast<std::size_t>(j);
        const double dx = e - w == 2 ? dxInner_[r] : dxEdge_[r], dy = dy_[r];
        // The test !(dx > 0) also rejects NaN. Example: with nx 1, w equals e, so no point of the
        // grid gets a step.
        if (w == e || n == s || !(dx > 0) || !(dy > 0)) return std::nullopt;
        return Step{index(j, w), index(j, e), index(n, i), index(s, i), dx, dy};
    }
    double lat(std::int32_t j) const {
        // Each row subtracts dlat from lat0, so with a positive dlat row 0 is the northernmost and
        // north-minus-south in ddy is a northward derivative.
        return static_cast<double>(g_.lat0) - j * static_cast<double>(g_.dlat);
    }
    double lon(std::int32_t i) const {
        return static_cast<double>(g_.lon0) + i * static_cast<double>(g_.dlon);
    }
    std::size_t index(std::int32_t j, std::int32_t i) const {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(g_.nx) + static_cast<std::size_t>(i);
    }

private:
    // A reference, not a copy: eachPoint's header must stay alive while its Differences is used.
    const GpvHeader& g_;
    std::vector<double> dxInner_, dxEdge_, dy_; // km, per row; 0 where there is no distance
};

// A centred difference needs all four neighbours valid; at an edge one of them is the point
// itself.
bool allValid(const GridField& f, const Differences::Step& s) {
    return f.valid[s.west] && f.valid[s.east] && f.valid[s.north] && f.valid[s.south];
}
double ddx(const GridField& f, const Differences::Step& s) {
    // Per km, since the spans are in km.
    return (f.values[s.east] - f.values[s.west]) / s.dxKm;
}
double ddy(const GridField& f, const Differences::Step& s) {
    // North minus south over the north-south span.
    return (f.values[s.north] - f.values[s.south]) / s.dyKm;
}

// The Coriolis parameter of a latitude, with the geodesy's pi.
double coriolis(double latDeg) {
    // f = 2Ω sin φ, with the latitude converted from degrees to radians; negative south of the
    // equator.
    return kTwoOmega * std::sin(latDeg * kPi / 180);
}

// Calls compute at every grid point with one Differences built per call; a point stays invalid,
// with value 0, unless compute returns a finite value.
template <typename F> GridField eachPoint(const GpvHeader& g, F compute) {
    GridField out = GridField::sized(g.nx, g.ny);
    const Differences d(g);
    for (std::int32_t j = 0; j < g.ny; ++j)
        for (std::int32_t i = 0; i < g.nx; ++i) {
            const std::size_t k = d.index(j, i);
            const std::optional<double> v = compute(d, j, i, k);
            if (v && std::isfinite(*v)) {
                out.values[k] = *v;
                out.valid[k] = 1;
            }
        }
    return out;
}

} // namespace

GridField vorticity(const GpvHeader& grid, const GridField& u, const GridField& v, bool absolute) {
    return eachPoint(
        grid,
        [&](const Differences& d, std::int32_t j, std::int32_t i, std::size_t) -> std::optional<double> {
            const auto s = d.at(j, i);
            // Relative vorticity ∂v/∂x − ∂u/∂y needs both wind components valid at all four
            // neighbours.
            if (!s || !allValid(u, *s) || !allValid(v, *s)) return std::nullopt;
            // Per km to per m (/1000), then in 10^-6 s^-1 (x10^6).
            double z = (ddx(v, *s) - ddy(u, *s)) * 1e3;
            // The Coriolis term is in s^-1, so it takes the full 10^6 to join z in 10^-6 s^-1.
            if (absolute) z += coriolis(d.lat(j)) * 1e6;
            return z;
        });
}

GridField divergence(const GpvHeader& grid, const GridField& u, const GridField& v) {
    return eachPoint(
        grid,
        [&](const Differences& d, std::int32_t j, std::int32_t i, std::size_t) -> std::optional<double> {
            const auto s = d.at(j, i);
            if (!s || !allValid(u, *s) || !allValid(v, *s)) return std::nullopt;
            // ∂u/∂x + ∂v/∂y, converted from per km to per m and into 10^-6 s^-1 by the same 10^3
            // as vorticity.
            return (ddx(u, *s) + ddy(v, *s)) * 1e3;
        });
}

GridField advection(const GpvHeader& grid, const GridField& u, const GridField& v, const GridField& x) {
    return eachPoint(
        grid,
        [&](const Differences& d, std::int32_t j, std::int32_t i, std::size_t k) -> std::optional<double> {
            const auto s = d.at(j, i);
            // The gradient needs x at the four neighbours, but the wind only at the point itself.
            if (!s || !allValid(x, *s) || !u.valid[k] || !v.valid[k]) return std::nullopt;
            // Wind in m/s times a gradient per km gives X per 1000 s, and 3600 s per hour makes
            // the 3.6. Example: a 10 m/s eastward wind across warming of 1 °C per 100 km eastward
            // gives −(10 × 0.01) × 3.6 = −0.36 °C per hour.
            return -(u.values[k] * ddx(x, *s) + v.values[k] * ddy(x, *s)) * 3.6;
        });
}

namespace {

// A humidity field together with the quantity it holds, which the thermo functions need to turn it
// into a dew point.
struct HumiditySource {
    GridField h;
    Humidity mode;
};

// The humidity of a level: dew-point depression, else relative humidity, else dew point.
std::optional<HumiditySource> humidityAt(const GpvFile& f, int ft, int level) {
    // The first kind found wins, so a level storing several humidity kinds always uses its
    // depression.
    if (auto h = storedField(f, ft, level, kDewPointDepression))
        return HumiditySource{std::move(*h), Humidity::Depression};
    if (auto h = storedField(f, ft, level, kRelativeHumidity))
        return HumiditySource{std::move(*h), Humidity::RelativeHumidity};
    if (auto h = storedField(f, ft, level, kDewPoint))
        return HumiditySource{std::move(*h), Humidity::DewPoint};
    return std::nullopt;
}

// The pressure of a level: the level itself, or the surface pressure field at the surface.
struct LevelPressure {
    double level = 0;
    std::optional<GridField> surface;
    // Level 0 means the surface, whose pressure varies by point; any other level is its own
    // pressure in hPa.
    double at(std::size_t k) const { return surface ? surface->values[k] : level; }
    // One value for all points, or one per point.
    std::span<const double> values() const {
        // The one-value span points at this object's level member, so it is usable only while this
        // LevelPressure lives and stays in place.
        return surface ? std::span<const double>(surface->values) : std::span<const double>(&level, 1);
    }
};
std::optional<LevelPressure> pressureAt(const GpvFile& f, int ft, int level) {
    // At the surface there is nothing without a stored surface pressure.
    if (level != 0) return LevelPressure{static_cast<double>(level), std::nullopt};
    std::optional<GridField> surface = storedField(f, ft, 0, kPressure);
    if (!surface) return std::nullopt;
    return LevelPressure{0, std::move(surface)};
}

// The levels holding `kinds`, the nearest above (lower pressure) and below `level`.
std::optional<int> neighbourLevel(const GpvFile& f, int level, bool above, std::initializer_list<int> kinds) {
    std::optional<int> best;
    for (const int l : kStandardLevels) {
        // Above keeps only levels with a smaller number and below only those with a larger one;
        // the level itself is never chosen.
        if (above ? l >= level : l <= level) continue;
        bool all = true;
        for (const int k : kinds)
            all = all && f.findElement(l, k) != 0;
        if (!all) continue;
        // Nearest means the largest number among those above and the smallest among those below.
        // Example: above 500 gives 400 if it holds every kind, else 300, and so on.
        if (!best || (above ? l > *best : l < *best)) best = l;
    }
    return best;
}

double meteorologicalDirection(double u, double v) {
    // Calm winds get 0 rather than an arbitrary angle from atan2.
    if (std::fabs(u) < 0.001 && std::fabs(v) < 0.001) return 0;
    // Gives the direction the wind blows from, in degrees clockwise from north. Example: u 5 and v
    // 0 (blowing east) gives 90 + 180 = 270, a west wind. A wind from due north gives 360, not 0.
    double dir = std::atan2(u, v) * 180 / kPi + 180;
    if (dir > 360) dir -= 360;
    return dir;
}

DerivedField pack(const GridField& f, GpvElement e) {
    // A zero scale would put every value at raw 0, so it becomes 1.
    if (e.scale == 0) e.scale = 1;
    DerivedField out;
    out.element = e;
    out.raw.resize(f.size());
    out.valid.assign(f.size(), 0);
    // Invalid points carry the raw form of -273, or -99 for dew-point depression, while the mask
    // still marks them invalid. Example: with scale 10 and base 0 the marker is -2730.
    const double missing = e.kind == kDewPointDepression ? -99.0 : -273.0;
    const std::int16_t marker = toRaw(missing, e);
    for (std::size_t k = 0; k < f.size(); ++k) {
        // Non-finite values become invalid here too, whichever helper made the field.
        if (f.valid[k] && std::isfinite(f.values[k])) {
            out.raw[k] = toRaw(f.values[k], e);
            out.valid[k] = 1;
        } else {
            out.raw[k] = marker;
        }
    }
    return out;
}

int scaleOf(const GpvFile& f, int level, int kind, int fallback) {
    const int s = f.findElement(level, kind);
    // A kind absent at that level falls back to the given scale, so derived outputs always get
    // one.
    return s ? f.elements[static_cast<std::size_t>(s - 1)].scale : fallback;
}

// Like eachPoint but without the grid geometry: compute sees only the flat index.
template <typename F> GridField pointwise(std::int32_t nx, std::int32_t ny, F compute) {
    GridField out = GridField::sized(nx, ny);
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::optional<double> v = compute(k);
        if (v && std::isfinite(*v)) {
            out.values[k] = *v;
            out.valid[k] = 1;
        }
    }
    return out;
}

std::optional<DerivedField> thermodynamic(const GpvFile& file, int ft, int level, int kind) {
    const std::int32_t nx = file.header.nx, ny = file.header.ny;
    // Every thermodynamic kind starts from the level's temperature, so there is nothing without
    // it.
    const std::optional<GridField> t = storedField(file, ft, level, kTemperature);
    if (!t) return std::nullopt;
    // Outputs in temperature units keep the stored temperature's scale, or 10 when none is stored.
    const int tScale = scaleOf(file, level, kTemperature, 10);
    const GpvElement out{level, kind, 0, 0, tScale};
    // θ and θe reach 330 K and more aloft: with temperatures kept in hundredths their raw values would pass
    // the int16 range, so they are kept about a base of 300 K then.
    const GpvElement thetaOut{level, kind, 0, tScale * 400 > 32767 ? 300 : 0, tScale};
    // Looked up once here, although relative humidity and dew-point depression never use it.
    const std::optional<LevelPressure> p = pressureAt(file, ft, level);
    if (kind == kPotentialTemperature) {
        if (!p) return std::nullopt;
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  // p->at(k) is the level's pressure, or at the surface the
                                  // surface pressure of point k.
                                  if (!withinGuard(t->values[k], p->at(k))) return std::nullopt;
                                  return potentialTemperature(p->at(k), t->values[k]);
                              }),
                    thetaOut);
    }
    if (kind == kRelativeHumidity) {
        std::optional<GridField> h = storedField(file, ft, level, kDewPointDepression);
        // The depression is preferred; the dew point is read only when no depression is stored.
        const bool depression = h.has_value();
        if (!h) h = storedField(file, ft, level, kDewPoint);
        if (!h) return std::nullopt;
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  // Temperatures outside -150 to 50 leave the point invalid
                                  // instead of reaching the humidity formula.
                                  if (!(t->values[k] >= -150 && t->values[k] <= 50)) return std::nullopt;
                                  // A depression is turned back into a dew point as t −
                                  // depression.
                                  const double td = depression ? t->values[k] - h->values[k] : h->values[k];
                                  return relativeHumidityFromDewPoint(t->values[k], td);
                              }),
                    GpvElement{level, kind, 0, 0, 10});
    }
    if (kind == kDewPointDepression) {
        std::optional<GridField> rh = storedField(file, ft, level, kRelativeHumidity);
        // Relative humidity is preferred; the dew point is read only without it.
        std::optional<GridField> td = rh ? std::nullopt : storedField(file, ft, level, kDewPoint);
        if (!rh && !td) return std::nullopt;
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  if (!(t->values[k] >= -150 && t->values[k] <= 50)) return std::nullopt;
                                  // Depression is t minus the dew point, which is derived from
                                  // relative humidity when that is the source.
                                  return t->values[k] -
                                         (rh ? dewPointFromRH(t->values[k], rh->values[k]) : td->values[k]);
                              }),
                    out);
    }
    std::optional<HumiditySource> h = humidityAt(file, ft, level);
    // The remaining kinds need both a humidity and a pressure.
    if (!h || !p) return std::nullopt;
    const auto humidity = [&](std::size_t k) {
        const double v = h->h.values[k];
        return h->mode == Humidity::DewPoint ? v : std::max(v, 0.0); // negative humidity counts as 0
    };
    if (kind == kEquivalentPotentialTemperature) {
        // The whole field at once (ThermoField.h): the guard and the negative-humidity rule are its own.
        GridField theta = GridField::sized(nx, ny);
        // p->values() holds one value on a pressure level or one per point at the surface; the
        // call fills theta.valid itself.
        equivalentPotentialTemperatureField(h->mode, p->values(), t->values, h->h.values, theta.values,
                                            theta.valid);
        // thetaOut is shared with θ, so θe also gets the 300 K base for fine temperature scales.
        return pack(theta, thetaOut);
    }
    // Kept with scale 10000, so four decimals survive the int16 encoding.
    if (kind == kSpecificHumidity)
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  if (!withinGuard(t->values[k], p->at(k))) return std::nullopt;
                                  return specificHumidity(p->at(k),
                                                          dewPointOf(h->mode, t->values[k], humidity(k)));
                              }),
                    GpvElement{level, kind, 0, 0, 10000});
    // Not reached from deriveField, which passes only the five kinds handled above.
    return std::nullopt;
}

} // namespace

std::optional<DerivedField> deriveField(const GpvFile& file, int ft, int level, int kind,
                                        const DerivedOptions& options) {
    const GpvHeader& g = file.header;
    const std::int32_t nx = g.nx, ny = g.ny;
    // Each case gathers its stored inputs, returns nothing if any is absent, and packs the
    // computed field with a scale of its own.
    switch (kind) {
    case kPotentialTemperature:
    case kEquivalentPotentialTemperature:
    case kDewPointDepression:
    case kSpecificHumidity:
    case kRelativeHumidity:
        return thermodynamic(file, ft, level, kind);
    case kShowalterIndex: {
        // The lower and upper levels serve both to find the fields and as their pressures in hPa
        // for the guard and the index.
        const int lo = options.ssiLower, hi = options.ssiUpper;
        const auto t850 = storedField(file, ft, lo, kTemperature);
        const auto t500 = storedField(file, ft, hi, kTemperature);
        const auto h850 = humidityAt(file, ft, lo);
        if (!t850 || !t500 || !h850) return std::nullopt;
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  if (!withinGuard(t850->values[k], lo) || !withinGuard(t500->values[k], hi))
                                      return std::nullopt;
                                  double hv = h850->h.values[k];
                                  // The same negative-humidity rule as in thermodynamic: only a
                                  // dew point may be negative.
                                  if (h850->mode != Humidity::DewPoint) hv = std::max(hv, 0.0);
                                  return showalterIndex(h850->mode, t850->values[k], hv, lo, hi,
                                                        t500->values[k]);
                              }),
                    GpvElement{level, kind, 0, 0, scaleOf(file, lo, kTemperature, 10)});
    }
    case kVorticity:
    case kAbsoluteVorticity:
    case kDivergence: {
        const auto u = storedField(file, ft, level, kWindU), v = storedField(file, ft, level, kWindV);
        if (!u || !v) return std::nullopt;
        const GridField f =
            kind == kDivergence ? divergence(g, *u, *v) : vorticity(g, *u, *v, kind == kAbsoluteVorticity);
        // Kept in tenths of 10^-6 s^-1.
        return pack(f, GpvElement{level, kind, 0, 0, 10});
    }
    case kVorticityAdvection:
    case kTemperatureAdvection: {
        const auto u = storedField(file, ft, level, kWindU), v = storedField(file, ft, level, kWindV);
        if (!u || !v) return std::nullopt;
        GridField x;
        double factor = 1;
        if (kind == kVorticityAdvection) {
            // Vorticity is invalid where at() gives no step, and advection needs it valid at all
            // four neighbours, so the invalid band widens by one point.
            x = vorticity(g, *u, *v, options.absoluteVorticityAdvection);
        } else {
            auto t = storedField(file, ft, level, kTemperature);
            if (!t) return std::nullopt;
            x = std::move(*t);
            factor = 10; // in 0.1 °C per hour
        }
        // Vorticity advection comes out in 10^-6 s^-1 per hour. The factor is applied to every
        // value, including invalid ones, which stay masked.
        GridField a = advection(g, *u, *v, x);
        for (double& value : a.values)
            value *= factor;
        // Both advections are packed with scale 100.
        return pack(a, GpvElement{level, kind, 0, 0, 100});
    }
    case kVerticalShear:
    case kRichardsonNumber: {
        // Only an upper neighbour is used; shear needs heights, and the Richardson number also
        // needs temperatures.
        const std::optional<int> up =
            kind == kVerticalShear
                ? neighbourLevel(file, level, true, {kWindU, kWindV, kHeight})
                : neighbourLevel(file, level, true, {kWindU, kWindV, kHeight, kTemperature});
        if (!up) return std::nullopt;
        const auto u1 = storedField(file, ft, level, kWindU), v1 = storedField(file, ft, level, kWindV);
        const auto z1 = storedField(file, ft, level, kHeight);
        const auto u2 = storedField(file, ft, *up, kWindU), v2 = storedField(file, ft, *up, kWindV);
        const auto z2 = storedField(file, ft, *up, kHeight);
        // The neighbour only needs the elements in the table, so records absent at this forecast
        // time still end here with nothing.
        if (!u1 || !v1 || !z1 || !u2 || !v2 || !z2) return std::nullopt;
        if (kind == kVerticalShear)
            return pack(pointwise(nx, ny,
                                  [&](std::size_t k) -> std::optional<double> {
                                      const double dz = z2->values[k] - z1->values[k];
                                      if (!(dz > 0)) return std::nullopt; // no layer to shear over
                                      const double du = u2->values[k] - u1->values[k];
                                      const double dv = v2->values[k] - v1->values[k];
                                      // The wind difference is divided by kKnot, and the depth is
                                      // taken in thousands of feet (metres times kFeetPerMetre /
                                      // 1000).
                                      return (std::sqrt(du * du + dv * dv) / kKnot) /
                                             (dz * kFeetPerMetre / 1000);
                                  }),
                        GpvElement{level, kind, 0, 0, scaleOf(file, level, kWindU, 10)});
        const auto t1 = storedField(file, ft, level, kTemperature),
                   t2 = storedField(file, ft, *up, kTemperature);
        if (!t1 || !t2) return std::nullopt;
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  // Level numbers serve as pressures in hPa for both the guard and
                                  // the formula.
                                  if (!withinGuard(t1->values[k], level) || !withinGuard(t2->values[k], *up))
                                      return std::nullopt;
                                  return bulkRichardsonNumber(t1->values[k], t2->values[k], level, *up,
                                                              z1->values[k], z2->values[k], u1->values[k],
                                                              u2->values[k], v1->values[k], v2->values[k]);
                              }),
                    GpvElement{level, kind, 0, 0, scaleOf(file, level, kTemperature, 10)});
    }
    case kPotentialVorticity: {
        // Potential vorticity needs a level above and one below with wind and temperature; the
        // requested level itself is not read.
        const std::optional<int> above = neighbourLevel(file, level, true, {kWindU, kWindV, kTemperature});
        const std::optional<int> below = neighbourLevel(file, level, false, {kWindU, kWindV, kTemperature});
        if (!above || !below) return std::nullopt;
        const auto ua = storedField(file, ft, *above, kWindU), va = storedField(file, ft, *above, kWindV);
        const auto ta = storedField(file, ft, *above, kTemperature);
        const auto ub = storedField(file, ft, *below, kWindU), vb = storedField(file, ft, *below, kWindV);
        const auto tb = storedField(file, ft, *below, kTemperature);
        // θ at both levels; the horizontal gradients and the vorticity are the means of the two levels.
        const auto theta = [&](const GridField& t, int p) {
            return pointwise(nx, ny, [&](std::size_t k) -> std::optional<double> {
                if (!t.valid[k] || !withinGuard(t.values[k], p)) return std::nullopt;
                return potentialTemperature(p, t.values[k]);
            });
        };
        // θ at both neighbours; points failing the guard or lacking temperature stay invalid, and
        // allValid then rejects every point that uses them.
        const GridField tha = theta(*ta, *above), thb = theta(*tb, *below);
        // Relative vorticity at both neighbours, averaged at the point below.
        const GridField za = vorticity(g, *ua, *va, false), zb = vorticity(g, *ub, *vb, false);
        // Positive, since the level below has the larger pressure.
        const double dp = *below - *above; // hPa
        const GridField pv =
            eachPoint(g,
                      [&](const Differences& d, std::int32_t j, std::int32_t i,
                          std::size_t k) -> std::optional<double> {
                          const auto s = d.at(j, i);
                          if (!s || !allValid(tha, *s) || !allValid(thb, *s) || !za.valid[k] || !zb.valid[k])
                              return std::nullopt;
                          // Gradients per metre (distances in km x 1000).
                          const double dthdx = (ddx(tha, *s) + ddx(thb, *s)) / 2 / 1000;
                          const double dthdy = (ddy(tha, *s) + ddy(thb, *s)) / 2 / 1000;
                          // Per hPa, from the level below to the level above (upward).
                          const double dthdp = (thb.values[k] - tha.values[k]) / dp;
                          const double dudp = (ub->values[k] - ua->values[k]) / dp;
                          const double dvdp = (vb->values[k] - va->values[k]) / dp;
                          // Converted from 10^-6 s^-1 back to s^-1.
                          const double zeta = (za.values[k] + zb.values[k]) / 2 * 1e-6;
                          // PV on pressure levels: g(∂θ/∂x ∂v/∂p − ∂θ/∂y ∂u/∂p) − g(ζ + f) ∂θ/∂p,
                          // with f taken at this row.
                          const double value = kGravity * (dthdx * dvdp - dthdy * dudp) -
                                               kGravity * (zeta + coriolis(d.lat(j))) * dthdp;
                          return value * 1e5;
                      });
        return pack(pv, GpvElement{level, kind, 0, 0, scaleOf(file, level, kTemperature, 10)});
    }
    case kCape: {
        // The sounding of every grid point: the surface, when the run has it, and the pressure levels
        // above the ground.
        struct LevelFields {
            int level;
            GridField t;
            HumiditySource h;
            std::optional<GridField> p;
        };
        std::vector<LevelFields> columns;
        const std::optional<GridField> ps = storedField(file, ft, 0, kPressure);
        // Surface first, then pressure levels from the bottom up, so each sounding runs from high
        // to low pressure.
        for (const int l : {0, 1000, 925, 850, 700, 600, 500, 400, 300, 250, 200, 150, 100}) {
            auto t = storedField(file, ft, l, kTemperature);
            auto h = humidityAt(file, ft, l);
            if (!t || !h) continue;
            // The surface level is used only with its pressure field.
            if (l == 0 && !ps) continue;
            columns.push_back({l, std::move(*t), std::move(*h), l == 0 ? ps : std::nullopt});
        }
        // Fewer than two usable levels leave no sounding to lift a parcel through.
        if (columns.size() < 2) return std::nullopt;
        return pack(pointwise(nx, ny,
                              [&](std::size_t k) -> std::optional<double> {
                                  std::vector<SoundingLevel> sounding;
                                  // Without surface pressure the ground is put at 10^9 hPa, so no
                                  // level is dropped.
                                  const double ground = ps ? ps->values[k] : 1e9;
                                  for (const LevelFields& c : columns) {
                                      const double p = c.level == 0 ? c.p->values[k] : c.level;
                                      // Pressure levels that lie under the ground at this point
                                      // are skipped.
                                      if (c.level != 0 && p > ground) continue; // below the ground
                                      const double t = c.t.values[k];
                                      if (!withinGuard(t, p)) continue;
                                      double hv = c.h.h.values[k];
                                      if (c.h.mode != Humidity::DewPoint) hv = std::max(hv, 0.0);
                                      // Each entry holds pressure, temperature and dew-point
                                      // depression.
                                      sounding.push_back({p, t, t - dewPointOf(c.h.mode, t, hv)});
                                  }
                                  // Only the CAPE of the ascent is kept, in whole units (scale 1).
                                  return parcelAscent(std::move(sounding)).cape;
                              }),
                    GpvElement{level, kind, 0, 0, 1});
    }
    case kLevelDifference: {
        const int l1 = options.differenceLevel1, l2 = options.differenceLevel2;
        const int chosen = options.differenceKind;
        // Refused so that the recursion below can never re-enter this case.
        if (chosen == kLevelDifference) return std::nullopt;
        // For wind, the two kinds choose what is compared: kWindV the speed and kWindU the
        // direction.
        if (chosen == kWindU || chosen == kWindV) {
            const auto u1 = storedField(file, ft, l1, kWindU), v1 = storedField(file, ft, l1, kWindV);
            const auto u2 = storedField(file, ft, l2, kWindU), v2 = storedField(file, ft, l2, kWindV);
            if (!u1 || !v1 || !u2 || !v2) return std::nullopt;
            return pack(pointwise(nx, ny,
                                  [&](std::size_t k) -> std::optional<double> {
                                      // Speed difference in knots.
                                      if (chosen == kWindV)
                                          return std::hypot(u1->values[k], v1->values[k]) / kKnot -
                                                 std::hypot(u2->values[k], v2->values[k]) / kKnot;
                                      double d = meteorologicalDirection(u1->values[k], v1->values[k]) -
                                                 meteorologicalDirection(u2->values[k], v2->values[k]);
                                      // The direction difference is wrapped into −180..180.
                                      // Example: 350 − 10 = 340 becomes −20.
                                      while (d > 180)
                                          d -= 360;
                                      while (d < -180)
                                          d += 360;
                                      return d;
                                  }),
                        GpvElement{level, kind, 0, 0, scaleOf(file, l1, kWindU, 10)});
        }
        // Each level takes the stored element, or else derives it at that level with the same
        // options.
        std::optional<GridField> a = storedField(file, ft, l1, chosen), b = storedField(file, ft, l2, chosen);
        std::optional<DerivedField> da, db;
        if (!a) da = deriveField(file, ft, l1, chosen, options);
        if (!b) db = deriveField(file, ft, l2, chosen, options);
        if ((!a && !da) || (!b && !db)) return std::nullopt;
        const auto at = [](const std::optional<GridField>& s, const std::optional<DerivedField>& d,
                           std::size_t k) {
            if (s) return s->values[k];
            // A derived invalid point reads as NaN, which pointwise leaves invalid.
            return d->value(k);
        };
        // The result keeps the scale of the first level's element.
        const int scale = a ? scaleOf(file, l1, chosen, 10) : da->element.scale;
        return pack(
            pointwise(nx, ny,
                      [&](std::size_t k) -> std::optional<double> { return at(a, da, k) - at(b, db, k); }),
            GpvElement{level, kind, 0, 0, scale});
    }
    default:
        // Kinds not derived here give nothing.
        return std::nullopt;
    }
}

} // namespace nephow::gpv
