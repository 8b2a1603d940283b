// The drawing-command executor: draws parsed drawing commands (drawing/DrawingLanguage.h) onto a canvas in
// the display pixels of the current view.
//
// Nothing of a view is kept between calls: every frame converts each latitude/longitude afresh through the
// caller's placement, so a drawing stays on its geographic points through zoom, animation and projection
// changes. A relative pair is placed as pixel offsets (or absolute display coordinates) against the last
// absolute point of the same command. Besides drawing, each call gives back the object's display-pixel
// shape, which the drawing store's nearest-object rule selects on.
#pragma once

#include "drawing/DrawingLanguage.h"
#include "drawing/DrawingMarks.h"
#include "drawing/DrawingStore.h"
#include "platform/Canvas.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace nephow::drawing {

// Where the view puts geographic points.
struct DrawingPlacement {
    // Latitude and longitude in degrees to display pixels of the current view.
    std::function<platform::Point(double lat, double lon)> toDisplay;
    // The latitude at a display pixel, for the hemisphere of a front whose last point is relative. When
    // empty, such a point takes the latitude of the last absolute point.
    std::function<double(platform::Point)> latitudeAt;
};

// What the executor draws with besides the command's own options.
struct DrawingStyle {
    platform::Colour defaultColour{255, 0, 255}; // "MrkCol"
    int defaultWidth = 1;                        // "MrkWid"
    int boldWeight = 700;                        // 900 when the interface font weight setting is on
    platform::Font labelFont;                    // the interface font (TRAJ "-P" values)
    MarkLibrary* marks = nullptr;                // nullptr: only the built-in marks
    MarkFolders markFolders;
};

// The face STRING and LETTER draw in: the Japanese monospace font.
inline constexpr const char* kDrawingFontFace = "ＭＳ ゴシック";

// The 16-colour palette of "-C" (index 0..15).
platform::Colour paletteColour(int index);
// The colour of a TRAJ point drawn without "-C": by the pressure level nearest to `hpa`.
platform::Colour levelColour(int hpa);
// The brush of a hatch index (0 none, 1 solid, 2..7 hatches, above 7 none).
platform::Brush hatchBrush(int hatch, platform::Colour colour);

// The display points of a command's coordinate pairs in the current view, relative pairs placed against the
// last absolute point. Empty when the first pair is relative.
std::vector<platform::Point> placePoints(const std::vector<CommandPoint>& points, const DrawingPlacement& at);

struct ExecutedObject {
    int drawn = 0;     // 1 when the command drew an object
    ObjectShape shape; // the object's display-pixel shape for selection (Kind::None when nothing)
};

// Draws one command. `highlight` draws it in the complementary colour (the selected object). The canvas's
// drawing state is left as it was.
ExecutedObject executeCommand(platform::Canvas& canvas, const DrawingCommand& command,
                              const DrawingPlacement& at, const DrawingStyle& style, bool highlight = false);
// Parses and draws one line; a line that is no command draws nothing.
ExecutedObject executeLine(platform::Canvas& canvas, std::string_view line, const DrawingPlacement& at,
                           const DrawingStyle& style, bool highlight = false);

// Draws every object of a drawing text (one command per line, the blank lines passed over) in order, object
// `selected` highlighted. Returns the shapes of the objects, numbered as DrawingStore::objects() numbers
// them.
std::vector<ObjectShape> drawDrawingText(platform::Canvas& canvas, std::string_view text,
                                         const DrawingPlacement& at, const DrawingStyle& style,
                                         int selected = -1);

// Selects the store's object nearest to the display point (x, y) among the shapes the last drawing of the
// store's text gave back; returns whether one is within reach (the selection is -1 otherwise).
bool selectAt(DrawingStore& store, std::span<const ObjectShape> shapes, int x, int y);

} // namespace nephow::drawing
