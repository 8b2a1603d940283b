/*
 * Checks fields derived from a model run against values the test works out for itself: vorticity,
 * divergence, advection, potential vorticity, shear, Richardson number, level differences and
 * thermodynamic kinds. gridFile turns elements given as functions of position into a version 1.0
 * file with one forecast time, using the fixture writer. It then reads the file back with
 * readGpvBytes, so every input passes through int16 storage at its element's scale. Expected
 * derivatives come from a separate haversine on a latitude-dependent sphere and from centred
 * differences over neighbours clamped at the grid's edges. Thermodynamic expectations come from
 * the thermo functions, and the edge tests check that collapsed spacing and guarded inputs give
 * missing points with raw markers.
 */
#include "GpvFixture.h"

#include "gpv/DerivedFields.h"
#include "gpv/Thermo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace nephow::gpv {
namespace {

using testing::Fixture;
using testing::FixtureRecord;

// Using the same five-digit pi keeps these expected distances in step with the code under test;
// full pi would differ by about 8e-7 relative.
constexpr double kDeg = 3.14159 / 180; // the geodesy's pi

// Great-circle distance on the workbench's sphere, whose radius grows from the south pole to the north one:
// an independent haversine (km).
double distanceKm(double lat1, double lon1, double lat2, double lon2) {
    // Radius from the pair's mean latitude: 6356.751 km on the equator, 6378.136 for two points at
    // 90 and 6335.366 at -90; rows 37 and 36.5 give about 6365.48.
    const double r = 6356.751 + 21.385 * (lat1 + lat2) / 180;
    const double a =
        std::pow(std::sin((lat2 - lat1) * kDeg / 2), 2) +
        std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * std::pow(std::sin((lon2 - lon1) * kDeg / 2), 2);
    return 2 * r * std::asin(std::sqrt(a));
}

// Row j runs south from lat0 and column i east from lon0; the 9 x 9 default spans 37 to 33 N and
// 130 to 134 E, and index 40 (j 4, i 4) is its centre at 35 N, 132 E.
struct Grid {
    int nx = 9, ny = 9;
    double lat0 = 37, lon0 = 130, dlat = 0.5, dlon = 0.5;
    double lat(int j) const { return lat0 - j * dlat; }
    double lon(int i) const { return lon0 + i * dlon; }
};

using Func = std::function<double(double lat, double lon)>;
// One element of the run: gridFile stores value(lat, lon) as round((value - base) * scale) in
// int16, so scale 100 keeps hundredths and base 5000 with scale 1 stores a 5500 m height as 500.
struct ElementSpec {
    int level, kind, base, scale;
    Func value;
};

// A run with one forecast time whose elements hold the given functions of position.
GpvFile gridFile(const Grid& g, const std::vector<ElementSpec>& specs) {
    Fixture f;
    f.nx = g.nx;
    f.ny = g.ny;
    f.lat0 = static_cast<float>(g.lat0);
    f.lon0 = static_cast<float>(g.lon0);
    f.dlat = static_cast<float>(g.dlat);
    f.dlon = static_cast<float>(g.dlon);
    f.steps = 1;
    // The fixture's two default elements are dropped so that the table matches specs one to one,
    // each with its own record at 0 h.
    f.elements.clear();
    for (std::size_t e = 0; e < specs.size(); ++e) {
        const ElementSpec& s = specs[e];
        f.elements.push_back({static_cast<std::int16_t>(s.level), static_cast<std::int16_t>(s.kind),
                              static_cast<std::int16_t>(s.base), static_cast<std::int16_t>(s.scale)});
        FixtureRecord r;
        r.ft = 0;
        r.serial = static_cast<std::uint16_t>(e + 1);
        // Values go row by row from the north, matching the k = j * nx + i indexing the tests use.
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i)
                r.values.push_back(
                    static_cast<std::int16_t>(std::lround((s.value(g.lat(j), g.lon(i)) - s.base) * s.scale)));
        f.records.push_back(r);
    }
    const std::vector<std::uint8_t> bytes = testing::writeVersion10(f);
    GpvFile out;
    // The bytes go through the real reader, so each test sees its inputs only as stored at each
    // element's scale.
    EXPECT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP", out), kGpvRead);
    return out;
}

Func constant(double c) {
    return [c](double, double) { return c; };
}

// The centred-difference neighbours as the grid rule gives them (a point is its own neighbour at an edge).
struct Neighbours {
    int w, e, n, s;
};
// Clamped to the grid: at i = 0 the west neighbour is the point itself, so the difference spans
// one spacing instead of two; with nx = 1 both neighbours are the point.
Neighbours neighbours(const Grid& g, int j, int i) {
    return {std::max(i - 1, 0), std::min(i + 1, g.nx - 1), std::max(j - 1, 0), std::min(j + 1, g.ny - 1)};
}

// d/dx and d/dy (per km) of a function on the grid by the neighbours' values and independent distances.
double ddx(const Grid& g, const Func& f, int j, int i) {
    // East minus west over the along-row distance between them, in units of f per km; winds in m/s
    // give (m/s)/km, which times 1e3 is 10^-6 s^-1.
    const Neighbours nb = neighbours(g, j, i);
    return (f(g.lat(j), g.lon(nb.e)) - f(g.lat(j), g.lon(nb.w))) /
           distanceKm(g.lat(j), g.lon(nb.w), g.lat(j), g.lon(nb.e));
}
double ddy(const Grid& g, const Func& f, int j, int i) {
    // Row n lies north of row s because latitude falls as j grows, so this is north minus south.
    const Neighbours nb = neighbours(g, j, i);
    return (f(g.lat(nb.n), g.lon(i)) - f(g.lat(nb.s), g.lon(i))) /
           distanceKm(g.lat(nb.n), g.lon(i), g.lat(nb.s), g.lon(i));
}

// Linear wind fields: centred differences of them are exact, so every point (edges included) is checked.
TEST(DerivedFields, VorticityAndDivergenceOfLinearWinds) {
    const Grid g;
    struct Case {
        const char* what;
        int kind;
        Func u, v;
        std::function<double(int j, int i)> expected; // 10^-6 s^-1
    };
    // v1 and u2 vary only with longitude, u1 and v2 only with latitude; at the grid's half-degree
    // points their values are exact in hundredths.
    const Func v1 = [](double, double lon) { return 2 * (lon - 130); };
    const Func u1 = [](double lat, double) { return -3 * (lat - 35); };
    const Func u2 = [](double, double lon) { return 2 * (lon - 130); };
    const Func v2 = [](double lat, double) { return 1.5 * (lat - 35); };
    // The last case pairs u1, which depends only on latitude, with v1, which depends only on
    // longitude, so du/dx and dv/dy vanish at every point.
    const Case cases[] = {
        {"shear in x", kVorticity, constant(0), v1, [&](int j, int i) { return ddx(g, v1, j, i) * 1e3; }},
        {"shear in y", kVorticity, u1, constant(0), [&](int j, int i) { return -ddy(g, u1, j, i) * 1e3; }},
        {"absolute", kAbsoluteVorticity, constant(0), v1,
         [&](int j, int i) {
             // 2 x 7.292e-5 s^-1 times sin(lat) is the Coriolis parameter, brought to 10^-6 s^-1
             // by the 1e6.
             return ddx(g, v1, j, i) * 1e3 + 0.0001458423471519428 * std::sin(g.lat(j) * kDeg) * 1e6;
         }},
        {"divergence", kDivergence, u2, v2,
         [&](int j, int i) { return (ddx(g, u2, j, i) + ddy(g, v2, j, i)) * 1e3; }},
        {"no divergence of a rotation", kDivergence, u1, v1, [](int, int) { return 0.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GpvFile file = gridFile(g, {{500, kWindU, 0, 100, c.u}, {500, kWindV, 0, 100, c.v}});
        const std::optional<DerivedField> d = deriveField(file, 0, 500, c.kind);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->element.scale, 10);
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                const std::size_t k = static_cast<std::size_t>(j * g.nx + i);
                ASSERT_TRUE(d->valid[k]);
                const double expected = c.expected(j, i);
                // Scale 10 means the field counts in tenths of 10^-6 s^-1, so rounding alone can
                // move a value by 0.05, which the 0.051 floor of the tolerance admits.
                EXPECT_NEAR(d->value(k), expected, 0.051 + 1e-4 * std::fabs(expected)) << j << "," << i;
            }
    }
    // Typical magnitudes come out in 10^-6 s^-1, not a thousand times that.
    const GpvFile file = gridFile(g, {{500, kWindU, 0, 100, constant(0)}, {500, kWindV, 0, 100, v1}});
    // At 35 N, 132 E one degree of longitude is about 91 km, so dv/dx is 2 m/s per 91 km, about 22
    // in 10^-6 s^-1.
    const double z = deriveField(file, 0, 500, kVorticity)->value(40);
    EXPECT_GT(z, 10);
    EXPECT_LT(z, 100);
}

TEST(DerivedFields, AdvectionSignsAndMagnitudes) {
    const Grid g;
    // Warm air west of cold, carried east: warming, positive. 0.1 °C per hour.
    const Func t = [](double lat, double lon) { return 20 - 0.4 * (lon - 130) + 0.6 * (lat - 35); };
    // Both terms warm: u = 10 brings air from the warmer west, and v = -5 brings it from the
    // warmer north, where T rises 0.6 per degree.
    const GpvFile file = gridFile(g, {{850, kWindU, 0, 100, constant(10)},
                                      {850, kWindV, 0, 100, constant(-5)},
                                      {850, kTemperature, 0, 100, t}});
    const std::optional<DerivedField> a = deriveField(file, 0, 850, kTemperatureAdvection);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->element.scale, 100);
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            // (m/s)(K/km) is 1e-3 K/s, or 3.6 K per hour; the extra 10 gives the field's unit of
            // 0.1 K per hour, and its scale of 100 keeps it within the 0.006 tolerance.
            const double expected = -(10 * ddx(g, t, j, i) + -5 * ddy(g, t, j, i)) * 3.6 * 10;
            EXPECT_NEAR(a->value(static_cast<std::size_t>(j * g.nx + i)), expected,
                        0.006 + 1e-4 * std::fabs(expected));
        }
    EXPECT_GT(a->value(40), 0);

    // The hand value: 10 m/s across 1 K per 100 km is 0.36 K per hour, -3.6 in tenths when it is cold
    // advection.
    GridField u = GridField::sized(3, 1), v = GridField::sized(3, 1), x = GridField::sized(3, 1);
    GpvHeader line;
    line.nx = 3;
    line.ny = 3;
    // Rows at 0.5, 0 and -0.5 N and columns at 0, 0.5 and 1 E, so point 4 lies on the equator
    // between neighbours at 0 and 1 E.
    line.lat0 = 0.5f;
    line.lon0 = 0;
    line.dlat = 0.5f;
    line.dlon = 0.5f;
    u = GridField::sized(3, 3);
    v = GridField::sized(3, 3);
    x = GridField::sized(3, 3);
    // The span between point 4's west and east neighbours, measured with this test's own distance.
    const double dx = distanceKm(0, 0, 0, 1);
    for (int k = 0; k < 9; ++k) {
        u.values[k] = 10;
        x.values[k] = (k % 3) * 0.5 * dx / 100; // 1 K per 100 km, rising east
        u.valid[k] = v.valid[k] = x.valid[k] = 1;
    }
    const GridField hand = advection(line, u, v, x);
    // -10 m/s x 0.01 K/km = -1e-4 K/s = -0.36 K per hour; advection's own result counts whole
    // degrees per hour, and the 10 turns it into tenths.
    EXPECT_NEAR(hand.values[4] * 10, -3.6, 1e-3);

    // Vorticity advection: v = (lon - 130)^2 gives a vorticity rising east; carried east by u it
    // falls, carried north it follows the rows' spacing. Reference from the differences of the exact
    // vorticity (interior points, where the quadratic's centred difference is exact).
    const Func vq = [](double, double lon) { return (lon - 130) * (lon - 130); };
    const GpvFile swirl = gridFile(g, {{500, kWindU, 0, 100, constant(8)}, {500, kWindV, 0, 100, vq}});
    const std::optional<DerivedField> va = deriveField(swirl, 0, 500, kVorticityAdvection);
    ASSERT_TRUE(va.has_value());
    const auto zeta = [&](int j, int i) { return ddx(g, vq, j, i) * 1e3; };
    // ζ at i uses columns i ± 1; it is exact for the quadratic only away from the edges, so points
    // 2 to 6 are compared, where every ζ neighbour is itself interior.
    for (int j = 2; j < g.ny - 2; ++j)
        for (int i = 2; i < g.nx - 2; ++i) {
            const double dzdx = (zeta(j, i + 1) - zeta(j, i - 1)) /
                                distanceKm(g.lat(j), g.lon(i - 1), g.lat(j), g.lon(i + 1));
            const double dzdy = (zeta(j - 1, i) - zeta(j + 1, i)) /
                                distanceKm(g.lat(j - 1), g.lon(i), g.lat(j + 1), g.lon(i));
            // (m/s) x 10^-6 s^-1 per km is 10^-9 s^-2, or 3.6 x 10^-6 s^-1 per hour; v at the
            // point is vq, from 1 at 131 E to 9 at 133 E.
            const double expected = -(8 * dzdx + vq(g.lat(j), g.lon(i)) * dzdy) * 3.6;
            EXPECT_NEAR(va->value(static_cast<std::size_t>(j * g.nx + i)), expected,
                        0.006 + 1e-4 * std::fabs(expected))
                << j << "," << i;
        }
}

TEST(DerivedFields, PotentialVorticityOfAStableColumnAtRest) {
    Grid g;
    g.lat0 = 47;
    g.lon0 = 140;
    // θ 330 K at 400 hPa and 310 K at 600 hPa: -10 K per 100 hPa.
    const auto tOf = [](double theta, double p) {
        // Temperature in °C from θ by Poisson's relation with the thermo module's κ, so the stored
        // hundredths reproduce the θ profile closely.
        return theta * std::pow(p / 1000, thermo::kKappa) - 273.15;
    };
    std::vector<ElementSpec> specs;
    for (const int p : {400, 500, 600}) {
        const double theta = 330 - (p - 400) * 0.1;
        specs.push_back({p, kWindU, 0, 100, constant(0)});
        specs.push_back({p, kWindV, 0, 100, constant(0)});
        specs.push_back({p, kTemperature, 0, 100, constant(tOf(theta, p))});
    }
    const GpvFile file = gridFile(g, specs);
    const std::optional<DerivedField> pv = deriveField(file, 0, 500, kPotentialVorticity);
    ASSERT_TRUE(pv.has_value());
    for (int j = 1; j < g.ny - 1; ++j)
        for (int i = 1; i < g.nx - 1; ++i) {
            const double f = 0.0001458423471519428 * std::sin(g.lat(j) * kDeg);
            // At rest the vorticity is f alone; at 45 N f is about 1.031e-4 s^-1, giving about
            // 10.1, one PVU counted in tenths; rows 46.5 to 43.5 N keep it between about 9.85 and
            // 10.37.
            const double expected = 9.80665 * f * 0.1 * 1e5; // 0.1 PVU
            const double got = pv->value(static_cast<std::size_t>(j * g.nx + i));
            EXPECT_NEAR(got, expected, 0.12);
            EXPECT_GT(got, 9.5); // about one PVU, positive in the northern hemisphere
        }
    // No level above 400 hPa holds the inputs: nothing there.
    EXPECT_FALSE(deriveField(file, 0, 400, kPotentialVorticity).has_value());
}

TEST(DerivedFields, ZeroDistancesGiveMissingNotInfinity) {
    struct Case {
        const char* what;
        Grid g;
        std::function<bool(int j, int i)> missing;
    };
    // pole: row 0 lies on 90 N, where every column is the same point; column: each point is its
    // own east and west neighbour; row: each is its own north and south neighbour.
    Grid pole;
    pole.lat0 = 90;
    pole.ny = 5;
    Grid column;
    column.nx = 1;
    Grid row;
    row.ny = 1;
    const Case cases[] = {
        {"pole row", pole, [](int j, int) { return j == 0; }},
        {"one column", column, [](int, int) { return true; }},
        {"one row", row, [](int, int) { return true; }},
    };
    // Used for both wind components and varying in both directions, so any missing point comes
    // from the spacing and not from flat winds.
    const Func v1 = [](double lat, double lon) { return 0.1 * (lon - 130) + 0.2 * lat; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GpvFile file = gridFile(c.g, {{500, kWindU, 0, 100, v1},
                                            {500, kWindV, 0, 100, v1},
                                            {500, kTemperature, 0, 10, constant(-20)}});
        for (const int kind :
             {kVorticity, kAbsoluteVorticity, kDivergence, kVorticityAdvection, kTemperatureAdvection}) {
            const std::optional<DerivedField> d = deriveField(file, 0, 500, kind);
            // Every kind still yields a field; only its points go missing.
            ASSERT_TRUE(d.has_value()) << kind;
            for (int j = 0; j < c.g.ny; ++j)
                for (int i = 0; i < c.g.nx; ++i) {
                    const std::size_t k = static_cast<std::size_t>(j * c.g.nx + i);
                    if (c.missing(j, i)) {
                        EXPECT_FALSE(d->valid[k]) << kind << " " << j << "," << i;
                        // Missing points carry a raw marker instead of an infinite value; the
                        // marker differs for kind numbers from 95 up.
                        EXPECT_EQ(d->raw[k], kind >= 95 ? -27300 : -2730);
                    } else if (kind < 95) {
                        EXPECT_TRUE(d->valid[k]) << kind << " " << j << "," << i;
                    }
                }
        }
    }
}

TEST(DerivedFields, ShearRichardsonAndLevelDifference) {
    // The braced values fill nx and ny; the other members keep their defaults, so the 3 x 3 grid
    // starts at 37 N, 130 E.
    const Grid g{3, 3};
    // 10 m/s more wind 1000 m higher: 10 / 0.514 kt over 3.281 thousand feet.
    const GpvFile file = gridFile(g, {{500, kWindU, 0, 100, constant(0)},
                                      {500, kWindV, 0, 100, constant(0)},
                                      {500, kHeight, 5000, 1, constant(5500)},
                                      {500, kTemperature, 0, 10, constant(-10)},
                                      {400, kWindU, 0, 100, constant(10)},
                                      {400, kWindV, 0, 100, constant(0)},
                                      {400, kHeight, 5000, 1, constant(6500)},
                                      {400, kTemperature, 0, 10, constant(-20)}});
    const std::optional<DerivedField> vws = deriveField(file, 0, 500, kVerticalShear);
    ASSERT_TRUE(vws.has_value());
    // Point 4 is the grid's centre: 19.46 kt over 3.281 thousand feet, about 5.93.
    EXPECT_NEAR(vws->value(4), 10 / 0.514 / 3.281, 0.006);
    // 400 hPa has no level above it holding winds and heights.
    EXPECT_FALSE(deriveField(file, 0, 400, kVerticalShear).has_value());

    // The same height at both levels: no layer, no value.
    const GpvFile flat = gridFile(g, {{500, kWindU, 0, 100, constant(0)},
                                      {500, kWindV, 0, 100, constant(0)},
                                      {500, kHeight, 5000, 1, constant(5500)},
                                      {400, kWindU, 0, 100, constant(10)},
                                      {400, kWindV, 0, 100, constant(0)},
                                      {400, kHeight, 5000, 1, constant(5500)}});
    const std::optional<DerivedField> none = deriveField(flat, 0, 500, kVerticalShear);
    ASSERT_TRUE(none.has_value());
    // The field still exists, but the zero-depth layer leaves its points invalid.
    EXPECT_FALSE(none->valid[4]);

    // Winds that hardly differ make a Richardson number beyond int16: held at its end, still valid.
    const GpvFile calm = gridFile(g, {{500, kWindU, 0, 10000, constant(0)},
                                      {500, kWindV, 0, 10000, constant(0)},
                                      {500, kHeight, 5000, 1, constant(5500)},
                                      {500, kTemperature, 0, 10, constant(-10)},
                                      {400, kWindU, 0, 10000, constant(0.0317)},
                                      {400, kWindV, 0, 10000, constant(0)},
                                      {400, kHeight, 5000, 1, constant(7500)},
                                      {400, kTemperature, 0, 10, constant(-15)}});
    // Scale 10000 stores the 0.0317 m/s upper wind as 317, a shear of about 1.6e-5 s^-1 over the
    // 2000 m layer; 32767 is the largest int16.
    const std::optional<DerivedField> ri = deriveField(calm, 0, 500, kRichardsonNumber);
    ASSERT_TRUE(ri.has_value());
    EXPECT_TRUE(ri->valid[4]);
    EXPECT_EQ(ri->raw[4], 32767);

    // Level difference: wind direction from 350 and from 10 degrees differ by -20; speeds 20 and 10 m/s
    // by 10 / 0.514 kt; temperatures by 10.
    const auto from = [](double dir, double speed) {
        // Winds are given by the direction they blow from: from 350 at 20 m/s is u about 3.47 and
        // v about -19.70.
        return std::pair{-speed * std::sin(dir * kDeg), -speed * std::cos(dir * kDeg)};
    };
    const auto [u1, v1] = from(350, 20);
    const auto [u2, v2] = from(10, 10);
    const GpvFile two = gridFile(g, {{850, kWindU, 0, 100, constant(u1)},
                                     {850, kWindV, 0, 100, constant(v1)},
                                     {850, kTemperature, 0, 10, constant(15)},
                                     {500, kWindU, 0, 100, constant(u2)},
                                     {500, kWindV, 0, 100, constant(v2)},
                                     {500, kTemperature, 0, 10, constant(5)}});
    struct Diff {
        int kind;
        double expected, tolerance;
    };
    // Each expected value is 850 hPa less 500 hPa: 15 - 5 = 10 °C, 20 - 10 m/s as knots, and 350 -
    // 10 = 340 for direction, taken across north as -20.
    for (const Diff& d :
         {Diff{kWindU, -20, 0.2}, Diff{kWindV, 10 / 0.514, 0.05}, Diff{kTemperature, 10, 1e-9}}) {
        DerivedOptions o;
        o.differenceKind = d.kind;
        const std::optional<DerivedField> f = deriveField(two, 0, 0, kLevelDifference, o);
        ASSERT_TRUE(f.has_value()) << d.kind;
        EXPECT_NEAR(f->value(4), d.expected, d.tolerance) << d.kind;
    }
}

TEST(DerivedFields, ThermodynamicKindsAndTheGuard) {
    // The columns sit at 130, 130.5 and 131 E in one row, so only the middle point gets -160.
    const Grid g{3, 1};
    // The middle point is colder than the guard allows.
    const Func t = [](double, double lon) { return lon == 130.5 ? -160.0 : 20.0; };
    const GpvFile file =
        gridFile(g, {{850, kTemperature, 0, 10, t}, {850, kDewPointDepression, 0, 10, constant(5)}});
    struct Case {
        int kind;
        double expected; // at the first point
        double tolerance;
    };
    // Expected values at point 0, from 20 °C and a depression of 5, which is a dew point of 15.
    const Case cases[] = {
        {kPotentialTemperature, thermo::potentialTemperature(850, 20), 0.05},
        {kEquivalentPotentialTemperature,
         thermo::equivalentPotentialTemperature(thermo::Humidity::DewPoint, 850, 20, 15).value(), 0.05},
        {kSpecificHumidity, thermo::specificHumidity(850, 15), 1e-4},
        {kRelativeHumidity, thermo::relativeHumidityFromDewPoint(20, 15), 0.05},
    };
    for (const Case& c : cases) {
        const std::optional<DerivedField> d = deriveField(file, 0, 850, c.kind);
        ASSERT_TRUE(d.has_value()) << c.kind;
        EXPECT_TRUE(d->valid[0]);
        EXPECT_NEAR(d->value(0), c.expected, c.tolerance) << c.kind;
        // The guard leaves point 1 invalid for every kind, while its neighbours at 20 °C stay
        // valid.
        EXPECT_FALSE(d->valid[1]) << c.kind;
        EXPECT_TRUE(d->valid[2]);
    }
    // Dew-point depression from RH, with its own marker.
    const GpvFile rh =
        gridFile(g, {{850, kTemperature, 0, 10, t}, {850, kRelativeHumidity, 0, 10, constant(50)}});
    const std::optional<DerivedField> dep = deriveField(rh, 0, 850, kDewPointDepression);
    ASSERT_TRUE(dep.has_value());
    EXPECT_NEAR(dep->value(0), 20 - thermo::dewPointFromRH(20, 50), 0.05);
    EXPECT_FALSE(dep->valid[1]);
    EXPECT_EQ(dep->raw[1], -990);
    // Temperatures kept in hundredths: θ and θe aloft pass 327.67 K and still come out whole.
    const GpvFile fine = gridFile(
        g, {{300, kTemperature, 0, 100, constant(-40)}, {300, kDewPointDepression, 0, 10, constant(5)}});
    const std::optional<DerivedField> theta = deriveField(fine, 0, 300, kPotentialTemperature);
    ASSERT_TRUE(theta.has_value());
    // 327.67 is the largest int16 counted in hundredths; θ at 300 hPa from -40 °C is about 329 K,
    // so the field's stored form has to reach beyond it.
    EXPECT_GT(thermo::potentialTemperature(300, -40), 327.67);
    EXPECT_NEAR(theta->value(0), thermo::potentialTemperature(300, -40), 0.01);
    const std::optional<DerivedField> thetaE = deriveField(fine, 0, 300, kEquivalentPotentialTemperature);
    ASSERT_TRUE(thetaE.has_value());
    EXPECT_NEAR(thetaE->value(0),
                thermo::equivalentPotentialTemperature(thermo::Humidity::DewPoint, 300, -40, -45).value(),
                0.02);
    // A kind with no inputs in the run.
    EXPECT_FALSE(deriveField(file, 0, 500, kPotentialTemperature).has_value());
    // Kind 77 also gives no field for this run.
    EXPECT_FALSE(deriveField(file, 0, 850, 77).has_value());
}

// The θe field follows the formula at every point, over temperatures from -70 to 40 °C and every humidity
// form, on pressure levels and at the surface where the pressure is a field of its own: the field's own
// arrangement of the computation may differ from the formula only in the last digits.
TEST(DerivedFields, EquivalentPotentialTemperatureFieldFollowsTheFormula) {
    // A 23 x 19 one-degree grid from 40 N, 120 E: t runs from -69.7 °C at i 0 to 40.3 at i 22, the
    // depression from 0 to 45 and the RH from 100 to 1 down the rows, and ps falls from 1030 by 6
    // hPa a row and 2 a column.
    const Grid g{23, 19, 40, 120, 1, 1};
    const Func t = [&](double, double lon) { return -70 + 5 * (lon - g.lon0) + 0.3; };
    const Func depression = [&](double lat, double) { return 2.5 * (g.lat0 - lat); };
    const Func dewPoint = [&](double lat, double lon) { return t(lat, lon) - depression(lat, lon); };
    const Func rh = [&](double lat, double) { return 100 - 5.5 * (g.lat0 - lat); };
    const Func ps = [&](double lat, double lon) { return 1030 - 6 * (g.lat0 - lat) - 2 * (lon - g.lon0); };
    struct Case {
        const char* what;
        int level, humidityKind;
        Func humidity;
        thermo::Humidity mode;
    };
    const Case cases[] = {
        {"850 hPa, depression", 850, kDewPointDepression, depression, thermo::Humidity::Depression},
        {"300 hPa, depression", 300, kDewPointDepression, depression, thermo::Humidity::Depression},
        {"1000 hPa, relative humidity", 1000, kRelativeHumidity, rh, thermo::Humidity::RelativeHumidity},
        {"500 hPa, dew point", 500, kDewPoint, dewPoint, thermo::Humidity::DewPoint},
        {"surface, depression", 0, kDewPointDepression, depression, thermo::Humidity::Depression},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ElementSpec> specs{{c.level, kTemperature, 0, 10, t},
                                       {c.level, c.humidityKind, 0, 10, c.humidity}};
        // The surface case (level 0) needs the pressure element, because no pressure comes from
        // the level there.
        if (c.level == 0) specs.push_back({0, kPressure, 0, 10, ps});
        const GpvFile file = gridFile(g, specs);
        const std::optional<DerivedField> d = deriveField(file, 0, c.level, kEquivalentPotentialTemperature);
        ASSERT_TRUE(d.has_value());
        int compared = 0;
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                const std::size_t k = static_cast<std::size_t>(j * g.nx + i);
                // The inputs as the run holds them (tenths).
                const auto stored = [&](const Func& f) {
                    // Rounds to tenths as scale 10 storage does, so the formula sees the same
                    // inputs as the field.
                    return std::lround(f(g.lat(j), g.lon(i)) * 10) / 10.0;
                };
                double h = stored(c.humidity);
                // Depression and relative humidity are floored at zero before the formula; a dew
                // point can be negative and is passed as stored.
                if (c.mode != thermo::Humidity::DewPoint) h = std::max(h, 0.0);
                const double p = c.level == 0 ? stored(ps) : c.level;
                const std::optional<double> expected =
                    thermo::equivalentPotentialTemperature(c.mode, p, stored(t), h);
                // Valid points must be exactly those where the formula gives a value.
                ASSERT_EQ(static_cast<bool>(d->valid[k]), expected.has_value()) << j << "," << i;
                if (!expected) continue;
                EXPECT_NEAR(d->value(k), *expected, 0.0501) << j << "," << i;
                ++compared;
            }
        // More than half the points must yield a value, so a mostly empty field cannot pass.
        EXPECT_GT(compared, g.nx * g.ny / 2);
    }
}

TEST(DerivedFields, PrecipitationHasNoValueAtTheStart) {
    Fixture f;
    f.elements = {{0, 201, 0, 10}, {0, 4, 0, 10}};
    f.fillRecords(); // records at 0, 6 and 12 h for both
    const std::vector<std::uint8_t> bytes = testing::writeVersion10(f);
    GpvFile g;
    ASSERT_EQ(readGpvBytes(bytes.data(), bytes.size(), "UP", g), kGpvRead);
    // The run holds records at 0 h for both elements, yet only the precipitation kind has no field
    // there; at 6 h it has one, and the other element has one at 0 h.
    EXPECT_FALSE(storedField(g, 0, 0, kPrecipitationUpper).has_value());
    EXPECT_TRUE(storedField(g, 6, 0, kPrecipitationUpper).has_value());
    EXPECT_TRUE(storedField(g, 0, 0, kTemperature).has_value());
}

TEST(DerivedFields, CapeAndShowalterFields) {
    // Two columns at 130 and 130.5 E; temp returns its first value for point 0 at 130 E.
    const Grid g{2, 1};
    // Point 0: moist and warm below, cold aloft; point 1: warming upward.
    const auto temp = [](double unstable, double stable) {
        return [=](double, double lon) { return lon == 130 ? unstable : stable; };
    };
    const GpvFile file = gridFile(g, {{1000, kTemperature, 0, 10, temp(30, 20)},
                                      {1000, kDewPointDepression, 0, 10, constant(2)},
                                      {925, kTemperature, 0, 10, temp(24, 22)},
                                      {925, kDewPointDepression, 0, 10, constant(3)},
                                      {850, kTemperature, 0, 10, temp(18, 24)},
                                      {850, kDewPointDepression, 0, 10, constant(4)},
                                      {700, kTemperature, 0, 10, temp(6, 26)},
                                      {700, kDewPointDepression, 0, 10, constant(8)},
                                      {500, kTemperature, 0, 10, temp(-10, 28)},
                                      {500, kDewPointDepression, 0, 10, constant(12)},
                                      {300, kTemperature, 0, 10, temp(-38, 30)},
                                      {300, kDewPointDepression, 0, 10, constant(15)},
                                      {200, kTemperature, 0, 10, temp(-55, 32)},
                                      {200, kDewPointDepression, 0, 10, constant(15)}});
    // CAPE and the Showalter index are requested at level 0 and draw on the run's levels; the
    // unstable point gives more than 1000 and the warming one exactly 0.
    const std::optional<DerivedField> cape = deriveField(file, 0, 0, kCape);
    ASSERT_TRUE(cape.has_value());
    EXPECT_GT(cape->value(0), 1000);
    EXPECT_EQ(cape->value(1), 0);
    const std::optional<DerivedField> ssi = deriveField(file, 0, 0, kShowalterIndex);
    ASSERT_TRUE(ssi.has_value());
    // Point 0's index matches the thermo function for 850 hPa air at 18 °C with depression 4,
    // lifted to 500 hPa against -10 °C, within the tenths the field keeps.
    EXPECT_NEAR(ssi->value(0),
                thermo::showalterIndex(thermo::Humidity::Depression, 18, 4, 850, 500, -10).value(), 0.05);
    // Point 1's 500 hPa air at 28 °C is far warmer than any lifted parcel, so its index is large
    // and positive.
    EXPECT_GT(ssi->value(1), 20);
}

} // namespace
} // namespace nephow::gpv
