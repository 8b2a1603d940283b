// "INF_SETUP": the PS settings' entries and their section owner.
#pragma once

#include "geo/PsSettings.h"
#include "shell/SettingEntry.h"

#include <array>

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::geo {

inline constexpr const char* kPsSection = "INF_SETUP";

// Limits the dialog enforces (degrees, magnification).
inline constexpr double kStdLonMin = -180.0, kStdLonMax = 180.0;
inline constexpr double kCntLatMin = -90.0, kCntLatMax = 90.0;
inline constexpr double kCntLonMin = -180.0, kCntLonMax = 180.0;
inline constexpr double kPrjRatMin = 1.0, kPrjRatMax = 30.0;

// "StdLon", "CntLat", "CntLon", "PrjRat", "PrjBln", pointing into `s`.
std::array<shell::SettingEntry, 5> psSetupEntries(PsSettings& s);
// Registers the owner of "INF_SETUP" exchanging `s` (which must outlive the registry).
void registerPsSettings(PsSettings& s, shell::SettingsRegistry& registry);

} // namespace nephow::geo
