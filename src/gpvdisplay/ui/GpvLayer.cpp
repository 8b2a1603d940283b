#include "gpvdisplay/ui/GpvLayer.h"

#include "analysis/Hatch.h"
#include "drawing/ChartSymbols.h"
#include "drawing/PlotSymbols.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>

#include <cmath>

namespace nephow::gpvdisplay::ui {
namespace {

platform::Point rounded(const analysis::ContourPoint& p) {
    return {static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5))};
}

platform::Colour colourOf(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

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

void paintHatch(const HatchDrawing& h, platform::Colour colour, display::Raster& raster) {
    const analysis::ContourGrid grid{h.rows, h.columns, h.values};
    const std::uint32_t ink =
        0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
    analysis::hatch(grid, h.rect, h.choice, h.lower, h.upper, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) return;
        raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                      static_cast<std::size_t>(x)] = ink;
    });
}

} // namespace

void paintOverlay(platform::Canvas& canvas, display::Raster* raster, const OverlayFrame& frame) {
    if (raster)
        for (const CellDrawing& cell : frame.cells)
            if (cell.hatch) paintHatch(*cell.hatch, cell.colour, *raster);
    std::vector<platform::Point> points;
    for (const CellDrawing& cell : frame.cells) {
        canvas.save();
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
        canvas.restore();
    }
}

GpvLayer::GpvLayer(const gpv::GpvStore& store, GpvDisplaySettings& settings,
                   const shell::ShellSettings& shell, const imagedata::ImageTypes& types)
    : store_(store), settings_(settings), shell_(shell), types_(types) {}

void GpvLayer::install(display::PictureLayers& layers) {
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
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

void GpvLayer::paint(const imagedata::ImageFile& image, const geo::DisplayView& view,
                     display::Raster& raster) {
    last_.clear();
    if (!settings_.shown || raster.width <= 0 || raster.height <= 0) {
        if (painted) painted();
        return;
    }
    const ViewMapping mapping = viewMapping(imagedata::frameOf(image.header()), view);
    last_ = overlay_.frames(store_, settings_, minuteOf(image), mapping);
    bool any = false;
    for (const OverlayFrame* f : last_)
        any = any || !f->cells.empty();
    if (any) {
        QImage picture(reinterpret_cast<uchar*>(raster.pixels.data()), raster.width, raster.height,
                       raster.width * 4, QImage::Format_RGB32);
        platform::QPainterCanvas canvas(picture);
        for (const OverlayFrame* f : last_)
            paintOverlay(canvas, &raster, *f);
    }
    if (painted) painted();
}

} // namespace nephow::gpvdisplay::ui
