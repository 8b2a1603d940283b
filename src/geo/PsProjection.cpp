/*
 * Maps latitude/longitude to and from the polar-stereographic plane and sizes a raster on it.
 * psExtents picks the pole and wrap flag and boxes the projected corners; the caller then sets
 * width1/height1 and places points with psRasterPixel or reads corners back with psRasterCorners.
 */
#include "geo/PsProjection.h"

#include "platform/Numeric.h"

#include <cmath>
#include <initializer_list>

namespace nephow::geo {

PsPoint psForward(const PsProjection& proj, double lat, double lon) {
    const double s = proj.hemisphere();
    double lambda0 = proj.stdLon;
    // With wrap set, negative longitudes and lambda0 are moved into 0..360 before their difference
    // is taken.
    if (proj.wrap) {
        if (lon < 0) lon += 360;
        if (lambda0 < 0) lambda0 += 360;
    }
    const double phir = degToRad(lat);
    const double dlam = degToRad(lon - lambda0);
    // The radius is cos(phi)/(1 + s sin(phi)), 0 at the pole and 1 at the equator; e.g. north,
    // latitude 0 on lambda0 gives (0, 1), straight below the pole.
    const double d = 1 + s * std::sin(phir);
    return {std::sin(dlam) * std::cos(phir) / d, s * std::cos(dlam) * std::cos(phir) / d};
}

GeoPoint psInverse(const PsProjection& proj, double x, double y) {
    const double s = proj.hemisphere();
    const double r2 = x * x + y * y;
    // Inverts that radius: r = 1 gives latitude 0, r = 0 gives s times 90.
    const double lat = radToDeg(std::asin(s * (1 - r2) / (1 + r2)));
    const double lon = radToDeg(std::atan2(x, s * y)) + proj.stdLon;
    return {static_cast<float>(lat), static_cast<float>(lon)};
}

PsExtents psExtents(const GeoCorners& e, float stdLon) {
    PsExtents out;
    PsProjection& p = out.proj;
    p.stdLon = stdLon;
    p.poleLat = (static_cast<double>(e.ul.latitude) + e.lr.latitude) / 2 < 0 ? -90.0f : 90.0f;
    // Wrap is set when UL lies east of LR (across 180°) or LR already lies past 180.
    p.wrap = (e.ul.longitude > e.lr.longitude || e.lr.longitude > 180) ? 1 : 0;

    PsFrame& f = out.frame;
    // The frame starts from the PsFrame defaults (min 1, max -1) and each projected corner widens
    // it.
    for (const GeoPoint& c : {e.ul, e.ur, e.ll, e.lr}) {
        const PsPoint q = psForward(p, c.latitude, c.longitude);
        if (q.x < f.xmin) f.xmin = q.x;
        if (q.y < f.ymin) f.ymin = q.y;
        if (q.x > f.xmax) f.xmax = q.x;
        if (q.y > f.ymax) f.ymax = q.y;
    }

    // The outer latitude circle reaches farthest from the pole on the standard meridian.
    double r = e.lr.longitude;
    double t = stdLon;
    if (p.wrap) {
        if (r < 0) r += 360;
        if (t < 0) t += 360;
    }
    // Only when lambda0 lies strictly between the LL and LR longitudes does the edge farthest from
    // the pole cross the standard meridian at x = 0; e.g. north with LR latitude 20 gives y =
    // cos20/(1+sin20), about 0.70.
    if (t < r && t > e.ll.longitude) {
        if (p.hemisphere() > 0) {
            const PsPoint q = psForward(p, e.lr.latitude, stdLon);
            if (q.y > f.ymax) f.ymax = q.y;
        } else {
            const PsPoint q = psForward(p, e.ul.latitude, stdLon);
            if (q.y < f.ymin) f.ymin = q.y;
        }
    }
    return out;
}

RasterPos psRasterPixel(const PsProjection& proj, const PsFrame& frame, double lat, double lon) {
    const PsPoint q = psForward(proj, lat, lon);
    return {roundHalfUp((q.x - frame.xmin) * frame.width1 / (frame.xmax - frame.xmin)),
            roundHalfUp((q.y - frame.ymin) * frame.height1 / (frame.ymax - frame.ymin))};
}

GeoCorners psRasterCorners(const PsProjection& proj, const PsFrame& frame) {
    return {psInverse(proj, frame.xmin, frame.ymin), psInverse(proj, frame.xmax, frame.ymin),
            psInverse(proj, frame.xmin, frame.ymax), psInverse(proj, frame.xmax, frame.ymax)};
}

} // namespace nephow::geo
