// Distance, azimuth and destination point for the measurement, drawing, GPV and cyclone-track tools.
// Pure functions of their arguments; safe from any thread.
#pragma once

#include "geo/GeoCorners.h"

namespace nephow::geo {

struct GreatCircle {
    double distanceKm = 0; // along the sphere of radius 6356.751 + 21.385 (phi1 + phi2) / 180 km
    double azimuthDeg = 0; // clockwise from north at the first point, 0..360
    bool computed = false; // cleared for identical (or closer than a few metres) points
};

// Distance and initial azimuth from (lat1, lon1) to (lat2, lon2), degrees.
GreatCircle greatCircle(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg);

// The point reached by a tangent-plane step of distanceKm from (lat1, lon1) towards azimuthDeg, dropped
// onto the ellipsoid a = 6378.136 km, b = 6356.751 km; its longitude within -180..180.
LatLon destinationPoint(double lat1Deg, double lon1Deg, double azimuthDeg, double distanceKm);

} // namespace nephow::geo
