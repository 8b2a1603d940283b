// The hatch of a value band over a contour grid: every display pixel of a valid cell whose interpolated
// value (the inverse-distance mean of the cell's four corners) lies in the band and whose 8 x 8 pattern
// bit is set. Writes into a plain RGB raster or reports each pixel to a callback.
#pragma once

#include "analysis/Contour.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace nephow::analysis {

// The patterns: row bytes top to bottom, bit 7 the leftmost pixel.
inline constexpr std::array<std::array<std::uint8_t, 8>, 7> kHatchPatterns = {{
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // solid
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // horizontal lines
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}, // vertical lines
    {0x10, 0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20}, // diagonal
    {0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04, 0x08}, // other diagonal
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10}, // cross
    {0x10, 0x28, 0x44, 0x82, 0x01, 0x82, 0x44, 0x28}, // diamonds
}};

// The pattern of a stored choice (the hatch dialog's eight buttons in order), -1 for none or an unknown
// choice.
int hatchPatternOfChoice(int choice);
// Whether pixel (x, y) of the display is set in `pattern` (0..6).
bool hatchBit(int pattern, int x, int y);

using HatchPixel = std::function<void(int x, int y)>;
// Every pixel to set, each once. Nothing for choice none or an inverted band (upper < lower).
void hatch(const ContourGrid& grid, const TargetRect& rect, int choice, double lower, double upper,
           const HatchPixel& pixel);

// A true-colour raster: width x height pixels of 3 bytes (R, G, B), rows top to bottom.
struct RgbRaster {
    int width = 0;
    int height = 0;
    std::span<std::uint8_t> rgb;
};
// The same into a raster in `colour` (0xRRGGBB); pixels outside it are left out.
void hatch(const ContourGrid& grid, const TargetRect& rect, int choice, double lower, double upper,
           std::uint32_t colour, RgbRaster& raster);

} // namespace nephow::analysis
