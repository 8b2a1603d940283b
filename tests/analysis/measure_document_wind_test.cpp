// The frequency mode's fifth kind, the model's wind speeds over the area, on model runs written by
// tests/analysis/gpv_wind_grid.py with Python's struct: the grid points whose display position falls in a
// clicked rectangle, at the forecast time of the image's time, on the level the GPV display shows (the
// surface for the regional surface slot); the statistics and class rows worked out here from the script's
// own formulas; no slot or no run for the time gives -11.
#include "MeasureFixture.h"

#include "analysis/MeasureOperation.h"
#include "gpv/GpvStore.h"
#include "platform/ErrorCodes.h"
#include "support/OutsideTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace nephow;
using namespace nephow::analysis;

namespace {

// The image: every pixel 100, its time 12 December 2026 03 UTC (the fixture's default).
std::uint32_t flatPixel(int, int) {
    return 100;
}
// Infrared counts 50 .. 148 across the columns, and water-vapour counts of half of them plus 20.
std::uint32_t rampPixel(int x, int) {
    return static_cast<std::uint32_t>(2 * (x % 50) + 50);
}
std::uint32_t halfRampPixel(int x, int y) {
    return rampPixel(x, y) / 2 + 20;
}

struct WindBench : nephow::testing::MeasureFixture {
    Measurement m;
    bool raster = false;
    drawing::DrawingStore drawing{raster};
    MeasureOperation op{m, images, anim, drawing, settings};
    geo::DisplayView view;
    gpv::GpvStore store;
    ModelChoice choice;

    WindBench() {
        nephow::testing::ImageSpec s = nephow::testing::gridSpec();
        s.pixel = flatPixel;
        add({nephow::testing::buildImageFile(s)});
        EXPECT_EQ(anim.showType(imagedata::kIR, false, ui), 1);
        view.width = nephow::testing::kGridWidth;
        view.height = nephow::testing::kGridHeight;
        op.choose(MeasureMode::Frequency);
        op.frequencyKind = 5;
        op.setModelGrids(&store, [this] { return choice; });
    }
    void registerRuns() {
        const nephow::testing::ToolRun py = nephow::testing::runTool(
            "/usr/bin/python3",
            {std::string(NEPHOW_SOURCE_DIR) + "/tests/analysis/gpv_wind_grid.py", dir.path()});
        ASSERT_EQ(py.status, 0) << py.errors;
        for (const char* name : {"GL2026121200", "SF2026121200"})
            ASSERT_EQ(store.registerFile(files, ui, dir.file(name), name, false, false), gpv::kGpvAdded)
                << name;
    }
    // A rectangle clicked on the view (display pixels are image pixels, 0.05 degree apart) and closed.
    void rectangle(int x0, int y0, int x1, int y1) {
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            EXPECT_EQ(op.click(view, x, y, &ui), 1);
        EXPECT_EQ(op.closeArea(), 1);
    }
    static std::string row(const ResultDocument& doc, int r) {
        std::map<int, std::string> cells;
        for (const TextCell& c : doc.cells)
            if (c.row == r) cells[c.column] += c.text;
        std::string t;
        for (const auto& [column, text] : cells)
            t += text;
        return t;
    }
};

// What the script writes, as speeds in knots at the grid points inside a latitude/longitude box.
struct Expected {
    std::vector<double> speeds;
    double maxSpeed = -1, minSpeed = 1e9;
    std::string maxAt, minAt;
};
Expected expectedSpeeds(bool surface, int ft, double north, double south, double west, double east) {
    Expected e;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 40; ++i) {
            const double lat = 40 - 0.5 * j, lon = 125 + 0.5 * i;
            if (lat > north || lat < south || lon < west || lon > east) continue;
            const double u = surface ? (4 * (i - 20) - ft) / 10.0 : (10 * (i - 20) + 7 * ft) / 10.0;
            const double v = surface ? (3 * (j - 10) + 2 * ft) / 10.0 : (5 * (j - 10) - 3 * ft) / 10.0;
            const double s = std::sqrt(u * u + v * v) / 0.514;
            char at[64];
            std::snprintf(at, sizeof at, "%.3fN %.3fE", lat, lon);
            if (s > e.maxSpeed) e.maxSpeed = s, e.maxAt = at;
            if (s < e.minSpeed) e.minSpeed = s, e.minAt = at;
            e.speeds.push_back(s);
        }
    return e;
}

std::string knots(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.1f kt", v);
    return buf;
}

} // namespace

TEST(WindSpeedFrequency, StatisticsAndClassesOfTheGridPointsInTheArea) {
    WindBench b;
    b.registerRuns();
    b.choice = {2, 850, true}; // "GL", 850 hPa
    // 127.25E .. 137.75E, 38.75N .. 32.25N: grid columns 127.5 .. 137.5 and rows 38.5 .. 32.5.
    b.rectangle(45, 25, 255, 155);
    ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1) << b.row(doc, 0);
    const Expected e = expectedSpeeds(false, 3, 38.75, 32.25, 127.25, 137.75);
    ASSERT_EQ(e.speeds.size(), 21u * 13u);
    double sum = 0, sumsq = 0;
    for (const double s : e.speeds)
        sum += s, sumsq += s * s;
    const double n = static_cast<double>(e.speeds.size()), mean = sum / n;
    EXPECT_EQ(b.row(doc, 0), "最大：" + knots(e.maxSpeed) + " (" + e.maxAt + ")");
    EXPECT_EQ(b.row(doc, 1), "最小：" + knots(e.minSpeed) + " (" + e.minAt + ")");
    EXPECT_EQ(b.row(doc, 2), "平均：" + knots(mean));
    EXPECT_EQ(b.row(doc, 3), "偏差：" + knots(std::sqrt(sumsq / n - mean * mean)));
    EXPECT_EQ(b.row(doc, 4), "総数：273");

    // Classes of 5 kt from 0 to 100: the speeds rounded, each row from the previous bound + 1.
    std::vector<int> counts(21, 0);
    for (const double s : e.speeds) {
        const long r = std::lround(std::floor(s + 0.5));
        if (r <= 100) ++counts[static_cast<std::size_t>(r == 0 ? 0 : (r + 4) / 5)];
    }
    std::string exported = "Value (kt)\tCount\tRatio\r\n";
    for (int k = 0; k <= 20; ++k) {
        char text[96];
        std::snprintf(text, sizeof text, "%3d kt%6d ( %5.1f%% )", 5 * k, counts[k], counts[k] * 100.0 / n);
        EXPECT_EQ(b.row(doc, 6 + k), text) << k;
        std::snprintf(text, sizeof text, "%f\t%d\t%f\r\n", 5.0 * k, counts[k], counts[k] * 100.0 / n);
        exported += text;
    }
    EXPECT_EQ(doc.exportText, exported);

    // Narrower classes that end below the fastest wind: it stays in the statistics, in no row.
    b.op.speedClasses = {10, 0, 20};
    doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    int inRows = 0;
    for (int k = 0; k < 3; ++k) {
        const std::string r = b.row(doc, 6 + k);
        ASSERT_GE(r.size(), 12u);
        inRows += std::stoi(r.substr(6, 6));
    }
    const auto slow = std::count_if(e.speeds.begin(), e.speeds.end(), [](double s) { return s < 20.5; });
    EXPECT_EQ(inRows, slow);
    EXPECT_LT(inRows, 273);
    EXPECT_EQ(b.row(doc, 9), "");
}

TEST(WindSpeedFrequency, SurfaceSlotReadsTheSurfaceAndOtherLevelsTheirOwn) {
    WindBench b;
    b.registerRuns();
    b.rectangle(45, 25, 255, 155);
    // The regional surface slot: its surface winds, whatever level the display shows.
    b.choice = {1, 500, true};
    ResultDocument doc = b.op.document({8, 16});
    ASSERT_EQ(doc.result, 1);
    Expected e = expectedSpeeds(true, 3, 38.75, 32.25, 127.25, 137.75);
    EXPECT_EQ(b.row(doc, 0), "最大：" + knots(e.maxSpeed) + " (" + e.maxAt + ")");
    EXPECT_EQ(b.row(doc, 4), "総数：273");
    // 200 hPa of the upper-air run holds no winds: nothing to count.
    b.choice = {2, 200, true};
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
}

TEST(WindSpeedFrequency, NoModelDataGivesUnsuitable) {
    WindBench b;
    b.rectangle(45, 25, 255, 155);
    b.choice = {2, 850, true};
    // No run registered yet.
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
    b.registerRuns();
    // No slot selected in the GPV display, or a slot without runs.
    b.choice = {-1, 850, true};
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
    b.choice = {3, 850, true};
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
    // An area between the grid points holds none of them.
    b.choice = {2, 850, true};
    b.rectangle(101, 101, 104, 104);
    EXPECT_EQ(b.op.document({8, 16}).result, platform::kErrUnsuitable);
}

// The regression's fixed point of two temperature channels goes with the pressure and height where the
// model's column over the area has that temperature. The channels: infrared counts 50 .. 148 across the
// columns, water vapour half of them plus 20, so y = 0.5 x - 36.575 °C and x* = -73.15 °C; the script's
// column is -20 °C at 500 hPa (5600 m) and -80 °C at 200 hPa (11 800 m) everywhere.
TEST(WindSpeedFrequency, FixedPointOfTheRegressionFindsItsModelLevel) {
    for (const bool kelvin : {false, true}) {
        SCOPED_TRACE(kelvin ? "kelvin" : "celsius");
        nephow::testing::MeasureFixture f;
        nephow::testing::ImageSpec ir = nephow::testing::gridSpec();
        ir.pixel = rampPixel;
        nephow::testing::ImageSpec wv = nephow::testing::gridSpec();
        wv.identification = "MTS-WV";
        wv.pixel = halfRampPixel;
        f.add({nephow::testing::buildImageFile(ir), nephow::testing::buildImageFile(wv)});
        ASSERT_EQ(f.anim.showType(imagedata::kIR, false, f.ui), 1);
        f.images.display.infKlv = kelvin;
        Measurement m;
        bool raster = false;
        drawing::DrawingStore drawing{raster};
        MeasureOperation op{m, f.images, f.anim, drawing, f.settings};
        gpv::GpvStore store;
        ModelChoice choice{2, 850, true};
        op.setModelGrids(&store, [&choice] { return choice; });
        geo::DisplayView view;
        view.width = nephow::testing::kGridWidth;
        view.height = nephow::testing::kGridHeight;
        op.choose(MeasureMode::Frequency);
        op.frequencyKind = 4;
        for (auto [x, y] : {std::pair{45, 25}, {255, 25}, {255, 155}, {45, 155}})
            ASSERT_EQ(op.click(view, x, y, &f.ui), 1);
        ASSERT_EQ(op.closeArea(), 1);

        // Without model runs the fixed point stands alone.
        ResultDocument doc = op.document({8, 16});
        ASSERT_EQ(doc.result, 1);
        const std::string alone = WindBench::row(doc, 2);
        EXPECT_EQ(alone.find("hPa"), std::string::npos) << alone;

        const nephow::testing::ToolRun py = nephow::testing::runTool(
            "/usr/bin/python3",
            {std::string(NEPHOW_SOURCE_DIR) + "/tests/analysis/gpv_wind_grid.py", f.dir.path()});
        ASSERT_EQ(py.status, 0) << py.errors;
        ASSERT_EQ(store.registerFile(f.files, f.ui, f.dir.file("GL2026121200"), "GL2026121200", false, false),
                  gpv::kGpvAdded);
        doc = op.document({8, 16});
        ASSERT_EQ(doc.result, 1);
        // Linear in ln p between 500 and 200 hPa, the height linear the same way. The channels' values
        // come through single-precision calibration tables, so x* is -73.15 only to a few thousandths: a
        // metre of height either way.
        const double share = (-73.15 - -20.0) / (-80.0 - -20.0);
        const double pressure = std::exp(std::log(500.0) + share * (std::log(200.0) - std::log(500.0)));
        const double feet = (5600 + share * (11800 - 5600)) * 3.281;
        int hpa = -1, ft = -1;
        for (const TextCell& c : doc.cells) {
            if (c.column != 31) continue;
            EXPECT_EQ(c.colour, kGrey);
            if (c.row == 2) {
                EXPECT_EQ(std::sscanf(c.text.c_str(), "%dhPa", &hpa), 1) << c.text;
            } else if (c.row == 3) {
                EXPECT_EQ(std::sscanf(c.text.c_str(), "%dft", &ft), 1) << c.text;
            }
        }
        EXPECT_NEAR(hpa, pressure, 1.0) << WindBench::row(doc, 2);
        EXPECT_NEAR(ft, feet, 4.0) << WindBench::row(doc, 3);
        EXPECT_EQ(WindBench::row(doc, 2).substr(WindBench::row(doc, 2).size() - 6), "222hPa");

        // No slot selected in the GPV display: no level.
        choice.slot = -1;
        doc = op.document({8, 16});
        EXPECT_EQ(WindBench::row(doc, 2).find("hPa"), std::string::npos);
    }
}
