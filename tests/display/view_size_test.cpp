// The natural and optimal view sizes of an image, and the size "画面サイズ" asks for.
#include "display/ViewSize.h"

#include <gtest/gtest.h>

using namespace nephow;
using display::naturalViewSize;
using display::optimalViewSize;
using shell::ViewAllowance;
using shell::ViewExtent;

namespace {

imagedata::ImageHeader transformedHeader(int pixels, int lines, float pixelRes, float lineRes) {
    imagedata::ImageHeader h;
    h.transformed = 1;
    h.pixelsRaw = 2750;
    h.linesRaw = 2750;
    h.pixelsGrid = pixels;
    h.linesGrid = lines;
    h.pixelResolution = pixelRes;
    h.lineResolution = lineRes;
    return h;
}

imagedata::ImageHeader rawHeader(int pixels, int lines) {
    imagedata::ImageHeader h;
    h.pixelsRaw = pixels;
    h.linesRaw = lines;
    h.pixelsGrid = 77; // not used for a raw scan
    h.linesGrid = 66;
    return h;
}

// A 1920 x 1040 work area for a window that adds 300 x 120 around the view.
ViewAllowance fullHd() {
    ViewAllowance a;
    a.workWidth = 1920;
    a.workHeight = 1040;
    a.overheadX = 300;
    a.overheadY = 120;
    return a;
}

} // namespace

TEST(NaturalViewSize, RawAndTransformedImages) {
    struct Case {
        const char* name;
        imagedata::ImageHeader h;
        ViewExtent want;
    } cases[] = {
        // the lines are the coarser step: the height is stretched, trunc(0.1 x 499 / 0.05) + 1
        {"1000x500 at 0.05/0.1", transformedHeader(1000, 500, 0.05f, 0.1f), {1000, 999}},
        // the pixels are the coarser step: the width is stretched, trunc(0.1 x 399 / 0.04) + 1
        {"400x300 at 0.1/0.04", transformedHeader(400, 300, 0.1f, 0.04f), {998, 300}},
        {"equal steps", transformedHeader(1276, 960, 0.0625f, 0.0625f), {1276, 960}},
        // trunc, not rounding: 0.03 x 99 / 0.02 = 148.5 gives 149
        {"a fraction is cut", transformedHeader(100, 100, 0.02f, 0.03f), {100, 149}},
        {"a zero step keeps the grid", transformedHeader(640, 480, 0.0f, 0.1f), {640, 480}},
        {"raw scan", rawHeader(2750, 2200), {2750, 2200}},
        // lines stored in reverse scan order have a negative count: the size is its magnitude
        {"raw scan, reversed lines", rawHeader(-1100, -900), {1100, 900}},
        {"raw scan without size", rawHeader(0, 0), {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(naturalViewSize(c.h), c.want);
    }
}

TEST(OptimalViewSize, WithoutOptTheNaturalSize) {
    ViewAllowance tiny;
    tiny.workWidth = 200;
    tiny.workHeight = 200;
    EXPECT_EQ(optimalViewSize(transformedHeader(1000, 500, 0.05f, 0.1f), false, tiny),
              (ViewExtent{1000, 999}));
}

TEST(OptimalViewSize, WithOptShrunkIntoTheWorkAreaKeepingTheProportions) {
    const ViewAllowance a = fullHd();
    // 1000 x 999 in a window 1300 x 1119: 79 too high, so the view becomes 920 of 999 high, 921 wide.
    const ViewExtent got = optimalViewSize(transformedHeader(1000, 500, 0.05f, 0.1f), true, a);
    EXPECT_EQ(got, (ViewExtent{921, 920}));
    EXPECT_LE(got.width + a.overheadX, a.workWidth);
    EXPECT_LE(got.height + a.overheadY, a.workHeight);
    // A view that fits stays as it is.
    EXPECT_EQ(optimalViewSize(transformedHeader(800, 600, 0.05f, 0.05f), true, a), (ViewExtent{800, 600}));
    // Both sides too large: the smaller factor wins, so the width now limits.
    const ViewExtent wide = optimalViewSize(rawHeader(4000, 1000), true, a);
    EXPECT_EQ(wide.width, 1620);
    EXPECT_EQ(wide.height, 405);
}

TEST(OptimalViewSize, TheScrollBarThatALowerViewBringsIsTakenInASecondPass) {
    ViewAllowance a = fullHd();
    a.scrollBarWidth = 20;
    a.scrollBelowViewHeight = 900; // a view lower than this scrolls the panel
    // The first pass gives 781 x 780 for a 1100 x 900 work area; that view is lower than 900, so the
    // panel's bar makes the window a pixel too wide and the second pass takes that pixel off: 780 x 779.
    a.workHeight = 900;
    a.workWidth = 1100;
    const ViewExtent got = optimalViewSize(transformedHeader(1000, 500, 0.05f, 0.1f), true, a);
    const ViewExtent outer = shell::windowSizeFor(got, a);
    EXPECT_LE(outer.width, a.workWidth);
    EXPECT_LE(outer.height, a.workHeight);
    EXPECT_EQ(got, (ViewExtent{780, 779}));
    EXPECT_NEAR(static_cast<double>(got.width) / got.height, 1000.0 / 999.0, 0.01);
}

TEST(ScreenSizeRequest, AFieldBelowOneCharacterCellTakesTheSettingsSize) {
    const ViewExtent settings{651, 651};
    EXPECT_EQ(display::screenSizeRequest({400, 300}, 7, 15, settings), (ViewExtent{400, 300}));
    EXPECT_EQ(display::screenSizeRequest({6, 300}, 7, 15, settings), settings);
    EXPECT_EQ(display::screenSizeRequest({400, 14}, 7, 15, settings), settings);
    EXPECT_EQ(display::screenSizeRequest({7, 15}, 7, 15, settings), (ViewExtent{7, 15}));
}
