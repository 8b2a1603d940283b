// Navigation between image grid, display pixels and latitude/longitude.
#include "geo/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::geo;
// A transformed image whose corners span top..bottom and left..right (right as the header stores it).
ImageFrame gridImage(int np, int nl, float top, float bottom, float left, float right) {
    return {true, np, nl, {{top, left}, {top, right}, {bottom, left}, {bottom, right}}};
}

// A raw scan; its corners must not be looked at.
ImageFrame rawImage(int np, int nl) {
    return {false, np, nl, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
}

DisplayView view(int w, int h) {
    DisplayView v;
    v.width = w;
    v.height = h;
    return v;
}

DisplayView zoomed(int w, int h, int x0, int y0, int x1, int y1) {
    DisplayView v = view(w, h);
    v.zoom = true;
    v.x0 = x0;
    v.y0 = y0;
    v.x1 = x1;
    v.y1 = y1;
    return v;
}

TEST(NavAcross180, RightEdgeIsEastwardAndLabelsWest) {
    // 100°E to 160°W, one pixel per degree: 101 pixels, 41 lines from 50°N to 10°N.
    const ImageFrame h = gridImage(101, 41, 50, 10, 100, -160);
    EXPECT_DOUBLE_EQ(eastwardRight(100, -160), 200);
    EXPECT_DOUBLE_EQ(imageToGeo(h, 100, 0).x, 200); // not -160: the copy nearest the middle 150
    EXPECT_DOUBLE_EQ(imageToGeo(h, 80, 0).x, 180);
    EXPECT_DOUBLE_EQ(imageToGeo(h, 0, 40).y, 10);
    EXPECT_DOUBLE_EQ(geoToImage(h, {30, -175}).x, 85); // taken as 185
    EXPECT_DOUBLE_EQ(geoToImage(h, {30, -175}).y, 20);
    EXPECT_EQ(geoE4ToImage(h, GeoE4XY{-1'750'000, 300'000}), (IntXY{85, 20}));
    EXPECT_EQ(imageToGeoE4(h, 100, 40), (GeoE4XY{2'000'000, 100'000}));

    // Display of the whole image, 201 x 81: two display pixels per degree.
    const DisplayView v = view(201, 81);
    EXPECT_EQ(geoToDisplay(h, v, {30, -175}), (IntXY{170, 40}));
    EXPECT_EQ(geoToDisplay(h, v, {50, 100}), (IntXY{0, 0}));
    EXPECT_EQ(geoToDisplay(h, v, {10, -160}), (IntXY{200, 80}));
    EXPECT_EQ(displayToGeo(h, v, 200, 80), (GeoE4XY{2'000'000, 100'000}));
    EXPECT_EQ(displayToGeo(h, v, 161, 1), (GeoE4XY{1'805'000, 495'000}));
    EXPECT_EQ(imageToDisplay(h, v, 85, 20), (IntXY{170, 40}));
    EXPECT_EQ(displayToImage(h, v, 170, 40), (IntXY{85, 20}));
}

TEST(NavAcross180, ZoomWindowAcrossTheMeridian) {
    const ImageFrame h = gridImage(101, 41, 50, 10, 100, -160);
    // Full view 201 x 81 (two pixels per degree); the rectangle covers 170°E..170°W, 40°N..20°N.
    const DisplayView v = zoomed(201, 81, 140, 20, 180, 60);
    const GeoCorners e = effectiveCorners(h, v);
    EXPECT_FLOAT_EQ(e.ul.latitude, 40);
    EXPECT_FLOAT_EQ(e.ul.longitude, 170);
    EXPECT_FLOAT_EQ(e.ur.longitude, 190);
    EXPECT_FLOAT_EQ(e.ll.latitude, 20);
    EXPECT_FLOAT_EQ(e.lr.longitude, 190);
    // The zoomed raster spreads 20° over 200 pixels: ten per degree.
    EXPECT_EQ(geoToDisplay(h, v, {30, -175}), (IntXY{150, 40}));
    EXPECT_EQ(geoToDisplay(h, v, {40, 170}), (IntXY{0, 0}));
    EXPECT_EQ(displayToGeo(h, v, 150, 40), (GeoE4XY{1'850'000, 300'000}));
    EXPECT_EQ(displayToImage(h, v, 150, 40), (IntXY{85, 20}));
    EXPECT_EQ(imageToDisplay(h, v, 85, 20), (IntXY{150, 40}));
    // With zoom off the view is the whole image, whatever rectangle it still carries.
    DisplayView whole = v;
    whole.zoom = false;
    EXPECT_EQ(effectiveCorners(h, whole), h.corners);
    EXPECT_EQ(geoToDisplay(h, whole, {30, -175}), (IntXY{170, 40}));
}

TEST(NavRounding, HalvesRoundUpOnBothSidesOfZero) {
    // -2..2 in longitude and latitude on a 5 x 5 display: a half pixel rounds toward +x and +y.
    const ImageFrame h = gridImage(5, 5, 2, -2, -2, 2);
    const DisplayView v = view(5, 5);
    EXPECT_EQ(geoToDisplay(h, v, {1.5, -1.5}), (IntXY{1, 1})); // x 0.5 -> 1, y 0.5 -> 1
    EXPECT_EQ(geoToDisplay(h, v, {-0.5, 0.5}), (IntXY{3, 3})); // 2.5 -> 3
    EXPECT_EQ(geoToImageRounded(h, {1.5, -1.5}), (IntXY{1, 1}));
    EXPECT_EQ(imageToGeoE4(h, 0.00005, 0).x, -19'999); // -19999.5 rounds up
}

TEST(NavZoom, FullRectangleEqualsNoZoom) {
    std::mt19937 rng(4117);
    const struct {
        float top, bottom, left, right;
        int np, nl, w, h;
    } cases[] = {
        {60, -10, 90, 180, 901, 701, 640, 480},
        {50, 10, 100, -160, 1001, 401, 800, 321},
        {-5, -70, -30, 45, 751, 651, 513, 511},
        {35.25f, 20.5f, 120.125f, 150.75f, 1200, 1000, 1023, 767},
    };
    for (const auto& c : cases) {
        const ImageFrame h = gridImage(c.np, c.nl, c.top, c.bottom, c.left, c.right);
        const DisplayView off = view(c.w, c.h);
        const DisplayView full = zoomed(c.w, c.h, 0, 0, c.w - 1, c.h - 1);
        // The same corners; a right edge across 180° may come back as its eastward copy.
        const GeoCorners z = effectiveCorners(h, full), o = effectiveCorners(h, off);
        for (const auto& [a, b] : {std::pair{z.ul, o.ul}, {z.ur, o.ur}, {z.ll, o.ll}, {z.lr, o.lr}}) {
            EXPECT_EQ(a.latitude, b.latitude);
            EXPECT_EQ(eastwardRight(o.ul.longitude, a.longitude), eastwardRight(o.ul.longitude, b.longitude));
        }
        std::uniform_int_distribution<int> px(0, c.w - 1), py(0, c.h - 1);
        for (int k = 0; k < 200; ++k) {
            const int x = px(rng), y = py(rng);
            EXPECT_EQ(displayToGeo(h, full, x, y), displayToGeo(h, off, x, y));
            EXPECT_EQ(displayToImage(h, full, x, y), displayToImage(h, off, x, y));
            const GeoE4XY g = displayToGeo(h, off, x, y);
            EXPECT_EQ(geoToDisplay(h, full, {fromGeoE4(g.y), fromGeoE4(g.x)}), (IntXY{x, y}));
        }
    }
}

TEST(NavRoundTrip, ImageGeoImageWithinHalfAPixel) {
    std::mt19937 rng(20261212);
    const struct {
        float top, bottom, left, right;
        int np, nl;
    } cases[] = {
        {60, -10, 90, 180, 901, 701},
        {50, 10, 100, -160, 1001, 401},
        {80, 60, 170, -170, 257, 97},
        {-5, -70, -30, 45, 751, 651},
    };
    for (const auto& c : cases) {
        const ImageFrame h = gridImage(c.np, c.nl, c.top, c.bottom, c.left, c.right);
        std::uniform_real_distribution<double> pi(0, c.np - 1), pj(0, c.nl - 1);
        for (int k = 0; k < 300; ++k) {
            const double i = pi(rng), j = pj(rng);
            const RealXY g = imageToGeo(h, i, j);
            const RealXY back = geoToImage(h, {g.y, g.x});
            EXPECT_NEAR(back.x, i, 1e-6);
            EXPECT_NEAR(back.y, j, 1e-6);
            // Through GeoE4 (1e-4°) the pixel is still found to within half a pixel.
            const GeoE4XY e4 = imageToGeoE4(h, i, j);
            const IntXY r = geoE4ToImage(h, e4);
            EXPECT_LE(std::abs(r.x - i), 0.5 + 1e-3) << i;
            EXPECT_LE(std::abs(r.y - j), 0.5 + 1e-3) << j;
            // Integer pixels come back exactly.
            const int ii = static_cast<int>(i), jj = static_cast<int>(j);
            const GeoE4XY n = imageToGeoE4(h, ii, jj);
            EXPECT_EQ(geoE4ToImage(h, n), (IntXY{ii, jj}));
        }
    }
}

TEST(NavRoundTrip, DisplayImageDisplayOnMagnifiedViews) {
    // When the display has at least as many pixels as the view shows of the image, every image position
    // comes back from its display position.
    std::mt19937 rng(77);
    const ImageFrame h = gridImage(301, 201, 40, 20, 170, -160);
    const DisplayView views[] = {view(601, 401), zoomed(601, 401, 100, 50, 300, 250),
                                 zoomed(601, 401, 0, 0, 600, 400)};
    for (const DisplayView& v : views) {
        const GeoCorners e = effectiveCorners(h, v);
        for (int k = 0; k < 300; ++k) {
            std::uniform_int_distribution<int> dx(0, v.width - 1), dy(0, v.height - 1);
            const IntXY img = displayToImage(h, v, dx(rng), dy(rng));
            const RealXY g = imageToGeo(h, img.x, img.y);
            if (g.y > e.ul.latitude || g.y < e.ll.latitude) continue; // outside a zoom window
            EXPECT_EQ(displayToImage(h, v, imageToDisplay(h, v, img.x, img.y).x,
                                     imageToDisplay(h, v, img.x, img.y).y),
                      img);
        }
    }
}

TEST(NavRaw, GeographyFallsBackToPixelAndLine) {
    const ImageFrame h = rawImage(100, 60);
    EXPECT_DOUBLE_EQ(imageToGeo(h, 12.5, 7.25).x, 12.5);
    EXPECT_DOUBLE_EQ(imageToGeo(h, 12.5, 7.25).y, 7.25);
    EXPECT_EQ(imageToGeoE4(h, 12, 7), (GeoE4XY{120'000, 70'000}));
    EXPECT_DOUBLE_EQ(geoToImage(h, {40, 30}).x, 30); // the longitude is the pixel
    EXPECT_DOUBLE_EQ(geoToImage(h, {40, 30}).y, 40); // the latitude the line
    const DisplayView v = zoomed(50, 30, 10, 5, 30, 20);
    for (int x = 0; x < 50; x += 7)
        for (int y = 0; y < 30; y += 4) {
            const IntXY p = displayToImage(h, v, x, y);
            EXPECT_EQ(displayToGeo(h, v, x, y), (GeoE4XY{p.x, p.y}));
        }
    EXPECT_EQ(effectiveCorners(h, v), h.corners);
}

TEST(NavRaw, IntegerScalingTable) {
    // Values worked by hand from the truncating formulas.
    struct Case {
        int np, nl, w, h;
        bool zoom;
        int x0, y0, x1, y1;
        int i, j, x, y; // image (i, j) <-> display (x, y)
        int bi, bj;     // display (x, y) back to the image
    };
    const Case cases[] = {
        // 100 x 60 image on 50 x 30: (i*49 + 49) / 99, (j*29 + 29) / 59.
        {100, 60, 50, 30, false, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {100, 60, 50, 30, false, 0, 0, 1, 1, 99, 59, 49, 29, 99, 59},
        {100, 60, 50, 30, false, 0, 0, 1, 1, 50, 30, 25, 15, 51, 31},
        // Zoom (10,5)-(30,20): x' = (49(x - 10) + 10) / 20, y' = (29(y - 5) + 7) / 15.
        {100, 60, 50, 30, true, 10, 5, 30, 20, 50, 30, 37, 19, 51, 31},
        // Left of and above the window: truncation toward zero, not floor (-9.2 -> -9, -9.3 -> -9).
        {100, 60, 50, 30, true, 10, 5, 30, 20, 0, 0, -24, -9, 2, 2},
        // Magnified: 11 x 11 image on 101 x 101.
        {11, 11, 101, 101, false, 0, 0, 1, 1, 3, 7, 30, 70, 3, 7},
    };
    for (const Case& c : cases) {
        const ImageFrame h = rawImage(c.np, c.nl);
        DisplayView v = zoomed(c.w, c.h, c.x0, c.y0, c.x1, c.y1);
        v.zoom = c.zoom; // the rectangle stays set with zoom off and must not count
        EXPECT_EQ(imageToDisplay(h, v, c.i, c.j), (IntXY{c.x, c.y})) << c.i << "," << c.j;
        EXPECT_EQ(displayToImage(h, v, c.x, c.y), (IntXY{c.bi, c.bj})) << c.x << "," << c.y;
    }
}

TEST(NavRaw, ScalingStaysWithinHalfADisplayPixel) {
    std::mt19937 rng(5);
    for (int k = 0; k < 50; ++k) {
        std::uniform_int_distribution<int> size(2, 3000);
        const int np = size(rng), nl = size(rng), w = size(rng), hh = size(rng);
        const ImageFrame h = rawImage(np, nl);
        const DisplayView v = view(w, hh);
        EXPECT_EQ(imageToDisplay(h, v, 0, 0), (IntXY{0, 0}));
        EXPECT_EQ(imageToDisplay(h, v, np - 1, nl - 1), (IntXY{w - 1, hh - 1}));
        EXPECT_EQ(displayToImage(h, v, w - 1, hh - 1), (IntXY{np - 1, nl - 1}));
        for (int t = 0; t < 50; ++t) {
            const int i = std::uniform_int_distribution<int>(0, np - 1)(rng);
            const int j = std::uniform_int_distribution<int>(0, nl - 1)(rng);
            const IntXY d = imageToDisplay(h, v, i, j);
            EXPECT_LE(std::abs(d.x - static_cast<double>(i) * (w - 1) / (np - 1)), 0.5 + 1e-9);
            EXPECT_LE(std::abs(d.y - static_cast<double>(j) * (hh - 1) / (nl - 1)), 0.5 + 1e-9);
        }
    }
}

} // namespace

namespace {

TEST(NavFrame, ManyPointsPlacedAsOneByOne) {
    std::mt19937 rng(90210);
    const ImageFrame h = gridImage(2001, 1201, 60, 0, 100, -150);
    // 1101 x 601 puts ten display pixels on a degree: every 0.05° lies on a half pixel.
    const DisplayView views[] = {view(1024, 768), zoomed(1024, 768, 200, 100, 900, 700), view(1101, 601),
                                 zoomed(1101, 601, 0, 0, 1100, 600)};
    std::uniform_int_distribution<GeoE4> lat(-100'000, 700'000), lon(-1'800'000, 1'800'000);
    std::vector<GeoE4XY> points(2000);
    for (GeoE4XY& p : points)
        p = {lon(rng), lat(rng)};
    // Where the 360° copy changes (the middle 155 is 180° from -25) and at 180° itself.
    for (const GeoE4 x : {-250'001, -250'000, -249'999, -1'800'000, 1'800'000, 0, 1'799'999, -1'799'999})
        points.push_back({x, 300'000});
    // Longitudes and latitudes beyond a turn, far off the view.
    for (const GeoE4 x : {3'600'001, -3'600'001, 40'000'000, -40'000'000})
        points.push_back({x, 9'000'000 - x / 8});
    for (GeoE4 k = 0; k < 2000; ++k) // the half-pixel lattice of the 1101 x 601 view, across 180°
        points.push_back(
            {(1'000'000 + 500 * k + 1'800'000) % 3'600'000 - 1'800'000, 500 * (k % 1300) - 50'000});
    for (const DisplayView& v : views) {
        std::vector<IntXY> out(points.size());
        geoE4ToDisplay(displayFrame(h, v), points.data(), points.size(), out.data());
        for (std::size_t k = 0; k < points.size(); ++k)
            ASSERT_EQ(out[k], geoToDisplay(h, v, {fromGeoE4(points[k].y), fromGeoE4(points[k].x)})) << k;
    }
}

} // namespace
