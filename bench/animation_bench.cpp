// One animation step of the view over the demo day: the timer's tick, the picture of the new frame at
// 1920 x 1080, the cached map mask composited and the grid drawn over it, exactly as the view does it
// (the view's controller painting off-screen, no window system). Median and 99th percentile of the step,
// each also as a multiple of copying the finished frame once ("x_memcpy", measured in the same
// iterations); once over frames held whole and once over frames kept compressed with LZSS ("Cmpr",
// "LZcm"), with the memory of the compressed day as a fraction of its uncompressed size. The tick starts
// expanding the next compressed frame on a worker, as in the program; the steps follow each other
// without the timer's pause, so that worker competes with the paint of the frame before. Each is run
// again with the view zoomed to its middle quarter ("...Zoomed"): the zoomed step's x_memcpy against the
// whole view's gives the cost of zooming.
//
// The first step pays for what a view does once at a new size (its picture's memory, the map mask, the
// fonts of the grid labels): it is reported on its own ("first_step_ms") and the percentiles are taken
// over the steps after it. Where slow steps come from: a histogram of the steps ("steps_A_Bms"), the
// tick and the view's refresh apart ("tick_p99_ms", "refresh_p99_ms"), the page faults of the process
// during the steps, the steps that lost the processor to another thread ("preempted_steps") and those
// that waited for the worker ("waiting_steps"). NEPHOW_BENCH_TRACE=1 prints every step to stderr.
#include "display/Animation.h"
#include "display/ViewGeometry.h"
#include "display/ui/DisplayController.h"
#include "geo/MapData.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include "BenchApplication.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// What a step paid besides computing: page faults of the whole process (the worker's included) and the
// times this thread gave up the processor (waiting) or lost it (preempted).
struct Usage {
    long faults = 0, waits = 0, preemptions = 0;
    static Usage now() {
        rusage self{}, thread{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_THREAD, &thread);
        return {self.ru_minflt + self.ru_majflt, thread.ru_nvcsw, thread.ru_nivcsw};
    }
    Usage operator-(const Usage& o) const {
        return {faults - o.faults, waits - o.waits, preemptions - o.preemptions};
    }
};

// A view the step is painted in. A case with a set-up of its own (a zoomed view) is one more line in
// kViews; its benchmarks are named after it.
struct ViewCase {
    const char* name; // appended to the benchmark's name
    int width, height;
    // Puts the view into this case once the demo day is shown; null for the whole image.
    void (*setUp)(workbench::Workbench&, display::ui::DisplayController&);
};
// Zoomed to the middle quarter of the view (half its width and half its height), the maps and grid
// drawn through the zoomed frame: the zoomed step is compared with the whole one of the same run.
void zoomToMiddleQuarter(workbench::Workbench& wb, display::ui::DisplayController&) {
    const display::ZoomRect quarter{kWidth / 4, kHeight / 4, kWidth / 4 + kWidth / 2 - 1,
                                    kHeight / 4 + kHeight / 2 - 1};
    if (wb.geometry.zoomTo(quarter, false, display::CharCell{8, 16}) != 1) std::abort();
}
constexpr ViewCase kViews[] = {{"", kWidth, kHeight, nullptr},
                               {"Zoomed", kWidth, kHeight, &zoomToMiddleQuarter}};

struct StepRecord {
    double tickMs = 0, refreshMs = 0, copyMs = 0;
    Usage usage;
    double stepMs() const { return tickMs + refreshMs; }
};

// The step times into bins of doubling width: under 2 ms, 2-4, 4-8, 8-16 and 16 ms or more.
void histogramCounters(benchmark::State& state, const std::vector<double>& stepsMs) {
    static constexpr const char* kNames[] = {"steps_0_2ms", "steps_2_4ms", "steps_4_8ms", "steps_8_16ms",
                                             "steps_16ms_up"};
    int bins[5] = {};
    for (double ms : stepsMs) {
        int b = 0;
        for (double edge = 2; b < 4 && ms >= edge; edge *= 2)
            ++b;
        ++bins[b];
    }
    for (int b = 0; b < 5; ++b)
        state.counters[kNames[b]] = bins[b];
}

void stepBench(benchmark::State& state, const ViewCase& viewCase, bool compressed) {
    bench::ensureApplication();
    Day day(compressed);
    workbench::Workbench& wb = day.wb;
    display::ui::DisplayController view(wb.displayStores(), nullptr);
    view.setViewSize(viewCase.width, viewCase.height);
    if (viewCase.setUp != nullptr) viewCase.setUp(wb, view);
    wb.animation.startAuto();
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(viewCase.width) * viewCase.height);
    std::vector<StepRecord> records;
    records.reserve(kSteps);
    const bool trace = std::getenv("NEPHOW_BENCH_TRACE") != nullptr;
    for (auto _ : state) {
        const Usage u0 = Usage::now();
        const auto t0 = Clock::now();
        wb.animation.tick();
        wb.display.type = wb.animation.shownType();
        wb.display.index = wb.animation.currentImage();
        const auto t1 = Clock::now();
        view.refreshView();
        const QImage& frame = view.frame();
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        StepRecord r;
        r.usage = Usage::now() - u0;
        if (frame.width() != viewCase.width || frame.height() != viewCase.height) {
            state.SkipWithError("nothing painted");
            break;
        }
        std::memcpy(copy.data(), frame.constBits(), copy.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        r.tickMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        r.refreshMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
        r.copyMs = std::chrono::duration<double, std::milli>(t3 - t2).count();
        records.push_back(r);
        if (trace)
            std::fprintf(
                stderr,
                "%s%s step %zu: %.3f ms (tick %.3f, refresh %.3f) faults %ld waits %ld preempted %ld\n",
                compressed ? "compressed" : "whole", viewCase.name, records.size(), r.stepMs(), r.tickMs,
                r.refreshMs, r.usage.faults, r.usage.waits, r.usage.preemptions);
    }
    if (records.size() < 2) return;
    const StepRecord& first = records.front();
    std::vector<double> steps, ticks, refreshes, copies;
    long faults = 0;
    int preempted = 0, waiting = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const StepRecord& r = records[i];
        steps.push_back(r.stepMs());
        ticks.push_back(r.tickMs);
        refreshes.push_back(r.refreshMs);
        copies.push_back(r.copyMs);
        faults += r.usage.faults;
        preempted += r.usage.preemptions > 0 ? 1 : 0;
        waiting += r.usage.waits > 0 ? 1 : 0;
    }
    const double copyMedian = percentile(copies, 0.5);
    const double median = percentile(steps, 0.5), p99 = percentile(steps, 0.99);
    state.counters["first_step_ms"] = first.stepMs();
    state.counters["first_step_faults"] = static_cast<double>(first.usage.faults);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = *std::max_element(steps.begin(), steps.end());
    state.counters["tick_p99_ms"] = percentile(ticks, 0.99);
    state.counters["refresh_p99_ms"] = percentile(refreshes, 0.99);
    state.counters["memcpy_ms"] = copyMedian;
    state.counters["median_x_memcpy"] = median / copyMedian;
    state.counters["p99_x_memcpy"] = p99 / copyMedian;
    histogramCounters(state, steps);
    state.counters["page_faults"] = static_cast<double>(faults);
    state.counters["preempted_steps"] = preempted;
    state.counters["waiting_steps"] = waiting;
    state.counters["mask_builds"] = static_cast<double>(wb.maps.maskCache.builds);
    if (compressed) {
        state.counters["memory_fraction"] = static_cast<double>(day.stored) / static_cast<double>(day.whole);
        state.counters["day_MB"] = static_cast<double>(day.whole) / 1e6;
        state.counters["compressed_frames"] = day.compressedFrames;
        // Steps whose frame was expanded ahead by the tick's prefetch.
        state.counters["prefetched_steps"] = wb.images.pixels.prefetchHits();
    }
}

// Every view case, its frames held whole and kept compressed.
const bool registered = [] {
    for (const ViewCase& v : kViews) {
        benchmark::RegisterBenchmark((std::string("BM_AnimationStep") + v.name).c_str(),
                                     [&v](benchmark::State& s) { stepBench(s, v, false); })
            ->Iterations(kSteps)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_AnimationStepCompressed") + v.name).c_str(),
                                     [&v](benchmark::State& s) { stepBench(s, v, true); })
            ->Iterations(kSteps)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
