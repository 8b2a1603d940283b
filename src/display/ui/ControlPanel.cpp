/*
 * Builds the control panel's widgets and routes each click or forwarded key through a press method
 * that asks the shared Animation (stores.animation) or the ViewOperations state to change. The
 * buttons never show a click by themselves: after each request, showCurrent or syncWidgets reads
 * the state back into every widget. showCurrent also writes the shown type and image into the
 * display store and redraws the view. The QTimer only mirrors the animation: syncTimer starts,
 * restarts or stops it from timerActive and periodMs, and each timeout calls tick. emitIfChanged
 * compares a snapshot with the last one, so stateChanged fires only when something it covers
 * actually moved.
 */
#include "display/ui/ControlPanel.h"

#include "display/PanelKeys.h"
#include "display/ui/DisplayController.h"
#include "display/ui/FrameBar.h"
#include "display/ui/GreyScalePanel.h"
#include "geo/ui/MapGridSwitches.h"
#include "geo/ui/ModifierCheckBox.h"
#include "geo/ui/SatellitePositionDialog.h"
#include "geo/ui/ViewingGeometryWindow.h"
#include "imagedata/ImageTypes.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "platform/qt/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace nephow::display::ui {

namespace {

using namespace nephow::imagedata;

// The type buttons in panel order (two columns), with their object names.
struct TypeButtonSpec {
    // Used as the index into typeButtons_ through at(), so it must lie in 0..kFrameTypes-1 or the
    // lookup throws.
    int type;
    const char* label; // the EXT buttons take their slot's label
    const char* name;
};
// The table's position sets the grid cell: entry n goes to row n/2, column n%2, so IR and VS share
// the first row and EXT3 and EXT4 the last.
constexpr TypeButtonSpec kTypeButtons[] = {
    {kIR, "赤外", "typeIR"},     {kVS, "可視", "typeVS"},     {kI2, "赤外2", "typeI2"},
    {kV2, "可視2", "typeV2"},    {kWV, "水蒸気", "typeWV"},   {kSP, "差分", "typeSP"},
    {kI4, "赤外4", "typeI4"},    {kS2, "差分2", "typeS2"},    {kEXT1, "EXT1", "typeEXT1"},
    {kEXT2, "EXT2", "typeEXT2"}, {kEXT3, "EXT3", "typeEXT3"}, {kEXT4, "EXT4", "typeEXT4"},
};

struct OperationSpec {
    const char* label;
    const char* name;
};
// An entry's index is the operation number passed to pressOperation and compared with
// ops_.operation(); build and syncWidgets walk exactly these five entries.
constexpr OperationSpec kOperations[] = {
    {"階調", "greyScaleOp"}, {"測定", "measureOp"}, {"情報", "infoOp"},
    {"描画", "drawingOp"},   {"観測", "observeOp"},
};

// A radio button whose check shows the state only: a click asks, and the state, once it has decided,
// checks or clears it. So a refused click (a type without images, whose message is up meanwhile) never
// shows a second button checked.
class StateRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // QAbstractButton calls nextCheckState to toggle on a click; leaving it empty keeps the check
    // unchanged while clicked is still emitted, so only syncWidgets sets it.
    void nextCheckState() override {}
};

struct InfoItemSpec {
    int item;
    const char* label;
    const char* name;
};
// item indexes the two-slot infoItems_ through at(), so it must be 0 or 1; syncWidgets compares
// the same index with ops_.infoItem().
constexpr InfoItemSpec kInfoItems[] = {
    {kInfoControl, "制御", "infoControlItem"},
    {kInfoCalibration, "較正", "infoCalibrationItem"},
};

// Reads the keyboard when the clicked signal is handled, since clicked carries no modifiers; the
// result is {shift, ctrl} in that order.
Modifiers heldModifiers() {
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier)};
}

// Any key not listed and outside F3..F12 becomes PanelKey::Other, which forwardKey hands on to
// panelCommandForKey like the rest.
PanelKey panelKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Space:
        return PanelKey::Space;
    case Qt::Key_Left:
        return PanelKey::Left;
    case Qt::Key_Right:
        return PanelKey::Right;
    case Qt::Key_PageUp:
        return PanelKey::PageUp;
    case Qt::Key_PageDown:
        return PanelKey::PageDown;
    case Qt::Key_Home:
        return PanelKey::Home;
    case Qt::Key_End:
        return PanelKey::End;
    case Qt::Key_Up:
        return PanelKey::Up;
    case Qt::Key_Down:
        return PanelKey::Down;
    default:
        break;
    }
    // The F keys map by offset and rely on PanelKey::F3..F12 being consecutive: Qt::Key_F7 is F3 +
    // 4, giving PanelKey::F7.
    if (qtKey >= Qt::Key_F3 && qtKey <= Qt::Key_F12)
        return static_cast<PanelKey>(static_cast<int>(PanelKey::F3) + (qtKey - Qt::Key_F3));
    return PanelKey::Other;
}

// The ignored horizontal policy lets the row's stretch factors alone size the button; without
// focus a click leaves the keyboard focus where it was.
QPushButton* smallButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// Only Ctrl with the left or right button is taken, and the event is not passed on; every other
// press keeps QLabel's handling.
void TimeLabel::mousePressEvent(QMouseEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    if (m.testFlag(Qt::ControlModifier) &&
        (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        emit stampCornerClicked(event->button() == Qt::RightButton, m.testFlag(Qt::ShiftModifier));
        return;
    }
    QLabel::mousePressEvent(event);
}

// build must come before refresh, which reads every widget it creates; the one refresh at the end
// fills them from the stores.
ControlPanel::ControlPanel(const DisplayStores& stores, DisplayController& controller,
                           platform::UserInterface& ui, QWidget* parent)
    : QWidget(parent), stores_(stores), controller_(controller), ui_(ui), anim_(stores.animation) {
    setObjectName(QStringLiteral("nephowControlPanel"));
    // The precise timer keeps short periods, such as the 100 ms of speed 1, close to their length.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ControlPanel::tick);
    build();
    connect(&controller_, &DisplayController::storeFollowed, this, &ControlPanel::storeFollowed);
    refresh();
}

ControlPanel::~ControlPanel() {
    // An open pop-up goes first, without telling the controller (which may be gone already).
    if (popup_) {
        // Dropping the connections to the panel removes the destroyed handler installed for a
        // nearest-place pop-up, so deleting it here never calls into the controller.
        popup_->disconnect(this);
        delete popup_;
    }
}

void ControlPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    // Type buttons: clicking the shown one deselects it, so they are not exclusive among themselves.
    auto* types = new QGridLayout;
    types->setContentsMargins(0, 0, 0, 0);
    types->setVerticalSpacing(0);
    int n = 0;
    for (const TypeButtonSpec& spec : kTypeButtons) {
        auto* b = new StateRadioButton(tr(spec.label), this);
        b->setObjectName(QString::fromLatin1(spec.name));
        b->setAutoExclusive(false);
        // Stored by type, not by table position, so typeButton and syncWidgets find a button from
        // its type number.
        typeButtons_.at(static_cast<std::size_t>(spec.type)) = b;
        connect(b, &QRadioButton::clicked, this,
                [this, type = spec.type] { pressType(type, heldModifiers().shift); });
        types->addWidget(b, n / 2, n % 2);
        ++n;
    }
    layout->addLayout(types);

    // "←" "＜" "AUTO" "＞" "→"
    auto* steps = new QHBoxLayout;
    steps->setSpacing(1);
    dirBack_ = smallButton(QStringLiteral("←"), "backwardButton", this);
    back_ = smallButton(QStringLiteral("＜"), "stepBackButton", this);
    auto_ = smallButton(QStringLiteral("AUTO"), "autoButton", this);
    forward_ = smallButton(QStringLiteral("＞"), "stepForwardButton", this);
    dirFwd_ = smallButton(QStringLiteral("→"), "forwardButton", this);
    // The direction buttons are checkable only for display: a click toggles them, but
    // pressDirection ends in syncWidgets, which checks them from the animation's direction.
    dirBack_->setCheckable(true);
    dirFwd_->setCheckable(true);
    steps->addWidget(dirBack_, 2);
    steps->addWidget(back_, 2);
    // With ignored horizontal policies the stretch factors split the row 2:2:4:2:2, giving AUTO
    // twice the width of each arrow.
    steps->addWidget(auto_, 4);
    steps->addWidget(forward_, 2);
    steps->addWidget(dirFwd_, 2);
    layout->addLayout(steps);
    connect(back_, &QPushButton::clicked, this, [this] { pressStep(-1, heldModifiers()); });
    connect(forward_, &QPushButton::clicked, this, [this] { pressStep(1, heldModifiers()); });
    // Ctrl only matters for starting; pressAuto ignores it when AUTO is already running.
    connect(auto_, &QPushButton::clicked, this, [this] { pressAuto(heldModifiers().ctrl); });
    connect(dirBack_, &QPushButton::clicked, this, [this] { pressDirection(Direction::Backward); });
    connect(dirFwd_, &QPushButton::clicked, this, [this] { pressDirection(Direction::Forward); });

    // Speed: "速" (Spd 1, 100 ms) at the left, "遅" (Spd 10) at the right.
    auto* speedRow = new QHBoxLayout;
    speed_ = new QSlider(Qt::Horizontal, this);
    speed_->setObjectName(QStringLiteral("speedBar"));
    speed_->setRange(kSpeedMin, kSpeedMax);
    speed_->setSingleStep(1);
    // forwardKey also moves the slider one step at a time, and each value change reaches
    // speedMoved.
    speed_->setPageStep(kSpeedPageStep);
    speed_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    speedRow->addWidget(new QLabel(tr("速"), this));
    speedRow->addWidget(speed_, 1);
    speedRow->addWidget(new QLabel(tr("遅"), this));
    layout->addLayout(speedRow);
    connect(speed_, &QSlider::valueChanged, this, &ControlPanel::speedMoved);

    frameBar_ = new FrameBar(this);
    layout->addWidget(frameBar_);
    connect(frameBar_, &FrameBar::frameClicked, this, [this](int frame) {
        // Selects the clicked frame of the shown type's list; showCurrent then puts its image in
        // the view and moves the bar.
        anim_.selectFrame(frame);
        showCurrent();
    });
    connect(frameBar_, &FrameBar::markDragged, this, [this](Mark mark, int frame) {
        anim_.dragMark(mark, frame);
        showCurrent();
    });
    connect(frameBar_, &FrameBar::markReset, this, [this](Mark mark) {
        anim_.resetMark(mark);
        showCurrent();
    });

    auto* timeRow = new QHBoxLayout;
    time_ = new TimeLabel(this);
    time_->setObjectName(QStringLiteral("timeLabel"));
    time_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    time_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    zone_ = new QLabel(this);
    zone_->setObjectName(QStringLiteral("zoneLabel"));
    timeRow->addWidget(time_, 1);
    timeRow->addWidget(zone_);
    layout->addLayout(timeRow);
    connect(time_, &TimeLabel::stampCornerClicked, this, [this](bool right, bool shift) {
        // The stamp corner only changes the picture, so the view is redrawn without resyncing the
        // panel or emitting stateChanged.
        anim_.stampCornerClick(right, shift);
        controller_.refreshView();
    });

    // Overlays.
    mapGrid_ = new geo::ui::MapGridSwitches(stores_.settings, stores_.maps, this);
    mapGrid_->mapBox()->setObjectName(QStringLiteral("mapBox"));
    mapGrid_->gridBox()->setObjectName(QStringLiteral("gridBox"));
    mapGrid_->spacingList()->setObjectName(QStringLiteral("gridSpacingList"));
    layout->addWidget(mapGrid_);
    connect(mapGrid_, &geo::ui::MapGridSwitches::redrawNeeded, &controller_, &DisplayController::refreshView);

    auto* overlays = new QGridLayout;
    overlays->setVerticalSpacing(0);
    commentary_ = checkBox(tr("解説"), "commentaryBox", this);
    line_ = checkBox(tr("線画"), "lineBox", this);
    gpv_ = checkBox(QStringLiteral("GPV"), "gpvBox", this);
    radar_ = checkBox(QStringLiteral("RADAR"), "radarBox", this);
    wind_ = checkBox(QStringLiteral("Wind"), "windBox", this);
    overlays->addWidget(commentary_, 0, 0);
    overlays->addWidget(line_, 0, 1);
    overlays->addWidget(gpv_, 1, 0);
    overlays->addWidget(radar_, 1, 1);
    overlays->addWidget(wind_, 2, 0);
    layout->addLayout(overlays);
    // "解説" stays disabled until a case with images is open.
    commentary_->setEnabled(false);
    // RADAR and Wind have no handler: each click is reported and the box is put back as it was.
    for (QCheckBox* box : {radar_, wind_})
        connect(box, &QCheckBox::clicked, this,
                [this, box](bool checked) { unsupportedSwitch(box, checked); });
    connect(commentary_, &QCheckBox::clicked, this, [this](bool checked) {
        // The handler is looked up at click time, so setCommentarySwitch may come after build;
        // without one the click is refused like RADAR.
        if (!commentaryToggled_) return unsupportedSwitch(commentary_, checked);
        commentaryToggled_(checked);
    });
    // "GPV": the model-grid overlay, when the program has one.
    connect(gpv_, &QCheckBox::clicked, this, [this](bool checked) {
        if (!gpvToggled_) return unsupportedSwitch(gpv_, checked);
        gpvToggled_(checked);
        // Placeholder frames are stepped through only under the model-grid overlay.
        anim_.setGpvMode(checked);
        // With a shown type the current image may change under the new mode, so showCurrent
        // redraws; otherwise only the widgets are brought in line.
        if (anim_.shownType() != kNoType) {
            showCurrent();
            return;
        }
        syncWidgets();
    });
    // "線画": the user's drawing among the overlays ("Line").
    connect(line_, &QCheckBox::clicked, this, [this](bool checked) {
        // Writes the line-drawing flag straight into the settings; refresh reads it back into the
        // box.
        stores_.settings.orb.line = checked;
        // Without a shown type nothing is redrawn.
        if (anim_.shownType() != kNoType) controller_.refreshView();
    });

    // Operations, deselectable like the type buttons, then "拡大".
    auto* ops = new QGridLayout;
    ops->setVerticalSpacing(0);
    for (int i = 0; i < 5; ++i) {
        auto* b = new StateRadioButton(tr(kOperations[i].label), this);
        b->setObjectName(QString::fromLatin1(kOperations[i].name));
        b->setAutoExclusive(false);
        operations_.at(static_cast<std::size_t>(i)) = b;
        connect(b, &QRadioButton::clicked, this, [this, i] { pressOperation(i, heldModifiers().ctrl); });
        // i/3 and i%3 place three operations on the first row and two on the second, leaving cell
        // (1, 2) for "拡大".
        ops->addWidget(b, i / 3, i % 3);
    }
    zoom_ = checkBox(tr("拡大"), "zoomBox", this);
    ops->addWidget(zoom_, 1, 2);
    layout->addLayout(ops);
    connect(zoom_, &QCheckBox::clicked, this, [this](bool checked) {
        // Nothing to zoom while no type is shown.
        if (checked && anim_.shownType() == kNoType) {
            // The refusal goes through setZoomChecked, so the box clears without zoomToggled.
            setZoomChecked(false);
            return;
        }
        emit zoomToggled(checked);
    });

    // Hidden here; syncWidgets shows it only while the grey-scale operation is selected.
    greyScale_ = new GreyScalePanel(controller_, this, &ui_);
    greyScale_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    greyScale_->setVisible(false);
    layout->addWidget(greyScale_);

    // The "情報" panel: "制御" the viewing-geometry pop-up (with Ctrl "衛星位置設定"), "較正" the
    // value readout.
    infoPanel_ = new QWidget(this);
    infoPanel_->setObjectName(QStringLiteral("infoPanel"));
    auto* items = new QHBoxLayout(infoPanel_);
    items->setContentsMargins(0, 0, 0, 0);
    for (const InfoItemSpec& spec : kInfoItems) {
        auto* b = new StateRadioButton(tr(spec.label), infoPanel_);
        b->setObjectName(QString::fromLatin1(spec.name));
        b->setAutoExclusive(false);
        // Stored by item number so syncWidgets can compare with ops_.infoItem().
        infoItems_.at(static_cast<std::size_t>(spec.item)) = b;
        connect(b, &QRadioButton::clicked, this,
                [this, item = spec.item] { pressInfoItem(item, heldModifiers().ctrl); });
        items->addWidget(b);
    }
    items->addStretch(1);
    infoPanel_->setVisible(false);
    layout->addWidget(infoPanel_);
    // The stretch keeps the controls packed at the top of the panel.
    layout->addStretch(1);

    // Every press the controller reports from the view goes to viewClicked.
    connect(&controller_, &DisplayController::viewPressed, this, &ControlPanel::viewClicked);
}

QAbstractButton* ControlPanel::typeButton(int type) const {
    // Out-of-range types give null instead of letting at() throw.
    if (type < 0 || type >= kFrameTypes) return nullptr;
    return typeButtons_.at(static_cast<std::size_t>(type));
}

bool ControlPanel::zoomEnabled() const {
    return zoom_->isEnabled();
}

bool ControlPanel::zoomChecked() const {
    return zoom_->isChecked();
}

// Works on direct children only; widgets inside infoPanel_ and the grey-scale panel follow their
// parent's enabled state.
void ControlPanel::setZoomAreaSetting(bool on) {
    if (on) {
        // A second "on" while the list is filled does nothing, so widgets already disabled for the
        // zoom are not recorded again as if they had been disabled before.
        if (!disabledForZoom_.empty()) return;
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != zoom_ && w->isEnabled()) {
                disabledForZoom_.emplace_back(w);
                w->setEnabled(false);
            }
        return;
    }
    // QPointer turns null for a widget deleted meanwhile, so only the recorded widgets still alive
    // are enabled again; syncWidgets then restores the checks.
    for (const QPointer<QWidget>& w : disabledForZoom_)
        if (w) w->setEnabled(true);
    disabledForZoom_.clear();
    syncWidgets();
}

void ControlPanel::setZoomChecked(bool checked) {
    // Blocks the box's own signals while it changes; zoomToggled is emitted only from the clicked
    // handler, so it is not sent either way.
    const QSignalBlocker block(zoom_);
    zoom_->setChecked(checked);
}

// --- the buttons ---

void ControlPanel::pressType(int type, bool shift) {
    // ui_ is passed so the animation can report a refused type to the user; showCurrent then shows
    // whichever type the animation settled on.
    anim_.showType(type, shift, ui_);
    showCurrent();
}

void ControlPanel::pressStep(int delta, Modifiers mods) {
    anim_.stepButton(delta, mods);
    showCurrent();
}

void ControlPanel::pressAuto(bool ctrl) {
    // One button toggles: a running AUTO stops, otherwise it starts, with Ctrl passed only when
    // starting.
    if (anim_.autoRunning())
        anim_.stopAuto();
    else
        anim_.startAuto(ctrl);
    showCurrent();
}

void ControlPanel::pressDirection(Direction direction) {
    // A direction change redraws nothing, so only the widgets are synced.
    anim_.setDirection(direction);
    syncWidgets();
}

void ControlPanel::pressOperation(int operation, bool ctrl) {
    // The tools of the other operations are not there yet: reported, and the previous operation stays.
    if (ops_.pressOperation(operation, ctrl) == PressOutcome::NotSupported)
        ui_.reportError(platform::kErrNotSupported);
    else
        operationChanged();
    // Runs after both outcomes, so the operation buttons always show ops_'s operation, including
    // the earlier one after a refusal.
    syncWidgets();
    emitIfChanged();
}

void ControlPanel::pressInfoItem(int item, bool ctrl) {
    switch (ops_.pressInfoItem(item, ctrl)) {
    case PressOutcome::OpenSatelliteDialog: {
        // Window-modal without a loop of its own: the panel's caller goes on, the dialog stores on OK.
        auto* dialog = new geo::ui::SatellitePositionDialog(stores_.satellite, window());
        dialog->setObjectName(QStringLiteral("satellitePositionDialog"));
        // Deleted when closed; the panel keeps no pointer to it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        emit infoWindowOpened(dialog);
        break;
    }
    case PressOutcome::Changed:
        operationChanged();
        break;
    case PressOutcome::NotSupported:
        break;
    }
    syncWidgets();
    emitIfChanged();
}

void ControlPanel::operationChanged() {
    // Switching operations closes any open "情報" pop-up first, so a pop-up never outlives the
    // operation that opened it.
    if (popup_) popup_->close();
    controller_.setPointerEnhances(ops_.pointerEnhances());
    // nullopt removes any highlighted nearest place while keeping the place-symbol setting of the
    // new operation.
    controller_.setInfoLayer(ops_.placeSymbolsShown(), std::nullopt);
    controller_.refreshView();
}

void ControlPanel::setOperationPanel(int operation, QWidget* panel, std::function<void(QPoint)> click) {
    // Operation numbers outside 0..4 are ignored, leaving the arrays untouched.
    if (operation < 0 || operation >= 5) return;
    const auto k = static_cast<std::size_t>(operation);
    if (panel) {
        panel->setParent(this);
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Added after the stretch that build puts last, so the panel goes to the bottom of the
        // control panel.
        layout()->addWidget(panel);
        // Shown at once if its operation is already selected; afterwards syncWidgets controls its
        // visibility.
        panel->setVisible(ops_.operation() == operation);
    }
    // A null panel just clears the slot for syncWidgets; the click handler is stored either way.
    operationPanels_.at(k) = panel;
    operationClicks_.at(k) = std::move(click);
    ops_.provide(operation);
}

QWidget* ControlPanel::operationPanel(int operation) const {
    return operation >= 0 && operation < 5 ? operationPanels_.at(static_cast<std::size_t>(operation))
                                           : nullptr;
}

void ControlPanel::viewClicked(QPoint at) {
    // An operation's own click handler wins; only without one does ops_.clickAction choose the
    // built-in pop-ups.
    if (const int op = ops_.operation();
        op >= 0 && op < 5 && operationClicks_.at(static_cast<std::size_t>(op))) {
        operationClicks_.at(static_cast<std::size_t>(op))(at);
        return;
    }
    // The view's size goes with the clicked point to each lookup below.
    const int w = controller_.viewWidth(), h = controller_.viewHeight();
    switch (ops_.clickAction()) {
    case ViewClick::None:
        return;
    case ViewClick::ViewingGeometry:
        // When the lookup gives nothing, no pop-up opens and any earlier one stays open.
        if (const auto popup = viewingGeometryAt(stores_, w, h, at.x(), at.y())) {
            auto* window = new geo::ui::ViewingGeometryWindow(*popup, this);
            window->setObjectName(QStringLiteral("viewingGeometryPopup"));
            openInfoPopup(window, at);
        }
        return;
    case ViewClick::ValueReadout:
        // The counts around the pixel. The radar values (radar overlay on) and the elevation or land-cover
        // values of a Ctrl click come with their data; until then those clicks show the counts too.
        if (const auto block = valueReadoutAt(stores_, w, h, at.x(), at.y())) {
            auto* window = new geo::ui::ViewingGeometryWindow(*block, this);
            window->setObjectName(QStringLiteral("valueReadoutPopup"));
            openInfoPopup(window, at);
        }
        return;
    case ViewClick::NearestPlace: {
        // The place layer is updated even when no place is found, which also clears a symbol left
        // from an earlier click.
        const std::optional<geo::Place> place = nearestPlaceAt(stores_, w, h, at.x(), at.y());
        controller_.setInfoLayer(ops_.placeSymbolsShown(), place);
        controller_.refreshView();
        if (!place) return;
        // The two lines come in CP932 and are converted for display.
        const std::array<std::string, 2> text = geo::nearestPlaceText(*place);
        auto* window = new geo::ui::ViewingGeometryWindow(
            QStringList{platform::fromCp932(text[0]), platform::fromCp932(text[1])}, this);
        window->setObjectName(QStringLiteral("nearestPlacePopup"));
        // The place's symbol goes with its pop-up.
        connect(window, &QObject::destroyed, this, [this] {
            controller_.setInfoLayer(ops_.placeSymbolsShown(), std::nullopt);
            controller_.refreshView();
        });
        openInfoPopup(window, at);
        return;
    }
    }
}

void ControlPanel::openInfoPopup(geo::ui::ViewingGeometryWindow* popup, QPoint at) {
    // Only one pop-up at a time: the previous one closes before the new one is tracked.
    if (popup_) popup_->close();
    popup_ = popup;
    const QWidget* view = controller_.viewWidget();
    // at is in view coordinates, so it is mapped through the view widget; without one the panel's
    // own mapping is used.
    const QPoint global = view != nullptr ? view->mapToGlobal(at) : mapToGlobal(at);
    popup->popUpAt(global);
    emit infoWindowOpened(popup);
}

// Passing empty functions leaves the box as it is, and later clicks are refused as unsupported.
void ControlPanel::setGpvSwitch(std::function<bool()> state, std::function<void(bool)> toggled) {
    gpvState_ = std::move(state);
    gpvToggled_ = std::move(toggled);
    if (gpvState_) {
        const QSignalBlocker block(gpv_);
        // Signals are blocked so setting the box from the overlay's state is not taken for a user
        // click.
        gpv_->setChecked(gpvState_());
        // A switch turned on from the settings file or a case steps through placeholder frames too.
        if (anim_.gpvMode() != gpvState_()) anim_.setGpvMode(gpvState_());
    }
}

void ControlPanel::setCommentary(bool enabled, bool checked) {
    const QSignalBlocker block(commentary_);
    commentary_->setEnabled(enabled);
    commentary_->setChecked(checked);
}

// Restores the box to its state before the click: a box just checked becomes unchecked, and the
// other way round.
void ControlPanel::unsupportedSwitch(QCheckBox* box, bool checked) {
    ui_.reportError(platform::kErrNotSupported);
    const QSignalBlocker block(box);
    box->setChecked(!checked);
}

// --- keys ---

bool ControlPanel::forwardKey(int qtKey, Qt::KeyboardModifiers mods) {
    // Alt and Meta combinations are never taken, so the caller keeps them for its own use.
    if (mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::MetaModifier)) return false;
    const Modifiers m{mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier)};
    // AUTO's state goes with the key, so the same key may map to a different action while AUTO
    // runs.
    const PanelCommand c = panelCommandForKey(panelKeyOf(qtKey), m, anim_.autoRunning());
    switch (c.action) {
    case PanelAction::None:
        return false;
    case PanelAction::Auto:
        pressAuto(c.mods.ctrl);
        break;
    case PanelAction::StepBack:
        pressStep(-1, c.mods);
        break;
    case PanelAction::StepForward:
        pressStep(1, c.mods);
        break;
    case PanelAction::Backward:
        pressDirection(Direction::Backward);
        break;
    case PanelAction::Forward:
        pressDirection(Direction::Forward);
        break;
    case PanelAction::Faster:
        // Left is faster, so Faster lowers the value; setValue keeps it within the slider's range
        // and, when it changes, speedMoved follows.
        speed_->setValue(speed_->value() - 1);
        break;
    case PanelAction::Slower:
        speed_->setValue(speed_->value() + 1);
        break;
    case PanelAction::ShowType:
        // typeKeyActs decides whether the key shows a type; a type chosen by key never has Shift.
        if (typeKeyActs(anim_, c.type)) pressType(c.type, false);
        break;
    }
    // Any mapped action counts as handled, even when typeKeyActs refused the type.
    return true;
}

// --- the timer ---

void ControlPanel::tick() {
    // A timeout arriving after the animation stopped its timer only stops the QTimer; nothing
    // steps.
    if (!anim_.timerActive()) {
        syncTimer();
        return;
    }
    anim_.tick();
    showCurrent();
}

void ControlPanel::speedMoved(int value) {
    // A running timer starts again with the new period.
    if (anim_.setSpeed(value) && anim_.timerActive()) timer_.start(anim_.periodMs());
}

void ControlPanel::syncTimer() {
    if (!anim_.timerActive()) {
        timer_.stop();
    } else if (!timer_.isActive() || timer_.interval() != anim_.periodMs()) {
        timer_.start(anim_.periodMs());
    }
}

void ControlPanel::pauseAuto() {
    // The animation keeps the pause count; the QTimer just follows timerActive.
    anim_.pauseForModal();
    syncTimer();
}

void ControlPanel::resumeAuto() {
    anim_.resumeAfterModal();
    syncTimer();
    // Widgets and stateChanged follow because AUTO may have stopped or resumed while paused.
    syncWidgets();
    emitIfChanged();
}

// --- showing the state ---

void ControlPanel::showCurrent() {
    const int type = anim_.shownType();
    // Without a shown type no image is asked for.
    const int index = type != kNoType ? anim_.currentImage() : -1;
    // The store never holds a type without an image: a shown type whose currentImage is -1 stores
    // type -1 and index -1.
    stores_.display.type = index >= 0 ? type : -1;
    stores_.display.index = index;
    controller_.refreshView();
    syncWidgets();
    syncTimer();
    emitIfChanged();
}

void ControlPanel::refresh() {
    // Labels and switches that other windows or the settings may have changed.
    for (int i = 0; i < 4; ++i) {
        // The EXT slots take their labels from the image types; an empty label falls back to the
        // slot number, so slot kEXT1 + 2 shows "EXT3".
        const std::string& label = stores_.images.types.slot(kEXT1 + i).label;
        typeButtons_.at(static_cast<std::size_t>(kEXT1 + i))
            ->setText(label.empty() ? QStringLiteral("EXT%1").arg(i + 1) : platform::fromCp932(label));
    }
    {
        const QSignalBlocker block(line_);
        line_->setChecked(stores_.settings.orb.line);
    }
    // Only the caption changes with the track setting; the box's clicks stay refused.
    wind_->setText(stores_.settings.orb.trk ? QStringLiteral("Track") : QStringLiteral("Wind"));
    mapGrid_->reload();
    if (anim_.shownType() != kNoType) {
        showCurrent();
        return;
    }
    // No type chosen yet: the view keeps what the controller shows from the store.
    syncWidgets();
    syncTimer();
    emitIfChanged();
}

void ControlPanel::storeFollowed() {
    refresh();
}

void ControlPanel::syncWidgets() {
    // Each sync reads the overlay's real state back into the box and the animation's GPV mode.
    if (gpvState_) {
        const QSignalBlocker block(gpv_);
        gpv_->setChecked(gpvState_());
        if (anim_.gpvMode() != gpvState_()) anim_.setGpvMode(gpvState_());
    }
    const int shown = anim_.shownType();
    for (int t = 0; t < kFrameTypes; ++t)
        if (QRadioButton* b = typeButtons_.at(static_cast<std::size_t>(t))) b->setChecked(t == shown);
    auto_->setText(anim_.autoRunning() ? QStringLiteral("STOP") : QStringLiteral("AUTO"));
    dirBack_->setChecked(anim_.direction() == Direction::Backward);
    dirFwd_->setChecked(anim_.direction() == Direction::Forward);
    {
        // Blocked so setting the slider from the animation does not go back through speedMoved.
        const QSignalBlocker block(speed_);
        speed_->setValue(anim_.speed());
    }
    if (shown != kNoType) {
        const FrameList& l = anim_.frames(shown);
        // The bar takes the frame count, both marks and the current frame of the shown type's
        // list.
        frameBar_->setFrames(l.frameCount(), l.startMark, l.endMark, l.currentFrame);
    } else {
        // Without a shown type the bar is emptied.
        frameBar_->setFrames(0, 0, 0, 0);
    }
    time_->setText(QString::fromStdString(anim_.timeLabel()));
    zone_->setText(QString::fromStdString(anim_.zoneLabel()));
    for (int i = 0; i < 5; ++i)
        operations_.at(static_cast<std::size_t>(i))->setChecked(i == ops_.operation());
    greyScale_->setVisible(ops_.operation() == kOpGreyScale);
    infoPanel_->setVisible(ops_.operation() == kOpInfo);
    for (int i = 0; i < 5; ++i)
        if (QWidget* panel = operationPanels_.at(static_cast<std::size_t>(i)))
            panel->setVisible(ops_.operation() == i);
    for (int i = 0; i < 2; ++i)
        infoItems_.at(static_cast<std::size_t>(i))->setChecked(i == ops_.infoItem());
}

void ControlPanel::emitIfChanged() {
    const int type = anim_.shownType();
    // The image is -1 when no type is shown, matching what showCurrent stores.
    const Seen now{type,
                   anim_.autoRunning(),
                   ops_.operation(),
                   ops_.infoItem(),
                   ops_.infoWithCtrl(),
                   type != kNoType ? anim_.currentImage() : -1};
    // An unchanged snapshot emits nothing, so the many callers of emitIfChanged give one
    // stateChanged per real change.
    if (now == seen_) return;
    seen_ = now;
    emit stateChanged();
}

} // namespace nephow::display::ui
