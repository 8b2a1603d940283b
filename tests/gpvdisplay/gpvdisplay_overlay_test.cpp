// The GPV overlay of a frame: isolines of a model field against GDAL's contouring of the same grid, wind
// symbols (direction, feathers, spacing, the southern form), arrows against GeographicLib's direct
// geodesic, the run chosen for a time and the computed-values switch.
#include "gpvdisplay/GpvOverlay.h"

#include "gpvdisplay/GpvOutput.h"

#include "drawing/PlotSymbols.h"
#include "gpv/GpvFile.h"
#include "gpv/GpvFixture.h"
#include "gpv/GpvStore.h"
#include "gpv/Thermo.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace nephow;
using namespace nephow::gpvdisplay;
namespace fx = nephow::gpv::testing;

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Element {
    int level, kind, base, scale;
    std::function<double(int row, int column, int step)> value; // in the element's unit
};

// A run written byte by byte as a file holds it and read back through the file reader.
gpv::GpvFile makeRun(int hour, int steps, int interval, int nx, int ny, float lat0, float lon0, float dlat,
                     float dlon, const std::vector<Element>& elements, const std::string& name = "GLrun") {
    fx::Fixture f;
    f.hour = hour;
    f.steps = steps;
    f.interval = interval;
    f.nx = nx;
    f.ny = ny;
    f.lat0 = lat0;
    f.lon0 = lon0;
    f.dlat = dlat;
    f.dlon = dlon;
    f.elements.clear();
    for (const Element& e : elements)
        f.elements.push_back({static_cast<std::int16_t>(e.level), static_cast<std::int16_t>(e.kind),
                              static_cast<std::int16_t>(e.base), static_cast<std::int16_t>(e.scale)});
    for (int k = 0; k < steps; ++k)
        for (std::size_t s = 0; s < elements.size(); ++s) {
            fx::FixtureRecord r;
            r.ft = static_cast<std::uint16_t>(k * interval);
            r.serial = static_cast<std::uint16_t>(s + 1);
            for (int row = 0; row < ny; ++row)
                for (int c = 0; c < nx; ++c)
                    r.values.push_back(static_cast<std::int16_t>(
                        std::lround((elements[s].value(row, c, k) - elements[s].base) * elements[s].scale)));
            f.records.push_back(std::move(r));
        }
    const std::vector<std::uint8_t> bytes = fx::writeVersion10(f);
    gpv::GpvFile file;
    EXPECT_EQ(gpv::readGpvBytes(bytes.data(), bytes.size(), name, file), gpv::kGpvRead);
    return file;
}

// A linear latitude/longitude view: `scale` pixels per degree from the north-west corner given.
ViewMapping linearView(double north, double west, double south, double east, double scale) {
    ViewMapping m;
    m.north = north;
    m.south = south;
    m.west = west;
    m.east = east;
    m.width = static_cast<int>((east - west) * scale) + 1;
    m.height = static_cast<int>((north - south) * scale) + 1;
    m.linear = true;
    m.key = "test";
    m.place = [=](double lat, double lon) {
        return analysis::ContourPoint{(lon - west) * scale, (north - lat) * scale};
    };
    return m;
}

std::int64_t minuteOf(int day, int hour) {
    return gpv::hourIndex({2026, 12, day, hour}) * 60;
}

GpvDisplaySettings showing(int slot, int row, int column) {
    GpvDisplaySettings s;
    s.selected = slot;
    s.models[slot].rowOn[row] = true;
    s.models[slot].on[row][column] = true;
    return s;
}

constexpr int kRow500 = 6;

} // namespace

TEST(GpvOverlay, HeightIsolinesCrossTheGridWhereGdalContourDoes) {
    // z = 5500 + 100 sin(2 pi c / 12) cos(2 pi r / 9) on 25 x 19 points, held to quarter metres and kept off
    // the multiples of 60 so that no grid value sits exactly on a level.
    const int nx = 25, ny = 19;
    const auto z = [](int r, int c, int) {
        double v = 5500 + 100 * std::sin(kTwoPi * c / 12) * std::cos(kTwoPi * r / 9);
        v = std::round(v * 4) / 4;
        if (std::fmod(v, 60.0) == 0) v += 0.25;
        return v;
    };
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, nx, ny, 40, 120, 1, 1, {{500, 2, 5000, 4, z}}), false, false),
              gpv::kGpvAdded);
    GpvDisplaySettings s = showing(2, kRow500, kColHeight);
    // One pixel per grid spacing from the grid's corner: display coordinates are grid coordinates.
    const ViewMapping view = linearView(40, 120, 40 - (ny - 1), 120 + (nx - 1), 1);
    const OverlayFrame frame = GpvOverlay::compute(store, s, 2, minuteOf(12, 0), view);
    ASSERT_EQ(frame.cells.size(), 1u);
    const analysis::ContourResult& mine = frame.cells[0].isolines;
    ASSERT_FALSE(mine.lines.empty());

    // The same values as an ASCII grid whose cell centres are the grid points (x = column, y = -row).
    nephow::testing::TempFolder dir;
    const std::string asc = dir.path() + "/z.asc", out = dir.path() + "/z.geojson";
    {
        std::ofstream f(asc);
        f << "ncols " << nx << "\nnrows " << ny << "\nxllcorner -0.5\nyllcorner " << -(ny - 1) - 0.5
          << "\ncellsize 1\n";
        for (int r = 0; r < ny; ++r) {
            for (int c = 0; c < nx; ++c) {
                char v[32];
                std::snprintf(v, sizeof v, "%.2f ", z(r, c, 0));
                f << v;
            }
            f << "\n";
        }
    }
    const nephow::testing::ToolRun contour = nephow::testing::runTool(
        "gdal_contour", {"-q", "-a", "level", "-i", "60", "-f", "GeoJSON", asc, out});
    ASSERT_EQ(contour.status, 0) << contour.errors;
    const char* flatten =
        "import json,sys\n"
        "for f in json.load(open(sys.argv[1]))['features']:\n"
        "  g=f['geometry']; lines=g['coordinates'] if g['type']=='MultiLineString' else [g['coordinates']]\n"
        "  for l in lines:\n"
        "    for x,y in l: print(f['properties']['level'], repr(x), repr(y))\n";
    const nephow::testing::ToolRun flat = nephow::testing::runTool("python3", {"-c", flatten, out});
    ASSERT_EQ(flat.status, 0) << flat.errors;
    std::multimap<double, analysis::ContourPoint> theirs;
    std::istringstream in(flat.output);
    double level, x, y;
    // GDAL carries its lines on to the outer edge of the border cells, half a spacing beyond the outer
    // grid points; only the crossings between grid points are compared.
    while (in >> level >> x >> y)
        if (x >= 0 && x <= nx - 1 && -y >= 0 && -y <= ny - 1) theirs.insert({level, {x, -y}});
    ASSERT_GT(theirs.size(), 100u);

    const auto near = [](const analysis::ContourPoint& a, const analysis::ContourPoint& b) {
        return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6;
    };
    // Every crossing of ours is one of theirs at the same level, and every one of theirs is ours.
    std::size_t ours = 0;
    for (const analysis::ContourLine& l : mine.lines) {
        EXPECT_EQ(std::fmod(l.level, 60.0), 0.0);
        for (const analysis::ContourPoint& p : l.points) {
            ++ours;
            const auto [a, b] = theirs.equal_range(l.level);
            bool found = false;
            for (auto it = a; it != b && !found; ++it)
                found = near(it->second, p);
            EXPECT_TRUE(found) << l.level << " at " << p.x << "," << p.y;
        }
    }
    for (const auto& [lv, p] : theirs) {
        bool found = false;
        for (const analysis::ContourLine& l : mine.lines)
            if (l.level == lv)
                for (const analysis::ContourPoint& q : l.points)
                    found = found || near(p, q);
        EXPECT_TRUE(found) << "gdal_contour " << lv << " at " << p.x << "," << p.y;
    }
    EXPECT_GT(ours, 100u);
    // The style: the element's colour, labels on, every fifth level (a multiple of 300 m) bold.
    EXPECT_EQ(mine.lines[0].colour, 0xFFFF00u);
    EXPECT_FALSE(mine.labels.empty());
    for (const analysis::ContourLine& l : mine.lines)
        EXPECT_EQ(l.bold, std::fmod(l.level, 300.0) == 0) << l.level;
}

TEST(GpvOverlay, WindThinningNeverLoopsAndKeepsTwentyPixels) {
    struct Case {
        double spacing;
        int step;
    };
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{std::nan(""), 0}, Case{INFINITY, 0}, Case{7, 3},
                          Case{20, 1}, Case{100, 1}, Case{0.5, 40}, Case{6.67, 3}, Case{1e-300, 1000000}}) {
        EXPECT_EQ(thinningStep(c.spacing), c.step) << c.spacing;
        if (c.step > 0 && c.step < 1000000) {
            EXPECT_GE(c.step * c.spacing, 20.0) << c.spacing;
            EXPECT_LT((c.step - 1) * c.spacing, 20.0) << c.spacing;
        }
    }
    EXPECT_EQ(barbCode(1), 10);
    EXPECT_EQ(barbCode(0.5), 10);
    EXPECT_EQ(barbCode(2), 2010);
    EXPECT_EQ(barbCode(1.2345), 1245);
    EXPECT_EQ(arrowLengthKm(2, 0.4), 0);
    EXPECT_DOUBLE_EQ(arrowLengthKm(2, 10), 37.008);
}

TEST(GpvOverlay, BarbsPointIntoTheWindWithTheirFeathers) {
    struct Case {
        double u, v;
        float lat0;
        int dx; // staff direction expected from the station: sign of x and y
        int dy;
        long long feathers, halves;
        bool south;
    };
    const Case cases[] = {
        {20, 0, 40, -1, 0, 4, 0, false},  // westerly 38.9 kt: staff west, four feathers
        {0, -10, 40, 0, -1, 2, 0, false}, // northerly 19.5 kt (+2.5: 21): staff north, two feathers
        {20, 0, -10, -1, 0, 4, 0, true},  // westerly south of the equator: the mirrored form
    };
    int featherSide[2] = {0, 0};
    for (const Case& c : cases) {
        gpv::GpvStore store;
        const Element u{500, 23, 0, 100, [&](int, int, int) { return c.u; }};
        const Element v{500, 24, 0, 100, [&](int, int, int) { return c.v; }};
        ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 21, 11, c.lat0, 120, 1, 1, {u, v}), false, false),
                  gpv::kGpvAdded);
        GpvDisplaySettings s = showing(2, kRow500, kColWind);
        const ViewMapping view = linearView(c.lat0, 120, c.lat0 - 10, 140, 7); // 7 px a grid spacing
        const OverlayFrame frame = GpvOverlay::compute(store, s, 2, minuteOf(12, 0), view);
        ASSERT_EQ(frame.cells.size(), 1u);
        const std::vector<BarbDrawing>& barbs = frame.cells[0].barbs;
        // Every third column and row: 7 columns (0, 3, ..., 18) by 4 rows (0, 3, 6, 9).
        ASSERT_EQ(barbs.size(), 28u) << c.u << "," << c.v;
        EXPECT_TRUE(frame.cells[0].arrows.empty());
        for (std::size_t i = 0; i < barbs.size(); ++i) {
            const BarbDrawing& b = barbs[i];
            EXPECT_EQ(b.code, 10);
            if (i > 0 && barbs[i - 1].at.y == b.at.y) {
                EXPECT_GE(b.at.x - barbs[i - 1].at.x, 20);
            }
            const drawing::BarbParts parts = drawing::barbParts(b.at, b.code, b.direction, b.magnitude);
            EXPECT_EQ(parts.south, c.south);
            EXPECT_EQ(parts.feathers, c.feathers);
            EXPECT_EQ(parts.pennants, 0);
            EXPECT_EQ(parts.halves, c.halves);
            const int sx = (parts.staffEnd.x > b.at.x) - (parts.staffEnd.x < b.at.x);
            const int sy = (parts.staffEnd.y > b.at.y) - (parts.staffEnd.y < b.at.y);
            EXPECT_EQ(sx, c.dx) << c.u << "," << c.v;
            EXPECT_EQ(sy, c.dy) << c.u << "," << c.v;
            if (c.dy == 0 && parts.markCount > 0)
                featherSide[c.south ? 1 : 0] = parts.marks[0].tip.y < parts.marks[0].base.y ? -1 : 1;
        }
        EXPECT_GE(barbs[4].at.y - barbs[0].at.y, 0);
        EXPECT_GE(barbs[7].at.y - barbs[0].at.y, 20);
    }
    // The westerly's feathers lie on one side of the staff in the north and on the other in the south.
    EXPECT_NE(featherSide[0], 0);
    EXPECT_EQ(featherSide[1], -featherSide[0]);

    // Spacing 0 on the display (a degenerate grid) gives no symbols and returns.
    gpv::GpvStore store;
    const Element u{500, 23, 0, 100, [](int, int, int) { return 5.0; }};
    const Element v{500, 24, 0, 100, [](int, int, int) { return 5.0; }};
    ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 5, 5, 40, 120, 1, 1, {u, v}), false, false), gpv::kGpvAdded);
    ViewMapping flat = linearView(40, 120, 36, 124, 7);
    flat.place = [](double lat, double) { return analysis::ContourPoint{0, (40 - lat) * 7}; };
    const OverlayFrame none =
        GpvOverlay::compute(store, showing(2, kRow500, kColWind), 2, minuteOf(12, 0), flat);
    ASSERT_EQ(none.cells.size(), 1u);
    EXPECT_TRUE(none.cells[0].barbs.empty());
}

TEST(GpvOverlay, ArrowsEndWhereTheGeodesicDirectProblemDoes) {
    // Winds of several directions; size factor 2 hours; Bld off draws arrows.
    struct Wind {
        double u, v;
    };
    const Wind winds[] = {{10, 10}, {-15, 3}, {0, -25}, {30, 0}};
    const double scale = 1000; // pixels per degree: a pixel is about 0.1 km
    for (const Wind& w : winds) {
        gpv::GpvStore store;
        const Element u{500, 23, 0, 100, [&](int, int, int) { return w.u; }};
        const Element v{500, 24, 0, 100, [&](int, int, int) { return w.v; }};
        ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 3, 3, 31, 129, 1, 1, {u, v}), false, false),
                  gpv::kGpvAdded);
        GpvDisplaySettings s = showing(2, kRow500, kColWind);
        s.models[2].levelStyle[kColWind].bold = false;
        s.models[2].levelStyle[kColWind].interval = 2;
        const ViewMapping view = linearView(31.5, 128.5, 28.5, 131.5, scale);
        const OverlayFrame frame = GpvOverlay::compute(store, s, 2, minuteOf(12, 0), view);
        ASSERT_EQ(frame.cells.size(), 1u);
        const std::vector<ArrowDrawing>& arrows = frame.cells[0].arrows;
        ASSERT_FALSE(arrows.empty());
        const WindPoint wp = windFromComponents(w.u, w.v);
        const double km = arrowLengthKm(2, wp.speed);
        for (const ArrowDrawing& a : arrows) {
            const double lat = 31.5 - a.tail.y / scale, lon = 128.5 + a.tail.x / scale;
            const double azimuth = std::atan2(w.u, w.v) * 180 / 3.14159265358979;
            char line[128];
            std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.6f", lat, lon, azimuth, km * 1000);
            const auto rows = nephow::testing::toolNumberRows(
                "GeodSolve", {"-e", "6378136", "0.0033528131778969", "-p", "9"}, {line});
            ASSERT_EQ(rows.size(), 1u);
            const double tipLat = 31.5 - a.tip.y / scale, tipLon = 128.5 + a.tip.x / scale;
            const double dNorth = (tipLat - rows[0][0]) * 111.0;
            const double dEast = (tipLon - rows[0][1]) * 111.0 * std::cos(lat * 3.14159265358979 / 180);
            // The tangent-plane step falls short of the geodesic by about s^3 / (3 R^2) and turns by a
            // hundredth of a degree at these lengths; a pixel's rounding adds 0.08 km.
            EXPECT_LT(std::hypot(dNorth, dEast), 0.002 * km + 0.15) << w.u << "," << w.v << " " << km;
        }
    }
}

TEST(GpvOverlay, TheLatestRunOrTheOneBeforeIt) {
    const Element z{500, 2, 5000, 1, [](int r, int c, int k) { return 5500.0 + 10 * r + c + k; }};
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2, makeRun(0, 5, 6, 6, 6, 40, 120, 1, 1, {z}, "GLa"), false, false),
              gpv::kGpvAdded);
    ASSERT_EQ(store.addFile(2, makeRun(12, 3, 6, 6, 6, 40, 120, 1, 1, {z}, "GLb"), false, false),
              gpv::kGpvAdded);
    GpvDisplaySettings s = showing(2, kRow500, kColHeight);
    const ViewMapping view = linearView(40, 120, 35, 125, 10);
    const std::int64_t at18 = minuteOf(12, 18);
    EXPECT_EQ(GpvOverlay::compute(store, s, 2, at18, view).timeLabel(), "2026/12/12 12UTC FT=6");
    s.models[2].latest = false;
    const OverlayFrame second = GpvOverlay::compute(store, s, 2, at18, view);
    EXPECT_EQ(second.run, 0);
    EXPECT_EQ(second.timeLabel(), "2026/12/12 00UTC FT=18");
    // Half past with "補間": the bracketing run, its field between the two valid times.
    const OverlayFrame half = GpvOverlay::compute(store, s, 2, at18 + 30, view);
    EXPECT_EQ(half.run, 0);
    s.interpolate = false;
    EXPECT_EQ(GpvOverlay::compute(store, s, 2, at18 + 30, view).run, -1);
    // A time no run holds draws nothing and labels no run.
    const OverlayFrame none = GpvOverlay::compute(store, s, 2, minuteOf(13, 12), view);
    EXPECT_EQ(none.run, -1);
    EXPECT_TRUE(none.cells.empty());
    EXPECT_EQ(none.timeLabel(), "");

    // The cache: the same time and view come back without a new computation; a new time computes.
    GpvOverlay overlay;
    s.models[2].latest = true;
    s.interpolate = true;
    overlay.frames(store, s, at18, view);
    overlay.frames(store, s, at18, view);
    EXPECT_EQ(overlay.computations(), 1);
    overlay.frames(store, s, at18 + 60, view);
    EXPECT_EQ(overlay.computations(), 2);
    s.models[2].levelStyle[kColHeight].interval = 30;
    overlay.frames(store, s, at18, view);
    EXPECT_EQ(overlay.computations(), 3);
}

TEST(GpvOverlay, ComputedValuesReplaceAStoredAdvection) {
    // Temperature rising eastward carried by a westerly: cold advection everywhere inside; the file's own
    // advection (kind 96) is a constant that says otherwise.
    const Element t{500, 4, 0, 10, [](int, int c, int) { return -20.0 + 2.0 * c; }};
    const Element u{500, 23, 0, 100, [](int, int, int) { return 20.0; }};
    const Element v{500, 24, 0, 100, [](int, int, int) { return 0.0; }};
    const Element adv{500, 96, 0, 10, [](int, int, int) { return 7.0; }};
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 9, 9, 40, 120, 1, 1, {t, u, v, adv}), false, false),
              gpv::kGpvAdded);
    FieldContext c;
    c.store = &store;
    c.run = 0;
    c.minute = minuteOf(12, 0);
    const auto stored = fieldAt(c, {2, 500, 96});
    ASSERT_TRUE(stored.has_value());
    for (std::size_t k = 0; k < stored->size(); ++k)
        EXPECT_DOUBLE_EQ(stored->values[k], 7.0);
    c.calc = true;
    const auto computed = fieldAt(c, {2, 500, 96});
    ASSERT_TRUE(computed.has_value());
    int inside = 0;
    for (std::size_t k = 0; k < computed->size(); ++k)
        if (computed->valid[k]) {
            ++inside;
            EXPECT_LT(computed->values[k], 0) << k;
        }
    EXPECT_GT(inside, 20);
    // The overlay's "Advc" column draws the computed field with "算出値".
    GpvDisplaySettings s = showing(2, kRow500, kColTemp);
    s.derived = kSwAdvc;
    s.models[2].levelStyle[kColTemp] = {1, -100, 50, false, false, false, false, 0};
    const ViewMapping view = linearView(40, 120, 32, 128, 10);
    const OverlayFrame storedFrame = GpvOverlay::compute(store, s, 2, minuteOf(12, 0), view);
    ASSERT_EQ(storedFrame.cells.size(), 1u);
    for (const analysis::ContourLine& l : storedFrame.cells[0].isolines.lines)
        ADD_FAILURE() << "a constant field has no isoline, got " << l.level;
    s.models[2].calc = true;
    const OverlayFrame computedFrame = GpvOverlay::compute(store, s, 2, minuteOf(12, 0), view);
    ASSERT_EQ(computedFrame.cells.size(), 1u);
    EXPECT_FALSE(computedFrame.cells[0].isolines.lines.empty());
}

TEST(GpvOverlay, DataOutputParsedByPythonEqualsTheFixture) {
    const auto zv = [](int r, int c, int k) { return 5400.0 + 7 * r - 3 * c + 60 * k; };
    const auto uv = [](int r, int c, int) { return 0.25 * (r - c); };
    const auto vv = [](int r, int c, int) { return -1.5 + 0.5 * r * c; };
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2,
                            makeRun(0, 3, 6, 5, 4, 40, 120, 1, 1,
                                    {{500, 2, 5000, 1, zv}, {500, 23, 0, 100, uv}, {500, 24, 0, 100, vv}}),
                            false, false),
              gpv::kGpvAdded);
    GpvDisplaySettings s = showing(2, kRow500, kColHeight);
    s.models[2].on[kRow500][kColWind] = true;
    const std::string text = gpvDataText(store, s, 2, minuteOf(12, 6));
    ASSERT_FALSE(text.empty());
    nephow::testing::TempFolder dir;
    const std::string path = dir.path() + "/gpv.csv";
    ASSERT_EQ(writeGpvData(path, text, nullptr), 1);
    // Python reads the file as plain CSV: the forecast line, then per header its rows.
    const char* parse = "import csv,sys\n"
                        "rows=list(csv.reader(open(sys.argv[1], newline='')))\n"
                        "assert rows[0][0]=='' and rows[0][1].startswith('FT='), rows[0]\n"
                        "print('FT', int(rows[0][1][3:]))\n"
                        "name=None\n"
                        "for r in rows[1:]:\n"
                        "  try:\n"
                        "    vals=[float(x) for x in r]\n"
                        "  except ValueError:\n"
                        "    name=(r[0]+'|'+r[1]).replace(' ','_'); i=0; continue\n"
                        "  for j,v in enumerate(vals): print(name, i, j, repr(v))\n"
                        "  i+=1\n";
    const nephow::testing::ToolRun py = nephow::testing::runTool("python3", {"-c", parse, path});
    ASSERT_EQ(py.status, 0) << py.errors;
    std::istringstream in(py.output);
    std::string word;
    int ft = -1;
    in >> word >> ft;
    EXPECT_EQ(word, "FT");
    EXPECT_EQ(ft, 6);
    std::map<std::string, int> counts;
    std::string name;
    int r = 0, c = 0;
    double v = 0;
    while (in >> name >> r >> c >> v) {
        ++counts[name];
        double expected = 0;
        if (name == "500|Height")
            expected = zv(r, c, 1);
        else if (name == "500|_U_(m/s)")
            expected = uv(r, c, 1);
        else if (name == "500|_V_(m/s)")
            expected = vv(r, c, 1);
        else
            ADD_FAILURE() << "unexpected header " << name;
        EXPECT_NEAR(v, expected, 1e-6) << name << " " << r << "," << c;
    }
    EXPECT_EQ(counts["500|Height"], 20);
    EXPECT_EQ(counts["500|_U_(m/s)"], 20);
    EXPECT_EQ(counts["500|_V_(m/s)"], 20);
    // A time no run holds writes nothing.
    EXPECT_TRUE(gpvDataText(store, s, 2, minuteOf(14, 0)).empty());
}

TEST(GpvOverlay, IsentropicRowInterpolatesBetweenTheBracketingLevels) {
    // Temperatures in tenths: the derived theta keeps the temperature's scale, and 330 K in hundredths
    // would not fit its 16 bits.
    // theta = 300 + 40 ln(1000/p) K and u = 10 + 20 ln(1000/p) m/s on every point: the 330 K surface lies
    // at ln(1000/p) = 0.75 (472.37 hPa, between 500 and 400) where u is 25 m/s.
    const double k = std::log(gpv::thermo::potentialTemperature(500, 0) / 273.15) / std::log(2.0);
    const auto theta = [](int p) { return 300 + 40 * std::log(1000.0 / p); };
    std::vector<Element> elements;
    for (const int p : gpv::kStandardLevels) {
        elements.push_back(
            {p, 4, 0, 10, [=](int, int, int) { return theta(p) / std::pow(1000.0 / p, k) - 273.15; }});
        elements.push_back({p, 23, 0, 100, [=](int, int, int) { return 10 + 20 * std::log(1000.0 / p); }});
        elements.push_back({p, 24, 0, 100, [](int, int, int) { return 0.0; }});
    }
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 4, 3, 40, 120, 1, 1, elements), false, false),
              gpv::kGpvAdded);
    FieldContext c;
    c.store = &store;
    c.run = 0;
    c.minute = minuteOf(12, 0);
    const auto u = isentropicField(c, 2, gpv::kWindU, 330, false, false);
    ASSERT_TRUE(u.has_value());
    const auto p = isentropicField(c, 2, gpv::kHeight, 330, false, true);
    ASSERT_TRUE(p.has_value());
    for (std::size_t i = 0; i < u->size(); ++i) {
        ASSERT_TRUE(u->valid[i]);
        // Temperatures held to 0.1 degree and the derived theta to 0.1 K: within 0.1 K of 330 K.
        EXPECT_NEAR(u->values[i], 25, 0.06);
        ASSERT_TRUE(p->valid[i]);
        EXPECT_NEAR(p->values[i], 1000 * std::exp(-0.75), 1.0);
    }
    // A surface colder than the column's foot or warmer than its top crosses nowhere.
    for (const int outside : {290, 420}) {
        const auto none = isentropicField(c, 2, gpv::kWindU, outside, false, false);
        ASSERT_TRUE(none.has_value());
        for (std::size_t i = 0; i < none->size(); ++i)
            EXPECT_FALSE(none->valid[i]) << outside;
    }
    // θe is asked for and there is no humidity: the row has nothing to draw.
    EXPECT_FALSE(isentropicField(c, 2, gpv::kWindU, 330, true, false).has_value());

    // The data output writes the row as drawn, under its surface's name.
    GpvDisplaySettings s = showing(2, kThetaRow, kColWind);
    s.models[2].theta = 330;
    s.models[2].selThe = 0;
    const std::string text = gpvDataText(store, s, 2, minuteOf(12, 0));
    const std::size_t at = text.find("\r\nThe330, U (m/s)\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream rows(text.substr(at + 19));
    for (int r = 0; r < 3; ++r) {
        std::string line;
        ASSERT_TRUE(std::getline(rows, line));
        std::istringstream cells(line);
        std::string cell;
        int n = 0;
        while (std::getline(cells, cell, ',')) {
            EXPECT_NEAR(std::stod(cell), 25, 0.06) << r;
            ++n;
        }
        EXPECT_EQ(n, 4);
    }
}

TEST(GpvOverlay, DataOutputKeepsToTheAreaShown) {
    // Height 1000 r + c names its grid point.
    const auto zv = [](int r, int c, int) { return 1000.0 * r + c; };
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 9, 7, 40, 120, 1, 1, {{500, 2, 0, 1, zv}}), false, false),
              gpv::kGpvAdded);
    const GpvDisplaySettings s = showing(2, kRow500, kColHeight);
    // The grid rows and columns the block under "500,Height" holds, from the values themselves.
    const auto block = [&](const std::optional<OutputArea>& area, int& r0, int& r1, int& c0, int& c1) {
        const std::string text = gpvDataText(store, s, 2, minuteOf(12, 0), area);
        const std::size_t at = text.find("500,Height\r\n");
        if (at == std::string::npos) return false;
        std::istringstream rows(text.substr(at + 12));
        std::string line;
        r0 = c0 = 1 << 20;
        r1 = c1 = -1;
        while (std::getline(rows, line) && line.size() > 1) {
            std::istringstream cells(line);
            std::string cell;
            int expectedColumn = -1;
            while (std::getline(cells, cell, ',')) {
                const int v = static_cast<int>(std::lround(std::stod(cell)));
                const int r = v / 1000, c = v % 1000;
                if (expectedColumn >= 0) {
                    EXPECT_EQ(c, expectedColumn);
                }
                expectedColumn = c + 1;
                r0 = std::min(r0, r);
                r1 = std::max(r1, r);
                c0 = std::min(c0, c);
                c1 = std::max(c1, c);
            }
        }
        return r1 >= 0;
    };
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    ASSERT_TRUE(block(std::nullopt, r0, r1, c0, c1));
    EXPECT_EQ((std::vector<int>{r0, r1, c0, c1}), (std::vector<int>{0, 6, 0, 8}));
    // 37.5..36.5 N, 123.5..124.5 E: rows 2..4 and columns 3..5 cover it, with at most a spacing more.
    ASSERT_TRUE(block(OutputArea{37.5, 36.5, 123.5, 124.5}, r0, r1, c0, c1));
    EXPECT_LE(r0, 2);
    EXPECT_GE(r0, 1);
    EXPECT_GE(r1, 4);
    EXPECT_LE(r1, 5);
    EXPECT_LE(c0, 3);
    EXPECT_GE(c0, 2);
    EXPECT_GE(c1, 5);
    EXPECT_LE(c1, 6);
    // An area away from the grid writes nothing.
    EXPECT_TRUE(gpvDataText(store, s, 2, minuteOf(12, 0), OutputArea{10, 5, 60, 70}).empty());
}

TEST(GpvOverlay, TheSpecialElementIsWhatTheVwsColumnDrawsAndWrites) {
    // Temperature and height at 850, 700 and 500 hPa; "Diff" is the chosen element at the first level
    // minus the second, drawn and written on the first level's row only.
    const auto t850 = [](int, int c, int) { return 10.0 + c; };
    const auto t700 = [](int, int c, int) { return 0.0 + 0.25 * c; };
    const auto t500 = [](int, int c, int) { return -20.0 + 0.5 * c; };
    const auto z850 = [](int r, int, int) { return 1500.0 + 2 * r; };
    const auto z500 = [](int r, int, int) { return 5600.0 - 10 * r; };
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2,
                            makeRun(0, 1, 6, 9, 7, 40, 120, 1, 1,
                                    {{850, 4, 0, 10, t850},
                                     {700, 4, 0, 10, t700},
                                     {500, 4, 0, 10, t500},
                                     {850, 2, 0, 1, z850},
                                     {500, 2, 5000, 1, z500}}),
                            false, false),
              gpv::kGpvAdded);
    constexpr int kRow850 = 9;
    GpvDisplaySettings s = showing(2, kRow850, kColVws);
    s.models[2].rowOn[kRow500] = true;
    s.models[2].on[kRow500][kColVws] = true;
    s.models[2].levelStyle[kColVws] = {1, -10000, 10000, false, false, false, false, 0};
    s.derived = kSwDiff;
    EXPECT_EQ(captionOf(2, kRow850, kColVws, s.derived), "Diff");

    // The value rows written under `header` (up to the next header); empty when there is no such header.
    const auto written = [&](const std::string& header) {
        const std::string text = gpvDataText(store, s, 2, minuteOf(12, 0));
        std::vector<std::vector<double>> rows;
        const std::size_t at = text.find("\r\n" + header + "\r\n");
        if (at == std::string::npos) return rows;
        std::istringstream in(text.substr(at + header.size() + 4));
        std::string line;
        while (std::getline(in, line)) {
            std::vector<double> values;
            std::istringstream cells(line);
            std::string cell;
            bool numbers = true;
            while (std::getline(cells, cell, ',')) {
                char* end = nullptr;
                values.push_back(std::strtod(cell.c_str(), &end));
                numbers = numbers && end != cell.c_str();
            }
            if (!numbers || values.empty()) break; // the next header
            rows.push_back(values);
        }
        return rows;
    };
    struct Case {
        int kind, level1, level2;
        std::function<double(int, int)> expected;
    } cases[] = {
        {4, 850, 500, [&](int r, int c) { return t850(r, c, 0) - t500(r, c, 0); }},
        {4, 850, 700, [&](int r, int c) { return t850(r, c, 0) - t700(r, c, 0); }},
        {2, 850, 500, [&](int r, int c) { return z850(r, c, 0) - z500(r, c, 0); }},
    };
    std::set<double> previousLevels;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.level1) + "-" +
                     std::to_string(c.level2));
        s.specialKind = c.kind;
        s.specialLevel1 = c.level1;
        s.specialLevel2 = c.level2;
        const auto rows = written("850,Diff");
        ASSERT_EQ(rows.size(), 7u);
        double lo = 1e9, hi = -1e9;
        for (int r = 0; r < 7; ++r) {
            ASSERT_EQ(rows[static_cast<std::size_t>(r)].size(), 9u);
            for (int col = 0; col < 9; ++col) {
                const double want = c.expected(r, col);
                EXPECT_NEAR(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)], want, 0.051)
                    << r << "," << col;
                lo = std::min(lo, want);
                hi = std::max(hi, want);
            }
        }
        EXPECT_TRUE(written("500,Diff").empty()); // one field: on the first level's row only

        const OverlayFrame frame =
            GpvOverlay::compute(store, s, 2, minuteOf(12, 0), linearView(40, 120, 34, 128, 10));
        ASSERT_EQ(frame.cells.size(), 1u);
        EXPECT_EQ(frame.cells[0].row, kRow850);
        std::set<double> levels;
        for (const analysis::ContourLine& l : frame.cells[0].isolines.lines) {
            levels.insert(l.level);
            EXPECT_GE(l.level, lo - 0.1);
            EXPECT_LE(l.level, hi + 0.1);
        }
        EXPECT_FALSE(levels.empty());
        EXPECT_NE(levels, previousLevels);
        previousLevels = levels;
    }
}

TEST(GpvOverlay, BarbSpacingAndDotsFollowTheBarbDialog) {
    // A westerly of 20 m/s in the north half and calm in the south half of an 11 x 9 grid, 7 px a spacing.
    const Element u{500, 23, 0, 100, [](int r, int, int) { return r < 4 ? 20.0 : 0.0; }};
    const Element v{500, 24, 0, 100, [](int, int, int) { return 0.0; }};
    gpv::GpvStore store;
    ASSERT_EQ(store.addFile(2, makeRun(0, 1, 6, 11, 9, 40, 120, 1, 1, {u, v}), false, false), gpv::kGpvAdded);
    const ViewMapping view = linearView(40, 120, 32, 130, 7);
    GpvDisplaySettings s = showing(2, kRow500, kColWind);
    s.models[2].levelStyle[kColWind].first = 1; // calm points get no symbol
    struct Case {
        int spacing;
        bool dot;
        std::size_t barbs, dots;
    } cases[] = {
        {0, false, 8, 0},  // the 20-pixel rule: every third point, rows 0 and 3 windy (4 columns each)
        {0, true, 8, 12},  // dots also on the calm row 6
        {2, true, 12, 30}, // every second point: 6 columns of the windy rows 0 and 2; rows 0..8 dotted
        {5, false, 3, 0},  // columns 0, 5 and 10 of row 0 (row 5 is calm)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spacing) + (c.dot ? " dot" : ""));
        s.barbSpacing = c.spacing;
        s.barbDot = c.dot;
        const OverlayFrame frame = GpvOverlay::compute(store, s, 2, minuteOf(12, 0), view);
        ASSERT_EQ(frame.cells.size(), 1u);
        const CellDrawing& cell = frame.cells[0];
        EXPECT_EQ(cell.barbs.size(), c.barbs);
        EXPECT_EQ(cell.dots.size(), c.dots);
        // Every barb stands on a dot when dots are drawn.
        if (c.dot) {
            for (const BarbDrawing& b : cell.barbs)
                EXPECT_NE(std::find(cell.dots.begin(), cell.dots.end(), b.at), cell.dots.end());
        }
        // Neighbouring symbols are the spacing's grid points apart: 7 px a grid point.
        const int step = c.spacing > 0 ? c.spacing : 3;
        for (std::size_t i = 1; i < cell.barbs.size(); ++i)
            if (cell.barbs[i].at.y == cell.barbs[i - 1].at.y) {
                EXPECT_EQ(cell.barbs[i].at.x - cell.barbs[i - 1].at.x, 7 * step);
            }
    }
    // The cached overlay follows the dialog too.
    GpvOverlay overlay;
    s.barbSpacing = 0;
    s.barbDot = false;
    EXPECT_TRUE(overlay.frames(store, s, minuteOf(12, 0), view).at(0)->cells.at(0).dots.empty());
    s.barbDot = true;
    EXPECT_FALSE(overlay.frames(store, s, minuteOf(12, 0), view).at(0)->cells.at(0).dots.empty());
}
