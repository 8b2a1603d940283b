// The external slot: grids written by Python in every layout the panel reads, found by the slot's
// file-name pattern for the image time and drawn as isolines that lie on the analytic plane they came
// from; missing and bad files with their status lines; the "Psea=>EXT" column in the sea-level
// pressure's style; what is kept and what is read again.
#include "gpvdisplay/GpvExternal.h"
#include "gpvdisplay/GpvOutput.h"

#include "gpv/GpvFile.h"
#include "platform/ErrorCodes.h"
#include "platform/Paths.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace nephow;
using namespace nephow::gpvdisplay;

namespace {

// The plane every fixture holds: v = 1000.125 + 1.5 column - 2.25 row. Every value is a multiple of 1/8
// (exact in a float, in "%.3f" and as eighths in 16-bit integers) and none is a multiple of 4.
constexpr int kNx = 21, kNy = 15;
// Rows half a degree apart, columns a quarter: a latitude and longitude mixed up shows.
constexpr double kNorth = 40, kWest = 120, kLatStep = 0.5, kLonStep = 0.25;
double plane(double column, double row) {
    return 1000.125 + 1.5 * column - 2.25 * row;
}
// The grid point left missing in every file.
constexpr int kHoleRow = 7, kHoleColumn = 10;

// Writes the fixtures with Python's struct module and text formatting, not with the reader's code.
const char* kWriter = R"PY(
import struct, sys, os
out = sys.argv[1]
NX, NY = 21, 15
HOLE = (7, 10)
def v(r, c): return 1000.125 + 1.5 * c - 2.25 * r
def rows(missing, fmt):
    return [[(missing if (r, c) == HOLE else fmt % v(r, c)) for c in range(NX)] for r in range(NY)]
# Text with its own layout line: CSV and blank-separated.
with open(os.path.join(out, "EX2026121203.csv"), "w") as f:
    f.write("CIRRAN-GPV,CSV,%d,%d,120.0,40.0,0.25,0.5,-9999,0,1\n" % (NX, NY))
    for row in rows("-9999", "%.3f"): f.write(",".join(row) + "\n")
with open(os.path.join(out, "EX2026121203.ssv"), "w") as f:
    f.write("CIRRAN-GPV SSV %d %d 120.0 40.0 0.25 0.5 -9999 0 1\n" % (NX, NY))
    for row in rows("-9999", "%.3f"): f.write("  ".join(row) + "\n\n")
# Headerless text: two lines to pass over, then rows; comma and blank.
with open(os.path.join(out, "EX2026121203.txt"), "w") as f:
    f.write("analysis 2026-12-12 03UTC\nsea level pressure\n")
    for row in rows("-1", "%.3f"): f.write(",".join(row) + "\n")
with open(os.path.join(out, "EX2026121203.blk"), "w") as f:
    f.write("analysis 2026-12-12 03UTC\nsea level pressure\n")
    for row in rows("-1", "%.3f"): f.write(" ".join(row) + "\n")
# Headerless binary: a 24-byte block, then the values.
def binary(name, order, code, conv, missing):
    data = bytes(range(24))
    for r in range(NY):
        for c in range(NX):
            data += struct.pack(order + code, missing if (r, c) == HOLE else conv(v(r, c)))
    open(os.path.join(out, name), "wb").write(data)
binary("EX2026121203.f4b", ">", "f", float, -1.0)
binary("EX2026121203.f4l", "<", "f", float, -1.0)
binary("EX2026121203.f8l", "<", "d", float, -1.0)
binary("EX2026121203.i4b", ">", "i", lambda x: int(round(x * 8)), -1)
# Unsigned eighths above 900 hPa: v = raw x 0.125 + 900.
binary("EX2026121203.u2l", "<", "H", lambda x: int(round((x - 900) * 8)), 65535)
# A CSV cut off in its fourth row, and one whose layout line claims four billion points.
with open(os.path.join(out, "EX2026121203.cut"), "w") as f:
    f.write("CIRRAN-GPV,CSV,%d,%d,120.0,40.0,0.25,0.5,-9999,0,1\n" % (NX, NY))
    text = "\n".join(",".join(row) for row in rows("-9999", "%.3f"))
    f.write(text[:text.index("\n", text.index("\n", text.index("\n") + 1) + 1) + 40])
with open(os.path.join(out, "EX2026121203.big"), "w") as f:
    f.write("CIRRAN-GPV,CSV,65536,65536,120.0,40.0,0.25,0.5,-9999,0,1\n1,2,3\n")
# A binary one value short.
open(os.path.join(out, "EX2026121203.short"), "wb").write(bytes(24) + bytes(4 * (NX * NY - 1)))
)PY";

ViewMapping gridView() {
    // One pixel a grid spacing from the grid's corner: a display point is (column, row) of the grid.
    ViewMapping m;
    m.north = kNorth;
    m.west = kWest;
    m.south = kNorth - (kNy - 1) * kLatStep;
    m.east = kWest + (kNx - 1) * kLonStep;
    m.width = kNx;
    m.height = kNy;
    m.linear = true;
    m.key = "grid";
    m.place = [](double lat, double lon) {
        return analysis::ContourPoint{(lon - kWest) / kLonStep, (kNorth - lat) / kLatStep};
    };
    return m;
}

std::int64_t minuteAt(int hour, int minute) {
    return gpv::hourIndex({2026, 12, 12, hour}) * 60 + minute;
}

gpv::ExternalLayout headerless(gpv::ExternalType type, bool big, double missing, std::int64_t skip) {
    gpv::ExternalLayout l;
    l.type = type;
    l.bigEndian = big;
    l.north = kNorth;
    l.west = kWest;
    l.latStep = kLatStep;
    l.lonStep = kLonStep;
    l.nx = kNx;
    l.ny = kNy;
    l.missing = missing;
    l.skip = skip;
    return l;
}

struct Fixtures {
    nephow::testing::TempFolder dir;
    Fixtures() {
        const nephow::testing::ToolRun run = nephow::testing::runTool("python3", {"-c", kWriter, dir.path()});
        EXPECT_EQ(run.status, 0) << run.errors;
    }
    ExternalLocator locator() const {
        const std::string folder = dir.path();
        return [folder](const std::string& name, int) {
            const std::string p = folder + "/" + name;
            return std::filesystem::is_regular_file(p) ? p : std::string();
        };
    }
};

GpvDisplaySettings externalSettings(const std::string& pattern, const gpv::ExternalLayout& layout) {
    GpvDisplaySettings s;
    s.selected = gpv::kExternalSlot;
    s.shown = true;
    s.extPattern = pattern;
    s.extLayout = layout;
    s.gexStyle.interval = 4;
    s.gexStyle.first = 800;
    s.gexStyle.last = 1100;
    s.gexColour = {10, 200, 30};
    return s;
}

} // namespace

TEST(GpvExternal, EveryLayoutGivesIsolinesOnTheAnalyticPlane) {
    Fixtures fx;
    struct Case {
        const char* suffix;
        gpv::ExternalLayout layout; // used only by files without a layout line
    };
    gpv::ExternalLayout text = headerless(gpv::ExternalType::Text, true, -1, 2);
    gpv::ExternalLayout blank = text;
    blank.comma = false;
    gpv::ExternalLayout u2 = headerless(gpv::ExternalType::UInt16, false, 65535, 24);
    u2.base = 900;
    u2.scale = 0.125;
    gpv::ExternalLayout i4 = headerless(gpv::ExternalType::Int32, true, -1, 24);
    i4.scale = 0.125;
    const Case cases[] = {
        {"csv", {}},
        {"ssv", {}},
        {"txt", text},
        {"blk", blank},
        {"f4b", headerless(gpv::ExternalType::Float32, true, -1, 24)},
        {"f4l", headerless(gpv::ExternalType::Float32, false, -1, 24)},
        {"f8l", headerless(gpv::ExternalType::Float64, false, -1, 24)},
        {"i4b", i4},
        {"u2l", u2},
    };
    // Every level of 4 hPa the plane crosses inside the grid.
    std::set<double> expected;
    for (double l = 960; l <= 1036; l += 4)
        if (l > plane(0, kNy - 1) && l < plane(kNx - 1, 0)) expected.insert(l);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        ExternalOverlay overlay(fx.locator());
        // The pattern's fields are year, month, day and hour of the image's nominal time (03:30 here).
        const GpvDisplaySettings s = externalSettings(std::string("EX%4d%02d%02d%02d.") + c.suffix, c.layout);
        const std::vector<const OverlayFrame*> frames = overlay.frames(s, minuteAt(3, 30), gridView());
        ASSERT_EQ(frames.size(), 1u) << overlay.status().text;
        EXPECT_EQ(overlay.status().code, 1);
        EXPECT_EQ(overlay.status().name, std::string("EX2026121203.") + c.suffix);
        ASSERT_NE(overlay.grid(), nullptr);
        EXPECT_EQ(overlay.grid()->at(kHoleColumn, kHoleRow), gpv::kExternalMissing);
        EXPECT_DOUBLE_EQ(overlay.grid()->at(3, 2), plane(3, 2));
        ASSERT_EQ(frames[0]->cells.size(), 1u);
        const CellDrawing& cell = frames[0]->cells[0];
        EXPECT_EQ(cell.colour, (platform::Colour{10, 200, 30}));
        std::set<double> levels;
        std::size_t points = 0;
        for (const analysis::ContourLine& line : cell.isolines.lines) {
            levels.insert(line.level);
            EXPECT_EQ(line.colour, 0x0AC81Eu);
            for (const analysis::ContourPoint& p : line.points) {
                ++points;
                // On the plane's level line, and never in a cell next to the missing point.
                EXPECT_NEAR(plane(p.x, p.y), line.level, 1e-6) << p.x << "," << p.y;
                EXPECT_FALSE(std::fabs(p.x - kHoleColumn) < 1 && std::fabs(p.y - kHoleRow) < 1)
                    << line.level << " at " << p.x << "," << p.y;
            }
        }
        EXPECT_EQ(levels, expected);
        EXPECT_GT(points, 200u);
    }
}

TEST(GpvExternal, MissingAndBadFilesDrawNothingAndSayWhy) {
    Fixtures fx;
    ExternalOverlay overlay(fx.locator());
    const ViewMapping view = gridView();
    struct Case {
        std::string pattern;
        gpv::ExternalLayout layout;
        int code;
        const char* text; // a part of the status line
    };
    const Case cases[] = {
        // No file for 04 UTC.
        {"EX%4d%02d%02d%02d.csv", {}, platform::kErrFileNotFound, "EX2026121204.csv"},
        // A headerless file while the panel has no grid size.
        {"EX2026121203.f4b", {}, platform::kErrHeader, "EX2026121203.f4b"},
        // One value short of nx x ny after the skipped bytes.
        {"EX2026121203.short", headerless(gpv::ExternalType::Float32, true, -1, 24),
         platform::kErrFileInvalid, "短"},
        // A layout line that claims more points than any grid holds.
        {"EX2026121203.big", {}, platform::kErrHeader, "EX2026121203.big"},
        // Patterns that name no file.
        {"", {}, platform::kErrUnsuitable, "パターン"},
        {"EX%s.csv", {}, platform::kErrUnsuitable, "パターン"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        GpvDisplaySettings s = externalSettings(c.pattern, c.layout);
        EXPECT_TRUE(overlay.frames(s, minuteAt(4, 0), view).empty());
        EXPECT_EQ(overlay.status().code, c.code);
        EXPECT_NE(overlay.status().text.find(c.text), std::string::npos) << overlay.status().text;
        EXPECT_EQ(overlay.grid(), nullptr);
    }
}

TEST(GpvExternal, PatternFieldsFollowTheCalendar) {
    struct Case {
        const char* pattern;
        int year, month, day, hour, minute;
        const char* expected; // nullptr: refused
    };
    const Case cases[] = {
        {"EX%4d%02d%02d%02d.csv", 2026, 12, 12, 3, 30, "EX2026121203.csv"},
        {"ext\\%4d\\P%02d%02d%02d%02d", 2024, 2, 29, 23, 0, "ext\\2024\\P02292300"},
        {"%d-%d-%d %d:%02d 100%%", 1999, 12, 31, 7, 5, "1999-12-31 7:05 100%"},
        {"E%4d%02d%02d%02d%02d%02d", 2026, 1, 1, 0, 0, nullptr}, // six fields
        {"E%4x", 2026, 1, 1, 0, 0, nullptr},
        {"E%", 2026, 1, 1, 0, 0, nullptr},
        {"E%-4d", 2026, 1, 1, 0, 0, nullptr},
        {"", 2026, 1, 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::int64_t minute = gpv::hourIndex({c.year, c.month, c.day, c.hour}) * 60 + c.minute;
        const auto name = expandExternalPattern(c.pattern, minute);
        if (c.expected) {
            ASSERT_TRUE(name.has_value()) << c.pattern;
            EXPECT_EQ(*name, c.expected);
        } else {
            EXPECT_FALSE(name.has_value()) << c.pattern;
        }
    }
}

TEST(GpvExternal, TheFileIsLookedForInTheDataFoldersThenTheProgramFolder) {
    nephow::testing::TempFolder dir;
    const std::string root = dir.path();
    for (const char* sub : {"vol/jp12", "other", "prog/ext"})
        std::filesystem::create_directories(root + "/" + sub);
    const auto touch = [&](const std::string& p) { std::ofstream(root + "/" + p) << "x"; };
    touch("vol/jp12/A.csv");
    touch("other/A.csv");
    touch("other/B.csv");
    touch("prog/ext/C.csv");
    touch("prog/B.csv");
    platform::DriveMap drives;
    const ExternalLocator locate =
        externalLocator(root + "/missing;" + root + "/vol;" + root + "/other", root + "/prog", drives);
    // The day folder of the first folder that has it, before the folder itself and the later folders.
    EXPECT_EQ(locate("A.csv", 12), root + "/vol/jp12/A.csv");
    // Another day has no such day folder: the next folder's own file.
    EXPECT_EQ(locate("A.csv", 13), root + "/other/A.csv");
    EXPECT_EQ(locate("B.csv", 12), root + "/other/B.csv");
    // The program folder last, with the settings' backslash as the separator.
    EXPECT_EQ(locate("ext\\C.csv", 12), root + "/prog/ext/C.csv");
    // A path of its own is taken as it is.
    EXPECT_EQ(locate(root + "/prog/B.csv", 1), root + "/prog/B.csv");
    EXPECT_EQ(locate("D.csv", 12), "");
    EXPECT_EQ(locate(root + "/vol/jp12", 12), ""); // a folder is no file
}

TEST(GpvExternal, PseaToExtDrawsTheGridInThePressureStyle) {
    Fixtures fx;
    ExternalOverlay overlay(fx.locator());
    GpvDisplaySettings s = externalSettings("EX%4d%02d%02d%02d.csv", {});
    s.selected = 2;
    SlotSettings& gl = s.models[2];
    gl.rowOn[kSurfaceRow] = true;
    gl.on[kSurfaceRow][kColVel] = true;
    // Without the switch the pressure column is the model's own.
    EXPECT_TRUE(overlay.frames(s, minuteAt(3, 0), gridView()).empty());
    EXPECT_EQ(overlay.reads(), 0);
    s.derived |= kSwExt;
    gl.surfaceStyle[kColVel].interval = 6;
    gl.colour[kSurfaceRow][kColVel] = {1, 2, 3};
    const auto frames = overlay.frames(s, minuteAt(3, 0), gridView());
    ASSERT_EQ(frames.size(), 1u) << overlay.status().text;
    ASSERT_EQ(frames[0]->cells.size(), 1u);
    const CellDrawing& cell = frames[0]->cells[0];
    EXPECT_EQ(cell.colour, (platform::Colour{1, 2, 3}));
    ASSERT_FALSE(cell.isolines.lines.empty());
    for (const analysis::ContourLine& l : cell.isolines.lines) {
        EXPECT_EQ(std::fmod(l.level - 800, 6.0), 0.0) << l.level; // Prs: from 800 every 6
        for (const analysis::ContourPoint& p : l.points)
            EXPECT_NEAR(plane(p.x, p.y), l.level, 1e-6);
    }
    // The cell switched off, or the surface slot selected: nothing.
    gl.on[kSurfaceRow][kColVel] = false;
    EXPECT_TRUE(overlay.frames(s, minuteAt(3, 0), gridView()).empty());
    gl.on[kSurfaceRow][kColVel] = true;
    s.selected = 1;
    EXPECT_TRUE(overlay.frames(s, minuteAt(3, 0), gridView()).empty());
}

TEST(GpvExternal, AFileIsReadOncePerContentsAndLayout) {
    Fixtures fx;
    ExternalOverlay overlay(fx.locator());
    GpvDisplaySettings s =
        externalSettings("EX2026121203.f4l", headerless(gpv::ExternalType::Float32, false, -1, 24));
    const ViewMapping view = gridView();
    const OverlayFrame* first = overlay.frames(s, minuteAt(3, 0), view).at(0);
    EXPECT_EQ(overlay.frames(s, minuteAt(5, 0), view).at(0), first); // a fixed name: the same grid
    EXPECT_EQ(overlay.reads(), 1);
    EXPECT_EQ(overlay.computations(), 1);
    // A style change recomputes from the grid held.
    s.gexStyle.interval = 2;
    const OverlayFrame* finer = overlay.frames(s, minuteAt(3, 0), view).at(0);
    EXPECT_EQ(overlay.reads(), 1);
    EXPECT_EQ(overlay.computations(), 2);
    EXPECT_GT(finer->cells[0].isolines.lines.size(), first->cells[0].isolines.lines.size());
    // A layout change reads again: the same bytes taken big-endian are no pressure field.
    s.extLayout.bigEndian = true;
    overlay.frames(s, minuteAt(3, 0), view);
    EXPECT_EQ(overlay.reads(), 2);
    // New contents of the file are read again.
    s.extLayout.bigEndian = false;
    const std::string path = fx.dir.path() + "/EX2026121203.f4l";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    ASSERT_EQ(overlay.frames(s, minuteAt(3, 0), view).size(), 1u);
    EXPECT_EQ(overlay.reads(), 3);
}

TEST(GpvExternal, TheHatchBandCoversTheGridWithItsValues) {
    Fixtures fx;
    ExternalOverlay overlay(fx.locator());
    GpvDisplaySettings s = externalSettings("EX2026121203.csv", {});
    s.gexShading = {3, 990, 1010};
    const auto frames = overlay.frames(s, minuteAt(3, 0), gridView());
    ASSERT_EQ(frames.size(), 1u);
    const auto& hatch = frames[0]->cells[0].hatch;
    ASSERT_TRUE(hatch.has_value());
    EXPECT_EQ(hatch->choice, 3);
    EXPECT_EQ(hatch->lower, 990);
    EXPECT_EQ(hatch->upper, 1010);
    ASSERT_EQ(hatch->rows, kNy);
    ASSERT_EQ(hatch->columns, kNx);
    // Spread over the grid's corners on the view, the values row by row from the north-west.
    EXPECT_EQ(hatch->rect.left, 0);
    EXPECT_EQ(hatch->rect.top, 0);
    EXPECT_EQ(hatch->rect.right, kNx - 1);
    EXPECT_EQ(hatch->rect.bottom, kNy - 1);
    EXPECT_EQ(hatch->values[2 * kNx + 3], static_cast<float>(plane(3, 2)));
    EXPECT_EQ(hatch->values[kHoleRow * kNx + kHoleColumn], analysis::kContourMissing);
    // No pattern, or a view that is not linear in latitude and longitude: no band, the isolines stay.
    s.gexShading.pattern = 0;
    const auto none = overlay.frames(s, minuteAt(3, 0), gridView());
    EXPECT_FALSE(none.at(0)->cells[0].hatch.has_value());
    s.gexShading.pattern = 3;
    ViewMapping curved = gridView();
    curved.linear = false;
    curved.key = "curved";
    const auto bent = overlay.frames(s, minuteAt(3, 0), curved);
    EXPECT_FALSE(bent.at(0)->cells[0].hatch.has_value());
    EXPECT_FALSE(bent.at(0)->cells[0].isolines.lines.empty());
}

TEST(GpvExternal, ACutOffFileDrawsWhatItHolds) {
    Fixtures fx;
    ExternalOverlay overlay(fx.locator());
    const GpvDisplaySettings s = externalSettings("EX2026121203.cut", {});
    const auto frames = overlay.frames(s, minuteAt(3, 0), gridView());
    ASSERT_EQ(frames.size(), 1u) << overlay.status().text;
    const gpv::ExternalGrid& g = *overlay.grid();
    EXPECT_DOUBLE_EQ(g.at(kNx - 1, 2), plane(kNx - 1, 2));
    EXPECT_EQ(g.at(kNx - 1, 3), gpv::kExternalMissing); // the fourth row ends early
    EXPECT_EQ(g.at(0, kNy - 1), gpv::kExternalMissing);
    // Isolines only across the three whole rows and the start of the fourth, all on the plane.
    std::size_t points = 0;
    for (const analysis::ContourLine& l : frames[0]->cells[0].isolines.lines)
        for (const analysis::ContourPoint& p : l.points) {
            ++points;
            EXPECT_LE(p.y, 3.0);
            EXPECT_NEAR(plane(p.x, p.y), l.level, 1e-6);
        }
    EXPECT_GT(points, 10u);
}

// "データ出力" of the external slot: a grid whose value 1000 r + c names its point, one point missing and
// one negative, written whole, over an area (with the display's shift) and for an area off the grid.
TEST(GpvExternal, DataOutputWritesTheGridOverTheAreaShown) {
    gpv::ExternalGrid g;
    g.nx = 6;
    g.ny = 5;
    g.north = 40;
    g.west = 130;
    g.latStep = 1;
    g.lonStep = 2;
    g.fullName = "EX2026121218.bin";
    for (int r = 0; r < g.ny; ++r)
        for (int c = 0; c < g.nx; ++c)
            g.values.push_back(1000.0 * r + c);
    g.values[1 * 6 + 2] = gpv::kExternalMissing;
    g.values[0] = -0.5;

    GpvDisplaySettings s;
    EXPECT_EQ(externalDataText(g, s),
              ",EXT=EX2026121218.bin\r\nSrf,EXT\r\n"
              "-0.500000,1.000000,2.000000,3.000000,4.000000,5.000000\r\n"
              "1000.000000,1001.000000,-9999.000000,1003.000000,1004.000000,1005.000000\r\n"
              "2000.000000,2001.000000,2002.000000,2003.000000,2004.000000,2005.000000\r\n"
              "3000.000000,3001.000000,3002.000000,3003.000000,3004.000000,3005.000000\r\n"
              "4000.000000,4001.000000,4002.000000,4003.000000,4004.000000,4005.000000\r\n");

    // 38..37 N, 134..136 E is rows 2..3 and columns 2..3; a spacing of margin adds row 1 and 4 and
    // columns 1 and 4. Shifted one degree north the same area lies one row further south on the grid.
    struct Case {
        const char* what;
        double shiftLat;
        int row0, row1, col0, col1;
    };
    const Case cases[] = {{"unshifted", 0, 1, 4, 1, 4}, {"shifted north", 1, 2, 4, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.shiftLat = c.shiftLat;
        const std::string text = externalDataText(g, s, OutputArea{38, 37, 134, 136});
        std::istringstream lines(text);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "Srf,EXT\r");
        int row = c.row0;
        while (std::getline(lines, line)) {
            std::istringstream cells(line);
            std::string cell;
            int col = c.col0;
            while (std::getline(cells, cell, ',')) {
                const double expected = row == 1 && col == 2 ? -9999.0 : 1000.0 * row + col;
                EXPECT_EQ(std::stod(cell), expected) << row << "," << col;
                ++col;
            }
            EXPECT_EQ(col, c.col1 + 1) << row;
            ++row;
        }
        EXPECT_EQ(row, c.row1 + 1);
    }
    s.shiftLat = 0;
    EXPECT_TRUE(externalDataText(g, s, OutputArea{10, 5, 60, 70}).empty());
    gpv::ExternalGrid empty;
    EXPECT_TRUE(externalDataText(empty, s).empty());
}
