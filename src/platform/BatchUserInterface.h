// A UserInterface without a window: answers come from a script (tests) or a fixed default (nephow-cli),
// and everything said is recorded so that callers and tests can see it.
#pragma once

#include "platform/UserInterface.h"

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace nephow::platform {

class BatchUserInterface : public UserInterface {
public:
    // Where reported errors and questions are echoed (nephow-cli prints them to stderr); may be empty.
    using Echo = std::function<void(const std::string&)>;

    explicit BatchUserInterface(Echo echo = {}) : echo_(std::move(echo)) {}

    // Answers handed out in order; when the script runs dry the default answer of each question is used
    // (No for yes/no questions, Ok for ok/cancel, Abort for abort/retry/ignore).
    void scriptAnswers(std::vector<Answer> answers) { script_.assign(answers.begin(), answers.end()); }
    // Makes interruptRequested() return true after `polls` further polls (negative: never).
    void interruptAfterPolls(int polls) { interruptAfter_ = polls; }

    void reportError(int code) override;
    Answer askYesNo(const std::string& text) override;
    Answer askYesNoCancel(const std::string& text) override;
    Answer askOkCancel() override;
    Answer askAbortRetryIgnore(int code) override;
    void beep() override { ++beeps_; }
    void showProgress(const std::string& text) override;
    void setProgress(int percent) override {
        lastPercent_ = percent;
        percents_.push_back(percent);
    }
    // Records the line and its delay; the window counts as closed at once (an empty progress text).
    void showOutcome(const std::string& text, int closeDelayMs) override;
    void processEvents() override { ++pumps_; }
    bool interruptRequested() const override;
    void clearInterrupt() override { interrupt_ = false; }

    const std::vector<int>& reportedCodes() const { return codes_; }
    const std::vector<std::string>& questions() const { return questions_; }
    const std::vector<std::string>& progressTexts() const { return progress_; }
    int lastPercent() const { return lastPercent_; }
    const std::vector<int>& percents() const { return percents_; }
    struct Outcome {
        std::string text;
        int closeDelayMs = 0;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
    const std::vector<Outcome>& outcomes() const { return outcomes_; }
    // How often the warning sound was asked for.
    int beeps() const { return beeps_; }
    // How often the caller let waiting events be handled.
    int pumps() const { return pumps_; }

private:
    Answer next(Answer fallback);

    Echo echo_;
    std::deque<Answer> script_;
    std::vector<int> codes_;
    std::vector<std::string> questions_;
    std::vector<std::string> progress_;
    int lastPercent_ = 0;
    std::vector<int> percents_;
    std::vector<Outcome> outcomes_;
    int pumps_ = 0;
    int beeps_ = 0;
    mutable int interruptAfter_ = -1;
    mutable bool interrupt_ = false;
};

} // namespace nephow::platform
