// What the view shows after registrations, and its picture: the image through its palette, the Mix
// partner of the same time ORed over it, black when nothing can be shown.
#include "support/ImageFileBytes.h"

#include "display/DisplayState.h"
#include "display/Enhancement.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nephow::display {
namespace {

using testing::TempFolder;

std::uint32_t fixtureCount(int x, int y) {
    return static_cast<std::uint32_t>(50 * y + 10 * x);
}
// Count k is -100 °C + 0.5 k.
float fixtureKelvin(int k) {
    return 173.15f + 0.5f * static_cast<float>(k);
}

struct Bench {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;

    void add(const char* name, const char* identification) {
        testing::ImageSpec s;
        s.identification = identification;
        s.pixel = fixtureCount;
        s.table = fixtureKelvin;
        testing::writeBytes(dir.file(name), testing::buildImageFile(s));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {dir.file(name)}, result);
        ASSERT_EQ(result.registered.size(), 1u) << name;
    }
    int paint(Raster& out) {
        return paintShown(wb.display, wb.images, wb.enhancement, false, wb.settings.orb.amin, out);
    }
};

// The inverted grey of -100 + 0.5 count in the range lo..hi.
int greyOf(int count, double lo, double hi) {
    const double v = -100.0 + 0.5 * count;
    if (v < lo) return 255;
    if (v >= hi) return 0;
    return 255 - static_cast<int>(std::floor(255.0 * (v - lo) / (hi - lo) + 0.5));
}

TEST(DisplayState, TheFirstTypeWithImagesIsShownAndNothingWhenTheStoreIsEmpty) {
    Bench b;
    showFirstImage(b.wb.display, b.wb.images);
    EXPECT_FALSE(b.wb.display.shows());
    b.add("WV.DAT", "MTS-IR3");
    showFirstImage(b.wb.display, b.wb.images);
    EXPECT_EQ(b.wb.display.type, imagedata::kWV);
    b.add("IR.DAT", "MTS-IR1");
    showFirstImage(b.wb.display, b.wb.images);
    EXPECT_EQ(b.wb.display.type, imagedata::kIR);
    ASSERT_NE(shownImage(b.wb.display, b.wb.images), nullptr);
    EXPECT_EQ(shownImage(b.wb.display, b.wb.images)->imageType(), imagedata::kIR);

    // A state left over from before the store changed shows nothing rather than another image.
    while (b.wb.images.store.count() > 0)
        b.wb.images.store.remove(0);
    EXPECT_EQ(shownImage(b.wb.display, b.wb.images), nullptr);
    Raster r;
    ASSERT_TRUE(r.resize(8, 6));
    r.fill(0xFF123456u);
    EXPECT_EQ(b.paint(r), 0);
    EXPECT_EQ(r.at(3, 3), 0xFF000000u);
}

TEST(DisplayState, PaintsTheImageThroughItsPaletteCornerToCorner) {
    Bench b;
    b.add("IR.DAT", "MTS-IR1");
    showFirstImage(b.wb.display, b.wb.images);
    Raster r;
    ASSERT_TRUE(r.resize(50, 40));
    ASSERT_EQ(b.paint(r), 1);
    // Top-left is file line 0, column 0 (count 0); bottom-right line 3, column 4 (count 190).
    EXPECT_EQ(r.at(0, 0), rgb(255, 255, 255));
    const int g = greyOf(190, -60, 45);
    EXPECT_NEAR(redOf(r.at(49, 39)), g, 1);
    EXPECT_NEAR(blueOf(r.at(49, 39)), g, 1);
    // Top-right: line 0, column 4 (count 40, -80 °C: white); bottom-left: line 3, column 0 (count 150).
    EXPECT_EQ(r.at(49, 0), rgb(255, 255, 255));
    EXPECT_NEAR(greenOf(r.at(0, 39)), greyOf(150, -60, 45), 1);
    EXPECT_TRUE(b.wb.enhancement.slot(imagedata::kIR).tablesBuilt);
}

TEST(DisplayState, MixOrsThePartnerOfTheSameTimeInItsOwnChannels) {
    Bench b;
    b.add("IR.DAT", "MTS-IR1");
    b.add("WV.DAT", "MTS-IR3");
    showFirstImage(b.wb.display, b.wb.images);
    ASSERT_EQ(b.wb.display.type, imagedata::kIR);
    SlotEnhancement& ir = b.wb.enhancement.slot(imagedata::kIR);
    ir.mode = kModeMix;
    ir.mixWord = composeMixWord(kChannelRed, imagedata::kWV, kChannelBlue, false);
    Raster r;
    ASSERT_TRUE(r.resize(50, 40));
    ASSERT_EQ(b.paint(r), 1);
    // Count 0 is below both ranges: red from IR, blue from WV.
    EXPECT_EQ(r.at(0, 0), rgb(255, 0, 255));
    // Count 190 (-5 °C): red the IR grey (-60..45), blue the WV grey (-60..5).
    const std::uint32_t c = r.at(49, 39);
    EXPECT_NEAR(redOf(c), greyOf(190, -60, 45), 1);
    EXPECT_EQ(greenOf(c), 0);
    EXPECT_NEAR(blueOf(c), greyOf(190, -60, 5), 1);
    EXPECT_EQ(b.wb.display.caches.size(), 2u);
}

TEST(DisplayState, APaintCoversWhateverTheRasterHeldBefore) {
    // The raster is reused from frame to frame: a paint over left-over pixels must equal a paint on a
    // fresh raster, for the image alone and with a partner ORed over it.
    for (const bool mix : {false, true}) {
        Bench b;
        b.add("IR.DAT", "MTS-IR1");
        b.add("WV.DAT", "MTS-IR3");
        showFirstImage(b.wb.display, b.wb.images);
        if (mix) {
            SlotEnhancement& ir = b.wb.enhancement.slot(imagedata::kIR);
            ir.mode = kModeMix;
            ir.mixWord = composeMixWord(kChannelRed, imagedata::kWV, kChannelBlue, false);
        }
        Raster fresh, reused;
        ASSERT_TRUE(fresh.resize(37, 23));
        ASSERT_TRUE(reused.resize(37, 23));
        ASSERT_EQ(b.paint(fresh), 1);
        for (std::size_t k = 0; k < reused.pixels.size(); ++k)
            reused.pixels[k] = 0xFF000000u | static_cast<std::uint32_t>(k * 2654435761u >> 8);
        ASSERT_EQ(b.paint(reused), 1);
        EXPECT_EQ(reused.pixels, fresh.pixels) << (mix ? "mix" : "plain");

        // When nothing can be painted any more the left-over picture goes.
        b.wb.display.index = b.wb.images.store.count();
        EXPECT_EQ(b.paint(reused), 0);
        EXPECT_EQ(std::count(reused.pixels.begin(), reused.pixels.end(), 0xFF000000u),
                  static_cast<std::ptrdiff_t>(reused.pixels.size()));
    }
}

} // namespace
} // namespace nephow::display
