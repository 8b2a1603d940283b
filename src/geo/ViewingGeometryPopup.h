// The lines of the cursor information pop-up in viewing-geometry mode: satellite and sun angles at a
// clicked point for the displayed image's start time. No window here: the pop-up widget shows these.
#pragma once

#include "geo/GeoCorners.h"
#include "geo/ViewingGeometry.h"

#include <string>
#include <vector>

namespace nephow::geo {

struct PopupLine {
    std::string label; // UTF-8, as the widget shows it (its translation source)
    std::string value; // "%6.1f" of the angle in degrees
    std::string text() const { return label + " " + value; }
};

struct ViewingGeometryPopup {
    std::vector<PopupLine> lines; // four, five with the glint angle
    int columns = 0;              // the window's width in half-width character cells
    int rows = 0;                 // the window's height in lines
};

// Angles at `at` (height 0) for the displayed image's start time (imagedata::startTimeOf of its
// header); the glint line only when sat.sunGlint. The window is as wide as the longest label plus 10
// cells, and two lines higher than its text.
ViewingGeometryPopup viewingGeometryPopup(const SatellitePosition& sat, const UtcTime& start, LatLon at);

// Display width of UTF-8 text in half-width cells: ASCII and half-width katakana 1, everything else 2.
int displayCells(const std::string& utf8);

} // namespace nephow::geo
