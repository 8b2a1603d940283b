// The frequency mode of the measurement window over a fixture image of two alternating columns: a
// rectangle clicked as a polygon and closed by a double click gives its member count, the mean and the
// population deviation the columns' own arithmetic predicts, the level table every level, and the
// value-class table the two classes the columns fall in; fewer than three vertices close nothing.
#include "MeasureFixture.h"

#include "analysis/MeasureOperation.h"
#include "display/Enhancement.h"
#include "imagedata/HeaderGeography.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace nephow;
using namespace nephow::analysis;
using nephow::testing::ImageSpec;

namespace {

// Even columns count 100 (-43.15 ℃ in the fixture's table), odd ones 120 (-33.15 ℃).
std::uint32_t columnsPixel(int x, int) {
    return x % 2 == 0 ? 100u : 120u;
}

// A ramp of even counts 50 .. 148 across the columns, and a water-vapour image of half of them plus 20.
std::uint32_t rampPixel(int x, int) {
    return static_cast<std::uint32_t>(2 * (x % 50) + 50);
}
std::uint32_t halfRampPixel(int x, int y) {
    return rampPixel(x, y) / 2 + 20;
}

struct FrequencyBench : nephow::testing::MeasureFixture {
    Measurement m;
    bool raster = false;
    drawing::DrawingStore drawing{raster};
    MeasureOperation op{m, images, anim, drawing, settings};
    geo::DisplayView view;

    explicit FrequencyBench(bool ramps = false) {
        ImageSpec s = nephow::testing::gridSpec();
        s.pixel = ramps ? rampPixel : columnsPixel;
        std::vector<nephow::testing::Bytes> files{nephow::testing::buildImageFile(s)};
        if (ramps) {
            ImageSpec wv = nephow::testing::gridSpec();
            wv.identification = "MTS-WV";
            wv.pixel = halfRampPixel;
            files.push_back(nephow::testing::buildImageFile(wv));
        }
        add(files);
        EXPECT_EQ(anim.showType(imagedata::kIR, false, ui), 1);
        // The view shows the image pixel for pixel.
        view.width = nephow::testing::kGridWidth;
        view.height = nephow::testing::kGridHeight;
        op.choose(MeasureMode::Frequency);
    }
    void polygon(std::initializer_list<std::pair<int, int>> vertices) {
        for (auto [x, y] : vertices)
            EXPECT_EQ(op.click(view, x, y, &ui), 1);
    }
    // The text of a row of the document, its cells joined.
    static std::string row(const ResultDocument& doc, int r) {
        std::map<int, std::string> cells;
        for (const TextCell& c : doc.cells)
            if (c.row == r) cells[c.column] += c.text;
        std::string t;
        for (const auto& [column, text] : cells)
            t += text;
        return t;
    }
    static double numberAfter(const std::string& text, const std::string& label) {
        const std::size_t at = text.find(label);
        EXPECT_NE(at, std::string::npos) << text;
        return at == std::string::npos ? NAN : std::strtod(text.c_str() + at + label.size(), nullptr);
    }
};

// The display raster is the image's: the members are the pixels inside the rectangle, within a pixel of
// its border depending on the fill rule.
constexpr int kX0 = 100, kY0 = 50, kX1 = 140, kY1 = 80;

} // namespace

TEST(FrequencyMode, StatisticsOfAClosedPolygon) {
    FrequencyBench b;
    b.polygon({{kX0, kY0}, {kX1, kY0}, {kX1, kY1}});
    EXPECT_EQ(b.op.document({8, 16}).result, 0) << "open: nothing measured yet";
    b.polygon({{kX0, kY1}});
    ASSERT_EQ(b.op.closeArea(), 1);
    const ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    EXPECT_EQ(doc.title, "度数表示");
    const double n = FrequencyBench::numberAfter(FrequencyBench::row(doc, 4), "総数：");
    EXPECT_GE(n, (kX1 - kX0) * (kY1 - kY0));
    EXPECT_LE(n, (kX1 - kX0 + 1) * (kY1 - kY0 + 1));
    // Half the columns either way: the mean between the two, the deviation half their difference.
    EXPECT_NEAR(FrequencyBench::numberAfter(FrequencyBench::row(doc, 2), "平均："), -38.15, 0.15);
    EXPECT_NEAR(FrequencyBench::numberAfter(FrequencyBench::row(doc, 3), "偏差："), 5.0, 0.02);
    EXPECT_NE(FrequencyBench::row(doc, 0).find("-33.1"), std::string::npos) << FrequencyBench::row(doc, 0);
    EXPECT_NE(FrequencyBench::row(doc, 1).find("-43.1"), std::string::npos) << FrequencyBench::row(doc, 1);
    // The histogram: two bars over the two counts, and a table whose counts add up to the members.
    EXPECT_FALSE(doc.linesOf(LineRole::Curve).empty());
    std::istringstream in(doc.exportText);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Value (IR)\tCount\r");
    double sum = 0;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        sum += std::strtod(line.c_str() + tab + 1, nullptr);
    }
    EXPECT_EQ(sum, n);

    // The marks: the outline, closed.
    const MeasureMarks marks = b.op.marks(b.view);
    ASSERT_EQ(marks.polygon.size(), 5u);
    EXPECT_EQ(marks.polygon.front(), marks.polygon.back());
    EXPECT_NEAR(marks.polygon[1].x, kX1, 1);
    EXPECT_NEAR(marks.polygon[2].y, kY1, 1);

    // The next click starts a new polygon.
    b.polygon({{10, 10}});
    EXPECT_EQ(b.op.frequencyArea().vertices.size(), 1u);
    EXPECT_FALSE(b.op.frequencyArea().closed);
}

TEST(FrequencyMode, LevelAndClassTables) {
    FrequencyBench b;
    b.polygon({{kX0, kY0}, {kX1, kY0}, {kX1, kY1}, {kX0, kY1}});
    ASSERT_EQ(b.op.closeArea(), 1);
    b.op.frequencyKind = 2;
    ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    const double n = FrequencyBench::numberAfter(FrequencyBench::row(doc, 0), "総数：");
    // Every level 0..254 of the fixture, with or without members; the two used hold half each.
    int rows = 0;
    for (const TextCell& c : doc.cells)
        rows += c.text.size() > 4 && c.text.compare(3, 2, " :") == 0;
    EXPECT_EQ(rows, 255);
    EXPECT_NE(FrequencyBench::row(doc, 1 + 100).find("064 :"), std::string::npos);
    const double half100 = FrequencyBench::numberAfter(FrequencyBench::row(doc, 1 + 100), "℃");
    const double half120 = FrequencyBench::numberAfter(FrequencyBench::row(doc, 1 + 120), "℃");
    EXPECT_EQ(half100 + half120, n);
    EXPECT_NEAR(half100, n / 2, 1 + (kY1 - kY0) / 2.0);

    // Classes of the infrared defaults (-100 .. 30 every 5): -43.15 falls in -40, -33.15 in -30.
    b.op.frequencyKind = 3;
    doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    double counted = 0;
    int bars = 0;
    for (int r = 1; r < doc.rows; ++r) {
        const std::string t = FrequencyBench::row(doc, r);
        if (t.empty()) continue;
        const double count = FrequencyBench::numberAfter(t, "℃");
        if (count > 0) {
            EXPECT_TRUE(t.find("-40.0") != std::string::npos || t.find("-30.0") != std::string::npos) << t;
            ++bars;
        }
        counted += count;
    }
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(counted, n);
    EXPECT_EQ(doc.exportText.rfind("Value (℃)\tCount\tRatio\r\n", 0), 0u);
}

TEST(FrequencyMode, TooFewVerticesCloseNothing) {
    FrequencyBench b;
    b.polygon({{kX0, kY0}, {kX1, kY0}});
    EXPECT_EQ(b.op.closeArea(), 0);
    EXPECT_FALSE(b.op.frequencyArea().closed);
    b.polygon({{kX1, kY1}});
    ASSERT_EQ(b.op.closeArea(), 1);
    // The regression without a second type at that time, and the wind-speed kind without model runs.
    b.op.frequencyKind = 4;
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
    b.op.frequencyKind = 5;
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
}

TEST(FrequencyMode, CircleOfARadiusInDegrees) {
    // On the 0.05 degree fixture a radius of r degrees is 20 r pixels: the members fill that disc.
    const struct { double radius; } cases[] = {{0.5}, {1.0}, {2.0}};
    for (const auto& c : cases) {
        FrequencyBench b;
        b.op.frequencyArea().circle = true;
        b.op.frequencyArea().radius = c.radius;
        b.polygon({{200, 100}});
        EXPECT_TRUE(b.op.frequencyArea().closed);
        const ResultDocument doc = b.op.document({8, 16});
        ASSERT_EQ(doc.result, 1) << c.radius;
        const double n = FrequencyBench::numberAfter(FrequencyBench::row(doc, 4), "総数：");
        const double r = 20 * c.radius;
        const double disc = std::acos(-1.0) * r * r;
        // Within the circumference either way.
        EXPECT_NEAR(n, disc, 2 * std::acos(-1.0) * r + 4) << c.radius;
        const MeasureMarks marks = b.op.marks(b.view);
        ASSERT_TRUE(marks.circle.has_value());
        EXPECT_NEAR((*marks.circle)[1].x - (*marks.circle)[0].x, r, 1);
        EXPECT_TRUE(marks.polygon.empty());
    }
}

TEST(FrequencyMode, ShapeSwitchTakesTheLastPointAsTheCentre) {
    // Two polygon vertices, then the circle: complete at once around the second click, with its members
    // the disc around that point.
    FrequencyBench b;
    b.op.frequencyArea().radius = 1.0;
    b.polygon({{60, 40}, {250, 120}});
    EXPECT_FALSE(b.op.frequencyArea().closed);
    EXPECT_EQ(b.op.document({8, 16}).result, 0);
    b.op.setCircleArea(true);
    ASSERT_TRUE(b.op.frequencyArea().closed);
    ASSERT_EQ(b.op.frequencyArea().vertices.size(), 1u);
    const ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    const double n = FrequencyBench::numberAfter(FrequencyBench::row(doc, 4), "総数：");
    // A disc of 20 pixels' radius: count the fixture pixels whose centres lie within it.
    int inside = 0;
    for (int y = 100; y <= 140; ++y)
        for (int x = 230; x <= 270; ++x)
            inside += (x - 250) * (x - 250) + (y - 120) * (y - 120) <= 400;
    EXPECT_NEAR(n, inside, 2 * std::acos(-1.0) * 20);
    const MeasureMarks marks = b.op.marks(b.view);
    ASSERT_TRUE(marks.circle.has_value());
    EXPECT_NEAR((*marks.circle)[0].x, 250, 1);
    EXPECT_NEAR((*marks.circle)[0].y, 120, 1);
    // A click moves the centre; the shape stays.
    b.polygon({{100, 60}});
    ASSERT_EQ(b.op.frequencyArea().vertices.size(), 1u);
    EXPECT_TRUE(b.op.frequencyArea().closed);
    EXPECT_NEAR((*b.op.marks(b.view).circle)[0].x, 100, 1);
    // Back to the polygon: nothing is left of the circle, three new clicks and a close make one.
    b.op.setCircleArea(false);
    EXPECT_FALSE(b.op.frequencyArea().closed);
    EXPECT_TRUE(b.op.frequencyArea().vertices.empty());
    EXPECT_EQ(b.op.document({8, 16}).result, 0);
    EXPECT_FALSE(b.op.marks(b.view).circle.has_value());
    b.polygon({{10, 10}, {30, 10}, {30, 30}});
    EXPECT_EQ(b.op.closeArea(), 1);
    EXPECT_EQ(b.op.document({8, 16}).result, 1);
}

TEST(FrequencyMode, SizeAdjustmentWidensTheHistogramAndTheScatter) {
    // The histogram's bars spread over the window's width less ten characters, the scatter's frame to
    // three characters from the right and two and a half lines from the bottom.
    for (const int kind : {1, 4}) {
        SCOPED_TRACE(kind);
        FrequencyBench b(true);
        b.polygon({{kX0, kY0}, {kX1, kY0}, {kX1, kY1}, {kX0, kY1}});
        ASSERT_EQ(b.op.closeArea(), 1);
        b.op.frequencyKind = kind;
        const ResultDocument usual = b.op.document({8, 16});
        ASSERT_EQ(usual.result, 1);
        b.op.fitWidth = 900;
        b.op.fitHeight = 700;
        const ResultDocument doc = b.op.document({8, 16});
        ASSERT_EQ(doc.result, 1);
        EXPECT_EQ(doc.widthPixels, 900);
        EXPECT_EQ(doc.heightPixels, 700);
        if (kind == 1) {
            // Levels 0 .. 255 of the fixture's table at x = 48 + i (900 - 80)/256; the ramp's counts in the
            // polygon's columns 100 .. 139 or 140 (50 up to 128 or 130) have bars.
            double first = 1e9, last = -1e9;
            for (const GraphLine* l : doc.linesOf(LineRole::Curve)) {
                first = std::min(first, l->points[0].x);
                last = std::max(last, l->points[0].x);
                EXPECT_NEAR(l->points[0].y, 700 - 32, 0.5) << "bars stand on the bottom";
            }
            EXPECT_NEAR(first, std::floor(48 + 50 * 820.0 / 256), 1);
            EXPECT_GE(last, std::floor(48 + 128 * 820.0 / 256));
            EXPECT_LE(last, std::floor(48 + 130 * 820.0 / 256));
        } else {
            const auto frames = doc.linesOf(LineRole::Frame);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_DOUBLE_EQ(frames[0]->points[2].x, 900 - 24);
            EXPECT_DOUBLE_EQ(frames[0]->points[2].y, 700 - 40);
            const auto usualFrames = usual.linesOf(LineRole::Frame);
            ASSERT_EQ(usualFrames.size(), 1u);
            EXPECT_DOUBLE_EQ(usualFrames[0]->points[2].x, (44 - 3) * 8);
        }
        // A window smaller than the usual layout keeps the usual size.
        b.op.fitWidth = 50;
        b.op.fitHeight = 40;
        const ResultDocument small = b.op.document({8, 16});
        EXPECT_EQ(small.widthPixels, usual.widthPixels);
        EXPECT_EQ(small.heightPixels, usual.heightPixels);
    }
}

TEST(FrequencyMode, MarkedLevelsOfTheEnhancement) {
    // The ramp's counts 60 .. 79 marked in the infrared slot's enhancement: the statistics count their
    // members apart, the histogram draws their bars red and the level table their rows.
    FrequencyBench b(true);
    display::Enhancement enhancement;
    display::markCounts(enhancement.slot(imagedata::kIR), 60, 79, true);
    display::markCounts(enhancement.slot(imagedata::kWV), 0, 255, true); // another type's marks count not
    b.op.setEnhancement(&enhancement);
    b.polygon({{kX0, kY0}, {kX1, kY0}, {kX1, kY1}, {kX0, kY1}});
    ASSERT_EQ(b.op.closeArea(), 1);
    const ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    // The members per level from the export, the marked ones summed here.
    std::istringstream in(doc.exportText);
    std::string line;
    std::getline(in, line);
    std::uint64_t n = 0, marked = 0;
    std::map<int, std::uint64_t> perLevel;
    for (int level = 0; std::getline(in, line); ++level) {
        const std::uint64_t k = std::strtoull(line.c_str() + line.find('\t') + 1, nullptr, 10);
        perLevel[level] = k;
        n += k;
        if (level >= 60 && level <= 79) marked += k;
    }
    ASSERT_GT(marked, 0u);
    ASSERT_LT(marked, n);
    char want[64];
    std::snprintf(want, sizeof want, "総数：%llu (%llu : %llu%%)", static_cast<unsigned long long>(n),
                  static_cast<unsigned long long>(marked), static_cast<unsigned long long>(marked * 100 / n));
    EXPECT_EQ(FrequencyBench::row(doc, 4), want);
    // Bars at x = 48 + level (288 - 48)/256: red exactly over the marked levels that have members.
    int red = 0;
    for (const GraphLine* l : doc.linesOf(LineRole::Curve)) {
        const int level = static_cast<int>(std::ceil((l->points[0].x - 48) * 256 / 240.0 - 1e-9));
        ASSERT_GT(perLevel[level], 0u) << level;
        const bool isMarked = level >= 60 && level <= 79;
        EXPECT_EQ(l->colour, isMarked ? kAxisRed : kCurveBlue) << level;
        red += isMarked;
    }
    EXPECT_EQ(red, 10); // the even counts 60 .. 78

    // The level table: rows 03C .. 04F red, the others black.
    b.op.frequencyKind = 2;
    const ResultDocument table = b.op.document({8, 16});
    ASSERT_EQ(table.result, 1);
    int rows = 0;
    for (const TextCell& c : table.cells) {
        if (c.text.size() < 5 || c.text[3] != ' ' || c.text[4] != ':') continue;
        const int level = static_cast<int>(std::strtol(c.text.substr(0, 3).c_str(), nullptr, 16));
        EXPECT_EQ(c.colour, level >= 0x3C && level <= 0x4F ? kAxisRed : kBlack) << c.text;
        ++rows;
    }
    EXPECT_EQ(rows, 255);

    // Without the enhancement nothing is marked.
    b.op.setEnhancement(nullptr);
    b.op.frequencyKind = 1;
    const ResultDocument plain = b.op.document({8, 16});
    EXPECT_EQ(FrequencyBench::row(plain, 4), "総数：" + std::to_string(n));
}

TEST(FrequencyMode, ScatterAxesWithTickLabels) {
    // IR over -90 .. 30 (step 20: ticks -80 .. 20) across, WV over -80 .. -20 (step 10: ticks -70 .. -30)
    // up. Every tick has its grey dotted line; the vertical labels stand left of the plot a line apart, the
    // horizontal ones below it without overlapping; the smallest and largest x are labelled at their red
    // ticks above the plot.
    FrequencyBench b(true);
    ASSERT_EQ(b.m.ranges.store(imagedata::kIR, -90, 30), 1);
    ASSERT_EQ(b.m.ranges.store(imagedata::kWV, -80, -20), 1);
    b.polygon({{kX0, kY0}, {kX1, kY0}, {kX1, kY1}, {kX0, kY1}});
    ASSERT_EQ(b.op.closeArea(), 1);
    b.op.frequencyKind = 4;
    const ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    const auto frames = doc.linesOf(LineRole::Frame);
    ASSERT_EQ(frames.size(), 1u);
    const double left = frames[0]->points[0].x, top = frames[0]->points[0].y;
    const double right = frames[0]->points[2].x, bottom = frames[0]->points[2].y;
    const auto px = [&](double v) { return left + (v + 90) * (right - left) / 120; };
    const auto py = [&](double v) { return bottom - (v + 80) * (bottom - top) / 60; };

    std::set<long> across, up;
    for (const GraphLine* l : doc.linesOf(LineRole::ValueTick)) {
        EXPECT_EQ(l->colour, kGrey);
        EXPECT_EQ(l->stroke, Stroke::Dotted);
        const bool vertical = std::abs(l->points[0].x - l->points[1].x) < 0.5;
        for (int v = -80; v <= 20; v += 20)
            if (vertical && std::abs(l->points[0].x - px(v)) < 0.5) across.insert(v);
        for (int v = -70; v <= -30; v += 10)
            if (!vertical && std::abs(l->points[0].y - py(v)) < 0.5) up.insert(v);
    }
    EXPECT_EQ(across, (std::set<long>{-80, -60, -40, -20, 0, 20}));
    EXPECT_EQ(up, (std::set<long>{-70, -60, -50, -40, -30}));
    EXPECT_EQ(doc.linesOf(LineRole::ValueTick).size(), 11u);

    // The labels by where they stand.
    std::vector<const GraphLabel*> below, beside, above;
    for (const GraphLabel& l : doc.labels) {
        if (std::abs(l.at.y - (bottom + 8)) < 0.5) below.push_back(&l);
        if (l.at.x < left && l.at.y > top - 9 && l.at.y < bottom) beside.push_back(&l);
        if (l.colour == kLabelBlue && l.at.y < top) above.push_back(&l);
    }
    // Left of the plot: the ends and every tick (the ticks are 2.7 lines apart), each ending a character
    // before the frame, centred on its line.
    std::set<std::string> besideTexts;
    for (const GraphLabel* l : beside) {
        besideTexts.insert(l->text);
        EXPECT_DOUBLE_EQ(l->at.x + (l->text.size() + 1) * 8.0, left) << l->text;
        EXPECT_NEAR(l->at.y + 8, py(std::strtod(l->text.c_str(), nullptr)), 0.5) << l->text;
    }
    EXPECT_EQ(besideTexts,
              (std::set<std::string>{"-80.0", "-70.0", "-60.0", "-50.0", "-40.0", "-30.0", "-20.0"}));
    // Below: the ends, and ticks centred on their lines where there is room; no two overlap.
    std::set<std::string> belowTexts;
    std::sort(below.begin(), below.end(), [](auto* a, auto* c) { return a->at.x < c->at.x; });
    for (std::size_t k = 0; k < below.size(); ++k) {
        const GraphLabel* l = below[k];
        belowTexts.insert(l->text);
        EXPECT_NEAR(l->at.x + l->text.size() * 4.0, px(std::strtod(l->text.c_str(), nullptr)), 0.5)
            << l->text;
        if (k > 0) {
            EXPECT_LT(below[k - 1]->at.x + below[k - 1]->text.size() * 8.0, l->at.x) << l->text;
        }
    }
    EXPECT_TRUE(belowTexts.count("-90.0") && belowTexts.count("30.0"));
    EXPECT_GE(below.size(), 4u) << "some ticks labelled";
    EXPECT_LT(below.size(), 8u) << "not every tick: the labels would overlap";

    // The smallest and largest x of the export, at their red ticks.
    std::istringstream in(doc.exportText);
    std::string line;
    std::getline(in, line);
    double lo = 1e9, hi = -1e9;
    while (std::getline(in, line)) {
        const double x = std::strtod(line.c_str(), nullptr);
        lo = std::min(lo, x), hi = std::max(hi, x);
    }
    ASSERT_EQ(above.size(), 2u);
    std::sort(above.begin(), above.end(), [](auto* a, auto* c) { return a->at.x < c->at.x; });
    // The value text: one decimal of the value (the export's six decimals may round the other way).
    for (const auto& [label, v] : {std::pair{above[0], lo}, std::pair{above[1], hi}}) {
        EXPECT_EQ(label->text.size(), 6u) << label->text;
        EXPECT_EQ(label->text.find('.'), 4u) << label->text;
        EXPECT_NEAR(std::strtod(label->text.c_str(), nullptr), v, 0.05 + 1e-6) << label->text;
    }
    EXPECT_NEAR(above[0]->at.x + above[0]->text.size() * 8.0, px(lo), 0.5) << "ends at its tick";
    EXPECT_NEAR(above[1]->at.x, px(hi), 0.5) << "starts at its tick";
}

TEST(FrequencyMode, RegressionOnTheSecondType) {
    // x = -93.15 + 0.5 c and y = -93.15 + 0.5 (c/2 + 20): y = 0.5 x - 36.575, exactly, for every pixel.
    for (const bool kelvin : {false, true}) {
        SCOPED_TRACE(kelvin ? "kelvin" : "celsius");
        FrequencyBench b(true);
        b.images.display.infKlv = kelvin;
        b.polygon({{kX0, kY0}, {kX1, kY0}, {kX1, kY1}, {kX0, kY1}});
        ASSERT_EQ(b.op.closeArea(), 1);
        b.op.frequencyKind = 4;
        const ResultDocument doc = b.op.document({8, 16});
        ASSERT_EQ(doc.result, 1);
        // In kelvin both sides move by 273.15: y + K = 0.5 (x + K) - 36.575 + 0.5 K.
        const double intercept = kelvin ? -36.575 + 0.5 * 273.15 : -36.575;
        char want[64];
        std::snprintf(want, sizeof want, "WV = 0.500000 x IR %+f", intercept);
        EXPECT_EQ(FrequencyBench::row(doc, 1), std::string("回帰：") + want);
        EXPECT_EQ(FrequencyBench::row(doc, 2).rfind("相関：1.000000", 0), 0u) << FrequencyBench::row(doc, 2);
        // Both absolute temperatures: the fixed point x* = b/(1 - a).
        char fixed[32];
        std::snprintf(fixed, sizeof fixed, "(%.2f", intercept / 0.5);
        EXPECT_NE(FrequencyBench::row(doc, 2).find(fixed), std::string::npos) << FrequencyBench::row(doc, 2);
        const double n = FrequencyBench::numberAfter(FrequencyBench::row(doc, 0), "総数：");
        // One point per pair inside the ranges, and the export's lines.
        std::istringstream in(doc.exportText);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line,
                  std::string("IR (") + (kelvin ? " K" : "℃") + ")\tWV (" + (kelvin ? " K" : "℃") + ")\r");
        int lines = 0;
        while (std::getline(in, line)) {
            double x = 0, y = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf\t%lf", &x, &y), 2) << line;
            ASSERT_NEAR(y, 0.5 * x + intercept, 1e-4) << line;
            ++lines;
        }
        EXPECT_EQ(lines, n);
        EXPECT_EQ(doc.linesOf(LineRole::Curve).size(), static_cast<std::size_t>(n) + 1)
            << "points and the line";
    }
}
