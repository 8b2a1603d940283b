// The user interface of the windowed program: the message dialogs and the progress window.
#pragma once

#include "platform/MessageKinds.h"
#include "platform/UserInterface.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

class QImage;
class QLabel;
class QPainter;
class QPushButton;

namespace nephow::platform {

// Draws a gauge over `area`: filled white, framed in black, the figure "%3d%%" centred in `colour` and
// the painter's font, and the bar (percent of the inner width) merged over it as colour | ~background,
// so that the figure stays readable where the bar covers it. The merge needs the raster engine on
// 32-bit pixels: paint on a QImage in Format_RGB32.
void drawGauge(QPainter& painter, const QRect& area, int percent, const QColor& colour);

// The gauge of a progress window (blue) or of the memory display (red).
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr, QColor colour = Qt::blue);
    void setPercent(int percent);
    int percent() const { return percent_; }
    QColor colour() const { return colour_; }
    // The gauge as painted, at the widget's size.
    QImage render() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int percent_ = 0;
    QColor colour_;
};

// "進行状況": one text line, a gauge and "中断"; modeless and of fixed size. It stays until the operation
// closes it (Esc and the close box do nothing: the operation is interrupted with "中断").
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner);
    void setText(const QString& text);
    Gauge* gauge() const { return gauge_; }
    QLabel* textLabel() const { return text_; }
    QPushButton* interruptButton() const { return interrupt_; }
    // Shows the outcome line, disables "中断" and closes the window (deleting it) `delayMs` later.
    void closeAfterOutcome(const QString& outcome, int delayMs);

signals:
    void interruptPressed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* text_;
    Gauge* gauge_;
    QPushButton* interrupt_;
    bool closing_ = false;
};

class QtUserInterface : public QObject, public UserInterface {
    Q_OBJECT
public:
    // Dialogs belong to `owner`; without one they are message boxes on top of all windows.
    explicit QtUserInterface(QWidget* owner = nullptr);
    ~QtUserInterface() override;
    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }
    // What sounds the beep of the warning dialogs (the system's bell unless replaced).
    void setBeeper(std::function<void()> beep) { beep_ = std::move(beep); }

    void reportError(int code) override;
    Answer askYesNo(const std::string& text) override;
    Answer askYesNoCancel(const std::string& text) override;
    Answer askOkCancel() override;
    Answer askAbortRetryIgnore(int code) override;
    void beep() override {
        if (beep_) beep_();
    }
    void showProgress(const std::string& text) override;
    void setProgress(int percent) override;
    void showOutcome(const std::string& text, int closeDelayMs) override;
    void processEvents() override;
    bool interruptRequested() const override { return interrupt_.load(); }
    void clearInterrupt() override { interrupt_ = false; }
    // What the "中断" button of any progress window does (also the larger dialogs with their own).
    void requestInterrupt() { interrupt_ = true; }

    // The open progress window (none after showProgress("") or showOutcome).
    ProgressWindow* progressWindow() const { return progress_; }

    // Shows one message dialog and returns the answer; public so that other windows ask the same way.
    Answer ask(platform::MessageKind kind, const QString& text);

private:
    QPointer<QWidget> owner_;
    QPointer<ProgressWindow> progress_;
    QList<QPointer<ProgressWindow>> closing_; // showing their outcome until they close themselves
    std::function<void()> beep_;
    std::atomic<bool> interrupt_{false};
};

} // namespace nephow::platform
