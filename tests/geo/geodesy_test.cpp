// Distance, azimuth and destination point: the fixed cases, the rounding faults near c = +-1 and past the
// pole, and seeded random samples checked against GeographicLib and PROJ.
#include "geo/Geodesy.h"

#include "platform/Numeric.h"
#include "support/OutsideTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::geo;
using nephow::testing::toolNumberRows;

constexpr double kExactPi = 3.14159265358979323846;
// Our degrees are turned into radians with kPi: the true angle of "d degrees" is d * kPi / kExactPi degrees.
double trueDegrees(double ours) {
    return ours * kPi / kExactPi;
}
double oursFromTrue(double trueDeg) {
    return trueDeg * kExactPi / kPi;
}
double radiusKm(double lat1, double lat2) {
    return 6356.751 + 21.385 * (lat1 + lat2) / 180;
}
double azimuthDifference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}
std::string fmt(const char* f, double a, double b, double c = 0, double d = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}

TEST(GreatCircle, FixedCases) {
    struct Case {
        double lat1, lon1, lat2, lon2;
        double km, azimuth;
        bool computed;
    };
    const double pi = kPi;
    const Case cases[] = {
        {35, 140, 35, 140, 0, 0, false},                               // identical
        {0, 0, 0, 10, 1109.45, 90, true},                              // the example along the equator
        {0, 10, 0, 0, 1109.45, 270, true},                             // westward
        {10, 20, 30, 20, radiusKm(10, 30) * 20 * pi / 180, 0, true},   // due north
        {30, 20, 10, 20, radiusKm(10, 30) * 20 * pi / 180, 180, true}, // due south
        {0, 0, 0, 180, pi * 6356.751, 0, true},                        // antipodes: c at -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt("%g %g -> %g %g", c.lat1, c.lon1, c.lat2, c.lon2));
        const GreatCircle g = greatCircle(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(g.computed, c.computed);
        EXPECT_NEAR(g.distanceKm, c.km, 0.01);
        if (c.lat2 != -c.lat1 || std::fabs(c.lon2 - c.lon1) != 180) { // antipodes have no azimuth
            EXPECT_NEAR(g.azimuthDeg, c.azimuth, 1e-3);
        }
        EXPECT_TRUE(std::isfinite(g.azimuthDeg));
    }
}

TEST(GreatCircle, NearlyIdenticalPointsGiveZeroNeverNegativeOrNaN) {
    // Separations from 1e-9° to 1e-4° (0.1 mm to 11 m) in every direction and latitude: c rounds to 1 or
    // just past it, and the short half-turn would make the angle negative.
    for (double lat : {-89.0, -45.0, 0.0, 35.0, 60.0, 89.9}) {
        for (double step = 1e-9; step <= 1e-4; step *= 10) {
            for (const auto& [dlat, dlon] :
                 {std::pair{step, 0.0}, {0.0, step}, {-step, step}, {step, -step}}) {
                SCOPED_TRACE(fmt("lat %g step %g (%g, %g)", lat, step, dlat, dlon));
                const GreatCircle g = greatCircle(lat, 140, lat + dlat, 140 + dlon);
                ASSERT_TRUE(std::isfinite(g.distanceKm));
                ASSERT_TRUE(std::isfinite(g.azimuthDeg));
                EXPECT_GE(g.distanceKm, 0);
                EXPECT_LT(g.distanceKm, 0.02); // at most the true separation (11 m here)
                EXPECT_GE(g.azimuthDeg, 0);
                EXPECT_LE(g.azimuthDeg, 360);
            }
        }
    }
    // Antipodes, where c reaches -1 or rounds just past it: half a turn, less the half-turn's 8 m shortfall.
    for (double lat : {0.0, 12.5, 45.0, 77.7, 90.0}) {
        const GreatCircle g = greatCircle(lat, 30, -lat, -150);
        EXPECT_TRUE(g.computed);
        EXPECT_NEAR(g.distanceKm, kPi * 6356.751, 0.01) << lat;
        EXPECT_TRUE(std::isfinite(g.azimuthDeg)) << lat;
    }
}

TEST(GreatCircle, MatchesGeodesicsOnTheUnitSphere) {
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> lat(-89.0, 89.0), lon(-180.0, 180.0);
    struct P {
        double lat1, lon1, lat2, lon2;
    };
    std::vector<P> points;
    std::vector<std::string> lines;
    while (points.size() < 400) {
        const P p{lat(rng), lon(rng), lat(rng), lon(rng)};
        points.push_back(p);
        lines.push_back(fmt("%.12f %.12f %.12f %.12f", trueDegrees(p.lat1), trueDegrees(p.lon1),
                            trueDegrees(p.lat2), trueDegrees(p.lon2)));
    }
    const auto rows = toolNumberRows("GeodSolve", {"-i", "-e", "1", "0", "-p", "12"}, lines);
    ASSERT_EQ(rows.size(), points.size()) << "GeodSolve (GeographicLib) missing or failed";
    int compared = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const P& p = points[k];
        ASSERT_EQ(rows[k].size(), 3u);
        const double angle = rows[k][2]; // s12 on the unit sphere: the central angle in radians
        const GreatCircle g = greatCircle(p.lat1, p.lon1, p.lat2, p.lon2);
        SCOPED_TRACE(fmt("%.6f %.6f -> %.6f %.6f", p.lat1, p.lon1, p.lat2, p.lon2));
        ASSERT_TRUE(g.computed);
        EXPECT_NEAR(g.distanceKm / radiusKm(p.lat1, p.lat2), angle, 1e-5);
        // The azimuth is ill-conditioned next to antipodes.
        if (angle < kExactPi - 0.05) {
            EXPECT_LE(azimuthDifference(g.azimuthDeg, rows[k][0]), 1e-3);
            ++compared;
        }
    }
    EXPECT_GT(compared, 350);
}

// The Cartesian point of the tangent-plane step, built on PROJ's geocentric conversion of the start.
struct Step {
    double lat, lon, azimuth, km;
};
std::vector<std::vector<double>> tangentStepTargets(const std::vector<Step>& steps) {
    std::vector<std::string> in;
    for (const Step& s : steps)
        in.push_back(fmt("%.12f %.12f 0 0", trueDegrees(s.lon), trueDegrees(s.lat)));
    const auto starts = toolNumberRows("cct", {"+proj=cart", "+a=6378136", "+b=6356751"}, in);
    if (starts.size() != steps.size()) return {};
    std::vector<std::string> targets;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        const double phi = s.lat * kPi / 180, lam = s.lon * kPi / 180, al = s.azimuth * kPi / 180;
        const double m = s.km * 1000;
        const double e[3] = {-std::sin(lam), std::cos(lam), 0};
        const double n[3] = {-std::sin(phi) * std::cos(lam), -std::sin(phi) * std::sin(lam), std::cos(phi)};
        double q[3];
        for (int i = 0; i < 3; ++i)
            q[i] = starts[k][static_cast<std::size_t>(i)] + m * (std::sin(al) * e[i] + std::cos(al) * n[i]);
        char buf[200];
        std::snprintf(buf, sizeof buf, "%.6f %.6f %.6f 0", q[0], q[1], q[2]);
        targets.push_back(buf);
    }
    return toolNumberRows("cct", {"-I", "+proj=cart", "+a=6378136", "+b=6356751"}, targets); // lon lat h
}

TEST(DestinationPoint, LatitudeIterationMatchesGeodeticLatitudeOfTheStep) {
    std::mt19937 rng(4121);
    std::uniform_real_distribution<double> lat(-85.0, 85.0), lon(-180.0, 180.0), az(0.0, 360.0),
        km(1.0, 1500.0);
    std::vector<Step> steps;
    for (int k = 0; k < 300; ++k)
        steps.push_back({lat(rng), lon(rng), az(rng), km(rng)});
    const std::size_t randomSteps = steps.size();
    // Steps that pass over a pole: the iteration starts clamped at the pole, and its five fixed steps shrink
    // the error by h / (M + h) each (Q lies h = s^2 / 2R above the ellipsoid): 1e-5 degrees at 2500 km.
    steps.push_back({60, 140, 0, 2000});
    steps.push_back({80, 10, 0, 600});
    steps.push_back({80, -100, 20, 1500});
    steps.push_back({-70, 0, 180, 2500});
    steps.push_back({89.9, 0, 0, 50});
    const auto rows = tangentStepTargets(steps);
    ASSERT_EQ(rows.size(), steps.size()) << "cct (PROJ) missing or failed";
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        SCOPED_TRACE(fmt("from %.5f %.5f az %.3f %.3f km", s.lat, s.lon, s.azimuth, s.km));
        const LatLon d = destinationPoint(s.lat, s.lon, s.azimuth, s.km);
        ASSERT_TRUE(std::isfinite(d.latitude));
        ASSERT_TRUE(std::isfinite(d.longitude));
        const double tolerance = k < randomSteps ? 1e-7 : 1e-5;
        EXPECT_NEAR(d.latitude, oursFromTrue(rows[k][1]), tolerance);
        EXPECT_LE(azimuthDifference(d.longitude, oursFromTrue(rows[k][0])), 1e-7);
        EXPECT_GE(d.longitude, -180.0 * kExactPi / kPi);
        EXPECT_LE(d.longitude, 180.0 * kExactPi / kPi);
    }
}

TEST(DestinationPoint, ReachesTheGeodesicDistanceLessTheTangentPlaneShortfall) {
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0), az(0.0, 360.0),
        km(1.0, 1500.0);
    std::vector<Step> steps;
    std::vector<std::string> lines;
    for (int k = 0; k < 300; ++k) {
        const Step s{lat(rng), lon(rng), az(rng), km(rng)};
        const LatLon d = destinationPoint(s.lat, s.lon, s.azimuth, s.km);
        steps.push_back(s);
        lines.push_back(fmt("%.12f %.12f %.12f %.12f", trueDegrees(s.lat), trueDegrees(s.lon),
                            trueDegrees(d.latitude), trueDegrees(d.longitude)));
    }
    const auto rows = toolNumberRows(
        "GeodSolve", {"-i", "-e", "6378136", fmt("%.17g", 21385.0 / 6378136.0, 0), "-p", "6"}, lines);
    ASSERT_EQ(rows.size(), steps.size()) << "GeodSolve (GeographicLib) missing or failed";
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        SCOPED_TRACE(fmt("from %.5f %.5f az %.3f %.3f km", s.lat, s.lon, s.azimuth, s.km));
        const double reachedKm = rows[k][2] / 1000;
        // A tangent step of s dropped onto a sphere of radius R covers R atan(s / R) = s - s^3/(3R^2) + ...;
        // the ellipsoid's radii of curvature lie between b^2/a and a^2/b.
        const double shortfallMin = s.km - 6399.59 * std::atan(s.km / 6399.59);
        const double shortfallMax = s.km - 6335.44 * std::atan(s.km / 6335.44);
        EXPECT_GE(s.km - reachedKm, shortfallMin * 0.98 - 1e-4);
        EXPECT_LE(s.km - reachedKm, shortfallMax * 1.02 + 1e-4);
        // The azimuth held: the path is the normal section, within a fraction of a degree of the geodesic.
        EXPECT_LE(azimuthDifference(rows[k][0], trueDegrees(s.azimuth)), 0.05);
    }
}

} // namespace
