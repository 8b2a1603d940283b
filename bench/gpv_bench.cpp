// Model-grid runs: registering the demo day's runs, and four larger runs (201 x 161 points, 12 levels,
// 5 elements, 5 forecast times, about 16 MB each), from the page cache against reading the same files as
// `cat` does ("x_cat": the registration's time over the plain reading, "x_cat_cpu" the same in the thread's
// processor time, kernel time included); and deriving θe and the relative vorticity of one level over the
// whole grid against one pass that decodes the inputs those fields read ("x_read"), computed and from the
// cache.
#include "gpv/DerivedFields.h"
#include "gpv/GpvStore.h"
#include "platform/BatchUserInterface.h"
#include "shell/files/FileTable.h"

#include "CatBaseline.h"
#include "DemoDay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kNx = 201, kNy = 161, kSteps = 5;
constexpr int kLevels[] = {100, 150, 200, 250, 300, 400, 500, 600, 700, 850, 925, 1000};
constexpr int kKinds[] = {2, 4, 11, 23, 24};

void put16(std::vector<char>& b, int v) {
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
    b.push_back(static_cast<char>(v & 0xFF));
}
void put32(std::vector<char>& b, std::int64_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<char>((v >> s) & 0xFF));
}
void putFloat(std::vector<char>& b, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(b, u);
}

// A big-endian run with smooth fields (a trough and a warm tongue) so that the formulas do real work.
std::vector<char> run(int hour) {
    std::vector<char> b;
    const int elements = static_cast<int>(std::size(kLevels) * std::size(kKinds));
    b.insert(b.end(), {'C', 'I', 'R', 'R', 'A', 'N', '-', 'G', 'P', 'V', ' ', '1', '.', '0', 0, 0});
    put32(b, 128);
    put32(b, 8 * elements);
    put32(b, 4 + 2 * kNx * kNy);
    put32(b, static_cast<std::int64_t>(elements) * kSteps);
    for (int v : {2026, 12, 12, hour, kSteps, 0, 6, 1})
        put16(b, v);
    put32(b, kNx);
    put32(b, kNy);
    for (float f : {60.0f, 100.0f, 0.25f, 0.25f})
        putFloat(b, f);
    put16(b, elements);
    put16(b, 0);
    b.resize(128, 0);
    for (int l : kLevels)
        for (int k : kKinds) {
            put16(b, l);
            put16(b, k);
            put16(b, k == 2 ? 5000 : 0);
            put16(b, k == 2 ? 1 : 10);
        }
    for (int s = 0; s < kSteps; ++s)
        for (std::size_t e = 0; e < std::size(kLevels) * std::size(kKinds); ++e) {
            put16(b, s * 6);
            put16(b, static_cast<int>(e) + 1);
            const int level = kLevels[e / std::size(kKinds)], kind = kKinds[e % std::size(kKinds)];
            for (int j = 0; j < kNy; ++j)
                for (int i = 0; i < kNx; ++i) {
                    const double x = std::sin(i * 0.05 + s) * std::cos(j * 0.04);
                    double v = 0;
                    switch (kind) {
                    case 2:
                        v = (1000 - level) * 10 + 80 * x - 5000;
                        break;
                    case 4:
                        v = (15 - (1000 - level) * 0.07 + 8 * x) * 10;
                        break;
                    case 11:
                        v = (3 + 4 * (1 + x)) * 10;
                        break;
                    default:
                        v = (kind == 23 ? 10 + 15 * x : 12 * std::cos(i * 0.05 + s)) * 10;
                    }
                    put16(b, static_cast<int>(std::lround(v)));
                }
        }
    return b;
}

struct Runs {
    std::filesystem::path folder;
    std::vector<std::string> files;
    Runs() {
        folder = std::filesystem::temp_directory_path() / ("nephow-gpv-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (int h : {0, 6, 12, 18}) {
            const std::string name = (folder / ("GL20261212" + std::to_string(10 + h))).string();
            const std::vector<char> bytes = run(h);
            std::ofstream(name, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            files.push_back(name);
        }
    }
    ~Runs() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const Runs& runs() {
    static const Runs r;
    return r;
}

// Seconds of processor time of this thread: the derived-field ratios are taken in it, since the machine
// the benchmarks run on is shared and wall time then measures the neighbours as much as the code.
double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Registers `files` as the registration does, each iteration against `cat` of the same files ("x_cat";
// "x_cat_cpu" in the thread's processor time).
void registerAgainstCat(benchmark::State& state, const std::vector<std::string>& files) {
    nephow::bench::catSeconds(files);
    double registering = 0, reading = 0, registeringCpu = 0, readingCpu = 0;
    for (auto _ : state) {
        gpv::GpvStore store;
        shell::files::FileTable table;
        platform::BatchUserInterface ui;
        const auto t0 = Clock::now();
        const double c0 = threadSeconds();
        for (const std::string& f : files)
            if (store.registerFile(table, ui, f, std::filesystem::path(f).filename().string(), true, true) !=
                gpv::kGpvAdded)
                state.SkipWithError("a run was not registered");
        registeringCpu += threadSeconds() - c0;
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        registering += s;
        const double c1 = threadSeconds();
        reading += nephow::bench::catSeconds(files);
        readingCpu += threadSeconds() - c1;
        benchmark::DoNotOptimize(store.memoryBytes());
    }
    state.counters["x_cat"] = reading > 0 ? registering / reading : 0;
    state.counters["x_cat_cpu"] = readingCpu > 0 ? registeringCpu / readingCpu : 0;
}

// The synthetic runs of `runs()` (four of about 16 MB).
void registerRuns(benchmark::State& state) {
    registerAgainstCat(state, runs().files);
}
BENCHMARK(registerRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The demo day's model runs (the demo volume's gpv/jp12: a real forecast's 2.5 degree grid, 62 elements, nine
// forecast times, about a megabyte each), registered as the registration does, against `cat` of the same
// files ("x_cat"; "x_cat_cpu" in the thread's processor time). Small files: the work per file, not per
// byte, shows here.
void registerDemoRuns(benchmark::State& state) {
    const std::vector<std::string> files = nephow::bench::demoModelRuns();
    if (files.empty()) {
        state.SkipWithError("demo volume's model runs not found (set NEPHOW_DEMO_DIR)");
        return;
    }
    registerAgainstCat(state, files);
}
BENCHMARK(registerDemoRuns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// One derived kind at 850 hPa against decoding its inputs once ("x_read", wall time; "x_read_cpu", the
// thread's processor time). With the argument 1 the field comes from the store's cache of derived fields,
// as it does for the display's second and later frames.
void derive(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const bool cached = state.range(1) != 0;
    gpv::GpvStore store;
    shell::files::FileTable table;
    platform::BatchUserInterface ui;
    const std::string& f = runs().files.front();
    store.registerFile(table, ui, f, std::filesystem::path(f).filename().string(), false, false);
    const gpv::GpvFile& file = store.runs[2].front();
    const std::vector<int> inputs = kind == 9 ? std::vector<int>{4, 11} : std::vector<int>{23, 24};
    if (cached) store.derivedFields.get(file, 6, 850, kind);
    double deriving = 0, reading = 0, derivingCpu = 0, readingCpu = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = threadSeconds();
        bool got = false;
        if (cached) {
            const auto d = store.derivedFields.get(file, 6, 850, kind);
            got = d != nullptr;
            benchmark::DoNotOptimize(d);
        } else {
            const std::optional<gpv::DerivedField> d = gpv::deriveField(file, 6, 850, kind);
            got = d.has_value();
            benchmark::DoNotOptimize(d);
        }
        derivingCpu += threadSeconds() - c0;
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!got) state.SkipWithError("no field");
        state.SetIterationTime(s);
        deriving += s;
        const auto t1 = Clock::now();
        const double c1 = threadSeconds();
        for (int k : inputs)
            benchmark::DoNotOptimize(gpv::storedField(file, 6, 850, k));
        readingCpu += threadSeconds() - c1;
        reading += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    state.counters["x_read"] = reading > 0 ? deriving / reading : 0;
    state.counters["x_read_cpu"] = readingCpu > 0 ? derivingCpu / readingCpu : 0;
}
BENCHMARK(derive)
    ->Args({9, 0})
    ->Args({30, 0})
    ->Args({9, 1})
    ->Args({30, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
