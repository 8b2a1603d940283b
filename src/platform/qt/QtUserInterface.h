// The user interface of the windowed program: the message dialogs and the progress window.
#pragma once

#include "platform/UserInterface.h"
#include "shell/MessageKinds.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <atomic>

class QLabel;
class QPushButton;

namespace nephow::platform {

// The gauge of a progress window: "%3d%%" centred, the bar merged over it so the figure stays readable.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr, QColor colour = Qt::blue);
    void setPercent(int percent);
    int percent() const { return percent_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int percent_ = 0;
    QColor colour_;
};

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner);
    void setText(const QString& text);
    Gauge* gauge() const { return gauge_; }
    QLabel* textLabel() const { return text_; }
    QPushButton* interruptButton() const { return interrupt_; }

signals:
    void interruptPressed();

private:
    QLabel* text_;
    Gauge* gauge_;
    QPushButton* interrupt_;
};

class QtUserInterface : public QObject, public UserInterface {
    Q_OBJECT
public:
    // Dialogs belong to `owner`; without one they are message boxes on top of all windows.
    explicit QtUserInterface(QWidget* owner = nullptr);
    ~QtUserInterface() override;
    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }

    void reportError(int code) override;
    Answer askYesNo(const std::string& text) override;
    Answer askYesNoCancel(const std::string& text) override;
    Answer askOkCancel() override;
    Answer askAbortRetryIgnore(int code) override;
    void showProgress(const std::string& text) override;
    void setProgress(int percent) override;
    void processEvents() override;
    bool interruptRequested() const override { return interrupt_.load(); }
    void clearInterrupt() override { interrupt_ = false; }

    ProgressWindow* progressWindow() const { return progress_; }

    // Shows one message dialog and returns the answer; public so that other windows ask the same way.
    Answer ask(shell::MessageKind kind, const QString& text);

private:
    QPointer<QWidget> owner_;
    QPointer<ProgressWindow> progress_;
    std::atomic<bool> interrupt_{false};
};

} // namespace nephow::platform
