/*
 * Checks QPainterCanvas by drawing on small QImages and reading the pixels back. The drawing
 * covered is lines and polylines, dash patterns, shapes and fill modes, raster operations, hatch
 * brushes, palette, RGB and mask blits, clipping, and text placement and fonts. Each test either
 * builds the expected pixels independently or draws the same thing two ways and compares the
 * images: a solid row against a walked polyline, or a 32-bit image against one Qt paints in
 * another format. paint() keeps each canvas inside its own scope, so painting has ended before any
 * pixel is read.
 */
#include "platform/qt/QPainterCanvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace nephow::platform {
namespace {

// pixel() on the RGB32 images used here returns colours with a full 0xFF alpha byte, so
// comparisons against this value and against qRgb(...) match exactly.
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kRed{255, 0, 0};

// Returns an opaque RGB32 image of the given size with every pixel set to `fill`, so that
// pixelsNot and countNot against the same value see only what was drawn.
QImage blank(int w, int h, QRgb fill = kWhite) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// Runs `draw` on a canvas over `img` and ends the painter before the pixels are read.
void paint(QImage& img, const std::function<void(QPainterCanvas&)>& draw) {
    QPainterCanvas canvas(img);
    // An ASSERT inside this helper returns only from paint, not from the calling test. The failure
    // is still recorded, but the caller goes on to check the untouched image.
    ASSERT_TRUE(canvas.isActive());
    draw(canvas);
}

using PixelSet = std::set<std::pair<int, int>>;

// Collects the coordinates of every pixel that differs from `background`, ordered by (x, y). Tests
// compare it as a whole against an expected set, so one stray or missing pixel fails the
// comparison.
PixelSet pixelsNot(const QImage& img, QRgb background) {
    PixelSet s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background) s.insert({x, y});
    return s;
}

// Counts the pixels that pixelsNot would return.
int countNot(const QImage& img, QRgb background) {
    return static_cast<int>(pixelsNot(img, background).size());
}

// Any pixel that is not exactly white counts as ink, including gap pixels painted in a background
// colour. This is why the dash and hatch tests switch to Transparent before they count ink.
bool isInk(const QImage& img, int x, int y) {
    return img.pixel(x, y) != kWhite;
}

// A picture where neighbouring pixels differ, so that a raster operation that is not undone shows.
QImage gradient(int w, int h) {
    // Each channel steps by a different amount, so neighbouring pixels never repeat. For example,
    // (1, 1) holds (7, 11, 1) and (2, 1) holds (14, 11, 2), so a pixel XORed once stands out
    // against its neighbours.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
    return img;
}

TEST(QPainterCanvasLines, OnePixelLinesLeaveOutTheirEndPoint) {
    struct Case {
        const char* name;
        Point from, to;
        PixelSet expected;
    };
    // Each expected set holds every pixel from `from` up to but not including `to`. For
    // "antidiagonal", the pixels run from (9, 0) down to (6, 3), and (5, 4) is left out.
    const std::vector<Case> cases = {
        {"east", {2, 5}, {8, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
        {"west", {8, 5}, {2, 5}, {{8, 5}, {7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {"south", {4, 1}, {4, 5}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {"north", {4, 5}, {4, 1}, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
        {"diagonal", {0, 0}, {5, 5}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"antidiagonal", {9, 0}, {5, 4}, {{9, 0}, {8, 1}, {7, 2}, {6, 3}}},
    };
    for (const auto& c : cases) {
        QImage img = blank(12, 12);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setPen({kBlack, 1, PenStyle::Solid});
            cv.line(c.from, c.to);
        });
        // The name is streamed so that a failure shows which direction broke.
        EXPECT_EQ(pixelsNot(img, kWhite), c.expected) << c.name;
    }
}

TEST(QPainterCanvasLines, SolidRowsAndColumnsMatchTheWalk) {
    // Rows and columns of a solid pen are filled as runs; a one-segment polyline is walked point by point.
    // Both must give the same pixels as the rule (start included, end left out), inside the image and
    // the clip, under Copy and under raster operations that show a pixel drawn twice or not at all.
    struct Case {
        const char* name;
        Point from, to;
        std::optional<Rect> clip;
    };
    const std::vector<Case> cases = {
        {"east", {3, 4}, {17, 4}, {}},
        {"west", {17, 4}, {3, 4}, {}},
        {"south", {6, 1}, {6, 11}, {}},
        {"north", {6, 11}, {6, 1}, {}},
        {"one pixel east", {9, 9}, {10, 9}, {}},
        {"one pixel north", {9, 9}, {9, 8}, {}},
        {"top row, whole width", {0, 0}, {20, 0}, {}},
        {"bottom row westward", {19, 11}, {-1, 11}, {}},
        {"left column", {0, 0}, {0, 12}, {}},
        {"right column northward", {19, 11}, {19, -1}, {}},
        {"across both edges", {-7, 5}, {30, 5}, {}},
        {"across both edges northward", {12, 40}, {12, -9}, {}},
        {"outside the image", {2, -3}, {15, -3}, {}},
        {"clipped east", {0, 3}, {20, 3}, Rect{5, 0, 11, 12}},
        {"clipped west", {20, 3}, {0, 3}, Rect{5, 0, 11, 12}},
        {"clipped south", {4, 0}, {4, 12}, Rect{0, 2, 20, 7}},
        {"clipped north", {4, 12}, {4, 0}, Rect{0, 2, 20, 7}},
        {"end on the clip edge", {4, 6}, {11, 6}, Rect{5, 0, 11, 12}},
        {"beside the clip", {2, 5}, {2, 9}, Rect{5, 0, 11, 12}},
    };
    // The 20 x 12 gradient shows any pixel that changes under Xor or And, because no two pixels
    // hold the same colour.
    const QImage picture = gradient(20, 12);
    const Colour ink{0x5A, 0xC3, 0x3C};
    for (const auto& c : cases) {
        PixelSet expected;
        // This walk handles only rows and columns: one of the two differences is zero, so n is the
        // length. For "across both edges", (-7, 5) to (30, 5) gives n = 37 and x from -7 to 29;
        // only x 0 to 19 stays inside the image.
        const int n = std::abs(c.to.x - c.from.x) + std::abs(c.to.y - c.from.y);
        const int sx = c.to.x > c.from.x ? 1 : c.to.x < c.from.x ? -1 : 0;
        const int sy = c.to.y > c.from.y ? 1 : c.to.y < c.from.y ? -1 : 0;
        for (int i = 0; i < n; ++i) {
            const int x = c.from.x + sx * i, y = c.from.y + sy * i;
            // The clip is checked with left and top included and right and bottom left out. With
            // "clipped east" and the clip {5, 0, 11, 12}, only x 5 to 10 survive. With "end on the
            // clip edge", x runs from 4 to 10 and keeps 5 to 10.
            const bool inClip =
                !c.clip || (x >= c.clip->left && x < c.clip->right && y >= c.clip->top && y < c.clip->bottom);
            if (x >= 0 && x < 20 && y >= 0 && y < 12 && inClip) expected.insert({x, y});
        }
        for (const RasterOp op : {RasterOp::Copy, RasterOp::Xor, RasterOp::And}) {
            // Both images start as the same gradient. The first draws through line(), which may
            // fill a whole run; the second draws a two-point polyline that is walked, so any
            // difference between the two paths shows as unequal images.
            QImage run = picture, walked = picture;
            const auto setUp = [&](QPainterCanvas& cv) {
                cv.setPen({ink, 1, PenStyle::Solid});
                cv.setRasterOp(op);
                if (c.clip) cv.setClipRect(*c.clip);
            };
            paint(run, [&](QPainterCanvas& cv) {
                setUp(cv);
                cv.line(c.from, c.to);
            });
            paint(walked, [&](QPainterCanvas& cv) {
                setUp(cv);
                const Point pts[] = {c.from, c.to};
                cv.polyline(pts);
            });
            // The raster op's number is streamed so that a failure names both the case and the op.
            EXPECT_EQ(run, walked) << c.name << " op " << static_cast<int>(op);
            PixelSet changed;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 20; ++x) {
                    const QRgb was = picture.pixel(x, y), now = run.pixel(x, y);
                    // The colour each drawn pixel must end up with is computed from its old
                    // colour. For example, at (3, 4) the gradient holds (21, 44, 12), and Xor with
                    // ink (90, 195, 60) gives (79, 239, 48); And keeps only the shared bits of
                    // each channel.
                    const QRgb want = op == RasterOp::Copy ? qRgb(ink.r, ink.g, ink.b)
                                      : op == RasterOp::Xor
                                          ? qRgb(qRed(was) ^ ink.r, qGreen(was) ^ ink.g, qBlue(was) ^ ink.b)
                                          : qRgb(qRed(was) & ink.r, qGreen(was) & ink.g, qBlue(was) & ink.b);
                    // Pixels in the expected walk must have exactly the combined colour. Every
                    // other pixel must be unchanged, and those that changed are gathered so that
                    // one check reports them all.
                    if (expected.count({x, y}) != 0)
                        EXPECT_EQ(now, want)
                            << c.name << " op " << static_cast<int>(op) << " at " << x << "," << y;
                    else if (now != was)
                        changed.insert({x, y});
                }
            EXPECT_THAT(changed, ::testing::IsEmpty()) << c.name << " op " << static_cast<int>(op);
        }
    }
}

// Over black, white XOR ink turns a pixel white once and back to black if it is drawn twice. Any
// doubled vertex would therefore drop out of the expected set.
TEST(QPainterCanvasLines, PolylineDrawsInnerVerticesOnceAndLeavesOutTheLastPoint) {
    // XOR white on white-ones: a vertex drawn twice would come back white.
    QImage img = blank(10, 10, 0xFF000000u);
    paint(img, [](QPainterCanvas& cv) {
        cv.setPen({{255, 255, 255}, 1, PenStyle::Solid});
        cv.setRasterOp(RasterOp::Xor);
        const Point pts[] = {{1, 1}, {6, 1}, {6, 6}};
        cv.polyline(pts);
        cv.moveTo({1, 8});
        cv.lineTo({4, 8});
        cv.lineTo({4, 9});
    });
    // The polyline gives x 1 to 6 on row 1, with the corner (6, 1) drawn once, then y 2 to 5 on
    // column 6, with (6, 6) left out. The moveTo and lineTo chain gives x 1 to 4 on row 8, with
    // (4, 8) drawn once and (4, 9) left out.
    PixelSet expected;
    for (int x = 1; x <= 6; ++x)
        expected.insert({x, 1});
    for (int y = 2; y <= 5; ++y)
        expected.insert({6, y});
    for (int x = 1; x <= 4; ++x)
        expected.insert({x, 8});
    EXPECT_EQ(pixelsNot(img, 0xFF000000u), expected);
}

// Walked lines on 32-bit images are stored pixel by pixel by the canvas itself; on other formats Qt sets
// the same points. Both must give the same picture: every pen style, both background modes, the clip and
// the image's edges, in whole polylines whose dash pattern runs on across vertices.
TEST(QPainterCanvasLines, StoredPixelsMatchQtsPoints) {
    struct Case {
        const char* name;
        PenStyle style;
        BackgroundMode mode;
        std::optional<Rect> clip;
        bool inks = true;
    };
    const std::vector<Case> cases = {
        {"solid", PenStyle::Solid, BackgroundMode::Transparent, {}},
        {"dash opaque", PenStyle::Dash, BackgroundMode::Opaque, {}},
        {"dot transparent", PenStyle::Dot, BackgroundMode::Transparent, {}},
        {"dash-dot clipped", PenStyle::DashDot, BackgroundMode::Opaque, Rect{7, 5, 41, 30}},
        {"solid clipped", PenStyle::Solid, BackgroundMode::Transparent, Rect{-5, 10, 20, 60}},
        {"clip outside", PenStyle::Solid, BackgroundMode::Opaque, Rect{70, 70, 90, 90}, false},
    };
    // Vertices in and beyond a 50 x 40 picture, steep and shallow, both ways.
    std::vector<Point> path;
    // A fixed seed gives the same 40 vertices on every run, so a failure can be reproduced. The x
    // values fall in -15 to 64 and the y values in -15 to 54, reaching past every edge of the 50 x
    // 40 picture.
    std::srand(7);
    for (int i = 0; i < 40; ++i)
        path.push_back({std::rand() % 80 - 15, std::rand() % 70 - 15});
    // Every image gets the same path, the same two extra lines and the same pen, background and
    // clip. Only the pixel format differs, so any difference comes from how the pixels were
    // stored.
    const auto draw = [&](QImage& img, const Case& c) {
        paint(img, [&](QPainterCanvas& cv) {
            cv.setPen({{200, 30, 90}, 1, c.style});
            cv.setBackgroundColour({10, 220, 40});
            cv.setBackgroundMode(c.mode);
            if (c.clip) cv.setClipRect(*c.clip);
            cv.polyline(path);
            cv.line({-3, 20}, {60, 21});
            cv.line({25, -10}, {24, 50});
        });
    };
    for (const auto& c : cases) {
        // Opaque base pictures.
        QImage stored(50, 40, QImage::Format_RGB32), byQt(50, 40, QImage::Format_RGB888);
        stored.fill(kWhite);
        byQt.fill(kWhite);
        draw(stored, c);
        draw(byQt, c);
        EXPECT_EQ(stored, byQt.convertToFormat(QImage::Format_RGB32)) << c.name;
        // Unless the clip lies wholly outside the image, more than 40 pixels must change. This
        // keeps two equal but empty images from passing.
        EXPECT_EQ(countNot(stored, kWhite) > 40, c.inks) << c.name;
        // Transparent layers, where the stored pixels must come out opaque and premultiplied.
        QImage layer(50, 40, QImage::Format_ARGB32_Premultiplied),
            qtLayer(50, 40, QImage::Format_RGBA8888_Premultiplied);
        // Both layers start fully transparent, so the stored pixels must carry the same alpha and
        // premultiplied channels as Qt's before the converted images compare equal.
        layer.fill(Qt::transparent);
        qtLayer.fill(Qt::transparent);
        draw(layer, c);
        draw(qtLayer, c);
        EXPECT_EQ(layer, qtLayer.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << c.name;
    }
}

// A painter handed over with its own view of the picture (a moved viewport, an opacity) still places
// and blends the walked points as Qt does.
TEST(QPainterCanvasLines, BorrowedPainterKeepsItsViewAndOpacity) {
    QImage img = blank(40, 30);
    {
        // The painter is set up and passed in before the canvas is made. The inner scope ends the
        // canvas and then the painter before the image is read.
        QPainter painter(&img);
        painter.setViewport(10, 5, 40, 30); // the window stays 40 x 30: a shift by (10, 5)
        QPainterCanvas cv(painter);
        cv.setPen({kBlack, 1, PenStyle::Solid});
        const Point steep[] = {{0, 0}, {3, 12}};
        cv.polyline(steep);
    }
    PixelSet expected;
    // Each row i from 0 to 11 has one pixel at x = round(3i / 12), with halves rounding up. For
    // example, i = 2 gives (6 * 2 + 12) / 24 = 1, and i = 6 gives 48 / 24 = 2, pixel (12, 11). The
    // shift by (10, 5) is added, and the end point (13, 17) is left out.
    for (int i = 0; i < 12; ++i)
        expected.insert({10 + (2 * 3 * i + 12) / 24, 5 + i});
    EXPECT_EQ(pixelsNot(img, kWhite), expected);

    QImage faint = blank(20, 10);
    {
        QPainter painter(&faint);
        painter.setOpacity(0.5);
        QPainterCanvas cv(painter);
        cv.setPen({kBlack, 1, PenStyle::Solid});
        const Point diagonal[] = {{1, 1}, {8, 6}};
        cv.polyline(diagonal);
    }
    // Black at opacity 0.5 over white leaves about 255 * 0.5 = 127.5 in each channel. The
    // tolerance of 1 allows for rounding either way.
    EXPECT_NEAR(qRed(faint.pixel(1, 1)), 128, 1) << "half the black over white";
}

TEST(QPainterCanvasLines, DashedPensLeaveGaps) {
    struct Case {
        PenStyle style;
        std::vector<int> runs; // on, off, on, ... along a width-1 line from x = 0
    };
    const std::vector<Case> cases = {
        {PenStyle::Dash, {18, 6, 18, 6}},
        {PenStyle::Dot, {3, 3, 3, 3}},
        {PenStyle::DashDot, {9, 6, 3, 6, 9}},
        {PenStyle::DashDotDot, {9, 3, 3, 3, 3, 3, 9}},
    };
    for (const auto& c : cases) {
        // The image is three rows high, and the line runs along the middle row from x 0 to 98,
        // since x 99 is its end point and is left out.
        QImage img = blank(100, 3);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setPen({kBlack, 1, c.style});
            // Transparent mode leaves the gaps white, so isInk tells dashes from gaps.
            cv.setBackgroundMode(BackgroundMode::Transparent);
            cv.line({0, 1}, {99, 1});
        });
        std::vector<int> runs;
        bool on = true;
        int len = 0;
        // Each change between ink and gap closes the current run. The unfinished last run is never
        // pushed, and the loop stops once as many runs as expected have been recorded, so the end
        // of the line is never compared.
        for (int x = 0; x < 99 && runs.size() < c.runs.size(); ++x) {
            if (isInk(img, x, 1) == on) {
                ++len;
            } else {
                runs.push_back(len);
                on = !on;
                len = 1;
            }
        }
        EXPECT_EQ(runs, c.runs) << static_cast<int>(c.style);
    }

    // In the Opaque mode the gaps take the background colour; the pattern runs on around a corner.
    QImage opaque = blank(12, 12);
    // No background mode is set here, yet the gaps are expected in blue. The test relies on a new
    // canvas filling gaps with the background colour.
    paint(opaque, [](QPainterCanvas& cv) {
        cv.setPen({kBlack, 1, PenStyle::Dot});
        cv.setBackgroundColour({0, 0, 255});
        const Point corner[] = {{0, 0}, {4, 0}, {4, 6}};
        cv.polyline(corner);
    });
    const QRgb k = qRgb(0, 0, 0), b = qRgb(0, 0, 255);
    // The corner walk reads dot, dot, dot, then a gap of three that starts at (3, 0) and goes on
    // past the vertex to (4, 1). The pattern is not restarted at the corner, and (4, 6) stays
    // white because it is the final point.
    const std::vector<QRgb> along = {opaque.pixel(0, 0), opaque.pixel(1, 0), opaque.pixel(2, 0),
                                     opaque.pixel(3, 0), opaque.pixel(4, 0), opaque.pixel(4, 1),
                                     opaque.pixel(4, 2), opaque.pixel(4, 3), opaque.pixel(4, 4),
                                     opaque.pixel(4, 5), opaque.pixel(4, 6)};
    EXPECT_EQ(along, (std::vector<QRgb>{k, k, k, b, b, b, k, k, k, b, kWhite}));

    // A wide dashed pen keeps its gaps: some columns along the line carry no ink at all.
    QImage wide = blank(200, 12);
    paint(wide, [](QPainterCanvas& cv) {
        cv.setPen({kBlack, 3, PenStyle::Dash});
        cv.setBackgroundMode(BackgroundMode::Transparent);
        cv.line({5, 6}, {195, 6});
    });
    int emptyColumns = 0;
    // Columns 10 to 189 keep clear of the line's ends. More than 10 of them carrying no ink at all
    // shows that the gaps reach across the full width of the pen.
    for (int x = 10; x < 190; ++x) {
        bool any = false;
        for (int y = 0; y < 12; ++y)
            any = any || isInk(wide, x, y);
        emptyColumns += any ? 0 : 1;
    }
    EXPECT_GT(emptyColumns, 10);
    EXPECT_TRUE(isInk(wide, 10, 5) && isInk(wide, 10, 6) && isInk(wide, 10, 7)) << "three pixels wide";
}

TEST(QPainterCanvasShapes, RectangleOutlinesItsOuterPixelsAndFillsInside) {
    QImage img = blank(12, 12);
    paint(img, [](QPainterCanvas& cv) {
        cv.setPen({kBlack, 1, PenStyle::Solid});
        cv.setBrush({kRed, BrushStyle::Solid});
        // The rectangle {2, 3, 9, 8} covers x 2 to 8 and y 3 to 7. Its outermost ring of pixels
        // takes the black pen, and the rest takes the red brush.
        cv.rectangle({2, 3, 9, 8});
    });
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x <= 8 && y >= 3 && y <= 7;
            const bool edge = inside && (x == 2 || x == 8 || y == 3 || y == 7);
            const QRgb want = !inside ? kWhite : edge ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
            EXPECT_EQ(img.pixel(x, y), want) << x << "," << y;
        }
}

TEST(QPainterCanvasShapes, FillRectAndNullPenRectangleCoverTheirPixels) {
    QImage img = blank(20, 10);
    paint(img, [](QPainterCanvas& cv) {
        // fillRect covers x 1 to 4 and y 1 to 3, with no outline.
        cv.fillRect({1, 1, 5, 4}, {kRed, BrushStyle::Solid});
        cv.setPen({kBlack, 1, PenStyle::Null});
        cv.setBrush({{0, 0, 255}, BrushStyle::Solid});
        // With a Null pen, {10, 1, 14, 4} fills only x 10 to 12 and y 1 to 2.
        cv.rectangle({10, 1, 14, 4}); // one pixel smaller on the right and bottom without a pen
    });
    PixelSet expected;
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            expected.insert({x, y});
    for (int y = 1; y < 3; ++y)
        for (int x = 10; x < 13; ++x)
            expected.insert({x, y});
    EXPECT_EQ(pixelsNot(img, kWhite), expected);
}

// The circle's centre is (20, 20), and the secant runs from (40, 20) to (20, 0), along x - y = 20.
// (34, 9) lies inside the circle and has x - y = 25, so it is on the arc side, covered by both
// shapes. (25, 12) has x - y = 13, so only the pie reaches it.
TEST(QPainterCanvasShapes, PieAndChordCoverTheCounterClockwisePart) {
    // Circle around (20, 20), radius 20; from east counter-clockwise to north: the upper right quarter.
    for (bool isPie : {true, false}) {
        QImage img = blank(41, 41);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setPen({kBlack, 1, PenStyle::Null});
            cv.setBrush({kRed, BrushStyle::Solid});
            if (isPie)
                cv.pie({0, 0, 41, 41}, {40, 20}, {20, 0});
            else
                cv.chord({0, 0, 41, 41}, {40, 20}, {20, 0});
        });
        EXPECT_TRUE(isInk(img, 34, 9)) << isPie;   // between the secant and the arc
        EXPECT_EQ(isInk(img, 25, 12), isPie);      // between the centre and the secant
        EXPECT_FALSE(isInk(img, 10, 10)) << isPie; // upper left quarter
        EXPECT_FALSE(isInk(img, 30, 30)) << isPie; // lower right quarter
    }
}

TEST(QPainterCanvasShapes, PolygonFillModes) {
    // A five-pointed star: its centre is outside under Alternate and inside under Winding.
    const Point star[] = {{20, 2}, {31, 37}, {2, 15}, {38, 15}, {9, 37}};
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        QImage img = blank(41, 41);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setPen({kBlack, 1, PenStyle::Null});
            cv.setBrush({kRed, BrushStyle::Solid});
            cv.setFillMode(mode);
            cv.polygon(star);
        });
        EXPECT_EQ(isInk(img, 20, 22), mode == FillMode::Winding);
        // The top point of the star must be filled under both modes, so a blank image cannot pass
        // the mode check.
        EXPECT_TRUE(isInk(img, 20, 8)); // a point of the star
    }
}

TEST(QPainterCanvasRasterOps, XorTwiceRestoresThePicture) {
    const QImage original = gradient(60, 40);
    QImage img = original;
    // Every step draws under Xor: a dotted outline with a Null brush, a line, a fill and text. A
    // second identical pass must undo each pixel the first pass changed.
    auto drawAll = [](QPainterCanvas& cv) {
        cv.setRasterOp(RasterOp::Xor);
        cv.setPen({{255, 255, 255}, 1, PenStyle::Dot});
        cv.setBrush({{0, 255, 0}, BrushStyle::Null});
        cv.rectangle({5, 5, 50, 30});
        cv.setPen({{0, 128, 255}, 1, PenStyle::Solid});
        cv.line({0, 0}, {59, 39});
        cv.fillRect({10, 10, 20, 20}, {{255, 0, 255}, BrushStyle::Solid});
        cv.setTextColour({255, 255, 255});
        cv.setBackgroundMode(BackgroundMode::Transparent);
        cv.drawText({30, 20}, "Ab");
    };
    {
        // The canvas is made here without paint() so that supportsRasterOps can be checked on an
        // RGB32 image before drawing.
        QPainterCanvas cv(img);
        EXPECT_TRUE(cv.supportsRasterOps());
        drawAll(cv);
    }
    EXPECT_NE(img, original);
    // Drawing again has to hit exactly the same pixels with the same colours for the picture to
    // come back. Any pixel that differs between the two passes stays changed.
    paint(img, drawAll);
    EXPECT_EQ(img, original);
}

TEST(QPainterCanvasRasterOps, CombineWithTheSurface) {
    struct Case {
        RasterOp op;
        QRgb want; // 0x3366CC combined with the source 0xF0F00F
    };
    // Worked from surface (0x33, 0x66, 0xCC) and source (0xF0, 0xF0, 0x0F). Xor gives (0xC3, 0x96,
    // 0xC3), and NotXor inverts that to (0x3C, 0x69, 0x3C). And gives (0x30, 0x60, 0x0C), Or gives
    // (0xF3, 0xF6, 0xCF), and Not inverts the surface alone, ignoring the source.
    const std::vector<Case> cases = {
        {RasterOp::Copy, qRgb(0xF0, 0xF0, 0x0F)},   {RasterOp::Xor, qRgb(0xC3, 0x96, 0xC3)},
        {RasterOp::NotXor, qRgb(0x3C, 0x69, 0x3C)}, {RasterOp::And, qRgb(0x30, 0x60, 0x0C)},
        {RasterOp::Or, qRgb(0xF3, 0xF6, 0xCF)},     {RasterOp::Not, qRgb(0xCC, 0x99, 0x33)},
    };
    for (const auto& c : cases) {
        QImage img = blank(4, 4, qRgb(0x33, 0x66, 0xCC));
        paint(img, [&](QPainterCanvas& cv) {
            cv.setRasterOp(c.op);
            cv.fillRect({1, 1, 3, 3}, {{0xF0, 0xF0, 0x0F}, BrushStyle::Solid});
            // The canvas's own pixel() is read while painting is still under way and must already
            // give the combined colour that the image holds afterwards.
            EXPECT_EQ(cv.pixel({1, 1}), (Colour{static_cast<std::uint8_t>(qRed(c.want)),
                                                static_cast<std::uint8_t>(qGreen(c.want)),
                                                static_cast<std::uint8_t>(qBlue(c.want))}));
        });
        EXPECT_EQ(img.pixel(1, 1), c.want) << static_cast<int>(c.op);
        EXPECT_EQ(img.pixel(0, 0), qRgb(0x33, 0x66, 0xCC)) << "outside the fill";
    }
}

TEST(QPainterCanvasRasterOps, DevicesWithoutRasterOpsDrawAsCopy) {
    // On this 16-bit image the canvas reports no raster op support. If Xor had been applied, black
    // over white would have come out white, so a black result shows that Copy was used.
    QImage img(8, 8, QImage::Format_RGB16);
    img.fill(Qt::white);
    {
        QPainterCanvas cv(img);
        EXPECT_FALSE(cv.supportsRasterOps());
        cv.setRasterOp(RasterOp::Xor);
        cv.fillRect({0, 0, 4, 4}, {{0, 0, 0}, BrushStyle::Solid});
    }
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
}

TEST(QPainterCanvasBrushes, HatchesLeaveGapsAndRunTheirWay) {
    struct Case {
        BrushStyle style;
        std::function<bool(const QImage&, int, int)> invariant; // holds everywhere in the fill
    };
    // Builds a check that a pixel and its neighbour (dx, dy) away are both ink or both gap, which
    // holds when the hatch lines run in that direction.
    auto same = [](int dx, int dy) {
        return [dx, dy](const QImage& img, int x, int y) {
            return isInk(img, x, y) == isInk(img, x + dx, y + dy);
        };
    };
    const std::vector<Case> cases = {
        {BrushStyle::Horizontal, same(1, 0)},
        {BrushStyle::Vertical, same(0, 1)},
        {BrushStyle::ForwardDiagonal, same(1, 1)},   // upper left to lower right
        {BrushStyle::BackwardDiagonal, same(1, -1)}, // lower left to upper right
        {BrushStyle::Cross, same(8, 8)},
        {BrushStyle::DiagonalCross, same(8, 8)},
    };
    for (const auto& c : cases) {
        QImage img = blank(40, 40);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setBackgroundMode(BackgroundMode::Transparent);
            cv.fillRect({0, 0, 40, 40}, {kRed, c.style});
        });
        const int ink = countNot(img, kWhite);
        // More than 160 and fewer than 800 of the 1600 pixels are inked, so the hatch is neither
        // missing nor solid.
        EXPECT_GT(ink, 40 * 40 / 10) << static_cast<int>(c.style);
        EXPECT_LT(ink, 40 * 40 / 2) << static_cast<int>(c.style) << " leaves gaps";
        // x and y stay within 1 to 30, so x + 8 and y - 1 both stay inside the 40 x 40 image.
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x)
                ASSERT_TRUE(c.invariant(img, x, y)) << static_cast<int>(c.style) << " at " << x << "," << y;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x)
                ASSERT_EQ(isInk(img, x, y), isInk(img, x + 8, y)) << "repeats every 8 pixels";
    }

    // With an opaque background the gaps take the background colour.
    QImage img = blank(16, 16);
    paint(img, [](QPainterCanvas& cv) {
        cv.setBackgroundColour({0, 0, 255});
        cv.setBackgroundMode(BackgroundMode::Opaque);
        cv.fillRect({0, 0, 16, 16}, {kRed, BrushStyle::Cross});
    });
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(img.pixel(x, y) == qRgb(255, 0, 0) || img.pixel(x, y) == qRgb(0, 0, 255))
                << x << "," << y;
    // Every pixel is either red or blue, and more than half of the 256 are not red. The gaps
    // therefore took the background colour and were not left white.
    EXPECT_GT(countNot(img, qRgb(255, 0, 0)), 16 * 16 / 2);
}

TEST(QPainterCanvasBlits, IndexedCountsGoThroughThePalette) {
    // Entry i is (i, 255 - i, 7), so each drawn pixel shows which count selected it.
    std::array<Colour, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
    // 3 x 2 counts in rows of 4 bytes; the fourth byte is padding.
    const std::uint8_t counts[] = {0, 10, 255, 99, 128, 1, 2, 99};
    QImage img = blank(8, 6);
    // With stride 4, row 0 reads counts 0, 10 and 255, and row 1 reads 128, 1 and 2. For example,
    // count 10 lands at (3, 3) as (10, 245, 7).
    paint(img, [&](QPainterCanvas& cv) { cv.drawIndexed({2, 3}, 3, 2, counts, 4, palette); });
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const int n = counts[y * 4 + x];
            EXPECT_EQ(img.pixel(2 + x, 3 + y), qRgb(n, 255 - n, 7)) << x << "," << y;
        }
    // Exactly six pixels change, so the padding bytes, both 99, are never drawn.
    EXPECT_EQ(countNot(img, kWhite), 6);
}

TEST(QPainterCanvasBlits, OrBlitAddsColourChannels) {
    // Two palette pictures combined channel by channel, red from the first and blue from the second.
    std::array<Colour, 256> redRamp{}, blueRamp{};
    for (int i = 0; i < 256; ++i) {
        redRamp[i] = {static_cast<std::uint8_t>(i), 0, 0};
        blueRamp[i] = {0, 0, static_cast<std::uint8_t>(i)};
    }
    const std::uint8_t a[] = {10, 200}, b[] = {50, 0};
    QImage img = blank(2, 1, 0xFF000000u);
    // The first blit is drawn with Copy over black and writes (10, 0, 0) and (200, 0, 0). Or is
    // switched on only after it, so the second blit adds blue: (0, 0, 50) and (0, 0, 0).
    paint(img, [&](QPainterCanvas& cv) {
        cv.drawIndexed({0, 0}, 2, 1, a, 2, redRamp);
        cv.setRasterOp(RasterOp::Or);
        cv.drawIndexed({0, 0}, 2, 1, b, 2, blueRamp);
    });
    EXPECT_EQ(img.pixel(0, 0), qRgb(10, 0, 50));
    EXPECT_EQ(img.pixel(1, 0), qRgb(200, 0, 0));
}

TEST(QPainterCanvasBlits, Rgb32PixelsArePlacedWithTheirStride) {
    // With a stride of 3, row 0 is px[0] and px[1], and row 1 is px[3] and px[4]. px[2] and px[5]
    // are never read.
    const std::uint32_t px[] = {0x00112233u, 0xAA445566u, 0x12345678u, 0x00778899u, 0x00AABBCCu, 0x0u};
    QImage img = blank(5, 5);
    paint(img, [&](QPainterCanvas& cv) { cv.drawRgb32({1, 2}, 2, 2, px, 3); });
    EXPECT_EQ(img.pixel(1, 2), qRgb(0x11, 0x22, 0x33));
    // The top byte 0xAA of this source pixel leaves no trace in the stored colour.
    EXPECT_EQ(img.pixel(2, 2), qRgb(0x44, 0x55, 0x66));
    EXPECT_EQ(img.pixel(1, 3), qRgb(0x77, 0x88, 0x99));
    EXPECT_EQ(img.pixel(2, 3), qRgb(0xAA, 0xBB, 0xCC));
    // Only the four source pixels change the image, so the third word of each row is skipped.
    EXPECT_EQ(countNot(img, kWhite), 4);
}

TEST(QPainterCanvasBlits, FillMaskColoursOnlyTheSetPixels) {
    // A diagonal mask, with a row padding byte that is set and must not be used.
    const int w = 6, h = 4, stride = 7;
    // Row y sets bytes y and y + 1, so each row has two pixels on a diagonal. Byte 6 lies past the
    // width of 6 and is also set, so a wrong row length would show at x = 3 + 6 = 9.
    std::vector<std::uint8_t> mask(stride * h, 0);
    PixelSet expected;
    for (int y = 0; y < h; ++y) {
        mask[y * stride + y] = 1;
        mask[y * stride + y + 1] = 1;
        mask[y * stride + 6] = 1; // padding
        expected.insert({3 + y, 1 + y});
        expected.insert({3 + y + 1, 1 + y});
    }
    const QImage original = gradient(12, 8);
    for (RasterOp op : {RasterOp::Copy, RasterOp::Xor}) {
        QImage img = original;
        paint(img, [&](QPainterCanvas& cv) {
            cv.setRasterOp(op);
            cv.fillMask({3, 1}, w, h, mask.data(), stride, {0, 192, 0});
        });
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool set = expected.count({x, y}) > 0;
                // Under Xor, the alpha bytes of the two qRgb values cancel to zero. OR-ing
                // 0xFF000000 puts back the opaque alpha that pixel() reports on RGB32.
                const QRgb want = !set ? original.pixel(x, y)
                                  : op == RasterOp::Copy
                                      ? qRgb(0, 192, 0)
                                      : (original.pixel(x, y) ^ qRgb(0, 192, 0)) | 0xFF000000u;
                // ASSERT stops at the first wrong pixel instead of reporting up to 96 failures for
                // one fault.
                ASSERT_EQ(img.pixel(x, y), want) << static_cast<int>(op) << " at " << x << "," << y;
            }
    }
}

TEST(QPainterCanvasClip, DrawingStaysInsideTheClipUntilRestored) {
    QImage img = blank(20, 10);
    paint(img, [](QPainterCanvas& cv) {
        cv.setPen({kBlack, 1, PenStyle::Solid});
        cv.save();
        // The clip {5, 0, 10, 10} lets only x 5 to 9 through on row 2. After restore, the whole of
        // row 6 from x 0 to 19 is drawn, with x 20 as the end point left out.
        cv.setClipRect({5, 0, 10, 10});
        cv.line({0, 2}, {20, 2});
        cv.restore();
        cv.line({0, 6}, {20, 6});
    });
    PixelSet expected;
    for (int x = 5; x < 10; ++x)
        expected.insert({x, 2});
    for (int x = 0; x < 20; ++x)
        expected.insert({x, 6});
    EXPECT_EQ(pixelsNot(img, kWhite), expected);
}

TEST(QPainterCanvasText, FacesMapToTheInstalledFonts) {
    EXPECT_EQ(QPainterCanvas::familyForFace("ＭＳ Ｐゴシック"), "IPAPGothic");
    EXPECT_EQ(QPainterCanvas::familyForFace("ＭＳ ゴシック"), "IPAGothic");
    EXPECT_EQ(QPainterCanvas::familyForFace("Arial Narrow"), "Liberation Sans Narrow");
    // A face that is not in the table is passed through unchanged.
    EXPECT_EQ(QPainterCanvas::familyForFace("Some Face"), "Some Face");

    QImage img = blank(10, 10);
    QPainterCanvas cv(img);
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "Arial Narrow"}) {
        cv.setFont({face, -16, 400, false, 0});
        // QFontInfo reports the family the painter actually resolved, so this holds only when the
        // mapped family is installed.
        EXPECT_EQ(QFontInfo(cv.currentFont()).family(), QPainterCanvas::familyForFace(face)) << face;
    }
}

TEST(QPainterCanvasText, JapaneseTextProducesDistinctInk) {
    // 日 and 本 in CP932.
    const std::string nichi = "\x93\xFA", hon = "\x96\x7B";
    auto render = [](const std::string& text) {
        QImage img = blank(40, 40);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setFont({"ＭＳ Ｐゴシック", -24, 400, false, 0});
            const QFontMetrics fm(cv.currentFont());
            // Both characters must be in the resolved font, so the ink compared below comes from
            // its glyphs.
            EXPECT_TRUE(fm.inFont(QChar(0x65E5)) && fm.inFont(QChar(0x672C)));
            cv.setBackgroundMode(BackgroundMode::Transparent);
            cv.drawText({4, 4}, text);
        });
        return img;
    };
    const QImage a = render(nichi), b = render(hon);
    EXPECT_GT(countNot(a, kWhite), 40);
    EXPECT_GT(countNot(b, kWhite), 40);
    // The two renderings must be large and must differ pixel for pixel, so a byte string that is
    // decoded wrongly to the same glyph fails.
    EXPECT_NE(pixelsNot(a, kWhite), pixelsNot(b, kWhite));
}

TEST(QPainterCanvasText, AlignmentPlacesTheReferencePoint) {
    struct Case {
        TextAlign align;
        bool inkLeftOfX, inkRightOfX, inkAboveY, inkBelowY;
    };
    const std::vector<Case> cases = {
        {{HAlign::Left, VAlign::Top}, false, true, false, true},
        {{HAlign::Right, VAlign::Bottom}, true, false, true, false},
        {{HAlign::Centre, VAlign::Baseline}, true, true, true, false},
    };
    for (const auto& c : cases) {
        QImage img = blank(120, 80);
        paint(img, [&](QPainterCanvas& cv) {
            cv.setFont({"Arial Narrow", -20, 700, false, 0});
            cv.setBackgroundMode(BackgroundMode::Transparent);
            cv.drawText({60, 40}, "WHX", c.align); // no descenders
        });
        bool left = false, right = false, above = false, below = false;
        // A pixel on x = 60 counts as right, and one on y = 40 counts as neither above nor below.
        // So the Baseline case, with no descenders in "WHX", shows no ink below the reference
        // point.
        for (const auto& [x, y] : pixelsNot(img, kWhite)) {
            left = left || x < 60;
            right = right || x >= 60;
            above = above || y < 40;
            below = below || y > 40;
        }
        // The case index is taken from its place in the vector, so a failure names the case.
        const int i = static_cast<int>(&c - cases.data());
        EXPECT_EQ(left, c.inkLeftOfX) << i;
        EXPECT_EQ(right, c.inkRightOfX) << i;
        EXPECT_EQ(above, c.inkAboveY) << i;
        EXPECT_EQ(below, c.inkBelowY) << i;
    }
}

TEST(QPainterCanvasText, OpaqueBackgroundFillsTheExtentAndHeightsFollowTheirSign) {
    QImage img = blank(100, 40);
    Size extent;
    paint(img, [&](QPainterCanvas& cv) {
        // A positive height asks for the cell height, which textMetrics reports to within one
        // pixel. A negative height asks for the em height, which gives a taller cell.
        cv.setFont({"ＭＳ ゴシック", 18, 400, false, 0}); // cell height 18
        EXPECT_NEAR(cv.textMetrics().height, 18, 1);
        extent = cv.textExtent("AB");
        cv.setBackgroundColour({0, 0, 255});
        cv.setBackgroundMode(BackgroundMode::Opaque);
        cv.setTextColour({255, 255, 0});
        cv.drawText({10, 5}, "AB");

        cv.setFont({"ＭＳ ゴシック", -18, 400, false, 0}); // em height 18: a larger cell
        EXPECT_GT(cv.textMetrics().height, 18);
    });
    ASSERT_GT(extent.width, 0);
    // Every pixel of the extent box is background blue or text ink; nothing outside is touched.
    const PixelSet touched = pixelsNot(img, kWhite);
    // Every pixel in the box is blue or yellow, neither of which is white. So the count of touched
    // pixels equals the box area only if the box is filled completely and nothing outside it
    // changes.
    EXPECT_EQ(static_cast<int>(touched.size()), extent.width * extent.height);
    EXPECT_EQ(img.pixel(10, 5), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(10 + extent.width - 1, 5 + extent.height - 1), qRgb(0, 0, 255));
}

// A restore brings back the font saved, whatever was set in between; the font set again after a restore
// is the one asked for, not the one built last.
TEST(QPainterCanvasText, RestoreBringsBackTheSavedFont) {
    QImage img = blank(50, 20);
    paint(img, [](QPainterCanvas& cv) {
        const Font small{"Arial", 12, 400, false, 0}, large{"Arial", 30, 700, false, 0};
        cv.setFont(small);
        const Size smallExtent = cv.textExtent("W");
        cv.save();
        cv.setFont(large);
        const Size largeExtent = cv.textExtent("W");
        // The large font must be clearly taller than the small one, by more than 10 pixels, so the
        // later height checks can tell them apart.
        EXPECT_GT(largeExtent.height, smallExtent.height + 10);
        cv.restore();
        EXPECT_EQ(cv.textExtent("W").height, smallExtent.height);
        // After restore the weight is Normal again, not the 700 set in between.
        EXPECT_EQ(cv.currentFont().weight(), QFont::Normal);
        // The size matches the large font but the weight differs, so a canvas that reused the last
        // built bold font would fail the weight check.
        cv.setFont({"Arial", 30, 400, false, 0}); // the large size, another weight
        EXPECT_EQ(cv.currentFont().weight(), QFont::Normal);
        EXPECT_GT(cv.currentFont().pixelSize(), 20);
        EXPECT_EQ(cv.textExtent("W").height, largeExtent.height);
        // Under Xor the font turns off antialiasing, and going back to Copy restores the default
        // strategy.
        cv.setRasterOp(RasterOp::Xor);
        EXPECT_EQ(cv.currentFont().styleStrategy(), QFont::NoAntialias);
        cv.setRasterOp(RasterOp::Copy);
        EXPECT_EQ(cv.currentFont().styleStrategy(), QFont::PreferDefault);
    });
}

TEST(QPainterCanvasText, EscapementTurnsTheLine) {
    QImage img = blank(100, 100);
    paint(img, [](QPainterCanvas& cv) {
        cv.setFont({"Arial Narrow", -14, 400, false, 900}); // upwards
        cv.setBackgroundMode(BackgroundMode::Transparent);
        cv.drawText({50, 90}, "HHHHHHHH");
    });
    int minX = 100, maxX = -1, minY = 100, maxY = -1;
    for (const auto& [x, y] : pixelsNot(img, kWhite)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Upward text gives ink at least twice as tall as it is wide. All of it lies at or above y 90
    // and at or right of x 50, measured from the reference point.
    EXPECT_GT(maxY - minY, 2 * (maxX - minX)) << "a tall, narrow run of ink";
    EXPECT_LE(maxY, 90);
    EXPECT_GE(minX, 50);
}

} // namespace
} // namespace nephow::platform
