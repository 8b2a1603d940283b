// The line symbols through the recording canvas: which side their marks stand on, their spacing, when they
// draw nothing, and the exact arrow geometry.
#include "drawing/ChartSymbols.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nephow::drawing;
using namespace nephow::platform;

// Straight control polygons in several drawing directions (three collinear points smooth to the line).
struct Straight {
    // Used only in failure messages and traces; the short lines built inline leave it empty.
    const char* name;
    Point from, to;
    // The middle point is found by integer division. It stays exactly on the line for every entry
    // of kLines because each coordinate sum is even, for example (50 + 480) / 2 = 265. On the
    // horizontal test lines a truncated x still leaves y unchanged.
    std::vector<Point> control() const { return {from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to}; }
};
// Two opposite horizontal directions, a diagonal and an upward vertical, so a mark's side must
// turn with the drawing direction and not with the screen. Every point fits inside the 700 x 700
// canvases used below.
const Straight kLines[] = {
    {"east", {20, 300}, {620, 300}},
    {"west", {620, 300}, {20, 300}},
    {"south-east", {50, 50}, {480, 480}},
    {"north", {300, 620}, {300, 20}},
};

// How far p lies to the left of the directed line (y up), in pixels; negative on the right.
double leftOf(const Straight& line, Point p) {
    // Screen y grows downwards, so both y differences are negated to measure in a y-up frame. The
    // cross product over the line's length is then the signed perpendicular distance. For "east"
    // from (20, 300) to (620, 300), the point (320, 290) gives py = 10 and (600 x 10 - 0) / 600 =
    // 10, so it lies left, and left is above on the screen.
    const double ax = line.to.x - line.from.x, ay = -(line.to.y - line.from.y);
    const double px = p.x - line.from.x, py = -(p.y - line.from.y);
    return (ax * py - ay * px) / std::hypot(ax, ay);
}

// One point off the line is a triangle's apex. Several off-line points are the samples of a bump's
// arc.
enum class Mark { Triangle, Bump };
struct PlacedMark {
    Mark mark;
    // Set from whether any point was counted on the left. A polygon with no off-line point gets
    // -1, but the check on off catches that case first.
    int side; // +1 left, -1 right
};

// A front's polygons, each classified by its points off the line: one apex makes a triangle, many make a
// bump; every off-line point must stand on the same side.
std::vector<PlacedMark> marksOf(const RecordingCanvas& canvas, const Straight& line) {
    // One entry for each recorded Polygon call, in drawing order, so the index can be used to
    // check alternation.
    std::vector<PlacedMark> out;
    for (const auto& polygon : canvas.callsOf<call::Polygon>()) {
        int left = 0, right = 0;
        for (const Point& p : polygon.points) {
            const double d = leftOf(line, p);
            // The 1.5 px band ignores base points that sit on the line but were rounded to whole
            // pixels.
            if (d > 1.5) ++left;
            if (d < -1.5) ++right;
        }
        EXPECT_TRUE(left == 0 || right == 0) << line.name << ": a mark on both sides";
        const int off = left + right;
        EXPECT_GE(off, 1) << line.name << ": a mark flat on the line";
        // Exactly one off-line point counts as a triangle, any more as a bump. The side is +1 when
        // those points lie left.
        out.push_back({off == 1 ? Mark::Triangle : Mark::Bump, left > 0 ? 1 : -1});
    }
    return out;
}

// Width 0 and width 1 share the smallest sizes, and a negative width gives the same sizes as its
// magnitude. In every row the head length is two thirds of the step, for example 18 and 12 at
// width 2. From width 2 on, the step grows by 3 per unit.
TEST(SymbolSizes, StepAndHeadGrowWithThePenWidth) {
    struct Case {
        int width, s, g;
    };
    const Case cases[] = {{0, 12, 8},  {1, 12, 8},  {2, 18, 12},  {3, 21, 14},
                          {4, 24, 16}, {-1, 12, 8}, {-3, 21, 14}, {-4, 24, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(symbolStep(c.width), c.s) << c.width;
        EXPECT_EQ(arrowHeadLength(c.width), c.g) << c.width;
    }
}

TEST(FrontLine, MarksStandOnTheSideOfTheirKindAndSwapWithTheSign) {
    // For a positive width: the triangle's and the bump's side (+1 left), and whether marks alternate.
    struct Kind {
        FrontKind kind;
        const char* name;
        // A side of 0 marks a kind that draws no mark of that shape. It is only compared when such
        // a mark appears, which the triangles/bumps flags rule out.
        int triangleSide, bumpSide;
        bool triangles, bumps;
    };
    const Kind kinds[] = {
        {FrontKind::Cold, "cold", -1, 0, true, false},
        {FrontKind::Warm, "warm", 0, 1, false, true},
        {FrontKind::Occluded, "occluded", 1, 1, true, true},
        {FrontKind::Stationary, "stationary", -1, 1, true, true},
        {FrontKind::TwoColourStationary, "two-colour", -1, 1, true, true},
    };
    for (const Kind& k : kinds) {
        for (const Straight& line : kLines) {
            // The negative widths check that the sign alone swaps the sides. Width 2 and width -3
            // also change the step length.
            for (const int width : {1, -1, 2, -3}) {
                SCOPED_TRACE(std::string(k.name) + " " + line.name + " w " + std::to_string(width));
                // The canvas rectangle covers all four lines, so no mark is left out as lying
                // outside the view.
                RecordingCanvas canvas({0, 0, 700, 700});
                frontLine(canvas, k.kind, width, line.control());
                const auto marks = marksOf(canvas, line);
                // Each line is about 600 px or longer, which is enough for at least four marks at
                // every width tried.
                ASSERT_GE(marks.size(), 4u);
                const int sign = width > 0 ? 1 : -1;
                for (std::size_t i = 0; i < marks.size(); ++i) {
                    const PlacedMark& m = marks[i];
                    if (k.triangles && k.bumps) // pairs: bump first, then triangle
                        EXPECT_EQ(m.mark, i % 2 == 0 ? Mark::Bump : Mark::Triangle) << i;
                    else
                        EXPECT_EQ(m.mark, k.triangles ? Mark::Triangle : Mark::Bump) << i;
                    // The table's side is multiplied by the width's sign. A cold front at width -3
                    // therefore puts its triangles at -1 x -1 = +1, the left side.
                    EXPECT_EQ(m.side, sign * (m.mark == Mark::Triangle ? k.triangleSide : k.bumpSide)) << i;
                }
            }
        }
    }
}

TEST(FrontLine, MarksAreSpacedByTheStepOfThePen) {
    for (const int width : {1, 2, 3}) {
        // At width 1, 2 and 3 this gives s = 12, 18 and 21.
        const int s = symbolStep(width);
        const Straight line{"east", {0, 100}, {600, 100}};
        RecordingCanvas canvas;
        frontLine(canvas, FrontKind::Cold, width, line.control());
        const auto polygons = canvas.callsOf<call::Polygon>();
        ASSERT_GE(polygons.size(), 3u);
        // Plain stretch s, the triangle's base over s, then gaps of s/2 + s; samples are about 2 px apart.
        Point lastBase{0, 100};
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            const auto& p = polygons[i].points;
            // Each triangle is recorded as its base samples followed by the apex. The first point
            // is the base's start and the one before the apex is its end.
            const Point m0 = p.front(), m1 = p[p.size() - 2];
            // At width 2 (s = 18) the first mark starts 18 px in and later marks 27 px after the
            // previous base.
            const int gap = i == 0 ? s : s / 2 + s;
            EXPECT_GE(m0.x - lastBase.x, gap) << "width " << width << " mark " << i;
            EXPECT_LE(m0.x - lastBase.x, gap + 4) << "width " << width << " mark " << i;
            EXPECT_GE(m1.x - m0.x, s);
            EXPECT_LE(m1.x - m0.x, s + 2);
            // The apex over the middle of the base, half the base away.
            EXPECT_NEAR(p.back().x, (m0.x + m1.x) / 2.0, 1.0);
            // A positive offset is below the eastward line on screen, which is its right side,
            // where cold triangles stand. With an 18 px base the apex lies about 9 px down.
            EXPECT_NEAR(p.back().y - 100, (m1.x - m0.x) / 2.0, 1.0);
            lastBase = m1;
        }
    }
}

TEST(FrontLine, ShorterThanTwoAndAHalfStepsDrawsOnlyTheLine) {
    for (const int width : {1, 3}) {
        const int s = symbolStep(width);
        for (const FrontKind kind : {FrontKind::Cold, FrontKind::Warm, FrontKind::Occluded,
                                     FrontKind::Stationary, FrontKind::TwoColourStationary}) {
            // A whole cycle of plain stretch, base and half gap is 2.5 steps. This length is 3 px
            // short of that: 27 px for s = 12 and 49 px for s = 21, since 5 x 21 / 2 truncates to
            // 52.
            const int shortLength = 5 * s / 2 - 3;
            RecordingCanvas canvas;
            frontLine(canvas, kind, width, Straight{"", {10, 50}, {10 + shortLength, 50}}.control());
            // Exactly one Polyline means the front is drawn as a single plain line.
            EXPECT_EQ(canvas.callsOf<call::Polyline>().size(), 1u);
            EXPECT_TRUE(canvas.callsOf<call::Polygon>().empty()) << "width " << width;
            // Long enough for a whole cycle, marks appear.
            RecordingCanvas longer;
            // Four steps plus 6 px is more than one cycle, so at least one mark must appear.
            frontLine(longer, kind, width, Straight{"", {10, 50}, {10 + 4 * s + 6, 50}}.control());
            EXPECT_FALSE(longer.callsOf<call::Polygon>().empty()) << "width " << width;
        }
    }
}

TEST(FrontLine, MarkPolygonsHoldLongLoopsBetweenMarks) {
    // A freehand line that circles a point hundreds of times within one step: every curve point between
    // two marks belongs to the mark's polygon.
    std::vector<Point> control{{-12, 0}};
    // 600 turns of four points at radius 3 around the origin give 2 400 control points, all within
    // one step of the start at (-12, 0).
    for (int turn = 0; turn < 600; ++turn)
        for (const Point p : {Point{3, 0}, Point{0, 3}, Point{-3, 0}, Point{0, -3}})
            control.push_back(p);
    // The two points after the loops carry the curve 120 px east, so marks follow the tangle.
    control.push_back({60, 0});
    control.push_back({120, 0});
    for (const FrontKind kind : {FrontKind::Cold, FrontKind::Warm, FrontKind::Occluded}) {
        RecordingCanvas canvas;
        frontLine(canvas, kind, 1, control);
        std::size_t largest = 0;
        for (const auto& p : canvas.callsOf<call::Polygon>())
            largest = std::max(largest, p.points.size());
        // Only a polygon that takes in the looping samples can have more than 1 500 points.
        EXPECT_GT(largest, 1500u);
    }
}

TEST(LineSymbols, CurvesFarBeyondTheViewDrawOnlyTheMarksThatCanBeSeen) {
    // A chart zoomed so far that the control points lie 2e9 pixels apart: the curve keeps its capped sample
    // count, the marks far outside the canvas are not built, and the fill outline stays bounded.
    const std::vector<Point> control = {{-2000000000, 240}, {0, 200}, {2000000000, 240}};
    const Rect view{0, 0, 640, 480};
    for (const FrontKind kind : {FrontKind::Cold, FrontKind::Warm, FrontKind::Occluded, FrontKind::Stationary,
                                 FrontKind::TwoColourStationary}) {
        RecordingCanvas canvas(view);
        frontLine(canvas, kind, 2, control);
        const auto polygons = canvas.callsOf<call::Polygon>();
        // Only the few marks near the 640 x 480 view are built, whatever the curve's length.
        EXPECT_LE(polygons.size(), 8u);
        for (const auto& polygon : polygons) {
            // Samples lie about 122 000 pixels apart.
            const bool touches = std::any_of(polygon.points.begin(), polygon.points.end(),
                                             [](Point p) { return p.x > -600000 && p.x < 600000; });
            EXPECT_TRUE(touches);
        }
    }
    RecordingCanvas canvas(view);
    borderLine(canvas, 1, control);
    EXPECT_LE(canvas.callsOf<call::Polyline>().size(), 8u);
    const auto outline = borderOutline(1, control);
    // The size bound is 2^21 points plus twice the curve sample cap.
    EXPECT_LE(outline.size(), (std::size_t{1} << 21) + 2 * static_cast<std::size_t>(kMaxCurveSamples));
    // The outline keeps the curve's exact end points despite the cap.
    EXPECT_EQ(outline.front(), control.front());
    EXPECT_EQ(outline.back(), control.back());
}

TEST(FrontLine, TwoColourFrontUsesRedBumpsBlueTrianglesAndRestoresThePen) {
    RecordingCanvas canvas;
    // A green, width-2, cross-hatched pen and brush are set first, so any colour left behind by
    // the front would change the captured state.
    const Pen caller{{0, 128, 0}, 2, PenStyle::Solid};
    canvas.setPen(caller);
    canvas.setBrush({{0, 128, 0}, BrushStyle::Cross});
    const CanvasState before = canvas.state();
    const Straight line{"east", {20, 200}, {600, 200}};
    frontLine(canvas, FrontKind::TwoColourStationary, 2, line.control());
    EXPECT_EQ(canvas.state(), before);
    const Colour red{255, 0, 0}, blue{0, 0, 255};
    int bumps = 0, triangles = 0;
    Point lineEnd{20, 200};
    for (std::size_t i = 0; i < canvas.calls().size(); ++i) {
        const CanvasState& st = canvas.stateAt(i);
        if (const auto* p = std::get_if<call::Polygon>(&canvas.calls()[i])) {
            // On this eastward line a bump has several points more than 2 px above it, and a
            // triangle has a single apex more than 2 px below it.
            const bool bump =
                std::count_if(p->points.begin(), p->points.end(), [](Point q) { return q.y < 198; }) > 1;
            const bool triangle =
                std::count_if(p->points.begin(), p->points.end(), [](Point q) { return q.y > 202; }) == 1;
            // Every polygon must be exactly one of the two shapes.
            ASSERT_TRUE(bump != triangle);
            EXPECT_EQ(st.brush.colour, bump ? red : blue);
            // The pen colour follows the mark so that each mark's outline matches its fill. The
            // caller's width 2 is kept.
            EXPECT_EQ(st.pen.colour, bump ? red : blue);
            EXPECT_EQ(st.pen.width, 2);
            (bump ? bumps : triangles)++;
        }
        if (const auto* l = std::get_if<call::Polyline>(&canvas.calls()[i])) {
            // The line is drawn in pieces that join, red and blue, without gaps.
            EXPECT_TRUE(st.pen.colour == red || st.pen.colour == blue);
            // Each piece may start at most 23 px beyond the x where the previous piece ended.
            EXPECT_LE(l->points.front().x, lineEnd.x + 21 + 2) << i;
            lineEnd = l->points.back();
        }
    }
    EXPECT_GE(bumps, 3);
    // Marks come in pairs, so there are as many red bumps as blue triangles.
    EXPECT_EQ(bumps, triangles);
    // The last piece ends at the line's end point, and the first piece starts at the line's start
    // below.
    EXPECT_EQ(lineEnd, line.to);
    const auto polylines = canvas.callsOf<call::Polyline>();
    ASSERT_GE(polylines.size(), 3u);
    EXPECT_EQ(polylines.front().points.front(), line.from);
}

TEST(FrontLine, TwoColourFrontWithoutMarksIsAllRed) {
    RecordingCanvas canvas;
    // A 20 px line at width 1 is shorter than 2.5 x 12 = 30 px, so no mark and no colour change is
    // expected.
    frontLine(canvas, FrontKind::TwoColourStationary, 1, Straight{"", {0, 0}, {20, 0}}.control());
    const auto lines = canvas.callsOf<call::Polyline>();
    ASSERT_EQ(lines.size(), 1u);
    for (std::size_t i = 0; i < canvas.calls().size(); ++i) {
        if (std::holds_alternative<call::Polyline>(canvas.calls()[i])) {
            EXPECT_EQ(canvas.stateAt(i).pen.colour, (Colour{255, 0, 0}));
        }
    }
    EXPECT_EQ(lines[0].points.front(), (Point{0, 0}));
    EXPECT_EQ(lines[0].points.back(), (Point{20, 0}));
}

// Every symbol that works on control points.
const std::vector<std::pair<const char*, std::function<void(Canvas&, int, std::span<const Point>)>>>
    kSymbols = {
        {"cold", [](Canvas& c, int w, auto p) { frontLine(c, FrontKind::Cold, w, p); }},
        {"warm", [](Canvas& c, int w, auto p) { frontLine(c, FrontKind::Warm, w, p); }},
        {"occluded", [](Canvas& c, int w, auto p) { frontLine(c, FrontKind::Occluded, w, p); }},
        {"stationary", [](Canvas& c, int w, auto p) { frontLine(c, FrontKind::Stationary, w, p); }},
        {"two-colour", [](Canvas& c, int w, auto p) { frontLine(c, FrontKind::TwoColourStationary, w, p); }},
        {"ridge", ridgeLine},
        {"trough", troughLine},
        {"border", borderLine},
        {"streak", streakLine},
        {"tv", tvLine},
        {"cloud", cloudLine},
        {"curved arrow", curvedArrow},
        {"block arrow", blockArrow},
};

TEST(LineSymbols, NoCurveDrawsNothing) {
    // These point lists are, in order: empty, a single point, three equal points, a step the knots
    // do not count, and four equal points.
    const std::vector<std::vector<Point>> degenerate = {{},
                                                        {{5, 5}},
                                                        {{40, 40}, {40, 40}, {40, 40}},
                                                        {{0, 0}, {0, 0}, {90, 10}},
                                                        {{1, 1}, {1, 1}, {1, 1}, {1, 1}}};
    for (const auto& [name, draw] : kSymbols) {
        for (const auto& points : degenerate) {
            RecordingCanvas canvas;
            // Width 2 gives steps long enough that any curve at all would produce some output.
            draw(canvas, 2, points);
            const auto drawn = canvas.callsOf<call::Polyline>().size() +
                               canvas.callsOf<call::Polygon>().size() + canvas.callsOf<call::Line>().size();
            EXPECT_EQ(drawn, 0u) << name << " with " << points.size() << " points";
        }
        // Two points are too few for every symbol but the straight block arrow.
        if (std::string(name) == "block arrow") continue;
        RecordingCanvas canvas;
        // With two points the smoothing knots are all zero, so the curves have no interval to
        // draw.
        const Point two[2] = {{0, 0}, {300, 0}};
        draw(canvas, 1, two);
        EXPECT_TRUE(canvas.calls().empty()) << name;
    }
    // The border outline follows the same rule and comes back empty for three equal points.
    EXPECT_TRUE(borderOutline(1, std::vector<Point>{{3, 3}, {3, 3}, {3, 3}}).empty());
}

TEST(LineSymbols, RidgeZigzagsRightThenLeftAndKeepsAtMost1024Vertices) {
    const Straight line{"east", {0, 100}, {600, 100}};
    RecordingCanvas canvas;
    ridgeLine(canvas, 1, line.control());
    const auto lines = canvas.callsOf<call::Polyline>();
    ASSERT_EQ(lines.size(), 1u);
    // The zigzag vertices alternate sides. The last vertex is left out of the loop check because
    // it ends the line.
    const auto& v = lines[0].points;
    ASSERT_GE(v.size(), 50u);
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        EXPECT_EQ(v[i].y, i % 2 == 0 ? 106 : 94) << i; // r = 6; right of an eastward line is down
    // A line far longer than 1 024 steps.
    RecordingCanvas longer;
    // 60 000 px is many times 1 024 steps of 12 px.
    ridgeLine(longer, 1, Straight{"", {0, 0}, {60000, 0}}.control());
    const auto longLines = longer.callsOf<call::Polyline>();
    ASSERT_EQ(longLines.size(), 1u);
    // The zigzag stops exactly at the 1 024-vertex limit.
    EXPECT_EQ(longLines[0].points.size(), 1024u);
}

TEST(LineSymbols, TroughHasOneCurveOnEachSide) {
    for (const int width : {1, 3}) {
        // r is 12 / 3 = 4 at width 1 and 21 / 3 = 7 at width 3.
        const int r = symbolStep(width) / 3;
        RecordingCanvas canvas;
        troughLine(canvas, width, Straight{"", {0, 100}, {300, 100}}.control());
        const auto lines = canvas.callsOf<call::Polyline>();
        // The first curve runs r above the line and the second r below, each at a constant y.
        ASSERT_EQ(lines.size(), 2u);
        for (const Point p : lines[0].points)
            ASSERT_EQ(p.y, 100 - r);
        for (const Point p : lines[1].points)
            ASSERT_EQ(p.y, 100 + r);
        // Both curves span the whole 300 px line to within 2 px at each end.
        EXPECT_LE(lines[0].points.front().x, 2);
        EXPECT_GE(lines[0].points.back().x, 298);
    }
}

TEST(LineSymbols, BoundaryScallopsBulgeLeftAndItsOutlineIsTheArcsInOrder) {
    for (const Straight& line : kLines) {
        const auto control = line.control();
        RecordingCanvas canvas({0, 0, 700, 700});
        // At width 2 a 600 px line holds at least ten scallops.
        borderLine(canvas, 2, control);
        const auto arcs = canvas.callsOf<call::Polyline>();
        ASSERT_GE(arcs.size(), 10u) << line.name;
        std::vector<Point> joined;
        for (const auto& arc : arcs) {
            double most = 0;
            for (const Point p : arc.points)
                most = std::max(most, leftOf(line, p));
            // Each arc must bulge at least 5 px to the left, and no point may fall more than 1 px
            // to the right.
            EXPECT_GE(most, 5.0) << line.name;
            for (const Point p : arc.points)
                EXPECT_GE(leftOf(line, p), -1.0) << line.name;
            joined.insert(joined.end(), arc.points.begin(), arc.points.end());
        }
        // The outline is the drawn arcs joined end to end in drawing order, so it runs from the
        // line's start to its end.
        EXPECT_EQ(borderOutline(2, control), joined) << line.name;
        EXPECT_EQ(joined.front(), line.from);
        EXPECT_EQ(joined.back(), line.to);
    }
}

TEST(LineSymbols, StreakHooksBendRightForAPositiveWidth) {
    for (const Straight& line : kLines) {
        for (const int width : {2, -2}) {
            RecordingCanvas canvas;
            streakLine(canvas, width, line.control());
            const auto lines = canvas.callsOf<call::Polyline>();
            ASSERT_EQ(lines.size(), 5u) << line.name; // the line and two hook pairs
            for (std::size_t i = 1; i < lines.size(); ++i) {
                double most = 0;
                for (const Point p : lines[i].points) {
                    // Flipping the sign for a positive width makes d count pixels to the right.
                    // For -2 it counts pixels to the left.
                    const double d = leftOf(line, p) * (width > 0 ? -1 : 1);
                    EXPECT_GE(d, -1.0) << line.name << " hook " << i;
                    most = std::max(most, d);
                }
                // Each hook must reach within 2 px of one step away: 16 px at width ±2, where the
                // step is 18.
                EXPECT_GE(most, symbolStep(width) - 2.0);
            }
        }
    }
}

TEST(LineSymbols, TransverseAndCloudLinesDrawTheirOrnamentsOnlyWhenLongEnough) {
    const Straight longLine{"east", {0, 100}, {400, 100}};
    RecordingCanvas tv;
    tvLine(tv, 1, longLine.control());
    const auto tvLines = tv.callsOf<call::Polyline>();
    ASSERT_EQ(tvLines.size(), 7u); // the line and three strokes at each end
    for (std::size_t i = 1; i < tvLines.size(); ++i) {
        const auto& pts = tvLines[i].points;
        // Each stroke must reach more than 5 px on both sides of the line at y 100.
        const bool above = std::any_of(pts.begin(), pts.end(), [](Point p) { return p.y < 95; });
        const bool below = std::any_of(pts.begin(), pts.end(), [](Point p) { return p.y > 105; });
        EXPECT_TRUE(above && below) << "stroke " << i << " crosses the line";
    }
    RecordingCanvas shortTv;
    // A 9 px line is too short for the strokes, and then not even the line itself is drawn.
    tvLine(shortTv, 1, Straight{"", {0, 0}, {9, 0}}.control());
    EXPECT_TRUE(shortTv.calls().empty());

    RecordingCanvas cloud;
    cloudLine(cloud, 1, longLine.control());
    EXPECT_EQ(cloud.callsOf<call::Polyline>().size(), 5u); // the line and two curves per loop
    RecordingCanvas shortCloud;
    // At 16 px the cloud loops are dropped but the line remains.
    cloudLine(shortCloud, 1, Straight{"", {0, 0}, {16, 0}}.control());
    EXPECT_EQ(shortCloud.callsOf<call::Polyline>().size(), 1u);
}

TEST(Arrows, StraightArrowHeadAndTheDiamond) {
    struct Case {
        int width;
        Point tail, tip;
        std::vector<Point> head;
    };
    // Each barb is about one head length from the tip. At width 1, (93, 4) is sqrt(49 + 16) ≈ 8 px
    // away, matching arrowHeadLength(1) = 8. At width 3, (88, 7) is about 13.9 px away, matching
    // 14. When the tail equals the tip, a closed five-point diamond one pixel around the tip is
    // drawn instead.
    const Case cases[] = {
        {1, {0, 0}, {100, 0}, {{93, 4}, {100, 0}, {93, -4}}},
        {3, {0, 0}, {100, 0}, {{88, 7}, {100, 0}, {88, -7}}},
        {1, {50, 90}, {50, 10}, {{54, 17}, {50, 10}, {46, 17}}},
        {2, {7, 7}, {7, 7}, {{7, 6}, {6, 7}, {7, 8}, {8, 7}, {7, 6}}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        arrowHead(canvas, c.width, c.tail, c.tip);
        // The shaft is drawn as one Line call before the head Polyline.
        ASSERT_EQ(canvas.calls().size(), 2u);
        EXPECT_EQ(canvas.calls()[0], CanvasCall(call::Line{c.tail, c.tip}));
        EXPECT_EQ(canvas.calls()[1], CanvasCall(call::Polyline{c.head}));
    }
}

TEST(Arrows, CurvedArrowEndsInAHeadAtTheLastPoint) {
    RecordingCanvas canvas;
    const std::vector<Point> control = {{0, 200}, {100, 50}, {200, 200}};
    curvedArrow(canvas, 1, control);
    const auto lines = canvas.callsOf<call::Polyline>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.back(), control.back());
    // The head's middle point is the tip, and its outer points are the barbs.
    EXPECT_EQ(lines[1].points[1], control.back());
    for (const Point p : {lines[1].points[0], lines[1].points[2]})
        EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 200.0), 8.0, 1.0);
}

TEST(Arrows, StraightBlockArrowNeedsTwiceTheBodyHalfWidth) {
    struct Case {
        int width;
        Point tip;
        bool drawn;
    };
    // The body half-width is symbolStep / 3: 4 at width 1 and 7 at width 3. A straight arrow is
    // drawn only from 2 x 4 = 8 px and 2 x 7 = 14 px on. The last case checks the 14 px limit on a
    // vertical arrow.
    const Case cases[] = {{1, {7, 0}, false}, {1, {8, 0}, true}, {3, {13, 0}, false}, {3, {0, -14}, true}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        const Point two[2] = {{0, 0}, c.tip};
        blockArrow(canvas, c.width, two);
        EXPECT_EQ(canvas.callsOf<call::Polygon>().size(), c.drawn ? 1u : 0u) << c.width << " " << c.tip.x;
    }
    RecordingCanvas canvas;
    const Point two[2] = {{0, 0}, {100, 0}};
    blockArrow(canvas, 1, two);
    ASSERT_EQ(canvas.calls().size(), 1u);
    // The outline runs along the upper body edge to the head, around its barbs at twice the
    // half-width, and back along the lower edge. The head is 100 - 92 = 8 px long.
    EXPECT_EQ(canvas.calls()[0],
              CanvasCall(call::Polygon{{{0, -4}, {92, -4}, {92, -8}, {100, 0}, {92, 8}, {92, 4}, {0, 4}}}));
}

TEST(Arrows, CurvedBlockArrowIsABandWithItsHeadAtTheEnd) {
    for (const Straight& line : kLines) {
        RecordingCanvas canvas;
        blockArrow(canvas, 3, line.control());
        const auto polygons = canvas.callsOf<call::Polygon>();
        ASSERT_EQ(polygons.size(), 1u) << line.name;
        const auto& p = polygons[0].points;
        // The outline has an odd count because the tip sits alone in the middle, between the left
        // band and the mirrored right band.
        ASSERT_EQ(p.size() % 2, 1u);
        const std::size_t half = p.size() / 2;
        EXPECT_EQ(p[half], line.to);
        // v = 21 / 3 = 7, so the body lies 7 px either side of the line and the barbs 14 px.
        const int v = symbolStep(3) / 3;
        for (std::size_t i = 0; i + 2 < half; ++i) {
            // The last two points before the head are skipped, since the band narrows into the
            // barbs there.
            EXPECT_NEAR(leftOf(line, p[i]), v, 1.5) << line.name << " " << i;
            EXPECT_NEAR(leftOf(line, p[p.size() - 1 - i]), -v, 1.5) << line.name << " " << i;
        }
        EXPECT_NEAR(leftOf(line, p[half - 1]), 2 * v, 1.5);
        EXPECT_NEAR(leftOf(line, p[half + 1]), -2 * v, 1.5);
    }
    RecordingCanvas shortArrow;
    blockArrow(shortArrow, 1, Straight{"", {0, 0}, {10, 0}}.control());
    // A 10 px curve at width 1 is too short for any band or head.
    EXPECT_TRUE(shortArrow.calls().empty());
}

TEST(SamplePanel, DrawsEveryRowAndLeavesTheStateAsItFoundIt) {
    const Size size = curveSamplePanelSize();
    // The panel is drawn at (10, 10) inside a canvas with 10 px to spare on every side, so any
    // stray point would cross the checked bounds.
    RecordingCanvas canvas({0, 0, size.width + 20, size.height + 20});
    const CanvasState before = canvas.state();
    drawCurveSamplePanel(canvas, 10, 10);
    EXPECT_EQ(canvas.state(), before);
    for (const auto& call : canvas.callsOf<call::Polyline>())
        for (const Point p : call.points) {
            ASSERT_GE(p.x, 10);
            ASSERT_GE(p.y, 10);
            ASSERT_LT(p.x, 10 + size.width);
            ASSERT_LT(p.y, 10 + size.height);
        }
    // At least 48 filled marks, six times eight, are expected.
    EXPECT_GE(canvas.callsOf<call::Polygon>().size(), 6u * 8u);
    // Exactly 21 text calls are drawn: 6 plus 15.
    EXPECT_EQ(canvas.callsOf<call::DrawText>().size(), 6u + 15u);
}

} // namespace
