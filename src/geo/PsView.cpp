/*
 * Renders the polar-stereographic view of a transformed image into an output raster of the same
 * size. The view's PS extents are scaled to a raster prjRat/100 times the image height, the output
 * window is centred on the settings' centre, and each output pixel goes back through psInverse to
 * a source pixel, sampled nearest or bilinear.
 */
#include "geo/PsView.h"

#include "geo/GeoE4.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nephow::geo {
namespace {

double eastwardRight(double left, double right) {
    return (right < 0 && right < left) ? right + 360 : right;
}

std::uint32_t channel(std::uint32_t c, int shift) {
    return (c >> shift) & 0xFFu;
}

// Truncation gives the upper-left sample; the right and lower neighbours are clamped to the last
// column and row, so at the edge both samples coincide.
std::uint32_t bilinear(const Rgb32Raster& src, double sx, double sy) {
    const int x0 = static_cast<int>(sx);
    const int y0 = static_cast<int>(sy);
    const int x1 = std::min(x0 + 1, src.width - 1);
    const int y1 = std::min(y0 + 1, src.height - 1);
    const double fx = sx - x0;
    const double fy = sy - y0;
    const std::uint32_t c00 = src.at(x0, y0), c10 = src.at(x1, y0), c01 = src.at(x0, y1),
                        c11 = src.at(x1, y1);
    // Alpha is always opaque; each colour channel is weighted separately, e.g. fx = 0.25 between 0
    // and 200 gives 50.
    std::uint32_t result = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const double v = (1 - fy) * ((1 - fx) * channel(c00, shift) + fx * channel(c10, shift)) +
                         fy * ((1 - fx) * channel(c01, shift) + fx * channel(c11, shift));
        const int r = std::clamp(roundHalfUp(v), 0, 255);
        result |= static_cast<std::uint32_t>(r) << shift;
    }
    return result;
}

} // namespace

int renderPsView(bool transformed, const GeoCorners& view, const Rgb32Raster& source, PsSettings& settings,
                 Rgb32Raster& out, PsViewLayout* layout) {
    const int w = source.width;
    const int h = source.height;
    // Returns 0 and leaves out untouched for untransformed images, sizes below 2, or an output of
    // another size.
    if (!transformed || w < 2 || h < 2 || out.width != w || out.height != h) return 0;

    const PsExtents ext = psExtents(view, settings.stdLon);
    const PsProjection& proj = ext.proj;
    PsFrame frame = ext.frame;

    // The height used for the aspect truncates, the raster height rounds: h = 333 at prjRat 150
    // gives 499 and 500.
    const int scaledH = h * settings.prjRat / 100;
    const int rasterH = (h * settings.prjRat + 50) / 100;
    const int rasterW = roundHalfUp((frame.xmax - frame.xmin) * scaledH / (frame.ymax - frame.ymin));
    frame.width1 = rasterW - 1;
    frame.height1 = rasterH - 1;

    const double top = view.ul.latitude;
    const double bottom = view.lr.latitude;
    const double left = view.ul.longitude;
    const double right = eastwardRight(left, view.lr.longitude);

    RasterPos c = psRasterPixel(proj, frame, settings.cntLat / 100.0, settings.cntLon / 100.0);
    bool moved = false;
    // A centre falling off the raster is replaced by the view's mid latitude/longitude, which is
    // also written back into settings in hundredths of a degree.
    if (c.px < 0 || c.px > rasterW - 1 || c.py < 0 || c.py > rasterH - 1) {
        const double lat = (top + bottom) / 2;
        const double lon = (left + right) / 2;
        settings.cntLat = roundHalfUp(lat * 100);
        settings.cntLon = roundHalfUp(lon * 100);
        c = psRasterPixel(proj, frame, lat, lon);
        moved = true;
    }

    const double xScale = (frame.xmax - frame.xmin) / frame.width1;
    const double yScale = (frame.ymax - frame.ymin) / frame.height1;
    for (int r = 0; r < h; ++r) {
        // Output row r shows raster row c.py - h/2 + r, so the centre lands in the middle of the
        // output.
        const int qy = c.py - h / 2 + r;
        const double y = frame.ymin + yScale * qy;
        for (int col = 0; col < w; ++col) {
            const int qx = c.px - w / 2 + col;
            const double x = qx * xScale + frame.xmin;
            const GeoPoint g = psInverse(proj, x, y);
            const double phi = g.latitude;
            // The inverse gives lambda0 +- 180: take the copy of the longitude on the view's side of 180.
            const double lam = alignLongitude(left, right, g.longitude);
            // Points outside the view's latitude/longitude rectangle leave the output pixel as it
            // was.
            if (phi < bottom || phi > top || lam < left || lam > right) continue;
            const double sy = (top - phi) * (h - 1) / (top - bottom);
            const double sx = (lam - left) * (w - 1) / (right - left);
            if (settings.prjBln) {
                out.at(col, r) = bilinear(source, sx, sy);
            } else {
                const int ix = std::clamp(roundHalfUp(sx), 0, w - 1);
                const int iy = std::clamp(roundHalfUp(sy), 0, h - 1);
                out.at(col, r) = source.at(ix, iy);
            }
        }
    }

    // The projection, the sized frame, the centre used and the raster's corners are handed back
    // for overlays.
    if (layout) {
        layout->proj = proj;
        layout->frame = frame;
        layout->centre = c;
        layout->corners = psRasterCorners(proj, frame);
        layout->centreMoved = moved;
    }
    return 1;
}

} // namespace nephow::geo
