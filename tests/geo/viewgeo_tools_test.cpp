// The sun and satellite geometry against outside libraries and tools on seeded random samples: ephem and
// pyorbital (through tests/geo/viewgeo_reference.py, run by Debian's python3) and a PROJ topocentric
// pipeline. A missing tool fails the test.
#include "geo/ViewingGeometry.h"
#include "platform/Numeric.h"
#include "support/OutsideTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace nephow::geo {
namespace {

constexpr double kAuKm = 149597870.7;
constexpr double kTrueDeg = 180.0 / 3.14159265358979323846;

// ephem and pyorbital through Debian's python3.
std::vector<std::vector<double>> reference(const std::vector<std::string>& lines) {
    return nephow::testing::toolNumberRows(
        "/usr/bin/python3", {std::string(NEPHOW_SOURCE_DIR) + "/tests/geo/viewgeo_reference.py"}, lines);
}

std::string fmt(const char* f, double a, double b, double c = 0, double d = 0, double e = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c, d, e);
    return buf;
}

// Difference of two azimuths in degrees, across north.
double azimuthGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

struct SunSample {
    UtcTime t;
    double lat, lon;
};

std::vector<SunSample> sunSamples(int n) {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> year(1990, 2040), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
        second(0, 59), ms(0, 999);
    std::uniform_real_distribution<double> z(-1, 1), lon(-180, 180);
    std::vector<SunSample> out;
    for (int i = 0; i < n; ++i) {
        SunSample s;
        s.t = {year(rng), month(rng), day(rng), hour(rng), minute(rng), second(rng), ms(rng)};
        s.lat = std::asin(z(rng)) * kTrueDeg; // uniform over the sphere, poles included
        s.lon = lon(rng);
        out.push_back(s);
    }
    return out;
}

std::string timeWords(const UtcTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  t.millisecond);
    return buf;
}

// Sun zenith and azimuth within 0.01 degrees of ephem (no refraction), the azimuth where the sun is
// away from the zenith; the earth-sun distance within 3e-4 AU.
TEST(ViewingGeometryTools, SunAgainstEphem) {
    const std::vector<SunSample> samples = sunSamples(400);
    std::vector<std::string> lines;
    for (const SunSample& s : samples)
        lines.push_back("sun " + timeWords(s.t) + fmt(" %.9f %.9f", s.lat, s.lon));
    const auto rows = reference(lines);
    ASSERT_EQ(rows.size(), samples.size()) << "python3-ephem or pyorbital missing?";
    double worstZenith = 0, worstAzimuth = 0, worstDistance = 0;
    int azimuthsCompared = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SunSample& s = samples[i];
        ASSERT_EQ(rows[i].size(), 3u);
        const ViewingGeometry g = viewingGeometry({}, s.t, s.lat, s.lon, 0);
        const double zenith = radToDeg(g.sunZenith), azimuth = radToDeg(g.sunAzimuth);
        SCOPED_TRACE(lines[i]);
        EXPECT_NEAR(zenith, rows[i][0], 0.01);
        worstZenith = std::max(worstZenith, std::fabs(zenith - rows[i][0]));
        // Near the zenith and the nadir a small shift of the sun turns its azimuth far.
        if (std::sin(rows[i][0] / kTrueDeg) > 0.35 && std::fabs(s.lat) < 89.9) {
            EXPECT_LE(azimuthGap(azimuth, rows[i][1]), 0.01);
            worstAzimuth = std::max(worstAzimuth, azimuthGap(azimuth, rows[i][1]));
            ++azimuthsCompared;
        }
        EXPECT_NEAR(g.sunDistance / kAuKm, rows[i][2], 3e-4);
        worstDistance = std::max(worstDistance, std::fabs(g.sunDistance / kAuKm - rows[i][2]));
    }
    EXPECT_GT(azimuthsCompared, 250);
    RecordProperty("worst_zenith_deg", std::to_string(worstZenith));
    RecordProperty("worst_azimuth_deg", std::to_string(worstAzimuth));
    RecordProperty("worst_distance_au", std::to_string(worstDistance));
}

// The same sample against pyorbital's own, shorter solar series, which is itself good to about 0.02
// degrees: a coarser check by a second, independent implementation.
TEST(ViewingGeometryTools, SunAgainstPyorbital) {
    const std::vector<SunSample> samples = sunSamples(400);
    std::vector<std::string> lines;
    for (const SunSample& s : samples)
        lines.push_back("pysun " + timeWords(s.t) + fmt(" %.9f %.9f", s.lat, s.lon));
    const auto rows = reference(lines);
    ASSERT_EQ(rows.size(), samples.size()) << "python3-pyorbital missing?";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u);
        const SunSample& s = samples[i];
        const ViewingGeometry g = viewingGeometry({}, s.t, s.lat, s.lon, 0);
        SCOPED_TRACE(lines[i]);
        EXPECT_NEAR(radToDeg(g.sunZenith), rows[i][0], 0.03);
        if (std::sin(rows[i][0] / kTrueDeg) > 0.35 && std::fabs(s.lat) < 89.9) {
            EXPECT_LE(azimuthGap(radToDeg(g.sunAzimuth), rows[i][1]), 0.03 / std::sin(rows[i][0] / kTrueDeg));
        }
    }
}

struct SatSample {
    SatellitePosition sat;
    double lat, lon;
};

// Satellites on and off the equator, geostationary and lower; ground points over the whole globe.
std::vector<SatSample> satSamples(int n, bool geostationary) {
    std::mt19937 rng(geostationary ? 4242 : 1357);
    std::uniform_real_distribution<double> satLat(-20, 20), anyLon(-180, 180), alt(500, 40000), z(-1, 1);
    std::vector<SatSample> out;
    for (int i = 0; i < n; ++i) {
        SatSample s;
        s.sat.latitude = geostationary || i % 2 == 0 ? 0.0 : satLat(rng);
        s.sat.longitude = anyLon(rng);
        s.sat.altitude = geostationary ? 35786.0 : alt(rng);
        s.lat = std::asin(z(rng)) * kTrueDeg;
        s.lon = anyLon(rng);
        if (geostationary) { // pyorbital's look angles: ground points that see the satellite
            s.lat *= 0.8;
            s.lon = s.sat.longitude + 70 * (s.lon / 180);
        }
        out.push_back(s);
    }
    return out;
}

// Where the geometry puts an angle given in degrees: it converts with the five-digit pi, so the outside
// tools are given the same angles, and its radians come back in degrees with the same pi.
double asConverted(double deg) {
    return deg * kPi / 3.14159265358979323846;
}

struct SatelliteCheck {
    double zenithDeg, azimuthDeg, distanceKm; // from the outside tool; distance < 0: not given
};

// Our angles in the system's degrees within 2e-4 of the tool's; the zenith in true degrees agrees within
// trueZenithTol (the geometry itself, without the output conversion). The azimuth is compared where it is
// defined (away from the zenith and nadir); a western azimuth is a full turn of 2 x 3.14159 less the
// angle, so it only agrees in the system's degrees.
void expectSatelliteAgrees(const SatSample& s, const SatelliteCheck& want, double trueZenithTol) {
    const ViewingGeometry g = viewingGeometry(s.sat, {2026, 12, 12, 3, 0, 0, 0}, s.lat, s.lon, 0);
    EXPECT_NEAR(radToDeg(g.satelliteZenith), want.zenithDeg, 2e-4);
    EXPECT_NEAR(g.satelliteZenith * kTrueDeg, want.zenithDeg, trueZenithTol);
    if (want.distanceKm >= 0) {
        EXPECT_NEAR(g.satelliteDistance, want.distanceKm, 1e-5);
    }
    if (s.sat.latitude == 0 && std::sin(want.zenithDeg / kTrueDeg) > 0.02) {
        EXPECT_LE(azimuthGap(radToDeg(g.satelliteAzimuth), want.azimuthDeg), 2e-4);
    }
}

// Satellite zenith, azimuth and distance from the topocentric east/north/up of the satellite's
// earth-centred position in PROJ. The azimuth reference is the sub-satellite meridian, which is the
// local north for a satellite over the equator: azimuths are compared there.
TEST(ViewingGeometryTools, SatelliteAgainstProjTopocentric) {
    const std::vector<SatSample> samples = satSamples(300, false);
    std::vector<std::string> commands;
    for (const SatSample& s : samples)
        commands.push_back(fmt("echo '%.12f %.12f %.6f' | ", asConverted(s.sat.longitude),
                               asConverted(s.sat.latitude), s.sat.altitude * 1000) +
                           "cct -d 6 +proj=pipeline +step +proj=cart +a=6378136 +es=0.006694385 "
                           "+step +proj=topocentric +a=6378136 +es=0.006694385 " +
                           fmt("+lon_0=%.12f +lat_0=%.12f +h_0=0", asConverted(s.lon), asConverted(s.lat)));
    const auto rows = nephow::testing::toolNumberRows("sh", {"-e"}, commands);
    ASSERT_EQ(rows.size(), samples.size()) << "PROJ's cct missing?";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_GE(rows[i].size(), 3u);
        const double e = rows[i][0], n = rows[i][1], u = rows[i][2];
        const SatelliteCheck want{std::atan2(std::hypot(e, n), u) * kTrueDeg,
                                  std::fmod(std::atan2(e, n) * kTrueDeg + 360, 360),
                                  std::sqrt(e * e + n * n + u * u) / 1000};
        SCOPED_TRACE(commands[i]);
        expectSatelliteAgrees(samples[i], want, 1e-7); // the same ellipsoid
    }
}

// A geostationary satellite's look angles as pyorbital gives them.
TEST(ViewingGeometryTools, GeostationaryAgainstPyorbital) {
    const std::vector<SatSample> samples = satSamples(300, true);
    std::vector<std::string> lines;
    for (const SatSample& s : samples)
        lines.push_back(fmt("look %.12f %.12f %.6f %.12f %.12f", asConverted(s.sat.latitude),
                            asConverted(s.sat.longitude), s.sat.altitude, asConverted(s.lat),
                            asConverted(s.lon)));
    const auto rows = reference(lines);
    ASSERT_EQ(rows.size(), samples.size()) << "python3-pyorbital missing?";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u);
        SCOPED_TRACE(lines[i]);
        expectSatelliteAgrees(samples[i], {rows[i][0], rows[i][1], -1}, 1e-5); // its own ellipsoid
    }
}

} // namespace
} // namespace nephow::geo
