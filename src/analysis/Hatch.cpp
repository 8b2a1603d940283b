/*
 * Fills the parts of a contour grid whose value lies between lower and upper with an 8 x 8 bit
 * pattern. A menu choice maps to a pattern through kPatternOfChoice. Each grid cell with four
 * valid corners is placed on the target rectangle by place, and each pattern pixel inside it gets
 * a value by inverse-distance weighting of the four corners, which is then tested against the
 * range. The first hatch reports pixels through a callback, and the second wraps it to paint them
 * into an RGB raster.
 */
#include "analysis/Hatch.h"

#include <algorithm>
#include <cmath>

namespace nephow::analysis {
namespace {

// Choice 0 and any choice outside the table give -1, for which hatch draws nothing.
constexpr std::array<int, 8> kPatternOfChoice = {-1, 0, 4, 5, 6, 3, 1, 2};

// A grid column's display x (or a row's y): c (right - left)/(columns - 1) + left in integer division.
long long place(long long index, long long from, long long to, long long count) {
    // Example: index 2 of 5 from 10 to 110 gives 2 x 100 / 4 + 10 = 60; with a single column
    // everything sits at `from`.
    return count > 1 ? index * (to - from) / (count - 1) + from : from;
}

} // namespace

int hatchPatternOfChoice(int choice) {
    return choice >= 0 && choice < static_cast<int>(kPatternOfChoice.size())
               ? kPatternOfChoice[static_cast<std::size_t>(choice)]
               : -1;
}

bool hatchBit(int pattern, int x, int y) {
    if (pattern < 0 || pattern >= static_cast<int>(kHatchPatterns.size())) return false;
    // Coordinates wrap into 0..7 even when negative: x = -1 gives column 7.
    const int col = ((x % 8) + 8) % 8, row = ((y % 8) + 8) % 8;
    // Column 0 is the highest bit of the row's byte.
    return (kHatchPatterns[static_cast<std::size_t>(pattern)][static_cast<std::size_t>(row)] >> (7 - col) &
            1) != 0;
}

void hatch(const ContourGrid& grid, const TargetRect& rect, int choice, double lower, double upper,
           const HatchPixel& pixel) {
    const int pattern = hatchPatternOfChoice(choice);
    // Nothing is drawn with no pattern, a reversed or NaN range, an empty callback, or a grid
    // smaller than 2 x 2.
    if (pattern < 0 || !(upper >= lower) || !pixel || grid.rows < 2 || grid.columns < 2) return;
    for (int r = 0; r + 1 < grid.rows; ++r) {
        const long long y0 = place(r, rect.top, rect.bottom, grid.rows);
        const long long y1 = place(r + 1, rect.top, rect.bottom, grid.rows);
        for (int c = 0; c + 1 < grid.columns; ++c) {
            // A cell with any invalid corner is left empty.
            if (!grid.valid(r, c) || !grid.valid(r, c + 1) || !grid.valid(r + 1, c) ||
                !grid.valid(r + 1, c + 1))
                continue;
            const std::array<double, 4> v = {grid.at(r, c), grid.at(r, c + 1), grid.at(r + 1, c),
                                             grid.at(r + 1, c + 1)};
            // A weighted mean never leaves the corners' range, so a cell whose corners all lie
            // below lower, or all above upper, is skipped whole.
            if (*std::max_element(v.begin(), v.end()) < lower ||
                *std::min_element(v.begin(), v.end()) > upper)
                continue;
            const long long x0 = place(c, rect.left, rect.right, grid.columns);
            const long long x1 = place(c + 1, rect.left, rect.right, grid.columns);
            const std::array<double, 4> cx = {double(x0), double(x1), double(x0), double(x1)};
            const std::array<double, 4> cy = {double(y0), double(y0), double(y1), double(y1)};
            // A cell owns its top and left border; the last row and column also their far border, so
            // that no pixel is set twice from two cells.
            const long long yEnd = r + 2 == grid.rows ? y1 : y1 - 1;
            const long long xEnd = c + 2 == grid.columns ? x1 : x1 - 1;
            for (long long y = y0; y <= yEnd; ++y)
                for (long long x = x0; x <= xEnd; ++x) {
                    if (!hatchBit(pattern, static_cast<int>(x), static_cast<int>(y))) continue;
                    // Inverse-distance weighting makes nearer corners count more, so the cell
                    // centre gets the mean of the four; a pixel on a corner takes that corner's
                    // value, avoiding a division by zero.
                    double sum = 0, weights = 0, value = 0;
                    bool onCorner = false;
                    for (std::size_t k = 0; k < 4; ++k) {
                        const double d = std::hypot(x - cx[k], y - cy[k]);
                        if (d < 1e-6) {
                            value = v[k];
                            onCorner = true;
                            break;
                        }
                        sum += v[k] / d;
                        weights += 1 / d;
                    }
                    if (!onCorner) value = sum / weights;
                    if (value >= lower && value <= upper) pixel(static_cast<int>(x), static_cast<int>(y));
                }
        }
    }
}

void hatch(const ContourGrid& grid, const TargetRect& rect, int choice, double lower, double upper,
           std::uint32_t colour, RgbRaster& raster) {
    // The raster must hold three bytes per pixel, or nothing is painted.
    const std::size_t need = static_cast<std::size_t>(std::max(raster.width, 0)) *
                             static_cast<std::size_t>(std::max(raster.height, 0)) * 3;
    if (raster.rgb.size() < need) return;
    hatch(grid, rect, choice, lower, upper, [&](int x, int y) {
        // Pixels outside the raster are ignored.
        if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) return;
        std::uint8_t* p = raster.rgb.data() + (static_cast<std::size_t>(y) * raster.width + x) * 3;
        // `colour` is read as 0xRRGGBB: its top byte is ignored, and red, green and blue are
        // stored in that order.
        p[0] = static_cast<std::uint8_t>(colour >> 16);
        p[1] = static_cast<std::uint8_t>(colour >> 8);
        p[2] = static_cast<std::uint8_t>(colour);
    });
}

} // namespace nephow::analysis
