/*
 * Lays out and draws explanation text in one face at a size in pixels. PaneFont keeps four fonts
 * (plain, bold, italic, bold italic) with metrics on the target device. It serves widths to
 * layoutBlock from a per-character cache. runTexts converts each run to a QString once.
 * paintLayout draws the runs inside a vertical window of the layout. printBlock lays the block out
 * at the printer's page width and reuses paintLayout for each page.
 */
#include "cases/ui/ExplanationRenderer.h"

#include "cases/Explanation.h"
#include "display/output/PrintLayout.h"
#include "display/ui/Printing.h"
#include "platform/ErrorCodes.h"
#include "platform/Sjis.h"
#include "platform/qt/Text.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace nephow::cases::ui {

QString explanationFamily() {
    return QStringLiteral("IPAGothic");
}

// The loop index is the variant bit set used by variant(): bit 0 is bold, bit 1 is italic. Variant
// 3 is bold italic, and bold weights are clamped to 100..900, so a boldWeight of 1000 gives 900.
PaneFont::PaneFont(int pixelSize, QPaintDevice* device, int boldWeight) {
    for (int v = 0; v < 4; ++v) {
        QFont f(explanationFamily());
        f.setPixelSize(std::max(1, pixelSize));
        f.setStyleHint(QFont::TypeWriter);
        // Glyph positions stay where the layout measured them.
        f.setKerning(false);
        f.setWeight(QFont::Weight((v & 1) ? std::clamp(boldWeight, 100, 900) : 400));
        f.setItalic((v & 2) != 0);
        fonts_[static_cast<std::size_t>(v)] = f;
        // Metrics are appended in variant order, so metrics_[v] always measures fonts_[v], taken
        // on the device that will draw it.
        metrics_.emplace_back(device ? QFontMetrics(f, device) : QFontMetrics(f));
    }
}

// Underline and strike-out go on a copy only, so a run's decorations never change the cached
// fonts, and the advance cache is keyed by bold and italic alone.
QFont PaneFont::font(const RunStyle& style) const {
    QFont f = fonts_[static_cast<std::size_t>(variant(style))];
    f.setUnderline(style.underlined());
    f.setStrikeOut(style.strike);
    return f;
}

// A two-byte character's code joins both bytes: 0x88 then 0x9F gives 0x889F. The variant goes
// above bit 16, so bold gives key 0x1889F. Each variant and character is measured through Qt once,
// then summed from the cache.
int PaneFont::width(std::string_view cp932, const RunStyle& style) {
    const int v = variant(style);
    const QFontMetrics& m = metrics_[static_cast<std::size_t>(v)];
    int w = 0;
    const char* p = cp932.data();
    const char* end = p + cp932.size();
    while (p < end) {
        // At least one byte is consumed even when charLength reports 0, so the loop always
        // advances.
        const std::size_t n = std::max<std::size_t>(1, platform::charLength(p, end));
        std::uint32_t code = static_cast<unsigned char>(p[0]);
        if (n == 2) code = (code << 8) | static_cast<unsigned char>(p[1]);
        const std::uint32_t key = (static_cast<std::uint32_t>(v) << 16) | code;
        auto it = advance_.find(key);
        if (it == advance_.end())
            it =
                advance_.emplace(key, m.horizontalAdvance(platform::fromCp932(std::string_view(p, n)))).first;
        w += it->second;
        p += n;
    }
    return w;
}

// One string per run, in the same order as layout.runs, because paintLayout indexes both vectors
// together.
std::vector<QString> runTexts(const TextLayout& layout) {
    std::vector<QString> out;
    out.reserve(layout.runs.size());
    for (const PlacedRun& r : layout.runs)
        out.push_back(platform::fromCp932(r.text));
    return out;
}

void paintLayout(QPainter& p, const PaneFont& font, const TextLayout& layout,
                 const std::vector<QString>& texts, int top, int bottom, int dx, int dy) {
    const int ascent = font.ascent();
    QFont current;
    bool haveFont = false;
    RunStyle last;
    // Runs are visited in layout order. Runs whose line ends at or above `top` are skipped, and
    // the first run starting at or below `bottom` ends the loop. Font and pen change only when a
    // run's style differs from the last one.
    for (std::size_t i = 0; i < layout.runs.size() && i < texts.size(); ++i) {
        const PlacedRun& r = layout.runs[i];
        if (r.y + layout.lineHeight <= top) continue;
        if (r.y >= bottom) break;
        if (!haveFont || !(r.style == last)) {
            current = font.font(r.style);
            p.setFont(current);
            const Rgb c = r.style.rgb();
            p.setPen(QColor(c.r, c.g, c.b));
            last = r.style;
            haveFont = true;
        }
        // r.y is the line's top, and adding the ascent gives the baseline. A run at y 120 with top
        // 100, dy 5 and ascent 12 is drawn at 37.
        p.drawText(QPoint(r.x + dx, r.y - top + dy + ascent), texts[i]);
    }
}

int printBlock(QPrinter& printer, const TextBlock& block, int points, const shell::PrnSetup& margins) {
    // With a full page the painter's origin is the paper's corner, where the area from
    // printableArea is measured.
    printer.setFullPage(true);
    const display::output::PrinterPage page = display::ui::printerPage(printer);
    const display::output::PrintRect area = display::output::printableArea(page, margins);
    PaneFont font(explanationPixelSize(printer.logicalDpiX(), points), &printer);
    const TextLayout layout = layoutBlock(block, area.width, font);
    // This is checked after layout because the line height is only known then. An area shorter
    // than one line cannot print anything.
    if (area.width <= 0 || area.height < layout.lineHeight) return platform::kErrPaperSize;
    const std::vector<QString> texts = runTexts(layout);
    // Whole lines to a page: a new page starts where the next line would pass the page's bottom.
    const int perPage = std::max(1, (area.height - kTextMargin) / layout.lineHeight);
    QPainter painter;
    if (!painter.begin(&printer)) return platform::kErrPrinting;
    // At least one page is started, even for a block with no lines.
    for (int first = 0; first < std::max(1, layout.lines); first += perPage) {
        if (first > 0 && !printer.newPage()) {
            painter.end();
            return platform::kErrPrinting;
        }
        // Exactly the page's lines: the line before the page starts above `top` and is left out, as
        // text clipped away would still be in the printer's document.
        const int top = kTextMargin + first * layout.lineHeight;
        painter.setClipRect(QRect(area.x, area.y, area.width, area.height));
        paintLayout(painter, font, layout, texts, top, top + perPage * layout.lineHeight, area.x,
                    area.y + kTextMargin);
    }
    return painter.end() ? 1 : platform::kErrPrinting;
}

} // namespace nephow::cases::ui
