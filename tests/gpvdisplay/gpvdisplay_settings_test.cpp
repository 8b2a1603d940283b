// The GPV display's settings sections: the generated key names against the names stored settings files
// hold, the limits table's fallbacks and the round trip of every key.
#include "gpvdisplay/GpvDisplaySettings.h"

#include "shell/ProfileFile.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace nephow;
using namespace nephow::gpvdisplay;

namespace {

// Keys come back in stored order, and from every section with this name if it occurs more than
// once; an absent section gives an empty list. The order-sensitive comparisons below rely on that
// order.
std::vector<std::string> keysIn(const shell::ProfileFile& p, const std::string& section) {
    std::vector<std::string> keys;
    for (const shell::ProfileSection& s : p.sections())
        if (s.name == section)
            for (const auto& [k, v] : s.entries)
                keys.push_back(k);
    return keys;
}

// The key list an upper-air slot's section must hold, spelled out from the element and level names.
std::vector<std::string> expectedUpperKeys() {
    // Twelve levels, and their order is part of the expectation: EXPECT_EQ on the vectors fails on
    // any reordering. Index 6 is "500", the row the tests below call row 6.
    const char* levels[] = {"100", "150", "200", "250", "300", "400",
                            "500", "600", "700", "850", "925", "1000"};
    // The surface stems line up with the level stems except at three places: Alt becomes Prc, Vel
    // becomes Prs and Vws becomes Ssi. The defaults test uses the same column positions for the
    // surface row.
    const char* stems[] = {"Alt", "Win", "Iso", "Tmp", "Dep", "Vel", "Vor", "Ept", "Vws"};
    const char* surface[] = {"Prc", "Win", "Iso", "Tmp", "Dep", "Prs", "Vor", "Ept", "Ssi"};
    std::vector<std::string> k;
    // Row switches come first, one "<level>hPa" per level, then "Surfac" and "ThetaE", which makes
    // 14 keys.
    for (const char* l : levels)
        k.push_back(std::string(l) + "hPa");
    k.push_back("Surfac");
    k.push_back("ThetaE");
    // Level-major, stem-minor: "Alt100", "Win100", …, "Vws100", then "Alt150". That gives 108
    // level switches, plus 9 "Srf" and 9 "The", so 126 in all.
    std::vector<std::string> switches;
    for (const char* l : levels)
        for (const char* s : stems)
            switches.push_back(std::string(s) + l);
    for (const char* s : surface)
        switches.push_back(std::string(s) + "Srf");
    for (const char* s : stems)
        switches.push_back(std::string(s) + "The");
    // The switch list goes in once as it is and once more with "Col" appended, so the colour keys
    // keep exactly the switch order, e.g. "Alt100Col".
    k.insert(k.end(), switches.begin(), switches.end());
    for (const std::string& s : switches)
        k.push_back(s + "Col");
    // Styles are keyed by element only, not by row. Twelve stems times eight suffixes gives 96
    // keys. Added to the 14 + 126 + 126 before them and the 7 slot-wide keys after, the list holds
    // 369 keys.
    for (const char* s : {"Alt", "Win", "Iso", "Tmp", "Dep", "Vel", "Vor", "Ept", "Vws", "Prc", "Prs", "Ssi"})
        for (const char* x : {"Dsh", "Val", "Bld", "Rev", "Itv", "Fst", "End", "Wid"})
            k.push_back(std::string(s) + x);
    for (const char* x : {"Theta", "Press", "SelThe", "Shrnk", "Init", "Fill", "Calc"})
        k.push_back(x);
    return k;
}

} // namespace

TEST(GpvDisplaySettings, GeneratedKeysAreTheStoredNames) {
    const std::vector<std::string> upper = expectedUpperKeys();
    // Slot 1 is left out because its section has a different shape, checked below.
    for (const int slot : {0, 2, 3}) {
        EXPECT_EQ(slotKeys(slot), upper) << slot;
        // What the exchange writes is that list, in that order, in the slot's own section.
        GpvDisplaySettings s;
        // A default-constructed set written out; the third argument true makes the exchange write
        // into `p`.
        shell::ProfileFile p;
        exchangeSlotSettings(s.models[slot], p, true);
        // Both the generated list and the keys actually written must equal the hand-spelled list,
        // so the generator and the writer cannot drift apart.
        EXPECT_EQ(keysIn(p, slotSection(slot)), upper) << slot;
    }
    EXPECT_STREQ(slotSection(0), "RGU_SETUP");
    EXPECT_STREQ(slotSection(1), "RGF_SETUP");
    EXPECT_STREQ(slotSection(2), "GLM_SETUP");
    EXPECT_STREQ(slotSection(3), "MDM_SETUP");

    // The regional surface slot: switches by display names, colours and styles by stems, no row switch.
    std::vector<std::string> surface = {"Rain", "Psea", "Wind", "Isotac", "Temp", "RH", "CL", "CM", "CH"};
    // Same positions as the display names on the line above (Rain/Prc, Psea/Prs, …), giving 9
    // switches, 9 colours, 72 styles and the 7 slot-wide keys: 97 keys.
    const char* stems[] = {"Prc", "Prs", "Win", "Iso", "Tmp", "Hum", "Lcl", "Mcl", "Ucl"};
    for (const char* s : stems)
        surface.push_back(std::string(s) + "Col");
    for (const char* s : stems)
        for (const char* x : {"Dsh", "Val", "Bld", "Rev", "Itv", "Fst", "End", "Wid"})
            surface.push_back(std::string(s) + x);
    for (const char* x : {"Theta", "Press", "SelThe", "Shrnk", "Init", "Fill", "Calc"})
        surface.push_back(x);
    EXPECT_EQ(slotKeys(1), surface);
    GpvDisplaySettings s;
    shell::ProfileFile p;
    exchangeSlotSettings(s.models[1], p, true);
    EXPECT_EQ(keysIn(p, "RGF_SETUP"), surface);

    // Two packed keys first, then 15 stems times Ptrn/Pmin/Pmax (45 keys), then the 29 named keys
    // below, for 76 in total.
    std::vector<std::string> common = {"GpvSsi", "GpvExt"};
    for (const char* stem : {"Alt", "Iso", "Tmp", "Dep", "Vel", "Vor", "Ept", "Vws", "Prc", "Prs", "Ssi",
                             "Hum", "Lcl", "Mcl", "Ucl"})
        for (const char* x : {"Ptrn", "Pmin", "Pmax"})
            common.push_back(std::string(stem) + x);
    for (const char* k : {"GexPtrn", "GexPmin", "GexPmax", "GexDsh", "GexVal", "GexBld", "GexRev",  "GexItv",
                          "GexFst",  "GexEnd",  "GexWid",  "GexCol", "GexLat", "GexLon", "GexDlat", "GexDlon",
                          "GexNx",   "GexNy",   "GexMis",  "GexBas", "GexScl", "GpvDsp", "GpvSel",  "GpvDrv",
                          "GpvSrf",  "GpvItp",  "GpvAdj",  "GpvBrb", "GpvSpc"})
        common.push_back(k);
    EXPECT_EQ(commonKeys(), common);
    shell::ProfileFile q;
    exchangeCommonSettings(s, q, true);
    EXPECT_EQ(keysIn(q, "GPV_SETUP"), common);
    // The default SSI pair is written with the lower level first, the same order the read side
    // insists on in the limits test.
    EXPECT_EQ(q.value("GPV_SETUP", "GpvSsi").value_or(""), "850,500");
}

TEST(GpvDisplaySettings, DefaultsFollowTheLimitsTable) {
    const GpvDisplaySettings s;
    // Slot 2, whose section is GLM_SETUP, is the slot that the limit and round-trip tests also
    // use.
    const SlotSettings& gl = s.models[2];
    // Every level row starts with its element's colour; the surface row's own elements have theirs.
    EXPECT_EQ(gl.colour[6][kColHeight], (shell::Rgb{255, 255, 0}));
    EXPECT_EQ(gl.colour[0][kColTemp], (shell::Rgb{255, 0, 0}));
    // On the surface row the level columns stand for the surface elements, following the stem
    // substitutions: kColVws is Ssi, kColHeight is Prc, kColVel is Prs.
    EXPECT_EQ(gl.colour[kSurfaceRow][kColVws], (shell::Rgb{128, 0, 0}));      // Ssi
    EXPECT_EQ(gl.colour[kSurfaceRow][kColHeight], (shell::Rgb{0, 128, 128})); // Prc
    EXPECT_EQ(gl.colour[kSurfaceRow][kColTemp], (shell::Rgb{255, 0, 0}));     // shares the level rows'
    EXPECT_EQ(s.models[1].colour[0][5], (shell::Rgb{128, 128, 0}));           // RH of the surface slot
    EXPECT_EQ(gl.style(6, kColHeight).interval, 60);
    EXPECT_EQ(gl.style(6, kColHeight).last, 20000);
    // The Prs style is the surface row's own, so its range differs from the level rows' velocity.
    EXPECT_EQ(gl.style(kSurfaceRow, kColVel).first, 800); // Prs
    EXPECT_EQ(gl.style(kSurfaceRow, kColVel).interval, 2);
    // The surface row's wind is the level rows' style: one setting changes both.
    EXPECT_EQ(&gl.style(kSurfaceRow, kColWind), &gl.style(3, kColWind));
    EXPECT_NE(&gl.style(kSurfaceRow, kColHeight), &gl.style(3, kColHeight));
}

TEST(GpvDisplaySettings, OutOfLimitValuesTakeTheDefaults) {
    // One key written, then the style of `column` at row 6 is checked for all three values; the
    // unwritten values must still equal the slot-2 defaults.
    struct Case {
        const char* key;
        const char* value;
        int column;
        double interval, first, last;
    };
    // Trace for "TmpFst" "-200": -200 is below the lower limit -90, so first becomes -90, while
    // interval 3 and last 50 keep their defaults.
    const Case cases[] = {
        {"AltItv", "-5", kColHeight, 60, 0, 20000},    // interval below 0
        {"AltItv", "30000", kColHeight, 60, 0, 20000}, // interval above the upper limit
        {"AltItv", "30", kColHeight, 30, 0, 20000},    // within: kept
        {"TmpFst", "-200", kColTemp, 3, -90, 50},      // first below the lower limit
        {"TmpFst", "60", kColTemp, 3, -90, 50},        // first above the upper limit
        {"TmpFst", "-40", kColTemp, 3, -40, 50},       // within: kept
        {"EptEnd", "200", kColEpt, 3, 210, 390},       // last below the first: the upper limit
        {"EptEnd", "400", kColEpt, 3, 210, 390},       // last above the upper limit
        {"EptEnd", "330", kColEpt, 3, 210, 330},       // within: kept
        {"VorFst", "-500", kColVort, 50, -500, 500},   // at the lower limit: kept
    };
    for (const Case& c : cases) {
        shell::ProfileFile p;
        // Only this one key is present in GLM_SETUP; every other key is missing from the file.
        p.writeString("GLM_SETUP", c.key, c.value);
        SlotSettings s(2);
        // The third argument false makes the exchange read from `p` into `s`.
        exchangeSlotSettings(s, p, false);
        const ElementStyle& st = s.style(6, c.column);
        EXPECT_EQ(st.interval, c.interval) << c.key << "=" << c.value;
        EXPECT_EQ(st.first, c.first) << c.key << "=" << c.value;
        EXPECT_EQ(st.last, c.last) << c.key << "=" << c.value;
    }
    // A last value below a first value that was itself replaced is measured against the replacement.
    shell::ProfileFile p;
    // Trace: first -300 is out of range and becomes -90. Last -95 is then below -90, so it falls
    // to the upper limit 50. Checked against the raw -300, the -95 would have been kept.
    p.writeString("GLM_SETUP", "TmpFst", "-300");
    p.writeString("GLM_SETUP", "TmpEnd", "-95");
    SlotSettings s(2);
    exchangeSlotSettings(s, p, false);
    EXPECT_EQ(s.style(6, kColTemp).first, -90);
    EXPECT_EQ(s.style(6, kColTemp).last, 50);
    // "GpvSsi" takes only two known levels, the lower one first.
    for (const char* bad : {"500,850", "850,", "851,500", "x"}) {
        // Rejections in order: levels reversed, second level missing, 851 not a known level, not a
        // number. Each leaves the default pair 850/500.
        shell::ProfileFile q;
        q.writeString("GPV_SETUP", "GpvSsi", bad);
        GpvDisplaySettings g;
        exchangeCommonSettings(g, q, false);
        EXPECT_EQ(g.ssiLower, 850) << bad;
        EXPECT_EQ(g.ssiUpper, 500) << bad;
    }
    shell::ProfileFile q;
    // Two known levels, lower one first, so both are taken.
    q.writeString("GPV_SETUP", "GpvSsi", "925,700");
    GpvDisplaySettings g;
    exchangeCommonSettings(g, q, false);
    EXPECT_EQ(g.ssiLower, 925);
    EXPECT_EQ(g.ssiUpper, 700);
}

TEST(GpvDisplaySettings, EveryKeySurvivesARestart) {
    GpvDisplaySettings s;
    SlotSettings& gl = s.models[2];
    // Every field below is moved away from its default, so a key that is not written or not read
    // shows up as a failed check rather than a default that happens to match.
    gl.rowOn[6] = true;
    gl.on[6][kColHeight] = gl.on[6][kColWind] = true;
    gl.colour[6][kColHeight] = {1, 2, 3};
    gl.levelStyle[kColHeight] = {30, 4800, 6000, true, false, true, true, 2};
    gl.surfaceStyle[kColVws] = {4, -10, 40, false, true, false, false, 17};
    gl.theta = 315;
    gl.press = true;
    gl.selThe = 0;
    gl.shrink = 2;
    gl.latest = false;
    gl.fill = false;
    gl.calc = true;
    // Slot 1 gets its own changes so the round trip also covers the surface slot's differently
    // shaped section.
    s.models[1].on[0][2] = true;
    s.models[1].surfaceStyle[5] = {20, 10, 90, true, true, false, true, 3};
    s.ssiLower = 925;
    s.ssiUpper = 700;
    s.extLayout.type = gpv::ExternalType::Int32;
    s.extLayout.skip = 1;
    s.extPattern = "ext%Y%m%d.bin";
    s.shadingOf("Ept") = {3, 330, 345};
    s.gexShading.pattern = 5;
    s.gexStyle.bold = true;
    s.shown = true;
    s.selected = 2;
    s.derived = kSwDiv | kSwAdvc | kSwDiff;
    s.specialKind = 24;
    s.specialLevel1 = 300;
    s.specialLevel2 = 925;
    s.surface = true;
    s.interpolate = false;
    s.offsetHundredths = -150;
    s.shiftLat = 0.25;
    s.shiftLon = -1.5;
    s.barbSpacing = 3;
    s.barbDot = true;

    shell::SettingsRegistry registry;
    // Registration ties the settings object to the registry. The exchangeOwners call below with
    // true writes every registered owner into `first`.
    registerGpvDisplaySettings(s, registry);
    shell::ProfileFile first;
    registry.exchangeOwners(first, true, false);

    GpvDisplaySettings back;
    shell::SettingsRegistry registry2;
    registerGpvDisplaySettings(back, registry2);
    // The second object is filled from the bytes of the first file, as a restart would read the
    // saved file.
    shell::ProfileFile read(first.bytes());
    registry2.exchangeOwners(read, false, false);
    shell::ProfileFile second;
    registry2.exchangeOwners(second, true, false);
    // Writing the read-back state again must give identical bytes. Any key lost, or altered by the
    // read-side limit checks, shows up as a difference.
    EXPECT_EQ(first.bytes(), second.bytes());

    const SlotSettings& b = back.models[2];
    EXPECT_TRUE(b.shown(6, kColWind));
    // Row 5's switches were never set, so only the row that was turned on shows wind.
    EXPECT_FALSE(b.shown(5, kColWind));
    EXPECT_EQ(b.colour[6][kColHeight], (shell::Rgb{1, 2, 3}));
    EXPECT_EQ(b.levelStyle[kColHeight], gl.levelStyle[kColHeight]);
    EXPECT_EQ(b.surfaceStyle[kColVws], gl.surfaceStyle[kColVws]);
    EXPECT_EQ(back.models[1].surfaceStyle[5], s.models[1].surfaceStyle[5]);
    EXPECT_TRUE(back.models[1].on[0][2]);
    EXPECT_EQ(b.theta, 315);
    EXPECT_TRUE(b.press);
    EXPECT_EQ(b.selThe, 0);
    EXPECT_EQ(b.shrink, 2);
    EXPECT_FALSE(b.latest);
    EXPECT_FALSE(b.fill);
    EXPECT_TRUE(b.calc);
    EXPECT_EQ(back.ssiLower, 925);
    EXPECT_EQ(back.extPattern, "ext%Y%m%d.bin");
    EXPECT_EQ(back.extLayout.type, gpv::ExternalType::Int32);
    EXPECT_EQ(back.extLayout.skip, 1);
    EXPECT_EQ(back.shadingOf("Ept"), (Shading{3, 330, 345}));
    EXPECT_EQ(back.gexShading.pattern, 5);
    EXPECT_TRUE(back.gexStyle.bold);
    EXPECT_EQ(back.selected, 2);
    EXPECT_EQ(back.derived, s.derived);
    EXPECT_FALSE(back.interpolate);
    EXPECT_EQ(back.offsetHundredths, -150);
    EXPECT_DOUBLE_EQ(back.shiftLat, 0.25);
    EXPECT_DOUBLE_EQ(back.shiftLon, -1.5);
    EXPECT_EQ(back.barbSpacing, 3);
    EXPECT_TRUE(back.barbDot);
    EXPECT_EQ(back.specialKind, 24);
    EXPECT_EQ(back.specialLevel1, 300);
    EXPECT_EQ(back.specialLevel2, 925);
    // A level that is none of the display's leaves the element as it was.
    shell::ProfileFile bad;
    // 333 is none of the twelve levels, so the whole entry is rejected. The 4 in it does not
    // replace the 24 read earlier.
    bad.writeString("GPV_SETUP", "GpvSpc", "4,333,500");
    exchangeCommonSettings(back, bad, false);
    EXPECT_EQ(back.specialKind, 24);
}

TEST(GpvDisplaySettings, DerivedSwitchesChangeCaptionUnitAndKindOnEveryRow) {
    for (int row = 0; row < kRows; ++row) {
        // The surface row is skipped here because its switches behave differently; it is checked
        // after the loop.
        if (row == kSurfaceRow) continue;
        EXPECT_EQ(captionOf(2, row, kColVort, 0), "Vort") << row;
        EXPECT_EQ(captionOf(2, row, kColVort, kSwDiv), "Div") << row;
        EXPECT_EQ(unitOf(2, row, kColVort, kSwDiv), "E-6/s") << row;
        EXPECT_EQ(kindsOf(2, row, kColVort, kSwDiv), std::vector<int>{34}) << row;
        // With both Div and Avor set, Avor decides both the caption and the kind.
        EXPECT_EQ(captionOf(2, row, kColVort, kSwDiv | kSwAvor), "Avor") << row;
        EXPECT_EQ(kindsOf(2, row, kColVort, kSwDiv | kSwAvor), std::vector<int>{31}) << row;
        EXPECT_EQ(captionOf(2, row, kColTemp, kSwAdvc), "Advc");
        EXPECT_EQ(unitOf(2, row, kColTemp, kSwAdvc), "0.1℃/h");
        EXPECT_EQ(captionOf(2, row, kColTemp, kSwAdvc | kSwVadv), "Vadv");
        EXPECT_EQ(unitOf(2, row, kColTemp, kSwAdvc | kSwVadv), "E-6/s/h");
        EXPECT_EQ(captionOf(2, row, kColDep, kSwRh | kSwSh), "SH");
        EXPECT_EQ(unitOf(2, row, kColDep, kSwRh | kSwSh), "0.1g/kg");
        EXPECT_EQ(captionOf(2, row, kColEpt, kSwPot), "POT");
        EXPECT_EQ(captionOf(2, row, kColVws, kSwRin), "RiN");
        // With RiN and Diff both set, Diff decides the caption.
        EXPECT_EQ(captionOf(2, row, kColVws, kSwRin | kSwDiff), "Diff");
        EXPECT_EQ(kindsOf(2, row, kColVws, kSwDiff), std::vector<int>{999});
        EXPECT_EQ(captionOf(2, row, kColVel, kSwPv), "PV");
        EXPECT_EQ(unitOf(2, row, kColVel, kSwPv), "0.1PVU");
    }
    // The surface row: Ssi and Prs switch; its vorticity follows the column switch too.
    EXPECT_EQ(captionOf(2, kSurfaceRow, kColVws, kSwCape), "CAPE");
    // On the surface row the Vws column is Ssi, and the CAPE switch changes its caption, unit and
    // kind.
    EXPECT_EQ(unitOf(2, kSurfaceRow, kColVws, kSwCape), "J/kg");
    EXPECT_EQ(kindsOf(2, kSurfaceRow, kColVws, kSwCape), std::vector<int>{98});
    // Diff changes the level rows' kind to 999 but not the surface row's, which keeps its own
    // kind. A PV switch likewise leaves the surface Prs caption as it is.
    EXPECT_EQ(kindsOf(2, kSurfaceRow, kColVws, kSwDiff), std::vector<int>{15}); // SSI stays
    EXPECT_EQ(captionOf(2, kSurfaceRow, kColVel, kSwExt), "EXT");
    EXPECT_EQ(captionOf(2, kSurfaceRow, kColVel, kSwPv), "Prs");
    // The surface slot (slot 1) keeps its display names whatever switches are set: row 0 column 5
    // stays "RH" even with the RH and Div switches on.
    EXPECT_EQ(captionOf(2, kSurfaceRow, kColVort, kSwDiv), "Div");
    // The surface slot keeps its display names.
    EXPECT_EQ(captionOf(1, 0, 5, kSwRh | kSwDiv), "RH");
}

TEST(GpvDisplaySettings, TheDemoSettingsShowThe500HPaHeightsAndWindsOfTheGlobalModel) {
    constexpr int kRow500 = 6;
    workbench::Workbench wb;
    // Reading must report Read. A missing or unreadable demo file would make every check below
    // meaningless, so ASSERT stops the test there.
    ASSERT_EQ(wb.settingsFile.readSettings(NEPHOW_SOURCE_DIR "/data/demo-sources/NEPHOW.INI", false, 0, 0),
              shell::LoadResult::Read);
    const GpvDisplaySettings& s = wb.gpvDisplay;
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.selected, 2);
    const SlotSettings& gl = s.models[2];
    // Only height and wind show at row 6 and nothing elsewhere, and only row 6 has its row switch
    // on.
    for (int c = 0; c < kColumns; ++c)
        EXPECT_EQ(gl.shown(kRow500, c), c == kColHeight || c == kColWind) << c;
    for (int r = 0; r < kRows; ++r)
        EXPECT_EQ(gl.rowOn[static_cast<std::size_t>(r)], r == kRow500) << r;
    // Winds as barbs, the rest as the defaults say.
    EXPECT_TRUE(gl.levelStyle[kColWind].bold);
    // Compared with a freshly built slot-2 default, so the demo file must leave the height style
    // untouched.
    EXPECT_EQ(gl.levelStyle[kColHeight], SlotSettings(2).levelStyle[kColHeight]);
}

TEST(GpvDisplaySettings, ExternalPanelSurvivesARestartAndBadValuesFallBack) {
    GpvDisplaySettings s;
    gpv::ExternalLayout& l = s.extLayout;
    l.type = gpv::ExternalType::Text;
    l.bigEndian = false;
    l.comma = false;
    l.north = 45.5;
    l.west = 110.25;
    l.latStep = 0.125;
    l.lonStep = 0.25;
    l.nx = 321;
    l.ny = 201;
    l.missing = 65535;
    l.base = 900;
    l.scale = 0.5;
    l.skip = 3;
    // The comma inside the pattern must survive packing into a value whose fields are
    // comma-separated.
    s.extPattern = "ext\\EX%4d%02d%02d%02d,a.txt"; // a comma in the pattern stays in it
    s.gexStyle = {4, 960, 1040, true, false, true, true, 2};
    s.gexColour = {12, 34, 56};
    s.gexShading = {6, 980, 1000};

    shell::ProfileFile first;
    exchangeCommonSettings(s, first, true);
    // The value packs the layout number, then the skip, then the pattern last; the read-back check
    // on the pattern shows its comma stays in it.
    EXPECT_EQ(first.value("GPV_SETUP", "GpvExt").value_or(""), "114,3,ext\\EX%4d%02d%02d%02d,a.txt");
    GpvDisplaySettings back;
    shell::ProfileFile read(first.bytes());
    exchangeCommonSettings(back, read, false);
    shell::ProfileFile second;
    exchangeCommonSettings(back, second, true);
    // Byte equality after a second write proves nothing in the common section changes across a
    // read.
    EXPECT_EQ(first.bytes(), second.bytes());
    EXPECT_EQ(back.extLayout.type, gpv::ExternalType::Text);
    EXPECT_FALSE(back.extLayout.bigEndian);
    EXPECT_FALSE(back.extLayout.comma);
    EXPECT_EQ(back.extLayout.skip, 3);
    EXPECT_EQ(back.extLayout.nx, 321);
    EXPECT_EQ(back.extLayout.ny, 201);
    EXPECT_DOUBLE_EQ(back.extLayout.north, 45.5);
    EXPECT_DOUBLE_EQ(back.extLayout.west, 110.25);
    EXPECT_DOUBLE_EQ(back.extLayout.latStep, 0.125);
    EXPECT_DOUBLE_EQ(back.extLayout.lonStep, 0.25);
    EXPECT_DOUBLE_EQ(back.extLayout.missing, 65535);
    EXPECT_DOUBLE_EQ(back.extLayout.base, 900);
    EXPECT_DOUBLE_EQ(back.extLayout.scale, 0.5);
    EXPECT_EQ(back.extPattern, s.extPattern);
    EXPECT_EQ(back.gexStyle, s.gexStyle);
    EXPECT_EQ(back.gexColour, (shell::Rgb{12, 34, 56}));
    EXPECT_EQ(back.gexShading, s.gexShading);
    // The packed layout of each type, order and separator reads back as written.
    for (int type = 0; type <= 4; ++type)
        for (const bool big : {true, false})
            for (const bool comma : {true, false}) {
                // Five types times two byte orders times two separators: each of the 20 layouts
                // must unpack to what was packed.
                gpv::ExternalLayout a;
                a.type = static_cast<gpv::ExternalType>(type);
                a.bigEndian = big;
                a.comma = comma;
                gpv::ExternalLayout b;
                ASSERT_TRUE(unpackExternalLayout(packExternalLayout(a), b));
                EXPECT_EQ(b.type, a.type);
                EXPECT_EQ(b.bigEndian, big);
                EXPECT_EQ(b.comma, comma);
            }

    // Values out of their range leave what was held; the style falls back to its defaults.
    shell::ProfileFile bad;
    // `back` already holds the values read above. Rejected geometry keeps those values, while the
    // style keys fall back to the external limits.
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"GpvExt", "7,-5,other.csv"},
                                                          {"GexNx", "-3"},
                                                          {"GexNy", "100001"},
                                                          {"GexDlat", "0"},
                                                          {"GexDlon", "-1"},
                                                          {"GexLat", "91"},
                                                          {"GexLon", "x"},
                                                          {"GexItv", "-1"},
                                                          {"GexFst", "-200000"},
                                                          {"GexEnd", "200000"},
                                                          {"GexPtrn", "8"}})
        bad.writeString("GPV_SETUP", key, value);
    exchangeCommonSettings(back, bad, false);
    // The pattern is taken even though the layout number and skip in the same entry are rejected.
    EXPECT_EQ(back.extPattern, "other.csv");
    EXPECT_EQ(back.extLayout.type, gpv::ExternalType::Text); // 7 names no type, -5 no size
    EXPECT_EQ(back.extLayout.skip, 3);
    EXPECT_EQ(back.extLayout.nx, 321);
    EXPECT_EQ(back.extLayout.ny, 201);
    EXPECT_DOUBLE_EQ(back.extLayout.latStep, 0.125);
    EXPECT_DOUBLE_EQ(back.extLayout.lonStep, 0.25);
    EXPECT_DOUBLE_EQ(back.extLayout.north, 45.5);
    EXPECT_DOUBLE_EQ(back.extLayout.west, 110.25);
    const ElementLimits& lim = externalLimits();
    EXPECT_EQ(back.gexStyle.interval, lim.interval);
    EXPECT_EQ(back.gexStyle.first, lim.first);
    EXPECT_EQ(back.gexStyle.last, lim.upper);
    // A pattern number of 8 is rejected, and the shading pattern resets to 0.
    EXPECT_EQ(back.gexShading.pattern, 0);
    // Each of these numbers must be refused by unpackExternalLayout.
    for (const long long packed : {-1LL, 5LL, 20LL, 115LL, 200LL}) {
        gpv::ExternalLayout x;
        EXPECT_FALSE(unpackExternalLayout(packed, x)) << packed;
    }
}
