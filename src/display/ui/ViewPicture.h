// The picture of one image as the view shows it: the image painted through its palette (with its Mix
// partners), the map, the grid and the place names over it, the layers of the subsystems above (the user's
// drawing), and last the date/time stamp. The view and nephow-cli render both paint through here, so a
// rendered picture is the window's picture pixel for pixel.
#pragma once

#include "display/DisplayStores.h"
#include "display/ViewPaint.h"

namespace nephow::display::ui {

struct ViewPictureResult {
    int painted = 0;  // paintImage's result: 1, or a negative error code (the raster is black then)
    int overlays = 0; // drawViewOverlays's result (0 as well when the image was not painted)
};

// Paints store image `index` of slot `type` into `raster` (already at the picture's size): the image as
// paintImage paints it, with the settings' "Blue" and "Amin" and the display state's stretch caches, then
// the overlays the settings ask for, the stores' picture layers and the date/time stamp ("Dtm"), drawn
// straight into the raster's pixels (0xFFRRGGBB, QImage's RGB32). Text needs a QGuiApplication when the
// settings ask for overlays or the stamp.
ViewPictureResult paintViewPicture(const DisplayStores& stores, int type, int index, Raster& raster);

} // namespace nephow::display::ui
