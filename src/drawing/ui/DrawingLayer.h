// The user's drawing over every frame the view paints, kept as a transparent layer.
//
// Parsing and drawing a full drawing (32 KB, hundreds of curves and symbols) costs many times the paint of
// the image itself, while during an animation neither the drawing nor the view's geometry changes from
// frame to frame. The layer therefore draws the objects once into a transparent picture of the view's
// size and lays that over each frame; it is drawn again only when the text, the view (named by the
// caller's key: the navigation and the zoom rectangle), the selection, the style or the size changes.
// The drawing's pixels are the same either way: the canvas draws without antialiasing, so a layer pixel is
// either untouched or opaque. Only a colour mark from a bitmap file combines with the picture under it
// (AND, then OR); a drawing naming any file mark is therefore drawn straight onto every frame.
#pragma once

#include "drawing/DrawingExecutor.h"

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

namespace nephow::drawing::ui {

class DrawingLayer {
public:
    // Draws the drawing `text` over `frame` (RGB32 or ARGB32) as placed by `at` in the view named
    // `viewKey`, object `selected` highlighted. Returns the number of objects drawn.
    int paint(QImage& frame, std::string_view text, const std::string& viewKey, int selected,
              const DrawingPlacement& at, const DrawingStyle& style);
    // The shapes of the objects as last drawn, numbered as the store numbers its objects.
    const std::vector<ObjectShape>& shapes() const { return shapes_; }
    // How many times the layer has been drawn afresh (a frame over an unchanged drawing and view reuses it).
    int redraws() const { return redraws_; }
    // Forgets the layer: the next paint draws it afresh.
    void invalidate() { valid_ = false; }

private:
    QImage layer_;
    std::string text_;
    std::string viewKey_;
    int selected_ = -1;
    platform::Colour colour_;
    int width_ = -1;
    bool valid_ = false;
    int drawn_ = 0;
    int redraws_ = 0;
    std::vector<ObjectShape> shapes_;
    std::string markText_; // the text fileMark_ was found for
    bool fileMark_ = false;
};

// Whether a drawing names a mark that is not built in (a bitmap file, possibly in colour).
bool namesFileMark(std::string_view text);

} // namespace nephow::drawing::ui
