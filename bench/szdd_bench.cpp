// SZDD expansion against memcpy of the same bytes and the msexpand process on the same file.
//
// The data is 64 MB of satellite-like pixels (smooth fields, flat cloud tops, a little noise) compressed
// once by Debian's mscompress. Counters: "x_memcpy" is our time over memcpy's (lower is better),
// "msexpand_over_ours" is msexpand's whole-process time over ours (above 1: we are faster).
#include "shell/codec/Lzss.h"
#include "shell/codec/Szdd.h"
#include "shell/files/FileTable.h"
#include "shell/files/WholeFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// 64 MiB (67 108 864 bytes), shared by the original, every output buffer and the byte counters.
constexpr std::size_t kSize = 64u << 20;

// Built once by fixture(). ok turns true only when msexpand's output matched the original, and the
// benchmarks that need the tools skip while it is false.
struct Fixture {
    std::string dir;
    std::string szddPath;
    std::vector<std::uint8_t> original;
    std::vector<std::uint8_t> stream; // compressed stream after the header
    // Best of five copies; left at 0 if the fixture returned early.
    double memcpySeconds = 0;
    double msexpandSeconds = 0;
    bool ok = false;
};

// The buffer is treated as rows 2048 bytes wide, so byte i sits at column i % 2048 and row i /
// 2048. Byte 0 gives v = 120 + 0 + 30 = 150.
std::vector<std::uint8_t> satelliteLikeBytes(std::size_t size) {
    std::vector<std::uint8_t> b(size);
    std::mt19937 rng(42);
    constexpr std::size_t kWidth = 2048;
    for (std::size_t i = 0; i < size; ++i) {
        const double x = static_cast<double>(i % kWidth);
        const double y = static_cast<double>(i / kWidth);
        double v = 120 + 50 * std::sin(x / 211 + y / 157) + 30 * std::cos(x / 83 - y / 301);
        // Clipping creates long stretches of the value 185.
        if (v > 185) v = 185; // flat tops of cold cloud
        int c = static_cast<int>(v);
        // About one byte in six moves by -1, 0 or +1.
        if (rng() % 6 == 0) c += static_cast<int>(rng() % 3) - 1;
        // Before noise v lies between 40 and 185, so the clamp only bounds the result to a byte.
        b[i] = static_cast<std::uint8_t>(std::clamp(c, 0, 255));
    }
    return b;
}

// A file that cannot be opened yields an empty vector.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The measured wall time includes process start-up. A nonzero exit status returns -1, which
// callers treat as failure.
double secondsOf(const std::string& command) {
    const auto t0 = Clock::now();
    const int rc = std::system(command.c_str());
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return rc == 0 ? s : -1;
}

Fixture& fixture() {
    // Initialised once on first call. Each early return leaves ok false and later fields at their
    // defaults.
    static Fixture f = [] {
        Fixture x;
        x.dir = (std::filesystem::temp_directory_path() / "nephow-szdd-bench").string();
        std::filesystem::create_directories(x.dir);
        x.original = satelliteLikeBytes(kSize);
        const std::string plain = x.dir + "/IMAGE.DAT";
        {
            std::ofstream out(plain, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(x.original.data()), static_cast<std::streamsize>(kSize));
        }
        // mscompress writes to the path plus "_", so an old output is removed before it runs.
        std::filesystem::remove(plain + "_");
        // On failure szddPath stays empty and ok stays false.
        if (std::system(("/usr/bin/mscompress '" + plain + "' >/dev/null 2>&1").c_str()) != 0) return x;
        x.szddPath = plain + "_";
        const auto file = readFile(x.szddPath);
        // A file no longer than the header holds no stream.
        if (file.size() <= nephow::shell::codec::kSzddHeaderSize) return x;
        // Only the bytes after the header are kept, which is what lzssExpand takes.
        x.stream.assign(file.begin() + nephow::shell::codec::kSzddHeaderSize, file.end());
        std::fprintf(stderr, "fixture: %zu bytes -> %zu compressed (ratio %.2f)\n", kSize, file.size(),
                     static_cast<double>(kSize) / static_cast<double>(file.size()));

        // References, each the best of a few runs in this process.
        std::vector<std::uint8_t> dst(kSize);
        // Starts high so the first run's time replaces it.
        x.memcpySeconds = 1e9;
        for (int r = 0; r < 5; ++r) {
            const auto t0 = Clock::now();
            std::memcpy(dst.data(), x.original.data(), kSize);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            x.memcpySeconds =
                std::min(x.memcpySeconds, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        // msexpand is checked once, then timed writing to /dev/null (our side writes no file either).
        if (secondsOf("/usr/bin/msexpand < '" + x.szddPath + "' > '" + x.dir + "/MS.OUT'") < 0) return x;
        // The checking run writes to a real file, and ok requires a byte-for-byte match.
        x.ok = readFile(x.dir + "/MS.OUT") == x.original;
        std::filesystem::remove(x.dir + "/MS.OUT");
        x.msexpandSeconds = 1e9;
        for (int r = 0; r < 2; ++r) {
            // The timed runs discard output, matching the in-memory decoder.
            const double s = secondsOf("/usr/bin/msexpand < '" + x.szddPath + "' > /dev/null");
            if (s < 0) return x;
            x.msexpandSeconds = std::min(x.msexpandSeconds, s);
        }
        return x;
    }();
    return f;
}

// Counters come from the best seconds. With 0.1 s, "MB_per_s" is 67.1 / 0.1 ≈ 671, "x_memcpy" 2
// means twice the copy time, and "msexpand_over_ours" 3 means msexpand took three times as long.
void setCounters(benchmark::State& state, double seconds) {
    const Fixture& f = fixture();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
    state.counters["MB_per_s"] = static_cast<double>(kSize) / 1e6 / seconds;
    state.counters["x_memcpy"] = seconds / f.memcpySeconds;
    state.counters["msexpand_over_ours"] = f.msexpandSeconds / seconds;
}

// The decoder alone, from the compressed stream in memory into a buffer.
void BM_LzssExpand(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("mscompress/msexpand fixture unavailable");
        return;
    }
    std::vector<std::uint8_t> out(kSize);
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Returns the number of bytes written; anything short of kSize skips the benchmark.
        const std::size_t n =
            nephow::shell::codec::lzssExpand(f.stream.data(), f.stream.size(), out.data(), kSize);
        benchmark::DoNotOptimize(n);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        // With manual time, only the decoder call is counted.
        state.SetIterationTime(s);
        // The counters use the fastest iteration, not the mean.
        best = std::min(best, s);
        if (n != kSize) state.SkipWithError("short expansion");
    }
    // out holds the last iteration's expansion.
    if (out != f.original) state.SkipWithError("expansion differs from the original");
    setCounters(state, best);
}
BENCHMARK(BM_LzssExpand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The whole file through the open-file table: read, expand, copy out (what msexpand also does).
void BM_LoadWholeSzddFile(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("mscompress/msexpand fixture unavailable");
        return;
    }
    nephow::shell::files::FileTable table;
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Times opening, reading, header handling and expansion together.
        auto whole = nephow::shell::files::loadWholeFile(table, f.szddPath, "");
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        best = std::min(best, s);
        // A null result or a wrong size skips the benchmark.
        if (!whole || whole->size() != kSize) state.SkipWithError("load failed");
    }
    setCounters(state, best);
}
BENCHMARK(BM_LoadWholeSzddFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The references as measured in this run, for the record.
void BM_MemcpyReference(benchmark::State& state) {
    // ok is not checked, because original is filled before mscompress runs.
    Fixture& f = fixture();
    std::vector<std::uint8_t> dst(kSize);
    for (auto _ : state) {
        std::memcpy(dst.data(), f.original.data(), kSize);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_MsexpandProcess(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("mscompress/msexpand fixture unavailable");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(secondsOf("/usr/bin/msexpand < '" + f.szddPath + "' > /dev/null"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
    // Taken from the fixture's best time, not from this benchmark's iterations.
    state.counters["MB_per_s"] = static_cast<double>(kSize) / 1e6 / f.msexpandSeconds;
}
BENCHMARK(BM_MsexpandProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
