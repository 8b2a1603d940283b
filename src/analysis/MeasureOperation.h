// The "測定" operation of the view: the mode chosen in its panel, clicks on the view setting the points on
// the frame shown, the result window's document for the mode, and the marks the view shows at the points.
// The windows drive it; tests drive it the same way without one.
#pragma once

#include "analysis/Graphs.h"
#include "analysis/Motion.h"
#include "analysis/Readouts.h"
#include "display/Animation.h"
#include "drawing/DrawingStore.h"
#include "geo/Navigation.h"
#include "imagedata/ImageData.h"
#include "platform/Canvas.h"
#include "shell/Settings.h"

#include <array>
#include <optional>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::analysis {

// The result window's title for a mode ("輝度表示" ...), and its size in small-font characters for the
// readouts (the graphs lay themselves out).
const char* resultTitle(MeasureMode mode);

// What the view marks for the measurement, in display pixels.
struct MeasureMarks {
    std::vector<platform::Point> crosses;                // value, time series, a movement's start
    std::optional<std::array<platform::Point, 2>> arrow; // a movement from start to end
    std::optional<std::array<platform::Point, 2>> line;  // a cross-section
    std::optional<std::array<platform::Point, 2>> box;   // a contour area's corners
};

class MeasureOperation {
public:
    // Everything must outlive the operation.
    MeasureOperation(Measurement& m, imagedata::ImageData& images, display::Animation& animation,
                     drawing::DrawingStore& drawing, const shell::ShellSettings& settings);

    // The panel's choice: no mode until the first one is chosen (the hint asks for one).
    void choose(MeasureMode mode);
    void unchoose() { chosen_ = false; }
    bool chosen() const { return chosen_; }
    MeasureMode mode() const { return m_.mode; }
    // "移動": the next click sets the end point.
    bool nextIsEndPoint() const;

    // A click at display (x, y) of `view` on the frame shown. 1 when a point was set; 0 without a chosen
    // mode or a shown image. The movement's end point hands the motion on (the clipboard, and the drawing
    // with "WndDrw"), store errors reported to `ui`.
    int click(const geo::DisplayView& view, int x, int y, platform::UserInterface* ui);

    // The result window's document for the mode and the points (an empty one before the first click).
    ResultDocument document(const CellMetrics& metrics);
    // The marks on `view`, empty without a chosen mode or a shown image.
    MeasureMarks marks(const geo::DisplayView& view) const;

    // The motion's drawing choices (the drawing panel's pen, colour and wind size once it exists).
    CommandStyle commandStyle;

private:
    const imagedata::ImageFile* shownImage() const;
    const imagedata::ImageFile* pointImage(int k) const;
    ReadoutOptions readoutOptions() const;

    Measurement& m_;
    imagedata::ImageData& images_;
    display::Animation& animation_;
    drawing::DrawingStore& drawing_;
    const shell::ShellSettings& settings_;
    bool chosen_ = false;
};

} // namespace nephow::analysis
