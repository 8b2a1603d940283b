/*
 * Maps pixels of the curve plot to tone points and back, and turns presses, drags, typed fields
 * and resets into edits of one channel of one of the four tables. A ToneEditing writes through a
 * pointer to the caller's tables and keeps a copy taken at construction, which restore copies
 * back. A press takes the nearest point within kGrabPixels columns or adds one. Each later drag
 * finds that point again by the value held in dragValue_, so that value follows every move. Edits
 * need a chosen channel; a channel of -1 turns them off.
 */
#include "display/ToneEditing.h"

#include "display/EnhancementSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nephow::display {

namespace {

// How near (in pixels across) a press must come to a point to take it rather than set a new one.
constexpr double kGrabPixels = 4;

// Rounds half up for a non-negative numerator and a positive denominator: 7 over 2 gives (7 + 1) /
// 2 = 4.
int roundedRatio(long long numerator, long long denominator) {
    return static_cast<int>((numerator + denominator / 2) / denominator);
}

} // namespace

TonePlot tonePlotIn(int widgetWidth, int widgetHeight, int labelWidth, int textHeight) {
    // Half a text line, rounded up, for the top label centred on the 255 row: a textHeight of 15
    // gives 8, so the plot starts at row 9.
    const int half = (textHeight + 1) / 2;
    TonePlot p;
    p.left = std::max(0, labelWidth) + 4;
    p.top = half + 1;
    // Below the plot: the lower half of the "0" label, then one line of value labels.
    const int below = half + 1 + textHeight + 1;
    // At least 2 columns and rows, so the width - 1 and height - 1 used as divisors stay positive.
    p.width = std::max(2, widgetWidth - p.left - 4);
    p.height = std::max(2, widgetHeight - p.top - below);
    return p;
}

int toneRowOf(const TonePlot& plot, int level) {
    const int l = std::clamp(level, 0, 255);
    // Level 255 lands on the top row and 0 on the bottom one: with a height of 101, level 128
    // gives top + (127 * 100 + 127) / 255 = top + 50.
    return plot.top + roundedRatio(static_cast<long long>(255 - l) * (plot.height - 1), 255);
}

int toneColumnOf(const TonePlot& plot, int k) {
    const int c = std::clamp(k, 0, 255);
    return plot.left + roundedRatio(static_cast<long long>(c) * (plot.width - 1), 255);
}

ToneEditing::ToneEditing(ToneTables& tables, int table) : tables_(&tables), saved_(tables) {
    chooseTable(table);
}

void ToneEditing::setRange(double valueLevel1, double valueLevel2, bool temperature) {
    v1_ = valueLevel1;
    v2_ = valueLevel2;
    temperature_ = temperature;
}

void ToneEditing::chooseTable(int table) {
    table_ = std::clamp(table, 0, 3);
    dragging_ = false;
}

bool ToneEditing::followMode(int mode) {
    if (!isExtMode(mode) || mode - kModeExt0 == table_) return false;
    chooseTable(mode - kModeExt0);
    return true;
}

void ToneEditing::clickChannel(int c) {
    // Clicking the chosen channel again deselects it; any other value is clamped to 0..2.
    channel_ = channel_ == c ? -1 : std::clamp(c, 0, 2);
    dragging_ = false;
}

double ToneEditing::valueOfColumn(int k) const {
    // Linear over k: k = 0 gives level1's value and k = 255 gives level2's.
    return v1_ + (v2_ - v1_) * std::clamp(k, 0, 255) / 255.0;
}

int ToneEditing::levelAt(int channel, int k) const {
    return toneLevel(shown().at(static_cast<std::size_t>(std::clamp(channel, 0, 2))), valueOfColumn(k), v1_,
                     v2_, temperature_);
}

TonePoint ToneEditing::pointAt(const TonePlot& plot, int x, int y) const {
    // x left of the plot counts as column 0; with a width of 256, an x 100 pixels in gives k =
    // 100. The level is found the same way from the distance above the bottom row.
    const int k = std::clamp(
        roundedRatio(static_cast<long long>(std::max(0, x - plot.left)) * 255, std::max(1, plot.width - 1)),
        0, 255);
    const int level = std::clamp(roundedRatio(static_cast<long long>(std::max(0, plot.bottom() - y)) * 255,
                                              std::max(1, plot.height - 1)),
                                 0, 255);
    return {static_cast<float>(valueOfColumn(k)), level};
}

double ToneEditing::columnOfValue(const TonePlot& plot, double value) const {
    // An empty, inverted or NaN range puts every value on the left column and avoids dividing by
    // zero.
    if (!(v2_ > v1_)) return plot.left;
    return plot.left + (value - v1_) / (v2_ - v1_) * (plot.width - 1);
}

bool ToneEditing::press(const TonePlot& plot, int x, int y) {
    dragging_ = false;
    if (channel_ < 0) return false;
    const ToneChannel& ch = edited();
    const TonePoint* nearest = nullptr;
    // Only the horizontal distance counts, and `<=` lets a later point at the same distance win.
    double best = kGrabPixels;
    for (const TonePoint& p : ch) {
        const double d = std::fabs(columnOfValue(plot, p.value) - x);
        if (d <= best) {
            best = d;
            nearest = &p;
        }
    }
    if (nearest != nullptr) {
        dragValue_ = nearest->value;
        dragging_ = true;
        // A point that is taken jumps to the pointer at once.
        return drag(plot, x, y);
    }
    const TonePoint p = pointAt(plot, x, y);
    // When setTonePoint refuses the point, no drag begins.
    if (!setTonePoint(edited(), p)) return false;
    dragValue_ = p.value;
    dragging_ = true;
    return true;
}

bool ToneEditing::drag(const TonePlot& plot, int x, int y) {
    if (!dragging_ || channel_ < 0) return false;
    ToneChannel& ch = edited();
    const auto at =
        std::find_if(ch.begin(), ch.end(), [this](const TonePoint& p) { return p.value == dragValue_; });
    // When no point has that value any more, the drag ends.
    if (at == ch.end()) {
        dragging_ = false;
        return false;
    }
    TonePoint p = pointAt(plot, x, y);
    // The neighbours bound the new value; the first and last points are open on their outer side.
    const float lo = at != ch.begin() ? (at - 1)->value : -std::numeric_limits<float>::infinity();
    const float hi = at + 1 != ch.end() ? (at + 1)->value : std::numeric_limits<float>::infinity();
    if (!(p.value > lo && p.value < hi)) p.value = at->value; // level only: the order stays
    *at = p;
    // Keeps the next drag able to find the moved point.
    dragValue_ = p.value;
    return true;
}

bool ToneEditing::setTyped(const std::string& text) {
    TonePoint p;
    if (channel_ < 0 || !parseTonePointField(text, p)) return false;
    return setTonePoint(edited(), p);
}

bool ToneEditing::resetChannel() {
    if (channel_ < 0) return false;
    edited().clear();
    dragging_ = false;
    return true;
}

void ToneEditing::restore() {
    *tables_ = saved_;
    dragging_ = false;
}

} // namespace nephow::display
