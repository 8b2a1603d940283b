// The time series over registered frames (one a placeholder), the cross-section along a parallel of a
// 0.05 degree image, their value and position axes and their exports.
#include "MeasureFixture.h"

#include "analysis/Graphs.h"
#include "imagedata/ImageFile.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace nephow::analysis {
namespace {

using testing::Bytes;
using testing::ImageSpec;

// frameCount reads this, so each test sets it before building a frame or working out an expected
// value.
int gFrame = 0; // which frame the pixel function is writing
// A field that changes with the frame: (x + 3 y + 7 frame) mod 250.
std::uint32_t frameCount(int x, int y) {
    // Each frame shifts every count by 7, wrapping at 250.
    return static_cast<std::uint32_t>((x + 3 * y + 7 * gFrame) % 250);
}
double celsiusOf(std::uint32_t k) {
    // Count k is 180 + 0.5k kelvin, returned in Celsius: count 0 gives -93.15.
    return 180.0 + 0.5 * static_cast<double>(k) - 273.15;
}

// Splits text into its CR LF lines, and fails the test if any text is left after the last CR LF.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << text.substr(at);
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Finds the leftmost label that starts left of x 56 and whose y plus 8 lies within slack of y;
// this picks the value-axis labels.
const GraphLabel* labelAt(const ResultDocument& doc, double y, double slack) {
    const GraphLabel* best = nullptr;
    for (const GraphLabel& l : doc.labels)
        if (l.at.x < 8 * 7 && std::fabs(l.at.y + 8 - y) <= slack && (!best || l.at.x < best->at.x)) best = &l;
    return best;
}

// Six infrared frames an hour apart from 21 UTC on the 12th; frame 3 (store index 2) made a placeholder.
struct SixFrames : testing::MeasureFixture {
    // Frame hours in order; the hours after 23 belong to the next day.
    static constexpr int kHours[6] = {21, 22, 23, 0, 1, 2};
    explicit SixFrames(int frames = 6) {
        std::vector<Bytes> files;
        for (int f = 0; f < frames; ++f) {
            // Set before the spec is built, so each frame's pixels differ by 7 x f.
            gFrame = f;
            ImageSpec s = testing::gridSpec();
            s.pixel = frameCount;
            const int day = kHours[f] >= 21 ? 12 : 13;
            // The seven fields give the frame's start and end times; the export tests expect them
            // to print as the frame's date and hour.
            const int start[7] = {20, 26, 12, day, kHours[f], 0, 0};
            const int end[7] = {20, 26, 12, day, kHours[f], 10, 0};
            for (int i = 0; i < 7; ++i) {
                s.start[i] = start[i];
                s.end[i] = end[i];
            }
            files.push_back(testing::buildImageFile(s));
        }
        add(files, true);
        // Shows the infrared type and checks that it returns 1.
        EXPECT_EQ(anim.showType(imagedata::kIR, false, ui), 1);
    }
};

TEST(TimeSeries, PlaceholderKeepsItsPlaceAsAGap) {
    SixFrames fx;
    // Marks the third frame as a placeholder after loading, and the next line tells the animation
    // the images changed.
    fx.images.store.at(2).setFlags(fx.images.store.at(2).flags() | imagedata::kFlagPlaceholder);
    fx.anim.imagesChanged(fx.ui);
    fx.anim.selectFrame(5);
    PointSampler sampler(fx.images);
    const double lat = 36.2, lon = 131.35;
    const TimeSeries ts =
        sampleTimeSeries(sampler, fx.images.store, fx.anim, {geo::toGeoE4(lon), geo::toGeoE4(lat)});
    ASSERT_EQ(ts.result, 1);
    ASSERT_EQ(ts.frames.size(), 6u);
    // The sampled pixel must be the grid cell nearest the point.
    const testing::Cell cell = testing::nearestCell(lat, lon);
    EXPECT_EQ(ts.pixel, cell.x);
    EXPECT_EQ(ts.line, cell.y);
    int valid = 0;
    for (int f = 0; f < 6; ++f) {
        const SeriesFrame& fr = ts.frames[static_cast<std::size_t>(f)];
        EXPECT_EQ(fr.placeholder, f == 2);
        // The expected value depends on gFrame, so it is set for each frame first.
        gFrame = f;
        if (f == 2) {
            EXPECT_EQ(fr.value, kNoValue);
        } else {
            EXPECT_NEAR(fr.value, celsiusOf(frameCount(static_cast<int>(cell.x), static_cast<int>(cell.y))),
                        1e-4);
            ++valid;
        }
    }
    EXPECT_EQ(valid, 5);
    EXPECT_EQ(ts.shownIndex, 4);

    GraphRanges ranges;
    GraphOptions o;
    o.scale = false;
    const ResultDocument doc = timeSeriesDocument(ts, fx.images, ranges, o);
    ASSERT_EQ(doc.result, 1);
    // Solid from frame 0 to 1, dotted from 1 to 3 across the placeholder, solid from 3 to 5.
    const auto gaps = doc.linesOf(LineRole::Gap);
    const auto curves = doc.linesOf(LineRole::Curve);
    ASSERT_EQ(gaps.size(), 1u);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(gaps[0]->stroke, Stroke::Dotted);
    EXPECT_EQ(curves[0]->points.size(), 2u);
    EXPECT_EQ(curves[1]->points.size(), 3u);
    const double left = curves[0]->points[0].x, right = curves[1]->points.back().x;
    // Six frames spread evenly over the width make five steps.
    const double step = (right - left) / 5;
    EXPECT_NEAR(gaps[0]->points[0].x, left + step, 1e-9);
    EXPECT_NEAR(gaps[0]->points[1].x, left + 3 * step, 1e-9);
    // The shown frame is marked red.
    const auto shown = doc.linesOf(LineRole::ShownFrame);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->colour, kAxisRed);
    EXPECT_NEAR(shown[0]->points[0].x, left + 4 * step, 1e-9);
    // Hour labels: "00" over the day "13" one line lower, in black.
    const GraphLabel* midnight = nullptr;
    for (const GraphLabel& l : doc.labels)
        if (l.text == "00") midnight = &l;
    ASSERT_NE(midnight, nullptr);
    bool day = false;
    for (const GraphLabel& l : doc.labels)
        day = day || (l.text == "13" && l.at.x == midnight->at.x &&
                      l.at.y == midnight->at.y + o.metrics.lineHeight && l.colour == kBlack);
    EXPECT_TRUE(day);

    // The export: a header with the unit, one CR LF line per frame, 9999 for the placeholder.
    const std::vector<std::string> lines = crlfLines(doc.exportText);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Time\tVal (℃)");
    for (int f = 0; f < 6; ++f) {
        gFrame = f;
        char want[96];
        const int h = SixFrames::kHours[f];
        // The placeholder frame is exported as 9999.0 printed with %f.
        std::snprintf(want, sizeof want, "2026-12-%02d %02d:00\t%f", h >= 21 ? 12 : 13, h,
                      f == 2 ? 9999.0
                             : celsiusOf(frameCount(static_cast<int>(cell.x), static_cast<int>(cell.y))));
        EXPECT_EQ(lines[static_cast<std::size_t>(f) + 1], want);
    }
}

TEST(TimeSeries, LocalTimeAndKelvinInTheExport) {
    SixFrames fx;
    PointSampler sampler(fx.images);
    const TimeSeries ts =
        sampleTimeSeries(sampler, fx.images.store, fx.anim, {geo::toGeoE4(130.0), geo::toGeoE4(35.0)});
    ASSERT_EQ(ts.result, 1);
    const std::vector<std::string> lines =
        crlfLines(timeSeriesExport(ts, ValueClass::AbsoluteTemperature, true, {540, "JST"}));
    ASSERT_EQ(lines.size(), 7u);
    // The kelvin unit is written with a leading space.
    EXPECT_EQ(lines[0], "Time\tVal ( K)");
    // 21 UTC on the 12th is 06 JST on the 13th.
    EXPECT_EQ(lines[1].substr(0, 16), "2026-12-13 06:00");
    gFrame = 0;
    const testing::Cell c = testing::nearestCell(35, 130);
    char v[32];
    std::snprintf(v, sizeof v, "%f",
                  celsiusOf(frameCount(static_cast<int>(c.x), static_cast<int>(c.y))) + 273.15);
    EXPECT_EQ(lines[1].substr(17), v);
}

TEST(TimeSeries, FollowsTheAnimationsDirectionAndMarks) {
    SixFrames fx;
    ASSERT_TRUE(fx.anim.setMark(imagedata::kIR, display::Mark::Start, 2));
    ASSERT_TRUE(fx.anim.setMark(imagedata::kIR, display::Mark::End, 5));
    // With start mark 2, end mark 5 and backward play, only frames 5 down to 2 are sampled, in
    // that order.
    fx.anim.setDirection(display::Direction::Backward);
    fx.anim.selectFrame(3);
    PointSampler sampler(fx.images);
    const TimeSeries ts =
        sampleTimeSeries(sampler, fx.images.store, fx.anim, {geo::toGeoE4(130.0), geo::toGeoE4(35.0)});
    ASSERT_EQ(ts.result, 1);
    std::vector<int> frames;
    for (const SeriesFrame& f : ts.frames)
        frames.push_back(f.frame);
    EXPECT_EQ(frames, (std::vector<int>{5, 4, 3, 2}));
    // Frame 3 is at index 2 in the list 5, 4, 3, 2.
    EXPECT_EQ(ts.shownIndex, 2);
    // While an animation runs without "Synch" the shown frame's line is grey.
    GraphRanges ranges;
    GraphOptions o;
    o.shownFrameRed = false;
    const ResultDocument doc = timeSeriesDocument(ts, fx.images, ranges, o);
    const auto shown = doc.linesOf(LineRole::ShownFrame);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->colour, kGrey);
}

TEST(TimeSeries, OneFrameRangeIsRefused) {
    // With a single frame there is no series to draw.
    SixFrames fx(1);
    PointSampler sampler(fx.images);
    const TimeSeries ts =
        sampleTimeSeries(sampler, fx.images.store, fx.anim, {geo::toGeoE4(130.0), geo::toGeoE4(35.0)});
    EXPECT_EQ(ts.result, platform::kErrUnsuitable);
    GraphRanges ranges;
    const ResultDocument doc = timeSeriesDocument(ts, fx.images, ranges, {});
    // The document passes on the series' refusal and draws no lines.
    EXPECT_EQ(doc.result, platform::kErrUnsuitable);
    EXPECT_TRUE(doc.lines.empty());
}

TEST(CrossSection, AlongAParallelOfAFiveHundredthsImage) {
    testing::MeasureFixture fx;
    ImageSpec s = testing::gridSpec();
    gFrame = 0;
    s.pixel = frameCount;
    // gFrame is 0, so the image holds the frame-0 field.
    fx.add({testing::buildImageFile(s)}, true);
    const imagedata::ImageFile& image = fx.images.store.at(0);
    PointSampler sampler(fx.images);
    const CrossSection cs = sampleCrossSection(sampler, image, {geo::toGeoE4(130.0), geo::toGeoE4(35.0)},
                                               {geo::toGeoE4(140.0), geo::toGeoE4(35.0)});
    ASSERT_EQ(cs.result, 1);
    EXPECT_TRUE(cs.alongPixels);
    // 10 degrees of longitude in 0.05 degree cells is 200 steps, so 201 samples along the pixels.
    ASSERT_EQ(cs.samples.size(), 201u);
    for (std::size_t j = 0; j < cs.samples.size(); ++j) {
        const SectionSample& smp = cs.samples[j];
        const testing::Cell c = testing::nearestCell(35, 130 + 0.05 * static_cast<double>(j));
        EXPECT_EQ(smp.pixel, c.x);
        EXPECT_EQ(smp.line, c.y);
        EXPECT_NEAR(smp.value, celsiusOf(frameCount(static_cast<int>(c.x), static_cast<int>(c.y))), 1e-4);
        EXPECT_NEAR(smp.longitude, 130 + 0.05 * static_cast<double>(j), 1e-4);
    }
    GraphRanges ranges;
    GraphOptions o;
    const ResultDocument doc = crossSectionDocument(cs, image, fx.images, ranges, o);
    ASSERT_EQ(doc.result, 1);
    const auto ticks = doc.linesOf(LineRole::PositionTick);
    // Span 10: steps of 1 would give 10 > 5 intervals, but steps of 2 give 5, so there are six
    // ticks.
    ASSERT_EQ(ticks.size(), 6u);
    std::vector<std::string> tickLabels;
    for (const GraphLabel& l : doc.labels)
        if (l.text.ends_with("E")) tickLabels.push_back(l.text);
    EXPECT_EQ(tickLabels, (std::vector<std::string>{"130E", "132E", "134E", "136E", "138E", "140E"}));
    // Evenly spread from the left end to the right end of the graph.
    const double x0 = ticks.front()->points[0].x, x1 = ticks.back()->points[0].x;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i]->points[0].x, x0 + (x1 - x0) * static_cast<double>(i) / 5, 1e-6);
    const std::vector<std::string> lines = crlfLines(doc.exportText);
    ASSERT_EQ(lines.size(), 202u);
    EXPECT_EQ(lines[0], "Lat\tLon\tVal (IR)");
    char want[96];
    const testing::Cell c = testing::nearestCell(35, 131);
    std::snprintf(want, sizeof want, "35.000N\t131.000E\t%f",
                  celsiusOf(frameCount(static_cast<int>(c.x), static_cast<int>(c.y))));
    EXPECT_EQ(lines[21], want);
}

TEST(CrossSection, AxisChosenInImageSteps) {
    testing::MeasureFixture fx;
    ImageSpec s = testing::gridSpec();
    s.pixel = frameCount;
    fx.add({testing::buildImageFile(s)});
    const imagedata::ImageFile& image = fx.images.store.at(0);
    PointSampler sampler(fx.images);
    struct Case {
        const char* what;
        double lat0, lon0, lat1, lon1;
        int result;
        bool alongPixels;
        std::size_t samples;
    };
    const Case cases[] = {
        {"one cell", 35, 130, 35.01, 130.01, platform::kErrUnsuitable, true, 0},
        {"north-south leaning west", 38, 131, 32, 130.9, 1, false, 121},
        {"eastward diagonal", 31, 126, 33, 136, 1, true, 201},
        {"westward", 35, 140, 35.5, 131, 1, true, 181},
        {"a whole line apart, same column", 35, 130, 35.05, 130, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CrossSection cs =
            sampleCrossSection(sampler, image, {geo::toGeoE4(c.lon0), geo::toGeoE4(c.lat0)},
                               {geo::toGeoE4(c.lon1), geo::toGeoE4(c.lat1)});
        EXPECT_EQ(cs.result, c.result);
        if (c.result < 0) continue;
        EXPECT_EQ(cs.alongPixels, c.alongPixels);
        ASSERT_EQ(cs.samples.size(), c.samples);
        // Every sample on the straight line between the end cells, within a cell.
        const testing::Cell a = testing::nearestCell(c.lat0, c.lon0),
                            b = testing::nearestCell(c.lat1, c.lon1);
        EXPECT_EQ(cs.samples.front().pixel, a.x);
        EXPECT_EQ(cs.samples.back().pixel, b.x);
        EXPECT_EQ(cs.samples.back().line, b.y);
        for (const SectionSample& smp : cs.samples) {
            // t is the sample's fraction of the way along the stepping axis; the other axis must
            // be within one cell of the straight line at that fraction.
            const double t = c.alongPixels ? double(smp.pixel - a.x) / double(b.x - a.x)
                                           : double(smp.line - a.y) / double(b.y - a.y);
            const double onLine = c.alongPixels ? a.y + t * double(b.y - a.y) : a.x + t * double(b.x - a.x);
            EXPECT_LT(std::fabs(double(c.alongPixels ? smp.line : smp.pixel) - onLine), 1.0);
        }
    }
    // A placeholder is no image to cut.
    fx.images.store.at(0).setFlags(image.flags() | imagedata::kFlagPlaceholder);
    EXPECT_EQ(sampleCrossSection(sampler, image, {1300000, 350000}, {1400000, 350000}).result,
              platform::kErrUnsuitable);
}

TEST(CrossSection, PositionTicksFollowTheIntervalRule) {
    struct Case {
        double start, end;
        std::vector<double> ticks;
    };
    // Written from the rule: the first interval of 1, 2, 5, 10, 15, 20, 30, 45, 60, 90 with span / t <= 5,
    // from trunc((start + 0.05) / t) x t towards the end, inside the section.
    const std::vector<Case> cases = {
        {130, 140, {130, 132, 134, 136, 138, 140}},
        {140, 130, {140, 138, 136, 134, 132, 130}},
        {35.3, 37.1, {36, 37}},
        {175, 185, {176, 178, 180, 182, 184}},
        {-10, 40, {0, 10, 20, 30, 40}},
        {-80, 80, {-45, 0, 45}}, // 160 / 30 > 5, so 45; trunc(-79.95 / 45) = -1
        {10.2, 10.8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(positionTicks(c.start, c.end), c.ticks) << c.start << " " << c.end;
}

TEST(ValueAxis, FixedRangeInKelvinIsInvertedFromTheWarmEnd) {
    imagedata::ImageTypes types;
    GraphRanges ranges;
    float lo = 0, hi = 0;
    // The stored IR range is -90..30 Celsius.
    ranges.of(types, imagedata::kIR, lo, hi);
    ASSERT_EQ(lo, -90.0f);
    ASSERT_EQ(hi, 30.0f);
    // In kelvin the axis runs from the warm end, so it is inverted.
    const GraphRange r = graphRange(ValueClass::AbsoluteTemperature, {}, true, lo, hi, true);
    ASSERT_EQ(r.result, 1);
    EXPECT_TRUE(r.inverted);
    ResultDocument doc;
    doc.widthPixels = 400;
    doc.heightPixels = 400;
    const GraphBox box{56, 80, 368, 288};
    const CellMetrics m;
    ASSERT_EQ(drawValueAxis(doc, box, r, ValueClass::AbsoluteTemperature, true, m), 1);
    const GraphLabel* top = labelAt(doc, box.top, 0.5);
    const GraphLabel* bottom = labelAt(doc, box.bottom, 0.5);
    ASSERT_TRUE(top && bottom);
    // The ends in kelvin: -90 + 273.15 at the top and 30 + 273.15 at the bottom.
    EXPECT_EQ(top->text, "183.15");
    EXPECT_EQ(bottom->text, "303.15");
    // Cold up, warm down; tick labels a line apart at least.
    EXPECT_LT(valueY(box, r, 200), valueY(box, r, 280));
    for (const GraphLine* t : doc.linesOf(LineRole::ValueTick)) {
        EXPECT_GE(t->points[0].y, box.top - 0.5);
        EXPECT_LE(t->points[0].y, box.bottom + 0.5);
    }
    // Without kelvin the ends are the Celsius ones, in the value text's digits.
    ResultDocument celsius;
    const GraphRange rc = graphRange(ValueClass::AbsoluteTemperature, {}, true, lo, hi, false);
    ASSERT_EQ(drawValueAxis(celsius, box, rc, ValueClass::AbsoluteTemperature, false, m), 1);
    // Celsius labels are six characters wide with one decimal.
    EXPECT_EQ(labelAt(celsius, box.top, 0.5)->text, " -90.0");
    EXPECT_EQ(labelAt(celsius, box.bottom, 0.5)->text, "  30.0");
}

TEST(ValueAxis, RangesFromTheDataOrTheTable) {
    struct Case {
        const char* what;
        ValueClass c;
        std::vector<double> values;
        bool scale, kelvin;
        float lo, hi;
        int result;
        double base, span;
    };
    const Case cases[] = {
        {"data, normal", ValueClass::Other, {0.2, kNoValue, 0.7, 0.4}, false, false, 0, 1, 1, 0.2, 0.5},
        {"data, inverted kelvin",
         ValueClass::AbsoluteTemperature,
         {-50, -20, kNoValue},
         false,
         true,
         0,
         0,
         1,
         253.15,
         30},
        {"no valid value",
         ValueClass::Other,
         {kNoValue, kNoValue},
         false,
         false,
         0,
         1,
         platform::kErrUnsuitable,
         0,
         0},
        {"flat data", ValueClass::Other, {0.5, 0.5}, false, false, 0, 1, platform::kErrUnsuitable, 0, 0},
        {"table of a difference type",
         ValueClass::TemperatureDifference,
         {},
         true,
         true,
         -10,
         10,
         1,
         -10,
         20},
        {"empty table", ValueClass::Radar, {3, 40}, true, false, 0, 0, platform::kErrUnsuitable, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphRange r = graphRange(c.c, c.values, c.scale, c.lo, c.hi, c.kelvin);
        EXPECT_EQ(r.result, c.result);
        if (c.result < 0) continue;
        EXPECT_NEAR(r.base, c.base, 1e-9);
        EXPECT_NEAR(r.span, c.span, 1e-9);
    }
    GraphRanges ranges;
    imagedata::ImageTypes types;
    // A lower end above the upper one is refused.
    EXPECT_EQ(ranges.store(imagedata::kIR, 10, -10), platform::kErrUnsuitable);
    EXPECT_EQ(ranges.store(imagedata::kIR, -70, 20), 1);
    float lo = 0, hi = 0;
    ranges.of(types, imagedata::kIR, lo, hi);
    EXPECT_EQ(lo, -70.0f);
    EXPECT_EQ(hi, 20.0f);
    ranges.of(types, imagedata::kVS, lo, hi);
    // VS has no stored range and reads as 0..1.
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

} // namespace
} // namespace nephow::analysis
