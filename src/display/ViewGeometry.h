// The geometry of the image view: the raster size W x H, the zoom rectangle enlarged to fill it, the
// zoom-area setting that precedes a dragged zoom, the scroll state of a zoomed view and the stored
// geographic zoom area ("Zoom" of "CST_SETUP"). The view's widgets feed it mouse positions and character
// cell sizes; it answers with rectangles, scroll states and where the pointer must go.
#pragma once

#include "geo/GeoE4.h"
#include "geo/ImageFrame.h"
#include "geo/Navigation.h"

#include <optional>
#include <string>
#include <string_view>

namespace nephow::display {

// The interface font's cell: a quarter of the width of "0000", and one text line.
struct CharCell {
    int width = 8;
    int height = 16;
};

struct ZoomRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    friend bool operator==(const ZoomRect&, const ZoomRect&) = default;
};

// One axis of a scroll bar: the positions 0 .. range, the visible part and the first visible pixel.
struct ScrollAxis {
    int range = 0, page = 0, position = 0;
    friend bool operator==(const ScrollAxis&, const ScrollAxis&) = default;
};

// The stored geographic zoom area, degrees x 10 000.
struct StoredZoomArea {
    geo::GeoE4 north = 0, west = 0, south = 0, east = 0;
    friend bool operator==(const StoredZoomArea&, const StoredZoomArea&) = default;
};

// Reads the "Zoom" text ("north,west,south,east"): a field that does not scan or lies out of range keeps
// the value of `previous`; longitudes in (180, 360] count from the west; an area whose south is not below
// its north gets latitudes 0, 0, and one whose west is not west of its east gets longitudes 0, 0 unless it
// lies across 180° (west >= 0, east < 0).
StoredZoomArea readZoomArea(std::string_view text, StoredZoomArea previous = {});
// The "Zoom" text of an area, every value "%.3f".
std::string formatZoomArea(const StoredZoomArea& area);
// The values of the dialog "拡大領域設定" made storable: latitudes within -90 .. 90, longitudes within
// -180 .. 180, a south above the north raises the north, an east below the west lowers the west.
StoredZoomArea zoomAreaFromDegrees(double north, double west, double south, double east);

enum class ZoomState { Unzoomed, Setting, Zoomed };

class ViewGeometry {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    ZoomState state() const { return state_; }
    bool zoomed() const { return state_ == ZoomState::Zoomed; }
    bool setting() const { return state_ == ZoomState::Setting; }
    // The zoom rectangle (the last one while not zoomed).
    const ZoomRect& rect() const { return rect_; }
    // Magnification in per cent: 100 unless zoomed.
    int magnification() const;
    // The view the navigation reads: the raster and, while zoomed, the rectangle.
    geo::DisplayView view() const;
    // The same view for a raster of another size (a picture rendered at a size of its own): unzoomed
    // unless the size is the view's.
    geo::DisplayView viewFor(int width, int height) const;

    // The raster got a new size. While zoomed the rectangle's corners are taken to latitude/longitude (or
    // image positions) of `frame` with the old size and back with the new one, so the same area stays in
    // view; without a frame the rectangle is scaled.
    void setSize(int width, int height, const geo::ImageFrame* frame = nullptr);

    // "拡大" checked: the next drag chooses the zoom rectangle.
    void beginSetting();
    // The setting ends without zooming ("拡大" unchecked or a right click).
    void cancelSetting();
    void zoomOff();

    // The rectangle is finished as a dragged one: corners ordered, with `rate` given the view's
    // proportions, checked against the minimum (one character width, half a character height). Returns 1
    // when zoomed, or platform::kErrUnsuitable with the state unchanged.
    int finishDrag(int ax, int ay, int bx, int by, bool rate, CharCell cell);
    // A rectangle (already ordered) made the zoom, as after a drag. Returns 1 or kErrUnsuitable.
    int zoomTo(ZoomRect r, bool rate, CharCell cell);

    // Ctrl+Shift left click at view pixel (x, y): zoom in by two about that point. Returns where the
    // clicked point now lies in the view (the pointer goes there), nothing when nothing changed.
    std::optional<geo::IntXY> zoomInAt(int x, int y, bool rate, CharCell cell);
    // Ctrl+Shift right click: zoom out by two about the point (only while zoomed); a rectangle of more than
    // half the view turns the zoom off.
    std::optional<geo::IntXY> zoomOutAt(int x, int y, bool rate, CharCell cell);
    // The pointer at (x, y) near an edge of a zoomed view moves the rectangle 4 pixels that way. True when
    // it moved.
    bool edgeScroll(int x, int y, bool rate, CharCell cell);

    // A drag of the zoomed view by (dx, dy) view pixels pans the other way; per axis whether the
    // rectangle moved (the drag's reference point follows only then).
    struct PanResult {
        bool x = false, y = false;
    };
    PanResult panBy(int dx, int dy);

    // The scroll bars of the zoomed view ("Zsrl" ON; ranges 0 otherwise).
    ScrollAxis horizontal(bool zsrl) const;
    ScrollAxis vertical(bool zsrl) const;
    // Scrolling to a position (clamped to 0 .. range) moves the rectangle; true when it moved.
    bool scrollTo(bool horizontal, int position);
    // Line and page steps: a line is a character width horizontally, one text line vertically; a page
    // eight (horizontal) or four (vertical) lines.
    static int lineStep(bool horizontal, CharCell cell) { return horizontal ? cell.width : cell.height; }
    static int pageStep(bool horizontal, CharCell cell) {
        return (horizontal ? 8 : 4) * lineStep(horizontal, cell);
    }

    // Zooms to the stored area: its north-west and south-east corners in the full view (clamped) must be
    // more than two character cells wide and high. Returns 1 or kErrUnsuitable.
    int applyStoredArea(const geo::ImageFrame& frame, const StoredZoomArea& area, bool rate, CharCell cell);
    // The zoom rectangle's corners as an area (north-west and south-east), for "取得".
    StoredZoomArea currentArea(const geo::ImageFrame& frame) const;

    // The stored area as last read or set.
    StoredZoomArea storedArea;

private:
    // The full view's pixel under view pixel (x, y).
    geo::IntXY toFull(int x, int y) const;
    // Where full-view pixel (c, d) lies in the view.
    geo::IntXY fromFull(int c, int d) const;
    ZoomRect shapedFor(ZoomRect r, bool rate) const;

    int width_ = 2, height_ = 2;
    ZoomState state_ = ZoomState::Unzoomed;
    ZoomRect rect_{0, 0, 1, 1};
};

} // namespace nephow::display
