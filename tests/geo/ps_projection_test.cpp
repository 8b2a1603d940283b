#include "support/PsOutsideTools.h"

#include "geo/PsProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace nephow::geo {
namespace {

using testing::Pair;

constexpr double kExactPi = std::numbers::pi;

// The angle a - b brought into -pi..pi.
double angleDiff(double a, double b) {
    return std::remainder(a - b, 2 * kExactPi);
}

struct ProjCase {
    float poleLat;
    float stdLon;
    int wrap;
    double latLo, latHi;
};

// Forward and inverse against PROJ on a seeded random sample, both hemispheres, standard longitudes on either
// side of 0 and with the 0..360 working range.
TEST(PsProjection, ForwardAndInverseAgreeWithProj) {
    const ProjCase cases[] = {
        {90, 140, 0, -60, 89.9},  {90, -75.5f, 0, -50, 89.9}, {90, -170, 1, -40, 89.9},
        {-90, 140, 0, -89.9, 60}, {-90, 10, 1, -89.9, 45},
    };
    std::mt19937 rng(20261212);
    for (const ProjCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pole " << c.poleLat << " standard longitude " << c.stdLon << " wrap " << c.wrap);
        std::uniform_real_distribution<double> lat(c.latLo, c.latHi), lon(-180, 180);
        std::vector<Pair> lonLat;
        for (int i = 0; i < 120; ++i)
            lonLat.emplace_back(lon(rng), lat(rng));
        const PsProjection proj{c.stdLon, c.poleLat, c.wrap};

        const std::vector<Pair> ref = testing::projForward(c.poleLat, c.stdLon, lonLat);
        ASSERT_EQ(ref.size(), lonLat.size()) << "proj did not run";
        std::vector<Pair> xy;
        for (std::size_t i = 0; i < lonLat.size(); ++i) {
            const PsPoint p = psForward(proj, lonLat[i].second, lonLat[i].first);
            // The five-digit pi shifts angles by under 3e-6 rad; the plane stretches them by (1 + r^2)/2.
            const double tol = 1e-5 * (1 + p.x * p.x + p.y * p.y) / 2;
            EXPECT_NEAR(p.x, ref[i].first, tol) << lonLat[i].first << " " << lonLat[i].second;
            EXPECT_NEAR(p.y, -ref[i].second, tol) << lonLat[i].first << " " << lonLat[i].second;
            xy.emplace_back(p.x, -p.y);
        }

        // Inverse of points spread over the plane (r < 3 reaches well into the far hemisphere).
        std::uniform_real_distribution<double> coord(-2, 2);
        std::vector<Pair> planes, projIn;
        while (planes.size() < 120) {
            const double x = coord(rng), y = coord(rng);
            if (x * x + y * y < 1e-4) continue; // longitude undefined at the pole
            planes.emplace_back(x, y);
            projIn.emplace_back(x, -y);
        }
        const std::vector<Pair> back = testing::projInverse(c.poleLat, c.stdLon, projIn);
        ASSERT_EQ(back.size(), planes.size()) << "invproj did not run";
        for (std::size_t i = 0; i < planes.size(); ++i) {
            const GeoPoint g = psInverse(proj, planes[i].first, planes[i].second);
            // Degrees here carry the five-digit pi: compare the angles as radians, each with its own pi.
            EXPECT_NEAR(g.latitude * 3.14159 / 180, back[i].second * kExactPi / 180, 1e-5);
            EXPECT_NEAR(angleDiff((g.longitude - c.stdLon) * 3.14159 / 180,
                                  (back[i].first - c.stdLon) * kExactPi / 180),
                        0, 1e-5);
            // The longitude is lambda0 + atan2: never more than half a turn from lambda0.
            EXPECT_LE(std::fabs(g.longitude - c.stdLon), 180.001);
        }
    }
}

// The sphere radius 1/2 on the equator plane: the equator is the unit circle, the pole the origin, and the
// standard meridian points down the screen from the north pole and up from the south pole.
TEST(PsProjection, Orientation) {
    const PsProjection north{140, 90, 0};
    const PsProjection south{140, -90, 0};
    const struct {
        const PsProjection* proj;
        double latitude, longitude, x, y;
    } cases[] = {
        {&north, 0, 140, 0, 1},  {&north, 0, 50, -1, 0}, {&north, 90, 12, 0, 0},
        {&south, 0, 140, 0, -1}, {&south, 0, 230, 1, 0}, {&south, -90, 12, 0, 0},
    };
    for (const auto& c : cases) {
        const PsPoint p = psForward(*c.proj, c.latitude, c.longitude);
        EXPECT_NEAR(p.x, c.x, 1e-5) << c.latitude << " " << c.longitude;
        EXPECT_NEAR(p.y, c.y, 1e-5) << c.latitude << " " << c.longitude;
    }
}

double rho(double latDeg) { // distance from the north pole of latitude lat on the plane, exact pi
    const double r = latDeg * kExactPi / 180;
    return std::cos(r) / (1 + std::sin(r));
}
double rad(double deg) {
    return deg * kExactPi / 180;
}

// Extents of corner sets: pole, wrap flag, and the bulge of the outer latitude circle on the standard
// meridian, which only counts when lambda0 lies inside the longitude range.
TEST(PsProjection, ExtentsTable) {
    struct Case {
        const char* name;
        GeoCorners e;
        float stdLon;
        float pole;
        int wrap;
        double xmin, ymin, xmax, ymax;
    };
    const Case cases[] = {
        {"bulge inside range",
         {{60, 100}, {60, 180}, {0, 100}, {0, 180}},
         140,
         90,
         0,
         -std::sin(rad(40)),
         rho(60) * std::cos(rad(40)),
         std::sin(rad(40)),
         1.0},
        {"lambda0 outside range: corners only",
         {{60, 100}, {60, 130}, {0, 100}, {0, 130}},
         140,
         90,
         0,
         -std::sin(rad(40)),
         rho(60) * std::cos(rad(40)),
         -rho(60) * std::sin(rad(10)),
         std::cos(rad(10))},
        {"across 180 with negative lambda0",
         {{50, 160}, {50, -160}, {10, 160}, {10, -160}},
         -170,
         90,
         1,
         -rho(10) * std::sin(rad(30)),
         rho(50) * std::cos(rad(30)),
         rho(10) * std::sin(rad(10)),
         rho(10)},
        {"south polar, bulge on the northern edge",
         {{-10, 100}, {-10, 160}, {-50, 100}, {-50, 160}},
         140,
         -90,
         0,
         -rho(10) * std::sin(rad(40)),
         -rho(10),
         rho(10) * std::sin(rad(20)),
         -rho(50) * std::cos(rad(40))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PsExtents ext = psExtents(c.e, c.stdLon);
        EXPECT_EQ(ext.proj.poleLat, c.pole);
        EXPECT_EQ(ext.proj.wrap, c.wrap);
        EXPECT_EQ(ext.proj.stdLon, c.stdLon); // the setting as given, even when wrapped
        EXPECT_NEAR(ext.frame.xmin, c.xmin, 1e-5);
        EXPECT_NEAR(ext.frame.ymin, c.ymin, 1e-5);
        EXPECT_NEAR(ext.frame.xmax, c.xmax, 1e-5);
        EXPECT_NEAR(ext.frame.ymax, c.ymax, 1e-5);
    }
}

// Raster positions and corners: the frame's corners map to the raster's corners and back.
TEST(PsProjection, RasterPixelAndCorners) {
    PsExtents ext = psExtents({{60, 100}, {60, 180}, {0, 100}, {0, 180}}, 140);
    ext.frame.width1 = 200;
    ext.frame.height1 = 99;
    const GeoCorners c = psRasterCorners(ext.proj, ext.frame);
    const struct {
        GeoPoint g;
        RasterPos pos;
    } cases[] = {{c.ul, {0, 0}}, {c.ur, {200, 0}}, {c.ll, {0, 99}}, {c.lr, {200, 99}}};
    for (const auto& k : cases)
        EXPECT_EQ(psRasterPixel(ext.proj, ext.frame, k.g.latitude, k.g.longitude), k.pos)
            << k.g.latitude << " " << k.g.longitude;
    // The bottom middle is the bulge point (0, 140).
    EXPECT_EQ(psRasterPixel(ext.proj, ext.frame, 0, 140), (RasterPos{100, 99}));
    // The lower left raster corner is the plane point (-sin 40°, 1), south of the equator.
    const double sn2 = std::pow(std::sin(rad(40)), 2);
    EXPECT_NEAR(c.ll.latitude, std::asin(-sn2 / (2 + sn2)) * 180 / kExactPi, 1e-3);
    EXPECT_NEAR(c.ll.longitude, 140 + std::atan2(-std::sin(rad(40)), 1) * 180 / kExactPi, 1e-3);
    EXPECT_NEAR(c.ul.latitude,
                90 - 2 * std::atan(std::hypot(std::sin(rad(40)), rho(60) * std::cos(rad(40)))) * 180 /
                         kExactPi,
                1e-3);
}

} // namespace
} // namespace nephow::geo
