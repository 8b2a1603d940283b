#include "imagedata/LineBands.h"

#include "imagedata/ImageReader.h"
#include "platform/UserInterface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <semaphore>
#include <system_error>
#include <thread>
#include <vector>

namespace nephow::imagedata {

int workerCount(int cpu, int processors) {
    const int n = cpu > 0 ? cpu : (8 * std::max(processors, 0) + 5) / 10;
    return std::clamp(n, 1, kMaxWorkers);
}

bool runLineBands(std::int64_t lines, int workers, platform::UserInterface& ui,
                  const std::function<void(std::int64_t, int)>& work) {
    const int n = std::clamp(workers, 1, kMaxWorkers);
    if (lines <= 0) return true;

    std::atomic<bool> stop{false};
    std::atomic<bool> pause{false};
    std::atomic<int> idle{0}; // workers waiting in a pause or finished
    std::counting_semaphore<kMaxWorkers> finished(0);

    auto band = [&](int t) {
        const std::int64_t first = t * lines / n;
        const std::int64_t end = (t + 1) * lines / n;
        for (std::int64_t line = first; line < end; ++line) {
            // Checked again after every wake-up: the interface may pause once more before this worker
            // has left the count of idle workers.
            while (pause.load()) {
                idle.fetch_add(1);
                idle.notify_all();
                pause.wait(true);
                idle.fetch_sub(1);
            }
            if (stop.load()) break;
            work(line, t);
        }
        idle.fetch_add(1);
        idle.notify_all();
        finished.release();
    };

    std::vector<std::thread> threads;
    std::vector<int> notStarted;
    threads.reserve(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        try {
            threads.emplace_back(band, t);
        } catch (const std::system_error&) {
            notStarted.push_back(t); // done here once the others are through
        }
    }

    const int started = static_cast<int>(threads.size());
    for (int done = 0; done < started;) {
        ui.processEvents();
        // Once answered yes the request stands until the workers are through: it is not asked again.
        if (!stop.load() && ui.interruptRequested()) {
            pause.store(true);
            for (int v = idle.load(); v < started; v = idle.load())
                idle.wait(v);
            if (ui.askYesNo(kInterruptQuestion) == platform::Answer::Yes)
                stop.store(true);
            else
                ui.clearInterrupt();
            pause.store(false);
            pause.notify_all();
        }
        if (finished.try_acquire_for(std::chrono::milliseconds(20))) ++done;
    }
    for (std::thread& th : threads)
        th.join();
    if (!stop.load()) {
        for (const int t : notStarted)
            band(t);
    }
    return !stop.load();
}

} // namespace nephow::imagedata
