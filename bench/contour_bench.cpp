// Isolines of a 1000 x 1000 field at 20 levels, written as GeoJSON: the `nephow-cli contour --grid`
// process against the `gdal_contour` process on the same ESRI ASCII grid, timed in the same run (best of
// three each). Counter "x_gdal": our time over gdal_contour's (target: at most 1). BM_ContourEngine times
// the engine alone in this process (no reading, no writing).
#include "analysis/Contour.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef NEPHOW_CLI
// Without a path from the build, the shell looks the command up on PATH, so the benchmark times
// whichever nephow-cli it finds first.
#define NEPHOW_CLI "nephow-cli"
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 1000;
// The levels run 0.25, 5.25, …, 95.25: kUpper = 0.25 + 19 × 5 = 95.25 closes the same twenty
// levels that levelsList spells out for gdal_contour.
constexpr double kLower = 0.25, kInterval = 5, kUpper = kLower + 19 * kInterval; // 20 levels

// The three waves keep z between 0 and 100 (50 ± 30 ± 15 ± 5), so every level crosses the field.
std::vector<float> field() {
    std::vector<float> v(static_cast<std::size_t>(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double x = c / 100.0, y = r / 100.0;
            const double z = 50 + 30 * std::sin(x * 1.3) * std::cos(y * 0.9) +
                             15 * std::sin(x * 3.1 + y * 2.3) + 5 * std::cos(x * 7.7 - y * 5.1);
            // On a 1/1024 raster, the same numbers in single and double precision.
            v[static_cast<std::size_t>(r) * kSide + c] = static_cast<float>(std::round(z * 1024) / 1024);
        }
    return v;
}

struct Files {
    std::string dir, grid;
    bool ok = false;
};

// The grid is written once, on the first call, and shared by both processes for all their runs; ok
// is false if any write to the stream failed.
const Files& files() {
    static const Files f = [] {
        Files x;
        x.dir = (std::filesystem::temp_directory_path() / "nephow-contour-bench").string();
        std::filesystem::create_directories(x.dir);
        x.grid = x.dir + "/field.asc";
        std::ofstream out(x.grid);
        out << "ncols " << kSide << "\nnrows " << kSide << "\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
        const std::vector<float> v = field();
        char buf[32];
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                // The first value of a row has no leading space, so each line is kSide values
                // separated by single spaces.
                std::snprintf(buf, sizeof buf, c ? " %.10g" : "%.10g",
                              v[static_cast<std::size_t>(r) * kSide + c]);
                out << buf;
            }
            out << '\n';
        }
        x.ok = static_cast<bool>(out);
        return x;
    }();
    return f;
}

// Process start-up and file writing are counted; a non-zero exit status returns -1, which best and
// the benchmark treat as a failed run.
double timeCommand(const std::string& command) {
    const auto t0 = Clock::now();
    const int rc = std::system(command.c_str());
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return rc == 0 ? s : -1;
}

// gdal_contour is given the twenty levels one by one, while nephow-cli gets the range as
// lower:upper:interval; both name the same values.
std::string levelsList() {
    std::string s;
    char buf[32];
    for (int k = 0; k < 20; ++k) {
        std::snprintf(buf, sizeof buf, " %.10g", kLower + k * kInterval);
        s += buf;
    }
    return s;
}

// A single failed run of the three makes the result -1, so a failure is never hidden behind a
// faster success.
double best(const std::string& command) {
    double b = -1;
    for (int k = 0; k < 3; ++k) {
        const double s = timeCommand(command);
        if (s < 0) return -1;
        if (b < 0 || s < b) b = s;
    }
    return b;
}

void BM_CliAgainstGdalContour(benchmark::State& state) {
    const Files& f = files();
    if (!f.ok) {
        state.SkipWithError("cannot write the grid");
        return;
    }
    char levels[64];
    std::snprintf(levels, sizeof levels, "%.10g:%.10g:%.10g", kLower, kUpper, kInterval);
    const std::string ours = std::string(NEPHOW_CLI) + " contour --grid '" + f.grid + "' --levels " + levels +
                             " --geojson '" + f.dir + "/ours.json'";
    // The old output is deleted inside the timed command, so the rm counts toward gdal_contour's
    // time.
    const std::string gdal = "rm -f '" + f.dir + "/gdal.json' && gdal_contour -q -a level -f GeoJSON -fl" +
                             levelsList() + " '" + f.grid + "' '" + f.dir + "/gdal.json'";
    double oursBest = -1, gdalBest = -1;
    // Iterations(1) runs this body once, which gives three timed runs of each command.
    for (auto _ : state) {
        oursBest = best(ours);
        gdalBest = best(gdal);
        if (oursBest < 0 || gdalBest < 0) {
            state.SkipWithError("a contour process failed (is gdal-bin installed and nephow-cli built?)");
            return;
        }
    }
    state.counters["ours_s"] = oursBest;
    state.counters["gdal_s"] = gdalBest;
    // For example, 0.8 s against 1.0 s gives 0.8, which meets the target of at most 1.
    state.counters["x_gdal"] = oursBest / gdalBest;
}
BENCHMARK(BM_CliAgainstGdalContour)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContourEngine(benchmark::State& state) {
    const std::vector<float> v = field();
    const nephow::analysis::ContourGrid grid{kSide, kSide, v};
    nephow::analysis::ContourStyle style;
    style.lower = kLower;
    style.upper = kUpper;
    style.interval = kInterval;
    // Every fifth level, 25 apart, is marked bold.
    style.boldInterval = 5 * kInterval;
    std::size_t points = 0;
    for (auto _ : state) {
        nephow::analysis::ContourResult r;
        nephow::analysis::contour(grid, style, nephow::analysis::placeOnGrid(), r);
        // The count is reset on each iteration, so the counter reports the points of one run and
        // not a sum.
        points = 0;
        for (const auto& l : r.lines)
            points += l.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ContourEngine)->Unit(benchmark::kMillisecond);

} // namespace
