// Registering the demo day (every channel, every half hour) from the page cache, without and with LZSS
// compression in memory, against reading the same files to /dev/null as `cat` does, in the same run.
// Counters: "x_cat" the registration's time over the plain reading (targets: at most 2 without
// compression, at most 4 with LZSS); "cpu_x_cat" the same for the processor time of the whole process
// (all threads), which says more than "x_cat" when other programs share the machine; "memory_fraction"
// the memory held over the uncompressed size. "cpu" is the "Cpu" setting (0: from the processors; 1: the
// files are read one by one on the calling thread).
//
// The demo volume is looked for in $NEPHOW_DEMO_DIR, then data/demo and ../../data/demo from the current
// folder (the source tree, or a build folder inside it); make_demo writes it.
#include "DemoDay.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include "CatBaseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

using bench::demoDay;
using bench::processSeconds;

// The size of an image's block with its rows stored plainly.
std::int64_t plainSize(const imagedata::ImageFile& f) {
    return f.rowsOffset() + f.height() * f.rowBytes();
}

void registerDay(benchmark::State& state) {
    const std::vector<std::string> files = demoDay();
    if (files.empty()) {
        state.SkipWithError("demo volume not found (set NEPHOW_DEMO_DIR)");
        return;
    }
    const bool compress = state.range(0) != 0;
    nephow::bench::catSeconds(files); // into the page cache
    double registering = 0, reading = 0;
    double registeringCpu = 0, readingCpu = 0;
    double fraction = 0;
    std::int64_t images = 0;
    for (auto _ : state) {
        imagedata::ImageData data;
        data.types.switches().cmpr = compress ? 1 : 0;
        data.types.switches().lzcm = 1;
        shell::files::FileTable table;
        shell::ShellSettings settings;
        settings.orb.cpu = static_cast<int>(state.range(1));
        platform::BatchUserInterface ui;
        const geo::SatellitePosition satellite;
        imagedata::RegistrationScope scope{data, table, settings, ui, satellite, {}, {}};
        imagedata::RegistrationResult result;
        const double c0 = processSeconds();
        const auto t0 = Clock::now();
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        const double c1 = processSeconds();
        state.SetIterationTime(s);
        registering += s;
        registeringCpu += c1 - c0;
        reading += nephow::bench::catSeconds(files);
        readingCpu += processSeconds() - c1;
        std::int64_t plain = 0;
        for (int i = 0; i < data.store.count(); ++i)
            plain += plainSize(data.store.at(i));
        fraction = plain > 0 ? static_cast<double>(data.store.memoryTotal()) / static_cast<double>(plain) : 0;
        images = data.store.count();
        if (static_cast<std::size_t>(images) != files.size()) {
            state.SkipWithError("not every demo file was registered");
            return;
        }
    }
    state.counters["x_cat"] = reading > 0 ? registering / reading : 0;
    state.counters["cpu_x_cat"] = readingCpu > 0 ? registeringCpu / readingCpu : 0;
    state.counters["memory_fraction"] = fraction;
    state.counters["images"] = static_cast<double>(images);
}

BENCHMARK(registerDay)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"lzss", "cpu"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
