// The time series at one point over 240 registered frames with compressed rows, against painting one
// 1920 x 1080 frame of the same images in the same run: with its rows expanded first (as the view paints
// a compressed frame) and with rows already expanded. Counters: "x_paint" and "x_paint_only" are the
// series time as a multiple of each (target 5 for the first). The rows carry the resume points their
// compression at registration leaves. "Cold" starts each series without any index of the measurement
// state; "Warm" keeps the index between series, as the measurement state does while the result window is
// redrawn, at a point different from the one it was made for. "Unindexed" takes the points away (rows
// compressed without them), so that the measurement state walks each frame from its start and leaves
// its own points.
#include "analysis/Graphs.h"
#include "display/Animation.h"
#include "display/Palette.h"
#include "display/ViewPaint.h"
#include "imagedata/ImageData.h"
#include "imagedata/RowCompression.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace nephow;

constexpr int kFrames = 240;
constexpr int kSide = 1200; // 0.05 degrees over 60 x 60 degrees
constexpr int kFields = 4;  // distinct pictures, cycled through the frames

// Satellite-like counts: smooth cloud bands with some noise and flat patches.
std::vector<std::uint8_t> field(int seed) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(kSide) * kSide);
    std::uint32_t s = 12345u + static_cast<std::uint32_t>(seed) * 7919u;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            s = s * 1103515245u + 12345u;
            const double v = 120 + 60 * std::sin((x + 37 * seed) / 90.0) * std::cos((y - 11 * seed) / 70.0) +
                             40 * std::sin((x + y) / 200.0);
            int k = static_cast<int>(v) + static_cast<int>((s >> 16) % 5) - 2;
            if (v > 190) k = 230; // flat cold tops
            rows[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::clamp(k, 0, 254));
        }
    return rows;
}

struct Packed {
    std::vector<std::uint8_t> stream;
    imagedata::RowResumePoints resume;
};

std::unique_ptr<imagedata::ImageFile> makeImage(const Packed& packed, int frame) {
    const std::vector<std::uint8_t>& stream = packed.stream;
    imagedata::ImageHeader h;
    h.transformed = 1;
    h.pixelsRaw = h.linesRaw = 9999;
    h.pixelResolution = h.lineResolution = 0.05f;
    h.pixelsGrid = h.linesGrid = kSide;
    h.recordsPerLine = 5;
    h.bytesPerPixel = 1;
    h.cutOut = {60, 100, 60, 160, 0, 100, 0, 160};
    h.calibrationCount = 255;
    h.level1 = 0;
    h.level2 = 254;
    const std::int64_t minutes = std::int64_t{frame} * 10;
    h.start = {20,
               26,
               12,
               1 + static_cast<int>(minutes / 1440),
               static_cast<int>(minutes / 60 % 24),
               static_cast<int>(minutes % 60),
               0};
    h.end = h.start;
    h.version = {'1', '.', '1', 0, 0, 0, 0, 0};
    const std::int64_t lc = imagedata::calibrationSize(h.calibrationCount);
    auto image = std::make_unique<imagedata::ImageFile>();
    image->block.resize(static_cast<std::size_t>(256 + lc) + stream.size());
    std::memset(image->data(), 0, static_cast<std::size_t>(256 + lc));
    imagedata::serialiseHeader(h, image->data());
    imagedata::storeInt(image->data(), imagedata::kIR);
    imagedata::storeInt(image->data() + 256, static_cast<std::int32_t>(lc));
    for (int k = 0; k < 255; ++k)
        imagedata::storeFloat(image->data() + 256 + 4 + 4 * k, 180.0f + 0.5f * static_cast<float>(k));
    std::memcpy(image->data() + 256 + lc, stream.data(), stream.size());
    image->rowResume = packed.resume;
    image->setFlags(imagedata::kFlagCompressed | imagedata::kFlagVersion11);
    imagedata::storeInt(image->data() + imagedata::kOffBlockSize,
                        static_cast<std::int32_t>(image->block.size()));
    return image;
}

struct Workload {
    imagedata::ImageData images;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    std::unique_ptr<display::Animation> anim;
    std::size_t rawBytes = 0, packedBytes = 0;

    Workload() {
        std::vector<Packed> streams;
        for (int f = 0; f < kFields; ++f) {
            const std::vector<std::uint8_t> rows = field(f);
            Packed p;
            auto packed = imagedata::compressRows(rows.data(), rows.size(), 1,
                                                  imagedata::RowCompression::Lzss, &p.resume);
            if (!packed) std::abort(); // the field is built to compress
            rawBytes += rows.size();
            packedBytes += packed->size();
            p.stream = std::move(*packed);
            streams.push_back(std::move(p));
        }
        for (int i = 0; i < kFrames; ++i)
            images.store.append(makeImage(streams[static_cast<std::size_t>(i % kFields)], i));
        anim = std::make_unique<display::Animation>(images, settings);
        anim->imagesChanged(ui);
        anim->showType(imagedata::kIR, false, ui);
    }
};

Workload& workload() {
    static Workload w;
    return w;
}

using Clock = std::chrono::steady_clock;

// One iteration: the series at a point `northFraction` of the way down from the image's top, then one
// paint with its expansion, then one paint of rows already expanded.
void seriesAgainstPaint(benchmark::State& state, double lineFraction, bool warm, bool points = true) {
    Workload& w = workload();
    std::vector<imagedata::RowResumePoints> taken;
    if (!points)
        for (int i = 0; i < w.images.store.count(); ++i)
            taken.push_back(std::move(w.images.store.at(i).rowResume));
    display::Raster r;
    r.resize(1920, 1080);
    display::Palette palette{};
    for (int k = 0; k < 256; ++k)
        palette[static_cast<std::size_t>(k)] = display::rgb(k, k, 255 - k);
    display::StretchCache cache[1];
    const double lat = 60 - 60 * lineFraction;
    const geo::GeoE4XY at{geo::toGeoE4(131.3), geo::toGeoE4(lat)};
    double series = 0, paint = 0, paintOnly = 0;
    int frame = 0;
    analysis::RowIndexCache rows;
    if (warm) {
        // Resume points left by a series at the northern edge.
        analysis::PointSampler first(w.images, &rows);
        analysis::sampleTimeSeries(first, w.images.store, *w.anim, {geo::toGeoE4(100.2), geo::toGeoE4(59.9)});
    }
    for (auto _ : state) {
        if (!warm) rows.clear();
        const auto t0 = Clock::now();
        analysis::PointSampler sampler(w.images, &rows);
        const analysis::TimeSeries ts = analysis::sampleTimeSeries(sampler, w.images.store, *w.anim, at);
        benchmark::DoNotOptimize(ts.frames.data());
        if (ts.frames.size() != kFrames || ts.frames[7].value == analysis::kNoValue)
            state.SkipWithError("series");
        const auto t1 = Clock::now();
        const imagedata::ImageFile& image = w.images.store.at(frame++ % kFrames);
        int slot = -1;
        const std::uint8_t* rows = w.images.pixels.imagePixels(image, slot);
        display::PaintLayer l;
        l.rows = rows;
        l.width = l.height = kSide;
        l.rowBytes = image.rowBytes();
        l.palette = &palette;
        l.placement = display::wholeImage(kSide, kSide);
        display::paintView(r, l, {}, cache);
        benchmark::DoNotOptimize(r.pixels.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        display::paintView(r, l, {}, cache);
        benchmark::DoNotOptimize(r.pixels.data());
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        w.images.pixels.release(slot);
        series += std::chrono::duration<double>(t1 - t0).count();
        paint += std::chrono::duration<double>(t2 - t1).count();
        paintOnly += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["series_ms"] = 1000 * series / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = 1000 * paint / static_cast<double>(state.iterations());
    state.counters["paint_only_ms"] = 1000 * paintOnly / static_cast<double>(state.iterations());
    state.counters["x_paint"] = paint > 0 ? series / paint : 0;
    state.counters["x_paint_only"] = paintOnly > 0 ? series / paintOnly : 0;
    state.counters["packed_pct"] =
        100.0 * static_cast<double>(w.packedBytes) / static_cast<double>(w.rawBytes);
    // What the resume points take, against the 240 frames' 345.6 MB of expanded rows.
    state.counters["index_MB"] = static_cast<double>(rows.memoryBytes()) / 1e6;
    for (std::size_t i = 0; i < taken.size(); ++i)
        w.images.store.at(static_cast<int>(i)).rowResume = std::move(taken[i]);
}

// Rows are stored from the south, so a cold series costs most at the northern edge.
void BM_ColdSeriesSouthVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.9, false);
}
void BM_ColdSeriesMiddleVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.5, false);
}
void BM_ColdSeriesNorthVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.05, false);
}
void BM_WarmSeriesMiddleVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.5, true);
}
void BM_WarmSeriesNorthVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.05, true);
}

} // namespace

void BM_UnindexedColdSeriesNorthVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.05, false, false);
}
void BM_UnindexedWarmSeriesNorthVsPaint(benchmark::State& state) {
    seriesAgainstPaint(state, 0.05, true, false);
}

BENCHMARK(BM_ColdSeriesSouthVsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdSeriesMiddleVsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdSeriesNorthVsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmSeriesMiddleVsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmSeriesNorthVsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindexedColdSeriesNorthVsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindexedWarmSeriesNorthVsPaint)->Unit(benchmark::kMillisecond);
