// The placeholder value as "ダミー画像設定" edits it: the text in the slot's unit (kelvin with the Kelvin
// switch), the swatch and the palette bar over the display range, a click taking the value of the count
// under it, "初期", and OK refilling every placeholder of the slot and surviving a restart.
#include "support/ImageFileBytes.h"

#include "display/DummyValueForm.h"
#include "imagedata/Placeholders.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nephow::display {
namespace {

using imagedata::kIR;

constexpr std::int64_t kDay = 20799; // 12 December 2026 in days since 1970

// Count k is 173.15 K + 0.5 k: -100 °C + 0.5 k, so count 160 is -20 °C and level2 (255) 27.5 °C.
float kelvinOf(int k) {
    return 173.15f + 0.5f * static_cast<float>(k);
}

// Infrared images of the nominal hours 01:00 .. 06:00 on a workbench, and placeholders for the model run
// of 00:00 every 3 hours to 12:00 (09:00 and 12:00).
struct Day {
    testing::TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;

    explicit Day(bool cmpr = false) {
        std::vector<std::string> files;
        for (int h = 1; h <= 6; ++h) {
            testing::ImageSpec s;
            s.width = 23;
            s.height = 17;
            s.table = kelvinOf;
            const int start = h * 60 - 28; // "Amin" 50: the nominal time is the hour
            s.start[4] = s.end[4] = start / 60;
            s.start[5] = s.end[5] = start % 60;
            files.push_back(dir.file("IR" + std::to_string(h) + ".DAT"));
            testing::writeBytes(files.back(), testing::buildImageFile(s));
        }
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult r;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, r);
        EXPECT_EQ(r.registered.size(), 6u);
        wb.images.types.switches().cmpr = cmpr ? 1 : 0;
        imagedata::PlaceholderParameters p;
        p.cmpr = cmpr;
        EXPECT_EQ(imagedata::makePlaceholderImages(wb.images.store, wb.images.types, wb.images.dummy,
                                                   {{kDay * 24, 5, 3}}, p, ui),
                  2);
    }
    std::vector<int> placeholders() const {
        std::vector<int> at;
        for (int i = 0; i < wb.images.store.count(); ++i)
            if ((wb.images.store.at(i).flags() & imagedata::kFlagPlaceholder) != 0) at.push_back(i);
        return at;
    }
    // Every pixel of store image `i`, as the view reads it.
    std::vector<int> pixels(int i) {
        const imagedata::ImageFile& f = wb.images.store.at(i);
        int slot = -1;
        const std::uint8_t* rows = wb.images.pixels.imagePixels(f, slot);
        std::vector<int> out;
        if (!rows) return out;
        for (std::int64_t y = 0; y < f.height(); ++y)
            for (std::int64_t x = 0; x < f.width(); ++x)
                out.push_back(rows[y * f.rowBytes() + x]);
        wb.images.pixels.release(slot);
        return out;
    }
    DummyValueForm form() { return DummyValueForm(wb.images, wb.enhancement, kIR, wb.images.store.at(0)); }
};

bool allEqual(const std::vector<int>& v, int count) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [count](int c) { return c == count; });
}

TEST(DummyValueForm, StartsFromTheSlotsValueAndShowsItInTheSlotsUnit) {
    Day day;
    // The placeholders set the value from the middle count: 127 is 236.65 K, -36.5 °C.
    ASSERT_EQ(day.wb.images.dummy.hundredths[kIR], -3650);
    DummyValueForm form = day.form();
    EXPECT_EQ(form.value(), -3650);
    EXPECT_EQ(form.initialValue(), -3650);
    EXPECT_EQ(form.count(), 127);
    form.setValue(-2000);
    EXPECT_EQ(form.count(), 160);
    EXPECT_EQ(form.valueText(), "-20.0 ℃");
    // The Kelvin switch shows the same value in kelvin.
    day.wb.images.display.infKlv = true;
    const std::string k = form.valueText();
    ASSERT_GE(k.size(), 2u);
    EXPECT_EQ(k.substr(k.size() - 2), " K");
    EXPECT_NEAR(std::stod(k), 253.15, 0.051) << k;

    // The swatch is the palette entry of the count (a grey stand-in while no palette is built).
    SlotEnhancement& e = day.wb.enhancement.slot(kIR);
    EXPECT_EQ(form.swatch(), rgb(128, 128, 128));
    for (int i = 0; i < 256; ++i)
        e.palette[static_cast<std::size_t>(i)] = rgb(i, 255 - i, 7);
    e.tablesBuilt = true;
    EXPECT_EQ(form.swatch(), rgb(160, 95, 7));

    // A value set before is where a new form starts; "初期" goes back to the middle count.
    day.wb.images.dummy.hundredths[kIR] = 1000;
    DummyValueForm again = day.form();
    EXPECT_EQ(again.value(), 1000);
    again.restoreInitial();
    EXPECT_EQ(again.value(), -3650);
}

TEST(DummyValueForm, TheBarSpansTheDisplayRangeAndAClickTakesTheCountsValue) {
    Day day;
    imagedata::ImageTypeSlot& ir = day.wb.images.types.slot(kIR);
    ir.displayMin = -60;
    ir.displayMax = 40; // above the table's 27.5 °C: the right end holds level2
    DummyValueForm form = day.form();
    const int width = 201;
    struct Case {
        int x;
        std::int32_t value;
    } cases[] = {{0, -6000}, {100, -1000}, {50, -3500}, {160, 2000}, {200, 2750}};
    for (const Case& c : cases)
        EXPECT_EQ(form.barValue(c.x, width), c.value) << "x " << c.x;
    // Every position gives the value of a count, so the placeholders show exactly what was clicked, and
    // the values never fall from left to right.
    std::int32_t before = form.barValue(0, width);
    for (int x = 0; x < width; ++x) {
        const std::int32_t v = form.barValue(x, width);
        form.setValue(v);
        const double celsius = -100.0 + 0.5 * form.count();
        EXPECT_EQ(v, static_cast<std::int32_t>(std::lround(celsius * 100))) << x;
        EXPECT_GE(v, before) << x;
        before = v;
    }
    form.clickBar(100, width);
    EXPECT_EQ(form.value(), -1000);
    EXPECT_EQ(form.count(), 180);

    // Without a usable display range the bar spans the whole calibration.
    ir.displayMin = ir.displayMax = 0;
    EXPECT_EQ(form.barValue(0, width), -10000);
    EXPECT_EQ(form.barValue(width - 1, width), 2750);
}

TEST(DummyValueForm, OkRefillsEveryPlaceholderOfTheSlotAndLeavesTheImagesAlone) {
    for (const bool cmpr : {false, true}) {
        SCOPED_TRACE(cmpr ? "compressed rows" : "plain rows");
        Day day(cmpr);
        const std::vector<int> at = day.placeholders();
        ASSERT_EQ(at.size(), 2u);
        for (const int i : at)
            ASSERT_TRUE(allEqual(day.pixels(i), 127));
        const std::vector<int> real = day.pixels(0);
        DummyValueForm form = day.form();
        form.setValue(-2000);
        // Nothing is stored before OK.
        EXPECT_EQ(day.wb.images.dummy.hundredths[kIR], -3650);
        EXPECT_EQ(form.store(day.ui), 2);
        EXPECT_EQ(day.wb.images.dummy.hundredths[kIR], -2000);
        EXPECT_EQ(day.wb.enhancement.slot(kIR).dummyValue, -2000);
        for (const int i : at) {
            EXPECT_TRUE(allEqual(day.pixels(i), 160)) << i;
            EXPECT_EQ((day.wb.images.store.at(i).flags() & imagedata::kFlagCompressed) != 0, cmpr);
        }
        EXPECT_EQ(day.pixels(0), real);
        const auto& texts = day.ui.progressTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), imagedata::kPlaceholderProgress), texts.end());
    }
}

TEST(DummyValueForm, TheValueSurvivesARestartAboveTheSixteenBitRange) {
    testing::TempFolder folder;
    const std::string path = folder.file("NEPHOW.INI");
    struct Case {
        std::int32_t value;
    } cases[] = {{-2000}, {35000}}; // 350.00: a kelvin value beyond 327.67
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        {
            Day day;
            day.wb.settings.orb.dmy = 1; // option DMY: the enhancement's entries are written as well
            DummyValueForm form = day.form();
            form.setValue(c.value);
            form.store(day.ui);
            ASSERT_TRUE(day.wb.settingsFile.saveSettings(path, true, nullptr));
        }
        workbench::Workbench wb;
        ASSERT_EQ(wb.settingsFile.readSettings(path, false, 0, 0), shell::LoadResult::Read);
        EXPECT_EQ(wb.images.dummy.hundredths[kIR], c.value);
        EXPECT_EQ(wb.enhancement.slot(kIR).dummyValue, c.value);
    }
}

} // namespace
} // namespace nephow::display
