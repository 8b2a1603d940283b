// The settings file as a whole: the section order, the owners that exchange their sections, and the
// reading and writing of "NEPHOW.INI" (loadSettings, saveSettings).
#pragma once

#include "shell/ProfileFile.h"
#include "shell/SettingEntry.h"
#include "shell/Settings.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell {

// Every section of the file, in the order the sections are read and written.
inline constexpr std::array<const char*, 24> kSectionOrder = {
    "ORB_SETUP", "ENT_SETUP", "EMP_SETUP", "COL_SETUP", "MSR_SETUP", "DRW_SETUP", "RDR_SETUP", "CMW_SETUP",
    "SFN_SETUP", "SYN_SETUP", "TRK_SETUP", "WPR_SETUP", "LST_SETUP", "INF_SETUP", "PRN_SETUP", "EDT_SETUP",
    "OPT_SETUP", "FLG_SETUP", "CST_SETUP", "GPV_SETUP", "RGU_SETUP", "RGF_SETUP", "GLM_SETUP", "MDM_SETUP",
};

// A section owner reads (writing false) or writes its section; `reload` tells a re-read from a start-up
// read.
using SectionOwner = std::function<void(ProfileFile& profile, bool writing, bool reload)>;

class SettingsRegistry {
public:
    // One owner per section: a later registration replaces an earlier one. A section missing from
    // kSectionOrder runs after all known ones, in registration order.
    void registerOwner(std::string section, SectionOwner owner);
    bool hasOwner(std::string_view section) const;
    // Runs the owners in section order; sections without an owner are skipped.
    void exchangeOwners(ProfileFile& profile, bool writing, bool reload) const;

    // The per-type "max"/"min" entries of "EMP_SETUP", exchanged right after "ORB_SETUP" by the loader
    // itself (keys from the slot names in force at that moment). May be empty.
    std::function<void(ProfileFile& profile, bool writing)> typeRanges;

private:
    struct Owned {
        std::string section;
        SectionOwner owner;
        std::size_t rank; // its place in kSectionOrder, or past the end
    };
    std::vector<Owned> owners_;
};

enum class LoadResult {
    Read,    // the file was read
    Created, // the file was missing and has been written from the defaults
    Failed,  // the file could not be read (settings unchanged) or could not be created
};

// The view size copied into "Width"/"Height" when the whole file is written.
struct ViewSize {
    int width = 0;
    int height = 0;
};

class SettingsFile {
public:
    // Registers the shell's own sections ("COL_SETUP", "CST_SETUP", "LST_SETUP", "PRN_SETUP").
    explicit SettingsFile(ShellSettings& settings);
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    ShellSettings& settings() { return settings_; }
    SettingsRegistry& registry() { return registry_; }

    // The DataDrive letter ('\0': none known, templates stay as they are).
    void setDataDrive(char drive) { dataDrive_ = drive; }
    char dataDrive() const { return dataDrive_; }
    // A data-directory template owned elsewhere; its "@" is resolved after every read while it still
    // begins with "@". The pointer must outlive this object.
    void addDataTemplate(std::string* tmpl, bool imageTemplate);
    void resolveDataDrive();

    // Current size of the image view; empty: "Width"/"Height" are written as they are.
    std::function<ViewSize()> viewSize;

    // Reads the whole file. A missing file is written from the current values (the defaults at
    // start-up). A reload keeps "Spc" to "Trk". The cell (charWidth x charHeight) is the smallest view
    // allowed; 0 x 0 before the interface font is measured.
    LoadResult loadSettings(const std::string& path, bool reload, int charWidth, int charHeight,
                            platform::UserInterface* ui = nullptr);
    // Reads an existing file only (a missing one is Failed, nothing is created).
    LoadResult readSettings(const std::string& path, bool reload, int charWidth, int charHeight);
    // whole: replaces the file by a fresh one holding every section, the view size copied into
    // "Width"/"Height" first; otherwise writes only "Save" into the existing file.
    bool saveSettings(const std::string& path, bool whole, platform::UserInterface* ui);

    // The fresh profile saveSettings(whole) writes (after copying the view size).
    ProfileFile wholeProfile();

private:
    void readProfile(ProfileFile& profile, bool reload, int charWidth, int charHeight);

    ShellSettings& settings_;
    SettingsRegistry registry_;
    char dataDrive_ = '\0';
    struct Template {
        std::string* text;
        bool image;
    };
    std::vector<Template> templates_;
};

// The tables of the shell's own sections, pointing into `s`.
std::array<SettingEntry, 34> orbSetupEntries(OrbSetup& s);
std::array<SettingEntry, 12> colSetupEntries(ColSetup& s);
std::array<SettingEntry, 10> cstSetupEntries(CstSetup& s);
std::array<SettingEntry, 1> lstSetupEntries(LstSetup& s);
std::array<SettingEntry, 4> prnSetupEntries(PrnSetup& s);
// Registers "COL_SETUP", "CST_SETUP", "LST_SETUP" and "PRN_SETUP" as owners exchanging `s`.
void registerShellSections(SettingsRegistry& registry, ShellSettings& s);

// "ORB_SETUP" entries 10 to 14 ("Spc" .. "Trk", zero-based 9..13) keep their start-up values on a reload.
inline constexpr std::size_t kFirstReloadSkipped = 9;
inline constexpr std::size_t kLastReloadSkipped = 13;

} // namespace nephow::shell
