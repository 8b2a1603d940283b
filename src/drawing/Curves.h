// The curve primitives of the chart symbols: a clamped quadratic B-spline and a Bezier curve through
// control points in display pixels, and the walk that picks curve points at straight-line distances.
//
// Every line symbol (fronts, ridge, trough, boundary, arrows ...) first replaces its control points by
// the B-spline's point list and then works on that list, so the rounding and sampling here decide where
// every mark of a chart lands.
#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nephow::drawing {

using platform::Point;

// The angles of the chart symbols, truncated like kPi (platform/Numeric.h): drawings made with them
// must keep hitting the same pixels.
inline constexpr double kHalfPi = 1.570795;
inline constexpr double kThirdPi = 1.0471966666666666;
inline constexpr double kQuarterPi = 0.7853975;
inline constexpr double kSixthPi = 0.5235983333333333;
inline constexpr double kTwentyDegrees = 0.3490655555555555;

// The sample count of a curve has no natural upper bound (control points far outside a strongly zoomed
// view are 1e5 pixels apart). Beyond a few times the diagonal of the largest display more samples only
// repeat pixels nobody sees, so the count stops here.
inline constexpr std::int64_t kMaxCurveSamples = 32768;

// The positions a curve was evaluated at, before rounding, for checks against other implementations.
struct CurveTrace {
    std::vector<double> t; // curve parameter of each sample
    std::vector<double> x;
    std::vector<double> y;
};

// The knot vector of the clamped quadratic B-spline (control.size() + 3 entries): three zeros, then one
// step per control point that differs from its predecessor, the last knot repeated.
std::vector<double> smoothCurveKnots(std::span<const Point> control);

// The sample capacity N: (a - 1) x mean segment length / 2, at least 100, at most kMaxCurveSamples.
std::int64_t curveCapacity(std::span<const Point> control);

// The clamped quadratic B-spline: the rounded samples with repeats removed, ending at the last control
// point. Empty when there is no curve (fewer than 2 points, or no knot interval: two control points,
// or control points that are all equal).
std::vector<Point> smoothCurve(std::span<const Point> control, CurveTrace* trace = nullptr);

// The Bezier curve of degree control.size() - 1, sampled at N evenly spaced parameters, rounded, repeats
// removed. Empty with fewer than 2 distinct points.
std::vector<Point> bezierCurve(std::span<const Point> control, CurveTrace* trace = nullptr);

// Draw the curve as one polyline with the current pen (nothing when there is no curve).
void drawSmoothCurve(platform::Canvas& canvas, std::span<const Point> control);
void drawBezierCurve(platform::Canvas& canvas, std::span<const Point> control);

// --- geometry in display pixels (y downwards, angles counter-clockwise with y upwards) ---

// Direction from a to b in radians.
double direction(Point a, Point b);
// Straight-line distance.
double distance(Point a, Point b);
// The point at distance r from p in direction theta, each coordinate rounded on its own.
Point offset(Point p, double r, double theta);
// The direction halfway between two directions (the angle of the summed unit vectors).
double bisector(double a, double b);

// The walk: the index of the first curve point after index `after` whose distance to r is at least d,
// or -1.
int nextAtDistance(std::span<const Point> curve, int after, Point r, double d);
// Searching backwards: the index of the last curve point before index `before` and after index `floor`
// (both exclusive) whose distance to r is at least d, or -1.
int lastAtDistance(std::span<const Point> curve, int before, int floor, Point r, double d);

} // namespace nephow::drawing
