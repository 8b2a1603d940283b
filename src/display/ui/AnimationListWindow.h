// "動画リスト": every registered image as one column-aligned line (number, mark, start time, file
// identification, corners, stored share), with the list operations of the animation: erase the selected
// images, show or mark the image at the caret, reset the marks, sort by time. Modeless; AUTO stays held
// while the window is open, since its operations move frames under the timer.
#pragma once

#include <QDialog>

#include <vector>

class QAction;
class QHideEvent;
class QListWidget;
class QPushButton;
class QShowEvent;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::display {
class Animation;
}

namespace nephow::display::ui {

class AnimationListWindow : public QDialog {
    Q_OBJECT
public:
    // `workbench` and `ui` (asked before erasing) must outlive the window.
    AnimationListWindow(Animation& animation, platform::UserInterface& ui, QWidget* owner = nullptr);
    ~AnimationListWindow() override;

    QListWidget* list() const { return list_; }
    QPushButton* delButton() const { return del_; }
    QPushButton* viewButton() const { return view_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* endButton() const { return end_; }
    QPushButton* initialButton() const { return initial_; }
    QPushButton* sortButton() const { return sort_; }
    QPushButton* okButton() const { return ok_; }
    QAction* radarAction() const { return radar_; }

    // Whether radar images are listed ("&Radar").
    bool radarShown() const;
    // Whether the window holds AUTO paused now.
    bool holdingAuto() const { return holding_; }
    // The store index of each line, top first.
    std::vector<int> lineImages() const;

public slots:
    // Rebuilds the lines from the store and the marks, keeping the caret and the selection on their
    // images where those are still listed.
    void refill();

signals:
    // The marks, the frame lists, the shown image or the store changed: the panel and the view redraw.
    void framesChanged();
    // "&Del" erased images.
    void storeChanged();
    // The window took or released its hold on AUTO: the owner of the timer reads timerActive() again.
    void autoHoldChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int caretImage() const; // store index at the caret; -1 when none
    void erase();
    void viewAtCaret();
    void markAtCaret(bool start);
    void initial();
    void toggleSort();
    void hold(bool on);

    Animation& animation_;
    platform::UserInterface& ui_;
    QListWidget* list_;
    QPushButton* del_;
    QPushButton* view_;
    QPushButton* start_;
    QPushButton* end_;
    QPushButton* initial_;
    QPushButton* sort_;
    QPushButton* ok_;
    QAction* radar_;
    bool holding_ = false;
};

} // namespace nephow::display::ui
