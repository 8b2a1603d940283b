// The measurement in the windowed program: the "測定" lower panel of the control panel (the six modes),
// the view's clicks while it is selected, the marks on the view, and the result window that follows every
// click, frame change and setting change.
#pragma once

#include "analysis/MeasureOperation.h"
#include "analysis/ui/ResultWindow.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QWidget;

namespace nephow::platform {
class QtUserInterface;
}
namespace nephow::shell {
struct ShellState;
struct HintState;
struct CursorState;
} // namespace nephow::shell
namespace nephow::display::ui {
class ControlPanel;
class DisplayController;
} // namespace nephow::display::ui

namespace nephow::analysis::ui {

class ResultWindow;

class MeasureTool : public QObject {
    Q_OBJECT
public:
    // Everything must outlive the tool. `shell` gives the dialogs their folders and the print margins.
    MeasureTool(Measurement& m, imagedata::ImageData& images, display::Animation& animation,
                drawing::DrawingStore& drawing, shell::ShellState& shell, platform::QtUserInterface& ui,
                QObject* parent = nullptr);
    ~MeasureTool() override;

    // Puts the panel into the control panel, takes the view's clicks while "測定" is selected and draws
    // the marks over the view.
    void install(display::ui::ControlPanel& panel, display::ui::DisplayController& view);

    // The hint and cursor rules' part: the chosen mode and whether the next click sets a movement's end.
    void describe(shell::HintState& s) const;
    void describe(shell::CursorState& s) const;

    MeasureOperation& operation() { return op_; }
    QWidget* panel() const { return panel_.data(); }
    ResultWindow* resultWindow() const;
    QAbstractButton* modeButton(MeasureMode mode) const;
    // The settings dialog last opened (null when none is open).
    QWidget* settingsDialog() const { return dialog_; }

    // The result window follows the state (shown while a mode of the selected "測定" is chosen).
    void refresh();

signals:
    // The mode or a point changed (the hint follows).
    void changed();

private:
    void choose(MeasureMode mode);
    void clicked(QPoint at);
    void drawMarks(QImage& frame) const;
    void buildMenu();
    void copy();
    void saveBitmap();
    void print();
    // "等値設定"/"目盛設定": the level dialog of the mode (with Shift the hatch, with "ExtCnt" the extended
    // contour's).
    void openSettings();
    // "半径設定": the circle's radius in degrees.
    void askRadius();

    MeasureOperation op_;
    Measurement& m_;
    imagedata::ImageData& images_;
    display::Animation& animation_;
    shell::ShellState& shell_;
    platform::QtUserInterface& ui_;
    // The windows belong to the main window and may go first when the program ends.
    QPointer<display::ui::ControlPanel> controlPanel_;
    QPointer<display::ui::DisplayController> view_;
    QPointer<QWidget> panel_; // the control panel owns it once installed
    std::array<QAbstractButton*, 6> modes_{};
    QPointer<ResultWindow> window_;
    QWidget* dialog_ = nullptr;
    bool sizeAdjust_ = false;         // "サイズ調整" (kept while the program runs)
    std::optional<QPoint> pressedAt_; // where the left button went down over the view
    QAction* kelvin_ = nullptr;
    QAction* synch_ = nullptr;
    QAction* barb_ = nullptr;
    QAction* trace_ = nullptr;
    QAction* extended_ = nullptr;     // "拡張等値"
    QAction* settings_ = nullptr;     // "等値設定" / "目盛設定"
    QAction* scale_ = nullptr;        // "固定目盛"
    std::array<QAction*, 5> kinds_{}; // "モード&1" .. "モード&5"
    QAction* fit_ = nullptr;          // "サイズ調整"
    QAction* circle_ = nullptr;       // "円領域": the frequency area is a circle, not a polygon
    QAction* radius_ = nullptr;       // "半径設定"
    QAction* auxiliary_ = nullptr;    // "補助線"
};

} // namespace nephow::analysis::ui
