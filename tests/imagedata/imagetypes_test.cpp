/*
 * Exercises ImageTypes, the table of image-type slots: how channel IDs map to slots through an
 * ordered alias list, the default names, labels and ranges of each slot, reading and writing the
 * ENT_SETUP and EMP_SETUP profile sections, and the two start-up options that rename slots. Some
 * tests depend on call order. Type ranges are read before ENT_SETUP, so the extra slots can derive
 * their analysis ranges from a range that was actually read. Renaming through applyStartupOptions
 * changes which aliases recognise a channel, and registerSettings wires the slots to a
 * SettingsRegistry so that the written range keys follow the slot names.
 */
#include "imagedata/ImageTypes.h"

#include "platform/Encoding.h"
#include "shell/ProfileFile.h"

#include <gtest/gtest.h>

namespace nephow::imagedata {
namespace {

TEST(ImageTypes, ChannelRecognition) {
    const ImageTypes types;
    // The part after a single '-' (or the whole ID when it has no '-') is matched by prefix, in
    // any letter case, against the aliases in list order. Two dashes, nothing after the dash, or
    // no matching alias give kUnknownType.
    const std::pair<const char*, int> cases[] = {
        {"MTS-IR4", kI4},
        {"MTS-IR", kIR},
        {"MTS-IR1", kIR},
        {"IR1ABC", kIR},
        {"ABC-VIS", kVS},
        {"X-I1", kIR},
        {"X-I3", kWV},
        {"X-IR3", kWV},
        {"X-WV", kWV},
        {"X-S1", kSP},
        {"X-SP1", kSP},
        {"X-SP", kSP},
        {"X-V1", kVS},
        {"X-VS1", kVS},
        {"X-VS", kVS},
        {"X-S2", kS2},
        {"X-SP2", kS2},
        {"X-I4", kI4},
        {"X-I2", kI2},
        {"X-IR2", kI2},
        {"X-V2", kV2},
        {"X-VS2", kV2},
        {"X-EX1", kEXT1},
        {"X-EX2", kEXT2},
        {"X-EX3", kEXT3},
        {"X-EX4", kEXT4},
        {"X-RADAR", kRadarType},
        {"x-ir4", kI4},
        {"A-B-IR", kUnknownType},
        {"MTS-XX", kUnknownType},
        {"", kUnknownType},
        {"MTS-", kUnknownType},
        {"WVX", kWV},
        {"S2", kS2},
        {"SP3", kSP},                 // SP3 is no alias by default: "SP" takes it
        {"ABCDEFG-IR", kUnknownType}, // the channel lies beyond the 8 bytes
    };
    for (const auto& [id, type] : cases)
        EXPECT_EQ(types.recogniseChannel(id), type) << id;
}

TEST(ImageTypes, AliasListOrder) {
    const ImageTypes types;
    std::string joined;
    for (const auto& [alias, type] : types.aliasOrder())
        joined += alias + ",";
    // Aliases ending in a digit come before the bare ones, so "IR4" and "IR3" are tried before
    // "IR". That is why "X-IR3" maps to WV rather than IR.
    EXPECT_EQ(joined,
              "I1,IR1,I3,IR3,S1,SP1,V1,VS1,VIS,S2,SP2,I4,IR4,I2,IR2,V2,VS2,EX1,EX2,EX3,EX4,IR,WV,SP,VS,"
              "RADAR,");
}

TEST(ImageTypes, DefaultSlots) {
    const ImageTypes types;
    // The label is held in CP932 bytes, so the expected value is converted from UTF-8 before the
    // comparison.
    EXPECT_EQ(types.slot(kIR).label, platform::utf8ToCp932("赤外"));
    EXPECT_TRUE(types.slot(kWV).celsius);
    EXPECT_FLOAT_EQ(types.slot(kWV).displayMax, 5);
    EXPECT_FALSE(types.slot(kSP).celsius);
    EXPECT_FLOAT_EQ(types.slot(kS2).graphMax, 20);
    EXPECT_FLOAT_EQ(types.slot(kVS).displayMin, 0.05f);
    EXPECT_EQ(types.slot(kEXT1).name, "W2");
    EXPECT_EQ(types.slot(kEXT2).label, "VS3");
    // At start-up nothing was read: EXT1 keeps the default analysis ranges of a temperature slot (its
    // built-in display range -60..5 would derive -92.5..37.5).
    EXPECT_FLOAT_EQ(types.slot(kEXT1).graphMin, -90);
    EXPECT_FLOAT_EQ(types.slot(kEXT1).graphMax, 30);
    EXPECT_FLOAT_EQ(types.slot(kEXT1).secondMin, -100);
    EXPECT_FLOAT_EQ(types.slot(kEXT1).secondMax, 30);
    EXPECT_FLOAT_EQ(types.slot(kEXT1).graphStep, 5.0f);
    EXPECT_FLOAT_EQ(types.slot(kEXT2).graphMax, 1);
    // Slot 12 has no name; the range test below checks that such a slot writes no key.
    EXPECT_TRUE(types.slot(12).name.empty());
    EXPECT_EQ(types.slot(kRadarType).name, "RD");
}

TEST(ImageTypes, ExtraAnalysisRangesDeriveOnlyFromARangeRead) {
    struct Case {
        const char* file;
        float graphMin, graphMax, graphStep;
        const char* what;
    };
    // Each derived range widens the display range by half its width on each side. For example,
    // 0.05..0.7 has a width of 0.65, so 0.325 is added at each end, giving −0.275..1.025. The
    // secondary minimum takes the same value as graphMin.
    const Case cases[] = {
        {"[ENT_SETUP]\r\nEX2name=Q2\r\n", 0, 1, 0.1f, "no range read: the defaults"},
        {"[ENT_SETUP]\r\nEX2max=0.7\r\n", -0.275f, 1.025f, 0.1f, "a read max above the default min"},
        {"[ENT_SETUP]\r\nEX2min=0.9\r\n", 0, 1, 0.1f, "a read min above the max derives nothing"},
        {"[EMP_SETUP]\r\nV3max=0.45\r\n[ENT_SETUP]\r\n", -0.15f, 0.65f, 0.1f,
         "the slot's range key under its name"},
    };
    for (const Case& c : cases) {
        ImageTypes types;
        shell::ProfileFile profile(c.file);
        // Ranges are read first, so the later ENT_SETUP read can see whether a range for EXT2 was
        // read.
        types.exchangeTypeRanges(profile, false);
        types.exchangeEntSetup(profile, false);
        const ImageTypeSlot& s = types.slot(kEXT2);
        EXPECT_FLOAT_EQ(s.graphMin, c.graphMin) << c.what;
        EXPECT_FLOAT_EQ(s.graphMax, c.graphMax) << c.what;
        EXPECT_FLOAT_EQ(s.secondMin, c.graphMin) << c.what;
        EXPECT_FLOAT_EQ(s.graphStep, c.graphStep) << c.what;
        // Only EXT2 was named in the file; EXT1 keeps its temperature defaults whatever was read.
        EXPECT_FLOAT_EQ(types.slot(kEXT1).graphMin, -90) << c.what;
    }
}

TEST(ImageTypes, ExtraSlotsReadFromEntSetup) {
    ImageTypes types;
    shell::ProfileFile profile(
        "[ENT_SETUP]\r\nEX1name=ABCDEFGHIJ\r\nEX1char=K1\r\nEX1tbb=ON\r\nEX1abs=OFF\r\nEX1min=200\r\n"
        "EX1max=300\r\nEX3tbb=OFF\r\nEX3abs=OFF\r\nEX3min=5\r\nEX3max=1\r\nCmpr=ON\r\nLZcm=OFF\r\n");
    types.exchangeEntSetup(profile, false);
    EXPECT_EQ(types.slot(kEXT1).name, "ABCDEFGH"); // up to 8 characters
    EXPECT_EQ(types.slot(kEXT1).label, "K1");
    EXPECT_TRUE(types.slot(kEXT1).temperature);
    EXPECT_FALSE(types.slot(kEXT1).celsius);
    // 200..300 has a width of 100, so 50 is added at each end, giving 150..350.
    EXPECT_FLOAT_EQ(types.slot(kEXT1).graphMin, 150);
    EXPECT_FLOAT_EQ(types.slot(kEXT1).graphMax, 350);
    EXPECT_FLOAT_EQ(types.slot(kEXT1).graphStep, 0.5f);
    // A max not above the min keeps the default analysis ranges.
    EXPECT_FLOAT_EQ(types.slot(kEXT3).graphMin, 0);
    EXPECT_FLOAT_EQ(types.slot(kEXT3).graphMax, 1);
    EXPECT_FLOAT_EQ(types.slot(kEXT3).graphStep, 0.1f);
    EXPECT_EQ(types.switches().cmpr, 1);
    EXPECT_EQ(types.switches().lzcm, 0);
    // Date was not in the file, so this is its default.
    EXPECT_EQ(types.switches().date, 1);
    // The renamed slot is still recognised through its "EX1" alias.
    EXPECT_EQ(types.recogniseChannel("Q-EX1"), kEXT1);
    // EXT2 and EXT4 had no range in the file: their analysis ranges stay the defaults.
    EXPECT_FLOAT_EQ(types.slot(kEXT2).graphMin, 0);
    EXPECT_FLOAT_EQ(types.slot(kEXT4).secondMax, 1);

    shell::ProfileFile written;
    types.exchangeEntSetup(written, true);
    EXPECT_EQ(written.value("ENT_SETUP", "EX1name").value_or(""), "ABCDEFGH");
    EXPECT_EQ(written.value("ENT_SETUP", "Cmpr").value_or(""), "ON");
}

// An extra slot's name begins the keys of its range and enhancement: a name read that could not be read
// back as the same key is passed over (the slot keeps its name), and a usable one survives the round trip
// through those keys.
TEST(ImageTypes, ExtraSlotNamesThatCannotBeginAKeyAreNotTaken) {
    struct Case {
        const char* what;
        std::string line; // the value of "EX3name" as the file holds it
        std::string expected;
    };
    // A rejected name leaves the slot with its own name "X3". An empty value clears the name, and
    // the round trip is skipped for it.
    const Case cases[] = {
        {"plain", "Q3", "Q3"},
        {"blanks around it trimmed", "  Q3 ", "Q3"},
        {"a blank inside", "Q 3", "Q 3"},
        {"double-byte, trail byte '['", "\x83\x5B" "3", "\x83\x5B" "3"},
        {"'=' inside", "Q=3", "X3"},
        {"a carriage return inside", "Q3\rext", "X3"},
        {"a tab inside", "Q\t3", "X3"},
        {"opening like a header", "[Q3", "X3"},
        {"opening like a comment", ";Q3", "X3"},
        {"a quoted leading blank", "\" Q3\"", "X3"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageTypes types;
        shell::SettingsRegistry registry;
        types.registerSettings(registry);
        shell::ProfileFile profile("[ENT_SETUP]\r\nEX3name=" + c.line + "\r\n");
        types.exchangeEntSetup(profile, false);
        EXPECT_EQ(types.extra(2).name, c.expected);
        if (c.expected.empty()) continue;
        types.slot(kEXT3).displayMin = -12.5f;
        shell::ProfileFile written;
        types.exchangeEntSetup(written, true);
        // The ranges go through the registry so that their keys are written under the slot names.
        registry.typeRanges(written, true);
        // The range's key is read back from the written bytes as the name plus "min".
        shell::ProfileFile reread(written.bytes());
        // The range is written with two decimals.
        EXPECT_EQ(reread.value("EMP_SETUP", c.expected + "min"), "-12.50");
        ImageTypes again;
        again.exchangeEntSetup(reread, false);
        EXPECT_EQ(again.extra(2).name, c.expected);
    }
}

TEST(ImageTypes, TypeRangesUseTheSlotNames) {
    ImageTypes types;
    shell::SettingsRegistry registry;
    types.registerSettings(registry);
    ASSERT_TRUE(registry.hasOwner("ENT_SETUP"));
    ASSERT_TRUE(registry.typeRanges);
    shell::ProfileFile profile("[EMP_SETUP]\r\nIRmax=40.5\r\nW2min=-70\r\nRDmax=9\r\n");
    registry.typeRanges(profile, false);
    EXPECT_FLOAT_EQ(types.slot(kIR).displayMax, 40.5f);
    // W2 is EXT1's default name and RD the radar slot's, so these keys reach those slots.
    EXPECT_FLOAT_EQ(types.slot(kEXT1).displayMin, -70);
    EXPECT_FLOAT_EQ(types.slot(kRadarType).displayMax, 9);
    shell::ProfileFile written;
    registry.typeRanges(written, true);
    EXPECT_TRUE(written.value("EMP_SETUP", "V2min").has_value());
    // X4 is EXT4's default name, written even though the file never named it.
    EXPECT_TRUE(written.value("EMP_SETUP", "X4max").has_value());
    for (const auto& section : written.sections())
        for (const auto& entry : section.entries)
            EXPECT_NE(entry.first.substr(0, 3), "max") << "a slot without a name wrote a key";
}

TEST(ImageTypes, Vs3RenamesWaterVapourAndDropsSp3) {
    ImageTypes types;
    shell::ProfileFile profile("[ENT_SETUP]\r\nEX2name=Q2\r\n"); // EXT2 would be "V3" by default
    types.exchangeEntSetup(profile, false);
    // The first argument asks for VS3 and the second for SP3, and the result reports which took
    // effect. With both asked and no extra slot named V3, VS3 wins and SP3 is dropped.
    const auto inForce = types.applyStartupOptions(true, true);
    EXPECT_TRUE(inForce.vs3);
    EXPECT_FALSE(inForce.sp3);
    EXPECT_EQ(types.slot(kWV).name, "V3");
    EXPECT_FALSE(types.slot(kWV).temperature);
    EXPECT_FLOAT_EQ(types.slot(kWV).displayMax, 0.7f);
    EXPECT_FLOAT_EQ(types.slot(kWV).graphStep, 0.1f);
    EXPECT_EQ(types.slot(kV2).name, "V2");
    EXPECT_EQ(types.recogniseChannel("X-VS3"), kWV);
    EXPECT_EQ(types.recogniseChannel("X-V3"), kWV);
    // After the rename, the WV and IR3 aliases no longer recognise channels.
    EXPECT_EQ(types.recogniseChannel("X-WV"), kUnknownType);
    EXPECT_EQ(types.recogniseChannel("X-IR3"), kIR); // now only the plain "IR" matches
}

TEST(ImageTypes, Sp3RenamesSecondVisible) {
    ImageTypes types;
    // With VS3 not asked, SP3 takes effect and reshapes the V2 slot into a temperature slot with a
    // difference range.
    EXPECT_TRUE(types.applyStartupOptions(false, true).sp3);
    const ImageTypeSlot& s = types.slot(kV2);
    EXPECT_EQ(s.name, "S3");
    EXPECT_TRUE(s.temperature);
    EXPECT_FALSE(s.celsius);
    EXPECT_FLOAT_EQ(s.displayMin, -3);
    EXPECT_FLOAT_EQ(s.graphMax, 50);
    EXPECT_FLOAT_EQ(s.secondMin, -20);
    EXPECT_TRUE(s.difference);
    EXPECT_FLOAT_EQ(s.differenceMax, 51.1f);
    EXPECT_EQ(types.recogniseChannel("X-SP3"), kV2);
    // The "VS2" and "V2" aliases no longer match, so these IDs fall back to the plain "VS".
    EXPECT_EQ(types.recogniseChannel("X-VS2"), kVS); // now only the plain "VS" matches
}

TEST(ImageTypes, Vs3DroppedWhenAnExtraSlotIsV3) {
    ImageTypes types; // EXT2 is "V3" by default
    // EXT2 keeps its default name V3, so VS3 cannot take that name for WV and is dropped, which
    // leaves SP3 free.
    const auto inForce = types.applyStartupOptions(true, true);
    EXPECT_FALSE(inForce.vs3);
    EXPECT_TRUE(inForce.sp3);
    EXPECT_EQ(types.slot(kWV).name, "WV");
    EXPECT_EQ(types.slot(kV2).name, "S3");

    ImageTypes renamed;
    shell::ProfileFile other("[ENT_SETUP]\r\nEX2name=Q2\r\n");
    renamed.exchangeEntSetup(other, false);
    // Once EXT2 is renamed, VS3 takes effect on its own.
    EXPECT_TRUE(renamed.applyStartupOptions(true, false).vs3);
    EXPECT_EQ(renamed.slot(kWV).name, "V3");
}

} // namespace
} // namespace nephow::imagedata
