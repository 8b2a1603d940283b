#include "geo/SatelliteSettingsSection.h"
#include "shell/SettingsRegistry.h"
#include "workbench/Workbench.h"

#include "support/NumericLocale.h"

#include <gtest/gtest.h>

namespace nephow::geo {
namespace {

// "MSR_SETUP" as written by hand, read, changed and written back in the kinds' text forms.
TEST(SatelliteSettings, ReadsAndWritesMsrSetup) {
    shell::ProfileFile profile("[INF_SETUP]\r\nSatLat=9\r\n[msr_setup]\r\nsatlat=-0.5\r\nSatLon=145.25\r\n"
                               "SatAlt=35786.5\r\nSunGln=ON\r\n");
    SatellitePosition p;
    shell::SettingsRegistry registry;
    registerSatelliteSettings(p, registry);
    ASSERT_TRUE(registry.hasOwner("MSR_SETUP"));
    registry.exchangeOwners(profile, false, false);
    EXPECT_DOUBLE_EQ(p.latitude, -0.5);
    EXPECT_DOUBLE_EQ(p.longitude, 145.25);
    EXPECT_DOUBLE_EQ(p.altitude, 35786.5);
    EXPECT_TRUE(p.sunGlint);

    p.sunGlint = false;
    p.longitude = -75.3;
    shell::ProfileFile written;
    registry.exchangeOwners(written, true, false);
    EXPECT_EQ(written.value("MSR_SETUP", "SatLat").value_or(""), "-0.50");
    EXPECT_EQ(written.value("MSR_SETUP", "SatLon").value_or(""), "-75.30");
    EXPECT_EQ(written.value("MSR_SETUP", "SatAlt").value_or(""), "35786.50");
    EXPECT_EQ(written.value("MSR_SETUP", "SunGln").value_or(""), "OFF");
}

// A fresh workbench owns the section with the defaults, and a re-read of unchanged values keeps the
// position's full doubles (a header height is not a float).
TEST(SatelliteSettings, WorkbenchDefaultsAndRereads) {
    workbench::Workbench wb;
    ASSERT_TRUE(wb.settingsFile.registry().hasOwner("MSR_SETUP"));
    EXPECT_EQ(wb.satellite.latitude, 0);
    EXPECT_EQ(wb.satellite.longitude, 140.0);
    EXPECT_EQ(wb.satellite.altitude, 35793);
    EXPECT_FALSE(wb.satellite.sunGlint);

    shell::ProfileFile written;
    wb.settingsFile.registry().exchangeOwners(written, true, false);
    const char* want[][2] = {
        {"SatLat", "0.00"}, {"SatLon", "140.00"}, {"SatAlt", "35793.00"}, {"SunGln", "OFF"}};
    for (const auto& kv : want)
        EXPECT_EQ(written.value("MSR_SETUP", kv[0]).value_or("<missing>"), kv[1]) << kv[0];

    wb.satellite.altitude = 35785.864;
    shell::ProfileFile empty;
    wb.settingsFile.registry().exchangeOwners(empty, false, true);
    EXPECT_EQ(wb.satellite.altitude, 35785.864);
}

// Under a decimal comma the re-read still sees its own text form as unchanged, so the full double stays.
TEST(SatelliteSettings, RereadKeepsTheFullDoubleUnderADecimalCommaLocale) {
    workbench::Workbench wb;
    const testing::NumericLocale comma(testing::kDecimalCommaLocale);
    ASSERT_TRUE(comma.ok()) << "needs the de_DE.UTF-8 locale (Debian locales-all, installed by test.sh)";
    wb.satellite.altitude = 35785.864;
    wb.satellite.longitude = 140.7;
    shell::ProfileFile empty;
    wb.settingsFile.registry().exchangeOwners(empty, false, true);
    EXPECT_EQ(wb.satellite.altitude, 35785.864);
    EXPECT_EQ(wb.satellite.longitude, 140.7);

    // A value that did change is still taken.
    shell::ProfileFile changed("[MSR_SETUP]\r\nSatAlt=35786.5\r\n");
    wb.settingsFile.registry().exchangeOwners(changed, false, true);
    EXPECT_DOUBLE_EQ(wb.satellite.altitude, 35786.5);
}

// The dialog's limits.
TEST(SatelliteSettings, Clamping) {
    struct Case {
        SatellitePosition in, out;
    };
    const Case cases[] = {
        {{95, 200, -1, true}, {90, 180, 0, true}},
        {{-95, -200, 0, false}, {-90, -180, 0, false}},
        {{-90, 180, 1e6, false}, {-90, 180, 1e6, false}},
        {{12.5, -33.25, 800, false}, {12.5, -33.25, 800, false}},
    };
    for (const Case& c : cases) {
        const SatellitePosition r = clampedSatellitePosition(c.in);
        EXPECT_EQ(r.latitude, c.out.latitude);
        EXPECT_EQ(r.longitude, c.out.longitude);
        EXPECT_EQ(r.altitude, c.out.altitude);
        EXPECT_EQ(r.sunGlint, c.out.sunGlint);
    }
}

} // namespace
} // namespace nephow::geo
