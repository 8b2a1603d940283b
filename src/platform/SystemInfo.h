// Processors and memory, for the memory window and the number of worker threads.
#pragma once

#include <cstdint>
#include <string_view>

namespace nephow::platform {

// Figures from /proc/meminfo, in KB (the file's unit).
struct MemoryStatus {
    std::uint64_t physicalTotalKb = 0;
    std::uint64_t physicalAvailableKb = 0; // MemAvailable; MemFree + Buffers + Cached on old kernels
    std::uint64_t swapTotalKb = 0;
    std::uint64_t swapFreeKb = 0;

    // The page-file figures the memory window shows: physical memory and swap together.
    std::uint64_t pageFileTotalKb() const { return physicalTotalKb + swapTotalKb; }
    std::uint64_t pageFileAvailableKb() const { return physicalAvailableKb + swapFreeKb; }
};

// Parses the text of /proc/meminfo. False (and `out` untouched) when MemTotal is missing.
bool parseMemInfo(std::string_view text, MemoryStatus& out);

// Reads /proc/meminfo; false when it cannot be read or parsed.
bool readMemoryStatus(MemoryStatus& out);

// Processors this process may run on (at least 1).
int processorCount();

// Worker threads for per-pixel work: the "Cpu" setting when above 0, else (8 x processors + 5) / 10;
// always 1 to 32.
int workerThreadCount(int cpuSetting, int processors);

} // namespace nephow::platform
