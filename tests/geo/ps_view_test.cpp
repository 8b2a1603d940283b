#include "support/PsOutsideTools.h"

#include "geo/PsView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nephow::geo {
namespace {

using testing::Pair;

constexpr std::uint32_t kBackground = 0xFF102030u;

// A source whose colour tells the pixel it came from: red = 4x, green = 5y (linear, so bilinear sampling
// reproduces the sampled position), blue constant.
Rgb32Raster positionSource(int w, int h) {
    Rgb32Raster src(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(4 * x) << 16 |
                           static_cast<std::uint32_t>(5 * y) << 8 | 0xABu;
    return src;
}

// The PS view computed independently: extents, raster and inverse taken from PROJ with the full pi.
struct Golden {
    bool drawn = false;
    double sx = 0, sy = 0;
    double margin = 0; // how far (source pixels) the point lies inside the view's rectangle; < 0 outside
};

std::vector<Golden> goldenView(const GeoCorners& e, float stdLon, int prjRat, double cntLat, double cntLon,
                               int w, int h, bool bulge) {
    const double pole = (e.ul.latitude + e.lr.latitude) / 2 < 0 ? -90 : 90;
    const double left = e.ul.longitude;
    const double right = e.lr.longitude < 0 && e.lr.longitude < left ? e.lr.longitude + 360 : e.lr.longitude;
    std::vector<Pair> pts = {{e.ul.longitude, e.ul.latitude},
                             {e.ur.longitude, e.ur.latitude},
                             {e.ll.longitude, e.ll.latitude},
                             {e.lr.longitude, e.lr.latitude},
                             {cntLon, cntLat}};
    if (bulge) pts.emplace_back(stdLon, pole > 0 ? e.lr.latitude : e.ul.latitude);
    const std::vector<Pair> xy = testing::projForward(pole, stdLon, pts);
    if (xy.size() != pts.size()) return {};
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (std::size_t i = 0; i < xy.size(); ++i) {
        if (i == 4) continue; // the centre
        xmin = std::min(xmin, xy[i].first);
        xmax = std::max(xmax, xy[i].first);
        ymin = std::min(ymin, -xy[i].second);
        ymax = std::max(ymax, -xy[i].second);
    }
    const int rasterH = static_cast<int>(std::lround(h * prjRat / 100.0));
    const int rasterW = static_cast<int>(std::lround((xmax - xmin) * (h * prjRat / 100) / (ymax - ymin)));
    const int px = static_cast<int>(std::lround((xy[4].first - xmin) * (rasterW - 1) / (xmax - xmin)));
    const int py = static_cast<int>(std::lround((-xy[4].second - ymin) * (rasterH - 1) / (ymax - ymin)));

    std::vector<Pair> plane;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const double X = xmin + (px - w / 2 + c) * (xmax - xmin) / (rasterW - 1);
            const double Y = ymin + (py - h / 2 + r) * (ymax - ymin) / (rasterH - 1);
            plane.emplace_back(X, -Y);
        }
    const std::vector<Pair> geo = testing::projInverse(pole, stdLon, plane);
    if (geo.size() != plane.size()) return {};
    std::vector<Golden> out;
    const double top = e.ul.latitude, bottom = e.lr.latitude;
    for (const Pair& g : geo) {
        double lon = g.first;
        while (lon < left - 1e-6)
            lon += 360;
        Golden k;
        k.sx = (lon - left) * (w - 1) / (right - left);
        k.sy = (top - g.second) * (h - 1) / (top - bottom);
        k.margin = std::min({k.sx, w - 1 - k.sx, k.sy, h - 1 - k.sy});
        k.drawn = k.margin >= 0;
        out.push_back(k);
    }
    return out;
}

struct ViewCase {
    const char* name;
    GeoCorners e;
    float stdLon;
    int prjRat;
    double cntLat, cntLon;
    bool bulge;
};

const ViewCase kViews[] = {
    {"east asia", {{60, 100}, {60, 180}, {0, 100}, {0, 180}}, 140, 100, 30, 140, true},
    {"magnified across 180", {{50, 160}, {50, -160}, {10, 160}, {10, -160}}, -170, 250, 35, 178, true},
    // More than 180 degrees from the standard longitude: the inverse's longitudes must be wrapped back.
    {"far from the standard longitude", {{40, -80}, {40, -40}, {0, -80}, {0, -40}}, 140, 100, 20, -60, false},
    {"south polar", {{-10, 100}, {-10, 160}, {-50, 100}, {-50, 160}}, 140, 150, -30, 130, true},
};

// Nearest and bilinear resampling against the independent golden view: the same pixels drawn (up to one
// source pixel at the rectangle's edge) and the sampled position within one pixel.
TEST(PsView, MatchesIndependentGolden) {
    const int w = 64, h = 48;
    const Rgb32Raster src = positionSource(w, h);
    for (const ViewCase& v : kViews) {
        SCOPED_TRACE(v.name);
        const std::vector<Golden> golden =
            goldenView(v.e, v.stdLon, v.prjRat, v.cntLat, v.cntLon, w, h, v.bulge);
        ASSERT_EQ(golden.size(), static_cast<std::size_t>(w * h)) << "proj/invproj did not run";
        for (int bilinear = 0; bilinear < 2; ++bilinear) {
            SCOPED_TRACE(bilinear ? "bilinear" : "nearest");
            PsSettings settings;
            settings.stdLon = v.stdLon;
            settings.prjRat = v.prjRat;
            settings.cntLat = static_cast<int>(std::lround(v.cntLat * 100));
            settings.cntLon = static_cast<int>(std::lround(v.cntLon * 100));
            settings.prjBln = bilinear;
            Rgb32Raster out(w, h, kBackground);
            PsViewLayout layout;
            ASSERT_EQ(renderPsView(true, v.e, src, settings, out, &layout), 1);
            EXPECT_FALSE(layout.centreMoved);
            EXPECT_EQ(layout.frame.height1, (h * v.prjRat + 50) / 100 - 1);
            int drawn = 0, mismatched = 0;
            for (int i = 0; i < w * h; ++i) {
                const std::uint32_t c = out.pixels[static_cast<std::size_t>(i)];
                const Golden& g = golden[static_cast<std::size_t>(i)];
                const bool ours = c != kBackground;
                if (ours != g.drawn) {
                    EXPECT_LT(std::fabs(g.margin), 1.0) << "pixel " << i % w << "," << i / w;
                    ++mismatched;
                    continue;
                }
                if (!ours) continue;
                ++drawn;
                ASSERT_EQ(c & 0xFFu, 0xABu);
                const double red = (c >> 16) & 0xFFu, green = (c >> 8) & 0xFFu;
                if (bilinear) { // the linear source is reproduced: the sampled position itself
                    EXPECT_NEAR(red, 4 * g.sx, 1.0) << "pixel " << i % w << "," << i / w;
                    EXPECT_NEAR(green, 5 * g.sy, 1.0) << "pixel " << i % w << "," << i / w;
                } else { // a whole source pixel, the nearest one
                    EXPECT_EQ(static_cast<int>(red) % 4, 0);
                    EXPECT_LE(std::fabs(red / 4 - g.sx), 0.5 + 1e-2) << "pixel " << i % w << "," << i / w;
                    EXPECT_LE(std::fabs(green / 5 - g.sy), 0.5 + 1e-2) << "pixel " << i % w << "," << i / w;
                }
            }
            EXPECT_GT(drawn, w * h / 4); // the view shows a substantial part of the image
            EXPECT_LT(mismatched, w + h);
        }
    }
}

// A centre outside the raster moves to the middle of the view; the moved value is what the settings keep.
TEST(PsView, CentreOutsideMovesToViewMiddle) {
    const int w = 40, h = 30;
    const Rgb32Raster src = positionSource(w, h);
    const struct {
        GeoCorners e;
        int cntLat, cntLon;
        bool moved;
        int wantLat, wantLon;
    } cases[] = {
        {{{60, 100}, {60, 180}, {0, 100}, {0, 180}}, 3000, 13000, false, 3000, 13000},
        {{{60, 100}, {60, 180}, {0, 100}, {0, 180}}, -8000, 13000, true, 3000, 14000},
        // across 180: the middle of 160 and the eastward -150 (210) is 185
        {{{50.5f, 160}, {50.5f, -150}, {10, 160}, {10, -150}}, 3000, -2000, true, 3025, 18500},
    };
    for (const auto& c : cases) {
        PsSettings settings;
        settings.cntLat = c.cntLat;
        settings.cntLon = c.cntLon;
        Rgb32Raster out(w, h, kBackground);
        PsViewLayout layout;
        ASSERT_EQ(renderPsView(true, c.e, src, settings, out, &layout), 1);
        EXPECT_EQ(layout.centreMoved, c.moved);
        EXPECT_EQ(settings.cntLat, c.wantLat);
        EXPECT_EQ(settings.cntLon, c.wantLon);
        EXPECT_GE(layout.centre.px, 0);
        EXPECT_LE(layout.centre.px, layout.frame.width1);
        EXPECT_GE(layout.centre.py, 0);
        EXPECT_LE(layout.centre.py, layout.frame.height1);
        // The window is centred on the centre: its middle pixel is drawn from inside the view.
        EXPECT_NE(out.at(w / 2, h / 2), kBackground);
    }
}

// Nothing is drawn for an untransformed image or a mismatched output; the output keeps its background.
TEST(PsView, DrawsNothingWithoutGeography) {
    const Rgb32Raster src = positionSource(20, 10);
    const GeoCorners e{{60, 100}, {60, 180}, {0, 100}, {0, 180}};
    PsSettings settings;
    settings.cntLat = -8000;
    Rgb32Raster out(20, 10, kBackground);
    EXPECT_EQ(renderPsView(false, e, src, settings, out), 0);
    EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [](auto c) { return c == kBackground; }));
    EXPECT_EQ(settings.cntLat, -8000); // not moved either
    Rgb32Raster other(21, 10, kBackground);
    EXPECT_EQ(renderPsView(true, e, src, settings, other), 0);
}

} // namespace
} // namespace nephow::geo
