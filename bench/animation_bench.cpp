// One animation step of the view over the demo day: the timer's tick, the picture of the new frame at
// 1920 x 1080, the cached map mask composited and the grid drawn over it, exactly as the view does it
// (the view's controller painting off-screen, no window system). Median and 99th percentile of the step,
// each also as a multiple of copying the finished frame once ("x_memcpy", measured in the same
// iterations); once over frames held whole and once over frames kept compressed with LZSS ("Cmpr",
// "LZcm"), with the memory of the compressed day as a fraction of its uncompressed size. The tick starts
// expanding the next compressed frame on a worker, as in the program; the steps follow each other
// without the timer's pause, so that worker competes with the paint of the frame before.
#include "display/Animation.h"
#include "display/ui/DisplayController.h"
#include "geo/MapData.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nephow;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSteps = 400;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "animation_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// A workbench with the maps and the demo day registered (the infrared frames, or with `compressed` the
// whole day kept compressed), showing infrared.
struct Day {
    workbench::Workbench wb;
    std::int64_t stored = 0, whole = 0; // bytes of the image blocks as kept, and uncompressed
    int compressedFrames = 0;           // infrared images kept compressed

    explicit Day(bool compressed) {
        const std::string data = NEPHOW_SOURCE_DATA_DIR;
        if (geo::loadMapsAtStartup(wb.maps.files, wb.files, data) != 1) std::abort();
        imagedata::RegistrationSwitches& sw = wb.images.types.switches();
        sw.cmpr = compressed ? 1 : 0;
        sw.lzcm = 1;
        std::vector<std::string> files;
        if (compressed) {
            files.push_back(data + "/demo");
        } else {
            for (const auto& e : std::filesystem::directory_iterator(data + "/demo/jp12"))
                if (e.path().filename().string().rfind("IR", 0) == 0) files.push_back(e.path().string());
            std::sort(files.begin(), files.end());
        }
        platform::BatchUserInterface ui([](const std::string&) {});
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
        if (wb.images.store.count(imagedata::kIR) < 48) std::abort();
        for (int i = 0; i < wb.images.store.count(); ++i) {
            const imagedata::ImageFile& f = wb.images.store.at(i);
            stored += static_cast<std::int64_t>(f.block.size());
            whole += f.rowsOffset() + f.height() * f.rowBytes();
            if (f.imageType() == imagedata::kIR && (f.flags() & imagedata::kFlagCompressed) != 0)
                ++compressedFrames;
        }
        wb.animation.imagesChanged(ui);
        if (wb.animation.showType(imagedata::kIR, false, ui) != 1) std::abort();
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

using Clock = std::chrono::steady_clock;

void stepBench(benchmark::State& state, bool compressed) {
    ensureApplication();
    Day day(compressed);
    workbench::Workbench& wb = day.wb;
    display::ui::DisplayController view(wb.displayStores(), nullptr);
    view.setViewSize(kWidth, kHeight);
    wb.animation.startAuto();
    std::vector<std::uint32_t> copy(std::size_t{kWidth} * kHeight);
    std::vector<double> steps, copies;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        wb.animation.tick();
        wb.display.type = wb.animation.shownType();
        wb.display.index = wb.animation.currentImage();
        view.refreshView();
        const QImage& frame = view.frame();
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        if (frame.width() != kWidth || frame.height() != kHeight) {
            state.SkipWithError("nothing painted");
            break;
        }
        std::memcpy(copy.data(), frame.constBits(), copy.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        steps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        copies.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    if (steps.empty()) return;
    const double copyMedian = percentile(copies, 0.5);
    state.counters["median_ms"] = percentile(steps, 0.5);
    state.counters["p99_ms"] = percentile(steps, 0.99);
    state.counters["memcpy_ms"] = copyMedian;
    state.counters["median_x_memcpy"] = percentile(steps, 0.5) / copyMedian;
    state.counters["p99_x_memcpy"] = percentile(steps, 0.99) / copyMedian;
    state.counters["mask_builds"] = static_cast<double>(wb.maps.maskCache.builds);
    if (compressed) {
        state.counters["memory_fraction"] = static_cast<double>(day.stored) / static_cast<double>(day.whole);
        state.counters["day_MB"] = static_cast<double>(day.whole) / 1e6;
        state.counters["compressed_frames"] = day.compressedFrames;
        // Steps whose frame was expanded ahead by the tick's prefetch.
        state.counters["prefetched_steps"] = wb.images.pixels.prefetchHits();
    }
}

void BM_AnimationStep(benchmark::State& state) {
    stepBench(state, false);
}
void BM_AnimationStepCompressed(benchmark::State& state) {
    stepBench(state, true);
}

} // namespace

BENCHMARK(BM_AnimationStep)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationStepCompressed)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
