/*
 * Connects a MeasureOperation to the windowed program. The "測定" panel's six radio buttons choose a
 * mode, the view's clicks, drags and double clicks become the operation's clicks, its marks are
 * drawn over each view frame, and a ResultWindow shows its document. refresh is the one place that
 * brings the result window's visibility, menu items and document in line with the operation and
 * the measurement settings. It runs after view refreshes, control panel state changes, window
 * resizes and menu toggles. Until install is called the view and control panel are null, so clicks
 * are ignored and refresh hides the window.
 */
#include "analysis/ui/MeasureTool.h"

#include "analysis/ui/HatchDialog.h"
#include "analysis/ui/LevelDialog.h"
#include "analysis/ui/ResultWindow.h"
#include "display/ViewOperations.h"
#include "display/output/Picture.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/PictureOutput.h"
#include "display/ui/Printing.h"
#include "drawing/ChartSymbols.h"
#include "drawing/PlotSymbols.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ShellState.h"
#include "shell/WindowRules.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace nephow::analysis::ui {

namespace {

// One row of the panel: label, object name and mode. The row's index also places its button: index
// i goes to grid row i/3, column i%3, so "断面" at index 3 lands at row 1, column 0.
struct ModeButton {
    const char* label;
    const char* name;
    MeasureMode mode;
};
constexpr ModeButton kModes[] = {
    {"輝度", "valueMode", MeasureMode::Value},
    {"移動", "movementMode", MeasureMode::Movement},
    {"時系列", "timeSeriesMode", MeasureMode::TimeSeries},
    {"断面", "crossSectionMode", MeasureMode::CrossSection},
    {"等値線", "contourMode", MeasureMode::Contour},
    {"度数", "frequencyMode", MeasureMode::Frequency},
};

// Translates the analysis mode to the hint's mode, e.g. Value to Brightness and Frequency to
// Histogram. A value outside the enum gives None.
shell::MeasureMode hintMode(MeasureMode m) {
    switch (m) {
    case MeasureMode::Value:
        return shell::MeasureMode::Brightness;
    case MeasureMode::Movement:
        return shell::MeasureMode::Motion;
    case MeasureMode::TimeSeries:
        return shell::MeasureMode::TimeSeries;
    case MeasureMode::CrossSection:
        return shell::MeasureMode::CrossSection;
    case MeasureMode::Contour:
        return shell::MeasureMode::Contour;
    case MeasureMode::Frequency:
        return shell::MeasureMode::Histogram;
    }
    return shell::MeasureMode::None;
}

} // namespace

// The panel and the result window are created without a parent. install later hands them to the
// control panel and its top window.
MeasureTool::MeasureTool(Measurement& m, imagedata::ImageData& images, display::Animation& animation,
                         drawing::DrawingStore& drawing, shell::ShellState& shell,
                         platform::QtUserInterface& ui, QObject* parent)
    : QObject(parent), op_(m, images, animation, drawing, shell.settings), m_(m), images_(images),
      animation_(animation), shell_(shell), ui_(ui) {
    panel_ = new QGroupBox(tr("測定"));
    panel_->setObjectName(QStringLiteral("measurePanel"));
    auto* grid = new QGridLayout(panel_);
    auto* group = new QButtonGroup(panel_);
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        auto* b = new QRadioButton(tr(kModes[i].label), panel_);
        b->setObjectName(QString::fromLatin1(kModes[i].name));
        group->addButton(b);
        grid->addWidget(b, static_cast<int>(i / 3), static_cast<int>(i % 3));
        modes_.at(i) = b;
        const MeasureMode mode = kModes[i].mode;
        connect(b, &QRadioButton::clicked, this, [this, mode] { choose(mode); });
    }
    // After the user closes the window the mode is unchosen. Since refresh needs a chosen mode,
    // the window then stays hidden instead of coming back at the next refresh.
    window_ = new ResultWindow(nullptr);
    connect(window_, &ResultWindow::closedByUser, this, [this] {
        op_.unchoose();
        emit changed();
        refresh();
    });
    // buildMenu fills the result window's menu, so it must follow the window's creation.
    buildMenu();
}

// The QPointers read null once Qt has deleted their objects, so each delete here only touches what
// still exists. Clearing the view's layer keeps it from calling drawMarks on a destroyed tool.
MeasureTool::~MeasureTool() {
    delete window_.data(); // null once the main window that owned it has gone
    if (panel_ && panel_->parent() == nullptr) delete panel_.data(); // never installed
    if (view_) view_->setOperationLayer({});
}

ResultWindow* MeasureTool::resultWindow() const {
    return window_.data();
}

// Looks the mode up in kModes, whose order matches modes_. A mode not in the table gives null.
QAbstractButton* MeasureTool::modeButton(MeasureMode mode) const {
    for (std::size_t i = 0; i < std::size(kModes); ++i)
        if (kModes[i].mode == mode) return modes_.at(i);
    return nullptr;
}

// The operation receives the view's map and enhancement stores. The result window becomes a tool
// window of the control panel's top window, so it follows that window's lifetime.
void MeasureTool::install(display::ui::ControlPanel& panel, display::ui::DisplayController& view) {
    controlPanel_ = &panel;
    view_ = &view;
    op_.setMaps(&view.stores().maps);
    op_.setEnhancement(&view.stores().enhancement);
    if (QWidget* owner = panel.window()) window_->setParent(owner, Qt::Tool);
    panel.setOperationPanel(display::kOpMeasure, panel_, [this](QPoint at) { clicked(at); });
    view.setOperationLayer([this](QImage& frame) { drawMarks(frame); });
    connect(&view, &display::ui::DisplayController::viewRefreshed, this, &MeasureTool::refresh);
    // A contour area is dragged: the press sets one corner, a release away from it the other.
    connect(&view, &display::ui::DisplayController::viewPressed, this,
            [this](QPoint at) { pressedAt_ = at; });
    // Only a drag counts here. With a press at (10,10), a release at (11,11) has a Manhattan
    // length of 2 and is ignored, while one at (12,11) has 3 and sets the area's other corner.
    // Resetting the press keeps a second release from repeating the click.
    connect(&view, &display::ui::DisplayController::viewReleased, this, [this](QPoint at) {
        if (!controlPanel_ || controlPanel_->operation() != display::kOpMeasure || !op_.chosen() ||
            op_.mode() != MeasureMode::Contour || !pressedAt_ || (at - *pressedAt_).manhattanLength() < 3)
            return;
        pressedAt_.reset();
        clicked(at);
    });
    // A double click closes the frequency polygon.
    connect(&view, &display::ui::DisplayController::viewDoubleClicked, this, [this](QPoint) {
        if (!controlPanel_ || controlPanel_->operation() != display::kOpMeasure) return;
        if (op_.closeArea() != 1) return;
        emit changed();
        view_->refreshView();
    });
    connect(&panel, &display::ui::ControlPanel::stateChanged, this, &MeasureTool::refresh);
}

// Hint fields are set only for the measure operation. With no mode chosen, the hint's mode is
// None.
void MeasureTool::describe(shell::HintState& s) const {
    if (s.operation != shell::ViewOperation::Measure) return;
    s.measureMode = op_.chosen() ? hintMode(op_.mode()) : shell::MeasureMode::None;
    s.motionSecondPoint = op_.nextIsEndPoint();
    // A circle is given by its centre: one click, as a point.
    s.histogramPointVariant =
        op_.chosen() && op_.mode() == MeasureMode::Frequency && op_.frequencyArea().circle;
}

void MeasureTool::describe(shell::CursorState& s) const {
    if (s.operation == shell::ViewOperation::Measure) s.measureToolChosen = op_.chosen();
}

void MeasureTool::choose(MeasureMode mode) {
    op_.choose(mode);
    emit changed();
    if (view_) view_->refreshView(); // the marks of the new mode, and the window through viewRefreshed
    refresh();
}

// Map geometry is used only while an image type is shown; otherwise the click gets a default view.
// Only a click the operation accepts (1) emits changed and refreshes the view, and the view's
// refresh then updates the window through viewRefreshed.
void MeasureTool::clicked(QPoint at) {
    if (!view_) return;
    const geo::DisplayView v = animation_.shownType() >= 0
                                   ? view_->stores().geometry.viewFor(view_->viewWidth(), view_->viewHeight())
                                   : geo::DisplayView{};
    if (op_.click(v, at.x(), at.y(), &ui_) != 1) return;
    emit changed();
    view_->refreshView();
}

// The window is shown only while "測定" is the panel's operation, a mode is chosen and an image type
// is shown.
void MeasureTool::refresh() {
    if (!window_) return;
    const bool active = controlPanel_ && controlPanel_->operation() == display::kOpMeasure && op_.chosen() &&
                        animation_.shownType() >= 0;
    if (!active) {
        window_->hide();
        return;
    }
    // While an animation runs without "動画同期" the value stays with the frame it was measured on.
    if (op_.mode() == MeasureMode::Value && animation_.autoRunning() && !m_.settings.synch &&
        window_->isVisible())
        return;
    // Each menu item is shown only for the modes it serves: "動画同期" for the value mode, and
    // "矢羽"/"痕跡" for movement.
    synch_->setVisible(op_.mode() == MeasureMode::Value);
    barb_->setVisible(op_.mode() == MeasureMode::Movement);
    trace_->setVisible(op_.mode() == MeasureMode::Movement);
    const bool graph = op_.mode() == MeasureMode::TimeSeries || op_.mode() == MeasureMode::CrossSection;
    const bool contour = op_.mode() == MeasureMode::Contour;
    extended_->setVisible(contour);
    extended_->setChecked(op_.contourSettings().extended);
    // Frequency kinds 3 and 5 have value classes, and kind 4 is the scatter plot with its
    // auxiliary line.
    const bool classes =
        op_.mode() == MeasureMode::Frequency && (op_.frequencyKind == 3 || op_.frequencyKind == 5);
    const bool scatter = op_.mode() == MeasureMode::Frequency && op_.frequencyKind == 4;
    auxiliary_->setVisible(scatter);
    auxiliary_->setChecked(op_.auxiliaryLine);
    settings_->setVisible(contour || graph || classes || scatter);
    // The settings item's text follows what it opens: contour levels, frequency classes, or a
    // graph's range (time series, cross section, scatter).
    settings_->setText(contour ? tr("等値設定") : classes ? tr("度数設定") : tr("目盛設定"));
    scale_->setVisible(graph);
    const bool frequency = op_.mode() == MeasureMode::Frequency;
    // "サイズ調整" for the displays that have a graph to fit: the contour area, the histogram, the scatter
    // plot and the wind-speed classes.
    const bool fits =
        contour ||
        (frequency && (op_.frequencyKind == 1 || op_.frequencyKind == 4 || op_.frequencyKind == 5));
    fit_->setVisible(fits);
    fit_->setChecked(sizeAdjust_);
    window_->setResizable(fits && sizeAdjust_);
    // The fit sizes are the window's size only while it is resizable, and 0 otherwise. They are
    // set before the document is built so that the document uses them.
    op_.fitWidth = window_->resizable() ? window_->width() : 0;
    op_.fitHeight = window_->resizable() ? window_->height() : 0;
    window_->setDocument(op_.document(window_->metrics()));
    // In frequency mode the first four kinds are always shown and the fifth only while it is the
    // current kind. Kind 3 checks kinds_[2]. The menu's aboutToShow handler can show the fifth as
    // well.
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        kinds_[k]->setVisible(frequency && (k < 4 || op_.frequencyKind == 5));
        kinds_[k]->setChecked(op_.frequencyKind == static_cast<int>(k) + 1);
    }
    circle_->setVisible(frequency);
    circle_->setChecked(op_.frequencyArea().circle);
    radius_->setVisible(frequency && op_.frequencyArea().circle);
    scale_->setChecked(m_.settings.scale);
    barb_->setEnabled(m_.settings.wndDrw);
    barb_->setChecked(m_.settings.msrWnd);
    trace_->setChecked(m_.settings.wndDrw);
    synch_->setChecked(m_.settings.synch);
    kelvin_->setChecked(images_.display.infKlv);
    // show is called only when the window is hidden, so a visible window is not shown again on
    // every refresh.
    if (!window_->isVisible()) window_->show();
}

// Marks are drawn only while "測定" is the panel's operation. The pen takes the range colour of the
// shell settings, with a width of at least 1.
void MeasureTool::drawMarks(QImage& frame) const {
    if (!controlPanel_ || controlPanel_->operation() != display::kOpMeasure) return;
    const MeasureMarks marks = op_.marks(view_->stores().geometry.viewFor(frame.width(), frame.height()));
    platform::QPainterCanvas canvas(frame);
    if (!canvas.isActive()) return;
    const shell::Rgb c = shell_.settings.col.rngCol;
    const int width = std::max(1, shell_.settings.col.rngWid);
    canvas.setPen({{c.r, c.g, c.b}, width});
    for (const platform::Point& p : marks.crosses)
        drawing::drawCrossMark(canvas, width, p);
    if (marks.arrow) {
        canvas.line((*marks.arrow)[0], (*marks.arrow)[1]);
        drawing::arrowHead(canvas, width, (*marks.arrow)[0], (*marks.arrow)[1]);
    }
    if (marks.line) canvas.line((*marks.line)[0], (*marks.line)[1]);
    // Consecutive points are joined, and no edge from the last point back to the first is drawn
    // here.
    if (marks.polygon.size() >= 2)
        for (std::size_t k = 1; k < marks.polygon.size(); ++k)
            canvas.line(marks.polygon[k - 1], marks.polygon[k]);
    // The radius is the horizontal distance from the centre to the second point. A centre (100,50)
    // and a point (97,80) give r = 3 and the ellipse box (97,47)-(103,53).
    if (marks.circle) {
        const platform::Point c = (*marks.circle)[0], e = (*marks.circle)[1];
        const int r = std::max(1, std::abs(e.x - c.x));
        canvas.ellipse({c.x - r, c.y - r, c.x + r, c.y + r});
    }
    // The box's two points are opposite corners; the four edges are drawn from them.
    if (marks.box) {
        const platform::Point a = (*marks.box)[0], b = (*marks.box)[1];
        canvas.line(a, {b.x, a.y});
        canvas.line({b.x, a.y}, b);
        canvas.line(b, {a.x, b.y});
        canvas.line({a.x, b.y}, a);
    }
}

// Items with a key are also added to the result window with a window shortcut context, so their
// keys work while the window is active and its menu is closed. Items without a key can only be
// chosen from the menu.
void MeasureTool::buildMenu() {
    QMenu* menu = window_->menu();
    const auto add = [&](const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(text);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
            window_->addAction(a);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(tr("印刷"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); })->setObjectName("printItem");
    add(tr("ﾋﾞｯﾄﾏｯﾌﾟ出力"), {}, [this] { saveBitmap(); })->setObjectName("bitmapItem");
    add(tr("コピー"), {}, [this] { copy(); })->setObjectName("copyItem");
    kelvin_ = add(QStringLiteral("&Kelvin"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] {
        images_.display.infKlv = !images_.display.infKlv;
        refresh();
    });
    kelvin_->setObjectName("kelvinItem");
    menu->addSeparator();
    synch_ = add(tr("動画同期"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
        m_.settings.synch = !m_.settings.synch;
        refresh();
    });
    // The barb is toggled only while the trace is on, matching refresh, which enables the item
    // only then.
    barb_ = add(tr("矢羽"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        if (m_.settings.wndDrw) m_.settings.msrWnd = !m_.settings.msrWnd;
        if (view_) view_->refreshView();
    });
    // The view's refresh also refreshes the window through viewRefreshed.
    trace_ = add(tr("痕跡"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        m_.settings.wndDrw = !m_.settings.wndDrw;
        if (view_) view_->refreshView();
    });
    extended_ = add(tr("拡張等値"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] {
        op_.contourSettings().extended = !op_.contourSettings().extended;
        refresh();
    });
    settings_ = add(tr("等値設定"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { openSettings(); });
    // Ctrl+Shift+E: the hatch of the contour display.
    auto* hatch = new QAction(window_);
    hatch->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    hatch->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(hatch);
    connect(hatch, &QAction::triggered, this, [this] { openSettings(); });
    scale_ = add(tr("固定目盛"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        m_.settings.scale = !m_.settings.scale;
        refresh();
    });
    // Kind k+1 goes to kinds_[k]. The "&" makes the digit the item's menu key.
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        const int kind = static_cast<int>(k) + 1;
        kinds_[k] = add(tr("モード&%1").arg(kind), {}, [this, kind] {
            op_.frequencyKind = kind;
            refresh();
        });
        kinds_[k]->setObjectName(QStringLiteral("kind%1Item").arg(kind));
        kinds_[k]->setCheckable(true);
    }
    // The fifth kind, the model's wind speeds, is offered only while Ctrl is held as the menu opens (or
    // while it is the kind shown).
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        kinds_[4]->setVisible(op_.mode() == MeasureMode::Frequency && (ctrl || op_.frequencyKind == 5));
    });
    auxiliary_ = add(tr("補助線"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        op_.auxiliaryLine = !op_.auxiliaryLine;
        refresh();
    });
    auxiliary_->setObjectName("auxiliaryItem");
    auxiliary_->setCheckable(true);
    fit_ = add(tr("サイズ調整"), {}, [this] {
        sizeAdjust_ = !sizeAdjust_;
        refresh();
    });
    fit_->setObjectName("sizeAdjustItem");
    fit_->setCheckable(true);
    // Refreshing after a resize lets a resizable window's new size reach the fit sizes.
    connect(window_, &ResultWindow::resized, this, [this](QSize) { refresh(); });
    circle_ = add(tr("円領域"), {}, [this] {
        op_.setCircleArea(!op_.frequencyArea().circle);
        emit changed();
        if (view_) view_->refreshView(); // the outline, and the window through viewRefreshed
        refresh();
    });
    circle_->setObjectName("circleItem");
    circle_->setCheckable(true);
    // Ctrl+D is the same key as "固定目盛"'s above.
    radius_ = add(tr("半径設定"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { askRadius(); });
    radius_->setObjectName("radiusItem");
    extended_->setObjectName("extendedItem");
    settings_->setObjectName("settingsItem");
    scale_->setObjectName("scaleItem");
    extended_->setCheckable(true);
    scale_->setCheckable(true);
    synch_->setObjectName("synchItem");
    barb_->setObjectName("barbItem");
    trace_->setObjectName("traceItem");
    for (QAction* a : {kelvin_, synch_, barb_, trace_})
        a->setCheckable(true);
}

// The radius is asked for in degrees between 0.01 and 90 with 2 decimals, starting from the
// current one. A cancelled dialog changes nothing.
void MeasureTool::askRadius() {
    FrequencyArea& area = op_.frequencyArea();
    bool ok = false;
    const double r =
        QInputDialog::getDouble(window_, tr("半径設定"), tr("半径：") + QStringLiteral(" ") + tr("(度)"),
                                area.radius, 0.01, 90.0, 2, &ok);
    if (!ok) return;
    area.radius = r;
    if (view_) view_->refreshView();
    refresh();
}

// Opens no dialog while no image type is shown or while one is still open. The mode picks the
// dialog: the contour mode opens the hatch dialog with Shift held or while "拡張等値" is on, and its
// level dialog otherwise. Time series, cross section and scatter open the graph range. Frequency
// kind 5 opens the speed classes and kind 3 the value classes. Any other mode opens nothing.
void MeasureTool::openSettings() {
    const int type = animation_.shownType();
    if (type < 0 || dialog_) return;
    const bool kelvin = images_.display.infKlv;
    ContourSettings& cs = op_.contourSettings();
    QDialog* dialog = nullptr;
    if (op_.mode() == MeasureMode::Contour) {
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        if (shift || cs.extended) {
            auto* d = new HatchDialog(cs, images_.types, type, kelvin, cs.extended, window_);
            connect(d, &HatchDialog::applied, this, [this] {
                if (view_) view_->refreshView();
                refresh();
            });
            dialog = d;
        } else {
            // The type is clamped into the levels' slots, so a type above kRadarType uses slot
            // kRadarType.
            const std::size_t slot = static_cast<std::size_t>(std::clamp(type, 0, imagedata::kRadarType));
            auto* d = new LevelDialog(
                LevelForm(LevelFormKind::ContourLevels, images_.types, type, kelvin, cs.levels[slot]), &cs,
                window_);
            // The captured slot keeps the result going to the type the dialog was opened for, even
            // if the shown type changes meanwhile.
            connect(d, &LevelDialog::applied, this, [this, slot](const ContourLevelSetting& v) {
                op_.contourSettings().levels[slot] = v;
                refresh();
            });
            dialog = d;
        }
    } else if (op_.mode() == MeasureMode::TimeSeries || op_.mode() == MeasureMode::CrossSection ||
               (op_.mode() == MeasureMode::Frequency && op_.frequencyKind == 4)) {
        // The graph's current range comes from the stored ranges; a range has no interval, so
        // interval is 0.
        float lo = 0, hi = 0;
        m_.ranges.of(images_.types, type, lo, hi);
        ContourLevelSetting current;
        current.lower = lo;
        current.upper = hi;
        current.interval = 0;
        auto* d = new LevelDialog(LevelForm(LevelFormKind::GraphRange, images_.types, type, kelvin, current),
                                  nullptr, window_);
        connect(d, &LevelDialog::applied, this, [this, type](const ContourLevelSetting& v) {
            m_.ranges.store(type, v.lower, v.upper);
            refresh();
        });
        dialog = d;
    } else if (op_.mode() == MeasureMode::Frequency && op_.frequencyKind == 5) {
        ContourLevelSetting current;
        // The speed classes are integers. The accepted values are truncated back, so 2.7 becomes
        // 2, and the aggregate's order is step, lower, upper.
        current.upper = static_cast<float>(op_.speedClasses.upper);
        current.lower = static_cast<float>(op_.speedClasses.lower);
        current.interval = static_cast<float>(op_.speedClasses.step);
        auto* d = new LevelDialog(LevelForm(LevelFormKind::SpeedClasses, images_.types, type, false, current),
                                  nullptr, window_);
        connect(d, &LevelDialog::applied, this, [this](const ContourLevelSetting& v) {
            op_.speedClasses = {static_cast<int>(v.interval), static_cast<int>(v.lower),
                                static_cast<int>(v.upper)};
            refresh();
        });
        dialog = d;
    } else if (op_.mode() == MeasureMode::Frequency && op_.frequencyKind == 3) {
        auto* d = new LevelDialog(LevelForm(LevelFormKind::FrequencyClasses, images_.types, type, kelvin,
                                            op_.frequencyClasses.of(type)),
                                  nullptr, window_);
        connect(d, &LevelDialog::applied, this, [this, type](const ContourLevelSetting& v) {
            // Out-of-range types are dropped. The set flag marks the type's classes as set by the
            // user.
            if (type < 0 || type > imagedata::kRadarType) return;
            const auto i = static_cast<std::size_t>(type);
            op_.frequencyClasses.set[i] = true;
            op_.frequencyClasses.classes[i] = v;
            refresh();
        });
        dialog = d;
    } else {
        return;
    }
    // With delete-on-close, the dialog's destruction clears dialog_ so that the next open is
    // allowed. open() shows it window-modal and returns at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    connect(dialog, &QObject::destroyed, this, [this] { dialog_ = nullptr; });
    dialog->open();
}

// A plain copy puts the window's picture on the clipboard; with Ctrl held the mode's table goes as text.
void MeasureTool::copy() {
    // An empty table leaves the clipboard as it was.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)) {
        const std::string& text = window_->document().exportText;
        if (!text.empty()) clipboard->setText(QString::fromStdString(text));
        return;
    }
    clipboard->setImage(window_->picture());
}

// An empty path means no file was chosen. The picture is converted to RGB32 so that each row is
// width × 4 bytes, and copied row by row into the packed pixel buffer.
void MeasureTool::saveBitmap() {
    const std::string path = display::ui::choosePictureSavePath(window_, "ORBINFO", &shell_);
    if (path.empty()) return;
    const QImage image = window_->picture().convertToFormat(QImage::Format_RGB32);
    display::output::Picture picture;
    if (!picture.rgb.resize(image.width(), image.height())) {
        ui_.reportError(platform::kErrNoMemory);
        return;
    }
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.rgb.pixels.data() + static_cast<std::size_t>(y) * image.width(),
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    // writePictureFile gives 1 on success; any other result is reported as an error code.
    const int written = display::output::writePictureFile(path, picture);
    if (written != 1) ui_.reportError(written);
}

void MeasureTool::print() {
    // The picture is taken once before the print dialog opens. Only a negative result is reported.
    const QImage image = window_->picture();
    const int r = display::ui::printWithDialog(window_, window_->windowTitle(), [&](QPrinter& printer) {
        return display::ui::printImage(printer, image, display::output::PrintLayoutKind::Picture,
                                       shell_.settings.prn);
    });
    if (r < 0) ui_.reportError(r);
}

} // namespace nephow::analysis::ui
