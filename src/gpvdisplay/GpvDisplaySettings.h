// What the GPV display shows and how: the element table of each slot (captions, element kinds, limits and
// default styles), the per-slot switches and styles kept in "RGU_SETUP", "RGF_SETUP", "GLM_SETUP",
// "MDM_SETUP" and the common entries of "GPV_SETUP". Key names are generated from the tables, so that the
// list stays the one stored settings files already hold.
#pragma once

#include "gpv/GpvStore.h"
#include "shell/ProfileFile.h"
#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace nephow::gpvdisplay {

// Rows of an upper-air slot: the twelve pressure levels top down, the surface row and the isentropic row.
inline constexpr int kLevelRows = 12;
inline constexpr int kSurfaceRow = 12;
inline constexpr int kThetaRow = 13;
inline constexpr int kRows = 14;
inline constexpr int kColumns = 9;
inline constexpr int kSurfaceSlot = 1; // the regional surface slot: one row, the surface

// The columns, in order.
enum Column : int {
    kColHeight,
    kColWind,
    kColIsotach,
    kColTemp,
    kColDep,
    kColVel,
    kColVort,
    kColEpt,
    kColVws
};

// The derived-element switches of the system menu (bits of DisplayOptions::derived).
enum DerivedSwitch : unsigned {
    kSwAdvc = 1u << 0, // Temp => Advc (96)
    kSwRh = 1u << 1,   // T-TD => RH (13)
    kSwPv = 1u << 2,   // P-Vel => PV (97)
    kSwDiv = 1u << 3,  // Vort => Div (34)
    kSwPot = 1u << 4,  // EPT => POT (8)
    kSwRin = 1u << 5,  // VWS => RiN (99)
    kSwCape = 1u << 6, // Ssi => CAPE (98), surface row
    kSwExt = 1u << 7,  // Psea => EXT, surface row
    kSwAvor = 1u << 8, // Div => Avor (31), with Ctrl
    kSwVadv = 1u << 9, // Advc => Vadv (95), with Ctrl
    kSwSh = 1u << 10,  // RH => SH (12), with Ctrl
    kSwDiff = 1u << 11, // VWS => Diff (999): the element of "GPV特殊要素設定" between its two levels, drawn
                        // on the row of the first level
};
inline constexpr unsigned kDerivedSwitches = 0xFFFu;

// The limits and defaults of an element (values in its display unit).
struct ElementLimits {
    const char* stem;
    double lower, upper, interval, first;
    shell::Rgb colour;
};

struct ElementStyle {
    double interval = 1, first = 0, last = 0;
    bool dashed = false, values = true, bold = false, reverse = false;
    int width = 0; // the pen is (width % 16) + 1 pixels wide
    friend bool operator==(const ElementStyle&, const ElementStyle&) = default;
};

// Whether `slot` is the regional surface slot (one row) or an upper-air slot (fourteen rows).
inline bool isSurfaceSlot(int slot) {
    return slot == kSurfaceSlot;
}
inline int rowCount(int slot) {
    return isSurfaceSlot(slot) ? 1 : kRows;
}
// The pressure of a level row; 0 for the surface row, -1 for the isentropic row.
int rowLevel(int slot, int row);

// The limits of the element in a row and column: the surface row of an upper-air slot has its own for
// precipitation, pressure and SSI (columns 0, 5, 8) and shares the level rows' otherwise.
const ElementLimits& limitsOf(int slot, int row, int column);
// Whether the style of (row, column) is the surface row's own rather than the level rows' one.
bool ownSurfaceStyle(int slot, int row, int column);
// The default style of an element.
ElementStyle defaultStyle(const ElementLimits& l, int column, bool surfaceSlot);
// Out-of-limit values replaced as a settings read does: interval below 0 or above the upper limit, first
// value outside the limits, last value below the first or above the upper limit.
ElementStyle clampStyle(ElementStyle s, const ElementLimits& l);

// The element kinds of a cell, the stored one first, the alternatives after; the derived switches change
// the kind a column shows. Empty for the isentropic row's surface-only columns.
std::vector<int> kindsOf(int slot, int row, int column, unsigned derived);
// The column's caption and unit as the switches make them.
std::string captionOf(int slot, int row, int column, unsigned derived);
std::string unitOf(int slot, int row, int column, unsigned derived);

// Key names.
std::string rowKey(int slot, int row);                // "500hPa", "Surfac", "ThetaE"
std::string switchKey(int slot, int row, int column); // "Alt500", "PrcSrf", "AltThe"; "Rain" in slot 1
std::string colourKey(int slot, int row, int column); // switchKey + "Col"; "PrcCol" in slot 1
const char* slotSection(int slot);                    // "RGU_SETUP" ...
inline constexpr const char* kCommonSection = "GPV_SETUP";

struct Shading {
    int pattern = 0; // 0 none, 1..7 the hatch dialog's pattern buttons
    double min = 0, max = 0;
    friend bool operator==(const Shading&, const Shading&) = default;
};

struct SlotSettings {
    explicit SlotSettings(int slot = 0);
    int slot = 0;
    std::array<bool, kRows> rowOn{};
    std::array<std::array<bool, kColumns>, kRows> on{};
    std::array<std::array<shell::Rgb, kColumns>, kRows> colour{};
    std::array<ElementStyle, kColumns> levelStyle{};   // every pressure level and the isentropic row
    std::array<ElementStyle, kColumns> surfaceStyle{}; // the surface row's own (slot 1: its only row)
    int theta = 330;    // "Theta": the value (K) of the isentropic row's surface
    bool press = false; // "Press": the isentropic row's Height column shows the surface's pressure (hPa)
    int selThe = 1;     // "SelThe": the isentropic row follows θe (1) or θ (0)
    int shrink = 1;     // "Shrnk": isolines of every n-th grid point (1: all)
    bool latest = true; // "Init": the latest run ("最新初期")
    bool fill = true;   // "Fill": the hatch shading of shaded elements is drawn
    bool calc = false;  // "Calc": derivable elements always computed ("算出値")

    const ElementStyle& style(int row, int column) const;
    ElementStyle& style(int row, int column);
    // Whether a cell is drawn: its row and itself switched on.
    bool shown(int row, int column) const { return rowOn[row] && on[row][column]; }
};

// Bounds of the external layout's numbers a settings read accepts.
inline constexpr long long kMostExternalSkip = 1'000'000'000;
inline constexpr int kMostExternalCount = 100000;
// The limits and defaults of the external grid's isolines (stem "Gex").
const ElementLimits& externalLimits();
// The layout a headerless external file is read in until the user sets one: no grid (refused).
gpv::ExternalLayout defaultExternalLayout();
// "GpvExt"'s first number for a layout and back (nothing when it names no layout).
int packExternalLayout(const gpv::ExternalLayout& l);
bool unpackExternalLayout(long long packed, gpv::ExternalLayout& l);

// The stems that carry shading keys in "GPV_SETUP" ("<stem>Ptrn", "Pmin", "Pmax").
std::span<const char* const> shadedStems();

struct GpvDisplaySettings {
    GpvDisplaySettings();
    std::array<SlotSettings, gpv::kModelSlotCount> models; // per model slot (not "slots": a word Qt takes)
    int ssiLower = 850, ssiUpper = 500;                    // "GpvSsi"
    // The external slot ("E&XT"). "GpvExt" = "<packed layout>,<header size>,<file-name pattern>": the
    // packed layout is data type + 10 x byte order (1 little) + 100 x separator (1 blank); the header size
    // is the panel's "オフセット" (bytes, or lines of text). The other layout fields have "Gex" keys.
    gpv::ExternalLayout extLayout = defaultExternalLayout();
    std::string extPattern;       // printf-like: "%d" fields take year, month, day, hour, minute in turn
    std::vector<Shading> shading; // by shadedStems()
    // "GexPtrn" 0..7 with "GexPmin"/"GexPmax"; the line style "GexDsh", "GexVal", "GexBld", "GexRev",
    // "GexItv", "GexFst", "GexEnd", "GexWid"; the line colour "GexCol".
    Shading gexShading;
    ElementStyle gexStyle = defaultStyle(externalLimits(), -1, false);
    shell::Rgb gexColour = externalLimits().colour;
    // The display's own state.
    bool shown = false;       // "GpvDsp": the control panel's "GPV" switch
    int selected = -1;        // "GpvSel": the slot drawn, -1 none (0..4)
    unsigned derived = 0;     // "GpvDrv": the derived-element switches
    bool surface = false;     // "GpvSrf": "地上", the surface slot drawn with the selected upper-air slot
    bool interpolate = true;  // "GpvItp": "補間"
    bool output = false;      // "データ出力" (not stored)
    int offsetHundredths = 0; // "GpvAdj": "時間(h)" in hundredths, "緯度(ﾟ)", "経度(ﾟ)"
    double shiftLat = 0, shiftLon = 0;
    int barbSpacing = 0; // "GpvBrb": grid points between barbs (0: by the 20-pixel rule), the dot option
    bool barbDot = false;
    // "GpvSpc": "GPV特殊要素設定", the element (a stored or derived kind) and the two levels of the level
    // difference (first minus second); shown by the VWS column while kSwDiff is on.
    int specialKind = 4, specialLevel1 = 850, specialLevel2 = 500;

    Shading& shadingOf(const char* stem);
    const Shading* findShading(const char* stem) const;
};

// Whether (row, column) of `slot` draws anything with the switches of `s`: the level difference is one
// field, drawn only on the row of its first level.
bool cellDraws(const GpvDisplaySettings& s, int slot, int row, int column);

// Every key an exchange writes for `slot` (model slots 0..3) in its section, in the order written, and the
// keys of "GPV_SETUP".
std::vector<std::string> slotKeys(int slot);
std::vector<std::string> commonKeys();

void exchangeSlotSettings(SlotSettings& s, shell::ProfileFile& profile, bool writing);
void exchangeCommonSettings(GpvDisplaySettings& s, shell::ProfileFile& profile, bool writing);
void registerGpvDisplaySettings(GpvDisplaySettings& s, shell::SettingsRegistry& registry);

} // namespace nephow::gpvdisplay
