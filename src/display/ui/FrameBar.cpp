/*
 * Draws and handles the animation frame bar, using FrameBarGeometry for every mapping between
 * frames and pixels and for mark hit-testing. setFrames() stores the counts and repaints only on
 * change. Mouse presses become frameClicked, markDragged or markReset signals, and a drag is
 * tracked in dragging_ between press and release; the bar never changes its own marks.
 */
#include "display/ui/FrameBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace nephow::display::ui {

FrameBar::FrameBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frameBar"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void FrameBar::setFrames(int frameCount, int startMark, int endMark, int currentFrame) {
    // An unchanged state causes no repaint, so the panel can call this on every refresh.
    if (count_ == frameCount && start_ == startMark && end_ == endMark && current_ == currentFrame) return;
    count_ = frameCount;
    start_ = startMark;
    end_ = endMark;
    current_ = currentFrame;
    update();
}

QSize FrameBar::sizeHint() const {
    return {20 * kFrameBarMarkSize, 4 * kFrameBarMarkSize};
}

QSize FrameBar::minimumSizeHint() const {
    return {4 * kFrameBarMarkSize, 4 * kFrameBarMarkSize};
}

void FrameBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (count_ <= 0) return;
    const FrameBarGeometry g = barGeometry();
    const int top = 2, bottom = g.markTop() - 1;
    const int mid = (top + bottom) / 2;

    // The loop between the marks stands out from the frames outside it.
    p.setPen(palette().color(QPalette::Text));
    // Frames are numbered from 1, so the line runs from frame 1 to frame count_.
    p.drawLine(g.xOfFrame(1), mid, g.xOfFrame(count_), mid);
    p.fillRect(QRect(QPoint(g.xOfFrame(start_), mid - 1), QPoint(g.xOfFrame(end_), mid + 1)),
               palette().color(QPalette::Text));
    // Frame ticks only while they stay apart.
    if (g.xOfFrame(2) - g.xOfFrame(1) >= 3 || count_ == 1)
        for (int f = 1; f <= count_; ++f)
            p.drawLine(g.xOfFrame(f), mid - 2, g.xOfFrame(f), mid + 2);

    if (current_ >= 1) {
        const int x = g.xOfFrame(current_);
        // The current frame is drawn as a 3-pixel-wide red bar centred on its x, spanning the
        // track area above the marks.
        p.fillRect(QRect(x - 1, top, 3, bottom - top + 1), QColor(Qt::red));
    }

    const int mTop = g.markTop(), mBottom = height() - 3;
    const auto triangle = [&](int from, int to, const QColor& colour) {
        QPolygon poly;
        // The vertical edge stands on the frame, the tip points away from the loop.
        poly << QPoint(to, mTop) << QPoint(to, mBottom) << QPoint(from, (mTop + mBottom) / 2);
        p.setPen(colour);
        p.setBrush(colour);
        p.drawPolygon(poly);
    };
    if (start_ >= 1) triangle(g.xOfFrame(start_) - kFrameBarMarkSize, g.xOfFrame(start_), QColor(Qt::blue));
    // The start triangle's tip lies kFrameBarMarkSize to the left of its frame, and the end
    // triangle's tip lies the same distance to the right.
    if (end_ >= 1) triangle(g.xOfFrame(end_) + kFrameBarMarkSize, g.xOfFrame(end_), QColor(0, 128, 0));
}

void FrameBar::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Marks are hit-tested before frames, so a press on a mark never selects a frame.
    const std::optional<Mark> mark = barGeometry().markAt(at.x(), at.y(), start_, end_);
    if (event->button() == Qt::RightButton) {
        if (mark) emit markReset(*mark);
        return;
    }
    if (event->button() != Qt::LeftButton || count_ <= 0) return;
    if (mark) {
        dragging_ = mark;
        return;
    }
    emit frameClicked(barGeometry().frameAt(at.x()));
}

void FrameBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const int frame = barGeometry().frameAt(event->position().toPoint().x());
    // A signal goes out only when the pointer reaches a frame other than the mark's current one.
    // Since start_ and end_ change only through setFrames, a mark that the panel does not move
    // keeps triggering signals.
    if (frame != (*dragging_ == Mark::Start ? start_ : end_)) emit markDragged(*dragging_, frame);
}

void FrameBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_.reset();
}

} // namespace nephow::display::ui
