/*
 * Reads memory and processor figures on Linux. parseMemInfo picks the kB fields it needs out of
 * /proc/meminfo text using field, and readMemoryStatus supplies the text from the file.
 * processorCount and workerThreadCount size the worker pool.
 */
#include "platform/SystemInfo.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>

namespace nephow::platform {
namespace {

// The value of "Key:   1234 kB" lines; nullopt when the key is absent or has no number.
std::optional<std::uint64_t> field(std::string_view text, std::string_view key) {
    // Scans line by line and matches only a line where the key is followed directly by ':', so
    // "MemTotal" does not match "MemTotalX:". The first matching line decides: if no digit follows
    // the blanks, the result is nullopt and later lines are not examined.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
            continue;
        std::size_t i = key.size() + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || line[i] < '0' || line[i] > '9') return std::nullopt;
        std::uint64_t v = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            v = v * 10 + static_cast<std::uint64_t>(line[i] - '0');
        return v;
    }
    return std::nullopt;
}

} // namespace

bool parseMemInfo(std::string_view text, MemoryStatus& out) {
    const auto total = field(text, "MemTotal");
    // Without MemTotal, out is left untouched and false is returned.
    if (!total) return false;
    MemoryStatus m;
    m.physicalTotalKb = *total;
    if (const auto available = field(text, "MemAvailable")) {
        m.physicalAvailableKb = *available;
    } else {
        // When MemAvailable is absent, free plus buffers plus cached stands in, and each missing
        // field counts as 0.
        m.physicalAvailableKb = field(text, "MemFree").value_or(0) + field(text, "Buffers").value_or(0) +
                                field(text, "Cached").value_or(0);
    }
    // Available memory and free swap are capped at their totals, so out never reports more free
    // than total.
    m.physicalAvailableKb = std::min(m.physicalAvailableKb, m.physicalTotalKb);
    m.swapTotalKb = field(text, "SwapTotal").value_or(0);
    m.swapFreeKb = std::min(field(text, "SwapFree").value_or(0), m.swapTotalKb);
    out = m;
    return true;
}

bool readMemoryStatus(MemoryStatus& out) {
    std::ifstream in("/proc/meminfo", std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return parseMemInfo(text.str(), out);
}

int processorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the processors this process may run on. When the call fails or
    // the count is zero, hardware_concurrency is used instead, raised to at least 1 because it may
    // report 0.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int workerThreadCount(int cpuSetting, int processors) {
    // A positive setting is used as given; otherwise the count is 80% of the processors, rounded
    // to nearest: 4 gives (32 + 5) / 10 = 3, and 0 gives 0. The result is then clamped to 1..32,
    // so 0 becomes 1 and a setting of 64 becomes 32.
    const int n = cpuSetting > 0 ? cpuSetting : (8 * std::max(processors, 0) + 5) / 10;
    return std::clamp(n, 1, 32);
}

} // namespace nephow::platform
