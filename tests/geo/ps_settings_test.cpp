#include "geo/PsSettingsSection.h"
#include "shell/SettingsRegistry.h"

#include <gtest/gtest.h>

namespace nephow::geo {
namespace {

// "INF_SETUP" read from a profile as written by hand, and written back in the kinds' text forms.
TEST(PsSettingsSection, ReadsAndWritesInfSetup) {
    shell::ProfileFile profile("[ORB_SETUP]\r\nStdLon=1\r\n[inf_setup]\r\nstdlon=135.5\r\nCntLat=-4250\r\n"
                               "CntLon=17999\r\nPrjRat=250\r\nPrjBln=ON\r\n");
    PsSettings s;
    shell::SettingsRegistry registry;
    registerPsSettings(s, registry);
    ASSERT_TRUE(registry.hasOwner("INF_SETUP"));
    registry.exchangeOwners(profile, false, false);
    EXPECT_FLOAT_EQ(s.stdLon, 135.5f);
    EXPECT_EQ(s.cntLat, -4250);
    EXPECT_EQ(s.cntLon, 17999);
    EXPECT_EQ(s.prjRat, 250);
    EXPECT_TRUE(s.prjBln);

    s.cntLat = 3025; // as the PS view moves its centre
    s.prjBln = false;
    shell::ProfileFile written;
    registry.exchangeOwners(written, true, false);
    EXPECT_EQ(written.value("INF_SETUP", "StdLon").value_or(""), "135.50");
    EXPECT_EQ(written.value("INF_SETUP", "CntLat").value_or(""), "3025");
    EXPECT_EQ(written.value("INF_SETUP", "CntLon").value_or(""), "17999");
    EXPECT_EQ(written.value("INF_SETUP", "PrjRat").value_or(""), "250");
    EXPECT_EQ(written.value("INF_SETUP", "PrjBln").value_or(""), "OFF");
}

// A profile without the section leaves the defaults, and the defaults are what a fresh file holds.
TEST(PsSettingsSection, DefaultsSurviveMissingKeys) {
    shell::ProfileFile empty;
    PsSettings s;
    shell::SettingsRegistry registry;
    registerPsSettings(s, registry);
    registry.exchangeOwners(empty, false, false);
    shell::ProfileFile written;
    registry.exchangeOwners(written, true, false);
    const char* want[][2] = {
        {"StdLon", "140.00"}, {"CntLat", "3000"}, {"CntLon", "13000"}, {"PrjRat", "100"}, {"PrjBln", "OFF"}};
    for (const auto& kv : want)
        EXPECT_EQ(written.value("INF_SETUP", kv[0]).value_or("<missing>"), kv[1]) << kv[0];
}

} // namespace
} // namespace nephow::geo
