// Positions as the system exchanges them: degrees x 10 000 in 32-bit integers, and the longitude rule that
// keeps a position on the side of a range across 180°.
#pragma once

#include "platform/Numeric.h"

#include <cmath>
#include <cstdint>

namespace nephow::geo {

using GeoE4 = std::int32_t;

inline GeoE4 toGeoE4(double degrees) {
    return static_cast<GeoE4>(std::floor(degrees * 10000.0 + 0.5));
}
inline double fromGeoE4(GeoE4 v) {
    return static_cast<double>(v) / 10000.0;
}

// The copy of longitude v (v, v + 360 or v - 360) nearest the middle of the range a..b; at most one shift.
inline double alignLongitude(double a, double b, double v) {
    const double m = (a + b) / 2;
    if (v < 0) return std::fabs(m - v) > std::fabs(v + 360 - m) ? v + 360 : v;
    return std::fabs(v - m) > std::fabs(m - v + 360) ? v - 360 : v;
}

} // namespace nephow::geo
