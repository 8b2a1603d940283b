/*
 * Binds the five PS settings to their profile keys and registers a section owner that reads or
 * writes them.
 */
#include "geo/PsSettingsSection.h"

#include "shell/SettingsRegistry.h"

namespace nephow::geo {

std::array<shell::SettingEntry, 5> psSetupEntries(PsSettings& s) {
    using shell::SettingKind;
    return {{
        {"StdLon", &s.stdLon, SettingKind::Real},
        {"CntLat", &s.cntLat, SettingKind::Integer},
        {"CntLon", &s.cntLon, SettingKind::Integer},
        {"PrjRat", &s.prjRat, SettingKind::Integer},
        {"PrjBln", &s.prjBln, SettingKind::Switch},
    }};
}

void registerPsSettings(PsSettings& s, shell::SettingsRegistry& registry) {
    // The callback holds s by reference and rebuilds the entries on every exchange; the reload
    // flag is not used.
    registry.registerOwner(kPsSection, [&s](shell::ProfileFile& profile, bool writing, bool /*reload*/) {
        const auto entries = psSetupEntries(s);
        shell::exchangeSection(profile, kPsSection, entries, writing);
    });
}

} // namespace nephow::geo
