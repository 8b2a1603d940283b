// The weather symbols on a real picture: the glyph's pixels take the symbol's colour and everything else
// in the cell (the sheet's black) leaves the picture as it was.
#include "drawing/WeatherSymbols.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

namespace nephow::drawing {
namespace {

// Neighbouring pixels differ, black included, so that any pixel the blit wrongly touches shows.
QImage pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 5 == 0 ? qRgb(0, 0, 0) : qRgb(x * 9 % 256, y * 13 % 256, 77));
    return img;
}

TEST(WeatherSymbolsPaint, OnlyTheGlyphPixelsChangeAndBlackStaysTransparent) {
    struct Case {
        int number, x, y;
    };
    const platform::Colour text{200, 100, 50};
    // Symbols of every colour class, one cut by the picture's top-left corner and one by its bottom-right.
    for (const Case& c : {Case{60, 20, 20}, Case{17, 3, 4}, Case{125, 44, 40}, Case{45, 30, 12},
                          Case{102, 12, 30}, Case{309, 36, 26}, Case{250, 47, 45}}) {
        SCOPED_TRACE(c.number);
        const QImage before = pattern(48, 48);
        QImage after = before;
        {
            platform::QPainterCanvas canvas(after);
            ASSERT_TRUE(canvas.isActive());
            ASSERT_EQ(drawWeatherSymbol(canvas, c.number, c.x, c.y, text), 1);
        }
        const auto cell = weatherSymbolCell(c.number);
        ASSERT_TRUE(cell.has_value());
        const WeatherSheet& sheet = weatherSheet(cell->sheet);
        const auto colour = *weatherSymbolColour(c.number, text);
        int inked = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const int cx = x - (c.x - 8), cy = y - (c.y - 8);
                const bool glyph = cx >= 0 && cy >= 0 && cx < 16 && cy < 16 &&
                                   sheet.at(cell->rect.left + cx, cell->rect.top + cy) != 0;
                if (glyph) {
                    ++inked;
                    EXPECT_EQ(after.pixel(x, y), qRgb(colour.r, colour.g, colour.b)) << x << "," << y;
                } else {
                    EXPECT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
                }
            }
        EXPECT_GT(inked, 0);
    }
}

} // namespace
} // namespace nephow::drawing
