/*
 * Keeps the owners of settings sections in file order and drives whole-file reads and writes.
 * readProfile reads "ORB_SETUP" itself and clamps its values, then runs typeRanges and every
 * registered owner before resolving the data-drive templates. wholeProfile writes in the same
 * order. loadSettings creates a missing file from the current values, and saveSettings keeps keys
 * that no owner wrote.
 */
#include "shell/SettingsRegistry.h"

#include "shell/DataFolderTemplates.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

namespace nephow::shell {
namespace {

constexpr const char* kOrbSection = "ORB_SETUP";
constexpr int kDefaultViewSize = 651;

std::size_t orderOf(std::string_view section) {
    for (std::size_t i = 0; i < kSectionOrder.size(); ++i)
        if (sameProfileName(kSectionOrder[i], section)) return i;
    // Unknown sections get the largest rank and so sort after every listed one.
    return std::numeric_limits<std::size_t>::max();
}

} // namespace

void SettingsRegistry::registerOwner(std::string section, SectionOwner owner) {
    // A re-registration swaps only the function; the section keeps its place.
    for (Owned& o : owners_) {
        if (sameProfileName(o.section, section)) {
            o.owner = std::move(owner);
            return;
        }
    }
    // After every owner of the same or an earlier place, so that unknown sections keep their order.
    const std::size_t rank = orderOf(section);
    // upper_bound places the new owner after all owners of equal rank, so two unknown sections run
    // in registration order.
    const auto at = std::upper_bound(owners_.begin(), owners_.end(), rank,
                                     [](std::size_t r, const Owned& o) { return r < o.rank; });
    owners_.insert(at, {std::move(section), std::move(owner), rank});
}

bool SettingsRegistry::hasOwner(std::string_view section) const {
    return std::any_of(owners_.begin(), owners_.end(),
                       [&](const Owned& o) { return sameProfileName(o.section, section) && o.owner; });
}

void SettingsRegistry::exchangeOwners(ProfileFile& profile, bool writing, bool reload) const {
    // Empty functions are skipped, matching hasOwner, which does not count them.
    for (const Owned& o : owners_)
        if (o.owner) o.owner(profile, writing, reload);
}

SettingsFile::SettingsFile(ShellSettings& settings) : settings_(settings) {
    registerShellSections(registry_, settings_);
}

void SettingsFile::addDataTemplate(std::string* tmpl, bool imageTemplate) {
    if (tmpl) templates_.push_back({tmpl, imageTemplate});
}

void SettingsFile::resolveDataDrive() {
    for (const Template& t : templates_)
        resolveDataDriveTemplate(*t.text, dataDrive_, t.image);
}

void SettingsFile::readProfile(ProfileFile& profile, bool reload, int charWidth, int charHeight) {
    OrbSetup& orb = settings_.orb;
    const auto entries = orbSetupEntries(orb);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (reload && i >= kFirstReloadSkipped && i <= kLastReloadSkipped) continue;
        readSettingEntry(profile, kOrbSection, entries[i]);
    }
    // Out-of-range values fall back to the defaults: "Spd" 0 becomes 1 and "Intv" 12 becomes 3. A
    // view narrower or shorter than one character cell resets both sides to 651.
    if (orb.spd < 1 || orb.spd > 10) orb.spd = 1;
    if (orb.intv < 0 || orb.intv > 9) orb.intv = 3;
    if (orb.width < charWidth || orb.height < charHeight) {
        orb.width = kDefaultViewSize;
        orb.height = kDefaultViewSize;
    }
    // Type ranges run after "ORB_SETUP" and before the owners, and the templates are resolved only
    // after every owner has run.
    if (registry_.typeRanges) registry_.typeRanges(profile, false);
    registry_.exchangeOwners(profile, false, reload);
    resolveDataDrive();
}

LoadResult SettingsFile::readSettings(const std::string& path, bool reload, int charWidth, int charHeight) {
    ProfileFile profile;
    if (!ProfileFile::load(path, profile)) return LoadResult::Failed;
    // load() cannot tell an empty file from a missing one; the caller that cares checks first.
    readProfile(profile, reload, charWidth, charHeight);
    return LoadResult::Read;
}

LoadResult SettingsFile::loadSettings(const std::string& path, bool reload, int charWidth, int charHeight,
                                      platform::UserInterface* ui) {
    FILE* probe = std::fopen(path.c_str(), "rb");
    // Only a missing file (ENOENT) is created from the current values. Any other open failure,
    // such as a permission error, returns Failed without touching the file.
    if (!probe && errno == ENOENT) {
        resolveDataDrive();
        return saveSettings(path, true, ui) ? LoadResult::Created : LoadResult::Failed;
    }
    if (!probe) return LoadResult::Failed;
    std::fclose(probe);
    return readSettings(path, reload, charWidth, charHeight);
}

ProfileFile SettingsFile::wholeProfile() {
    // The view size is copied into orb first, so the entries built next write it as
    // "Width"/"Height".
    if (viewSize) {
        const ViewSize v = viewSize();
        settings_.orb.width = v.width;
        settings_.orb.height = v.height;
    }
    ProfileFile profile;
    exchangeSection(profile, kOrbSection, orbSetupEntries(settings_.orb), true);
    if (registry_.typeRanges) registry_.typeRanges(profile, true);
    registry_.exchangeOwners(profile, true, false);
    return profile;
}

bool SettingsFile::saveSettings(const std::string& path, bool whole, platform::UserInterface* ui) {
    if (whole) {
        ProfileFile profile = wholeProfile();
        // Keys that no owner wrote (sections of parts this build does not have, keys of a newer version)
        // are carried over, so that saving never throws away what the user had in the file.
        ProfileFile old;
        // If the old file cannot be loaded, nothing is carried over and the fresh profile is saved
        // alone.
        if (ProfileFile::load(path, old)) {
            for (const ProfileSection& section : old.sections())
                for (const auto& [key, value] : section.entries)
                    if (!profile.value(section.name, key)) profile.writeString(section.name, key, value);
        }
        return profile.save(path, ui);
    }
    ProfileFile profile;
    if (!ProfileFile::load(path, profile)) return false;
    // Partial save: only the first "ORB_SETUP" entry is rewritten into the loaded file, so every
    // other key stays as the file has it. A file that cannot be loaded is not created.
    writeSettingEntry(profile, kOrbSection, orbSetupEntries(settings_.orb)[0]);
    return profile.save(path, ui);
}

} // namespace nephow::shell
