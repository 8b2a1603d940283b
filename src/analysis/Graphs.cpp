/*
 * Builds the result window's two graphs and their clipboard tables. sampleTimeSeries and
 * sampleCrossSection read values from images through a PointSampler into a TimeSeries or
 * CrossSection. timeSeriesDocument and crossSectionDocument then turn that result into a
 * ResultDocument, so sampling must come first, and the document reads images by the store indices
 * the sampling recorded. Each document writes its header cells, computes a GraphRange from the
 * fixed or data range, and draws the value axis and the time or position ticks. It then passes
 * NaN-marked y values to drawCurve, and sets an export text whose size appendWithin caps in CP932
 * bytes.
 */
#include "analysis/Graphs.h"

#include "geo/GeoLabel.h"
#include "imagedata/Calibration.h"
#include "imagedata/HeaderGeography.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nephow::analysis {
namespace {

// Marks a value that is not plotted; drawCurve turns each NaN y into a gap.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMarginColumns = 1; // the window's left text margin

// The clipboard carries CP932: its caps count those bytes ("℃" is two of them, three in UTF-8).
std::size_t clipboardBytes(const std::string& utf8) {
    return platform::utf8ToCp932(utf8).size();
}

// Appends `line` to `text` when the whole of it still fits `cap` bytes.
void appendWithin(std::string& text, std::size_t& used, const std::string& line, std::size_t cap) {
    // The cap is checked against the CP932 size of `line`, not its UTF-8 size, because the text is
    // counted as the clipboard will hold it.
    const std::size_t n = clipboardBytes(line);
    // A line that would overflow is dropped whole; later, shorter lines are still tried against
    // the same remaining room.
    if (used + n > cap) return;
    text += line;
    used += n;
}

// Plain "%f" with six decimals: 12.5 gives "12.500000".
std::string realText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

// Places the plot area in pixels: seven columns on the left (margin plus six for axis labels),
// four on the right, two rows below `blockTopRow` on top and seven lines at the bottom for hour,
// day and zone labels. Example with charWidth 8, lineHeight 16, a 384 x 320 document and row 3:
// left 56, right 352, top 80, bottom 208.
GraphBox graphBox(const ResultDocument& doc, int blockTopRow, const CellMetrics& m) {
    GraphBox b;
    b.left = (kMarginColumns + 6) * m.charWidth;
    b.right = doc.widthPixels - 4 * m.charWidth;
    b.top = (blockTopRow + 2) * m.lineHeight;
    b.bottom = doc.heightPixels - 7 * m.lineHeight;
    return b;
}

// Records `code` as the document's result and writes its text in red at `row`, so the window shows
// why no graph was drawn.
void showError(ResultDocument& doc, int row, int code) {
    doc.result = code;
    doc.cells.push_back({kMarginColumns, row, platform::errorText(code), kRed});
}

// Folds a longitude into -180..180 by whole turns: 190 gives -170, -200 gives 160, and values
// already in range are unchanged.
double reduceLongitude(double d) {
    while (d > 180)
        d -= 360;
    while (d < -180)
        d += 360;
    return d;
}

} // namespace

// Index kSlotCount is the extra array entry: it can hold a stored range but has no slot to fall
// back to, so while unset it stays 0..0.
void GraphRanges::of(const imagedata::ImageTypes& types, int type, float& lo, float& hi) const {
    lo = hi = 0;
    // kSlotCount itself is accepted because the arrays have kSlotCount + 1 entries.
    if (type < 0 || type > imagedata::kSlotCount) return;
    const auto i = static_cast<std::size_t>(type);
    if (set[i]) {
        lo = lower[i];
        hi = upper[i];
    } else if (type < imagedata::kSlotCount) {
        lo = types.slot(type).graphMin;
        hi = types.slot(type).graphMax;
    }
}

int GraphRanges::store(int type, float lo, float hi) {
    // The negated comparison also rejects NaN bounds; success returns 1.
    if (type < 0 || type > imagedata::kSlotCount || !(hi >= lo)) return platform::kErrUnsuitable;
    const auto i = static_cast<std::size_t>(type);
    set[i] = true;
    lower[i] = lo;
    upper[i] = hi;
    return 1;
}

GraphRange graphRange(ValueClass c, const std::vector<double>& values, bool scale, float lower, float upper,
                      bool kelvin) {
    GraphRange r;
    // Absolute temperatures run upside down, with the warm end at the bottom of the graph.
    r.inverted = c == ValueClass::AbsoluteTemperature;
    // Starting beyond any data means a list with no valid value leaves hi - lo at -1998, which
    // fails the span check below.
    double lo = 999, hi = -999;
    if (scale) {
        lo = lower;
        hi = upper;
        // The fixed range is kept in Celsius, so only for the kelvin display is it shifted by
        // kCelsiusOffset and rounded half up to hundredths, dropping floating-point noise.
        if (r.inverted && kelvin) {
            lo = std::floor((lo + imagedata::kCelsiusOffset) * 100 + 0.5) / 100;
            hi = std::floor((hi + imagedata::kCelsiusOffset) * 100 + 0.5) / 100;
        }
    } else {
        // Without `scale` the range is the minimum and maximum of the shown values, so any kelvin
        // conversion happens before comparing.
        for (double v : values) {
            if (v == kNoValue) continue;
            const double s = shownValue(c, v, kelvin);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    r.span = hi - lo;
    // For an inverted range `base` is the upper value: with -80..20, span is 100 and base 20 is
    // drawn at the bottom.
    r.base = r.inverted ? hi : lo;
    // A span under 0.01, a negative one from no data, or NaN all mark the range unusable.
    if (!(r.span >= 0.01)) r.result = platform::kErrUnsuitable;
    return r;
}

std::string axisLabelText(ValueClass c, double shown, bool kelvin) {
    char buf[64];
    if (c == ValueClass::AbsoluteTemperature && kelvin) {
        std::snprintf(buf, sizeof buf, "%6.2f", shown);
        return buf;
    }
    // valueText adds the kelvin offset itself; `shown` is already the shown value.
    return valueText(c, shown, false);
}

// Maps a shown value linearly onto the box height from `base` at the bottom. Example: bottom 208,
// top 80 (height 128), inverted base 20, span 100: a shown -30 is 50 below base and lands at 208 -
// 64 = 144.
double valueY(const GraphBox& box, const GraphRange& range, double shown) {
    const double h = box.height();
    return range.inverted ? box.bottom - (range.base - shown) * h / range.span
                          : box.bottom - (shown - range.base) * h / range.span;
}

int drawValueAxis(ResultDocument& doc, const GraphBox& box, const GraphRange& range, ValueClass c,
                  bool kelvin, const CellMetrics& m) {
    // Checked here as well because valueY divides by the span and this function takes any range.
    if (!(range.span >= 0.01)) return platform::kErrUnsuitable;
    doc.addLine({{{box.left, box.top}, {box.left, box.bottom}}, kBlack, Stroke::Solid}, LineRole::Axis);
    const double step = imagedata::axisStep(range.span);
    const double b = range.base, r = range.span;
    const double topValue = range.inverted ? b - r : b + r;
    const double labelX = box.left - 6.0 * m.charWidth;
    const double half = m.lineHeight / 2.0;
    const double bottomY = box.bottom, topY = box.top;
    double lastLabelY = bottomY;
    std::vector<double> ticks;
    if (range.inverted) {
        // Inverted ticks start at the largest multiple of step not above base (the bottom) and
        // descend towards the top value b - r.
        for (double t = step * std::floor(b / step); t > b - r; t -= step)
            ticks.push_back(t);
    } else {
        // Upright ticks start from the top value truncated to a multiple of step and descend while
        // still above base.
        for (double t = step * std::trunc((b + r) / step); t > b; t -= step)
            ticks.push_back(t);
    }
    for (double t : ticks) {
        const double y = valueY(box, range, t);
        // Ticks outside the graph (a truncation towards zero above the top) are left out.
        if (y < topY - 0.5 || y > bottomY + 0.5) continue;
        doc.addLine({{{box.left, y}, {box.right, y}}, kGrey, Stroke::Dotted}, LineRole::ValueTick);
        // A label is written only more than one line away from the last label and from both ends,
        // which carry their own labels; lastLabelY starts at the bottom, so the first label must
        // also clear it.
        const bool clear = std::fabs(y - lastLabelY) > m.lineHeight && std::fabs(y - topY) > m.lineHeight &&
                           std::fabs(y - bottomY) > m.lineHeight;
        if (clear) {
            doc.labels.push_back({{labelX, y - half}, axisLabelText(c, t, kelvin), kBlack});
            lastLabelY = y;
        }
    }
    // The two range ends are always drawn and labelled, whether or not a tick falls on them.
    doc.addLine({{{box.left, bottomY}, {box.right, bottomY}}, kAxisRed, Stroke::Dotted}, LineRole::RangeEnd);
    doc.addLine({{{box.left, topY}, {box.right, topY}}, kAxisRed, Stroke::Dotted}, LineRole::RangeEnd);
    doc.labels.push_back({{labelX, bottomY - half}, axisLabelText(c, b, kelvin), kBlack});
    doc.labels.push_back({{labelX, topY - half}, axisLabelText(c, topValue, kelvin), kBlack});
    // The unit sits at the margin, two lines above the graph's top.
    doc.labels.push_back(
        {{double(kMarginColumns * m.charWidth), topY - 2.0 * m.lineHeight}, unitText(c, kelvin), kGrey});
    return 1;
}

// Collects consecutive values into one solid polyline; a NaN opens a gap only when a value came
// before it, so leading NaNs are skipped and trailing ones leave nothing drawn.
void drawCurve(ResultDocument& doc, const std::vector<double>& xs, const std::vector<double>& ys) {
    GraphLine solid{{}, kCurveBlue, Stroke::Solid};
    bool gap = false;
    int last = -1;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        if (std::isnan(ys[i])) {
            gap = last >= 0;
            continue;
        }
        const GraphPoint p{xs[i], ys[i]};
        // On the first value after a gap, the run so far is flushed (only if it has two points), a
        // dotted line joins the last value to this one, and a new run starts here. Example: ys 1,
        // NaN, 3, 4 give no solid line for the lone 1, a dotted 1 to 3 and a solid 3 to 4.
        if (gap) {
            if (solid.points.size() > 1) doc.addLine(solid, LineRole::Curve);
            doc.addLine({{{xs[static_cast<std::size_t>(last)], ys[static_cast<std::size_t>(last)]}, p},
                         kCurveBlue,
                         Stroke::Dotted},
                        LineRole::Gap);
            solid.points.clear();
            gap = false;
        }
        solid.points.push_back(p);
        last = static_cast<int>(i);
    }
    // Flushes the final run, which no gap has closed.
    if (solid.points.size() > 1) doc.addLine(solid, LineRole::Curve);
}

std::string timeText(const imagedata::HeaderTime& t, const TimeDisplay& zone) {
    // Shifting through seconds lets a zone offset carry across the ends of days, months and years.
    const imagedata::HeaderTime s = imagedata::secondsToHeaderTime(imagedata::headerTimeToSeconds(t) +
                                                                   std::int64_t{zone.offsetMinutes} * 60);
    char buf[64];
    // Century and two-digit year are printed side by side: century 20 and year 5 give "2005".
    std::snprintf(buf, sizeof buf, "%2d%02d-%02d-%02d %02d:%02d", s.century, s.year, s.month, s.day, s.hour,
                  s.minute);
    return buf;
}

// --- time series ---

TimeSeries sampleTimeSeries(PointSampler& sampler, const imagedata::ImageStore& store,
                            const display::Animation& animation, geo::GeoE4XY at) {
    TimeSeries s;
    // Samples the type the animation shows; a type outside the frame types fails without frames.
    s.type = animation.shownType();
    if (s.type < 0 || s.type >= display::kFrameTypes) {
        s.result = platform::kErrUnsuitable;
        return s;
    }
    const display::FrameList& list = animation.frames(s.type);
    // Frame numbers start at 1, and the marks are clamped to the list so that only existing frames
    // are read.
    int first = std::max(1, list.startMark), last = std::min(list.frameCount(), list.endMark);
    if (last - first + 1 < 2) {
        s.result = platform::kErrUnsuitable; // one frame spans no time
        return s;
    }
    // Backward playback reverses the order, so the series runs as the animation plays.
    const bool backward = animation.direction() == display::Direction::Backward;
    for (int i = 0; i <= last - first; ++i) {
        const int f = backward ? last - i : first + i;
        SeriesFrame fr;
        fr.frame = f;
        fr.storeIndex = animation.storeIndexOf(s.type, f);
        // One bad store index fails the whole series and drops the frames collected so far.
        if (fr.storeIndex < 0 || fr.storeIndex >= store.count()) {
            s.result = platform::kErrUnsuitable;
            s.frames.clear();
            return s;
        }
        const imagedata::ImageFile& image = store.at(fr.storeIndex);
        fr.start = image.header().start;
        fr.placeholder = PointSampler::isPlaceholder(image);
        // Records the position in the series, not the frame number, so the document can find the
        // shown frame by index.
        if (f == list.currentFrame) s.shownIndex = i;
        s.frames.push_back(fr);
    }
    // The point's pixel and line come from the last frame in series order (the lowest-numbered one
    // when playing backward) and are reused on every frame.
    const imagedata::ImageFile& lastImage = store.at(s.frames.back().storeIndex);
    const PixelLine p = pixelOf(lastImage, {geo::fromGeoE4(at.y), geo::fromGeoE4(at.x)});
    s.pixel = p.pixel;
    s.line = p.line;
    for (SeriesFrame& fr : s.frames)
        if (!fr.placeholder) fr.value = sampler.value(store.at(fr.storeIndex), s.pixel, s.line);
    return s;
}

std::string timeSeriesExport(const TimeSeries& series, ValueClass c, bool kelvin, const TimeDisplay& zone) {
    // Allows one 32-byte line per frame plus two spare, so 10 frames allow 384 bytes.
    const std::size_t cap = (series.frames.size() + 2) * 32;
    std::string text;
    std::size_t used = 0;
    appendWithin(text, used, "Time\tVal (" + unitText(c, kelvin) + ")\r\n", cap);
    for (const SeriesFrame& f : series.frames) {
        // A missing value is written unconverted, so kNoValue itself appears in the table.
        const double v = f.value == kNoValue ? kNoValue : shownValue(c, f.value, kelvin);
        appendWithin(text, used, timeText(f.start, zone) + "\t" + realText(v) + "\r\n", cap);
    }
    return text;
}

ResultDocument timeSeriesDocument(const TimeSeries& series, const imagedata::ImageData& images,
                                  const GraphRanges& ranges, const GraphOptions& o) {
    const CellMetrics& m = o.metrics;
    ResultDocument doc;
    doc.title = "時系列表示";
    doc.columns = o.columns;
    doc.rows = o.rows;
    const int n = static_cast<int>(series.frames.size());
    // Frames at least 2 pixels apart.
    doc.widthPixels = std::max(o.columns * m.charWidth, 10 * m.charWidth + 2 * n);
    doc.heightPixels = o.rows * m.lineHeight;
    // Checked before any header cell is written, so the error takes row 0.
    if (series.result < 0 || n < 2) {
        showError(doc, 0, platform::kErrUnsuitable);
        return doc;
    }
    const imagedata::ImageFile& firstImage = images.store.at(series.frames.front().storeIndex);
    const imagedata::ImageFile& lastImage = images.store.at(series.frames.back().storeIndex);
    const geo::ImageFrame frame = imagedata::frameOf(lastImage.header());
    // Rows 0 and 1 hold the time lineTime gives for the sampled line on the first and last image,
    // in the chosen zone.
    doc.cells.push_back(
        {kMarginColumns, 0,
         timeText(imagedata::lineTime(firstImage.header(), series.line), o.zone) + " " + o.zone.label,
         kBlack});
    doc.cells.push_back(
        {kMarginColumns, 1,
         timeText(imagedata::lineTime(lastImage.header(), series.line), o.zone) + " " + o.zone.label,
         kBlack});
    doc.cells.push_back({kMarginColumns, 2, "位置：", kLabelBlue});
    // Column margin + 6 leaves room for the "位置：" label before the position.
    doc.cells.push_back(
        {kMarginColumns + 6, 2,
         geo::positionLabel(frame, static_cast<int>(series.pixel), static_cast<int>(series.line)), kBlack});

    const ValueClass c = valueClass(images.types, series.type);
    std::vector<double> values;
    for (const SeriesFrame& f : series.frames)
        values.push_back(f.value);
    float lo = 0, hi = 0;
    ranges.of(images.types, series.type, lo, hi);
    const GraphRange range = graphRange(c, values, o.scale, lo, hi, o.kelvin);
    const GraphBox box = graphBox(doc, 3, m);
    // The export is set before the axis check, so the table exists even when the graph fails.
    doc.exportText = timeSeriesExport(series, c, o.kelvin, o.zone);
    if (range.result < 0 || drawValueAxis(doc, box, range, c, o.kelvin, m) < 0) {
        showError(doc, 3, platform::kErrUnsuitable);
        return doc;
    }
    // n is at least 2 here, so dx is finite.
    const double dx = box.width() / (n - 1);
    // k is the smallest stride that puts ticks at least three characters apart. Example: width 296
    // and 50 frames give dx of about 6.04; with charWidth 8, k is 4, because 3 x 6.04 is under 24
    // but 4 x 6.04 is not.
    int k = 1;
    while (k * dx < 3.0 * m.charWidth)
        ++k;
    std::vector<double> xs, ys;
    for (int i = 0; i < n; ++i) {
        const double x = box.left + i * dx;
        const SeriesFrame& f = series.frames[static_cast<std::size_t>(i)];
        xs.push_back(x);
        // Missing values become NaN, which drawCurve bridges with a dotted line.
        ys.push_back(f.value == kNoValue ? kNaN : valueY(box, range, shownValue(c, f.value, o.kelvin)));
        const bool shown = i == series.shownIndex;
        // Only every k-th frame gets a tick and an hour label, but the shown frame always does.
        if (i % k != 0 && !shown) continue;
        // The shown frame keeps its ShownFrame role even when drawn grey.
        const Colour colour = shown && o.shownFrameRed ? kAxisRed : kGrey;
        doc.addLine({{{x, box.top}, {x, box.bottom}}, colour, Stroke::Dotted},
                    shown ? LineRole::ShownFrame : LineRole::TimeTick);
        const imagedata::HeaderTime local = imagedata::secondsToHeaderTime(
            imagedata::headerTimeToSeconds(f.start) + std::int64_t{o.zone.offsetMinutes} * 60);
        char hour[8];
        std::snprintf(hour, sizeof hour, "%02d", local.hour);
        // The two-digit hour starts one character left of the tick so it is centred on it, two
        // pixels under the box.
        doc.labels.push_back({{x - m.charWidth, box.bottom + 2}, hour, shown ? kAxisRed : kGrey});
        // A day number is added under the hour at midnight, except on the last frame.
        if (local.hour == 0 && i != n - 1) {
            char day[8];
            std::snprintf(day, sizeof day, "%02d", local.day);
            doc.labels.push_back({{x - m.charWidth, box.bottom + 2 + m.lineHeight}, day, kBlack});
        }
    }
    // The zone label is centred on the box's right edge, its width taken as the label's byte
    // count.
    doc.labels.push_back(
        {{box.right - o.zone.label.size() * m.charWidth / 2.0, box.bottom + 2 + 2.0 * m.lineHeight},
         o.zone.label,
         kGrey});
    drawCurve(doc, xs, ys);
    return doc;
}

// --- cross-section ---

CrossSection sampleCrossSection(PointSampler& sampler, const imagedata::ImageFile& image, geo::GeoE4XY from,
                                geo::GeoE4XY to) {
    CrossSection s;
    s.from = {geo::fromGeoE4(from.y), geo::fromGeoE4(from.x)};
    s.to = {geo::fromGeoE4(to.y), geo::fromGeoE4(to.x)};
    // A placeholder image has no values to sample.
    if (PointSampler::isPlaceholder(image)) {
        s.result = platform::kErrUnsuitable;
        return s;
    }
    const PixelLine a = pixelOf(image, s.from), b = pixelOf(image, s.to);
    const std::int64_t dp = b.pixel - a.pixel, dl = b.line - a.line;
    // The axis is chosen in image steps: two clicks apart in degrees can still fall on one pixel column.
    if (dp == 0 && dl == 0) {
        s.result = platform::kErrUnsuitable;
        return s;
    }
    // A section longer than any image could be is a click far off the image; nothing to sample.
    const std::int64_t limit = std::int64_t{1} << 20;
    if (std::llabs(dp) > limit || std::llabs(dl) > limit) {
        s.result = platform::kErrUnsuitable;
        return s;
    }
    // The larger of the two differences sets the stepping axis, so each sample moves one unit
    // along it; a tie steps by line.
    s.alongPixels = std::llabs(dp) > std::llabs(dl);
    s.d = s.alongPixels ? dp : dl;
    const geo::ImageFrame frame = imagedata::frameOf(image.header());
    const double p0 = static_cast<double>(s.alongPixels ? a.pixel : a.line);
    const double p1 = static_cast<double>(s.alongPixels ? b.pixel : b.line);
    const double q0 = static_cast<double>(s.alongPixels ? a.line : a.pixel);
    const double q1 = static_cast<double>(s.alongPixels ? b.line : b.pixel);
    // The stepping-axis difference is non-zero here, so the line q = intercept + slope x u through
    // (p0, q0) and (p1, q1) is finite.
    const double slope = (q1 - q0) / (p1 - p0);
    const double intercept = (p1 * q0 - p0 * q1) / (p1 - p0);
    const std::int64_t step = s.d > 0 ? 1 : -1;
    const std::int64_t start = s.alongPixels ? a.pixel : a.line;
    // Gives |d| + 1 samples, both ends included. Example: points at pixel/line (10, 20) and (14,
    // 22) step by pixel with slope 0.5 and intercept 15, and pixel 11 gives line trunc(20.5) = 20.
    for (std::int64_t j = 0; j <= std::llabs(s.d); ++j) {
        const std::int64_t u = start + j * step;
        // Truncation towards zero, not rounding, picks the cross coordinate.
        const auto v = static_cast<std::int64_t>(std::trunc(intercept + slope * static_cast<double>(u)));
        SectionSample smp;
        smp.pixel = s.alongPixels ? u : v;
        smp.line = s.alongPixels ? v : u;
        // Each sample's position is that of its integer pixel and line, not of the exact line
        // between the points.
        const geo::RealXY g =
            geo::imageToGeo(frame, static_cast<double>(smp.pixel), static_cast<double>(smp.line));
        smp.longitude = g.x;
        smp.latitude = g.y;
        smp.value = sampler.value(image, smp.pixel, smp.line);
        s.samples.push_back(smp);
    }
    return s;
}

std::vector<double> positionTicks(double start, double end) {
    // The interval is the first in the list that gives at most five intervals over the span, or 90
    // when none does. Example: 128.3 to 141.7 spans 13.4; 2 gives 6.7 and 5 gives 2.68, so t is 5.
    const double span = std::fabs(end - start);
    constexpr double kIntervals[] = {1, 2, 5, 10, 15, 20, 30, 45, 60, 90};
    double t = 90;
    for (double c : kIntervals)
        if (span / c <= 5) {
            t = c;
            break;
        }
    std::vector<double> ticks;
    const double dir = end >= start ? 1 : -1;
    // Ends are widened by 1e-9 so that a tick exactly on an end is kept.
    const double lo = std::min(start, end) - 1e-9, hi = std::max(start, end) + 1e-9;
    // Counting starts at the truncated multiple and runs towards `end`, skipping values outside
    // the section without stopping. For the example, 125 is skipped, 130, 135 and 140 are kept,
    // and 145 ends the loop. The 0.05 moves a start just under a multiple onto it: 129.97 starts
    // at 130.
    for (double v = std::trunc((start + 0.05) / t) * t; (dir > 0 ? v <= hi : v >= lo); v += dir * t)
        if (v >= lo && v <= hi) ticks.push_back(v);
    return ticks;
}

std::string crossSectionExport(const CrossSection& section, const std::string& typeName, ValueClass c,
                               bool kelvin) {
    // Allows forty bytes per step plus 80 for the header.
    const std::size_t cap = static_cast<std::size_t>(std::llabs(section.d)) * 40 + 80;
    std::string text;
    std::size_t used = 0;
    appendWithin(text, used, "Lat\tLon\tVal (" + typeName + ")\r\n", cap);
    for (const SectionSample& s : section.samples) {
        // Invalid samples are left out, so the table may have fewer rows than there are samples.
        if (s.value == kNoValue) continue;
        // Longitudes are folded into -180..180 before labelling.
        appendWithin(text, used,
                     geo::geoLabel(s.latitude, 3, geo::GeoKind::Latitude) + "\t" +
                         geo::geoLabel(reduceLongitude(s.longitude), 3, geo::GeoKind::Longitude) + "\t" +
                         realText(shownValue(c, s.value, kelvin)) + "\r\n",
                     cap);
    }
    return text;
}

ResultDocument crossSectionDocument(const CrossSection& section, const imagedata::ImageFile& image,
                                    const imagedata::ImageData& images, const GraphRanges& ranges,
                                    const GraphOptions& o) {
    const CellMetrics& m = o.metrics;
    ResultDocument doc;
    doc.title = "断面表示";
    doc.columns = o.columns;
    doc.rows = o.rows;
    // Unlike the time series, this width is never widened.
    doc.widthPixels = o.columns * m.charWidth;
    doc.heightPixels = o.rows * m.lineHeight;
    const imagedata::ImageHeader h = image.header();
    const geo::ImageFrame frame = imagedata::frameOf(h);
    // Row 0 shows the image's end time.
    doc.cells.push_back({kMarginColumns, 0, timeText(h.end, o.zone) + " " + o.zone.label, kBlack});
    // Positions are turned back into pixel and line on this image before labelling.
    const auto label = [&](geo::LatLon at) {
        const PixelLine p = pixelOf(image, at);
        return geo::positionLabel(frame, static_cast<int>(p.pixel), static_cast<int>(p.line));
    };
    doc.cells.push_back({kMarginColumns, 1, "始点：", kLabelBlue});
    doc.cells.push_back({kMarginColumns + 6, 1, label(section.from), kBlack});
    doc.cells.push_back({kMarginColumns, 2, "終点：", kLabelBlue});
    doc.cells.push_back({kMarginColumns + 6, 2, label(section.to), kBlack});
    // Checked before the type is read, so the error sits below the header rows.
    if (section.result < 0 || section.samples.size() < 2) {
        showError(doc, 3, platform::kErrUnsuitable);
        return doc;
    }
    const int type = image.imageType();
    const ValueClass c = valueClass(images.types, type);
    // Only types 0..kRadarType take a slot name, converted from CP932 to UTF-8; any other type
    // gets an empty name.
    const std::string typeName =
        type >= 0 && type <= imagedata::kRadarType ? platform::cp932ToUtf8(images.types.slot(type).name) : "";
    doc.exportText = crossSectionExport(section, typeName, c, o.kelvin);
    std::vector<double> values;
    for (const SectionSample& s : section.samples)
        values.push_back(s.value);
    float lo = 0, hi = 0;
    ranges.of(images.types, type, lo, hi);
    const GraphRange range = graphRange(c, values, o.scale, lo, hi, o.kelvin);
    const GraphBox box = graphBox(doc, 3, m);
    if (range.result < 0 || drawValueAxis(doc, box, range, c, o.kelvin, m) < 0) {
        showError(doc, 3, platform::kErrUnsuitable);
        return doc;
    }
    // |d| steps share the width, so the last of the |d| + 1 samples lands on box.right.
    const double dx = box.width() / static_cast<double>(std::llabs(section.d));
    std::vector<double> xs, ys;
    for (std::size_t j = 0; j < section.samples.size(); ++j) {
        const SectionSample& s = section.samples[j];
        xs.push_back(box.left + static_cast<double>(j) * dx);
        ys.push_back(s.value == kNoValue ? kNaN : valueY(box, range, shownValue(c, s.value, o.kelvin)));
    }
    // Position ticks are drawn only on transformed images.
    if (frame.transformed) {
        const bool lonAxis = section.alongPixels;
        const double start = lonAxis ? section.from.longitude : section.from.latitude;
        // The end longitude is the start plus the folded difference, so a section across 180 stays
        // continuous: 170 to -170 becomes 170 to 190.
        const double end = lonAxis ? start + reduceLongitude(section.to.longitude - section.from.longitude)
                                   : section.to.latitude;
        double lastRight = -1e9;
        if (end != start) {
            for (double tick : positionTicks(start, end)) {
                // Ticks are placed linearly in degrees between the two end points.
                const double x = box.left + (tick - start) / (end - start) * box.width();
                doc.addLine({{{x, box.top}, {x, box.bottom}}, kGrey, Stroke::Dotted}, LineRole::PositionTick);
                // Ticks past 180 are folded back for their label, so 190 reads as -170.
                const std::string text =
                    geo::geoLabel(lonAxis ? reduceLongitude(tick) : tick, 0,
                                  lonAxis ? geo::GeoKind::Longitude : geo::GeoKind::Latitude);
                // Longitude labels start one character further left than latitude labels.
                const double lx = x - (lonAxis ? 4 : 3) * m.charWidth;
                if (lx <= lastRight) continue; // would overlap the previous label
                doc.labels.push_back({{lx, box.bottom + 2}, text, kBlack});
                // The right end counts the label's bytes times charWidth; the tick line is drawn
                // even when its label is skipped.
                lastRight = lx + static_cast<double>(text.size()) * m.charWidth;
            }
        }
    }
    drawCurve(doc, xs, ys);
    return doc;
}

} // namespace nephow::analysis
