// The movement measurement: two clicked points on two frames, the time between their lines, distance,
// direction and speed, and the motion handed on as drawing commands ("//ARROW", "//WIND") for the drawing
// store and the clipboard.
#pragma once

#include "display/Animation.h"
#include "geo/GeoCorners.h"
#include "geo/Navigation.h"

#include <array>
#include <cstdint>
#include <string>

namespace nephow::drawing {
class DrawingStore;
}
namespace nephow::platform {
class UserInterface;
}

namespace nephow::analysis {

// The two measurement points and the frames (1-based numbers in the shown type's frame list) they were
// set on; frame 0 is a point not set.
struct MeasurementPoints {
    std::array<geo::GeoE4XY, 2> point{}; // longitude, latitude x 10 000 (pixel, line untransformed)
    std::array<int, 2> frame{0, 0};
    int current = 1; // the first click sets point 0

    // A click of the value, movement, time series, cross-section or contour tool: the other point is set.
    void click(geo::GeoE4XY at, int shownFrame);
    // A click of the frequency tool: always point 0.
    void clickFirst(geo::GeoE4XY at, int shownFrame);
    bool isSet(int k) const { return frame.at(static_cast<std::size_t>(k)) > 0; }
};

// The store index of the image point k was set on, looked up in `list` at the time of use: -11 when the
// point is not set or its frame lies past the list (the list changed with a type switch, an erase or a
// registration since the click).
int pointImage(const MeasurementPoints& points, int k, const display::FrameList& list);

// A measured motion from (from, t0) to (to, t1); times in seconds.
struct Motion {
    double dtHours = 0;
    double distanceKm = 0;
    double azimuthDeg = 0;
    int km = 0, nm = 0;        // rounded distance
    bool hasDirection = false; // the points differ
    int azimuth = 0;           // rounded
    std::string compass;       // the compass name of the azimuth
    bool hasSpeed = false;     // |dt| above 0.1 h
    int knots = 0;             // negative when the end point's frame is the earlier one
    // The motion as a wind handed on: where the wind comes from (degrees, above 360 less 360) and its
    // speed, always positive: a motion measured backwards in time is the motion from the end point.
    int windDirection = 0;
    int windSpeed = 0;
    geo::LatLon earlier, later; // the wind's arrow runs from the earlier position to the later one
};
Motion measureMotion(geo::LatLon from, std::int64_t t0, geo::LatLon to, std::int64_t t1);

// A position as the command lines write it: latitude "%7.3f" (width 8 when negative), then the longitude
// brought into -180..180 as "%8.3f" (width 9 when negative).
std::string commandPoint(geo::LatLon at);

// The drawing tools' current choices the command lines carry; each may be unset.
struct CommandStyle {
    char pen = 0;      // 'T', 'S' or 'B'; 0: none chosen
    int colour = -1;   // index of the 16 drawing colours; -1: none chosen
    char windSize = 0; // 'S', 'M', 'L' or 'H'; 0: none chosen
};

struct MotionSwitches {
    bool wndDrw = false;       // "WndDrw"
    bool msrWnd = false;       // "MsrWnd"
    bool rasterMode = false;   // start-up switch "Drw": drawings painted onto the image, not stored
    bool outsidePanel = false; // built for another tool: the wind is stored whatever the switches
};

// What a motion turns into.
struct MotionCommands {
    std::string arrowLine; // "//ARROW ...\r\n" or empty
    std::string windLine;  // "//WIND ...\r\n"
    std::string clipboard; // the arrow line (when there is one), then the wind line
    bool storeArrow = false;
    bool storeWind = false;
    // With "WndDrw" in raster mode the motion is painted straight onto the image instead.
    enum class Paint { None, Barb, Arrow } paint = Paint::None;
};
// Empty (nothing stored, nothing painted) for a motion without speed.
MotionCommands motionCommands(const Motion& m, const CommandStyle& style, const MotionSwitches& sw);

// Stores the lines `c` asks for in `store` and puts the text on its clipboard hook. Returns 1, 0 when there
// was nothing to hand on, or the store's error (-24 full, reported to `ui`).
int handOnMotion(const MotionCommands& c, drawing::DrawingStore& store, platform::UserInterface* ui);

// The circle readout of the circle tools: the mean of the distances from the centre along the meridian
// (r degrees north, or south when that passes the pole) and along the parallel (r degrees east).
struct CircleReadout {
    double distanceKm = 0;
    int km = 0, nm = 0;
    std::string radiusText; // "%.2fdeg.(%dkm,%dnm)"
};
CircleReadout circleReadout(geo::LatLon centre, double radiusDeg);

} // namespace nephow::analysis
