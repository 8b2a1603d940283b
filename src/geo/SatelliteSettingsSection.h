// "MSR_SETUP": the satellite position's entries, its section owner and the dialog's limits. (The position
// a displayed image's header carries is imagedata::applyHeaderSatellite.)
#pragma once

#include "geo/ViewingGeometry.h"

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::geo {

inline constexpr const char* kSatelliteSection = "MSR_SETUP";

// The position the settings start from and the dialog's "初期" restores.
inline constexpr SatellitePosition kDefaultSatellitePosition{};

// Limits the dialog enforces after each spin step and on OK (degrees, km).
inline constexpr double kSatLatMin = -90.0, kSatLatMax = 90.0;
inline constexpr double kSatLonMin = -180.0, kSatLonMax = 180.0;
inline constexpr double kSatAltMin = 0.0;

// Latitude into -90..90, longitude into -180..180, a negative height to 0.
SatellitePosition clampedSatellitePosition(SatellitePosition p);

// Registers the owner of "MSR_SETUP" ("SatLat", "SatLon", "SatAlt" as reals, "SunGln" ON/OFF) exchanging
// `p` (which must outlive the registry). A value read back unchanged keeps the double it had.
void registerSatelliteSettings(SatellitePosition& p, shell::SettingsRegistry& registry);

} // namespace nephow::geo
