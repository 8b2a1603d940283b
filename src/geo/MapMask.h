// The one-bit mask the map's lines are drawn into before they are laid over the view in the map colour,
// and the compositing onto an RGB32 raster.
#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <vector>

namespace nephow::geo {

// A canvas over a mask of one byte per pixel: 0 white (left alone by the composite), 1 black (a line).
// Lines take the pen's width and dash style (width 1 walked pixel by pixel, the end point left out, the
// dash pattern running on across a polyline's segments; wider pens as round dots along the walk, round
// ends included). Any colour but white marks, white clears. Only what the map draws is supported on a
// mask: lines, polylines, rectangles' outlines, fills of rectangles and pixels; the other shapes, text and
// blits draw nothing here.
class MaskCanvas final : public platform::Canvas {
public:
    MaskCanvas(int width, int height); // all white
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& bits() const { return bits_; }
    std::vector<std::uint8_t> takeBits() { return std::move(bits_); }
    // Whether any pixel is black.
    bool anyInk() const;

    platform::Rect bounds() const override { return {0, 0, width_, height_}; }
    void line(platform::Point from, platform::Point to) override;
    void polyline(std::span<const platform::Point> points) override;
    void polygon(std::span<const platform::Point> points) override;
    void rectangle(const platform::Rect& r) override;
    void fillRect(const platform::Rect& r, const platform::Brush& brush) override;
    void ellipse(const platform::Rect& box) override;
    void arc(const platform::Rect& box, platform::Point start, platform::Point end) override;
    void pie(const platform::Rect& box, platform::Point start, platform::Point end) override;
    void chord(const platform::Rect& box, platform::Point start, platform::Point end) override;
    void setPixel(platform::Point p, platform::Colour colour) override;
    std::optional<platform::Colour> pixel(platform::Point p) const override;
    void drawText(platform::Point reference, std::string_view cp932, platform::TextAlign align = {}) override;
    platform::Size textExtent(std::string_view cp932) override;
    platform::TextMetrics textMetrics() override;
    void drawRgb32(platform::Point topLeft, int width, int height, const std::uint32_t* pixels,
                   int stride) override;
    void drawIndexed(platform::Point topLeft, int width, int height, const std::uint8_t* counts, int stride,
                     const std::array<platform::Colour, 256>& palette) override;
    void fillMask(platform::Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                  platform::Colour colour) override;

private:
    class Walker;
    void put(int x, int y, std::uint8_t v);
    void dot(int x, int y, std::uint8_t v); // one pen dot: a pixel, or a round dot for a wide pen
    void walk(Walker& w, platform::Point a, platform::Point b);
    std::uint8_t ink() const;

    int width_, height_;
    std::vector<std::uint8_t> bits_;
};

// Sets every raster pixel under a non-zero mask byte to `colour` (0x00RRGGBB) and leaves the others. The
// mask (maskWidth x maskHeight, one byte per pixel) is laid with its top-left corner at (left, top) of the
// raster; what falls outside the raster is dropped. stride in pixels.
void compositeMask(const std::uint8_t* mask, int maskWidth, int maskHeight, int left, int top,
                   platform::Colour colour, int width, int height, std::uint32_t* pixels, int stride);

} // namespace nephow::geo
