#include "geo/SatelliteSettingsSection.h"

#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"

#include <algorithm>
#include <array>

namespace nephow::geo {
namespace {

// The profile holds reals as float with two decimals; a value that comes back as it was (or as its own
// text form, which a missing key yields) keeps the full double: a header height such as 35785.864 is not
// a float.
void takeIfChanged(double& target, float before, float after) {
    // Read back as a Real entry reads it, whatever the process's locale.
    const float echo = shell::scanSettingFloat(shell::formatSettingReal(before)).value_or(before);
    if (after != before && after != echo) target = after;
}

} // namespace

SatellitePosition clampedSatellitePosition(SatellitePosition p) {
    p.latitude = std::clamp(p.latitude, kSatLatMin, kSatLatMax);
    p.longitude = std::clamp(p.longitude, kSatLonMin, kSatLonMax);
    p.altitude = std::max(p.altitude, kSatAltMin);
    return p;
}

void registerSatelliteSettings(SatellitePosition& p, shell::SettingsRegistry& registry) {
    registry.registerOwner(kSatelliteSection,
                           [&p](shell::ProfileFile& profile, bool writing, bool /*reload*/) {
                               using shell::SettingKind;
                               const float lat0 = static_cast<float>(p.latitude);
                               const float lon0 = static_cast<float>(p.longitude);
                               const float alt0 = static_cast<float>(p.altitude);
                               float lat = lat0, lon = lon0, alt = alt0;
                               int glint = p.sunGlint ? 1 : 0;
                               const std::array<shell::SettingEntry, 4> entries{{
                                   {"SatLat", &lat, SettingKind::Real},
                                   {"SatLon", &lon, SettingKind::Real},
                                   {"SatAlt", &alt, SettingKind::Real},
                                   {"SunGln", &glint, SettingKind::Switch},
                               }};
                               shell::exchangeSection(profile, kSatelliteSection, entries, writing);
                               if (writing) return;
                               takeIfChanged(p.latitude, lat0, lat);
                               takeIfChanged(p.longitude, lon0, lon);
                               takeIfChanged(p.altitude, alt0, alt);
                               p.sunGlint = glint != 0;
                           });
}

} // namespace nephow::geo
