// The shipped maps drawn into the view's mask agree within one pixel with an outside rasterisation of the
// same lines (GDAL's gdal_rasterize over the polylines an independent reader takes from the file), over
// Japan and across 180 degrees.
#include "geo/MapOverlay.h"
#include "shell/files/FileTable.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace nephow;
using namespace nephow::geo;
namespace fs = std::filesystem;

// `v` as an argument, with `digits` significant digits.
std::string number(double v, int digits) {
    std::ostringstream s;
    s.precision(digits);
    s << v;
    return s.str();
}

struct RasterCase {
    const char* name;
    double west, east, north, south; // east read eastward
    int size;
    int level;
};

// Pixels of `a` with no pixel of `b` within one pixel.
std::size_t unmatched(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int h) {
    std::size_t n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[static_cast<std::size_t>(y * w + x)]) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < w && v < h && b[static_cast<std::size_t>(v * w + u)];
                }
            n += !near;
        }
    return n;
}

TEST(MapRaster, AgreesWithAnOutsideRasteriser) {
    nephow::testing::TempFolder folder;
    const fs::path dir = folder.path();
    shell::files::FileTable files;
    MapFiles maps;
    ASSERT_EQ(loadMapsAtStartup(maps, files, NEPHOW_SOURCE_DIR "/data"), 1);
    const char* levelFile[] = {"qzMap2.dat", "qzMap9.dat", "qzMap30.dat"};

    const RasterCase cases[] = {
        {"japan", 128, 146, 46, 30, 1300, 0},
        {"across180", 100, 200, 60, -20, 1300, 1},
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapView v;
        v.corners.ul = {static_cast<float>(c.north), static_cast<float>(c.west)};
        const double eastSigned = c.east > 180 ? c.east - 360 : c.east;
        v.corners.lr = {static_cast<float>(c.south), static_cast<float>(eastSigned)};
        v.corners.ur = {v.corners.ul.latitude, v.corners.lr.longitude};
        v.corners.ll = {v.corners.lr.latitude, v.corners.ul.longitude};
        MapStyle style; // "Elem" 5: coastlines, islands in lakes and lake shores, solid, one pixel
        const int w = c.size, h = c.size;
        ASSERT_EQ(chooseMapLevel(style.mapDat, v.corners, w, h), c.level);
        MapMaskCache cache;
        const auto* mask = viewMapMask(cache, maps, v, style, w, h);
        ASSERT_TRUE(mask);

        const fs::path json = dir / (std::string(c.name) + ".geojson");
        const fs::path bil = dir / (std::string(c.name) + ".bil");
        const nephow::testing::ToolRun segments = nephow::testing::runTool(
            "/usr/bin/python3",
            {NEPHOW_SOURCE_DIR "/tests/geo/map_segments.py",
             NEPHOW_SOURCE_DIR "/data/" + std::string(levelFile[c.level]), number(c.west, 10),
             number(c.east, 10), number(c.north, 10), number(c.south, 10), std::to_string(w),
             std::to_string(h), "1,2,3", json.string()});
        ASSERT_EQ(segments.status, 0) << segments.errors;
        // Pixel centres on the view's grid: pixel i at west + i (east - west) / (w - 1).
        const double dx = (c.east - c.west) / (w - 1), dy = (c.north - c.south) / (h - 1);
        const nephow::testing::ToolRun raster = nephow::testing::runTool(
            "gdal_rasterize",
            {"-q", "-burn", "1", "-ot", "Byte", "-of", "EHdr", "-ts", std::to_string(w), std::to_string(h),
             "-te", number(c.west - dx / 2, 12), number(c.south - dy / 2, 12), number(c.east + dx / 2, 12),
             number(c.north + dy / 2, 12), json.string(), bil.string()});
        ASSERT_EQ(raster.status, 0) << raster.errors;
        std::ifstream in(bil, std::ios::binary);
        const std::vector<std::uint8_t> outside((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(outside.size(), static_cast<std::size_t>(w * h));

        std::size_t inkMask = 0, inkOutside = 0;
        for (std::size_t i = 0; i < outside.size(); ++i)
            inkMask += (*mask)[i] != 0, inkOutside += outside[i] != 0;
        EXPECT_GT(inkMask, 10000u); // a real coastline, not an empty view
        const std::size_t maskOnly = unmatched(*mask, outside, w, h);
        const std::size_t outsideOnly = unmatched(outside, *mask, w, h);
        EXPECT_EQ(maskOnly, 0u) << "of " << inkMask;
        EXPECT_EQ(outsideOnly, 0u) << "of " << inkOutside;
    }
}

} // namespace
