/*
 * Weather-symbol glyphs sit on two sheets of 16 x 16 cells, ten per row. Sheet one holds numbers
 * 4..139 and sheet two holds 204..309; any other number has no cell, no colour and draws nothing.
 * cellOf reads a cell straight from its sheet by the layout, independently of weatherSymbolCell,
 * and the drawing tests compare what a RecordingCanvas records against it. Drawing a symbol
 * records exactly one FillMask: the cell's 0/1 pixels, placed with its top-left 8 pixels up and
 * left of the given position, in a colour chosen by code class. Some classes use the given or
 * current text colour instead. Further tests check that glyphs of different codes differ and that
 * the intensity of continuous precipitation grows with the code.
 */
#include "drawing/WeatherSymbols.h"

#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace nephow::drawing {
namespace {

using platform::Colour;
using platform::RecordingCanvas;
using platform::call::FillMask;

// An arbitrary text colour, distinct from the class colours, so a test can tell which symbols take
// the text colour.
constexpr Colour kText{12, 34, 56};

// The 16 x 16 pixels of symbol n, read from its sheet by the documented layout (row n / 10, column n % 10,
// n - 200 on sheet two), independently of weatherSymbolCell.
std::vector<std::uint8_t> cellOf(int n) {
    // For example, n = 257 gives k = 57, which is column 7, row 5, starting at sheet pixel (112,
    // 80).
    const WeatherSheet& sheet = weatherSheet(n >= 200 ? 2 : 1);
    const int k = n >= 200 ? n - 200 : n;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            out.push_back(sheet.at(k % 10 * 16 + x, k / 10 * 16 + y) ? 1 : 0);
    return out;
}

int inkOf(const std::vector<std::uint8_t>& cell) {
    int n = 0;
    for (auto v : cell)
        n += v != 0;
    return n;
}

// 136 numbers on sheet one and 106 on sheet two.
std::vector<int> allSymbols() {
    std::vector<int> v;
    for (int n = 4; n <= 139; ++n)
        v.push_back(n);
    for (int n = 204; n <= 309; ++n)
        v.push_back(n);
    return v;
}

TEST(WeatherSymbols, SheetsHaveTenCellsPerRowAndTheirRowCounts) {
    EXPECT_EQ(weatherSheet(1).width, 160);
    // Fourteen rows hold numbers 0..139; sheet two's eleven rows hold 200..309.
    EXPECT_EQ(weatherSheet(1).height, 14 * 16);
    EXPECT_EQ(weatherSheet(2).width, 160);
    EXPECT_EQ(weatherSheet(2).height, 11 * 16);
    EXPECT_EQ(weatherSheet(1).pixels.size(), 160u * 224u);
    EXPECT_EQ(weatherSheet(2).pixels.size(), 160u * 176u);
    // Sheet numbers other than 1 and 2 give an empty sheet.
    EXPECT_TRUE(weatherSheet(0).pixels.empty());
    EXPECT_TRUE(weatherSheet(3).pixels.empty());

    struct Case {
        int number, sheet, left, top;
    };
    // Row starts and row ends on both sheets; for example, 101 is row 10, column 1, so its cell is
    // at (16, 160).
    for (const Case& c :
         {Case{4, 1, 64, 0}, Case{9, 1, 144, 0}, Case{10, 1, 0, 16}, Case{57, 1, 112, 80},
          Case{99, 1, 144, 144}, Case{101, 1, 16, 160}, Case{139, 1, 144, 208}, Case{204, 2, 64, 0},
          Case{250, 2, 0, 80}, Case{299, 2, 144, 144}, Case{301, 2, 16, 160}, Case{309, 2, 144, 160}}) {
        SCOPED_TRACE(c.number);
        const auto cell = weatherSymbolCell(c.number);
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->sheet, c.sheet);
        EXPECT_EQ(cell->rect, (platform::Rect{c.left, c.top, c.left + 16, c.top + 16}));
    }
    // The cells before the first symbol of each sheet stay black.
    for (int n : {0, 1, 2, 3, 200, 201, 202, 203})
        EXPECT_EQ(inkOf(cellOf(n)), 0) << n;
}

TEST(WeatherSymbols, NumbersOutsideBothSheetsDrawNothing) {
    // The extremes check that the sheet and range tests reject huge or negative numbers.
    for (int n : {INT_MIN, -1, 0, 3, 140, 150, 199, 203, 310, 399, 1000, INT_MAX}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(isWeatherSymbol(n));
        EXPECT_FALSE(weatherSymbolCell(n).has_value());
        EXPECT_FALSE(weatherSymbolColour(n, kText).has_value());
        RecordingCanvas canvas;
        EXPECT_EQ(drawWeatherSymbol(canvas, n, 100, 100, kText), 0);
        EXPECT_TRUE(canvas.calls().empty()) << canvas.text();
    }
}

TEST(WeatherSymbols, CellsThatCannotBeAddressedAreNotDrawn) {
    struct Case {
        int x, y, drawn;
    };
    // By these cases a position is drawn only from INT_MIN + 8 up to INT_MAX - 16 on each axis. At
    // INT_MIN + 8 the top-left is exactly INT_MIN.
    for (const Case& c : {Case{INT_MIN, 0, 0}, Case{INT_MIN + 7, 0, 0}, Case{INT_MIN + 8, 0, 1},
                          Case{0, INT_MIN + 7, 0}, Case{INT_MAX, 0, 0}, Case{INT_MAX - 15, 0, 0},
                          Case{INT_MAX - 16, INT_MAX - 16, 1}, Case{0, INT_MAX - 15, 0}, Case{-8, -8, 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        RecordingCanvas canvas;
        EXPECT_EQ(drawWeatherSymbol(canvas, 60, c.x, c.y, kText), c.drawn);
        ASSERT_EQ(canvas.callsOf<FillMask>().size(), static_cast<std::size_t>(c.drawn));
        if (c.drawn) {
            // The top-left is the position less 8 on each axis.
            EXPECT_EQ(canvas.callsOf<FillMask>()[0].topLeft, (platform::Point{c.x - 8, c.y - 8}));
        }
    }
}

TEST(WeatherSymbols, EverySymbolDrawsItsOwnCellCentredOnThePosition) {
    for (int n : allSymbols()) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(isWeatherSymbol(n));
        const auto expected = cellOf(n);
        // Something to see, and nothing of the artwork cut off at the cell's edge. The codes for "nothing
        // to report" (W 0, no cloud of a level, Wa 0) have an empty cell.
        if (n == 100 || n == 110 || n == 120 || n == 130 || n == 300)
            EXPECT_EQ(inkOf(expected), 0);
        else
            EXPECT_GE(inkOf(expected), 6);
        // No ink of the artwork lies outside its 16 x 16 cell.
        EXPECT_EQ(weatherSymbolClippedPixels(n), 0);

        RecordingCanvas canvas;
        ASSERT_EQ(drawWeatherSymbol(canvas, n, 50, 70, kText), 1);
        const auto masks = canvas.callsOf<FillMask>();
        ASSERT_EQ(masks.size(), 1u);
        // The FillMask is the only call; nothing else, such as a colour change, is recorded.
        ASSERT_EQ(canvas.calls().size(), 1u) << canvas.text();
        // 50 - 8 and 70 - 8.
        EXPECT_EQ(masks[0].topLeft, (platform::Point{42, 62}));
        EXPECT_EQ(masks[0].width, 16);
        EXPECT_EQ(masks[0].height, 16);
        EXPECT_EQ(masks[0].mask, expected);
        EXPECT_EQ(masks[0].colour, *weatherSymbolColour(n, kText));
    }
}

TEST(WeatherSymbols, ColoursFollowTheCodeClasses) {
    const Colour blue{0, 0, 255}, yellow{255, 255, 0}, green{0, 255, 0}, red{255, 0, 0}, black{0, 0, 0};
    // Boundaries of every class, both sheets.
    const std::map<int, Colour> table = {
        {4, blue},    {29, blue},   {30, yellow},  {49, yellow},  {103, yellow}, {104, yellow}, {50, green},
        {90, green},  {105, green}, {108, green},  {91, red},     {99, red},     {109, red},    {101, black},
        {102, black}, {111, kText}, {119, kText},  {121, kText},  {129, kText},  {131, kText},  {139, kText},
        {204, blue},  {226, blue},  {227, yellow}, {239, yellow}, {301, yellow}, {303, yellow}, {240, green},
        {289, green}, {304, green}, {308, green},  {290, red},    {299, red},    {309, red},
    };
    for (const auto& [n, colour] : table) {
        SCOPED_TRACE(n);
        EXPECT_EQ(weatherSymbolColour(n, kText), colour);
        RecordingCanvas canvas;
        drawWeatherSymbol(canvas, n, 8, 8, kText);
        ASSERT_EQ(canvas.callsOf<FillMask>().size(), 1u);
        EXPECT_EQ(canvas.callsOf<FillMask>()[0].colour, colour);
    }
    // The cloud symbols follow whatever text colour is current: given, or the canvas's own.
    EXPECT_EQ(weatherSymbolColour(125, {1, 2, 3}), (Colour{1, 2, 3}));
    EXPECT_EQ(weatherSymbolColour(60, {1, 2, 3}), green);
    RecordingCanvas canvas;
    canvas.setTextColour({9, 8, 7});
    canvas.clear();
    // Without a colour argument, the canvas's current text colour is used.
    ASSERT_EQ(drawWeatherSymbol(canvas, 133, 20, 20), 1);
    ASSERT_EQ(drawWeatherSymbol(canvas, 95, 20, 20), 1);
    ASSERT_EQ(canvas.callsOf<FillMask>().size(), 2u);
    EXPECT_EQ(canvas.callsOf<FillMask>()[0].colour, (Colour{9, 8, 7}));
    EXPECT_EQ(canvas.callsOf<FillMask>()[1].colour, red);
    // Drawing a fixed-colour symbol leaves the canvas's text colour as it was.
    EXPECT_EQ(canvas.state().textColour, (Colour{9, 8, 7}));
}

TEST(WeatherSymbols, PresentWeatherAndCloudGlyphsAreAllDifferent) {
    // A forecaster tells the codes apart by their glyphs alone.
    auto distinct = [](int first, int last, auto skip) {
        std::map<std::vector<std::uint8_t>, int> seen;
        for (int n = first; n <= last; ++n) {
            if (skip(n)) continue;
            const auto [it, added] = seen.emplace(cellOf(n), n);
            EXPECT_TRUE(added) << n << " looks like " << it->second;
        }
    };
    distinct(4, 99, [](int) { return false; });
    // Multiples of ten here have empty cells, as the test above checks for 110, 120 and 130.
    distinct(111, 139, [](int n) { return n % 10 == 0; });
    // Automatic-station codes that are in use are told apart too, apart from the general headings that
    // share the glyph of one of their entries.
    distinct(204, 299, [](int n) { return n == 230 || n == 290; });
}

TEST(WeatherSymbols, PastWeatherUsesThePresentWeatherGlyphOfItsPhenomenon) {
    struct Case {
        int symbol, sameAs;
    };
    // Each past-weather number is compared cell by cell with the present-weather number it shares
    // a glyph with.
    for (const Case& c : {Case{104, 45}, Case{105, 50}, Case{106, 60}, Case{107, 70}, Case{109, 17},
                          Case{302, 38}, Case{303, 45}, Case{305, 50}, Case{306, 60}, Case{309, 17}}) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(cellOf(c.symbol), cellOf(c.sameAs));
    }
    // Sheet two's rain, drizzle, snow, shower and tornado entries read like sheet one's.
    for (const Case& c :
         {Case{260, 60}, Case{261, 61}, Case{250, 50}, Case{270, 70}, Case{281, 80}, Case{299, 19}}) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(cellOf(c.symbol), cellOf(c.sameAs));
    }
}

// The intensity of continuous precipitation is the number of marks: 1, 2, 2, 3, 3, 4.
TEST(WeatherSymbols, IntensityGrowsWithTheCode) {
    for (int base : {50, 60, 70}) {
        SCOPED_TRACE(base);
        // `one` is the ink of a single mark; each higher code must have whole multiples of it.
        const int one = inkOf(cellOf(base));
        EXPECT_EQ(inkOf(cellOf(base + 1)), 2 * one);
        EXPECT_EQ(inkOf(cellOf(base + 2)), 2 * one);
        EXPECT_EQ(inkOf(cellOf(base + 3)), 3 * one);
        EXPECT_EQ(inkOf(cellOf(base + 4)), 3 * one);
        EXPECT_EQ(inkOf(cellOf(base + 5)), 4 * one);
    }
}

} // namespace
} // namespace nephow::drawing
