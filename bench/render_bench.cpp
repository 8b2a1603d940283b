// The view paint against memcpy of its own output frame (1300 x 1300 x 4 bytes) in the same run, and
// the rebuild of a 2-byte palette with its 65536-entry index table after a slider move.
#include "display/Enhancement.h"
#include "display/Palette.h"
#include "display/ViewPaint.h"
#include "imagedata/ImageTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::display;

constexpr int kView = 1300;
constexpr int kImage = 2000;

struct Frame {
    int bpp;
    std::int64_t rowBytes;
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> cti = std::vector<std::uint8_t>(kCountTableSize);
    Palette palette{};

    explicit Frame(int bytesPerPixel) : bpp(bytesPerPixel), rowBytes(std::int64_t{kImage} * bytesPerPixel) {
        rows.resize(static_cast<std::size_t>(rowBytes * kImage));
        std::uint32_t s = 12345;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            s = s * 1103515245u + 12345u;
            rows[i] = static_cast<std::uint8_t>(s >> 16);
        }
        buildCountToIndex(0, 65534, cti.data());
        for (int k = 0; k < 256; ++k)
            palette[static_cast<std::size_t>(k)] = rgb(k, k, 255 - k);
    }
    PaintLayer layer() const {
        PaintLayer l;
        l.rows = rows.data();
        l.width = kImage;
        l.height = kImage;
        l.rowBytes = rowBytes;
        l.bytesPerPixel = bpp;
        l.palette = &palette;
        l.countToIndex = cti.data();
        l.placement = wholeImage(kImage, kImage);
        return l;
    }
};

using Clock = std::chrono::steady_clock;

// Each iteration also copies the finished frame once, so that both see the same state of the machine;
// "x_memcpy" is the paint time as a multiple of that copy (targets: 3 for 1-byte, 4 for 2-byte images).
void paintBench(benchmark::State& state, int bpp) {
    const Frame f(bpp);
    Raster r;
    r.resize(kView, kView);
    std::vector<std::uint32_t> copy(r.pixels.size());
    StretchCache cache[1];
    const PaintLayer l = f.layer();
    double painting = 0, copying = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        paintView(r, l, {}, cache);
        benchmark::DoNotOptimize(r.pixels.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), r.pixels.data(), r.pixels.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        painting += std::chrono::duration<double>(t1 - t0).count();
        copying += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(state.iterations() * kView * kView * 4);
    state.counters["x_memcpy"] = copying > 0 ? painting / copying : 0;
}

void BM_Paint1Byte(benchmark::State& state) {
    paintBench(state, 1);
}
void BM_Paint2Byte(benchmark::State& state) {
    paintBench(state, 2);
}

// The reference: copying the finished frame once.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<std::uint32_t> a(static_cast<std::size_t>(kView) * kView, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kView * kView * 4);
}

// A slider move on a 2-byte slot: new range, new palette (the index table rebuilt too, as after a
// change of levels).
void BM_Rebuild2BytePalette(benchmark::State& state) {
    imagedata::ImageTypes types;
    Enhancement en;
    const CountScale scale = linearScale(0, 65534, 150.0, 0.003, true);
    int step = 0;
    for (auto _ : state) {
        SlotEnhancement& e = en.slot(imagedata::kIR);
        e.builtLevel2 = -1; // force the index table as well
        applySliders(en, types, imagedata::kIR, scale, {step % 100 - 50, 20});
        benchmark::DoNotOptimize(buildPalette(en, types, imagedata::kIR, scale, true, false, imagedata::kIR));
        ++step;
    }
}

} // namespace

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint1Byte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint2Byte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rebuild2BytePalette)->Unit(benchmark::kMicrosecond);
