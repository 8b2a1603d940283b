// Per-line work of one image shared among worker threads, each with its own contiguous band of lines,
// while the interface thread keeps handling events and answers the user's interrupt request.
#pragma once

#include <cstdint>
#include <functional>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

inline constexpr int kMaxWorkers = 32;

// The number of workers: "Cpu" when above 0, otherwise (8 x processors + 5) / 10; at least 1, at most 32.
int workerCount(int cpu, int processors);

// Runs work(line, worker) for lines 0..lines-1: worker t of n takes lines t x lines / n up to
// (t + 1) x lines / n. The calling (interface) thread starts the workers and waits for them, calling
// ui.processEvents(); when ui.interruptRequested(), the workers stop between lines while
// "データ登録を中断しますか" is asked, then go on; on yes each ends after its current line. Returns
// false when the user stopped the work. `work` must touch only what belongs to its line.
bool runLineBands(std::int64_t lines, int workers, platform::UserInterface& ui,
                  const std::function<void(std::int64_t line, int worker)>& work);

} // namespace nephow::imagedata
