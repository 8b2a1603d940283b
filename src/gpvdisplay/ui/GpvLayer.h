// The GPV overlay as a layer of the view's picture: drawn over every frame after the map and grid and
// under the user's drawing and the date/time stamp, for the nominal time of the image shown, while the
// control panel's "GPV" switch is on. The same painting serves the view, nephow-cli render and the
// bitmap outputs.
#pragma once

#include "display/DisplayStores.h"
#include "display/ViewPaint.h"
#include "gpv/GpvStore.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "gpvdisplay/GpvOverlay.h"
#include "imagedata/ImageTypes.h"
#include "platform/Canvas.h"
#include "shell/Settings.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::gpvdisplay::ui {

// Draws one slot's overlay: hatch bands into `raster` (when given), then isolines with their labels,
// wind symbols and arrows on `canvas`.
void paintOverlay(platform::Canvas& canvas, display::Raster* raster, const OverlayFrame& frame);

class GpvLayer {
public:
    // Every reference must outlive the layer.
    GpvLayer(const gpv::GpvStore& store, GpvDisplaySettings& settings, const shell::ShellSettings& shell,
             const imagedata::ImageTypes& types);

    // Puts the layer into `layers` under what is there already (the drawing stays on top).
    void install(display::PictureLayers& layers);

    // The overlay of the frame of `image` on `view`, drawn over `raster` when the "GPV" switch is on.
    void paint(const imagedata::ImageFile& image, const geo::DisplayView& view, display::Raster& raster);

    // The nominal time of an image in minutes since 1970.
    std::int64_t minuteOf(const imagedata::ImageFile& image) const;

    // The slot overlays last drawn (empty while the switch is off or nothing is selected).
    const std::vector<const OverlayFrame*>& lastFrames() const { return last_; }
    GpvOverlay& overlay() { return overlay_; }
    // Called after each paint (the window's time label follows the frame on screen).
    std::function<void()> painted;

private:
    const gpv::GpvStore& store_;
    GpvDisplaySettings& settings_;
    const shell::ShellSettings& shell_;
    const imagedata::ImageTypes& types_;
    GpvOverlay overlay_;
    std::vector<const OverlayFrame*> last_;
};

} // namespace nephow::gpvdisplay::ui
