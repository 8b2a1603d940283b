// Drawing the map, grid, place names and symbols: what reaches the canvas for views chosen so that the
// expected pixels follow from the geometry alone.
#include "geo/MapMask.h"
#include "geo/MapOverlay.h"
#include "geo/PsProjection.h"
#include "platform/Encoding.h"
#include "platform/RecordingCanvas.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nephow;
using namespace nephow::geo;
using platform::Point;
using platform::RecordingCanvas;
namespace call = platform::call;

// Builds the four corners from a west-east and north-south box, each as {latitude, longitude},
// narrowed to float. East may be smaller than west, as in box(100, -160, ...), for views that
// cross 180°.
GeoCorners box(double west, double east, double north, double south) {
    GeoCorners c;
    c.ul = {static_cast<float>(north), static_cast<float>(west)};
    c.ur = {static_cast<float>(north), static_cast<float>(east)};
    c.ll = {static_cast<float>(south), static_cast<float>(west)};
    c.lr = {static_cast<float>(south), static_cast<float>(east)};
    return c;
}

// Gives the plain latitude-longitude view and the polar-stereographic corners the same box, so
// tests that turn on ps must set psCorners themselves; every other view field keeps its default.
MapView viewOf(const GeoCorners& c) {
    MapView v;
    v.corners = c;
    v.psCorners = c;
    return v;
}

// A map of element-coded records, points in degrees (longitude, latitude).
MapData mapOf(const std::vector<std::pair<int, std::vector<std::pair<double, double>>>>& recs,
              bool coded = true) {
    // Each record points into the shared points vector through first and count, so records laid
    // out in order take consecutive slices. For example, two records of 2 and 3 points get first 0
    // and 3.
    MapData m;
    m.elementCoded = coded;
    for (const auto& [kind, pts] : recs) {
        MapRecord r;
        r.kind = kind;
        r.first = static_cast<std::uint32_t>(m.points.size());
        r.count = static_cast<std::uint32_t>(pts.size());
        // The bounds start inverted so that the first point sets both ends. They stay in degrees,
        // while the points are stored through toGeoE4. A record with no points keeps min above
        // max.
        r.minLon = r.minLat = 1e9;
        r.maxLon = r.maxLat = -1e9;
        for (auto [lon, lat] : pts) {
            m.points.push_back({toGeoE4(lon), toGeoE4(lat)});
            r.minLon = std::min(r.minLon, lon), r.maxLon = std::max(r.maxLon, lon);
            r.minLat = std::min(r.minLat, lat), r.maxLat = std::max(r.maxLat, lat);
        }
        m.records.push_back(r);
    }
    return m;
}

// Element bits pick which map kinds and place kinds are drawn. Kinds 0 and below are drawn
// whatever the bits are, and a map that is not element-coded draws every kind.
TEST(MapElements, KindsByElementBits) {
    // Elem 0x41: coastlines, and place names of kinds 1 to 4.
    for (int k : {1, 2})
        EXPECT_TRUE(mapKindDrawn(k, 0x41, true)) << k;
    for (int k : {3, 4, 5, 6, 7})
        EXPECT_FALSE(mapKindDrawn(k, 0x41, true)) << k;
    for (int k : {0, -3})
        EXPECT_TRUE(mapKindDrawn(k, 0, true)) << k;
    for (int k : {3, 6, 9})
        EXPECT_TRUE(mapKindDrawn(k, 0, false)) << k; // a plain map draws everything
    for (int k : {1, 2, 3, 4})
        EXPECT_TRUE(placeKindDrawn(k, 0x41)) << k;
    for (int k : {5, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_FALSE(placeKindDrawn(k, 0x41)) << k;
    const struct {
        int bit, mapKind, placeKind;
    } table[] = {{kElemLake, 3, 5}, {kElemRiver, 4, 6}, {kElemBorder, 5, 8}, {kElemDivision, 6, 9}};
    for (const auto& t : table) {
        EXPECT_TRUE(mapKindDrawn(t.mapKind, t.bit, true));
        // Clearing only this bit among 0x7F shows that the kind depends on exactly this bit and on
        // no other.
        EXPECT_FALSE(mapKindDrawn(t.mapKind, 0x7F & ~t.bit, true));
        EXPECT_TRUE(placeKindDrawn(t.placeKind, t.bit));
        EXPECT_FALSE(placeKindDrawn(t.placeKind, 0x7F & ~t.bit));
    }
    // A negative value falls back to 5, and any other value passes through unchanged.
    EXPECT_EQ(effectiveElements(-1), 5);
    EXPECT_EQ(effectiveElements(0x7D), 0x7D);
}

// Collects each polyline's points in call order, so a test can compare the pieces a record was cut
// into.
std::vector<std::vector<Point>> polylines(const RecordingCanvas& c) {
    std::vector<std::vector<Point>> out;
    for (const auto& p : c.callsOf<call::Polyline>())
        out.push_back(p.points);
    return out;
}

TEST(MapLines, CoastAcross180IsContinuousInAPacificView) {
    // The view is 100 degrees across 1000 pixel steps, so 0.1 degree a pixel both ways. -179 is
    // taken as 181, so (-179, 2) lands at x = 810, y = (60 - 2) x 10 = 580, right next to the 790
    // of 179E.
    const MapData map = mapOf({{1, {{170, 0}, {179, 1}, {-179, 2}, {-170, 3}}}});
    MapStyle style;
    // 100E..160W (200E), 1001 x 1001: 0.1 degree a pixel.
    RecordingCanvas c({0, 0, 1001, 1001});
    drawMapLines(c, map, viewOf(box(100, -160, 60, -40)), style);
    const std::vector<Point> expected = {{700, 600}, {790, 590}, {810, 580}, {900, 570}};
    ASSERT_EQ(polylines(c), std::vector<std::vector<Point>>{expected});

    // -180..180: the jump across the view breaks the line where x moves by more than a quarter width.
    RecordingCanvas w({0, 0, 1001, 1001});
    // Over 360 degrees, 179E falls at x 997 and 179W at x 3. That 994-pixel jump is more than 250,
    // a quarter of the width, so the line is split there instead of crossing the map.
    drawMapLines(w, map, viewOf(box(-180, 180, 60, -40)), style);
    const auto x = [](double lon) { return static_cast<int>(std::floor((lon + 180) * 1000 / 360 + 0.5)); };
    const auto y = [](double lat) { return static_cast<int>(std::floor((60 - lat) * 10 + 0.5)); };
    const std::vector<std::vector<Point>> broken = {{{x(170), y(0)}, {x(179), y(1)}},
                                                    {{x(-179), y(2)}, {x(-170), y(3)}}};
    EXPECT_EQ(polylines(w), broken);
}

TEST(MapLines, LongLinesGoInPiecesOf1024WithoutJoiningSegment) {
    // The latitude zig-zags by 0.01 degree so that consecutive points do not collapse into one
    // another. The 2500 points cut into pieces of 1024, 1024 and 452.
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 2500; ++i)
        pts.push_back({130 + i * 0.004, 35 + (i % 2) * 0.01});
    const MapData map = mapOf({{1, pts}});
    RecordingCanvas c({0, 0, 1001, 1001});
    drawMapLines(c, map, viewOf(box(129, 141, 40, 30)), MapStyle{});
    const auto lines = polylines(c);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 1024u);
    EXPECT_EQ(lines[1].size(), 1024u);
    EXPECT_EQ(lines[2].size(), 452u);
    // The second piece starts with point 1024 (0-based), not with the first piece's last point.
    const int x1023 = static_cast<int>(std::floor((130 + 1023 * 0.004 - 129) * 1000 / 12 + 0.5));
    const int x1024 = static_cast<int>(std::floor((130 + 1024 * 0.004 - 129) * 1000 / 12 + 0.5));
    EXPECT_EQ(lines[0].back().x, x1023);
    EXPECT_EQ(lines[1].front().x, x1024);
}

TEST(MapLines, CullingElementsAndPens) {
    // The first two records lie wholly outside the view by their bounds, so they are culled before
    // drawing. Kind -1 stands in for every kind below 1.
    const MapData map = mapOf({{1, {{100, 10}, {101, 11}}},    // west of the view
                               {1, {{130, 50}, {131, 51}}},    // north of it
                               {5, {{131, 35}, {132, 36}}},    // a border inside
                               {4, {{133, 35}, {134, 36}}},    // a river inside
                               {-1, {{135, 35}, {136, 36}}}}); // kind below 1: always, coastline style
    MapStyle style;
    style.mapWid = 3;
    style.lineStyles[static_cast<int>(StyledElement::Coast)] = LineStyle::DashDot;
    RecordingCanvas c({0, 0, 501, 501});
    const MapView v = viewOf(box(129, 141, 40, 30));
    // The view leaves elements at 0, so the style's elements decide. Only the kind -1 record is
    // drawn, with the coastline pen: mapWid 3 and the coastline's DashDot.
    drawMapLines(c, map, v, style); // Elem 5: neither border nor river
    ASSERT_EQ(c.callsOf<call::Polyline>().size(), 1u);
    const auto pens = c.callsOf<call::SetPen>();
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.back().pen, (platform::Pen{{0, 0, 0}, 3, platform::PenStyle::DashDot}));

    RecordingCanvas d({0, 0, 501, 501});
    MapView all = v;
    // A non-zero elements on the view takes the place of the style's bits.
    all.elements = kElemBorder | kElemRiver; // the descriptor's override
    drawMapLines(d, map, all, style);
    const auto lines = d.callsOf<call::Polyline>();
    ASSERT_EQ(lines.size(), 3u);
    std::vector<platform::PenStyle> styles;
    // stateAt(i) gives the pen in force at call i, so each polyline is matched to the pen it was
    // drawn with. The order follows the records: border, then river, then kind -1.
    for (std::size_t i = 0; i < d.calls().size(); ++i)
        if (std::holds_alternative<call::Polyline>(d.calls()[i])) styles.push_back(d.stateAt(i).pen.style);
    EXPECT_EQ(styles, (std::vector<platform::PenStyle>{platform::PenStyle::Dot, platform::PenStyle::Solid,
                                                       platform::PenStyle::DashDot}));
}

// Each element draws with its own pen: the coastline's width ("MapWid") is not the others', and the
// others keep their own styles and widths whatever the coastline's are.
TEST(MapLines, EachElementKeepsItsOwnPen) {
    // Each element sits in its own longitude band inside the view, and the polylines come out in
    // record order. That lets each expected pen be matched to its record.
    const MapData map = mapOf({{1, {{131, 35}, {132, 36}}},   // coastline
                               {3, {{133, 35}, {134, 36}}},   // lake shore
                               {4, {{135, 35}, {136, 36}}},   // river
                               {5, {{137, 35}, {138, 36}}},   // border
                               {6, {{139, 35}, {140, 36}}},   // division
                               {0, {{131, 31}, {132, 32}}}}); // kind 0: drawn as coastline
    MapStyle style;
    style.mapWid = 5;
    // grdWid 7 appears in none of the expected pens, which shows that the grid's width does not
    // reach the map lines.
    style.grdWid = 7;
    style.lineStyles[static_cast<int>(StyledElement::Coast)] = LineStyle::Dash;
    style.lineStyles[static_cast<int>(StyledElement::River)] = LineStyle::DashDot;
    style.lineWidths[static_cast<int>(StyledElement::River)] = 3;
    style.lineWidths[static_cast<int>(StyledElement::Division)] = 2;
    MapView v = viewOf(box(129, 141, 40, 30));
    // The expected pens show that the lake and the border keep the default widths and styles while
    // the coastline, river and division are changed. Kind 0 takes the coastline's pen, just as
    // kind 1 does.
    v.elements = 0x3D; // every map element
    RecordingCanvas c({0, 0, 501, 501});
    drawMapLines(c, map, v, style);
    std::vector<platform::Pen> pens;
    for (std::size_t i = 0; i < c.calls().size(); ++i)
        if (std::holds_alternative<call::Polyline>(c.calls()[i])) pens.push_back(c.stateAt(i).pen);
    using platform::PenStyle;
    const std::vector<platform::Pen> expected = {
        {{0, 0, 0}, 5, PenStyle::Dash}, {{0, 0, 0}, 1, PenStyle::Solid}, {{0, 0, 0}, 3, PenStyle::DashDot},
        {{0, 0, 0}, 1, PenStyle::Dot},  {{0, 0, 0}, 2, PenStyle::Dot},   {{0, 0, 0}, 5, PenStyle::Dash}};
    EXPECT_EQ(pens, expected);
}

TEST(MapLines, WidthOfEachElement) {
    MapStyle style;
    style.mapWid = 4;
    style.grdWid = 6;
    // The array is indexed in StyledElement order: coast, lake, river, border, division, grid.
    style.lineWidths = {9, 2, 3, 0, 5, 9}; // the coastline's and the grid's entries are not used
    EXPECT_EQ(lineWidthOf(style, StyledElement::Coast), 4);
    EXPECT_EQ(lineWidthOf(style, StyledElement::Lake), 2);
    EXPECT_EQ(lineWidthOf(style, StyledElement::River), 3);
    EXPECT_EQ(lineWidthOf(style, StyledElement::Border), 1) << "below 1 draws as 1";
    EXPECT_EQ(lineWidthOf(style, StyledElement::Division), 5);
    EXPECT_EQ(lineWidthOf(style, StyledElement::Grid), 6);
}

// Setting the coastline's width in the settings leaves every other element's style and width as it was.
TEST(MapStyleOf, CoastWidthLeavesTheOtherElements) {
    // The style is built twice from the same run-time state, so any change between the two can
    // come only from mapWid.
    shell::ShellSettings s;
    MapState st;
    st.lineWidths[static_cast<int>(StyledElement::River)] = 2;
    const MapStyle before = mapStyleOf(s, st);
    s.col.mapWid = 6;
    const MapStyle after = mapStyleOf(s, st);
    EXPECT_EQ(lineWidthOf(after, StyledElement::Coast), 6);
    for (const StyledElement e : {StyledElement::Lake, StyledElement::River, StyledElement::Border,
                                  StyledElement::Division, StyledElement::Grid}) {
        EXPECT_EQ(lineWidthOf(after, e), lineWidthOf(before, e)) << static_cast<int>(e);
        EXPECT_EQ(after.lineStyles[static_cast<std::size_t>(e)],
                  kDefaultLineStyles[static_cast<std::size_t>(e)]);
    }
    EXPECT_EQ(lineWidthOf(after, StyledElement::River), 2);
}

TEST(MapLines, PsViewStartsAPieceAtEachPointOutsideTheBox) {
    // Inside, inside, outside (north of the box), inside, inside.
    const MapData map = mapOf({{1, {{135, 35}, {136, 36}, {137, 45}, {138, 38}, {139, 39}}}});
    MapView v = viewOf(box(120, 160, 40, 20));
    v.ps = true;
    v.stdLon = 140;
    // The ps view draws into psCorners, which comes from the projection's frame around the view,
    // not from the plain box.
    const PsExtents e = psExtents(v.corners, 140);
    v.psCorners = psRasterCorners(e.proj, e.frame);
    RecordingCanvas c({0, 0, 401, 401});
    drawMapLines(c, map, v, MapStyle{});
    const auto lines = polylines(c);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[1].size(), 3u); // the outside point leads the second piece
    PsFrame f = e.frame;
    // The canvas is 401 wide, 400 pixel steps, so the frame's size is set to match before the
    // expected pixel is worked out. The tolerance of 1 allows for rounding to whole pixels.
    f.width1 = f.height1 = 400;
    const RasterPos at = psRasterPixel(e.proj, f, 45, 137);
    EXPECT_NEAR(lines[1][0].x, at.px, 1.0);
    EXPECT_NEAR(lines[1][0].y, at.py, 1.0);
}

TEST(MapStyleOf, SettingsAndRunTimeState) {
    shell::ShellSettings s;
    s.orb.elem = 0x7D;
    s.orb.intv = 5;
    // With orb.map 0 the main view has no map.
    s.orb.map = 0;
    s.col.mapCol = {1, 2, 3};
    s.col.mapWid = 2;
    s.col.grdCol = {4, 5, 6};
    s.col.grdWid = 3;
    s.cst.strCol = {7, 8, 9};
    s.cst.mapDat = 1;
    MapState st;
    st.lineStyles[static_cast<int>(StyledElement::River)] = LineStyle::DashDotDot;
    st.opaqueLabels = true;
    // Colours, widths, elements and the grid interval come from the settings, while line styles
    // and the opaque-label flag come from the run-time MapState. The border keeps its default
    // style of Dot.
    const MapStyle m = mapStyleOf(s, st);
    EXPECT_EQ(m.elem, 0x7D);
    EXPECT_EQ(m.intv, 5);
    EXPECT_EQ(m.mapDat, 1);
    EXPECT_EQ(m.mapCol, (platform::Colour{1, 2, 3}));
    EXPECT_EQ(m.mapWid, 2);
    EXPECT_EQ(m.grdCol, (platform::Colour{4, 5, 6}));
    EXPECT_EQ(m.grdWid, 3);
    EXPECT_EQ(m.strCol, (platform::Colour{7, 8, 9}));
    EXPECT_EQ(m.lineStyles[static_cast<int>(StyledElement::River)], LineStyle::DashDotDot);
    EXPECT_EQ(m.lineStyles[static_cast<int>(StyledElement::Border)], LineStyle::Dot);
    EXPECT_TRUE(m.opaqueLabels);
    const GeoCorners c = box(120, 160, 50, 20);
    // mainMapView leaves elements and gridSpacing at 0, so the style's elem and intv decide later.
    const MapView v = mainMapView(c, s);
    EXPECT_FALSE(v.map);
    EXPECT_TRUE(v.grid);
    EXPECT_FALSE(v.ps);
    EXPECT_EQ(v.psCorners, c);
    EXPECT_EQ(v.elements, 0);
    EXPECT_EQ(v.gridSpacing, 0);
}

// The mask's own pixels: end point left out, dash patterns running on across segments, wide pens.
TEST(MaskCanvas, WalksLinesAndPatterns) {
    // The canvas is 40 by 10 with one byte a pixel, indexed y x 40 + x.
    MaskCanvas m(40, 10);
    m.setPen({{0, 0, 0}, 1, platform::PenStyle::Solid});
    // The end point (10, 0) is not inked, so pixels 0 to 9 are set and pixel 10 stays clear.
    m.line({0, 0}, {10, 0});
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(m.bits()[static_cast<std::size_t>(x)], 1) << x;
    EXPECT_EQ(m.bits()[10], 0);

    m.setPen({{0, 0, 0}, 1, platform::PenStyle::Dot});
    // The dot pattern keeps its phase across the vertex. The first segment inks 0 to 2 and is off
    // at 3, and the second goes on off at 4 and 5 and back on at 6. If the pattern restarted at 4,
    // those pixels would be inked instead.
    const Point pts[] = {{0, 2}, {4, 2}, {14, 2}}; // the 3-on 3-off pattern carries over at x = 4
    m.polyline(pts);
    std::string row;
    for (int x = 0; x < 16; ++x)
        row += m.bits()[2 * 40 + static_cast<std::size_t>(x)] ? '#' : '.';
    EXPECT_EQ(row, "###...###...##..");

    // A width of 3 covers rows 5 to 7 around y 6 and leaves rows 4 and 8 clear.
    m.setPen({{0, 0, 0}, 3, platform::PenStyle::Solid});
    m.line({20, 6}, {30, 6});
    for (int y : {5, 6, 7})
        EXPECT_EQ(m.bits()[static_cast<std::size_t>(y * 40 + 25)], 1) << y;
    EXPECT_EQ(m.bits()[static_cast<std::size_t>(4 * 40 + 25)], 0);
    EXPECT_EQ(m.bits()[static_cast<std::size_t>(8 * 40 + 25)], 0);
    EXPECT_EQ(m.bits()[static_cast<std::size_t>(6 * 40 + 31)], 1); // round end reaches past the end point

    // Far outside: nothing drawn, nothing out of bounds (the sanitizer run watches).
    m.setPen({{0, 0, 0}, 1, platform::PenStyle::Solid});
    const std::vector<std::uint8_t> before = m.bits();
    // This line lies wholly above the canvas at y -5, and the next lies wholly left of x 0, so
    // clipping must leave every byte as it was.
    m.line({-100000, -5}, {100000, -5});
    m.line({-50, 3}, {-10, 9});
    EXPECT_EQ(m.bits(), before);
}

TEST(MapMask, CachedPerViewAndComposited) {
    MapFiles files;
    // The same map fills all three levels, so the test does not depend on which level the view
    // picks.
    files.levels[0] = files.levels[1] = files.levels[2] = std::make_shared<const MapData>(
        mapOf({{1, {{130, 35}, {132, 35}, {134, 35}, {135, 35}, {135, 36.5}, {135, 38}}}}));
    MapMaskCache cache;
    MapStyle style;
    style.mapCol = {10, 20, 30};
    MapView v = viewOf(box(129, 141, 40, 30));
    // 121 by 101 pixels over 12 by 10 degrees is 0.1 degree a pixel. Pixels outside the mask must
    // keep 0x00ABCDEF.
    const int w = 121, h = 101;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w * h), 0x00ABCDEF);
    ASSERT_EQ(drawMapOnRaster(cache, files, v, style, w, h, raster.data(), w), 1);
    EXPECT_EQ(cache.builds, 1u);
    std::size_t coloured = 0, inked = 0;
    for (std::size_t i = 0; i < raster.size(); ++i) {
        inked += cache.mask[i] != 0;
        // mapCol {10, 20, 30} shows up as 0x000A141E, the channels packed high to low with a zero
        // top byte.
        EXPECT_EQ(raster[i], cache.mask[i] ? 0x000A141Eu : 0x00ABCDEFu) << i;
        coloured += raster[i] == 0x000A141Eu;
    }
    // 130E..135E at 35N: 50 pixels along row 50, then 30 up column 60 (steps below a quarter width).
    EXPECT_EQ(inked, 80u);
    EXPECT_EQ(coloured, inked);
    // Row 50 is 35N and column 10 is 130E, the first point. Column 60 is 135E, and row 21 is the
    // last inked row going north, since row 20 (38N) is the end point and is left out.
    EXPECT_NE(cache.mask[static_cast<std::size_t>(50 * w + 10)], 0);
    EXPECT_NE(cache.mask[static_cast<std::size_t>(21 * w + 60)], 0);

    // The cache key is shown by the builds count: view corners, line styles, any element's width,
    // mapWid and the files' generation each force a rebuild, while grdWid does not.
    ASSERT_TRUE(viewMapMask(cache, files, v, style, w, h));
    EXPECT_EQ(cache.builds, 1u); // unchanged view: the cached mask
    v.corners.lr.longitude = 142;
    viewMapMask(cache, files, v, style, w, h);
    EXPECT_EQ(cache.builds, 2u);
    style.lineStyles[0] = LineStyle::Dash;
    viewMapMask(cache, files, v, style, w, h);
    EXPECT_EQ(cache.builds, 3u);
    ++files.generation; // a map file replaced
    viewMapMask(cache, files, v, style, w, h);
    EXPECT_EQ(cache.builds, 4u);
    style.lineWidths[static_cast<int>(StyledElement::River)] = 3; // another element's width
    viewMapMask(cache, files, v, style, w, h);
    EXPECT_EQ(cache.builds, 5u);
    style.mapWid = 2;
    viewMapMask(cache, files, v, style, w, h);
    EXPECT_EQ(cache.builds, 6u);
    style.grdWid = 4; // the grid is not in the mask
    viewMapMask(cache, files, v, style, w, h);
    EXPECT_EQ(cache.builds, 6u);
    // With the map off there is no mask at all, so callers have to handle nullptr.
    v.map = false;
    EXPECT_EQ(viewMapMask(cache, files, v, style, w, h), nullptr);
}

TEST(MapMask, MapThenGridOnACanvas) {
    MapFiles files;
    files.levels[0] = files.levels[1] = files.levels[2] =
        std::make_shared<const MapData>(mapOf({{1, {{130, 35}, {132, 35}, {134, 35}}}}));
    MapMaskCache cache;
    MapStyle style;
    style.mapCol = {1, 2, 3};
    MapView v = viewOf(box(129, 141, 40, 30));
    // The rectangle {10, 20, 131, 121} is 121 by 101, the same grid of pixels as the raster test
    // above.
    RecordingCanvas c({0, 0, 300, 300});
    EXPECT_EQ(drawMapAndGrid(c, {10, 20, 131, 121}, v, style, cache, files), 1);
    ASSERT_FALSE(c.calls().empty());
    // The mask fill must come before the grid lines so that the grid is drawn over the map.
    const auto* fill = std::get_if<call::FillMask>(&c.calls().front());
    ASSERT_NE(fill, nullptr); // the map first
    EXPECT_EQ(fill->topLeft, (Point{10, 20}));
    EXPECT_EQ(fill->width, 121);
    EXPECT_EQ(fill->colour, style.mapCol);
    // Row 50 (35N) and column 12 (129 + 1.2 = 130.2E) lie on the coastline's first segment.
    EXPECT_EQ(fill->mask[static_cast<std::size_t>(50 * 121 + 12)], 1); // 130.2E 35N
    const auto lines = c.callsOf<call::Line>();
    ASSERT_FALSE(lines.empty()); // then the grid, inside the rectangle
    for (const auto& l : lines) {
        EXPECT_GE(std::min(l.from.x, l.to.x), 10);
        EXPECT_GE(std::min(l.from.y, l.to.y), 20);
    }
    v.grid = false;
    v.map = false;
    RecordingCanvas none({0, 0, 300, 300});
    // With both map and grid off it returns 0 and issues no mask fill and no line.
    EXPECT_EQ(drawMapAndGrid(none, {10, 20, 131, 121}, v, style, cache, files), 0);
    EXPECT_TRUE(none.callsOf<call::FillMask>().empty());
    EXPECT_TRUE(none.callsOf<call::Line>().empty());
}

std::vector<call::Line> gridLines(const RecordingCanvas& c) {
    return c.callsOf<call::Line>();
}

TEST(Grid, LinesWhereTheSpacingPutsThem) {
    // 45.5N..20.5S over 661 rows: a tenth of a degree a row; 120E..160E over 661 columns.
    MapView v = viewOf(box(120, 160, 45.5, -20.5));
    MapStyle style;
    style.intv = 3; // 10 degrees
    const GridSetup g = gridSetup(v, style);
    // The first parallel, 40N, lies 5.5 degrees below the top, on row 55.
    EXPECT_EQ(g.fy, 55000);
    RecordingCanvas c({0, 0, 661, 661});
    drawGrid(c, {0, 0, 661, 661}, v, style);
    std::vector<call::Line> expected;
    // Parallels come first, north to south, at y = (45.5 - lat) x 10, so 40N is row 55 and 20S is
    // row 655. Meridians follow east to west at 16.5 pixels a degree. 120E sits on the left edge
    // and is not drawn, while 160E gets a line at x 660.
    for (double lat = 40; lat >= -20; lat -= 10) {
        const int y = static_cast<int>(std::lround((45.5 - lat) * 10));
        expected.push_back({{0, y}, {660, y}});
    }
    for (double lon = 160; lon > 120; lon -= 10) {
        const int x = static_cast<int>(std::lround((lon - 120) * 660 / 40));
        expected.push_back({{x, 0}, {x, 660}});
    }
    EXPECT_EQ(gridLines(c), expected);

    const auto texts = c.callsOf<call::DrawText>();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "40N");
    // The label sits 12 pixels above its parallel at the left edge, and a second copy sits 24
    // pixels in from the right edge.
    EXPECT_EQ(texts[0].reference, (Point{0, 55 - 12}));
    EXPECT_EQ(texts[1].reference, (Point{660 - 4 * 6, 55 - 12})); // right-aligned copy
    // 160E sits on the right edge: too close for a label; 150E is labelled at the top and the bottom.
    const auto it =
        std::find_if(texts.begin(), texts.end(), [](const call::DrawText& t) { return t.text == "150E"; });
    ASSERT_NE(it, texts.end());
    // At x 495, 150E is labelled at the top edge and again 12 pixels above the bottom edge.
    EXPECT_EQ(it->reference, (Point{495, 0}));
    EXPECT_EQ((it + 1)->reference, (Point{495, 660 - 12}));
    EXPECT_TRUE(
        std::none_of(texts.begin(), texts.end(), [](const call::DrawText& t) { return t.text == "160E"; }));
}

TEST(Grid, AcrossTheDateLineAndInsideAnOffsetRectangle) {
    // 170E..170W (190E), 2-degree grid, in a rectangle at (100, 50).
    MapView v = viewOf(box(170, -170, 10, -10));
    v.gridSpacing = 5;
    MapStyle style;
    RecordingCanvas c({0, 0, 400, 400});
    // The rectangle is 200 pixels for 20 degrees, 10 a degree, shifted 100 right and 50 down. 185
    // east is labelled 175W, and 180 keeps E.
    drawGrid(c, {100, 50, 301, 251}, v, style);
    std::vector<int> xs;
    for (const auto& l : gridLines(c))
        if (l.from.x == l.to.x) xs.push_back(l.from.x);
    // Meridians 190, 185, 180, 175 (x = 100 + (lon - 170) x 10); 170 is on the left edge and not drawn.
    EXPECT_EQ(xs, (std::vector<int>{300, 250, 200, 150}));
    const auto texts = c.callsOf<call::DrawText>();
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [](const call::DrawText& t) { return t.text == "175W"; }));
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [](const call::DrawText& t) { return t.text == "180E"; }));
}

TEST(Grid, NoSpacingDrawsNothing) {
    MapStyle style;
    // Negative, tiny and NaN spacings all draw nothing.
    for (double g : {-5.0, 1e-9, std::nan("")}) {
        MapView v = viewOf(box(120, 160, 45.5, -20.5));
        v.gridSpacing = g;
        RecordingCanvas c({0, 0, 661, 661});
        drawGrid(c, {0, 0, 661, 661}, v, style);
        EXPECT_TRUE(gridLines(c).empty()) << g;
    }
    // A huge spacing: at most the one line the first offset gives, and no overflow on the way.
    MapView huge = viewOf(box(120, 160, 45.5, -20.5));
    // A spacing of 1e300 must not overflow when turned into pixels. At most one parallel and one
    // meridian can come from the first offset.
    huge.gridSpacing = 1e300;
    RecordingCanvas h({0, 0, 661, 661});
    drawGrid(h, {0, 0, 661, 661}, huge, style);
    EXPECT_LE(gridLines(h).size(), 2u);
    // The interval 10 falls outside the table of spacings, so with no view spacing there is no
    // grid.
    style.intv = 10; // outside the table
    RecordingCanvas c({0, 0, 661, 661});
    drawGrid(c, {0, 0, 661, 661}, viewOf(box(120, 160, 45.5, -20.5)), style);
    EXPECT_TRUE(gridLines(c).empty());
}

TEST(Grid, OpaqueLabelBackgroundByColour) {
    const struct {
        platform::Colour grd;
        bool ps;
        platform::Colour background;
    } cases[] = {{{0, 0, 192}, false, {255, 255, 255}},
                 {{200, 200, 101}, false, {0, 0, 0}}, // 501
                 {{200, 200, 100}, false, {255, 255, 255}},
                 {{200, 200, 112}, true, {255, 255, 255}}, // 512: the PS threshold
                 {{200, 200, 113}, true, {0, 0, 0}}};
    for (const auto& k : cases) {
        MapStyle style;
        style.opaqueLabels = true;
        style.grdCol = k.grd;
        MapView v = viewOf(box(120, 160, 60, 20));
        if (k.ps) v.ps = true;
        RecordingCanvas c({0, 0, 661, 661});
        drawGrid(c, {0, 0, 661, 661}, v, style);
        bool seen = false;
        for (std::size_t i = 0; i < c.calls().size(); ++i)
            if (std::holds_alternative<call::DrawText>(c.calls()[i])) {
                // Every label is drawn in the grid colour over an opaque background.
                EXPECT_EQ(c.stateAt(i).backgroundMode, platform::BackgroundMode::Opaque);
                EXPECT_EQ(c.stateAt(i).backgroundColour, k.background) << int(k.grd.b);
                EXPECT_EQ(c.stateAt(i).textColour, k.grd);
                seen = true;
            }
        EXPECT_TRUE(seen);
    }
    // The grid check box's keys set and clear the flags.
    MapState s;
    // The two flags follow the two key arguments on every click, each one set or cleared outright
    // rather than toggled.
    gridCheckClicked(s, true, false);
    EXPECT_TRUE(s.smallLabelFont);
    EXPECT_FALSE(s.opaqueLabels);
    gridCheckClicked(s, false, true);
    EXPECT_FALSE(s.smallLabelFont);
    EXPECT_TRUE(s.opaqueLabels);
}

TEST(Grid, PolarStereographicCirclesAndMeridians) {
    // A view symmetric about the standard meridian 140E, north of 20N; the PS raster's corners are those
    // of the plane rectangle around it.
    MapView v = viewOf(box(110, 170, 60, 20));
    v.ps = true;
    v.stdLon = 140;
    const PsExtents e = psExtents(v.corners, 140);
    v.psCorners = psRasterCorners(e.proj, e.frame);
    MapStyle style;
    RecordingCanvas c({0, 0, 501, 501});
    drawGrid(c, {0, 0, 501, 501}, v, style);
    const auto arcs = c.callsOf<call::Arc>();
    ASSERT_FALSE(arcs.empty());
    for (const auto& a : arcs) {
        // Arcs about the pole: the circle's box is centred on the standard meridian's column.
        EXPECT_NEAR((a.box.left + a.box.right) / 2.0, 250, 1.5);
        // In the northern view each arc runs from its west end to its east end, left to right on
        // screen.
        EXPECT_LT(a.start.x, a.end.x); // counter-clockwise on screen from west to east, north pole
    }
    // The 140E meridian runs straight down the middle.
    const auto lines = c.callsOf<call::Line>();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const call::Line& l) {
        return std::abs(l.from.x - 250) <= 1 && std::abs(l.to.x - 250) <= 1 && l.from.y != l.to.y;
    }));
}

TEST(PlaceNames, DeclutteredInTheLatLonViewOnly) {
    // Names are held in CP932 bytes, so the expected text is converted from UTF-8 the same way.
    const std::string tokyo = platform::utf8ToCp932("東京");
    // At 0.1 degree a pixel, Tokyo is at x 97, y 93. Chiba lands at x 98, y 94, Far at x 110 (13
    // pixels right) and Farther at x 125 (28 pixels right). Only the two far enough apart survive.
    const PlaceNames places = {{1, 1, 35.7, 139.7, tokyo},
                               {2, 2, 35.6, 139.8, "Chiba"},    // within 4 characters and a line: dropped
                               {3, 2, 35.7, 141.0, "Far"},      // 13 pixels right, still within 24: dropped
                               {4, 2, 35.7, 142.5, "Farther"},  // 28 pixels right: written
                               {5, 10, 35.0, 135.0, "Capital"}, // symbol kind: no name
                               {6, 5, 36.0, 138.0, "Lake"},     // lake names need 0x04
                               {7, 1, 10.0, 139.0, "South"}};   // outside the view
    MapStyle style;
    style.elem = kElemCoast | kElemNames;
    style.strCol = {1, 2, 3};
    MapView v = viewOf(box(130, 150, 45, 25)); // 0.1 degree a pixel
    RecordingCanvas c({0, 0, 201, 201});
    // It returns the number of names written: Tokyo and Farther.
    EXPECT_EQ(drawPlaceNames(c, {0, 0, 201, 201}, v, style, places), 2);
    const auto texts = c.callsOf<call::DrawText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, tokyo);
    EXPECT_EQ(texts[0].reference, (Point{97, 93}));
    EXPECT_EQ(texts[1].text, "Farther");

    v.ps = true;
    v.stdLon = 140;
    RecordingCanvas p({0, 0, 201, 201});
    // In the ps view there is no decluttering: Tokyo, Chiba, Far and Farther are all written. The
    // symbol kind, the lake without its bit and the place outside the view still are not.
    EXPECT_EQ(drawPlaceNames(p, {0, 0, 201, 201}, v, style, places), 4);

    // Without the names bit nothing is written and the count is 0.
    style.elem = kElemCoast;
    v.ps = false;
    RecordingCanvas none({0, 0, 201, 201});
    EXPECT_EQ(drawPlaceNames(none, {0, 0, 201, 201}, v, style, places), 0);
    EXPECT_TRUE(none.callsOf<call::DrawText>().empty());
}

TEST(PlaceNames, StopAfter1024) {
    PlaceNames places;
    for (int r = 0; r < 40; ++r)
        for (int k = 0; k < 40; ++k)
            places.push_back({r * 40 + k + 1, 2, 59.9 - r * 1.0, 100.0 + k * 2.0, "N"});
    MapStyle style;
    style.elem = kElemNames;
    RecordingCanvas c({0, 0, 1601, 1601});
    // 0.05 degree a pixel: names 40 pixels apart across and 20 down, none crowded.
    EXPECT_EQ(drawPlaceNames(c, {0, 0, 1601, 1601}, viewOf(box(99, 179, 60, -20)), style, places), 1024);
}

TEST(PlaceSymbols, ShapesByKind) {
    // At 0.1 degree a pixel, the mount at 135E 35N is (50, 100), the capital (60, 90) and the city
    // (70, 80).
    const PlaceNames places = {{1, 7, 35.0, 135.0, "Mount"},
                               {2, 10, 36.0, 136.0, "Capital"},
                               {3, 12, 37.0, 137.0, "City"},
                               {4, 4, 38.0, 138.0, "Island"}};
    MapStyle style;
    style.strCol = {9, 8, 7};
    RecordingCanvas c({0, 0, 201, 201});
    drawPlaceSymbols(c, {0, 0, 201, 201}, viewOf(box(130, 150, 45, 25)), style, places);
    const auto polys = c.callsOf<call::Polygon>();
    ASSERT_EQ(polys.size(), 1u);
    // The mount's triangle has its apex 4 pixels above the point and a base 2 below, 6 pixels
    // wide.
    EXPECT_EQ(polys[0].points, (std::vector<Point>{{50, 96}, {53, 102}, {47, 102}}));
    const auto ellipses = c.callsOf<call::Ellipse>();
    ASSERT_EQ(ellipses.size(), 3u);
    // The capital gets two rings, a 9-pixel one inside a 13-pixel one. The city gets a single
    // 9-pixel ring, and kind 4 (the island) gets no symbol.
    EXPECT_EQ(ellipses[0].box, (platform::Rect{56, 86, 65, 95}));
    EXPECT_EQ(ellipses[1].box, (platform::Rect{54, 84, 67, 97}));
    EXPECT_EQ(ellipses[2].box, (platform::Rect{66, 76, 75, 85}));
    for (std::size_t i = 0; i < c.calls().size(); ++i)
        if (std::holds_alternative<call::Ellipse>(c.calls()[i]) ||
            std::holds_alternative<call::Polygon>(c.calls()[i])) {
            // Both outline and fill take strCol, so the symbols are solid shapes.
            EXPECT_EQ(c.stateAt(i).pen.colour, style.strCol);
            EXPECT_EQ(c.stateAt(i).brush.colour, style.strCol);
        }
}

TEST(NearestPlace, WithinOneDegreeInsideTheView) {
    // Only pop-up kinds can be found. The kind 2 label at 179.5E is closer to the first query than
    // East but is skipped, and East at -179.6 counts as 180.4E, 0.5 degree from 179.9E.
    const PlaceNames places = {{1, 2, 35.0, 179.5, "Label only"}, // not a pop-up kind
                               {2, 11, 35.2, -179.6, "East"},     // across 180
                               {3, 5, 35.9, 179.0, "Lake"},
                               {4, 12, 20.0, 175.0, "Outside"}};
    const MapView v = viewOf(box(170, -170, 40, 30));
    const auto p = nearestPlace(places, v, toGeoE4(179.9), toGeoE4(35.0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "East");
    const auto lake = nearestPlace(places, v, toGeoE4(179.0), toGeoE4(36.5));
    ASSERT_TRUE(lake);
    EXPECT_EQ(lake->name, "Lake");
    // A place counts only within about a degree of the query, and only if it lies inside the view.
    // The 20N place falls south of the view's 30N edge, so it is not found even from 0.5 degree
    // away.
    EXPECT_FALSE(nearestPlace(places, v, toGeoE4(176.0), toGeoE4(35.0))); // 2.5 degrees away
    EXPECT_FALSE(nearestPlace(places, v, toGeoE4(175.0), toGeoE4(20.5))); // near one outside the view

    // The first line gives the position in geoLabel form with three places, and the second adds
    // the name after a prefix. Both are CP932 bytes.
    const auto text = nearestPlaceText(*lake);
    EXPECT_EQ(text[0], platform::utf8ToCp932("位置：35.900N 179.000E"));
    EXPECT_EQ(text[1], platform::utf8ToCp932("湖名：") + "Lake");

    RecordingCanvas c({0, 0, 201, 201});
    drawNearestPlaceSymbol(c, {0, 0, 201, 201}, v, MapStyle{}, *lake);
    const auto rings = c.callsOf<call::Ellipse>();
    ASSERT_EQ(rings.size(), 1u);
    // The highlight ring is 13 pixels across, the same as the capital's outer ring.
    EXPECT_EQ(rings[0].box.width(), 13);
}

} // namespace
