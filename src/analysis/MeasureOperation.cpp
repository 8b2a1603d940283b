/*
 * Turns the chosen measurement mode and its clicked points or area into a result document of text
 * cells, lines, labels and pixel layers. MeasureOperation holds the shared measurement state,
 * images, animation and drawing by reference and stores clicks as geographic points in
 * ten-thousandths of a degree. document() dispatches by mode: the value, movement, time-series and
 * cross-section readouts come from other builders, while the contour and frequency results are
 * laid out here. Until choose has been called, click, document and marks return nothing useful.
 * The frequency area lives in area_: a polygon that closeArea closes, or a circle whose radius in
 * degrees lies around its last vertex.
 */
#include "analysis/MeasureOperation.h"

#include "analysis/Hatch.h"
#include "analysis/PointSampler.h"
#include "geo/GeoLabel.h"
#include "geo/MapOverlay.h"
#include "gpv/GpvColumn.h"
#include "gpv/Thermo.h"
#include "imagedata/Calibration.h"
#include "imagedata/HeaderGeography.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

namespace nephow::analysis {

namespace {

// GeoE4XY holds ten-thousandths of a degree with x as the longitude, e.g. x 1395000 and y 356000
// give latitude 35.6 and longitude 139.5.
geo::LatLon degrees(geo::GeoE4XY p) {
    return {p.y / 10000.0, p.x / 10000.0};
}

// A document that shows one error's text, as the result window does for a mode it cannot show.
ResultDocument errorDocument(MeasureMode mode, int code) {
    // A fixed grid of 34 columns by 2 rows; document() passes code 0 for a mode whose points are
    // not set yet, and errorText supplies the line shown.
    ResultDocument doc;
    doc.title = resultTitle(mode);
    doc.columns = 34;
    doc.rows = 2;
    doc.result = code;
    doc.cells.push_back({0, 0, platform::errorText(code), kBlack});
    return doc;
}

// The red bar of a class-table row: `length` pixels from the axis, filling the row but a two-pixel margin.
void addClassBar(ResultDocument& doc, int row, int lineHeight, double axis, long length) {
    // Zero or negative lengths draw nothing. The bar is a stack of one-pixel horizontal lines, one
    // per pixel row from 2 below the row's top to 2 above its bottom, e.g. row 3 with a line
    // height of 16 fills y 50 to 62.
    if (length <= 0) return;
    const double top = row * lineHeight + 2.0, bottom = (row + 1) * lineHeight - 2.0;
    for (double y = top; y <= bottom; y += 1.0)
        doc.addLine({{{axis, y}, {axis + double(length), y}}, kAxisRed, Stroke::Solid, 1}, LineRole::Curve);
}

// Unpacks 0xRRGGBB, the reverse of the packing in contourDocument.
Colour colourOf(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16 & 0xFF), static_cast<std::uint8_t>(rgb >> 8 & 0xFF),
            static_cast<std::uint8_t>(rgb & 0xFF)};
}

// Width of a text in small-font cells: the wide (non-ASCII) characters take two.
int textCells(const std::string& utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The byte length comes from the UTF-8 lead byte, and any multibyte character counts as
        // two cells whatever its length, e.g. "A" followed by a three-byte kana is 3 cells.
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n += len == 1 ? 1 : 2;
        i += len;
    }
    return n;
}

// The value axes of the scatter plot, each by the graphs' step rule over its range (shown values): grey
// dotted lines at the ticks inside the plot; the ends labelled, the ticks where their label keeps clear of
// the previous one and of the ends (the vertical axis's left of the plot, more than a text line apart; the
// horizontal axis's half a line below it, clear of the vertical axis's bottom label, centred on their
// ticks, a character apart).
void addScatterAxes(ResultDocument& doc, const GraphBox& box, ValueClass xc, double xlo, double xhi,
                    ValueClass yc, double ylo, double yhi, bool kelvin, const CellMetrics& m) {
    // Steps down from the truncated multiple of the step nearest hi and keeps only values strictly
    // between lo and hi, the lowest first; a step that is not positive gives no ticks, and at most
    // 1000 values are tried. e.g. lo 0 and hi 25 with a step of 10 give ticks 10 and 20.
    const auto ticksOf = [](double lo, double hi) {
        std::vector<double> ticks; // from the bottom (left) up
        const double step = imagedata::axisStep(hi - lo);
        if (!(step > 0)) return ticks;
        const double top = std::trunc(hi / step);
        for (int k = 0; k < 1000; ++k) {
            const double v = step * (top - k);
            if (!(v > lo)) break;
            if (v < hi) ticks.insert(ticks.begin(), v);
        }
        return ticks;
    };
    const double half = m.lineHeight / 2.0;
    // Drops the padding spaces in front of the label; an all-space label becomes empty, because
    // npos is clamped to the size.
    const auto text = [kelvin](ValueClass c, double v) {
        const std::string t = axisLabelText(c, v, kelvin);
        return t.substr(std::min(t.find_first_not_of(' '), t.size()));
    };
    // The vertical axis: the second type.
    const auto yOf = [&](double v) { return box.bottom - (v - ylo) * box.height() / (yhi - ylo); };
    // Each vertical-axis label ends one cell left of the plot and is centred vertically on its
    // tick.
    const auto yLabel = [&](double v, double y) {
        const std::string t = text(yc, v);
        doc.labels.push_back({{box.left - (textCells(t) + 1.0) * m.charWidth, y - half}, t, kBlack});
    };
    // Both ends are labelled first; lastY starts at the bottom, so the lowest tick needs more than
    // a line of room above the bottom label.
    yLabel(ylo, box.bottom);
    yLabel(yhi, box.top);
    double lastY = box.bottom;
    for (const double v : ticksOf(ylo, yhi)) {
        const double y = yOf(v);
        doc.addLine({{{box.left, y}, {box.right, y}}, kGrey, Stroke::Dotted, 1}, LineRole::ValueTick);
        // A tick gets text only with more than a line height below the last label and above the
        // top label, e.g. with 16-pixel lines a tick 12 pixels above the last label gets its
        // dotted line but no text.
        if (lastY - y > m.lineHeight && y - box.top > m.lineHeight) {
            yLabel(v, y);
            lastY = y;
        }
    }
    // The horizontal axis: the current type.
    const auto xOf = [&](double v) { return box.left + (v - xlo) * box.width() / (xhi - xlo); };
    const auto width = [&](const std::string& t) { return textCells(t) * static_cast<double>(m.charWidth); };
    const std::string first = text(xc, xlo), last = text(xc, xhi);
    // The end labels are centred on the plot's left and right sides, half a line below the plot.
    doc.labels.push_back({{box.left - width(first) / 2, box.bottom + half}, first, kBlack});
    doc.labels.push_back({{box.right - width(last) / 2, box.bottom + half}, last, kBlack});
    // clearFrom and clearTo keep a character's gap from the end labels, and each placed label
    // moves clearFrom past itself, so tick labels never overlap one another or the ends.
    double clearFrom = box.left + width(first) / 2 + m.charWidth;
    const double clearTo = box.right - width(last) / 2 - m.charWidth;
    for (const double v : ticksOf(xlo, xhi)) {
        const double x = xOf(v);
        doc.addLine({{{x, box.top}, {x, box.bottom}}, kGrey, Stroke::Dotted, 1}, LineRole::ValueTick);
        const std::string t = text(xc, v);
        // A tick whose label would cross either limit keeps its dotted line but gets no text.
        if (x - width(t) / 2 >= clearFrom && x + width(t) / 2 <= clearTo) {
            doc.labels.push_back({{x - width(t) / 2, box.bottom + half}, t, kBlack});
            clearFrom = x + width(t) / 2 + m.charWidth;
        }
    }
}

} // namespace

// Lays out the contour area, then adds the hatch layer, the frame and the isolines with their
// labels in that order. A failed hatch allocation returns at once with only the error text, while
// a contour error keeps the hatch and frame already added. Without settings, a static
// default-constructed ContourSettings is used.
ResultDocument contourDocument(const ContourDisplay& d, const CellMetrics& m) {
    static const ContourSettings defaults;
    const ContourSettings& s = d.settings ? *d.settings : defaults;
    ResultDocument doc;
    doc.title = resultTitle(MeasureMode::Contour);
    doc.columns = d.columns;
    // The area keeps the proportions of its pixels and lines, between 6 and 60 text lines high.
    const double left = m.charWidth;
    const double top = 2.0 * m.lineHeight;
    // The grid's extent in image pixels, at least 1 each way, so the divisions below never divide
    // by zero.
    const double across = std::max(1, (d.spec.columns - 1) * d.spec.stepX);
    const double down = std::max(1, (d.spec.rows - 1) * d.spec.stepY);
    double width = (d.columns - 2) * m.charWidth;
    // Unfitted, the height follows the grid's aspect at the document width, e.g. 78 columns of
    // 8-pixel characters give a width of 608, and a grid twice as wide as it is high gives 304,
    // kept within 6 to 60 lines.
    double height = std::clamp(std::round(width * down / across), 6.0 * m.lineHeight, 60.0 * m.lineHeight);
    const bool fit = d.fitWidth > 0 && d.fitHeight > 0;
    if (fit) {
        // Fitted into the window: a character's margin at the sides, the title's two lines above and one
        // below, the scale of the narrower way taken for both.
        const double roomX = std::max(2.0 * m.charWidth, d.fitWidth - 2.0 * m.charWidth);
        const double roomY = std::max(2.0 * m.lineHeight, d.fitHeight - 3.0 * m.lineHeight);
        // The smaller scale keeps the grid's aspect, e.g. a room of 600 by 300 for a grid of 100
        // by 100 gives scale 3 and an area of 300 by 300.
        const double scale = std::min(roomX / across, roomY / down);
        width = std::max(2.0, std::floor(across * scale));
        height = std::max(2.0, std::floor(down * scale));
    }
    // The rect's right and bottom are the frame's far edges, so the hatch layer below spans right
    // - left + 1 pixels across.
    const TargetRect rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
                          static_cast<int>(top + height)};
    doc.widthPixels = fit ? d.fitWidth : d.columns * m.charWidth;
    doc.heightPixels = fit ? d.fitHeight : rect.bottom + m.lineHeight;
    // Rounds up to whole text lines.
    doc.rows = (doc.heightPixels + m.lineHeight - 1) / m.lineHeight;

    const bool temperature =
        d.valueClass == ValueClass::AbsoluteTemperature || d.valueClass == ValueClass::TemperatureDifference;
    // Only temperature types get the unit; the title sits right-aligned two cells inside the
    // area's right edge, above the area.
    const std::string title =
        temperature ? d.typeName + " (" + unitText(d.valueClass, d.kelvin) + ")" : d.typeName;
    doc.labels.push_back(
        {{static_cast<double>(rect.right - (textCells(title) + 2) * m.charWidth), top - 1.25 * m.lineHeight},
         title,
         kBlack});

    const ContourGrid grid{d.spec.rows, d.spec.columns, d.values};
    // contourMode has already shifted the grid values for a kelvin display, so the levels and the
    // hatch band get the same shift here.
    const double shift =
        d.valueClass == ValueClass::AbsoluteTemperature && d.kelvin ? imagedata::kCelsiusOffset : 0.0;
    const std::uint32_t colour =
        std::uint32_t{s.colour.r} << 16 | std::uint32_t{s.colour.g} << 8 | std::uint32_t{s.colour.b};

    // The hatch lies under the lines.
    if (hatchPatternOfChoice(d.hatch.choice) >= 0 && d.hatch.upper >= d.hatch.lower) {
        PixelLayer layer;
        layer.left = rect.left;
        layer.top = rect.top;
        layer.width = rect.right - rect.left + 1;
        layer.height = rect.bottom - rect.top + 1;
        try {
            layer.rgba.assign(static_cast<std::size_t>(layer.width) * layer.height * 4, 0);
        } catch (const std::bad_alloc&) {
            doc.result = platform::kErrNoMemory;
            doc.cells.push_back({0, 0, platform::errorText(doc.result), kBlack});
            return doc;
        }
        const Colour c = colourOf(colour);
        hatch(grid, rect, d.hatch.choice, d.hatch.lower + shift, d.hatch.upper + shift, [&](int x, int y) {
            const int lx = x - layer.left, ly = y - layer.top;
            // Pixels reported outside the layer are dropped.
            if (lx < 0 || ly < 0 || lx >= layer.width || ly >= layer.height) return;
            std::uint8_t* p = &layer.rgba[(static_cast<std::size_t>(ly) * layer.width + lx) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        });
        // A hatch that sets no pixel adds no layer.
        if (layer.opaqueCount() > 0) doc.layers.push_back(std::move(layer));
    }

    // This must stay the document's only Frame line: addContourMap reads the area's corners from
    // its first and third points.
    doc.addLine(
        {{{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}, {left, top}},
         kBlack,
         Stroke::Solid,
         1},
        LineRole::Frame);

    // Extended contouring with its lines switched off ends after the hatch and frame, with no
    // isolines.
    if (s.extended && !s.extendedLines) return doc;
    ContourStyle style;
    style.lower = d.levels.lower + shift;
    style.upper = d.levels.upper + shift;
    style.interval = d.levels.interval;
    style.boldInterval = 5.0 * d.levels.interval;
    // Radar values get no decimals, absolute temperatures one and every other class two.
    style.labelDecimals = d.radar ? 0 : d.valueClass == ValueClass::AbsoluteTemperature ? 1 : 2;
    style.lineCode = 0;
    style.lineColour = colour;
    style.labels = s.labels;
    style.dashedNegatives = s.dashedNegatives;
    style.boldEveryFifth = s.boldEveryFifth;
    style.reverseNegatives = s.reverseNegatives;
    style.zeroAlignment = false;
    ContourResult result;
    // placeOnRect maps grid positions onto the rect; on a negative result the document keeps its
    // hatch and frame and gains the error text.
    const int r = contour(grid, style, placeOnRect(rect, grid.rows, grid.columns), result);
    if (r < 0) {
        doc.result = r;
        doc.cells.push_back({0, 0, platform::errorText(r), kBlack});
        return doc;
    }
    for (const ContourLine& l : result.lines) {
        GraphLine g;
        g.points.reserve(l.points.size());
        for (const ContourPoint& p : l.points)
            g.points.push_back({p.x, p.y});
        g.colour = colourOf(l.colour);
        // Any line style other than dash or dot draws solid.
        g.stroke = l.lineStyle == kStyleDash  ? Stroke::Dashed
                   : l.lineStyle == kStyleDot ? Stroke::Dotted
                                              : Stroke::Solid;
        g.width = l.width;
        doc.addLine(std::move(g), LineRole::Isoline);
    }
    for (const ContourLabel& l : result.labels)
        doc.labels.push_back({{l.at.x - textCells(l.text) * m.charWidth / 2.0, l.at.y - m.lineHeight / 2.0},
                              l.text,
                              colourOf(l.colour)});
    return doc;
}

const char* resultTitle(MeasureMode mode) {
    switch (mode) {
    case MeasureMode::Value:
        return "輝度表示";
    case MeasureMode::Movement:
        return "移動表示";
    case MeasureMode::TimeSeries:
        return "時系列表示";
    case MeasureMode::CrossSection:
        return "断面表示";
    case MeasureMode::Contour:
        return "等値線表示";
    case MeasureMode::Frequency:
        return "度数表示";
    }
    // An unknown mode gets an empty title.
    return "";
}

MeasureOperation::MeasureOperation(Measurement& m, imagedata::ImageData& images,
                                   display::Animation& animation, drawing::DrawingStore& drawing,
                                   const shell::ShellSettings& settings)
    : m_(m), images_(images), animation_(animation), drawing_(drawing), settings_(settings) {}

void MeasureOperation::choose(MeasureMode mode) {
    // The points stay: the new mode shows its result for them.
    m_.mode = mode;
    // Until this is set, click, document and marks do nothing.
    chosen_ = true;
}

bool MeasureOperation::nextIsEndPoint() const {
    // True while Movement waits for its end point: the start is set and the current index is still
    // 0.
    return chosen_ && m_.mode == MeasureMode::Movement && m_.points.current == 0 && m_.points.isSet(0);
}

const imagedata::ImageFile* MeasureOperation::shownImage() const {
    const int index = animation_.currentImage();
    // Null when the animation's current index lies outside the image store.
    if (index < 0 || index >= images_.store.count()) return nullptr;
    return &images_.store.at(index);
}

const imagedata::ImageFile* MeasureOperation::pointImage(int k) const {
    const int type = animation_.shownType();
    if (type < 0) return nullptr;
    // The store index is the one analysis::pointImage picks for point k from the shown type's
    // frames; null when no type is shown or the index falls outside the store.
    const int index = analysis::pointImage(m_.points, k, animation_.frames(type));
    if (index < 0 || index >= images_.store.count()) return nullptr;
    return &images_.store.at(index);
}

ReadoutOptions MeasureOperation::readoutOptions() const {
    ReadoutOptions o;
    o.kelvin = images_.display.infKlv;
    // The time zone is passed only with the JST setting on; otherwise the readouts get the default
    // zone.
    if (settings_.orb.jst) o.zone = {animation_.zone.offsetMinutes, animation_.zone.name};
    return o;
}

int MeasureOperation::click(const geo::DisplayView& view, int x, int y, platform::UserInterface* ui) {
    const imagedata::ImageFile* shown = shownImage();
    const int type = animation_.shownType();
    // Returns 0 and records nothing until a mode is chosen and an image with a type is shown.
    if (!chosen_ || shown == nullptr || type < 0) return 0;
    const geo::GeoE4XY at = geo::displayToGeo(imagedata::frameOf(shown->header()), view, x, y);
    const int frame = animation_.frames(type).currentFrame;
    if (m_.mode == MeasureMode::Frequency) {
        // In Frequency mode each click also adds an area vertex. A click after a closed polygon,
        // or any click in circle mode, starts the area over, and in circle mode that single vertex
        // closes the area at once.
        m_.points.clickFirst(at, frame);
        if (area_.closed || area_.circle) area_.vertices.clear();
        area_.closed = area_.circle;
        area_.view = view;
        area_.vertices.push_back(at);
    } else
        m_.points.click(at, frame);
    // Once the click leaves the current index at 1, the movement has both ends and the motion is
    // handed on right away, not only when the document is built.
    if (m_.mode == MeasureMode::Movement && m_.points.current == 1) {
        // The end point: the motion goes to the clipboard and, with "WndDrw", into the drawing.
        Motion motion;
        movementReadout(pointImage(0), m_.points.point[0], pointImage(1), m_.points.point[1],
                        readoutOptions(), &motion);
        const MeasureSettings& s = m_.settings;
        const MotionCommands commands =
            motionCommands(motion, commandStyle, {s.wndDrw, s.msrWnd, drawing_.rasterMode(), false});
        handOnMotion(commands, drawing_, ui);
    }
    return 1;
}

ResultDocument MeasureOperation::document(const CellMetrics& metrics) {
    const MeasureMode mode = m_.mode;
    const imagedata::ImageFile* shown = shownImage();
    // Without a chosen mode or a shown image, only the title is set.
    if (!chosen_ || shown == nullptr) {
        ResultDocument doc;
        doc.title = resultTitle(mode);
        return doc;
    }
    const ReadoutOptions ro = readoutOptions();
    GraphOptions go;
    go.kelvin = ro.kelvin;
    go.scale = m_.settings.scale;
    go.zone = ro.zone;
    go.metrics = metrics;
    // The shown frame is marked red unless the animation runs on its own without synchronisation.
    go.shownFrameRed = !animation_.autoRunning() || m_.settings.synch;
    PointSampler sampler(images_, &m_.rows);
    const int current = m_.points.current;
    ResultDocument doc;
    switch (mode) {
    case MeasureMode::Value:
        // Each mode that lacks its points returns the error document with code 0.
        if (!m_.points.isSet(current)) return errorDocument(mode, 0);
        doc = valueReadout(sampler, *shown, images_.types, m_.points.point[static_cast<std::size_t>(current)],
                           ro);
        break;
    case MeasureMode::Movement:
        if (!m_.points.isSet(0)) return errorDocument(mode, 0);
        doc = movementReadout(pointImage(0), m_.points.point[0],
                              m_.points.current == 1 ? pointImage(1) : nullptr, m_.points.point[1], ro,
                              nullptr);
        break;
    case MeasureMode::TimeSeries: {
        if (!m_.points.isSet(current)) return errorDocument(mode, 0);
        const TimeSeries series = sampleTimeSeries(sampler, images_.store, animation_,
                                                   m_.points.point[static_cast<std::size_t>(current)]);
        if (series.result != 1) return errorDocument(mode, series.result);
        doc = timeSeriesDocument(series, images_, m_.ranges, go);
        break;
    }
    case MeasureMode::CrossSection: {
        if (!m_.points.isSet(0) || !m_.points.isSet(1)) return errorDocument(mode, 0);
        const CrossSection section =
            sampleCrossSection(sampler, *shown, m_.points.point[0], m_.points.point[1]);
        if (section.result != 1) return errorDocument(mode, section.result);
        doc = crossSectionDocument(section, *shown, images_, m_.ranges, go);
        break;
    }
    case MeasureMode::Contour:
        if (!m_.points.isSet(0) || !m_.points.isSet(1)) return errorDocument(mode, 0);
        doc = contourMode(sampler, *shown, metrics);
        break;
    case MeasureMode::Frequency:
        if (!area_.closed) return errorDocument(mode, 0);
        doc = frequencyMode(sampler, *shown, metrics);
        break;
    }
    // The mode's title replaces whatever title the builder set.
    doc.title = resultTitle(mode);
    return doc;
}

int MeasureOperation::closeArea() {
    // Only an open polygon with at least 3 vertices can be closed; a circle area is closed by
    // click or setCircleArea.
    if (!chosen_ || m_.mode != MeasureMode::Frequency || area_.circle || area_.closed ||
        area_.vertices.size() < 3)
        return 0;
    area_.closed = true;
    return 1;
}

bool MeasureOperation::fitToWindow(ResultDocument& doc, const CellMetrics& m) const {
    // Works only when both fit sizes are positive; e.g. 40 columns of 8-pixel characters with a
    // fitWidth of 250 keep a width of 320.
    if (fitWidth <= 0 || fitHeight <= 0) return false;
    // Never smaller than the usual layout, so that the text above the graph keeps its room.
    doc.widthPixels = std::max({doc.widthPixels, doc.columns * m.charWidth, fitWidth});
    doc.heightPixels = std::max({doc.heightPixels, doc.rows * m.lineHeight, fitHeight});
    return true;
}

void MeasureOperation::setCircleArea(bool circle) {
    // Switching to circle keeps only the last vertex, as the centre, and closes the area at once;
    // switching back to polygon, or to circle with no vertices, clears the area.
    if (area_.circle == circle) return;
    area_.circle = circle;
    if (circle && !area_.vertices.empty()) {
        area_.vertices.erase(area_.vertices.begin(), area_.vertices.end() - 1);
        area_.closed = true;
    } else {
        area_.vertices.clear();
        area_.closed = false;
    }
}

ResultDocument MeasureOperation::frequencyMode(PointSampler& sampler, const imagedata::ImageFile& shown,
                                               const CellMetrics& m) {
    const MeasureMode mode = MeasureMode::Frequency;
    // Kinds 1 to 5: 1 is the statistics with their histogram, 2 the table per level, 3 the
    // value-class table, 4 the regression scatter and 5 the model's wind speeds.
    if (frequencyKind < 1 || frequencyKind > 5) return errorDocument(mode, platform::kErrUnsuitable);
    // The model's wind speeds need no image values: a placeholder image serves for its area.
    if (frequencyKind != 5 && PointSampler::isPlaceholder(shown))
        return errorDocument(mode, platform::kErrUnsuitable);
    const geo::ImageFrame frame = imagedata::frameOf(shown.header());
    const geo::DisplayView& view = area_.view;
    // The area on the display raster, and the image pixels of its bounding box.
    AreaMask mask;
    PixelBox box;
    int made = 0;
    // The circle becomes a display ellipse whose radii are the display distances of one radius
    // east and north of the centre, and an image-pixel box from the same offsets; it needs a
    // transformed frame and a positive radius.
    if (area_.circle) {
        if (area_.vertices.empty() || !frame.transformed || !(area_.radius > 0))
            return errorDocument(mode, platform::kErrUnsuitable);
        const geo::LatLon c = degrees(area_.vertices.back());
        const geo::IntXY dc = geo::geoToDisplay(frame, view, c);
        const geo::IntXY de = geo::geoToDisplay(frame, view, {c.latitude, c.longitude + area_.radius});
        const geo::IntXY dn = geo::geoToDisplay(frame, view, {c.latitude + area_.radius, c.longitude});
        made = ellipseMask(view.width, view.height, dc.x, dc.y, std::abs(de.x - dc.x), std::abs(dn.y - dc.y),
                           mask);
        const PixelLine pc = pixelOf(shown, c);
        const PixelLine pe = pixelOf(shown, {c.latitude, c.longitude + area_.radius});
        const PixelLine pn = pixelOf(shown, {c.latitude + area_.radius, c.longitude});
        const std::int64_t rx = std::llabs(pe.pixel - pc.pixel), ry = std::llabs(pn.line - pc.line);
        // The box edges are clamped to -1 .. 2^28 so that they fit in an int.
        box = {static_cast<int>(std::clamp<std::int64_t>(pc.pixel - rx, -1, 1 << 28)),
               static_cast<int>(std::clamp<std::int64_t>(pc.line - ry, -1, 1 << 28)),
               static_cast<int>(std::clamp<std::int64_t>(pc.pixel + rx, -1, 1 << 28)),
               static_cast<int>(std::clamp<std::int64_t>(pc.line + ry, -1, 1 << 28))};
    } else {
        if (area_.vertices.size() < 3) return errorDocument(mode, platform::kErrUnsuitable);
        std::vector<MaskPoint> vertices;
        // The image-pixel box is the smallest one holding every vertex.
        std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        for (const geo::GeoE4XY& v : area_.vertices) {
            const geo::IntXY d = geo::geoToDisplay(frame, view, degrees(v));
            vertices.push_back({static_cast<double>(d.x), static_cast<double>(d.y)});
            const PixelLine p = pixelOf(shown, degrees(v));
            x0 = std::min(x0, p.pixel), x1 = std::max(x1, p.pixel);
            y0 = std::min(y0, p.line), y1 = std::max(y1, p.line);
        }
        made = polygonMask(view.width, view.height, vertices, mask);
        const auto held = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, -1, 1 << 28));
        };
        box = {held(x0), held(y0), held(x1), held(y1)};
    }
    // A failed mask ends the kind here, before any pixel is read.
    if (made < 0) return errorDocument(mode, made);
    if (frequencyKind == 5) return windSpeedDocument(shown, mask, m);
    // The image size is capped at 2^28 to match the box's clamp.
    const int width = static_cast<int>(std::min<std::int64_t>(shown.width(), 1 << 28));
    const int height = static_cast<int>(std::min<std::int64_t>(shown.height(), 1 << 28));
    // The members are the image pixels of the box whose display position falls inside the mask.
    const std::vector<PixelPos> members = memberPixels(mask, box, width, height, [&](int p, int l) {
        const geo::IntXY d = geo::imageToDisplay(frame, view, p, l);
        return MaskPoint{static_cast<double>(d.x), static_cast<double>(d.y)};
    });
    if (frequencyKind == 4) return regressionDocument(sampler, shown, members, m);
    const imagedata::CalibrationTable table = imagedata::calibrationTable(shown, images_.types);
    const bool twoBytes = shown.bytesPerPixel() >= 2;
    const bool flag11 = (shown.flags() & imagedata::kFlagVersion11) != 0;
    const PixelCount count = [&](int p, int l) -> std::optional<std::uint32_t> {
        const std::optional<std::uint32_t> c = sampler.count(shown, p, l);
        // Two-byte images leave out count 0xFFFF, and one-byte images of version-11 files leave
        // out count 0xFF.
        if (!c || (twoBytes && *c == 0xFFFF) || (!twoBytes && *c == 0xFF && flag11)) return std::nullopt;
        return c;
    };
    const CountValue value = [&table](std::uint32_t c) { return imagedata::countToValue(table, c); };
    // The levels marked in the enhancement of the type shown (by raw count) count apart and show red.
    static const std::vector<std::uint8_t> kNoMarks;
    const int shownType = shown.imageType();
    // The marks come from the enhancement only when one is set and the shown type lies within its
    // slots; otherwise every level counts unmarked.
    const std::vector<std::uint8_t>& marks =
        enhancement_ && shownType >= 0 && shownType < display::kEnhancementSlots
            ? enhancement_->slot(shownType).marks
            : kNoMarks;
    FrequencyStatistics st;
    const int stats =
        frequencyStatistics(members, count, value, table.level2, table.calibrationCount, marks, st);
    // A failed statistics pass ends with only its error text.
    if (stats < 0) return errorDocument(mode, stats);

    const int type = shown.imageType();
    const ValueClass vc = valueClass(images_.types, type);
    const bool kelvin = images_.display.infKlv;
    const std::string unit = unitText(vc, kelvin);
    const std::string typeName = type >= 0 && type <= imagedata::kRadarType
                                     ? platform::cp932ToUtf8(images_.types.slot(type).name)
                                     : "";
    ResultDocument doc;
    doc.columns = 40;
    const auto cell = [&](int column, int row, std::string text, Colour c) {
        doc.cells.push_back({column, row, std::move(text), c});
    };
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(st.n));
    const std::string total = buf;
    // The tables begin with the member count; fewer members than a table needs show the error instead.
    const auto tableHead = [&](int r) {
        cell(1, 0, "総数：", kLabelBlue);
        cell(7, 0, total, kBlack);
        if (r >= 0) return true;
        doc.result = r;
        cell(1, 1, platform::errorText(r), kBlack);
        doc.rows = 3;
        return false;
    };
    if (frequencyKind == 1) {
        const auto extreme = [&](int row, const char* label, double v, PixelPos at) {
            cell(1, row, label, kLabelBlue);
            cell(7, row,
                 valueText(vc, v, kelvin) + unit + " (" + geo::positionLabel(frame, at.pixel, at.line) + ")",
                 kBlack);
        };
        extreme(0, "最大：", st.maxValue, st.maxAt);
        extreme(1, "最小：", st.minValue, st.minAt);
        cell(1, 2, "平均：", kLabelBlue);
        cell(7, 2, valueText(vc, st.mean, kelvin) + unit, kBlack);
        cell(1, 3, "偏差：", kLabelBlue);
        std::snprintf(buf, sizeof buf, "%6.2f", st.stdev);
        cell(7, 3, buf, kBlack);
        cell(1, 4, "総数：", kLabelBlue);
        std::string totalText = total;
        // The marked share is an integer percentage, e.g. 37 marked of 120 members shows 30%.
        if (st.marked > 0) {
            std::snprintf(buf, sizeof buf, "(%lu : %lu%%)", static_cast<unsigned long>(st.marked),
                          static_cast<unsigned long>(st.marked * 100 / st.n));
            totalText += std::string(" ") + buf;
        }
        cell(7, 4, totalText, kBlack);
        doc.rows = 18;
        // For 40 columns the graph runs from 6 to 36 characters across and from 7 to 16 lines
        // down.
        GraphBox gb{6.0 * m.charWidth, 7.0 * m.lineHeight, (doc.columns - 4.0) * m.charWidth,
                    (doc.rows - 2.0) * m.lineHeight};
        if (fitToWindow(doc, m)) {
            // The graph takes the window's room, never less than its usual size.
            gb.right = std::max(gb.right, doc.widthPixels - 4.0 * m.charWidth);
            gb.bottom = std::max(gb.bottom, doc.heightPixels - 2.0 * m.lineHeight);
        }
        HistogramGraph graph;
        if (histogramGraph(st, table.calibrationCount, static_cast<int>(gb.left), static_cast<int>(gb.top),
                           static_cast<int>(gb.width()), static_cast<int>(gb.height()), marks, graph)) {
            doc.addLine({{{gb.left, gb.top}, {gb.left, gb.bottom}}, kBlack, Stroke::Solid, 1},
                        LineRole::Axis);
            for (const HistogramBar& bar : graph.bars)
                if (bar.top < gb.bottom)
                    doc.addLine({{{double(bar.x), gb.bottom}, {double(bar.x), double(bar.top)}},
                                 bar.marked ? kAxisRed : kCurveBlue,
                                 Stroke::Solid,
                                 1},
                                LineRole::Curve);
            // The label over the graph gives the mode level's value and its share of the members.
            std::snprintf(buf, sizeof buf, "(%3d%%)", graph.modePercent);
            doc.labels.push_back(
                {{gb.left, gb.top - 1.5 * m.lineHeight},
                 valueText(vc, value(static_cast<std::uint32_t>(graph.modeLevel)), kelvin) + unit + " " + buf,
                 kBlack});
        }
        doc.exportText = statisticsExport(st, typeName, table.calibrationCount, value);
    } else if (frequencyKind == 2) {
        std::vector<LevelRow> rows;
        const int r = levelTable(st, table.level1, table.level2, table.reversed, value, marks, rows);
        if (tableHead(r)) {
            int row = 1;
            for (const LevelRow& l : rows) {
                // The file level is written as three hexadecimal digits.
                std::snprintf(buf, sizeof buf, "%03X :", l.fileLevel);
                cell(0, row, std::string(buf) + valueText(vc, l.value, kelvin) + unit,
                     l.marked ? kAxisRed : kBlack);
                std::snprintf(buf, sizeof buf, "%6ld ( %5.1f%% )", static_cast<long>(l.count), l.percent);
                cell(14 + 6, row, buf, kLabelBlue);
                ++row;
            }
            doc.rows = row + 1;
            doc.exportText = levelTableExport(rows, unit);
        }
    } else {
        // The value classes are the user's frequency classes for the type, or its default contour
        // levels.
        const ContourLevelSetting c = frequencyClasses.of(type);
        std::vector<ClassRow> rows;
        const int r = classTable(st, table.level1, table.level2, value, c.interval, c.lower, c.upper, rows);
        if (tableHead(r)) {
            // The bar axis lies 28 characters in, with room to the right edge less one character,
            // e.g. 8-pixel characters give a width of 528, an axis at 224 and a room of 296.
            doc.widthPixels = 6 * m.charWidth + 256 + 28 * m.charWidth;
            const double axis = 28.0 * m.charWidth;
            const long room = static_cast<long>(doc.widthPixels - axis - m.charWidth);
            int row = 1;
            for (const ClassRow& k : rows) {
                cell(0, row, valueText(vc, k.bound, kelvin) + unit, kBlack);
                std::snprintf(buf, sizeof buf, "%6ld ( %5.1f%% )", static_cast<long>(k.count), k.percent);
                cell(10, row, buf, kLabelBlue);
                if (k.count > 0)
                    addClassBar(doc, row, m.lineHeight, axis, classBarLength(k.count, st.n, room));
                ++row;
            }
            // The axis line runs from row 1 to below the last class row.
            doc.addLine({{{axis, double(m.lineHeight)}, {axis, double(row * m.lineHeight)}},
                         kBlack,
                         Stroke::Solid,
                         1},
                        LineRole::Axis);
            doc.rows = row + 1;
            doc.exportText = classTableExport(rows, unit);
        }
    }
    // Kinds that leave a size unset get the plain grid of rows and columns.
    if (doc.heightPixels == 0) doc.heightPixels = doc.rows * m.lineHeight;
    if (doc.widthPixels == 0) doc.widthPixels = doc.columns * m.charWidth;
    return doc;
}

const gpv::GpvFile* MeasureOperation::modelRun(const imagedata::ImageFile& image, ModelChoice& choice,
                                               int& forecastHours) const {
    // Needs both a model store and a choice callback; the choice is asked for on every call.
    if (model_ == nullptr || !modelChoice_) return nullptr;
    choice = modelChoice_();
    if (choice.slot < 0 || choice.slot >= gpv::kModelSlotCount) return nullptr;
    const imagedata::HeaderTime t =
        imagedata::nominalTime(image.header().start, settings_.orb.amin, images_.types.switches().e30m);
    const std::int64_t seconds = imagedata::headerTimeToSeconds(t);
    // Whole hours rounded down for negative seconds too, e.g. -1 second gives hour -1 and 3599
    // seconds give hour 0.
    const std::int64_t hour = seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600);
    const std::optional<gpv::RunTime> at = gpv::runTimeFor(*model_, choice.slot, hour, choice.latest);
    if (!at) return nullptr;
    forecastHours = at->forecastHours;
    // The pointer points into model_'s runs, so it is valid only while that store is.
    return &model_->runs[static_cast<std::size_t>(choice.slot)][static_cast<std::size_t>(at->run)];
}

ResultDocument MeasureOperation::windSpeedDocument(const imagedata::ImageFile& shown, const AreaMask& mask,
                                                   const CellMetrics& m) {
    const MeasureMode mode = MeasureMode::Frequency;
    ModelChoice choice;
    int ft = 0;
    const gpv::GpvFile* run = modelRun(shown, choice, ft);
    // Without a model run or any area vertex there is nothing to sample.
    if (run == nullptr || area_.vertices.empty()) return errorDocument(mode, platform::kErrUnsuitable);
    // The regional surface slot has its winds on the surface; the others on the level the display shows.
    constexpr int kRegionalSurfaceSlot = 1;
    // The regional surface slot always reads level 0; the other slots use the chosen level.
    const int level = choice.slot == kRegionalSurfaceSlot ? 0 : choice.level;
    // The grid points of the area's latitude/longitude box and a grid spacing around it; the mask decides.
    const geo::LatLon first = degrees(area_.vertices.front());
    double north = first.latitude, south = first.latitude, west = first.longitude, east = first.longitude;
    // A circle's box reaches one radius each way from its centre.
    if (area_.circle) {
        const geo::LatLon c = degrees(area_.vertices.back());
        north = c.latitude + area_.radius, south = c.latitude - area_.radius;
        west = c.longitude - area_.radius, east = c.longitude + area_.radius;
    } else {
        for (const geo::GeoE4XY& v : area_.vertices) {
            const geo::LatLon d = degrees(v);
            // The longitudes are aligned relative to the first vertex by alignLongitude before the
            // west and east ends are taken.
            const double lon = gpv::thermo::alignLongitude(first.longitude, first.longitude, d.longitude);
            north = std::max(north, d.latitude), south = std::min(south, d.latitude);
            west = std::min(west, lon), east = std::max(east, lon);
        }
    }
    // The box is widened by one grid spacing each way, with the latitudes held within the poles.
    const double padLat = std::fabs(static_cast<double>(run->header.dlat));
    const double padLon = std::fabs(static_cast<double>(run->header.dlon));
    const std::vector<gpv::GridWind> winds =
        gpv::windsIn(*run, ft, level, std::min(north + padLat, 90.0), std::max(south - padLat, -90.0),
                     west - padLon, east + padLon);
    const geo::ImageFrame frame = imagedata::frameOf(shown.header());
    std::vector<WindSample> samples;
    for (const gpv::GridWind& w : winds) {
        const geo::IntXY d = geo::geoToDisplay(frame, area_.view, {w.latitude, w.longitude});
        // Only grid points whose display position falls inside the area's mask are counted.
        if (mask.at(d.x, d.y)) samples.push_back({w.u, w.v, w.latitude, w.longitude});
    }
    SpeedFrequency sf;
    // A failed speed count ends with only its error text.
    const int r = speedFrequency(samples, speedClasses.step, speedClasses.lower, speedClasses.upper, sf);
    if (r < 0) return errorDocument(mode, r);

    ResultDocument doc;
    doc.columns = 40;
    const auto cell = [&](int column, int row, std::string text, Colour c) {
        doc.cells.push_back({column, row, std::move(text), c});
    };
    const auto position = [](const WindSample& w) {
        // The longitude is normalised into (-180, 180], e.g. 200 becomes -160 and -190 becomes
        // 170.
        double lon = std::fmod(w.longitude, 360.0);
        if (lon > 180) lon -= 360;
        if (lon <= -180) lon += 360;
        return geo::geoLabel(w.latitude, 3, geo::GeoKind::Latitude) + ' ' +
               geo::geoLabel(lon, 3, geo::GeoKind::Longitude);
    };
    char buf[96];
    const auto speed = [&buf](double v) {
        std::snprintf(buf, sizeof buf, "%5.1f %s", v, "kt");
        return std::string(buf);
    };
    cell(1, 0, "最大：", kLabelBlue);
    cell(7, 0, speed(sf.maxSpeed) + " (" + position(sf.maxAt) + ")", kBlack);
    cell(1, 1, "最小：", kLabelBlue);
    cell(7, 1, speed(sf.minSpeed) + " (" + position(sf.minAt) + ")", kBlack);
    cell(1, 2, "平均：", kLabelBlue);
    cell(7, 2, speed(sf.mean), kBlack);
    cell(1, 3, "偏差：", kLabelBlue);
    cell(7, 3, speed(sf.stdev), kBlack);
    cell(1, 4, "総数：", kLabelBlue);
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(sf.n));
    cell(7, 4, buf, kBlack);
    // The class rows as in the value-class table: the bound, the count and its share, and a bar from an
    // axis 26 characters from the left.
    std::vector<ClassRow> rows;
    // The class rows start on row 6, below the statistics.
    int row = 6;
    const double axis = 26.0 * m.charWidth;
    // Same layout as the value-class table, with the axis at 26 characters, e.g. 8-pixel
    // characters give a width of 512, an axis at 208 and a room of 296.
    doc.widthPixels = 6 * m.charWidth + 256 + 26 * m.charWidth;
    const long room = static_cast<long>(doc.widthPixels - axis - m.charWidth);
    for (const SpeedClassRow& k : sf.rows) {
        const double percent = static_cast<double>(k.count) * 100.0 / static_cast<double>(sf.n);
        rows.push_back({static_cast<double>(k.bound), k.count, percent});
        std::snprintf(buf, sizeof buf, "%3d %s", k.bound, "kt");
        cell(0, row, buf, kBlack);
        std::snprintf(buf, sizeof buf, "%6ld ( %5.1f%% )", static_cast<long>(k.count), percent);
        cell(8, row, buf, kLabelBlue);
        if (k.count > 0) addClassBar(doc, row, m.lineHeight, axis, classBarLength(k.count, sf.n, room));
        ++row;
    }
    // No class rows means no axis line.
    if (!rows.empty())
        doc.addLine(
            {{{axis, 6.0 * m.lineHeight}, {axis, double(row * m.lineHeight)}}, kBlack, Stroke::Solid, 1},
            LineRole::Axis);
    doc.rows = row + 1;
    // The fit is applied when the window gives a size; otherwise the height falls back to the
    // rows.
    fitToWindow(doc, m);
    if (doc.heightPixels == 0) doc.heightPixels = doc.rows * m.lineHeight;
    doc.exportText = classTableExport(rows, "kt");
    return doc;
}

ResultDocument MeasureOperation::regressionDocument(PointSampler& sampler, const imagedata::ImageFile& shown,
                                                    const std::vector<PixelPos>& members,
                                                    const CellMetrics& m) {
    const MeasureMode mode = MeasureMode::Frequency;
    const int type = shown.imageType();
    // Only a type within the slots can be paired with a second type.
    if (type < 0 || type >= imagedata::kSlotCount) return errorDocument(mode, platform::kErrUnsuitable);
    // The second type: the last one used, else the next one cyclically with an image of the same time.
    const bool halfHours = images_.types.switches().e30m;
    int second = -1, secondIndex = -1;
    // The search starts at the remembered regressionType, clamped into the slots, and goes round
    // cyclically, skipping the shown type, e.g. with slots 0 to 7, type 2 shown and 7 remembered
    // it tries 7, 0, 1, 3 and so on.
    for (int k = 0; k < imagedata::kSlotCount && second < 0; ++k) {
        const int t = (std::clamp(regressionType, 0, imagedata::kSlotCount - 1) + k) % imagedata::kSlotCount;
        if (t == type) continue;
        const int at = images_.store.imageAtSameTime(t, shown, settings_.orb.amin, halfHours);
        if (at >= 0) second = t, secondIndex = at;
    }
    if (second < 0) return errorDocument(mode, platform::kErrUnsuitable);
    // The type found is remembered, so the next document tries it first.
    regressionType = second;
    const imagedata::ImageFile& other = images_.store.at(secondIndex);
    const geo::ImageFrame frame = imagedata::frameOf(shown.header());
    const bool kelvin = images_.display.infKlv;
    const ValueClass xc = valueClass(images_.types, type), yc = valueClass(images_.types, second);
    std::vector<RegressionPair> pairs;
    pairs.reserve(members.size());
    // Each member's shown value is paired with the second image's value at the same geographic
    // point; a pair missing either value is left out, and both values are kept in the unit shown.
    for (const PixelPos& p : members) {
        const double x = sampler.value(shown, p.pixel, p.line);
        if (x == kNoValue) continue;
        const geo::RealXY g = geo::imageToGeo(frame, p.pixel, p.line);
        const double y = sampler.valueAt(other, {g.y, g.x});
        if (y == kNoValue) continue;
        pairs.push_back({shownValue(xc, x, kelvin), shownValue(yc, y, kelvin)});
    }
    const bool sameClass = xc == yc;
    Regression r;
    // The auxiliary fit applies only when both types share a value class.
    const int fitted = regression(pairs, sameClass && auxiliaryLine, r);
    if (fitted < 0) return errorDocument(mode, fitted);
    const std::string xName = platform::cp932ToUtf8(images_.types.slot(type).name);
    const std::string yName = platform::cp932ToUtf8(images_.types.slot(second).name);
    const std::string xUnit = unitText(xc, kelvin), yUnit = unitText(yc, kelvin);

    ResultDocument doc;
    doc.columns = 44;
    doc.rows = 24;
    doc.widthPixels = doc.columns * m.charWidth;
    doc.heightPixels = doc.rows * m.lineHeight;
    fitToWindow(doc, m);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(r.n));
    doc.cells.push_back({1, 0, "総数：", kLabelBlue});
    doc.cells.push_back({7, 0, buf, kBlack});
    doc.cells.push_back({1, 1, "回帰：", kLabelBlue});
    doc.cells.push_back({7, 1, regressionText(r, yName, xName), kBlack});
    // The correlation row appears only when the fit gives one.
    if (r.r) {
        std::snprintf(buf, sizeof buf, "%f", *r.r);
        doc.cells.push_back({1, 2, "相関：", kLabelBlue});
        doc.cells.push_back({7, 2, buf, kBlack});
    }
    const Colour green{0, 192, 0};
    if (r.fixedPoint) {
        std::snprintf(buf, sizeof buf, "(%.2f", *r.fixedPoint);
        doc.cells.push_back({20, 2, buf + xUnit + ")", green});
        // A fixed point of temperatures: where the model's column over the area has that temperature.
        ModelChoice choice;
        int ft = 0;
        const gpv::GpvFile* run =
            xc == ValueClass::AbsoluteTemperature && !members.empty() ? modelRun(shown, choice, ft) : nullptr;
        if (run) {
            // The position: the centre of the area's bounding box.
            int x0 = members.front().pixel, x1 = x0, y0 = members.front().line, y1 = y0;
            for (const PixelPos& p : members) {
                x0 = std::min(x0, p.pixel), x1 = std::max(x1, p.pixel);
                y0 = std::min(y0, p.line), y1 = std::max(y1, p.line);
            }
            // The centre of the members' bounding box in image pixels, turned into latitude and
            // longitude.
            const geo::RealXY at = geo::imageToGeo(frame, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
            // The fixed point is in the unit shown, so kelvin comes off to get Celsius for the
            // model column.
            const double celsius = *r.fixedPoint - (kelvin ? imagedata::kCelsiusOffset : 0.0);
            const gpv::TemperatureLevel level =
                gpv::levelOfTemperature(gpv::columnAt(*run, ft, at.y, at.x), celsius);
            // The pressure and height are shown only when that temperature crosses inside the
            // column.
            if (level.place == gpv::CrossingPlace::Inside) {
                std::snprintf(buf, sizeof buf, "%d%s", roundHalfUp(level.pressure), "hPa");
                doc.cells.push_back({31, 2, buf, kGrey});
                std::snprintf(buf, sizeof buf, "%dft", roundHalfUp(level.heightFt));
                doc.cells.push_back({31, 3, buf, kGrey});
            }
        }
    }
    doc.exportText = regressionExport(pairs, xName, xUnit, yName, yUnit);

    // The scatter over the two types' graph ranges.
    const auto range = [&](int t, ValueClass c, double& lo, double& hi) {
        float l = 0, h = 0;
        m_.ranges.of(images_.types, t, l, h);
        const double shift = c == ValueClass::AbsoluteTemperature && kelvin ? imagedata::kCelsiusOffset : 0.0;
        lo = std::round((l + shift) * 100) / 100;
        hi = std::round((h + shift) * 100) / 100;
    };
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    range(type, xc, xlo, xhi);
    range(second, yc, ylo, yhi);
    // Each range needs a span of at least 0.01; a NaN span fails too, and the document keeps its
    // text rows with the error added.
    if (!(xhi - xlo >= 0.01) || !(yhi - ylo >= 0.01)) {
        doc.result = platform::kErrUnsuitable;
        doc.cells.push_back({1, 4, platform::errorText(doc.result), kBlack});
        return doc;
    }
    // The plot fills the document, leaving 8 characters at the left, 5.5 lines above, 3 characters
    // at the right and 2.5 lines below.
    const GraphBox box{8.0 * m.charWidth, 5.5 * m.lineHeight, doc.widthPixels - 3.0 * m.charWidth,
                       doc.heightPixels - 2.5 * m.lineHeight};
    const auto px = [&](double x) { return box.left + (x - xlo) * box.width() / (xhi - xlo); };
    const auto py = [&](double y) { return box.bottom - (y - ylo) * box.height() / (yhi - ylo); };
    doc.addLine({{{box.left, box.top},
                  {box.right, box.top},
                  {box.right, box.bottom},
                  {box.left, box.bottom},
                  {box.left, box.top}},
                 kBlack,
                 Stroke::Solid,
                 1},
                LineRole::Frame);
    // The type names: the second type's above the plot at the left, the current type's below it at the
    // right, under the tick labels.
    doc.labels.push_back({{box.left, box.top - 2.4 * m.lineHeight}, yName + " (" + yUnit + ")", kBlack});
    const std::string xLabel = xName + " (" + xUnit + ")";
    doc.labels.push_back(
        {{box.right - (textCells(xLabel) + 1) * m.charWidth, box.bottom + 1.5 * m.lineHeight},
         xLabel,
         kBlack});
    addScatterAxes(doc, box, xc, xlo, xhi, yc, ylo, yhi, kelvin, m);
    for (const RegressionPair& p : pairs) {
        // Points outside the ranges are left out; each point drawn is a 2-pixel-wide stroke from
        // its floored position.
        if (p.x < xlo || p.x > xhi || p.y < ylo || p.y > yhi) continue;
        const double x = std::floor(px(p.x)), y = std::floor(py(p.y));
        doc.addLine({{{x, y}, {x + 1, y}}, kCurveBlue, Stroke::Solid, 2}, LineRole::Curve);
    }
    // The red ticks of the smallest and largest x above the plot, labelled in blue: the smallest ending
    // at its tick, the largest starting at it.
    const double xShift = xc == ValueClass::AbsoluteTemperature && kelvin ? imagedata::kCelsiusOffset : 0.0;
    // The ends outside the x range get no tick.
    for (const double x : {r.minX, r.maxX}) {
        if (x < xlo || x > xhi) continue;
        doc.addLine({{{px(x), box.top - 4}, {px(x), box.top}}, kAxisRed, Stroke::Solid, 1},
                    LineRole::RangeEnd);
        // The pairs hold values as shown while valueText takes the type's unit, so the shift comes
        // off first.
        const std::string text = valueText(xc, x - xShift, kelvin);
        // When the smallest and largest x are equal, one label starts at the tick.
        const double at = x == r.minX && r.minX != r.maxX ? px(x) - textCells(text) * m.charWidth : px(x);
        doc.labels.push_back({{at, box.top - 4 - m.lineHeight}, text, kLabelBlue});
    }
    if (sameClass && auxiliaryLine) {
        // The dotted line y = x covers only where both ranges overlap.
        const double lo = std::max(xlo, ylo), hi = std::min(xhi, yhi);
        if (hi > lo)
            doc.addLine({{{px(lo), py(lo)}, {px(hi), py(hi)}}, green, Stroke::Dotted, 1}, LineRole::Gap);
    }
    // The regression line over the data's x range widened by a quarter each way (and to the fixed point),
    // cut where it leaves the plot.
    const double spread = (r.maxX - r.minX) / 4;
    double a = r.minX - spread, b = r.maxX + spread;
    if (r.fixedPoint) a = std::min(a, *r.fixedPoint), b = std::max(b, *r.fixedPoint);
    a = std::max(a, xlo);
    b = std::min(b, xhi);
    // An end where the line leaves the y range moves to where it crosses that edge; a horizontal
    // line is not moved.
    const auto cut = [&](double& x) {
        const double y = r.slope * x + r.intercept;
        if (r.slope == 0) return;
        if (y > yhi) x = (yhi - r.intercept) / r.slope;
        if (y < ylo) x = (ylo - r.intercept) / r.slope;
    };
    cut(a);
    cut(b);
    // Nothing is drawn when the cut leaves no length.
    if (b > a)
        doc.addLine({{{px(a), py(r.slope * a + r.intercept)}, {px(b), py(r.slope * b + r.intercept)}},
                     kAxisRed,
                     Stroke::Solid,
                     1},
                    LineRole::Curve);
    return doc;
}

ResultDocument MeasureOperation::contourMode(PointSampler& sampler, const imagedata::ImageFile& shown,
                                             const CellMetrics& metrics) {
    const MeasureMode mode = MeasureMode::Contour;
    // A placeholder image has no values to contour.
    if (PointSampler::isPlaceholder(shown)) return errorDocument(mode, platform::kErrUnsuitable);
    const PixelLine a = pixelOf(shown, degrees(m_.points.point[0]));
    const PixelLine b = pixelOf(shown, degrees(m_.points.point[1]));
    // Corner pixels beyond 2^28 are refused so that the int casts below stay exact.
    constexpr std::int64_t kFar = 1 << 28;
    const auto far = [&](std::int64_t v) { return v < -kFar || v > kFar; };
    if (far(a.pixel) || far(a.line) || far(b.pixel) || far(b.line))
        return errorDocument(mode, platform::kErrUnsuitable);
    ContourDisplay d;
    const int spec = contourGridSpec(static_cast<int>(a.pixel), static_cast<int>(a.line),
                                     static_cast<int>(b.pixel), static_cast<int>(b.line), d.spec);
    if (spec < 0) return errorDocument(mode, spec);
    const int type = shown.imageType();
    const int width = static_cast<int>(std::min<std::int64_t>(shown.width(), kFar));
    const int height = static_cast<int>(std::min<std::int64_t>(shown.height(), kFar));
    const auto valueOn = [&sampler](const imagedata::ImageFile& image) {
        return [&sampler, &image](int pixel, int line) -> std::optional<float> {
            const double v = sampler.value(image, pixel, line);
            if (v == kNoValue) return std::nullopt;
            return static_cast<float>(v);
        };
    };
    // Pixels without a value become missing grid values.
    const int made = makeContourGrid(d.spec, width, height, valueOn(shown), d.values);
    if (made < 0) return errorDocument(mode, made);
    const ContourSettings& s = *contour_;
    // The second type's value at each grid pixel is read at the same geographic point, and a pixel
    // beyond the 2^28 bound counts as missing.
    if (s.extended) {
        // Only where the second type's image of the same time lies in its band.
        const int at = images_.store.imageAtSameTime(s.extendedType, shown, settings_.orb.amin,
                                                     images_.types.switches().e30m != 0);
        if (at < 0) return errorDocument(mode, platform::kErrUnsuitable);
        const imagedata::ImageFile& second = images_.store.at(at);
        const geo::ImageFrame from = imagedata::frameOf(shown.header());
        const auto secondValue = valueOn(second);
        const int restricted = restrictToBand(
            d.spec,
            [&](int pixel, int line) -> std::optional<float> {
                const geo::RealXY g = geo::imageToGeo(from, pixel, line);
                const PixelLine q = pixelOf(second, {g.y, g.x});
                if (far(q.pixel) || far(q.line)) return std::nullopt;
                return secondValue(static_cast<int>(q.pixel), static_cast<int>(q.line));
            },
            s.extendedMin, s.extendedMax, d.values);
        if (restricted < 0) return errorDocument(mode, restricted);
    }
    d.valueClass = valueClass(images_.types, type);
    d.kelvin = images_.display.infKlv;
    // A kelvin display shifts every value but the missing ones, which keep their marker.
    if (d.valueClass == ValueClass::AbsoluteTemperature && d.kelvin)
        for (float& v : d.values)
            if (v != kContourMissing) v += static_cast<float>(imagedata::kCelsiusOffset);
    d.radar = type == imagedata::kRadarType;
    // A type beyond kRadarType gets no name and keeps the default levels and hatch.
    if (type >= 0 && type <= imagedata::kRadarType) {
        d.typeName = platform::cp932ToUtf8(images_.types.slot(type).name);
        d.levels = s.levels[static_cast<std::size_t>(type)];
        d.hatch = s.hatch[static_cast<std::size_t>(type)];
    }
    // d.settings points at contour_'s settings and is used only during the contourDocument call.
    d.settings = &s;
    d.fitWidth = fitWidth;
    d.fitHeight = fitHeight;
    ResultDocument doc = contourDocument(d, metrics);
    // The map and grid are added only when the contour succeeded.
    if (doc.result == 1) addContourMap(doc, shown, d.spec);
    return doc;
}

void MeasureOperation::addContourMap(ResultDocument& doc, const imagedata::ImageFile& shown,
                                     const ContourGridSpec& spec) const {
    const geo::ImageFrame frame = imagedata::frameOf(shown.header());
    const int spacing = geo::gridSpacingOfIndex(settings_.orb.intv);
    const auto frames = doc.linesOf(LineRole::Frame);
    // Needs a transformed frame, a positive grid spacing and the single frame line that
    // contourDocument draws.
    if (!frame.transformed || spacing <= 0 || frames.size() != 1 || frames[0]->points.size() < 3) return;
    const GraphPoint topLeft = frames[0]->points[0], bottomRight = frames[0]->points[2];
    const double across = static_cast<double>(spec.columns - 1) * spec.stepX;
    const double down = static_cast<double>(spec.rows - 1) * spec.stepY;
    // The area's extent in degrees from its corners.
    double latMin = 90, latMax = -90, lonMin = 1e9, lonMax = -1e9;
    for (const double px : {0.0, across})
        for (const double py : {0.0, down}) {
            const geo::RealXY g = geo::imageToGeo(frame, spec.x0 + px, spec.y0 + py);
            latMin = std::min(latMin, g.y), latMax = std::max(latMax, g.y);
            lonMin = std::min(lonMin, g.x), lonMax = std::max(lonMax, g.x);
        }
    if (!(latMax > latMin && lonMax > lonMin) || lonMax - lonMin > 360) return;
    if (maps_ && settings_.orb.map) {
        // The view's map drawn as for a view whose corners are the area's: a mask one pixel larger than
        // the frame's span each way, so that its first and last pixels fall on the frame's sides.
        const int w = static_cast<int>(std::lround(bottomRight.x - topLeft.x)) + 1;
        const int h = static_cast<int>(std::lround(bottomRight.y - topLeft.y)) + 1;
        const geo::RealXY ul = geo::imageToGeo(frame, spec.x0, spec.y0);
        const geo::RealXY lr = geo::imageToGeo(frame, spec.x0 + across, spec.y0 + down);
        geo::MapView mv;
        const auto corner = [](double lat, double lon) {
            return geo::GeoPoint{static_cast<float>(lat), static_cast<float>(lon)};
        };
        mv.corners = {corner(ul.y, ul.x), corner(ul.y, lr.x), corner(lr.y, ul.x), corner(lr.y, lr.x)};
        mv.psCorners = mv.corners;
        mv.grid = false;
        const geo::MapStyle style = geo::mapStyleOf(settings_, *maps_);
        if (const auto* mask = geo::viewMapMask(contourMapCache_, maps_->files, mv, style, w, h)) {
            PixelLayer layer;
            layer.left = static_cast<int>(std::lround(topLeft.x));
            layer.top = static_cast<int>(std::lround(topLeft.y));
            layer.width = w;
            layer.height = h;
            try {
                // A failed allocation leaves the layer empty, and the map is dropped without an
                // error.
                layer.rgba.assign(mask->size() * 4, 0);
            } catch (const std::bad_alloc&) {
                layer.rgba.clear();
            }
            if (!layer.rgba.empty()) {
                for (std::size_t i = 0; i < mask->size(); ++i)
                    if ((*mask)[i] != 0) {
                        std::uint8_t* p = &layer.rgba[i * 4];
                        p[0] = style.mapCol.r, p[1] = style.mapCol.g, p[2] = style.mapCol.b, p[3] = 255;
                    }
                // Under the hatch.
                if (layer.opaqueCount() > 0) doc.layers.insert(doc.layers.begin(), std::move(layer));
            }
        }
    }
    if (!settings_.orb.grid) return;
    // Maps a latitude and longitude linearly by image position into the frame; true only for
    // finite points within half a pixel of the frame.
    const auto place = [&](double lat, double lon, GraphPoint& out) {
        const geo::RealXY p = geo::geoToImage(frame, {lat, lon});
        out = {topLeft.x + (p.x - spec.x0) * (bottomRight.x - topLeft.x) / across,
               topLeft.y + (p.y - spec.y0) * (bottomRight.y - topLeft.y) / down};
        return std::isfinite(out.x) && std::isfinite(out.y) && out.x >= topLeft.x - 0.5 &&
               out.x <= bottomRight.x + 0.5 && out.y >= topLeft.y - 0.5 && out.y <= bottomRight.y + 0.5;
    };
    const shell::Rgb c = settings_.col.grdCol;
    std::vector<GraphLine> grid;
    // Each line is sampled finely and cut where it leaves the frame.
    const auto trace = [&](auto position, double from, double to) {
        // Each line takes 65 samples; a sample outside the frame ends the current run, and runs of
        // a single point are dropped.
        constexpr int kSteps = 64;
        GraphLine run{{}, {c.r, c.g, c.b}, Stroke::Solid, 1};
        for (int k = 0; k <= kSteps; ++k) {
            GraphPoint p;
            const auto [lat, lon] = position(from + (to - from) * k / kSteps);
            if (place(lat, lon, p)) {
                run.points.push_back(p);
            } else if (!run.points.empty()) {
                if (run.points.size() > 1) grid.push_back(run);
                run.points.clear();
            }
        }
        if (run.points.size() > 1) grid.push_back(run);
    };
    // Lines lie at multiples of the spacing, from the first one not below the minimum, e.g. a
    // spacing of 10 from latitude 33.2 starts at 40.
    for (double lat = std::ceil(latMin / spacing) * spacing; lat <= latMax; lat += spacing)
        trace([lat](double lon) { return std::pair{lat, lon}; }, lonMin, lonMax);
    for (double lon = std::ceil(lonMin / spacing) * spacing; lon <= lonMax; lon += spacing)
        trace([lon](double lat) { return std::pair{lat, lon}; }, latMin, latMax);
    // Under everything else.
    std::vector<GraphLine> lines = std::move(grid);
    // The grid lines go first with the Grid role, and roles stays parallel to lines.
    std::vector<LineRole> roles(lines.size(), LineRole::Grid);
    lines.insert(lines.end(), doc.lines.begin(), doc.lines.end());
    roles.insert(roles.end(), doc.roles.begin(), doc.roles.end());
    doc.lines = std::move(lines);
    doc.roles = std::move(roles);
}

MeasureMarks MeasureOperation::marks(const geo::DisplayView& view) const {
    MeasureMarks marks;
    const imagedata::ImageFile* shown = shownImage();
    // Without a chosen mode or a shown image there are no marks.
    if (!chosen_ || shown == nullptr) return marks;
    const geo::ImageFrame frame = imagedata::frameOf(shown->header());
    const auto at = [&](int k) {
        const geo::IntXY p =
            geo::geoToDisplay(frame, view, degrees(m_.points.point[static_cast<std::size_t>(k)]));
        return platform::Point{p.x, p.y};
    };
    const int current = m_.points.current;
    const bool both = m_.points.isSet(0) && m_.points.isSet(1);
    switch (m_.mode) {
    case MeasureMode::Value:
    case MeasureMode::TimeSeries:
        if (m_.points.isSet(current)) marks.crosses.push_back(at(current));
        break;
    case MeasureMode::Movement:
        if (current == 0 && m_.points.isSet(0)) {
            marks.crosses.push_back(at(0));
        } else if (current == 1 && both) {
            // A motion stored as a wind barb shows as the barb itself.
            const bool barb = m_.settings.wndDrw && m_.settings.msrWnd;
            // Otherwise the motion shows as an arrow from the start to the end.
            if (!barb) marks.arrow = std::array{at(0), at(1)};
        }
        break;
    case MeasureMode::CrossSection:
        if (both) marks.line = std::array{at(0), at(1)};
        break;
    case MeasureMode::Contour:
        if (both) marks.box = std::array{at(0), at(1)};
        break;
    case MeasureMode::Frequency:
        // The circle goes from point 0 to the display position one radius east of the area's
        // centre.
        if (area_.circle && !area_.vertices.empty()) {
            const geo::LatLon c = degrees(area_.vertices.back());
            const geo::IntXY e = geo::geoToDisplay(frame, view, {c.latitude, c.longitude + area_.radius});
            marks.circle = std::array{at(0), platform::Point{e.x, e.y}};
        } else {
            for (const geo::GeoE4XY& v : area_.vertices) {
                const geo::IntXY p = geo::geoToDisplay(frame, view, degrees(v));
                marks.polygon.push_back({p.x, p.y});
            }
            // A closed polygon repeats its first point to close the outline.
            if (area_.closed && !marks.polygon.empty()) marks.polygon.push_back(marks.polygon.front());
        }
        break;
    }
    return marks;
}

} // namespace nephow::analysis
