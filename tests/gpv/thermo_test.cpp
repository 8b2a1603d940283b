/*
 * Checks the thermodynamic functions against hand-worked values, checks that the three humidity
 * forms of θe agree, and checks that inputs without meaning give no value within a time limit. It
 * also tests the guard of the derived fields, parcel ascent over made-up soundings, and sounding
 * interpolation. The small helpers turn each optional result into a plain number, with NaN
 * standing for no value, so that one table of rows can hold every check. A refused value then
 * fails its row's EXPECT_NEAR instead of throwing from value().
 */
#include "gpv/Parcel.h"
#include "gpv/Thermo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>

namespace nephow::gpv::thermo {
namespace {

// Any comparison with NaN is false, so a row whose function gave no value fails under its own
// label.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values worked out by hand from the formulas, at the precision they were written down: each is checked
// to half a unit of its last digit.
struct Row {
    // Label printed with a failing row.
    const char* what;
    double got;
    double expected;
    // Allowed difference; zero demands the exact value, as for the clamped heights and the
    // longitude alignments.
    double halfUnit;
};

// Pressure of the condensation level, or NaN when liftingCondensationLevel refuses the input.
double lclPressure(double p, double t, double td) {
    const auto l = liftingCondensationLevel(p, t, td);
    return l ? l->pressure : kNaN;
}
double lclTemperature(double p, double t, double td) {
    const auto l = liftingCondensationLevel(p, t, td);
    return l ? l->temperature : kNaN;
}
// θe from the dew point form; the other forms are compared against it in HumidityModesAgree.
double thetaE(double p, double t, double td) {
    return equivalentPotentialTemperature(Humidity::DewPoint, p, t, td).value_or(kNaN);
}
// Temperature reached at p2 by following the moist adiabat from (p1, t1).
double moist(double p1, double t1, double p2) {
    return moistAdiabatTemperature(p1, t1, p2).value_or(kNaN);
}
double height(double p) {
    return standardAtmosphereHeight(p).value_or(kNaN);
}

TEST(Thermo, WorkedValues) {
    // Every row is evaluated as the array is built. For the alignments, -175 + 360 = 185 lies in
    // [100, 200] and 170 - 360 = -190 lies in [-170, -150]; 150 already lies in [100, 200] and
    // stays. Pressures at or above 1013.25 hPa give height 0, and identical winds give a
    // Richardson number of exactly 300.
    const Row rows[] = {
        {"es(-20)", saturationVaporPressure(-20), 1.2549, 5e-5},
        {"es(0)", saturationVaporPressure(0), 6.1012471, 5e-8},
        {"es(10)", saturationVaporPressure(10), 12.2537, 5e-5},
        {"es(20)", saturationVaporPressure(20), 23.3441, 5e-5},
        {"es(30)", saturationVaporPressure(30), 42.4289, 5e-5},
        {"es(40)", saturationVaporPressure(40), 73.9395, 5e-5},
        {"Td(20, 50)", dewPointFromRH(20, 50), 9.276, 5e-4},
        {"Td(20, 100)", dewPointFromRH(20, 100), 20, 1e-9},
        {"Td(20, 0)", dewPointFromRH(20, 0), -119.8, 0.05},
        {"RH(20, 10)", relativeHumidityFromDewPoint(20, 10), 52.49, 5e-3},
        {"q(1000, 20)", specificHumidity(1000, 20), 0.014649, 5e-7},
        {"q(850, 10)", specificHumidity(850, 10), 0.009016, 5e-7},
        {"theta(1000, 0)", potentialTemperature(1000, 0), 273.15, 1e-9},
        {"theta(850, 10)", potentialTemperature(850, 10), 296.603, 5e-4},
        {"theta(500, -20)", potentialTemperature(500, -20), 308.571, 5e-4},
        {"LCL p(1000, 15, 4)", lclPressure(1000, 15, 4), 847.08, 5e-3},
        {"LCL T(1000, 15, 4)", lclTemperature(1000, 15, 4), 1.661, 5e-4},
        {"LCL p(943, 33, 28)", lclPressure(943, 33, 28), 877.55, 5e-3},
        {"LCL T(943, 33, 28)", lclTemperature(943, 33, 28), 26.774, 5e-4},
        {"LCL T(1000, 30, 20)", lclTemperature(1000, 30, 20), 17.678, 5e-4},
        {"thetae(1000, 30, 25)", thetaE(1000, 30, 25), 363.951, 5e-4},
        {"thetae(1000, 20, 15)", thetaE(1000, 20, 15), 324.130, 5e-4},
        {"thetae(850, 15, 10)", thetaE(850, 15, 10), 329.112, 5e-4},
        {"thetae(500, -10, -20)", thetaE(500, -10, -20), 326.234, 5e-4},
        {"thetae(1000, 0, -5)", thetaE(1000, 0, -5), 280.502, 5e-4},
        {"moist(1000, 20, 500)", moist(1000, 20, 500), -8.683, 5e-4},
        {"moist(850, 15, 500)", moist(850, 15, 500), -7.003, 5e-4},
        {"moist(1000, 25, 300)", moist(1000, 25, 300), -24.417, 5e-4},
        {"moist(1000, 20, 200)", moist(1000, 20, 200), -61.293, 5e-4},
        {"moist(700, 0, 500)", moist(700, 0, 500), -16.887, 5e-4},
        {"SSI(20, 15, -10)", showalterIndex(Humidity::DewPoint, 20, 15, 850, 500, -10).value_or(kNaN), -5.40,
         5e-3},
        {"SSI(15, 5, -15)", showalterIndex(Humidity::DewPoint, 15, 5, 850, 500, -15).value_or(kNaN), 0.69,
         5e-3},
        {"Ri", bulkRichardsonNumber(10, 0, 850, 700, 1457, 3012, 5, 15, 0, 0), 2.97, 5e-3},
        {"Ri same winds", bulkRichardsonNumber(10, 0, 850, 700, 1457, 3012, 5, 5, 3, 3), 300, 0},
        {"z(1000)", height(1000), 110.7, 0.05},
        {"z(925)", height(925), 755.4, 0.05},
        {"z(850)", height(850), 1455.0, 0.05},
        {"z(700)", height(700), 3013.6, 0.05},
        {"z(500)", height(500), 5574.1, 0.05},
        {"z(400)", height(400), 7192.6, 0.05},
        {"z(300)", height(300), 9176.1, 0.05},
        {"z(250)", height(250), 10379.7, 0.05},
        {"z(200)", height(200), 11819.1, 0.05},
        {"z(150)", height(150), 13638.6, 0.05},
        {"z(100)", height(100), 16214.5, 0.05},
        {"z(70)", height(70), 18476.3, 0.05},
        {"z(1013.25)", height(1013.25), 0, 0},
        {"z(1050)", height(1050), 0, 0},
        {"z(55.293)", height(55.293), 19971.9, 0.05},
        {"z(55.29)", height(55.29), 20000, 0},
        {"z(50)", height(50), 20000, 0},
        {"align(100, 200, -175)", alignLongitude(100, 200, -175), 185, 0},
        {"align(-170, -150, 170)", alignLongitude(-170, -150, 170), -190, 0},
        {"align(100, 200, 150)", alignLongitude(100, 200, 150), 150, 0},
        {"align(-10, 10, 350)", alignLongitude(-10, 10, 350), -10, 0},
    };
    // Streaming r.what names the row in the failure message.
    for (const Row& r : rows)
        EXPECT_NEAR(r.got, r.expected, r.halfUnit) << r.what;
}

// With the dew point equal to the temperature, no lifting is needed, so the condensation level is
// the start itself.
TEST(Thermo, SaturatedParcelCondensesWhereItIs) {
    for (const double t : {-30.0, 0.0, 25.0}) {
        const auto l = liftingCondensationLevel(900, t, t);
        ASSERT_TRUE(l.has_value());
        EXPECT_NEAR(l->pressure, 900, 1e-9);
        EXPECT_NEAR(l->temperature, t, 1e-9);
    }
}

// The three humidity forms of θe agree for the same air.
TEST(Thermo, HumidityModesAgree) {
    // Pressure in hPa, temperature and dew point in °C.
    struct Air {
        double p, t, td;
    };
    // The last case, 35 K of depression at 700 hPa, tests the forms on very dry air.
    for (const Air a : {Air{1000, 30, 25}, Air{850, 15, 10}, Air{500, -10, -20}, Air{700, 5, -30}}) {
        const double byTd = equivalentPotentialTemperature(Humidity::DewPoint, a.p, a.t, a.td).value();
        const double byDep =
            equivalentPotentialTemperature(Humidity::Depression, a.p, a.t, a.t - a.td).value();
        const double byRh = equivalentPotentialTemperature(Humidity::RelativeHumidity, a.p, a.t,
                                                           relativeHumidityFromDewPoint(a.t, a.td))
                                .value();
        // The depression form gets exactly t - td, so it must match to 1e-9; the relative humidity
        // form is held to 0.01 K.
        EXPECT_NEAR(byDep, byTd, 1e-9);
        EXPECT_NEAR(byRh, byTd, 0.01);
        // RH round trip.
        EXPECT_NEAR(dewPointFromRH(a.t, relativeHumidityFromDewPoint(a.t, a.td)), a.td, 1e-9);
    }
    // A dew point above the temperature is held to it.
    EXPECT_NEAR(equivalentPotentialTemperature(Humidity::DewPoint, 1000, 20, 25).value(),
                equivalentPotentialTemperature(Humidity::DewPoint, 1000, 20, 20).value(), 1e-9);
}

// Inputs without meaning give nothing, and nothing hangs: each call runs under a time limit.
TEST(Thermo, BadInputsGiveNoValueAndNeverHang) {
    // Runs the call on its own thread and waits up to 20 s for it. The result is true only if the
    // call finished in time and reported no value.
    const auto within = [](auto call) {
        auto f = std::async(std::launch::async, call);
        return f.wait_for(std::chrono::seconds(20)) == std::future_status::ready && !f.get();
    };
    EXPECT_TRUE(within([] { return liftingCondensationLevel(kNaN, 20, 10).has_value(); }));
    EXPECT_TRUE(within([] { return liftingCondensationLevel(1000, kNaN, 10).has_value(); }));
    EXPECT_TRUE(within([] { return liftingCondensationLevel(1000, 20, kNaN).has_value(); }));
    // A dew point of -300 °C lies below absolute zero.
    EXPECT_TRUE(within([] { return liftingCondensationLevel(1000, 20, -300).has_value(); }));
    // A negative pressure has no meaning and must be refused.
    EXPECT_TRUE(within([] { return liftingCondensationLevel(-5, 20, 10).has_value(); }));
    EXPECT_TRUE(within(
        [] { return equivalentPotentialTemperature(Humidity::DewPoint, 1000, kNaN, 10).has_value(); }));
    EXPECT_TRUE(within(
        [] { return equivalentPotentialTemperature(Humidity::Depression, 1000, 20, kNaN).has_value(); }));
    EXPECT_TRUE(within([] { return moistAdiabatTemperature(kNaN, 20, 500).has_value(); }));
    EXPECT_TRUE(within([] { return moistAdiabatTemperature(1000, 20, kNaN).has_value(); }));
    // A parcel so warm near the top that its vapour pressure would exceed the pressure there.
    EXPECT_TRUE(within([] { return moistAdiabatTemperature(100, 20, 15).has_value(); }));
    // A start at 60 hPa and 40 °C has a vapour pressure above the pressure there.
    EXPECT_TRUE(within([] { return moistAdiabatTemperature(60, 40, 50).has_value(); }));
    EXPECT_TRUE(
        within([] { return showalterIndex(Humidity::DewPoint, kNaN, 10, 850, 500, -10).has_value(); }));
    EXPECT_TRUE(within([] { return standardAtmosphereHeight(kNaN).has_value(); }));
    // The derived fields' guard.
    EXPECT_FALSE(withinGuard(-160, 500));
    EXPECT_FALSE(withinGuard(51, 500));
    EXPECT_FALSE(withinGuard(20, 5));
    EXPECT_FALSE(withinGuard(20, 1101));
    EXPECT_FALSE(withinGuard(kNaN, 500));
    EXPECT_FALSE(withinGuard(20, kNaN));
    // Both lower bounds together, which are the limits that
    // TabulatedCondensationTemperatureMeetsTheFormula sweeps.
    EXPECT_TRUE(withinGuard(-150, 10));
    EXPECT_TRUE(withinGuard(50, 1100));
    // Td for RH 0 stays finite.
    EXPECT_TRUE(std::isfinite(dewPointFromRH(20, 0)));
    EXPECT_TRUE(std::isfinite(dewPointFromRH(20, -5)));
}

// The parcel ascent: a conditionally unstable sounding has CAPE and an LFC above its LCL; a stable one
// has none; the start level is the one of largest θe.
TEST(Parcel, UnstableAndStableSoundings) {
    // A moist warm boundary layer under a cooler troposphere (T, T - Td).
    const std::vector<SoundingLevel> unstable{{1000, 30, 2},  {925, 24, 3},   {850, 18, 4},   {700, 6, 8},
                                              {600, -2, 10},  {500, -10, 12}, {400, -22, 15}, {300, -38, 15},
                                              {250, -48, 15}, {200, -55, 15}, {150, -60, 15}, {100, -65, 15}};
    // The warm, nearly saturated lower layers give the largest θe, so the parcel starts low and
    // becomes buoyant aloft.
    const ParcelResult u = parcelAscent(unstable);
    ASSERT_TRUE(u.cape.has_value());
    ASSERT_TRUE(u.lclPressure.has_value());
    ASSERT_TRUE(u.lfcPressure.has_value());
    EXPECT_GT(*u.cape, 1000);
    // Pressure falls with height, so an LFC at or above the LCL has a pressure no greater than it.
    EXPECT_LE(*u.lfcPressure, *u.lclPressure);
    ASSERT_TRUE(u.elPressure.has_value());
    EXPECT_LT(*u.elPressure, 300);
    // CIN is reported as a magnitude, never negative.
    EXPECT_GE(*u.cin, 0);
    // The bound: the lowest level at 1000 hPa less 25, so the start lies between 975 and 850 hPa.
    EXPECT_LE(u.startPressure, 975);
    EXPECT_GE(u.startPressure, 850);

    // Air warming upward: nothing gets free.
    const std::vector<SoundingLevel> stable{{1000, 20, 10}, {925, 22, 10}, {850, 24, 10},
                                            {700, 26, 10},  {500, 28, 10}, {300, 30, 10}};
    const ParcelResult s = parcelAscent(stable);
    // Either no CAPE at all or a CAPE of zero is accepted.
    EXPECT_EQ(s.cape.value_or(0), 0);
    EXPECT_FALSE(s.lfcPressure.has_value());

    // A single usable level gives nothing.
    EXPECT_FALSE(parcelAscent({{1000, 20, 2}, {850, kNaN, 3}}).cape.has_value());

    // A saturated start: the condensation level is the start itself, and the parcel on its moist
    // adiabat is warmer than an environment that cools faster.
    const std::vector<SoundingLevel> saturated{{1000, 20, 0}, {900, 10, 0}, {800, 0, 0}, {700, -10, 0}};
    // A depression of 0 at every level makes the start saturated.
    const ParcelResult t = parcelAscent(saturated);
    ASSERT_TRUE(t.lclPressure.has_value());
    EXPECT_NEAR(*t.lclPressure, t.startPressure, 1e-9);
    // Parcel temperature at 800 hPa on the moist adiabat from the start, where the environment is
    // 0 °C.
    const double parcel800 =
        moistAdiabatTemperature(t.startPressure, soundingAt(saturated, t.startPressure)->temperature, 800)
            .value();
    EXPECT_GT(parcel800, 0);
    EXPECT_GT(t.cape.value_or(0), 0);
}

// The two levels span 1000 to 500 hPa.
TEST(Parcel, SoundingInterpolationIsLinearInLogPressure) {
    const std::vector<SoundingLevel> s{{1000, 20, 2}, {500, -10, 12}};
    // The square root of 1000 × 500, about 707.1 hPa, is halfway between the levels in ln p.
    const auto mid = soundingAt(s, std::sqrt(1000.0 * 500.0));
    ASSERT_TRUE(mid.has_value());
    // Halfway between 20 and -10 °C is 5, and halfway between depressions 2 and 12 is 7, so the
    // weights are equal in log pressure.
    EXPECT_NEAR(mid->temperature, 5, 1e-9);
    EXPECT_NEAR(mid->depression, 7, 1e-9);
    // Pressures outside the sounding's span are not extrapolated.
    EXPECT_FALSE(soundingAt(s, 1001).has_value());
    EXPECT_FALSE(soundingAt(s, 499).has_value());
}

} // namespace
} // namespace nephow::gpv::thermo
