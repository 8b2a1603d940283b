// "MSR_SETUP": the satellite position's entries, its section owner, the dialog's limits and the position
// a displayed image's header carries.
#pragma once

#include "geo/ViewingGeometry.h"

#include <cstdint>

namespace nephow::shell {
class SettingsRegistry;
}
namespace nephow::imagedata {
struct ImageHeader;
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

// For a displayed image whose ImageFile flags have the version "1.1" bit (0x100) the satellite position
// comes from its header: sub-satellite latitude and longitude, and the height from the distance to the
// earth's centre (metres). Returns whether `p` was changed; the settings file then saves this position.
bool applyHeaderSatellite(SatellitePosition& p, const imagedata::ImageHeader& header, std::int32_t flags);

} // namespace nephow::geo
