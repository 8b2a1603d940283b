// The message panel's hint rules, the cursor order over the view, the maximised rectangle and the layout.
#include "shell/WindowRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace nephow::shell;

namespace {

// Holds a case's name for messages, a function that sets the state, the expected hint number and
// whether the position field is expected.
struct HintCase {
    const char* name;
    std::function<void(HintState&)> set;
    int hint;
    bool position;
};

} // namespace

TEST(OperatingHint, EveryRuleInOrder) {
    const HintCase cases[] = {
        // 6: no operation, by the store and the animation
        {"empty store", [](HintState&) {}, 1, false},
        {"registration running",
         [](HintState& s) {
             // Registration running wins over a shown type, giving hint 1 as an empty store does.
             s.imagesRegistered = true;
             s.registrationRunning = true;
             s.typeShown = true;
         },
         1, false},
        {"no type shown", [](HintState& s) { s.imagesRegistered = true; }, 4, false},
        {"type shown",
         [](HintState& s) {
             s.imagesRegistered = true;
             s.typeShown = true;
         },
         2, false},
        {"AUTO running",
         [](HintState& s) {
             // AUTO running gives 3, over the 2 a shown type alone would give.
             s.imagesRegistered = true;
             s.typeShown = true;
             s.autoRunning = true;
         },
         3, false},
        // 1: the zoom area wins over everything, with the position field
        {"zoom area over GPV window and drawing",
         [](HintState& s) {
             // The zoom area gives 5 even with the GPV window active and drawing chosen.
             s.zoomAreaSetting = true;
             s.active = ActiveWindow::Gpv;
             s.gpvDisplayOn = true;
             s.operation = ViewOperation::Draw;
         },
         5, true},
        // 2: the GPV window by model, only while the display is on
        {"GPV model 0", [](HintState& s) { s.active = ActiveWindow::Gpv, s.gpvDisplayOn = true; }, 22, false},
        {"GPV model 1",
         [](HintState& s) { s.active = ActiveWindow::Gpv, s.gpvDisplayOn = true, s.gpvModel = 1; }, 23,
         false},
        {"GPV model 2",
         [](HintState& s) { s.active = ActiveWindow::Gpv, s.gpvDisplayOn = true, s.gpvModel = 2; }, 24,
         false},
        {"GPV meso-scale",
         [](HintState& s) { s.active = ActiveWindow::Gpv, s.gpvDisplayOn = true, s.gpvModel = 3; }, 25,
         false},
        {"GPV other model",
         [](HintState& s) { s.active = ActiveWindow::Gpv, s.gpvDisplayOn = true, s.gpvModel = 4; }, 21,
         false},
        {"GPV window with the display off falls through to the operation",
         [](HintState& s) {
             // With the display off, the GPV rule does not apply and the grey-scale operation
             // decides, giving 6.
             s.active = ActiveWindow::Gpv;
             s.operation = ViewOperation::GreyScale;
         },
         6, false},
        // 3: the radar window by mode
        {"radar erase", [](HintState& s) { s.active = ActiveWindow::Radar, s.radarOverlayOn = true; }, 28,
         false},
        {"radar whole area",
         [](HintState& s) { s.active = ActiveWindow::Radar, s.radarOverlayOn = true, s.radarMode = 1; }, 29,
         false},
        {"radar combined",
         [](HintState& s) { s.active = ActiveWindow::Radar, s.radarOverlayOn = true, s.radarMode = 2; }, 30,
         false},
        {"radar other mode",
         [](HintState& s) { s.active = ActiveWindow::Radar, s.radarOverlayOn = true, s.radarMode = 5; }, 27,
         false},
        {"radar window with the overlay off",
         [](HintState& s) { s.active = ActiveWindow::Radar, s.imagesRegistered = true; }, 4, false},
        // 4: the wind/track window
        {"satellite winds",
         [](HintState& s) { s.active = ActiveWindow::WindTrack, s.windTrackOverlayOn = true; }, 31, false},
        {"track, no kind",
         [](HintState& s) { s.active = ActiveWindow::WindTrack, s.windTrackOverlayOn = true, s.trk = true; },
         41, false},
        {"track kind 0",
         [](HintState& s) {
             // The track kind picks the hint: 0 gives 42, 2 gives 43, and none set gives 41.
             // Without trk the same overlay gives the satellite-wind hint 31.
             s.active = ActiveWindow::WindTrack, s.windTrackOverlayOn = true, s.trk = true, s.trackKind = 0;
         },
         42, false},
        {"track kind 2",
         [](HintState& s) {
             s.active = ActiveWindow::WindTrack, s.windTrackOverlayOn = true, s.trk = true, s.trackKind = 2;
         },
         43, false},
        {"a GPV window that is not active does not count",
         [](HintState& s) {
             // Only the active window counts: a GPV display that is on is ignored while the radar
             // window is active.
             s.active = ActiveWindow::Radar, s.gpvDisplayOn = true, s.radarOverlayOn = true, s.radarMode = 1;
         },
         29, false},
        // 5: the operations; the position field for all but the grey scale
        {"grey scale", [](HintState& s) { s.operation = ViewOperation::GreyScale; }, 6, false},
        {"measure, no tool", [](HintState& s) { s.operation = ViewOperation::Measure; }, 7, true},
        {"brightness",
         [](HintState& s) { s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::Brightness; },
         8, true},
        {"time series",
         [](HintState& s) { s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::TimeSeries; },
         8, true},
        {"motion, first point",
         [](HintState& s) { s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::Motion; }, 9,
         true},
        {"motion, second point",
         [](HintState& s) {
             // Motion gives 9 for its first point and 10 once the second point is due.
             s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::Motion;
             s.motionSecondPoint = true;
         },
         10, true},
        {"cross-section",
         [](HintState& s) {
             // Cross-section and contour share hint 11.
             s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::CrossSection;
         },
         11, true},
        {"contour",
         [](HintState& s) { s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::Contour; }, 11,
         true},
        {"histogram polygon",
         [](HintState& s) { s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::Histogram; },
         12, true},
        {"histogram point variant",
         [](HintState& s) {
             // The point variant of the histogram gives 8, like brightness, instead of the
             // polygon's 12.
             s.operation = ViewOperation::Measure, s.measureMode = MeasureMode::Histogram;
             s.histogramPointVariant = true;
         },
         8, true},
        {"info, no item", [](HintState& s) { s.operation = ViewOperation::Info; }, 13, true},
        {"info item 0", [](HintState& s) { s.operation = ViewOperation::Info, s.infoItem = 0; }, 14, true},
        {"info item 1", [](HintState& s) { s.operation = ViewOperation::Info, s.infoItem = 1; }, 15, true},
        {"draw, nothing chosen", [](HintState& s) { s.operation = ViewOperation::Draw; }, 16, true},
        {"eraser with Drw",
         [](HintState& s) { s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Eraser, s.drw = true; },
         18, true},
        {"eraser without Drw",
         [](HintState& s) { s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Eraser; }, 47, true},
        {"plain pen", [](HintState& s) { s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Pen; }, 17,
         true},
        {"pen, polygon tool in curve mode",
         [](HintState& s) {
             // The polygon tool in curve mode gives 12, the same hint as the histogram polygon.
             s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Pen;
             s.extendedTool = ExtendedTool::Polygon, s.curveMode = true;
         },
         12, true},
        {"pen, ellipse tool in curve mode",
         [](HintState& s) {
             // The ellipse tool in curve mode gives 20.
             s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Pen;
             s.extendedTool = ExtendedTool::Ellipse, s.curveMode = true;
         },
         20, true},
        {"pen in curve mode",
         [](HintState& s) {
             // Curve mode without an extended tool, and another extended tool without curve mode,
             // both give 19.
             s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Pen, s.curveMode = true;
         },
         19, true},
        {"pen, another extended tool",
         [](HintState& s) {
             s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Pen;
             s.extendedTool = ExtendedTool::Other;
         },
         19, true},
        {"extended tool without a pen",
         [](HintState& s) { s.operation = ViewOperation::Draw, s.extendedTool = ExtendedTool::Ellipse; }, 16,
         true},
        {"observe, no kind", [](HintState& s) { s.operation = ViewOperation::Observe; }, 26, true},
        {"observe, a kind without its own hint",
         [](HintState& s) { s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Other; }, 26,
         true},
        {"SFCNET zoomed, in snow mode",
         [](HintState& s) {
             // Zooming wins over snow mode: 37 instead of the 45 of the same state unzoomed.
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet;
             s.zoomed = true, s.sfcnetSnowMode = 1, s.sfcnetElement = SfcnetElement::Wind;
         },
         37, true},
        {"SFCNET snow depth",
         [](HintState& s) {
             // Snow mode 1 gives 45 even with an element chosen. Snow mode 2 gives 46 with no
             // element.
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet;
             s.sfcnetSnowMode = 1, s.sfcnetElement = SfcnetElement::Wind;
         },
         45, true},
        {"SFCNET snow depth change",
         [](HintState& s) {
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet, s.sfcnetSnowMode = 2;
         },
         46, true},
        {"SFCNET no element",
         [](HintState& s) { s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet; }, 32,
         true},
        {"SFCNET wind",
         [](HintState& s) {
             // Each SFCNET element has its own hint: wind 33, temperature 34, precipitation 35,
             // sunshine 36. With no element it is 32.
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet;
             s.sfcnetElement = SfcnetElement::Wind;
         },
         33, true},
        {"SFCNET temperature",
         [](HintState& s) {
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet;
             s.sfcnetElement = SfcnetElement::Temperature;
         },
         34, true},
        {"SFCNET precipitation",
         [](HintState& s) {
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet;
             s.sfcnetElement = SfcnetElement::Precipitation;
         },
         35, true},
        {"SFCNET sunshine",
         [](HintState& s) {
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Sfcnet;
             s.sfcnetElement = SfcnetElement::Sunshine;
         },
         36, true},
        {"SYNOP, no class",
         [](HintState& s) { s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Synop; }, 38,
         true},
        {"SYNOP surface",
         [](HintState& s) {
             // Class 0 gives 39, class 1 gives 40, and an unset class gives 38.
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Synop, s.synopClass = 0;
         },
         39, true},
        {"TEMP upper air",
         [](HintState& s) {
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Synop, s.synopClass = 1;
         },
         40, true},
        {"observed satellite winds",
         [](HintState& s) { s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::WindTrack; },
         31, true},
        {"observed tracks, kind 0",
         [](HintState& s) {
             // The observed wind/track kind reuses the wind/track window's hints 31, 41 and 42,
             // but this time with the position field.
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::WindTrack;
             s.trk = true, s.trackKind = 0;
         },
         42, true},
        {"observed tracks, no kind",
         [](HintState& s) {
             s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::WindTrack, s.trk = true;
         },
         41, true},
        {"wind profiler",
         [](HintState& s) { s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Profiler; },
         44, true},
        {"lightning",
         [](HintState& s) { s.operation = ViewOperation::Observe, s.observeKind = ObserveKind::Lightning; },
         48, true},
        {"an operation beats the animation hints",
         [](HintState& s) {
             // Any operation outranks the animation hints, so the AUTO state here is ignored.
             s.imagesRegistered = true, s.typeShown = true, s.autoRunning = true;
             s.operation = ViewOperation::Info;
         },
         13, true},
    };
    // Collects each hint reached, to check that no rule's result goes untested.
    std::set<int> seen;
    for (const auto& c : cases) {
        HintState s;
        c.set(s);
        const HintChoice got = operatingHint(s);
        EXPECT_EQ(got.hint, c.hint) << c.name;
        EXPECT_EQ(got.positionField, c.position) << c.name;
        seen.insert(got.hint);
    }
    // Every hint the rules can give was reached by some case.
    for (int n = 1; n <= kHintCount; ++n)
        EXPECT_TRUE(seen.count(n)) << "hint " << n << " never chosen";
}

TEST(OperatingHint, Texts) {
    EXPECT_STREQ(hintText(1), "雲画像データを登録");
    EXPECT_STREQ(hintText(2), "[AUTO]ボタンで動画開始");
    EXPECT_STREQ(hintText(4), "表示画種を選択");
    EXPECT_STREQ(hintText(12), "領域を多角形とＷクリックで指定");
    EXPECT_STREQ(hintText(25), "MDMデータを表示");
    EXPECT_STREQ(hintText(47), "任意の線をクリックで削除");
    EXPECT_STREQ(hintText(48), "雷監視データを表示");
    // Numbers past either end of the table give an empty text rather than a neighbouring one.
    EXPECT_STREQ(hintText(0), "");
    EXPECT_STREQ(hintText(49), "");
    EXPECT_STREQ(hintText(-3), "");
    // No hint is missing or given twice (a shifted table would repeat or drop one).
    std::set<std::string> texts;
    for (int n = 1; n <= kHintCount; ++n) {
        EXPECT_STRNE(hintText(n), "") << n;
        texts.insert(hintText(n));
    }
    // Equal counts mean the set of texts for 1 to kHintCount holds no duplicates.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(kHintCount));
}

TEST(ViewCursor, RulesInOrder) {
    struct Case {
        const char* name;
        std::function<void(CursorState&)> set;
        CursorKind cursor;
    } cases[] = {
        {"nothing", [](CursorState&) {}, CursorKind::System},
        {"zoomed, nothing else", [](CursorState& s) { s.zoomed = true; }, CursorKind::Moving},
        {"panel beats a zoom area",
         [](CursorState& s) { s.overControlPanel = true, s.zoomAreaSetting = true; }, CursorKind::Panel},
        {"zoom area beats Ctrl+Shift",
         [](CursorState& s) { s.zoomAreaSetting = true, s.typeShown = true, s.ctrl = true, s.shift = true; },
         CursorKind::ZoomArea},
        {"Ctrl+Shift beats the operation",
         [](CursorState& s) {
             // Priority runs as follows: control panel, then zoom area, then Ctrl+Shift (only with
             // a type shown), then the operation's cursor. Where nothing applies, a zoomed view
             // gives Moving.
             s.typeShown = true, s.ctrl = true, s.shift = true, s.operation = ViewOperation::GreyScale;
         },
         CursorKind::CtrlShift},
        {"Ctrl+Shift needs a type shown",
         [](CursorState& s) { s.ctrl = true, s.shift = true, s.operation = ViewOperation::GreyScale; },
         CursorKind::GreyScale},
        {"Ctrl alone", [](CursorState& s) { s.typeShown = true, s.ctrl = true, s.zoomed = true; },
         CursorKind::Moving},
        {"pen", [](CursorState& s) { s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Pen; },
         CursorKind::Pen},
        {"eraser with Drw",
         [](CursorState& s) {
             // The eraser gives Rubber with Drw and Delete without it.
             s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Eraser, s.drw = true;
         },
         CursorKind::Rubber},
        {"eraser without Drw",
         [](CursorState& s) { s.operation = ViewOperation::Draw, s.drawTool = DrawTool::Eraser; },
         CursorKind::Delete},
        {"draw with nothing chosen, zoomed",
         [](CursorState& s) { s.operation = ViewOperation::Draw, s.zoomed = true; }, CursorKind::Moving},
        {"measure tool on a zoomed view",
         [](CursorState& s) {
             // A chosen measure tool keeps the system cursor even on a zoomed view. Without a
             // tool, zooming gives Moving.
             s.operation = ViewOperation::Measure, s.measureToolChosen = true, s.zoomed = true;
         },
         CursorKind::System},
        {"measure without a tool, zoomed",
         [](CursorState& s) { s.operation = ViewOperation::Measure, s.zoomed = true; }, CursorKind::Moving},
        {"info item, zoomed",
         [](CursorState& s) { s.operation = ViewOperation::Info, s.infoItemChosen = true, s.zoomed = true; },
         CursorKind::System},
        {"info with the wind overlay, zoomed",
         [](CursorState& s) {
             // The wind overlay counts like a chosen info item and keeps the system cursor.
             s.operation = ViewOperation::Info, s.windTrackOverlayOn = true, s.zoomed = true;
         },
         CursorKind::System},
        {"info with nothing, zoomed",
         [](CursorState& s) { s.operation = ViewOperation::Info, s.zoomed = true; }, CursorKind::Moving},
        {"observe kind, zoomed",
         [](CursorState& s) {
             // A chosen observation kind keeps the system cursor on a zoomed view.
             s.operation = ViewOperation::Observe, s.observeKindChosen = true, s.zoomed = true;
         },
         CursorKind::System},
        {"radar erase mode without an operation",
         [](CursorState& s) { s.radarOverlayOn = true, s.radarMode = 0, s.zoomed = true; },
         CursorKind::Rubber},
        {"radar in another mode", [](CursorState& s) { s.radarOverlayOn = true, s.radarMode = 1; },
         CursorKind::System},
        {"radar erase mode under an operation",
         [](CursorState& s) {
             // radarMode is left at its default here. Under an operation the radar eraser cursor
             // does not apply, so zooming gives Moving.
             s.radarOverlayOn = true, s.operation = ViewOperation::Measure, s.zoomed = true;
         },
         CursorKind::Moving},
    };
    for (const auto& c : cases) {
        CursorState s;
        c.set(s);
        EXPECT_EQ(viewCursor(s), c.cursor) << c.name;
    }
}

TEST(MaximisedRect, RateOffFillsTheWorkArea) {
    MaximiseInput in;
    // WindowRect reads as x, y, width, height, as the expected results below show.
    in.workArea = {1600, 24, 1920, 1176};
    in.overheadX = 300;
    in.overheadY = 100;
    // With Rate off the work area comes back unchanged, and the overheads are ignored.
    EXPECT_EQ(maximisedRect(in), (WindowRect{1600, 24, 1920, 1176}));
    in.minimised = true; // the icon matters only with "Rate"
    in.lastNormal = {10, 20, 800, 700};
    EXPECT_EQ(maximisedRect(in), (WindowRect{1600, 24, 1920, 1176}));
}

TEST(MaximisedRect, RateOnKeepsTheViewsProportions) {
    struct Case {
        WindowRect work;
        int overheadX, overheadY, viewW, viewH;
        WindowRect expected;
    } cases[] = {
        // 651 x 651 in 1600 x 1200 less (300, 100): the height limits, the view becomes 1100 x 1100,
        // the window 1400 x 1200, centred horizontally.
        {{0, 0, 1600, 1200}, 300, 100, 651, 651, {100, 0, 1400, 1200}},
        // The same on a second monitor: centred in that work area.
        {{1600, 30, 1600, 1200}, 300, 100, 651, 651, {1700, 30, 1400, 1200}},
        // A wide view is limited by the width: 1300 x 650, the window 1600 x 750, centred vertically.
        {{0, 0, 1600, 1200}, 300, 100, 800, 400, {0, 225, 1600, 750}},
        // Rounded to the nearest pixel: 200 x 10/3 = 666.67 -> 667 (+ 0 overhead).
        {{0, 0, 1000, 1000}, 0, 0, 300, 200, {0, 166, 1000, 667}},
        // A view smaller than the work area grows; odd remainders are split downwards.
        {{0, 0, 1001, 801}, 1, 1, 100, 100, {100, 0, 801, 801}},
    };
    for (const auto& c : cases) {
        MaximiseInput in;
        in.workArea = c.work;
        in.overheadX = c.overheadX;
        in.overheadY = c.overheadY;
        in.viewWidth = c.viewW;
        in.viewHeight = c.viewH;
        in.rate = true;
        // The second test is independent of the exact rectangle: the view left after the overheads
        // must keep the asked ratio.
        const WindowRect got = maximisedRect(in);
        EXPECT_EQ(got, c.expected) << c.viewW << "x" << c.viewH << " in " << c.work.width << "x"
                                   << c.work.height;
        // The view inside keeps its proportions within a pixel of rounding.
        const double viewW = got.width - c.overheadX, viewH = got.height - c.overheadY;
        // The tolerance allows a pixel of rounding. For example, 1000 / 667 is about 1.4993
        // against 1.5, well within 2 / 667.
        EXPECT_NEAR(viewW / viewH, static_cast<double>(c.viewW) / c.viewH, 2.0 / viewH);
    }
}

TEST(MaximisedRect, RateOnFromTheIconReturnsToTheLastNormalRect) {
    MaximiseInput in;
    in.workArea = {0, 0, 1600, 1200};
    in.rate = true;
    in.minimised = true;
    in.lastNormal = {37, 52, 911, 744};
    // Minimised with Rate, the last normal rectangle comes back unchanged, whatever the work area.
    EXPECT_EQ(maximisedRect(in), (WindowRect{37, 52, 911, 744}));
}

TEST(MaximisedRect, OverheadLargerThanTheWorkAreaStaysInside) {
    MaximiseInput in;
    in.workArea = {0, 0, 400, 300};
    in.overheadX = 500;
    in.overheadY = 100;
    in.rate = true;
    // An overhead of 500 is wider than the 400 work area, yet the result must still lie inside it.
    const WindowRect r = maximisedRect(in);
    EXPECT_LE(r.width, 400);
    EXPECT_LE(r.height, 300);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
}

TEST(WindowLayout, MinimumTrackingSize) {
    // Both results fit eight character cells added to the given sizes: 200 + 8·7 = 256 and 30 +
    // 8·15 = 150; likewise 8·6 = 48 and 8·14 = 112.
    EXPECT_EQ(minimumTrackingSize(200, 30, 7, 15), (TrackingSize{256, 150}));
    EXPECT_EQ(minimumTrackingSize(0, 0, 6, 14), (TrackingSize{48, 112}));
}

TEST(WindowLayout, PanelsAroundTheView) {
    LayoutInput in;
    in.clientWidth = 900;
    in.clientHeight = 700;
    in.panelWidth = 200;
    in.messageHeight = 30;
    in.panelScroll = 10;
    in.borderX = in.borderY = 1;
    in.edgeX = in.edgeY = 2;
    in.charWidth = 7;
    in.charHeight = 15;
    const LayoutResult r = layoutPanels(in);
    // frame 2 (2 + 1) = 6 each way; w = 1 + 900 - 200 - 6, h = 700 - 30 + 1 - 6
    EXPECT_EQ(r.viewWidth, 695);
    EXPECT_EQ(r.viewHeight, 665);
    EXPECT_TRUE(r.viewUsable);
    // The view rectangle is its size plus the frame of 6, starting at -1. Its right edge, -1 + 701
    // = 700, is where the panel begins, and its bottom, -1 + 671 = 670, is where the message
    // starts.
    EXPECT_EQ(r.view, (WindowRect{-1, -1, 701, 671}));
    // The panel is moved up by its scroll of 10 and made 10 taller, so it still reaches the
    // client's bottom.
    EXPECT_EQ(r.panel, (WindowRect{700, -10, 200, 710}));
    EXPECT_EQ(r.message, (WindowRect{0, 670, 700, 30}));

    // Hiding a panel gives its room to the view.
    in.panelWidth = 0;
    in.messageHeight = 0;
    const LayoutResult bare = layoutPanels(in);
    // With the panels gone, 1 + 900 - 6 = 895 and 700 + 1 - 6 = 695, and both panel rectangles are
    // empty.
    EXPECT_EQ(bare.viewWidth, 895);
    EXPECT_EQ(bare.viewHeight, 695);
    EXPECT_EQ(bare.panel, WindowRect{});
    EXPECT_EQ(bare.message, WindowRect{});
}

TEST(WindowLayout, TooSmallAViewIsNotUsable) {
    LayoutInput in;
    in.charWidth = 7;
    in.charHeight = 16;
    in.clientHeight = 8; // exactly half a character: still usable
    in.clientWidth = 7;
    // The cases pin the limits: a width of 7 (one character) is usable and 6 is not. A height of 8
    // (half of 16) is usable and 7 is not.
    EXPECT_TRUE(layoutPanels(in).viewUsable);
    in.clientWidth = 6;
    EXPECT_FALSE(layoutPanels(in).viewUsable);
    in.clientWidth = 7;
    in.clientHeight = 7;
    EXPECT_FALSE(layoutPanels(in).viewUsable);
}

namespace {

// Builds an allowance with only the work area and overheads set, leaving the scroll-bar fields at
// their defaults.
ViewAllowance workArea(int w, int h, int overX, int overY) {
    ViewAllowance a;
    a.workWidth = w;
    a.workHeight = h;
    a.overheadX = overX;
    a.overheadY = overY;
    return a;
}

} // namespace

TEST(ViewSizeRules, TheWindowAroundAViewAndTheLargestView) {
    ViewAllowance a = workArea(1920, 1040, 300, 120);
    a.scrollBarWidth = 17;
    a.scrollBelowViewHeight = 500;
    // The window is the view plus the overheads: 651 + 300 = 951 and 651 + 120 = 771.
    EXPECT_EQ(windowSizeFor({651, 651}, a), (ViewExtent{951, 771}));
    // A height of 499 is below scrollBelowViewHeight (500), so the 17-pixel bar is added: 651 +
    // 300 + 17 = 968, and 499 + 120 = 619.
    EXPECT_EQ(windowSizeFor({651, 499}, a), (ViewExtent{968, 619})) << "the panel scrolls: its bar is added";
    // The largest view is the work area less the overheads: 1920 - 300 = 1620 and 1040 - 120 =
    // 920. With 499 the bar's 17 pixels come off the width, giving 1603.
    EXPECT_EQ(largestViewFor(651, a), (ViewExtent{1620, 920}));
    EXPECT_EQ(largestViewFor(499, a), (ViewExtent{1603, 920}));
    // Overheads larger than the work area still leave a view of at least 1 x 1.
    EXPECT_EQ(largestViewFor(10, workArea(100, 100, 300, 300)), (ViewExtent{1, 1}));
}

TEST(ViewSizeRules, ShrinkToWorkArea) {
    const ViewAllowance a = workArea(1000, 800, 200, 100);
    struct Case {
        ViewExtent in, want;
    } cases[] = {
        {{800, 700}, {800, 700}},  // fits exactly
        {{1600, 700}, {800, 350}}, // too wide: half
        {{800, 1400}, {400, 700}}, // too high: half
        {{1000, 999}, {701, 700}}, // both: the smaller factor (700 / 999)
    };
    // Both sides scale by the smaller fit. The room is 800 x 700, so 1600 x 700 scales by 0.5 to
    // 800 x 350.
    for (const Case& c : cases)
        EXPECT_EQ(shrinkToWorkArea(c.in, a), c.want) << c.in.width << "x" << c.in.height;
}

TEST(ViewSizeRules, RequestedViewSizeWithAndWithoutTheProportion) {
    const ViewAllowance a = workArea(1280, 1000, 280, 100); // at most 1000 x 900 of view
    struct Case {
        const char* name;
        ViewExtent asked;
        bool aspect;
        ViewExtent want;
    } cases[] = {
        {"fits", {640, 480}, true, {640, 480}},
        {"fits, free", {640, 481}, false, {640, 481}},
        // 1600 x 800 (r = 2): the width the work area gives is 1000, the height round(999 / 2) + 1
        {"too wide, kept", {1600, 800}, true, {1000, 501}},
        {"too wide, free", {1600, 800}, false, {1000, 800}},
        // 800 x 1600 (r = 0.5): 800 wide would be 1599 high; limited to 900, the width round(0.5 x 899) + 1
        {"too high, kept", {800, 1600}, true, {451, 900}},
        {"too high, free", {800, 1600}, false, {800, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept sizes work on spans one less than the size. For 1600 x 800, (1000 - 1) / 2 =
        // 499.5 rounds to 500, and adding 1 gives 501.
        EXPECT_EQ(requestedViewSize(c.asked, c.aspect, a), c.want);
    }
}

TEST(ViewSizeRules, RateResizeKeepsTheShapeWithTheDraggedSideLeading) {
    const ViewExtent shape{1000, 999}; // a degree the same length both ways
    const ViewExtent most{1600, 900};
    struct Case {
        const char* name;
        ViewExtent before, after, want;
    } cases[] = {
        {"width dragged", {500, 500}, {700, 500}, {700, 699}},
        {"height dragged", {500, 500}, {500, 300}, {300, 300}},
        {"both dragged: the largest inside", {500, 500}, {800, 400}, {400, 400}},
        {"beyond the work area", {500, 500}, {1200, 500}, {901, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the width drag, 1 + round(699 × 999 / 1000) = 699. Beyond the work area, 1200 wide
        // would need 1199 high, over the 900 allowed. So the height is 900, and the width is 1 +
        // round(899 × 1000 / 999) = 901.
        const ViewExtent got = proportionalResize(c.before, c.after, shape, most);
        EXPECT_EQ(got, c.want);
        EXPECT_TRUE(hasProportion(got, shape)) << "a fitted view is not resized again";
    }
    EXPECT_FALSE(hasProportion({700, 500}, shape));
    EXPECT_FALSE(hasProportion({500, 700}, shape));
    // 651 x 651 counts as having the 1000 x 999 shape, so hasProportion allows for rounding.
    EXPECT_TRUE(hasProportion({651, 651}, shape));
}

TEST(ViewSizeRules, ProportionalViewIsStableUnderItself) {
    // Whatever the area, the view it gives keeps its shape when the rule runs on it again, so a window
    // fitted to it does not answer its own resize with another one.
    const ViewExtent shapes[] = {{1000, 999}, {3, 2}, {10, 1}, {1, 7}, {1276, 960}};
    for (const ViewExtent& shape : shapes)
        for (int w = 50; w < 400; w += 37)
            for (int h = 40; h < 400; h += 41) {
                // Each shape is tried on 10 widths by 9 heights, 90 areas in all. Each result must
                // fit inside its area and keep the shape.
                const ViewExtent v = proportionalView({w, h}, shape);
                EXPECT_LE(v.width, w);
                EXPECT_LE(v.height, h);
                EXPECT_TRUE(hasProportion(v, shape))
                    << shape.width << ":" << shape.height << " in " << w << "x" << h;
            }
}
