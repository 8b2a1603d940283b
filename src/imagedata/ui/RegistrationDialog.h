// "ＯＲＢデータ登録": the window a registration runs in.
#pragma once

#include "imagedata/ImageTypes.h"
#include "platform/UserInterface.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nephow::platform {
class Gauge;
class QtUserInterface;
} // namespace nephow::platform

namespace nephow::imagedata::ui {

// While a registration runs this window is the interface the engine talks to: the headline, the file
// line, the gauge and the outcome line show here; questions and errors go to the program's message
// dialogs; "中断" (and the close box) set the process-wide interrupt request. "制限" and "無視" change
// "Date" and "Ignr" at once, also in the middle of a registration.
class RegistrationDialog : public QDialog, public platform::UserInterface {
    Q_OBJECT
public:
    RegistrationDialog(platform::QtUserInterface& base, RegistrationSwitches& switches, int fileCount,
                       QWidget* owner);

    // Shows the window. With `confirm` ("Cnf" ON) it waits for "続行" (true) or "中断" (false, the window
    // then closes); without, it returns true at once.
    bool waitForStart(bool confirm);

    void reportError(int code) override;
    platform::Answer askYesNo(const std::string& text) override;
    platform::Answer askYesNoCancel(const std::string& text) override;
    platform::Answer askOkCancel() override;
    platform::Answer askAbortRetryIgnore(int code) override;
    void beep() override;
    // The first text is the headline ("%d 件のＯＲＢ画像データを登録します."), later ones the file line;
    // an empty text closes the window.
    void showProgress(const std::string& text) override;
    void setProgress(int percent) override;
    // The outcome line; the window closes itself (and is deleted) `closeDelayMs` later.
    void showOutcome(const std::string& text, int closeDelayMs) override;
    void processEvents() override;
    bool interruptRequested() const override;
    void clearInterrupt() override;

    QLabel* headline() const { return headline_; }
    QLabel* fileLine() const { return line_; }
    platform::Gauge* gauge() const { return gauge_; }
    QCheckBox* dateBox() const { return date_; }
    QCheckBox* ignoreBox() const { return ignore_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* interruptButton() const { return interrupt_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void interrupt();

    platform::QtUserInterface& base_;
    RegistrationSwitches& switches_;
    QLabel* headline_;
    QLabel* line_;
    platform::Gauge* gauge_;
    QCheckBox* date_;
    QCheckBox* ignore_;
    QPushButton* continue_;
    QPushButton* interrupt_;
    bool headlineShown_ = false;
    bool waiting_ = false;
    bool started_ = false;
    bool done_ = false;
};

} // namespace nephow::imagedata::ui
