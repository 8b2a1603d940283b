// Conversions between an image's pixel/line grid, the display pixels of a view (whole image or zoom
// rectangle) and latitude/longitude. Every function is pure: worker threads call them freely.
#pragma once

#include "geo/GeoCorners.h"
#include "geo/GeoE4.h"
#include "geo/ImageFrame.h"

#include <cstddef>
#include <cstdint>

namespace nephow::geo {

// The raster a view draws into and its zoom rectangle in display pixels of the full view. With zoom off
// the view shows the whole image and the rectangle is not looked at.
struct DisplayView {
    int width = 2;  // W
    int height = 2; // H
    bool zoom = false;
    int x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

// A converted position: x is the pixel, display column or longitude; y the line, row or latitude. (Results
// keep this x, y order; a position given to a function is a LatLon, latitude first.)
struct RealXY {
    double x = 0, y = 0;
};
struct IntXY {
    int x = 0, y = 0;
    friend bool operator==(const IntXY&, const IntXY&) = default;
};
struct GeoE4XY {
    GeoE4 x = 0, y = 0; // longitude, latitude
    friend bool operator==(const GeoE4XY&, const GeoE4XY&) = default;
};

// The right end of a longitude range read eastward from `left`: a negative right end west of the left
// one lies across 180° and gets +360.
inline double eastwardRight(double left, double right) {
    return (right < 0 && right < left) ? right + 360 : right;
}

// Image grid <-> latitude/longitude. An untransformed image's "geographic" position is its pixel
// (longitude) and line (latitude), returned as given.
RealXY imageToGeo(const ImageFrame& f, double pixel, double line);
GeoE4XY imageToGeoE4(const ImageFrame& f, double pixel, double line);
RealXY geoToImage(const ImageFrame& f, LatLon at);
IntXY geoToImageRounded(const ImageFrame& f, LatLon at);
IntXY geoE4ToImage(const ImageFrame& f, GeoE4XY at); // at.x longitude, at.y latitude

// The corners of the view: the image's with zoom off, those of the zoom rectangle with zoom on.
GeoCorners effectiveCorners(const ImageFrame& f, const DisplayView& view);

// The latitude/longitude frame of one view, taken once for many points (a coastline, a grid).
struct DisplayFrame {
    double top = 0, bottom = 0, left = 0, right = 0; // right made eastward
    int width = 2, height = 2;

    int xOf(double longitude) const {
        return roundHalfUp((alignLongitude(left, right, longitude) - left) * (width - 1) / (right - left));
    }
    int yOf(double latitude) const { return roundHalfUp((top - latitude) * (height - 1) / (top - bottom)); }
};
DisplayFrame displayFrame(const ImageFrame& f, const DisplayView& view);

// Many GeoE4 points (longitude, latitude) to display pixels of one transformed view, as geoToDisplay would
// place each of them.
void geoE4ToDisplay(const DisplayFrame& frame, const GeoE4XY* points, std::size_t count, IntXY* out);

// Latitude/longitude <-> display pixels. For an untransformed image the "geographic" pair is the image
// pixel/line, and these are the image conversions.
IntXY geoToDisplay(const ImageFrame& f, const DisplayView& view, LatLon at);
GeoE4XY displayToGeo(const ImageFrame& f, const DisplayView& view, int x, int y);

// Image grid <-> display pixels; untransformed images scale in integer arithmetic.
IntXY imageToDisplay(const ImageFrame& f, const DisplayView& view, int pixel, int line);
IntXY displayToImage(const ImageFrame& f, const DisplayView& view, int x, int y);

} // namespace nephow::geo
