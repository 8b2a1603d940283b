#include "support/FileFixtures.h"

#include "imagedata/ImageData.h"
#include "platform/BatchUserInterface.h"
#include "shell/SettingsRegistry.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

namespace nephow::imagedata {
namespace {

// The whole settings file read as at start-up: the per-type ranges are read with the default names of
// the extra slots (before "ENT_SETUP" renames them), then the options rename slots.
TEST(ImageDataSettings, StartUpReadThenRenames) {
    testing::TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    const std::string ini = "[ORB_SETUP]\r\nVs3=ON\r\nSp3=ON\r\nAmin=40\r\nDif=ON\r\n"
                            "[ENT_SETUP]\r\nEX2name=Q2\r\nEX1name=ZZ\r\nDate=OFF\r\n"
                            "[EMP_SETUP]\r\nW2max=-1.5\r\nZZmin=-9\r\nIRmin=-70\r\n";
    testing::writeBytes(path, testing::Bytes(ini.begin(), ini.end()));
    shell::ShellSettings settings;
    shell::SettingsFile file(settings);
    ImageData data;
    registerImageDataSettings(data, file.registry());
    ASSERT_EQ(file.readSettings(path, false, 0, 0), shell::LoadResult::Read);
    EXPECT_FLOAT_EQ(data.types.slot(kIR).displayMin, -70);
    // "W2max" is read under EXT1's default name before "ENT_SETUP" renames it to "ZZ" ("ZZmin" is no key
    // yet); the analysis ranges follow the range read: half = 29.25.
    const ImageTypeSlot& ext1 = data.types.slot(kEXT1);
    EXPECT_EQ(ext1.name, "ZZ");
    EXPECT_FLOAT_EQ(ext1.displayMax, -1.5f);
    EXPECT_FLOAT_EQ(ext1.displayMin, -60);
    EXPECT_FLOAT_EQ(ext1.graphMin, -89.25f);
    EXPECT_FLOAT_EQ(ext1.secondMax, 27.75f);
    EXPECT_EQ(data.types.switches().date, 0);

    applyImageTypeOptions(data, settings);
    EXPECT_TRUE(data.options.vs3); // EXT2 is no longer "V3"
    EXPECT_FALSE(data.options.sp3);
    EXPECT_EQ(data.types.slot(kWV).name, "V3");
    EXPECT_EQ(data.types.slot(kV2).name, "V2");
    EXPECT_EQ(settings.orb.sp3, 1); // the stored option is left as the user set it

    shell::files::FileTable files;
    platform::BatchUserInterface ui;
    const geo::SatellitePosition satellite;
    const ReadContext ctx = registrationContext(data, files, ui, settings, satellite);
    EXPECT_EQ(ctx.amin, 40);
    EXPECT_TRUE(ctx.dif);
    EXPECT_FALSE(ctx.elp);

    // Written back under the names now in force.
    const shell::ProfileFile whole = file.wholeProfile();
    EXPECT_EQ(whole.value("EMP_SETUP", "ZZmax").value_or(""), "-1.50");
    EXPECT_EQ(whole.value("EMP_SETUP", "V3max").value_or(""), "0.70");
    EXPECT_FALSE(whole.value("EMP_SETUP", "WVmax").has_value());
    EXPECT_EQ(whole.value("ENT_SETUP", "EX1max").value_or(""), "-1.50");
}

} // namespace
} // namespace nephow::imagedata
