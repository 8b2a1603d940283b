#include "drawing/DrawingExecutor.h"

#include "drawing/PlotSymbols.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace nephow::drawing {
namespace {

using platform::Colour;
using platform::Point;
using platform::RecordingCanvas;
namespace call = platform::call;

// A plain linear view: 10 pixels per degree, longitude 130 at x = 0, latitude 40 at y = 0.
Point linearView(double lat, double lon) {
    return {static_cast<int>(std::lround((lon - 130.0) * 10.0)),
            static_cast<int>(std::lround((40.0 - lat) * 10.0))};
}

DrawingPlacement linear() {
    DrawingPlacement p;
    p.toDisplay = linearView;
    p.latitudeAt = [](Point q) { return 40.0 - q.y / 10.0; };
    return p;
}

// Whether any call drew something (lines, shapes, text, pixels or blits), as opposed to state changes.
bool drewAnything(const RecordingCanvas& c) {
    for (const platform::CanvasCall& k : c.calls())
        if (std::holds_alternative<call::Line>(k) || std::holds_alternative<call::Polyline>(k) ||
            std::holds_alternative<call::Polygon>(k) || std::holds_alternative<call::Ellipse>(k) ||
            std::holds_alternative<call::Arc>(k) || std::holds_alternative<call::DrawText>(k) ||
            std::holds_alternative<call::FillMask>(k) || std::holds_alternative<call::Rectangle>(k) ||
            std::holds_alternative<call::SetPixel>(k) || std::holds_alternative<call::DrawRgb32>(k))
            return true;
    return false;
}

// The pen, brush and text colours in effect at every drawing call.
std::vector<Colour> inkColours(const RecordingCanvas& c) {
    std::vector<Colour> out;
    for (std::size_t i = 0; i < c.calls().size(); ++i) {
        const platform::CanvasCall& k = c.calls()[i];
        if (std::holds_alternative<call::Line>(k) || std::holds_alternative<call::Polyline>(k) ||
            std::holds_alternative<call::Polygon>(k) || std::holds_alternative<call::Ellipse>(k) ||
            std::holds_alternative<call::Arc>(k))
            out.push_back(c.stateAt(i).pen.colour);
        // Filled shapes fill in the ink too (hatches in the object's colour).
        if ((std::holds_alternative<call::Polygon>(k) || std::holds_alternative<call::Ellipse>(k) ||
             std::holds_alternative<call::Arc>(k)) &&
            c.stateAt(i).brush.style != platform::BrushStyle::Null)
            out.push_back(c.stateAt(i).brush.colour);
        if (std::holds_alternative<call::DrawText>(k)) out.push_back(c.stateAt(i).textColour);
        if (const auto* m = std::get_if<call::FillMask>(&k)) out.push_back(m->colour);
    }
    return out;
}

ExecutedObject run(RecordingCanvas& c, const std::string& line, bool highlight = false) {
    return executeLine(c, line, linear(), DrawingStyle{}, highlight);
}

// Every drawing keyword draws in its "-C" colour and gives the shape its pick kind asks for.
TEST(DrawingExecutor, EveryDrawingKeywordDrawsInItsColourWithItsShape) {
    const Colour cyan{0, 255, 255};
    struct Case {
        std::string line;
        ObjectShape::Kind kind;
    };
    const std::string pts3 = " 35 135 36 137 35 139";
    const Case cases[] = {
        {"//LINE -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//ARROW -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//ARROW -CCYAN -M1" + pts3, ObjectShape::Kind::Path},
        {"//STRING -CCYAN \"AB\" 35 135", ObjectShape::Kind::Box},
        {"//LETTER -CCYAN A 35 135", ObjectShape::Kind::Point},
        {"//MARK -CCYAN CI 35 135", ObjectShape::Kind::Point},
        {"//STREAK -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//TVLINE -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//CLLINE -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//DTLINE -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//SHEAR -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//BORDER -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//CFRONT -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//WFRONT -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//OFRONT -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//SFRONT -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//TROUGH -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//RIDGE -CCYAN" + pts3, ObjectShape::Kind::Path},
        {"//FILL -CCYAN" + pts3, ObjectShape::Kind::ClosedPath},
        {"//CIRCLE -CCYAN 35 135 33 139", ObjectShape::Kind::Ellipse},
        {"//DTCIRCLE -CCYAN 35 135 33 139", ObjectShape::Kind::Ellipse},
        {"//WIND -CCYAN 270 25 35 135", ObjectShape::Kind::Point},
        {"//TRAJ -CCYAN 0 500 35 135 3 500 36 137", ObjectShape::Kind::Path},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        RecordingCanvas c({0, 0, 200, 200});
        const ExecutedObject o = run(c, k.line);
        EXPECT_EQ(o.drawn, 1);
        EXPECT_EQ(o.shape.kind, k.kind);
        const std::vector<Colour> inks = inkColours(c);
        ASSERT_FALSE(inks.empty());
        for (const Colour& ink : inks)
            EXPECT_EQ(ink, cyan);
        // The caller's drawing state comes back as it was.
        EXPECT_EQ(c.state(), platform::CanvasState{});
    }
}

// The case-only keywords, lines that are no command, too few points and a relative first pair draw nothing.
TEST(DrawingExecutor, CommandsThatDrawNothing) {
    const char* lines[] = {
        "//BMP PICTURE.BMP",    "//WAIT 3",
        "//ZOOM 30 120 40 140", "//CLEAR",
        "//LINE 35 135",        "//CFRONT 35 135 36 137",
        "//FILL 35 135 36 137", "//LINE 905 905 35 135 36 136",
        "//STRING AB 35 135",   "//MARK NOSUCHMARK 35 135",
        "//TRAJ 0 500 35 135",  "//NOTHING 35 135 36 136",
        "LINE 35 135 36 136",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        RecordingCanvas c({0, 0, 200, 200});
        const ExecutedObject o = run(c, line);
        EXPECT_EQ(o.drawn, 0);
        EXPECT_EQ(o.shape.kind, ObjectShape::Kind::None);
        if (std::string(line).starts_with("//TRAJ")) continue; // one TRAJ point is drawn, not counted
        EXPECT_FALSE(drewAnything(c));
    }
}

// Relative pairs are offsets from the last absolute point, or absolute display coordinates on an axis whose
// number is below 900; every relative point refers to the last absolute one, not to the previous relative.
TEST(DrawingExecutor, RelativePairsArePlacedAgainstTheLastAbsolutePoint) {
    struct Case {
        std::string line;
        std::vector<Point> expected;
    };
    const Point a = linearView(35, 135); // (50, 50)
    const Point b = linearView(36, 140); // (100, 40)
    const Case cases[] = {
        {"//LINE -M1 35 135 905 140", {a, {140, a.y + 5}}},
        {"//LINE -M1 35 135 -905 -910", {a, {a.x - 10, a.y - 5}}},
        {"//LINE -M1 35 135 910 910 920 920", {a, {a.x + 10, a.y + 10}, {a.x + 20, a.y + 20}}},
        {"//LINE -M1 35 135 910 910 36 140 900 903", {a, {a.x + 10, a.y + 10}, b, {b.x + 3, b.y}}},
        {"//LINE -M1 35 135 0.5 -920", {a, {a.x - 20, 0}}},
        {"//LINE -M1 35 135 77.9 1000", {a, {a.x + 100, 77}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        RecordingCanvas c({0, 0, 200, 200});
        const ExecutedObject o = run(c, k.line);
        ASSERT_EQ(o.drawn, 1);
        EXPECT_EQ(o.shape.points, k.expected);
        const auto polylines = c.callsOf<call::Polyline>();
        ASSERT_EQ(polylines.size(), 1u);
        EXPECT_EQ(polylines[0].points, k.expected);
    }
    // Offsets that would leave the integer range stay finite.
    RecordingCanvas c({0, 0, 200, 200});
    const ExecutedObject far = run(c, "//LINE -M1 35 135 999999999999 999999999999");
    ASSERT_EQ(far.drawn, 1);
    EXPECT_GT(far.shape.points[1].x, 1000000);
    EXPECT_GT(far.shape.points[1].y, 1000000);
}

// LINE: the smooth curve for three or more points without -M, the polyline with it; width and dark colour
// from the options.
TEST(DrawingExecutor, LineCurveOrPolylineWithWidthAndColour) {
    const std::string pts = " 35.000 135.000 36.000 136.000 37.000 135.500";
    RecordingCanvas curve({0, 0, 200, 200});
    ASSERT_EQ(run(curve, "//LINE -BS -CRED-" + pts).drawn, 1);
    const auto cp = curve.callsOf<call::Polyline>();
    ASSERT_EQ(cp.size(), 1u);
    EXPECT_GT(cp[0].points.size(), 3u);
    EXPECT_EQ(cp[0].points.front(), linearView(35, 135));
    EXPECT_EQ(cp[0].points.back(), linearView(37, 135.5));

    RecordingCanvas poly({0, 0, 200, 200});
    ASSERT_EQ(run(poly, "//LINE -BS -CRED- -M1" + pts).drawn, 1);
    const auto pp = poly.callsOf<call::Polyline>();
    ASSERT_EQ(pp.size(), 1u);
    EXPECT_EQ(pp[0].points,
              (std::vector<Point>{linearView(35, 135), linearView(36, 136), linearView(37, 135.5)}));
    for (const RecordingCanvas* c : {&curve, &poly}) {
        const auto calls = c->calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (std::holds_alternative<call::Polyline>(calls[i])) {
                EXPECT_EQ(c->stateAt(i).pen, (platform::Pen{{128, 0, 0}, 2, platform::PenStyle::Solid}));
            }
    }
}

// Default colour and width come from the style; the highlight draws in the complementary colour.
TEST(DrawingExecutor, DefaultsAndHighlight) {
    DrawingStyle style;
    style.defaultColour = {10, 200, 30};
    style.defaultWidth = 3;
    RecordingCanvas plain({0, 0, 200, 200});
    ASSERT_EQ(executeLine(plain, "//LINE -M1 35 135 36 136", linear(), style).drawn, 1);
    RecordingCanvas lit({0, 0, 200, 200});
    ASSERT_EQ(executeLine(lit, "//LINE -M1 35 135 36 136", linear(), style, true).drawn, 1);
    ASSERT_FALSE(inkColours(plain).empty());
    for (const Colour& c : inkColours(plain))
        EXPECT_EQ(c, (Colour{10, 200, 30}));
    for (const Colour& c : inkColours(lit))
        EXPECT_EQ(c, (Colour{245, 55, 225}));
    for (std::size_t i = 0; i < plain.calls().size(); ++i)
        if (std::holds_alternative<call::Polyline>(plain.calls()[i])) {
            EXPECT_EQ(plain.stateAt(i).pen.width, 3);
        }

    // The two-colour stationary front keeps its red and blue, except when highlighted.
    const std::string front = "//SFRONT -M1 -CGREEN 35 135 36 137 35 139 36 141";
    RecordingCanvas two({0, 0, 200, 200});
    ASSERT_EQ(run(two, front).drawn, 1);
    bool red = false, blue = false;
    for (const Colour& c : inkColours(two)) {
        red |= c == Colour{255, 0, 0};
        blue |= c == Colour{0, 0, 255};
    }
    EXPECT_TRUE(red && blue);
    RecordingCanvas twoLit({0, 0, 200, 200});
    ASSERT_EQ(run(twoLit, front, true).drawn, 1);
    for (const Colour& c : inkColours(twoLit))
        EXPECT_EQ(c, (Colour{255, 0, 255}));
}

// Dotted and dash-dot outlines: a pen of the object's width (dashed for the dotted kinds) when wider than one
// pixel, else a one-pixel dotted or dash-dot pen; always over a transparent background.
TEST(DrawingExecutor, BrokenLinePens) {
    using platform::PenStyle;
    struct Case {
        std::string line;
        PenStyle style;
        int width;
    };
    const Case cases[] = {
        {"//DTLINE 35 135 36 136", PenStyle::Dot, 1},
        {"//DTLINE -BS 35 135 36 136 35 137", PenStyle::Dash, 2},
        {"//SHEAR 35 135 36 136", PenStyle::DashDot, 1},
        {"//SHEAR -B4 35 135 36 136", PenStyle::DashDot, 4},
        {"//FILL -M1 -BT 35 135 36 136 35 137", PenStyle::Dot, 1},
        {"//FILL -M1 -BB 35 135 36 136 35 137", PenStyle::Dash, 3},
        {"//CIRCLE -M1 -BS 35 135 33 137", PenStyle::Dash, 2},
        {"//CIRCLE -M3 35 135 1", PenStyle::Dot, 1},
        {"//DTCIRCLE -M2 -BS 35 135 1", PenStyle::Dash, 2},
        {"//CIRCLE -M2 -BS 35 135 1", PenStyle::Solid, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        RecordingCanvas c({0, 0, 200, 200});
        ASSERT_EQ(run(c, k.line).drawn, 1);
        int checked = 0;
        for (std::size_t i = 0; i < c.calls().size(); ++i) {
            const platform::CanvasCall& call = c.calls()[i];
            if (!std::holds_alternative<call::Polyline>(call) &&
                !std::holds_alternative<call::Polygon>(call) && !std::holds_alternative<call::Ellipse>(call))
                continue;
            EXPECT_EQ(c.stateAt(i).pen.style, k.style);
            EXPECT_EQ(c.stateAt(i).pen.width, k.width);
            EXPECT_EQ(c.stateAt(i).backgroundMode, platform::BackgroundMode::Transparent);
            ++checked;
        }
        EXPECT_EQ(checked, 1);
    }
}

// The mean y of the front's filled ornaments relative to the line: positive below it.
double ornamentSide(const RecordingCanvas& c, int lineY) {
    double sum = 0;
    int n = 0;
    for (const auto& p : c.callsOf<call::Polygon>())
        for (const Point& q : p.points) {
            sum += q.y - lineY;
            ++n;
        }
    return n ? sum / n : 0.0;
}

// A front whose last point lies south of the equator puts its ornaments on the other side.
TEST(DrawingExecutor, FrontsMirrorSouthOfTheEquator) {
    RecordingCanvas north({0, 0, 400, 800});
    RecordingCanvas south({0, 0, 400, 800});
    ASSERT_EQ(run(north, "//CFRONT 10 131 10 135 10 139 10 143").drawn, 1);
    ASSERT_EQ(run(south, "//CFRONT -10 131 -10 135 -10 139 -10 143").drawn, 1);
    const double n = ornamentSide(north, linearView(10, 131).y);
    const double s = ornamentSide(south, linearView(-10, 131).y);
    EXPECT_NE(n, 0.0);
    EXPECT_NE(s, 0.0);
    EXPECT_LT(n * s, 0.0) << n << " " << s;
    // The hemisphere of a relative last point is the view's latitude at its pixel: the same front as with
    // that point written absolute; a view that cannot say keeps the last absolute latitude (north).
    RecordingCanvas rel({0, 0, 400, 800});
    RecordingCanvas abs({0, 0, 400, 800});
    RecordingCanvas blind({0, 0, 400, 800});
    ASSERT_EQ(run(rel, "//CFRONT 1 131 1 135 1 139 920 940").drawn, 1);
    ASSERT_EQ(run(abs, "//CFRONT 1 131 1 135 1 139 -1 143").drawn, 1);
    DrawingPlacement noGeo = linear();
    noGeo.latitudeAt = nullptr;
    ASSERT_EQ(executeLine(blind, "//CFRONT 1 131 1 135 1 139 920 940", noGeo, DrawingStyle{}).drawn, 1);
    EXPECT_EQ(rel.calls(), abs.calls());
    EXPECT_NE(rel.calls(), blind.calls());
}

// STRING: each character drawn on its own in the Japanese monospace font, the spans' colours, the point at
// the lower-left; "ソ" (trail byte 0x5C) stays one character.
TEST(DrawingExecutor, StringDrawsCharacterByCharacterWithSpans) {
    RecordingCanvas c({0, 0, 200, 200});
    const std::string so = "\x83\x5c";
    const ExecutedObject o = run(c, "//STRING -CBLUE -SM \"A" + so + "{-CRED B}\" 35 135");
    ASSERT_EQ(o.drawn, 1);
    const Point p = linearView(35, 135);
    const auto texts = c.callsOf<call::DrawText>();
    ASSERT_EQ(texts.size(), 3u);
    // The recording canvas's model: a height-18 font, single-byte 9 wide, double-byte 18.
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_EQ(texts[0].reference, (Point{p.x, p.y - 18}));
    EXPECT_EQ(texts[1].text, so);
    EXPECT_EQ(texts[1].reference, (Point{p.x + 9, p.y - 18}));
    EXPECT_EQ(texts[2].text, "B");
    EXPECT_EQ(texts[2].reference, (Point{p.x + 27, p.y - 18}));
    EXPECT_EQ(inkColours(c), (std::vector<Colour>{{0, 0, 255}, {0, 0, 255}, {255, 0, 0}}));
    for (std::size_t i = 0; i < c.calls().size(); ++i)
        if (std::holds_alternative<call::DrawText>(c.calls()[i])) {
            EXPECT_EQ(c.stateAt(i).font.face, kDrawingFontFace);
            EXPECT_EQ(c.stateAt(i).font.height, 18);
            EXPECT_EQ(c.stateAt(i).backgroundMode, platform::BackgroundMode::Transparent);
        }
    EXPECT_EQ(o.shape.points, (std::vector<Point>{{p.x, p.y - 18}, {p.x + 36, p.y}}));
}

// LETTER draws its whole first character centred on the point.
TEST(DrawingExecutor, LetterDrawsTheWholeDoubleByteCharacter) {
    RecordingCanvas c({0, 0, 200, 200});
    const std::string hyo = "\x95\x5c"; // "表"
    ASSERT_EQ(run(c, "//LETTER " + hyo + "X 35 135").drawn, 1);
    const auto texts = c.callsOf<call::DrawText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, hyo);
    const Point p = linearView(35, 135);
    // Digit width 6 and line height 12 in the recording canvas's model.
    EXPECT_EQ(texts[0].reference, (Point{p.x - 3, p.y - 6}));
}

// WIND: the wind symbol of size x 1000 + 10, the magnitude negated south of the equator and again by -M.
TEST(DrawingExecutor, WindSymbolSignAndSize) {
    struct Case {
        std::string line;
        double lat, lon;
        double magnitude;
        int code;
    };
    const Case cases[] = {
        {"//WIND 270 25 35 135", 35, 135, 25, 1010},
        {"//WIND -M 270 25 35 135", 35, 135, -25, 1010},
        {"//WIND 270 25 -5 135", -5, 135, -25, 1010},
        {"//WIND -M -SL 270 25 -5 135", -5, 135, 25, 3010},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        RecordingCanvas got({0, 0, 400, 800});
        ASSERT_EQ(run(got, k.line).drawn, 1);
        RecordingCanvas want({0, 0, 400, 800});
        want.setPen({{255, 0, 255}, (k.code / 1000 + 1) / 2, platform::PenStyle::Solid});
        want.setBrush({{255, 0, 255}, platform::BrushStyle::Solid});
        drawWindSymbol(want, linearView(k.lat, k.lon), k.code, 270, k.magnitude);
        EXPECT_EQ(got.callsOf<call::Line>(), want.callsOf<call::Line>());
        EXPECT_EQ(got.callsOf<call::Polygon>(), want.callsOf<call::Polygon>());
        EXPECT_FALSE(got.callsOf<call::Line>().empty());
    }
}

TEST(DrawingExecutor, TrajectoryLevelColours) {
    struct Case {
        int hpa;
        Colour colour;
    };
    const Case cases[] = {
        {50, {255, 255, 0}},  {175, {255, 255, 0}}, {176, {255, 0, 0}},   {225, {255, 0, 0}},
        {226, {255, 0, 255}}, {350, {0, 0, 255}},   {450, {0, 255, 255}}, {550, {0, 255, 0}},
        {650, {0, 128, 0}},   {775, {128, 128, 0}}, {887, {128, 0, 128}}, {888, {0, 128, 128}},
        {962, {0, 128, 128}}, {963, {128, 0, 0}},   {5000, {128, 0, 0}},  {-100000, {255, 255, 0}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(levelColour(k.hpa), k.colour) << k.hpa;

    // Without -C every point takes its level's colour; -M frames each point (bigger every third step);
    // the last segment ends in an arrow head; -P writes the first and last values.
    RecordingCanvas c({0, 0, 400, 400});
    DrawingStyle style;
    const ExecutedObject o =
        executeLine(c, "//TRAJ -M -P -B2 0 300 35 135 1 500 36 137 3 850 37 139", linear(), style);
    ASSERT_EQ(o.drawn, 1);
    const std::vector<Colour> inks = inkColours(c);
    EXPECT_NE(std::find(inks.begin(), inks.end(), Colour{0, 0, 255}), inks.end());
    EXPECT_NE(std::find(inks.begin(), inks.end(), Colour{0, 255, 0}), inks.end());
    EXPECT_NE(std::find(inks.begin(), inks.end(), Colour{128, 0, 128}), inks.end());
    const Point p0 = linearView(35, 135), p1 = linearView(36, 137);
    EXPECT_EQ(c.callsOf<call::Rectangle>(),
              (std::vector<call::Rectangle>{{{p0.x - 3, p0.y - 3, p0.x + 4, p0.y + 4}},
                                            {{p1.x - 2, p1.y - 2, p1.x + 3, p1.y + 3}},
                                            {{linearView(37, 139).x - 3, linearView(37, 139).y - 3,
                                              linearView(37, 139).x + 4, linearView(37, 139).y + 4}}}));
    const auto texts = c.callsOf<call::DrawText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "300");
    EXPECT_EQ(texts[1].text, "850");
    EXPECT_GT(texts[0].reference.y, p0.y);
    EXPECT_LT(texts[1].reference.y, linearView(37, 139).y);
}

// CIRCLE by two corners or by centre and radius in degrees; dotted outlines; hatch brushes.
TEST(DrawingExecutor, EllipsesAndFills) {
    RecordingCanvas corners({0, 0, 200, 200});
    ASSERT_EQ(run(corners, "//CIRCLE -H3 33 139 35 135").drawn, 1);
    const Point a = linearView(35, 135), b = linearView(33, 139);
    EXPECT_EQ(corners.callsOf<call::Ellipse>(), (std::vector<call::Ellipse>{{{a.x, a.y, b.x, b.y}}}));
    for (std::size_t i = 0; i < corners.calls().size(); ++i)
        if (std::holds_alternative<call::Ellipse>(corners.calls()[i])) {
            EXPECT_EQ(corners.stateAt(i).brush.style, platform::BrushStyle::Cross);
            EXPECT_EQ(corners.stateAt(i).pen.style, platform::PenStyle::Solid);
        }

    RecordingCanvas radius({0, 0, 200, 200});
    ASSERT_EQ(run(radius, "//DTCIRCLE -M2 35 135 2").drawn, 1);
    const Point nw = linearView(37, 133), se = linearView(33, 137);
    EXPECT_EQ(radius.callsOf<call::Ellipse>(), (std::vector<call::Ellipse>{{{nw.x, nw.y, se.x, se.y}}}));
    for (std::size_t i = 0; i < radius.calls().size(); ++i)
        if (std::holds_alternative<call::Ellipse>(radius.calls()[i])) {
            EXPECT_EQ(radius.stateAt(i).pen.style, platform::PenStyle::Dot);
            EXPECT_EQ(radius.stateAt(i).brush.style, platform::BrushStyle::Null);
        }

    struct FillCase {
        std::string options;
        platform::BrushStyle brush;
        platform::PenStyle pen;
        bool plainPolygon;
    };
    const FillCase fills[] = {
        {"", platform::BrushStyle::Solid, platform::PenStyle::Solid, true},
        {"-H2 -M1", platform::BrushStyle::BackwardDiagonal, platform::PenStyle::Dot, true},
        {"-H5 -M2", platform::BrushStyle::ForwardDiagonal, platform::PenStyle::Null, true},
        {"-H0 -M3", platform::BrushStyle::Null, platform::PenStyle::Solid, false},
        {"-H6 -M9", platform::BrushStyle::Horizontal, platform::PenStyle::Solid, false},
    };
    const std::vector<Point> corners3{linearView(35, 135), linearView(38, 137), linearView(35, 139)};
    for (const FillCase& k : fills) {
        SCOPED_TRACE(k.options);
        RecordingCanvas c({0, 0, 200, 200});
        ASSERT_EQ(run(c, "//FILL " + k.options + " 35 135 38 137 35 139").drawn, 1);
        const auto polys = c.callsOf<call::Polygon>();
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0].points == corners3, k.plainPolygon);
        for (std::size_t i = 0; i < c.calls().size(); ++i)
            if (std::holds_alternative<call::Polygon>(c.calls()[i])) {
                EXPECT_EQ(c.stateAt(i).brush.style, k.brush);
                EXPECT_EQ(c.stateAt(i).pen.style, k.pen);
                EXPECT_EQ(c.stateAt(i).backgroundMode, platform::BackgroundMode::Transparent);
            }
    }
}

// MARK: the built-in mark as a mask in the object's colour; a negative size mirrors it.
TEST(DrawingExecutor, MarkDrawsTheMaskAndMirrors) {
    RecordingCanvas plain({0, 0, 200, 200});
    RecordingCanvas mirrored({0, 0, 200, 200});
    ASSERT_EQ(run(plain, "//MARK -CRED ci 35 135").drawn, 1);
    ASSERT_EQ(run(mirrored, "//MARK -M -CRED CI 35 135").drawn, 1);
    const auto a = plain.callsOf<call::FillMask>();
    const auto b = mirrored.callsOf<call::FillMask>();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].colour, (Colour{255, 0, 0}));
    EXPECT_EQ(a[0].width, 16);
    EXPECT_EQ(a[0].topLeft, (Point{linearView(35, 135).x - 8, linearView(35, 135).y - 8}));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(a[0].mask[static_cast<std::size_t>(y * 16 + x)],
                      b[0].mask[static_cast<std::size_t>(y * 16 + 15 - x)]);
    EXPECT_NE(a[0].mask, b[0].mask);
}

// The shapes of a drawing text select as the store counts its objects: ties go to the later object, clicks
// beyond reach select nothing.
TEST(DrawingExecutor, DrawingTextShapesSelectTheNearestObject) {
    bool raster = false;
    DrawingStore store(raster);
    ASSERT_EQ(store.addObject("//LINE -M1 35 135 35 137", nullptr), 1);
    ASSERT_EQ(store.addObject("   ", nullptr), 0);
    ASSERT_EQ(store.addObject("//WAIT 3", nullptr), 1);
    ASSERT_EQ(store.addObject("//LETTER A 33 136", nullptr), 1);
    RecordingCanvas c({0, 0, 200, 200});
    const std::vector<ObjectShape> shapes = drawDrawingText(c, store.text(), linear(), DrawingStyle{}, 2);
    ASSERT_EQ(shapes.size(), store.objects().size());
    EXPECT_EQ(shapes[1].kind, ObjectShape::Kind::None);
    // The selected letter is drawn highlighted.
    const auto texts = c.callsOf<call::DrawText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(inkColours(c).back(), (Colour{0, 255, 0}));

    // Line at y = 50, letter at y = 70: y = 60 is equidistant, the later object wins.
    const int x = linearView(34, 136).x;
    EXPECT_TRUE(selectAt(store, shapes, x, 60));
    EXPECT_EQ(store.selected(), 2);
    EXPECT_TRUE(selectAt(store, shapes, x, 52));
    EXPECT_EQ(store.selected(), 0);
    EXPECT_FALSE(selectAt(store, shapes, x, 50 - 32));
    EXPECT_EQ(store.selected(), -1);
}

// Damaged command lines (bytes replaced by digits, signs, quotes, braces, backslashes, CP932 lead bytes, or
// cut short) never crash the executor: each one draws or not, gives a shape exactly when it draws, and
// leaves the canvas's drawing state as it was.
TEST(DrawingExecutor, DamagedLinesDrawOrNotButNeverBreak) {
    std::ifstream in(std::string(NEPHOW_SOURCE_DIR) + "/tests/drawing/fixtures/every-keyword.txt",
                     std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::istringstream split(all.str());
    for (std::string l; std::getline(split, l);)
        if (!l.empty()) lines.push_back(l.substr(0, l.find('\r')));
    ASSERT_GT(lines.size(), 40u);
    DrawingPlacement clamped;
    clamped.toDisplay = [](double lat, double lon) {
        const auto pixel = [](double v) {
            return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e7, 1.0e7)) : 0;
        };
        return Point{pixel((lon - 100) * 16), pixel((60 - lat) * 16)};
    };
    const char replacements[] = {'0',  '9', '-',    '.',    '"', '{', '}',
                                 '\\', ' ', '\x83', '\x95', 'e', 'M', '\0'};
    std::mt19937 random(12345);
    const auto next = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    int drawn = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string line = lines[next(static_cast<unsigned>(lines.size()))];
        const int edits = 1 + static_cast<int>(next(4));
        for (int e = 0; e < edits && !line.empty(); ++e)
            line[next(static_cast<unsigned>(line.size()))] = replacements[next(sizeof replacements)];
        if (next(4) == 0) line.resize(next(static_cast<unsigned>(line.size()) + 1));
        SCOPED_TRACE(line);
        RecordingCanvas c({0, 0, 1276, 960});
        const ExecutedObject o = executeLine(c, line, clamped, DrawingStyle{}, next(2) == 0);
        ASSERT_TRUE(o.drawn == 0 || o.drawn == 1);
        ASSERT_EQ(o.shape.kind == ObjectShape::Kind::None, o.drawn == 0);
        ASSERT_EQ(c.state(), platform::CanvasState{});
        drawn += o.drawn;
    }
    EXPECT_GT(drawn, 300);
}

} // namespace
} // namespace nephow::drawing
