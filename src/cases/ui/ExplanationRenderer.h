// Explanation text on a Qt paint device: the pane's font (the Japanese gothic fixed-pitch face standing in
// for "ＭＳ ゴシック", pixel height dpi x points / 90) measuring for the layout engine, the laid-out runs
// painted, and a block printed page by page through the same layout.
#pragma once

#include "cases/CaseLayout.h"
#include "shell/Settings.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <array>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace nephow::cases::ui {

// The face the pane draws in.
QString explanationFamily();

class PaneFont : public TextMeasure {
public:
    // A font `pixelSize` pixels high on `device` (the screen when null); bold spans in `boldWeight`
    // (700, or 900 with the heavy interface font).
    explicit PaneFont(int pixelSize, QPaintDevice* device = nullptr, int boldWeight = 700);

    int width(std::string_view cp932, const RunStyle& style) override;
    int fontHeight() override { return metrics_[0].height(); }
    int externalLeading() override { return metrics_[0].leading(); }
    int averageCharWidth() override { return metrics_[0].averageCharWidth(); }
    int ascent() const { return metrics_[0].ascent(); }

    // The font of a run (decorations included).
    QFont font(const RunStyle& style) const;
    const QFont& base() const { return fonts_[0]; }

private:
    static int variant(const RunStyle& s) { return (s.bold ? 1 : 0) | (s.italic ? 2 : 0); }
    std::array<QFont, 4> fonts_;
    std::vector<QFontMetrics> metrics_;
    std::unordered_map<std::uint32_t, int> advance_; // (variant, character code) -> advance
};

// The runs' texts as widgets show them (converted once per layout, so a repaint does no conversion).
std::vector<QString> runTexts(const TextLayout& layout);

// Paints the runs of `layout` whose lines fall within [top, bottom) of the layout, shifted up by `top`
// and right/down by (dx, dy).
void paintLayout(QPainter& p, const PaneFont& font, const TextLayout& layout,
                 const std::vector<QString>& texts, int top, int bottom, int dx = 0, int dy = 0);

// Prints the shown lines of `block` on `printer` (set up by the caller) in `points`-point text, page by
// page inside `margins` (hundredths of a millimetre). Returns 1, platform::kErrPrinting when a page cannot
// be started, platform::kErrPaperSize when the margins leave no room.
int printBlock(QPrinter& printer, const TextBlock& block, int points, const shell::PrnSetup& margins);

} // namespace nephow::cases::ui
