// The polar-stereographic plane of the PS view and of the map and grid overlays in PS mode. The equator
// is the circle of radius 1 about the pole; the screen's y axis points down, so the standard meridian runs
// straight down from the north pole and straight up from the south pole.
//
// The projection is a value: every caller computes its own with psExtents and keeps it (a "last used" copy,
// if needed, belongs to the caller's state). All functions are pure and reentrant.
#pragma once

#include "geo/GeoCorners.h"

namespace nephow::geo {

struct PsProjection {
    float stdLon = 140.0f; // standard longitude lambda0, degrees (the "StdLon" setting)
    float poleLat = 90.0f; // +90 north polar, -90 south polar
    int wrap = 0;          // 1: work in 0..360 longitudes
    // The hemisphere sign s.
    int hemisphere() const { return poleLat >= 0 ? 1 : -1; }
};

struct PsPoint {
    double x = 0;
    double y = 0;
};

// The rectangle of the PS plane that a raster covers, and the raster's last column and row.
struct PsFrame {
    double xmin = 1.0;
    double ymin = 1.0;
    double xmax = -1.0;
    double ymax = -1.0;
    int width1 = 0;  // raster width - 1
    int height1 = 0; // raster height - 1
};

struct RasterPos {
    int px = 0;
    int py = 0;
    friend bool operator==(const RasterPos&, const RasterPos&) = default;
};

// Latitude/longitude (degrees) to the PS plane.
PsPoint psForward(const PsProjection& proj, double lat, double lon);
// PS plane to latitude/longitude (degrees, stored as float). The longitude is lambda0 + atan2(x, s y): it
// can lie up to 180 degrees either side of lambda0, so callers that compare it with a longitude range pass
// it through alignLongitude first.
GeoPoint psInverse(const PsProjection& proj, double x, double y);

struct PsExtents {
    PsProjection proj;
    PsFrame frame; // width1/height1 left 0: the caller sizes its raster
};
// The projection for the rectangle `e` (pole, wrap flag, lambda0 = stdLon) and the PS plane extents of its
// corners, widened where the outer latitude circle bulges on the standard meridian.
PsExtents psExtents(const GeoCorners& e, float stdLon);

// Raster position of a latitude/longitude.
RasterPos psRasterPixel(const PsProjection& proj, const PsFrame& frame, double lat, double lon);
// Latitude/longitude of the raster's four corners (UL at (xmin, ymin), LR at (xmax, ymax)).
GeoCorners psRasterCorners(const PsProjection& proj, const PsFrame& frame);

} // namespace nephow::geo
