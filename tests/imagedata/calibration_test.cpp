#include "support/ImageFileBytes.h"

#include "geo/PsSettingsSection.h"
#include "imagedata/Calibration.h"
#include "shell/ProfileFile.h"
#include "shell/SettingsRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace nephow::imagedata {
namespace {

// A calibration part written from the layout: the size word, then one real per count from level1.
struct Table {
    testing::Bytes bytes;
    CalibrationTable table;
    Table(std::vector<float> values, int level1, bool celsius, bool reversed = false) {
        const auto n = static_cast<int>(values.size());
        bytes.assign(testing::calibrationBytesOf(n), 0);
        testing::putInt(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            testing::putReal(bytes, 4 + 4 * i, values[i]);
        table.part = bytes.data();
        table.calibrationCount = n;
        table.level1 = level1;
        table.level2 = level1 + n - 1;
        table.celsius = celsius;
        table.reversed = reversed;
    }
};

TEST(Calibration, ConversionsBothWays) {
    const Table ir({200.0f, 250.0f, 300.0f, 330.0f}, 0, true);
    const Table vs({0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 10, false);
    const Table sp({-2.0f, -1.0f, 1.0f, 3.0f}, 100, false); // a difference slot: kelvin, not shifted

    struct ToValue {
        const Table* t;
        std::int64_t count;
        double value;
    } toValue[] = {
        {&ir, 1, 250.0 - 273.15},
        {&ir, -5, 200.0 - 273.15},
        {&ir, 99, 330.0 - 273.15},
        {&vs, 12, 0.5},
        {&vs, 0, 0.0},
        {&vs, 65535, 1.0},
        {&sp, 101, -1.0},
    };
    for (const ToValue& c : toValue)
        EXPECT_DOUBLE_EQ(countToValue(c.t->table, c.count), c.value) << c.count;

    struct ToCount {
        const Table* t;
        double value;
        std::int32_t count;
    } toCount[] = {
        {&vs, 0.125, 10},         // exactly half way: the lower count
        {&vs, 0.375, 11},         // half way again, between 11 and 12
        {&vs, 0.1251, 11},        // just past half way
        {&vs, 0.5, 12},           // on an entry
        {&vs, 0.74, 13},          // nearer the upper entry
        {&vs, -0.2, 10},          // below the first entry
        {&vs, 1.7, 14},           // above the last
        {&sp, 0.0, 101},          // half way between -1 and 1
        {&sp, 2.0, 102},          // half way between 1 and 3
        {&sp, -7.0, 100},         // below
        {&ir, 400.0 - 273.15, 3}, // 400 K on a table ending at 330 K
        {&ir, -150.0, 0},         // below the first entry
        {&ir, 0.0, 1},            // 273.15 K: 250 is nearer than 300
        {&ir, 2.0, 2},            // 275.15 K: 300 is nearer
        {&ir, -30.0, 1},          // 243.15 K
    };
    for (const ToCount& c : toCount)
        EXPECT_EQ(valueToCount(c.t->table, c.value), c.count) << c.value;

    // Every count of an ascending table comes back from its own value.
    for (const Table* t : {&ir, &vs, &sp})
        for (std::int64_t k = t->table.level1; k <= t->table.level2; ++k)
            EXPECT_EQ(valueToCount(t->table, countToValue(t->table, k)), k);
}

// The lookup used for whole images gives what valueToCount gives, also on tables that fall somewhere
// (searched upwards there) or repeat a value.
TEST(Calibration, LookupAgreesWithTheUpwardSearch) {
    const Table tables[] = {
        Table({200.0f, 250.0f, 300.0f, 330.0f}, 0, true),
        Table({0.1f, 0.5f, 0.3f, 0.7f, 0.2f, 0.9f}, 7, false),
        Table({0.0f, 0.2f, 0.2f, 0.2f, 0.6f}, 0, false),
        Table({-5.0f}, 3, false),
        Table({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}, 0, false),
    };
    std::mt19937 random(20261212);
    for (const Table& t : tables) {
        const CountLookup lookup(t.table);
        std::vector<double> values;
        for (std::int64_t k = t.table.level1; k <= t.table.level2; ++k) {
            values.push_back(countToValue(t.table, k));
            if (k < t.table.level2)
                values.push_back((countToValue(t.table, k) + countToValue(t.table, k + 1)) / 2);
        }
        std::uniform_real_distribution<double> any(-400.0, 400.0);
        for (int i = 0; i < 2000; ++i)
            values.push_back(i % 2 ? any(random) : any(random) / 300.0);
        values.push_back(NAN);
        values.push_back(INFINITY);
        values.push_back(-INFINITY);
        for (const double v : values)
            EXPECT_EQ(lookup(v), valueToCount(t.table, v)) << v;
    }
}

TEST(Calibration, FormatsAndUnitsPerSlot) {
    const ImageTypes types;
    struct Case {
        int type;
        double value;
        const char* text;
        const char* unit;
    } cases[] = {
        {kIR, -12.345, " -12.3", "℃"}, {kI4, 31.06, "  31.1", "℃"},    {kSP, 1.234, "  1.23", "K"},
        {kS2, -10.5, "-10.50", "K"},   {kVS, 0.5, " 0.500", ""},       {kV2, 9.5, " 9.500", ""},
        {kVS, 10.0, " 10.00", ""},     {kVS, -0.25, " -0.25", ""},     {kRadarType, 17.6, "    18", ""},
        {kEXT2, 0.0426, " 0.043", ""}, {kEXT1, -70.04, " -70.0", "℃"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatValue(types, c.type, c.value), c.text) << c.type << " " << c.value;
        EXPECT_EQ(valueUnit(types, c.type), c.unit) << c.type;
    }
}

TEST(Calibration, AxisStepFromTheTableOfSteps) {
    struct Case {
        double span, step;
    } cases[] = {
        {0.75, 0.1},   {120, 20},   {0.004, 0.001}, {0.01, 0.001}, {0.011, 0.002},
        {0.05, 0.005}, {0.3, 0.05}, {7, 1},         {45, 5},       {100, 10},
        {10000, 1000}, {3e5, 5e4},  {2.5e7, 5e6},   {0, 0.001},    {-50, 0.001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axisStep(c.span), c.step) << c.span; // exactly the decimal step, no drift
    EXPECT_TRUE(std::isfinite(axisStep(INFINITY)));
    EXPECT_EQ(axisStep(NAN), 0.001);
}

TEST(CalibrationDisplay, TitleUnitAndEightEntriesALine) {
    const ImageTypes types;
    // A descending infrared table as the file has it, stored ascending (bit 0).
    std::vector<float> file;
    for (int k = 0; k < 10; ++k)
        file.push_back(1100.0f - 100.0f * static_cast<float>(k)); // 1100 .. 200 K
    std::vector<float> stored(file.rbegin(), file.rend());
    const Table ir(stored, 5, true, true);

    const auto celsius = calibrationDisplayLines(types.slot(kIR), ir.table, false);
    ASSERT_EQ(celsius.size(), 4u);
    EXPECT_EQ(celsius[0], "【　ｷｬﾘﾌﾞﾚｰｼｮﾝ部表示　】");
    EXPECT_EQ(celsius[1], "( ℃ )");
    // In file order from count level1: 1100 K is 826.85 degrees; the decimals follow the magnitude.
    EXPECT_EQ(celsius[2], "005:826.85 006:726.85 007:626.85 008:526.85 009:426.85 00A:326.85 00B:226.85 "
                          "00C:126.85 ");
    EXPECT_EQ(celsius[3], "00D:26.850 00E:-73.15 ");

    const auto kelvin = calibrationDisplayLines(types.slot(kIR), ir.table, true);
    ASSERT_EQ(kelvin.size(), 4u);
    EXPECT_EQ(kelvin[1], "(  K )");
    EXPECT_EQ(kelvin[2], "005:1100.0 006:1000.0 007:900.00 008:800.00 009:700.00 00A:600.00 00B:500.00 "
                         "00C:400.00 ");
    EXPECT_EQ(kelvin[3], "00D:300.00 00E:200.00 ");

    // Albedo: no unit line; small values with three decimals; a difference slot keeps kelvin either way.
    const Table vs({0.0f, 0.5f, 1.0f}, 0x1F0, false);
    const auto visible = calibrationDisplayLines(types.slot(kVS), vs.table, false);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[1], "1F0: 0.000 1F1: 0.500 1F2: 1.000 ");
    const Table sp({-12.5f, 0.0f}, 0, false);
    const auto difference = calibrationDisplayLines(types.slot(kSP), sp.table, true);
    ASSERT_EQ(difference.size(), 3u);
    EXPECT_EQ(difference[1], "( ℃ )");
    EXPECT_EQ(difference[2], "000:-12.50 001: 0.000 ");
}

// "InfKlv" lives in "INF_SETUP" beside the PS entries, each with its own owner: both are read, both are
// written.
TEST(CalibrationDisplay, KelvinSwitchBesideThePsEntries) {
    shell::ProfileFile in;
    in.writeString("INF_SETUP", "StdLon", "135.00");
    in.writeString("INF_SETUP", "InfKlv", "ON");
    shell::SettingsRegistry registry;
    CalibrationDisplaySettings display;
    geo::PsSettings ps;
    registerCalibrationDisplaySettings(display, registry);
    geo::registerPsSettings(ps, registry);
    registry.exchangeOwners(in, false, false);
    EXPECT_EQ(display.infKlv, 1);
    EXPECT_FLOAT_EQ(ps.stdLon, 135.0f);

    display.infKlv = 0;
    shell::ProfileFile out;
    registry.exchangeOwners(out, true, false);
    EXPECT_EQ(out.value("INF_SETUP", "InfKlv").value_or(""), "OFF");
    EXPECT_EQ(out.value("INF_SETUP", "StdLon").value_or(""), "135.00");
    EXPECT_TRUE(out.value("INF_SETUP", "PrjBln").has_value());
}

} // namespace
} // namespace nephow::imagedata
