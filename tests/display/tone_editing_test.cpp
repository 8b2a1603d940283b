// The tone-table editor's logic: the plot's room for its labels, points from pointer positions, dragging,
// the typed field, and which of the four tables is shown and edited.
#include "display/ToneEditing.h"

#include <gtest/gtest.h>

namespace nephow::display {
namespace {

TEST(TonePlotGeometry, LabelsOfBothAxesFitInsideTheWidget) {
    const struct {
        int w, h, labelWidth, textHeight;
    } cases[] = {{300, 280, 24, 14}, {200, 160, 21, 13}, {640, 480, 30, 19}, {201, 161, 24, 16}};
    for (const auto& c : cases) {
        const TonePlot p = tonePlotIn(c.w, c.h, c.labelWidth, c.textHeight);
        const int half = (c.textHeight + 1) / 2;
        // The "255" label is centred on the top row, the "  0" label on the bottom row: both whole.
        EXPECT_GE(toneRowOf(p, 255) - half, 0) << c.w << "x" << c.h;
        EXPECT_LE(toneRowOf(p, 0) + half, c.h - 1) << c.w << "x" << c.h;
        // A line of value labels under the plot, below the "0" label.
        EXPECT_LE(toneRowOf(p, 0) + half + c.textHeight, c.h - 1) << c.w << "x" << c.h;
        EXPECT_GT(p.left, c.labelWidth);
        EXPECT_LE(p.right(), c.w - 1);
        EXPECT_EQ(toneColumnOf(p, 0), p.left);
        EXPECT_EQ(toneColumnOf(p, 255), p.right());
        EXPECT_EQ(toneRowOf(p, 255), p.top);
        EXPECT_EQ(toneRowOf(p, 0), p.bottom());
    }
}

struct Editor {
    ToneTables tables;
    ToneEditing editing;
    // Taller than 256 rows: every level has a row of its own.
    TonePlot plot = tonePlotIn(300, 320, 24, 14);
    explicit Editor(const ToneTables& start = {}) : tables(start), editing(tables, 0) {
        editing.setRange(0, 255, false); // value = count index
    }
    int x(int k) const { return toneColumnOf(plot, k); }
    int y(int level) const { return toneRowOf(plot, level); }
    const ToneChannel& red() const { return tables[0][0]; }
};

TEST(ToneEditingPointer, PositionsGiveValueAndLevel) {
    Editor e;
    for (int k : {0, 1, 100, 254, 255})
        for (int level : {0, 1, 20, 128, 255}) {
            const TonePoint p = e.editing.pointAt(e.plot, e.x(k), e.y(level));
            EXPECT_FLOAT_EQ(p.value, static_cast<float>(k)) << k << "," << level;
            EXPECT_EQ(p.level, level) << k << "," << level;
        }
    // Outside the plot: clamped to its edges.
    EXPECT_EQ(e.editing.pointAt(e.plot, -50, -50), (TonePoint{0, 255}));
    EXPECT_EQ(e.editing.pointAt(e.plot, 5000, 5000), (TonePoint{255, 0}));
    // Another value range: the columns carry its values.
    e.editing.setRange(-100, 50, true);
    EXPECT_FLOAT_EQ(e.editing.pointAt(e.plot, e.x(255), e.y(0)).value, 50);
    EXPECT_FLOAT_EQ(e.editing.pointAt(e.plot, e.x(102), e.y(0)).value, -40);
}

TEST(ToneEditingPointer, PressSetsAPointAndDragMovesIt) {
    Editor e;
    ASSERT_TRUE(e.editing.press(e.plot, e.x(100), e.y(200)));
    EXPECT_EQ(e.red(), (ToneChannel{{100, 200}}));
    EXPECT_EQ(e.editing.levelAt(0, 100), 200); // the curve goes through it
    ASSERT_TRUE(e.editing.drag(e.plot, e.x(120), e.y(40)));
    ASSERT_TRUE(e.editing.drag(e.plot, e.x(130), e.y(60)));
    EXPECT_EQ(e.red(), (ToneChannel{{130, 60}})); // moved, not one point per move
    e.editing.release();
    EXPECT_FALSE(e.editing.drag(e.plot, e.x(10), e.y(10)));
    EXPECT_EQ(e.red(), (ToneChannel{{130, 60}}));

    // A second point; a press near the first takes that one instead of adding a third.
    ASSERT_TRUE(e.editing.press(e.plot, e.x(200), e.y(250)));
    e.editing.release();
    ASSERT_EQ(e.red().size(), 2u);
    const float near = e.editing.pointAt(e.plot, e.x(130) + 2, 0).value;
    ASSERT_TRUE(e.editing.press(e.plot, e.x(130) + 2, e.y(100)));
    EXPECT_EQ(e.red(), (ToneChannel{{near, 100}, {200, 250}}));
    // Dragged across its neighbour it stops short of it: only the level follows.
    ASSERT_TRUE(e.editing.drag(e.plot, e.x(230), e.y(10)));
    EXPECT_EQ(e.red(), (ToneChannel{{near, 10}, {200, 250}}));
    e.editing.release();
    EXPECT_TRUE(e.tables[0][1].empty()); // green untouched
    EXPECT_TRUE(e.tables[1][0].empty()); // other tables untouched
}

TEST(ToneEditingPointer, NothingChangesWithoutAChosenChannel) {
    Editor e;
    e.editing.clickChannel(0); // the chosen one: deselected
    EXPECT_EQ(e.editing.channel(), -1);
    EXPECT_FALSE(e.editing.press(e.plot, e.x(50), e.y(50)));
    EXPECT_FALSE(e.editing.drag(e.plot, e.x(60), e.y(60)));
    EXPECT_FALSE(e.editing.setTyped("100 200"));
    EXPECT_FALSE(e.editing.resetChannel());
    for (const ToneTable& t : e.tables)
        for (const ToneChannel& c : t)
            EXPECT_TRUE(c.empty());
    e.editing.clickChannel(2);
    EXPECT_EQ(e.editing.channel(), 2);
    ASSERT_TRUE(e.editing.press(e.plot, e.x(50), e.y(50)));
    EXPECT_EQ(e.tables[0][2], (ToneChannel{{50, 50}}));
}

TEST(ToneEditingField, TypedPairsSetPointsInTheChosenChannel) {
    Editor e;
    EXPECT_TRUE(e.editing.setTyped("100 200"));
    EXPECT_TRUE(e.editing.setTyped("20,7"));
    EXPECT_TRUE(e.editing.setTyped("100, 90")); // same value: replaced
    EXPECT_FALSE(e.editing.setTyped("100"));
    EXPECT_EQ(e.red(), (ToneChannel{{20, 7}, {100, 90}}));
    EXPECT_EQ(e.editing.levelAt(0, 100), 90);
    EXPECT_TRUE(e.editing.resetChannel());
    EXPECT_TRUE(e.red().empty());
    EXPECT_EQ(e.editing.levelAt(0, 100), 100); // the ramp between the defaults
}

TEST(ToneEditingTables, TheChosenExtTableIsShownAndEdited) {
    ToneTables start{};
    start[2][0] = {{0, 255}, {255, 0}};
    Editor e(start);
    EXPECT_EQ(e.editing.table(), 0);
    EXPECT_EQ(e.editing.levelAt(0, 0), 0);
    EXPECT_FALSE(e.editing.followMode(kModeCols)); // not an Ext mode: the table stays
    EXPECT_FALSE(e.editing.followMode(kModeExt0));
    ASSERT_TRUE(e.editing.followMode(kModeExt0 + 2));
    EXPECT_EQ(e.editing.table(), 2);
    EXPECT_EQ(e.editing.levelAt(0, 0), 255); // table 2's curve
    EXPECT_EQ(e.editing.levelAt(0, 255), 0);
    ASSERT_TRUE(e.editing.setTyped("128 30"));
    EXPECT_EQ(e.tables[2][0].size(), 3u);
    EXPECT_TRUE(e.tables[0][0].empty());

    // "ｷｬﾝｾﾙ": every table as it was when editing began.
    e.editing.chooseTable(3);
    ASSERT_TRUE(e.editing.setTyped("1 1"));
    e.editing.restore();
    EXPECT_EQ(e.tables[2][0], (ToneChannel{{0, 255}, {255, 0}}));
    EXPECT_TRUE(e.tables[3][0].empty());
}

} // namespace
} // namespace nephow::display
