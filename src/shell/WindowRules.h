// The main window's rules that need no window: which operating hint the message panel shows, which
// cursor the view takes, the maximised rectangle, the minimum tracking size and the panel layout.
// The main window fills the plain state records below from its panels and calls these.
#pragma once

namespace nephow::shell {

// The view's mouse operation chosen with the control panel's radio buttons.
enum class ViewOperation {
    None,
    GreyScale /*階調*/,
    Measure /*測定*/,
    Info /*情報*/,
    Draw /*描画*/,
    Observe /*観測*/
};

// The measurement tool of "測定".
enum class MeasureMode {
    None,
    Brightness,   // 輝度
    TimeSeries,   // 時系列
    Motion,       // 移動
    CrossSection, // 断面
    Contour,      // 等値線
    Histogram,    // 度数
};

// What the drawing operation has chosen: nothing, the eraser ("消ゴム") or one of the three pens.
enum class DrawTool { None, Eraser, Pen };

// The extended drawing tool in use with a pen.
enum class ExtendedTool { None, Polygon, Ellipse, Other };

// The observation kind of "観測".
enum class ObserveKind { None, Sfcnet, Synop /*SYNOP and TEMP*/, WindTrack, Profiler, Lightning, Other };

// The SFCNET element shown (none: no element chosen yet).
enum class SfcnetElement { None, Wind, Temperature, Precipitation, Sunshine };

// The window that has the focus, when it is one of the overlays' own windows.
enum class ActiveWindow { Other, Gpv, Radar, WindTrack };

// Everything the hint rules look at.
struct HintState {
    bool zoomAreaSetting = false; // a zoom area is being set
    ActiveWindow active = ActiveWindow::Other;
    bool gpvDisplayOn = false;
    int gpvModel = 0; // model of the GPV window (0 upper-air, 1 surface, 2 global, 3 meso-scale, ...)
    bool radarOverlayOn = false;
    int radarMode = 0; // 0 erase by dragging, 1 whole-area image, 2 combined with the cloud image
    bool windTrackOverlayOn = false;
    bool trk = false;   // "Trk": the wind overlay serves cyclone tracks
    int trackKind = -1; // -1 none, 0 the storm's route, other values the whole tracks
    ViewOperation operation = ViewOperation::None;
    MeasureMode measureMode = MeasureMode::None;
    bool motionSecondPoint = false; // "移動": the next click sets the second point
    bool histogramPointVariant = false;
    int infoItem = -1; // "情報": -1 none, 0 the control part, 1 the calibration part
    DrawTool drawTool = DrawTool::None;
    ExtendedTool extendedTool = ExtendedTool::None;
    bool curveMode = false;
    bool drw = false; // "Drw"
    bool zoomed = false;
    ObserveKind observeKind = ObserveKind::None;
    int sfcnetSnowMode = 0; // 0 off, 1 snow depth, 2 snow depth change
    SfcnetElement sfcnetElement = SfcnetElement::None;
    int synopClass = -1; // -1 none, 0 surface, other values upper air
    bool imagesRegistered = false;
    bool registrationRunning = false;
    bool typeShown = false;
    bool autoRunning = false;
};

struct HintChoice {
    int hint = 1; // 1..48, see hintText
    bool positionField =
        false; // the position field may be drawn (with the mouse over the view and a type shown)
    friend bool operator==(const HintChoice&, const HintChoice&) = default;
};

// The first rule that applies: zoom area, the active overlay window, the operation, else the animation.
HintChoice operatingHint(const HintState& s);

// The hint texts by number (UTF-8); "" outside 1..48.
const char* hintText(int n);
inline constexpr int kHintCount = 48;

// The view's cursors: the system arrow and the eight cursors of the interface.
enum class CursorKind { System, Panel, ZoomArea, CtrlShift, GreyScale, Pen, Rubber, Delete, Moving };

struct CursorState {
    bool overControlPanel = false;
    bool zoomAreaSetting = false;
    bool typeShown = false;
    bool ctrl = false, shift = false;
    ViewOperation operation = ViewOperation::None;
    DrawTool drawTool = DrawTool::None;
    bool drw = false;
    bool measureToolChosen = false;
    bool infoItemChosen = false;
    bool windTrackOverlayOn = false;
    bool observeKindChosen = false;
    bool radarOverlayOn = false;
    int radarMode = 0;
    bool zoomed = false;
};

CursorKind viewCursor(const CursorState& s);

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct MaximiseInput {
    WindowRect workArea;
    // Everything the window adds around the view: frame, control panel, message panel, menu bar, borders,
    // and the scroll bar while the panel does not fit.
    int overheadX = 0, overheadY = 0;
    int viewWidth = 651, viewHeight = 651;
    bool rate = false;      // "Rate": keep the view's proportions
    bool minimised = false; // maximising from the icon
    WindowRect lastNormal;  // the window's last normal rectangle
};

// The rectangle of the maximised window.
WindowRect maximisedRect(const MaximiseInput& in);

struct TrackingSize {
    int width = 0, height = 0;
    friend bool operator==(const TrackingSize&, const TrackingSize&) = default;
};

// The smallest size the window may be dragged to: panel width + 8 character widths, message height + 8
// character heights.
TrackingSize minimumTrackingSize(int panelWidth, int messageHeight, int charWidth, int charHeight);

struct LayoutInput {
    int clientWidth = 0, clientHeight = 0;
    int panelWidth = 0;           // 0 while the control panel is hidden
    int messageHeight = 0;        // 0 while the message panel is hidden
    int panelScroll = 0;          // how far the control panel is scrolled up
    int borderX = 0, borderY = 0; // border widths
    int edgeX = 0, edgeY = 0;     // 3-D edge widths
    int charWidth = 0, charHeight = 0;
};

struct LayoutResult {
    int viewWidth = 0, viewHeight = 0;
    bool viewUsable = false; // large enough to recreate the view's pictures
    WindowRect view;         // the view's window, its frame included
    WindowRect panel;        // valid only with a panel width
    WindowRect message;      // valid only with a message height
    friend bool operator==(const LayoutResult&, const LayoutResult&) = default;
};

// Places the view, the control panel and the message panel in a client area of the given size.
LayoutResult layoutPanels(const LayoutInput& in);

// --- The view's size and the window around it ---

struct ViewExtent {
    int width = 0, height = 0;
    friend bool operator==(const ViewExtent&, const ViewExtent&) = default;
};

// What the main window needs around a view, and where it may go: the monitor's work area, everything the
// window adds to the view (frame, menu bar, control panel, message panel, borders) without the panel's
// scroll bar, and that scroll bar, which the panel shows while the client area is lower than the panel.
struct ViewAllowance {
    int workWidth = 0, workHeight = 0;
    int overheadX = 0, overheadY = 0;
    int scrollBarWidth = 0;
    // The view height below which the control panel needs its scroll bar (0: it never does).
    int scrollBelowViewHeight = 0;
};

// The outer size of the main window around a view of `view` (unclamped).
ViewExtent windowSizeFor(ViewExtent view, const ViewAllowance& a);
// The largest view the work area holds in each direction for a view of height `viewHeight` (the width
// loses the scroll bar when that height needs one); at least one pixel.
ViewExtent largestViewFor(int viewHeight, const ViewAllowance& a);

// A view too large for the work area reduced by the excess each way, then made proportional again with
// the smaller of the two scale factors (rounded); twice at most, since the lower view may bring the
// panel's scroll bar in. A view that fits comes back as it is.
ViewExtent shrinkToWorkArea(ViewExtent view, const ViewAllowance& a);

// The view "画面サイズ" gets for a requested size: the width the work area allows; with `keepAspect` the
// height follows the requested proportion r = width / height for that width (round((w - 1) / r) + 1) and,
// when that is higher than the work area allows, the height is limited and the width follows it
// (round(r (h - 1)) + 1); without it the height is only limited to the work area.
ViewExtent requestedViewSize(ViewExtent requested, bool keepAspect, const ViewAllowance& a);

// "Rate": the largest view of the proportion `shape` inside `area`, scaled by the smaller of the two
// factors and rounded to the nearest pixel; at least one pixel each way.
ViewExtent proportionalView(ViewExtent area, ViewExtent shape);
// True when `view` already has the proportion of `shape` to within the rounding of one pixel (one side
// is the other side's rounded proportional length, give or take a pixel), so that a window fitted to it
// is left alone: no resize answers a resize.
bool hasProportion(ViewExtent view, ViewExtent shape);
// "Rate" while the window is resized from `before` to `after` (view sizes): the side that was dragged
// leads and the other follows the proportion of `shape`; when both changed the view is the largest of
// that proportion inside `after`. Never larger than `most` (the work area's view) either way.
ViewExtent proportionalResize(ViewExtent before, ViewExtent after, ViewExtent shape, ViewExtent most);

} // namespace nephow::shell
