// Placeholder images for forecast hours: made exactly for the hours of the model runs after the last
// image, once per hour however many runs cover it, on the step in the display zone, with the grid
// reduction asked for, filled with the slot's dummy value and refilled when it changes.
#include "support/ImageFileBytes.h"

#include "imagedata/Placeholders.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/ProfileFile.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nephow::imagedata {
namespace {

using testing::ImageSpec;
using testing::TempFolder;

constexpr std::int64_t kDay = 20799; // 12 December 2026 in days since 1970
constexpr std::int64_t hourOf(int h) {
    return kDay * 24 + h;
}

// An infrared image of nominal time hh:mm on 12 December 2026 (it starts 40 minutes before).
ImageSpec infrared(int hour, int minute, int width = 61, int height = 45) {
    ImageSpec s;
    s.identification = "MTS-IR1";
    s.width = width;
    s.height = height;
    int start = hour * 60 + minute - 40;
    s.start[4] = start / 60;
    s.start[5] = start % 60;
    s.end[4] = (start + 10) / 60;
    s.end[5] = (start + 10) % 60;
    s.table = [](int k) { return 250.0f + 0.5f * static_cast<float>(k); }; // kelvin, 250 .. 377.5
    return s;
}

struct Day {
    TempFolder dir;
    ImageData images;
    shell::files::FileTable table;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    const geo::SatellitePosition satellite;

    // Registers infrared images every 30 minutes from 01:00 to `lastHour`:00.
    explicit Day(int lastHour, int width = 61, int height = 45) {
        std::vector<std::string> files;
        for (int m = 60; m <= lastHour * 60; m += 30) {
            const std::string name = dir.file("IR" + std::to_string(m) + ".DAT");
            testing::writeBytes(name, testing::buildImageFile(infrared(m / 60, m % 60, width, height)));
            files.push_back(name);
        }
        RegistrationScope scope{images, table, settings, ui, satellite, {}, {}};
        RegistrationResult r;
        registerFiles(scope, RegistrationMode::FileList, files, r);
    }

    std::vector<int> placeholders() const {
        std::vector<int> at;
        for (int i = 0; i < images.store.count(); ++i)
            if ((images.store.at(i).flags() & kFlagPlaceholder) != 0) at.push_back(i);
        return at;
    }
    // Nominal hours (of the day) of the placeholders.
    std::vector<int> placeholderHours() const {
        std::vector<int> hours;
        for (const int i : placeholders()) {
            const HeaderTime n = nominalTime(images.store.at(i).header().start, 50, true);
            EXPECT_EQ(n.minute, 0);
            hours.push_back(n.hour);
        }
        return hours;
    }
    int make(const std::vector<ForecastSpan>& runs, const PlaceholderParameters& p = {}) {
        return makePlaceholderImages(images.store, images.types, values, runs, p, ui);
    }
    DummyValues values;
};

// Every stored pixel of `f` equals `count`.
bool uniform(const ImageFile& f, std::uint32_t count) {
    const std::uint8_t* rows = f.data() + f.rowsOffset();
    for (std::int64_t y = 0; y < f.height(); ++y)
        for (std::int64_t x = 0; x < f.width(); ++x) {
            const std::uint8_t* p = rows + y * f.rowBytes() + x * f.bytesPerPixel();
            const std::uint32_t v = f.bytesPerPixel() == 1 ? p[0] : (p[0] | std::uint32_t{p[1]} << 8);
            if (v != count) return false;
        }
    return true;
}

const ForecastSpan kThreeHourly{hourOf(0), 5, 3}; // 00:00 .. 12:00 every 3 hours

TEST(Placeholders, OnlyTheForecastHoursAfterTheLastImageOncePerHour) {
    Day day(6);
    ASSERT_EQ(day.images.store.count(), 11);
    EXPECT_EQ(day.make({kThreeHourly}), 2);
    EXPECT_EQ(day.placeholderHours(), (std::vector<int>{9, 12}));
    EXPECT_NE(std::find(day.ui.progressTexts().begin(), day.ui.progressTexts().end(), kPlaceholderProgress),
              day.ui.progressTexts().end());
    // A second run over the same hours, and the same run again: no second placeholder of an hour.
    EXPECT_EQ(day.make({ForecastSpan{hourOf(6), 3, 3}, kThreeHourly}), 0);
    EXPECT_EQ(day.placeholderHours(), (std::vector<int>{9, 12}));
    // A later run beginning on a placeholder's hour goes on from the same last image.
    Day two(6);
    EXPECT_EQ(two.make({kThreeHourly, ForecastSpan{hourOf(12), 3, 3}}), 4);
    EXPECT_EQ(two.placeholderHours(), (std::vector<int>{9, 12, 15, 18}));

    const ImageFile& p = day.images.store.at(day.placeholders().at(0));
    const ImageHeader h = p.header();
    EXPECT_EQ(fieldText(h.satelliteName), "DUMMY  ");
    EXPECT_EQ(h.fileName[0], 0);
    EXPECT_EQ(p.flags() & (kFlagReversed | kFlagCompressed | kFlagGenerated), 0);
    EXPECT_EQ(headerTimeToSeconds(h.end) - headerTimeToSeconds(h.start), 1800);
    // The dummy value starts as the value of the middle count (127 of 0 .. 255: 313.5 K, 40.35 degrees C).
    EXPECT_EQ(day.values.hundredths[kIR], 4035);
    EXPECT_TRUE(uniform(p, 127));
}

TEST(Placeholders, TheStepCountsInTheDisplayZone) {
    struct Case {
        int step, zoneMinutes;
        std::vector<int> hours;
    } cases[] = {
        {0, 0, {9, 12}}, // the runs' own 3 hours
        {6, 0, {12}},    // hour 12: (11 + 1) is a multiple of 6
        {6, 540, {9}},   // 09:00 UTC is 18:00 JST
        {1, 0, {7, 8, 9, 10, 11, 12}},
        {24, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " zone " + std::to_string(c.zoneMinutes));
        Day day(6);
        PlaceholderParameters p;
        p.step = c.step;
        p.zoneMinutes = c.zoneMinutes;
        day.make({kThreeHourly}, p);
        EXPECT_EQ(day.placeholderHours(), c.hours);
    }
}

TEST(Placeholders, NoTemplateNoPlaceholderAndAnImageReadLaterTakesItsPlace) {
    // A run that begins after the last image has no image to copy.
    Day late(3);
    EXPECT_EQ(late.make({ForecastSpan{hourOf(6), 3, 3}}), 0);

    Day day(6);
    ASSERT_EQ(day.make({kThreeHourly}), 2);
    const std::string later = day.dir.file("IR0900.DAT");
    testing::writeBytes(later, testing::buildImageFile(infrared(9, 0)));
    RegistrationScope scope{day.images, day.table, day.settings, day.ui, day.satellite, {}, {}};
    RegistrationResult r;
    registerFiles(scope, RegistrationMode::FileList, {later}, r);
    ASSERT_EQ(r.registered.size(), 1u);
    EXPECT_EQ(day.placeholderHours(), (std::vector<int>{12}));
    EXPECT_EQ(day.images.store.count(kIR), 13);
}

TEST(Placeholders, GridReduction) {
    struct Case {
        int drgh, width, height, wantWidth, wantHeight, factor;
    } cases[] = {
        {1, 61, 45, 61, 45, 1}, {4, 61, 45, 16, 12, 4}, {4, 37, 23, 19, 12, 2},
        {8, 21, 21, 11, 11, 2}, {2, 15, 15, 15, 15, 1}, {3, 61, 45, 21, 15, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Drgh " + std::to_string(c.drgh) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        Day day(6, c.width, c.height);
        PlaceholderParameters p;
        p.drgh = c.drgh;
        ASSERT_EQ(day.make({kThreeHourly}, p), 2);
        const ImageFile& f = day.images.store.at(day.placeholders().at(0));
        const ImageHeader h = f.header();
        EXPECT_EQ(f.width(), c.wantWidth);
        EXPECT_EQ(f.height(), c.wantHeight);
        EXPECT_FLOAT_EQ(h.pixelResolution, 0.05f * static_cast<float>(c.factor));
        EXPECT_FLOAT_EQ(h.lineResolution, 0.05f * static_cast<float>(c.factor));
        EXPECT_EQ(h.recordsPerLine, (c.wantWidth + 263) / 256);
        EXPECT_EQ(static_cast<std::int64_t>(f.block.size()), f.rowsOffset() + f.height() * f.rowBytes());
        EXPECT_EQ(h.blockSize, static_cast<std::int32_t>(f.block.size()));
        EXPECT_TRUE(uniform(f, 127));
    }
}

TEST(Placeholders, WithoutStoredRowsTheCacheFillsThem) {
    Day day(6);
    PlaceholderParameters p;
    p.drgh = 0;
    ASSERT_EQ(day.make({kThreeHourly}, p), 2);
    const ImageFile& f = day.images.store.at(day.placeholders().at(1));
    EXPECT_NE(f.flags() & kFlagGenerated, 0);
    EXPECT_EQ(static_cast<std::int64_t>(f.block.size()), f.rowsOffset());
    EXPECT_EQ(f.width(), 61);
    day.values.hundredths[kIR] = 5000; // 50.00 degrees C = 323.15 K: count 146
    PixelCache cache;
    cache.fillPlaceholder = [&](const ImageFile& image, std::uint8_t* rows, std::size_t size) {
        fillPlaceholderRows(image, dummyCount(image, true, day.values.hundredths[kIR]), rows, size);
    };
    int slot = -1;
    const std::uint8_t* rows = cache.imagePixels(f, slot);
    ASSERT_NE(rows, nullptr);
    for (std::int64_t i = 0; i < f.height() * f.rowBytes(); ++i)
        ASSERT_EQ(rows[i], 146) << i;
    cache.release(slot);
}

TEST(Placeholders, AChangedValueRefillsEveryPlaceholder) {
    for (const bool cmpr : {false, true}) {
        SCOPED_TRACE(cmpr ? "compressed" : "plain");
        Day day(6);
        PlaceholderParameters p;
        p.cmpr = cmpr;
        ASSERT_EQ(day.make({kThreeHourly}, p), 2);
        const Block before = day.images.store.at(0).block;
        // Above 327.67 in the slot's units: the value needs more than 16 bits. 80.00 C = 353.15 K: 206.
        day.values.hundredths[kIR] = 8000;
        EXPECT_EQ(refillPlaceholders(day.images.store, day.images.types, day.values, kIR, cmpr,
                                     RowCompression::Lzss),
                  2);
        for (const int i : day.placeholders()) {
            const ImageFile& f = day.images.store.at(i);
            EXPECT_EQ((f.flags() & kFlagCompressed) != 0, cmpr);
            PixelCache cache;
            int slot = -1;
            const std::uint8_t* rows = cache.imagePixels(f, slot);
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(rows[0], 206);
            EXPECT_EQ(rows[f.height() * f.rowBytes() - 1], 206);
            cache.release(slot);
        }
        // The real images are left alone.
        EXPECT_EQ(day.images.store.at(0).block, before);
    }
    // A kelvin value above 327.67 stays what it is (35000 hundredths: 350 K, count 200).
    Day day(6);
    EXPECT_EQ(dummyCount(day.images.store.at(0), false, 35000), 200);
}

TEST(Placeholders, DummyValuesInTheSettingsFile) {
    const ImageTypes types;
    DummyValues values;
    values.hundredths[kIR] = -1234;
    values.hundredths[kI4] = 35000; // above what 16 bits hold
    shell::ProfileFile written;
    exchangeDummyValues(values, types, written, true);
    EXPECT_EQ(written.value("EMP_SETUP", "IRdmy"), std::optional<std::string>("-12.34"));
    EXPECT_EQ(written.value("EMP_SETUP", "I4dmy"), std::optional<std::string>("350.00"));
    EXPECT_NE(written.bytes().find("IRdmy= -12.34"), std::string::npos) << written.bytes();
    EXPECT_FALSE(written.value("EMP_SETUP", "WVdmy")); // unset: not written

    DummyValues read;
    read.hundredths[kWV] = 777;
    shell::ProfileFile file(written.bytes());
    file.writeString("EMP_SETUP", "VSdmy", "abc");
    exchangeDummyValues(read, types, file, false);
    EXPECT_EQ(read.hundredths[kIR], -1234);
    EXPECT_EQ(read.hundredths[kI4], 35000);
    EXPECT_EQ(read.hundredths[kWV], 777);         // no entry: left as it was
    EXPECT_EQ(read.hundredths[kVS], kDummyUnset); // not a number: left as it was
}

TEST(Placeholders, StoppingEndsTheLoop) {
    Day day(6);
    day.ui.scriptAnswers({platform::Answer::Yes});
    day.ui.interruptAfterPolls(0);
    EXPECT_EQ(day.make({kThreeHourly, ForecastSpan{hourOf(9), 3, 3}}), -1);
    EXPECT_EQ(day.ui.questions(), std::vector<std::string>{kInterruptQuestion});
    EXPECT_TRUE(day.placeholders().empty());
}

} // namespace
} // namespace nephow::imagedata
