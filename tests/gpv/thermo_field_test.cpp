#include "gpv/Thermo.h"
#include "gpv/ThermoField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace nephow::gpv::thermo;

// The table of condensation temperatures against the Newton search of the formula, over every temperature
// of the guard and dew points down to 150 K below it: far closer than anything a stored value shows.
TEST(ThermoField, TabulatedCondensationTemperatureMeetsTheFormula) {
    double worst = 0;
    int compared = 0;
    for (double t = -150; t <= 50; t += 0.37)
        for (double td = t - 150; td <= t; td += 0.53) {
            const std::optional<Lcl> lcl = liftingCondensationLevel(1000, t, td);
            const std::optional<double> x = tabulatedCondensationTemperature(t, td);
            if (!lcl || !x) continue;
            worst = std::max(worst, std::fabs(*x - lcl->temperature));
            ++compared;
        }
    EXPECT_LT(worst, 1e-5);
    EXPECT_GT(compared, 50000);
    // Beyond the table's reach there is no tabulated value (the field then uses the formula itself).
    EXPECT_FALSE(tabulatedCondensationTemperature(20, -240).has_value());
    EXPECT_FALSE(tabulatedCondensationTemperature(70, 65).has_value());
    EXPECT_FALSE(tabulatedCondensationTemperature(std::nan(""), 0).has_value());
}

// The field of θe against the formula point by point, for every humidity form and with the widest and
// the base instructions, over pressures from the guard's 10 hPa to 1100 hPa and temperatures and
// humidities past the guard on both sides: the same points have a value, and the values agree within
// 1e-5 K (a stored value is rounded to 0.01 K at the finest).
TEST(ThermoField, EquivalentPotentialTemperatureFieldMeetsTheFormula) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const FieldInstructions instructions : {FieldInstructions::Widest, FieldInstructions::Base})
        for (const Humidity mode : {Humidity::Depression, Humidity::DewPoint, Humidity::RelativeHumidity}) {
            SCOPED_TRACE(static_cast<int>(mode) + 10 * static_cast<int>(instructions));
            std::vector<double> p, t, h;
            for (const double pp : {5.0, 10.0, 100.0, 300.0, 500.0, 850.0, 1000.0, 1100.0, 1200.0})
                for (double tt = -160; tt <= 56; tt += 1.3)
                    for (double hh = -5; hh <= 130; hh += 2.3) {
                        p.push_back(pp);
                        t.push_back(tt);
                        h.push_back(mode == Humidity::DewPoint ? tt - hh : hh);
                    }
            // Humidities that are not numbers, and dew points so low the table does not reach them.
            for (const double hh : {nan, std::numeric_limits<double>::infinity(), -1e300}) {
                p.push_back(850);
                t.push_back(10);
                h.push_back(hh);
            }
            p.push_back(850);
            t.push_back(10);
            h.push_back(mode == Humidity::DewPoint ? -230 : mode == Humidity::Depression ? 240 : 1e-9);
            const std::size_t n = t.size();
            std::vector<double> out(n, -1);
            std::vector<std::uint8_t> valid(n, 7);
            equivalentPotentialTemperatureField(mode, p, t, h, out, valid, instructions);
            int values = 0, none = 0;
            double worst = 0;
            for (std::size_t k = 0; k < n; ++k) {
                double hk = h[k];
                if (mode != Humidity::DewPoint && !(hk >= 0)) hk = std::isnan(hk) ? hk : 0.0;
                std::optional<double> expected;
                if (withinGuard(t[k], p[k]) && std::isfinite(h[k]))
                    expected = equivalentPotentialTemperature(mode, p[k], t[k], hk);
                ASSERT_EQ(valid[k], expected ? 1 : 0) << p[k] << " " << t[k] << " " << h[k];
                if (!expected) {
                    ++none;
                    continue;
                }
                ++values;
                worst = std::max(worst, std::fabs(out[k] - *expected) / std::max(1.0, *expected / 300));
            }
            EXPECT_LT(worst, 1e-5);
            EXPECT_GT(values, static_cast<int>(n) / 2);
            EXPECT_GT(none, 1000); // the guard and the other refusals were met
        }
}

// One pressure for all points and one per point give the same field; spans of different lengths are
// refused without writing.
TEST(ThermoField, PressurePerPointOrForAll) {
    std::vector<double> t, h;
    for (int k = 0; k < 101; ++k) { // not a whole number of vectors
        t.push_back(-40 + 0.7 * k);
        h.push_back(0.13 * k);
    }
    const std::vector<double> one{700}, each(t.size(), 700.0);
    std::vector<double> a(t.size()), b(t.size());
    std::vector<std::uint8_t> va(t.size()), vb(t.size());
    equivalentPotentialTemperatureField(Humidity::Depression, one, t, h, a, va);
    equivalentPotentialTemperatureField(Humidity::Depression, each, t, h, b, vb);
    EXPECT_EQ(a, b);
    EXPECT_EQ(va, vb);
    EXPECT_EQ(va, std::vector<std::uint8_t>(t.size(), 1));
    EXPECT_NEAR(a.back(), *equivalentPotentialTemperature(Humidity::Depression, 700, t.back(), h.back()),
                1e-6);
    // The base instructions give the same field to the last few digits.
    equivalentPotentialTemperatureField(Humidity::Depression, one, t, h, b, vb, FieldInstructions::Base);
    EXPECT_EQ(va, vb);
    for (std::size_t k = 0; k < t.size(); ++k)
        EXPECT_NEAR(a[k], b[k], 1e-9) << k;

    std::vector<double> shortOut(3, -1);
    std::vector<std::uint8_t> shortValid(3, 9);
    equivalentPotentialTemperatureField(Humidity::Depression, one, t, h, shortOut, shortValid);
    EXPECT_EQ(shortOut, std::vector<double>(3, -1));
    EXPECT_EQ(shortValid, std::vector<std::uint8_t>(3, 9));
}
