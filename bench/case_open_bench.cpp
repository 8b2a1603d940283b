// Opening the demo case (reading it, finding and registering its day's images and model runs, applying its
// start state) against registering the same files as `nephow-cli register` does, in the same run. Counter
// "x_register": the opening's time over the registration's (target: at most 1.1, the case adding almost
// nothing to the registration); "cpu_x_register" the same for the process's processor time.
//
// The demo volume is looked for in $NEPHOW_DEMO_DIR, then data/demo and ../../data/demo from the current
// folder.
#include "DemoDay.h"
#include "platform/BatchUserInterface.h"
#include "workbench/CaseOpening.h"
#include "workbench/FileListRegistration.h"
#include "workbench/Workbench.h"

#include "CatBaseline.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

std::string demoCase() {
    std::vector<std::string> roots;
    if (const char* env = std::getenv("NEPHOW_DEMO_DIR")) roots.emplace_back(env);
    roots.emplace_back("data/demo");
    roots.emplace_back("../../data/demo");
    for (const std::string& root : roots) {
        const std::filesystem::path p = std::filesystem::path(root) / "cases" / "AUTOORB.ATC";
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void openDemoCase(benchmark::State& state) {
    const std::string path = demoCase();
    if (path.empty()) {
        state.SkipWithError("demo case not found (set NEPHOW_DEMO_DIR)");
        return;
    }
    std::vector<std::string> files;
    {
        cases::CaseSession s;
        if (s.open(path) != 1) {
            state.SkipWithError("the demo case does not open");
            return;
        }
        files = s.resolveImages();
    }
    nephow::bench::catSeconds(files); // into the page cache
    double opening = 0, registering = 0, openingCpu = 0, registeringCpu = 0;
    int registered = 0;
    for (auto _ : state) {
        {
            workbench::Workbench wb;
            platform::BatchUserInterface ui;
            const double c0 = nephow::bench::processSeconds();
            const auto t0 = Clock::now();
            registered = workbench::registerFileList(wb, ui, files);
            registering += std::chrono::duration<double>(Clock::now() - t0).count();
            registeringCpu += nephow::bench::processSeconds() - c0;
        }
        workbench::Workbench wb;
        platform::BatchUserInterface ui;
        workbench::CaseOpenHooks hooks;
        hooks.registerFiles = [&wb, &ui](const std::vector<std::string>& paths) {
            return workbench::registerFileList(wb, ui, paths);
        };
        const double c0 = nephow::bench::processSeconds();
        const auto t0 = Clock::now();
        const workbench::CaseOpening o = workbench::openCase(wb, wb.caseSession, path, ui, hooks);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        openingCpu += nephow::bench::processSeconds() - c0;
        opening += s;
        state.SetIterationTime(s);
        if (o.code != 1 || o.registered != registered) {
            state.SkipWithError("the case registered other files than the list");
            return;
        }
    }
    state.counters["x_register"] = registering > 0 ? opening / registering : 0;
    state.counters["cpu_x_register"] = registeringCpu > 0 ? openingCpu / registeringCpu : 0;
    state.counters["files"] = static_cast<double>(registered);
}

BENCHMARK(openDemoCase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
