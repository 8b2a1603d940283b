// Drives the image view from the display state: paints the image shown through the view paint into an
// off-screen picture of the view's size and follows the store, the enhancement windows and the mouse.
#pragma once

#include "display/CountScale.h"
#include "display/DisplayState.h"
#include "display/DisplayStores.h"
#include "display/Palette.h"
#include "display/ViewPaint.h"
#include "geo/MapData.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

namespace nephow::shell::ui {
class ImageView;
}

namespace nephow::display::ui {

class DisplayController : public QObject {
    Q_OBJECT
public:
    // The view may be null (tests paint into a size of their own with setViewSize).
    DisplayController(const DisplayStores& stores, shell::ui::ImageView* view, QObject* parent = nullptr);

    const DisplayStores& stores() const { return stores_; }
    DisplayState& state() { return stores_.display; }
    // The slot shown, -1 when nothing is shown.
    int shownType() const { return stores_.display.shows() ? stores_.display.type : -1; }
    // The count scale of the image shown; false when nothing is shown.
    bool shownScale(CountScale& scale) const;
    // The local hour of the image shown (for the VIS hour table), -1 when nothing is shown.
    int shownLocalHour() const;

    // The view size used when there is no view widget.
    void setViewSize(int width, int height);
    // The last painted picture (null when nothing is shown).
    const QImage& frame() const { return frame_; }

    // The enhancement of the slot shown changed: its palette is built again and the view repainted.
    void enhancementChanged();
    // The trackbars or a pointer drag set the slider states of the slot shown: its range follows, and the
    // states stay as set (the rebuild would derive them from the range again, possibly a step off).
    void applySliderState(SliderState state);
    // Repaints the view from the state (the palette is built only when it must be). The satellite
    // position of the viewing geometry follows the header of the image shown.
    void refreshView();

    // The view's width and height (the size set for tests when there is no view widget).
    int viewWidth() const;
    int viewHeight() const;
    // The view widget, null in tests without one.
    QWidget* viewWidget() const;
    // Whether a left drag over the view sets the pointer enhancement (not while the "情報" pop-ups
    // take the clicks).
    void setPointerEnhances(bool on) { pointerEnhances_ = on; }
    // The "情報" layer drawn over the picture: the place symbols, and the place a click found.
    void setInfoLayer(bool symbols, std::optional<geo::Place> nearest);
    // The layer of an operation whose tools live above the display (the measurement marks), drawn over
    // each painted picture of the view; empty for none.
    void setOperationLayer(std::function<void(QImage& frame)> layer) { operationLayer_ = std::move(layer); }

public slots:
    // Images were added or removed: the first image of the first type that has images is shown.
    void storeChanged();
    // The pointer enhancement of a drag over the view.
    void pointerDrag(QPoint at);

signals:
    // After every repaint (the count bar and the panels follow the state).
    void viewRefreshed();
    // After storeChanged() has followed the store (the control panel shows the frame lists again).
    void storeFollowed();
    // The left button went down over the view at `at`.
    void viewPressed(QPoint at);
    // The left button was double-clicked over the view at `at` (after the press of its first click).
    void viewDoubleClicked(QPoint at);
    // The left button came up over the view at `at` (the end of a drag when away from its press).
    void viewReleased(QPoint at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Copies the painted raster into frame_.
    void copyRasterToFrame();

    DisplayStores stores_;
    shell::ui::ImageView* view_;
    int width_ = 0, height_ = 0;
    Raster raster_;
    QImage frame_;
    QImage spare_; // the frame the view let go of, whose pixels the next copy reuses
    bool keepSliders_ = false;
    SliderState kept_;
    bool pointerEnhances_ = true;
    bool placeSymbols_ = false;
    std::optional<geo::Place> nearest_;
    std::function<void(QImage&)> operationLayer_;
};

} // namespace nephow::display::ui
