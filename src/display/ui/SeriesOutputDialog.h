// "ﾋﾞｯﾄﾏｯﾌﾟ出力": the window a series output runs in, in the layout of the progress window: the
// headline, the check box of the overview picture, the list of extensions, the line of the file being
// written, the gauge and "続行"/"中断". While the series runs it is the interface the loop talks to;
// questions and errors go to the program's message dialogs.
#pragma once

#include "platform/UserInterface.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace nephow::platform {
class Gauge;
class QtUserInterface;
} // namespace nephow::platform

namespace nephow::display::ui {

class SeriesOutputDialog : public QDialog, public platform::UserInterface {
    Q_OBJECT
public:
    // `frames`: the frames between the marks; `extension`: the index of the extension offered first.
    SeriesOutputDialog(platform::QtUserInterface& base, int frames, int extension, QWidget* owner);

    // Shows the window and waits for "続行" (true; the check box and the list are then disabled) or
    // "中断" / the close box (false, the window closes).
    bool waitForStart();
    // The extension chosen (index into the list, and its text).
    int extensionIndex() const;
    std::string extension() const;
    // "&Bird": the overview picture instead of the image at its natural size.
    bool overviewChecked() const;

    void reportError(int code) override;
    platform::Answer askYesNo(const std::string& text) override;
    platform::Answer askYesNoCancel(const std::string& text) override;
    platform::Answer askOkCancel() override;
    platform::Answer askAbortRetryIgnore(int code) override;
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
    platform::Gauge* gauge() const { return gauge_; }
    QCheckBox* overviewBox() const { return overview_; }
    QComboBox* extensionList() const { return extensions_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* interruptButton() const { return interrupt_; }
    bool finished() const { return done_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void interrupt();

    platform::QtUserInterface& base_;
    QLabel* headline_;
    QLabel* line_;
    platform::Gauge* gauge_;
    QCheckBox* overview_;
    QComboBox* extensions_;
    QPushButton* continue_;
    QPushButton* interrupt_;
    bool headlineShown_ = false;
    bool started_ = false;
    bool done_ = false;
};

} // namespace nephow::display::ui
