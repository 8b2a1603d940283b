#include "geo/ViewingGeometry.h"
#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nephow::geo {
namespace {

constexpr double kTurnDeg = 360.0;
const UtcTime kNoon2026{2026, 12, 12, 3, 0, 0, 0};

double deg(double rad) {
    return radToDeg(rad);
}

// Sub-satellite point, the compass points around it and degenerate placements.
TEST(ViewingGeometry, SatelliteEdgeCases) {
    struct Case {
        const char* name;
        SatellitePosition sat;
        double lat, lon;
        double zenithDeg, azimuthDeg, distanceKm; // NaN: not checked
    };
    const double any = std::nan("");
    const SatellitePosition dflt{};
    const Case cases[] = {
        {"sub-satellite point", dflt, 0, 140, 0, 0, 35793},
        {"due north sees it south", dflt, 30, 140, any, 180, any},
        {"due south sees it north", dflt, -30, 140, any, 0, any},
        {"due east sees it west", dflt, 0, 150, any, 270, any},
        {"due west sees it east", dflt, 0, 130, any, 90, any},
        {"north of a northern sub-point", {10, 140, 35793, false}, 40, 140, any, 180, any},
        {"south of a southern sub-point", {-10, 140, 35793, false}, -40, 140, any, 0, any},
        {"north of a southern sub-point", {-10, 140, 35793, false}, 20, 140, any, 180, any},
        {"satellite on the ground point", {0, 140, 0, false}, 0, 140, 0, 0, 0},
        {"antipode: straight down", dflt, 0, -40, 180, any, 35793 + 2 * 6378.136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewingGeometry g = viewingGeometry(c.sat, kNoon2026, c.lat, c.lon, 0);
        for (double v : {g.satelliteZenith, g.satelliteAzimuth, g.satelliteDistance})
            ASSERT_TRUE(std::isfinite(v));
        if (!std::isnan(c.zenithDeg)) {
            EXPECT_NEAR(deg(g.satelliteZenith), c.zenithDeg, 1e-3);
        }
        if (!std::isnan(c.distanceKm)) {
            EXPECT_NEAR(g.satelliteDistance, c.distanceKm, 1e-6);
        }
        // A turn is 2 x 3.14159 here, so an azimuth of 0 may come out as a full turn.
        if (!std::isnan(c.azimuthDeg)) {
            const double az = std::fmod(deg(g.satelliteAzimuth) + 1e-3, kTurnDeg) - 1e-3;
            EXPECT_NEAR(az, c.azimuthDeg, 1e-3);
        }
        EXPECT_GE(g.satelliteAzimuth, 0);
        EXPECT_LE(g.satelliteAzimuth, 2 * kPi);
    }
}

// The zenith cosine shares the zenith of the full geometry where N is the same at both latitudes, and
// differs slightly (N taken at the ground) elsewhere.
TEST(ViewingGeometry, SatelliteCosZenith) {
    const SatellitePosition dflt{};
    EXPECT_DOUBLE_EQ(satelliteCosZenith(dflt, 0, 140, 0), 1.0);
    EXPECT_DOUBLE_EQ(satelliteCosZenith({0, 140, 0, false}, 0, 140, 0), 1.0); // degenerate: zenith 0
    for (double lon : {100.0, 125.0, 160.0, 200.0}) {
        const ViewingGeometry g = viewingGeometry(dflt, kNoon2026, 0, lon, 0);
        EXPECT_NEAR(satelliteCosZenith(dflt, 0, lon, 0), std::cos(g.satelliteZenith), 1e-12) << lon;
    }
    const double full = std::cos(viewingGeometry(dflt, kNoon2026, 50, 140, 0).satelliteZenith);
    const double ground = satelliteCosZenith(dflt, 50, 140, 0);
    EXPECT_NEAR(ground, full, 1e-3);
    EXPECT_NE(ground, full);
    // A raised point away from the sub-satellite point sees the satellite lower (parallax).
    EXPECT_LT(satelliteCosZenith(dflt, 50, 140, 10), ground);
    EXPECT_GT(satelliteCosZenith(dflt, 50, 140, 10), ground - 1e-3);
    EXPECT_LT(satelliteCosZenith(dflt, 0, -40, 0), -0.999999); // through the earth
}

// Sub-satellite points all round the equator and in both hemispheres: rounding puts the cosine of a zero
// angle just above 1 at some of them; the angle must still be a number.
TEST(ViewingGeometry, NoNaNAtTheSubSatellitePoint) {
    for (int i = -180; i <= 180; ++i) {
        for (double satLat : {0.0, 0.7 * i / 4.0}) {
            const SatellitePosition sat{satLat, i + 0.37, 35793 + 0.5 * i, true};
            const ViewingGeometry g = viewingGeometry(sat, kNoon2026, sat.latitude, sat.longitude, 0);
            ASSERT_TRUE(std::isfinite(g.satelliteZenith)) << i;
            EXPECT_LT(g.satelliteZenith, 1e-6) << i;
            ASSERT_TRUE(std::isfinite(g.glint)) << i;
            const double c = satelliteCosZenith(sat, sat.latitude, sat.longitude, 0);
            ASSERT_LE(c, 1.0) << i;
        }
    }
}

// Near the point where the sun stands overhead the local vertical component of its direction rounds
// to just above 1 at some points; the zenith angle must stay a number, and 0 there.
TEST(ViewingGeometry, NoNaNUnderTheSun) {
    for (const UtcTime& t :
         {kNoon2026, UtcTime{1995, 6, 21, 12, 0, 0, 0}, UtcTime{2033, 3, 20, 7, 30, 0, 0}}) {
        const double mjd = modifiedJulianDate(t);
        // Climb to the sub-solar point on a shrinking grid.
        double lat = 0, lon = 0, step = 10;
        for (int round = 0; round < 60; ++round) {
            double bestLat = lat, bestLon = lon, best = sunDirection(mjd, lat, lon).up;
            for (int dy = -10; dy <= 10; ++dy)
                for (int dx = -10; dx <= 10; ++dx) {
                    const double u = sunDirection(mjd, lat + dy * step, lon + dx * step).up;
                    if (u > best) best = u, bestLat = lat + dy * step, bestLon = lon + dx * step;
                }
            lat = bestLat, lon = bestLon, step /= 3;
        }
        int atOne = 0;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx) {
                const ViewingGeometry g =
                    viewingGeometry({0, 140, 35793, true}, t, lat + dy * 1e-9, lon + dx * 1e-9, 0);
                ASSERT_TRUE(std::isfinite(g.sunZenith));
                ASSERT_TRUE(std::isfinite(g.sunAzimuth));
                ASSERT_TRUE(std::isfinite(g.glint));
                EXPECT_LT(g.sunZenith, 1e-6);
                if (sunDirection(mjd, lat + dy * 1e-9, lon + dx * 1e-9).up >= 1.0) ++atOne;
            }
        EXPECT_GT(atOne, 0) << "the grid never reached a vertical component of 1: it tests nothing";
    }
}

// Glint: 0 with the switch off; with it on, the angle between the view and the sun's mirror direction.
TEST(ViewingGeometry, GlintFollowsTheSwitch) {
    const UtcTime t{2026, 12, 12, 3, 0, 0, 0};
    const SatellitePosition off{0, 140, 35793, false};
    const SatellitePosition on{0, 140, 35793, true};
    for (double lat : {-40.0, 0.0, 35.0}) {
        const ViewingGeometry a = viewingGeometry(off, t, lat, 135, 0);
        const ViewingGeometry b = viewingGeometry(on, t, lat, 135, 0);
        EXPECT_EQ(a.glint, 0.0);
        EXPECT_GT(b.glint, 0.0);
        EXPECT_LE(b.glint, kPi + 1e-5);
        EXPECT_EQ(a.sunZenith, b.sunZenith); // the switch changes nothing else
        EXPECT_EQ(a.satelliteZenith, b.satelliteZenith);
    }
    // At the sub-satellite point (view straight up) the glint angle is the sun's zenith angle.
    const ViewingGeometry g = viewingGeometry(on, t, 0, 140, 0);
    EXPECT_NEAR(g.glint, g.sunZenith, 1e-6);
    // Elsewhere it is the spherical distance between the view and the sun's mirror image, which lies
    // opposite the sun in azimuth at the sun's zenith angle.
    for (double lat = -60; lat <= 60; lat += 15)
        for (double lon = 80; lon <= 200; lon += 20) {
            const ViewingGeometry v = viewingGeometry(on, t, lat, lon, 0);
            const double c = std::cos(v.satelliteZenith) * std::cos(v.sunZenith) -
                             std::sin(v.satelliteZenith) * std::sin(v.sunZenith) *
                                 std::cos(v.satelliteAzimuth - v.sunAzimuth);
            EXPECT_NEAR(v.glint, std::acos(c), 1e-9) << lat << " " << lon;
        }
}

// Modified Julian dates against day counts from the 1858-11-17 epoch, the January/February shift and the
// change of calendar in October 1582.
TEST(ViewingGeometry, ModifiedJulianDate) {
    struct Case {
        UtcTime t;
        double mjd;
    };
    const Case cases[] = {
        {{1858, 11, 17, 0, 0, 0, 0}, 0},
        {{2000, 1, 1, 12, 0, 0, 0}, 51544.5},
        {{2024, 2, 29, 18, 0, 0, 0}, 60369.75},
        {{1990, 3, 1, 0, 0, 0, 0}, 47951},
        {{2026, 12, 12, 3, 0, 0, 0}, 61386.125},
        {{2040, 12, 31, 23, 59, 59, 500}, 66519 + (86399.5 / 86400)},
        {{2026, 1, 1, 0, 0, 0, 250}, 61041 + 0.25 / 86400},
        {{1582, 10, 15, 0, 0, 0, 0}, -100840},
        {{1582, 10, 4, 0, 0, 0, 0}, -100841}, // the Julian day before
    };
    for (const Case& c : cases)
        EXPECT_NEAR(modifiedJulianDate(c.t), c.mjd, 1e-9)
            << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour << ":" << c.t.minute;
}

// Earth-sun distance: near its least early in January and its greatest early in July, and the series'
// bounds; the viewing geometry carries the same value.
TEST(ViewingGeometry, SunDistance) {
    constexpr double kAu = 149597870.7;
    const double jan = sunDistance(modifiedJulianDate({2026, 1, 3, 0, 0, 0, 0})) / kAu;
    const double jul = sunDistance(modifiedJulianDate({2026, 7, 4, 0, 0, 0, 0})) / kAu;
    EXPECT_NEAR(jan, 0.98330, 2e-4);
    EXPECT_NEAR(jul, 1.01670, 2e-4);
    for (double mjd = 40000; mjd < 70000; mjd += 37.3) {
        const double d = sunDistance(mjd);
        ASSERT_GE(d, (1.00014 - 0.01672 - 0.00014) * 149597870 - 1) << mjd;
        ASSERT_LE(d, (1.00014 + 0.01672 + 0.00014) * 149597870 + 1) << mjd;
    }
    EXPECT_EQ(viewingGeometry({}, kNoon2026, 35, 139, 0).sunDistance, sunDistance(61386.125));
}

// The sun's direction is a unit vector whose azimuth and zenith the geometry reports.
TEST(ViewingGeometry, SunDirectionAndAngles) {
    for (double lat = -85; lat <= 85; lat += 17)
        for (double lon = -180; lon <= 180; lon += 45) {
            const SunVector g = sunDirection(61386.125, lat, lon);
            EXPECT_NEAR(g.north * g.north + g.east * g.east + g.up * g.up, 1.0, 1e-12);
            const ViewingGeometry v = viewingGeometry({}, kNoon2026, lat, lon, 0);
            EXPECT_NEAR(std::cos(v.sunZenith), g.up, 1e-12);
            EXPECT_NEAR(v.sunAzimuth, std::atan2(g.east, g.north) + (g.east < 0 ? 2 * kPi : 0), 1e-12);
            EXPECT_GE(v.sunAzimuth, 0);
        }
}

} // namespace
} // namespace nephow::geo
