/*
 * Reads and writes the stored zoom area and keeps ViewGeometry's zoom state and rectangle. The
 * state goes from Unzoomed to Setting through beginSetting and to Zoomed only through zoomTo,
 * which finishDrag, zoomInAt, zoomOutAt, edgeScroll and applyStoredArea all call. zoomTo can
 * reshape a rectangle to the view's proportions and turns down one below the character-cell
 * minimum. The rectangle is held in full-view pixels; toFull and fromFull convert between those
 * and the pixels of the zoomed view. panBy and scrollTo move the rectangle directly, and setSize
 * carries it over to a new raster size.
 */
#include "display/ViewGeometry.h"

#include "platform/ErrorCodes.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nephow::display {

namespace {

// "%f" of one field: leading blanks, then the longest number; false when nothing scans.
bool scanReal(std::string_view field, double& out) {
    // strtod needs a null-terminated string, which a string_view does not promise.
    const std::string s(field);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Turns down text with no number, and infinities or NaN, including ones that overflow or are
    // spelled out.
    if (end == s.c_str() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Integer division rounding half up (both operands non-negative, the divisor positive).
int roundDiv(long long num, long long den) {
    // 5 over 2 gives 3.
    return static_cast<int>((num + den / 2) / den);
}

// Moves [a, b] back inside 0 .. last, keeping its length where it fits.
void shiftInside(int& a, int& b, int last) {
    // A span that starts below 0 slides right: a = -3, b = 10 becomes 0..13; one past `last`
    // slides left: 12..25 with last 20 becomes 7..20. A span longer than the range ends at
    // 0..last.
    if (a < 0) {
        b -= a;
        a = 0;
    }
    if (b > last) {
        a -= b - last;
        b = last;
    }
    a = std::max(a, 0);
}

} // namespace

StoredZoomArea readZoomArea(std::string_view text, StoredZoomArea previous) {
    StoredZoomArea a = previous;
    geo::GeoE4* fields[4] = {&a.north, &a.west, &a.south, &a.east};
    std::size_t start = 0;
    // At most four fields are read; missing trailing fields keep their earlier values.
    for (int k = 0; k < 4 && start <= text.size(); ++k) {
        const std::size_t comma = text.find(',', start);
        const std::string_view field =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        double v = 0;
        if (scanReal(field, v)) {
            const bool latitude = k % 2 == 0;
            // 200 becomes -160.
            if (!latitude && v > 180 && v <= 360) v -= 360;
            const double limit = latitude ? 90 : 180;
            if (v >= -limit && v <= limit) *fields[k] = geo::toGeoE4(v);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (a.south >= a.north) a.north = a.south = 0;
    // West 170 with east -170 crosses 180° and stays; west 10 with east 5 becomes 0, 0.
    if (a.west >= a.east && !(a.west >= 0 && a.east < 0)) a.west = a.east = 0;
    return a;
}

std::string formatZoomArea(const StoredZoomArea& a) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f,%.3f", geo::fromGeoE4(a.north), geo::fromGeoE4(a.west),
                  geo::fromGeoE4(a.south), geo::fromGeoE4(a.east));
    return text;
}

StoredZoomArea zoomAreaFromDegrees(double north, double west, double south, double east) {
    north = std::clamp(north, -90.0, 90.0);
    south = std::clamp(south, -90.0, 90.0);
    west = std::clamp(west, -180.0, 180.0);
    east = std::clamp(east, -180.0, 180.0);
    // North 10 with south 20 makes both 20.
    if (south > north) north = south;
    if (east < west) west = east;
    return {geo::toGeoE4(north), geo::toGeoE4(west), geo::toGeoE4(south), geo::toGeoE4(east)};
}

int ViewGeometry::magnification() const {
    if (!zoomed()) return 100;
    // A 400 x 300 rectangle in an 800 x 600 view gives 1400 * 100 / 700 = 200.
    return roundDiv(static_cast<long long>(width_ + height_) * 100, rect_.width() + rect_.height());
}

geo::DisplayView ViewGeometry::view() const {
    geo::DisplayView v;
    v.width = width_;
    v.height = height_;
    v.zoom = zoomed();
    v.x0 = rect_.x0;
    v.y0 = rect_.y0;
    v.x1 = rect_.x1;
    v.y1 = rect_.y1;
    return v;
}

geo::DisplayView ViewGeometry::viewFor(int width, int height) const {
    // Only the view's own size keeps the zoom; any other size gets a default, unzoomed view.
    if (width == width_ && height == height_) return view();
    geo::DisplayView v;
    v.width = width;
    v.height = height;
    return v;
}

void ViewGeometry::setSize(int width, int height, const geo::ImageFrame* frame) {
    // At least 2, so the size - 1 divisors used below stay positive.
    width = std::max(width, 2);
    height = std::max(height, 2);
    if (width == width_ && height == height_) return;
    if (zoomed()) {
        ZoomRect r;
        // The geographic round trip needs a transformed frame of more than one pixel each way;
        // otherwise the corners are scaled linearly.
        if (frame != nullptr && frame->transformed && frame->width > 1 && frame->height > 1) {
            geo::DisplayView before;
            before.width = width_;
            before.height = height_;
            geo::DisplayView after;
            after.width = width;
            after.height = height;
            const geo::GeoE4XY a = geo::displayToGeo(*frame, before, rect_.x0, rect_.y0);
            const geo::GeoE4XY b = geo::displayToGeo(*frame, before, rect_.x1, rect_.y1);
            const geo::IntXY p = geo::geoToDisplay(*frame, after, {geo::fromGeoE4(a.y), geo::fromGeoE4(a.x)});
            const geo::IntXY q = geo::geoToDisplay(*frame, after, {geo::fromGeoE4(b.y), geo::fromGeoE4(b.x)});
            r = {p.x, p.y, q.x, q.y};
        } else {
            auto scale = [](int v, int from, int to) {
                // Maps 0..from-1 onto 0..to-1: with from 101 and to 201, 50 becomes 100.
                return roundDiv(static_cast<long long>(v) * (to - 1), from - 1);
            };
            r = {scale(rect_.x0, width_, width), scale(rect_.y0, height_, height),
                 scale(rect_.x1, width_, width), scale(rect_.y1, height_, height)};
        }
        r.x0 = std::clamp(r.x0, 0, width - 1);
        r.x1 = std::clamp(r.x1, 0, width - 1);
        r.y0 = std::clamp(r.y0, 0, height - 1);
        r.y1 = std::clamp(r.y1, 0, height - 1);
        width_ = width;
        height_ = height;
        // When clamping collapses the rectangle, the zoom turns off, with the new size already
        // kept.
        if (r.x0 < r.x1 && r.y0 < r.y1)
            rect_ = r;
        else
            zoomOff();
        return;
    }
    width_ = width;
    height_ = height;
}

void ViewGeometry::beginSetting() {
    // A zoomed view does not start a new setting.
    if (state_ == ZoomState::Unzoomed) state_ = ZoomState::Setting;
}

void ViewGeometry::cancelSetting() {
    if (state_ == ZoomState::Setting) state_ = ZoomState::Unzoomed;
}

void ViewGeometry::zoomOff() {
    state_ = ZoomState::Unzoomed;
}

ZoomRect ViewGeometry::shapedFor(ZoomRect r, bool rate) const {
    if (!rate) return r;
    // l is the width that the view's proportion gives for r's height: an 800 x 600 view and a
    // height of 300 give 400. A wider rectangle, say 500, gets a height of 500 * 600 / 800 = 375;
    // a narrower one is widened to l.
    const int l = roundDiv(static_cast<long long>(width_) * r.height(), height_);
    if (l < r.width()) {
        // Higher: the view's proportion for this width, kept above the bottom.
        r.y1 = roundDiv(static_cast<long long>(r.width()) * height_, width_) + r.y0 - 1;
        // Pushed up when it would pass the bottom; the floor at 0 can still leave it shorter.
        if (r.y1 > height_ - 1) {
            r.y0 -= r.y1 - (height_ - 1);
            r.y1 = height_ - 1;
            r.y0 = std::max(r.y0, 0);
        }
    } else {
        r.x1 = r.x0 + l - 1;
        if (r.x1 > width_ - 1) {
            r.x0 -= r.x1 - (width_ - 1);
            r.x1 = width_ - 1;
            r.x0 = std::max(r.x0, 0);
        }
    }
    return r;
}

int ViewGeometry::zoomTo(ZoomRect r, bool rate, CharCell cell) {
    r = shapedFor(r, rate);
    // The minimum is one character width and half a character height. On refusal the state and
    // rectangle stay as they were.
    if (r.width() < cell.width || 2 * r.height() < cell.height || r.x1 <= r.x0 || r.y1 <= r.y0)
        return platform::kErrUnsuitable;
    rect_ = r;
    state_ = ZoomState::Zoomed;
    return 1;
}

int ViewGeometry::finishDrag(int ax, int ay, int bx, int by, bool rate, CharCell cell) {
    // Corners are ordered first, then clamped to the view.
    ZoomRect r{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    r.x0 = std::clamp(r.x0, 0, width_ - 1);
    r.x1 = std::clamp(r.x1, 0, width_ - 1);
    r.y0 = std::clamp(r.y0, 0, height_ - 1);
    r.y1 = std::clamp(r.y1, 0, height_ - 1);
    return zoomTo(r, rate, cell);
}

geo::IntXY ViewGeometry::toFull(int x, int y) const {
    if (!zoomed()) return {x, y};
    const long long w1 = width_ - 1, h1 = height_ - 1;
    // View 0..W-1 maps onto x0..x1 rounding half up: W 801, x0 100, x1 500 and x 400 give 100 +
    // (160000 + 400) / 800 = 300.
    return {rect_.x0 + static_cast<int>((x * static_cast<long long>(rect_.x1 - rect_.x0) + w1 / 2) / w1),
            rect_.y0 + static_cast<int>((y * static_cast<long long>(rect_.y1 - rect_.y0) + h1 / 2) / h1)};
}

geo::IntXY ViewGeometry::fromFull(int c, int d) const {
    if (!zoomed()) return {c, d};
    const auto along = [](int v, int a, int b, int size) {
        return roundHalfUp(static_cast<double>(v - a) * (size - 1) / (b - a));
    };
    return {along(c, rect_.x0, rect_.x1, width_), along(d, rect_.y0, rect_.y1, height_)};
}

std::optional<geo::IntXY> ViewGeometry::zoomInAt(int x, int y, bool rate, CharCell cell) {
    if (setting()) return std::nullopt;
    const geo::IntXY c = toFull(x, y);
    // An unzoomed view counts as a rectangle covering the whole view.
    const ZoomRect cur = zoomed() ? rect_ : ZoomRect{0, 0, width_ - 1, height_ - 1};
    const int w = cur.width(), h = cur.height();
    // The halved rectangle must still meet the minimum; otherwise nothing changes.
    if (w / 2 < cell.width || 2 * (h / 2) < cell.height) return std::nullopt;
    // Half the current size, centred on the clicked full-view pixel, before shifting it back
    // inside.
    ZoomRect r{c.x - w / 4, c.y - h / 4, c.x + w / 4, c.y + h / 4};
    shiftInside(r.x0, r.x1, width_ - 1);
    shiftInside(r.y0, r.y1, height_ - 1);
    if (zoomTo(r, rate, cell) != 1) return std::nullopt;
    // The clicked full-view pixel's new place in the view, so the pointer stays on it.
    return fromFull(c.x, c.y);
}

std::optional<geo::IntXY> ViewGeometry::zoomOutAt(int x, int y, bool rate, CharCell cell) {
    if (!zoomed()) return std::nullopt;
    const geo::IntXY c = toFull(x, y);
    const int w = rect_.width(), h = rect_.height();
    // Doubling would cover the view, so the zoom turns off, and c is already a pixel of the now
    // unzoomed view.
    if (2 * w >= width_ || 2 * h >= height_) {
        zoomOff();
        return c;
    }
    ZoomRect r{c.x - w, c.y - h, c.x + w, c.y + h};
    shiftInside(r.x0, r.x1, width_ - 1);
    shiftInside(r.y0, r.y1, height_ - 1);
    if (zoomTo(r, rate, cell) != 1) return std::nullopt;
    return fromFull(c.x, c.y);
}

bool ViewGeometry::edgeScroll(int x, int y, bool rate, CharCell cell) {
    if (!zoomed()) return false;
    constexpr int kEdge = 4;
    ZoomRect r = rect_;
    int dx = 0, dy = 0;
    // The step is 4 pixels, less when the rectangle is nearer the full edge. The right and bottom
    // tests come later and win when both apply.
    if (x < kEdge && r.x0 > 0) dx = -std::min(kEdge, r.x0);
    if (x >= width_ - kEdge && r.x1 < width_ - 1) dx = std::min(kEdge, width_ - 1 - r.x1);
    if (y < kEdge && r.y0 > 0) dy = -std::min(kEdge, r.y0);
    if (y >= height_ - kEdge && r.y1 < height_ - 1) dy = std::min(kEdge, height_ - 1 - r.y1);
    if (dx == 0 && dy == 0) return false;
    r.x0 += dx;
    r.x1 += dx;
    r.y0 += dy;
    r.y1 += dy;
    // Passing through zoomTo lets `rate` reshape the moved rectangle and can turn it down.
    return zoomTo(r, rate, cell) == 1;
}

ViewGeometry::PanResult ViewGeometry::panBy(int dx, int dy) {
    PanResult moved;
    if (!zoomed()) return moved;
    const auto shift = [](int d, int& a, int& b, int size) {
        // The drag is scaled from view pixels to full pixels: a rectangle 400 wide in an 800 view
        // turns dx 10 into g = 5.
        const int g = roundHalfUp(static_cast<double>(d) * (b - a + 1) / size);
        if (g == 0) return false;
        // The rectangle moves against the drag, and stops at the full view's edges.
        const int s = std::clamp(-g, -a, size - 1 - b);
        a += s;
        b += s;
        return true;
    };
    moved.x = shift(dx, rect_.x0, rect_.x1, width_);
    moved.y = shift(dy, rect_.y0, rect_.y1, height_);
    return moved;
}

ScrollAxis ViewGeometry::horizontal(bool zsrl) const {
    if (!zoomed() || !zsrl) return {};
    // Range is the hidden part, page the visible width, position the first visible column.
    return {width_ - rect_.width(), rect_.width(), rect_.x0};
}

ScrollAxis ViewGeometry::vertical(bool zsrl) const {
    if (!zoomed() || !zsrl) return {};
    return {height_ - rect_.height(), rect_.height(), rect_.y0};
}

bool ViewGeometry::scrollTo(bool horizontal, int position) {
    if (!zoomed()) return false;
    int& a = horizontal ? rect_.x0 : rect_.y0;
    int& b = horizontal ? rect_.x1 : rect_.y1;
    const int size = horizontal ? width_ : height_;
    // Clamped so the rectangle keeps its size inside the view.
    const int to = std::clamp(position, 0, size - (b - a + 1));
    if (to == a) return false;
    b += to - a;
    a = to;
    return true;
}

int ViewGeometry::applyStoredArea(const geo::ImageFrame& frame, const StoredZoomArea& area, bool rate,
                                  CharCell cell) {
    geo::DisplayView full;
    full.width = width_;
    full.height = height_;
    const geo::IntXY nw =
        geo::geoToDisplay(frame, full, {geo::fromGeoE4(area.north), geo::fromGeoE4(area.west)});
    const geo::IntXY se =
        geo::geoToDisplay(frame, full, {geo::fromGeoE4(area.south), geo::fromGeoE4(area.east)});
    ZoomRect r{std::clamp(nw.x, 0, width_ - 1), std::clamp(nw.y, 0, height_ - 1),
               std::clamp(se.x, 0, width_ - 1), std::clamp(se.y, 0, height_ - 1)};
    // Stricter than zoomTo: half the rectangle must be more than one cell, so width and height
    // must exceed two cells.
    if (r.width() / 2 <= cell.width || r.height() / 2 <= cell.height) return platform::kErrUnsuitable;
    const ZoomState before = state_;
    const ZoomRect old = rect_;
    if (zoomTo(r, rate, cell) != 1) {
        state_ = before;
        rect_ = old;
        return platform::kErrUnsuitable;
    }
    return 1;
}

StoredZoomArea ViewGeometry::currentArea(const geo::ImageFrame& frame) const {
    geo::DisplayView full;
    full.width = width_;
    full.height = height_;
    // Converted with an unzoomed full view, because rect_ is in full-view pixels; while not zoomed
    // this gives the last rectangle.
    const geo::GeoE4XY nw = geo::displayToGeo(frame, full, rect_.x0, rect_.y0);
    const geo::GeoE4XY se = geo::displayToGeo(frame, full, rect_.x1, rect_.y1);
    // y is the latitude and x the longitude, giving north, west, south and east in that order.
    return {nw.y, nw.x, se.y, se.x};
}

} // namespace nephow::display
