// What the measurement result window shows, without any toolkit: coloured text at character cells, the
// graph's strokes and labels in window pixels, and the table a copy with Ctrl puts on the clipboard. A
// window layer paints it as it stands; tests read it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::analysis {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kGrey{128, 128, 128};
inline constexpr Colour kAxisRed{192, 0, 0};
inline constexpr Colour kCurveBlue{0, 0, 192};
inline constexpr Colour kLabelBlue{0, 0, 255}; // the labels of the readout lines
inline constexpr Colour kRed{255, 0, 0};

// A run of text starting at character cell (column, row) of the result window.
struct TextCell {
    int column = 0, row = 0;
    std::string text; // UTF-8
    Colour colour;
};

struct GraphPoint {
    double x = 0, y = 0; // window pixels
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

enum class Stroke { Solid, Dotted, Dashed };

struct GraphLine {
    std::vector<GraphPoint> points; // a polyline
    Colour colour;
    Stroke stroke = Stroke::Solid;
    int width = 1; // pixels
};

// What the graph line stands for, so that a reader can find the axis, ticks or the curve.
enum class LineRole {
    Axis,
    ValueTick,
    RangeEnd,
    TimeTick,
    ShownFrame,
    PositionTick,
    Curve,
    Gap,
    Frame,   // the border of a graph area
    Isoline, // a contour line
    Grid,    // a latitude or longitude line under a contour area
};

struct GraphLabel {
    GraphPoint at; // the top left corner of the text
    std::string text;
    Colour colour;
};

// Pixels painted under the strokes (a contour's hatch): `width` x `height` RGBA pixels, rows top to
// bottom, placed with their top left corner at (left, top) of the window; alpha 0 leaves the window as it
// is.
struct PixelLayer {
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // The number of pixels that are not transparent.
    std::size_t opaqueCount() const {
        std::size_t n = 0;
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            n += rgba[i] != 0;
        return n;
    }
};

// Character cell and window size the graph is laid out for.
struct CellMetrics {
    int charWidth = 8;
    int lineHeight = 16;
};

struct ResultDocument {
    std::string title;         // the mode's name
    int columns = 0, rows = 0; // window size in character cells (a graph may widen it in pixels)
    int widthPixels = 0, heightPixels = 0;
    int result = 1; // 1 shown; -11 (its text among the cells) when nothing could be measured
    std::vector<TextCell> cells;
    std::vector<GraphLine> lines;
    std::vector<LineRole> roles; // one per line
    std::vector<GraphLabel> labels;
    std::vector<PixelLayer> layers; // painted first
    std::string exportText;         // CR LF lines; empty when the mode has no table

    void addLine(GraphLine l, LineRole role) {
        lines.push_back(std::move(l));
        roles.push_back(role);
    }
    // The lines of one role, in order.
    std::vector<const GraphLine*> linesOf(LineRole role) const {
        std::vector<const GraphLine*> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (roles[i] == role) out.push_back(&lines[i]);
        return out;
    }
};

} // namespace nephow::analysis
