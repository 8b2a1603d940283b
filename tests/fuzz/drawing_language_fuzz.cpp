// The drawing language: a drawing file's text parsed line by line, its text spans, the file appended to
// the drawing store, and every object executed onto a canvas (numbers of any size reach the curve and
// symbol code through the view's placement).
#include "FuzzSupport.h"

#include "drawing/DrawingExecutor.h"
#include "drawing/DrawingLanguage.h"
#include "drawing/DrawingStore.h"
#include "platform/BatchUserInterface.h"
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

using namespace nephow;

namespace {

// A view of about 1000 x 1000 pixels over Japan; points far outside land far off the canvas, as a real
// view's conversion puts them, without leaving the int range.
int toPixel(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

// Where the canvas leaves what it read, so that the reading is not optimised away.
volatile unsigned readSum = 0;

// The recording canvas's text model, but nothing kept: every point and text byte drawn is read, as a
// real surface reads them, and forgotten. A recording of every call, with the whole drawing state beside
// each, would take most of the run.
class ReadingCanvas : public platform::RecordingCanvas {
public:
    using RecordingCanvas::RecordingCanvas;
    void line(platform::Point from, platform::Point to) override {
        read(from);
        read(to);
    }
    void polyline(std::span<const platform::Point> points) override {
        for (const platform::Point& p : points)
            read(p);
    }
    void polygon(std::span<const platform::Point> points) override { polyline(points); }
    void setPixel(platform::Point p, platform::Colour) override { read(p); }
    void drawText(platform::Point reference, std::string_view cp932, platform::TextAlign = {}) override {
        read(reference);
        for (const char c : cp932)
            sum_ += static_cast<unsigned char>(c);
    }
    ~ReadingCanvas() override { readSum = sum_; }

protected:
    void stateChanged(StateEvent) override {}

private:
    void read(platform::Point p) { sum_ += static_cast<unsigned>(p.x) ^ static_cast<unsigned>(p.y); }
    unsigned sum_ = 0;
};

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
    ReadingCanvas canvas({0, 0, 1000, 1000});
    const auto shapes = drawing::drawDrawingText(canvas, store.text(), at, style, 0);
    drawing::selectAt(store, shapes, 500, 500);
    return 0;
}
