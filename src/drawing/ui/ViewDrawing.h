// The user's drawing as a layer of the view's picture: laid over every frame after the map and grid (and
// before the date/time stamp) while the "Line" switch ("線画") shows it. In object mode every stored command
// is placed afresh through the frame's navigation, so the drawing stays on its geographic points through
// zoom, animation and projection changes; in raster mode ("Drw") the overlay of image pixels is stretched
// onto the view like the image itself, black being transparent.
#pragma once

#include "display/DisplayStores.h"
#include "display/ViewPaint.h"
#include "drawing/DrawingExecutor.h"
#include "drawing/ui/DrawingLayer.h"
#include "shell/ShellState.h"

#include <functional>
#include <string>
#include <vector>

namespace nephow::drawing::ui {

class ViewDrawing {
public:
    // `store`, `shell` (the settings, the program folder where mark files are looked for last) and `marks`
    // must outlive the layer.
    ViewDrawing(DrawingStore& store, const shell::ShellState& shell, MarkLibrary& marks);

    // Puts the layer into `layers` (replacing what was there); the layer must outlive their use.
    void install(display::PictureLayers& layers);

    // Draws the drawing over `raster`, the picture of `image` as `view` shows it, when the settings show it.
    void paint(const imagedata::ImageFile& image, const geo::DisplayView& view, display::Raster& raster);

    // The display shapes of the stored objects as last drawn (empty when the drawing is not shown), for
    // selecting the object nearest to a click.
    const std::vector<ObjectShape>& shapes() const;
    // How many times the object layer was drawn afresh.
    int redraws() const { return layer_.redraws(); }

    // The case marks of an image: drawing commands drawn over it after the user's drawing, whatever the
    // "線画" switch (empty: none).
    std::function<std::string(const imagedata::ImageFile& image)> caseMarks;

    // The style the drawing's commands draw in without options of their own: "MrkCol", "MrkWid", the
    // interface font's weight, the marks.
    DrawingStyle style() const;

private:
    void paintUserDrawing(const imagedata::ImageFile& image, const geo::DisplayView& view,
                          display::Raster& raster);

    DrawingStore& store_;
    const shell::ShellState& shell_;
    MarkLibrary& marks_;
    DrawingLayer layer_;
    DrawingLayer caseLayer_;
    bool shown_ = false;
};

// Lays raster mode's overlay (0xRRGGBB per image pixel, top line first) over `raster` as `placement`
// stretches the image onto it: every non-black overlay pixel replaces the picture's pixel.
void compositeOverlay(const RasterOverlay& overlay, const display::Placement& placement,
                      display::Raster& raster);

// Where the drawing's latitudes and longitudes land on `view` of an image framed as `frame`.
DrawingPlacement placementOnView(const geo::ImageFrame& frame, const geo::DisplayView& view);

} // namespace nephow::drawing::ui
