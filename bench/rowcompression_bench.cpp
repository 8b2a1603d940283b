// In-memory row compression of a 2000 x 2000 frame, 1-byte and 2-byte pixels.
//
// The frame is made here: blank space beyond the earth's limb, flat clear-sky sea, land warmer than the
// sea behind a wavy coastline, a smooth cloud field with a frontal band, and sensor noise on a third of
// the earth's pixels. Counters: "MB/s" of input (compression) or output (expansion); "ratio" compressed size
// over rows; "over_zlib1" our speed over zlib level 1 (compress2) on the same rows, timed in the same run;
// "over_memcpy" expansion time over memcpy of the expanded rows.
#include "imagedata/RowCompression.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using nephow::imagedata::RowCompression;
using Clock = std::chrono::steady_clock;
// Side of the square frame in pixels, so a frame holds 4 000 000 bytes with 1-byte pixels and 8
// 000 000 with 2-byte pixels.
constexpr int kSide = 2000;

// One generated frame per pixel width, with its reference timings; frame() fills it on first use
// and every benchmark of that width then reads the same rows and the same reference seconds.
struct Frame {
    std::vector<std::uint8_t> rows;
    // Numerator of "over_zlib1" in BM_Compress; stays 0 until frame() has built this slot.
    double zlibSeconds = 0;   // one compress2 level 1 of the rows, best of three
    double memcpySeconds = 0; // one memcpy of the rows, best of ten
};

// Rows are row-major with the low byte first for 2-byte pixels; the fixed seed gives every run the
// same bytes. The top-right pixel (fx ≈ 1, fy = 0) has limb = hypot(0.85, -0.95) ≈ 1.27 and stays
// space, while the bottom-left one has limb ≈ 0.16 and is earth.
std::vector<std::uint8_t> makeRows(int bytesPerPixel) {
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> noise(-1, 1);
    // Count 255 becomes 1020 and flat sea 80 becomes 320.
    const int scale = bytesPerPixel == 1 ? 1 : 4; // 2-byte frames carry 10-bit counts
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(kSide) * kSide * static_cast<std::size_t>(bytesPerPixel));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double fx = x / static_cast<double>(kSide);
            const double fy = y / static_cast<double>(kSide);
            // Pixels outside the limb keep 0, giving long runs of equal bytes.
            int count = 0; // space
            const double limb = std::hypot(fx - 0.15, fy - 0.95);
            if (limb < 1.05) {
                const double coast = 0.55 + 0.06 * std::sin(fy * 23) + 0.03 * std::sin(fy * 71 + 1);
                const bool land = fx < coast;
                const int surface = land ? 95 + static_cast<int>(10 * fy) : 80; // sea is flat
                const double cloud = 70 * std::sin(fx * 9 + fy * 4) * std::cos(fy * 7 - fx * 3) +
                                     120 * std::exp(-std::pow((fy - 0.4 - 0.3 * fx) / 0.05, 2)) - 20;
                // Cloud only adds where it is positive, so a clear sea pixel is exactly 80.
                count = cloud > 0 ? surface + static_cast<int>(cloud) : surface;
                // Only cloudy or land pixels get noise, about one in three of them, which leaves
                // clear sea flat.
                if ((cloud > 0 || land) && rng() % 3 == 0) count += noise(rng);
                // Clamping from 1 keeps every earth pixel apart from space's 0, even after noise.
                count = std::clamp(count, 1, 255);
            }
            // In 2-byte frames a second ±1 is added to every earth pixel except count 1 and flat
            // sea (80), so count 100 becomes 399, 400 or 401. Because count 1 is excluded, v is
            // never below 7 and never above 1021.
            const int v = count * scale + (bytesPerPixel == 2 && count > 1 && count != 80 ? noise(rng) : 0);
            // Low byte, then the high byte only for 2-byte pixels.
            rows.push_back(static_cast<std::uint8_t>(v & 0xFF));
            if (bytesPerPixel == 2) rows.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    return rows;
}

// Runs f runs times and returns the fastest wall time; with runs at 0 it returns the starting 1e9.
template <class F> double bestSeconds(int runs, F&& f) {
    double best = 1e9;
    for (int k = 0; k < runs; ++k) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

// Slots are indexed by bytesPerPixel - 1, so only 1 and 2 are valid. An empty rows vector marks a
// slot that is not built yet. The first call also times the zlib and memcpy references on those
// rows.
Frame& frame(int bytesPerPixel) {
    static Frame frames[2];
    Frame& f = frames[bytesPerPixel - 1];
    if (f.rows.empty()) {
        f.rows = makeRows(bytesPerPixel);
        // compressBound sizes the buffer so compress2 cannot run out of room.
        std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(f.rows.size())));
        f.zlibSeconds = bestSeconds(3, [&] {
            // Reset on each run, because compress2 overwrites n with the compressed length.
            uLongf n = static_cast<uLongf>(out.size());
            compress2(out.data(), &n, f.rows.data(), static_cast<uLong>(f.rows.size()), 1);
            benchmark::DoNotOptimize(n);
        });
        std::vector<std::uint8_t> copy(f.rows.size());
        f.memcpySeconds = bestSeconds(10, [&] {
            std::memcpy(copy.data(), f.rows.data(), f.rows.size());
            benchmark::ClobberMemory();
        });
    }
    return f;
}

// "MB/s" uses decimal megabytes: 4 000 000 bytes in 0.01 s gives 400.
void setRate(benchmark::State& state, std::size_t bytes, double seconds) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["MB/s"] = static_cast<double>(bytes) / seconds / 1e6;
}

void BM_Compress(benchmark::State& state) {
    const int bpp = static_cast<int>(state.range(0));
    // range(1) 0 selects LZSS; any other value selects run-length.
    const auto method = state.range(1) == 0 ? RowCompression::Lzss : RowCompression::RunLength;
    const Frame& f = frame(bpp);
    std::size_t size = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        const auto stream = nephow::imagedata::compressRows(f.rows.data(), f.rows.size(), bpp, method);
        // A null stream counts as the rows kept uncompressed, so "ratio" reads 1.0. Only the last
        // iteration's size is reported.
        size = stream ? stream->size() : f.rows.size();
        benchmark::DoNotOptimize(stream);
    }
    // Seconds per iteration come from the whole loop's wall time, loop overhead included.
    const double seconds =
        std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    setRate(state, f.rows.size(), seconds);
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(f.rows.size());
    // Above 1 means faster than zlib level 1 on the same rows.
    state.counters["over_zlib1"] = f.zlibSeconds / seconds;
    state.SetLabel(method == RowCompression::Lzss ? "lzss" : "rle");
}

void BM_CompressZlib1(benchmark::State& state) {
    const Frame& f = frame(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(f.rows.size())));
    uLongf n = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        // compress2 shrinks n to the output length, so it is restored before each call.
        n = static_cast<uLongf>(out.size());
        compress2(out.data(), &n, f.rows.data(), static_cast<uLong>(f.rows.size()), 1);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    setRate(state, f.rows.size(), seconds);
    // Uses the last iteration's compressed length.
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(f.rows.size());
    state.SetLabel("zlib-1");
}

void BM_Expand(benchmark::State& state) {
    const int bpp = static_cast<int>(state.range(0));
    const auto method = state.range(1) == 0 ? RowCompression::Lzss : RowCompression::RunLength;
    const Frame& f = frame(bpp);
    // Compressed once, outside the loop, so only expansion is timed.
    const auto stream = nephow::imagedata::compressRows(f.rows.data(), f.rows.size(), bpp, method);
    if (!stream) {
        state.SkipWithError("rows not kept compressed");
        return;
    }
    std::vector<std::uint8_t> out(f.rows.size());
    const auto t0 = Clock::now();
    for (auto _ : state) {
        const bool ok = nephow::imagedata::expandRows(stream->data(), stream->size(), out.data(), out.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    // Checked after timing so the comparison stays out of the rate; out holds the last expansion.
    if (out != f.rows) state.SkipWithError("expansion differs from the rows");
    setRate(state, f.rows.size(), seconds);
    // A slowdown factor: 2 means expansion takes twice as long as copying the expanded rows.
    state.counters["over_memcpy"] = seconds / f.memcpySeconds;
    state.SetLabel(method == RowCompression::Lzss ? "lzss" : "rle");
}

void BM_ExpandMemcpy(benchmark::State& state) {
    const Frame& f = frame(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out(f.rows.size());
    const auto t0 = Clock::now();
    for (auto _ : state) {
        std::memcpy(out.data(), f.rows.data(), f.rows.size());
        benchmark::ClobberMemory();
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    setRate(state, f.rows.size(), seconds);
    state.SetLabel("memcpy");
}

// Arguments: bytes per pixel, method (0 LZSS, 1 run-length).
BENCHMARK(BM_Compress)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
// Only arguments 1 and 2 are valid, because frame() has two slots.
BENCHMARK(BM_CompressZlib1)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Expand)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandMemcpy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
