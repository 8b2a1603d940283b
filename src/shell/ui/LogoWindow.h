// The start-up logo: a borderless pop-up on top of everything that waits, shrinks towards its centre and
// closes, emitting finished().
#pragma once

#include "shell/LogoGeometry.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace nephow::shell::ui {

class LogoWindow : public QWidget {
    Q_OBJECT
public:
    // `picture` null: the logo is drawn by code. The logo is centred over `over` (the main window's frame),
    // or over `workArea` when that is smaller than the logo.
    LogoWindow(const QImage& picture, const QRect& over, const QRect& workArea, QSize minimum);

    // Starts the wait; 2000 ms and 20 ms in the program, shorter in tests.
    void start(int holdMs = 2000, int stepMs = 20);
    static QImage drawnLogo(const QString& name);
    LogoRect geometryNow() const { return rect_; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void step();

    QImage picture_;
    LogoRect rect_;
    QSize minimum_;
    QTimer timer_;
    int stepMs_ = 20;
    bool done_ = false;
};

} // namespace nephow::shell::ui
