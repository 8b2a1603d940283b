// The zoom of the image view driven by the mouse and the "拡大" commands: the zoom-area drag with its
// rubber band, Ctrl+Shift clicks, edge scrolling, drag-pan, the scroll bars ("Zsrl") and the wheel. The
// geometry itself (ViewGeometry) decides every rectangle; this class feeds it the view's events and repaints.
#pragma once

#include "display/DisplayStores.h"
#include "display/ViewGeometry.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <functional>

class QScrollBar;

namespace nephow::shell::ui {
class ImageView;
}

namespace nephow::display::ui {

class DisplayController;

class ViewZoom : public QObject {
    Q_OBJECT
public:
    // Watches `view`'s mouse events (it may be null in tests that drive the geometry directly).
    ViewZoom(const DisplayStores& stores, DisplayController& controller, shell::ui::ImageView* view,
             CharCell cell, QObject* parent = nullptr);

    ViewGeometry& geometry() { return stores_.geometry; }
    CharCell cell() const { return cell_; }

    // "拡大" checked or unchecked (the check box or the menu item), with the keys held: Ctrl applies the
    // stored area (with Shift opens "拡大領域設定") and the check box change is undone.
    void toggled(bool checked, bool ctrl, bool shift);
    // The stored area ("Zoom") applied to the image shown; -11 reported when too small.
    void applyStoredArea();
    // `area` applied to the image shown without touching the stored setting (a case's start state): 1, or
    // the code of why not (no image shown: 0; too small: -11), nothing reported.
    int zoomToArea(const StoredZoomArea& area);
    // The dialog "拡大領域設定" for the image shown.
    void openAreaDialog();
    // The wheel over `panel` (the message panel) scrolls a zoomed view horizontally.
    void scrollHorizontallyOver(QWidget* panel);
    // Whether a left drag of the zoomed view is free to pan (no operation of the view takes it).
    std::function<bool()> dragIsFree;
    // Errors are reported through this (the user interface's error report).
    std::function<void(int)> reportError;

signals:
    // The zoom state or rectangle changed (the view was repainted): "拡大" follows.
    void zoomChanged();
    // The zoom-area setting began or ended.
    void settingChanged(bool on);
    // The animation pauses while the zoom area is dragged.
    void dragStarted();
    void dragEnded();

public slots:
    // One notch of the wheel over the view: a line up (-1) or down (+1) of a zoomed view with "Zsrl".
    void wheelNotch(int direction);
    // One notch over the message panel: a line left (-1) or right (+1).
    void horizontalNotch(int direction);
    // The view was resized or repainted: the scroll bars follow the geometry.
    void syncScrollBars();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    void endSetting();
    void showBand(QPoint to);
    void warpPointer(geo::IntXY at);
    bool typeShown() const;

    DisplayStores stores_;
    DisplayController& controller_;
    shell::ui::ImageView* view_;
    CharCell cell_;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    bool banding_ = false;
    bool panning_ = false;
    QPoint anchor_;
    bool syncing_ = false;
    QWidget* horizontalWheel_ = nullptr;
    int wheelRest_ = 0; // touchpad deltas over the message panel added up to a notch
};

} // namespace nephow::display::ui
