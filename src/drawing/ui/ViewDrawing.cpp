/*
 * Joins the drawing store to the view's paint. install registers paint as the layer drawn over the
 * overlays. Each paint draws the user's drawing first, then the image's case marks in a second
 * layer with nothing selected, so the marks land on top. In object mode each command's latitude
 * and longitude is mapped through the frame's navigation by placementOnView, with the layer cached
 * under viewKey. In raster mode the store's overlay is stretched onto the picture by
 * compositeOverlay. shown_, set on every paint, decides whether shapes() offers the drawn shapes
 * for click selection.
 */
#include "drawing/ui/ViewDrawing.h"

#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"

#include <QImage>

#include <cstdio>
#include <string>

namespace nephow::drawing::ui {

namespace {

// Names the placement of a view: the layer is drawn again only when the frame's corners, the view's size
// or its zoom rectangle change (an animation over one area keeps it).
std::string viewKey(const geo::ImageFrame& f, const geo::DisplayView& v) {
    // The key starts with the transformed flag and the frame's size, e.g. "1 640 480", then the
    // corners and the view's numbers.
    std::string key =
        std::to_string(f.transformed) + ' ' + std::to_string(f.width) + ' ' + std::to_string(f.height);
    for (const geo::GeoPoint& p : {f.corners.ul, f.corners.ur, f.corners.ll, f.corners.lr}) {
        char pair[64];
        // Six decimals per corner: corners closer than a millionth of a degree give the same key
        // and reuse the layer.
        std::snprintf(pair, sizeof pair, " %.6f %.6f", static_cast<double>(p.latitude),
                      static_cast<double>(p.longitude));
        key += pair;
    }
    // The zoom rectangle is always part of the key, with the zoom switch as 0 or 1.
    for (const int n : {v.width, v.height, v.zoom ? 1 : 0, v.x0, v.y0, v.x1, v.y1})
        key += ' ' + std::to_string(n);
    return key;
}

// A lasting empty vector, so shapes() can return a reference when nothing is shown.
const std::vector<ObjectShape> kNoShapes;

} // namespace

DrawingPlacement placementOnView(const geo::ImageFrame& frame, const geo::DisplayView& view) {
    DrawingPlacement at;
    // Both lambdas capture the frame and view by value, so the placement stays usable after the
    // caller's copies are gone.
    at.toDisplay = [frame, view](double lat, double lon) {
        const geo::IntXY p = geo::geoToDisplay(frame, view, {lat, lon});
        return platform::Point{p.x, p.y};
    };
    at.latitudeAt = [frame, view](platform::Point p) {
        // The y of displayToGeo is divided by 10 000 to give degrees.
        return geo::displayToGeo(frame, view, p.x, p.y).y / 10000.0;
    };
    return at;
}

void compositeOverlay(const RasterOverlay& overlay, const display::Placement& placement,
                      display::Raster& raster) {
    // An overlay with no area, or with a pixel count other than width × height, is ignored and the
    // picture stays as it was.
    if (overlay.width <= 0 || overlay.height <= 0 ||
        overlay.pixels.size() !=
            static_cast<std::size_t>(overlay.width) * static_cast<std::size_t>(overlay.height))
        return;
    // axisLookup maps each raster column, and below each raster line, to an overlay index;
    // negative entries have no overlay pixel and are skipped.
    const std::vector<std::int32_t> cols =
        display::axisLookup(raster.width, placement.left, placement.right, overlay.width);
    const std::vector<std::int32_t> rows =
        display::axisLookup(raster.height, placement.top, placement.bottom, overlay.height);
    for (int y = 0; y < raster.height; ++y) {
        const std::int32_t line = rows[static_cast<std::size_t>(y)];
        if (line < 0) continue;
        const std::uint32_t* src = overlay.pixels.data() + static_cast<std::size_t>(line) * overlay.width;
        std::uint32_t* dst = raster.pixels.data() + static_cast<std::size_t>(y) * raster.width;
        for (int x = 0; x < raster.width; ++x) {
            const std::int32_t c = cols[static_cast<std::size_t>(x)];
            if (c < 0) continue;
            // Black is where nothing is drawn: the picture shows through.
            const std::uint32_t ink = src[c] & 0xFFFFFFu;
            if (ink != 0) dst[x] = 0xFF000000u | ink;
        }
    }
}

ViewDrawing::ViewDrawing(DrawingStore& store, const shell::ShellState& shell, MarkLibrary& marks)
    : store_(store), shell_(shell), marks_(marks) {}

void ViewDrawing::install(display::PictureLayers& layers) {
    // The lambda keeps `this`, so this object must outlive every paint of `layers`.
    layers.overOverlays = [this](const imagedata::ImageFile& image, const geo::DisplayView& view,
                                 display::Raster& raster) { paint(image, view, raster); };
}

DrawingStyle ViewDrawing::style() const {
    DrawingStyle style;
    // The style is read from the settings on each paint, so a changed "MrkCol" or "MrkWid" reaches
    // the layer's cache check.
    const shell::Rgb mark = shell_.settings.col.mrkCol;
    style.defaultColour = {mark.r, mark.g, mark.b};
    style.defaultWidth = shell_.settings.col.mrkWid;
    style.marks = &marks_;
    style.markFolders.dataDirectory = shell_.programFolder;
    return style;
}

void ViewDrawing::paint(const imagedata::ImageFile& image, const geo::DisplayView& view,
                        display::Raster& raster) {
    paintUserDrawing(image, view, raster);
    const std::string marks = caseMarks ? caseMarks(image) : std::string();
    if (marks.empty() || raster.width <= 0 || raster.height <= 0) return;
    const geo::ImageFrame frame = imagedata::frameOf(image.header());
    // The QImage paints straight into the raster's pixel buffer (4 bytes per pixel); it lives only
    // for this call.
    QImage picture(reinterpret_cast<uchar*>(raster.pixels.data()), raster.width, raster.height,
                   raster.width * 4, QImage::Format_RGB32);
    // -1 selects nothing, so case marks are never highlighted.
    caseLayer_.paint(picture, marks, viewKey(frame, view), -1, placementOnView(frame, view), style());
}

void ViewDrawing::paintUserDrawing(const imagedata::ImageFile& image, const geo::DisplayView& view,
                                   display::Raster& raster) {
    // The drawing operation, once it has its panel, shows the drawing in its own layer instead.
    shown_ = drawingLayer(shell_.settings.orb.line, false) == drawing::DrawingLayer::Overlay;
    if (!shown_ || raster.width <= 0 || raster.height <= 0) return;
    const geo::ImageFrame frame = imagedata::frameOf(image.header());
    // Raster mode bypasses the object layer entirely.
    if (store_.rasterMode()) {
        compositeOverlay(store_.overlay(), display::placementOf(frame, view), raster);
        return;
    }
    if (store_.text().empty()) return;
    QImage picture(reinterpret_cast<uchar*>(raster.pixels.data()), raster.width, raster.height,
                   raster.width * 4, QImage::Format_RGB32);
    layer_.paint(picture, store_.text(), viewKey(frame, view), store_.selected(),
                 placementOnView(frame, view), style());
}

const std::vector<ObjectShape>& ViewDrawing::shapes() const {
    // No shapes are offered while the drawing is hidden or in raster mode, so a click there
    // selects nothing.
    return shown_ && !store_.rasterMode() ? layer_.shapes() : kNoShapes;
}

} // namespace nephow::drawing::ui
