// How the core talks to the person at the screen without knowing about windows.
//
// The core never opens a dialog: it reports error codes, asks questions, shows progress and polls for
// the interrupt request through this interface. The GUI implements it with dialogs, nephow-cli with
// non-interactive answers, and tests with scripted answers.
#pragma once

#include <string>

namespace nephow::platform {

enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Shows the error table's text for `code` (an unknown code shows the generic text).
    virtual void reportError(int code) = 0;
    // Questions; texts are UTF-8 and may contain "\n" line breaks.
    virtual Answer askYesNo(const std::string& text) = 0;       // Yes or No
    virtual Answer askYesNoCancel(const std::string& text) = 0; // Yes, No or Cancel
    virtual Answer askOkCancel() = 0;                           // Ok or Cancel
    virtual Answer askAbortRetryIgnore(int code) = 0;           // Abort, Retry or Ignore
    // The warning sound of the message dialogs, alone: what an error gives when the settings ask for it
    // to be passed over quietly (the registration's ignore mode).
    virtual void beep() = 0;

    // Progress of a long operation. showProgress with an empty text closes the window; opening one
    // clears the interrupt request.
    virtual void showProgress(const std::string& text) = 0;
    virtual void setProgress(int percent) = 0;
    // Shows the outcome line of a long operation in its window and closes the window `closeDelayMs`
    // later (0: at once). An interface without such a line just closes the window.
    virtual void showOutcome(const std::string& text, int closeDelayMs) {
        (void)text;
        (void)closeDelayMs;
        showProgress({});
    }
    // Lets the interface thread handle waiting events between steps of a long operation.
    virtual void processEvents() {}

    virtual bool interruptRequested() const = 0;
    virtual void clearInterrupt() = 0;
};

// Percentage shown by a gauge: integer arithmetic, rounded. A pass with nothing to count is complete;
// counts outside 0..total are held to the gauge's ends.
inline int percentOf(long long done, long long total) {
    if (total <= 0 || done >= total) return 100;
    if (done <= 0) return 0;
    return static_cast<int>((done * 100 + total / 2) / total);
}

} // namespace nephow::platform
