// A frame step of the 1920 x 1080 animation over the demo day with the global model's 500 hPa height
// isolines and wind barbs laid over it, against the same step without them: each iteration ticks the
// animation once and paints the new frame twice through the view's own controller, once with the "GPV"
// switch off and once with it on, so that both see the same frame, run and state of the machine. "ratio"
// is the median step with the overlay over the median without (target 1.5 or less) over the steps after
// the first loop of the animation, when every time's overlay has been computed once;
// "first_loop_ratio" is the same over the first loop, where each new time computes its isolines and
// barbs; "gpv_ms" and "plain_ms" are the medians, "cells" and "lines" what one overlay holds. The
// "cpu_" ratios are the same taken on the thread's processor time: on a machine busy with other work the
// wall-clock steps carry the time other processes took, and these do not.
#include "display/Animation.h"
#include "display/ui/DisplayController.h"
#include "geo/MapData.h"
#include "gpvdisplay/GpvSelection.h"
#include "gpvdisplay/ui/GpvLayer.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;

// Processor time of this thread in milliseconds.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of `over` as a multiple of the median of `under`; 0 without a time to compare with.
double ratioOf(const std::vector<double>& over, const std::vector<double>& under) {
    return median(under) > 0 ? median(over) / median(under) : 0;
}

void BM_GpvFrameStep(benchmark::State& state) {
    bench::ensureApplication();
    workbench::Workbench wb;
    const std::string data = NEPHOW_SOURCE_DATA_DIR;
    if (geo::loadMapsAtStartup(wb.maps.files, wb.files, data) != 1) std::abort();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data + "/demo/jp12"))
        if (e.path().filename().string().rfind("IR", 0) == 0) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const auto& e : std::filesystem::directory_iterator(data + "/demo/gpv/jp12"))
        files.push_back(e.path().string());
    platform::BatchUserInterface ui([](const std::string&) {});
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    scope.readModelGrid = wb.modelGridReader();
    imagedata::RegistrationResult result;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
    if (wb.images.store.count(imagedata::kIR) < 24 || wb.gpv.runs[2].empty()) {
        state.SkipWithError("no demo day with its model runs (./test.sh writes the demo volume)");
        return;
    }
    wb.animation.imagesChanged(ui);
    if (wb.animation.showType(imagedata::kIR, false, ui) != 1) std::abort();
    // NEPHOW_BENCH_GPV names other elements (the list of --gpv), to see what each costs.
    const char* list = std::getenv("NEPHOW_BENCH_GPV");
    if (gpvdisplay::selectByNames(wb.gpvDisplay, list ? list : "GL:500:Height,GL:500:Wind") != 1)
        std::abort();
    gpvdisplay::ui::GpvLayer layer(wb.gpv, wb.gpvDisplay, wb.settings, wb.images.types);
    layer.install(wb.pictureLayers);

    display::ui::DisplayController view(wb.displayStores(), nullptr);
    view.setViewSize(kWidth, kHeight);
    wb.animation.startAuto();
    const int loop = wb.animation.frames(imagedata::kIR).frameCount();
    std::vector<double> plain, gpv, plainFirst, gpvFirst;
    std::vector<double> plainCpu, gpvCpu, plainFirstCpu, gpvFirstCpu;
    int step = 0;
    double cells = 0, lines = 0;
    for (auto _ : state) {
        wb.animation.tick();
        wb.display.type = wb.animation.shownType();
        wb.display.index = wb.animation.currentImage();
        wb.gpvDisplay.shown = false;
        const double c0 = threadMs();
        const auto t0 = Clock::now();
        view.refreshView();
        benchmark::DoNotOptimize(view.frame().constBits());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const double c1 = threadMs();
        wb.gpvDisplay.shown = true;
        view.refreshView();
        benchmark::DoNotOptimize(view.frame().constBits());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double c2 = threadMs();
        const double p = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double g = std::chrono::duration<double, std::milli>(t2 - t1).count();
        (step < loop ? plainFirst : plain).push_back(p);
        (step < loop ? gpvFirst : gpv).push_back(g);
        (step < loop ? plainFirstCpu : plainCpu).push_back(c1 - c0);
        (step < loop ? gpvFirstCpu : gpvCpu).push_back(c2 - c1);
        ++step;
        for (const gpvdisplay::OverlayFrame* f : layer.lastFrames()) {
            cells = static_cast<double>(f->cells.size());
            lines = 0;
            for (const gpvdisplay::CellDrawing& c : f->cells)
                lines += static_cast<double>(c.isolines.lines.size() + c.barbs.size());
        }
    }
    state.counters["plain_ms"] = median(plain);
    state.counters["gpv_ms"] = median(gpv);
    state.counters["ratio"] = ratioOf(gpv, plain);
    state.counters["first_loop_ratio"] = ratioOf(gpvFirst, plainFirst);
    state.counters["cpu_ratio"] = ratioOf(gpvCpu, plainCpu);
    state.counters["cpu_first_loop_ratio"] = ratioOf(gpvFirstCpu, plainFirstCpu);
    state.counters["computations"] = layer.overlay().computations();
    state.counters["frames"] = loop;
    state.counters["cells"] = cells;
    state.counters["lines_and_barbs"] = lines;
}
BENCHMARK(BM_GpvFrameStep)->Unit(benchmark::kMillisecond)->Iterations(150);

} // namespace
