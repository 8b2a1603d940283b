#include "display/ui/ViewOverlay.h"

#include "geo/MapOverlay.h"
#include "geo/Navigation.h"
#include "imagedata/ImageFile.h"
#include "platform/qt/QPainterCanvas.h"
#include "shell/Workbench.h"

namespace nephow::display::ui {

int drawViewOverlays(shell::Workbench& wb, const imagedata::ImageFile& image, QImage& frame) {
    const imagedata::ImageHeader& h = image.header();
    if (!geo::isTransformed(h) || frame.isNull()) return 0;
    geo::DisplayView whole;
    whole.width = frame.width();
    whole.height = frame.height();
    const geo::MapView view = geo::mainMapView(geo::effectiveCorners(h, whole, false), wb.settings);
    const geo::MapStyle style = geo::mapStyleOf(wb.settings, wb.maps);
    const platform::Rect rect{0, 0, frame.width(), frame.height()};
    platform::QPainterCanvas canvas(frame);
    if (!canvas.isActive()) return 0;
    const int result = geo::drawMapAndGrid(canvas, rect, view, style, wb.maps.maskCache, wb.maps.files);
    if (view.map && wb.maps.files.places)
        geo::drawPlaceNames(canvas, rect, view, style, *wb.maps.files.places);
    return result < 0 ? result : 1;
}

} // namespace nephow::display::ui
