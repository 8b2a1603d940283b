// The sun zenith angle at the points where the visible correction samples a 2000 x 2000 image (every
// width/50 pixels, at least 10 apart, and the last pixel of each line) against the cosine of the
// latitude at the same points. Each line has its own time (a scan of 10 minutes), so the sun's
// ephemeris is computed once per line. Counters: "x_cos", our time over the cosine loop's;
// "points_per_s"; "grid_ms", the time for the whole grid's samples (target: well under 50).
#include "geo/ViewingGeometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace nephow::geo;
using Clock = std::chrono::steady_clock;

constexpr int kSize = 2000;

struct Point {
    double lat, lon;
};

// The modified Julian date of line y: a scan from 03:00 taking 10 minutes.
double lineMjd(double startMjd, int y) {
    return startMjd + (600.0 * y / kSize) / 86400.0;
}

// A grid over 60 N..10 S, 100 E..180 E, sampled along each line.
std::vector<Point> samplePoints() {
    const int step = std::max(kSize / 50, 10);
    std::vector<int> xs;
    for (int x = 0; x < kSize; x += step)
        xs.push_back(x);
    if (xs.back() != kSize - 1) xs.push_back(kSize - 1);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(kSize) * xs.size());
    for (int y = 0; y < kSize; ++y)
        for (int x : xs)
            points.push_back({60.0 - 70.0 * y / (kSize - 1), 100.0 + 80.0 * x / (kSize - 1)});
    return points;
}

double cosLoop(const std::vector<Point>& points, std::vector<double>& out) {
    const auto t0 = Clock::now();
    for (std::size_t k = 0; k < points.size(); ++k)
        out[k] = std::cos(points[k].lat * (3.14159 / 180));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_SunZenithGridSamples(benchmark::State& state) {
    const std::vector<Point> points = samplePoints();
    const std::size_t perLine = points.size() / kSize;
    std::vector<double> out(points.size());
    const double mjd = modifiedJulianDate({2026, 12, 12, 3, 0, 0, 0});
    double total = 0, reference = 0;
    for (auto _ : state) {
        reference += cosLoop(points, out);
        const auto t0 = Clock::now();
        for (int y = 0; y < kSize; ++y) {
            const SunEphemeris e = sunEphemeris(lineMjd(mjd, y));
            for (std::size_t k = y * perLine; k < (y + 1) * perLine; ++k)
                out[k] = std::acos(std::clamp(sunDirection(e, points[k].lat, points[k].lon).up, -1.0, 1.0));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(ours);
        total += ours;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
    state.counters["x_cos"] = total / reference;
    state.counters["points_per_s"] = n * static_cast<double>(points.size()) / total;
    state.counters["grid_ms"] = 1000 * total / n;
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_SunZenithGridSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

// The full geometry (satellite, sun and glint) per sample, everything evaluated at each point: what a
// caller pays that does not keep the line's ephemeris.
void BM_ViewingGeometryGridSamples(benchmark::State& state) {
    const std::vector<Point> points = samplePoints();
    std::vector<double> out(points.size());
    const SatellitePosition sat{0, 140, 35793, true};
    const UtcTime t{2026, 12, 12, 3, 0, 0, 0};
    double total = 0, reference = 0;
    for (auto _ : state) {
        reference += cosLoop(points, out);
        const auto t0 = Clock::now();
        for (std::size_t k = 0; k < points.size(); ++k)
            out[k] = viewingGeometry(sat, t, points[k].lat, points[k].lon, 0).glint;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const double ours = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(ours);
        total += ours;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
    state.counters["x_cos"] = total / reference;
    state.counters["points_per_s"] = n * static_cast<double>(points.size()) / total;
    state.counters["grid_ms"] = 1000 * total / n;
}
BENCHMARK(BM_ViewingGeometryGridSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
