/*
 * Implements the windowless UserInterface. Each question is recorded, and echoed when it carries
 * text. It is then answered by next(), which pops the scripted queue or falls back to that
 * question's default. Errors, progress texts, percents and outcomes are kept in call order for
 * later inspection.
 */
#include "platform/BatchUserInterface.h"

#include "platform/ErrorCodes.h"

namespace nephow::platform {

Answer BatchUserInterface::next(Answer fallback) {
    if (script_.empty()) return fallback;
    const Answer a = script_.front();
    script_.pop_front();
    return a;
}

void BatchUserInterface::reportError(int code) {
    codes_.push_back(code);
    if (echo_) echo_(std::string("error ") + std::to_string(code) + ": " + platform::errorText(code));
}

Answer BatchUserInterface::askYesNo(const std::string& text) {
    questions_.push_back(text);
    if (echo_) echo_(text);
    return next(Answer::No);
}

Answer BatchUserInterface::askYesNoCancel(const std::string& text) {
    questions_.push_back(text);
    if (echo_) echo_(text);
    return next(Answer::No);
}

Answer BatchUserInterface::askOkCancel() {
    questions_.push_back(platform::errorText(-15));
    return next(Answer::Ok);
}

Answer BatchUserInterface::askAbortRetryIgnore(int code) {
    questions_.push_back(platform::errorText(code));
    return next(Answer::Abort);
}

void BatchUserInterface::showProgress(const std::string& text) {
    if (!text.empty()) {
        // A non-empty text clears a pending interrupt, except straight after an empty text (the
        // closed window that showOutcome records), which keeps it.
        if (progress_.empty() || !progress_.back().empty()) interrupt_ = false;
    }
    progress_.push_back(text);
}

void BatchUserInterface::showOutcome(const std::string& text, int closeDelayMs) {
    outcomes_.push_back({text, closeDelayMs});
    if (echo_) echo_(text);
    showProgress({});
}

bool BatchUserInterface::interruptRequested() const {
    // This counts down: with interruptAfterPolls(2), the first two polls return the current flag
    // and the third sets it and stops the countdown (-1).
    if (interruptAfter_ == 0) {
        interrupt_ = true;
        interruptAfter_ = -1;
    } else if (interruptAfter_ > 0) {
        --interruptAfter_;
    }
    return interrupt_;
}

} // namespace nephow::platform
