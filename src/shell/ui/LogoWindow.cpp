/*
 * Shows a frameless, always-on-top tool window holding either the given picture or, when that is
 * null, one painted by drawnLogo, sized to the picture plus a one-pixel black frame and placed by
 * placeLogo. start() shows it and arms a single-shot hold timer. The first timeout turns the timer
 * into a repeating one at the step interval. Each tick replaces rect_ with shrinkLogo's result
 * until logoShrinkDone reports it small enough against minimum_; the window then closes, which
 * schedules its deletion, and emits finished().
 */
#include "shell/ui/LogoWindow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace nephow::shell::ui {

QImage LogoWindow::drawnLogo(const QString& name) {
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter p(&image);
    // A cloud-field look: a dark sea with bright bands, as on an infrared image.
    QLinearGradient sea(0, 0, 400, 200);
    sea.setColorAt(0, QColor(10, 20, 40));
    sea.setColorAt(1, QColor(40, 60, 90));
    p.fillRect(image.rect(), sea);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        // Centres alternate between y 70 and y 130 as i goes from 0 to 4: (60,70), (135,130),
        // (210,70), (285,130), (360,70).
        QRadialGradient cloud(QPointF(60 + i * 75, 70 + (i % 2) * 60), 70);
        cloud.setColorAt(0, QColor(235, 235, 235, 200));
        cloud.setColorAt(1, QColor(235, 235, 235, 0));
        p.setBrush(cloud);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(60 + i * 75, 70 + (i % 2) * 60), 70, 45);
    }
    QFont font(QStringLiteral("IPAPGothic"), 28, QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, name);
    return image;
}

LogoWindow::LogoWindow(const QImage& picture, const QRect& over, const QRect& workArea, QSize minimum)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      picture_(picture.isNull() ? drawnLogo(QStringLiteral("NEPHOW")) : picture), minimum_(minimum) {
    setObjectName(QStringLiteral("ORBLOGO"));
    // Because of this flag, close() in step also deletes the window, so anything holding a pointer
    // to it must drop it once finished() arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The two extra pixels in each direction leave a one-pixel border on every side, which
    // paintEvent fills black.
    const int width = picture_.width() + 2;
    const int height = picture_.height() + 2;
    rect_ = placeLogo(width, height, {over.x(), over.y(), over.width(), over.height()},
                      {workArea.x(), workArea.y(), workArea.width(), workArea.height()});
    setGeometry(rect_.left, rect_.top, rect_.width, rect_.height);
    connect(&timer_, &QTimer::timeout, this, &LogoWindow::step);
}

void LogoWindow::start(int holdMs, int stepMs) {
    stepMs_ = stepMs;
    show();
    timer_.setSingleShot(true);
    timer_.start(holdMs);
}

void LogoWindow::step() {
    // Guards against ticks that arrive after the window has closed.
    if (done_) return;
    // Only the first timeout, at the end of the hold, finds the timer still single-shot; every
    // later tick is a shrink step.
    if (timer_.isSingleShot()) {
        timer_.setSingleShot(false);
        timer_.start(stepMs_);
    }
    rect_ = shrinkLogo(rect_);
    if (logoShrinkDone(rect_, minimum_.width(), minimum_.height())) {
        done_ = true;
        timer_.stop();
        close();
        emit finished();
        return;
    }
    setGeometry(rect_.left, rect_.top, rect_.width, rect_.height);
}

void LogoWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The picture is scaled into the inner rectangle, so it shrinks along with the window.
    p.drawImage(QRect(1, 1, width() - 2, height() - 2), picture_);
}

} // namespace nephow::shell::ui
