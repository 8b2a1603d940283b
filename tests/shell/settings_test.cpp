/*
 * Tests of the settings layer: single entries are converted between profile text and typed targets
 * by readSettingEntry and writeSettingEntry according to their SettingKind, and whole sections go
 * through exchangeSection. SettingsFile drives loading and saving of the whole file, and
 * SettingsRegistry runs section owners and a per-type range hook alongside the built-in sections.
 * scanSettingReal and formatSettingFixed are checked for giving decimal-point text whatever the
 * locale. Each whole-file test writes its own file into a TempFolder, so no test depends on
 * another's file.
 */
#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"

#include "platform/BatchUserInterface.h"
#include "support/SettingsTestSupport.h"

#include "support/NumericLocale.h"
#include <clocale>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace nephow::shell {
namespace {

using testing::TempFolder;

// ---- single entries ---------------------------------------------------------------------------------

TEST(SettingEntryRead, KindsFollowTheirTextForms) {
    // One key per text form plus malformed variants, so each read below meets a known outcome; the
    // 300-byte Text value exists to show the cut to 255.
    const ProfileFile p("[S]\r\n"
                        "SwOn=on\r\nSwOff=Off\r\nSwYes=yes\r\n"
                        "Int=12abc\r\nIntJunk=x\r\n"
                        "Real=12.5abc\r\nRealJunk=abc\r\nRealExp= -1.5e2\r\nRealInf=inf\r\n"
                        "Col=1, 2,3\r\nColShort=1,2\r\nColSpace=1 ,2,3\r\nColWide=256,-1,300\r\n"
                        "Text=" +
                        std::string(300, 'x') + "\r\n");
    int sw = 0;
    // A Switch matches ON and OFF without regard to case: "on" gives 1 and "Off" gives 0.
    readSettingEntry(p, "S", {"SwOn", &sw, SettingKind::Switch});
    EXPECT_EQ(sw, 1);
    readSettingEntry(p, "S", {"SwOff", &sw, SettingKind::Switch});
    EXPECT_EQ(sw, 0);
    // "yes" is read from both 1 and 0, so a value that only happened to match the target cannot
    // pass as kept.
    sw = 1;
    readSettingEntry(p, "S", {"SwYes", &sw, SettingKind::Switch});
    EXPECT_EQ(sw, 1) << "anything but ON/OFF keeps the value";
    sw = 0;
    readSettingEntry(p, "S", {"SwYes", &sw, SettingKind::Switch});
    EXPECT_EQ(sw, 0);

    int n = 5;
    // An Integer takes its leading digits: "12abc" gives 12. "x" has no digits and gives 0, so it
    // does not keep 5.
    readSettingEntry(p, "S", {"Int", &n, SettingKind::Integer});
    EXPECT_EQ(n, 12);
    readSettingEntry(p, "S", {"IntJunk", &n, SettingKind::Integer});
    EXPECT_EQ(n, 0);
    // A missing key keeps the target, so n is reset to 5 first to tell a kept value from a zeroed
    // one.
    n = 5;
    readSettingEntry(p, "S", {"Missing", &n, SettingKind::Integer});
    EXPECT_EQ(n, 5);

    float f = 1.0f;
    // "12.5abc" gives 12.5, "abc" and "inf" keep the previous value, and " -1.5e2" gives -150, so
    // a leading blank and an exponent are both accepted.
    readSettingEntry(p, "S", {"Real", &f, SettingKind::Real});
    EXPECT_FLOAT_EQ(f, 12.5f);
    readSettingEntry(p, "S", {"RealJunk", &f, SettingKind::Real});
    EXPECT_FLOAT_EQ(f, 12.5f);
    readSettingEntry(p, "S", {"RealExp", &f, SettingKind::Real});
    EXPECT_FLOAT_EQ(f, -150.0f);
    readSettingEntry(p, "S", {"RealInf", &f, SettingKind::Real});
    EXPECT_FLOAT_EQ(f, -150.0f);
    // A missing key still goes through the two-decimal text of the current value.
    f = 1.006f;
    readSettingEntry(p, "S", {"Missing", &f, SettingKind::Real});
    EXPECT_FLOAT_EQ(f, 1.01f);

    Rgb c{9, 9, 9};
    // A Colour needs three comma-separated numbers. "1, 2,3" reads because a blank after a comma
    // is skipped, while "1,2" has only two numbers and leaves 9,9,9.
    readSettingEntry(p, "S", {"Col", &c, SettingKind::Colour});
    EXPECT_EQ(c, (Rgb{1, 2, 3}));
    c = {9, 9, 9};
    readSettingEntry(p, "S", {"ColShort", &c, SettingKind::Colour});
    EXPECT_EQ(c, (Rgb{9, 9, 9}));
    readSettingEntry(p, "S", {"ColSpace", &c, SettingKind::Colour});
    EXPECT_EQ(c, (Rgb{9, 9, 9})) << "a blank before the comma stops %d,%d,%d";
    // Worked bytes: 256 keeps 0, -1 keeps 255, and 300 keeps 300 - 256 = 44.
    readSettingEntry(p, "S", {"ColWide", &c, SettingKind::Colour});
    EXPECT_EQ(c, (Rgb{0, 255, 44})) << "each number keeps its low byte";

    std::string t = "old";
    // A Text value is cut from 300 bytes to 255.
    readSettingEntry(p, "S", {"Text", &t, SettingKind::Text});
    EXPECT_EQ(t, std::string(255, 'x'));
}

TEST(SettingEntryWrite, KindsWriteTheirTextFormsAndMismatchesWriteNothing) {
    int on = 7, off = 0, neg = -5;
    float real = 3.14159f, big = 123456.789f;
    Rgb col{1, 2, 3};
    std::string text = "RCVTOOL";
    ProfileFile p;
    // Each entry points at a local. exchangeSection with true writes them in array order into "S".
    // A nonzero Switch writes ON (7 gives ON), and a Real is rounded to two decimals: 3.14159
    // gives 3.14 and 123456.789 gives 123456.79.
    const SettingEntry entries[] = {
        {"On", &on, SettingKind::Switch},    {"Off", &off, SettingKind::Switch},
        {"Neg", &neg, SettingKind::Integer}, {"Real", &real, SettingKind::Real},
        {"Big", &big, SettingKind::Real},    {"Col", &col, SettingKind::Colour},
        {"Text", &text, SettingKind::Text},
    };
    exchangeSection(p, "S", entries, true);
    EXPECT_EQ(p.bytes(), "[S]\r\nOn=ON\r\nOff=OFF\r\nNeg=-5\r\nReal=3.14\r\nBig=123456.79\r\nCol=1,2,3\r\n"
                         "Text=RCVTOOL\r\n");

    ProfileFile q;
    // A target whose type does not fit its kind (a float as Integer, an int as Text) and a kind
    // outside the enum all return false. Reading an Rgb as a Switch is refused too. None of them
    // writes anything, so q stays empty.
    EXPECT_FALSE(writeSettingEntry(q, "S", {"Bad", &real, SettingKind::Integer}));
    EXPECT_FALSE(writeSettingEntry(q, "S", {"Bad", &on, SettingKind::Text}));
    EXPECT_FALSE(writeSettingEntry(q, "S", {"Bad", &on, static_cast<SettingKind>(5)}));
    EXPECT_FALSE(readSettingEntry(q, "S", {"Bad", &col, SettingKind::Switch}));
    EXPECT_TRUE(q.empty());
}

// A bool switch reads and writes exactly as an int switch holding 0 or 1 does.
TEST(SettingEntrySwitch, BoolAndIntTargetsAgree) {
    // "yes" and "1" are neither ON nor OFF, and "Missing" is absent. These three keep the start
    // value, while A and B set it.
    const ProfileFile p("[S]\r\nA=on\r\nB=OFF\r\nC=yes\r\nD=1\r\n");
    for (const char* key : {"A", "B", "C", "D", "Missing"}) {
        for (const bool start : {false, true}) {
            bool b = start;
            int i = start ? 1 : 0;
            // Both reads return true even when the target is kept, so the result tells a refused
            // entry from a kept value.
            EXPECT_TRUE(readSettingEntry(p, "S", {key, &b, SettingKind::Switch}));
            EXPECT_TRUE(readSettingEntry(p, "S", {key, &i, SettingKind::Switch}));
            EXPECT_EQ(b ? 1 : 0, i) << key << " from " << start;
            ProfileFile wb, wi;
            // Writing both targets must give the same bytes, so a true bool is written as ON, the
            // same as int 1.
            EXPECT_TRUE(writeSettingEntry(wb, "S", {key, &b, SettingKind::Switch}));
            EXPECT_TRUE(writeSettingEntry(wi, "S", {key, &i, SettingKind::Switch}));
            EXPECT_EQ(wb.bytes(), wi.bytes()) << key;
        }
    }
    bool on = true;
    ProfileFile q;
    // A bool target is refused for Integer and Real. The read uses p and the write uses q, and q
    // must stay empty.
    EXPECT_FALSE(writeSettingEntry(q, "S", {"Bad", &on, SettingKind::Integer}));
    EXPECT_FALSE(readSettingEntry(p, "S", {"A", &on, SettingKind::Real}));
    EXPECT_TRUE(q.empty());
}

using nephow::testing::NumericLocale;

// Reals in the settings file have a decimal point in every locale: under a decimal comma "1.5" still
// reads as 1.5 (not 1) and 1.5 is still written "1.50".
TEST(SettingReals, DecimalPointUnderADecimalCommaLocale) {
    // Without the locale the test fails instead of passing trivially. The probe below shows that
    // the C library really formats 1.5 with a comma here, so later matches prove the settings code
    // ignores the locale.
    const NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.ok()) << "needs the de_DE.UTF-8 locale (Debian locales-all, installed by test.sh)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5"); // the locale really has a decimal comma

    // Each case gives the expected value and the offset just past the number. "  -12.25,3" skips
    // the blanks and stops at the comma at offset 8. "1,5" stops at offset 1 with 1.0, because a
    // comma is never a decimal mark. "2e3 " gives 2000 at offset 3. "x1", "inf" and "--1" give no
    // value.
    struct Scan {
        const char* text;
        std::optional<double> value;
        std::size_t end;
    } scans[] = {
        {"1.5", 1.5, 3},     {"  -12.25,3", -12.25, 8}, {"+.5)", 0.5, 3},         {"1,5", 1.0, 1},
        {"2e3 ", 2000.0, 3}, {"x1", std::nullopt, 0},   {"inf", std::nullopt, 0}, {"--1", std::nullopt, 0},
    };
    for (const Scan& c : scans) {
        std::size_t pos = 0;
        const auto v = scanSettingReal(c.text, pos);
        EXPECT_EQ(v, c.value) << c.text;
        // The end offset is checked only when a number was found.
        if (c.value) {
            EXPECT_EQ(pos, c.end) << c.text;
        }
    }
    // The third argument is a minimum width padded with blanks on the left: "-0.125" is padded to
    // seven characters. 12345678.5 needs ten characters and is not cut to 4.
    EXPECT_EQ(formatSettingFixed(1.5, 2), "1.50");
    EXPECT_EQ(formatSettingFixed(-0.125, 3, 7), " -0.125");
    EXPECT_EQ(formatSettingFixed(45.67, 2, 7), "  45.67");
    EXPECT_EQ(formatSettingFixed(12345678.5, 1, 4), "12345678.5");

    float real = 0;
    // The entry path gets the same locale independence: "1.5" reads as exactly 1.5 and is written
    // back as "1.50".
    const ProfileFile p("[S]\r\nReal=1.5\r\n");
    EXPECT_TRUE(readSettingEntry(p, "S", {"Real", &real, SettingKind::Real}));
    EXPECT_EQ(real, 1.5f);
    ProfileFile q;
    EXPECT_TRUE(writeSettingEntry(q, "S", {"Real", &real, SettingKind::Real}));
    EXPECT_EQ(q.bytes(), "[S]\r\nReal=1.50\r\n");
}

// ---- the whole file ---------------------------------------------------------------------------------

struct FileCase {
    // Short label shown by SCOPED_TRACE when a case fails.
    const char* what;
    std::string file;
    // Receives the settings after loading and makes that case's checks.
    std::function<void(const ShellSettings&)> check;
};

TEST(LoadSettings, ProfileFileCases) {
    // A default-built ShellSettings, to compare values that no key changed.
    const ShellSettings defaults;
    // Out-of-range values fall back: Spd keeps 1 to 10 and otherwise becomes 1. Intv values 10 and
    // -1 become 3, while 0 is kept.
    const FileCase cases[] = {
        {"no ORB_SETUP keeps every default", "[COL_SETUP]\r\nGrdWid=3\r\n",
         [&](const ShellSettings& s) {
             EXPECT_EQ(s.orb.save, defaults.orb.save);
             EXPECT_EQ(s.orb.arun, defaults.orb.arun);
             EXPECT_EQ(s.orb.spd, 1);
             EXPECT_EQ(s.orb.intv, 3);
             EXPECT_EQ(s.orb.width, 651);
             EXPECT_EQ(s.orb.amin, 50);
             EXPECT_EQ(s.orb.dtm, -1);
             EXPECT_EQ(s.orb.intra, "RCVTOOL");
             EXPECT_EQ(s.col.grdWid, 3);
         }},
        {"Spd=0 gives 1", "[ORB_SETUP]\r\nSpd=0\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.spd, 1); }},
        {"Spd=11 gives 1", "[ORB_SETUP]\r\nSpd=11\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.spd, 1); }},
        {"Spd=10 stays", "[ORB_SETUP]\r\nSpd=10\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.spd, 10); }},
        {"Intv=10 gives 3", "[ORB_SETUP]\r\nIntv=10\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.intv, 3); }},
        {"Intv=-1 gives 3", "[ORB_SETUP]\r\nIntv=-1\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.intv, 3); }},
        {"Intv=0 stays", "[ORB_SETUP]\r\nIntv=0\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.intv, 0); }},
        {"Jst=yes keeps", "[ORB_SETUP]\r\nJst=yes\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.orb.jst, 0); }},
        {"Jst=on sets", "[ORB_SETUP]\r\nJst=on\r\n", [](const ShellSettings& s) { EXPECT_EQ(s.orb.jst, 1); }},
        {"GrdCol=1,2 keeps", "[COL_SETUP]\r\nGrdCol=1,2\r\n",
         [](const ShellSettings& s) {
             // Only two numbers, so GrdCol keeps its default of 0,0,192.
             EXPECT_EQ(s.col.grdCol, (Rgb{0, 0, 192}));
         }},
        {"MapCol=1,2,3 sets", "[COL_SETUP]\r\nMapCol=1,2,3\r\n",
         [](const ShellSettings& s) {
             EXPECT_EQ(s.col.mapCol, (Rgb{1, 2, 3}));
         }},
        {"Integer with leading digits", "[PRN_SETUP]\r\nTop=800mm\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.prn.top, 800); }},
        {"case-insensitive section and key",
         "[orb_setup]\r\nSAVE=On\r\nrngwid=4\r\n[col_Setup]\r\nRNGWID=4\r\n",
         [](const ShellSettings& s) {
             EXPECT_EQ(s.orb.save, 1);
             EXPECT_EQ(s.col.rngWid, 4);
         }},
        {"quoted text value", "[CST_SETUP]\r\nZoom=\"50.000,120.000,20.000,150.000\"\r\n",
         [](const ShellSettings& s) { EXPECT_EQ(s.cst.zoom, "50.000,120.000,20.000,150.000"); }},
        {"negative width replaced at start-up", "[ORB_SETUP]\r\nWidth=-5\r\nHeight=300\r\n",
         [](const ShellSettings& s) {
             // A negative Width resets both sizes to 651, even with a valid Height of 300.
             EXPECT_EQ(s.orb.width, 651);
             EXPECT_EQ(s.orb.height, 651);
         }},
        {"zero width kept while the cell is unmeasured", "[ORB_SETUP]\r\nWidth=0\r\nHeight=300\r\n",
         [](const ShellSettings& s) {
             // With the measured cell passed as 0 by 0, a zero Width and the given Height are both
             // kept.
             EXPECT_EQ(s.orb.width, 0);
             EXPECT_EQ(s.orb.height, 300);
         }},
        {"switches of the later sections",
         "[LST_SETUP]\r\nSort=ON\r\n[CST_SETUP]\r\nAspRat=OFF\r\nDtmCol=1,1,1\r\n",
         [](const ShellSettings& s) {
             EXPECT_TRUE(s.lst.sort);
             EXPECT_FALSE(s.cst.aspRat);
             EXPECT_EQ(s.cst.dtmCol, (Rgb{1, 1, 1}));
         }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir.file("NEPHOW.INI");
        testing::writeBytes(path, c.file);
        ShellSettings s;
        SettingsFile file(s);
        // The second argument false asks for a full read, and the last two give the measured cell.
        EXPECT_EQ(file.loadSettings(path, false, 0, 0), LoadResult::Read);
        c.check(s);
        EXPECT_EQ(testing::readBytes(path), c.file) << "reading never writes";
    }
}

// With a 7 by 14 cell, a Width below 7 or a Height below 14 resets both sizes to 651. Exactly 7
// and 14 are kept.
TEST(LoadSettings, ViewSizeIsCheckedAgainstTheMeasuredCell) {
    TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    const std::pair<std::string, bool> cases[] = {
        {"Width=7\r\nHeight=14", false}, {"Width=6\r\nHeight=400", true}, {"Width=400\r\nHeight=13", true}};
    for (const auto& [keys, replaced] : cases) {
        SCOPED_TRACE(keys);
        testing::writeBytes(path, "[ORB_SETUP]\r\n" + keys + "\r\n");
        ShellSettings s;
        SettingsFile file(s);
        file.loadSettings(path, false, 7, 14);
        EXPECT_EQ(s.orb.width == 651 && s.orb.height == 651, replaced);
    }
}

TEST(LoadSettings, FirstStartWritesTheWholeFileFromTheDefaults) {
    TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    ShellSettings s;
    SettingsFile file(s);
    std::vector<std::string> order;
    // The range hook and the GPV_SETUP owner each record their call and write one entry, so the
    // created file shows both when and where they ran.
    file.registry().typeRanges = [&](ProfileFile& p, bool writing) {
        order.push_back(std::string("ranges ") + (writing ? "w" : "r"));
        float irMax = 40.0f;
        writeSettingEntry(p, "EMP_SETUP", {"IRmax", &irMax, SettingKind::Real});
    };
    file.registry().registerOwner("GPV_SETUP", [&](ProfileFile& p, bool writing, bool) {
        order.push_back(std::string("gpv ") + (writing ? "w" : "r"));
        int v = 2;
        writeSettingEntry(p, "GPV_SETUP", {"GpvX", &v, SettingKind::Integer});
    });
    // A missing file gives Created and is written whole from the defaults, with both hooks called
    // as writers.
    ASSERT_EQ(file.loadSettings(path, false, 0, 0), LoadResult::Created);
    EXPECT_EQ(order, (std::vector<std::string>{"ranges w", "gpv w"}));

    const auto sections = ProfileFile(testing::readBytes(path)).sections();
    std::vector<std::string> names;
    for (const auto& sec : sections)
        names.push_back(sec.name);
    // Sections are appended as they are first written, so EMP_SETUP coming second shows that the
    // range hook writes after ORB_SETUP and before COL_SETUP. The owner's GPV_SETUP comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"ORB_SETUP", "EMP_SETUP", "COL_SETUP", "LST_SETUP",
                                               "PRN_SETUP", "CST_SETUP", "GPV_SETUP"}));
    // ORB_SETUP holds 34 keys, from Save at the front to Intra at the end, with Spd at index 25.
    ASSERT_EQ(sections[0].entries.size(), 34u);
    EXPECT_EQ(sections[0].entries.front(), (std::pair<std::string, std::string>{"Save", "OFF"}));
    EXPECT_EQ(sections[0].entries[25], (std::pair<std::string, std::string>{"Spd", "1"}));
    EXPECT_EQ(sections[0].entries.back(), (std::pair<std::string, std::string>{"Intra", "RCVTOOL"}));
    EXPECT_EQ(sections[2].entries[9], (std::pair<std::string, std::string>{"RngWId", "1"}));
    EXPECT_EQ(sections[5].entries.back(),
              (std::pair<std::string, std::string>{"Zoom", "0.000,0.000,0.000,0.000"}));
    // The range hook's Real is written with two decimals.
    EXPECT_EQ(sections[1].entries.front(), (std::pair<std::string, std::string>{"IRmax", "40.00"}));

    // A second start reads it: the owners run after the per-type ranges.
    order.clear();
    // The file now exists, so the same call reads it and both hooks run as readers, in the same
    // order.
    ASSERT_EQ(file.loadSettings(path, false, 0, 0), LoadResult::Read);
    EXPECT_EQ(order, (std::vector<std::string>{"ranges r", "gpv r"}));
}

TEST(LoadSettings, ReloadKeepsSpeechDrawingSlotsAndTrackSwitches) {
    TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    // With the reload flag set, Spc, Drw, Sp3, Vs3 and Trk are passed over and keep their current
    // values. Logo before them and Rate after them are still read.
    testing::writeBytes(path, "[ORB_SETUP]\r\nLogo=OFF\r\nSpc=OFF\r\nDrw=ON\r\nSp3=ON\r\nVs3=ON\r\nTrk=ON\r\n"
                              "Rate=OFF\r\n");
    ShellSettings s;
    SettingsFile file(s);
    file.loadSettings(path, true, 0, 0);
    EXPECT_EQ(s.orb.spc, 1);
    EXPECT_EQ(s.orb.drw, 0);
    EXPECT_EQ(s.orb.sp3, 0);
    EXPECT_EQ(s.orb.vs3, 0);
    EXPECT_EQ(s.orb.trk, 0);
    EXPECT_EQ(s.orb.logo, 0) << "the entry before the skipped ones is read";
    EXPECT_EQ(s.orb.rate, 0) << "the entry after them too";

    // A full load of the same file reads the skipped keys, which shows that the values above came
    // from skipping.
    ShellSettings full;
    SettingsFile fullFile(full);
    fullFile.loadSettings(path, false, 0, 0);
    EXPECT_EQ(full.orb.spc, 0);
    EXPECT_EQ(full.orb.drw, 1);
    EXPECT_EQ(full.orb.sp3, 1);
    EXPECT_EQ(full.orb.vs3, 1);
    EXPECT_EQ(full.orb.trk, 1);
}

TEST(SaveSettings, SavingOnlyTheSaveKeyKeepsEverythingElseByteForByte) {
    TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    // "Intra" names a Japanese class, and an unknown key holds CP932 text whose trail bytes are "\" and "]".
    const std::string before = "; my settings\r\n"
                               "[ORB_SETUP]\r\n"
                               "Save=OFF\r\n"
                               "Intra=\x8e\xf3\x90\x4d\x83\x5c\r\n"
                               "Mine=\x83\x5c\x83\x5d  \r\n"
                               "\r\n"
                               "[FOREIGN]\r\n"
                               "a = b\r\n";
    // Intra and Mine hold double-byte text with trail bytes "\" and "]", and a FOREIGN section no
    // owner reads. All of it must survive the save unchanged.
    testing::writeBytes(path, before);
    ShellSettings s;
    SettingsFile file(s);
    ASSERT_EQ(file.loadSettings(path, false, 0, 0), LoadResult::Read);
    EXPECT_EQ(s.orb.intra, "\x8e\xf3\x90\x4d\x83\x5c");
    s.orb.save = 1;
    s.orb.jst = 1; // not written by a "Save"-only write
    // false asks to save only the Save key. nullptr gives no user interface to ask through.
    ASSERT_TRUE(file.saveSettings(path, false, nullptr));
    std::string expected = before;
    // "Save=OFF" is 8 bytes and becomes "Save=ON". The backup NEPHOW.IN$ must hold the file as it
    // was before the save.
    expected.replace(expected.find("Save=OFF"), 8, "Save=ON");
    EXPECT_EQ(testing::readBytes(path), expected);
    EXPECT_EQ(testing::readBytes(dir.file("NEPHOW.IN$")), before);
}

// The existing file gives Save=ON, Spd=3 and an unowned GPV_SETUP section. A full rewrite must
// carry that section over while taking current values for the owned keys.
TEST(SaveSettings, WholeRewriteRoundTripsEveryValueAndCopiesTheViewSize) {
    TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    testing::writeBytes(path, "[ORB_SETUP]\r\nSave=ON\r\nSpd=3\r\n[GPV_SETUP]\r\nx=1\r\n");
    ShellSettings s;
    s.orb.jst = 1;
    s.orb.spd = 7;
    s.orb.intra = "\x8e\xf3\x90\x4d"; // CP932 text
    s.col.grdCol = {10, 20, 30};
    s.cst.zoom = "45.000,120.000,20.000,150.000";
    s.prn.bottom = 900;
    s.lst.sort = true;
    SettingsFile file(s);
    // The view-size callback supplies 800 by 600, which the full save copies into s.orb before
    // writing.
    file.viewSize = [] { return ViewSize{800, 600}; };
    platform::BatchUserInterface ui;
    ASSERT_TRUE(file.saveSettings(path, true, &ui));
    EXPECT_EQ(s.orb.width, 800);
    EXPECT_EQ(s.orb.height, 600);
    EXPECT_TRUE(testing::exists(dir.file("NEPHOW.IN$")));
    EXPECT_EQ(testing::readBytes(dir.file("NEPHOW.IN$")),
              "[ORB_SETUP]\r\nSave=ON\r\nSpd=3\r\n[GPV_SETUP]\r\nx=1\r\n");
    const ProfileFile written(testing::readBytes(path));
    EXPECT_EQ(written.value("GPV_SETUP", "x"), "1") << "a section no owner writes is carried over";
    EXPECT_EQ(written.value("ORB_SETUP", "Spd"), "7") << "owned keys take the current value";

    // Loading into fresh settings proves that every changed value went through the file.
    ShellSettings back;
    back.orb.save = 1; // differs from the written value
    SettingsFile backFile(back);
    ASSERT_EQ(backFile.loadSettings(path, false, 0, 0), LoadResult::Read);
    EXPECT_EQ(back.orb.save, s.orb.save);
    EXPECT_EQ(back.orb.jst, 1);
    EXPECT_EQ(back.orb.spd, 7);
    EXPECT_EQ(back.orb.width, 800);
    EXPECT_EQ(back.orb.intra, s.orb.intra);
    EXPECT_EQ(back.col.grdCol, s.col.grdCol);
    EXPECT_EQ(back.cst.zoom, s.cst.zoom);
    EXPECT_EQ(back.prn.bottom, 900);
    EXPECT_TRUE(back.lst.sort);
}

TEST(SaveSettings, AFailedRewriteAsksToRetryAndLeavesWhatWasThere) {
    TempFolder dir;
    // A folder where the file should be: no rename can replace it, not even for root.
    const std::string path = dir.file("NEPHOW.INI");
    // The folder also holds a file, so the check below shows the save left it untouched.
    std::filesystem::create_directory(path);
    testing::writeBytes(path + "/keep", "x");
    ShellSettings s;
    SettingsFile file(s);
    platform::BatchUserInterface ui;
    // The scripted answers are Yes, to retry after the first failure, and then No, to give up.
    ui.scriptAnswers({platform::Answer::Yes, platform::Answer::No});
    EXPECT_FALSE(file.saveSettings(path, true, &ui));
    EXPECT_EQ(ui.questions().size(), 2u) << "asked again after Yes, stopped after No";
    EXPECT_EQ(testing::readBytes(path + "/keep"), "x");
    // Loading a path that is a folder fails instead of reading it as an empty profile.
    EXPECT_EQ(file.loadSettings(path, false, 0, 0, &ui), LoadResult::Failed);
}

TEST(SettingsRegistry, OwnersRunInSectionOrderAndUnknownSectionsLast) {
    SettingsRegistry r;
    std::vector<std::string> ran;
    // Each owner records its name when run, which gives the order of calls.
    const auto owner = [&](const char* name) {
        return [&ran, name](ProfileFile&, bool, bool) { ran.emplace_back(name); };
    };
    r.registerOwner("MDM_SETUP", owner("MDM"));
    r.registerOwner("XYZ_SETUP", owner("XYZ"));
    r.registerOwner("ENT_SETUP", owner("ENT"));
    r.registerOwner("gpv_setup", owner("GPV"));
    r.registerOwner("ABC_SETUP", owner("ABC"));
    // Registering GPV_SETUP replaces the owner registered as "gpv_setup", so GPV never runs.
    r.registerOwner("GPV_SETUP", owner("GPV2")); // replaces, whatever the case
    ProfileFile p;
    r.exchangeOwners(p, false, false);
    // ENT, GPV2 and MDM run first, in the registry's own section order. XYZ and ABC follow in the
    // order they were registered, so ABC comes last.
    EXPECT_EQ(ran, (std::vector<std::string>{"ENT", "GPV2", "MDM", "XYZ", "ABC"}));
    // hasOwner matches names without regard to case.
    EXPECT_TRUE(r.hasOwner("Ent_Setup"));
    EXPECT_FALSE(r.hasOwner("MSR_SETUP"));
}

} // namespace
} // namespace nephow::shell
