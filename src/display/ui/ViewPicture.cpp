/*
 * Paints one store image into the raster, then draws the map, grid and place names, the stores'
 * picture layers and the date/time stamp into the same pixels, in that order, so each later layer
 * lies over the earlier ones. When the image itself fails to paint, the raster is left black and
 * no layer is drawn. The QImage and the canvas both write into the raster's own buffer, so the
 * raster is the finished picture when this returns.
 */
#include "display/ui/ViewPicture.h"

#include "display/DateStamp.h"
#include "display/ui/ViewOverlay.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>

namespace nephow::display::ui {

ViewPictureResult paintViewPicture(const DisplayStores& stores, int type, int index, Raster& raster) {
    ViewPictureResult r;
    r.painted = paintImage(stores.images, stores.enhancement, type, index, stores.settings.orb.blue != 0,
                           stores.settings.orb.amin, raster, stores.display.caches,
                           stores.geometry.viewFor(raster.width, raster.height));
    // Any result other than 1 leaves the raster opaque black (0xFF000000 in RGB32) and returns
    // with overlays still 0; no overlay, layer or stamp is drawn.
    if (r.painted != 1) {
        raster.fill(0xFF000000u);
        return r;
    }
    // A picture over the raster's own pixels (not a copy): the overlays land in the raster.
    QImage picture(reinterpret_cast<uchar*>(raster.pixels.data()), raster.width, raster.height,
                   raster.width * 4, QImage::Format_RGB32);
    const imagedata::ImageFile& image = stores.images.store.at(index);
    r.overlays = drawViewOverlays(stores, image, picture);
    // Runs only when the stores carry layers and the overOverlays hook is set; it comes after the
    // overlays so its drawing lies over the map and grid, and before the stamp so the stamp stays
    // on top.
    if (stores.layers && stores.layers->overOverlays)
        stores.layers->overOverlays(image, stores.geometry.viewFor(raster.width, raster.height), raster);
    // Last, over everything else: the date/time stamp.
    if (const std::optional<display::DateStamp> stamp =
            dateStampLayout(stores.settings, image.header(), stores.images.types.switches().e30m,
                            stores.animation.zone, {raster.width, raster.height})) {
        // The canvas paints through `picture`, which shares the raster's memory, so the stamp
        // reaches the raster without a copy back.
        platform::QPainterCanvas canvas(picture);
        drawDateStamp(canvas, *stamp);
    }
    return r;
}

} // namespace nephow::display::ui
