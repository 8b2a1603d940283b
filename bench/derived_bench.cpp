// Registering the demo day with "Dif" ON (the split-window and 3.7 micrometre difference images made as
// their sources arrive) against registering the same files with it OFF, alternately in the same run, from
// the page cache. Counters: "x_plain" the time with "Dif" over the time without (target: at most 1.3 on
// two cores); "cpu_x_plain" the same for the processor time of the whole process; "differences" the
// difference images made (two a time). "cpu" is the "Cpu" setting (0: from the processors).
//
// The demo volume is looked for in $NEPHOW_DEMO_DIR, then data/demo and ../../data/demo from the current
// folder (the source tree, or a build folder inside it); make_demo writes it.
#include "DemoDay.h"
#include "imagedata/DifferenceImages.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include "CatBaseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

using bench::demoDay;
using bench::processSeconds;

struct Timing {
    double wall = 0, cpu = 0;
    int differences = 0, images = 0;
};

Timing registerOnce(const std::vector<std::string>& files, bool dif, int cpu) {
    imagedata::ImageData data;
    shell::files::FileTable table;
    shell::ShellSettings settings;
    settings.orb.cpu = cpu;
    settings.orb.dif = dif;
    platform::BatchUserInterface ui;
    const geo::SatellitePosition satellite;
    imagedata::RegistrationScope scope{data, table, settings, ui, satellite, {}, {}};
    imagedata::RegistrationResult result;
    const double c0 = processSeconds();
    const auto t0 = Clock::now();
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
    Timing t;
    t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    t.cpu = processSeconds() - c0;
    for (const imagedata::RegisteredImage& g : result.registered)
        t.differences += g.kind == imagedata::ImageKind::Difference;
    t.images = data.store.count();
    return t;
}

void registerDayWithDifferences(benchmark::State& state) {
    const std::vector<std::string> files = demoDay();
    if (files.empty()) {
        state.SkipWithError("demo volume not found (set NEPHOW_DEMO_DIR)");
        return;
    }
    const int cpu = static_cast<int>(state.range(0));
    nephow::bench::catSeconds(files); // into the page cache
    double with = 0, without = 0, withCpu = 0, withoutCpu = 0;
    int differences = 0;
    for (auto _ : state) {
        const Timing plain = registerOnce(files, false, cpu);
        const Timing dif = registerOnce(files, true, cpu);
        state.SetIterationTime(dif.wall);
        with += dif.wall;
        withCpu += dif.cpu;
        without += plain.wall;
        withoutCpu += plain.cpu;
        differences = dif.differences;
        if (dif.images != plain.images + dif.differences || dif.differences == 0) {
            state.SkipWithError("the difference images were not made");
            return;
        }
    }
    state.counters["x_plain"] = without > 0 ? with / without : 0;
    state.counters["cpu_x_plain"] = withoutCpu > 0 ? withCpu / withoutCpu : 0;
    state.counters["differences"] = differences;
}

BENCHMARK(registerDayWithDifferences)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cpu")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
