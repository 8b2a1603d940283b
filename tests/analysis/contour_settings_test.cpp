/*
 * Checks the contour display's settings in the "MSR_SETUP" section. It checks the per-type
 * defaults, and that a workbench writes only keys that differ from them while the satellite
 * position still writes its own keys there. It also checks that written text reads back to equal
 * values, that the workbench registry feeds both owners from one section, and that a malformed
 * entry keeps its default.
 */
#include "analysis/ContourSettings.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nephow;
using analysis::ContourSettings;
using imagedata::kRadarType;

// Joins the entries of every section whose name matches "MSR_SETUP" as key=value lines, so a test
// can search the text for a key fragment.
std::string sectionText(const shell::ProfileFile& p) {
    std::string text;
    for (const shell::ProfileSection& s : p.sections())
        if (shell::sameProfileName(s.name, "MSR_SETUP"))
            for (const auto& [key, value] : s.entries)
                text += key + "=" + value + "\n";
    return text;
}

TEST(ContourSettings, DefaultsPerType) {
    struct Case {
        int type;
        float interval, lower, upper;
    } const cases[] = {
        {imagedata::kIR, 5, -100, 30},   {imagedata::kWV, 5, -100, 30},   {imagedata::kI4, 5, -100, 30},
        {imagedata::kI2, 5, -100, 30},   {imagedata::kEXT1, 5, -100, 30}, {imagedata::kEXT3, 5, -100, 30},
        {imagedata::kSP, 0.5f, -20, 10}, {imagedata::kS2, 0.5f, -20, 20}, {imagedata::kVS, 0.1f, 0, 1},
        {imagedata::kV2, 0.1f, 0, 1},    {imagedata::kEXT2, 0.1f, 0, 1},  {imagedata::kEXT4, 0.1f, 0, 1},
    };
    const ContourSettings s;
    for (const Case& c : cases) {
        const analysis::ContourLevelSetting& l = s.levels[static_cast<std::size_t>(c.type)];
        EXPECT_EQ(l.interval, c.interval) << c.type;
        EXPECT_EQ(l.lower, c.lower) << c.type;
        EXPECT_EQ(l.upper, c.upper) << c.type;
        EXPECT_EQ(s.hatch[static_cast<std::size_t>(c.type)].choice, 0);
    }
}

TEST(ContourSettings, WrittenOnlyWhenChangedBesideTheSatelliteKeys) {
    workbench::Workbench wb;
    std::string text = sectionText(wb.settingsFile.wholeProfile());
    // The satellite position keeps its own owner of the section.
    EXPECT_NE(text.find("SatLat="), std::string::npos) << text;
    // The fragments "cnt=" and "ptn=" match the level and hatch key of every image type, whatever
    // its prefix.
    for (const char* key : {"cnt=", "ptn=", "CntCol", "CntDsh", "CntVal", "CntBld", "CntRev", "ExtCnt",
                            "ExtImg", "ExtMin", "ExtMax", "ExtLin"})
        EXPECT_EQ(text.find(key), std::string::npos) << key << " written at its default\n" << text;

    // A level setting holds interval, lower and upper, and a hatch setting holds choice, lower and
    // upper; the keys put the type's prefix before "cnt" or "ptn", as in IRcnt and VSptn.
    wb.contour.levels[imagedata::kIR] = {2, -80, 20};
    wb.contour.hatch[imagedata::kVS] = {3, 0.25f, 0.5f};
    wb.contour.colour = {0, 255, 0};
    wb.contour.reverseNegatives = true;
    wb.contour.dashedNegatives = false;
    wb.contour.extendedType = 4;
    wb.contour.extendedMin = -55.5f;
    const shell::ProfileFile written = wb.settingsFile.wholeProfile();
    text = sectionText(written);
    struct Want {
        const char* key;
        const char* value;
    } const wants[] = {
        {"IRcnt", "2.000000,-80.000000,20.000000"},
        {"VSptn", "3,0.250000,0.500000"},
        {"CntCol", "0,255,0"},
        {"CntRev", "ON"},
        {"CntDsh", "OFF"},
        {"ExtImg", "4"},
        {"ExtMin", "-55.50"},
    };
    for (const Want& w : wants)
        EXPECT_EQ(written.value("MSR_SETUP", w.key).value_or("(none)"), w.value) << w.key;
    // Untouched entries stay unwritten: the unchanged WV levels and the bold switch.
    EXPECT_EQ(text.find("WVcnt"), std::string::npos);
    EXPECT_EQ(text.find("CntBld"), std::string::npos);

    // Read back into fresh settings.
    ContourSettings back;
    // Parsing the written bytes into a new profile checks the serialized text rather than the
    // profile object the write produced.
    shell::ProfileFile copy(written.bytes());
    analysis::exchangeContourSettings(back, wb.images.types, copy, false);
    EXPECT_EQ(back.levels[imagedata::kIR], (analysis::ContourLevelSetting{2, -80, 20}));
    EXPECT_EQ(back.hatch[imagedata::kVS], (analysis::HatchSetting{3, 0.25f, 0.5f}));
    EXPECT_EQ(back.colour, (shell::Rgb{0, 255, 0}));
    EXPECT_TRUE(back.reverseNegatives);
    EXPECT_FALSE(back.dashedNegatives);
    EXPECT_EQ(back.extendedType, 4);
    EXPECT_EQ(back.extendedMin, -55.5f);
    EXPECT_EQ(back.levels[imagedata::kWV], analysis::defaultContourLevels(imagedata::kWV));
}

TEST(ContourSettings, ReadThroughTheWorkbenchRegistry) {
    workbench::Workbench wb;
    shell::ProfileFile p("[MSR_SETUP]\r\nSatLat=1.50\r\nWVcnt=2.5,-50,10\r\nCntBld=OFF\r\nExtMax=-12.25\r\n");
    // One read through the registry hands the section to every owner, so the contour and satellite
    // settings each take their own keys from it.
    wb.settingsFile.registry().exchangeOwners(p, false, false);
    EXPECT_EQ(wb.contour.levels[imagedata::kWV], (analysis::ContourLevelSetting{2.5f, -50, 10}));
    EXPECT_FALSE(wb.contour.boldEveryFifth);
    EXPECT_EQ(wb.contour.extendedMax, -12.25f);
    EXPECT_DOUBLE_EQ(wb.satellite.latitude, 1.5); // the satellite's owner still reads its keys
}

TEST(ContourSettings, MalformedValuesKeepTheDefaults) {
    const imagedata::ImageTypes types;
    shell::ProfileFile p(
        "[MSR_SETUP]\r\nIRcnt=2.0,abc,3\r\nWVcnt=1,2\r\nSPcnt=1.5, -3,4\r\nVSptn=9,0.1,0.2\r\n"
        "CntRev=maybe\r\n");
    ContourSettings s;
    analysis::exchangeContourSettings(s, types, p, false);
    // One bad field drops the whole entry, so the valid interval 2.0 is not kept either; an entry
    // with two fields instead of three is refused the same way, while the space before -3 in the
    // SP entry is accepted.
    EXPECT_EQ(s.levels[imagedata::kIR], analysis::defaultContourLevels(imagedata::kIR));
    EXPECT_EQ(s.levels[imagedata::kWV], analysis::defaultContourLevels(imagedata::kWV));
    EXPECT_EQ(s.levels[imagedata::kSP], (analysis::ContourLevelSetting{1.5f, -3, 4}));
    EXPECT_EQ(s.hatch[imagedata::kVS].choice, 0); // no ninth button
    EXPECT_FALSE(s.reverseNegatives);
}

} // namespace
