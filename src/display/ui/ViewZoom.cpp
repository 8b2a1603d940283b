/*
 * Feeds the image view's mouse, wheel and scroll-bar input to ViewGeometry, which keeps the zoom
 * state (unzoomed, an area being set, zoomed) and works out every rectangle; after a change, the
 * controller repaints the view and zoomChanged lets "拡大" follow. For the view, the event filter
 * gives the area-setting drag first claim on a press, then Ctrl+Shift clicks, then left-drag
 * panning of a zoomed view. The two scroll bars are child widgets over the view's edges, set again
 * from the geometry each time the controller reports a refresh; syncing_ keeps those updates from
 * scrolling the geometry in turn. A second filter on an optional panel turns its wheel into
 * horizontal scrolling.
 */
#include "display/ui/ViewZoom.h"

#include "display/ui/DisplayController.h"
#include "display/ui/ZoomAreaDialog.h"

#include "display/DisplayState.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageData.h"
#include "platform/ErrorCodes.h"
#include "shell/ui/MainWindow.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace nephow::display::ui {

namespace {

constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// True only when both Ctrl and Shift are held; other keys such as Alt held with them do not
// matter.
bool ctrlShift(Qt::KeyboardModifiers m) {
    return (m & kCtrlShift) == kCtrlShift;
}

} // namespace

ViewZoom::ViewZoom(const DisplayStores& stores, DisplayController& controller, shell::ui::ImageView* view,
                   CharCell cell, QObject* parent)
    : QObject(parent), stores_(stores), controller_(controller), view_(view), cell_(cell) {
    setObjectName(QStringLiteral("viewZoom"));
    // With no view, no filter, scroll bar or connection is set up, and hbar_ stays null.
    if (view_ == nullptr) return;
    view_->installEventFilter(this);
    // Tracking delivers MouseMove without a button held, which the Ctrl+Shift edge scrolling in
    // the filter relies on.
    view_->setMouseTracking(true);
    // The scroll bars of a zoomed view lie over its right and bottom edges while "Zsrl" is ON.
    hbar_ = new QScrollBar(Qt::Horizontal, view_);
    hbar_->setObjectName(QStringLiteral("zoomHorizontalBar"));
    vbar_ = new QScrollBar(Qt::Vertical, view_);
    vbar_->setObjectName(QStringLiteral("zoomVerticalBar"));
    hbar_->hide();
    vbar_->hide();
    for (QScrollBar* bar : {hbar_, vbar_}) {
        const bool horizontal = bar == hbar_;
        // A move of a bar by the user scrolls the geometry; the view is repainted only when
        // scrollTo reports that the position moved.
        connect(bar, &QScrollBar::valueChanged, this, [this, horizontal](int value) {
            if (syncing_) return;
            if (stores_.geometry.scrollTo(horizontal, value)) controller_.refreshView();
        });
    }
    connect(view_, &shell::ui::ImageView::wheelNotch, this, &ViewZoom::wheelNotch);
    // Every refresh by the controller resets the bars, so they follow zooms, pans and resizes
    // alike.
    connect(&controller_, &DisplayController::viewRefreshed, this, &ViewZoom::syncScrollBars);
}

bool ViewZoom::typeShown() const {
    return shownImage(stores_.display, stores_.images) != nullptr;
}

// The repaint comes first, so listeners of zoomChanged see the view already redrawn.
void ViewZoom::changed() {
    controller_.refreshView();
    emit zoomChanged();
}

// Does nothing unless an area is being set; a band still on screen is removed by putting back the
// controller's frame, and dragEnded closes the dragStarted that began it.
void ViewZoom::endSetting() {
    if (!stores_.geometry.setting()) return;
    stores_.geometry.cancelSetting();
    if (banding_) {
        banding_ = false;
        view_->setFrame(controller_.frame()); // the band goes
        emit dragEnded();
    }
    emit settingChanged(false);
}

// With Ctrl the check box change is ignored and the stored area is applied or its dialog opened;
// otherwise checking begins area setting and unchecking cancels the setting or ends the zoom.
void ViewZoom::toggled(bool checked, bool ctrl, bool shift) {
    ViewGeometry& g = stores_.geometry;
    if (ctrl) {
        endSetting();
        if (shift)
            openAreaDialog();
        else
            applyStoredArea();
        emit zoomChanged(); // "拡大" shows the state, whatever the click did to it
        return;
    }
    if (checked) {
        // Checking while no type is shown, or while already zoomed or setting, starts nothing;
        // zoomChanged lets "拡大" show the actual state again.
        if (!typeShown() || g.state() != ZoomState::Unzoomed) {
            emit zoomChanged();
            return;
        }
        g.beginSetting();
        emit settingChanged(true);
        emit zoomChanged();
        return;
    }
    if (g.setting()) {
        endSetting();
        emit zoomChanged();
        return;
    }
    // Unchecking while neither setting nor zoomed does nothing.
    if (g.zoomed()) {
        g.zoomOff();
        changed();
    }
}

// Leaves the stored area and the settings alone; the code goes back to the caller without being
// reported, and the view repaints only on 1.
int ViewZoom::zoomToArea(const StoredZoomArea& area) {
    const imagedata::ImageFile* image = shownImage(stores_.display, stores_.images);
    if (image == nullptr) return 0;
    const int code = stores_.geometry.applyStoredArea(imagedata::frameOf(image->header()), area,
                                                      stores_.settings.orb.rate, cell_);
    if (code == 1) changed();
    return code;
}

void ViewZoom::applyStoredArea() {
    const imagedata::ImageFile* image = shownImage(stores_.display, stores_.images);
    if (image == nullptr) return;
    ViewGeometry& g = stores_.geometry;
    // The stored area is read again from the settings' "Zoom" text, with the present stored area
    // passed along, so an area stored by the dialog is the one applied.
    g.storedArea = readZoomArea(stores_.settings.cst.zoom, g.storedArea);
    const int code = g.applyStoredArea(imagedata::frameOf(image->header()), g.storedArea,
                                       stores_.settings.orb.rate, cell_);
    // A failed apply repaints nothing and is reported only when a reportError hook is set.
    if (code != 1) {
        if (reportError) reportError(code);
        return;
    }
    changed();
}

// No dialog opens without a shown image or for an image whose frame is not transformed. The dialog
// runs modally on this stack frame, so the reference its lambda captures lives as long as the
// connection.
void ViewZoom::openAreaDialog() {
    const imagedata::ImageFile* image = shownImage(stores_.display, stores_.images);
    if (image == nullptr) return;
    const geo::ImageFrame frame = imagedata::frameOf(image->header());
    if (!frame.transformed) return;
    ZoomAreaDialog dialog(stores_.settings, stores_.geometry, frame, view_);
    connect(&dialog, &ZoomAreaDialog::applyRequested, this, [this, &dialog] {
        // After the apply the fields show the area the zoom actually reached, which can differ
        // from the one typed.
        applyStoredArea();
        dialog.showObtained();
    });
    dialog.exec();
}

// The new vertical position is the present one plus one line step per notch: direction +1 moves
// one line step down.
void ViewZoom::wheelNotch(int direction) {
    // Without "Zsrl" the wheel leaves the view alone.
    if (!stores_.geometry.zoomed() || !stores_.settings.orb.zsrl) return;
    const ScrollAxis v = stores_.geometry.vertical(true);
    if (stores_.geometry.scrollTo(false, v.position + direction * ViewGeometry::lineStep(false, cell_)))
        controller_.refreshView();
}

// The same as wheelNotch on the horizontal axis; the view repaints only when the position moved.
void ViewZoom::horizontalNotch(int direction) {
    if (!stores_.geometry.zoomed() || !stores_.settings.orb.zsrl) return;
    const ScrollAxis h = stores_.geometry.horizontal(true);
    if (stores_.geometry.scrollTo(true, h.position + direction * ViewGeometry::lineStep(true, cell_)))
        controller_.refreshView();
}

// The panel is remembered and filtered; its wheel events are consumed in eventFilter and never
// reach the panel.
void ViewZoom::scrollHorizontallyOver(QWidget* panel) {
    if (panel == nullptr) return;
    horizontalWheel_ = panel;
    panel->installEventFilter(this);
}

// Bar thickness comes from the horizontal bar's size hint. When both axes can scroll, each bar is
// shortened by that thickness to keep the corner free: a view of 800x600 with a thickness of 16
// gets the horizontal bar at (0,584) 784 wide and the vertical bar at (784,0) 584 high.
void ViewZoom::syncScrollBars() {
    if (hbar_ == nullptr) return;
    const bool zsrl = stores_.settings.orb.zsrl;
    const ScrollAxis h = stores_.geometry.horizontal(zsrl), v = stores_.geometry.vertical(zsrl);
    // Setting range and value emits valueChanged; the flag makes the bars' handler ignore those
    // signals.
    syncing_ = true;
    const int thick = hbar_->sizeHint().height();
    const bool both = h.range > 0 && v.range > 0;
    hbar_->setGeometry(0, view_->height() - thick, view_->width() - (both ? thick : 0), thick);
    vbar_->setGeometry(view_->width() - thick, 0, thick, view_->height() - (both ? thick : 0));
    for (QScrollBar* bar : {hbar_, vbar_}) {
        const bool horizontal = bar == hbar_;
        const ScrollAxis& a = horizontal ? h : v;
        bar->setRange(0, a.range);
        bar->setPageStep(a.page);
        bar->setSingleStep(ViewGeometry::lineStep(horizontal, cell_));
        bar->setValue(a.position);
        // A bar shows only while its axis has a positive range.
        bar->setVisible(a.range > 0);
    }
    syncing_ = false;
}

// Each call starts from a fresh copy of the controller's frame, so only the current band shows and
// earlier bands leave no trace.
void ViewZoom::showBand(QPoint to) {
    QImage banded = controller_.frame().copy();
    if (banded.isNull()) return;
    {
        // An inverting white pen: every pixel of the band flips, and the band shows on any picture.
        QPainter p(&banded);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1));
        // normalized gives a positive size whichever way from the anchor the pointer has moved.
        p.drawRect(QRect(anchor_, to).normalized());
    }
    view_->setFrame(banded);
}

// Maps the view position that zoomInAt or zoomOutAt returned to screen coordinates and moves the
// pointer there.
void ViewZoom::warpPointer(geo::IntXY at) {
    QCursor::setPos(view_->mapToGlobal(QPoint(at.x, at.y)));
}

bool ViewZoom::eventFilter(QObject* watched, QEvent* event) {
    // Touchpad deltas add up in wheelRest_ and each full DefaultDeltasPerStep (120) makes one
    // notch, with positive y a line left: deltas of 50, 50 and 40 give 140, one notch left and 20
    // kept. Every wheel event over the panel is consumed.
    if (watched == horizontalWheel_ && horizontalWheel_ != nullptr && event->type() == QEvent::Wheel) {
        // As over the view: only rotations count, away from the user is a line left.
        wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
        for (; wheelRest_ >= QWheelEvent::DefaultDeltasPerStep;
             wheelRest_ -= QWheelEvent::DefaultDeltasPerStep)
            horizontalNotch(-1);
        for (; wheelRest_ <= -QWheelEvent::DefaultDeltasPerStep;
             wheelRest_ += QWheelEvent::DefaultDeltasPerStep)
            horizontalNotch(1);
        return true;
    }
    if (watched != view_) return QObject::eventFilter(watched, event);
    ViewGeometry& g = stores_.geometry;
    const bool rate = stores_.settings.orb.rate;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        // While an area is being set every press is consumed: left starts the band at the press
        // point, right ends the setting, and other buttons do nothing.
        if (g.setting()) {
            if (e->button() == Qt::LeftButton) {
                banding_ = true;
                anchor_ = at;
                emit dragStarted();
                showBand(at);
            } else if (e->button() == Qt::RightButton) {
                endSetting();
                emit zoomChanged();
            }
            return true;
        }
        // A left click zooms in and a right click zooms out at the point; the pointer moves only
        // when the geometry returns a new position, and other buttons are consumed without effect.
        if (ctrlShift(e->modifiers()) && typeShown()) {
            std::optional<geo::IntXY> to;
            if (e->button() == Qt::LeftButton) to = g.zoomInAt(at.x(), at.y(), rate, cell_);
            if (e->button() == Qt::RightButton) to = g.zoomOutAt(at.x(), at.y(), rate, cell_);
            if (to) {
                changed();
                warpPointer(*to);
            }
            return true;
        }
        // Panning needs a zoomed view and a dragIsFree that is unset or answers true; otherwise
        // the press goes on to the view.
        if (e->button() == Qt::LeftButton && g.zoomed() && (!dragIsFree || dragIsFree())) {
            panning_ = true;
            anchor_ = at;
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        if (banding_) {
            showBand(at);
            return true;
        }
        if (panning_) {
            // An axis the geometry did not move keeps its old anchor, so the offset on that axis
            // keeps adding up over later moves until it takes effect.
            const ViewGeometry::PanResult moved = g.panBy(at.x() - anchor_.x(), at.y() - anchor_.y());
            if (moved.x) anchor_.setX(at.x());
            if (moved.y) anchor_.setY(at.y());
            if (moved.x || moved.y) controller_.refreshView();
            return false; // the position field still follows the pointer
        }
        // Edge scrolling needs Ctrl+Shift held while moving, with or without a button.
        if (ctrlShift(e->modifiers()) && g.edgeScroll(at.x(), at.y(), rate, cell_)) changed();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The drag ends on the left button's release; dragEnded is emitted whether finishDrag
        // accepts the area or not.
        if (banding_ && e->button() == Qt::LeftButton) {
            banding_ = false;
            const QPoint at = e->position().toPoint();
            const int code = g.finishDrag(anchor_.x(), anchor_.y(), at.x(), at.y(), rate, cell_);
            emit dragEnded();
            if (code != 1) {
                // A failed drag removes the band but keeps the setting on, so the user can drag
                // again.
                view_->setFrame(controller_.frame()); // the band goes, the setting stays
                if (reportError) reportError(code);
                return true;
            }
            emit settingChanged(false);
            changed();
            return true;
        }
        // Ending a pan needs no repaint: each move has already repainted the view.
        if (panning_ && e->button() == Qt::LeftButton) {
            panning_ = false;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace nephow::display::ui
