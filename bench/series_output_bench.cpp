// The series output of the demo day's 48 infrared frames as PNG files, each at its natural size with the
// map and the grid drawn over it, as Shift+"ﾋﾞｯﾄﾏｯﾌﾟ出力" writes them: once with the pictures encoded and
// written on a worker while the next frame is painted ("Pipelined"), once one frame after the other on
// the calling thread ("OneThread"). Reported per run: the wall time, the process's CPU time and their
// ratio ("cpu_per_wall", above 1.5 when both cores work), and for the pipelined run the one-thread wall
// time of the same iteration divided by its own ("speedup"); the seconds spent painting ("paint_s") and
// encoding and writing ("write_s") show how far the two can overlap. The files go to a fresh temporary
// folder.
#include "display/ViewSize.h"
#include "display/output/Picture.h"
#include "display/output/SeriesOutput.h"
#include "display/ui/ViewPicture.h"
#include "geo/MapData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include "BenchApplication.h"

#include <QGuiApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nephow;

// The demo day's infrared frames registered with the maps, infrared shown, map and grid on.
struct Day {
    workbench::Workbench wb;
    Day() {
        const std::string data = NEPHOW_SOURCE_DATA_DIR;
        if (geo::loadMapsAtStartup(wb.maps.files, wb.files, data) != 1) std::abort();
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(data + "/demo/jp12"))
            if (e.path().filename().string().rfind("IR", 0) == 0) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        platform::BatchUserInterface ui([](const std::string&) {});
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
        if (wb.images.store.count(imagedata::kIR) != 48) std::abort();
        wb.animation.imagesChanged(ui);
        if (wb.animation.showType(imagedata::kIR, false, ui) != 1) std::abort();
        wb.settings.orb.map = 1;
        wb.settings.orb.grid = 1;
    }
};

double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

struct Run {
    double wall = 0, cpu = 0;
    double paint = 0, write = 0; // seconds spent painting and writing (each on its own thread when piped)
    int files = 0;
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One series of the whole day into a fresh folder.
Run writeSeries(Day& day, bool pipelined) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nephow_series_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    workbench::Workbench& wb = day.wb;
    Run run;
    const display::output::PictureRenderer render = [&wb, &run](int type, int, int index,
                                                                display::output::Picture& picture) {
        const auto t0 = std::chrono::steady_clock::now();
        struct Add {
            double& to;
            std::chrono::steady_clock::time_point t0;
            ~Add() { to += since(t0); }
        } add{run.paint, t0};
        const shell::ViewExtent size = display::naturalViewSize(wb.images.store.at(index).header());
        if (!picture.rgb.resize(size.width, size.height)) return -1;
        wb.geometry.zoomOff();
        wb.geometry.setSize(size.width, size.height);
        return display::ui::paintViewPicture(wb.displayStores(), type, index, picture.rgb).painted;
    };
    display::output::SeriesRequest request;
    request.folder = folder.string();
    request.extension = "PNG";
    request.pipelined = pipelined;
    platform::BatchUserInterface ui;
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    // The writer runs on one thread at a time: its sum needs no lock.
    const display::output::PictureWriter write = [&run](const std::string& path,
                                                        const display::output::Picture& picture) {
        const auto w0 = std::chrono::steady_clock::now();
        const int r = display::output::writePictureFile(path, picture);
        run.write += since(w0);
        return r;
    };
    const display::output::SeriesOutcome out = display::output::writeFrameSeries(
        wb.animation, wb.images, wb.settings.orb.amin, request, render, write, ui);
    run.wall = since(t0);
    run.cpu = cpuSeconds() - cpu0;
    run.files = static_cast<int>(out.written.size());
    std::filesystem::remove_all(folder);
    if (out.code != 1 || run.files != 48) std::abort();
    return run;
}

void report(benchmark::State& state, const Run& r) {
    state.SetIterationTime(r.wall);
    state.counters["wall_s"] = r.wall;
    state.counters["cpu_s"] = r.cpu;
    state.counters["cpu_per_wall"] = r.cpu / r.wall;
    state.counters["files"] = r.files;
    state.counters["paint_s"] = r.paint;
    state.counters["write_s"] = r.write;
}

void BM_SeriesPipelined(benchmark::State& state) {
    bench::ensureApplication();
    static Day day;
    writeSeries(day, true); // the first run pays for the fonts, the map mask and the folder
    double speedup = 0;
    int n = 0;
    for (auto _ : state) {
        const Run piped = writeSeries(day, true);
        report(state, piped);
        state.PauseTiming();
        const Run alone = writeSeries(day, false);
        state.ResumeTiming();
        speedup += alone.wall / piped.wall;
        ++n;
    }
    state.counters["speedup"] = speedup / std::max(n, 1);
}

void BM_SeriesOneThread(benchmark::State& state) {
    bench::ensureApplication();
    static Day day;
    writeSeries(day, false);
    for (auto _ : state)
        report(state, writeSeries(day, false));
}

BENCHMARK(BM_SeriesPipelined)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeriesOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
