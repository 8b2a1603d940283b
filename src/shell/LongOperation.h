// The steps every long operation (registration, sorting, series output, placeholder creation) follows:
// open the progress window with the interrupt request cleared; before each item pump events and update
// the text line and gauge; on an interrupt request pause the workers and ask the operation's own
// question; at the end show the outcome and close the window.
//
// Runs on the interface thread. The interrupt request itself lives in the UserInterface (one per
// process: only one long operation runs at a time).
#pragma once

#include "platform/UserInterface.h"

#include <atomic>
#include <functional>
#include <string>

namespace nephow::shell {

// How long the registration and series output windows keep their outcome line before closing.
inline constexpr int kOutcomeCloseDelayMs = 2000;

// The words put into an outcome message ("データ登録を%sしました.").
inline constexpr const char* kOutcomeCompleted = "完了";
inline constexpr const char* kOutcomeInterrupted = "中断";

class LongOperation {
public:
    // `interruptQuestion`: asked (yes/no) when the interrupt request is seen, e.g. "ソートを中断しますか".
    LongOperation(platform::UserInterface& ui, std::string interruptQuestion);
    // Closes the progress window when finish() was not reached (an early return on an error).
    ~LongOperation();
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    // Called with true before the question and false after it, whatever the answer: the operation's
    // worker threads are held meanwhile.
    void setPauseHook(std::function<void(bool paused)> hook);
    // The usual hook: the workers' shared pause flag, and their stop flag, which is set before the pause
    // is lifted when the answer ends the operation.
    void setWorkerFlags(std::atomic<bool>& pause, std::atomic<bool>* stop = nullptr);

    // Opens the progress window with `text` (UTF-8) and clears the interrupt request.
    void begin(const std::string& text);
    // Before each item: pumps waiting events, shows `text` (empty keeps the line) and the gauge at
    // done of total (total 0 shows 100 %), then handles an interrupt request. False when the operation
    // must end as interrupted; the caller stops and then calls finish().
    bool step(long long done, long long total, const std::string& text = {});
    // The same without touching the line or the gauge, for loops that have nothing new to show.
    bool poll();

    bool interrupted() const { return interrupted_; }

    // Ends the operation. With an `outcomeFormat` ("ﾋﾞｯﾄﾏｯﾌﾟ出力を%sしました.") its "%s" becomes "完了" or
    // "中断" and the line stays `closeDelayMs` before the window closes; without one the window closes.
    void finish(const std::string& outcomeFormat = {}, int closeDelayMs = 0);

    // The outcome line for a format: "%s" replaced by the outcome word (the rest kept as it is).
    static std::string outcomeText(const std::string& outcomeFormat, bool interrupted);

private:
    bool handleInterrupt();

    platform::UserInterface& ui_;
    std::string question_;
    std::function<void(bool)> pauseHook_;
    std::atomic<bool>* stopFlag_ = nullptr;
    bool open_ = false;
    bool interrupted_ = false;
};

} // namespace nephow::shell
