// The contour engine: isolines of a plain grid of values (rows x columns floats, -9999 missing), their
// style per level and the label anchors. It knows nothing of images or windows: the caller says where a
// grid point lies (the target rectangle of a display area, or its own function for geographic positions)
// and draws what it gets back. Also the contour grid of an image area, taken through a plain accessor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nephow::analysis {

// A missing grid point.
inline constexpr float kContourMissing = -9999.0f;

// A grid of values; rows run top to bottom, columns left to right, row-major.
struct ContourGrid {
    int rows = 0;
    int columns = 0;
    std::span<const float> values; // rows x columns

    float at(int r, int c) const { return values[static_cast<std::size_t>(r) * columns + c]; }
    bool valid(int r, int c) const {
        return r >= 0 && r < rows && c >= 0 && c < columns && at(r, c) != kContourMissing;
    }
};

struct ContourPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ContourPoint&, const ContourPoint&) = default;
};

// Where a position of the grid lies: row and column may be fractional (a crossing between two points).
using GridPlacement = std::function<ContourPoint(double row, double column)>;

// The grid spread over a display rectangle: point (r, c) at x = trunc(c (right - left)/(columns - 1)) + left,
// y = trunc(r (bottom - top)/(rows - 1)) + top; a crossing between points is placed the same way.
struct TargetRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
GridPlacement placeOnRect(const TargetRect& rect, int rows, int columns);
// Identity placement: x = column, y = row.
GridPlacement placeOnGrid();

// Line styles of a line code's upper bits (the map line styles' indices).
inline constexpr int kStyleSolid = 0;
inline constexpr int kStyleDash = 1;
inline constexpr int kStyleDot = 2;

struct ContourStyle {
    double lower = -100;
    double upper = 30;
    double interval = 5;
    double boldInterval = 25;
    int labelDecimals = 2;
    int lineCode = 0;                    // width - 1 in the low 4 bits, line style above
    std::uint32_t lineColour = 0xC00000; // 0xRRGGBB
    bool labels = true;                  // a label font is given
    std::uint32_t labelColour = 0x000000;
    bool dashedNegatives = true;
    bool boldEveryFifth = true;
    bool reverseNegatives = false;
    bool zeroAlignment = false;
    // Traces with fewer points than this are not drawn (6: five points or fewer are dropped).
    int shortestDrawn = 6;
};

struct ContourLine {
    double level = 0;
    std::vector<ContourPoint> points; // placed
    int width = 1;
    int lineStyle = kStyleSolid;
    std::uint32_t colour = 0;
    bool bold = false;
    bool closed = false;
};

struct ContourLabel {
    double level = 0;
    ContourPoint at;  // the centre of the text
    std::string text; // "%-6.Nf" with the label decimals, trailing blanks removed
    std::uint32_t colour = 0;
};

struct ContourResult {
    std::vector<double> levels;
    std::vector<ContourLine> lines;
    std::vector<ContourLabel> labels;
};

// The levels from lower to upper every interval: n = |trunc((upper - lower)/interval)|, levels
// lower + k interval sign for k = 0..n. With zero alignment and lower, upper of opposite signs, lower is
// first moved to a multiple of five intervals. -11 for an interval of 0 or a non-finite input (or more
// than a million levels), else 1.
int contourLevels(double lower, double upper, double interval, bool zeroAlignment, std::vector<double>& out);

// True when `level` lies a whole number of bold intervals from `lower` (tolerance 0.0001 on both sides).
bool isBoldLevel(double level, double lower, double boldInterval);

// The label text of a level: "%-6.Nf" with N decimals, trailing blanks removed, in the C locale.
std::string contourLabelText(double level, int decimals);

// One raw trace of a level in grid coordinates (x = column, y = row), as the tracer finds it.
struct GridTrace {
    std::vector<ContourPoint> points;
    bool closed = false;
};
// Every trace of one level, before the short-trace filter. A cell with a missing corner is never entered.
void traceLevel(const ContourGrid& grid, double level, std::vector<GridTrace>& out);

// Isolines of every level with their style and labels, placed through `place`. -11 for a bad grid or
// levels, -1 when memory fails, else 1.
int contour(const ContourGrid& grid, const ContourStyle& style, const GridPlacement& place,
            ContourResult& out);

// The contour grid of an image area between two pixel/line positions (sorted here): steps
// sx = ceil((x1 - x0)/100), sy likewise (at least 1), columns (x1 - x0)/sx + 1, rows (y1 - y0)/sy + 1;
// row k is line y0 + k sy, column j pixel x0 + j sx.
struct ContourGridSpec {
    int x0 = 0, y0 = 0;
    int stepX = 1, stepY = 1;
    int columns = 0, rows = 0;
};
// -11 when the grid would have fewer than 10 columns or rows, else 1.
int contourGridSpec(int xa, int ya, int xb, int yb, ContourGridSpec& out);

// A pixel's value, or none for a missing count.
using PixelValue = std::function<std::optional<float>(int pixel, int line)>;
// Fills rows x columns values; points outside width x height, or without a value, are kContourMissing.
// -11 for a bad spec, -1 when memory fails, else 1.
int makeContourGrid(const ContourGridSpec& spec, int width, int height, const PixelValue& value,
                    std::vector<float>& out);

// The extended contour: a grid point becomes missing where the second image has no value at the same
// place, or one outside [lower, upper]. `second` is asked with the grid point's pixel and line of the first
// image (the caller carries them over through latitude and longitude). -11 for a bad spec or values of
// the wrong size, else 1.
int restrictToBand(const ContourGridSpec& spec, const PixelValue& second, double lower, double upper,
                   std::vector<float>& values);

} // namespace nephow::analysis
