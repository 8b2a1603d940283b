// The control panel at the right of the view: the type buttons, stepping and "AUTO" with its timer, the
// speed trackbar, the frame bar, the time label, the overlay switches, the view's operations with the
// grey-scale panel or the "情報" panel ("制御", "較正") below them, and "拡大". It drives the
// workbench's animation controller and, after every change, shows the animation's current image in the
// view. Its buttons show the state, never a click that the state refused.
#pragma once

#include "display/Animation.h"
#include "display/DisplayStores.h"
#include "display/ViewOperations.h"

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSlider;

namespace nephow::platform {
class UserInterface;
}
namespace nephow::geo::ui {
class MapGridSwitches;
class ViewingGeometryWindow;
} // namespace nephow::geo::ui

namespace nephow::display::ui {

class DisplayController;
class FrameBar;
class GreyScalePanel;

// The time label: a Ctrl+click chooses the corner of the date/time stamp.
class TimeLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void stampCornerClicked(bool rightButton, bool shift);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class ControlPanel : public QWidget {
    Q_OBJECT
public:
    // `workbench`, `controller` and `ui` must outlive the panel.
    ControlPanel(const DisplayStores& stores, DisplayController& controller, platform::UserInterface& ui,
                 QWidget* parent = nullptr);
    ~ControlPanel() override;

    // The keys the main window hands on (Space, the arrows, PgUp/PgDn, Home/End, F3..F12); false for
    // any other key.
    bool forwardKey(int qtKey, Qt::KeyboardModifiers mods);
    // Around a modal operation: a running animation holds still and goes on afterwards. Calls nest.
    void pauseAuto();
    void resumeAuto();

    // The view's operation: -1 none, 0..4 (see Operation), with the "情報" panel's state.
    int operation() const { return ops_.operation(); }
    const ViewOperations& operations() const { return ops_; }
    bool zoomEnabled() const;
    bool zoomChecked() const;
    // Sets the check box without a zoomToggled signal.
    void setZoomChecked(bool checked);
    // While the zoom area is being set every control but "拡大" is disabled; afterwards the controls
    // that were enabled come back.
    void setZoomAreaSetting(bool on);

    // The panel's buttons, as a click presses them.
    void pressType(int type, bool shift);
    void pressStep(int delta, Modifiers mods);
    void pressAuto(bool ctrl);
    void pressDirection(Direction direction);
    void pressOperation(int operation, bool ctrl = false);
    // "制御" (kInfoControl) or "較正" (kInfoCalibration) of the "情報" panel.
    void pressInfoItem(int item, bool ctrl = false);
    // A left click on the view at `at` (view coordinates): the "情報" pop-ups.
    void viewClicked(QPoint at);

    // The lower panel and the view's clicks of an operation whose tools live above the display (the
    // measurement of "測定"): `panel` is shown below the controls while `operation` is selected, and a left
    // click on the view goes to `click`. The panel becomes the control panel's child.
    void setOperationPanel(int operation, QWidget* panel, std::function<void(QPoint)> click);
    QWidget* operationPanel(int operation) const;
    // The "GPV" switch of the model-grid overlay, whose display lives above the display: `state` tells
    // whether the overlay is on, `toggled` is called when the user switches it. Without them the switch
    // is refused as unsupported.
    void setGpvSwitch(std::function<bool()> state, std::function<void(bool)> toggled);
    // "解説": the open case's explanation window; enabled while a case is open.
    void setCommentarySwitch(std::function<void(bool)> toggled) { commentaryToggled_ = std::move(toggled); }
    void setCommentary(bool enabled, bool checked);

    // For the main window and tests.
    GreyScalePanel* greyScalePanel() const { return greyScale_; }
    QWidget* infoPanel() const { return infoPanel_; }
    // The open "情報" pop-up (viewing geometry or nearest place), null when none is open.
    QWidget* infoPopup() const { return popup_; }
    geo::ui::MapGridSwitches* mapGridSwitches() const { return mapGrid_; }
    FrameBar* frameBar() const { return frameBar_; }
    QAbstractButton* typeButton(int type) const;
    const QTimer& timer() const { return timer_; }

public slots:
    // Everything from the state again (after a registration, an erase or a dialog changed marks), and
    // the timer as the animation wants it. With a shown type the view shows its current image; without
    // one the view keeps what it shows (the controller's choice after a registration).
    void refresh();

signals:
    // The shown type, AUTO, the operation (or its "情報" item) or the frame changed.
    void stateChanged();
    // A "情報" pop-up or "衛星位置設定" opened.
    void infoWindowOpened(QWidget* window);
    // "拡大" was checked or unchecked by the user.
    void zoomToggled(bool checked);

private:
    void build();
    void tick();
    void speedMoved(int value);
    // The animation's current image into the view, then the panel's widgets.
    void showCurrent();
    void syncWidgets();
    void syncTimer();
    void emitIfChanged();
    void storeFollowed();
    // A switch whose tool is not there yet: reported, and the box goes back.
    void unsupportedSwitch(QCheckBox* box, bool checked);
    // The controller follows the operation: the pointer drag, the place symbols.
    void operationChanged();
    void openInfoPopup(geo::ui::ViewingGeometryWindow* popup, QPoint at);

    DisplayStores stores_;
    DisplayController& controller_;
    platform::UserInterface& ui_;
    Animation& anim_;
    QTimer timer_;
    ViewOperations ops_;

    std::array<QRadioButton*, kFrameTypes> typeButtons_{};
    QPushButton* back_ = nullptr;    // "＜"
    QPushButton* forward_ = nullptr; // "＞"
    QPushButton* dirBack_ = nullptr; // "←"
    QPushButton* dirFwd_ = nullptr;  // "→"
    QPushButton* auto_ = nullptr;    // "AUTO" / "STOP"
    QSlider* speed_ = nullptr;
    FrameBar* frameBar_ = nullptr;
    TimeLabel* time_ = nullptr;
    QLabel* zone_ = nullptr;
    geo::ui::MapGridSwitches* mapGrid_ = nullptr;
    QCheckBox* commentary_ = nullptr; // "解説"
    std::function<void(bool)> commentaryToggled_;
    QCheckBox* line_ = nullptr;  // "線画"
    QCheckBox* gpv_ = nullptr;   // "GPV"
    QCheckBox* radar_ = nullptr; // "RADAR"
    QCheckBox* wind_ = nullptr;  // "衛星風": "Wind" or "Track"
    std::array<QRadioButton*, 5> operations_{};
    QCheckBox* zoom_ = nullptr; // "拡大"
    std::vector<QPointer<QWidget>> disabledForZoom_;
    GreyScalePanel* greyScale_ = nullptr;
    QWidget* infoPanel_ = nullptr;
    std::array<QWidget*, 5> operationPanels_{};
    std::array<std::function<void(QPoint)>, 5> operationClicks_{};
    std::function<bool()> gpvState_;
    std::function<void(bool)> gpvToggled_;
    std::array<QRadioButton*, 2> infoItems_{}; // "制御", "較正"
    QPointer<QWidget> popup_;

    struct Seen {
        int type = kNoType;
        bool autoRunning = false;
        int operation = kNoOperation;
        int infoItem = kInfoNone;
        bool infoCtrl = false;
        int image = -1;
        bool operator==(const Seen&) const = default;
    } seen_;
};

} // namespace nephow::display::ui
