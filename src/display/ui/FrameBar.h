// The frame bar of the control panel: the frames of the shown type, the start and end marks and the
// current frame. A left click selects the frame under it, a left drag on a mark moves the mark, a right
// click on a mark returns it to the end of the list. The bar only reports; the panel changes the state
// and shows it again with setFrames().
#pragma once

#include "display/FrameBarGeometry.h"

#include <QWidget>

#include <optional>

namespace nephow::display::ui {

class FrameBar : public QWidget {
    Q_OBJECT
public:
    explicit FrameBar(QWidget* parent = nullptr);

    void setFrames(int frameCount, int startMark, int endMark, int currentFrame);
    FrameBarGeometry barGeometry() const { return {width(), height(), count_}; }
    int startMark() const { return start_; }
    int endMark() const { return end_; }
    int currentFrame() const { return current_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void frameClicked(int frame);
    void markDragged(nephow::display::Mark mark, int frame);
    void markReset(nephow::display::Mark mark);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int count_ = 0;
    int start_ = 0;
    int end_ = 0;
    int current_ = 0;
    std::optional<Mark> dragging_;
};

} // namespace nephow::display::ui
