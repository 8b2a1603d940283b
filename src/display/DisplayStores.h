// The stores the display windows and the view's painting work on: the shell's settings, the images, the
// maps over them, the display's own state and the satellite position of the viewing geometry. The workbench
// hands them over (`Workbench::displayStores`); what later subsystems add to the workbench stays out of the
// display's reach.
#pragma once

#include "display/Animation.h"
#include "display/DisplayState.h"
#include "display/Enhancement.h"
#include "display/ViewGeometry.h"
#include "geo/MapOverlay.h"
#include "geo/ViewingGeometry.h"
#include "imagedata/ImageData.h"
#include "shell/Settings.h"

#include <functional>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::display {

struct Raster;

// What subsystems above the display lay over the view's picture, after the map and grid and before the
// date/time stamp: the user's drawing. The program's composition fills it; left empty, the picture has none.
struct PictureLayers {
    // Draws over `raster`, the picture of `image` as `view` shows it.
    std::function<void(const imagedata::ImageFile& image, const geo::DisplayView& view, Raster& raster)>
        overOverlays;
};

struct DisplayStores {
    shell::ShellSettings& settings;
    imagedata::ImageData& images;
    geo::MapState& maps;
    Animation& animation;
    Enhancement& enhancement;
    DisplayState& display;
    geo::SatellitePosition& satellite;     // follows the shown image's header; the "情報" pop-up reads it
    ViewGeometry& geometry;                // the view's raster size, zoom and scroll state
    const PictureLayers* layers = nullptr; // laid over every picture of the view; none when null
};

} // namespace nephow::display
