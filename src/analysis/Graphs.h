// The two graph tools of the result window: the value at one point through the animation range (time
// series) and the values along the line between the two points on the image shown (cross-section), with
// their shared value axis, ranges and exports.
#pragma once

#include "analysis/PointSampler.h"
#include "analysis/ResultDocument.h"
#include "analysis/ValueText.h"
#include "display/Animation.h"
#include "geo/Navigation.h"
#include "imagedata/ImageData.h"

#include <array>
#include <string>
#include <vector>

namespace nephow::analysis {

// The fixed value range per image type ("目盛設定"): run-time state, in the type's own unit (degrees Celsius
// for absolute temperatures). A type not set follows its slot's graph range, which the settings may change.
struct GraphRanges {
    std::array<bool, imagedata::kSlotCount + 1> set{};
    std::array<float, imagedata::kSlotCount + 1> lower{}, upper{};
    // The range in force for `type`; the radar slot and unknown types have 0..0.
    void of(const imagedata::ImageTypes& types, int type, float& lo, float& hi) const;
    // Stores a range; -11 (nothing stored) when upper is below lower.
    int store(int type, float lo, float hi);
};

struct GraphRange {
    double base = 0; // the value at the bottom of the graph: the warm end of absolute temperatures
    double span = 0; // upper minus lower
    bool inverted = false;
    int result = 1; // -11: no valid value, or a span below 0.01
};
// The range of a graph over `values` (kNoValue ignored): the fixed one of `type` with `scale`, otherwise
// the data's minimum and maximum. Shown values: with `kelvin` absolute temperatures are in kelvin, their
// fixed range shifted by 273.15 and rounded to 0.01.
GraphRange graphRange(ValueClass c, const std::vector<double>& values, bool scale, float lower, float upper,
                      bool kelvin);

// The text of an axis label: the value text, but absolute temperatures in kelvin keep two decimals so that
// ends like 183.15 read as they are.
std::string axisLabelText(ValueClass c, double shown, bool kelvin);

struct GraphBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// Draws the value axis of `range` (values already shown values) into `doc`: the axis, dotted ticks with
// labels that keep a line apart, the red range ends, the unit at the top left. -11 for a span below 0.01.
int drawValueAxis(ResultDocument& doc, const GraphBox& box, const GraphRange& range, ValueClass c,
                  bool kelvin, const CellMetrics& m);

// The y of a shown value on the axis of `range`.
double valueY(const GraphBox& box, const GraphRange& range, double shown);

// Adds the curve through ys (NaN for a value not plotted) at xs: solid segments between consecutive
// values, a dotted one across a gap (from the last value before it to the next after it).
void drawCurve(ResultDocument& doc, const std::vector<double>& xs, const std::vector<double>& ys);

// How the times are shown: the local zone when "Jst" is on, else UTC.
struct TimeDisplay {
    int offsetMinutes = 0;
    std::string label = "UTC";
};
// "%2d%02d-%02d-%02d %02d:%02d" of a header time moved by the zone.
std::string timeText(const imagedata::HeaderTime& t, const TimeDisplay& zone);

// --- time series ---
struct SeriesFrame {
    int frame = 0; // number in the type's frame list
    int storeIndex = -1;
    imagedata::HeaderTime start;
    bool placeholder = false;
    double value = kNoValue; // physical value (kNoValue for a placeholder or a missing count)
};
struct TimeSeries {
    int result = 1;                   // -11: no type shown, fewer than two frames, or no image
    std::int64_t pixel = 0, line = 0; // taken on the last frame of the range
    int type = -1;
    std::vector<SeriesFrame> frames; // in the direction of the animation
    int shownIndex = -1;             // the frame shown, -1 when outside the range
};
// The value at `at` on every frame of the shown type's animation range. Placeholder frames keep their
// place without a value and are not read.
TimeSeries sampleTimeSeries(PointSampler& sampler, const imagedata::ImageStore& store,
                            const display::Animation& animation, geo::GeoE4XY at);

struct GraphOptions {
    bool kelvin = false;
    bool scale = true;
    bool shownFrameRed = true; // false while an animation runs without "Synch"
    TimeDisplay zone;
    CellMetrics metrics;
    int columns = 48, rows = 20; // the window's size in characters before widening
};
ResultDocument timeSeriesDocument(const TimeSeries& series, const imagedata::ImageData& images,
                                  const GraphRanges& ranges, const GraphOptions& o);
// The table: "Time\tVal (unit)" then one line per frame ("%f" of the shown value, 9999 for none), CR LF,
// cut to whole lines within (frames + 2) x 32 bytes counted as the clipboard's CP932 text.
std::string timeSeriesExport(const TimeSeries& series, ValueClass c, bool kelvin, const TimeDisplay& zone);

// --- cross-section ---
struct SectionSample {
    std::int64_t pixel = 0, line = 0;
    double latitude = 0, longitude = 0;
    double value = kNoValue;
};
struct CrossSection {
    int result = 1;          // -11: a placeholder image, the two points on one pixel, or no image
    bool alongPixels = true; // the samples step by pixel (west-east) or by line (north-south)
    std::int64_t d = 0;      // the pixel or line difference between the points
    geo::LatLon from, to;
    std::vector<SectionSample> samples; // from the first point to the second inclusive
};
// The samples along the line from `from` to `to` on `image` (pixel/line on an untransformed one).
CrossSection sampleCrossSection(PointSampler& sampler, const imagedata::ImageFile& image, geo::GeoE4XY from,
                                geo::GeoE4XY to);

// The position ticks of a section from `start` to `end` degrees along one axis (longitudes continuous): the
// interval is the first of 1, 2, 5, 10, 15, 20, 30, 45, 60, 90 degrees giving at most 5 intervals, ticks
// from trunc((start + 0.05) / t) x t towards the end, those within the section.
std::vector<double> positionTicks(double start, double end);

ResultDocument crossSectionDocument(const CrossSection& section, const imagedata::ImageFile& image,
                                    const imagedata::ImageData& images, const GraphRanges& ranges,
                                    const GraphOptions& o);
// "Lat\tLon\tVal (type name)" then one line per valid sample, CR LF, within |d| x 40 + 80 bytes.
std::string crossSectionExport(const CrossSection& section, const std::string& typeName, ValueClass c,
                               bool kelvin);

} // namespace nephow::analysis
