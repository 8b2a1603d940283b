// The "測定" operation of the view: the mode chosen in its panel, clicks on the view setting the points on
// the frame shown, the result window's document for the mode, and the marks the view shows at the points.
// The windows drive it; tests drive it the same way without one.
#pragma once

#include "analysis/Contour.h"
#include "analysis/ContourSettings.h"
#include "analysis/Frequency.h"
#include "analysis/Graphs.h"
#include "analysis/LevelForm.h"
#include "analysis/Motion.h"
#include "analysis/Readouts.h"
#include "display/Animation.h"
#include "display/Enhancement.h"
#include "drawing/DrawingStore.h"
#include "geo/MapOverlay.h"
#include "geo/Navigation.h"
#include "gpv/GpvStore.h"
#include "imagedata/ImageData.h"
#include "platform/Canvas.h"
#include "shell/Settings.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::analysis {

// The result window's title for a mode ("輝度表示" ...), and its size in small-font characters for the
// readouts (the graphs lay themselves out).
const char* resultTitle(MeasureMode mode);

// The contour display of an image area: the grid's values (missing kContourMissing) in the unit shown,
// with what the window draws from them.
struct ContourDisplay {
    ContourGridSpec spec;
    std::vector<float> values; // spec.rows x spec.columns
    std::string typeName;      // UTF-8
    ValueClass valueClass = ValueClass::Other;
    bool radar = false; // whole-number labels
    bool kelvin = false;
    ContourLevelSetting levels; // Celsius for absolute temperatures (the kelvin switch shifts them)
    HatchSetting hatch;
    const ContourSettings* settings = nullptr;
    int columns = 48; // the window's width in characters
    // "サイズ調整": the window's client size in pixels the area is fitted into (keeping the grid's
    // proportions, anchored at the top left); 0 lays the area out in `columns` as usual.
    int fitWidth = 0, fitHeight = 0;
};
// Lays the area out in the window keeping the grid's proportions, frames it, writes the title (the type
// name, and the unit in brackets for temperatures) above it, draws the isolines with their labels (unless
// the extended contour is on without "ExtLin") and hatches the type's band in the contour colour.
// -1 (its text in the document) when memory fails.
ResultDocument contourDocument(const ContourDisplay& d, const CellMetrics& m);

// The area of the frequency mode: polygon vertices clicked on the view and closed by a double click, or a
// circle around the clicked point. The membership mask is drawn on the raster of the view the area was
// given on.
struct FrequencyArea {
    std::vector<geo::GeoE4XY> vertices;
    bool closed = false;
    bool circle = false;
    double radius = 1.0; // degrees
    geo::DisplayView view;
};

// What the frequency mode reads of the model runs: the GPV display's selected slot and the level it shows
// (the wind-speed kind reads its winds there; the regional surface slot always on the surface).
struct ModelChoice {
    int slot = -1;      // a model slot 0..3; -1 while none is selected
    int level = 500;    // hPa; 0 the surface
    bool latest = true; // the latest run ("最新初期") or the one before
};

// What the view marks for the measurement, in display pixels.
struct MeasureMarks {
    std::vector<platform::Point> crosses;                // value, time series, a movement's start
    std::optional<std::array<platform::Point, 2>> arrow; // a movement from start to end
    std::optional<std::array<platform::Point, 2>> line;  // a cross-section
    std::optional<std::array<platform::Point, 2>> box;   // a contour area's corners
    std::vector<platform::Point> polygon;                // a frequency area's outline (closed: last = first)
    std::optional<std::array<platform::Point, 2>>
        circle; // a frequency circle: centre, and a point east on it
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

    // A double click of the frequency mode: the polygon closes (1) once it has 3 vertices; else 0.
    int closeArea();
    FrequencyArea& frequencyArea() { return area_; }
    const FrequencyArea& frequencyArea() const { return area_; }
    // The shape of the frequency area. A circle needs only its centre: the last point clicked becomes it
    // and the area is complete at once. Going back to the polygon starts a new one.
    void setCircleArea(bool circle);
    // The frequency display kind, 1 statistics, 2 level table, 3 value-class table, 4 regression on a
    // second type, 5 the model's wind speeds over the area.
    int frequencyKind = 1;
    SpeedClasses speedClasses;
    // The model runs and the GPV display's choice of slot and level, for the wind-speed kind and the
    // pressure and height of the regression's fixed point. None until given (the wind-speed kind then
    // reports -11 and the fixed point stands alone).
    void setModelGrids(const gpv::GpvStore* store, std::function<ModelChoice()> choice) {
        model_ = store;
        modelChoice_ = std::move(choice);
    }
    // The regression's second type: the last one used (the next type with an image of the same time when
    // it is the type shown or has none), and "補助線" (the line y = x and the fixed point, for two types of
    // the same kind of value).
    int regressionType = imagedata::kWV;
    bool auxiliaryLine = true;
    FrequencyClasses frequencyClasses;
    // "サイズ調整": the result window's client size in pixels that the contour area, the histogram and the
    // scatter plot fill; 0 gives them their usual size.
    int fitWidth = 0, fitHeight = 0;

    // The result window's document for the mode and the points (an empty one before the first click).
    ResultDocument document(const CellMetrics& metrics);
    // The marks on `view`, empty without a chosen mode or a shown image.
    MeasureMarks marks(const geo::DisplayView& view) const;

    // The contour levels, hatch and switches in force (the workbench's; a default set until given).
    void setContourSettings(ContourSettings* s) { contour_ = s ? s : &ownContour_; }
    ContourSettings& contourSettings() const { return *contour_; }

    // The maps the view draws with (files, line styles and widths); the contour area shows their lines
    // under the isolines. None until given.
    void setMaps(const geo::MapState* maps) { maps_ = maps; }
    // The enhancement whose marked levels the frequency displays count and show red. None until given.
    void setEnhancement(const display::Enhancement* e) { enhancement_ = e; }

    // The motion's drawing choices (the drawing panel's pen, colour and wind size once it exists).
    CommandStyle commandStyle;

private:
    const imagedata::ImageFile* shownImage() const;
    const imagedata::ImageFile* pointImage(int k) const;
    ReadoutOptions readoutOptions() const;
    // With "サイズ調整": the document takes the window's size (at least its usual one); false without.
    bool fitToWindow(ResultDocument& doc, const CellMetrics& m) const;
    ResultDocument frequencyMode(PointSampler& sampler, const imagedata::ImageFile& shown,
                                 const CellMetrics& metrics);
    ResultDocument regressionDocument(PointSampler& sampler, const imagedata::ImageFile& shown,
                                      const std::vector<PixelPos>& members, const CellMetrics& metrics);
    // Kind 5: the model grid points of the selected slot whose display position falls on the area's mask.
    ResultDocument windSpeedDocument(const imagedata::ImageFile& shown, const AreaMask& mask,
                                     const CellMetrics& metrics);
    // The run and forecast time of the selected slot for the time of `image`; nothing without one.
    const gpv::GpvFile* modelRun(const imagedata::ImageFile& image, ModelChoice& choice,
                                 int& forecastHours) const;
    // The map of the view ("Map") and the latitude/longitude lines of "Intv" ("Grid") under a contour area
    // of a transformed image, the area's corners taken as the corners of a view.
    void addContourMap(ResultDocument& doc, const imagedata::ImageFile& shown,
                       const ContourGridSpec& spec) const;
    ResultDocument contourMode(PointSampler& sampler, const imagedata::ImageFile& shown,
                               const CellMetrics& metrics);

    Measurement& m_;
    imagedata::ImageData& images_;
    display::Animation& animation_;
    drawing::DrawingStore& drawing_;
    const shell::ShellSettings& settings_;
    bool chosen_ = false;
    FrequencyArea area_;
    ContourSettings ownContour_;
    ContourSettings* contour_ = &ownContour_;
    const geo::MapState* maps_ = nullptr;
    // The contour area's map, kept while the area, its size and the map settings stay (every frame of an
    // animation redraws the window).
    mutable geo::MapMaskCache contourMapCache_;
    const display::Enhancement* enhancement_ = nullptr;
    const gpv::GpvStore* model_ = nullptr;
    std::function<ModelChoice()> modelChoice_;
};

} // namespace nephow::analysis
