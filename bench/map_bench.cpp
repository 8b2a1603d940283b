// The high-level coastline (with lakes) and the grid over a 1300 x 1300 view of Japan and over the whole
// demo region (100E..179.6875E, 60N..0.0625N at 1276 x 960): a fresh mask drawn and composited with the
// grid lines each time, and an unchanged view that reuses the cached mask and only composites.
// "x_image" is that time as a multiple of painting a demo-sized image (1276 x 960, one byte a pixel) into
// the same view, measured in the same iterations. The View variants time what the view itself does over
// its picture (the shared overlay function: the map composited, the grid with its labels drawn by Qt
// off-screen), so this bench also links the window library.
#include "display/Palette.h"
#include "display/ViewPaint.h"
#include "display/ui/ViewOverlay.h"
#include "geo/MapMask.h"
#include "geo/MapOverlay.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ImageHeader.h"
#include "shell/files/FileTable.h"
#include "workbench/Workbench.h"

#include "BenchApplication.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
        shell::files::FileTable files;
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

// The image the map is laid over: counts with some structure, a grey palette.
struct ImageLayer {
    static constexpr int kWidth = 1276, kHeight = 960;
    std::vector<std::uint8_t> rows = std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight);
    std::vector<std::uint8_t> cti = std::vector<std::uint8_t>(display::kCountTableSize);
    display::Palette palette{};
    ImageLayer() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                rows[static_cast<std::size_t>(y * kWidth + x)] =
                    static_cast<std::uint8_t>((x * 7 + y * 3) ^ (x * y));
        display::buildCountToIndex(0, 255, cti.data());
        for (int k = 0; k < 256; ++k)
            palette[static_cast<std::size_t>(k)] = display::rgb(k, k, k);
    }
    display::PaintLayer layer() const {
        display::PaintLayer l;
        l.rows = rows.data();
        l.width = kWidth;
        l.height = kHeight;
        l.rowBytes = kWidth;
        l.bytesPerPixel = 1;
        l.palette = &palette;
        l.countToIndex = cti.data();
        l.placement = display::wholeImage(kWidth, kHeight);
        return l;
    }
};

using Clock = std::chrono::steady_clock;

void run(benchmark::State& state, const Scene& sc, bool cached) {
    const MapView v = viewOf(sc);
    const MapStyle style = highLevel();
    const ImageLayer image;
    const display::PaintLayer layer = image.layer();
    display::Raster picture;
    picture.resize(sc.width, sc.height);
    display::StretchCache stretch[1];
    std::vector<std::uint32_t> raster(
        static_cast<std::size_t>(sc.width) * static_cast<std::size_t>(sc.height), 0x00203040);
    MapMaskCache cache;
    double mapping = 0, painting = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!cached) cache.discard();
        drawMapOnRaster(cache, maps(), v, style, sc.width, sc.height, raster.data(), sc.width);
        // The grid's lines on a surface of the view's size (its labels are the text engine's cost).
        MaskCanvas grid(sc.width, sc.height);
        drawGrid(grid, grid.bounds(), v, style);
        benchmark::DoNotOptimize(raster.data());
        benchmark::DoNotOptimize(grid.bits().data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        display::paintView(picture, layer, {}, stretch);
        benchmark::DoNotOptimize(picture.pixels.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        mapping += std::chrono::duration<double>(t1 - t0).count();
        painting += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["mask_builds"] = static_cast<double>(cache.builds);
    state.counters["x_image"] = painting > 0 ? mapping / painting : 0;
    state.counters["map_ms"] = mapping * 1e3 / static_cast<double>(state.iterations());
    state.counters["image_ms"] = painting * 1e3 / static_cast<double>(state.iterations());
}

// The view's own overlays over the painted picture, through a workbench holding the maps and an image
// whose frame is the scene's.
void viewRun(benchmark::State& state, const Scene& sc, bool cached) {
    bench::ensureApplication();
    workbench::Workbench wb;
    wb.maps.files = maps();
    wb.settings.orb.map = 1;
    wb.settings.orb.grid = 1;
    wb.settings.orb.intv = highLevel().intv;
    wb.settings.cst.mapDat = highLevel().mapDat;
    imagedata::ImageHeader h;
    h.transformed = 1;
    h.pixelsGrid = sc.width;
    h.linesGrid = sc.height;
    h.cutOut = {static_cast<float>(sc.north), static_cast<float>(sc.west),  static_cast<float>(sc.north),
                static_cast<float>(sc.east),  static_cast<float>(sc.south), static_cast<float>(sc.west),
                static_cast<float>(sc.south), static_cast<float>(sc.east)};
    imagedata::ImageFile image;
    image.block.resize(256);
    imagedata::serialiseHeader(h, image.block.data());

    const ImageLayer picture;
    const display::PaintLayer layer = picture.layer();
    display::Raster raster;
    raster.resize(sc.width, sc.height);
    display::StretchCache stretch[1];
    double overlaying = 0, painting = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        display::paintView(raster, layer, {}, stretch);
        benchmark::DoNotOptimize(raster.pixels.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        if (!cached) wb.maps.maskCache.discard();
        QImage frame(reinterpret_cast<uchar*>(raster.pixels.data()), sc.width, sc.height, sc.width * 4,
                     QImage::Format_RGB32);
        display::ui::drawViewOverlays(wb.displayStores(), image, frame);
        benchmark::DoNotOptimize(raster.pixels.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        painting += std::chrono::duration<double>(t1 - t0).count();
        overlaying += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["mask_builds"] = static_cast<double>(wb.maps.maskCache.builds);
    state.counters["x_image"] = painting > 0 ? overlaying / painting : 0;
    state.counters["map_ms"] = overlaying * 1e3 / static_cast<double>(state.iterations());
    state.counters["image_ms"] = painting * 1e3 / static_cast<double>(state.iterations());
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
void BM_ViewOverlayJapan(benchmark::State& s) {
    viewRun(s, kJapan, false);
}
void BM_ViewOverlayJapanCached(benchmark::State& s) {
    viewRun(s, kJapan, true);
}
void BM_ViewOverlayDemoRegion(benchmark::State& s) {
    viewRun(s, kDemo, false);
}
void BM_ViewOverlayDemoRegionCached(benchmark::State& s) {
    viewRun(s, kDemo, true);
}

BENCHMARK(BM_MapGridJapan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGridJapanCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGridDemoRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGridDemoRegionCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOverlayJapan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOverlayJapanCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOverlayDemoRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOverlayDemoRegionCached)->Unit(benchmark::kMillisecond);

} // namespace
