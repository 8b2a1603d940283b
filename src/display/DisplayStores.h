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

namespace nephow::display {

struct DisplayStores {
    shell::ShellSettings& settings;
    imagedata::ImageData& images;
    geo::MapState& maps;
    Animation& animation;
    Enhancement& enhancement;
    DisplayState& display;
    geo::SatellitePosition& satellite; // follows the shown image's header; the "情報" pop-up reads it
    ViewGeometry& geometry;            // the view's raster size, zoom and scroll state
};

} // namespace nephow::display
