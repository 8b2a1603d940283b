// The difference definitions and the GPV model labels of "ENT_SETUP": defaults, the text forms, a file
// written and read back, and what a read makes of bad values.
#include "support/FileFixtures.h"

#include "imagedata/ImageData.h"
#include "shell/SettingsRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace nephow::imagedata {
namespace {

// The whole file as a fresh workbench would write it now.
shell::ProfileFile written(ImageData& data) {
    shell::ShellSettings settings;
    shell::SettingsFile file(settings);
    registerImageDataSettings(data, file.registry());
    return file.wholeProfile();
}

std::string value(const shell::ProfileFile& p, const char* key) {
    return p.value("ENT_SETUP", key).value_or("<missing>");
}

// Reads an "ENT_SETUP" body (CR LF lines) into `data`.
void readEnt(ImageData& data, const std::string& body) {
    shell::ProfileFile profile("[ENT_SETUP]\r\n" + body);
    data.types.exchangeEntSetup(profile, false);
}

TEST(DifferenceSettings, DefaultsAsWritten) {
    ImageData data;
    const ImageTypes& t = data.types;
    EXPECT_EQ(t.difference(0).first(), kIR);
    EXPECT_EQ(t.difference(0).second(), kI2);
    EXPECT_EQ(t.difference(1).first(), kI4);
    EXPECT_EQ(t.difference(1).second(), kIR);
    EXPECT_FALSE(t.difference(2).defined());
    EXPECT_FLOAT_EQ(t.slot(kSP).differenceMax, 12.7f);
    EXPECT_FLOAT_EQ(t.slot(kS2).differenceMax, 51.1f);

    const shell::ProfileFile p = written(data);
    const std::pair<const char*, const char*> expected[] = {
        {"SPimg", "IR-I2"}, {"SPmin", "-12.80"},  {"SPmax", "12.70"}, {"SPCef", "1.000000,1.000000"},
        {"S2img", "I4-IR"}, {"S2min", "-12.80"},  {"S2max", "51.10"}, {"S2Cef", "1.000000,1.000000"},
        {"GP1mark", "UP"},  {"GP1char", "RGM-U"}, {"GP2mark", "SF"},  {"GP2char", "RGM-S"},
        {"GP3mark", "GL"},  {"GP3char", "GLM"},   {"GP4mark", "MD"},  {"GP4char", "MDM"},
        {"Sbit", "8"},      {"Tchk", "600"},
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(value(p, key), text) << key;
    // Without option SP3 there is no "S3" slot, so its keys are not written.
    EXPECT_FALSE(p.value("ENT_SETUP", "S3img").has_value());
    EXPECT_FALSE(p.value("ENT_SETUP", "S3Cef").has_value());
}

TEST(DifferenceSettings, WrittenFileReadsBackIntoAFreshWorkbench) {
    testing::TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    {
        shell::ShellSettings settings;
        shell::SettingsFile file(settings);
        ImageData data;
        registerImageDataSettings(data, file.registry());
        DifferenceDefinition& sp = data.types.difference(0);
        sp.sources = DifferenceDefinition::pair(kWV, kEXT3);
        sp.cA = 0.25f;
        sp.cB = -1.5f;
        sp.min = -3.5f;
        sp.max = 4.25f;
        data.types.difference(1).sources = 0; // no second difference
        data.types.switches().sbit = 10;
        data.types.gpvLabel(2).mark = "G9";
        data.types.gpvLabel(2).shortName = "\x83\x4f\x83\x8d"; // CP932 "グロ"
        ASSERT_TRUE(file.saveSettings(path, true, nullptr));
    }
    const testing::Bytes bytes = testing::readBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("SPimg=WV-X3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SPCef=0.250000,-1.500000\r\n"), std::string::npos);
    EXPECT_NE(text.find("S2img=\r\n"), std::string::npos);

    shell::ShellSettings settings;
    shell::SettingsFile file(settings);
    ImageData data;
    registerImageDataSettings(data, file.registry());
    ASSERT_EQ(file.readSettings(path, false, 0, 0), shell::LoadResult::Read);
    const DifferenceDefinition& sp = data.types.difference(0);
    EXPECT_EQ(sp.first(), kWV);
    EXPECT_EQ(sp.second(), kEXT3);
    EXPECT_FLOAT_EQ(sp.cA, 0.25f);
    EXPECT_FLOAT_EQ(sp.cB, -1.5f);
    EXPECT_FLOAT_EQ(sp.min, -3.5f);
    EXPECT_FLOAT_EQ(sp.max, 4.25f);
    EXPECT_FALSE(data.types.difference(1).defined()); // the empty text stays "none", not the default
    EXPECT_EQ(data.types.switches().sbit, 10);
    EXPECT_EQ(data.types.gpvLabel(2).mark, "G9");
    EXPECT_EQ(data.types.gpvLabel(2).shortName, "\x83\x4f\x83\x8d");
    EXPECT_EQ(data.types.gpvLabel(0).mark, "UP");
    // The slot follows its definition, and its analysis ranges come from the range read:
    // half = 3.875, step 0.5 for a temperature slot not shown in degrees Celsius.
    const ImageTypeSlot& slot = data.types.slot(kSP);
    EXPECT_FLOAT_EQ(slot.differenceMin, -3.5f);
    EXPECT_FLOAT_EQ(slot.differenceMax, 4.25f);
    EXPECT_FLOAT_EQ(slot.graphMin, -7.375f);
    EXPECT_FLOAT_EQ(slot.graphMax, 8.125f);
    EXPECT_FLOAT_EQ(slot.secondMin, -7.375f);
    EXPECT_FLOAT_EQ(slot.graphStep, 0.5f);
}

// What a read keeps and what it takes. Each row starts from the defaults.
TEST(DifferenceSettings, ReadValuesTakenOrRefused) {
    struct Case {
        const char* body;
        int first, second; // expected SP sources; -1, -1 for none
        float cA, cB;
        float min;
    };
    const Case cases[] = {
        {"SPimg=ir-wv\r\n", kIR, kWV, 1, 1, -12.8f},    // names without regard to case
        {"SPimg=W2-IR\r\n", kEXT1, kIR, 1, 1, -12.8f},  // the extra slots by their names
        {"SPimg=IR-IR\r\n", kIR, kI2, 1, 1, -12.8f},    // the same slot twice: kept
        {"SPimg=IR-VS\r\n", kIR, kI2, 1, 1, -12.8f},    // visible is no source: kept
        {"SPimg=IR-V3\r\n", kIR, kI2, 1, 1, -12.8f},    // EXT2 is no source: kept
        {"SPimg=IR-XX\r\n", kIR, kI2, 1, 1, -12.8f},    // no such slot: kept
        {"SPimg=IRI2\r\n", kIR, kI2, 1, 1, -12.8f},     // no "-": kept
        {"SPimg=IR-I2-WV\r\n", kIR, kI2, 1, 1, -12.8f}, // "I2-WV" is no slot name: kept
        {"SPimg=\r\n", -1, -1, 1, 1, -12.8f},           // empty: no difference
        {"SPCef= 0.5, -2e1\r\n", kIR, kI2, 0.5f, -20, -12.8f},
        {"SPCef=2,3junk\r\n", kIR, kI2, 2, 3, -12.8f}, // what follows the second number is not read
        {"SPCef=2.5,abc\r\n", kIR, kI2, 1, 1, -12.8f}, // kept
        {"SPCef=2.5\r\n", kIR, kI2, 1, 1, -12.8f},     // one number: kept
        {"SPCef=2.5;3\r\n", kIR, kI2, 1, 1, -12.8f},   // wrong separator: kept
        {"SPCef=--1,2\r\n", kIR, kI2, 1, 1, -12.8f},   // kept
        {"SPCef=nan,2\r\n", kIR, kI2, 1, 1, -12.8f},   // kept
        {"SPmin=abc\r\n", kIR, kI2, 1, 1, -12.8f},     // a Real that does not read: kept
        {"SPmin=-20.5\r\n", kIR, kI2, 1, 1, -20.5f},
    };
    for (const Case& c : cases) {
        ImageData data;
        readEnt(data, c.body);
        const DifferenceDefinition& d = data.types.difference(0);
        if (c.first < 0) {
            EXPECT_FALSE(d.defined()) << c.body;
        } else {
            EXPECT_EQ(d.first(), c.first) << c.body;
            EXPECT_EQ(d.second(), c.second) << c.body;
        }
        EXPECT_FLOAT_EQ(d.cA, c.cA) << c.body;
        EXPECT_FLOAT_EQ(d.cB, c.cB) << c.body;
        EXPECT_FLOAT_EQ(d.min, c.min) << c.body;
    }
}

TEST(DifferenceSettings, AnalysisRangesOnlyFromARangeThatIsOne) {
    ImageData data;
    const ImageTypeSlot before = data.types.slot(kS2);
    readEnt(data, "S2min=30\r\nS2max=10\r\n");
    const ImageTypeSlot& s2 = data.types.slot(kS2);
    EXPECT_FLOAT_EQ(s2.differenceMin, 30); // kept as read
    EXPECT_FLOAT_EQ(s2.differenceMax, 10);
    EXPECT_FLOAT_EQ(s2.graphMin, before.graphMin); // nothing derived from a reversed range
    EXPECT_FLOAT_EQ(s2.graphMax, before.graphMax);
    EXPECT_FLOAT_EQ(s2.graphStep, before.graphStep);
}

TEST(DifferenceSettings, BitDepthMadeEvenAndLimited) {
    const std::pair<const char*, int> cases[] = {{"7", 6}, {"15", 14}, {"16", 14}, {"-3", 0}, {"x", 0}};
    for (const auto& [text, bits] : cases) {
        ImageData data;
        readEnt(data, std::string("Sbit=") + text + "\r\n");
        EXPECT_EQ(data.types.switches().sbit, bits) << text;
    }
}

// The "S3" keys are read with the file, before option SP3 is known, and reach the slot when the option
// renames it; they are written only while that slot exists.
TEST(DifferenceSettings, ThirdDefinitionFollowsOptionSp3) {
    testing::TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    const std::string ini = "[ORB_SETUP]\r\nSp3=ON\r\n"
                            "[ENT_SETUP]\r\nS3img=WV-I4\r\nS3min=-2\r\nS3max=6\r\nS3Cef=1,0.5\r\n";
    testing::writeBytes(path, testing::Bytes(ini.begin(), ini.end()));
    shell::ShellSettings settings;
    shell::SettingsFile file(settings);
    ImageData data;
    registerImageDataSettings(data, file.registry());
    ASSERT_EQ(file.readSettings(path, false, 0, 0), shell::LoadResult::Read);
    EXPECT_FALSE(data.types.differenceInForce(2));
    applyImageTypeOptions(data, settings);
    ASSERT_TRUE(data.types.differenceInForce(2));
    const ImageTypeSlot& s3 = data.types.slot(kV2);
    EXPECT_FLOAT_EQ(s3.differenceMin, -2);
    EXPECT_FLOAT_EQ(s3.differenceMax, 6);
    EXPECT_FLOAT_EQ(s3.graphMin, -6);
    EXPECT_FLOAT_EQ(s3.graphMax, 10);
    EXPECT_EQ(data.types.difference(2).first(), kWV);
    EXPECT_EQ(data.types.difference(2).second(), kI4);
    EXPECT_FLOAT_EQ(data.types.difference(2).cB, 0.5f);

    const shell::ProfileFile p = file.wholeProfile();
    EXPECT_EQ(value(p, "S3img"), "WV-I4");
    EXPECT_EQ(value(p, "S3max"), "6.00");
    EXPECT_EQ(value(p, "S3Cef"), "1.000000,0.500000");

    // Without a read the renamed slot keeps its own table ranges and the default difference range.
    ImageData plain;
    plain.types.applyStartupOptions(false, true);
    EXPECT_FLOAT_EQ(plain.types.slot(kV2).differenceMin, -12.8f);
    EXPECT_FLOAT_EQ(plain.types.slot(kV2).differenceMax, 51.1f);
    EXPECT_FLOAT_EQ(plain.types.slot(kV2).graphMin, -5);
}

TEST(GpvLabelSettings, TagsMustBeLettersOrDigits) {
    struct Case {
        const char* body;
        const char* mark;
        const char* shortName;
    };
    const Case cases[] = {
        {"GP1mark=RU\r\nGP1char=Reg\r\n", "RU", "Reg"},
        {"GP1mark=U P\r\n", "UP", "RGM-U"},       // a blank in a file-name tag: kept
        {"GP1mark=\r\n", "UP", "RGM-U"},          // empty: kept
        {"GP1mark=U\\P\r\n", "UP", "RGM-U"},      // a folder separator: kept
        {"GP1mark=ABCDEFGHI\r\n", "UP", "RGM-U"}, // longer than 8: kept
        {"GP1char=ABCDEFGHIJ\r\n", "UP", "ABCDEFGH"},
        // A double-byte character is never cut in half: 7 bytes of ASCII and one CP932 character.
        {"GP1char=ABCDEFG\x83\x41\r\n", "UP", "ABCDEFG"},
    };
    for (const Case& c : cases) {
        ImageData data;
        readEnt(data, c.body);
        EXPECT_EQ(data.types.gpvLabel(0).mark, c.mark) << c.body;
        EXPECT_EQ(data.types.gpvLabel(0).shortName, c.shortName) << c.body;
        EXPECT_EQ(data.types.gpvLabel(1).mark, "SF") << c.body;
    }
}

TEST(DifferenceText, CoefficientsAndPairs) {
    EXPECT_EQ(formatCoefficients(0.5f, -2), "0.500000,-2.000000");
    EXPECT_EQ(formatCoefficients(1234.5f, 0), "1234.500000,0.000000");
    const std::pair<const char*, std::optional<float>> fields[] = {
        {"1.5", 1.5f},          {" -2 ", -2.0f},       {"+3e-1", 0.3f},       {"", std::nullopt},
        {"1.5x", std::nullopt}, {"1,5", std::nullopt}, {"inf", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& [text, expected] : fields) {
        const std::optional<float> v = parseCoefficient(text);
        ASSERT_EQ(v.has_value(), expected.has_value()) << text;
        if (v) {
            EXPECT_FLOAT_EQ(*v, *expected) << text;
        }
    }
    ImageTypes types;
    EXPECT_EQ(types.sourcePairText(DifferenceDefinition::pair(kI2, kEXT1)), "I2-W2");
    EXPECT_EQ(types.sourcePairText(DifferenceDefinition::pair(kI4, kI4)), "");
    EXPECT_EQ(types.parseSourcePair("i2-w2"), DifferenceDefinition::pair(kI2, kEXT1));
    EXPECT_FALSE(types.parseSourcePair("I2-").has_value());
    EXPECT_FALSE(types.parseSourcePair("-I2").has_value());
}

} // namespace
} // namespace nephow::imagedata
