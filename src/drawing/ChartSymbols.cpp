/*
 * Draws weather-chart line symbols on a Canvas from a few control points, and lays out a sample
 * panel of them. Most symbols first turn their points into a smoothed curve. They then walk that
 * curve with nextAtDistance and lastAtDistance to find indices a set pixel distance apart, and
 * hang triangles, bumps, scallops, hooks, loops or strokes on those stretches. symbolStep and
 * arrowHeadLength turn the pen width into those distances, and the width's sign picks the side
 * ornaments go on. Marks that mayBeSeen rejects are skipped, so curves running far off the canvas
 * stay cheap.
 */
#include "drawing/ChartSymbols.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace nephow::drawing {

using platform::Canvas;

// Mark spacing grows with the pen width and ignores its sign: width 1 (or 0) gives 12, 2 gives (24
// + 50) / 4 = 18, and 3 gives (36 + 50) / 4 = 21.
int symbolStep(int width) {
    const int w = std::abs(width);
    return w <= 1 ? 12 : (12 * w + 50) / 4;
}

// The barb length of an arrow head. Widths below 2 give 8, 2 gives (16 + 34) / 4 = 12, and 3 gives
// (24 + 34) / 4 = 14.
int arrowHeadLength(int width) {
    const int w = std::abs(width);
    return w < 2 ? 8 : (8 * w + 34) / 4;
}

namespace {

using Curve = std::vector<Point>;

// +1 puts an ornament on the side named for a positive width, -1 on the other.
int sideOf(int width) {
    // A width of 0 counts as negative.
    return width > 0 ? 1 : -1;
}

// The smoothed curve a line symbol works on; empty (nothing to draw) with fewer than 3 control points.
Curve symbolCurve(std::span<const Point> points) {
    if (points.size() < 3) return {};
    return smoothCurve(points);
}

// The curve points first ... last (inclusive) followed by `extra`: the polygon of one front mark, sized
// from the span, however many points a tight loop keeps between two marks.
std::vector<Point> stretchPolygon(const Curve& k, int first, int last, Point extra) {
    std::vector<Point> polygon(k.begin() + first, k.begin() + last + 1);
    polygon.push_back(extra);
    return polygon;
}

// A triangle on the stretch first ... last, its apex at (chord / 2) / cos(pi/4) from the first point in
// direction `apexDirection` - an isosceles right angle over the chord when the direction is the chord's
// turned by pi/4.
void drawTriangle(Canvas& canvas, const Curve& k, int first, int last, double apexDirection) {
    const double q = distance(k[first], k[last]);
    // (q / 2) / cos(pi/4) is about 0.707 q, so a chord of 12 puts the apex about 8.5 from the
    // first point.
    const Point apex = offset(k[first], (q / 2.0) / std::cos(kQuarterPi), apexDirection);
    canvas.polygon(stretchPolygon(k, first, last, apex));
}

// A rounded bump on the stretch first ... last: the Bezier from the first point over `control` to the
// last, closed by the curve points back to the first.
void drawBump(Canvas& canvas, const Curve& k, int first, int last, Point control) {
    const Point c[3] = {k[first], control, k[last]};
    std::vector<Point> polygon = bezierCurve(c);
    // Room is reserved for the curve points walked back from last to first, which close the
    // outline onto the Bezier's start.
    polygon.reserve(polygon.size() + static_cast<std::size_t>(last - first + 1));
    for (int i = last; i >= first; --i)
        polygon.push_back(k[i]);
    canvas.polygon(polygon);
}

// Whether a mark within `reach` of `at` can touch the canvas. Marks stand every few pixels along a curve
// that may run far outside the view (a strongly zoomed chart); building the ones nobody can see would cost
// time in proportion to the curve's length in pixels.
bool mayBeSeen(const Canvas& canvas, Point at, double reach) {
    const platform::Rect b = canvas.bounds();
    // The pen's width plus two pixels keeps a mark whose stroke only just reaches onto the canvas
    // from being dropped.
    const double margin = reach + canvas.state().pen.width + 2.0;
    return at.x + margin >= b.left && at.x - margin < b.right && at.y + margin >= b.top &&
           at.y - margin < b.bottom;
}

void polylineSpan(Canvas& canvas, const Curve& k, int first, int last) {
    // Only a stretch of at least two points is drawn; an empty or one-point span draws nothing.
    if (last > first) canvas.polyline(std::span<const Point>(k).subspan(first, last - first + 1));
}

// Each cycle walks a gap of s, a mark of s and a gap of s / 2. The function returns as soon as any
// of those steps runs past the curve's end, so a leftover shorter than a full cycle stays a plain
// line.
void coldWarmFront(Canvas& canvas, bool cold, int width, const Curve& k) {
    const int s = symbolStep(width);
    const int side = sideOf(width);
    int m2 = 0;
    for (;;) {
        const int m0 = nextAtDistance(k, m2, k[m2], s);
        if (m0 < 0) return;
        const int m1 = nextAtDistance(k, m0, k[m0], s);
        if (m1 < 0) return;
        const int next = nextAtDistance(k, m1, k[m1], s / 2);
        if (next < 0) return;
        const double theta = direction(k[m0], k[m1]);
        // m2 advances before the visibility test, so an off-canvas mark is skipped without
        // stalling the walk.
        m2 = next;
        if (!mayBeSeen(canvas, k[m0], 2.0 * distance(k[m0], k[m1]))) continue;
        if (cold) {
            // A cold triangle's apex turns from the chord by -side * pi/4, while a warm bump's
            // control point below turns by +side * pi/3.
            drawTriangle(canvas, k, m0, m1, theta - side * kQuarterPi);
        } else {
            const double q = distance(k[m0], k[m1]);
            // (q / 2) / cos(pi/3) equals q, so the control point and the chord's ends form an
            // equilateral triangle. A chord of 12 puts the control point 12 from both ends.
            drawBump(canvas, k, m0, m1,
                     offset(k[m0], (q / 2.0) / std::cos(kThirdPi), theta + side * kThirdPi));
        }
    }
}

// The marks of one occluded or stationary cycle: a bump on m0 ... m1, a triangle on m1 ... m2.
struct PairMarks {
    // Curve indices in walking order, each s past the one before.
    int m0, m1, m2;
};

// Draws the pair; `sameSide` puts the triangle on the bump's side (occluded front).
void drawPair(Canvas& canvas, const Curve& k, const PairMarks& m, int sigma, bool sameSide) {
    const double q = distance(k[m.m0], k[m.m1]);
    // A zero-length stretch has no direction, so the whole pair is skipped.
    if (q == 0.0 || distance(k[m.m1], k[m.m2]) == 0.0) return;
    if (!mayBeSeen(canvas, k[m.m1], 2.0 * (q + distance(k[m.m1], k[m.m2])))) return;
    const double theta = direction(k[m.m0], k[m.m1]);
    // The bump's control point lies q from m0 at pi/3 off the chord, an equilateral apex like the
    // warm front's.
    drawBump(canvas, k, m.m0, m.m1, offset(k[m.m0], q, theta + sigma * kThirdPi));
    // An occluded front keeps both marks on the sigma side; a stationary one turns the triangle to
    // the other side.
    drawTriangle(canvas, k, m.m1, m.m2, theta + (sameSide ? sigma : -sigma) * kQuarterPi);
}

// Calls pair(marks, complete) for every cycle of four marks s apart; a last cycle with only three marks
// is passed with complete = false.
template <class Pair> void pairCycles(const Curve& k, int s, Pair&& pair) {
    // The walk starts at index 0 and leaves a gap of s before each cycle's first mark, so a full
    // cycle spans four steps of s.
    int m3 = 0;
    for (;;) {
        PairMarks m{};
        m.m0 = nextAtDistance(k, m3, k[m3], s);
        if (m.m0 < 0) return;
        m.m1 = nextAtDistance(k, m.m0, k[m.m0], s);
        if (m.m1 < 0) return;
        m.m2 = nextAtDistance(k, m.m1, k[m.m1], s);
        if (m.m2 < 0) return;
        // This fourth index is where the next cycle starts. A negative value means the curve ended
        // inside this cycle, but the three marks are still passed on.
        const int next = nextAtDistance(k, m.m2, k[m.m2], s);
        pair(m, next);
        if (next < 0) return;
        m3 = next;
    }
}

// Colours the line alternately: red from the previous cycle's end to the bump's end, then blue
// from there to where the next cycle starts. Each cycle gets a red bump and a blue triangle on
// opposite sides. Pen and brush changes sit between save and restore, so the caller's settings
// come back afterwards.
void twoColourFront(Canvas& canvas, int width, const Curve& k) {
    const int w = std::abs(width);
    const int s = symbolStep(width);
    const int sigma = sideOf(width);
    const platform::Pen red{{255, 0, 0}, w, platform::PenStyle::Solid};
    const platform::Pen blue{{0, 0, 255}, w, platform::PenStyle::Solid};
    const auto useRed = [&] {
        canvas.setPen(red);
        canvas.setBrush({red.colour, platform::BrushStyle::Solid});
    };
    const auto useBlue = [&] {
        canvas.setPen(blue);
        canvas.setBrush({blue.colour, platform::BrushStyle::Solid});
    };
    canvas.save();
    int redStart = 0;
    int restFrom = 0;
    bool drewPair = false;
    pairCycles(k, s, [&](const PairMarks& m, int m3) {
        useRed();
        // Red covers the gap before m0 and the bump's stretch; for the first cycle it starts at
        // the curve's first point.
        polylineSpan(canvas, k, redStart, m.m1);
        if (m3 >= 0) {
            useBlue();
            polylineSpan(canvas, k, m.m1, m3);
            // The next cycle's red line picks up where this blue one ended.
            redStart = m3;
        }
        const double q = distance(k[m.m0], k[m.m1]);
        const double theta = direction(k[m.m0], k[m.m1]);
        if (q != 0.0 && distance(k[m.m1], k[m.m2]) != 0.0 &&
            mayBeSeen(canvas, k[m.m1], 2.0 * (q + distance(k[m.m1], k[m.m2])))) {
            useRed();
            drawBump(canvas, k, m.m0, m.m1, offset(k[m.m0], q, theta + sigma * kThirdPi));
            useBlue();
            drawTriangle(canvas, k, m.m1, m.m2, theta - sigma * kQuarterPi);
        }
        drewPair = true;
        // After a complete cycle the rest starts at m3. After an incomplete last cycle redStart is
        // still before m0, so the rest starts at m2, past the triangle's stretch.
        restFrom = std::max(redStart, m3 < 0 ? m.m2 : redStart);
    });
    // Whatever follows the last pair is blue; a curve too short for any pair is drawn all red.
    if (drewPair)
        useBlue();
    else
        useRed();
    polylineSpan(canvas, k, restFrom, static_cast<int>(k.size()) - 1);
    canvas.restore();
}

} // namespace

// Fewer than three control points draw nothing. The four one-coloured kinds draw the whole curve
// first and lay their marks over it in the canvas's current pen and brush. The two-colour kind
// draws its own segments.
void frontLine(Canvas& canvas, FrontKind kind, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    switch (kind) {
    case FrontKind::Cold:
    case FrontKind::Warm:
        canvas.polyline(k);
        coldWarmFront(canvas, kind == FrontKind::Cold, width, k);
        break;
    case FrontKind::Occluded:
    case FrontKind::Stationary: {
        canvas.polyline(k);
        const bool sameSide = kind == FrontKind::Occluded;
        pairCycles(k, symbolStep(width),
                   [&](const PairMarks& m, int) { drawPair(canvas, k, m, sideOf(width), sameSide); });
        break;
    }
    case FrontKind::TwoColourStationary:
        twoColourFront(canvas, width, k);
        break;
    }
}

// Draws a zigzag. From each curve point, the point r = step / 2 further on gets a vertex r to its
// side, on alternating sides; width 1 gives r = 6.
void ridgeLine(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    // The cap bounds the work for curves far longer than the view.
    constexpr std::size_t kMaxVertices = 1024;
    const int r = symbolStep(width) / 2;
    std::vector<Point> vertices;
    vertices.reserve(std::min(kMaxVertices, k.size()));
    double theta0 = 0.0;
    int i = 0;
    while (vertices.size() < kMaxVertices) {
        const int j = nextAtDistance(k, i, k[i], r);
        if (j >= 0) {
            const double theta = direction(k[i], k[j]);
            if (vertices.empty()) theta0 = theta;
            // First, third ... vertex to the right, second, fourth ... to the left.
            const double turn = vertices.size() % 2 == 0 ? -kHalfPi : kHalfPi;
            // The side offset is measured from bisector(theta0, theta), so the first segment's
            // direction enters every vertex, not only the current segment's.
            vertices.push_back(offset(k[j], r, bisector(theta0, theta) + turn));
            i = j;
            continue;
        }
        // A curve with no point r past its first point gets no ridge at all.
        if (vertices.empty()) return;
        // With no point r ahead, the walk moves on by r / 2 and adds the plain curve point, so the
        // line ends on the curve. The next pass tries a full r step again from there.
        const int end = nextAtDistance(k, i, k[i], r / 2.0);
        if (end < 0) break;
        vertices.push_back(k[end]);
        i = end;
    }
    if (vertices.size() >= 2) canvas.polyline(vertices);
}

// Draws two lines r = step / 3 to either side of the curve, 4 for width 1. Each point is offset
// across the bisector of its incoming and outgoing directions.
void troughLine(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    const int r = symbolStep(width) / 3;
    const int n = static_cast<int>(k.size());
    std::vector<Point> left, right;
    left.reserve(k.size());
    right.reserve(k.size());
    double theta = 0.0, previous = 0.0;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        // A repeated point would give no direction and a duplicate offset.
        if (i > 0 && k[i] == k[i - 1]) continue;
        // The last point has nothing ahead and reuses the previous direction. A point with nothing
        // r ahead does the same, except the first, where it means the curve is too short and
        // nothing is drawn.
        if (i < n - 1) {
            const int j = nextAtDistance(k, i, k[i], r);
            if (j >= 0)
                theta = direction(k[i], k[j]);
            else if (first)
                return;
        }
        // The first point's bisector is just its own direction.
        if (first) previous = theta;
        first = false;
        const double beta = bisector(previous, theta);
        left.push_back(offset(k[i], r, beta + kHalfPi));
        right.push_back(offset(k[i], r, beta - kHalfPi));
        previous = theta;
    }
    // Three or more offsets are smoothed, two are joined straight, and fewer are dropped.
    for (const auto* side : {&left, &right}) {
        if (side->size() >= 3)
            drawSmoothCurve(canvas, *side);
        else if (side->size() == 2)
            canvas.polyline(*side);
    }
}

namespace {

// The boundary's arcs as pairs of curve indices (start, end).
std::vector<std::pair<int, int>> borderArcs(const Curve& k, int s) {
    // An arc ends at the first point at least s from its start; with s = 12 it closes at the first
    // point 12 or more away. If no point lies s / 2 beyond that end, the arc runs on to the
    // curve's last point, so no stub shorter than s / 2 is left.
    std::vector<std::pair<int, int>> arcs;
    const int n = static_cast<int>(k.size());
    int a = 0;
    for (int i = 1; i < n; ++i) {
        if (distance(k[i], k[a]) < s) continue;
        const int e = nextAtDistance(k, i, k[i], s / 2) >= 0 ? i : n - 1;
        arcs.emplace_back(a, e);
        a = e;
    }
    // The tail after the last arc is shorter than s; it becomes one more arc when it is longer
    // than s / 2.
    if (distance(k[n - 1], k[a]) > s / 2) arcs.emplace_back(a, n - 1);
    return arcs;
}

// 2^21 = 2,097,152 points.
constexpr std::size_t kMaxOutlinePoints = std::size_t{1} << 21;

// One scallop: the smoothed curve from a over a control point 60 degrees left of the chord to e.
Curve scallop(Point a, Point e) {
    const double q = distance(a, e);
    // (q / 2) / sin(pi/6) equals q, and the direction is the chord's turned by pi/2 - pi/6 = pi/3.
    // The control point is therefore the apex of an equilateral triangle on the chord.
    const Point c[3] = {a, offset(a, (q / 2.0) / std::sin(kSixthPi), direction(a, e) + kHalfPi - kSixthPi),
                        e};
    return smoothCurve(c);
}

} // namespace

void borderLine(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    for (const auto& [a, e] : borderArcs(k, symbolStep(width))) {
        if (!mayBeSeen(canvas, k[a], 2.0 * distance(k[a], k[e]))) continue;
        const Curve arc = scallop(k[a], k[e]);
        if (!arc.empty()) canvas.polyline(arc);
    }
}

// Returns the same arcs as borderLine, joined into one point list with no visibility test, giving
// the outline as points instead of strokes.
std::vector<Point> borderOutline(int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    std::vector<Point> outline;
    if (k.empty()) return outline;
    for (const auto& [a, e] : borderArcs(k, symbolStep(width))) {
        // Past the budget (only a curve millions of pixels long gets there) the arcs become their chords.
        if (outline.size() >= kMaxOutlinePoints) {
            outline.push_back(k[a]);
            outline.push_back(k[e]);
            continue;
        }
        const Curve arc = scallop(k[a], k[e]);
        outline.insert(outline.end(), arc.begin(), arc.end());
    }
    return outline;
}

namespace {

// A hook at each of b and a, bent away from the chord a -> b (to the right for sigma = +1).
void hookPair(Canvas& canvas, int s, int sigma, Point a, Point b) {
    // Each hook runs from p through a point 2 * (s / 2) out at the chord turned by -sigma * pi/6,
    // to a point s out at -sigma * pi/2. For s = 21 the middle point is 20 out, because s / 2
    // rounds down.
    const double theta = direction(a, b);
    for (const Point p : {b, a}) {
        const Point c[3] = {p, offset(p, 2 * (s / 2), theta - sigma * kSixthPi),
                            offset(p, s, theta - sigma * kHalfPi)};
        drawSmoothCurve(canvas, c);
    }
}

} // namespace

// Draws the line with a pair of hooks at its end and, when there is room, a second pair near the
// middle.
void streakLine(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    canvas.polyline(k);
    const int s = symbolStep(width);
    const int sigma = sideOf(width);
    const int n = static_cast<int>(k.size());
    // p is the point about s / 2 back from the last one; a curve shorter than that gets no hooks.
    const int p = lastAtDistance(k, n - 1, -1, k[n - 1], s / 2);
    if (p < 0) return;
    hookPair(canvas, s, sigma, k[p], k[n - 1]);
    // The middle pair at K(n/2), counting from 1.
    const int h = n / 2 - 1;
    // h is the zero-based index of the n/2-th point, so 40 curve points give h = 19. The middle
    // pair needs h before p and at least s away from it, so the two pairs cannot run into each
    // other.
    if (h < 0 || h >= p || distance(k[p], k[h]) < s) return;
    const int q = lastAtDistance(k, h, -1, k[h], s / 2);
    if (q >= 0) hookPair(canvas, s, sigma, k[q], k[h]);
}

namespace {

// Twisted strokes across the line at q0, q1 and q2.
void ornamentSet(Canvas& canvas, int s, Point q0, Point q1, Point q2) {
    const double theta = direction(q0, q2);
    // Strokes reach r = 2s/3 to each side, 8 for width 1.
    const int r = 2 * s / 3;
    for (const Point p : {q0, q1, q2}) {
        // The four points sit at 70, 110, -70 and -110 degrees from the chord, so the smoothed
        // stroke crosses the line with a twist.
        const Point c[4] = {offset(p, r, theta + (kHalfPi - kTwentyDegrees)),
                            offset(p, r, theta + (kHalfPi + kTwentyDegrees)),
                            offset(p, r, theta - (kHalfPi - kTwentyDegrees)),
                            offset(p, r, theta - (kHalfPi + kTwentyDegrees))};
        drawSmoothCurve(canvas, c);
    }
}

} // namespace

// Three steps of s / 3 from the start and three from the end place the two ornament sets; s / 3 is
// 4 for width 1. The plain line is drawn only between the innermost points, t[3] and e[3].
void tvLine(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    const int s = symbolStep(width);
    const int n = static_cast<int>(k.size());
    int t[4] = {0, -1, -1, -1};
    for (int g = 1; g < 4; ++g) {
        t[g] = nextAtDistance(k, t[g - 1], k[t[g - 1]], s / 3);
        if (t[g] < 0) return;
    }
    int e[4] = {n - 1, -1, -1, -1};
    for (int g = 1; g < 4; ++g) {
        e[g] = lastAtDistance(k, e[g - 1], t[3], k[e[g - 1]], s / 3);
        if (e[g] < 0) return;
    }
    polylineSpan(canvas, k, t[3], e[3]);
    ornamentSet(canvas, s, k[t[0]], k[t[1]], k[t[2]]);
    ornamentSet(canvas, s, k[e[2]], k[e[1]], k[e[0]]);
}

namespace {

// A scallop over the chord a -> b with a loop drawn across it.
void loopOrnament(Canvas& canvas, Point a, Point b) {
    // The scallop's control point lies q from a at pi/3 off the chord, an equilateral apex. The
    // loop starts q / 4 up that same side, rises to a point 4q/3 across the chord and q/2 along
    // it, and ends 3q/4 along the chord from its start.
    const double q = distance(a, b);
    const double theta = direction(a, b);
    const Point arc[3] = {a, offset(a, q, theta + kThirdPi), b};
    drawSmoothCurve(canvas, arc);
    const Point start = offset(a, q / 4.0, theta + kThirdPi);
    const double dx = 4.0 * q / 3.0 * std::cos(theta + kHalfPi) + q / 2.0 * std::cos(theta);
    const double dy = 4.0 * q / 3.0 * std::sin(theta + kHalfPi) + q / 2.0 * std::sin(theta);
    const Point top{a.x + roundHalfUp(dx), a.y - roundHalfUp(dy)};
    const Point loop[3] = {start, top, offset(start, 3.0 * q / 4.0, theta)};
    drawSmoothCurve(canvas, loop);
}

} // namespace

// Puts a loop near each end. The first sits on a stretch of s starting s / 2 in from the first
// point; the second on a stretch of s ending s / 2 before the last point, searched no further back
// than b.
void cloudLine(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    canvas.polyline(k);
    const int s = symbolStep(width);
    const int n = static_cast<int>(k.size());
    const int a = nextAtDistance(k, 0, k[0], s / 2);
    if (a < 0) return;
    const int b = nextAtDistance(k, a, k[a], s);
    // If the first stretch already reaches the last point, neither loop is drawn.
    if (b < 0 || b == n - 1) return;
    loopOrnament(canvas, k[a], k[b]);
    const int bEnd = lastAtDistance(k, n - 1, b, k[n - 1], s / 2);
    if (bEnd < 0) return;
    const int aEnd = lastAtDistance(k, bEnd, b, k[bEnd], s);
    if (aEnd < 0) return;
    loopOrnament(canvas, k[aEnd], k[bEnd]);
}

void arrowHead(Canvas& canvas, int width, Point tail, Point tip) {
    canvas.line(tail, tip);
    // A zero-length arrow has no direction, so a one-pixel diamond marks the tip instead.
    if (tail == tip) {
        const Point diamond[5] = {{tip.x, tip.y - 1},
                                  {tip.x - 1, tip.y},
                                  {tip.x, tip.y + 1},
                                  {tip.x + 1, tip.y},
                                  {tip.x, tip.y - 1}};
        canvas.polyline(diamond);
        return;
    }
    const int g = arrowHeadLength(width);
    const double phi = direction(tip, tail);
    // Barbs of length g leave the tip at ±pi/6 from the direction back to the tail: 8 pixels at 30
    // degrees for width 1.
    const Point head[3] = {offset(tip, g, phi + kSixthPi), tip, offset(tip, g, phi - kSixthPi)};
    canvas.polyline(head);
}

void curvedArrow(Canvas& canvas, int width, std::span<const Point> points) {
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    canvas.polyline(k);
    const int n = static_cast<int>(k.size());
    // The head is aimed along the last half head length of the curve; a curve shorter than that
    // aims from its first point.
    const int tail = lastAtDistance(k, n - 1, -1, k[n - 1], arrowHeadLength(width) / 2);
    arrowHead(canvas, width, k[tail < 0 ? 0 : tail], k[n - 1]);
}

void blockArrow(Canvas& canvas, int width, std::span<const Point> points) {
    // v is half the shaft's width and how far each barb reaches past the shaft, and the head is 2v
    // long; width 1 gives v = 4.
    const int v = symbolStep(width) / 3;
    // Two points give a straight arrow from points[0] to the tip at points[1]; one shorter than 2v
    // is not drawn. At v = 4 and length 100, the shaft is 8 wide up to 92 along the line, where
    // the head widens to 16.
    if (points.size() == 2) {
        const Point t = points[0], p = points[1];
        const double length = distance(t, p);
        if (length < 2 * v) return;
        const double theta = direction(t, p);
        const Point leftTail = offset(t, v, theta + kHalfPi);
        const Point leftNeck = offset(leftTail, length - 2 * v, theta);
        const Point rightTail = offset(t, v, theta - kHalfPi);
        const Point rightNeck = offset(rightTail, length - 2 * v, theta);
        const Point polygon[7] = {leftTail,
                                  leftNeck,
                                  offset(leftNeck, v, theta + kHalfPi),
                                  p,
                                  offset(rightNeck, v, theta - kHalfPi),
                                  rightNeck,
                                  rightTail};
        canvas.polygon(polygon);
        return;
    }
    const Curve k = symbolCurve(points);
    if (k.empty()) return;
    const int n = static_cast<int>(k.size());
    const Point tip = k[n - 1];
    // Samples are taken 2v apart from the curve's start. Sampling stops once a sample lies within
    // 3v of the tip, leaving room for the head between the last sample and the tip.
    std::vector<int> samples{0};
    for (;;) {
        const int current = samples.back();
        if (distance(k[current], tip) <= 3 * v) break;
        const int next = nextAtDistance(k, current, k[current], 2 * v);
        if (next < 0) break;
        samples.push_back(next);
    }
    // A last sample on the tip itself leaves no head: the sample before it carries the head's base.
    if (samples.back() == n - 1) samples.pop_back();
    // A shaft needs at least two samples.
    if (samples.size() < 2) return;
    std::vector<Point> left, right;
    left.reserve(samples.size() + 2);
    right.reserve(samples.size() + 1);
    double theta = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Point here = k[samples[i]];
        // The last sample faces the tip, so the head's base lies across that direction.
        theta = direction(here, i + 1 < samples.size() ? k[samples[i + 1]] : tip);
        left.push_back(offset(here, v, theta + kHalfPi));
        right.push_back(offset(here, v, theta - kHalfPi));
    }
    // The outline runs up the left side, out to the left barb, to the tip and the right barb, then
    // back down the right side to the tail.
    left.push_back(offset(left.back(), v, theta + kHalfPi));
    left.push_back(tip);
    left.push_back(offset(right.back(), v, theta - kHalfPi));
    left.insert(left.end(), right.rbegin(), right.rend());
    canvas.polygon(left);
}

namespace {

enum class PanelSymbol {
    Cold,
    Warm,
    Occluded,
    Stationary,
    TwoColour,
    Ridge,
    Trough,
    Border,
    Streak,
    Transverse,
    CloudLine,
    Arrow,
    CurvedArrow,
    BlockArrow,
    CurvedBlockArrow,
};
// Names are in the same order as PanelSymbol, because drawCurveSamplePanel turns one row number
// into both the symbol and its label.
constexpr const char* kPanelNames[] = {"cold",  "warm",   "occluded", "stationary", "2-colour",
                                       "ridge", "trough", "border",   "jet streak", "transverse",
                                       "cloud", "arrow",  "curved",   "block",      "curved block"};
constexpr int kPanelRows = 15;
constexpr int kLabelWidth = 90;
constexpr int kCellWidth = 190;
constexpr int kCellHeight = 72;
constexpr int kHeaderHeight = 24;
// Each width appears with its negative, so every symbol is shown with its ornaments on both sides.
constexpr int kWidths[] = {1, -1, 2, -2, 3, -3};

void drawPanelCell(Canvas& canvas, PanelSymbol symbol, int width, int x, int y) {
    // The same five control points, shifted into each cell, serve every curved symbol; straight
    // serves the two-point arrows.
    const Point wave[5] = {
        {x + 22, y + 46}, {x + 60, y + 22}, {x + 98, y + 44}, {x + 136, y + 24}, {x + 168, y + 42}};
    const Point straight[2] = {{x + 22, y + 48}, {x + 168, y + 26}};
    switch (symbol) {
    case PanelSymbol::Cold:
        return frontLine(canvas, FrontKind::Cold, width, wave);
    case PanelSymbol::Warm:
        return frontLine(canvas, FrontKind::Warm, width, wave);
    case PanelSymbol::Occluded:
        return frontLine(canvas, FrontKind::Occluded, width, wave);
    case PanelSymbol::Stationary:
        return frontLine(canvas, FrontKind::Stationary, width, wave);
    case PanelSymbol::TwoColour:
        return frontLine(canvas, FrontKind::TwoColourStationary, width, wave);
    case PanelSymbol::Ridge:
        return ridgeLine(canvas, width, wave);
    case PanelSymbol::Trough:
        return troughLine(canvas, width, wave);
    case PanelSymbol::Border:
        return borderLine(canvas, width, wave);
    case PanelSymbol::Streak:
        return streakLine(canvas, width, wave);
    case PanelSymbol::Transverse:
        return tvLine(canvas, width, wave);
    case PanelSymbol::CloudLine:
        return cloudLine(canvas, width, wave);
    case PanelSymbol::Arrow:
        return arrowHead(canvas, width, straight[0], straight[1]);
    case PanelSymbol::CurvedArrow:
        return curvedArrow(canvas, width, wave);
    case PanelSymbol::BlockArrow:
        return blockArrow(canvas, width, straight);
    case PanelSymbol::CurvedBlockArrow:
        return blockArrow(canvas, width, wave);
    }
}

} // namespace

// 90 + 190 * 6 = 1230 wide and 24 + 72 * 15 = 1104 high.
platform::Size curveSamplePanelSize() {
    return {kLabelWidth + kCellWidth * static_cast<int>(std::size(kWidths)),
            kHeaderHeight + kCellHeight * kPanelRows};
}

// Column heads give the widths and rows give the symbol names. Each cell draws its symbol in black
// with a pen as wide as the width's magnitude. Block arrows are filled with diagonal hatching and
// everything else solid, with the canvas state saved and restored around the whole panel.
void drawCurveSamplePanel(Canvas& canvas, int x, int y) {
    canvas.save();
    const platform::Colour black{0, 0, 0};
    canvas.setTextColour(black);
    canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
    for (std::size_t c = 0; c < std::size(kWidths); ++c) {
        const int w = kWidths[c];
        const std::string head = "w " + std::to_string(w);
        canvas.drawText({x + kLabelWidth + kCellWidth * static_cast<int>(c) + 8, y + 8}, head);
    }
    for (int row = 0; row < kPanelRows; ++row) {
        const int top = y + kHeaderHeight + kCellHeight * row;
        canvas.drawText({x + 4, top + 28}, kPanelNames[row]);
        for (std::size_t c = 0; c < std::size(kWidths); ++c) {
            const int w = kWidths[c];
            const auto symbol = static_cast<PanelSymbol>(row);
            canvas.setPen({black, std::abs(w), platform::PenStyle::Solid});
            const bool hatched = symbol == PanelSymbol::BlockArrow || symbol == PanelSymbol::CurvedBlockArrow;
            canvas.setBrush(
                {black, hatched ? platform::BrushStyle::BackwardDiagonal : platform::BrushStyle::Solid});
            drawPanelCell(canvas, symbol, w, x + kLabelWidth + kCellWidth * static_cast<int>(c), top);
        }
    }
    canvas.restore();
}

} // namespace nephow::drawing
