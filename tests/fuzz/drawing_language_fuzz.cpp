// The drawing language: a drawing file's text parsed line by line, its text spans, the file appended to
// the drawing store, and every object executed onto a recording canvas (numbers of any size reach the
// curve and symbol code through the view's placement).
#include "FuzzSupport.h"

#include "drawing/DrawingExecutor.h"
#include "drawing/DrawingLanguage.h"
#include "drawing/DrawingStore.h"
#include "platform/BatchUserInterface.h"
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cmath>

using namespace nephow;

namespace {

// A view of about 1000 x 1000 pixels over Japan; points far outside land far off the canvas, as a real
// view's conversion puts them, without leaving the int range.
int toPixel(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const drawing::NumberedLine& line : drawing::parseDrawingText(text))
        if (line.parsed.ok) drawing::effectiveHatch(line.parsed.command);
    drawing::parseTextSpans(text);
    drawing::markGroup(text);

    const bool raster = false;
    drawing::DrawingStore store(raster);
    platform::BatchUserInterface ui;
    store.appendDrawingText(text, &ui);

    drawing::DrawingPlacement at;
    at.toDisplay = [](double lat, double lon) {
        return platform::Point{toPixel((lon - 120.0) * 40.0), toPixel((50.0 - lat) * 40.0)};
    };
    at.latitudeAt = [](platform::Point p) { return 50.0 - p.y / 40.0; };
    drawing::DrawingStyle style;
    platform::RecordingCanvas canvas({0, 0, 1000, 1000});
    const auto shapes = drawing::drawDrawingText(canvas, store.text(), at, style, 0);
    drawing::selectAt(store, shapes, 500, 500);
    return 0;
}
