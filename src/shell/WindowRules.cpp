/*
 * Window rules with no window calls. operatingHint picks a message-line hint number from a
 * HintState snapshot, hintText turns the number into its text, and viewCursor picks the view's
 * cursor from a CursorState. The size functions work on plain extents: maximisedRect and
 * layoutPanels place the window and its parts, while windowSizeFor, largestViewFor,
 * shrinkToWorkArea and requestedViewSize fit a view into the work area with the scroll-bar rule of
 * ViewAllowance. proportionalView, hasProportion and proportionalResize keep a view to a shape.
 * Hint numbers are 1-based positions in kHints.
 */
#include "shell/WindowRules.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cstdlib>

namespace nephow::shell {
namespace {

// The numbers the hint functions return are these positions counted from 1, so reordering or
// inserting entries changes what every hint shows.
constexpr const char* kHints[kHintCount] = {
    "雲画像データを登録",                // 1
    "[AUTO]ボタンで動画開始",            // 2
    "[STOP]ボタンで動画停止",            // 3
    "表示画種を選択",                    // 4
    "拡大領域をドラッグで指定",          // 5
    "明度と濃度で階調表示変更",          // 6
    "測定項目を選択",                    // 7
    "測定点をクリックで指定",            // 8
    "移動の始点をクリックで指定",        // 9
    "移動の終点をクリックで指定",        // 10
    "測定領域をドラッグで指定",          // 11
    "領域を多角形とＷクリックで指定",    // 12
    "情報項目を選択",                    // 13
    "コントロール部を表示",              // 14
    "キャリブレーション部を表示",        // 15
    "描画項目を選択",                    // 16
    "任意の線をドラッグで描画",          // 17
    "任意の線をドラッグで消去",          // 18
    "曲線を接続点とＷクリックで描画",    // 19
    "任意の楕円をドラッグで描画",        // 20
    "GPV表示項目を選択",                 // 21
    "RGM上層データを表示",               // 22
    "RGM地上データを表示",               // 23
    "GLMデータを表示",                   // 24
    "MDMデータを表示",                   // 25
    "観測データ表示項目を選択",          // 26
    "RADAR合成項目を選択",               // 27
    "雲画像をドラッグで消去しRADAR表示", // 28
    "全域RADARデータを画像表示",         // 29
    "雲画像とRADARデータを合成表示",     // 30
    "衛星風データを表示",                // 31
    "SFCNET表示項目を選択",              // 32
    "SFCNETの風データを表示",            // 33
    "SFCNETの気温データを表示",          // 34
    "SFCNETの降水量データを表示",        // 35
    "SFCNETの日照データを表示",          // 36
    "SFCNETデータを表示",                // 37
    "通報観測データを表示",              // 38
    "地上観測データを表示",              // 39
    "高層観測データを表示",              // 40
    "ベストラックデータを表示",          // 41
    "台風の経路データを表示",            // 42
    "台風の全路データを表示",            // 43
    "ウィンドプロファイラデータを表示",  // 44
    "SFCNETの積雪データを表示",          // 45
    "SFCNETの積雪差データを表示",        // 46
    "任意の線をクリックで削除",          // 47
    "雷監視データを表示",                // 48
};

// The wind overlay's hint: satellite winds, or with "Trk" the cyclone track kind. The observation
// panel's wind/track kind follows the same rule as the overlay's own window, so that the hint always
// names what the overlay serves.
int windTrackHint(const HintState& s) {
    // "Trk" off gives 31; with "Trk" on, a negative track kind gives 41, kind 0 gives 42 and any
    // other kind 43.
    if (!s.trk) return 31;
    if (s.trackKind < 0) return 41;
    return s.trackKind == 0 ? 42 : 43;
}

int measureHint(const HintState& s) {
    switch (s.measureMode) {
    case MeasureMode::None:
        return 7;
    case MeasureMode::Brightness:
    case MeasureMode::TimeSeries:
        return 8;
    case MeasureMode::Motion:
        // The motion hint moves from 9 to 10 once the first point is set.
        return s.motionSecondPoint ? 10 : 9;
    case MeasureMode::CrossSection:
    case MeasureMode::Contour:
        return 11;
    case MeasureMode::Histogram:
        return s.histogramPointVariant ? 8 : 12;
    }
    // Reached only for a value outside the listed enumerators.
    return 7;
}

int drawHint(const HintState& s) {
    switch (s.drawTool) {
    case DrawTool::None:
        return 16;
    case DrawTool::Eraser:
        return s.drw ? 18 : 47;
    case DrawTool::Pen:
        break;
    }
    // The pen's tools are tested in this order, so Polygon wins over curveMode: curveMode with
    // Polygon gives 12, not 19.
    if (s.extendedTool == ExtendedTool::Polygon) return 12;
    if (s.extendedTool == ExtendedTool::Ellipse) return 20;
    if (s.curveMode || s.extendedTool == ExtendedTool::Other) return 19;
    return 17;
}

int sfcnetHint(const HintState& s) {
    // Zoom comes before snow mode and element, so a zoomed view always gives 37.
    if (s.zoomed) return 37;
    if (s.sfcnetSnowMode == 1) return 45;
    if (s.sfcnetSnowMode == 2) return 46;
    switch (s.sfcnetElement) {
    case SfcnetElement::None:
        return 32;
    case SfcnetElement::Wind:
        return 33;
    case SfcnetElement::Temperature:
        return 34;
    case SfcnetElement::Precipitation:
        return 35;
    case SfcnetElement::Sunshine:
        return 36;
    }
    return 32;
}

int observeHint(const HintState& s) {
    switch (s.observeKind) {
    case ObserveKind::Sfcnet:
        return sfcnetHint(s);
    case ObserveKind::Synop:
        // A negative class gives 38, class 0 gives 39 and any other class 40.
        return s.synopClass < 0 ? 38 : (s.synopClass == 0 ? 39 : 40);
    case ObserveKind::WindTrack:
        return windTrackHint(s);
    case ObserveKind::Profiler:
        return 44;
    case ObserveKind::Lightning:
        return 48;
    case ObserveKind::None:
    case ObserveKind::Other:
        return 26;
    }
    return 26;
}

} // namespace

HintChoice operatingHint(const HintState& s) {
    // Checks run in priority order: zoom-area setting first, then the GPV, radar and wind-track
    // overlays of the active window, then the operation, then the image registration state. The
    // second value is true for the zoom-area and operation hints and false for the others.
    if (s.zoomAreaSetting) return {5, true};
    if (s.active == ActiveWindow::Gpv && s.gpvDisplayOn) {
        static constexpr int kByModel[] = {22, 23, 24, 25};
        // Models 0 to 3 give hints 22 to 25; any other model gives the general GPV hint 21.
        return {s.gpvModel >= 0 && s.gpvModel < 4 ? kByModel[s.gpvModel] : 21, false};
    }
    if (s.active == ActiveWindow::Radar && s.radarOverlayOn) {
        static constexpr int kByMode[] = {28, 29, 30};
        // Modes 0 to 2 give 28 to 30; any other mode gives 27.
        return {s.radarMode >= 0 && s.radarMode < 3 ? kByMode[s.radarMode] : 27, false};
    }
    if (s.active == ActiveWindow::WindTrack && s.windTrackOverlayOn) return {windTrackHint(s), false};
    switch (s.operation) {
    case ViewOperation::GreyScale:
        return {6, false};
    case ViewOperation::Measure:
        return {measureHint(s), true};
    case ViewOperation::Info:
        // Item 0 gives 14, item 1 gives 15, and anything else the item-choice hint 13.
        return {s.infoItem == 0 ? 14 : (s.infoItem == 1 ? 15 : 13), true};
    case ViewOperation::Draw:
        return {drawHint(s), true};
    case ViewOperation::Observe:
        return {observeHint(s), true};
    case ViewOperation::None:
        break;
    }
    // Once images are registered and registration has ended, the hint is 4 until a type is shown,
    // then 2 or 3 depending on whether auto play is running.
    if (s.imagesRegistered && !s.registrationRunning) {
        if (!s.typeShown) return {4, false};
        return {s.autoRunning ? 3 : 2, false};
    }
    // Hint 1 is also what shows while registration is still running.
    return {1, false};
}

const char* hintText(int n) {
    // A number out of range gives "" rather than a null pointer, so the result can always be
    // shown.
    return n >= 1 && n <= kHintCount ? kHints[n - 1] : "";
}

CursorKind viewCursor(const CursorState& s) {
    // The control panel and zoom-area setting win over every operation, and Ctrl+Shift counts only
    // while a type is shown.
    if (s.overControlPanel) return CursorKind::Panel;
    if (s.zoomAreaSetting) return CursorKind::ZoomArea;
    if (s.typeShown && s.ctrl && s.shift) return CursorKind::CtrlShift;
    switch (s.operation) {
    case ViewOperation::GreyScale:
        return CursorKind::GreyScale;
    case ViewOperation::Draw:
        if (s.drawTool == DrawTool::Pen) return CursorKind::Pen;
        if (s.drawTool == DrawTool::Eraser) return s.drw ? CursorKind::Rubber : CursorKind::Delete;
        break;
    case ViewOperation::Measure:
        if (s.measureToolChosen) return CursorKind::System;
        break;
    case ViewOperation::Info:
        if (s.infoItemChosen || s.windTrackOverlayOn) return CursorKind::System;
        break;
    case ViewOperation::Observe:
        if (s.observeKindChosen) return CursorKind::System;
        break;
    case ViewOperation::None:
        // With no operation, radar mode 0 still shows the rubber cursor.
        if (s.radarOverlayOn && s.radarMode == 0) return CursorKind::Rubber;
        break;
    }
    // The fallback depends only on zoom: the moving cursor when zoomed, else the system one.
    return s.zoomed ? CursorKind::Moving : CursorKind::System;
}

WindowRect maximisedRect(const MaximiseInput& in) {
    const WindowRect& work = in.workArea;
    // Without `rate` the whole work area is the result; when minimised, the last normal rectangle
    // is returned as it is.
    if (!in.rate) return work;
    if (in.minimised) return in.lastNormal;
    // Clamped to 1 so the divisions below never divide by zero or go negative.
    const int availableWidth = std::max(work.width - in.overheadX, 1);
    const int availableHeight = std::max(work.height - in.overheadY, 1);
    const int viewWidth = std::max(in.viewWidth, 1);
    const int viewHeight = std::max(in.viewHeight, 1);
    // Example: work area 1920x1080, overhead 20x60, view 640x480: the height scale 1020/480 =
    // 2.125 is smaller than 1900/640, so the width is 1360+20 = 1380 and the height 1020+60 =
    // 1080.
    const double scale = std::min(static_cast<double>(availableHeight) / viewHeight,
                                  static_cast<double>(availableWidth) / viewWidth);
    const int width = std::min(roundHalfUp(viewWidth * scale) + in.overheadX, work.width);
    const int height = std::min(roundHalfUp(viewHeight * scale) + in.overheadY, work.height);
    // Centred in the work area, with integer division rounding the offset down; in the example
    // that gives x 270 and y 0.
    return {work.x + (work.width - width) / 2, work.y + (work.height - height) / 2, width, height};
}

TrackingSize minimumTrackingSize(int panelWidth, int messageHeight, int charWidth, int charHeight) {
    // The smallest window leaves room for eight characters of view beside the panel and above the
    // message line.
    return {panelWidth + 8 * charWidth, messageHeight + 8 * charHeight};
}

LayoutResult layoutPanels(const LayoutInput& in) {
    const int frameX = 2 * (in.edgeX + in.borderX);
    const int frameY = 2 * (in.edgeY + in.borderY);
    const int halfEdgeX = in.edgeX / 2;
    const int halfEdgeY = in.edgeY / 2;
    LayoutResult r;
    // Example: edge 2, border 1, client 800x600, panel 200, message 40 give frameX 6 and half edge
    // 1, so the view is 595x555; the panel then starts at x 600 = 800-200 and the message at y 560
    // = 600-40.
    r.viewWidth = halfEdgeX + in.clientWidth - in.panelWidth - frameX;
    r.viewHeight = in.clientHeight - in.messageHeight + halfEdgeY - frameY;
    // Usable needs at least one character width across and half a character height down.
    r.viewUsable = r.viewWidth >= in.charWidth && r.viewHeight >= in.charHeight / 2;
    r.view = {-halfEdgeX, -halfEdgeY, r.viewWidth + frameX, r.viewHeight + frameY};
    // The panel is shifted up by the scroll offset and lengthened by the same amount, so its lower
    // edge stays at the client's bottom. With a width of 0 the panel keeps its default rectangle,
    // and likewise the message with a height of 0.
    if (in.panelWidth > 0)
        r.panel = {-halfEdgeX + r.viewWidth + frameX, -in.panelScroll, in.panelWidth,
                   in.panelScroll + in.clientHeight};
    if (in.messageHeight > 0)
        r.message = {0, r.viewHeight - halfEdgeY + frameY, -halfEdgeX + r.viewWidth + frameX,
                     in.messageHeight};
    return r;
}

ViewExtent windowSizeFor(ViewExtent view, const ViewAllowance& a) {
    // The scroll bar's width is added only for views lower than the threshold.
    const bool scroll = view.height < a.scrollBelowViewHeight;
    return {view.width + a.overheadX + (scroll ? a.scrollBarWidth : 0), view.height + a.overheadY};
}

ViewExtent largestViewFor(int viewHeight, const ViewAllowance& a) {
    const bool scroll = viewHeight < a.scrollBelowViewHeight;
    // Each side is at least 1, even when the overheads exceed the work area.
    return {std::max(a.workWidth - a.overheadX - (scroll ? a.scrollBarWidth : 0), 1),
            std::max(a.workHeight - a.overheadY, 1)};
}

ViewExtent shrinkToWorkArea(ViewExtent view, const ViewAllowance& a) {
    view.width = std::max(view.width, 1);
    view.height = std::max(view.height, 1);
    // Two passes because shrinking the height can push it below the scroll-bar threshold, which
    // widens the window again; the second pass scales for that added width.
    for (int pass = 0; pass < 2; ++pass) {
        const ViewExtent outer = windowSizeFor(view, a);
        const int excessX = std::max(outer.width - a.workWidth, 0);
        const int excessY = std::max(outer.height - a.workHeight, 0);
        if (excessX == 0 && excessY == 0) break;
        const double sx = static_cast<double>(std::max(view.width - excessX, 1)) / view.width;
        const double sy = static_cast<double>(std::max(view.height - excessY, 1)) / view.height;
        // Both sides scale by the smaller factor, so the view keeps its shape while it shrinks.
        const double s = std::min(sx, sy);
        view = {std::max(roundHalfUp(view.width * s), 1), std::max(roundHalfUp(view.height * s), 1)};
    }
    return view;
}

ViewExtent requestedViewSize(ViewExtent requested, bool keepAspect, const ViewAllowance& a) {
    const int reqW = std::max(requested.width, 1);
    const int reqH = std::max(requested.height, 1);
    // The requested height decides whether the scroll bar's width is taken off the largest width.
    const ViewExtent most = largestViewFor(reqH, a);
    ViewExtent v{std::min(reqW, most.width), std::min(reqH, most.height)};
    if (!keepAspect) return v;
    const double r = static_cast<double>(reqW) / reqH;
    // The height follows from the requested aspect using sizes minus one. Example: 640x480 limited
    // to width 400 gives round(399/1.333...) + 1 = 300.
    v.height = roundHalfUp((v.width - 1) / r) + 1;
    // The new height can change the scroll-bar rule, so the limit is looked up again for it; when
    // the height is too large it is cut and the width is derived back from it.
    const int highest = largestViewFor(v.height, a).height;
    if (v.height > highest) {
        v.height = highest;
        v.width = std::max(roundHalfUp(r * (v.height - 1)) + 1, 1);
    }
    return v;
}

ViewExtent proportionalView(ViewExtent area, ViewExtent shape) {
    const int w = std::max(shape.width, 1);
    const int h = std::max(shape.height, 1);
    // The shape is scaled by the smaller ratio. Example: area 800x500 and shape 4x3 give a scale
    // of 166.67, so 667x500.
    const double s = std::min(static_cast<double>(std::max(area.width, 1)) / w,
                              static_cast<double>(std::max(area.height, 1)) / h);
    return {std::max(roundHalfUp(w * s), 1), std::max(roundHalfUp(h * s), 1)};
}

bool hasProportion(ViewExtent view, ViewExtent shape) {
    // Any empty or negative size counts as being in proportion.
    if (shape.width < 1 || shape.height < 1 || view.width < 1 || view.height < 1) return true;
    const int heightForWidth = roundHalfUp(static_cast<double>(view.width) * shape.height / shape.width);
    const int widthForHeight = roundHalfUp(static_cast<double>(view.height) * shape.width / shape.height);
    // A one-pixel tolerance on either side. Example: shape 4x3 and view 641x480 give a height for
    // the width of round(480.75) = 481, which is within 1, so true.
    return std::abs(heightForWidth - view.height) <= 1 || std::abs(widthForHeight - view.width) <= 1;
}

ViewExtent proportionalResize(ViewExtent before, ViewExtent after, ViewExtent shape, ViewExtent most) {
    const int sw = std::max(shape.width, 1);
    const int sh = std::max(shape.height, 1);
    ViewExtent v;
    // When only the width changed, the height follows it; when only the height changed, the width
    // follows it; when both or neither changed, the shape is fitted into `after`.
    if (after.width != before.width && after.height == before.height) {
        v.width = std::max(after.width, 1);
        v.height = std::max(roundHalfUp(static_cast<double>(v.width) * sh / sw), 1);
    } else if (after.height != before.height && after.width == before.width) {
        v.height = std::max(after.height, 1);
        v.width = std::max(roundHalfUp(static_cast<double>(v.height) * sw / sh), 1);
    } else {
        v = proportionalView(after, shape);
    }
    // A result larger than `most` is fitted again into the clipped size, so the limit is kept
    // without losing the shape.
    if (v.width > most.width || v.height > most.height)
        v = proportionalView({std::min(v.width, most.width), std::min(v.height, most.height)}, shape);
    return v;
}

} // namespace nephow::shell
