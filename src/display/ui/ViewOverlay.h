// What the view draws over the picture of an image: the map, the grid and the place names of a
// coordinate-transformed image shown whole. The view and nephow-cli render call the same function, so a
// rendered picture is what the window shows.
#pragma once

#include "display/DisplayStores.h"
#include "geo/MapData.h"

#include <QImage>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::display::ui {

// Draws the overlays the settings of `stores` ask for ("Map", "Grid", "Elem", the line styles and colours)
// onto `frame`, the picture of `image` at the view's size. Text needs a QGuiApplication. Returns 1 when
// anything was drawn, 0 when the image has no geographic frame or the settings ask for neither the map
// nor the grid (nothing drawn), or platform::kErrNoMemory when the map mask cannot be allocated (the grid
// and names are still drawn).
int drawViewOverlays(const DisplayStores& stores, const imagedata::ImageFile& image, QImage& frame);

// The "情報" operation's layer over the same picture: the place symbols when `symbols` is set, and the
// symbol of `nearest` (the place a click found) when given. Nothing on an image without a geographic frame
// or without place names.
void drawInfoLayer(const DisplayStores& stores, const imagedata::ImageFile& image, QImage& frame,
                   bool symbols, const geo::Place* nearest);

} // namespace nephow::display::ui
