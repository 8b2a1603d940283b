// The high-level coastline (with lakes) and the grid over a 1300 x 1300 view of Japan and over the whole
// demo region (100E..179.6875E, 60N..0.0625N at 1276 x 960): a fresh mask drawn and composited with the
// grid lines each time, and an unchanged view that reuses the cached mask and only composites.
#include "geo/MapMask.h"
#include "geo/MapOverlay.h"
#include "shell/FileTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::geo;

struct Scene {
    const char* name;
    double west, east, north, south;
    int width, height;
};
constexpr Scene kJapan{"japan", 128, 146, 46, 30, 1300, 1300};
constexpr Scene kDemo{"demo", 100, 179.6875, 60, 0.0625, 1276, 960};

const MapFiles& maps() {
    static const MapFiles m = [] {
        MapFiles f;
        shell::FileTable files;
        // The program folder of the source tree this file belongs to.
        const auto data = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
        if (loadMapsAtStartup(f, files, data.string()) != 1) std::abort();
        return f;
    }();
    return m;
}

MapView viewOf(const Scene& s) {
    MapView v;
    v.corners.ul = {static_cast<float>(s.north), static_cast<float>(s.west)};
    v.corners.ur = {static_cast<float>(s.north), static_cast<float>(s.east)};
    v.corners.ll = {static_cast<float>(s.south), static_cast<float>(s.west)};
    v.corners.lr = {static_cast<float>(s.south), static_cast<float>(s.east)};
    v.psCorners = v.corners;
    return v;
}

MapStyle highLevel() {
    MapStyle s;
    s.mapDat = 0; // the high-level map whatever the scale
    s.intv = 2;   // 5-degree grid
    return s;
}

void run(benchmark::State& state, const Scene& sc, bool cached) {
    const MapView v = viewOf(sc);
    const MapStyle style = highLevel();
    std::vector<std::uint32_t> raster(
        static_cast<std::size_t>(sc.width) * static_cast<std::size_t>(sc.height), 0x00203040);
    MapMaskCache cache;
    for (auto _ : state) {
        if (!cached) cache.discard();
        drawMapOnRaster(cache, maps(), v, style, sc.width, sc.height, raster.data(), sc.width);
        // The grid's lines on a surface of the view's size (its labels are the text engine's cost).
        MaskCanvas grid(sc.width, sc.height);
        drawGrid(grid, grid.bounds(), v, style);
        benchmark::DoNotOptimize(raster.data());
        benchmark::DoNotOptimize(grid.bits().data());
    }
    state.counters["mask_builds"] = static_cast<double>(cache.builds);
}

void BM_MapGridJapan(benchmark::State& s) {
    run(s, kJapan, false);
}
void BM_MapGridJapanCached(benchmark::State& s) {
    run(s, kJapan, true);
}
void BM_MapGridDemoRegion(benchmark::State& s) {
    run(s, kDemo, false);
}
void BM_MapGridDemoRegionCached(benchmark::State& s) {
    run(s, kDemo, true);
}

BENCHMARK(BM_MapGridJapan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGridJapanCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGridDemoRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGridDemoRegionCached)->Unit(benchmark::kMillisecond);

} // namespace
