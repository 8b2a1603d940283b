// The user's drawing: one per program run, kept either as text (one drawing command per line) or, with the
// start-up switch "Drw", as an overlay picture of the image's size. Both keep the state before the last
// change so that one step can be undone, and undoing again restores the change.
//
// The store holds text only; what a command draws and where its vertices land on the view is the command
// language's business. The nearest-object rule below therefore works on the display-pixel shapes the caller
// has worked out for each stored line.
#pragma once

#include "drawing/DrawingLanguage.h"
#include "platform/Canvas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class UserInterface;
}
namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::drawing {

// Capacity of the drawing text: the stored text (every line with its CR LF) must stay below this.
inline constexpr std::size_t kDrawingTextBytes = 32768;
inline constexpr const char* kClearDrawingQuestion = "描画線を全消去しますか";
// The name the drawing file dialogs offer.
inline constexpr const char* kDrawingFileName = "DRAWLINE";

// An overlay picture of raster mode: 0xRRGGBB per pixel, row by row; black (0) is where nothing is drawn.
struct RasterOverlay {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool anythingDrawn() const;
    friend bool operator==(const RasterOverlay&, const RasterOverlay&) = default;
};

// What loadDrawingFile did.
struct DrawingLoad {
    int result = 0; // 1 read; -24 stopped where the text would fill (earlier lines stay); -23; 0 raster mode
    int appended = 0;               // lines added to the drawing
    std::vector<int> rejectedLines; // 1-based numbers of command lines too long for the command buffer
};

class DrawingStore {
public:
    // `rasterSwitch` is the start-up switch "Drw"; it is fixed for the run once the settings are read.
    explicit DrawingStore(const bool& rasterSwitch) : raster_(rasterSwitch) {}

    bool rasterMode() const { return raster_; }

    // Puts text (CP932) on the clipboard; the windowed program fills it in, elsewhere it may stay empty.
    std::function<void(const std::string& text)> putOnClipboard;

    // --- object mode ---

    // The current drawing text: command lines, each ended by CR LF.
    const std::string& text() const { return current_; }
    // The lines that hold something besides blanks, without their CR LF, in order: the objects, numbered
    // from 0 as `selected` counts them.
    std::vector<std::string_view> objects() const;
    // Adds one finished object (the snapshot for undo is taken first). A trailing CR LF of `line` is not
    // doubled; a blank line is no object (0). -24 (reported to `ui`) when the text would reach its capacity,
    // -11 for a line longer than the command buffer or one with a line break inside; nothing changes then,
    // not even the undo state.
    int addObject(std::string_view line, platform::UserInterface* ui);
    // Takes away object `k` (counting as objects() does): snapshot, then the current text is rebuilt from
    // it without that line. 0 when there is no such object. The selection is dropped either way.
    int deleteObject(int k);

    // Index of the highlighted object, -1 for none.
    int selected() const { return selected_; }
    void setSelected(int k) { selected_ = k; }
    // The pop-up answer for the selected object: deletes it when confirmed; the selection ends either way.
    int deleteSelected(bool confirmed);

    // Saves every object from its first non-blank character, each with CR LF, through the atomic rewrite
    // with the '$' backup (the old file survives any failure). 1 saved; -10 when the user declined to retry
    // (the question has been asked; nothing more to report); 0 in raster mode.
    int saveDrawingFile(const std::string& path, platform::UserInterface* ui) const;
    // Appends the drawing file's command lines (the lines whose first non-blank character is '/', from that
    // character) to the drawing after a snapshot. Stops with -24 (reported) at the line that would fill
    // the text; the lines before it stay. A command line too long for the command buffer is passed over
    // and its number recorded. An unreadable file reports -23 and changes nothing.
    DrawingLoad loadDrawingFile(const std::string& path, platform::UserInterface* ui);
    // The same for file contents already read.
    DrawingLoad appendDrawingText(std::string_view fileText, platform::UserInterface* ui);

    // Puts the drawing text on the clipboard (object mode); false when there is no clipboard.
    bool copyToClipboard() const;

    // --- raster mode ---

    // The overlays for an image of width x height, cleared to black: created when the drawing panel
    // opens. An image of another size gets fresh overlays (the old strokes belong to other pixels), the
    // same size keeps them.
    void openOverlays(int width, int height);
    RasterOverlay& overlay() { return overlays_[currentOverlay_]; }
    const RasterOverlay& overlay() const { return overlays_[currentOverlay_]; }

    // --- both modes ---

    // Copies the current text or overlay over the alternate one: called before every change.
    void snapshot();
    // Swaps the current and alternate state; undoing twice returns to where it was.
    void undo();
    // Asks "描画線を全消去しますか"; on yes takes the snapshot and empties the drawing (raster mode: fresh
    // black overlay). 1 cleared, 0 declined.
    int clear(platform::UserInterface& ui);
    // Whether anything is drawn: object mode, the text is not empty, and then it is put on the clipboard too
    // (the exit question relies on the text being safe there); raster mode, an overlay pixel is not black.
    bool hasDrawing() const;

private:
    bool appendLine(std::string_view line); // false when full

    const bool& raster_;
    std::string current_;
    std::string alternate_;
    std::array<RasterOverlay, 2> overlays_{};
    int currentOverlay_ = 0;
    int selected_ = -1;
};

// --- the nearest object ---

// The display-pixel shape of one stored object, as the command language places it on the current view.
struct ObjectShape {
    enum class Kind {
        None,       // a keyword that cannot be picked (or one that draws nothing)
        Path,       // lines, arrows, fronts and the other symbols, trajectories: vertices and segments
        ClosedPath, // a filled polygon: the segment from the last vertex back to the first counts too
        Point,      // letters, marks, wind symbols: the first vertex
        Box,        // a text: hit only inside the box whose corners are the first two vertices
        Ellipse,    // the ellipse inscribed in the box whose corners are the first two vertices
    };
    Kind kind = Kind::None;
    std::vector<platform::Point> points;
};

// How an object of keyword `k` is picked: the kind its display points are measured as.
ObjectShape::Kind pickKind(Keyword k);

// Squared distance farther than any reachable one: "no hit".
inline constexpr std::int64_t kNoHit = INT64_MAX;
// The largest squared distance that still selects (about 31 pixels).
inline constexpr std::int64_t kSelectReach = 1000;

// Squared distance in display pixels from (x, y) to the shape, kNoHit where the shape has no hit. Computed
// in 64 bits and saturating, so vertices far off the view (a zoomed view) cannot wrap around.
std::int64_t squaredDistance(const ObjectShape& shape, int x, int y);
// The object nearest to (x, y): the smallest distance, a later object winning ties; -1 when even the
// nearest is farther than kSelectReach.
int nearestObject(std::span<const ObjectShape> shapes, int x, int y);

// --- settings ---

// "DRW_SETUP": the drawing tools' remembered choices.
inline constexpr const char* kDrawingSection = "DRW_SETUP";
struct DrawingSettings {
    int polygonKind = 0; // "DrwPlg"
    int ellipseKind = 0; // "DrwCrc"
    int size = 0;        // "DrwSiz"
    int hatch = 0;       // "DrwPtn"
    bool spline = false; // "Spline": curve mode
};
void registerDrawingSettings(DrawingSettings& s, shell::SettingsRegistry& registry);

// Where the stored drawing appears on a frame. With the drawing operation chosen its own layer shows the
// drawing (together with the work of the tools); otherwise the "Line" switch ("線画") shows it among the
// overlays, before the layer of the active operation.
enum class DrawingLayer { Hidden, Overlay, OperationLayer };
DrawingLayer drawingLayer(bool lineSwitch, bool drawingOperation);

} // namespace nephow::drawing
