/*
 * Turns the clicked measurement points into a motion, and the motion into drawing command lines.
 * The points alternate between two slots, and each slot keeps the frame it was set on. pointImage
 * maps that frame to a store index through the frame list only at the time of use. measureMotion
 * derives distance, azimuth, speed and the handed-on wind. motionCommands builds "//ARROW" and
 * "//WIND" lines from that motion, the drawing style and the switches, and handOnMotion stores
 * them and fills the clipboard. circleReadout gives the circle tools' radius in km and nm.
 */
#include "analysis/Motion.h"

#include "drawing/DrawingStore.h"
#include "drawing/PlotSymbols.h"
#include "geo/Geodesy.h"
#include "platform/ErrorCodes.h"
#include "platform/Numeric.h"

#include <cmath>
#include <cstdio>

namespace nephow::analysis {
namespace {

constexpr double kKmPerNm = 1.852;
constexpr const char* kColourNames[8] = {"BLACK", "BLUE", "RED",    "MAGENTA",
                                         "GREEN", "CYAN", "YELLOW", "WHITE"};

// An unset colour (-1) gives no option. Indices 0..7 are named directly and 8..15 reuse the same
// name with a trailing '-', so 10 gives " -CRED-".
std::string colourOption(int colour) {
    if (colour < 0) return {};
    std::string s = " -C";
    s += kColourNames[colour % 8];
    if (colour > 7) s += '-';
    return s;
}

} // namespace

void MeasurementPoints::click(geo::GeoE4XY at, int shownFrame) {
    // current starts at 1, so the first click sets point 0, the second point 1, and the third
    // point 0 again.
    current = 1 - current;
    point[static_cast<std::size_t>(current)] = at;
    frame[static_cast<std::size_t>(current)] = shownFrame;
}

void MeasurementPoints::clickFirst(geo::GeoE4XY at, int shownFrame) {
    // Because current becomes 0, a later click() of another tool sets point 1 next.
    current = 0;
    point[0] = at;
    frame[0] = shownFrame;
}

int pointImage(const MeasurementPoints& points, int k, const display::FrameList& list) {
    // There are two 1-based lookups, frame number to ordinal and ordinal to store index; any step
    // out of range or a negative index gives kErrUnsuitable.
    if (k < 0 || k > 1) return platform::kErrUnsuitable;
    const int f = points.frame[static_cast<std::size_t>(k)];
    if (f < 1 || f > list.frameCount()) return platform::kErrUnsuitable;
    const int ordinal = list.frames[static_cast<std::size_t>(f - 1)];
    if (ordinal < 1 || ordinal > static_cast<int>(list.storeIndex.size())) return platform::kErrUnsuitable;
    const int index = list.storeIndex[static_cast<std::size_t>(ordinal - 1)];
    return index >= 0 ? index : platform::kErrUnsuitable;
}

Motion measureMotion(geo::LatLon from, std::int64_t t0, geo::LatLon to, std::int64_t t1) {
    Motion m;
    // dt is negative when the end point's frame is the earlier one; for example, -1800 s gives
    // -0.5 h.
    m.dtHours = static_cast<double>(t1 - t0) / 3600.0;
    const geo::GreatCircle gc = geo::greatCircle(from.latitude, from.longitude, to.latitude, to.longitude);
    // Points closer than the distance formula resolves count as the same place.
    m.distanceKm = gc.computed && std::isfinite(gc.distanceKm) ? gc.distanceKm : 0;
    m.azimuthDeg = gc.computed && std::isfinite(gc.azimuthDeg) ? gc.azimuthDeg : 0;
    m.km = roundHalfUp(m.distanceKm);
    m.nm = roundHalfUp(m.distanceKm / kKmPerNm);
    m.hasDirection = m.distanceKm != 0;
    if (m.hasDirection) {
        m.azimuth = roundHalfUp(m.azimuthDeg);
        m.compass = std::string(drawing::compassName(m.azimuthDeg));
    }
    m.earlier = from;
    m.later = to;
    // Speed is only given when the points are more than 0.1 h (6 minutes) apart, in either
    // direction.
    if (std::fabs(m.dtHours) > 0.1) {
        m.hasSpeed = true;
        // knots keeps the sign of dt: 92.6 km over -0.5 h gives 92.6 / (-0.5 × 1.852) = -100.
        m.knots = roundHalfUp(m.distanceKm / (m.dtHours * kKmPerNm));
        if (m.dtHours > 0) {
            m.windDirection = roundHalfUp(m.azimuthDeg + 180);
            m.windSpeed = m.knots;
        } else {
            // The end point was seen first: the cloud moved from it to the start point, so the wind
            // comes from the side of the start point's azimuth.
            m.windDirection = roundHalfUp(m.azimuthDeg);
            m.windSpeed = -m.knots;
            m.earlier = to;
            m.later = from;
        }
        // Adding 180 can pass 360: an azimuth of 250 gives 430, which is written as 70.
        if (m.windDirection > 360) m.windDirection -= 360;
    }
    return m;
}

std::string commandPoint(geo::LatLon at) {
    // fmod keeps the sign, so after the shift 370 becomes 10, 190 becomes -170 and -190 becomes
    // 170.
    double lon = std::fmod(at.longitude, 360.0);
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    char buf[64];
    // The field is one wider for negatives, so a two-digit latitude or three-digit longitude
    // always keeps one leading space separating the fields.
    std::snprintf(buf, sizeof buf, "%*.3f%*.3f", at.latitude < 0 ? 8 : 7, at.latitude, lon < 0 ? 9 : 8, lon);
    return buf;
}

MotionCommands motionCommands(const Motion& m, const CommandStyle& style, const MotionSwitches& sw) {
    MotionCommands c;
    if (!m.hasSpeed) return c;
    const bool objectMode = !sw.rasterMode;
    const std::string colour = colourOption(style.colour);
    if (sw.wndDrw && objectMode && !sw.msrWnd) {
        c.arrowLine = "//ARROW";
        // Appending the char adds the pen letter itself, for example " -BT".
        if (style.pen != 0) (c.arrowLine += " -B") += style.pen;
        c.arrowLine += colour + commandPoint(m.earlier) + commandPoint(m.later) + "\r\n";
        c.storeArrow = true;
    }
    c.windLine = "//WIND";
    if (style.windSize != 0) (c.windLine += " -S") += style.windSize;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " %d %d", m.windDirection, m.windSpeed);
    c.windLine += colour + numbers + commandPoint(m.later) + "\r\n";
    // A tool outside the panel has the wind stored whatever the drawing switches say.
    c.storeWind = (sw.wndDrw && sw.msrWnd && objectMode) || sw.outsidePanel;
    c.clipboard = c.arrowLine + c.windLine;
    if (sw.wndDrw && !objectMode)
        c.paint = sw.msrWnd ? MotionCommands::Paint::Barb : MotionCommands::Paint::Arrow;
    return c;
}

int handOnMotion(const MotionCommands& c, drawing::DrawingStore& store, platform::UserInterface* ui) {
    if (c.clipboard.empty()) return 0;
    if (c.storeArrow) {
        const int r = store.addObject(c.arrowLine, ui);
        // The arrow is stored first; if it fails, the wind line and the clipboard are skipped and
        // the store's error is returned.
        if (r < 0) return r;
    }
    if (c.storeWind) {
        const int r = store.addObject(c.windLine, ui);
        if (r < 0) return r;
    }
    // The clipboard hook may be unset; the motion still counts as handed on.
    if (store.putOnClipboard) store.putOnClipboard(c.clipboard);
    return 1;
}

CircleReadout circleReadout(geo::LatLon centre, double radiusDeg) {
    const double lat = centre.latitude, lon = centre.longitude;
    // If going north would pass the pole, the distance is measured south instead: latitude 85 with
    // r 10 uses 75.
    const double northLat = lat + radiusDeg > 90 ? lat - radiusDeg : lat + radiusDeg;
    double eastLon = lon + radiusDeg;
    if (eastLon > 360) eastLon -= 360;
    const geo::GreatCircle d1 = geo::greatCircle(lat, lon, northLat, lon);
    const geo::GreatCircle d2 = geo::greatCircle(lat, lon, lat, eastLon);
    CircleReadout r;
    // A distance that was not computed counts as 0 in the mean, which halves the result.
    r.distanceKm = ((d1.computed ? d1.distanceKm : 0) + (d2.computed ? d2.distanceKm : 0)) / 2;
    r.km = roundHalfUp(r.distanceKm);
    r.nm = roundHalfUp(r.distanceKm / kKmPerNm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2fdeg.(%dkm,%dnm)", radiusDeg, r.km, r.nm);
    r.radiusText = buf;
    return r;
}

} // namespace nephow::analysis
