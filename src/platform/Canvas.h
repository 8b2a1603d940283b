// The drawing surface every overlay, panel picture and output draws on.
//
// Coordinates are integer display pixels, y downwards. Rectangles exclude their right and bottom edges,
// lines exclude their end point, and shapes are given by their bounding box, so that code written for the
// device-context model of the original desktop platform keeps hitting the same pixels. The surface holds a
// drawing state (pen, brush, font, text and background colours, background mode, raster operation, fill
// mode, clip rectangle, current position) that save()/restore() stack.
//
// Implementations: QPainterCanvas (screen, off-screen image, printer, vector files) and RecordingCanvas
// (tests). Text is CP932 bytes, as all text in the core.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// right and bottom are exclusive: {0, 0, 10, 5} covers columns 0..9 and rows 0..4.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Dash patterns in pen widths (pixels for width 1): Dash 18 on 6 off, Dot 3/3, DashDot 9/6/3/6,
// DashDotDot 9/3/3/3/3/3. A pen wider than 1 keeps its pattern scaled by the width and has round ends
// and joins; width 0 is taken as 1.
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

struct Pen {
    Colour colour;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Hatches repeat every 8 pixels from the surface origin. ForwardDiagonal runs from upper left to lower
// right, BackwardDiagonal from lower left to upper right. The gaps show the background colour when the
// background mode is Opaque and stay untouched when it is Transparent.
enum class BrushStyle {
    Null,
    Solid,
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross
};

struct Brush {
    Colour colour;
    BrushStyle style = BrushStyle::Solid;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// face: the face name as the system's settings and data name it, in UTF-8 ("ＭＳ Ｐゴシック",
// "ＭＳ ゴシック", "Arial Narrow"); the implementation maps it to an installed font.
// height: positive is the character cell height (ascent + descent), negative the em height, in pixels.
// weight: 100..900, 400 normal, 700 bold; 0 means normal.
// escapement: direction of the text line in tenths of a degree, counter-clockwise from the x axis; the
// text turns about its reference point.
struct Font {
    std::string face = "ＭＳ Ｐゴシック";
    int height = 12;
    int weight = 400;
    bool italic = false;
    int escapement = 0;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class BackgroundMode { Transparent, Opaque };

// How drawn pixels combine with the surface (for lines, fills, text and blits alike). Everything but
// Copy needs a surface whose pixels can be read back; see the implementation for its limits.
// Xor twice restores the surface (rubber bands); Not inverts the surface whatever the colour.
enum class RasterOp { Copy, Xor, NotXor, And, Or, Not };

// Which parts of a self-intersecting polygon are inside.
enum class FillMode { Alternate, Winding };

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Baseline, Bottom };
// Where the reference point of drawText sits on the text.
struct TextAlign {
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
    friend bool operator==(const TextAlign&, const TextAlign&) = default;
};

struct TextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0; // of a single-byte character
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// The state that save()/restore() keep.
struct CanvasState {
    Pen pen;
    Brush brush{{255, 255, 255}, BrushStyle::Solid};
    Font font;
    Colour textColour{0, 0, 0};
    Colour backgroundColour{255, 255, 255};
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    RasterOp rasterOp = RasterOp::Copy;
    FillMode fillMode = FillMode::Alternate;
    std::optional<Rect> clip; // none: the whole surface
    Point position;           // current position of moveTo/lineTo
    friend bool operator==(const CanvasState&, const CanvasState&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The drawable area in display pixels.
    virtual Rect bounds() const = 0;

    // --- state ---
    const CanvasState& state() const { return state_; }
    void setPen(const Pen& pen);
    void setBrush(const Brush& brush);
    void setFont(const Font& font);
    void setTextColour(Colour colour);
    void setBackgroundColour(Colour colour);
    void setBackgroundMode(BackgroundMode mode);
    void setRasterOp(RasterOp op);
    void setFillMode(FillMode mode);
    // Drawing is limited to `clip` (not intersected with an earlier clip).
    void setClipRect(const Rect& clip);
    void resetClip();
    // Pushes the whole drawing state; restore() pops it and returns false when nothing was saved.
    void save();
    bool restore();

    // --- lines with the pen ---
    void moveTo(Point p);
    // Line from the current position to p (p excluded); p becomes the current position.
    void lineTo(Point p);
    // Line from `from` to `to`, `to` excluded. Does not move the current position.
    virtual void line(Point from, Point to) = 0;
    // Connected segments; the last point is excluded, the inner points are drawn once.
    virtual void polyline(std::span<const Point> points) = 0;

    // --- shapes: filled with the brush, outlined with the pen ---
    // Closed polygon, filled by the fill mode.
    virtual void polygon(std::span<const Point> points) = 0;
    // Outline on the rectangle's outermost pixels (right - 1, bottom - 1 included). With the Null pen the
    // filled area is one pixel smaller on the right and bottom.
    virtual void rectangle(const Rect& r) = 0;
    // Fills exactly the pixels of r with the brush; no pen, raster operation applies.
    virtual void fillRect(const Rect& r, const Brush& brush) = 0;
    virtual void ellipse(const Rect& box) = 0;
    // Parts of the ellipse inscribed in `box`, counter-clockwise from where the ray from the centre
    // through `start` meets it to where the ray through `end` does. The same points make the whole
    // ellipse. arc: the curve with the pen; pie: closed by two radii; chord: closed by the secant.
    virtual void arc(const Rect& box, Point start, Point end) = 0;
    virtual void pie(const Rect& box, Point start, Point end) = 0;
    virtual void chord(const Rect& box, Point start, Point end) = 0;

    // --- pixels ---
    virtual void setPixel(Point p, Colour colour) = 0;
    // The colour at p, or none when the surface cannot be read there (outside, printer, recording).
    virtual std::optional<Colour> pixel(Point p) const = 0;

    // --- text (CP932 bytes) in the font and text colour; with the Opaque background mode the text's
    // extent box is first filled with the background colour ---
    virtual void drawText(Point reference, std::string_view cp932, TextAlign align = {}) = 0;
    // Width of the text and the font's cell height, unturned.
    virtual Size textExtent(std::string_view cp932) = 0;
    virtual TextMetrics textMetrics() = 0;

    // --- blits, one surface pixel per source pixel at (x, y) (stretching happens before) ---
    // pixels: 0x00RRGGBB, the top byte ignored; stride in pixels.
    virtual void drawRgb32(Point topLeft, int width, int height, const std::uint32_t* pixels, int stride) = 0;
    // counts: one palette index per pixel; stride in bytes.
    virtual void drawIndexed(Point topLeft, int width, int height, const std::uint8_t* counts, int stride,
                             const std::array<Colour, 256>& palette) = 0;
    // Sets every pixel whose mask byte is non-zero to `colour` and leaves the others; stride in bytes.
    virtual void fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                          Colour colour) = 0;

protected:
    Canvas() = default;

    // What changed in the drawing state, for implementations that mirror it.
    enum class StateEvent {
        Pen,
        Brush,
        Font,
        TextColour,
        BackgroundColour,
        BackgroundMode,
        RasterOp,
        FillMode,
        Clip,
        Position,
        Saved,
        Restored, // the whole state may have changed
    };
    virtual void stateChanged(StateEvent) {}

private:
    CanvasState state_;
    std::vector<CanvasState> saved_;
};

} // namespace nephow::platform
