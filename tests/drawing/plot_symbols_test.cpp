// The plot symbols through the recording canvas: what each draws, point by point, and the state it leaves.
// Expected points were worked out by hand from the construction (staff L, marks L / (2 sin 60) long at
// 60 degrees, pennants L / 5 wide, spacing L / 7), not with the code under test.
#include "drawing/PlotSymbols.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using drawing::BarbMark;
using drawing::BarbMarkKind;
using drawing::BarbParts;
using platform::Point;
using platform::RecordingCanvas;
namespace call = platform::call;

std::vector<BarbMark> marksOf(const BarbParts& b) {
    return {b.marks.begin(), b.marks.begin() + static_cast<std::ptrdiff_t>(b.markCount)};
}

BarbMark pennant(Point base, Point tip, Point inner) {
    return {BarbMarkKind::Pennant, base, tip, inner};
}
BarbMark feather(Point base, Point tip) {
    return {BarbMarkKind::Feather, base, tip, base};
}
BarbMark half(Point base, Point tip) {
    return {BarbMarkKind::Half, base, tip, base};
}

// Size 0 (L = 20) at the origin, wind from the north (360: 0 is calm): the staff runs up to (0, -20), a
// full mark goes (+10, -5.77) from its base, a half one (+5, -2.89).
TEST(WindSymbol, CountsAndPointsOfTheIssueCases) {
    struct Case {
        double kt;
        long long rounded, pennants, feathers, halves;
        std::vector<BarbMark> marks;
    };
    const std::vector<Case> cases{
        // 65 + 2.5 -> 67: a pennant (20..16 from the station), one spacing clear, a feather at 13.1 and
        // a half at 10.3.
        {65,
         67,
         1,
         1,
         1,
         {pennant({0, -20}, {10, -22}, {0, -16}), feather({0, -13}, {10, -19}), half({0, -10}, {5, -13})}},
        // 62 -> 64: pennant and feather, the remainder 4 is below half a unit.
        {62, 64, 1, 1, 0, {pennant({0, -20}, {10, -22}, {0, -16}), feather({0, -13}, {10, -19})}},
        // 3 -> 5: a lone half feather one spacing (2.86) in from the end.
        {3, 5, 0, 0, 1, {half({0, -17}, {5, -20})}},
        // 1 -> 3: the staff alone.
        {1, 3, 0, 0, 0, {}},
        // 10 -> 12: one feather right at the end; 15 -> 17: a feather and a half one spacing further in.
        {10, 12, 0, 1, 0, {feather({0, -20}, {10, -26})}},
        {15, 17, 0, 1, 1, {feather({0, -20}, {10, -26}), half({0, -17}, {5, -20})}},
        // 100 -> 102: two pennants side by side.
        {100, 102, 2, 0, 0, {pennant({0, -20}, {10, -22}, {0, -16}), pennant({0, -16}, {10, -18}, {0, -12})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kt);
        const BarbParts b = drawing::barbParts({0, 0}, 10, 360, c.kt);
        EXPECT_FALSE(b.calm);
        EXPECT_EQ(b.staffLength, 20);
        EXPECT_EQ(b.staffEnd, (Point{0, -20}));
        EXPECT_EQ(b.rounded, c.rounded);
        EXPECT_EQ(b.pennants, c.pennants);
        EXPECT_EQ(b.feathers, c.feathers);
        EXPECT_EQ(b.halves, c.halves);
        EXPECT_EQ(marksOf(b), c.marks);
    }
}

TEST(WindSymbol, CalmCircleForLightWindsAndDirectionZero) {
    struct Case {
        double dir, kt;
        int code, radius;
    };
    // Radius 0.5 + L / 7 truncated: 3 for L = 20, 4 for size 2 (L = 30), 5 for size 3 (L = 35).
    const Case cases[]{{180, 0.4, 10, 3},  {0, 65, 10, 3},      {0, -120, 10, 3},
                       {90, -0.49, 10, 3}, {270, 0.2, 2010, 4}, {45, 0, 3010, 5},
                       {NAN, 30, 10, 3},   {90, NAN, 10, 3},    {INFINITY, 30, 10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " " << c.kt << " " << c.code);
        RecordingCanvas canvas;
        canvas.setPen({{200, 0, 0}, 1, platform::PenStyle::Solid});
        const platform::CanvasState before = canvas.state();
        canvas.clear();
        drawing::drawWindSymbol(canvas, {100, 50}, c.code, c.dir, c.kt);
        const auto ellipses = canvas.callsOf<call::Ellipse>();
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_EQ(ellipses[0].box,
                  (platform::Rect{100 - c.radius, 50 - c.radius, 101 + c.radius, 51 + c.radius}));
        EXPECT_TRUE(canvas.callsOf<call::Line>().empty());
        EXPECT_TRUE(canvas.callsOf<call::Polygon>().empty());
        // Drawn unfilled, and the caller's brush is back afterwards.
        for (std::size_t i = 0; i < canvas.calls().size(); ++i) {
            if (std::holds_alternative<call::Ellipse>(canvas.calls()[i])) {
                EXPECT_EQ(canvas.stateAt(i).brush.style, platform::BrushStyle::Null);
            }
        }
        EXPECT_EQ(canvas.state(), before);
    }
}

TEST(WindSymbol, SouthernFormMirrorsTheMarks) {
    const BarbParts north = drawing::barbParts({0, 0}, 10, 360, 65);
    const BarbParts south = drawing::barbParts({0, 0}, 10, 360, -65);
    EXPECT_TRUE(south.south);
    EXPECT_FALSE(north.south);
    ASSERT_EQ(north.markCount, south.markCount);
    for (std::size_t i = 0; i < north.markCount; ++i) {
        EXPECT_EQ(south.marks[i].tip, (Point{-north.marks[i].tip.x, north.marks[i].tip.y}));
    }
    EXPECT_EQ(marksOf(south),
              (std::vector<BarbMark>{pennant({0, -20}, {-10, -22}, {0, -16}), feather({0, -13}, {-10, -19}),
                                     half({0, -10}, {-5, -13})}));
    // For any direction the mirror image of every mark across the staff is the northern one.
    for (double dir : {22.5, 90.0, 135.0, 200.0, 300.0}) {
        SCOPED_TRACE(dir);
        const BarbParts n = drawing::barbParts({0, 0}, 2010, dir, 85);
        const BarbParts s = drawing::barbParts({0, 0}, 2010, dir, -85);
        ASSERT_EQ(n.markCount, s.markCount);
        EXPECT_EQ(n.staffEnd, s.staffEnd);
        const double ux = n.staffEnd.x, uy = n.staffEnd.y;
        for (std::size_t i = 0; i < n.markCount; ++i) {
            // Cross products of the staff with the tips: opposite signs, equal sizes within rounding.
            const double cn = ux * n.marks[i].tip.y - uy * n.marks[i].tip.x;
            const double cs = ux * s.marks[i].tip.y - uy * s.marks[i].tip.x;
            EXPECT_GT(cn, 0); // clockwise on the screen (y down) for the northern form
            EXPECT_LT(cs, 0);
            EXPECT_NEAR(cn, -cs, 2 * std::hypot(ux, uy));
        }
    }
}

TEST(WindSymbol, DirectionTurnsTheStaffAndTheMarks) {
    // From the east (90): staff to (20, 0); a full mark points to 150 degrees: (+5.77, +10).
    const BarbParts east = drawing::barbParts({0, 0}, 10, 90, 10);
    EXPECT_EQ(east.staffEnd, (Point{20, 0}));
    EXPECT_EQ(marksOf(east), (std::vector<BarbMark>{feather({20, 0}, {26, 10})}));
    // From the south-west (225) at position (50, 60): staff towards the lower left.
    const BarbParts sw = drawing::barbParts({50, 60}, 10, 225, 10);
    EXPECT_EQ(sw.staffEnd, (Point{36, 74})); // 50 - 14.14, 60 + 14.14
}

TEST(WindSymbol, SizeCodesSetTheStaff) {
    struct Case {
        int code, size, unit, length;
    };
    const Case cases[]{{10, 0, 10, 20},   {1010, 1, 10, 20}, {2010, 2, 10, 30}, {3010, 3, 10, 35},
                       {4010, 4, 10, 40}, {5010, 5, 10, 45}, {0, 0, 10, 20},    {-7, 0, 10, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const BarbParts b = drawing::barbParts({0, 0}, c.code, 360, 10);
        EXPECT_EQ(b.size, c.size);
        EXPECT_EQ(b.unit, c.unit);
        EXPECT_EQ(b.staffLength, c.length);
        EXPECT_EQ(b.staffEnd, (Point{0, -c.length}));
        ASSERT_EQ(b.markCount, 1u);
        // The mark grows with the staff: L / (2 sin 60) long, L / 2 across.
        EXPECT_EQ(b.marks[0].tip.x, c.length / 2);
    }
    // Unit 1 (a code ending in 1): half a unit is added, a pennant every 5, a feather per unit, no halves.
    const BarbParts one = drawing::barbParts({0, 0}, 1, 360, 4.4);
    EXPECT_EQ(one.rounded, 4);
    EXPECT_EQ(one.feathers, 4);
    EXPECT_EQ(one.halves, 0);
    const BarbParts five = drawing::barbParts({0, 0}, 1, 360, 4.6);
    EXPECT_EQ(five.pennants, 1);
    EXPECT_EQ(five.feathers, 0);
}

TEST(WindSymbol, MarksStayOnTheStaffWhateverTheSpeed) {
    // A staff holds at most five pennants, or a few pennants and feathers: the rest is not drawn, and no
    // mark ever leaves the staff (nor runs past the station).
    for (int code : {10, 2010, 3010})
        for (double dir : {10.0, 90.0, 181.0, 359.0})
            for (double kt = 0.5; kt <= 400; kt += 3.7) {
                const BarbParts b = drawing::barbParts({0, 0}, code, dir, kt);
                const double L = b.staffLength;
                const double ux = b.staffEnd.x / L, uy = b.staffEnd.y / L;
                for (std::size_t i = 0; i < b.markCount; ++i) {
                    const Point base = b.marks[i].base;
                    const double along = base.x * ux + base.y * uy;
                    const double across = base.x * uy - base.y * ux;
                    EXPECT_GE(along, -1.0) << kt;
                    EXPECT_LE(along, L + 1.0) << kt;
                    EXPECT_LE(std::fabs(across), 1.0) << kt;
                }
                EXPECT_LE(static_cast<long long>(b.markCount), b.pennants + b.feathers + b.halves);
            }
    // A corrupt magnitude draws a full staff of pennants, never more.
    const BarbParts huge = drawing::barbParts({0, 0}, 10, 90, 1e300);
    EXPECT_EQ(huge.markCount, 5u);
    for (std::size_t i = 0; i < huge.markCount; ++i)
        EXPECT_EQ(huge.marks[i].kind, BarbMarkKind::Pennant);
}

TEST(WindSymbol, DrawsStaffPennantsAndFeathersWithThePen) {
    RecordingCanvas canvas;
    const platform::Colour red{200, 0, 0};
    canvas.setPen({red, 1, platform::PenStyle::Solid});
    canvas.setBrush({{1, 2, 3}, platform::BrushStyle::Cross});
    const platform::CanvasState before = canvas.state();
    canvas.clear();
    drawing::drawWindSymbol(canvas, {100, 100}, 10, 360, 65);
    const auto lines = canvas.callsOf<call::Line>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (call::Line{{100, 100}, {100, 80}})); // the staff
    EXPECT_EQ(lines[1], (call::Line{{100, 87}, {110, 81}}));  // the feather
    EXPECT_EQ(lines[2], (call::Line{{100, 90}, {105, 87}}));  // the half feather
    const auto polygons = canvas.callsOf<call::Polygon>();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points, (std::vector<Point>{{100, 80}, {110, 78}, {100, 84}}));
    // The pennant is filled in the pen's colour; the caller's state comes back.
    for (std::size_t i = 0; i < canvas.calls().size(); ++i) {
        if (std::holds_alternative<call::Polygon>(canvas.calls()[i])) {
            EXPECT_EQ(canvas.stateAt(i).brush, (platform::Brush{red, platform::BrushStyle::Solid}));
        }
    }
    EXPECT_EQ(canvas.state(), before);
}

TEST(CrossMark, HalfSizesAndLines) {
    struct Case {
        int size, half;
    };
    const Case cases[]{{-5, 5}, {3, 7}, {1, 4}, {0, 4}, {2, 6}, {-1, 1}, {10, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(drawing::crossHalfSize(c.size), c.half);
        RecordingCanvas canvas;
        canvas.moveTo({3, 4});
        drawing::drawCrossMark(canvas, c.size, {50, 60});
        const int d = c.half;
        EXPECT_EQ(canvas.callsOf<call::Line>(),
                  (std::vector<call::Line>{{{50 - d + 1, 60 - d + 1}, {50 + d, 60 + d}},
                                           {{50 + d - 1, 60 - d + 1}, {50 - d, 60 + d}}}));
        EXPECT_EQ(canvas.state().position, (Point{3, 4}));
    }
}

TEST(StationCircle, FillsByCloudAmount) {
    // Around (20, 30): box 14..27 x 24..37; rays leave through north (20, 23), south (20, 37),
    // east (27, 30), west (13, 30).
    const platform::Rect box{14, 24, 27, 37};
    using call::Arc;
    using call::ArcKind;
    const Point north{20, 23}, south{20, 37}, east{27, 30}, west{13, 30};
    const call::Line vertical{{20, 24}, {20, 37}};
    struct Case {
        char n;
        std::vector<platform::CanvasCall> fill; // the drawing calls after the outline
    };
    const std::vector<Case> cases{
        {'0', {}},
        {'1', {vertical}},
        {'2', {Arc{ArcKind::Pie, box, east, north}}},
        {'3', {Arc{ArcKind::Pie, box, east, north}, vertical}},
        {'4', {Arc{ArcKind::Pie, box, south, north}}},
        {'5', {Arc{ArcKind::Pie, box, south, north}, call::Line{{14, 30}, {27, 30}}}},
        {'6', {Arc{ArcKind::Pie, box, south, west}}},
        {'7', {call::Ellipse{box}, call::Line{{20, 26}, {20, 35}}}},
        {'8', {call::Ellipse{box}}},
        {'9', {call::Line{{16, 26}, {25, 35}}, call::Line{{24, 26}, {15, 35}}}},
        {'/', {call::Line{{15, 31}, {21, 25}}, call::Line{{19, 35}, {25, 29}}}},
        {' ', {call::Line{{15, 31}, {21, 25}}, call::Line{{19, 35}, {25, 29}}}},
        {'A', {call::Line{{15, 31}, {21, 25}}, call::Line{{19, 35}, {25, 29}}}},
    };
    const platform::Colour black{0, 0, 0}, white{255, 255, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.n));
        RecordingCanvas canvas;
        canvas.setPen({{0, 200, 0}, 3, platform::PenStyle::Dash});
        const platform::CanvasState before = canvas.state();
        canvas.clear();
        drawing::drawStationCircle(canvas, {20, 30}, c.n);
        std::vector<platform::CanvasCall> drawn;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < canvas.calls().size(); ++i) {
            const auto& k = canvas.calls()[i];
            if (std::holds_alternative<call::Line>(k) || std::holds_alternative<Arc>(k) ||
                std::holds_alternative<call::Ellipse>(k)) {
                drawn.push_back(k);
                at.push_back(i);
            }
        }
        ASSERT_FALSE(drawn.empty());
        // First the white circle with its black outline, then the fill in black.
        EXPECT_EQ(drawn.front(), platform::CanvasCall{call::Ellipse{box}});
        EXPECT_EQ(canvas.stateAt(at[0]).brush, (platform::Brush{white, platform::BrushStyle::Solid}));
        EXPECT_EQ(canvas.stateAt(at[0]).pen, (platform::Pen{black, 1, platform::PenStyle::Solid}));
        EXPECT_EQ(std::vector<platform::CanvasCall>(drawn.begin() + 1, drawn.end()), c.fill);
        for (std::size_t j = 1; j < drawn.size(); ++j) {
            const auto& s = canvas.stateAt(at[j]);
            // The gap of 7 is white on black; everything else is black.
            const bool gap = c.n == '7' && std::holds_alternative<call::Line>(drawn[j]);
            EXPECT_EQ(s.pen.colour, gap ? white : black);
            if (!std::holds_alternative<call::Line>(drawn[j])) {
                EXPECT_EQ(s.brush.colour, black);
            }
        }
        EXPECT_EQ(canvas.state(), before);
    }
}

TEST(TendencySymbol, ShapesAndExtent) {
    // Rising, steady and falling read from the end points; every shape is 11 pixels wide and 7 high at
    // most, and ends drawn (the polyline's last point by a one-pixel line).
    enum Trend { Up, Steady, Down };
    struct Case {
        int a;
        Trend trend;
    };
    const Case cases[]{{0, Up},   {1, Up},   {2, Up},   {3, Up},  {4, Steady},
                       {5, Down}, {6, Down}, {7, Down}, {8, Down}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        RecordingCanvas canvas;
        ASSERT_TRUE(drawing::drawTendencySymbol(canvas, c.a, {40, 40}));
        const auto polylines = canvas.callsOf<call::Polyline>();
        ASSERT_EQ(polylines.size(), 1u);
        const auto& p = polylines[0].points;
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[0].x, 35);
        EXPECT_EQ(p[2].x, 45);
        EXPECT_LT(p[0].x, p[1].x);
        EXPECT_LT(p[1].x, p[2].x);
        for (const Point& q : p)
            EXPECT_LE(std::abs(q.y - 40), 3);
        const int rise = p[0].y - p[2].y; // y is downwards
        switch (c.trend) {
        case Up:
            EXPECT_GE(rise, 0);
            break;
        case Down:
            EXPECT_LE(rise, 0);
            break;
        case Steady:
            EXPECT_EQ(rise, 0);
            break;
        }
        EXPECT_EQ(canvas.callsOf<call::Line>(), (std::vector<call::Line>{{p[2], {p[2].x + 1, p[2].y}}}));
    }
    // The shapes that change course: 0 peaks, 5 dips, in the middle.
    std::array<Point, 3> s{};
    ASSERT_TRUE(drawing::tendencyPoints(0, {0, 0}, s));
    EXPECT_LT(s[1].y, s[0].y);
    EXPECT_LT(s[1].y, s[2].y);
    ASSERT_TRUE(drawing::tendencyPoints(5, {0, 0}, s));
    EXPECT_GT(s[1].y, s[0].y);
    EXPECT_GT(s[1].y, s[2].y);
    // All nine differ.
    std::vector<std::array<Point, 3>> all;
    for (int a = 0; a <= 8; ++a) {
        ASSERT_TRUE(drawing::tendencyPoints(a, {0, 0}, s));
        for (const auto& other : all)
            EXPECT_NE(other, s) << a;
        all.push_back(s);
    }
    for (int a : {-1, 9, 10, 255}) {
        RecordingCanvas canvas;
        EXPECT_FALSE(drawing::drawTendencySymbol(canvas, a, {40, 40}));
        EXPECT_TRUE(canvas.calls().empty());
    }
}

TEST(CompassName, Table) {
    struct Case {
        double dir;
        const char* name;
    };
    const Case cases[]{
        {0, "C"},        {-0.0, "C"},
        {5, " N"},       {11.249, " N"},
        {11.25, "NNE"},  {33.74, "NNE"},
        {33.75, "NE"},   {40, "NE"},
        {90, " E"},      {180, " S"},
        {200, "SSW"},    {270, " W"},
        {348.74, "NNW"}, {348.75, " N"},
        {359.99, " N"},  {360, " N"},
        {371.25, "NNE"}, {400, "NE"},
        {720, " N"},     {-10, " N"},
        {-90, " W"},     {360 * 1e9 + 90, " E"},
        {NAN, ""},       {INFINITY, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawing::compassName(c.dir), c.name) << c.dir;
    // The whole circle in small steps: a turn more reads the same.
    // (Steps of 3/8 from 1/16 keep d + 360 exact.)
    for (double d = 0.0625; d < 360; d += 0.375)
        EXPECT_EQ(drawing::compassName(d + 360), drawing::compassName(d)) << d;
}

} // namespace
