#include "display/ui/DisplayController.h"

#include "display/ui/ViewOverlay.h"
#include "display/ui/ViewPicture.h"

#include "display/Animation.h"
#include "display/Enhancement.h"
#include "display/ViewOperations.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"
#include "shell/ui/MainWindow.h"

#include <QMouseEvent>

#include <cstring>
#include <utility>

namespace nephow::display::ui {

namespace {

// Local time of the hour table: UTC plus nine hours ("VS_H21" is local 6 o'clock).
constexpr int kZoneHours = 9;
} // namespace

DisplayController::DisplayController(const DisplayStores& stores, shell::ui::ImageView* view, QObject* parent)
    : QObject(parent), stores_(stores), view_(view) {
    if (view_ != nullptr) {
        connect(view_, &shell::ui::ImageView::resized, this, &DisplayController::refreshView);
        connect(view_, &shell::ui::ImageView::leftDrag, this, [this](QPoint at, bool pressed) {
            if (pressed) emit viewPressed(at);
            if (pointerEnhances_) pointerDrag(at);
        });
        view_->installEventFilter(this);
    }
}

bool DisplayController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) emit viewReleased(e->position().toPoint());
    }
    if (watched == view_ && event->type() == QEvent::MouseButtonDblClick) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The view still takes the second click as a press first; the double click follows it.
        if (e->button() == Qt::LeftButton) {
            const QPoint at = e->position().toPoint();
            QMetaObject::invokeMethod(
                this, [this, at] { emit viewDoubleClicked(at); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool DisplayController::shownScale(CountScale& scale) const {
    return display::shownScale(stores_.display, stores_.images, scale);
}

int DisplayController::shownLocalHour() const {
    const imagedata::ImageFile* image = shownImage(stores_.display, stores_.images);
    if (image == nullptr) return -1;
    return localNominalHour(image->header().start, stores_.settings.orb.amin, kZoneHours);
}

void DisplayController::setViewSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void DisplayController::enhancementChanged() {
    if (shownType() >= 0) stores_.enhancement.slot(shownType()).tablesBuilt = false;
    refreshView();
}

int DisplayController::viewWidth() const {
    return view_ != nullptr ? view_->width() : width_;
}

int DisplayController::viewHeight() const {
    return view_ != nullptr ? view_->height() : height_;
}

QWidget* DisplayController::viewWidget() const {
    return view_;
}

void DisplayController::setInfoLayer(bool symbols, std::optional<geo::Place> nearest) {
    placeSymbols_ = symbols;
    nearest_ = std::move(nearest);
}

void DisplayController::refreshView() {
    const int w = viewWidth();
    const int h = viewHeight();
    int painted = 0;
    // A version "1.1" image brings the satellite position its angles were taken from.
    followShownSatellite(stores_.display, stores_.images, stores_.satellite);
    // The geometry follows the view's size; a zoom keeps showing the same area of the image shown.
    if (w > 0 && h > 0) {
        const imagedata::ImageFile* shown = shownImage(stores_.display, stores_.images);
        const geo::ImageFrame frame =
            shown != nullptr ? imagedata::frameOf(shown->header()) : geo::ImageFrame{};
        stores_.geometry.setSize(w, h, shown != nullptr ? &frame : nullptr);
    }
    if (shownType() >= 0 && w > 0 && h > 0) {
        if (raster_.width != w || raster_.height != h) raster_.resize(w, h);
        if (raster_.width == w && raster_.height == h) {
            // VIS hour: the range of a visible slot follows the image's hour.
            if (stores_.enhancement.visHour) {
                const int hour = shownLocalHour();
                if (hour >= 0) applyVisHour(stores_.enhancement, stores_.images.types, shownType(), hour);
            }
            painted = paintViewPicture(stores_, stores_.display.type, stores_.display.index, raster_).painted;
            if (keepSliders_) stores_.enhancement.slot(shownType()).sliders = kept_;
        }
    }
    if (painted == 1) {
        // The raster, overlays included, is 0xFFRRGGBB per pixel: exactly QImage's RGB32 layout. The view
        // keeps a copy, the raster is painted over at the next refresh.
        copyRasterToFrame();
        if (const imagedata::ImageFile* image = shownImage(stores_.display, stores_.images))
            drawInfoLayer(stores_, *image, frame_, placeSymbols_, nearest_ ? &*nearest_ : nullptr);
        if (operationLayer_ && !frame_.isNull()) operationLayer_(frame_);
    } else if (shownType() >= 0 && w > 0 && h > 0) {
        // Something is shown but could not be painted: the view stays black, and a zoom ends.
        stores_.geometry.zoomOff();
        frame_ = QImage(w, h, QImage::Format_RGB32);
        frame_.fill(Qt::black);
    } else {
        frame_ = QImage();
        spare_ = QImage();
    }
    if (view_ != nullptr) view_->setFrame(frame_);
    emit viewRefreshed();
}

// The copy goes into pixels that nobody else holds: the last frame's when no view took it, else those of
// the frame before last (the view let go of it when it took the last one). A fresh picture of the view's
// size on every step makes the allocator hand out new pages, thousands of page faults a step until its
// thresholds settle.
void DisplayController::copyRasterToFrame() {
    const auto reusable = [this](const QImage& f) {
        return f.width() == raster_.width && f.height() == raster_.height &&
               f.format() == QImage::Format_RGB32 && f.isDetached();
    };
    if (!reusable(frame_)) std::swap(frame_, spare_);
    if (!reusable(frame_)) frame_ = QImage(raster_.width, raster_.height, QImage::Format_RGB32);
    if (frame_.isNull()) return;
    uchar* to = frame_.bits();
    const auto stride = static_cast<std::size_t>(frame_.bytesPerLine());
    const auto width = static_cast<std::size_t>(raster_.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(raster_.height); ++y)
        std::memcpy(to + y * stride, raster_.pixels.data() + y * width, width * 4);
}

void DisplayController::storeChanged() {
    // The animation's frame lists decide what is shown once they have a shown type; until then (and for
    // a store the lists have not followed) the first image of the first type that has images.
    const int type = stores_.animation.shownType();
    const int index = type != display::kNoType ? stores_.animation.currentImage() : -1;
    if (index >= 0 && index < stores_.images.store.count() &&
        stores_.images.store.at(index).imageType() == type) {
        stores_.display.type = type;
        stores_.display.index = index;
    } else {
        showFirstImage(stores_.display, stores_.images);
    }
    stores_.enhancement.clearBuilt();
    refreshView();
    emit storeFollowed();
}

void DisplayController::applySliderState(SliderState state) {
    const int type = shownType();
    CountScale scale;
    if (type < 0 || !shownScale(scale)) return;
    applySliders(stores_.enhancement, stores_.images.types, type, scale, state);
    kept_ = stores_.enhancement.slot(type).sliders; // clamped
    keepSliders_ = true;
    enhancementChanged();
    keepSliders_ = false;
}

void DisplayController::pointerDrag(QPoint at) {
    const int type = shownType();
    if (type < 0 || isExtMode(stores_.enhancement.slot(type).mode))
        return; // no drag enhancement in Ext modes
    const int w = view_ != nullptr ? view_->width() : width_;
    const int h = view_ != nullptr ? view_->height() : height_;
    if (w < 2 || h < 2) return;
    applySliderState(
        sliderStateFromPointer(at.x(), at.y(), w, h, stores_.images.types.slot(type).temperature));
}

} // namespace nephow::display::ui
