#include "obs/MovingDisturbance.h"

#include "geo/Geodesy.h"
#include "platform/Numeric.h"

#include <cmath>

namespace nephow::obs {

double disturbanceWeight(double distanceKm) {
    return 0.9 * std::exp(-kPi * distanceKm / 450.0);
}

int correctWind(const MovingDisturbance& disturbance, double stationLat, double stationLon, Wind& wind) {
    if (!disturbance.enabled || disturbance.speedKt == 0) return 0;
    // A missing wind stays missing rather than turning into the disturbance's motion.
    if (!std::isfinite(wind.directionDeg) || !std::isfinite(wind.speed)) return 0;
    // Identical points (or a few metres apart) give no distance: the station is at the centre.
    const geo::GreatCircle gc =
        geo::greatCircle(disturbance.latitude, disturbance.longitude, stationLat, stationLon);
    const double w = disturbanceWeight(gc.computed ? gc.distanceKm : 0.0);
    const double motion = disturbance.speedKt * 1.852 / 3.6; // m/s
    const double c = degToRad(disturbance.directionDeg);
    const double d = degToRad(wind.directionDeg);
    // Screen components, x east and y south. The wind's vector points to where it comes from, the
    // motion's to where the disturbance goes, so adding them takes the motion off the wind.
    const double x = wind.speed * std::sin(d) + w * motion * std::sin(c);
    const double y = -wind.speed * std::cos(d) - w * motion * std::cos(c);
    double direction = radToDeg(std::atan2(x, -y));
    // atan2 gives -180..180: a wind with a westerly part would come out negative and index past the
    // callers' 16-point and tens-of-degrees tables.
    if (direction < 0) direction += 360.0;
    if (direction <= 0) direction = 360.0;
    wind.directionDeg = direction;
    wind.speed = std::hypot(x, y);
    return 1;
}

} // namespace nephow::obs
