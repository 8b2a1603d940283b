// The two weather symbol sheets of the station plots: present weather, past weather and cloud glyphs in
// 16 x 16 pixel cells, ten cells to a row.
//
// Sheet one holds symbols 4..139 (present weather ww 4..99, past weather 100 + W, low clouds 110 + CL,
// middle clouds 120 + CM, high clouds 130 + CH); sheet two holds the codes of automatic stations,
// 204..299 (present weather 200 + wa) and 301..309 (past weather 300 + Wa). Symbol n sits in row n / 10,
// column n % 10 of its sheet (n - 200 on sheet two).
//
// The glyphs are vector shapes (lines, filled polygons, dots, arcs) in the cell's coordinates, painted
// once by our own rasteriser into one-bit cells, so that the screen and the printer get the same crisp
// pixels. A cell is drawn as a mask: its set pixels take the symbol's colour, the rest (the sheet's black)
// leaves the surface untouched.
#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace nephow::drawing {

inline constexpr int kWeatherCell = 16; // a cell is 16 x 16 pixels
inline constexpr int kWeatherSheetColumns = 10;

// One sheet: one byte per pixel, 1 where a glyph is drawn, 0 (black, transparent) elsewhere.
struct WeatherSheet {
    int width = 0;  // 160
    int height = 0; // 224 for sheet one, 176 for sheet two
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// True for the numbers that have a glyph: 4..139 and 204..309.
bool isWeatherSymbol(int number);

// Sheet 1 or 2, painted on first use (thread-safe); an empty sheet for any other index.
const WeatherSheet& weatherSheet(int sheet);

// The sheet (1 or 2) and the cell rectangle in it of a symbol number; none outside the two ranges.
struct WeatherCell {
    int sheet = 0;
    platform::Rect rect;
};
std::optional<WeatherCell> weatherSymbolCell(int number);

// The colour the symbol is drawn in: blue, yellow, green, red or black by its code class; cloud symbols
// (111..139) take `textColour`. None outside the two ranges.
std::optional<platform::Colour> weatherSymbolColour(int number, platform::Colour textColour);

// Draws symbol `number` with its cell centred on (x, y): the cell covers x - 8 .. x + 7 and y - 8 .. y + 7.
// Only the glyph's pixels are set (through Canvas::fillMask); the surface stays as it was under the rest of
// the cell. Returns 1 when drawn, 0 for a number outside 4..139 and 204..309 or a cell beyond the int
// coordinate range (nothing is drawn).
int drawWeatherSymbol(platform::Canvas& canvas, int number, int x, int y, platform::Colour textColour);
// The same with the canvas's current text colour for the cloud symbols.
int drawWeatherSymbol(platform::Canvas& canvas, int number, int x, int y);

// How many pixels of the glyph's shapes fell outside its 16 x 16 cell when it was painted (0 for a glyph
// that fits); lets the sheets be checked for clipped artwork.
int weatherSymbolClippedPixels(int number);

} // namespace nephow::drawing
