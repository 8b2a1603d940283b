#include "analysis/Contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace nephow::analysis;

struct Field {
    int rows, columns;
    std::vector<float> v;
    Field(int r, int c, const std::function<double(int, int)>& f) : rows(r), columns(c), v(r * c) {
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                v[i * c + j] = static_cast<float>(f(i, j));
    }
    ContourGrid grid() const { return {rows, columns, v}; }
    void setMissing(int r0, int r1, int c0, int c1) {
        for (int i = r0; i <= r1; ++i)
            for (int j = c0; j <= c1; ++j)
                v[i * columns + j] = kContourMissing;
    }
};

ContourStyle plainStyle(double lower, double upper, double interval) {
    ContourStyle s;
    s.lower = lower;
    s.upper = upper;
    s.interval = interval;
    s.boldInterval = 5 * interval;
    return s;
}

TEST(ContourLevels, RangesStepsAndRefusals) {
    struct Case {
        double lower, upper, interval;
        bool zero;
        int result;
        std::size_t count;
        double first, last;
    };
    const Case cases[] = {
        {-100, 30, 5, false, 1, 27, -100, 30},
        {30, -100, 5, false, 1, 27, 30, -100}, // downwards
        {0, 1, 0.1, false, 1, 11, 0, 1},       // 1/0.1 must not lose the last level
        {0, 0.3, 0.1, false, 1, 4, 0, 0.3},    // 0.3/0.1 is just below 3 in binary
        {0, 10, -2, false, 1, 6, 0, 10},       // a negative interval is a size
        {5, 5, 1, false, 1, 1, 5, 5},
        {-13, 20, 2, true, 1, 16, -10, 20}, // lower moves to 10 * trunc((trunc(-6.5) - 2)/5) = -10
        {-13, 20, 2, false, 1, 17, -13, 19},
        {0, 10, 0, false, -11, 0, 0, 0},
        {0, 10, std::nan(""), false, -11, 0, 0, 0},
        {0, std::numeric_limits<double>::infinity(), 1, false, -11, 0, 0, 0},
        {0, 1e12, 1e-3, false, -11, 0, 0, 0}, // far too many levels
    };
    for (const Case& c : cases) {
        std::vector<double> levels;
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " every " << c.interval);
        ASSERT_EQ(contourLevels(c.lower, c.upper, c.interval, c.zero, levels), c.result);
        ASSERT_EQ(levels.size(), c.count);
        if (c.count == 0) continue;
        EXPECT_NEAR(levels.front(), c.first, 1e-9);
        EXPECT_NEAR(levels.back(), c.last, 1e-9);
    }
}

TEST(ContourLevels, BoldEveryFifthWithTolerance) {
    std::vector<double> levels;
    ASSERT_EQ(contourLevels(-100, 30, 5, false, levels), 1);
    std::vector<double> bold;
    for (double v : levels)
        if (isBoldLevel(v, levels.front(), 25)) bold.push_back(v);
    EXPECT_EQ(bold, (std::vector<double>{-100, -75, -50, -25, 0, 25}));

    // Steps of 0.1 accumulate rounding both ways of a multiple: 0, 0.5 and 1.0 must all be bold.
    ASSERT_EQ(contourLevels(0, 1, 0.1, false, levels), 1);
    int boldCount = 0;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const bool expected = k % 5 == 0;
        EXPECT_EQ(isBoldLevel(levels[k], 0, 0.5), expected) << levels[k];
        boldCount += isBoldLevel(levels[k], 0, 0.5);
    }
    EXPECT_EQ(boldCount, 3);
    EXPECT_TRUE(isBoldLevel(0.49999999, 0, 0.5));
    EXPECT_TRUE(isBoldLevel(0.50000001, 0, 0.5));
    EXPECT_FALSE(isBoldLevel(0.4998, 0, 0.5));
}

TEST(ContourLabels, TextTable) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } const cases[] = {
        {5, 0, "5"},     {-2.5, 2, "-2.50"}, {12345678, 0, "12345678"},
        {0.1, 1, "0.1"}, {-100, 0, "-100"},  {0.25, 2, "0.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contourLabelText(c.v, c.decimals), c.text) << c.v;
}

TEST(ContourGridSpec, SizesStepsAndTooSmallAreas) {
    struct Case {
        int xa, ya, xb, yb;
        int result, columns, rows, sx, sy;
    } const cases[] = {
        {100, 200, 150, 250, 1, 51, 51, 1, 1},
        {150, 250, 100, 200, 1, 51, 51, 1, 1}, // corners in either order
        {0, 0, 1000, 30, 1, 101, 31, 10, 1},
        {0, 0, 1001, 30, 1, 92, 31, 11, 1}, // step 11: 1001/11 + 1
        {0, 0, 8, 50, -11, 0, 0, 0, 0},
        {0, 0, 50, 8, -11, 0, 0, 0, 0},
        {0, 0, 9, 9, 1, 10, 10, 1, 1},
    };
    for (const Case& c : cases) {
        ContourGridSpec s;
        SCOPED_TRACE(testing::Message() << c.xa << "," << c.ya << " - " << c.xb << "," << c.yb);
        ASSERT_EQ(contourGridSpec(c.xa, c.ya, c.xb, c.yb, s), c.result);
        if (c.result < 0) continue;
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_EQ(s.stepX, c.sx);
        EXPECT_EQ(s.stepY, c.sy);
        EXPECT_EQ(s.x0, std::min(c.xa, c.xb));
        EXPECT_EQ(s.y0, std::min(c.ya, c.yb));
    }
}

TEST(ContourGridSpec, GridReadsPixelsAndMarksOutsideMissing) {
    ContourGridSpec s;
    ASSERT_EQ(contourGridSpec(-5, 10, 95, 30, s), 1); // reaches 5 pixels left of the image
    std::vector<float> g;
    const int width = 80, height = 25;
    ASSERT_EQ(makeContourGrid(
                  s, width, height,
                  [](int p, int l) -> std::optional<float> {
                      if (p == 20 && l == 12) return std::nullopt; // a missing count
                      return static_cast<float>(p * 1000 + l);
                  },
                  g),
              1);
    ASSERT_EQ(g.size(), static_cast<std::size_t>(s.rows * s.columns));
    for (int k = 0; k < s.rows; ++k)
        for (int j = 0; j < s.columns; ++j) {
            const int p = s.x0 + j * s.stepX, l = s.y0 + k * s.stepY;
            const bool inside = p >= 0 && p < width && l >= 0 && l < height && !(p == 20 && l == 12);
            EXPECT_EQ(g[k * s.columns + j], inside ? static_cast<float>(p * 1000 + l) : kContourMissing)
                << p << "," << l;
        }
}

TEST(ContourGridSpec, ExtendedContourKeepsPointsInTheSecondBand) {
    ContourGridSpec s;
    ASSERT_EQ(contourGridSpec(0, 0, 18, 27, s), 1); // 19 x 28 points, steps 1
    std::vector<float> g;
    ASSERT_EQ(makeContourGrid(
                  s, 100, 100, [](int p, int l) -> std::optional<float> { return float(p + l); }, g),
              1);
    g[5] = kContourMissing;
    // The second image: a cold cloud (-60) on the left, warm ground (+10) on the right, no data on line 3.
    const PixelValue second = [](int p, int l) -> std::optional<float> {
        if (l == 3) return std::nullopt;
        return p < 9 ? -60.0f : 10.0f;
    };
    ASSERT_EQ(restrictToBand(s, second, -90, -30, g), 1);
    for (int k = 0; k < s.rows; ++k)
        for (int j = 0; j < s.columns; ++j) {
            const bool kept = k != 3 && j < 9 && !(k == 0 && j == 5);
            EXPECT_EQ(g[k * s.columns + j], kept ? float(j + k) : kContourMissing) << j << "," << k;
        }
    std::vector<float> wrong(3);
    EXPECT_EQ(restrictToBand(s, second, -90, -30, wrong), -11);
}

TEST(ContourTrace, SingleWarmPointGivesClosedRingDroppedWhenShort) {
    Field f(7, 7, [](int r, int c) { return r == 3 && c == 3 ? 10.0 : 0.0; });
    std::vector<GridTrace> traces;
    traceLevel(f.grid(), 5, traces);
    ASSERT_EQ(traces.size(), 1u);
    const GridTrace& t = traces[0];
    EXPECT_TRUE(t.closed);
    ASSERT_EQ(t.points.size(), 5u);
    EXPECT_EQ(t.points.front(), t.points.back());
    std::vector<std::pair<double, double>> got;
    for (std::size_t k = 0; k + 1 < t.points.size(); ++k)
        got.emplace_back(t.points[k].x, t.points[k].y);
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<double, double>> want = {{2.5, 3}, {3, 2.5}, {3, 3.5}, {3.5, 3}};
    EXPECT_EQ(got, want);

    // Five points are too short to draw; a 3 x 3 warm block rings with nine.
    ContourResult r;
    ASSERT_EQ(contour(f.grid(), plainStyle(5, 5, 1), placeOnGrid(), r), 1);
    EXPECT_TRUE(r.lines.empty());
    Field block(9, 9, [](int r, int c) { return r >= 3 && r <= 5 && c >= 3 && c <= 5 ? 10.0 : 0.0; });
    ASSERT_EQ(contour(block.grid(), plainStyle(5, 5, 1), placeOnGrid(), r), 1);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].closed);
    EXPECT_EQ(r.lines[0].points.size(), 13u);
    EXPECT_EQ(r.lines[0].points.front(), r.lines[0].points.back());
}

TEST(ContourTrace, MissingBlockMakesNoIsolinesOfItsOwn) {
    // A uniform field crosses no level at all; the void's -9999 must not look like a low value.
    Field f(20, 20, [](int, int) { return 0.0; });
    f.setMissing(6, 12, 5, 9);
    for (double level : {-1.0, 0.5, -10000.0}) {
        std::vector<GridTrace> traces;
        traceLevel(f.grid(), level, traces);
        EXPECT_TRUE(traces.empty()) << level;
    }
    // On a ramp, every crossing lies in a cell whose four corners are valid.
    Field ramp(20, 20, [](int r, int c) { return c + 0.3 * r; });
    ramp.setMissing(6, 12, 5, 9);
    ramp.v[15 * 20 + 15] = kContourMissing; // a single void point
    const ContourGrid g = ramp.grid();
    for (double level = 0.25; level < 25; level += 1.0) {
        std::vector<GridTrace> traces;
        traceLevel(g, level, traces);
        for (const GridTrace& t : traces)
            for (const ContourPoint& p : t.points) {
                const int r = static_cast<int>(std::floor(p.y)), c = static_cast<int>(std::floor(p.x));
                // A crossing on an edge belongs to a valid cell on one side of it.
                bool inValidCell = false;
                for (int dr = -1; dr <= 0; ++dr)
                    for (int dc = -1; dc <= 0; ++dc) {
                        const int r0 = (p.y == r ? r + dr : r), c0 = (p.x == c ? c + dc : c);
                        if (g.valid(r0, c0) && g.valid(r0 + 1, c0) && g.valid(r0, c0 + 1) &&
                            g.valid(r0 + 1, c0 + 1))
                            inValidCell = true;
                    }
                EXPECT_TRUE(inValidCell) << "level " << level << " at " << p.x << "," << p.y;
            }
    }
}

TEST(ContourTrace, LineEndingAtVoidsIsTracedBothWaysAsOnePolyline) {
    // An arch whose apex is met first by the interior scan and whose legs run into a void.
    Field f(20, 21, [](int r, int c) { return r - 0.1 * (c - 10) * (c - 10); });
    f.setMissing(12, 19, 0, 20);
    ContourResult r;
    ASSERT_EQ(contour(f.grid(), plainStyle(5.5, 5.5, 1), placeOnGrid(), r), 1);
    ASSERT_EQ(r.lines.size(), 1u);
    const ContourLine& l = r.lines[0];
    EXPECT_FALSE(l.closed);
    EXPECT_GE(l.points.front().y, 10.9);
    EXPECT_GE(l.points.back().y, 10.9);
    // In order along the arch: the columns run one way only.
    const double way = l.points.back().x > l.points.front().x ? 1 : -1;
    for (std::size_t k = 1; k < l.points.size(); ++k)
        EXPECT_GE((l.points[k].x - l.points[k - 1].x) * way, 0) << k;
    // The apex crossing (column 10, row 5.5) is inside the line, not at an end.
    const auto apex = std::find(l.points.begin(), l.points.end(), ContourPoint{10, 5.5});
    ASSERT_NE(apex, l.points.end());
    EXPECT_NE(apex, l.points.begin());
    EXPECT_NE(apex, l.points.end() - 1);
}

TEST(ContourTrace, NearlyFlatEdgeKeepsTheLine) {
    // A ramp across level 5 whose crossing on row 4 lies between 4.99999 and 5.00001.
    Field f(9, 12, [](int, int c) { return c - 1.0; });
    f.v[4 * 12 + 5] = 4.99999f;
    f.v[4 * 12 + 6] = 5.00001f;
    ContourResult r;
    ASSERT_EQ(contour(f.grid(), plainStyle(5, 5, 1), placeOnGrid(), r), 1);
    ASSERT_EQ(r.lines.size(), 1u);
    // One line from the top row to the bottom row.
    EXPECT_EQ(std::min(r.lines[0].points.front().y, r.lines[0].points.back().y), 0);
    EXPECT_EQ(std::max(r.lines[0].points.front().y, r.lines[0].points.back().y), 8);
    const double a = f.v[4 * 12 + 5], b = f.v[4 * 12 + 6];
    const ContourPoint want{5 + (5 - a) / (b - a), 4};
    EXPECT_NE(std::find(r.lines[0].points.begin(), r.lines[0].points.end(), want), r.lines[0].points.end());
}

TEST(ContourTrace, LongLinesAreKeptWhole) {
    // A zigzag isoline down 1000 rows crosses far more than 2048 edges.
    Field f(1000, 40, [](int r, int c) { return c + 6 * std::sin(r * 0.7); });
    ContourResult r;
    ASSERT_EQ(contour(f.grid(), plainStyle(19.5, 19.5, 1), placeOnGrid(), r), 1);
    ASSERT_EQ(r.lines.size(), 1u);
    const ContourLine& l = r.lines[0];
    EXPECT_GT(l.points.size(), 2048u);
    EXPECT_DOUBLE_EQ(std::min(l.points.front().y, l.points.back().y), 0);
    EXPECT_DOUBLE_EQ(std::max(l.points.front().y, l.points.back().y), 999);
}

TEST(ContourStyle, NegativesDashedDottedAndReversed) {
    Field f(30, 30, [](int, int c) { return c - 15.3; });
    ContourStyle s = plainStyle(-10, 10, 1);
    s.lineColour = 0xC00000;
    s.reverseNegatives = true;
    s.labelDecimals = 1;
    ContourResult r;
    ASSERT_EQ(contour(f.grid(), s, placeOnGrid(), r), 1);
    ASSERT_EQ(r.lines.size(), 21u);
    // Open lines: labels only on the bold levels, black text inverted (white) for the negative ones.
    std::vector<std::string> texts;
    for (const ContourLabel& l : r.labels) {
        texts.push_back(l.text);
        EXPECT_EQ(l.colour, l.level < 0 ? 0xFFFFFFu : 0u) << l.text;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-10.0", "-5.0", "0.0", "5.0", "10.0"}));
    for (const ContourLine& l : r.lines) {
        SCOPED_TRACE(l.level);
        const bool bold = std::fmod(std::fabs(l.level + 10), 5) < 1e-9;
        EXPECT_EQ(l.bold, bold);
        EXPECT_EQ(l.width, bold ? 2 : 1);
        if (l.level < 0) {
            EXPECT_EQ(l.colour, 0x3FFFFFu); // cyan: every bit of red inverted
            EXPECT_EQ(l.lineStyle, bold ? kStyleDash : kStyleDot);
        } else {
            EXPECT_EQ(l.colour, 0xC00000u);
            EXPECT_EQ(l.lineStyle, kStyleSolid);
        }
    }
    // Line code: width 3 in the low bits, dash-dot above; zero line with alignment two wider.
    s.lineCode = (3 << 4) | 2;
    s.dashedNegatives = false;
    s.zeroAlignment = true;
    ASSERT_EQ(contour(f.grid(), s, placeOnGrid(), r), 1);
    for (const ContourLine& l : r.lines) {
        const bool bold = std::fmod(std::fabs(l.level), 5) < 1e-9;
        EXPECT_EQ(l.width, 3 + (bold ? (l.level == 0 ? 2 : 1) : 0)) << l.level;
        EXPECT_EQ(l.lineStyle, 3);
    }
}

TEST(ContourLabelsPlacement, BoldMiddlesAndInnermostBoxes) {
    // Two warm blobs inside one warm plateau: rings at 1 around the plateau, at 2 and 3 around each blob.
    Field f(40, 60, [](int r, int c) {
        const auto bump = [&](double r0, double c0) {
            return 3.5 * std::exp(-((r - r0) * (r - r0) + (c - c0) * (c - c0)) / 18.0);
        };
        const double plateau = (r > 8 && r < 31 && c > 8 && c < 51) ? 1.2 : 0.2;
        return plateau + bump(20, 18) + bump(20, 42);
    });
    ContourStyle s = plainStyle(1, 3, 1);
    s.boldInterval = 100; // only level 1 is bold
    s.labelDecimals = 0;
    ContourResult r;
    ASSERT_EQ(contour(f.grid(), s, placeOnGrid(), r), 1);
    int closedAt3 = 0;
    for (const ContourLine& l : r.lines)
        closedAt3 += l.closed && l.level == 3;
    ASSERT_EQ(closedAt3, 2);
    // Level 1 (bold): one label at the middle point of its ring. Levels 2 and 3 are not bold: only the
    // innermost rings (level 3, one per blob) label their box centres.
    std::vector<ContourLabel> bold, boxes;
    for (const ContourLabel& l : r.labels)
        (l.level == 1 ? bold : boxes).push_back(l);
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_EQ(bold[0].text, "1");
    const auto ring =
        std::find_if(r.lines.begin(), r.lines.end(), [](const ContourLine& l) { return l.level == 1; });
    ASSERT_NE(ring, r.lines.end());
    EXPECT_EQ(bold[0].at, ring->points[ring->points.size() / 2]);
    ASSERT_EQ(boxes.size(), 2u);
    for (const ContourLabel& l : boxes) {
        EXPECT_EQ(l.level, 3);
        EXPECT_EQ(l.text, "3");
        EXPECT_NEAR(l.at.y, 20, 0.5);
        EXPECT_TRUE(std::fabs(l.at.x - 18) < 0.5 || std::fabs(l.at.x - 42) < 0.5) << l.at.x;
    }
    // Drawing the bold levels plain moves no label.
    const std::vector<ContourLabel> before = r.labels;
    s.boldEveryFifth = false;
    ASSERT_EQ(contour(f.grid(), s, placeOnGrid(), r), 1);
    ASSERT_EQ(r.labels.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(r.labels[k].at, before[k].at);
        EXPECT_EQ(r.labels[k].text, before[k].text);
    }
    for (const ContourLine& l : r.lines)
        EXPECT_EQ(l.width, 1);
    s.labels = false;
    ASSERT_EQ(contour(f.grid(), s, placeOnGrid(), r), 1);
    EXPECT_TRUE(r.labels.empty());
}

TEST(ContourPlacement, TargetRectangleMapping) {
    const GridPlacement p = placeOnRect({10, 20, 210, 120}, 51, 101);
    EXPECT_EQ(p(0, 0), (ContourPoint{10, 20}));
    EXPECT_EQ(p(50, 100), (ContourPoint{210, 120}));
    EXPECT_EQ(p(1, 1), (ContourPoint{12, 22}));
    EXPECT_EQ(p(0.4, 0.3), (ContourPoint{10, 20})); // truncated towards the top left
    const GridPlacement q = placeOnRect({0, 0, 100, 100}, 4, 4);
    EXPECT_EQ(q(1, 1), (ContourPoint{33, 33}));
}

TEST(ContourEngine, RefusesBadInput) {
    Field f(5, 5, [](int r, int c) { return r + c; });
    ContourResult r;
    EXPECT_EQ(contour(f.grid(), plainStyle(0, 5, 0), placeOnGrid(), r), -11);
    EXPECT_EQ(contour(f.grid(), plainStyle(0, std::nan(""), 1), placeOnGrid(), r), -11);
    EXPECT_EQ(contour({1, 5, f.v}, plainStyle(0, 5, 1), placeOnGrid(), r), -11);
    EXPECT_EQ(contour({5, 5, std::span<const float>(f.v).first(10)}, plainStyle(0, 5, 1), placeOnGrid(), r),
              -11);
}

} // namespace
