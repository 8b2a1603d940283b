// The moving disturbance: a reference system (a tropical disturbance) with a position and a motion. When it
// is enabled, the wind plots of the surface, upper-air and satellite-wind overlays show each wind relative
// to it: the disturbance's motion, weighted by the distance from its centre, is taken off the wind.
#pragma once

namespace nephow::obs {

// The run-time setting of the dialog "熱帯擾乱移動設定" (not kept in the settings file).
struct MovingDisturbance {
    static constexpr double kDefaultLatitude = 30.0;
    static constexpr double kDefaultLongitude = 130.0;

    double latitude = kDefaultLatitude;   // degrees north
    double longitude = kDefaultLongitude; // degrees east
    double directionDeg = 0;              // towards which it moves, clockwise from north
    double speedKt = 0;                   // knots
    bool enabled = false;                 // "有効"

    // "初期": back to the defaults (the enabled flag included).
    void reset() { *this = MovingDisturbance{}; }
};

// How much of the disturbance's motion is taken off a wind `distanceKm` from its centre:
// 0.9 * exp(-3.14159 * D / 450), 0.9 at the centre, about 0.039 at 450 km.
double disturbanceWeight(double distanceKm);

// A wind: the direction it blows from (degrees, clockwise from north) and its speed (m/s).
struct Wind {
    double directionDeg = 0;
    double speed = 0;
};

// The wind at a station (latitude, longitude in degrees) relative to the moving disturbance. Returns 1 and
// sets `wind` to the corrected direction (in (0, 360], 360 for a wind from the north or a zero result) and
// speed; returns 0 and leaves `wind` alone when the setting is off, the disturbance does not move or the
// wind is not a finite number.
// Callers convert their stored units (16-point codes, tens of degrees, knots) to degrees and m/s before the
// call and back after it.
int correctWind(const MovingDisturbance& disturbance, double stationLat, double stationLon, Wind& wind);

} // namespace nephow::obs
