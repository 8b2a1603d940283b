// A canvas that draws nothing and keeps every call as a comparable record, so that tests of overlays can
// check what was drawn, with which pen and in which order.
#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

namespace nephow::platform {

// One record per call. State setters are recorded as they are made (also when the value is unchanged);
// moveTo/lineTo appear as the Line they draw, the current position itself is not recorded.
namespace call {
struct SetPen {
    Pen pen;
    friend bool operator==(const SetPen&, const SetPen&) = default;
};
struct SetBrush {
    Brush brush;
    friend bool operator==(const SetBrush&, const SetBrush&) = default;
};
struct SetFont {
    Font font;
    friend bool operator==(const SetFont&, const SetFont&) = default;
};
struct SetTextColour {
    Colour colour;
    friend bool operator==(const SetTextColour&, const SetTextColour&) = default;
};
struct SetBackgroundColour {
    Colour colour;
    friend bool operator==(const SetBackgroundColour&, const SetBackgroundColour&) = default;
};
struct SetBackgroundMode {
    BackgroundMode mode;
    friend bool operator==(const SetBackgroundMode&, const SetBackgroundMode&) = default;
};
struct SetRasterOp {
    RasterOp op;
    friend bool operator==(const SetRasterOp&, const SetRasterOp&) = default;
};
struct SetFillMode {
    FillMode mode;
    friend bool operator==(const SetFillMode&, const SetFillMode&) = default;
};
struct SetClip {
    std::optional<Rect> clip;
    friend bool operator==(const SetClip&, const SetClip&) = default;
};
struct Save {
    friend bool operator==(const Save&, const Save&) = default;
};
struct Restore {
    friend bool operator==(const Restore&, const Restore&) = default;
};
struct Line {
    Point from;
    Point to;
    friend bool operator==(const Line&, const Line&) = default;
};
struct Polyline {
    std::vector<Point> points;
    friend bool operator==(const Polyline&, const Polyline&) = default;
};
struct Polygon {
    std::vector<Point> points;
    friend bool operator==(const Polygon&, const Polygon&) = default;
};
struct Rectangle {
    Rect rect;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};
struct FillRect {
    Rect rect;
    Brush brush;
    friend bool operator==(const FillRect&, const FillRect&) = default;
};
struct Ellipse {
    Rect box;
    friend bool operator==(const Ellipse&, const Ellipse&) = default;
};
enum class ArcKind { Arc, Pie, Chord };
struct Arc {
    ArcKind kind;
    Rect box;
    Point start;
    Point end;
    friend bool operator==(const Arc&, const Arc&) = default;
};
struct SetPixel {
    Point point;
    Colour colour;
    friend bool operator==(const SetPixel&, const SetPixel&) = default;
};
struct DrawText {
    Point reference;
    std::string text; // CP932 bytes
    TextAlign align;
    friend bool operator==(const DrawText&, const DrawText&) = default;
};
struct DrawRgb32 {
    Point topLeft;
    int width;
    int height;
    std::vector<std::uint32_t> pixels; // width x height, top byte cleared
    friend bool operator==(const DrawRgb32&, const DrawRgb32&) = default;
};
struct DrawIndexed {
    Point topLeft;
    int width;
    int height;
    std::vector<std::uint8_t> counts; // width x height
    std::array<Colour, 256> palette;
    friend bool operator==(const DrawIndexed&, const DrawIndexed&) = default;
};
struct FillMask {
    Point topLeft;
    int width;
    int height;
    std::vector<std::uint8_t> mask; // width x height, 0 or 1
    Colour colour;
    friend bool operator==(const FillMask&, const FillMask&) = default;
};
} // namespace call

using CanvasCall =
    std::variant<call::SetPen, call::SetBrush, call::SetFont, call::SetTextColour, call::SetBackgroundColour,
                 call::SetBackgroundMode, call::SetRasterOp, call::SetFillMode, call::SetClip, call::Save,
                 call::Restore, call::Line, call::Polyline, call::Polygon, call::Rectangle, call::FillRect,
                 call::Ellipse, call::Arc, call::SetPixel, call::DrawText, call::DrawRgb32, call::DrawIndexed,
                 call::FillMask>;

// One line of readable text per call, e.g. "line (0,0)-(5,0)"; texts are shown in UTF-8.
std::string toString(const CanvasCall& c);
// Lets GoogleTest print calls in failure messages.
void PrintTo(const CanvasCall& c, std::ostream* os);

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(Rect bounds = {0, 0, 640, 480}) : bounds_(bounds) {}

    const std::vector<CanvasCall>& calls() const { return calls_; }
    // The drawing state in effect when calls()[i] was made (after it, for a setter).
    const CanvasState& stateAt(std::size_t i) const { return states_.at(i); }
    // The calls of one kind, in order.
    template <class T> std::vector<T> callsOf() const {
        std::vector<T> out;
        for (const auto& c : calls_)
            if (const T* t = std::get_if<T>(&c)) out.push_back(*t);
        return out;
    }
    // All calls, one per line.
    std::string text() const;
    void clear();

    Rect bounds() const override { return bounds_; }
    void line(Point from, Point to) override;
    void polyline(std::span<const Point> points) override;
    void polygon(std::span<const Point> points) override;
    void rectangle(const Rect& r) override;
    void fillRect(const Rect& r, const Brush& brush) override;
    void ellipse(const Rect& box) override;
    void arc(const Rect& box, Point start, Point end) override;
    void pie(const Rect& box, Point start, Point end) override;
    void chord(const Rect& box, Point start, Point end) override;
    void setPixel(Point p, Colour colour) override;
    // Always none: nothing is drawn.
    std::optional<Colour> pixel(Point p) const override;
    void drawText(Point reference, std::string_view cp932, TextAlign align = {}) override;
    // A fixed model so that layouts are predictable: with h = |font height|, a single-byte character is
    // (h + 1) / 2 wide, a double-byte one h; the height is h.
    Size textExtent(std::string_view cp932) override;
    // h, ascent h - h / 5, descent h / 5, average width (h + 1) / 2.
    TextMetrics textMetrics() override;
    void drawRgb32(Point topLeft, int width, int height, const std::uint32_t* pixels, int stride) override;
    void drawIndexed(Point topLeft, int width, int height, const std::uint8_t* counts, int stride,
                     const std::array<Colour, 256>& palette) override;
    void fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                  Colour colour) override;

protected:
    void stateChanged(StateEvent event) override;

private:
    void record(CanvasCall c);

    Rect bounds_;
    std::vector<CanvasCall> calls_;
    std::vector<CanvasState> states_;
};

} // namespace nephow::platform
