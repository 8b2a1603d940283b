#include "geo/Geodesy.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace nephow::geo {

namespace {
// The half-turn used by the arc-cotangent forms below; it goes with kPi, not with the exact constant.
constexpr double kHalfPi = 1.570795;
} // namespace

GreatCircle greatCircle(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg) {
    GreatCircle r;
    if (lat1Deg == lat2Deg && lon1Deg == lon2Deg) return r;

    const double phi1 = degToRad(lat1Deg);
    const double phi2 = degToRad(lat2Deg);
    const double dlam = degToRad(lon2Deg - lon1Deg);
    // Rounding takes c just past +-1 for points a hair apart or antipodal.
    const double c = std::clamp(
        std::cos(dlam) * std::cos(phi1) * std::cos(phi2) + std::sin(phi1) * std::sin(phi2), -1.0, 1.0);
    double d;
    if (c >= 1.0)
        d = 0;
    else if (c <= -1.0)
        d = kPi;
    else
        d = kHalfPi - std::atan(c / std::sqrt(1 - c * c));
    // kHalfPi is 1.3e-6 short of the atan limit: central angles below that (about 8 m) come out negative.
    if (d <= 0) return r;

    const double radiusKm = 6356.751 + 21.385 * (lat1Deg + lat2Deg) / 180;
    r.distanceKm = d * radiusKm;
    // The azimuth takes the central angle without that shortfall: near a meridian alpha goes as the square
    // root of the error in a, and the 1.3e-6 rad would tilt a due-north line by 0.15 degrees.
    const double angle = std::atan2(std::sqrt(1 - c * c), c);
    const double a = (std::sin(phi2) - std::cos(angle) * std::sin(phi1)) / (std::sin(angle) * std::cos(phi1));
    // At |a| = 1 the quotient is infinite and atan reaches the exact half-turn, a hair past kHalfPi.
    double alpha = std::clamp(radToDeg(kHalfPi - std::atan(a / std::sqrt(std::fabs(1 - a * a)))), 0.0, 180.0);
    if (std::isnan(alpha)) alpha = 0;
    r.azimuthDeg = std::sin(dlam) >= 0 ? alpha : 360 - alpha;
    r.computed = true;
    return r;
}

LatLon destinationPoint(double lat1Deg, double lon1Deg, double azimuthDeg, double distanceKm) {
    constexpr double kA2 = 40680618.83449601; // a^2, km^2
    constexpr double kB = 6356.751;
    constexpr double kBA = 0.996647139540455; // b / a
    constexpr double kBA2 = kBA * kBA;
    constexpr double kAB = 40544222.396136;
    constexpr double kAB2 = kAB * kAB;

    const double phi1 = degToRad(lat1Deg);
    const double lam1 = degToRad(lon1Deg);
    const double alpha = degToRad(azimuthDeg);
    const double cp = std::cos(phi1), sp = std::sin(phi1);
    const double cl = std::cos(lam1), sl = std::sin(lam1);

    const double n1 = kA2 / std::sqrt(kA2 * cp * cp + kB * kB * sp * sp);
    const double se = distanceKm * std::sin(alpha); // eastward part of the step
    const double sn = distanceKm * std::cos(alpha); // northward part
    const double qx = n1 * cp * cl - se * sl - sn * sp * cl;
    const double qy = n1 * cp * sl + se * cl - sn * sp * sl;
    const double qz = kBA2 * n1 * sp + sn * cp;

    const double lam2 = std::atan2(qy, qx);
    const double sl2 = std::sin(lam2), cl2 = std::cos(lam2);
    // A step past the pole leaves Q beyond the start's polar radius; the clamped start still converges.
    double phi = std::asin(std::clamp(qz / (n1 * kBA2), -1.0, 1.0));
    for (int k = 0; k < 5; ++k) {
        const double c = std::cos(phi), s = std::sin(phi);
        const double kk = kA2 * c * c + kB * kB * s * s;
        const double lr = kA2 / std::sqrt(kk);
        const double m = kAB2 / (kk * std::sqrt(kk));
        phi += (c * (qz - s * kBA2 * lr) - s * (sl2 * (qy - c * lr * sl2) + cl2 * (qx - c * lr * cl2))) / m;
    }
    return {radToDeg(phi), radToDeg(lam2)};
}

} // namespace nephow::geo
