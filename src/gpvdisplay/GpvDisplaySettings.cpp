/*
 * Holds the layout of the GPV display's element grid and moves it to and from a profile file.
 * Tables of ElementLimits give each column's stem, range, default spacing and colour for level
 * rows, for the upper-air slots' surface row and for the surface slot. From these, rowKey,
 * switchKey, colourKey and the style stems build every profile key. slotKeys and commonKeys list
 * the same keys that exchangeSlotSettings and exchangeCommonSettings walk, in the same order.
 * Every exchange reads or writes depending on `writing`. On reading it keeps the held value
 * whenever the text does not parse or falls outside its range.
 */
#include "gpvdisplay/GpvDisplaySettings.h"

#include "gpv/DerivedFields.h"
#include "shell/SettingEntry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace nephow::gpvdisplay {
namespace {

using gpv::kStandardLevels;

// One entry per column of a level row, in column order. Each gives stem, lower and upper bound,
// default interval, default first value and colour.
constexpr ElementLimits kLevelLimits[kColumns] = {
    {"Alt", 0, 20000, 60, 0, {255, 255, 0}},     {"Win", 0, 200, 1, 0, {0, 255, 255}},
    {"Iso", 0, 200, 10, 0, {0, 0, 128}},         {"Tmp", -100, 50, 3, -90, {255, 0, 0}},
    {"Dep", 0, 100, 3, 0, {0, 128, 0}},          {"Vel", -500, 500, 10, -400, {128, 0, 0}},
    {"Vor", -500, 500, 50, -500, {128, 0, 128}}, {"Ept", 210, 390, 3, 210, {255, 0, 255}},
    {"Vws", -10, 800, 1, 0, {0, 128, 128}},
};
// The surface row of the upper-air slots: its own precipitation, pressure and SSI; the level rows' others.
constexpr ElementLimits kSurfacePrc = {"Prc", 0, 300, 5, 0, {0, 128, 128}};
constexpr ElementLimits kSurfacePrs = {"Prs", 800, 1100, 2, 800, {255, 255, 0}};
constexpr ElementLimits kSurfaceSsi = {"Ssi", -30, 800, 2, -30, {128, 0, 0}};

// The surface slot's columns, where the stems differ from the level rows (Prc, Prs, Hum, cloud
// layers).
constexpr ElementLimits kSurfaceSlotLimits[kColumns] = {
    {"Prc", 0, 300, 5, 0, {0, 128, 128}},   {"Prs", 800, 1100, 2, 800, {255, 255, 0}},
    {"Win", 0, 200, 1, 0, {0, 255, 255}},   {"Iso", 0, 200, 10, 0, {0, 0, 128}},
    {"Tmp", -100, 50, 3, -90, {255, 0, 0}}, {"Hum", 0, 100, 10, 0, {128, 128, 0}},
    {"Lcl", 0, 100, 10, 0, {128, 0, 0}},    {"Mcl", 0, 100, 10, 0, {0, 128, 0}},
    {"Ucl", 0, 100, 10, 0, {0, 0, 128}},
};
// Switch keys of the surface slot, used bare with no row suffix.
constexpr const char* kSurfaceSlotNames[kColumns] = {"Rain", "Psea", "Wind", "Isotac", "Temp",
                                                     "RH",   "CL",   "CM",   "CH"};
constexpr const char* kLevelCaptions[kColumns] = {"Height", "Wind", "Isotac", "Temp", "T-TD",
                                                  "P-Vel",  "Vort", "EPT",    "VWS"};
constexpr const char* kSurfaceRowCaptions[kColumns] = {"Prc", "Win", "Iso", "Tmp", "Dep",
                                                       "Prs", "Vor", "Ept", "Ssi"};
// Unit shown when no derived switch replaces it.
constexpr const char* kLevelUnits[kColumns] = {"m", "kt", "kt", "℃", "℃", "hPa/h", "E-6/s", "K", "kt/1000ft"};
constexpr const char* kSurfaceSlotUnits[kColumns] = {"mm", "hPa", "kt", "kt", "℃", "%", "%", "%", "%"};

// Suffix order sets the key order both in slotKeys and in exchangeStyle.
constexpr const char* kStyleSuffixes[] = {"Dsh", "Val", "Bld", "Rev", "Itv", "Fst", "End", "Wid"};
constexpr const char* kSlotSections[gpv::kModelSlotCount] = {"RGU_SETUP", "RGF_SETUP", "GLM_SETUP",
                                                             "MDM_SETUP"};
// Indexes into this list are the indexes of GpvDisplaySettings::shading, so the two must stay
// parallel.
constexpr const char* kShadedStems[] = {"Alt", "Iso", "Tmp", "Dep", "Vel", "Vor", "Ept", "Vws",
                                        "Prc", "Prs", "Ssi", "Hum", "Lcl", "Mcl", "Ucl"};

// The external grid holds anything a user's file brings: wide limits, a pressure-like default spacing.
constexpr ElementLimits kExternalLimits = {"Gex", -100000, 100000, 2, -100000, {255, 128, 0}};

// Columns where an upper-air slot's surface row keeps its own style: precipitation, pressure and
// SSI.
bool surfaceOwnColumn(int column) {
    return column == 0 || column == 5 || column == 8;
}

// The style keys of one stem, in the order written.
void styleKeys(const char* stem, std::vector<std::string>& out) {
    // Appends eight keys, e.g. "TmpDsh" through "TmpWid" for the stem "Tmp".
    for (const char* s : kStyleSuffixes)
        out.push_back(std::string(stem) + s);
}

// The styles a slot keeps keys for: the level rows' nine and the surface row's own three (upper-air
// slots), or the surface slot's nine.
struct StyleSlot {
    // Points into the static limit tables, never at a copy.
    const ElementLimits* limits;
    ElementStyle* style;
};
// Upper-air slots give 9 + 3 = 12 entries, with the surface row's three built from limitsOf. The
// surface slot gives 9.
std::vector<StyleSlot> stylesOf(SlotSettings& s) {
    std::vector<StyleSlot> out;
    if (isSurfaceSlot(s.slot)) {
        for (int c = 0; c < kColumns; ++c)
            out.push_back({&kSurfaceSlotLimits[c], &s.surfaceStyle[static_cast<std::size_t>(c)]});
        return out;
    }
    for (int c = 0; c < kColumns; ++c)
        out.push_back({&kLevelLimits[c], &s.levelStyle[static_cast<std::size_t>(c)]});
    for (int c : {0, 5, 8})
        out.push_back({&limitsOf(s.slot, kSurfaceRow, c), &s.surfaceStyle[static_cast<std::size_t>(c)]});
    return out;
}

// One value of any kind through a temporary of the entry's type.
void exchangeBool(shell::ProfileFile& p, const char* section, const std::string& key, bool& v, bool writing) {
    // The entry points at a local copy, so a failed read leaves v untouched.
    bool t = v;
    const shell::SettingEntry e{key.c_str(), &t, shell::SettingKind::Switch};
    if (writing)
        shell::writeSettingEntry(p, section, e);
    else if (shell::readSettingEntry(p, section, e))
        v = t;
}
void exchangeInt(shell::ProfileFile& p, const char* section, const std::string& key, int& v, bool writing) {
    int t = v;
    const shell::SettingEntry e{key.c_str(), &t, shell::SettingKind::Integer};
    // Reads only when the key exists in the file; an absent key keeps v.
    if (writing)
        shell::writeSettingEntry(p, section, e);
    else if (p.value(section, key) && shell::readSettingEntry(p, section, e))
        v = t;
}
void exchangeReal(shell::ProfileFile& p, const char* section, const std::string& key, double& v,
                  bool writing) {
    // Goes through float, so a read value keeps only float precision; for example 0.1 returns as
    // 0.100000001490116...
    float t = static_cast<float>(v);
    const shell::SettingEntry e{key.c_str(), &t, shell::SettingKind::Real};
    if (writing)
        shell::writeSettingEntry(p, section, e);
    else if (shell::readSettingEntry(p, section, e))
        v = t;
}
void exchangeColour(shell::ProfileFile& p, const char* section, const std::string& key, shell::Rgb& v,
                    bool writing) {
    // The colour is bound directly, with no temporary, so any change the read makes lands in v.
    const shell::SettingEntry e{key.c_str(), &v, shell::SettingKind::Colour};
    if (writing)
        shell::writeSettingEntry(p, section, e);
    else
        shell::readSettingEntry(p, section, e);
}

} // namespace

int rowLevel(int slot, int row) {
    // The surface row and every surface-slot row have level 0; the θe row is -1; other rows index
    // kStandardLevels.
    if (isSurfaceSlot(slot) || row == kSurfaceRow) return 0;
    if (row == kThetaRow) return -1;
    return kStandardLevels[row];
}

const ElementLimits& limitsOf(int slot, int row, int column) {
    // Surface-slot limits ignore the row; the upper-air surface row differs only in columns 0, 5
    // and 8.
    if (isSurfaceSlot(slot)) return kSurfaceSlotLimits[column];
    if (row == kSurfaceRow) {
        if (column == 0) return kSurfacePrc;
        if (column == 5) return kSurfacePrs;
        if (column == 8) return kSurfaceSsi;
    }
    return kLevelLimits[column];
}

bool ownSurfaceStyle(int slot, int row, int column) {
    return isSurfaceSlot(slot) || (row == kSurfaceRow && surfaceOwnColumn(column));
}

// The line style starts at the limits' default interval and first value and ends at the upper
// bound.
ElementStyle defaultStyle(const ElementLimits& l, int column, bool surfaceSlot) {
    ElementStyle s;
    s.interval = l.interval;
    s.first = l.first;
    s.last = l.upper;
    // Wind is drawn as barbs until the user asks for arrows (the wind's "Bld" flag).
    const bool wind = surfaceSlot ? column == 2 : column == kColWind;
    s.bold = wind;
    s.values = !wind;
    return s;
}

ElementStyle clampStyle(ElementStyle s, const ElementLimits& l) {
    // The negated comparisons also catch NaN. For example, interval -1 or NaN falls back to the
    // limits' interval; a last below first becomes the upper bound.
    if (!(s.interval >= 0) || s.interval > l.upper) s.interval = l.interval;
    if (!(s.first >= l.lower) || s.first > l.upper) s.first = l.first;
    if (!(s.last >= s.first) || s.last > l.upper) s.last = l.upper;
    return s;
}

// With a derived switch set, the cell yields a single kind. Otherwise it yields two, the plain
// kind first.
std::vector<int> kindsOf(int slot, int row, int column, unsigned derived) {
    using namespace gpv;
    if (isSurfaceSlot(slot)) {
        static constexpr int kSurfaceKinds[kColumns] = {
            kPrecipitationSurface, kPressure, kWindU, kWindV, kTemperature, kRelativeHumidity, 227, 228, 229};
        // Wind and isotach both need both wind components.
        if (column == 2 || column == 3) return {kWindU, kWindV};
        return {kSurfaceKinds[column]};
    }
    const bool surface = row == kSurfaceRow;
    switch (column) {
    case kColHeight:
        return {surface ? kPrecipitationUpper : kHeight};
    case kColWind:
    case kColIsotach:
        return {kWindU, kWindV};
    case kColTemp:
        // kSwVadv counts only together with kSwAdvc; for example kSwAdvc|kSwVadv gives vorticity
        // advection and kSwAdvc alone gives temperature advection.
        if (derived & kSwAdvc) return {(derived & kSwVadv) ? kVorticityAdvection : kTemperatureAdvection};
        return {kTemperature, kTemperatureAdvection};
    case kColDep:
        if (derived & kSwRh) return {(derived & kSwSh) ? kSpecificHumidity : kRelativeHumidity};
        return {kDewPointDepression, kRelativeHumidity};
    case kColVel:
        // On the surface row kSwExt gives -1 in place of a kind.
        if (surface) return {(derived & kSwExt) ? -1 : kPressure};
        if (derived & kSwPv) return {kPotentialVorticity};
        return {42, kPotentialVorticity};
    case kColVort:
        if (derived & kSwDiv) return {(derived & kSwAvor) ? kAbsoluteVorticity : kDivergence};
        return {kVorticity, kDivergence};
    case kColEpt:
        if (derived & kSwPot) return {kPotentialTemperature};
        return {kEquivalentPotentialTemperature, kPotentialTemperature};
    case kColVws:
        if (surface) return {(derived & kSwCape) ? kCape : kShowalterIndex};
        if (derived & kSwDiff) return {kLevelDifference};
        if (derived & kSwRin) return {kRichardsonNumber};
        return {kVerticalShear, kRichardsonNumber};
    default:
        return {};
    }
}

std::string captionOf(int slot, int row, int column, unsigned derived) {
    // The surface slot's captions never change with the derived switches.
    if (isSurfaceSlot(slot)) return kSurfaceSlotNames[column];
    const bool surface = row == kSurfaceRow;
    switch (column) {
    case kColTemp:
        if (derived & kSwAdvc) return (derived & kSwVadv) ? "Vadv" : "Advc";
        break;
    case kColDep:
        if (derived & kSwRh) return (derived & kSwSh) ? "SH" : "RH";
        break;
    case kColVel:
        if (surface && (derived & kSwExt)) return "EXT";
        if (!surface && (derived & kSwPv)) return "PV";
        break;
    case kColVort:
        if (derived & kSwDiv) return (derived & kSwAvor) ? "Avor" : "Div";
        break;
    case kColEpt:
        if (derived & kSwPot) return "POT";
        break;
    case kColVws:
        if (surface && (derived & kSwCape)) return "CAPE";
        if (!surface && (derived & kSwDiff)) return "Diff";
        if (!surface && (derived & kSwRin)) return "RiN";
        break;
    default:
        break;
    }
    // No switch applied: the surface row and level rows keep separate caption tables.
    return surface ? kSurfaceRowCaptions[column] : kLevelCaptions[column];
}

std::string unitOf(int slot, int row, int column, unsigned derived) {
    if (isSurfaceSlot(slot)) return kSurfaceSlotUnits[column];
    const bool surface = row == kSurfaceRow;
    switch (column) {
    case kColHeight:
        return surface ? "mm" : "m";
    case kColTemp:
        if (derived & kSwAdvc) return (derived & kSwVadv) ? "E-6/s/h" : "0.1℃/h";
        break;
    case kColDep:
        if (derived & kSwRh) return (derived & kSwSh) ? "0.1g/kg" : "%";
        break;
    case kColVel:
        // With kSwExt set, the surface row's unit is empty.
        if (surface) return (derived & kSwExt) ? "" : "hPa";
        if (derived & kSwPv) return "0.1PVU";
        break;
    case kColVort:
        if (derived & kSwDiv) return "E-6/s";
        break;
    case kColEpt:
        if (derived & kSwPot) return "K";
        break;
    case kColVws:
        if (surface) return (derived & kSwCape) ? "J/kg" : "℃";
        // Both kSwRin and kSwDiff clear the unit.
        if (derived & (kSwRin | kSwDiff)) return ""; // the difference takes its element's unit
        break;
    default:
        break;
    }
    return kLevelUnits[column];
}

bool cellDraws(const GpvDisplaySettings& s, int slot, int row, int column) {
    // Only a level row's VWS cell with kSwDiff set can be hidden. It draws only on the row whose
    // level equals specialLevel1.
    if (isSurfaceSlot(slot) || column != kColVws || (s.derived & kSwDiff) == 0) return true;
    if (row == kSurfaceRow) return true;
    return rowLevel(slot, row) == s.specialLevel1;
}

std::string rowKey(int slot, int row) {
    // The surface slot and the surface row share the key "Surfac"; a level row gives its pressure,
    // for instance "500hPa" for a level of 500.
    if (isSurfaceSlot(slot) || row == kSurfaceRow) return "Surfac";
    if (row == kThetaRow) return "ThetaE";
    return std::to_string(kStandardLevels[row]) + "hPa";
}

std::string switchKey(int slot, int row, int column) {
    if (isSurfaceSlot(slot)) return kSurfaceSlotNames[column];
    if (row == kSurfaceRow) return std::string(kSurfaceRowCaptions[column]) + "Srf";
    if (row == kThetaRow) return std::string(kLevelLimits[column].stem) + "The";
    // Stem plus level, e.g. "Tmp500" for a level of 500; the θe row uses "The" as its suffix.
    return std::string(kLevelLimits[column].stem) + std::to_string(kStandardLevels[row]);
}

std::string colourKey(int slot, int row, int column) {
    // The surface slot's colour keys come from the limit stems ("PrcCol"), not from its switch
    // names ("Rain").
    if (isSurfaceSlot(slot)) return std::string(kSurfaceSlotLimits[column].stem) + "Col";
    return switchKey(slot, row, column) + "Col";
}

const char* slotSection(int slot) {
    // Any number outside the model slots maps to the common section.
    return slot >= 0 && slot < gpv::kModelSlotCount ? kSlotSections[slot] : kCommonSection;
}

SlotSettings::SlotSettings(int s) : slot(s) {
    const bool surfaceSlot = isSurfaceSlot(s);
    // Rows start on in the surface slot and off in the upper-air slots; every cell starts off.
    rowOn.fill(surfaceSlot);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            on[r][c] = false;
            colour[r][c] = limitsOf(s, r, c).colour;
        }
    for (int c = 0; c < kColumns; ++c) {
        levelStyle[c] = defaultStyle(kLevelLimits[c], c, false);
        // The surface row's style takes its own defaults in columns 0, 5 and 8, and the level
        // defaults elsewhere.
        surfaceStyle[c] = surfaceSlot ? defaultStyle(kSurfaceSlotLimits[c], c, true)
                                      : defaultStyle(limitsOf(s, kSurfaceRow, c), c, false);
    }
}

const ElementStyle& SlotSettings::style(int row, int column) const {
    // Both overloads pick the same array, so reading and writing a cell's style always go through
    // the same element.
    return ownSurfaceStyle(slot, row, column) ? surfaceStyle[column] : levelStyle[column];
}
ElementStyle& SlotSettings::style(int row, int column) {
    return ownSurfaceStyle(slot, row, column) ? surfaceStyle[column] : levelStyle[column];
}

const ElementLimits& externalLimits() {
    return kExternalLimits;
}

gpv::ExternalLayout defaultExternalLayout() {
    return gpv::ExternalLayout{};
}

int packExternalLayout(const gpv::ExternalLayout& l) {
    // Packs type + 10 for little-endian + 100 for no comma. For example, type 2, little-endian,
    // comma gives 12.
    return static_cast<int>(l.type) + (l.bigEndian ? 0 : 10) + (l.comma ? 0 : 100);
}

bool unpackExternalLayout(long long packed, gpv::ExternalLayout& l) {
    // Reverses packExternalLayout digit by digit; 12 gives type 2, bigEndian false, comma true. An
    // out-of-range digit or type leaves l unchanged.
    if (packed < 0 || packed > 114) return false;
    const long long type = packed % 10, order = packed / 10 % 10, separator = packed / 100;
    if (type > static_cast<int>(gpv::ExternalType::Text) || order > 1 || separator > 1) return false;
    l.type = static_cast<gpv::ExternalType>(type);
    l.bigEndian = order == 0;
    l.comma = separator == 0;
    return true;
}

std::span<const char* const> shadedStems() {
    return kShadedStems;
}

// shading gets one blank Shading per stem in kShadedStems.
GpvDisplaySettings::GpvDisplaySettings()
    : models{SlotSettings(0), SlotSettings(1), SlotSettings(2), SlotSettings(3)},
      shading(std::size(kShadedStems)) {}

Shading& GpvDisplaySettings::shadingOf(const char* stem) {
    for (std::size_t k = 0; k < std::size(kShadedStems); ++k)
        if (std::strcmp(kShadedStems[k], stem) == 0) return shading[k];
    // An unknown stem gets a single static Shading that is cleared on each such call.
    static Shading none;
    none = {};
    return none;
}

const Shading* GpvDisplaySettings::findShading(const char* stem) const {
    for (std::size_t k = 0; k < std::size(kShadedStems); ++k)
        if (std::strcmp(kShadedStems[k], stem) == 0) return &shading[k];
    // Unlike shadingOf, an unknown stem gives nullptr.
    return nullptr;
}

namespace {

// An element's line style under the keys of its stem ("Dsh", "Val", "Bld", "Rev", "Itv", "Fst", "End",
// "Wid"); read values out of the element's limits take its defaults.
void exchangeStyle(shell::ProfileFile& p, const char* section, const ElementLimits& limits, ElementStyle& e,
                   bool writing) {
    const std::string stem = limits.stem;
    exchangeBool(p, section, stem + "Dsh", e.dashed, writing);
    exchangeBool(p, section, stem + "Val", e.values, writing);
    exchangeBool(p, section, stem + "Bld", e.bold, writing);
    exchangeBool(p, section, stem + "Rev", e.reverse, writing);
    exchangeReal(p, section, stem + "Itv", e.interval, writing);
    exchangeReal(p, section, stem + "Fst", e.first, writing);
    exchangeReal(p, section, stem + "End", e.last, writing);
    exchangeInt(p, section, stem + "Wid", e.width, writing);
    // Read styles are clamped to the limits, and a negative width becomes 0.
    if (!writing) {
        e = clampStyle(e, limits);
        if (e.width < 0) e.width = 0;
    }
}

} // namespace

std::vector<std::string> slotKeys(int slot) {
    std::vector<std::string> keys;
    // rowCount sets how many rows get keys; the surface slot has no row switches.
    const int rows = rowCount(slot);
    if (!isSurfaceSlot(slot))
        for (int r = 0; r < rows; ++r)
            keys.push_back(rowKey(slot, r));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            keys.push_back(switchKey(slot, r, c));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            keys.push_back(colourKey(slot, r, c));
    // A default SlotSettings serves only to walk stylesOf, the same way exchangeSlotSettings does,
    // so the style keys come out in the same order.
    SlotSettings s(slot);
    for (const StyleSlot& st : stylesOf(s))
        styleKeys(st.limits->stem, keys);
    for (const char* k : {"Theta", "Press", "SelThe", "Shrnk", "Init", "Fill", "Calc"})
        keys.emplace_back(k);
    return keys;
}

void exchangeSlotSettings(SlotSettings& s, shell::ProfileFile& p, bool writing) {
    // Key order here matches slotKeys: row switches, cell switches, colours, styles, then the
    // slot's scalars.
    const char* section = slotSection(s.slot);
    const int rows = rowCount(s.slot);
    if (!isSurfaceSlot(s.slot))
        for (int r = 0; r < rows; ++r) {
            bool v = s.rowOn[r];
            exchangeBool(p, section, rowKey(s.slot, r), v, writing);
            s.rowOn[r] = v;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            bool v = s.on[r][c];
            exchangeBool(p, section, switchKey(s.slot, r, c), v, writing);
            s.on[r][c] = v;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            exchangeColour(p, section, colourKey(s.slot, r, c), s.colour[r][c], writing);
    // In the surface slot every row's colour is its one row's.
    for (const StyleSlot& st : stylesOf(s))
        exchangeStyle(p, section, *st.limits, *st.style, writing);
    exchangeInt(p, section, "Theta", s.theta, writing);
    exchangeBool(p, section, "Press", s.press, writing);
    exchangeInt(p, section, "SelThe", s.selThe, writing);
    exchangeInt(p, section, "Shrnk", s.shrink, writing);
    exchangeBool(p, section, "Init", s.latest, writing);
    exchangeBool(p, section, "Fill", s.fill, writing);
    exchangeBool(p, section, "Calc", s.calc, writing);
    if (!writing) {
        // Read scalars out of range fall back: theta outside 200..500 becomes 330, any nonzero
        // selThe becomes 1, shrink outside 1..10 becomes 1.
        if (s.theta < 200 || s.theta > 500) s.theta = 330;
        if (s.selThe != 0) s.selThe = 1;
        if (s.shrink < 1 || s.shrink > 10) s.shrink = 1;
    }
}

std::vector<std::string> commonKeys() {
    // Must list every key exchangeCommonSettings writes, in the same order.
    std::vector<std::string> keys{"GpvSsi", "GpvExt"};
    for (const char* stem : kShadedStems)
        for (const char* suffix : {"Ptrn", "Pmin", "Pmax"})
            keys.push_back(std::string(stem) + suffix);
    for (const char* k : {"GexPtrn", "GexPmin", "GexPmax", "GexDsh", "GexVal", "GexBld", "GexRev",  "GexItv",
                          "GexFst",  "GexEnd",  "GexWid",  "GexCol", "GexLat", "GexLon", "GexDlat", "GexDlon",
                          "GexNx",   "GexNy",   "GexMis",  "GexBas", "GexScl", "GpvDsp", "GpvSel",  "GpvDrv",
                          "GpvSrf",  "GpvItp",  "GpvAdj",  "GpvBrb", "GpvSpc"})
        keys.emplace_back(k);
    return keys;
}

namespace {

// "a,b" or "a,b,c" integers (the first `count`), nothing when malformed.
bool scanInts(const std::string& text, long long* out, int count, std::size_t& pos) {
    // scanInt advances pos past each number, and blanks before a comma are skipped. On success pos
    // ends just after the last integer, which the "GpvExt" pattern relies on.
    pos = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            if (pos >= text.size() || text[pos] != ',') return false;
            ++pos;
        }
        const auto v = shell::scanInt(text, pos);
        if (!v) return false;
        out[k] = *v;
    }
    return true;
}

// Only exact members of kStandardLevels pass.
bool validLevel(long long p) {
    for (int l : kStandardLevels)
        if (l == p) return true;
    return false;
}

} // namespace

namespace {

// The external slot's style and the layout fields "GpvExt" does not hold. Read values outside their
// range leave the value held (the style falls back as the elements' do).
void exchangeExternal(GpvDisplaySettings& s, shell::ProfileFile& p, bool writing) {
    const char* section = kCommonSection;
    Shading& h = s.gexShading;
    exchangeInt(p, section, "GexPtrn", h.pattern, writing);
    // Patterns outside 0..7 fall back to 0.
    if (!writing && (h.pattern < 0 || h.pattern > 7)) h.pattern = 0;
    exchangeReal(p, section, "GexPmin", h.min, writing);
    exchangeReal(p, section, "GexPmax", h.max, writing);
    exchangeStyle(p, section, kExternalLimits, s.gexStyle, writing);
    exchangeColour(p, section, "GexCol", s.gexColour, writing);

    gpv::ExternalLayout& l = s.extLayout;
    // The layout's numbers keep six decimals (grid spacings such as 0.0625 degrees), not the two of a
    // style value.
    const auto real = [&](const char* key, double& v, double lo, double hi, bool open) {
        if (writing) {
            p.writeString(section, key, shell::formatSettingFixed(v, 6));
            return;
        }
        const auto t = p.value(section, key);
        if (!t) return;
        std::size_t pos = 0;
        const auto x = shell::scanSettingReal(*t, pos);
        while (pos < t->size() && ((*t)[pos] == ' ' || (*t)[pos] == '\t'))
            ++pos;
        // The text must be one number with only blanks or tabs after it, finite and within [lo,
        // hi]. An open range also rejects lo itself, so a spacing of "0" is refused while "0.0625"
        // is taken.
        if (x && pos == t->size() && std::isfinite(*x) && *x >= lo && *x <= hi && (!open || *x > lo)) v = *x;
    };
    real("GexLat", l.north, -90, 90, false);
    real("GexLon", l.west, -360, 360, false);
    real("GexDlat", l.latStep, 0, 180, true);
    real("GexDlon", l.lonStep, 0, 360, true);
    const auto count = [&](const char* key, std::int32_t& v) {
        int t = v;
        exchangeInt(p, section, key, t, writing);
        // Counts are taken only within 0..kMostExternalCount.
        if (!writing && t >= 0 && t <= kMostExternalCount) v = t;
    };
    count("GexNx", l.nx);
    count("GexNy", l.ny);
    real("GexMis", l.missing, -1e12, 1e12, false);
    real("GexBas", l.base, -1e12, 1e12, false);
    real("GexScl", l.scale, -1e12, 1e12, false);
}

} // namespace

void exchangeCommonSettings(GpvDisplaySettings& s, shell::ProfileFile& p, bool writing) {
    const char* section = kCommonSection;
    if (writing) {
        p.writeString(section, "GpvSsi", std::to_string(s.ssiLower) + "," + std::to_string(s.ssiUpper));
        p.writeString(section, "GpvExt",
                      std::to_string(packExternalLayout(s.extLayout)) + "," +
                          std::to_string(s.extLayout.skip) + "," + s.extPattern);
    } else {
        long long v[3];
        std::size_t pos = 0;
        if (const auto t = p.value(section, "GpvSsi");
            t && scanInts(*t, v, 2, pos) && validLevel(v[0]) && validLevel(v[1]) && v[0] > v[1]) {
            s.ssiLower = static_cast<int>(v[0]);
            s.ssiUpper = static_cast<int>(v[1]);
        }
        if (const auto t = p.value(section, "GpvExt"); t && scanInts(*t, v, 2, pos)) {
            // A layout or header size that is none keeps the one held; the pattern is taken as written.
            gpv::ExternalLayout l = s.extLayout;
            // Layout and skip change together, and only when both are valid, through the copy l.
            if (unpackExternalLayout(v[0], l) && v[1] >= 0 && v[1] <= kMostExternalSkip) {
                l.skip = v[1];
                s.extLayout = l;
            }
            // The pattern is everything after the comma that follows the skip, commas included; an
            // empty string when nothing follows.
            s.extPattern = pos < t->size() && (*t)[pos] == ',' ? t->substr(pos + 1) : std::string();
        }
    }
    for (std::size_t k = 0; k < std::size(kShadedStems); ++k) {
        const std::string stem = kShadedStems[k];
        Shading& h = s.shading[k];
        exchangeInt(p, section, stem + "Ptrn", h.pattern, writing);
        exchangeReal(p, section, stem + "Pmin", h.min, writing);
        exchangeReal(p, section, stem + "Pmax", h.max, writing);
        if (!writing && (h.pattern < 0 || h.pattern > 7)) h.pattern = 0;
    }
    exchangeExternal(s, p, writing);
    exchangeBool(p, section, "GpvDsp", s.shown, writing);
    exchangeInt(p, section, "GpvSel", s.selected, writing);
    // Accepted range is -1..kSlotCount-1; anything else becomes -1.
    if (!writing && (s.selected < -1 || s.selected >= gpv::kSlotCount)) s.selected = -1;
    int derived = static_cast<int>(s.derived);
    exchangeInt(p, section, "GpvDrv", derived, writing);
    // Bits outside kDerivedSwitches are dropped.
    if (!writing) s.derived = static_cast<unsigned>(derived) & kDerivedSwitches;
    exchangeBool(p, section, "GpvSrf", s.surface, writing);
    exchangeBool(p, section, "GpvItp", s.interpolate, writing);
    if (writing) {
        p.writeString(section, "GpvAdj",
                      std::to_string(s.offsetHundredths) + "," + shell::formatSettingFixed(s.shiftLat, 6) +
                          "," + shell::formatSettingFixed(s.shiftLon, 6));
        p.writeString(section, "GpvBrb", std::to_string(s.barbSpacing) + "," + (s.barbDot ? "1" : "0"));
        p.writeString(section, "GpvSpc",
                      std::to_string(s.specialKind) + "," + std::to_string(s.specialLevel1) + "," +
                          std::to_string(s.specialLevel2));
    } else {
        if (const auto t = p.value(section, "GpvAdj")) {
            std::size_t pos = 0;
            const auto h = shell::scanInt(*t, pos);
            std::optional<double> la, lo;
            // Each comma must follow the number before it directly.
            if (h && pos < t->size() && (*t)[pos] == ',') {
                ++pos;
                la = shell::scanSettingReal(*t, pos);
                if (la && pos < t->size() && (*t)[pos] == ',') {
                    ++pos;
                    lo = shell::scanSettingReal(*t, pos);
                }
            }
            // All three values must parse and lie in range, or the offset and both shifts stay as
            // held.
            if (h && la && lo && *h >= -2400 && *h <= 2400 && *la >= -90 && *la <= 90 && *lo >= -180 &&
                *lo <= 180) {
                s.offsetHundredths = static_cast<int>(*h);
                s.shiftLat = *la;
                s.shiftLon = *lo;
            }
        }
        long long v[2];
        std::size_t pos = 0;
        if (const auto t = p.value(section, "GpvBrb");
            t && scanInts(*t, v, 2, pos) && v[0] >= 0 && v[0] <= 100) {
            s.barbSpacing = static_cast<int>(v[0]);
            // Any nonzero second number sets the dot.
            s.barbDot = v[1] != 0;
        }
        long long w[3];
        // pos is reset inside scanInts, so reusing it from "GpvBrb" does no harm. The kind must
        // lie strictly between 0 and kLevelDifference, and both levels must be standard.
        if (const auto t = p.value(section, "GpvSpc"); t && scanInts(*t, w, 3, pos) && w[0] > 0 &&
                                                       w[0] < gpv::kLevelDifference && validLevel(w[1]) &&
                                                       validLevel(w[2])) {
            s.specialKind = static_cast<int>(w[0]);
            s.specialLevel1 = static_cast<int>(w[1]);
            s.specialLevel2 = static_cast<int>(w[2]);
        }
    }
}

void registerGpvDisplaySettings(GpvDisplaySettings& s, shell::SettingsRegistry& registry) {
    // s is captured by reference, so it must outlive the registry's use of these callbacks. The
    // callbacks ignore their third argument.
    registry.registerOwner(kCommonSection, [&s](shell::ProfileFile& p, bool writing, bool) {
        exchangeCommonSettings(s, p, writing);
    });
    for (int slot = 0; slot < gpv::kModelSlotCount; ++slot)
        registry.registerOwner(slotSection(slot), [&s, slot](shell::ProfileFile& p, bool writing, bool) {
            exchangeSlotSettings(s.models[static_cast<std::size_t>(slot)], p, writing);
        });
}

} // namespace nephow::gpvdisplay
