// The contour mode of the measurement window over fixture images: a cone of warm counts gives closed rings
// at the radii the cone's own arithmetic predicts, labelled with their levels; the switches change the
// strokes and colours; the hatch covers the band's ring only; the extended contour keeps the lines where
// the second type lies in its band; a small area or a dummy image shows the -11 text.
#include "MeasureFixture.h"

#include "analysis/Hatch.h"
#include "analysis/MeasureOperation.h"
#include "geo/GeoE4.h"
#include "geo/MapData.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

using namespace nephow;
using namespace nephow::analysis;
using nephow::testing::ImageSpec;

namespace {

// The cone: count 220 at pixel (200, 100) falling by 5 per pixel of distance, 0 beyond 44 pixels.
constexpr int kCx = 200, kCy = 100;
double coneCount(double d) {
    return std::max(0.0, 220.0 - 5.0 * d);
}
std::uint32_t conePixel(int x, int y) {
    return static_cast<std::uint32_t>(std::lround(coneCount(std::hypot(x - kCx, y - kCy))));
}
// The fixture's infrared table in Celsius.
double celsius(double count) {
    return 180.0 + 0.5 * count - 273.15;
}
// The distance from the cone's top at which it has the value `v` (Celsius).
double radiusOf(double v) {
    return (220.0 - (v + 273.15 - 180.0) / 0.5) / 5.0;
}

// A band test image: counts 100 west of pixel 200, 10 from there on.
std::uint32_t halvesPixel(int x, int) {
    return x < kCx ? 100u : 10u;
}

struct ContourBench : nephow::testing::MeasureFixture {
    Measurement m;
    bool raster = false;
    drawing::DrawingStore drawing{raster};
    ContourSettings contour;
    MeasureOperation op{m, images, anim, drawing, settings};
    CellMetrics metrics{8, 16};

    explicit ContourBench(bool withWaterVapour = false, bool placeholder = false) {
        std::vector<nephow::testing::Bytes> files;
        ImageSpec ir = nephow::testing::gridSpec();
        ir.pixel = conePixel;
        files.push_back(nephow::testing::buildImageFile(ir));
        if (withWaterVapour) {
            ImageSpec wv = nephow::testing::gridSpec();
            wv.identification = "MTS-WV";
            wv.pixel = halvesPixel;
            files.push_back(nephow::testing::buildImageFile(wv));
        }
        add(files);
        if (placeholder)
            images.store.at(0).setFlags(images.store.at(0).flags() | imagedata::kFlagPlaceholder);
        EXPECT_EQ(anim.showType(imagedata::kIR, false, ui), 1);
        op.setContourSettings(&contour);
        op.choose(MeasureMode::Contour);
    }
    // Sets the two corners at pixel/line positions of the fixture grid.
    void area(int x0, int y0, int x1, int y1) {
        const int frame = anim.frames(imagedata::kIR).currentFrame;
        for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}})
            m.points.click({geo::toGeoE4(nephow::testing::kWest + x * nephow::testing::kStep),
                            geo::toGeoE4(nephow::testing::kNorth - y * nephow::testing::kStep)},
                           frame);
    }
    ResultDocument document() { return op.document(metrics); }
};

std::string oneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

const GraphLine* frameOf(const ResultDocument& doc) {
    const auto frames = doc.linesOf(LineRole::Frame);
    return frames.size() == 1 ? frames[0] : nullptr;
}

// The fixture pixel under a window position inside the frame of an area from (x0, y0) over `pixels`.
struct WindowToPixel {
    double left, top, width, height, x0, y0, across, down;
    double px(double x) const { return x0 + (x - left) * across / width; }
    double py(double y) const { return y0 + (y - top) * down / height; }
};
WindowToPixel mapping(const ResultDocument& doc, int x0, int y0, int across, int down) {
    const GraphLine* f = frameOf(doc);
    EXPECT_NE(f, nullptr);
    if (!f) return {0, 0, 1, 1, 0, 0, 1, 1};
    const double left = f->points[0].x, top = f->points[0].y;
    return {left,       top,        f->points[2].x - left, f->points[2].y - top,
            double(x0), double(y0), double(across),        double(down)};
}

} // namespace

TEST(ContourMode, ClosedRingsAtTheConesRadiiWithTheirLabels) {
    for (const bool kelvin : {false, true}) {
        SCOPED_TRACE(kelvin ? "kelvin" : "celsius");
        ContourBench b;
        b.images.display.infKlv = kelvin;
        b.area(155, 55, 245, 145); // 90 x 90 pixels: one grid point per pixel
        const ResultDocument doc = b.document();
        ASSERT_EQ(doc.result, 1);
        EXPECT_EQ(doc.title, "等値線表示");
        const WindowToPixel map = mapping(doc, 155, 55, 90, 90);
        // Every level the cone passes (its top is 16.85, its foot -93.15) with a ring wide enough to be
        // drawn: -90 .. 10 every 5 (15 circles a single grid point, five points or fewer).
        std::set<int> ringLevels;
        for (const GraphLine* l : doc.linesOf(LineRole::Isoline)) {
            ASSERT_GE(l->points.size(), 6u);
            EXPECT_EQ(l->points.front(), l->points.back()) << "a ring closes";
            // The level from the ring's mean radius, then every point within a pixel and a half of it.
            double mean = 0;
            for (const GraphPoint& p : l->points)
                mean += std::hypot(map.px(p.x) - kCx, map.py(p.y) - kCy);
            mean /= static_cast<double>(l->points.size());
            const int level = static_cast<int>(std::lround(celsius(coneCount(mean)) / 5.0)) * 5;
            for (const GraphPoint& p : l->points)
                ASSERT_NEAR(std::hypot(map.px(p.x) - kCx, map.py(p.y) - kCy), radiusOf(level), 1.5)
                    << "level " << level;
            EXPECT_TRUE(ringLevels.insert(level).second) << "one ring per level " << level;
        }
        std::set<int> expected;
        for (int v = -90; v <= 10; v += 5)
            expected.insert(v);
        EXPECT_EQ(ringLevels, expected);
        // Labels, as shown (kelvin adds 273.15): the bold levels (every fifth from -100) on their rings, and
        // the innermost ring of the nest at its centre.
        std::set<std::string> labels, wanted;
        for (int v : {-75, -50, -25, 0, 10})
            wanted.insert(oneDecimal(v + (kelvin ? 273.15 : 0.0)));
        for (const GraphLabel& l : doc.labels) {
            if (l.text.rfind("IR", 0) == 0) continue;
            labels.insert(l.text);
        }
        EXPECT_EQ(labels, wanted);
        // The innermost ring's label sits on the cone's top.
        for (const GraphLabel& l : doc.labels)
            if (l.text == oneDecimal(10 + (kelvin ? 273.15 : 0.0))) {
                const double cx = l.at.x + l.text.size() * b.metrics.charWidth / 2.0;
                const double cy = l.at.y + b.metrics.lineHeight / 2.0;
                EXPECT_NEAR(map.px(cx), kCx, 1.5);
                EXPECT_NEAR(map.py(cy), kCy, 1.5);
            }
        // The title above the frame names the type and the unit.
        bool title = false;
        for (const GraphLabel& l : doc.labels)
            title |= l.text == std::string("IR (") + (kelvin ? " K" : "℃") + ")" && l.at.y < map.top;
        EXPECT_TRUE(title);
    }
}

TEST(ContourMode, SwitchesChangeStrokesColoursAndLabels) {
    struct Case {
        const char* name;
        bool dashed, reverse, bold, labels;
        Stroke negative, negativeBold;
        Colour negativeColour, negativeLabel;
        int boldWidth;
        int labelCount;
    };
    const Colour red{192, 0, 0}, cyan{63, 255, 255}, white{255, 255, 255};
    // Labels: the four bold levels and the innermost ring.
    const Case cases[] = {
        {"defaults", true, false, true, true, Stroke::Dotted, Stroke::Dashed, red, kBlack, 2, 5},
        {"solid negatives", false, false, true, true, Stroke::Solid, Stroke::Solid, red, kBlack, 2, 5},
        {"reversed", true, true, true, true, Stroke::Dotted, Stroke::Dashed, cyan, white, 2, 5},
        {"no bold, no labels", true, false, false, false, Stroke::Dotted, Stroke::Dotted, red, kBlack, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContourBench b;
        b.contour.dashedNegatives = c.dashed;
        b.contour.reverseNegatives = c.reverse;
        b.contour.boldEveryFifth = c.bold;
        b.contour.labels = c.labels;
        b.area(155, 55, 245, 145);
        const ResultDocument doc = b.document();
        ASSERT_EQ(doc.result, 1);
        const WindowToPixel map = mapping(doc, 155, 55, 90, 90);
        int seen = 0;
        for (const GraphLine* l : doc.linesOf(LineRole::Isoline)) {
            const GraphPoint p = l->points.front();
            const double r = std::hypot(map.px(p.x) - kCx, map.py(p.y) - kCy);
            const int level = static_cast<int>(std::lround(celsius(coneCount(r)) / 5.0)) * 5;
            const bool bold = (level + 100) % 25 == 0;
            if (level < 0) {
                EXPECT_EQ(l->stroke, bold ? c.negativeBold : c.negative) << level;
                EXPECT_EQ(l->colour, c.negativeColour) << level;
            } else {
                EXPECT_EQ(l->stroke, Stroke::Solid) << level;
                EXPECT_EQ(l->colour, red) << level;
            }
            EXPECT_EQ(l->width, bold ? c.boldWidth : 1) << level;
            ++seen;
        }
        EXPECT_EQ(seen, 21);
        int levelLabels = 0;
        for (const GraphLabel& l : doc.labels) {
            if (l.text.rfind("IR", 0) == 0) continue;
            ++levelLabels;
            EXPECT_EQ(l.colour, l.text[0] == '-' ? c.negativeLabel : kBlack) << l.text;
        }
        EXPECT_EQ(levelLabels, c.labelCount);
    }
}

TEST(ContourMode, HatchCoversTheBandsRingOnly) {
    ContourBench b;
    b.contour.hatch[imagedata::kIR] = {1, -40.0f, -20.0f}; // the solid pattern
    b.area(155, 55, 245, 145);
    const ResultDocument doc = b.document();
    ASSERT_EQ(doc.result, 1);
    ASSERT_EQ(doc.layers.size(), 1u);
    const PixelLayer& layer = doc.layers[0];
    const WindowToPixel map = mapping(doc, 155, 55, 90, 90);
    int inside = 0, outside = 0;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            const double px = map.px(layer.left + x), py = map.py(layer.top + y);
            if (px < 155 || px > 245 || py < 55 || py > 145) continue;
            const double r = std::hypot(px - kCx, py - kCy);
            const std::uint8_t* p = &layer.rgba[(static_cast<std::size_t>(y) * layer.width + x) * 4];
            // Clear of the band's edges by a pixel and a half, the answer is certain.
            if (r > radiusOf(-20) + 1.5 && r < radiusOf(-40) - 1.5) {
                ++inside;
                ASSERT_EQ(p[3], 255) << x << "," << y;
                ASSERT_EQ((Colour{p[0], p[1], p[2]}), (Colour{192, 0, 0}));
            } else if (r < radiusOf(-20) - 1.5 || r > radiusOf(-40) + 1.5) {
                ++outside;
                ASSERT_EQ(p[3], 0) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);

    // An inverted band or the choice "none" hatch nothing.
    for (const HatchSetting h : {HatchSetting{1, -20.0f, -40.0f}, HatchSetting{0, -40.0f, -20.0f}}) {
        b.contour.hatch[imagedata::kIR] = h;
        EXPECT_TRUE(b.document().layers.empty());
    }
}

TEST(ContourMode, ExtendedContourKeepsTheLinesOverTheSecondTypesBand) {
    ContourBench b(true);
    b.contour.extended = true;
    b.contour.extendedType = imagedata::kWV;
    // Counts 100 (west half) are -43.15, counts 10 (east half) -88.15: the band keeps the west.
    b.contour.extendedMin = -60;
    b.contour.extendedMax = -30;
    b.area(155, 55, 245, 145);
    ResultDocument doc = b.document();
    ASSERT_EQ(doc.result, 1);
    const WindowToPixel map = mapping(doc, 155, 55, 90, 90);
    const auto isolines = doc.linesOf(LineRole::Isoline);
    ASSERT_FALSE(isolines.empty());
    for (const GraphLine* l : isolines) {
        EXPECT_NE(l->points.front(), l->points.back()) << "cut open at the band's edge";
        for (const GraphPoint& p : l->points)
            ASSERT_LT(map.px(p.x), kCx + 1.0);
    }
    // Without "ExtLin" only the frame (and title) are drawn.
    b.contour.extendedLines = false;
    doc = b.document();
    EXPECT_TRUE(doc.linesOf(LineRole::Isoline).empty());
    EXPECT_NE(frameOf(doc), nullptr);
    // A second type without an image at that time cannot restrict anything.
    b.contour.extendedType = imagedata::kIR + 5;
    EXPECT_EQ(b.document().result, platform::kErrUnsuitable);
}

TEST(ContourMode, SmallAreasAndDummyImagesShowTheErrorText) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        bool placeholder;
        int result;
    };
    const Case cases[] = {
        {"8 pixels wide", 150, 50, 158, 150, false, platform::kErrUnsuitable},
        {"8 lines high", 150, 50, 250, 58, false, platform::kErrUnsuitable},
        {"10 x 10 points", 150, 50, 159, 59, false, 1},
        {"a dummy image", 150, 50, 250, 150, true, platform::kErrUnsuitable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContourBench b(false, c.placeholder);
        b.area(c.x0, c.y0, c.x1, c.y1);
        const ResultDocument doc = b.document();
        EXPECT_EQ(doc.result, c.result);
        if (c.result < 0) {
            ASSERT_FALSE(doc.cells.empty());
            EXPECT_EQ(doc.cells[0].text, platform::errorText(c.result));
            EXPECT_TRUE(doc.linesOf(LineRole::Isoline).empty());
        }
    }
}

TEST(ContourMode, LatitudeAndLongitudeLinesUnderTheArea) {
    // The area from 132.75E 37.25N to 137.25E 32.75N with a grid of one degree: meridians 133 .. 137 and
    // parallels 33 .. 37, each where its degrees fall in the frame.
    for (const int intv : {0, 3}) {
        SCOPED_TRACE(intv);
        ContourBench b;
        b.settings.orb.intv = intv;
        b.area(155, 55, 245, 145);
        const ResultDocument doc = b.document();
        ASSERT_EQ(doc.result, 1);
        const WindowToPixel map = mapping(doc, 155, 55, 90, 90);
        const auto grid = doc.linesOf(LineRole::Grid);
        if (intv == 3) { // ten degrees: none crosses the area
            EXPECT_TRUE(grid.empty());
            continue;
        }
        std::set<int> meridians, parallels;
        for (const GraphLine* l : grid) {
            ASSERT_GE(l->points.size(), 2u);
            const GraphPoint a = l->points.front(), z = l->points.back();
            const bool meridian = std::abs(a.x - z.x) < 0.5;
            const double degrees = meridian ? nephow::testing::kWest + map.px(a.x) * nephow::testing::kStep
                                            : nephow::testing::kNorth - map.py(a.y) * nephow::testing::kStep;
            const int whole = static_cast<int>(std::lround(degrees));
            EXPECT_NEAR(degrees, whole, 0.03);
            (meridian ? meridians : parallels).insert(whole);
            // Across the whole frame.
            EXPECT_NEAR(meridian ? std::abs(z.y - a.y) : std::abs(z.x - a.x),
                        meridian ? map.height : map.width, 1.0);
        }
        EXPECT_EQ(meridians, (std::set<int>{133, 134, 135, 136, 137}));
        EXPECT_EQ(parallels, (std::set<int>{33, 34, 35, 36, 37}));
        // Under the isolines: every grid line comes first.
        for (std::size_t k = 0; k < grid.size(); ++k)
            EXPECT_EQ(doc.roles[k], LineRole::Grid);
    }
}

TEST(ContourMode, TheViewsMapUnderTheArea) {
    // A map of two lines: the meridian 135E from 36N to 34N and the parallel 35.5N from 133.5E to 136.5E,
    // and a third line at 140E outside the area (132.75E .. 137.25E, 37.25N .. 32.75N).
    auto map = std::make_shared<geo::MapData>();
    // A line from one end to the other with a point every 0.05 degrees, as dense as a coastline file (the
    // map drawing breaks a line where consecutive points jump far across the view).
    const auto line = [&](double lon0, double lat0, double lon1, double lat1) {
        geo::MapRecord r;
        r.first = static_cast<std::uint32_t>(map->points.size());
        r.minLon = std::min(lon0, lon1), r.maxLon = std::max(lon0, lon1);
        r.minLat = std::min(lat0, lat1), r.maxLat = std::max(lat0, lat1);
        const int n =
            static_cast<int>(std::lround(std::max(std::abs(lon1 - lon0), std::abs(lat1 - lat0)) / 0.05));
        for (int k = 0; k <= n; ++k)
            map->points.push_back(
                {geo::toGeoE4(lon0 + (lon1 - lon0) * k / n), geo::toGeoE4(lat0 + (lat1 - lat0) * k / n)});
        r.count = static_cast<std::uint32_t>(n + 1);
        map->records.push_back(r);
    };
    line(135.0, 36.0, 135.0, 34.0);
    line(133.5, 35.5, 136.5, 35.5);
    line(140.0, 36.0, 140.0, 34.0);
    geo::MapState maps;
    maps.files.levels = {map, map, map};

    struct Case {
        const char* name;
        bool given, on;
    };
    for (const Case c :
         {Case{"map", true, true}, Case{"Map off", true, false}, Case{"no maps", false, true}}) {
        SCOPED_TRACE(c.name);
        ContourBench b;
        b.settings.orb.map = c.on;
        b.settings.col.mapCol = {10, 200, 30};
        if (c.given) b.op.setMaps(&maps);
        b.area(155, 55, 245, 145);
        const ResultDocument doc = b.document();
        ASSERT_EQ(doc.result, 1);
        const auto mapLayer = [&]() -> const PixelLayer* {
            for (const PixelLayer& l : doc.layers)
                for (std::size_t i = 0; i + 3 < l.rgba.size(); i += 4)
                    if (l.rgba[i + 3] != 0) return l.rgba[i] == 10 && l.rgba[i + 1] == 200 ? &l : nullptr;
            return nullptr;
        }();
        if (!c.given || !c.on) {
            EXPECT_EQ(mapLayer, nullptr);
            continue;
        }
        ASSERT_NE(mapLayer, nullptr);
        EXPECT_EQ(&doc.layers.front(), mapLayer) << "under everything";
        const WindowToPixel map = mapping(doc, 155, 55, 90, 90);
        // Every map pixel lies on one of the two lines inside the area, by the fixture's degrees.
        std::size_t onMeridian = 0, onParallel = 0, astray = 0;
        for (int y = 0; y < mapLayer->height; ++y)
            for (int x = 0; x < mapLayer->width; ++x) {
                if (mapLayer->rgba[(static_cast<std::size_t>(y) * mapLayer->width + x) * 4 + 3] == 0)
                    continue;
                const double lon =
                    nephow::testing::kWest + map.px(mapLayer->left + x) * nephow::testing::kStep;
                const double lat =
                    nephow::testing::kNorth - map.py(mapLayer->top + y) * nephow::testing::kStep;
                const double tol = 2 * 4.5 / map.width; // two window pixels in degrees
                if (std::abs(lon - 135.0) < tol && lat < 36 + tol && lat > 34 - tol)
                    ++onMeridian;
                else if (std::abs(lat - 35.5) < tol && lon > 133.5 - tol && lon < 136.5 + tol)
                    ++onParallel;
                else
                    ++astray;
            }
        EXPECT_EQ(astray, 0u);
        // Each line is drawn over its whole length: two degrees of 4.5 down, three of 4.5 across (the few
        // pixels where they cross count for the meridian).
        const double down = 2.0 / 4.5 * map.height, across = 3.0 / 4.5 * map.width;
        EXPECT_NEAR(static_cast<double>(onMeridian + onParallel), down + across, 4);
        EXPECT_NEAR(static_cast<double>(onMeridian), down, 6);
        EXPECT_NEAR(static_cast<double>(onParallel), across, 6);
    }
}

TEST(ContourMode, SizeAdjustmentFitsTheAreaIntoTheWindow) {
    // The frame keeps the area's proportions and takes the window's room the narrower way: a character at
    // the sides, two lines above and one below. The cone's rings follow the frame.
    struct Case {
        int x0, y0, x1, y1;
        int fitWidth, fitHeight;
        double across, down; // the area in pixels
    };
    const Case cases[] = {
        {155, 55, 245, 145, 800, 600, 90, 90},  // square: the height limits
        {110, 55, 290, 145, 800, 600, 180, 90}, // twice as wide: the width limits
        {155, 55, 245, 145, 300, 900, 90, 90},  // a tall window: the width limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fitWidth << "x" << c.fitHeight << " " << c.across);
        ContourBench b;
        b.op.fitWidth = c.fitWidth;
        b.op.fitHeight = c.fitHeight;
        b.area(c.x0, c.y0, c.x1, c.y1);
        const ResultDocument doc = b.document();
        ASSERT_EQ(doc.result, 1);
        EXPECT_EQ(doc.widthPixels, c.fitWidth);
        EXPECT_EQ(doc.heightPixels, c.fitHeight);
        const double scale = std::min((c.fitWidth - 16.0) / c.across, (c.fitHeight - 48.0) / c.down);
        const WindowToPixel map =
            mapping(doc, c.x0, c.y0, static_cast<int>(c.across), static_cast<int>(c.down));
        EXPECT_EQ(map.left, 8);
        EXPECT_EQ(map.top, 32);
        EXPECT_NEAR(map.width, c.across * scale, 1.0);
        EXPECT_NEAR(map.height, c.down * scale, 1.0);
        // The ring of -50 around the cone's top, at its radius in the fitted frame.
        const double want = radiusOf(-50);
        int rings = 0;
        for (const GraphLine* l : doc.linesOf(LineRole::Isoline)) {
            double mean = 0;
            for (const GraphPoint& p : l->points) {
                ASSERT_GE(p.x, map.left - 0.5);
                ASSERT_LE(p.x, map.left + map.width + 0.5);
                ASSERT_LE(p.y, map.top + map.height + 0.5);
                mean += std::hypot(map.px(p.x) - kCx, map.py(p.y) - kCy);
            }
            mean /= static_cast<double>(l->points.size());
            if (std::abs(mean - want) < 1.0) ++rings;
        }
        EXPECT_EQ(rings, 1);
    }
    // Without a size the usual layout: 48 characters wide.
    ContourBench b;
    b.area(155, 55, 245, 145);
    EXPECT_EQ(b.document().widthPixels, 48 * 8);
}
