/*
 * Drives the progress window of one long operation through UserInterface. begin opens the window;
 * step and poll pump events and check for an interrupt request; finish shows the outcome or closes
 * the window. open_ records whether the window is showing, so the destructor closes only an
 * unfinished one. interrupted_ keeps a "yes" answer, so every later step or poll returns false
 * without asking again.
 */
#include "shell/LongOperation.h"

#include <utility>

namespace nephow::shell {

LongOperation::LongOperation(platform::UserInterface& ui, std::string interruptQuestion)
    : ui_(ui), question_(std::move(interruptQuestion)) {}

LongOperation::~LongOperation() {
    if (open_) ui_.showProgress({});
}

void LongOperation::setPauseHook(std::function<void(bool paused)> hook) {
    pauseHook_ = std::move(hook);
}

void LongOperation::setWorkerFlags(std::atomic<bool>& pause, std::atomic<bool>* stop) {
    // This captures `pause` by reference, so the flag must outlive the operation; it replaces any
    // earlier hook.
    pauseHook_ = [&pause](bool paused) { pause.store(paused); };
    stopFlag_ = stop;
}

void LongOperation::begin(const std::string& text) {
    interrupted_ = false;
    // A window left open by an earlier operation would keep its request: start from a fresh one.
    ui_.showProgress(text);
    ui_.clearInterrupt();
    ui_.setProgress(0);
    open_ = true;
}

bool LongOperation::step(long long done, long long total, const std::string& text) {
    // Once interrupted, no further events are pumped and the question is not asked again.
    if (interrupted_) return false;
    ui_.processEvents();
    if (!text.empty()) ui_.showProgress(text);
    ui_.setProgress(platform::percentOf(done, total));
    return handleInterrupt();
}

bool LongOperation::poll() {
    if (interrupted_) return false;
    ui_.processEvents();
    return handleInterrupt();
}

bool LongOperation::handleInterrupt() {
    if (!ui_.interruptRequested()) return true;
    if (pauseHook_) pauseHook_(true);
    const bool stop = ui_.askYesNo(question_) == platform::Answer::Yes;
    if (stop) {
        interrupted_ = true;
        // The workers must see the stop before they may run on.
        if (stopFlag_ != nullptr) stopFlag_->store(true);
    } else {
        // After a "no", clearing the request keeps the next step from asking at once.
        ui_.clearInterrupt();
    }
    if (pauseHook_) pauseHook_(false);
    return !stop;
}

std::string LongOperation::outcomeText(const std::string& outcomeFormat, bool interrupted) {
    std::string out = outcomeFormat;
    const auto at = out.find("%s");
    // Only the first "%s" is replaced.
    if (at != std::string::npos) out.replace(at, 2, interrupted ? kOutcomeInterrupted : kOutcomeCompleted);
    return out;
}

void LongOperation::finish(const std::string& outcomeFormat, int closeDelayMs) {
    if (!open_) return;
    open_ = false;
    // An empty format closes the window at once, with no outcome line.
    if (outcomeFormat.empty()) {
        ui_.showProgress({});
        return;
    }
    ui_.showOutcome(outcomeText(outcomeFormat, interrupted_), closeDelayMs);
}

} // namespace nephow::shell
