/*
 * Draws the map lines, the latitude/longitude grid, place names and place symbols for one view,
 * either the plain latitude/longitude view or the polar-stereographic (PS) one. ViewMapping turns
 * latitude/longitude into view pixels for both kinds of view, and each function that places points
 * builds its own. PieceDrawer splits a record's points into polylines. The map is never drawn
 * straight onto the target: drawMapLines renders it into a byte mask, viewMapMask keeps that mask
 * in a MapMaskCache and rebuilds it only when its key changes, and drawMapOnRaster or
 * drawMapAndGrid fill the mask in the map colour. The grid works in integer degrees x 10000 from
 * gridSetup, and drawGrid tries the PS grid before falling back to straight lines.
 */
#include "geo/MapOverlay.h"

#include "geo/GeoLabel.h"
#include "geo/MapMask.h"
#include "geo/Navigation.h"
#include "geo/PsProjection.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/Numeric.h"
#include "shell/Settings.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace nephow::geo {

using platform::Point;
using platform::Rect;

namespace {

// Bounds one polyline call: PieceDrawer flushes when a piece reaches this many points and starts
// the next piece with the following point.
constexpr std::size_t kPieceLength = 1024; // points of one drawn piece of a polyline
// Caps how many names drawPlaceNames writes in the plain view; the PS view has no cap.
constexpr int kMaxNames = 1024;

platform::Colour colourOf(const shell::Rgb& c) {
    return {c.r, c.g, c.b};
}

// Remainder that is never negative for a positive m: floorMod(-5, 3) gives 1 where % alone gives
// -2.
long long floorMod(long long a, long long m) {
    const long long r = a % m;
    return r < 0 ? r + m : r;
}

// Where latitude/longitude land in a view (pixels relative to the view's top-left), for either view.
class ViewMapping {
public:
    // Frame edges come from the view's corners. In PS mode the plane extents come from projecting
    // the PS raster's upper-left and lower-right corners, so xmin_/ymin_ belong to the upper-left
    // corner and need not be smaller than xmax_/ymax_.
    ViewMapping(const MapView& view, int width, int height) : width_(width), height_(height), ps_(view.ps) {
        frame_.top = view.corners.ul.latitude;
        frame_.bottom = view.corners.lr.latitude;
        frame_.left = view.corners.ul.longitude;
        frame_.right = eastwardRight(view.corners.ul.longitude, view.corners.lr.longitude);
        frame_.width = width;
        frame_.height = height;
        if (ps_) {
            proj_ = psExtents(view.psCorners, view.stdLon).proj;
            const PsPoint a = psForward(proj_, view.psCorners.ul.latitude, view.psCorners.ul.longitude);
            const PsPoint b = psForward(proj_, view.psCorners.lr.latitude, view.psCorners.lr.longitude);
            xmin_ = a.x, ymin_ = a.y, xmax_ = b.x, ymax_ = b.y;
        }
    }
    // Whether the view can place anything at all.
    bool usable() const {
        // The negated comparisons also reject NaN edges. In PS mode the plane extents must be
        // finite and distinct, because planeToPixel divides by their differences.
        if (width_ < 2 || height_ < 2 || !(frame_.top > frame_.bottom) || !(frame_.right > frame_.left))
            return false;
        return !ps_ || (std::isfinite(xmax_ - xmin_) && std::isfinite(ymax_ - ymin_) && xmax_ != xmin_ &&
                        ymax_ != ymin_);
    }
    bool ps() const { return ps_; }
    const DisplayFrame& frame() const { return frame_; }
    const PsProjection& proj() const { return proj_; }
    double left() const { return frame_.left; }
    double right() const { return frame_.right; }
    double alignLon(double lon) const { return alignLongitude(frame_.left, frame_.right, lon); }
    bool inside(double lat, double lon) const {
        const double a = alignLon(lon);
        return a >= frame_.left && a <= frame_.right && lat >= frame_.bottom && lat <= frame_.top;
    }
    Point planeToPixel(double x, double y) const {
        // Points near the far pole lie very far out: held to a range the integer pixels can take.
        const auto px = [](double v) { return roundHalfUp(std::clamp(v, -1e8, 1e8)); };
        // Linear map of [xmin_, xmax_] onto pixels 0..width_-1: with width 101, xmin 0 and xmax
        // 10, x = 5 gives 5 * 100 / 10 = 50. Reversed extents flip the axis.
        return {px((x - xmin_) * (width_ - 1) / (xmax_ - xmin_)),
                px((y - ymin_) * (height_ - 1) / (ymax_ - ymin_))};
    }
    // PS mode projects, then scales the plane; the plain view asks the DisplayFrame. Both return
    // pixels relative to the view's top-left.
    Point pixel(double lat, double lon) const {
        if (ps_) {
            const PsPoint p = psForward(proj_, lat, lon);
            return planeToPixel(p.x, p.y);
        }
        return {frame_.xOf(lon), frame_.yOf(lat)};
    }
    double xmin() const { return xmin_; }
    double xmax() const { return xmax_; }
    double ymin() const { return ymin_; }
    double ymax() const { return ymax_; }

private:
    int width_, height_;
    bool ps_;
    DisplayFrame frame_;
    PsProjection proj_;
    double xmin_ = 0, ymin_ = 0, xmax_ = 1, ymax_ = 1;
};

// Collects the points of one record into pieces and draws each.
class PieceDrawer {
public:
    // jump_ is a quarter of the view width: with width 801, two successive points more than 200
    // pixels apart horizontally are not joined, so the line ends at one and restarts at the other.
    PieceDrawer(platform::Canvas& c, int width) : canvas_(c), jump_((width - 1) / 4) {}
    void add(Point p, bool startsPiece) {
        if (!cur_.empty() && (startsPiece || std::abs(p.x - cur_.back().x) > jump_)) flush();
        cur_.push_back(p);
        if (cur_.size() == kPieceLength) flush();
    }
    // A piece of fewer than two points draws nothing, and the buffer is cleared either way.
    void flush() {
        if (cur_.size() >= 2) canvas_.polyline(cur_);
        cur_.clear();
    }

private:
    platform::Canvas& canvas_;
    int jump_;
    std::vector<Point> cur_;
};

std::string cp932(const char* utf8) {
    return platform::utf8ToCp932(utf8);
}

// A non-zero element mask in the view overrides the style; otherwise the style's "Elem" is used,
// with a negative value meaning kDefaultElements.
int mapElementsOf(const MapView& view, const MapStyle& style) {
    return view.elements != 0 ? view.elements : effectiveElements(style.elem);
}

} // namespace

// Records of an uncoded map and records of kind 0 or below are always drawn. Kinds 1 and 2 follow
// the coastline bit, kinds 3 to 6 their own bits, and any other kind is skipped.
bool mapKindDrawn(int kind, int elements, bool elementCoded) {
    if (!elementCoded || kind <= 0) return true;
    switch (kind) {
    case 1:
    case 2:
        return (elements & kElemCoast) != 0;
    case 3:
        return (elements & kElemLake) != 0;
    case 4:
        return (elements & kElemRiver) != 0;
    case 5:
        return (elements & kElemBorder) != 0;
    case 6:
        return (elements & kElemDivision) != 0;
    default:
        return false;
    }
}

// Kinds 1 and 2 are always written, and kinds 3 to 6, 8 and 9 follow an element bit. Every other
// kind, 7 and 10 to 12 among them, is never written by drawPlaceNames.
bool placeKindDrawn(int kind, int elements) {
    switch (kind) {
    case 1:
    case 2:
        return true;
    case 3:
    case 4:
        return (elements & kElemCoast) != 0;
    case 5:
        return (elements & kElemLake) != 0;
    case 6:
        return (elements & kElemRiver) != 0;
    case 8:
        return (elements & kElemBorder) != 0;
    case 9:
        return (elements & kElemDivision) != 0;
    default:
        return false;
    }
}

// Any LineStyle not listed, Solid included, gives a solid pen.
platform::PenStyle penStyleOf(LineStyle s) {
    switch (s) {
    case LineStyle::Dash:
        return platform::PenStyle::Dash;
    case LineStyle::Dot:
        return platform::PenStyle::Dot;
    case LineStyle::DashDot:
        return platform::PenStyle::DashDot;
    case LineStyle::DashDotDot:
        return platform::PenStyle::DashDotDot;
    case LineStyle::Solid:
        break;
    }
    return platform::PenStyle::Solid;
}

// Kinds 1 and 2, kinds 0 and below, and any kind above 6 map to Coast. The result indexes both the
// line styles and lineWidthOf.
StyledElement elementOfKind(int kind) {
    switch (kind) {
    case 3:
        return StyledElement::Lake;
    case 4:
        return StyledElement::River;
    case 5:
        return StyledElement::Border;
    case 6:
        return StyledElement::Division;
    default:
        return StyledElement::Coast;
    }
}

// The coast and the grid take their widths from the settings fields; the other elements index
// lineWidths by their enum value. A width of 0 or below becomes 1, so every line stays visible.
int lineWidthOf(const MapStyle& style, StyledElement e) {
    int w = 1;
    switch (e) {
    case StyledElement::Coast:
        w = style.mapWid;
        break;
    case StyledElement::Grid:
        w = style.grdWid;
        break;
    default:
        w = style.lineWidths[static_cast<std::size_t>(e)];
        break;
    }
    return std::max(w, 1);
}

// Index 3 gives 10 degrees; -1 or 10 give 0, which gridSetup turns into no grid.
int gridSpacingOfIndex(int i) {
    return (i >= 0 && i < static_cast<int>(kGridSpacings.size())) ? kGridSpacings[static_cast<std::size_t>(i)]
                                                                  : 0;
}

// Copies plain values only; the two fonts keep MapStyle's defaults.
MapStyle mapStyleOf(const shell::ShellSettings& s, const MapState& state) {
    MapStyle m;
    m.elem = s.orb.elem;
    m.intv = s.orb.intv;
    m.mapDat = s.cst.mapDat;
    m.mapCol = colourOf(s.col.mapCol);
    m.mapWid = s.col.mapWid;
    m.grdCol = colourOf(s.col.grdCol);
    m.grdWid = s.col.grdWid;
    m.strCol = colourOf(s.cst.strCol);
    m.lineStyles = state.lineStyles;
    m.lineWidths = state.lineWidths;
    m.smallLabelFont = state.smallLabelFont;
    m.opaqueLabels = state.opaqueLabels;
    return m;
}

// psCorners is set equal to corners; ps, stdLon, gridSpacing and elements stay at their defaults.
MapView mainMapView(const GeoCorners& effective, const shell::ShellSettings& settings) {
    MapView v;
    v.corners = effective;
    v.psCorners = effective;
    v.map = settings.orb.map != 0;
    v.grid = settings.orb.grid != 0;
    return v;
}

// Each click sets both flags, so a click without Ctrl or Shift clears the matching flag.
void gridCheckClicked(MapState& state, bool ctrl, bool shift) {
    state.smallLabelFont = ctrl;
    state.opaqueLabels = shift;
}

// Records are culled by their bounding box before any point is converted. Each surviving record
// gets its own PieceDrawer, so lines never join across records.
void drawMapLines(platform::Canvas& mask, const MapData& map, const MapView& view, const MapStyle& style) {
    const Rect b = mask.bounds();
    const ViewMapping vm(view, b.width(), b.height());
    if (!vm.usable()) return;
    const int elements = mapElementsOf(view, style);
    const double top = vm.frame().top, bottom = vm.frame().bottom;
    std::vector<IntXY> px;
    int lastStyle = -1;
    for (const MapRecord& r : map.records) {
        if (!mapKindDrawn(r.kind, elements, map.elementCoded)) continue;
        // Longitudes are aligned into the frame's range first. Alignment can wrap the bounds past
        // each other, hence the swap before the overlap test.
        double lo = vm.alignLon(r.minLon), hi = vm.alignLon(r.maxLon);
        if (lo > hi) std::swap(lo, hi);
        if (hi < vm.left() || lo > vm.right() || r.maxLat < bottom || r.minLat > top) continue;
        // Each element has its own pen: its style and its width.
        const StyledElement e = elementOfKind(r.kind);
        const int st = static_cast<int>(e);
        // The pen is set only when the styled element differs from the previous drawn record's;
        // lastStyle starts at -1, so the first record always sets it. The pen is black because the
        // canvas is a mask.
        if (st != lastStyle) {
            mask.setPen({{0, 0, 0},
                         lineWidthOf(style, e),
                         penStyleOf(style.lineStyles[static_cast<std::size_t>(st)])});
            lastStyle = st;
        }
        const GeoE4XY* pts = map.points.data() + r.first;
        PieceDrawer drawer(mask, b.width());
        // The plain view converts a whole record at once into px, whose storage is reused from
        // record to record.
        if (!vm.ps()) {
            px.resize(r.count);
            geoE4ToDisplay(vm.frame(), pts, r.count, px.data());
            for (std::uint32_t i = 0; i < r.count; ++i)
                drawer.add({px[i].x, px[i].y}, false);
        } else {
            // In PS mode every point is projected, and a point outside the geographic frame breaks
            // the line before it. No segment ending at an outside point is drawn, while the
            // segment from it to the next inside point is.
            for (std::uint32_t i = 0; i < r.count; ++i) {
                const double lat = fromGeoE4(pts[i].y), lon = fromGeoE4(pts[i].x);
                drawer.add(vm.pixel(lat, lon), !vm.inside(lat, lon));
            }
        }
        // Draws the record's last piece.
        drawer.flush();
    }
}

namespace {

// Whether the view would show a map (map on, a sane size and a map at its level).
bool mapShown(const MapFiles& files, const MapView& view, const MapStyle& style, int width, int height) {
    // Repeats the early exits of viewMapMask, so a null mask while this is true means the
    // allocation failed.
    if (!view.map || width < 2 || height < 2) return false;
    return files
               .levels[static_cast<std::size_t>(chooseMapLevel(style.mapDat, view.corners, width, height))] !=
           nullptr;
}

} // namespace

// The key holds every input that changes the mask's pixels: size, both corner sets, the PS
// settings, map level, elements, styles, widths and the files' generation.
const std::vector<std::uint8_t>* viewMapMask(MapMaskCache& cache, const MapFiles& files, const MapView& view,
                                             const MapStyle& style, int width, int height) {
    if (!view.map || width < 2 || height < 2) return nullptr;
    const int level = chooseMapLevel(style.mapDat, view.corners, width, height);
    const auto& map = files.levels[static_cast<std::size_t>(level)];
    if (!map) return nullptr;
    MapMaskCache::Key key;
    key.width = width;
    key.height = height;
    key.corners = view.corners;
    key.psCorners = view.psCorners;
    key.ps = view.ps;
    key.stdLon = view.stdLon;
    key.level = level;
    key.elements = mapElementsOf(view, style);
    key.styles = style.lineStyles;
    // The grid's width entry stays 0, so changing the grid width does not redraw the mask.
    for (int i = 0; i < kStyledElements; ++i)
        if (static_cast<StyledElement>(i) != StyledElement::Grid)
            key.widths[static_cast<std::size_t>(i)] = lineWidthOf(style, static_cast<StyledElement>(i));
    key.generation = files.generation;
    // A hit returns the cached vector; the pointer stays valid until this cache is next rebuilt or
    // discarded.
    if (cache.key && *cache.key == key) return &cache.mask;
    // Discarding before drawing means a failed allocation leaves the cache empty with no key, so
    // the next call tries again.
    cache.discard();
    try {
        MaskCanvas mask(width, height);
        drawMapLines(mask, *map, view, style);
        cache.mask = mask.takeBits();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The key is stored only after the mask is complete.
    cache.key = key;
    ++cache.builds;
    return &cache.mask;
}

int drawMapOnRaster(MapMaskCache& cache, const MapFiles& files, const MapView& view, const MapStyle& style,
                    int width, int height, std::uint32_t* pixels, int stride) {
    // A null mask means either nothing to show (0) or an allocation failure (kErrNoMemory);
    // mapShown tells them apart.
    const auto* mask = viewMapMask(cache, files, view, style, width, height);
    if (!mask)
        return mapShown(files, view, style, width, height) ? platform::kErrNoMemory : 0; // shown: no memory
    // The mask covers the whole raster, so it is composited at offset 0,0 with its own size as
    // both source and target extent.
    compositeMask(mask->data(), width, height, 0, 0, style.mapCol, width, height, pixels, stride);
    return 1;
}

// All values are degrees x 10000, rounded half up. fy and fx are the offsets of the first line
// from the top and right edges. With top 35.5 and spacing 10, fy = (355000 + 900000) mod 100000 =
// 55000, so the first latitude line is 5.5 degrees down, at 30. With right 145.2, fx = (1452000 +
// 1800000) mod 100000 = 52000, putting the first meridian at 140.
GridSetup gridSetup(const MapView& view, const MapStyle& style) {
    GridSetup g;
    // A non-zero per-view spacing overrides the "Intv" table.
    const double spacing = view.gridSpacing != 0 ? view.gridSpacing : gridSpacingOfIndex(style.intv);
    // Beyond a whole turn every spacing draws the same single line; NaN draws none.
    g.spacing = spacing > 0 ? roundHalfUpLL(std::min(spacing, 360.0) * 10000.0) : 0;
    g.top = roundHalfUpLL(view.corners.ul.latitude * 10000.0);
    g.bottom = roundHalfUpLL(view.corners.lr.latitude * 10000.0);
    g.left = roundHalfUpLL(view.corners.ul.longitude * 10000.0);
    g.right = roundHalfUpLL(eastwardRight(view.corners.ul.longitude, view.corners.lr.longitude) * 10000.0);
    g.latSpan = g.top - g.bottom;
    g.lonSpan = g.right - g.left;
    if (g.spacing > 0) {
        g.fy = floorMod(g.top + 900000, g.spacing);
        g.fx = floorMod(g.right + 1800000, g.spacing);
    } else {
        g.fy = g.top;
        g.fx = g.left;
    }
    return g;
}

namespace {

struct LabelFont {
    int cw = 0, ch = 0;
};

// Sets up the grid's pen, label font and colours, and returns the font's average character width
// and height for placing labels. Opaque labels get a white background when the grid colour's
// channel sum is at most opaqueThreshold, and a black one otherwise.
LabelFont prepareGridPen(platform::Canvas& canvas, const MapStyle& style, int opaqueThreshold) {
    canvas.setPen({style.grdCol, style.grdWid,
                   penStyleOf(style.lineStyles[static_cast<std::size_t>(StyledElement::Grid)])});
    canvas.setFont(style.smallLabelFont ? style.smallFont : style.labelFont);
    canvas.setTextColour(style.grdCol);
    if (style.opaqueLabels) {
        const int sum = style.grdCol.r + style.grdCol.g + style.grdCol.b;
        canvas.setBackgroundColour(sum <= opaqueThreshold ? platform::Colour{255, 255, 255}
                                                          : platform::Colour{0, 0, 0});
        canvas.setBackgroundMode(platform::BackgroundMode::Opaque);
    } else {
        canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
    }
    const platform::TextMetrics m = canvas.textMetrics();
    return {m.averageCharWidth, m.height};
}

// Draws straight lines at the offsets from gridSetup, scaled to pixels with rounding: y = top + (o
// * h1 + latSpan / 2) / latSpan. Latitude lines run down from the top edge and stop before the
// bottom edge; meridians run left from the right edge and stop before the left edge.
void drawLatLonGrid(platform::Canvas& canvas, const Rect& rect, const GridSetup& g, const MapStyle& style) {
    const int w1 = rect.width() - 1, h1 = rect.height() - 1;
    if (w1 < 1 || h1 < 1 || g.latSpan <= 0 || g.lonSpan <= 0) return;
    const LabelFont f = prepareGridPen(canvas, style, 500);
    // Pixel distance between latitude lines. Labels are written only when the lines are at least
    // two text heights apart and the label fits above its line.
    const long long ySpacing = (g.spacing * h1 + g.latSpan / 2) / g.latSpan;
    for (long long o = g.fy; o <= g.latSpan; o += g.spacing) {
        const int y = rect.top + static_cast<int>((o * h1 + g.latSpan / 2) / g.latSpan);
        if (y >= rect.top + h1) break;
        canvas.line({rect.left, y}, {rect.left + w1, y});
        if (ySpacing >= 2LL * f.ch && y - f.ch >= rect.top) {
            const std::string label =
                geoLabel(static_cast<double>(g.top - o) / 10000.0, 0, GeoKind::Latitude);
            canvas.drawText({rect.left, y - f.ch}, label);
            // The right-hand copy ends short of the right edge by the label length plus one, in
            // average character widths.
            canvas.drawText({rect.left + w1 - (static_cast<int>(label.size()) + 1) * f.cw, y - f.ch}, label);
        }
    }
    // Meridian labels need six average character widths between lines and are skipped within five
    // widths of the right edge. Each label is written at both the top and the bottom.
    const long long xSpacing = (g.spacing * w1 + g.lonSpan / 2) / g.lonSpan;
    for (long long o = g.fx; o <= g.lonSpan; o += g.spacing) {
        const int x = rect.left + w1 - static_cast<int>((o * w1 + g.lonSpan / 2) / g.lonSpan);
        if (x <= rect.left) break;
        canvas.line({x, rect.top}, {x, rect.top + h1});
        if (xSpacing >= 6LL * f.cw && x <= rect.left + w1 - 5 * f.cw) {
            const std::string label =
                geoLabel(static_cast<double>(g.right - o) / 10000.0, 0, GeoKind::Longitude);
            canvas.drawText({x, rect.top}, label);
            canvas.drawText({x, rect.top + h1 - f.ch}, label);
        }
    }
}

// False when the PS grid cannot be drawn for this view.
bool drawPsGrid(platform::Canvas& canvas, const Rect& rect, const MapView& view, const GridSetup& g,
                const MapStyle& style) {
    // A default-valued psCorners makes the PS grid undrawable, and drawGrid then falls back to the
    // straight grid.
    if (view.psCorners == GeoCorners{}) return false;
    const ViewMapping vm(view, rect.width(), rect.height());
    if (!vm.usable() || g.latSpan <= 0 || g.lonSpan <= 0) return false;
    const LabelFont f = prepareGridPen(canvas, style, 512);
    const PsProjection& proj = vm.proj();
    const double lambda0 = proj.stdLon;
    const int s = proj.hemisphere();
    // Taken as min/max because the upper-left and lower-right corners need not give the smaller
    // coordinates.
    const double xlo = std::min(vm.xmin(), vm.xmax()), xhi = std::max(vm.xmin(), vm.xmax());
    const double ylo = std::min(vm.ymin(), vm.ymax()), yhi = std::max(vm.ymin(), vm.ymax());
    const auto at = [&](Point p) { return Point{p.x + rect.left, p.y + rect.top}; };
    const auto planePixel = [&](double x, double y) { return at(vm.planeToPixel(x, y)); };

    // Each latitude is a circle in the plane. The code takes its centre as the plane origin and
    // its radius as |y| at the standard longitude. The points at lambda0 - 90, + 180, + 90 and
    // lambda0 give the circle's pixel bounding box for arc.
    for (long long o = g.fy; o <= g.latSpan; o += g.spacing) {
        const double phi = view.corners.ul.latitude - static_cast<double>(o) / 10000.0;
        const Point l = at(vm.pixel(phi, lambda0 - 90)), t = at(vm.pixel(phi, lambda0 + 180));
        const Point r = at(vm.pixel(phi, lambda0 + 90)), b = at(vm.pixel(phi, lambda0));
        const Rect box{std::min(l.x, r.x), std::min(t.y, b.y), std::max(l.x, r.x), std::max(t.y, b.y)};
        const double radius = std::fabs(psForward(proj, phi, lambda0).y);
        std::vector<PsPoint> hits;
        // Finds up to two crossings of the circle with the view edges. On the vertical edges only
        // the root on the hemisphere's side is tried; on the horizontal edges both roots are
        // tried. A circle with fewer than two crossings is skipped.
        for (double x : {xlo, xhi}) {
            if (hits.size() == 2 || radius * radius < x * x) continue;
            const double y = s * std::sqrt(radius * radius - x * x);
            if (y >= ylo && y <= yhi) hits.push_back({x, y});
        }
        for (double y : {ylo, yhi}) {
            if (radius * radius < y * y) continue;
            const double q = std::sqrt(radius * radius - y * y);
            for (double x : {-q, q})
                if (hits.size() < 2 && x >= xlo && x <= xhi) hits.push_back({x, y});
        }
        if (hits.size() < 2) continue;
        GeoPoint ends[2];
        // The crossings are turned back into longitudes, aligned and clamped into the frame. They
        // are then swapped according to the hemisphere sign and which end has the larger
        // longitude, which fixes the direction arc sweeps from p0 to p1.
        for (int i = 0; i < 2; ++i) {
            ends[i] =
                psInverse(proj, hits[static_cast<std::size_t>(i)].x, hits[static_cast<std::size_t>(i)].y);
            const double lon = std::clamp(vm.alignLon(ends[i].longitude), vm.left(), vm.right());
            ends[i].longitude = static_cast<float>(lon);
        }
        if ((s > 0) == (ends[0].longitude > ends[1].longitude)) std::swap(ends[0], ends[1]);
        const Point p0 = at(vm.pixel(phi, ends[0].longitude)), p1 = at(vm.pixel(phi, ends[1].longitude));
        canvas.arc(box, p0, p1);
        const std::string label = geoLabel(phi, 0, GeoKind::Latitude);
        // Labels sit above both ends, the second shifted left by its length plus one average
        // character width.
        canvas.drawText({p0.x, p0.y - f.ch}, label);
        canvas.drawText({p1.x - (static_cast<int>(label.size()) + 1) * f.cw, p1.y - f.ch}, label);
    }

    const double rightLon = static_cast<double>(g.right) / 10000.0;
    // Meridians are straight in the plane: the line through the projections of the view's top and
    // bottom latitudes at lam is cut by the plane box. Vertical edges are tested only when dx is
    // not near zero, horizontal edges only when dy is not; a near-vertical line uses a.x on the
    // horizontal edges.
    for (long long o = g.fx; o <= g.lonSpan; o += g.spacing) {
        const double lam = rightLon - static_cast<double>(o) / 10000.0;
        const PsPoint a = psForward(proj, view.corners.ul.latitude, lam);
        const PsPoint c = psForward(proj, view.corners.lr.latitude, lam);
        const double dx = c.x - a.x, dy = c.y - a.y;
        std::vector<PsPoint> hits;
        if (std::fabs(dx) >= 0.0001) {
            const double slope = dy / dx, icpt = a.y - slope * a.x;
            for (double x : {xlo, xhi}) {
                const double y = slope * x + icpt;
                if (y >= ylo && y <= yhi && hits.size() < 2) hits.push_back({x, y});
            }
        }
        if (std::fabs(dy) >= 0.0001) {
            for (double y : {ylo, yhi}) {
                const double x = std::fabs(dx) >= 0.0001 ? a.x + (y - a.y) * dx / dy : a.x;
                if (x >= xlo && x <= xhi && hits.size() < 2) hits.push_back({x, y});
            }
        }
        // A meridian touching the box in fewer than two points is skipped.
        if (hits.size() < 2) continue;
        const Point p0 = planePixel(hits[0].x, hits[0].y), p1 = planePixel(hits[1].x, hits[1].y);
        canvas.line(p0, p1);
        const std::string label = geoLabel(lam, 0, GeoKind::Longitude);
        canvas.drawText(p0, label);
        canvas.drawText({p1.x, p1.y - f.ch}, label);
    }
    return true;
}

} // namespace

// The map goes down first so the grid is drawn over it. A failed mask still lets the grid draw,
// and the error code is returned afterwards.
int drawMapAndGrid(platform::Canvas& canvas, const Rect& rect, const MapView& view, const MapStyle& style,
                   MapMaskCache& cache, const MapFiles& files) {
    const int w = rect.width(), h = rect.height();
    int result = 0;
    if (const auto* mask = viewMapMask(cache, files, view, style, w, h)) {
        canvas.fillMask({rect.left, rect.top}, w, h, mask->data(), w, style.mapCol);
        result = 1;
    } else if (mapShown(files, view, style, w, h)) {
        result = platform::kErrNoMemory;
    }
    if (view.grid) drawGrid(canvas, rect, view, style);
    return result;
}

void drawGrid(platform::Canvas& canvas, const Rect& rect, const MapView& view, const MapStyle& style) {
    const GridSetup g = gridSetup(view, style);
    // A spacing of 0 means no grid. save/restore keeps the grid's pen, font and background
    // settings off the caller's canvas.
    if (g.spacing <= 0) return;
    canvas.save();
    // PS views try the PS grid and fall back to the straight grid when it returns false.
    if (!view.ps || !drawPsGrid(canvas, rect, view, g, style)) drawLatLonGrid(canvas, rect, g, style);
    canvas.restore();
}

// The list ends at the first place with a non-positive id. In the plain view a name is skipped
// when an earlier written name lies within four average character widths horizontally and one text
// height vertically, and writing stops after kMaxNames. The PS view writes every name that passes
// the kind and frame tests.
int drawPlaceNames(platform::Canvas& canvas, const Rect& rect, const MapView& view, const MapStyle& style,
                   const PlaceNames& places) {
    const int elements = mapElementsOf(view, style);
    if ((elements & kElemNames) == 0 || places.empty()) return 0;
    const ViewMapping vm(view, rect.width(), rect.height());
    if (!vm.usable()) return 0;
    canvas.save();
    canvas.setFont(style.labelFont);
    canvas.setTextColour(style.strCol);
    canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
    const platform::TextMetrics m = canvas.textMetrics();
    std::vector<Point> written;
    int count = 0;
    for (const Place& p : places) {
        if (p.id <= 0) break;
        if (!placeKindDrawn(p.kind, elements) || !vm.inside(p.latitude, p.longitude)) continue;
        const Point px = vm.pixel(p.latitude, p.longitude);
        const Point at{px.x + rect.left, px.y + rect.top};
        if (!view.ps) {
            const bool crowded = std::any_of(written.begin(), written.end(), [&](Point q) {
                return std::abs(q.x - at.x) < 4 * m.averageCharWidth && std::abs(q.y - at.y) < m.height;
            });
            if (crowded) continue;
            written.push_back(at);
        }
        canvas.drawText(at, p.name);
        if (++count >= kMaxNames && !view.ps) break;
    }
    canvas.restore();
    return count;
}

namespace {

void symbolAt(platform::Canvas& canvas, Point c, int kind, bool ringOnlyShores) {
    // Offsets of the triangle's base corners, 30 degrees below the horizontal on a radius of 4: dx
    // rounds 3.46 to 3 and dy rounds 2.0 to 2.
    const int dx = roundHalfUp(4 * std::cos(30 * kPi / 180)), dy = roundHalfUp(4 * std::sin(30 * kPi / 180));
    const platform::Brush fill = canvas.state().brush;
    // The ring is outlined only: the brush is made null for it, and the caller's fill brush is put
    // back afterwards.
    const auto ring = [&] {
        canvas.setBrush({fill.colour, platform::BrushStyle::Null});
        canvas.ellipse({c.x - 6, c.y - 6, c.x + 7, c.y + 7});
        canvas.setBrush(fill);
    };
    // Kinds 4 and 5 get the ring only when marked as nearest; 7 gets a filled triangle with its
    // apex 4 pixels up; 10 a dot with a ring; 11 and 12 a dot; all other kinds nothing.
    switch (kind) {
    case 4:
    case 5:
        if (ringOnlyShores) ring();
        break;
    case 7: {
        const Point tri[] = {{c.x, c.y - 4}, {c.x + dx, c.y + dy}, {c.x - dx, c.y + dy}};
        canvas.polygon(tri);
        break;
    }
    case 10:
        canvas.ellipse({c.x - 4, c.y - 4, c.x + 5, c.y + 5});
        ring();
        break;
    case 11:
    case 12:
        canvas.ellipse({c.x - 4, c.y - 4, c.x + 5, c.y + 5});
        break;
    default:
        break;
    }
}

void prepareSymbols(platform::Canvas& canvas, const MapStyle& style) {
    canvas.setPen({style.strCol, 1, platform::PenStyle::Solid});
    canvas.setBrush({style.strCol, platform::BrushStyle::Solid});
}

// These are the kinds drawn by drawPlaceSymbols. nearestKind adds 4 and 5, which get a ring only
// when marked as nearest.
bool symbolKind(int kind) {
    return kind == 7 || kind == 10 || kind == 11 || kind == 12;
}

bool nearestKind(int kind) {
    return kind == 4 || kind == 5 || symbolKind(kind);
}

} // namespace

void drawPlaceSymbols(platform::Canvas& canvas, const Rect& rect, const MapView& view, const MapStyle& style,
                      const PlaceNames& places) {
    const ViewMapping vm(view, rect.width(), rect.height());
    if (!vm.usable()) return;
    canvas.save();
    prepareSymbols(canvas, style);
    for (const Place& p : places) {
        if (p.id <= 0) break;
        if (!symbolKind(p.kind) || !vm.inside(p.latitude, p.longitude)) continue;
        const Point px = vm.pixel(p.latitude, p.longitude);
        symbolAt(canvas, {px.x + rect.left, px.y + rect.top}, p.kind, false);
    }
    canvas.restore();
}

std::optional<Place> nearestPlace(const PlaceNames& places, const MapView& view, GeoE4 longitude,
                                  GeoE4 latitude) {
    const ViewMapping vm(view, 2, 2);
    const double lon = vm.alignLon(fromGeoE4(longitude)), lat = fromGeoE4(latitude);
    const Place* best = nullptr;
    double bestD = 0;
    for (const Place& p : places) {
        if (p.id <= 0) break;
        if (!nearestKind(p.kind) || !vm.inside(p.latitude, p.longitude)) continue;
        const double dlon = vm.alignLon(p.longitude) - lon, dlat = p.latitude - lat;
        const double d = dlon * dlon + dlat * dlat;
        if (d <= 1.0 && (!best || d < bestD)) best = &p, bestD = d;
    }
    if (!best) return std::nullopt;
    return *best;
}

void drawNearestPlaceSymbol(platform::Canvas& canvas, const Rect& rect, const MapView& view,
                            const MapStyle& style, const Place& place) {
    // Unlike drawPlaceSymbols, this does not test the place against the frame, and it passes true
    // so that kinds 4 and 5 get their ring.
    const ViewMapping vm(view, rect.width(), rect.height());
    if (!vm.usable()) return;
    canvas.save();
    prepareSymbols(canvas, style);
    const Point px = vm.pixel(place.latitude, place.longitude);
    symbolAt(canvas, {px.x + rect.left, px.y + rect.top}, place.kind, true);
    canvas.restore();
}

// The first line is a position prefix followed by latitude and longitude, formatted with 3 where
// the grid passes 0. The second line is a prefix chosen by kind, with one default for kinds other
// than 4, 5, 7 and 10, followed by the name. Only the fixed UTF-8 prefixes are converted to CP932;
// the coordinates and the name are appended as they are.
std::array<std::string, 2> nearestPlaceText(const Place& place) {
    const char* kindLabel = "都市：";
    switch (place.kind) {
    case 4:
        kindLabel = "島名：";
        break;
    case 5:
        kindLabel = "湖名：";
        break;
    case 7:
        kindLabel = "山岳：";
        break;
    case 10:
        kindLabel = "首都：";
        break;
    default:
        break;
    }
    return {cp932("位置：") + geoLabel(place.latitude, 3, GeoKind::Latitude) + " " +
                geoLabel(place.longitude, 3, GeoKind::Longitude),
            cp932(kindLabel) + place.name};
}

} // namespace nephow::geo
