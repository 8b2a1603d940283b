// A coastline of 200 000 GeoE4 points placed on a zoomed view across 180° against a plain loop that only
// scales the same points linearly. Counter "x_linear": the placement's time over the plain loop (target:
// at most 3).
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::geo;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPoints = 200'000;

imagedata::ImageHeader header() {
    imagedata::ImageHeader h;
    h.transformed = 1;
    h.pixelsGrid = 3001;
    h.linesGrid = 2001;
    h.cutOut = {70, 100, 70, -140, -10, 100, -10, -140};
    return h;
}

// A wandering coast from 110°E eastward across 180° to 150°W.
std::vector<GeoE4XY> coastline() {
    std::vector<GeoE4XY> points(kPoints);
    for (std::size_t k = 0; k < kPoints; ++k) {
        const double t = static_cast<double>(k) / kPoints;
        double lon = 110 + 100 * t + 2 * std::sin(t * 900);
        if (lon > 180) lon -= 360;
        const double lat = 30 + 25 * std::sin(t * 37) + 3 * std::cos(t * 1100);
        points[k] = {toGeoE4(lon), toGeoE4(lat)};
    }
    return points;
}

double plainScale(const std::vector<GeoE4XY>& points, std::vector<IntXY>& out) {
    const auto t0 = Clock::now();
    const double sx = 1e-4 * 3.1, ox = -310.0, sy = -1e-4 * 4.7, oy = 330.0;
    for (std::size_t k = 0; k < points.size(); ++k)
        out[k] = {static_cast<int>(points[k].x * sx + ox), static_cast<int>(points[k].y * sy + oy)};
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_PlainScale(benchmark::State& state) {
    const std::vector<GeoE4XY> points = coastline();
    std::vector<IntXY> out(points.size());
    for (auto _ : state)
        plainScale(points, out);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}
BENCHMARK(BM_PlainScale)->Unit(benchmark::kMillisecond);

void BM_CoastlineToZoomedDisplay(benchmark::State& state) {
    const std::vector<GeoE4XY> points = coastline();
    std::vector<IntXY> out(points.size());
    const ImageFrame frame = imagedata::frameOf(header());
    DisplayView v;
    v.width = 1280;
    v.height = 960;
    v.zoom = true;
    v.x0 = 300;
    v.y0 = 200;
    v.x1 = 1100;
    v.y1 = 800;
    // Each iteration also times the plain loop, so that both see the same state of the machine.
    double total = 0, plain = 0;
    for (auto _ : state) {
        plain += plainScale(points, out);
        const auto t0 = Clock::now();
        geoE4ToDisplay(displayFrame(frame, v), points.data(), points.size(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(ours);
        total += ours;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
    state.counters["x_linear"] = total / plain;
}
BENCHMARK(BM_CoastlineToZoomedDisplay)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
