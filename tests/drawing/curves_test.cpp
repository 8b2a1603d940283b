// The curve primitives: knot vectors, sample counts, the no-curve cases, the quadratic B-spline against the
// quadratic Bezier, the high-degree Bezier, and the walk.
#include "drawing/Curves.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nephow::drawing;
using nephow::platform::Point;
using nephow::platform::RecordingCanvas;

TEST(SmoothCurve, KnotsStepOnlyWhereControlPointsDiffer) {
    struct Case {
        std::vector<Point> control;
        std::vector<double> knots;
    };
    // The knots open with three zeros and close with three copies of the last value, so each list
    // has three more entries than the control points. Each interior knot adds 1 only where
    // consecutive control points differ.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {20, 5}}, {0, 0, 0, 1, 1, 1}},
        {{{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 0}}, {0, 0, 0, 1, 2, 3, 3, 3}},
        // A repeated point holds the knot: the curve is pulled towards it instead of gaining an interval.
        {{{0, 0}, {10, 0}, {10, 0}, {30, 0}, {40, 9}}, {0, 0, 0, 1, 1, 2, 2, 2}},
        {{{0, 0}, {0, 0}, {10, 0}, {20, 0}}, {0, 0, 0, 0, 1, 1, 1}},
        {{{1, 1}, {2, 2}}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(smoothCurveKnots(c.control), c.knots);
}

TEST(SmoothCurve, NoKnotIntervalIsNoCurveAndDrawsNothing) {
    const std::vector<std::vector<Point>> cases = {
        {},
        {{5, 5}},
        {{0, 0}, {100, 0}},         // two points: last knot 0
        {{7, 7}, {7, 7}, {7, 7}},   // all equal
        {{0, 0}, {0, 0}, {80, 40}}, // the only step is not counted
        {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}},
    };
    for (const auto& control : cases) {
        // A control list without a knot interval yields an empty curve and no canvas call at all.
        EXPECT_TRUE(smoothCurve(control).empty()) << control.size();
        RecordingCanvas canvas;
        drawSmoothCurve(canvas, control);
        EXPECT_TRUE(canvas.calls().empty());
    }
}

TEST(SmoothCurve, RunsFromFirstToLastControlPointWithoutRepeats) {
    const std::vector<std::vector<Point>> cases = {
        {{0, 0}, {50, -40}, {100, 0}},
        {{10, 10}, {10, 10}, {60, 30}, {60, 30}, {120, -20}, {200, 0}},
        {{-300, 50}, {-100, 400}, {0, -250}, {250, 0}},
        {{0, 0}, {1, 0}, {2, 1}, {2, 2}},
    };
    for (const auto& control : cases) {
        const auto curve = smoothCurve(control);
        ASSERT_GE(curve.size(), 2u);
        EXPECT_EQ(curve.front(), control.front());
        EXPECT_EQ(curve.back(), control.back());
        for (std::size_t i = 1; i < curve.size(); ++i)
            ASSERT_NE(curve[i], curve[i - 1]) << i;
        RecordingCanvas canvas;
        drawSmoothCurve(canvas, control);
        ASSERT_EQ(canvas.calls().size(), 1u);
        // The drawing is a single Polyline made of exactly the returned points.
        EXPECT_EQ(canvas.callsOf<nephow::platform::call::Polyline>().at(0).points, curve);
    }
}

TEST(SmoothCurve, ThreePointsAreTheQuadraticBezier) {
    const std::vector<std::vector<Point>> cases = {
        {{0, 0}, {50, -40}, {100, 0}},
        {{12, 7}, {-30, 90}, {41, 3}},
        {{0, 0}, {1000, 0}, {0, 1}},
    };
    for (const auto& control : cases) {
        CurveTrace spline, bezier;
        const auto a = smoothCurve(control, &spline);
        const auto b = bezierCurve(control, &bezier);
        // After rounding to pixels, the spline through three points and the Bezier through the
        // same points give identical output.
        EXPECT_EQ(a, b);
        // The spline stops one step short of t = 1 and appends the end point; the Bezier evaluates it.
        ASSERT_EQ(spline.t.size() + 1, bezier.t.size());
        for (std::size_t i = 0; i < spline.t.size(); ++i) {
            EXPECT_NEAR(spline.t[i], bezier.t[i], 1e-12);
            EXPECT_NEAR(spline.x[i], bezier.x[i], 1e-9);
            EXPECT_NEAR(spline.y[i], bezier.y[i], 1e-9);
        }
    }
}

TEST(CurveCapacity, MeanSegmentTimesSegmentsHalvedBetweenBounds) {
    struct Case {
        std::vector<Point> control;
        std::int64_t capacity;
    };
    // The middle column value seems to be the mean segment length rounded. The capacity is that
    // value times the segment count, halved, then raised to at least 100 and capped at
    // kMaxCurveSamples.
    const Case cases[] = {
        {{{0, 0}, {30, 0}, {60, 0}}, 100},           // 2 x 30 / 2 = 30: at least 100
        {{{0, 0}, {300, 0}, {300, 400}}, 350},       // L = 350, 2 x 350 / 2
        {{{0, 0}, {0, 301}, {0, 0}, {0, 300}}, 451}, // L = floor(300.67 + 0.5) = 301, 3 x 301 / 2
        {{{-1000000000, 0}, {1000000000, 0}, {0, 1000000000}}, kMaxCurveSamples},
    };
    for (const Case& c : cases)
        EXPECT_EQ(curveCapacity(c.control), c.capacity);
}

TEST(SmoothCurve, HugeSpanIsCappedAndStaysExact) {
    const std::vector<Point> control = {
        {-2000000000, -2000000000}, {2000000000, 0}, {0, 2000000000}, {-2000000000, 0}};
    CurveTrace trace;
    const auto curve = smoothCurve(control, &trace);
    // The sample count may fall at most two short of the cap.
    EXPECT_LE(trace.t.size(), static_cast<std::size_t>(kMaxCurveSamples));
    EXPECT_GE(trace.t.size(), static_cast<std::size_t>(kMaxCurveSamples) - 2);
    ASSERT_GE(curve.size(), 2u);
    EXPECT_EQ(curve.front(), control.front());
    EXPECT_EQ(curve.back(), control.back());
}

TEST(SmoothCurve, MoreIntervalsThanSamplesStillGiveTheCurve) {
    // 3 000 one-pixel steps: the capacity (1 499) is smaller than the number of knot intervals.
    std::vector<Point> control;
    for (int i = 0; i < 3000; ++i)
        control.push_back({i, (i / 2) % 2});
    const auto curve = smoothCurve(control);
    ASSERT_GE(curve.size(), 1000u);
    EXPECT_EQ(curve.front(), control.front());
    EXPECT_EQ(curve.back(), control.back());
}

TEST(BezierCurve, HighDegreeStaysFiniteAndOnTheLine) {
    // Degree 1 199: the binomial weights leave the double range unless taken as logarithms.
    std::vector<Point> control;
    for (int i = 0; i < 1200; ++i)
        control.push_back({3 * i, 3 * i});
    CurveTrace trace;
    const auto curve = bezierCurve(control, &trace);
    ASSERT_FALSE(trace.x.empty());
    for (std::size_t i = 0; i < trace.x.size(); ++i) {
        ASSERT_TRUE(std::isfinite(trace.x[i])) << i;
        ASSERT_NEAR(trace.x[i], trace.y[i], 1e-6) << i;
        // Points in arithmetic progression: the Bezier is the straight parametrisation.
        ASSERT_NEAR(trace.x[i], 3.0 * 1199.0 * trace.t[i], 1e-6) << i;
    }
    EXPECT_EQ(curve.front(), control.front());
    EXPECT_EQ(curve.back(), control.back());
}

TEST(BezierCurve, CubicAgainstBernsteinWeights) {
    const std::vector<Point> control = {{0, 0}, {40, -90}, {130, 60}, {200, 10}};
    CurveTrace trace;
    const auto curve = bezierCurve(control, &trace);
    // The Bezier takes exactly the capacity in samples, t = 1 included.
    ASSERT_EQ(static_cast<std::int64_t>(trace.t.size()), curveCapacity(control));
    for (std::size_t i = 0; i < trace.t.size(); ++i) {
        const double t = trace.t[i], u = 1 - t;
        const double w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
        double x = 0, y = 0;
        for (int j = 0; j < 4; ++j) {
            x += w[j] * control[j].x;
            y += w[j] * control[j].y;
        }
        ASSERT_NEAR(trace.x[i], x, 1e-9);
        ASSERT_NEAR(trace.y[i], y, 1e-9);
    }
    EXPECT_EQ(curve.back(), control.back());
    // Three equal points give no Bezier at all.
    EXPECT_TRUE(bezierCurve(std::vector<Point>{{4, 4}, {4, 4}, {4, 4}}).empty());
}

TEST(Geometry, DirectionsAreCounterClockwiseWithYUp) {
    EXPECT_DOUBLE_EQ(direction({0, 0}, {10, 0}), 0.0);
    // A point straight up the screen has direction pi / 2.
    EXPECT_NEAR(direction({0, 0}, {0, -10}), std::atan2(1.0, 0.0), 1e-15); // up the screen
    // A positive right angle moves up the screen, so y falls from 100 to 90.
    EXPECT_EQ(offset({100, 100}, 10, kHalfPi), (Point{100, 90}));
    EXPECT_EQ(offset({100, 100}, 10, -kHalfPi), (Point{100, 110}));
    // Each coordinate rounded with floor(v + 0.5): -2.5 goes to -2, 2.5 to 3.
    EXPECT_EQ(offset({0, 0}, -2.5, 0.0), (Point{-2, 0}));
    EXPECT_EQ(offset({0, 0}, 2.5, 0.0), (Point{3, 0}));
    // The bisector of 0 and pi / 2 is pi / 4.
    EXPECT_NEAR(bisector(0.0, kHalfPi), kQuarterPi, 1e-6);
}

TEST(Walk, FirstPointAtLeastTheDistanceAfterTheIndex) {
    const std::vector<Point> k = {{0, 0}, {3, 0}, {6, 0}, {8, 0}, {5, 0}, {12, 0}, {13, 0}};
    EXPECT_EQ(nextAtDistance(k, 0, k[0], 6), 2); // exactly 6 counts
    EXPECT_EQ(nextAtDistance(k, 2, k[0], 6), 3); // only after the index
    EXPECT_EQ(nextAtDistance(k, 2, k[2], 4), 5); // 8 and 5 are closer than 4 to 6
    EXPECT_EQ(nextAtDistance(k, 0, k[0], 14), -1);
    EXPECT_EQ(nextAtDistance(k, 6, k[6], 1), -1);
    // Walking back from index 6, the point at 12 is only 1 from 13 and the point at 5 is 8 away,
    // so index 4 is the answer.
    EXPECT_EQ(lastAtDistance(k, 6, -1, k[6], 5), 4); // 5 is 8 from 13
    EXPECT_EQ(lastAtDistance(k, 6, 4, k[6], 5), -1); // not at or before index 4
    // Walking back from 8, the point at 6 is 2 away and the point at 3 is exactly 5 away, so an
    // equal distance counts here too.
    EXPECT_EQ(lastAtDistance(k, 3, -1, k[3], 5), 1);
}

} // namespace
