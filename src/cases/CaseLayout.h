// The layout of explanation text: a block (or a terms entry) from its first text line to its end, cut into
// wrap units, placed line by line into a pane of a given width, with the spans' colours and decorations and
// the hot spots of links, notes and figure references. The text stays CP932; widths come from a
// TextMeasure that the window fills with the metrics of its real font (tests may use fixed advances).
#pragma once

#include "cases/CaseFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

enum class HotKind : std::uint8_t { None = 0, Link = 1, Note = 2, Figure = 3 };

// The longest argument a hot spot keeps (a file name, an entry name or a figure number).
inline constexpr std::size_t kHotArgumentBytes = 40;

// The colour of link, note and figure spans (dark green) and the pane's default text colour.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kHotColour{0, 128, 0};

struct RunStyle {
    int colour = -1; // palette index 0..15 of "-C"; -1 the pane's text colour
    bool bold = false, underline = false, italic = false, strike = false;
    HotKind hot = HotKind::None; // a hot span draws in kHotColour, underlined
    friend bool operator==(const RunStyle&, const RunStyle&) = default;
    // The colour the run is drawn in.
    Rgb rgb() const;
    // Whether it is drawn underlined (hot spans always are).
    bool underlined() const { return underline || hot != HotKind::None; }
};

// One piece of a line before placing: a wrap unit, a tab, or a span's end (which closes a hot spot).
struct LayoutUnit {
    enum class Kind : std::uint8_t { Text, Tab, HotEnd } kind = Kind::Text;
    std::string text; // CP932, escapes resolved
    RunStyle style;
    int hotIndex = -1; // which hot span of the line it belongs to, -1 for none
};

struct LineUnits {
    std::vector<LayoutUnit> units;
    // The arguments of the line's hot spans, by hotIndex (a note without an argument is named by the
    // span's visible text).
    std::vector<std::string> hotArguments;
};

// Cuts one line of explanation text into its wrap units. A unit is a run that starts with a letter, a
// digit or one of "$(+-<@[\{" and keeps the letters, digits and closers "!),.:;>?]}" that follow, or any
// other single-byte character alone, or one double-byte character. A span's start and end end a unit.
LineUnits lineUnits(std::string_view line);

// The widths of text in the pane's font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Advance of `cp932` (one unit) drawn in `style`.
    virtual int width(std::string_view cp932, const RunStyle& style) = 0;
    // The font's height (ascent + descent) and external leading, in pixels.
    virtual int fontHeight() = 0;
    virtual int externalLeading() = 0;
    // The average character width (tab stops are 8 of them apart).
    virtual int averageCharWidth() = 0;
};

// A measure with fixed advances: `single` for a single-byte character, twice that for a double-byte one.
class FixedMeasure : public TextMeasure {
public:
    explicit FixedMeasure(int single, int height = 12, int leading = 0)
        : single_(single), height_(height), leading_(leading) {}
    int width(std::string_view cp932, const RunStyle& style) override;
    int fontHeight() override { return height_; }
    int externalLeading() override { return leading_; }
    int averageCharWidth() override { return single_; }

private:
    int single_, height_, leading_;
};

struct PlacedRun {
    int x = 0, y = 0; // top-left in pane coordinates
    int width = 0;
    int line = 0; // 0-based line number
    std::string text;
    RunStyle style;
};

// A hot spot: left/top of its first line's start, right/bottom of its last line's end.
struct HotSpot {
    int left = 0, top = 0, right = 0, bottom = 0;
    HotKind kind = HotKind::None;
    std::string argument;
};

struct TextLayout {
    int paneWidth = 0;
    int lineHeight = 0; // font height + external leading + 2
    int lines = 0;
    int height = 0; // total height for scrolling: the text's top offset + lines x line height
    std::vector<PlacedRun> runs;
    std::vector<HotSpot> hotSpots;
};

// Text starts this far in from the pane's left and top edges.
inline constexpr int kTextMargin = 1;

// The items a pane shows of `block`: from the first line that is neither blank nor a command to the end.
std::vector<const TextItem*> shownItems(const TextBlock& block);

// Lays out the shown lines of `block` into a pane `paneWidth` pixels wide. Command lines are skipped; a
// unit wider than what is left of the line starts a new line, and a unit wider than the pane stands alone
// on its line and overflows to the right.
TextLayout layoutBlock(const TextBlock& block, int paneWidth, TextMeasure& measure);
// The same over given lines (all shown, none skipped).
TextLayout layoutLines(const std::vector<std::string_view>& lines, int paneWidth, TextMeasure& measure);

// The hot spot at (x, y) of the pane, nullptr when none: on a one-line span between its left and right, on
// a span over several lines its first line from left to the pane's right edge, its last line from the
// pane's left edge to right, and the whole of any line between.
const HotSpot* hitTest(const TextLayout& layout, int x, int y);

// The text the pane's copy, print check and speech take: the shown lines stripped of their markup.
std::string shownStrippedText(const TextBlock& block);

} // namespace nephow::cases
