/*
 * Paints the GPV overlays of a picture and lays them over the view's raster. paint gathers the
 * frames of the model slots and of the external slot for the image's nominal minute and the view's
 * mapping. inkOf paints those frames once on a transparent scratch layer and collects the painted
 * pixels as an OverlayInk. The inks are cached by raster size and frame addresses and dropped when
 * either overlay's generation changes, so a later picture of the same time and view only runs
 * compositeInk. paintOverlay draws the vector parts of a frame, and the hatch bands are drawn
 * pixel by pixel beneath them.
 */
#include "gpvdisplay/ui/GpvLayer.h"

#include "analysis/Hatch.h"
#include "drawing/ChartSymbols.h"
#include "drawing/PlotSymbols.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nephow::gpvdisplay::ui {
namespace {

// Rounds halves upward, not away from zero: 1.5 gives 2 and -1.5 gives -1.
platform::Point rounded(const analysis::ContourPoint& p) {
    return {static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5))};
}

// The colour is packed as 0xRRGGBB. Each cast keeps only the low byte of its shift, so any top
// byte is dropped.
platform::Colour colourOf(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// Any style other than dash or dot, unknown ones included, is drawn solid.
platform::PenStyle penStyleOf(int lineStyle) {
    switch (lineStyle) {
    case analysis::kStyleDash:
        return platform::PenStyle::Dash;
    case analysis::kStyleDot:
        return platform::PenStyle::Dot;
    default:
        return platform::PenStyle::Solid;
    }
}

// Runs the hatch over the cell's contour grid inside h.rect for the band between lower and upper,
// and hands each hatched pixel to `pixel` in the cell's colour.
void paintHatch(const HatchDrawing& h, platform::Colour colour,
                const std::function<void(int x, int y, platform::Colour)>& pixel) {
    const analysis::ContourGrid grid{h.rows, h.columns, h.values};
    analysis::hatch(grid, h.rect, h.choice, h.lower, h.upper, [&](int x, int y) { pixel(x, y, colour); });
}

// Most inks kept in the cache. When paint reaches it, the whole cache is cleared rather than one
// entry being dropped.
constexpr std::size_t kMostInks = 64;

} // namespace

void paintOverlay(platform::Canvas& canvas, const std::function<void(int x, int y, platform::Colour)>& pixel,
                  const OverlayFrame& frame) {
    // With no pixel callback the hatch is skipped here. inkOf passes none because it has already
    // painted each frame's hatch itself.
    if (pixel)
        for (const CellDrawing& cell : frame.cells)
            if (cell.hatch) paintHatch(*cell.hatch, cell.colour, pixel);
    std::vector<platform::Point> points;
    for (const CellDrawing& cell : frame.cells) {
        // Pen, brush, font and background mode are set between save and restore, so one cell's
        // state does not carry into the next cell or back to the caller.
        canvas.save();
        // A transparent background keeps the gaps of dashed and dotted pens from being filled.
        canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
        for (const analysis::ContourLine& line : cell.isolines.lines) {
            canvas.setPen({colourOf(line.colour), line.width, penStyleOf(line.lineStyle)});
            points.clear();
            for (const analysis::ContourPoint& p : line.points)
                points.push_back(rounded(p));
            // The polyline leaves its last point out: repeat it so the line reaches it.
            if (!points.empty()) points.push_back(points.back());
            canvas.polyline(points);
        }
        if (!cell.isolines.labels.empty()) {
            platform::Font font;
            font.face = "Arial Narrow";
            font.height = 12;
            canvas.setFont(font);
            for (const analysis::ContourLabel& l : cell.isolines.labels) {
                canvas.setTextColour(colourOf(l.colour));
                canvas.drawText(rounded(l.at), l.text,
                                {platform::HAlign::Centre, platform::VAlign::Baseline});
            }
        }
        // Wind: solid pen of the element's width and a solid brush, both in its colour.
        canvas.setPen({cell.colour, cell.penWidth, platform::PenStyle::Solid});
        canvas.setBrush({cell.colour, platform::BrushStyle::Solid});
        for (const BarbDrawing& b : cell.barbs)
            drawing::drawWindSymbol(canvas, b.at, b.code, b.direction, b.magnitude);
        for (const ArrowDrawing& a : cell.arrows)
            drawing::arrowHead(canvas, cell.penWidth, a.tail, a.tip);
        // Each dot is a small filled disc in the box from 2 pixels left of and above its point to
        // 3 right of and below it.
        for (const platform::Point& d : cell.dots)
            canvas.ellipse({d.x - 2, d.y - 2, d.x + 3, d.y + 3});
        canvas.restore();
    }
}

GpvLayer::GpvLayer(const gpv::GpvStore& store, GpvDisplaySettings& settings,
                   const shell::ShellSettings& shell, const imagedata::ImageTypes& types)
    : store_(store), settings_(settings), shell_(shell), types_(types) {}

void GpvLayer::install(display::PictureLayers& layers) {
    // The new hook runs GPV first and the earlier hook after it, so the earlier hook's drawing
    // ends on top. The lambda holds `this`, so the layer must outlive the hook's use.
    auto above = layers.overOverlays;
    layers.overOverlays = [this, above](const imagedata::ImageFile& image, const geo::DisplayView& view,
                                        display::Raster& raster) {
        paint(image, view, raster);
        if (above) above(image, view, raster);
    };
}

std::int64_t GpvLayer::minuteOf(const imagedata::ImageFile& image) const {
    const imagedata::HeaderTime t =
        imagedata::nominalTime(image.header().start, shell_.orb.amin, types_.switches().e30m);
    const std::int64_t seconds = imagedata::headerTimeToSeconds(t);
    // Rounds down for times before 1970: -61 s gives -((61 + 59) / 60) = -2 minutes, where plain
    // division would give -1.
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

std::optional<OutputArea> GpvLayer::lastArea() const {
    if (!lastPicture_) return std::nullopt;
    // The mapping is rebuilt from the stored frame and view on every call; paint does not keep it.
    const ViewMapping m = viewMapping(lastPicture_->first, lastPicture_->second);
    return OutputArea{m.north, m.south, m.west, m.east};
}

OverlayInk inkOf(const std::vector<const OverlayFrame*>& frames, int width, int height) {
    // Each call allocates and fills a fresh scratch layer.
    QImage layer;
    return inkOf(frames, width, height, layer);
}

OverlayInk inkOf(const std::vector<const OverlayFrame*>& frames, int width, int height, QImage& layer) {
    OverlayInk ink;
    ink.width = width;
    ink.height = height;
    if (width <= 0 || height <= 0) return ink;
    // A layer of the right size and format is taken to be transparent already, because every call
    // clears each pixel it reads.
    if (layer.width() != width || layer.height() != height ||
        layer.format() != QImage::Format_ARGB32_Premultiplied) {
        layer = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
    }
    const auto pixel = [&layer](int x, int y, platform::Colour c) {
        if (x < 0 || y < 0 || x >= layer.width() || y >= layer.height()) return;
        // Hatch pixels are written opaque straight into the premultiplied buffer, outside the
        // painter. Pixels off the layer are dropped.
        reinterpret_cast<std::uint32_t*>(layer.scanLine(y))[x] =
            0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    };
    {
        // The canvas lives only inside this block, so it no longer exists when the pixels are read
        // and cleared below.
        platform::QPainterCanvas canvas(layer);
        for (const OverlayFrame* f : frames) {
            // The hatch bands lie under the lines: painted before them, straight into the layer.
            for (const CellDrawing& cell : f->cells)
                if (cell.hatch) paintHatch(*cell.hatch, cell.colour, pixel);
            // The pixel callback is empty because this frame's hatch was just painted above it.
            paintOverlay(canvas, {}, *f);
        }
    }
    // The layer is mostly empty: runs of transparent pixels are passed over a block at a time, and every
    // pixel taken is cleared again, so that the layer is transparent for the next time.
    constexpr int kBlock = 16;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(layer.scanLine(y));
        // Keeps the pixel's ink (any alpha) and clears it for the next picture.
        const auto take = [&](int i) {
            if (row[i] == 0) return;
            // Only pixels with some alpha are recorded; a pixel with colour bits but zero alpha is
            // cleared without being kept. Positions are y * width + x, so (5, 2) in a 100-wide
            // layer is 205. They come out in raster order because rows and columns are walked
            // upward.
            if (row[i] >> 24) {
                ink.at.push_back(static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width) +
                                 static_cast<std::uint32_t>(i));
                ink.argb.push_back(row[i]);
            }
            row[i] = 0;
        };
        int x = 0;
        for (; x + kBlock <= width; x += kBlock) {
            std::uint32_t any = 0;
            for (int i = 0; i < kBlock; ++i)
                any |= row[x + i];
            // A block ORs to zero only when all 16 of its pixels are zero, so it can be skipped
            // without touching them.
            if (any == 0) continue;
            for (int i = x; i < x + kBlock; ++i)
                take(i);
        }
        // The last width % 16 pixels of the row are taken one by one.
        for (; x < width; ++x)
            take(x);
    }
    return ink;
}

void compositeInk(const OverlayInk& ink, display::Raster& raster) {
    // Ink of a different size is not laid on at all.
    if (ink.width != raster.width || ink.height != raster.height) return;
    std::uint32_t* dst = raster.pixels.data();
    for (std::size_t k = 0; k < ink.at.size(); ++k) {
        const std::uint32_t s = ink.argb[k];
        const std::uint32_t a = s >> 24;
        std::uint32_t& d = dst[ink.at[k]];
        if (a == 255) {
            d = s;
            continue;
        }
        // Premultiplied source over an opaque picture, channel by channel.
        const std::uint32_t keep = 255 - a;
        std::uint32_t out = 0xFF000000u;
        for (const int shift : {16, 8, 0}) {
            const std::uint32_t sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
            // Example: source alpha 128 with premultiplied red 128, over red 200, gives 128 + (200
            // × 127 + 127) / 255 = 128 + 100 = 228. The +127 rounds to nearest and min caps the
            // sum at 255. Every pixel written ends opaque.
            out |= std::min<std::uint32_t>(255, sc + (dc * keep + 127) / 255) << shift;
        }
        d = out;
    }
}

void GpvLayer::paint(const imagedata::ImageFile& image, const geo::DisplayView& view,
                     display::Raster& raster) {
    last_.clear();
    // Kept for the data output's area, worked out only when it is asked for.
    lastPicture_ = {imagedata::frameOf(image.header()), view};
    if (!settings_.shown || raster.width <= 0 || raster.height <= 0) {
        // painted runs even when nothing is drawn, so the window's label still follows the frame.
        if (painted) painted();
        return;
    }
    const ViewMapping mapping = viewMapping(lastPicture_->first, view);
    const std::int64_t minute = minuteOf(image);
    last_ = overlay_.frames(store_, settings_, minute, mapping);
    // The external slot's frames come after the model slots' frames, so they are painted on top of
    // them.
    for (const OverlayFrame* f : external_.frames(settings_, minute, mapping))
        last_.push_back(f);
    bool any = false;
    for (const OverlayFrame* f : last_)
        any = any || !f->cells.empty();
    if (any) {
        // The overlay of a time and view is painted once; every later picture of it takes its ink.
        if (inkGeneration_ != overlay_.generation() || inkExternalGeneration_ != external_.generation()) {
            inks_.clear();
            inkGeneration_ = overlay_.generation();
            inkExternalGeneration_ = external_.generation();
        }
        std::string key = std::to_string(raster.width) + 'x' + std::to_string(raster.height);
        // Frame order is part of the key, because later frames paint over earlier ones.
        for (const OverlayFrame* f : last_) {
            char p[32];
            std::snprintf(p, sizeof p, " %p", static_cast<const void*>(f));
            key += p;
        }
        auto it = inks_.find(key);
        if (it == inks_.end()) {
            if (inks_.size() >= kMostInks) inks_.clear();
            it = inks_.emplace(key, inkOf(last_, raster.width, raster.height, layer_)).first;
        }
        compositeInk(it->second, raster);
    }
    if (painted) painted();
}

} // namespace nephow::gpvdisplay::ui
