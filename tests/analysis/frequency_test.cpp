/*
 * Tests the frequency analysis helpers: area masks from polygons and ellipses, member pixels seen
 * through a display mapping, count statistics and histograms, level and value-class tables, linear
 * regression, wind speed classes and the tab-separated exports. Most tests build a small raster
 * with Counts, list its pixels with everyPixel and turn counts into values with kTenth, then check
 * the results against hand-worked numbers. The helpers return 1 on success and -11 when they
 * refuse their input, and each test checks both outcomes.
 */
#include "analysis/Frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace nephow::analysis;

// A small image of raw counts; 0xFFFF is missing.
struct Counts {
    // The counts are stored row by row, so count (p, l) sits at index l * width + p.
    int width, height;
    std::vector<std::uint32_t> c;
    // The returned function captures this, so the Counts must outlive every call made through it.
    PixelCount accessor() const {
        return [this](int p, int l) -> std::optional<std::uint32_t> {
            // There is no bounds check, so every position handed in must lie inside width x
            // height.
            const std::uint32_t v = c[static_cast<std::size_t>(l) * width + p];
            if (v == 0xFFFF) return std::nullopt;
            return v;
        };
    }
};

// Lists pixels in scan order, line by line and left to right within a line: everyPixel(2, 2) gives
// (0,0), (1,0), (0,1), (1,1).
std::vector<PixelPos> everyPixel(int w, int h) {
    std::vector<PixelPos> out;
    for (int l = 0; l < h; ++l)
        for (int p = 0; p < w; ++p)
            out.push_back({p, l});
    return out;
}

// Each count becomes a tenth of itself: count 7 gives 0.7 and count 300 gives 30.
const CountValue kTenth = [](std::uint32_t c) { return 0.1 * c; };

TEST(FrequencyMask, PolygonsAndEllipses) {
    // Each case gives the polygon, the expected return code and, for accepted masks, the number of
    // set pixels.
    struct Case {
        std::vector<MaskPoint> vertices;
        int result;
        std::size_t set;
    } const cases[] = {
        {{{2.5, 3.5}, {12.5, 3.5}, {12.5, 8.5}, {2.5, 8.5}}, 1, 10 * 5}, // pixels 3..12 x 4..8
        {{{2.5, 3.5}, {2.5, 8.5}, {12.5, 8.5}, {12.5, 3.5}}, 1, 10 * 5}, // the other way round
        {{{-10, -10}, {100, -10}, {100, 100}, {-10, 100}}, 1, 40 * 30},  // beyond the raster
        // Below the diagonal x + y = 11; the pixels on it are on the right border, left out: 9+8+...+1.
        {{{0.5, 0.5}, {10.5, 0.5}, {0.5, 10.5}}, 1, 45},
        {{{1, 1}, {5, 5}}, -11, 0},
        {{}, -11, 0},
    };
    // Each case starts from a fresh mask, so no bits carry over from an earlier polygon.
    for (const Case& c : cases) {
        AreaMask m;
        ASSERT_EQ(polygonMask(40, 30, c.vertices, m), c.result);
        // A refused mask has nothing to count, so only the return code is checked.
        if (c.result < 0) continue;
        std::size_t set = 0;
        // Adding the bytes counts members only because each member byte is 1 and each other byte
        // is 0.
        for (std::uint8_t b : m.bits)
            set += b;
        EXPECT_EQ(set, c.set);
    }
    AreaMask e;
    // Equal radii of 3 at centre (20, 15) give a circle, which the loop below checks against dx² +
    // dy² <= 9.
    ASSERT_EQ(ellipseMask(40, 30, 20, 15, 3, 3, e), 1);
    std::size_t set = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = (x - 20) * (x - 20) + (y - 15) * (y - 15) <= 9;
            EXPECT_EQ(e.at(x, y), in) << x << "," << y;
            set += e.at(x, y);
        }
    // Rows dy = 0, ±1, ±2 and ±3 hold 7, 5+5, 5+5 and 1+1 pixels, which makes 29.
    EXPECT_EQ(set, 29u);
    // A zero radius is refused.
    EXPECT_EQ(ellipseMask(40, 30, 20, 15, 0, 3, e), -11);
    // A position outside the raster reads as not set.
    EXPECT_FALSE(e.at(-1, 0));
}

TEST(FrequencyMask, MembersInScanOrderClippedToTheImage) {
    AreaMask m;
    ASSERT_EQ(polygonMask(20, 20, std::vector<MaskPoint>{{-5, -5}, {3.5, -5}, {3.5, 2.5}, {-5, 2.5}}, m), 1);
    // Display = image x 2 (a zoomed view): pixel (1, 1) lies on display (2, 2).
    const auto members = memberPixels(m, {-3, -3, 9, 9}, 10, 10, [](int p, int l) {
        // The display mapping doubles each coordinate, so pixel (1, 1) lands on display point (2,
        // 2).
        return MaskPoint{2.0 * p, 2.0 * l};
    });
    // Only four of the mask's pixels come back, and the expected list is in scan order.
    EXPECT_EQ(members, (std::vector<PixelPos>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(FrequencyStatistics, UniformAreaHasNoDeviationAndEmptyAreaIsRefused) {
    // 0.1 x 3 has no exact binary form: sumsq/n - mean^2 would not come out as 0.
    for (std::uint32_t count : {3u, 7u, 1000u, 0u}) {
        // 7 x 9 = 63 identical counts.
        Counts img{7, 9, std::vector<std::uint32_t>(63, count)};
        FrequencyStatistics s;
        // No marks table is passed, so nothing can be counted as marked.
        ASSERT_EQ(frequencyStatistics(everyPixel(7, 9), img.accessor(), kTenth, 1023, 1024, {}, s), 1);
        EXPECT_EQ(s.n, 63u);
        // The check is an exact 0, so a result that is only close to zero fails.
        EXPECT_EQ(s.stdev, 0.0) << count;
        EXPECT_FALSE(std::isnan(s.stdev));
        EXPECT_DOUBLE_EQ(s.mean, 0.1 * count);
    }
    Counts missing{4, 4, std::vector<std::uint32_t>(16, 0xFFFF)};
    FrequencyStatistics s;
    // When every pixel is missing no member is left, and the call is refused.
    EXPECT_EQ(frequencyStatistics(everyPixel(4, 4), missing.accessor(), kTenth, 255, 256, {}, s), -11);
    // An empty pixel list is refused in the same way.
    EXPECT_EQ(frequencyStatistics({}, missing.accessor(), kTenth, 255, 256, {}, s), -11);
}

TEST(FrequencyStatistics, ExtremesFirstInScanOrderAndBoundedLookups) {
    Counts img{5, 4, {}};
    // Of these 20 pixels, one is missing (0xFFFF at (4, 0)) and one is beyond the levels (300), so
    // 18 are counted.
    img.c = {5, 9, 2,   9, 0xFFFF, //
             2, 7, 7,   3, 4,      //
             9, 2, 300, 1, 8,      // 300: beyond a header that says level2 = 255 and 256 entries
             6, 1, 5,   5, 5};
    // Counts 2 and 5 are marked; any count from 6 up falls past the table and reads as unmarked.
    std::vector<std::uint8_t> marks(6, 0); // a marks table shorter than the levels
    marks[5] = 1;
    marks[2] = 1;
    FrequencyStatistics s;
    ASSERT_EQ(frequencyStatistics(everyPixel(5, 4), img.accessor(), kTenth, 255, 256, marks, s), 1);
    EXPECT_EQ(s.histogram.size(), 258u); // calibration count + 2
    EXPECT_EQ(s.n, 18u);
    // Count 9 occurs at (1,0), (3,0) and (0,2); the first one in scan order is kept.
    EXPECT_EQ(s.maxCount, 9u);
    EXPECT_EQ(s.maxAt, (PixelPos{1, 0}));
    EXPECT_EQ(s.minCount, 1u);
    // Count 1 occurs at (3,2) and at (1,3); again the first in scan order wins.
    EXPECT_EQ(s.minAt, (PixelPos{3, 2}));
    EXPECT_DOUBLE_EQ(s.maxValue, 0.9);
    EXPECT_DOUBLE_EQ(s.minValue, 0.1);
    EXPECT_EQ(s.marked, 7u); // three 2s and four 5s
    // The histogram is sized by level2 when that is the larger.
    ASSERT_EQ(frequencyStatistics(everyPixel(5, 4), img.accessor(), kTenth, 400, 256, {}, s), 1);
    EXPECT_EQ(s.histogram.size(), 401u);
    EXPECT_EQ(s.n, 19u);
    EXPECT_EQ(s.histogram[300], 1u);
}

TEST(FrequencyStatistics, HistogramGraphBarsAndNineMembers) {
    // Counts 0..3 of a table of 3 entries (L = 3): bins 5, 0, 20, 1.
    Counts img{26, 1, {}};
    // One line of 26 pixels: five 0s, twenty 2s and one 3.
    for (int k = 0; k < 5; ++k)
        img.c.push_back(0);
    for (int k = 0; k < 20; ++k)
        img.c.push_back(2);
    img.c.push_back(3);
    std::vector<std::uint8_t> marks = {0, 0, 1};
    FrequencyStatistics s;
    ASSERT_EQ(frequencyStatistics(everyPixel(26, 1), img.accessor(), kTenth, 3, 3, marks, s), 1);
    HistogramGraph g;
    // The bars start at x 10 and divide the width of 400 among 4 levels, so each is 100 wide. The
    // tallest bin (20) reaches the top at 100, an empty bin stays at the bottom at 300, and the
    // bin of 5 tops at 300 - 5 x 200 / 20 = 250.
    ASSERT_TRUE(histogramGraph(s, 3, 10, 100, 400, 200, marks, g));
    ASSERT_EQ(g.bars.size(), 4u);
    // Each bar is checked for its left x, its top y and whether its level is marked.
    struct Want {
        int x, top;
        bool marked;
    } const want[] = {
        {10, 300 - 5 * 200 / 20, false}, {110, 300, false}, {210, 100, true}, {310, 300 - 200 / 20, false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.bars[i].x, want[i].x) << i;
        EXPECT_EQ(g.bars[i].top, want[i].top) << i;
        EXPECT_EQ(g.bars[i].marked, want[i].marked) << i;
    }
    // The mode is the fullest bin. Its percentage 20 / 26 = 76.9 is cut down to 76, not rounded.
    EXPECT_EQ(g.modeLevel, 2);
    EXPECT_EQ(g.modePercent, 76); // 20 of 26
    // A small spread is stretched over at least 10 counts.
    Counts flat{12, 1, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}};
    ASSERT_EQ(frequencyStatistics(everyPixel(12, 1), flat.accessor(), kTenth, 3, 3, {}, s), 1);
    ASSERT_TRUE(histogramGraph(s, 3, 0, 0, 40, 100, {}, g));
    // Every bar in this graph tops at 100.
    for (const HistogramBar& b : g.bars)
        EXPECT_EQ(b.top, 100);
    // Nine members: statistics, but no graph.
    const std::vector<PixelPos> twelve = everyPixel(12, 1);
    // Nine members are enough for statistics but too few for a graph.
    ASSERT_EQ(frequencyStatistics(std::span(twelve).first(9), flat.accessor(), kTenth, 3, 3, {}, s), 1);
    EXPECT_EQ(s.n, 9u);
    // The refused graph also leaves its bar list empty.
    EXPECT_FALSE(histogramGraph(s, 3, 0, 0, 40, 100, {}, g));
    EXPECT_TRUE(g.bars.empty());
}

TEST(FrequencyTables, LevelTableHasEveryLevel) {
    // Count 7 appears four times (25 % of 16), count 0 three times (18.75 %) and count 255 twice.
    Counts img{4, 4, {0, 1, 2, 3, 0, 0, 255, 255, 7, 7, 7, 7, 8, 9, 10, 11}};
    FrequencyStatistics s;
    ASSERT_EQ(frequencyStatistics(everyPixel(4, 4), img.accessor(), kTenth, 255, 256, {}, s), 1);
    std::vector<LevelRow> rows;
    // The table has one row for each level from 0 to 255, including levels no pixel has.
    ASSERT_EQ(levelTable(s, 0, 255, false, kTenth, {}, rows), 1);
    ASSERT_EQ(rows.size(), 256u);
    EXPECT_EQ(rows[7].count, 4u);
    EXPECT_DOUBLE_EQ(rows[7].percent, 25.0);
    EXPECT_EQ(rows[100].count, 0u);
    EXPECT_EQ(rows[255].count, 2u);
    // With the flag set, each row also gets a file level of 255 - level, so level 7 reads 248.
    ASSERT_EQ(levelTable(s, 0, 255, true, kTenth, {}, rows), 1);
    EXPECT_EQ(rows[7].fileLevel, 248);
    EXPECT_EQ(rows[7].level, 7);
    const std::string text = levelTableExport(rows, "K");
    // Takes the text up to and including the second CR LF, which is the header and the row for
    // level 0.
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2) + 2),
              "Level\tValue (K)\tCount\tRatio\r\n0\t0.000000\t3\t18.750000\r\n");
    // Nine members are too few for a table.
    FrequencyStatistics few;
    // Nine copies of one position count as nine members, since duplicates are not merged.
    ASSERT_EQ(frequencyStatistics(std::vector<PixelPos>(9, PixelPos{0, 0}), img.accessor(), kTenth, 255, 256,
                                  {}, few),
              1);
    // The statistics are accepted, but the table refuses fewer than ten members.
    EXPECT_EQ(levelTable(few, 0, 255, false, kTenth, {}, rows), -11);
}

TEST(FrequencyTables, ValueClasses) {
    // Values by count: -5, 0, 4, 10, 10.5, 29.9, 30, 35 (ten members with two extra at 4).
    const std::map<std::uint32_t, double> values = {{0, -5},   {1, 0},    {2, 4},  {3, 10},
                                                    {4, 10.5}, {5, 29.9}, {6, 30}, {7, 35}};
    // Any count not in the map gives 1000, which lies outside every class used here.
    const CountValue v = [&](std::uint32_t c) { return values.count(c) ? values.at(c) : 1000.0; };
    Counts img{10, 1, {0, 1, 2, 2, 2, 3, 4, 5, 6, 7}};
    FrequencyStatistics s;
    ASSERT_EQ(frequencyStatistics(everyPixel(10, 1), img.accessor(), v, 7, 8, {}, s), 1);
    std::vector<ClassRow> rows;
    // Classes of width 10 from 0 to 30 give rows with bounds 0, 10, 20 and 30. A row counts values
    // above the previous bound up to its own, and the first row also takes every value below the
    // lower end.
    ASSERT_EQ(classTable(s, 0, 7, v, 10, 0, 30, rows), 1);
    ASSERT_EQ(rows.size(), 4u);
    const double bounds[] = {0, 10, 20, 30};
    const std::uint64_t counts[] = {2, 4, 1, 2}; // -5 and 0; 4 4 4 10; 10.5; 29.9 and 30. 35 in none
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(rows[k].bound, bounds[k]);
        EXPECT_EQ(rows[k].count, counts[k]) << k;
        // With ten members, each member adds 10 percent.
        EXPECT_DOUBLE_EQ(rows[k].percent, counts[k] * 10.0);
    }
    // 0.1 steps keep their last bound.
    ASSERT_EQ(classTable(s, 0, 7, v, 0.1, 0, 0.3, rows), 1);
    EXPECT_EQ(rows.size(), 4u);
    // The first row holds -5 and 0, which is 2 of 10 members, or 20 %.
    EXPECT_EQ(classTableExport(std::span(rows).first(1), "℃"),
              "Value (℃)\tCount\tRatio\r\n0.000000\t2\t20.000000\r\n");
    // Refused settings: a lower end above the upper one, a step too fine for its span, a zero step
    // and a span that is too wide.
    for (auto [interval, lower, upper] :
         {std::tuple{10.0, 30.0, 0.0}, {0.0001, 0.0, 1.0}, {0.0, 0.0, 1.0}, {0.001, -1e300, 1e300}})
        EXPECT_EQ(classTable(s, 0, 7, v, interval, lower, upper, rows), -11);
    // The length is count / maximum x full length rounded to the nearest whole: 3/10 gives 30, 1/3
    // of 100 gives 33 and 2/3 gives 67.
    EXPECT_EQ(classBarLength(3, 10, 100), 30);
    EXPECT_EQ(classBarLength(1, 3, 100), 33);
    EXPECT_EQ(classBarLength(2, 3, 100), 67);
}

TEST(FrequencyRegression, ExactLineDegenerateCasesAndTexts) {
    std::vector<RegressionPair> pairs;
    for (int k = 0; k < 40; ++k) {
        // 40 x values from -20 to 28.75 in steps of 1.25, all lying exactly on y = 0.5x + 3.
        const double x = -20 + 1.25 * k;
        pairs.push_back({x, 0.5 * x + 3});
    }
    pairs.push_back({9999, 4}); // a missing value on either side drops the pair
    pairs.push_back({4, 9999});
    Regression r;
    ASSERT_EQ(regression(pairs, true, r), 1);
    EXPECT_EQ(r.n, 40u);
    // A positive intercept is written with an explicit plus sign.
    EXPECT_EQ(regressionText(r, "WV", "IR"), "WV = 0.500000 x IR +3.000000");
    ASSERT_TRUE(r.r.has_value());
    char buf[32];
    // The correlation is compared as text with six decimals, so a value just under 1 still counts
    // as 1.000000.
    std::snprintf(buf, sizeof buf, "%f", *r.r);
    EXPECT_STREQ(buf, "1.000000");
    ASSERT_TRUE(r.fixedPoint.has_value());
    // The fixed point is where y = x: x = 0.5x + 3 gives 6.
    EXPECT_NEAR(*r.fixedPoint, 6.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.minX, -20);
    EXPECT_DOUBLE_EQ(r.maxX, 28.75);
    ASSERT_EQ(regression(pairs, false, r), 1);
    // Passing false skips the fixed point.
    EXPECT_FALSE(r.fixedPoint.has_value());

    // A negative intercept keeps its own sign; a level y has no correlation.
    std::vector<RegressionPair> flat = {{1, 2}, {2, 2}, {3, 2}};
    ASSERT_EQ(regression(flat, true, r), 1);
    // y does not vary, so the correlation would divide by zero; it is left empty while the slope
    // comes out 0.
    EXPECT_FALSE(r.r.has_value());
    EXPECT_EQ(r.slope, 0);
    std::vector<RegressionPair> down = {{0, -1}, {1, -3}, {2, -5}};
    ASSERT_EQ(regression(down, true, r), 1);
    // The pairs fit y = -2x - 1, and the negative intercept is written with its own minus sign.
    EXPECT_EQ(regressionText(r, "B", "A"), "B = -2.000000 x A -1.000000");

    // One pair, or a uniform x, leaves nothing to fit; y = x has no fixed point.
    EXPECT_EQ(regression(std::vector<RegressionPair>{{1, 2}}, true, r), -11);
    EXPECT_EQ(regression(std::vector<RegressionPair>{{1, 2}, {1, 3}, {1, 4}}, true, r), -11);
    // The pair with 9999 is dropped, which leaves a single pair.
    EXPECT_EQ(regression(std::vector<RegressionPair>{{1, 2}, {9999, 3}}, true, r), -11);
    // With slope 1 the line never crosses y = x, so there is no fixed point.
    ASSERT_EQ(regression(std::vector<RegressionPair>{{1, 1}, {2, 2}, {5, 5}}, true, r), 1);
    EXPECT_FALSE(r.fixedPoint.has_value());
}

TEST(FrequencyWindSpeed, ClassesRoundedSpeedsAndStatistics) {
    // Builds a sample from knots by multiplying by 0.514; the results below come back in knots.
    const auto knots = [](double kt, double lat) { return WindSample{kt * 0.514, 0, lat, 130}; };
    std::vector<WindSample> samples = {knots(7.4, 30), knots(100.6, 31), knots(3, 32),
                                       knots(0.4, 33), knots(12.5, 34),  {-99999, 3, 35, 130}};
    SpeedFrequency f;
    // Classes 5 wide from 0 to 100 give 21 rows, with bounds 0, 5, ..., 100.
    ASSERT_EQ(speedFrequency(samples, 5, 0, 100, f), 1);
    EXPECT_EQ(f.n, 5u);
    EXPECT_NEAR(f.maxSpeed, 100.6, 1e-9);
    EXPECT_EQ(f.maxAt.latitude, 31);
    EXPECT_NEAR(f.minSpeed, 0.4, 1e-9);
    EXPECT_NEAR(f.mean, (7.4 + 100.6 + 3 + 0.4 + 12.5) / 5, 1e-9);
    const double m = f.mean;
    // Population variance: the squared deviations are divided by n (5), not by n - 1.
    const double var = ((7.4 - m) * (7.4 - m) + (100.6 - m) * (100.6 - m) + (3 - m) * (3 - m) +
                        (0.4 - m) * (0.4 - m) + (12.5 - m) * (12.5 - m)) /
                       5;
    EXPECT_NEAR(f.stdev, std::sqrt(var), 1e-9);
    // Speeds are rounded before they are put into classes, while the statistics above use the
    // unrounded speeds.
    ASSERT_EQ(f.rows.size(), 21u);
    std::map<int, std::uint64_t> counted;
    std::uint64_t total = 0;
    for (const SpeedClassRow& r : f.rows) {
        if (r.count) counted[r.bound] = r.count;
        total += r.count;
    }
    // 0.4 -> 0 (row 0), 3 (row 5), 7.4 -> 7 (row 10), 12.5 -> 13 (row 15); 100.6 -> 101 in none.
    EXPECT_EQ(counted, (std::map<int, std::uint64_t>{{0, 1}, {5, 1}, {10, 1}, {15, 1}}));
    EXPECT_EQ(total, 4u);
    // A negative lower counts from 0; fewer than 4 members give no rows; no member is refused.
    ASSERT_EQ(speedFrequency(samples, 10, -20, 20, f), 1);
    EXPECT_EQ(f.rows.front().bound, 0);
    // Three members still give statistics, but no class rows.
    ASSERT_EQ(speedFrequency(std::span(samples).first(3), 5, 0, 100, f), 1);
    EXPECT_TRUE(f.rows.empty());
    // The last sample is the -99999 one, so no member remains and the call is refused.
    EXPECT_EQ(speedFrequency(std::span(samples).last(1), 5, 0, 100, f), -11);
    // An upper end of two billion is refused.
    EXPECT_EQ(speedFrequency(samples, 5, 0, 2'000'000'000, f), -11);
}

TEST(FrequencyExports, HeadersLineEndsAndCaps) {
    std::vector<RegressionPair> pairs = {{1.5, 2}, {9999, 1}, {-3, 4.25}};
    // The pair with 9999 is left out, and an empty unit is written as "()".
    EXPECT_EQ(regressionExport(pairs, "IR", "℃", "VS", ""),
              "IR (℃)\tVS ()\r\n1.500000\t2.000000\r\n-3.000000\t4.250000\r\n");
    // The cap: n x 32 + 32 bytes of whole lines.
    std::vector<RegressionPair> wide(3, {-123456789.5, -987654321.25});
    const std::string capped = regressionExport(wide, "IR", "℃", "WV", "℃");
    EXPECT_LE(capped.size(), 3u * 32 + 32);
    EXPECT_EQ(capped, std::string("IR (℃)\tWV (℃)\r\n") +
                          "-123456789.500000\t-987654321.250000\r\n-123456789.500000\t-987654321.250000\r\n");

    Counts img{2, 1, {0, 2}};
    FrequencyStatistics s;
    ASSERT_EQ(frequencyStatistics(everyPixel(2, 1), img.accessor(), kTenth, 3, 3, {}, s), 1);
    // Every level from 0 to 3 gets a line, including the levels with a count of 0.
    EXPECT_EQ(statisticsExport(s, "VS", 3, kTenth),
              "Value (VS)\tCount\r\n0.000000\t1\r\n0.100000\t0\r\n0.200000\t1\r\n0.300000\t0\r\n");

    // Member positions stop at 1 024 000 bytes, with whole lines.
    std::vector<PixelPos> many(60000, PixelPos{0, 0});
    // The position function ignores the pixel and always returns the same latitude and longitude.
    const std::string pos = memberPositionsExport(many, [](int, int) {
        return MaskPoint{-33.123456, 140.5};
    });
    const std::string line = "-33.123456\t140.500000\r\n";
    EXPECT_EQ(pos.substr(0, 20), "Latitude\tLongitude\r\n");
    EXPECT_LE(pos.size(), kMemberExportCap);
    // After the 20-byte header the length is a whole number of lines.
    EXPECT_EQ((pos.size() - 20) % line.size(), 0u);
    // One more line would not have fitted under the cap.
    EXPECT_GT(pos.size() + line.size(), kMemberExportCap);
}

} // namespace
