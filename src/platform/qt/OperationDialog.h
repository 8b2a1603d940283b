// The window of a long operation that has settings of its own: the headline, the file line, the gauge and
// a row of the operation's own controls followed by "続行" and "中断".
#pragma once

#include "platform/UserInterface.h"

#include <QDialog>

#include <initializer_list>

class QLabel;
class QPushButton;

namespace nephow::platform {

class Gauge;
class QtUserInterface;

// While the operation runs this window is the interface it talks to: the first progress text is the
// headline, later ones the file line, and the gauge and the outcome line show here; questions and errors
// go on to the program's message dialogs. Unlike "進行状況" the window is modal, may wait for "続行"
// before the operation starts, and its "中断" and close box set the process-wide interrupt request.
class OperationDialog : public QDialog, public UserInterface {
    Q_OBJECT
public:
    void reportError(int code) override;
    Answer askYesNo(const std::string& text) override;
    Answer askYesNoCancel(const std::string& text) override;
    Answer askOkCancel() override;
    Answer askAbortRetryIgnore(int code) override;
    void beep() override;
    // The first text is the headline, later ones the file line; an empty text closes the window.
    void showProgress(const std::string& text) override;
    void setProgress(int percent) override;
    // The outcome line; the window closes itself (and is deleted) `closeDelayMs` later.
    void showOutcome(const std::string& text, int closeDelayMs) override;
    void processEvents() override;
    bool interruptRequested() const override;
    void clearInterrupt() override;

    QLabel* headline() const { return headline_; }
    QLabel* fileLine() const { return line_; }
    Gauge* gauge() const { return gauge_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* interruptButton() const { return interrupt_; }
    // The operation has ended, or will not start.
    bool finished() const { return done_; }

protected:
    // The window is named `objectName`, shows `headline` until the operation's first progress text,
    // is application-modal (the rest of the program only paints meanwhile) and deletes itself on closing.
    OperationDialog(QtUserInterface& base, const QString& objectName, const QString& title,
                    const QString& headline, QWidget* owner);

    // Puts the operation's own controls in the row before "続行" and "中断" and lays the window out; the
    // constructor of the window calls it once, after making its controls, so that Tab runs from them to
    // the buttons.
    void placeControls(std::initializer_list<QWidget*> controls);

    // Shows the window. With `confirm` it waits for "続行" (true) or "中断" / the close box (false, the
    // window then closes); without, the operation starts at once (true).
    bool showAndWaitForStart(bool confirm);

    // The operation starts: controls that must not change while it runs are disabled here.
    virtual void starting() {}

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void start();
    void interrupt();

    QtUserInterface& base_;
    QLabel* headline_;
    QLabel* line_;
    Gauge* gauge_;
    QPushButton* continue_ = nullptr;
    QPushButton* interrupt_ = nullptr;
    bool headlineShown_ = false;
    bool started_ = false;
    bool done_ = false;
};

} // namespace nephow::platform
