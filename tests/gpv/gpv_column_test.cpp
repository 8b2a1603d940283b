// The point values the measurement tools take from the model runs: bilinear values between grid points,
// the column over a point, the level of a temperature interpolated in ln p (and what is said outside the
// column), the run and time chosen for an hour, and the wind speeds of an area.
#include "gpv/GpvColumn.h"

#include "gpv/GpvFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace nephow::gpv;
namespace fx = nephow::gpv::testing;

namespace {

const int kLevels[] = {1000, 925, 850, 700, 600, 500, 400, 300, 250, 200, 150, 100};

// A run of 6 x 5 points from 40N 130E every 1 degree, one valid time, with the elements given; values
// made by `value(level, kind, row, column)` and written byte by byte as a file holds them.
GpvFile makeRun(const std::vector<std::array<std::int16_t, 4>>& elements,
                const std::function<double(int level, int kind, int row, int column)>& value, int hour = 0,
                int steps = 1) {
    fx::Fixture f;
    f.hour = hour;
    f.steps = steps;
    f.interval = 6;
    f.nx = 6;
    f.ny = 5;
    f.lat0 = 40;
    f.lon0 = 130;
    f.dlat = 1;
    f.dlon = 1;
    f.elements = elements;
    for (int k = 0; k < steps; ++k)
        for (std::size_t e = 0; e < elements.size(); ++e) {
            fx::FixtureRecord r;
            r.ft = static_cast<std::uint16_t>(6 * k);
            r.serial = static_cast<std::uint16_t>(e + 1);
            for (int row = 0; row < f.ny; ++row)
                for (int c = 0; c < f.nx; ++c)
                    r.values.push_back(static_cast<std::int16_t>(std::lround(
                        (value(elements[e][0], elements[e][1], row, c) - elements[e][2]) * elements[e][3])));
            f.records.push_back(r);
        }
    const std::vector<std::uint8_t> bytes = fx::writeVersion10(f);
    GpvFile file;
    EXPECT_EQ(readGpvBytes(bytes.data(), bytes.size(), "GLcolumn", file), kGpvRead);
    return file;
}

// A column whose temperature and height are both linear in ln p: T = 20 + 30 ln(p/1000) deg C,
// z = -8000 ln(p/1000) m. Interpolation in ln p is exact on it.
double columnT(int p) {
    return 20 + 30 * std::log(p / 1000.0);
}
double columnZ(int p) {
    return -8000 * std::log(p / 1000.0);
}

GpvFile linearColumnRun() {
    std::vector<std::array<std::int16_t, 4>> elements;
    for (const int p : kLevels) {
        elements.push_back({static_cast<std::int16_t>(p), 4, 0, 600});
        elements.push_back({static_cast<std::int16_t>(p), 2, 0, 1});
    }
    return makeRun(elements,
                   [](int level, int kind, int, int) { return kind == 4 ? columnT(level) : columnZ(level); });
}

} // namespace

TEST(GpvColumn, BilinearBetweenGridPointsAndNothingOutside) {
    // A field linear in latitude and longitude is met exactly between the points.
    const GpvFile f =
        makeRun({{500, 4, 0, 100}}, [](int, int, int row, int c) { return -10.0 + 2 * c - 3 * row; });
    struct Case {
        double lat, lon;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {40, 130, -10.0},                  // the corner point
        {38.5, 132.25, -10.0 + 4.5 - 4.5}, // inside: 2 x 2.25 - 3 x 1.5
        {36, 135, -10.0 + 10 - 12},        // the opposite corner
        {36.75, 134.5, -10.0 + 9 - 9.75},
        {40.01, 131, std::nullopt}, // north of the grid
        {35.99, 131, std::nullopt}, // south of it
        {38, 135.01, std::nullopt}, // east of it
        {38, 129.99, std::nullopt}, // west of it
        {38, -228, -10.0 + 4 - 6},  // the same place one turn round
        {NAN, 131, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> v = pointValue(f, 0, 500, 4, c.lat, c.lon);
        ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.lat << "," << c.lon;
        if (v) {
            EXPECT_NEAR(*v, *c.expected, 1e-9) << c.lat << "," << c.lon;
        }
    }
    EXPECT_FALSE(pointValue(f, 6, 500, 4, 38, 132).has_value()) << "a forecast time the run lacks";
    EXPECT_FALSE(pointValue(f, 0, 850, 4, 38, 132).has_value()) << "a level the run lacks";
}

TEST(GpvColumn, TemperatureLevelInterpolatedInLnP) {
    const GpvFile f = linearColumnRun();
    const std::vector<ColumnLevel> column = columnAt(f, 0, 37.3, 133.6);
    ASSERT_EQ(column.size(), 12u);
    EXPECT_EQ(column.front().pressure, 1000);
    EXPECT_EQ(column.back().pressure, 100);
    // 0 deg C lies between 600 and 500 hPa, -40 between 250 and 200, 20 on the lowest level.
    for (const double t : {0.0, -40.0, 20.0, -10.5, -49.0}) {
        const TemperatureLevel l = levelOfTemperature(column, t);
        ASSERT_EQ(l.place, CrossingPlace::Inside) << t;
        const double p = 1000 * std::exp((t - 20) / 30);
        EXPECT_NEAR(l.pressure, p, 0.05) << t;
        // Heights are held to the metre and temperatures to 1/600 degree: within 1 m.
        EXPECT_NEAR(l.heightM, -8000 * std::log(p / 1000), 1.0) << t;
        EXPECT_NEAR(l.heightFt, l.heightM / 0.3048, 1e-9) << t;
    }
    // 0 deg C: 513.417 hPa, 5333 m, 17 498 ft.
    const TemperatureLevel freezing = levelOfTemperature(column, 0);
    EXPECT_NEAR(freezing.heightFt, 17497.8, 4);
    // Outside the column nothing is made up: the side is told.
    EXPECT_EQ(levelOfTemperature(column, 25).place, CrossingPlace::BelowColumn);
    EXPECT_EQ(levelOfTemperature(column, -60).place, CrossingPlace::AboveColumn);
    EXPECT_EQ(levelOfTemperature({}, 0).place, CrossingPlace::NoData);
    EXPECT_EQ(levelOfTemperature({column[0]}, 20).place, CrossingPlace::NoData);
    EXPECT_TRUE(columnAt(f, 0, 50, 133).empty());
}

TEST(GpvColumn, TheLowestCrossingOfAnInversion) {
    // Warming from 1000 to 850 hPa (an inversion), then cooling: 8 deg C is met twice; the lowest counts.
    const std::vector<ColumnLevel> column = {
        {1000, 100, 5, {}, {}, {}},
        {925, 760, 9, {}, {}, {}},
        {850, 1450, 11, {}, {}, {}},
        {700, 3000, 2, {}, {}, {}},
    };
    const TemperatureLevel l = levelOfTemperature(column, 8);
    ASSERT_EQ(l.place, CrossingPlace::Inside);
    const double f = 3.0 / 4.0;
    EXPECT_NEAR(l.pressure, std::exp(std::log(1000.0) + f * (std::log(925.0) - std::log(1000.0))), 1e-9);
    EXPECT_NEAR(l.heightM, 100 + f * 660, 1e-9);
    // A level without height is passed over: the crossing is taken between its neighbours.
    std::vector<ColumnLevel> gap = column;
    gap[1].height.reset();
    const TemperatureLevel g = levelOfTemperature(gap, 8);
    ASSERT_EQ(g.place, CrossingPlace::Inside);
    EXPECT_NEAR(g.heightM, 100 + 0.5 * 1350, 1e-9);
}

TEST(GpvColumn, RunAndTimeForAnHourAndAreaWindSpeeds) {
    GpvStore store;
    const auto wind = [](int, int kind, int row, int c) { return kind == 23 ? 5.14 * c : 5.14 * row; };
    ASSERT_EQ(store.addFile(2, makeRun({{500, 23, 0, 100}, {500, 24, 0, 100}}, wind, 0, 3), false, false),
              kGpvAdded);
    ASSERT_EQ(store.addFile(2, makeRun({{500, 23, 0, 100}, {500, 24, 0, 100}}, wind, 6, 3), false, false),
              kGpvAdded);
    const std::int64_t h0 = hourIndex({2026, 12, 12, 0});
    auto rt = runTimeFor(store, 2, h0 + 12, true);
    ASSERT_TRUE(rt.has_value());
    EXPECT_EQ(rt->run, 1);
    EXPECT_EQ(rt->forecastHours, 6);
    rt = runTimeFor(store, 2, h0 + 12, false);
    ASSERT_TRUE(rt.has_value());
    EXPECT_EQ(rt->run, 0);
    EXPECT_EQ(rt->forecastHours, 12);
    // Between valid times: the one before.
    rt = runTimeFor(store, 2, h0 + 14, true);
    ASSERT_TRUE(rt.has_value());
    EXPECT_EQ(rt->forecastHours, 6);
    EXPECT_FALSE(runTimeFor(store, 2, h0 + 100, true).has_value());
    EXPECT_FALSE(runTimeFor(store, 1, h0, true).has_value());

    // Speeds in knots of the points inside 39..37N, 131..133E: columns 1..3, rows 1..3.
    const std::vector<double> speeds = windSpeedsIn(store.runs[2][0], 0, 500, 39, 37, 131, 133);
    ASSERT_EQ(speeds.size(), 9u);
    EXPECT_NEAR(speeds[0], std::hypot(10.0, 10.0), 1e-6);
    EXPECT_NEAR(speeds[8], std::hypot(30.0, 30.0), 1e-6);
    EXPECT_TRUE(windSpeedsIn(store.runs[2][0], 0, 850, 39, 37, 131, 133).empty());
    EXPECT_TRUE(windSpeedsIn(store.runs[2][0], 0, 500, 60, 50, 131, 133).empty());
}
