// The GPV overlay as a layer of the view's picture: drawn over every frame after the map and grid and
// under the user's drawing and the date/time stamp, for the nominal time of the image shown, while the
// control panel's "GPV" switch is on. The same painting serves the view, nephow-cli render and the
// bitmap outputs.
#pragma once

#include "display/DisplayStores.h"
#include "display/ViewPaint.h"
#include "geo/ImageFrame.h"
#include "geo/Navigation.h"
#include "gpv/GpvStore.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "gpvdisplay/GpvExternal.h"
#include "gpvdisplay/GpvOutput.h"
#include "gpvdisplay/GpvOverlay.h"
#include "imagedata/ImageTypes.h"
#include "platform/Canvas.h"
#include "shell/Settings.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::gpvdisplay::ui {

// Draws one slot's overlay on `canvas`: isolines with their labels, wind symbols and arrows. The hatch
// bands go through `pixel` (each pixel of a band with its colour) when given.
void paintOverlay(platform::Canvas& canvas, const std::function<void(int x, int y, platform::Colour)>& pixel,
                  const OverlayFrame& frame);

// The pixels an overlay paints, taken once from a transparent layer and laid over each picture of the same
// time and view: premultiplied 0xAARRGGBB with their positions (y * width + x), in raster order.
struct OverlayInk {
    int width = 0, height = 0;
    std::vector<std::uint32_t> at, argb;
};
OverlayInk inkOf(const std::vector<const OverlayFrame*>& frames, int width, int height);
// The same painted on `layer`, a transparent scratch picture kept between calls (made afresh when its
// size differs) and left transparent again.
OverlayInk inkOf(const std::vector<const OverlayFrame*>& frames, int width, int height, QImage& layer);
// Lays the ink over `raster` (source over: the picture shows through the partly covered pixels).
void compositeInk(const OverlayInk& ink, display::Raster& raster);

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
    // The latitude/longitude box of the last picture painted (the data output's area); none before one.
    std::optional<OutputArea> lastArea() const;
    GpvOverlay& overlay() { return overlay_; }
    // The external slot's grid, found through the locator it is given (none: its file is never found).
    ExternalOverlay& external() { return external_; }
    // Called after each paint (the window's time label follows the frame on screen).
    std::function<void()> painted;

private:
    const gpv::GpvStore& store_;
    GpvDisplaySettings& settings_;
    const shell::ShellSettings& shell_;
    const imagedata::ImageTypes& types_;
    GpvOverlay overlay_;
    ExternalOverlay external_;
    std::vector<const OverlayFrame*> last_;
    std::optional<std::pair<geo::ImageFrame, geo::DisplayView>> lastPicture_;
    // The ink of the overlays painted lately, by the frames drawn and the raster size.
    std::map<std::string, OverlayInk> inks_;
    int inkGeneration_ = -1, inkExternalGeneration_ = -1;
    QImage layer_; // the transparent picture each new overlay is painted on
};

} // namespace nephow::gpvdisplay::ui
