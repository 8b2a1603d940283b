// Writing a 1920 x 1080 view picture as PNG and as BMP, whole process against whole process: this program
// started as a small tool ("--write IN.ppm OUT.ext": reads the picture, writes it through
// display::output::writePictureFile) against ImageMagick's `convert IN.ppm OUT.ext`, the same picture, in
// the same run, each iteration timing one of each. Counters: "x_convert" our wall time over convert's
// (target: at most 1 for both formats), "ours_ms" and "convert_ms" the mean times, "size_x_convert" our file
// size over convert's. The in-process writes alone are measured too (BM_WriteInProcess).
//
// The picture is a cloud field (octaves of value noise in grey, as an infrared view shows it) with
// coloured coastline-like curves and a latitude/longitude grid over it, made here without any file; or the
// binary PPM named by $NEPHOW_BENCH_PICTURE (e.g. a view rendered by `nephow-cli render ... --out v.bmp` and
// converted to PPM).
#include "display/output/Picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;

std::string gSelf; // this program, for the tool runs

// ---- The picture ----

std::uint32_t hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double valueNoise(double x, double y, int seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto v = [&](int a, int b) { return (hash(a, b, seed) & 0xFFFF) / 65535.0; };
    const double top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
    const double bottom = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

display::output::Picture viewPicture() {
    display::output::Picture p;
    p.rgb.resize(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double v = 0, amp = 0.5, scale = 1.0 / 160;
            for (int o = 0; o < 6; ++o, amp /= 2, scale *= 2)
                v += amp * valueNoise(x * scale, y * scale, o);
            // Cold cloud tops white, the warm sea dark; a grey scale of 256 levels.
            const int g = std::clamp(static_cast<int>((v - 0.25) * 2 * 255), 0, 255);
            p.rgb.pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                0xFF000000u | static_cast<std::uint32_t>(g) * 0x010101u;
        }
    // Coastline-like curves in yellow and a grid in cyan every 120 pixels.
    for (int k = 0; k < 12; ++k)
        for (int x = 0; x < kWidth; ++x) {
            const int y = static_cast<int>(90 * k + 40 * std::sin(x / 37.0 + k) + 15 * std::sin(x / 9.0));
            if (y >= 0 && y < kHeight) p.rgb.pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xFFFFFF00u;
        }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x % 120 == 0 || y % 120 == 0)
                p.rgb.pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                    0xFF00FFFFu;
    return p;
}

bool writePpm(const display::output::Picture& p, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width() << ' ' << p.height() << "\n255\n";
    std::vector<char> row(3 * static_cast<std::size_t>(p.width()));
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const std::uint32_t c = p.rgb.at(x, y);
            row[3 * static_cast<std::size_t>(x)] = static_cast<char>(c >> 16);
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(c >> 8);
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(c);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

// A binary PPM with maximum 255 as a picture; false when it is not one.
bool readPpm(const std::string& path, display::output::Picture& p) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    if (!(in >> magic >> w >> h >> max) || magic != "P6" || max != 255 || !p.rgb.resize(w, h)) return false;
    in.get();
    std::vector<unsigned char> bytes(3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;
    for (std::size_t i = 0; i < p.rgb.pixels.size(); ++i)
        p.rgb.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(bytes[3 * i]) << 16 |
                          static_cast<std::uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

// ---- Processes ----

// Runs `args` (args[0] the program, found on PATH) and waits; its wall time in seconds, negative on failure.
double runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ImageMagick's own convert (not a wrapper in front of it) when it is there.
std::string convertProgram() {
    for (const char* p : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (::access(p, X_OK) == 0) return p;
    return "convert";
}

struct Folder {
    std::string path;
    std::string ppm;
    Folder() {
        char name[] = "/tmp/nephow-picture-bench-XXXXXX";
        if (::mkdtemp(name)) path = name;
        ppm = path + "/view.ppm";
        const char* given = std::getenv("NEPHOW_BENCH_PICTURE");
        display::output::Picture p;
        if (given && !readPpm(given, p)) path.clear();
        if (path.empty() || !writePpm(given ? p : viewPicture(), ppm)) path.clear();
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void againstConvert(benchmark::State& state, const char* ext) {
    Folder& f = folder();
    if (f.path.empty()) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    const std::string convert = convertProgram();
    const std::string ours = f.path + "/ours." + ext, theirs = f.path + "/convert." + ext;
    double oursSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        const double a = runProcess({gSelf, "--write", f.ppm, ours});
        const double b = runProcess({convert, f.ppm, theirs});
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "our writer failed" : "convert failed");
            return;
        }
        oursSeconds += a;
        theirSeconds += b;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["x_convert"] = theirSeconds > 0 ? oursSeconds / theirSeconds : 0;
    state.counters["ours_ms"] = 1000 * oursSeconds / n;
    state.counters["convert_ms"] = 1000 * theirSeconds / n;
    const double theirSize = static_cast<double>(std::filesystem::file_size(theirs));
    state.counters["size_x_convert"] =
        theirSize > 0 ? static_cast<double>(std::filesystem::file_size(ours)) / theirSize : 0;
}

void BM_PngAgainstConvert(benchmark::State& state) {
    againstConvert(state, "png");
}
void BM_BmpAgainstConvert(benchmark::State& state) {
    againstConvert(state, "bmp");
}
BENCHMARK(BM_PngAgainstConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BmpAgainstConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_WriteInProcess(benchmark::State& state, const char* ext) {
    Folder& f = folder();
    display::output::Picture p;
    if (f.path.empty() || !readPpm(f.ppm, p)) {
        state.SkipWithError("cannot read the picture");
        return;
    }
    const std::string out = f.path + "/inprocess." + ext;
    for (auto _ : state)
        if (display::output::writePictureFile(out, p) != 1) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}
BENCHMARK_CAPTURE(BM_WriteInProcess, png, "png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteInProcess, bmp, "bmp")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// "--write IN.ppm OUT.ext" is the tool; anything else runs the benchmarks.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        display::output::Picture p;
        if (!readPpm(argv[2], p)) return 2;
        return display::output::writePictureFile(argv[3], p) == 1 ? 0 : 1;
    }
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
