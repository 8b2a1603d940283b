// The moving-disturbance correction: the weight by distance, the corrected wind against the same wind
// worked out in the meteorological components (u east, v north of the air's motion), and the cases where
// nothing is corrected.
#include "obs/MovingDisturbance.h"
#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nephow;
using obs::MovingDisturbance;
using obs::Wind;

TEST(MovingDisturbance, WeightByDistance) {
    EXPECT_DOUBLE_EQ(obs::disturbanceWeight(0), 0.9);
    EXPECT_NEAR(obs::disturbanceWeight(450), 0.9 * std::exp(-3.14159), 1e-15);
    EXPECT_NEAR(obs::disturbanceWeight(450), 0.0389, 5e-5);
    EXPECT_NEAR(obs::disturbanceWeight(225), 0.9 * std::exp(-3.14159 / 2), 1e-15);
    EXPECT_LT(obs::disturbanceWeight(3000), 1e-9);
}

TEST(MovingDisturbance, DefaultsAndReset) {
    MovingDisturbance m;
    EXPECT_EQ(m.latitude, 30.0);
    EXPECT_EQ(m.longitude, 130.0);
    EXPECT_FALSE(m.enabled);
    m = {12, 140, 45, 20, true};
    m.reset();
    EXPECT_EQ(m.latitude, 30.0);
    EXPECT_EQ(m.longitude, 130.0);
    EXPECT_EQ(m.speedKt, 0.0);
    EXPECT_FALSE(m.enabled);
}

TEST(MovingDisturbance, NothingWhenOffOrStill) {
    Wind w{250, 7};
    EXPECT_EQ(obs::correctWind({30, 130, 90, 15, false}, 30, 130, w), 0);
    EXPECT_EQ(obs::correctWind({30, 130, 90, 0, true}, 30, 130, w), 0);
    EXPECT_EQ(w.directionDeg, 250);
    EXPECT_EQ(w.speed, 7);
    Wind missing{NAN, 7};
    EXPECT_EQ(obs::correctWind({30, 130, 90, 15, true}, 30, 130, missing), 0);
    EXPECT_TRUE(std::isnan(missing.directionDeg));
}

// At the centre (weight 0.9): the system-relative wind is the air's motion less 0.9 of the disturbance's,
// in east/north components of where the air goes.
TEST(MovingDisturbance, AtTheCentreAgainstComponents) {
    const double lat = 25, lon = 135;
    for (double windDir : {360.0, 45.0, 90.0, 170.0, 200.0, 270.0, 315.0})
        for (double moveDir : {0.0, 60.0, 180.0, 290.0})
            for (double kt : {5.0, 12.0, 30.0}) {
                SCOPED_TRACE(testing::Message() << windDir << " " << moveDir << " " << kt);
                const double s = 8.0, m = kt * 1.852 / 3.6;
                const double u = -s * std::sin(degToRad(windDir)) - 0.9 * m * std::sin(degToRad(moveDir));
                const double v = -s * std::cos(degToRad(windDir)) - 0.9 * m * std::cos(degToRad(moveDir));
                // The direction the relative wind comes from.
                double expected = radToDeg(std::atan2(-u, -v));
                if (expected <= 0) expected += 360;
                Wind w{windDir, s};
                ASSERT_EQ(obs::correctWind({lat, lon, moveDir, kt, true}, lat, lon, w), 1);
                EXPECT_NEAR(w.speed, std::hypot(u, v), 1e-9);
                EXPECT_NEAR(w.directionDeg, expected, 1e-9);
                EXPECT_GT(w.directionDeg, 0);
                EXPECT_LE(w.directionDeg, 360.0 + 1e-9);
            }
}

TEST(MovingDisturbance, DirectionsStayPositive) {
    // A westerly result comes out near 270, not -90; a zero result and a northerly read 360.
    Wind west{270, 10};
    ASSERT_EQ(obs::correctWind({0, 100, 0, 10, true}, 40, 170, west), 1); // thousands of km away
    EXPECT_NEAR(west.directionDeg, 270, 1e-3);
    EXPECT_NEAR(west.speed, 10, 1e-3);
    // Calm air at the centre of a disturbance moving north at m: a wind from the north of 0.9 m.
    Wind calm{360, 0};
    ASSERT_EQ(obs::correctWind({20, 140, 0, 10, true}, 20, 140, calm), 1);
    EXPECT_NEAR(calm.directionDeg, 360, 1e-9);
    EXPECT_NEAR(calm.speed, 0.9 * 10 * 1.852 / 3.6, 1e-12);
    // The air moving exactly with 0.9 of the disturbance: nothing left, direction 360.
    const double m = 10 * 1.852 / 3.6;
    Wind with{180, 0.9 * m}; // from the south: moving north
    ASSERT_EQ(obs::correctWind({20, 140, 0, 10, true}, 20, 140, with), 1);
    EXPECT_NEAR(with.speed, 0, 1e-4);
    EXPECT_GT(with.directionDeg, 0);
    EXPECT_LE(with.directionDeg, 360.0 + 1e-9);
}

TEST(MovingDisturbance, WeightFollowsTheDistance) {
    // Calm air 4.05 degrees of latitude north of the centre (about 450 km): about 4 % of the motion.
    const double m = 20 * 1.852 / 3.6;
    Wind calm{360, 0};
    ASSERT_EQ(obs::correctWind({30, 130, 90, 20, true}, 34.05, 130, calm), 1);
    EXPECT_GT(calm.speed / m, 0.0375);
    EXPECT_LT(calm.speed / m, 0.0405);
    // Moving east, the calm air seems to come from the east.
    EXPECT_NEAR(calm.directionDeg, 90, 1e-3);
}

} // namespace
