/*
 * Implements the cached drawing layer. A text naming a file mark is drawn straight onto each
 * frame. Any other text is drawn into a transparent picture of the frame's size. That picture is
 * redrawn only when the text, view key, selection, default colour or width, or the size changes,
 * and is then laid over the frame. Whether a text names a file mark is cached per text in
 * markText_ and fileMark_.
 */
#include "drawing/ui/DrawingLayer.h"

#include "platform/qt/QPainterCanvas.h"

#include <QPainter>

#include <algorithm>

namespace nephow::drawing::ui {

bool namesFileMark(std::string_view text) {
    // Lines that fail to parse are skipped; the first Mark command whose name is not built in
    // decides.
    for (const NumberedLine& l : parseDrawingText(text))
        if (l.parsed.ok && l.parsed.command.keyword == Keyword::Mark &&
            builtinMarkIndex(l.parsed.command.text) < 0)
            return true;
    return false;
}

int DrawingLayer::paint(QImage& frame, std::string_view text, const std::string& viewKey, int selected,
                        const DrawingPlacement& at, const DrawingStyle& style) {
    if (frame.isNull()) return 0;
    const auto count = [](const std::vector<ObjectShape>& shapes) {
        // Entries of kind None are left out of the count.
        return static_cast<int>(std::count_if(shapes.begin(), shapes.end(), [](const ObjectShape& s) {
            return s.kind != ObjectShape::Kind::None;
        }));
    };
    // An empty text clears the shapes and the cache, and nothing is drawn.
    if (text.empty()) {
        shapes_.clear();
        valid_ = false;
        return 0;
    }
    // Whether the text names a file mark is parsed once per text, not on every frame.
    if (markText_ != text) {
        markText_.assign(text);
        fileMark_ = namesFileMark(text);
    }
    if (fileMark_) {
        // The cache is dropped so that a later text without file marks is drawn afresh, not taken
        // from an old layer.
        valid_ = false;
        platform::QPainterCanvas canvas(frame);
        if (!canvas.isActive()) return 0;
        shapes_ = drawDrawingText(canvas, text, at, style, selected);
        return count(shapes_);
    }
    // The placement `at` is not compared; the caller's view key stands for it.
    const bool same = valid_ && layer_.size() == frame.size() && text_ == text && viewKey_ == viewKey &&
                      selected_ == selected && colour_ == style.defaultColour && width_ == style.defaultWidth;
    if (!same) {
        // The picture is reallocated only when the frame's size changes; otherwise it is cleared
        // and reused.
        if (layer_.size() != frame.size()) layer_ = QImage(frame.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer_.isNull()) return 0;
        layer_.fill(Qt::transparent);
        {
            platform::QPainterCanvas canvas(layer_);
            if (!canvas.isActive()) return 0;
            shapes_ = drawDrawingText(canvas, text, at, style, selected);
        }
        text_.assign(text);
        viewKey_ = viewKey;
        selected_ = selected;
        colour_ = style.defaultColour;
        width_ = style.defaultWidth;
        drawn_ = count(shapes_);
        valid_ = true;
        // Counts only fresh draws; a frame that reuses the layer leaves redraws_ unchanged.
        ++redraws_;
    }
    QPainter p(&frame);
    if (!p.isActive()) return 0;
    // Source-over leaves the frame unchanged under transparent layer pixels and replaces it under
    // opaque ones.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, layer_);
    // The count from the last fresh draw is returned when the layer is reused as well.
    return drawn_;
}

} // namespace nephow::drawing::ui
