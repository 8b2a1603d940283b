// The view's geometry: the zoom state machine, the rectangle a drag, a Ctrl+Shift click, an edge or a
// stored area gives, panning and scrolling, and the placement of a zoomed image on the raster.
#include "display/ViewGeometry.h"
#include "display/ViewPaint.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nephow::display {
namespace {

constexpr CharCell kCell{8, 16};

ViewGeometry sized(int w, int h) {
    ViewGeometry g;
    g.setSize(w, h);
    return g;
}

// A latitude/longitude grid: 1001 x 801 pixels over 20..60N, 100..150E (0.05 degrees each way).
geo::ImageFrame gridFrame() {
    geo::ImageFrame f;
    f.transformed = true;
    f.width = 1001;
    f.height = 801;
    f.corners = {{60, 100}, {60, 150}, {20, 100}, {20, 150}};
    return f;
}

TEST(ViewGeometry, DraggedRectangleIsOrderedShapedAndChecked) {
    struct Case {
        const char* what;
        int w, h;
        int ax, ay, bx, by;
        bool rate;
        int code;
        ZoomRect want;
        int magnification;
    };
    const Case cases[] = {
        {"Rate, 200 x 100 becomes 200 x 200",
         651,
         651,
         100,
         100,
         299,
         199,
         true,
         1,
         {100, 100, 299, 299},
         326},
        {"corners given bottom-right first",
         651,
         651,
         299,
         199,
         100,
         100,
         true,
         1,
         {100, 100, 299, 299},
         326},
        {"Rate, higher near the bottom: shifted up",
         651,
         651,
         100,
         600,
         299,
         640,
         true,
         1,
         {100, 451, 299, 650},
         326},
        {"Rate, narrower: 100 x 200 in a 2:1 view gets 400 wide",
         800,
         400,
         10,
         10,
         109,
         209,
         true,
         1,
         {10, 10, 409, 209},
         200},
        {"Rate, wider near the right: shifted left",
         800,
         400,
         700,
         10,
         709,
         209,
         true,
         1,
         {400, 10, 799, 209},
         200},
        {"without Rate as dragged", 651, 651, 100, 100, 299, 199, false, 1, {100, 100, 299, 199}, 434},
        {"narrower than a character", 651, 651, 100, 100, 106, 300, false, platform::kErrUnsuitable, {}, 100},
        {"one character wide is enough", 651, 651, 100, 100, 107, 300, false, 1, {100, 100, 107, 300}, 623},
        {"lower than half a character",
         651,
         651,
         100,
         100,
         300,
         106,
         false,
         platform::kErrUnsuitable,
         {},
         100},
        {"half a character high is enough",
         651,
         651,
         100,
         100,
         300,
         107,
         false,
         1,
         {100, 100, 300, 107},
         623},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewGeometry g = sized(c.w, c.h);
        g.beginSetting();
        ASSERT_EQ(g.state(), ZoomState::Setting);
        EXPECT_EQ(g.finishDrag(c.ax, c.ay, c.bx, c.by, c.rate, kCell), c.code);
        if (c.code == 1) {
            EXPECT_EQ(g.state(), ZoomState::Zoomed);
            EXPECT_EQ(g.rect(), c.want);
            const geo::DisplayView v = g.view();
            EXPECT_TRUE(v.zoom);
            EXPECT_EQ(v.x0, c.want.x0);
            EXPECT_EQ(v.y1, c.want.y1);
        } else {
            EXPECT_EQ(g.state(), ZoomState::Setting) << "a refused drag keeps the setting";
        }
        EXPECT_EQ(g.magnification(), c.magnification);
    }
}

TEST(ViewGeometry, SettingEndsWithoutZoomAndZoomOffShowsWhole) {
    ViewGeometry g = sized(400, 300);
    g.beginSetting();
    g.cancelSetting();
    EXPECT_EQ(g.state(), ZoomState::Unzoomed);
    g.beginSetting();
    ASSERT_EQ(g.finishDrag(10, 10, 210, 160, false, kCell), 1);
    g.beginSetting(); // checking again while zoomed changes nothing
    EXPECT_EQ(g.state(), ZoomState::Zoomed);
    g.zoomOff();
    EXPECT_FALSE(g.view().zoom);
    EXPECT_EQ(g.magnification(), 100);
    EXPECT_EQ(g.horizontal(true), ScrollAxis{});
}

TEST(ViewGeometry, CtrlShiftClicksZoomInAndOutAboutThePoint) {
    ViewGeometry g = sized(400, 300);
    // In from the whole view about (100, 100): 100 +- 100 by 100 +- 75.
    std::optional<geo::IntXY> at = g.zoomInAt(100, 100, false, kCell);
    ASSERT_TRUE(at);
    EXPECT_EQ(g.rect(), (ZoomRect{0, 25, 200, 175}));
    EXPECT_EQ(*at, (geo::IntXY{200, 150})) << "the clicked point, now at the middle";
    // Near the corner: the new rectangle is shifted back inside the view.
    g.zoomOff();
    at = g.zoomInAt(10, 290, false, kCell);
    ASSERT_TRUE(at);
    EXPECT_EQ(g.rect(), (ZoomRect{0, 149, 200, 299}));
    // Again in, now about a point of the zoomed view: view (99, 150) is full-view (50, 224).
    at = g.zoomInAt(99, 150, false, kCell);
    ASSERT_TRUE(at);
    EXPECT_EQ(g.rect(), (ZoomRect{0, 187, 100, 261}));
    EXPECT_EQ(*at, (geo::IntXY{200, 150}));
    // Out by two about the same point: 50 +- 101 by 224 +- 75, shifted inside.
    at = g.zoomOutAt(199, 149, false, kCell);
    ASSERT_TRUE(at);
    EXPECT_EQ(g.rect(), (ZoomRect{0, 149, 202, 299}));
    // Zoomed to more than half the view: out turns the zoom off, the pointer at the full-view point.
    at = g.zoomOutAt(200, 150, false, kCell);
    ASSERT_TRUE(at);
    EXPECT_EQ(g.state(), ZoomState::Unzoomed);
    EXPECT_EQ(*at, (geo::IntXY{101, 224}));
    EXPECT_FALSE(g.zoomOutAt(200, 150, false, kCell)) << "out does nothing while not zoomed";
    // In stops when half the rectangle would be narrower than a character.
    ASSERT_EQ(g.zoomTo({100, 100, 114, 200}, false, kCell), 1);
    EXPECT_FALSE(g.zoomInAt(50, 50, false, kCell));
    EXPECT_EQ(g.rect(), (ZoomRect{100, 100, 114, 200}));
    // No click zooms during the zoom-area setting.
    g.zoomOff();
    g.beginSetting();
    EXPECT_FALSE(g.zoomInAt(50, 50, false, kCell));
    EXPECT_EQ(g.state(), ZoomState::Setting);
}

TEST(ViewGeometry, EdgesPanAndScrollBarsMoveTheRectangle) {
    ViewGeometry g = sized(400, 300);
    ASSERT_EQ(g.zoomTo({2, 100, 201, 249}, false, kCell), 1);
    // Left edge: only 2 pixels remain to the full view's edge; the right edge moves with it.
    EXPECT_TRUE(g.edgeScroll(1, 150, false, kCell));
    EXPECT_EQ(g.rect(), (ZoomRect{0, 100, 199, 249}));
    EXPECT_FALSE(g.edgeScroll(0, 150, false, kCell)) << "already at the left";
    EXPECT_FALSE(g.edgeScroll(200, 150, false, kCell)) << "away from the edges";
    EXPECT_TRUE(g.edgeScroll(399, 299, false, kCell));
    EXPECT_EQ(g.rect(), (ZoomRect{4, 104, 203, 253}));

    // A drag of 10 pixels right moves a half-width rectangle 5 left: g = round(dx x w / W).
    ViewGeometry::PanResult moved = g.panBy(10, -1);
    EXPECT_TRUE(moved.x);
    EXPECT_FALSE(moved.y) << "round(-1 x 150 / 300) is 0";
    EXPECT_EQ(g.rect(), (ZoomRect{0, 104, 199, 253})) << "limited at the left edge";
    moved = g.panBy(-1000, -1000);
    EXPECT_EQ(g.rect(), (ZoomRect{200, 150, 399, 299}));

    EXPECT_EQ(g.horizontal(true), (ScrollAxis{200, 200, 200}));
    EXPECT_EQ(g.vertical(true), (ScrollAxis{150, 150, 150}));
    EXPECT_EQ(g.horizontal(false), ScrollAxis{}) << "no scroll bars without Zsrl";
    EXPECT_TRUE(g.scrollTo(true, 37));
    EXPECT_EQ(g.rect(), (ZoomRect{37, 150, 236, 299}));
    EXPECT_TRUE(g.scrollTo(false, -5));
    EXPECT_EQ(g.rect().y0, 0);
    EXPECT_EQ(ViewGeometry::lineStep(true, kCell), 8);
    EXPECT_EQ(ViewGeometry::pageStep(true, kCell), 64);
    EXPECT_EQ(ViewGeometry::pageStep(false, kCell), 64);
}

TEST(ViewGeometry, ResizeKeepsTheSameArea) {
    const geo::ImageFrame f = gridFrame();
    ViewGeometry g = sized(501, 401);
    ASSERT_EQ(g.zoomTo({100, 100, 200, 300}, false, kCell), 1);
    const StoredZoomArea before = g.currentArea(f);
    g.setSize(1001, 801, &f);
    EXPECT_EQ(g.rect(), (ZoomRect{200, 200, 400, 600}));
    const StoredZoomArea after = g.currentArea(f);
    EXPECT_EQ(after, before);
    // A raw scan's positions are its pixels and lines: the rectangle scales with the view.
    geo::ImageFrame raw;
    raw.width = 501;
    raw.height = 401;
    g.setSize(501, 401, &raw);
    EXPECT_EQ(g.rect(), (ZoomRect{100, 100, 200, 300}));
}

TEST(ViewGeometry, StoredZoomAreaIsReadAsTheSettingsHoldIt) {
    struct Case {
        const char* text;
        StoredZoomArea previous, want;
    };
    const Case cases[] = {
        {"35,130,30,140", {}, {350000, 1300000, 300000, 1400000}},
        {"35.000,130.000,30.000,140.000", {}, {350000, 1300000, 300000, 1400000}},
        {"30,130,35,140", {}, {0, 1300000, 0, 1400000}},                          // south not below north
        {"35,170,30,-170", {}, {350000, 1700000, 300000, -1700000}},              // across 180
        {"35,150,30,140", {}, {350000, 0, 300000, 0}},                            // west east of east
        {"35,200,30,250", {}, {350000, -1600000, 300000, -1100000}},              // (180, 360] from the west
        {"95,130,30,140", {400000, 0, 0, 0}, {400000, 1300000, 300000, 1400000}}, // north kept
        {"35,x,30,140", {0, 1200000, 0, 0}, {350000, 1200000, 300000, 1400000}},  // a field that fails
        {"35,130", {0, 0, 300000, 1400000}, {350000, 1300000, 300000, 1400000}},  // fewer fields
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readZoomArea(c.text, c.previous), c.want);
    }
    EXPECT_EQ(formatZoomArea({350000, 1300000, 300000, 1400000}), "35.000,130.000,30.000,140.000");
    EXPECT_EQ(formatZoomArea({-123456, 1795000, -1234567, -1795000}), "-12.346,179.500,-123.457,-179.500");
    // The dialog's values: limited, the north raised to a higher south, the west lowered to an east.
    EXPECT_EQ(zoomAreaFromDegrees(95, -200, 30, 140), (StoredZoomArea{900000, -1800000, 300000, 1400000}));
    EXPECT_EQ(zoomAreaFromDegrees(30, 140, 35, 130), (StoredZoomArea{350000, 1300000, 350000, 1300000}));
}

TEST(ViewGeometry, StoredAreaZoomsToItsCornersOrIsRefused) {
    const geo::ImageFrame f = gridFrame();
    ViewGeometry g = sized(1001, 801);
    ASSERT_EQ(g.applyStoredArea(f, readZoomArea("35,130,30,140"), false, kCell), 1);
    // 0.05 degrees a pixel: 130E is column 600, 140E 800; 35N is row 500, 30N 600.
    EXPECT_EQ(g.rect(), (ZoomRect{600, 500, 800, 600}));
    EXPECT_EQ(g.currentArea(f), readZoomArea("35,130,30,140"));
    // Two character cells are not enough: refused, the zoom stays as it was.
    EXPECT_EQ(g.applyStoredArea(f, readZoomArea("35,130,34.5,130.5"), false, kCell),
              platform::kErrUnsuitable);
    EXPECT_EQ(g.rect(), (ZoomRect{600, 500, 800, 600}));
    // Out of the image: clamped to the view's edge.
    ASSERT_EQ(g.applyStoredArea(f, readZoomArea("70,90,50,110"), false, kCell), 1);
    EXPECT_EQ(g.rect(), (ZoomRect{0, 0, 200, 200}));
}

// A raw scan: no usable corners (all zero), so the zoomed placement comes from the display-to-image
// scaling and agrees with displayToImage.
TEST(ViewGeometry, ZoomedPlacementOfARawScanHasNoDivisionByZero) {
    geo::ImageFrame raw;
    raw.width = 300;
    raw.height = 200;
    geo::DisplayView v;
    v.width = 600;
    v.height = 400;
    v.zoom = true;
    v.x0 = 100;
    v.y0 = 50;
    v.x1 = 299;
    v.y1 = 249;
    const Placement p = placementOf(raw, v);
    ASSERT_TRUE(std::isfinite(p.left) && std::isfinite(p.right) && std::isfinite(p.top) &&
                std::isfinite(p.bottom));
    EXPECT_NEAR(p.left, 100 * 299.0 / 599 + 0.5, 1e-9);
    EXPECT_NEAR(p.right, 299 * 299.0 / 599 + 0.5, 1e-9);
    EXPECT_NEAR(p.top, 50 * 199.0 / 399 + 0.5, 1e-9);
    EXPECT_NEAR(p.bottom, 249 * 199.0 / 399 + 0.5, 1e-9);
    const std::vector<std::int32_t> cols = axisLookup(v.width, p.left, p.right, 300);
    const std::vector<std::int32_t> rows = axisLookup(v.height, p.top, p.bottom, 200);
    int exact = 0, total = 0;
    for (int y = 0; y < v.height; y += 7)
        for (int x = 0; x < v.width; x += 5) {
            const geo::IntXY q = geo::displayToImage(raw, v, x, y);
            EXPECT_LE(std::abs(q.x - cols[static_cast<std::size_t>(x)]), 1) << x;
            EXPECT_LE(std::abs(q.y - rows[static_cast<std::size_t>(y)]), 1) << y;
            exact += q.x == cols[static_cast<std::size_t>(x)] && q.y == rows[static_cast<std::size_t>(y)];
            ++total;
        }
    // The navigation rounds twice in integers (display to full view, full view to image); the picture
    // maps once, so ties may differ by a pixel, never more.
    EXPECT_GT(exact, total * 3 / 4);
    // Unzoomed it is the whole image.
    v.zoom = false;
    EXPECT_EQ(placementOf(raw, v), wholeImage(300, 200));
}

TEST(ViewGeometry, ZoomedPlacementOfAGridFollowsTheRectanglesCorners) {
    const geo::ImageFrame f = gridFrame();
    ViewGeometry g = sized(1001, 801);
    ASSERT_EQ(g.zoomTo({600, 500, 800, 600}, false, kCell), 1);
    const Placement p = placementOf(f, g.view());
    // The view's size is the image's: the rectangle's corner pixels are its source pixels.
    EXPECT_NEAR(p.left, 600.5, 1e-3);
    EXPECT_NEAR(p.right, 800.5, 1e-3);
    EXPECT_NEAR(p.top, 500.5, 1e-3);
    EXPECT_NEAR(p.bottom, 600.5, 1e-3);
    // Every view pixel shows the image pixel the navigation finds under it (away from half ties).
    const std::vector<std::int32_t> cols = axisLookup(1001, p.left, p.right, 1001);
    const std::vector<std::int32_t> rows = axisLookup(801, p.top, p.bottom, 801);
    const geo::DisplayView v = g.view();
    int exact = 0, total = 0;
    for (int y = 1; y < 801; y += 13)
        for (int x = 1; x < 1001; x += 11) {
            const geo::IntXY q = geo::displayToImage(f, v, x, y);
            EXPECT_LE(std::abs(q.x - cols[static_cast<std::size_t>(x)]), 1);
            EXPECT_LE(std::abs(q.y - rows[static_cast<std::size_t>(y)]), 1);
            exact += q.x == cols[static_cast<std::size_t>(x)] && q.y == rows[static_cast<std::size_t>(y)];
            ++total;
        }
    EXPECT_GT(exact, total * 9 / 10);
    // A frame whose corner table collapses shows whole rather than dividing by zero.
    geo::ImageFrame flat = f;
    flat.corners = {};
    EXPECT_EQ(placementOf(flat, v), wholeImage(1001, 801));
}

} // namespace
} // namespace nephow::display
