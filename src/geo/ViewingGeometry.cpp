#include "geo/ViewingGeometry.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace nephow::geo {
namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec operator-(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec& a) {
    return std::sqrt(dot(a, a));
}

constexpr double kTiny = 1e-8;

// A vector too short to have a direction becomes the zero vector.
Vec unit(const Vec& a) {
    const double n = length(a);
    if (n < kTiny) return {};
    return {a.x / n, a.y / n, a.z / n};
}

// Rounding can put a cosine just outside [-1, 1]; acos would then give NaN.
double clampedAcos(double c) {
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// Angle between two vectors; 0 when either has no direction.
double angleBetween(const Vec& u, const Vec& v) {
    const double n = length(u) * length(v);
    if (n < kTiny) return 0;
    return clampedAcos(dot(u, v) / n);
}

// Clockwise angle of u about the vertical up, measured from the reference direction r.
double azimuthAbout(const Vec& u, const Vec& up, const Vec& r) {
    const Vec a = unit(cross(r, up));
    const Vec b = unit(cross(u, up));
    const double l = angleBetween(a, b);
    const Vec c = unit(cross(a, b));
    return dot(up, c) > 0 ? 2 * kPi - l : l;
}

// Unit vector of a latitude and longitude (radians) on the sphere.
Vec direction(double phi, double lam) {
    return {std::cos(lam) * std::cos(phi), std::sin(lam) * std::cos(phi), std::sin(phi)};
}

// Earth-centred position of a point on the ellipsoid at height hKm, N at latitude phiForN.
Vec earthCentred(double phi, double lam, double hKm, double phiForN) {
    const double s = std::sin(phiForN);
    const double n = kEarthEquatorialRadiusKm / std::sqrt(1 - kEarthEccentricity2 * s * s);
    return {(n + hKm) * std::cos(phi) * std::cos(lam), (n + hKm) * std::cos(phi) * std::sin(lam),
            (n * kEarthOneMinusE2 + hKm) * std::sin(phi)};
}

// The series arguments reach tens of thousands of degrees; taken to one turn first, the five-digit pi's
// error stays that of an angle below 360 degrees instead of growing with the time from the epoch.
double turnToRad(double deg) {
    return degToRad(std::fmod(deg, 360.0));
}
double cosDeg(double deg) {
    return std::cos(turnToRad(deg));
}
double sinDeg(double deg) {
    return std::sin(turnToRad(deg));
}

} // namespace

double modifiedJulianDate(const UtcTime& t) {
    double y = t.year;
    double m = t.month;
    if (t.month <= 2) {
        y -= 1;
        m += 12;
    }
    double bc = 0;
    if (y + (m - 1) / 12.0 + t.day / 365.25 >= 1582.78) {
        const double a = std::floor(y / 100);
        bc = 2 - a + std::floor(a / 4);
    }
    const double dayFraction =
        (t.hour + (t.minute + (t.second + t.millisecond / 1000.0) / 60.0) / 60.0) / 24.0;
    return bc + std::floor(365.25 * y) + std::floor(30.6001 * (m + 1)) - 679006 + t.day + dayFraction;
}

double sunDistance(double mjd) {
    double g = 0.98560027 * mjd + 315.253;
    if (g > 360)
        g = std::fmod(
            g, 360.0); // as taking 360 off while above 360, without a loop that a far date would make endless
    return (1.00014 - 0.01672 * cosDeg(g) - 0.00014 * cosDeg(2 * g)) * kEarthSunMeanDistanceKm;
}

SunEphemeris sunEphemeris(double mjd) {
    const double jd = mjd + 2400000.5;
    const double t0 = (jd - 2415020) / 36525;
    const double dT = 24.349 + 72.318 * t0 + 29.95 * t0 * t0; // seconds
    const double T = (jd + dT / 86400 - 2451545) / 36525;

    const double ls =
        280.4659 + 36000.7695 * T + (1.9147 - 0.0048 * T) * cosDeg(35999.05 * T + 267.52) +
        0.0200 * cosDeg(71998.1 * T + 265.1) + 0.0020 * cosDeg(32964 * T + 158) +
        0.0018 * cosDeg(19 * T + 159) + 0.0018 * cosDeg(445267 * T + 208) + 0.0015 * cosDeg(45038 * T + 254) +
        0.0013 * cosDeg(22519 * T + 352) + 0.0007 * cosDeg(65929 * T + 45) + 0.0007 * cosDeg(3035 * T + 110) +
        0.0007 * cosDeg(9038 * T + 64) + 0.0006 * cosDeg(33718 * T + 316) + 0.0005 * cosDeg(155 * T + 118) +
        0.0005 * cosDeg(2281 * T + 221) + 0.0004 * cosDeg(29930 * T + 48) + 0.0004 * cosDeg(31557 * T + 161);

    const double om = 125.04 - 1934.1361 * T;
    const double a2 = 72001.539 * T + 200.93;
    const double dpsi = -0.00478 * sinDeg(om) + 0.00037 * sinDeg(a2);
    const double deps = 0.00256 * cosDeg(om) + 0.00016 * sinDeg(a2);
    const double beta = deps * sinDeg(ls);

    const double q = cosDeg(35999.05 * T + 177.53);
    const double rv = 1.00014 + 0.016706 * q - 0.000042 * q + 0.000139 * cosDeg(71998 * T + 175) +
                      0.000031 * cosDeg(445267 * T + 298) + 0.000016 * cosDeg(32964 * T + 68) +
                      0.000016 * cosDeg(45038 * T + 164) + 0.000005 * cosDeg(22519 * T + 233) +
                      0.000005 * cosDeg(33718 * T + 226);

    const double lApp = ls - 0.005693 / rv + dpsi;
    const double eps = 23.43929 - 0.013004 * T + deps;

    const double sinL = sinDeg(lApp), cosL = cosDeg(lApp);
    const double sinB = sinDeg(beta), cosB = cosDeg(beta);
    const double sinE = sinDeg(eps), cosE = cosDeg(eps);
    const double sinDec = std::clamp(sinE * sinL * cosB + sinB * cosE, -1.0, 1.0);
    const double ra = std::atan2(sinL * cosB * cosE - sinB * sinE, cosL * cosB);
    const double dec = std::asin(sinDec);

    double th = 2400.0513369 * T;
    if (th >= 24 || th <= -24) th = std::fmod(th, 24.0); // into (-24, 24) as the stepwise reduction does
    const double ut = (mjd - std::floor(mjd)) * 24;
    const double ts = 6.697375 + th + 0.0000259 * T * T + ut + dpsi * cosE * 24 / 360;

    SunEphemeris e;
    e.sinDeclination = sinDec;
    e.cosDeclination = std::cos(dec);
    e.rightAscension = ra;
    e.siderealHours = ts;
    return e;
}

SunVector sunDirection(const SunEphemeris& e, double latitudeDeg, double longitudeDeg) {
    const double h = turnToRad(longitudeDeg + 15 * e.siderealHours) - e.rightAscension;
    const double phi = degToRad(latitudeDeg);
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), cosH = std::cos(h);
    SunVector g;
    g.north = e.sinDeclination * cosPhi - e.cosDeclination * sinPhi * cosH;
    g.east = -e.cosDeclination * std::sin(h);
    g.up = e.cosDeclination * cosPhi * cosH + sinPhi * e.sinDeclination;
    return g;
}

SunVector sunDirection(double mjd, double latitudeDeg, double longitudeDeg) {
    return sunDirection(sunEphemeris(mjd), latitudeDeg, longitudeDeg);
}

ViewingGeometry viewingGeometry(const SatellitePosition& sat, const UtcTime& t, double latitudeDeg,
                                double longitudeDeg, double heightKm) {
    ViewingGeometry out{};
    const double phi = degToRad(latitudeDeg);
    const double lam = degToRad(longitudeDeg);
    const Vec p = earthCentred(phi, lam, heightKm, phi);
    const Vec up = direction(phi, lam);

    const double satPhi = degToRad(sat.latitude);
    const double satLam = degToRad(sat.longitude);
    const Vec s = earthCentred(satPhi, satLam, sat.altitude, satPhi);
    const Vec d = s - p;
    const Vec u = unit(d);

    // Northward along the sub-satellite meridian (at the pole of the earth for a satellite over the
    // equator), in closed form: built from the angles 90 - SatLat with the five-digit pi it would lean off
    // the pole and turn every azimuth at high latitudes.
    const Vec r{-std::cos(satLam) * std::sin(satPhi), -std::sin(satLam) * std::sin(satPhi), std::cos(satPhi)};

    out.satelliteZenith = angleBetween(u, up);
    out.satelliteAzimuth = azimuthAbout(u, up, r);
    out.satelliteDistance = length(d);

    const double mjd = modifiedJulianDate(t);
    out.sunDistance = sunDistance(mjd);

    const SunVector g = sunDirection(mjd, latitudeDeg, longitudeDeg);
    out.sunZenith = clampedAcos(g.up);
    out.sunAzimuth = std::atan2(g.east, g.north);
    if (out.sunAzimuth < 0) out.sunAzimuth += 2 * kPi;

    if (sat.sunGlint) {
        const double zs = out.satelliteZenith, as = out.satelliteAzimuth;
        const double z0 = out.sunZenith, a0 = out.sunAzimuth;
        const Vec v{std::sin(zs) * std::sin(as), std::sin(zs) * std::cos(as), std::cos(zs)};
        const Vec specular{-std::sin(a0) * std::sin(z0), -std::cos(a0) * std::sin(z0), std::cos(z0)};
        out.glint = angleBetween(v, specular);
    }
    return out;
}

double satelliteCosZenith(const SatellitePosition& sat, double latitudeDeg, double longitudeDeg,
                          double heightKm) {
    const double phi = degToRad(latitudeDeg);
    const double lam = degToRad(longitudeDeg);
    const double s = std::sin(phi);
    const double n = kEarthEquatorialRadiusKm / std::sqrt(1 - kEarthEccentricity2 * s * s);
    const Vec p = earthCentred(phi, lam, heightKm, phi);
    const double satPhi = degToRad(sat.latitude);
    const double satLam = degToRad(sat.longitude);
    const Vec sv{(sat.altitude + n) * std::cos(satPhi) * std::cos(satLam),
                 (sat.altitude + n) * std::cos(satPhi) * std::sin(satLam),
                 (sat.altitude + n * kEarthOneMinusE2) * std::sin(satPhi)};
    const Vec d = sv - p;
    const double len = length(d);
    if (len < kTiny) return 1; // the satellite at the ground point: zenith angle 0
    return std::clamp(dot(d, direction(phi, lam)) / len, -1.0, 1.0);
}

} // namespace nephow::geo
