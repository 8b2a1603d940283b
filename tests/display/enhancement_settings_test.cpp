// "EMP_SETUP": reading hand-written and corrupted values, writing them back, and surviving a restart
// through the whole settings file.
#include "display/EnhancementSettings.h"
#include "imagedata/ImageTypes.h"
#include "workbench/Workbench.h"

#include "support/SettingsTestSupport.h"

#include "support/NumericLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace nephow::display {
namespace {

using imagedata::kIR;
using imagedata::kS2;
using imagedata::kVS;
using imagedata::kWV;

// Prefixes the given lines with the section header; every key line passed in must end in CRLF, as
// the profile text is built here by plain concatenation.
std::string section(const std::string& lines) {
    return "[EMP_SETUP]\r\n" + lines;
}

TEST(EnhancementSettings, ReadsEveryKindOfKey) {
    shell::ProfileFile profile(section("IRext0r=(-50.0, 255)(20.0, 0)\r\n"
                                       "irext3b=(  0.250, 10)(0.5,20)\r\n"
                                       "IRrev=ON\r\n"
                                       "IRmix=1A53\r\n"
                                       "IRmx3=31\r\n"
                                       "IRcol=5\r\n"
                                       "VSdmy=  12.34\r\n"
                                       "VS_H00=(   0.05,    0.75)\r\n"));
    imagedata::ImageTypes types;
    Enhancement en;
    exchangeEnhancement(en, types, profile, false, false);
    const SlotEnhancement& ir = en.slot(kIR);
    EXPECT_EQ(ir.ext[0][0], (ToneChannel{{-50, 255}, {20, 0}}));
    EXPECT_EQ(ir.ext[3][2], (ToneChannel{{0.25f, 10}, {0.5f, 20}}));
    EXPECT_TRUE(ir.ext[0][1].empty());
    EXPECT_EQ(ir.rev, 1);
    EXPECT_EQ(ir.mixWord, 0x1A53);
    EXPECT_EQ(ir.mix3, 0x31);
    EXPECT_EQ(ir.mode, 5);
    EXPECT_EQ(en.slot(kVS).dummyValue, 1234);
    // Hour keys are UTC while the table index counts from local 06:00, so index i holds hour (21 +
    // i) mod 24: H00 is index 3, H09 index 12, H21 index 0.
    EXPECT_EQ(en.slot(kVS).visHours[3], (VisHourEntry{5, 75})); // 00 UTC is local 9
    // The copy of the table as read is what a later write compares against to decide whether the
    // hour keys need writing at all.
    EXPECT_EQ(en.slot(kVS).visHoursRead, en.slot(kVS).visHours);
    EXPECT_EQ(en.slot(kS2).rev, 1); // untouched default
}

// Each case starts from a default Enhancement and compares every checked field with a
// default-constructed one, so one bad line must leave all of them untouched, not only the field it
// names.
TEST(EnhancementSettings, CorruptedValuesKeepWhatWasThere) {
    struct Case {
        const char* line;
        const char* what;
    };
    const Case cases[] = {
        {"IRmix=3", "partner channels present, own channels 0"},
        {"IRmix=50", "own channels present, partner channels 0"},
        {"IRmix=3F3", "bits 4..7 taken as -1"},
        {"IRmix=38", "bits 0..3 taken as -8"},
        {"IRmix=zz", "not hexadecimal"},
        {"IRmx3=38", "third channels -8"},
        {"IRmx3=30", "third channels 0"},
        {"IRcol=9", "mode past Ext&3"},
        {"IRcol=-2", "mode below grey"},
        {"VS_H00=0.1, 0.2", "no parenthesis"},
        {"VS_H00=(abc, 0.2)", "not a number"},
        {"VSdmy=x", "not a number"},
    };
    for (const Case& c : cases) {
        shell::ProfileFile profile(section(std::string(c.line) + "\r\n"));
        imagedata::ImageTypes types;
        Enhancement en;
        const Enhancement fresh;
        exchangeEnhancement(en, types, profile, false, false);
        EXPECT_EQ(en.slot(kIR).mixWord, fresh.slot(kIR).mixWord) << c.what;
        EXPECT_EQ(en.slot(kIR).mix3, fresh.slot(kIR).mix3) << c.what;
        EXPECT_EQ(en.slot(kIR).mode, fresh.slot(kIR).mode) << c.what;
        EXPECT_EQ(en.slot(kVS).visHours, fresh.slot(kVS).visHours) << c.what;
        // An unreadable dummy value leaves the not-set marker, not zero.
        EXPECT_EQ(en.slot(kVS).dummyValue, kDummyNotSet) << c.what;
    }
    // A mix word is kept to 13 bits.
    shell::ProfileFile wide(section("IRmix=FFF53\r\n"));
    imagedata::ImageTypes types;
    Enhancement en;
    exchangeEnhancement(en, types, wide, false, false);
    // A mix word that is too wide is masked rather than refused: 0xFFF53 & 0x1FFF gives 0x1F53,
    // whose channel fields pass the checks above.
    EXPECT_EQ(en.slot(kIR).mixWord, 0x1F53);
}

// Unreadable points are skipped and parsing goes on, outputs are clamped to 0..255 (300 to 255, -3
// to 0), and a point missing its closing parenthesis is still taken.
TEST(EnhancementSettings, ToneTablesFromBadTextAreSortedUniqueAndCapped) {
    std::string many;
    // A hundred points written in falling order, so the cap below shows that sorting happens
    // before the table is cut down.
    for (int i = 100; i >= 1; --i)
        many += "(" + std::to_string(i) + ", " + std::to_string(i) + ")";
    const struct {
        std::string text;
        ToneChannel want;
    } cases[] = {
        {"(abc, 5)(10.5,300)(,)(7,-3", {{7, 0}, {10.5f, 255}}},
        {"(30, 1)(10, 2)(30, 3)", {{10, 2}, {30, 3}}},
        {"", {}},
        {"garbage", {}},
        {"(5 , 1)(6,x)", {}}, // a blank before the comma does not match "(%f,%d"
    };
    // With duplicate inputs the later point wins: (30, 1) and (30, 3) leave only (30, 3), sorted
    // after (10, 2).
    for (const auto& c : cases)
        EXPECT_EQ(parseToneChannel(c.text), c.want) << c.text;
    const ToneChannel capped = parseToneChannel(many);
    // After sorting, only the kMaxTonePoints lowest inputs remain, so the last kept point is (80,
    // 80).
    ASSERT_EQ(capped.size(), kMaxTonePoints);
    EXPECT_EQ(capped.front(), (TonePoint{1, 1}));
    EXPECT_EQ(capped.back(), (TonePoint{80, 80}));
}

// The editor field accepts a comma or blanks between the two numbers, clamps the output to 0..255,
// and needs both numbers present.
TEST(EnhancementSettings, EditorPointField) {
    const struct {
        const char* text;
        bool ok;
        TonePoint point;
    } cases[] = {
        {"-40,200", true, {-40, 200}},
        {" 12, 7", true, {12, 7}},
        {"5,999", true, {5, 255}},
        {"5,-3", true, {5, 0}},
        {"5 ,3", true, {5, 3}},
        {"100 200", true, {100, 200}},
        {"  100   200 ", true, {100, 200}},
        {"0.25, 9", true, {0.25f, 9}},
        {"-12.5,40", true, {-12.5f, 40}},
        {"5-3", false, {}},
        {"5;3", false, {}},
        {"abc", false, {}},
        {"7,", false, {}},
        {"7 ", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // Seeding the point with values no case produces shows that a rejected field leaves the
        // caller's point unchanged.
        TonePoint p{1234, 99};
        EXPECT_EQ(parseTonePointField(c.text, p), c.ok) << c.text;
        EXPECT_EQ(p, c.ok ? c.point : (TonePoint{1234, 99})) << c.text;
    }
}

// The last argument is the DMY option; with it off no dummy key is written, and an empty channel
// is written as an empty value rather than left out.
TEST(EnhancementSettings, WritesInTheFileForms) {
    imagedata::ImageTypes types;
    Enhancement en;
    en.slot(kIR).ext[1][0] = {{-52.25f, 200}, {12.5f, 3}};
    en.slot(kVS).ext[0][2] = {{0.125f, 9}, {12.5f, 250}};
    en.slot(kIR).mode = kModeExt0 + 1;
    en.slot(kVS).dummyValue = 4567;
    shell::ProfileFile written;
    exchangeEnhancement(en, types, written, true, false);
    auto value = [&](const char* key) { return written.value("EMP_SETUP", key).value_or("<missing>"); };
    // -52.25 comes out as -52.2 with one decimal.
    EXPECT_EQ(value("IRext1r"), "(-52.2, 200)(12.5, 3)");  // °C slot: one decimal
    EXPECT_EQ(value("VSext0b"), "(0.125, 9)(12.50, 250)"); // albedo: three decimals below 10
    EXPECT_EQ(value("IRext0g"), "");
    // kModeExt0 + 1 is written as 5, so kModeExt0 is stored as 4.
    EXPECT_EQ(value("IRcol"), "5");
    // The defaults differ per slot: infrared is written OFF while S2 is ON, and the default mix
    // words are written in hexadecimal as 353 and 11.
    EXPECT_EQ(value("IRrev"), "OFF");
    EXPECT_EQ(value("S2rev"), "ON");
    EXPECT_EQ(value("IRmix"), "353");
    EXPECT_EQ(value("IRmx3"), "11");
    EXPECT_EQ(value("VSdmy"), "<missing>");  // option DMY off
    EXPECT_EQ(value("VS_H21"), "<missing>"); // hour table as read
    // Changing one entry makes the table differ from the one read, so hour keys appear in the next
    // write.
    en.slot(kVS).visHours[12] = {1, 33};
    shell::ProfileFile withDmy;
    exchangeEnhancement(en, types, withDmy, true, true);
    EXPECT_EQ(withDmy.value("EMP_SETUP", "VSdmy").value_or(""),
              "45.67"); // "%7.2f", the profile drops leading blanks
    // Index 12 is written as H09, and the hundredths 1 and 33 become 0.01 and 0.33.
    EXPECT_EQ(withDmy.value("EMP_SETUP", "VS_H09").value_or(""), "(   0.01,    0.33)");
    // Index 0 was never changed but is written too, from its default of 0 and 20 hundredths.
    EXPECT_EQ(withDmy.value("EMP_SETUP", "VS_H21").value_or(""), "(   0.00,    0.20)");
}

using nephow::testing::NumericLocale;

// The window toolkit takes the user's locale; a decimal comma there must change neither what the
// section reads nor the bytes it writes.
TEST(EnhancementSettings, RealsAreTheSameUnderADecimalCommaLocale) {
    const std::string lines = "IRext0r=(-50.5, 255)(20.25, 0)\r\n"
                              "VSext1g=(0.125, 9)(0.75,20)\r\n"
                              "VSdmy=  12.34\r\n"
                              "VS_H00=(   0.05,    0.75)\r\n";
    imagedata::ImageTypes types;
    // Reads the lines, changes one hour entry so the table is written, then writes with DMY on,
    // returning the file bytes so the two locales can be compared byte for byte.
    auto readAndWrite = [&](Enhancement& en) {
        shell::ProfileFile profile(section(lines));
        exchangeEnhancement(en, types, profile, false, false);
        en.slot(kVS).visHours[12] = {1, 33};
        shell::ProfileFile written;
        exchangeEnhancement(en, types, written, true, true);
        return written.bytes();
    };
    Enhancement inC;
    const std::string cBytes = readAndWrite(inC);

    // Switches the numeric locale to one with a decimal comma, so any parse or format that follows
    // the C locale would read 12,34 style text or write commas.
    const NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.ok()) << "needs the de_DE.UTF-8 locale (Debian locales-all, installed by test.sh)";
    Enhancement en;
    const std::string germanBytes = readAndWrite(en);
    EXPECT_EQ(en.slot(kIR).ext[0][0], (ToneChannel{{-50.5f, 255}, {20.25f, 0}}));
    EXPECT_EQ(en.slot(kVS).ext[1][1], (ToneChannel{{0.125f, 9}, {0.75f, 20}}));
    EXPECT_EQ(en.slot(kVS).dummyValue, 1234);
    EXPECT_EQ(en.slot(kVS).visHours[3], (VisHourEntry{5, 75}));
    EXPECT_EQ(germanBytes, cBytes);
    // 20.25 is written with the infrared slot's single decimal as 20.2, the same in both locales.
    EXPECT_NE(germanBytes.find("IRext0r=(-50.5, 255)(20.2, 0)"), std::string::npos) << germanBytes;
    EXPECT_NE(germanBytes.find("VSdmy=  12.34"), std::string::npos) << germanBytes;
    EXPECT_NE(germanBytes.find("VS_H09=(   0.01,    0.33)"), std::string::npos) << germanBytes;
    // Also called directly, the formatter rounds -1.25 to -1.2 under the comma locale.
    EXPECT_EQ(formatSlotValue(kIR, types.slot(kIR), -1.25), "-1.2");
}

TEST(EnhancementSettings, SurviveARestartThroughTheSettingsFile) {
    testing::TempFolder folder;
    const std::string path = folder.file("NEPHOW.INI");
    {
        workbench::Workbench wb;
        // The DMY option must be on for the visible dummy value to reach the file.
        wb.settings.orb.dmy = 1;
        wb.images.types.slot(kIR).displayMin = -70;
        wb.images.types.slot(kIR).displayMax = 35;
        SlotEnhancement& ir = wb.enhancement.slot(kIR);
        ir.mode = kModeExt0;
        ir.rev = 1;
        ir.ext[0][0] = {{-60, 250}, {-20.5f, 128}, {30, 0}};
        ir.ext[2][1] = {{0, 7}};
        ir.mixWord = composeMixWord(6, kWV, 1, true);
        ir.mix3 = composeMix3(kVS, 2);
        wb.enhancement.slot(kVS).dummyValue = 1500;
        wb.enhancement.slot(kVS).visHours[0] = {2, 25};
        // Saves the whole settings file, so the section must round-trip next to the other
        // sections, and the slot display range with it.
        ASSERT_TRUE(wb.settingsFile.saveSettings(path, true, nullptr));
    }
    workbench::Workbench wb;
    ASSERT_EQ(wb.settingsFile.readSettings(path, false, 0, 0), shell::LoadResult::Read);
    EXPECT_FLOAT_EQ(wb.images.types.slot(kIR).displayMin, -70);
    EXPECT_FLOAT_EQ(wb.images.types.slot(kIR).displayMax, 35);
    const SlotEnhancement& ir = wb.enhancement.slot(kIR);
    EXPECT_EQ(ir.mode, kModeExt0);
    EXPECT_EQ(ir.rev, 1);
    EXPECT_EQ(ir.ext[0][0], (ToneChannel{{-60, 250}, {-20.5f, 128}, {30, 0}}));
    EXPECT_EQ(ir.ext[2][1], (ToneChannel{{0, 7}}));
    EXPECT_TRUE(ir.ext[1][0].empty());
    // The packed words from composeMixWord and composeMix3 must come back as the exact bit
    // patterns 0x1161 and 0x32.
    EXPECT_EQ(ir.mixWord, 0x1161);
    EXPECT_EQ(ir.mix3, 0x32);
    EXPECT_EQ(wb.enhancement.slot(kVS).dummyValue, 1500);
    EXPECT_EQ(wb.enhancement.slot(kVS).visHours[0], (VisHourEntry{2, 25}));
    // An entry never changed reads back as its default.
    EXPECT_EQ(wb.enhancement.slot(kVS).visHours[1], defaultVisHours()[1]);
}

TEST(EnhancementSettings, HourTablesArePerVisibleSlotAndRoundTrip) {
    using imagedata::kV2;
    imagedata::ImageTypes types;
    Enhancement en;
    en.slot(kVS).visHours[0] = {3, 30};
    en.slot(kV2).visHours[12] = {1, 15};
    // An infrared slot has no hour table: neither written nor read back, so its entries return to
    // the defaults.
    en.slot(kIR).visHours[5] = {-6000, 4500}; // an infrared slot has no table: never written
    shell::ProfileFile written;
    exchangeEnhancement(en, types, written, true, false);
    auto value = [&](const char* key) { return written.value("EMP_SETUP", key).value_or("<missing>"); };
    EXPECT_EQ(value("VS_H21"), "(   0.03,    0.30)");
    // One changed entry makes the whole slot table be written, defaults included.
    EXPECT_EQ(value("VS_H22"), "(   0.00,    0.40)"); // the whole table once it differs
    EXPECT_EQ(value("V2_H09"), "(   0.01,    0.15)");
    EXPECT_EQ(value("IR_H02"), "<missing>");
    EXPECT_EQ(value("WV_H21"), "<missing>");

    Enhancement back;
    exchangeEnhancement(back, types, written, false, false);
    EXPECT_EQ(back.slot(kVS).visHours, en.slot(kVS).visHours);
    EXPECT_EQ(back.slot(kV2).visHours, en.slot(kV2).visHours);
    EXPECT_EQ(back.slot(kIR).visHours, defaultVisHours());
    // Reading updates the copy as read, so writing straight back emits no hour keys.
    EXPECT_EQ(back.slot(kVS).visHoursRead, back.slot(kVS).visHours);
    // As read: nothing to write again.
    shell::ProfileFile again;
    exchangeEnhancement(back, types, again, true, false);
    EXPECT_FALSE(again.value("EMP_SETUP", "VS_H21").has_value());
}

TEST(EnhancementSettings, AnHourRangeInUseIsNotSavedAsTheSlotsRange) {
    testing::TempFolder folder;
    const std::string path = folder.file("NEPHOW.INI");
    {
        workbench::Workbench wb;
        // Applying hour 12 puts that hour's range into the slot's display range while the switch
        // is on.
        setVisHourSwitch(wb.enhancement, true);
        ASSERT_TRUE(applyVisHour(wb.enhancement, wb.images.types, kVS, 12));
        ASSERT_TRUE(storeVisHour(wb.enhancement, wb.images.types, kVS, 12));
        wb.enhancement.slot(kVS).visHours[6] = {10, 60};
        ASSERT_TRUE(wb.settingsFile.saveSettings(path, true, nullptr));
    }
    workbench::Workbench wb;
    ASSERT_EQ(wb.settingsFile.readSettings(path, false, 0, 0), shell::LoadResult::Read);
    // After a restart the slot must hold 0.05..0.7, not the range that hour 12 put in, while the
    // edited table entry survives.
    EXPECT_FLOAT_EQ(wb.images.types.slot(kVS).displayMin, 0.05f);
    EXPECT_FLOAT_EQ(wb.images.types.slot(kVS).displayMax, 0.7f);
    EXPECT_EQ(wb.enhancement.slot(kVS).visHours[6], (VisHourEntry{10, 60}));
    EXPECT_FALSE(wb.enhancement.visHour); // the switch lives in memory only
}

} // namespace
} // namespace nephow::display
