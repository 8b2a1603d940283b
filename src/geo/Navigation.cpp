#include "geo/Navigation.h"

#include <cmath>

namespace nephow::geo {

namespace {

using imagedata::ImageHeader;

struct Grid {
    double top, bottom, left, right; // UL and LL latitudes, UL and eastward UR longitudes
    double lastPixel, lastLine;      // Np - 1, Nl - 1
};

Grid imageGrid(const ImageHeader& h) {
    const double left = h.cutOut[1];
    return {h.cutOut[0],
            h.cutOut[4],
            left,
            eastwardRight(left, h.cutOut[3]),
            static_cast<double>(imagedata::imageWidth(h) - 1),
            static_cast<double>(imagedata::imageHeight(h) - 1)};
}

double latitudeOfLine(const Grid& g, double j) {
    return g.top - (g.top - g.bottom) * j / g.lastLine;
}
double longitudeOfPixel(const Grid& g, double i) {
    return alignLongitude(g.left, g.right, g.left + (g.right - g.left) * i / g.lastPixel);
}
double lineOfLatitude(const Grid& g, double phi) {
    return (g.top - phi) * g.lastLine / (g.top - g.bottom);
}
double pixelOfLongitude(const Grid& g, double lam) {
    return (alignLongitude(g.left, g.right, lam) - g.left) * g.lastPixel / (g.right - g.left);
}

// Untransformed images: image grid to display and back, all divisions truncating.
IntXY rawToDisplay(const ImageHeader& h, const DisplayView& v, bool zoom, std::int64_t i, std::int64_t j) {
    const std::int64_t np1 = imagedata::imageWidth(h) - 1, nl1 = imagedata::imageHeight(h) - 1;
    const std::int64_t w1 = v.width - 1, h1 = v.height - 1;
    std::int64_t x = (i * w1 + np1 / 2) / np1;
    std::int64_t y = (j * h1 + nl1 / 2) / nl1;
    if (zoom) {
        const std::int64_t dx = v.x1 - v.x0, dy = v.y1 - v.y0;
        x = (w1 * (x - v.x0) + dx / 2) / dx;
        y = (h1 * (y - v.y0) + dy / 2) / dy;
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

IntXY rawToImage(const ImageHeader& h, const DisplayView& v, bool zoom, std::int64_t x, std::int64_t y) {
    const std::int64_t np1 = imagedata::imageWidth(h) - 1, nl1 = imagedata::imageHeight(h) - 1;
    const std::int64_t w1 = v.width - 1, h1 = v.height - 1;
    if (zoom) {
        x = (x * (v.x1 - v.x0) + w1 / 2) / w1 + v.x0;
        y = v.y0 + ((v.y1 - v.y0) * y + h1 / 2) / h1;
    }
    return {static_cast<int>((x * np1 + w1 / 2) / w1), static_cast<int>((h1 / 2 + y * nl1) / h1)};
}

} // namespace

GeoCorners headerCorners(const ImageHeader& h) {
    const auto& c = h.cutOut;
    return {{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}};
}

RealXY imageToGeo(const ImageHeader& h, double pixel, double line) {
    if (!isTransformed(h)) return {pixel, line};
    const Grid g = imageGrid(h);
    return {longitudeOfPixel(g, pixel), latitudeOfLine(g, line)};
}

GeoE4XY imageToGeoE4(const ImageHeader& h, double pixel, double line) {
    const RealXY p = imageToGeo(h, pixel, line);
    return {toGeoE4(p.x), toGeoE4(p.y)};
}

RealXY geoToImage(const ImageHeader& h, double longitude, double latitude) {
    if (!isTransformed(h)) return {longitude, latitude};
    const Grid g = imageGrid(h);
    return {pixelOfLongitude(g, longitude), lineOfLatitude(g, latitude)};
}

IntXY geoToImageRounded(const ImageHeader& h, double longitude, double latitude) {
    const RealXY p = geoToImage(h, longitude, latitude);
    return {roundHalfUp(p.x), roundHalfUp(p.y)};
}

IntXY geoE4ToImage(const ImageHeader& h, GeoE4 longitude, GeoE4 latitude) {
    return geoToImageRounded(h, fromGeoE4(longitude), fromGeoE4(latitude));
}

GeoCorners effectiveCorners(const ImageHeader& h, const DisplayView& view, bool zoom) {
    const GeoCorners header = headerCorners(h);
    if (!zoom || !isTransformed(h)) return header;
    const double t = header.ul.latitude, b = header.lr.latitude, l = header.ul.longitude;
    const double r = eastwardRight(l, header.lr.longitude);
    auto lat = [&](int y) { return static_cast<float>(t - (t - b) * y / (view.height - 1)); };
    auto lon = [&](int x) {
        return static_cast<float>(alignLongitude(l, r, l + (r - l) * x / (view.width - 1)));
    };
    return {{lat(view.y0), lon(view.x0)},
            {lat(view.y0), lon(view.x1)},
            {lat(view.y1), lon(view.x0)},
            {lat(view.y1), lon(view.x1)}};
}

DisplayFrame displayFrame(const ImageHeader& h, const DisplayView& view, bool zoom) {
    const GeoCorners e = effectiveCorners(h, view, zoom);
    const double left = e.ul.longitude;
    return {e.ul.latitude, e.lr.latitude, left, eastwardRight(left, e.lr.longitude), view.width, view.height};
}

// floor(u) for u within the int range, without a library call.
inline int floorToInt(double u) {
    const int t = static_cast<int>(u);
    return t - (static_cast<double>(t) > u ? 1 : 0);
}

void geoE4ToDisplay(const DisplayFrame& frame, const GeoE4XY* points, std::size_t count, IntXY* out) {
    // Most points are placed with multiplications only; a point whose position comes within `slack` of a
    // rounding boundary (or of the choice of the 360° copy) is placed again exactly by xOf/yOf, so the
    // result is the one-by-one placement for every point. The slack is many orders above the few ulps by
    // which the two computations can differ.
    const double left = frame.left, top = frame.top;
    const double m = (frame.left + frame.right) / 2;
    const double xs = (frame.width - 1) / (frame.right - frame.left);
    const double ys = (frame.height - 1) / (frame.top - frame.bottom);
    const double slack = 1e-9 * (1 + 720 * (std::fabs(xs) + std::fabs(ys)));
    constexpr double kLimit = 1 << 30;
    for (std::size_t k = 0; k < count; ++k) {
        const double lam = points[k].x * 1e-4, phi = points[k].y * 1e-4;
        const bool west = lam < 0;
        const double away = std::fabs(m - lam);
        const double across = west ? std::fabs(lam + 360 - m) : std::fabs(m - lam + 360);
        const double aligned = away > across ? (west ? lam + 360 : lam - 360) : lam;
        const double u = (aligned - left) * xs + 0.5, v = (top - phi) * ys + 0.5;
        bool near = std::fabs(away - across) < 1e-9 || !(std::fabs(u) < kLimit) || !(std::fabs(v) < kLimit);
        IntXY p{};
        if (!near) {
            p = {floorToInt(u), floorToInt(v)};
            const double fu = u - p.x, fv = v - p.y;
            near = fu < slack || fu > 1 - slack || fv < slack || fv > 1 - slack;
        }
        out[k] = near ? IntXY{frame.xOf(fromGeoE4(points[k].x)), frame.yOf(fromGeoE4(points[k].y))} : p;
    }
}

IntXY geoToDisplay(const ImageHeader& h, const DisplayView& view, bool zoom, double latitude,
                   double longitude) {
    if (!isTransformed(h))
        return imageToDisplay(h, view, zoom, roundHalfUp(longitude), roundHalfUp(latitude));
    const DisplayFrame f = displayFrame(h, view, zoom);
    return {f.xOf(longitude), f.yOf(latitude)};
}

GeoE4XY displayToGeo(const ImageHeader& h, const DisplayView& view, bool zoom, int x, int y) {
    if (!isTransformed(h)) {
        const IntXY p = displayToImage(h, view, zoom, x, y);
        return {p.x, p.y};
    }
    const DisplayFrame f = displayFrame(h, view, zoom);
    const double phi = f.top - y * (f.top - f.bottom) / (f.height - 1);
    const double lam = alignLongitude(f.left, f.right, f.left + x * (f.right - f.left) / (f.width - 1));
    return {toGeoE4(lam), toGeoE4(phi)};
}

IntXY imageToDisplay(const ImageHeader& h, const DisplayView& view, bool zoom, int pixel, int line) {
    if (!isTransformed(h)) return rawToDisplay(h, view, zoom, pixel, line);
    const Grid g = imageGrid(h);
    return geoToDisplay(h, view, zoom, latitudeOfLine(g, line), longitudeOfPixel(g, pixel));
}

IntXY displayToImage(const ImageHeader& h, const DisplayView& view, bool zoom, int x, int y) {
    if (!isTransformed(h)) return rawToImage(h, view, zoom, x, y);
    const DisplayFrame f = displayFrame(h, view, zoom);
    const double phi = f.top - y * (f.top - f.bottom) / (f.height - 1);
    const double lam = alignLongitude(f.left, f.right, f.left + x * (f.right - f.left) / (f.width - 1));
    const Grid g = imageGrid(h);
    return {roundHalfUp(pixelOfLongitude(g, lam)), roundHalfUp(lineOfLatitude(g, phi))};
}

} // namespace nephow::geo
