/*
 * Draws the map's lines into a mask of one byte per pixel and paints the marked pixels onto an
 * RGB32 raster. line and polyline build a Walker that holds the dash phase, and walk steps each
 * segment along its major axis. Each step the walker calls ink goes to dot, then to put, which
 * drops anything outside the mask or the current clip. White clears a pixel and any other colour
 * marks it. compositeMask later copies marked pixels in one colour, clipped to the raster.
 */
#include "geo/MapMask.h"

#include <algorithm>
#include <cstdlib>

namespace nephow::geo {

using platform::Point;
using platform::Rect;

namespace {

// The dash pattern of a pen style in pen widths; empty for solid (the surface's own patterns).
std::vector<int> dashPattern(platform::PenStyle style, int width) {
    // Entries are alternating ink and gap lengths, starting with ink, scaled by the pen width:
    // Dash at width 2 becomes {36, 12}.
    std::vector<int> p;
    switch (style) {
    case platform::PenStyle::Dash:
        p = {18, 6};
        break;
    case platform::PenStyle::Dot:
        p = {3, 3};
        break;
    case platform::PenStyle::DashDot:
        p = {9, 6, 3, 6};
        break;
    case platform::PenStyle::DashDotDot:
        p = {9, 3, 3, 3, 3, 3};
        break;
    case platform::PenStyle::Solid:
    case platform::PenStyle::Null:
        break;
    }
    for (int& v : p)
        v *= width;
    return p;
}

} // namespace

// The dash state of one line or polyline.
class MaskCanvas::Walker {
public:
    // period_ is one whole cycle of the pattern, used by skip.
    Walker(platform::PenStyle style, int width) : pattern_(dashPattern(style, width)) {
        for (int v : pattern_)
            period_ += v;
    }
    // Whether the next step is ink; advances the pattern.
    bool step() {
        if (pattern_.empty()) return true;
        // Even indexes are ink runs. For Dot at width 1, steps 1–3 ink and steps 4–6 are gaps.
        const bool on = index_ % 2 == 0;
        if (++inRun_ >= pattern_[index_]) {
            inRun_ = 0;
            index_ = (index_ + 1) % pattern_.size();
        }
        return on;
    }
    // Advances the pattern by n steps without drawing.
    void skip(long long n) {
        if (pattern_.empty()) return;
        // The pattern repeats every period_ steps, so a long segment off the mask costs at most
        // one cycle.
        n %= period_;
        while (n-- > 0)
            step();
    }

private:
    std::vector<int> pattern_;
    long long period_ = 0;
    std::size_t index_ = 0;
    int inRun_ = 0;
};

// Negative sizes become an empty mask, and put then drops every pixel.
MaskCanvas::MaskCanvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      bits_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

bool MaskCanvas::anyInk() const {
    return std::any_of(bits_.begin(), bits_.end(), [](std::uint8_t b) { return b != 0; });
}

std::uint8_t MaskCanvas::ink() const {
    const platform::Colour c = state().pen.colour;
    return (c.r == 255 && c.g == 255 && c.b == 255) ? 0 : 1;
}

void MaskCanvas::put(int x, int y, std::uint8_t v) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The current clip from the canvas state is checked after the mask bounds.
    if (const auto& clip = state().clip; clip && !clip->contains({x, y})) return;
    bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = v;
}

void MaskCanvas::dot(int x, int y, std::uint8_t v) {
    const int w = std::max(state().pen.width, 1);
    if (w == 1) return put(x, y, v);
    // A round dot of diameter w about the pixel.
    const int r = w / 2;
    const int lo = -r, hi = w - 1 - r;
    const double c = (lo + hi) / 2.0, rr = (w / 2.0) * (w / 2.0);
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= rr) put(x + dx, y + dy, v);
}

// Steps along the major axis from a, leaving out b; the minor coordinate rounded to the nearest pixel.
void MaskCanvas::walk(Walker& w, Point a, Point b) {
    const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long major = std::max(adx, ady), minor = std::min(adx, ady);
    if (major == 0) return;
    // A segment wholly beyond one side of the mask (and of a wide pen's reach) only moves the pattern.
    const int reach = std::max(state().pen.width, 1);
    // The pen width is added as a margin so the round dots of a wide pen near an edge are still
    // drawn.
    if ((a.x < -reach && b.x < -reach) || (a.y < -reach && b.y < -reach) ||
        (a.x >= width_ + reach && b.x >= width_ + reach) ||
        (a.y >= height_ + reach && b.y >= height_ + reach)) {
        // Skipping by major steps keeps the dash phase as if the segment had been drawn.
        w.skip(major);
        return;
    }
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const std::uint8_t v = ink();
    // i stops before major, so b is left out, and a polyline's joints are not drawn twice.
    for (long long i = 0; i < major; ++i) {
        // The minor offset is minor × i / major rounded half up. For major 4, minor 1: i = 0, 1,
        // 2, 3 give 0, 0, 1, 1.
        const long long m = (2 * minor * i + major) / (2 * major);
        const long long x = adx >= ady ? a.x + sx * i : a.x + sx * m;
        const long long y = adx >= ady ? a.y + sy * m : a.y + sy * i;
        if (w.step()) dot(static_cast<int>(x), static_cast<int>(y), v);
    }
}

void MaskCanvas::line(Point from, Point to) {
    if (state().pen.style == platform::PenStyle::Null) return;
    Walker w(state().pen.style, std::max(state().pen.width, 1));
    walk(w, from, to);
    // walk leaves out the end point; a wide pen caps it with a dot, while a width-1 line leaves it
    // undrawn.
    if (state().pen.width > 1) dot(to.x, to.y, ink()); // round end
}

void MaskCanvas::polyline(std::span<const Point> points) {
    if (state().pen.style == platform::PenStyle::Null || points.size() < 2) return;
    Walker w(state().pen.style, std::max(state().pen.width, 1));
    for (std::size_t i = 1; i < points.size(); ++i)
        walk(w, points[i - 1], points[i]);
    if (state().pen.width > 1) dot(points.back().x, points.back().y, ink());
}

void MaskCanvas::polygon(std::span<const Point>) {}

void MaskCanvas::rectangle(const Rect& r) {
    if (r.isEmpty()) return;
    // The outline lies on the rectangle's last column and row (right and bottom exclusive). It
    // closes by returning to the first corner, which is already drawn as the start.
    const Point pts[] = {{r.left, r.top},
                         {r.right - 1, r.top},
                         {r.right - 1, r.bottom - 1},
                         {r.left, r.bottom - 1},
                         {r.left, r.top}};
    polyline(pts);
}

void MaskCanvas::fillRect(const Rect& r, const platform::Brush& brush) {
    if (brush.style == platform::BrushStyle::Null) return;
    // Loops are clamped to the mask, and each pixel still goes through put so the clip applies.
    const std::uint8_t v = (brush.colour.r == 255 && brush.colour.g == 255 && brush.colour.b == 255) ? 0 : 1;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, height_); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, width_); ++x)
            put(x, y, v);
}

void MaskCanvas::ellipse(const Rect&) {}
void MaskCanvas::arc(const Rect&, Point, Point) {}
void MaskCanvas::pie(const Rect&, Point, Point) {}
void MaskCanvas::chord(const Rect&, Point, Point) {}

void MaskCanvas::setPixel(Point p, platform::Colour colour) {
    put(p.x, p.y, (colour.r == 255 && colour.g == 255 && colour.b == 255) ? 0 : 1);
}

std::optional<platform::Colour> MaskCanvas::pixel(Point p) const {
    // The clip is not applied to reads; any pixel inside the mask is read.
    if (!bounds().contains(p)) return std::nullopt;
    const bool black = bits_[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(p.x)] != 0;
    return black ? platform::Colour{0, 0, 0} : platform::Colour{255, 255, 255};
}

void MaskCanvas::drawText(Point, std::string_view, platform::TextAlign) {}
platform::Size MaskCanvas::textExtent(std::string_view) {
    return {};
}
platform::TextMetrics MaskCanvas::textMetrics() {
    return {};
}
void MaskCanvas::drawRgb32(Point, int, int, const std::uint32_t*, int) {}
void MaskCanvas::drawIndexed(Point, int, int, const std::uint8_t*, int,
                             const std::array<platform::Colour, 256>&) {}

void MaskCanvas::fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                          platform::Colour colour) {
    // Zero bytes of the source mask leave the canvas untouched; the others set v.
    const std::uint8_t v = (colour.r == 255 && colour.g == 255 && colour.b == 255) ? 0 : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                     static_cast<std::size_t>(x)] != 0)
                put(topLeft.x + x, topLeft.y + y, v);
}

void compositeMask(const std::uint8_t* mask, int maskWidth, int maskHeight, int left, int top,
                   platform::Colour colour, int width, int height, std::uint32_t* pixels, int stride) {
    // The colour is packed as 0x00RRGGBB with the top byte zero.
    const std::uint32_t c =
        (static_cast<std::uint32_t>(colour.r) << 16) | (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
    // Mask columns are clamped to the raster. With left -3, mask width 10 and raster width 5, x
    // runs 3..7, which covers raster columns 0..4.
    const int x0 = std::max(0, -left), x1 = std::min(maskWidth, width - left);
    for (int my = std::max(0, -top); my < maskHeight && my + top < height; ++my) {
        const std::uint8_t* m = mask + static_cast<std::size_t>(my) * static_cast<std::size_t>(maskWidth);
        // The row pointer is offset by left, and indexes from x0 up keep each write inside the
        // raster row.
        std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(my + top) * stride + left;
        for (int x = x0; x < x1; ++x)
            if (m[x]) row[x] = c;
    }
}

} // namespace nephow::geo
