/*
 * Implements the recording canvas. Each drawing method packs its arguments into one CanvasCall and
 * passes it to record. record appends that call together with a copy of the current drawing state.
 * State changes reported through stateChanged become setter records in the same way. The Printer
 * visitor turns any record into one line of text, which toString, PrintTo and text() all use. Text
 * is measured with a fixed model based on the font height, pixel reads report nothing, and pixel,
 * count and mask buffers are copied out of caller memory into each record.
 */
#include "platform/RecordingCanvas.h"

#include "platform/Encoding.h"
#include "platform/Sjis.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace nephow::platform {

namespace {

// A point prints as "(x,y)", so {3,-4} gives "(3,-4)".
std::string str(Point p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

std::string str(const Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Only the r, g and b fields print, as six lowercase hex digits; {255,0,16} gives "#ff0010".
std::string str(Colour c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string str(PenStyle s) {
    switch (s) {
    case PenStyle::Solid:
        return "solid";
    case PenStyle::Dash:
        return "dash";
    case PenStyle::Dot:
        return "dot";
    case PenStyle::DashDot:
        return "dashdot";
    case PenStyle::DashDotDot:
        return "dashdotdot";
    case PenStyle::Null:
        return "null";
    }
    // A value outside the listed enumerators leaves the switch and prints as "?"; the two enum
    // printers below do the same.
    return "?";
}

std::string str(BrushStyle s) {
    switch (s) {
    case BrushStyle::Null:
        return "null";
    case BrushStyle::Solid:
        return "solid";
    case BrushStyle::Horizontal:
        return "horizontal";
    case BrushStyle::Vertical:
        return "vertical";
    case BrushStyle::ForwardDiagonal:
        return "fdiagonal";
    case BrushStyle::BackwardDiagonal:
        return "bdiagonal";
    case BrushStyle::Cross:
        return "cross";
    case BrushStyle::DiagonalCross:
        return "diagcross";
    }
    return "?";
}

std::string str(RasterOp op) {
    switch (op) {
    case RasterOp::Copy:
        return "copy";
    case RasterOp::Xor:
        return "xor";
    case RasterOp::NotXor:
        return "notxor";
    case RasterOp::And:
        return "and";
    case RasterOp::Or:
        return "or";
    case RasterOp::Not:
        return "not";
    }
    return "?";
}

std::string str(const Brush& b) {
    return str(b.style) + " " + str(b.colour);
}

// Any horizontal value other than Left or Centre prints as "right", and any vertical value other
// than Top or Baseline prints as "bottom".
std::string str(TextAlign a) {
    const char* h = a.horizontal == HAlign::Left     ? "left"
                    : a.horizontal == HAlign::Centre ? "centre"
                                                     : "right";
    const char* v = a.vertical == VAlign::Top        ? "top"
                    : a.vertical == VAlign::Baseline ? "baseline"
                                                     : "bottom";
    return std::string(h) + "/" + v;
}

// Points are joined by single blanks with none at either end, and an empty list gives an empty
// string.
std::string str(const std::vector<Point>& pts) {
    std::string s;
    for (std::size_t i = 0; i < pts.size(); ++i)
        s += (i ? " " : "") + str(pts[i]);
    return s;
}

// Has one overload for each CanvasCall alternative. std::visit in toString does not compile if an
// alternative has no overload, so a new call type needs a case here.
struct Printer {
    std::string operator()(const call::SetPen& c) const {
        return "pen " + str(c.pen.style) + " " + std::to_string(c.pen.width) + " " + str(c.pen.colour);
    }
    std::string operator()(const call::SetBrush& c) const { return "brush " + str(c.brush); }
    // Prints the face in quotes, then the height, the weight after "w", "italic" only when set,
    // and the escapement after "esc"; face "Mono", height -12, weight 400, upright gives: font
    // "Mono" -12 w400 esc0.
    std::string operator()(const call::SetFont& c) const {
        return "font \"" + c.font.face + "\" " + std::to_string(c.font.height) + " w" +
               std::to_string(c.font.weight) + (c.font.italic ? " italic" : "") + " esc" +
               std::to_string(c.font.escapement);
    }
    std::string operator()(const call::SetTextColour& c) const { return "text colour " + str(c.colour); }
    std::string operator()(const call::SetBackgroundColour& c) const { return "background " + str(c.colour); }
    std::string operator()(const call::SetBackgroundMode& c) const {
        return c.mode == BackgroundMode::Opaque ? "background mode opaque" : "background mode transparent";
    }
    std::string operator()(const call::SetRasterOp& c) const { return "rop " + str(c.op); }
    std::string operator()(const call::SetFillMode& c) const {
        return c.mode == FillMode::Alternate ? "fill alternate" : "fill winding";
    }
    // An empty optional means no clipping and prints "clip none".
    std::string operator()(const call::SetClip& c) const {
        return c.clip ? "clip " + str(*c.clip) : "clip none";
    }
    std::string operator()(const call::Save&) const { return "save"; }
    std::string operator()(const call::Restore&) const { return "restore"; }
    std::string operator()(const call::Line& c) const { return "line " + str(c.from) + "-" + str(c.to); }
    std::string operator()(const call::Polyline& c) const { return "polyline " + str(c.points); }
    std::string operator()(const call::Polygon& c) const { return "polygon " + str(c.points); }
    std::string operator()(const call::Rectangle& c) const { return "rectangle " + str(c.rect); }
    std::string operator()(const call::FillRect& c) const {
        return "fillrect " + str(c.rect) + " " + str(c.brush);
    }
    std::string operator()(const call::Ellipse& c) const { return "ellipse " + str(c.box); }
    std::string operator()(const call::Arc& c) const {
        const char* k = c.kind == call::ArcKind::Arc   ? "arc "
                        : c.kind == call::ArcKind::Pie ? "pie "
                                                       : "chord ";
        return k + str(c.box) + " " + str(c.start) + " " + str(c.end);
    }
    std::string operator()(const call::SetPixel& c) const {
        return "pixel " + str(c.point) + " " + str(c.colour);
    }
    std::string operator()(const call::DrawText& c) const {
        // The record keeps the CP932 bytes and converts them to UTF-8 only here, for printing.
        return "text " + str(c.reference) + " " + str(c.align) + " \"" + cp932ToUtf8(c.text) + "\"";
    }
    std::string operator()(const call::DrawRgb32& c) const {
        return "rgb32 " + str(c.topLeft) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    }
    std::string operator()(const call::DrawIndexed& c) const {
        return "indexed " + str(c.topLeft) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    }
    std::string operator()(const call::FillMask& c) const {
        // fillMask stores only 0 or 1, so this sum is the number of set pixels; the line shows
        // that count instead of the bits.
        std::size_t set = 0;
        for (auto m : c.mask)
            set += m;
        return "mask " + str(c.topLeft) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) +
               " " + std::to_string(set) + " set " + str(c.colour);
    }
};

} // namespace

std::string toString(const CanvasCall& c) {
    return std::visit(Printer{}, c);
}

void PrintTo(const CanvasCall& c, std::ostream* os) {
    *os << toString(c);
}

// Each record's line ends in a newline, so an empty recording gives an empty string.
std::string RecordingCanvas::text() const {
    std::string s;
    for (const auto& c : calls_)
        s += toString(c) + "\n";
    return s;
}

// Both vectors are emptied together so calls_ and states_ stay the same length and stateAt(i)
// keeps matching calls()[i].
void RecordingCanvas::clear() {
    calls_.clear();
    states_.clear();
}

// Every record passes through here, and the call and a copy of state() land at the same index. For
// a setter, state() already holds the new value, so stateAt reports the state after that setter.
void RecordingCanvas::record(CanvasCall c) {
    calls_.push_back(std::move(c));
    states_.push_back(state());
}

// Takes the changed value from state() rather than from the event, so each setter record carries
// the value in effect after the change. Position events record nothing.
void RecordingCanvas::stateChanged(StateEvent event) {
    const CanvasState& s = state();
    switch (event) {
    case StateEvent::Pen:
        record(call::SetPen{s.pen});
        break;
    case StateEvent::Brush:
        record(call::SetBrush{s.brush});
        break;
    case StateEvent::Font:
        record(call::SetFont{s.font});
        break;
    case StateEvent::TextColour:
        record(call::SetTextColour{s.textColour});
        break;
    case StateEvent::BackgroundColour:
        record(call::SetBackgroundColour{s.backgroundColour});
        break;
    case StateEvent::BackgroundMode:
        record(call::SetBackgroundMode{s.backgroundMode});
        break;
    case StateEvent::RasterOp:
        record(call::SetRasterOp{s.rasterOp});
        break;
    case StateEvent::FillMode:
        record(call::SetFillMode{s.fillMode});
        break;
    case StateEvent::Clip:
        record(call::SetClip{s.clip});
        break;
    case StateEvent::Saved:
        record(call::Save{});
        break;
    case StateEvent::Restored:
        record(call::Restore{});
        break;
    case StateEvent::Position:
        break;
    }
}

void RecordingCanvas::line(Point from, Point to) {
    record(call::Line{from, to});
}

// Copies the span into a vector so the record still holds the points after the caller's buffer is
// gone.
void RecordingCanvas::polyline(std::span<const Point> points) {
    record(call::Polyline{{points.begin(), points.end()}});
}

void RecordingCanvas::polygon(std::span<const Point> points) {
    record(call::Polygon{{points.begin(), points.end()}});
}

void RecordingCanvas::rectangle(const Rect& r) {
    record(call::Rectangle{r});
}

void RecordingCanvas::fillRect(const Rect& r, const Brush& brush) {
    record(call::FillRect{r, brush});
}

void RecordingCanvas::ellipse(const Rect& box) {
    record(call::Ellipse{box});
}

// arc, pie and chord share one record type and differ only in ArcKind.
void RecordingCanvas::arc(const Rect& box, Point start, Point end) {
    record(call::Arc{call::ArcKind::Arc, box, start, end});
}

void RecordingCanvas::pie(const Rect& box, Point start, Point end) {
    record(call::Arc{call::ArcKind::Pie, box, start, end});
}

void RecordingCanvas::chord(const Rect& box, Point start, Point end) {
    record(call::Arc{call::ArcKind::Chord, box, start, end});
}

void RecordingCanvas::setPixel(Point p, Colour colour) {
    record(call::SetPixel{p, colour});
}

std::optional<Colour> RecordingCanvas::pixel(Point) const {
    return std::nullopt;
}

void RecordingCanvas::drawText(Point reference, std::string_view cp932, TextAlign align) {
    record(call::DrawText{reference, std::string(cp932), align});
}

// Example: with font height -12, h is 12, so "AB" followed by one double-byte character is 6 + 6 +
// 12 = 24 wide and 12 high. A lone lead byte at the end counts as a one-byte character.
Size RecordingCanvas::textExtent(std::string_view cp932) {
    const int h = std::abs(state().font.height);
    int width = 0;
    const char* p = cp932.data();
    const char* end = p + cp932.size();
    while (p < end) {
        const std::size_t n = charLength(p, end);
        width += n == 2 ? h : (h + 1) / 2;
        p += n;
    }
    return {width, h};
}

// Example: h = 12 gives ascent 12 - 2 = 10, descent 2 and average width 6; h = 13 gives ascent 11,
// descent 2 and average width 7.
TextMetrics RecordingCanvas::textMetrics() {
    const int h = std::abs(state().font.height);
    return {h, h - h / 5, h / 5, (h + 1) / 2};
}

// Pixels are read at y * stride + x on a uint32_t pointer, so stride counts pixels, not bytes. The
// ptrdiff_t cast keeps the offset out of int arithmetic. The top byte is masked off and never
// affects equality. With a width or height of zero or less, the pixel vector stays empty but the
// call is still recorded.
void RecordingCanvas::drawRgb32(Point topLeft, int width, int height, const std::uint32_t* pixels,
                                int stride) {
    call::DrawRgb32 c{topLeft, width, height, {}};
    if (width > 0 && height > 0) {
        c.pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                c.pixels.push_back(pixels[static_cast<std::ptrdiff_t>(y) * stride + x] & 0x00FFFFFFu);
    }
    record(std::move(c));
}

void RecordingCanvas::drawIndexed(Point topLeft, int width, int height, const std::uint8_t* counts,
                                  int stride, const std::array<Colour, 256>& palette) {
    // The whole 256-entry palette is copied into each record, so record equality also compares
    // palettes.
    call::DrawIndexed c{topLeft, width, height, {}, palette};
    if (width > 0 && height > 0) {
        c.counts.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                c.counts.push_back(counts[static_cast<std::ptrdiff_t>(y) * stride + x]);
    }
    record(std::move(c));
}

void RecordingCanvas::fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                               Colour colour) {
    // Any nonzero mask byte becomes 1, so two masks that differ only in their nonzero values
    // record as equal.
    call::FillMask c{topLeft, width, height, {}, colour};
    if (width > 0 && height > 0) {
        c.mask.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                c.mask.push_back(mask[static_cast<std::ptrdiff_t>(y) * stride + x] != 0 ? 1 : 0);
    }
    record(std::move(c));
}

} // namespace nephow::platform
