// The sun-zenith normalisation of a 2000 x 2000 2-byte visible image with 1 and with 2 workers, each
// iteration timing both on fresh copies of the same rows. Counter "x_speedup": the 1-worker time over the
// 2-worker time (target: at least 1.7 on an otherwise idle 2-core machine).
#include "imagedata/ImageFile.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/VisibleCorrection.h"
#include "platform/BatchUserInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 2000;
constexpr int kHeight = 2000;
constexpr int kLevel2 = 1023;

// An ImageFile block made here: 60 N 90 E to 0 N 170 E at 03:00 UTC in December, so that most of it is in
// daylight, albedo 0.001 per count.
imagedata::ImageFile makeImage() {
    const std::int64_t lc = ((kLevel2 + 1) * 4 + 263) & ~std::int64_t{255};
    const std::int64_t rowBytes = kWidth * 2;
    imagedata::ImageFile f;
    f.block.assign(static_cast<std::size_t>(256 + lc + rowBytes * kHeight), 0);
    std::uint8_t* b = f.data();
    imagedata::storeInt(b, imagedata::kVS);
    std::memcpy(b + 4, "MTS-VIS", 7);
    std::memcpy(b + 12, "KESTR1", 6);
    const std::int32_t start[7] = {20, 26, 12, 12, 3, 0, 0}, end[7] = {20, 26, 12, 12, 3, 10, 0};
    for (int i = 0; i < 7; ++i) {
        imagedata::storeInt(b + 24 + 4 * i, start[i]);
        imagedata::storeInt(b + 56 + 4 * i, end[i]);
    }
    imagedata::storeInt(b + 88, 1);
    imagedata::storeInt(b + 108, kWidth);
    imagedata::storeInt(b + 112, kHeight);
    imagedata::storeInt(b + 116, 16);
    imagedata::storeInt(b + 120, 2);
    const float cut[8] = {60, 90, 60, 170, 0, 90, 0, 170};
    for (int i = 0; i < 8; ++i)
        imagedata::storeFloat(b + 124 + 4 * i, cut[i]);
    imagedata::storeInt(b + 156, kLevel2 + 1);
    imagedata::storeInt(b + 164, kLevel2);
    imagedata::storeInt(b + 256, static_cast<std::int32_t>(lc));
    for (int k = 0; k <= kLevel2; ++k)
        imagedata::storeFloat(b + 256 + 4 * (k + 1), 0.001f * static_cast<float>(k));
    std::uint8_t* rows = b + 256 + lc;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto c = static_cast<std::uint16_t>(200 + 150 * std::sin(x / 97.0) * std::cos(y / 131.0));
            rows[y * rowBytes + 2 * x] = static_cast<std::uint8_t>(c);
            rows[y * rowBytes + 2 * x + 1] = static_cast<std::uint8_t>(c >> 8);
        }
    return f;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Wall-clock seconds of one normalisation; `cpu` receives the processor seconds all threads used.
double timeCorrection(const imagedata::ImageFile& source, const imagedata::ImageTypes& types, int workers,
                      benchmark::State& state, double& cpu) {
    imagedata::ImageFile image = source;
    platform::BatchUserInterface ui;
    const geo::SatellitePosition satellite;
    const double cpu0 = processCpuSeconds();
    const auto t0 = Clock::now();
    if (imagedata::correctVisible(image, types, satellite, workers, ui) !=
        imagedata::VisibleResult::Corrected)
        state.SkipWithError("not corrected");
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu = processCpuSeconds() - cpu0;
    benchmark::DoNotOptimize(image.block.data());
    return seconds;
}

void BM_VisibleCorrection(benchmark::State& state) {
    const imagedata::ImageFile source = makeImage();
    const imagedata::ImageTypes types;
    double one = 0, two = 0, cpuTwo = 0;
    for (auto _ : state) {
        double cpu = 0;
        one += timeCorrection(source, types, 1, state, cpu);
        const double t = timeCorrection(source, types, 2, state, cpu);
        two += t;
        cpuTwo += cpu;
        state.SetIterationTime(t);
    }
    state.counters["ms_1_worker"] = 1000 * one / static_cast<double>(state.iterations());
    state.counters["ms_2_workers"] = 1000 * two / static_cast<double>(state.iterations());
    state.counters["x_speedup"] = one / two;
    // Processors kept busy by the 2 workers (2 on an idle 2-core machine): tells a loaded machine from
    // work that does not spread.
    state.counters["cpus_2_workers"] = cpuTwo / two;
}
BENCHMARK(BM_VisibleCorrection)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
