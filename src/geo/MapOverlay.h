// Drawing the map, the latitude/longitude grid, place names and place symbols over a transformed view,
// in the equal-latitude-longitude view and in the polar-stereographic (PS) view, and the nearest place of
// the information pop-up.
#pragma once

#include "geo/GeoCorners.h"
#include "geo/MapData.h"
#include "platform/Canvas.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nephow::shell {
struct ShellSettings;
}

namespace nephow::geo {

// Bits of the map elements ("Elem").
enum MapElementBits : int {
    kElemCoast = 0x01,
    kElemLake = 0x04,
    kElemRiver = 0x08,
    kElemBorder = 0x10,
    kElemDivision = 0x20,
    kElemNames = 0x40,
};
inline constexpr int kDefaultElements = kElemCoast | kElemLake;

// The elements in force: a negative "Elem" is taken as the default.
inline int effectiveElements(int elem) {
    return elem < 0 ? kDefaultElements : elem;
}
// Whether a map record of `kind` is drawn (kinds 0 and below always; a plain map draws everything).
bool mapKindDrawn(int kind, int elements, bool elementCoded);
// Whether a place name of `kind` is written (the names bit itself is checked by the caller).
bool placeKindDrawn(int kind, int elements);

enum class LineStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };
// The elements that have a line style, in the order of the style dialog.
enum class StyledElement { Coast = 0, Lake, River, Border, Division, Grid };
inline constexpr int kStyledElements = 6;
using LineStyles = std::array<LineStyle, kStyledElements>;
inline constexpr LineStyles kDefaultLineStyles = {LineStyle::Solid, LineStyle::Solid, LineStyle::Solid,
                                                  LineStyle::Dot,   LineStyle::Dot,   LineStyle::Solid};
// Line widths of the styled elements, in pixels.
using LineWidths = std::array<int, kStyledElements>;
inline constexpr LineWidths kDefaultLineWidths = {1, 1, 1, 1, 1, 1};
platform::PenStyle penStyleOf(LineStyle s);
// The styled element of a map record's kind (0 and below draw as coastline).
StyledElement elementOfKind(int kind);

// Grid spacings of "Intv" in degrees.
inline constexpr std::array<int, 10> kGridSpacings = {1, 2, 5, 10, 15, 20, 30, 45, 60, 90};
// The spacing of "Intv" index i; an index outside the table gives 0 (no grid).
int gridSpacingOfIndex(int i);

// Everything the drawing takes from the settings and the run-time map state.
struct MapStyle {
    int elem = kDefaultElements; // "Elem"
    int intv = 3;                // "Intv"
    int mapDat = -1;             // "MapDat"
    platform::Colour mapCol{0, 192, 0};
    int mapWid = 1;
    platform::Colour grdCol{0, 0, 192};
    int grdWid = 1;
    platform::Colour strCol{0, 192, 192};
    LineStyles lineStyles = kDefaultLineStyles;
    // Widths of the lake shore, river, border and division lines; the coastline's width is mapWid and
    // the grid's grdWid, so their entries here are not used (see lineWidthOf).
    LineWidths lineWidths = kDefaultLineWidths;
    bool smallLabelFont = false; // the alternative-font flag of the grid labels
    bool opaqueLabels = false;
    platform::Font labelFont{"ＭＳ Ｐゴシック", 12};
    platform::Font smallFont{"ＭＳ Ｐゴシック", 10};
};

// The width an element's lines are drawn with: "MapWid" for the coastline (and the records of kind 0 and
// below, which draw as coastline), "GrdWid" for the grid, the element's own width for the others. A width
// below 1 draws as 1.
int lineWidthOf(const MapStyle& style, StyledElement e);

// The view descriptor handed to the drawing operations.
struct MapView {
    GeoCorners corners;   // the view's
    GeoCorners psCorners; // the PS raster's, in PS mode
    bool map = true;
    bool grid = true;
    bool ps = false;
    float stdLon = 140.0f;  // the PS standard longitude ("StdLon")
    double gridSpacing = 0; // degrees; 0: the "Intv" table value
    int elements = 0;       // 0: "Elem"
};

// The descriptor of the main view: its effective corners twice, "Map" and "Grid" from the settings, PS
// off, no overrides.
MapView mainMapView(const GeoCorners& effective, const shell::ShellSettings& settings);

// The map mask of one view, kept until the view or the map settings change.
struct MapMaskCache {
    struct Key {
        int width = 0, height = 0;
        GeoCorners corners, psCorners;
        bool ps = false;
        float stdLon = 0;
        int level = -1, elements = 0;
        LineStyles styles{};
        LineWidths widths{}; // the map elements' widths in force (the grid's is not in the mask)
        unsigned generation = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::optional<Key> key;
    std::vector<std::uint8_t> mask; // width x height bytes, non-zero = line
    unsigned builds = 0;            // how many masks were drawn (the cache's hits leave it)
    void discard() { key.reset(), mask.clear(); }
};

// The map state of a running workbench: the loaded files, the run-time line styles, widths and label
// flags and the main view's mask cache.
struct MapState {
    MapFiles files;
    LineStyles lineStyles = kDefaultLineStyles;
    // The lake shore, river, border and division widths. They are not saved; the coastline and the grid
    // keep theirs in the settings ("MapWid", "GrdWid"), so their entries here are not used.
    LineWidths lineWidths = kDefaultLineWidths;
    bool smallLabelFont = false;
    bool opaqueLabels = false;
    MapMaskCache maskCache;
};

// The drawing style from the shell's settings ("ORB_SETUP", "COL_SETUP", "CST_SETUP") and the map state.
MapStyle mapStyleOf(const shell::ShellSettings& settings, const MapState& state);

// A grid check-box click: Ctrl sets the alternative-font flag, Shift the opaque-label flag; the flag of a
// key not held is cleared.
void gridCheckClicked(MapState& state, bool ctrl, bool shift);

// Draws the lines of `map` for the view into `mask` (the mask's size is the view's), black on white, in
// the elements' line styles and widths (lineWidthOf). PS mode projects through the PS corners.
void drawMapLines(platform::Canvas& mask, const MapData& map, const MapView& view, const MapStyle& style);

// The map of a view as a mask of width x height bytes, drawn when the cache does not hold it. Returns the
// mask, or null when the view shows no map (map off, no map loaded, empty view) or the mask cannot be
// allocated (the cache is then empty).
const std::vector<std::uint8_t>* viewMapMask(MapMaskCache& cache, const MapFiles& files, const MapView& view,
                                             const MapStyle& style, int width, int height);

// The map composited in "MapCol" onto an RGB32 raster of the view (0x00RRGGBB, stride in pixels).
// Returns 1 when a map was drawn, 0 when the view shows none, platform::kErrNoMemory (-1) when the mask
// cannot be allocated (nothing drawn; the caller reports it).
int drawMapOnRaster(MapMaskCache& cache, const MapFiles& files, const MapView& view, const MapStyle& style,
                    int width, int height, std::uint32_t* pixels, int stride);

// The main view's map and grid on a canvas: the (cached) mask filled in "MapCol" at the view rectangle,
// then the grid when the descriptor has it on. Returns as drawMapOnRaster for the map.
int drawMapAndGrid(platform::Canvas& canvas, const platform::Rect& rect, const MapView& view,
                   const MapStyle& style, MapMaskCache& cache, const MapFiles& files);

// The grid's set-up values (degrees x 10 000).
struct GridSetup {
    long long top = 0, bottom = 0, left = 0, right = 0, latSpan = 0, lonSpan = 0;
    long long spacing = 0; // g
    long long fy = 0, fx = 0;
};
GridSetup gridSetup(const MapView& view, const MapStyle& style);

// The latitude/longitude grid (or, in PS mode, latitude circles and meridians) in "GrdCol" with labels,
// on `canvas` within the view rectangle `rect`. A spacing <= 0 draws nothing.
void drawGrid(platform::Canvas& canvas, const platform::Rect& rect, const MapView& view,
              const MapStyle& style);

// Place names (element bit 0x40). Returns the number written, 0 when there is nothing to write.
int drawPlaceNames(platform::Canvas& canvas, const platform::Rect& rect, const MapView& view,
                   const MapStyle& style, const PlaceNames& places);

// Symbols of mountains (7), capitals (10) and cities (11, 12) inside the view.
void drawPlaceSymbols(platform::Canvas& canvas, const platform::Rect& rect, const MapView& view,
                      const MapStyle& style, const PlaceNames& places);

// The place of kinds 4, 5, 7, 10, 11, 12 inside the view nearest the cursor, within one degree
// (squared degrees of longitude and latitude).
std::optional<Place> nearestPlace(const PlaceNames& places, const MapView& view, GeoE4 longitude,
                                  GeoE4 latitude);
// Its symbol at its display position, and the pop-up's two lines (CP932).
void drawNearestPlaceSymbol(platform::Canvas& canvas, const platform::Rect& rect, const MapView& view,
                            const MapStyle& style, const Place& place);
std::array<std::string, 2> nearestPlaceText(const Place& place);

} // namespace nephow::geo
