/*
 * Samples a clamped quadratic B-spline and a Bezier curve through pixel control points into
 * rounded point lists without consecutive repeats, and supplies the geometry and distance walks
 * that the chart symbols build on. curveCapacity sets the sample budget that both curves share.
 * smoothCurve takes its knot spacing from smoothCurveKnots, so a repeated control point yields an
 * empty knot interval that adds no samples. Either curve can log its unrounded samples into a
 * caller's CurveTrace. The walks scan a sampled list forwards or backwards for a point at least a
 * given straight-line distance from a reference point.
 */
#include "drawing/Curves.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nephow::drawing {

namespace {

// Appends p unless it repeats the last point.
void appendDistinct(std::vector<Point>& out, Point p) {
    if (out.empty() || out.back() != p) out.push_back(p);
}

// Logs the unrounded sample only when a trace is wanted; the three vectors grow together, so index
// i in each belongs to the same sample.
void record(CurveTrace* trace, double t, double x, double y) {
    if (trace == nullptr) return;
    trace->t.push_back(t);
    trace->x.push_back(x);
    trace->y.push_back(y);
}

// a / b, or 0 when the knot difference b is 0 (the Cox-de Boor convention).
double ratio(double a, double b) {
    return b == 0.0 ? 0.0 : a / b;
}

} // namespace

// Three control points (0,0), (10,0), (20,0) give knots [0, 0, 0, 1, 1, 1], which is one interval;
// a fourth distinct point gives [0, 0, 0, 1, 2, 2, 2]. Fewer than two points give no knots at all.
std::vector<double> smoothCurveKnots(std::span<const Point> control) {
    const std::size_t a = control.size();
    if (a < 2) return {};
    std::vector<double> knots(a + 3, 0.0);
    for (std::size_t i = 3; i <= a; ++i)
        knots[i] = knots[i - 1] + (control[i - 2] != control[i - 3] ? 1.0 : 0.0);
    knots[a + 1] = knots[a];
    knots[a + 2] = knots[a];
    return knots;
}

std::int64_t curveCapacity(std::span<const Point> control) {
    const auto a = static_cast<std::int64_t>(control.size());
    // With fewer than two points there is no length to measure, so the floor of 100 is returned.
    if (a < 2) return 100;
    double total = 0.0;
    for (std::size_t i = 1; i < control.size(); ++i)
        total += distance(control[i - 1], control[i]);
    // The mean segment length, rounded half up. Five points 100 px apart give mean 100, product 4
    // x 100 = 400 and capacity 200; two points 10 px apart give 5, which is raised to 100.
    const double mean = std::floor(total / static_cast<double>(a - 1) + 0.5);
    // The mean of int coordinates stays far inside the 64-bit range; the product is checked.
    const auto segment = static_cast<std::int64_t>(std::min(mean, 4.0e18));
    std::int64_t product = 0;
    // A product too large for 64 bits can only mean a huge curve, so the cap is returned directly.
    if (__builtin_mul_overflow(a - 1, segment, &product)) return kMaxCurveSamples;
    return std::clamp<std::int64_t>(product / 2, 100, kMaxCurveSamples);
}

std::vector<Point> smoothCurve(std::span<const Point> control, CurveTrace* trace) {
    const std::size_t a = control.size();
    if (a < 2) return {};
    const std::vector<double> knots = smoothCurveKnots(control);
    // Each knot step is 1, so the last knot counts the non-empty intervals.
    const auto m = static_cast<std::int64_t>(knots[a + 2]);
    // Without a single non-empty knot interval there is no curve (two control points, or all equal).
    if (m == 0) return {};
    const std::int64_t capacity = curveCapacity(control);
    // A long polygon of short segments can have more intervals than samples; every interval still
    // contributes its start.
    const std::int64_t k = std::max<std::int64_t>(1, (capacity - 1) / m);
    const double step = 1.0 / static_cast<double>(k);

    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(m * k + 1));
    // For j = a the interval [knots[a], knots[a+1]) is empty because the last knot is repeated.
    // The body that reads control[j] therefore never runs with j = a.
    for (std::size_t j = 2; j <= a; ++j) {
        const double t0 = knots[j - 1], tj = knots[j], t1 = knots[j + 1], t2 = knots[j + 2];
        // Integer knots: the samples tj + n/k with tj + n/k <= t1 - 1/k are n = 0 ... (t1 - tj) k - 1.
        const auto count = static_cast<std::int64_t>(t1 - tj) * k;
        for (std::int64_t n = 0; n < count; ++n) {
            const double t = tj + static_cast<double>(n) * step;
            // The three degree-2 basis functions that are non-zero on [tj, t1).
            const double b1Left = ratio(t1 - t, t1 - tj);
            const double b1Right = ratio(t - tj, t1 - tj);
            const double n0 = ratio(t1 - t, t1 - t0) * b1Left;
            const double n1 = ratio(t - t0, t1 - t0) * b1Left + ratio(t2 - t, t2 - tj) * b1Right;
            const double n2 = ratio(t - tj, t2 - tj) * b1Right;
            const Point& p0 = control[j - 2];
            const Point& p1 = control[j - 1];
            const Point& p2 = control[j];
            const double x = n0 * p0.x + n1 * p1.x + n2 * p2.x;
            const double y = n0 * p0.y + n1 * p1.y + n2 * p2.y;
            record(trace, t, x, y);
            // Rounding half up and dropping repeats lets several samples land on one pixel without
            // listing that pixel twice.
            appendDistinct(out, {roundHalfUp(x), roundHalfUp(y)});
        }
    }
    // Sampling stops short of each interval's end, so the curve's final point is added here,
    // exactly at the last control point.
    appendDistinct(out, control[a - 1]);
    if (out.size() < 2) out.clear();
    return out;
}

std::vector<Point> bezierCurve(std::span<const Point> control, CurveTrace* trace) {
    const std::size_t a = control.size();
    if (a < 2) return {};
    const std::int64_t samples = curveCapacity(control);
    const std::size_t n = a - 1;
    // Binomial coefficients; their logarithms once they would leave the double range.
    const bool logarithmic = n > 1000;
    std::vector<double> binomial(n + 1);
    binomial[0] = logarithmic ? 0.0 : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double factor = static_cast<double>(n - i) / static_cast<double>(i + 1);
        binomial[i + 1] = logarithmic ? binomial[i] + std::log(factor) : binomial[i] * factor;
    }
    std::vector<double> tPower(n + 1), uPower(n + 1);
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(samples));
    for (std::int64_t s = 0; s < samples; ++s) {
        // samples is at least 100, so the divisor is never zero. s = 0 gives t = 0 and the last s
        // gives exactly t = 1, so the curve hits both end control points.
        const double t = static_cast<double>(s) / static_cast<double>(samples - 1);
        const double u = 1.0 - t;
        double x = 0.0, y = 0.0;
        if (logarithmic) {
            for (std::size_t i = 0; i <= n; ++i) {
                double w = 0.0;
                // This keeps log(0) out of the sum: at t = 0 only the first weight is non-zero,
                // and at t = 1 only the last.
                if ((i > 0 && t == 0.0) || (i < n && u == 0.0))
                    w = 0.0;
                else
                    w = std::exp(binomial[i] + (i > 0 ? static_cast<double>(i) * std::log(t) : 0.0) +
                                 (i < n ? static_cast<double>(n - i) * std::log(u) : 0.0));
                x += w * control[i].x;
                y += w * control[i].y;
            }
        } else {
            // The powers are built by repeated multiplication. Setting index 0 to 1 keeps the end
            // terms right when t or u is 0.
            tPower[0] = 1.0;
            uPower[0] = 1.0;
            for (std::size_t i = 1; i <= n; ++i) {
                tPower[i] = tPower[i - 1] * t;
                uPower[i] = uPower[i - 1] * u;
            }
            for (std::size_t i = 0; i <= n; ++i) {
                const double w = binomial[i] * tPower[i] * uPower[n - i];
                x += w * control[i].x;
                y += w * control[i].y;
            }
        }
        record(trace, t, x, y);
        appendDistinct(out, {roundHalfUp(x), roundHalfUp(y)});
    }
    if (out.size() < 2) out.clear();
    return out;
}

void drawSmoothCurve(platform::Canvas& canvas, std::span<const Point> control) {
    const std::vector<Point> curve = smoothCurve(control);
    if (!curve.empty()) canvas.polyline(curve);
}

void drawBezierCurve(platform::Canvas& canvas, std::span<const Point> control) {
    const std::vector<Point> curve = bezierCurve(control);
    if (!curve.empty()) canvas.polyline(curve);
}

double direction(Point a, Point b) {
    // The y difference is reversed because display y grows downwards: b straight above a gives
    // pi/2.
    return std::atan2(static_cast<double>(a.y) - b.y, static_cast<double>(b.x) - a.x);
}

double distance(Point a, Point b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

namespace {
// A coordinate kept inside the int range: marks built on control points near its ends must not wrap.
int saturate(double v) {
    constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, low, high));
}
} // namespace

Point offset(Point p, double r, double theta) {
    // Each coordinate is rounded half up on its own, and y is subtracted for the downward axis.
    // For example, r = 10 at kHalfPi moves p 10 pixels up.
    return {saturate(p.x + std::floor(r * std::cos(theta) + 0.5)),
            saturate(p.y - std::floor(r * std::sin(theta) + 0.5))};
}

double bisector(double a, double b) {
    // Summing the unit vectors avoids the wrap at plus or minus pi: 170 and -170 degrees give
    // about 180 degrees, not 0.
    return std::atan2(std::sin(a) + std::sin(b), std::cos(a) + std::cos(b));
}

namespace {
// |p - r| >= d, exact for integer d and pixel coordinates.
bool atLeast(Point p, Point r, double d) {
    const double dx = static_cast<double>(p.x) - r.x;
    const double dy = static_cast<double>(p.y) - r.y;
    return dx * dx + dy * dy >= d * d;
}
} // namespace

int nextAtDistance(std::span<const Point> curve, int after, Point r, double d) {
    // after = -1 starts the scan at index 0, and any more negative value is treated the same way.
    for (auto j = static_cast<std::size_t>(std::max(after + 1, 0)); j < curve.size(); ++j)
        if (atLeast(curve[j], r, d)) return static_cast<int>(j);
    return -1;
}

int lastAtDistance(std::span<const Point> curve, int before, int floor, Point r, double d) {
    // Indices at or beyond the end of the list are skipped; floor = -1 lets index 0 be checked.
    for (int j = std::min(before, static_cast<int>(curve.size())) - 1; j > floor && j >= 0; --j)
        if (atLeast(curve[static_cast<std::size_t>(j)], r, d)) return j;
    return -1;
}

} // namespace nephow::drawing
