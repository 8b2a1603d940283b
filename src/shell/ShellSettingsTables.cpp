// The entry tables of the shell's own sections.
#include "shell/SettingsRegistry.h"

namespace nephow::shell {
namespace {

constexpr SettingKind kSw = SettingKind::Switch;
constexpr SettingKind kInt = SettingKind::Integer;
constexpr SettingKind kCol = SettingKind::Colour;
constexpr SettingKind kTxt = SettingKind::Text;

// Both captures are by value: the owner keeps its own copy of the entry array, but the entries
// hold field addresses, so the settings struct they were built over must outlive the owner. The
// third owner argument is ignored, and `writing` is passed on unchanged.
template <std::size_t N> SectionOwner ownerOf(const char* section, std::array<SettingEntry, N> entries) {
    return [section, entries](ProfileFile& profile, bool writing, bool) {
        exchangeSection(profile, section, entries, writing);
    };
}

} // namespace

// Each row ties a key of the section to the address of one field of `s` and the kind it is read
// and written as. The count in the return type must match the rows: more rows than the count fail
// to compile, while fewer leave value-initialised entries at the end.
std::array<SettingEntry, 34> orbSetupEntries(OrbSetup& s) {
    return {{
        {"Save", &s.save, kSw},      {"Arun", &s.arun, kSw},  {"Jst", &s.jst, kSw},
        {"Cnf", &s.cnf, kSw},        {"Bmp", &s.bmp, kSw},    {"Wav", &s.wav, kSw},
        {"Dmy", &s.dmy, kSw},        {"Dif", &s.dif, kSw},    {"Logo", &s.logo, kSw},
        {"Spc", &s.spc, kSw},        {"Drw", &s.drw, kSw},    {"Sp3", &s.sp3, kSw},
        {"Vs3", &s.vs3, kSw},        {"Trk", &s.trk, kSw},    {"Rate", &s.rate, kSw},
        {"Zsrl", &s.zsrl, kSw},      {"Opt", &s.opt, kSw},    {"Grid", &s.grid, kSw},
        {"Map", &s.map, kSw},        {"Line", &s.line, kSw},  {"Blue", &s.blue, kSw},
        {"Edel", &s.edel, kSw},      {"Estt", &s.estt, kSw},  {"Monit", &s.monit, kInt},
        {"Cpu", &s.cpu, kInt},       {"Spd", &s.spd, kInt},   {"Intv", &s.intv, kInt},
        {"Dtm", &s.dtm, kInt},       {"Elem", &s.elem, kInt}, {"Width", &s.width, kInt},
        {"Height", &s.height, kInt}, {"Dmit", &s.dmit, kInt}, {"Amin", &s.amin, kInt},
        {"Intra", &s.intra, kTxt},
    }};
}

// The six colours come first and then their six widths, in the same order of items.
std::array<SettingEntry, 12> colSetupEntries(ColSetup& s) {
    return {{
        {"GrdCol", &s.grdCol, kCol},
        {"MapCol", &s.mapCol, kCol},
        {"DrwCol", &s.drwCol, kCol},
        {"RngCol", &s.rngCol, kCol},
        {"MrkCol", &s.mrkCol, kCol},
        {"ExtCol", &s.extCol, kCol},
        {"GrdWid", &s.grdWid, kInt},
        {"MapWid", &s.mapWid, kInt},
        {"DrwWid", &s.drwWid, kInt},
        {"RngWId", &s.rngWid, kInt},
        {"MrkWid", &s.mrkWid, kInt},
        {"ExtWid", &s.extWid, kInt},
    }};
}

// Kinds are mixed here, so each row's kind must match the type of the field it points at.
std::array<SettingEntry, 10> cstSetupEntries(CstSetup& s) {
    return {{
        {"DtmSiz", &s.dtmSiz, kInt},
        {"DtmSat", &s.dtmSat, kSw},
        {"DtmObs", &s.dtmObs, kSw},
        {"AdjAll", &s.adjAll, kSw},
        {"AdjImg", &s.adjImg, kSw},
        {"AspRat", &s.aspRat, kSw},
        {"DtmCol", &s.dtmCol, kCol},
        {"StrCol", &s.strCol, kCol},
        {"MapDat", &s.mapDat, kInt},
        {"Zoom", &s.zoom, kTxt},
    }};
}

// A one-row table still goes through the same array form, so ownerOf and exchangeSection need no
// special case.
std::array<SettingEntry, 1> lstSetupEntries(LstSetup& s) {
    return {{{"Sort", &s.sort, kSw}}};
}

std::array<SettingEntry, 4> prnSetupEntries(PrnSetup& s) {
    return {{
        {"Top", &s.top, kInt},
        {"Left", &s.left, kInt},
        {"Right", &s.right, kInt},
        {"Bottom", &s.bottom, kInt},
    }};
}

// Each section name appears twice, once as the registry's key and once as the section the owner
// exchanges, and the two must match. Each owner holds addresses inside `s`, so `s` must live as
// long as the registry uses them.
void registerShellSections(SettingsRegistry& registry, ShellSettings& s) {
    registry.registerOwner("COL_SETUP", ownerOf("COL_SETUP", colSetupEntries(s.col)));
    registry.registerOwner("LST_SETUP", ownerOf("LST_SETUP", lstSetupEntries(s.lst)));
    registry.registerOwner("PRN_SETUP", ownerOf("PRN_SETUP", prnSetupEntries(s.prn)));
    registry.registerOwner("CST_SETUP", ownerOf("CST_SETUP", cstSetupEntries(s.cst)));
}

} // namespace nephow::shell
