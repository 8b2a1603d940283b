// Writes both weather symbol sheets as a PNG for review: every symbol at twice its size, in its own colour
// (cloud symbols in white) on grey, with its number above the cell. With --marks, writes the 14 built-in
// drawing marks instead: each at four times its size, black ink on white, with its name above the cell.
//
//   weather_symbol_sheet OUT.png
//   weather_symbol_sheet --marks OUT.png
#include "display/PngWriter.h"
#include "drawing/DrawingMarks.h"
#include "drawing/WeatherSymbols.h"
#include "platform/Canvas.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

using namespace nephow;
using platform::Colour;
using platform::Point;

// Each source pixel of a weather symbol becomes a 2 x 2 block, so a 16-pixel symbol fills 32
// pixels and leaves (40 - 32) / 2 = 4 pixels of margin on each side of its block.
constexpr int kScale = 2;
constexpr int kBlock = 40; // one symbol with its label
constexpr int kLabel = 7;  // rows of the label above the cell
constexpr std::uint32_t kGrey = 0xFF808080, kFrame = 0xFF606060, kWhite = 0xFFFFFFFF;

// Packs the colour as opaque ARGB with alpha in the top byte, the same layout as the grey, frame
// and white constants.
std::uint32_t argb(Colour c) {
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Draws only masks, each source pixel as a kScale x kScale block at `origin`.
class ReviewCanvas : public platform::Canvas {
public:
    // `origin` is in raster pixels, while the points that fillMask receives are in unscaled source
    // pixels and are multiplied by `scale` before the origin is added.
    ReviewCanvas(display::Raster& raster, Point origin, int scale = kScale)
        : raster_(raster), origin_(origin), scale_(scale) {}
    platform::Rect bounds() const override { return {0, 0, raster_.width, raster_.height}; }
    // All these overrides are empty and pixel() reports nothing, so nothing drawn through any call
    // other than fillMask reaches the raster.
    void line(Point, Point) override {}
    void polyline(std::span<const Point>) override {}
    void polygon(std::span<const Point>) override {}
    void rectangle(const platform::Rect&) override {}
    void fillRect(const platform::Rect&, const platform::Brush&) override {}
    void ellipse(const platform::Rect&) override {}
    void arc(const platform::Rect&, Point, Point) override {}
    void pie(const platform::Rect&, Point, Point) override {}
    void chord(const platform::Rect&, Point, Point) override {}
    void setPixel(Point, Colour) override {}
    std::optional<Colour> pixel(Point) const override { return std::nullopt; }
    void drawText(Point, std::string_view, platform::TextAlign) override {}
    platform::Size textExtent(std::string_view) override { return {}; }
    platform::TextMetrics textMetrics() override { return {}; }
    void drawRgb32(Point, int, int, const std::uint32_t*, int) override {}
    void drawIndexed(Point, int, int, const std::uint8_t*, int, const std::array<Colour, 256>&) override {}
    void fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                  Colour colour) override {
        // Each non-zero mask byte fills a scale x scale block; for example, the mask pixel (3, 2)
        // with topLeft (0, 0), scale 2 and origin (4, 7) fills x 10..11 and y 11..12.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask[y * stride + x])
                    for (int dy = 0; dy < scale_; ++dy)
                        for (int dx = 0; dx < scale_; ++dx) {
                            const int px = origin_.x + (topLeft.x + x) * scale_ + dx;
                            const int py = origin_.y + (topLeft.y + y) * scale_ + dy;
                            // Pixels falling outside the raster are dropped rather than written
                            // past the buffer.
                            if (px >= 0 && py >= 0 && px < raster_.width && py < raster_.height)
                                raster_.pixels[static_cast<std::size_t>(py * raster_.width + px)] =
                                    argb(colour);
                        }
    }

private:
    display::Raster& raster_;
    Point origin_;
    int scale_;
};

// Clips like fillMask, so labels and frames near an edge lose their outer pixels instead of
// writing out of range.
void put(display::Raster& r, int x, int y, std::uint32_t c) {
    if (x >= 0 && y >= 0 && x < r.width && y < r.height)
        r.pixels[static_cast<std::size_t>(y * r.width + x)] = c;
}

// The number above a cell in a 3 x 5 digit font.
void label(display::Raster& r, int number, int x, int y) {
    // Each digit's 15 bits are read row by row, three per row, with bit 14 as the top-left pixel;
    // the digit's character minus '0' picks its entry.
    static constexpr std::array<std::uint16_t, 10> font = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                                           0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
    char text[8];
    std::snprintf(text, sizeof text, "%d", number);
    // Digits sit 4 pixels apart: 3 pixels wide with a 1-pixel gap.
    for (int i = 0; text[i]; ++i)
        for (int row = 0; row < 5; ++row)
            for (int k = 0; k < 3; ++k)
                if (font[static_cast<std::size_t>(text[i] - '0')] >> (14 - (row * 3 + k)) & 1)
                    put(r, x + i * 4 + k, y + row, kWhite);
}

// A mark's name above its cell in a 3 x 5 letter font (the letters the built-in names use).
void nameLabel(display::Raster& r, const char* name, int x, int y, std::uint32_t colour) {
    static constexpr const char* letters = "BCGHILMSTUVWXY";
    static constexpr std::array<std::uint16_t, 14> font = {0x6BAE, 0x7927, 0x796F, 0x5BED, 0x7497,
                                                           0x4927, 0x5FED, 0x79CF, 0x7492, 0x5B6F,
                                                           0x5B6A, 0x5BFD, 0x5AAD, 0x5A92};
    for (int i = 0; name[i]; ++i) {
        // A letter's position in `letters` picks its glyph; a character not in that string draws
        // nothing, but its 8-pixel slot is still skipped.
        const char* at = std::strchr(letters, name[i]);
        if (!at) continue;
        const std::uint16_t glyph = font[static_cast<std::size_t>(at - letters)];
        for (int row = 0; row < 5; ++row)
            for (int k = 0; k < 3; ++k)
                if (glyph >> (14 - (row * 3 + k)) & 1)
                    for (int d = 0; d < 4; ++d) // letters at twice their size
                        put(r, x + i * 8 + k * 2 + d % 2, y + row * 2 + d / 2, colour);
    }
}

int markSheet(const char* out) {
    // Each mark cell is enlarged four times, and `block` adds 24 pixels of margin; with 14 marks
    // and 7 columns, the ceiling below gives (14 + 6) / 7 = 2 rows.
    constexpr int scale = 4, cell = drawing::kMarkCell * scale, block = cell + 24, columns = 7;
    constexpr std::uint32_t black = 0xFF000000;
    display::Raster raster;
    const int rows = (drawing::kBuiltinMarkCount + columns - 1) / columns;
    if (!raster.resize(columns * block, rows * (block + 12))) return 1;
    raster.fill(0xFFE0E0E0);
    for (int i = 0; i < drawing::kBuiltinMarkCount; ++i) {
        // Each row of blocks is block + 12 pixels tall; the name sits 6 pixels down and the cell
        // 22 pixels down, leaving room for the 10-pixel letters.
        const int bx = i % columns * block, by = i / columns * (block + 12);
        nameLabel(raster, drawing::builtinMarkNames()[static_cast<std::size_t>(i)], bx + 12, by + 6, black);
        const int cx = bx + 12, cy = by + 22;
        // A 1-pixel frame surrounds the cell, and inside it squares of `scale` pixels alternate
        // between white and near-white, one square per source pixel, so the mark's pixel grid can
        // be read.
        for (int y = -1; y <= cell; ++y)
            for (int x = -1; x <= cell; ++x)
                put(raster, cx + x, cy + y,
                    x < 0 || y < 0 || x == cell || y == cell ? kFrame
                    : (x / scale + y / scale) % 2            ? 0xFFFFFFFF
                                                             : 0xFFF4F4F4);
        ReviewCanvas canvas(raster, {cx, cy}, scale);
        drawing::drawMark(canvas, drawing::builtinMark(i), 1, {8, 8}, {0, 0, 0});
    }
    // Returns 0 when the PNG is written and 1 when resizing or writing fails.
    return display::writePng(raster, out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // `--marks` is recognised only as the first of exactly two arguments; any other count prints
    // the usage and exits with 2.
    if (argc == 3 && std::strcmp(argv[1], "--marks") == 0) return markSheet(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: weather_symbol_sheet [--marks] OUT.png\n");
        return 2;
    }
    // The first sheet takes 14 rows of blocks and the second 11, with 12 pixels between them, so
    // the raster is 400 x (25 * 40 + 12) = 1012 pixels.
    const int rowsOne = 14, rowsTwo = 11, gap = 12;
    display::Raster raster;
    if (!raster.resize(10 * kBlock, (rowsOne + rowsTwo) * kBlock + gap)) return 1;
    raster.fill(kGrey);
    for (int n = 0; n <= 309; ++n) {
        const auto cell = drawing::weatherSymbolCell(n);
        // Numbers for which weatherSymbolCell returns nothing are left blank.
        if (!cell) continue;
        // The cell's position on its source sheet, divided by the cell size, gives its column and
        // row; for example, a left edge of 3 * kWeatherCell puts the block at x = 120, and
        // second-sheet blocks move down by 14 * 40 + 12 = 572.
        const int bx = cell->rect.left / drawing::kWeatherCell * kBlock;
        const int by =
            cell->rect.top / drawing::kWeatherCell * kBlock + (cell->sheet == 2 ? rowsOne * kBlock + gap : 0);
        label(raster, n, bx + 4, by + 1);
        // Centres the 32-pixel symbol area horizontally in the block and puts it just below the 7
        // label rows.
        const int cx = bx + (kBlock - 16 * kScale) / 2, cy = by + kLabel;
        // Runs from -1 to 32 so that the frame lies one pixel outside the symbol area on all four
        // sides.
        for (int i = -1; i <= 16 * kScale; ++i) { // the cell's frame
            put(raster, cx + i, cy - 1, kFrame);
            put(raster, cx + i, cy + 16 * kScale, kFrame);
            put(raster, cx - 1, cy + i, kFrame);
            put(raster, cx + 16 * kScale, cy + i, kFrame);
        }
        ReviewCanvas canvas(raster, {cx, cy});
        drawing::drawWeatherSymbol(canvas, n, 8, 8, {255, 255, 255});
    }
    return display::writePng(raster, argv[1]) ? 0 : 1;
}
