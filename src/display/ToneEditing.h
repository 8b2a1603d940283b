// What the tone-table editor "階調編集" does to the "Ext" tables of one slot, without its window: which
// table and channel are edited, the curve plot's geometry (levels upwards, values across), a point from
// a pointer position, dragging points, the typed "value,level" field, "初期" and "ｷｬﾝｾﾙ".
#pragma once

#include "display/Palette.h"

#include <array>
#include <string>

namespace nephow::display {

// The plot area of the curve inside its widget: level 255 on the top row, 0 on the bottom row, the
// value of level1 on the left column and that of level2 on the right one.
struct TonePlot {
    int left = 0, top = 0, width = 1, height = 1;
    int bottom() const { return top + height - 1; }
    int right() const { return left + width - 1; }
};
// The plot inside a widget of widgetWidth x widgetHeight, leaving room for the level labels (at most
// labelWidth wide, centred on their grid lines, so half a text line above 255 and below 0) on the left
// and for one line of value labels under the plot.
TonePlot tonePlotIn(int widgetWidth, int widgetHeight, int labelWidth, int textHeight);
// Row of a level and column of a count index k (0..255) in the plot.
int toneRowOf(const TonePlot& plot, int level);
int toneColumnOf(const TonePlot& plot, int k);
// The count indices whose values label the horizontal axis.
inline constexpr std::array<int, 6> kToneAxisColumns = {0, 51, 102, 153, 204, 255};

using ToneTables = std::array<ToneTable, 4>;

class ToneEditing {
public:
    // Edits `tables` (a slot's "Ext&0".."Ext&3"), showing `table`; the red channel is chosen.
    ToneEditing(ToneTables& tables, int table);

    // The value range across the plot (values of level1 and level2) and the slot's kind, which sets the
    // default end points of the curves.
    void setRange(double valueLevel1, double valueLevel2, bool temperature);
    double valueLevel1() const { return v1_; }
    double valueLevel2() const { return v2_; }

    // The table shown and edited (0..3).
    int table() const { return table_; }
    void chooseTable(int table);
    // The slot's mode changed: an "Ext" mode shows its table. True when the table shown changed.
    bool followMode(int mode);
    const ToneTable& shown() const { return tables_->at(static_cast<std::size_t>(table_)); }

    // "&R", "&G", "&B": the channel edited (0 red .. 2 blue); clicking the chosen one deselects it (-1).
    int channel() const { return channel_; }
    void clickChannel(int c);

    // The value of count index k (0..255 over level1..level2) and a channel's level there as drawn.
    double valueOfColumn(int k) const;
    int levelAt(int channel, int k) const;

    // The point under (x, y) in the plot: the value of the nearest column, the level of the nearest row.
    TonePoint pointAt(const TonePlot& plot, int x, int y) const;
    // A press on the plot: takes the chosen channel's point within a few pixels of the pointer, or sets a
    // new point there. False (no drag) when no channel is chosen or the channel is full.
    bool press(const TonePlot& plot, int x, int y);
    // The pointer moved with the button held: the point taken follows it, kept between its neighbours
    // (it never passes or replaces another point). False when no drag is under way.
    bool drag(const TonePlot& plot, int x, int y);
    void release() { dragging_ = false; }
    bool dragging() const { return dragging_; }

    // "&S": the field "value,level" (blanks may stand for the comma) set in the chosen channel.
    bool setTyped(const std::string& text);
    // "初期": the chosen channel without points (the straight ramp between the default end points).
    bool resetChannel();
    // "ｷｬﾝｾﾙ": every table back to what it was when editing began.
    void restore();

private:
    ToneChannel& edited() {
        return tables_->at(static_cast<std::size_t>(table_))[static_cast<std::size_t>(channel_)];
    }
    double columnOfValue(const TonePlot& plot, double value) const;

    ToneTables* tables_;
    ToneTables saved_;
    int table_ = 0;
    int channel_ = 0;
    double v1_ = 0, v2_ = 255;
    bool temperature_ = false;
    bool dragging_ = false;
    float dragValue_ = 0; // the value of the point being dragged
};

} // namespace nephow::display
