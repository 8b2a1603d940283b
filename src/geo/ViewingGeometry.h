// Where the satellite and the sun stand in a ground point's sky: zenith and azimuth angles, the sun-glint
// angle and the distances. Pure functions of their arguments; the visible-channel correction calls them
// from worker threads. For finite arguments no NaN ever leaves them: every cosine is limited to [-1, 1]
// before acos, so rounding past 1 (or past -1 looking through the earth) gives 0 (or pi).
#pragma once

namespace nephow::geo {

// The sub-satellite point and height ("MSR_SETUP").
struct SatellitePosition {
    double latitude = 0;      // degrees
    double longitude = 140.0; // degrees
    double altitude = 35793;  // km above the ellipsoid
    bool sunGlint = false;    // compute the sun-glint angle
};

// A time in UTC; year with its century (e.g. 2026).
struct UtcTime {
    int year, month, day, hour, minute, second, millisecond;
};

struct ViewingGeometry {
    double satelliteZenith, satelliteAzimuth, sunZenith, sunAzimuth, glint; // radians, azimuths 0..2 pi
    double satelliteDistance, sunDistance;                                  // km
};

// The sun as a unit vector in the local frame.
struct SunVector {
    double north, east, up;
};

// Earth ellipsoid, km.
inline constexpr double kEarthEquatorialRadiusKm = 6378.136;
inline constexpr double kEarthEccentricity2 = 0.006694385;
inline constexpr double kEarthOneMinusE2 = 0.993305615;
inline constexpr double kEarthSunMeanDistanceKm = 149597870;

double modifiedJulianDate(const UtcTime& t);

// The sun's direction at (latitudeDeg, longitudeDeg) at the modified Julian date mjd (UTC).
SunVector sunDirection(double mjd, double latitudeDeg, double longitudeDeg);

// The part of sunDirection that depends on the time alone: callers that evaluate many points at one
// time (the samples of an image line) compute it once. sunDirection(sunEphemeris(mjd), lat, lon) equals
// sunDirection(mjd, lat, lon) exactly.
struct SunEphemeris {
    double sinDeclination, cosDeclination;
    double rightAscension; // radians
    double siderealHours;  // Greenwich sidereal time plus the hour of day, unreduced
};
SunEphemeris sunEphemeris(double mjd);
SunVector sunDirection(const SunEphemeris& e, double latitudeDeg, double longitudeDeg);

// Earth-sun distance in km.
double sunDistance(double mjd);

// Satellite and sun geometry of the ground point (latitudeDeg, longitudeDeg, heightKm above the
// ellipsoid); glint is 0 unless sat.sunGlint.
ViewingGeometry viewingGeometry(const SatellitePosition& sat, const UtcTime& t, double latitudeDeg,
                                double longitudeDeg, double heightKm);

// Cosine of the satellite zenith angle for the path-length correction of simulated brightness
// temperatures; the ellipsoid's N is taken at the ground latitude for the satellite as well.
double satelliteCosZenith(const SatellitePosition& sat, double latitudeDeg, double longitudeDeg,
                          double heightKm);

} // namespace nephow::geo
