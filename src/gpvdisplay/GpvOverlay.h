// The GPV overlay of one frame: for the selected slot and the image's nominal time, the run and time
// chosen, then per enabled level and element the isolines (through the contour engine), the hatch band,
// the wind barbs or arrows and the isotachs, placed on the view. Computed geometry is kept per run, time,
// element and view: an animation over one area recomputes only a time it has not drawn yet.
#pragma once

#include "analysis/Contour.h"
#include "gpv/DerivedFields.h"
#include "gpv/GpvStore.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "platform/Canvas.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nephow::geo {
struct ImageFrame;
struct DisplayView;
} // namespace nephow::geo

namespace nephow::gpvdisplay {

// Where latitudes and longitudes land on the view.
struct ViewMapping {
    // The display position (real pixels) of a latitude/longitude.
    std::function<analysis::ContourPoint(double lat, double lon)> place;
    double north = 0, south = 0, west = 0, east = 0; // the area shown
    int width = 0, height = 0;                       // the view's pixels
    bool linear = false; // x linear in longitude and y in latitude: hatch bands can be spread on a rectangle
    std::string key;     // names the placement for the cache
};
// The mapping of a view of an image framed as `frame` (a transformed image's linear latitude/longitude
// frame, or the navigation of a raw scan).
ViewMapping viewMapping(const geo::ImageFrame& frame, const geo::DisplayView& view);

// Wind as a symbol: the barb of the plot marks at `at`.
struct BarbDrawing {
    platform::Point at;
    int code = 10;
    double direction = 0; // where the wind comes from, degrees clockwise from north; 0 calm
    double magnitude = 0; // knots, negative south of the equator
};
struct ArrowDrawing {
    platform::Point tail, tip;
};
struct HatchDrawing {
    std::vector<float> values; // rows x columns, kContourMissing where invalid
    int rows = 0, columns = 0;
    analysis::TargetRect rect;
    int choice = 0;
    double lower = 0, upper = 0;
};

struct CellDrawing {
    int row = 0, column = 0;
    platform::Colour colour;
    int penWidth = 1;
    analysis::ContourResult isolines;
    std::optional<HatchDrawing> hatch;
    std::vector<BarbDrawing> barbs;
    std::vector<ArrowDrawing> arrows;
    std::vector<platform::Point> dots; // with "dot": the grid points of the thinned wind
};

// The part of a model grid that is drawn: its rows and columns over the area shown (every step-th point
// with "Shrnk"), placed with the display adjustment's latitude and longitude shift.
struct SubGridView {
    double lat0 = 0, lon0 = 0, dlat = 0, dlon = 0; // the whole grid's first point and spacings
    gpv::SubGrid sub;
    int step = 1; // "Shrnk"
    double shiftLat = 0, shiftLon = 0;
    int rows() const { return (sub.row1 - sub.row0) / step + 1; }
    int columns() const { return (sub.col1 - sub.col0) / step + 1; }
    double latOf(double r) const { return lat0 - (sub.row0 + r * step) * dlat + shiftLat; }
    double lonOf(double c) const { return lon0 + (sub.col0 + c * step) * dlon + shiftLon; }
};

// The isolines of `values` (the sub-grid's points, kContourMissing where there is none) in the element's
// style and colour (0xRRGGBB), added to `cell`.
void isolinesOf(const std::vector<float>& values, const SubGridView& s, const ElementStyle& st,
                const ViewMapping& view, std::uint32_t rgb, CellDrawing& cell);
// The hatch band of `h` over the sub-grid, on a view where it can be spread on a rectangle.
void hatchOf(std::vector<float> values, const SubGridView& s, const Shading& h, const ViewMapping& view,
             CellDrawing& cell);

struct OverlayFrame {
    int slot = -1;
    int run = -1;                 // index into the slot's runs; -1: nothing for this time
    std::int64_t initialHour = 0; // of the run drawn
    int forecastHours = 0;        // of the time drawn (whole hours after the initial time)
    std::vector<CellDrawing> cells;
    // The panel's time label: "yyyy/mm/dd hhUTC FT=nn" of the run drawn; empty when there is none.
    std::string timeLabel() const;
};

// Wind at a grid point in knots, the direction it comes from and the barb or arrow it gives.
struct WindPoint {
    double speed = 0;     // knots
    double direction = 0; // comes from, clockwise from north; 0 when both components are tiny
};
WindPoint windFromComponents(double u, double v);
// The thinning step so that symbols stand at least 20 pixels apart: max(1, ceil(20 / d)); 0 (no symbols)
// when the spacing is not positive or not finite.
int thinningStep(double spacingPixels);
// The symbol code of a wind symbol of size factor `size`: 10, or floor(size x 1000 + 0.5) + 10 above 1.
int barbCode(double size);
// The length in km of an arrow: size x speed x 1.8504, speeds below 0.5 kt counting as 0.
double arrowLengthKm(double size, double speedKnots);

// A field of a run at one time, for the overlay and the data output.
struct FieldRequest {
    int slot = 0;
    int level = 0;
    int kind = 0;
};
// Time and options of the lookup.
struct FieldContext {
    const gpv::GpvStore* store = nullptr;
    int run = -1;
    std::int64_t minute = 0; // the image's nominal time, minutes since 1970
    bool interpolate = true;
    bool latest = true;
    bool calc = false;
    int offsetHundredths = 0;
    gpv::DerivedOptions derived;
};
// The lookup of run `run` of `slot` at `minute` with the display's options: what the overlay draws and the
// data output writes, from one place.
FieldContext fieldContext(const gpv::GpvStore& store, const GpvDisplaySettings& settings, int slot, int run,
                          std::int64_t minute);
// The decoded field (stored, interpolated in time or derived); nothing when it cannot be given.
std::optional<gpv::GridField> fieldAt(const FieldContext& c, const FieldRequest& r);
// An element on the isentropic surface where θe (`equivalent`) or θ equals `theta` (K): at each grid
// point the lowest pair of levels whose temperatures bracket it, the element interpolated at the same
// fraction of the way (θ taken linear in ln p); with `pressure` the Height column gives the surface's
// pressure (hPa). Points where the surface does not cross the column are invalid.
std::optional<gpv::GridField> isentropicField(const FieldContext& c, int slot, int kind, int theta,
                                              bool equivalent, bool pressure);
// The run drawn for `minute`: the bracketing selection of the slot with the display's options; -1 none.
int runFor(const gpv::GpvStore& store, int slot, std::int64_t minute, bool latest, bool interpolate,
           int offsetHundredths);

class GpvOverlay {
public:
    // The overlay of the selected slot (and the surface slot with "地上") at `minute` on `view`.
    // `settings` and `store` are read; the result is kept until a new time, view or setting asks again.
    std::vector<const OverlayFrame*> frames(const gpv::GpvStore& store, const GpvDisplaySettings& settings,
                                            std::int64_t minute, const ViewMapping& view);
    // One slot's overlay, uncached (tests and the cache).
    static OverlayFrame compute(const gpv::GpvStore& store, const GpvDisplaySettings& settings, int slot,
                                std::int64_t minute, const ViewMapping& view);
    // How many frames were computed afresh.
    int computations() const { return computations_; }
    // Changes whenever kept frames are dropped (what refers to them must let go).
    int generation() const { return generation_; }
    void clear() {
        cache_.clear();
        ++generation_;
    }

private:
    std::map<std::string, std::unique_ptr<OverlayFrame>> cache_;
    int computations_ = 0;
    int generation_ = 0;
};

// What a slot's settings draw, as a text that changes with every setting that changes the picture.
std::string settingsKey(const GpvDisplaySettings& s, int slot);

} // namespace nephow::gpvdisplay
