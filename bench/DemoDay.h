// What the registration benchmarks share: the demo day's image files and model runs, and the process's
// processor time.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace nephow::bench {

// The files of `folder` of the demo volume (NEPHOW_DEMO_DIR, else data/demo from the source or build
// folder) in name order; empty when none is there.
inline std::vector<std::string> demoFiles(const std::filesystem::path& folder) {
    std::vector<std::string> roots;
    if (const char* env = std::getenv("NEPHOW_DEMO_DIR")) roots.emplace_back(env);
    roots.emplace_back("data/demo");
    roots.emplace_back("../../data/demo");
    for (const std::string& root : roots) {
        const std::filesystem::path day = std::filesystem::path(root) / folder;
        std::error_code ec;
        if (!std::filesystem::is_directory(day, ec)) continue;
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(day, ec))
            if (e.is_regular_file()) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        if (!files.empty()) return files;
    }
    return {};
}

// The demo day's image files.
inline std::vector<std::string> demoDay() {
    return demoFiles("jp12");
}

// The demo day's model runs (the "gpv/jp12" folder of the demo volume).
inline std::vector<std::string> demoModelRuns() {
    return demoFiles(std::filesystem::path("gpv") / "jp12");
}

// Processor time of the process so far (user and system, every thread).
inline double processSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

} // namespace nephow::bench
