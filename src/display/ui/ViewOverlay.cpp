#include "display/ui/ViewOverlay.h"

#include "geo/MapData.h"
#include "geo/MapOverlay.h"
#include "geo/Navigation.h"
#include "imagedata/ImageFile.h"
#include "platform/qt/QPainterCanvas.h"
#include "shell/ErrorCodes.h"
#include "shell/Workbench.h"

#include <cstdint>
#include <cstring>

namespace nephow::display::ui {

namespace {

// The map mask of the view, or null; `code` is 0 when the view shows no map, shell::kErrNoMemory when it
// shows one but the mask could not be allocated.
const std::vector<std::uint8_t>* viewMask(shell::Workbench& wb, const geo::MapView& view,
                                          const geo::MapStyle& style, int w, int h, int& code) {
    const std::vector<std::uint8_t>* mask =
        geo::viewMapMask(wb.maps.maskCache, wb.maps.files, view, style, w, h);
    code = 0;
    if (mask == nullptr && view.map && w >= 2 && h >= 2 &&
        wb.maps.files.levels[static_cast<std::size_t>(geo::chooseMapLevel(style.mapDat, view.corners, w, h))])
        code = shell::kErrNoMemory;
    return mask;
}

} // namespace

int drawViewOverlays(shell::Workbench& wb, const imagedata::ImageFile& image, QImage& frame) {
    const imagedata::ImageHeader& h = image.header();
    if (!geo::isTransformed(h) || frame.isNull()) return 0;
    const int w = frame.width(), ht = frame.height();
    geo::DisplayView whole;
    whole.width = w;
    whole.height = ht;
    const geo::MapView view = geo::mainMapView(geo::effectiveCorners(h, whole, false), wb.settings);
    const geo::MapStyle style = geo::mapStyleOf(wb.settings, wb.maps);
    const platform::Rect rect{0, 0, w, ht};
    int code = 0;
    const std::vector<std::uint8_t>* mask = viewMask(wb, view, style, w, ht, code);
    // On the view's own RGB32 picture the map's pixels are set directly: what the canvas's mask fill
    // gives, without building and blending a second picture of the view's size on every frame.
    const bool direct = mask != nullptr && frame.format() == QImage::Format_RGB32;
    if (direct) {
        const QRgb ink = qRgb(style.mapCol.r, style.mapCol.g, style.mapCol.b);
        for (int y = 0; y < ht; ++y) {
            const std::uint8_t* m = mask->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
            // Lines cover a few percent of the view: skip eight clear mask bytes at a time.
            int x = 0;
            for (; x + 8 <= w; x += 8) {
                std::uint64_t word;
                std::memcpy(&word, m + x, sizeof word);
                if (word == 0) continue;
                for (int k = x; k < x + 8; ++k)
                    if (m[k]) row[k] = ink;
            }
            for (; x < w; ++x)
                if (m[x]) row[x] = ink;
        }
    }
    platform::QPainterCanvas canvas(frame);
    if (!canvas.isActive()) return direct ? 1 : code;
    if (mask != nullptr && !direct) canvas.fillMask({0, 0}, w, ht, mask->data(), w, style.mapCol);
    if (view.grid) geo::drawGrid(canvas, rect, view, style);
    if (view.map && wb.maps.files.places)
        geo::drawPlaceNames(canvas, rect, view, style, *wb.maps.files.places);
    return code < 0 ? code : 1;
}

} // namespace nephow::display::ui
