#include "geo/ViewingGeometryPopup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace nephow::geo {
namespace {

// Four lines without the glint switch, five with it; labels, "%6.1f" values one blank after the label,
// and the window's size in cells and lines.
TEST(ViewingGeometryPopup, LinesAndSize) {
    const UtcTime start{2026, 12, 12, 3, 0, 0, 0};
    SatellitePosition sat; // 0, 140, 35793
    const ViewingGeometryPopup four = viewingGeometryPopup(sat, start, {0, 140});
    ASSERT_EQ(four.lines.size(), 4u);
    EXPECT_EQ(four.lines[0].text(), "衛星天頂角(度)：    0.0");
    EXPECT_EQ(four.lines[1].text(), "衛星方位角(度)：    0.0");
    EXPECT_EQ(four.lines[2].label, "太陽天頂角(度)：");
    EXPECT_EQ(four.lines[3].label, "太陽方位角(度)：");
    EXPECT_EQ(four.rows, 6);
    EXPECT_EQ(four.columns, 16 + 10); // five kanji, "(度)" with its kanji, the full-width colon

    // Due north of the sub-satellite point: azimuth 180; the sun values as the geometry gives them.
    sat.sunGlint = true;
    const ViewingGeometryPopup five = viewingGeometryPopup(sat, start, {30, 140});
    ASSERT_EQ(five.lines.size(), 5u);
    EXPECT_EQ(five.lines[1].value, " 180.0");
    const ViewingGeometry g = viewingGeometry(sat, {2026, 12, 12, 3, 0, 0, 0}, 30, 140, 0);
    char want[16];
    std::snprintf(want, sizeof want, "%6.1f", g.sunZenith * 180 / 3.14159);
    EXPECT_EQ(five.lines[2].value, want);
    std::snprintf(want, sizeof want, "%6.1f", g.glint * 180 / 3.14159);
    EXPECT_EQ(five.lines[4].text(), std::string("SunGlint角(度)： ") + want);
    EXPECT_EQ(five.rows, 7);
    EXPECT_EQ(five.columns, 16 + 10);
    for (const PopupLine& l : five.lines)
        EXPECT_EQ(l.value.size(), 6u) << l.label;

    // The hour of the start time moves the sun and nothing else.
    const ViewingGeometryPopup later = viewingGeometryPopup(sat, {2026, 12, 12, 9, 0, 0, 0}, {30, 140});
    EXPECT_EQ(later.lines[0].value, five.lines[0].value);
    EXPECT_NE(later.lines[3].value, five.lines[3].value);
}

TEST(ViewingGeometryPopup, DisplayCells) {
    const struct {
        const char* text;
        int cells;
    } cases[] = {{"", 0}, {"abc", 3}, {"衛星", 4}, {"SunGlint角(度)：", 16}, {"ｷｬﾝｾﾙ", 5}, {"太陽(度)", 8}};
    for (const auto& c : cases)
        EXPECT_EQ(displayCells(c.text), c.cells) << c.text;
}

} // namespace
} // namespace nephow::geo
