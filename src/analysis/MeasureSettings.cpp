#include "analysis/MeasureSettings.h"

#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"

#include <array>

namespace nephow::analysis {

void registerMeasureSettings(MeasureSettings& s, shell::SettingsRegistry& registry) {
    // "MSR_SETUP" has its owner already (the satellite position); this one exchanges only its own keys.
    registry.registerOwner("MSR_SETUP/measure", [&s](shell::ProfileFile& profile, bool writing, bool) {
        using shell::SettingKind;
        const std::array<shell::SettingEntry, 4> entries{{
            {"MsrWnd", &s.msrWnd, SettingKind::Switch},
            {"WndDrw", &s.wndDrw, SettingKind::Switch},
            {"Synch", &s.synch, SettingKind::Switch},
            {"Scale", &s.scale, SettingKind::Switch},
        }};
        shell::exchangeSection(profile, kMeasureSection, entries, writing);
    });
}

} // namespace nephow::analysis
