// The explanation pane's text: a 200-line block of mixed Japanese and Latin text with colour, decoration
// and link spans, at 9, 14 and 40 points in a 900-pixel pane. BM_ExplanationLayoutPaint lays the block out
// (wrap units measured in the real font) and paints all of it, as a block change does; BM_ExplanationRepaint
// paints the laid-out block again, as a frame change that keeps the block does. "x_drawtext" is each time as
// a multiple of painting the same stripped lines with QPainter::drawText line by line in the same font,
// onto the same picture, measured in the same iterations; "ours_ms" and "drawtext_ms" are the times.
#include "cases/CaseFile.h"
#include "cases/CaseLayout.h"
#include "cases/Explanation.h"
#include "cases/ui/ExplanationRenderer.h"
#include "platform/Encoding.h"
#include "platform/qt/Text.h"

#include "BenchApplication.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kPaneWidth = 900;

cases::CaseFile block200() {
    std::string text = "[TEXT]\r\n<<2026.12.12.06.00Z>>\r\n";
    for (int i = 0; i < 200; ++i) {
        std::string line;
        switch (i % 4) {
        case 0:
            line = "台風第" + std::to_string(i) + "号は{-CRED 発達}しながら北上し、(30N, 135E) に達した。";
            break;
        case 1:
            line = "The cloud band {-DB extends} from the trough; see {-G\"REPORT.PDF\" the analysis} here.";
            break;
        case 2:
            line = "{-H 前線}の南側では\t雲頂温度が -60 ℃ 以下の対流雲が{-CBLUE- 組織化}している。";
            break;
        default:
            line = "水蒸気画像の暗域 {-F\"2\" Fig.2} は乾燥貫入を示し、上層トラフの接近に対応する。";
            break;
        }
        text += line + "\r\n";
        if (i % 50 == 0) text += "//LINE 30 120 31 121\r\n";
    }
    text += "<<TEXT_END>>\r\n";
    return cases::parseCaseFile(platform::utf8ToCp932(text));
}

struct Reference {
    QStringList lines;
    explicit Reference(const cases::TextBlock& b) {
        const QString all = platform::fromCp932(cases::shownStrippedText(b));
        lines = all.split(QStringLiteral("\r\n"));
    }
    void paint(QImage& image, const QFont& font, int lineHeight) const {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        const int ascent = QFontMetrics(font).ascent();
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QPoint(1, 1 + i * lineHeight + ascent), lines[i]);
    }
};

void report(benchmark::State& state, double ours, double ref, std::int64_t n, const cases::TextLayout& l) {
    state.counters["ours_ms"] = ours * 1e3 / static_cast<double>(n);
    state.counters["drawtext_ms"] = ref * 1e3 / static_cast<double>(n);
    state.counters["x_drawtext"] = ref > 0 ? ours / ref : 0;
    state.counters["lines"] = l.lines;
}

void BM_ExplanationLayoutPaint(benchmark::State& state) {
    bench::ensureApplication();
    const int points = static_cast<int>(state.range(0));
    const cases::CaseFile c = block200();
    const cases::TextBlock& block = c.blocks.front();
    const Reference ref(block);
    const int pixels = cases::explanationPixelSize(96, points);
    cases::TextLayout probe;
    {
        cases::ui::PaneFont f(pixels);
        probe = cases::layoutBlock(block, kPaneWidth, f);
    }
    QImage image(kPaneWidth, probe.height + probe.lineHeight, QImage::Format_RGB32);
    double ours = 0, refTime = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        const auto t0 = Clock::now();
        {
            // A new block at a new size: the font, the layout and the texts made afresh.
            cases::ui::PaneFont font(pixels);
            const cases::TextLayout l = cases::layoutBlock(block, kPaneWidth, font);
            const std::vector<QString> texts = cases::ui::runTexts(l);
            QPainter p(&image);
            cases::ui::paintLayout(p, font, l, texts, 0, l.height);
        }
        const auto t1 = Clock::now();
        image.fill(Qt::white);
        const auto t2 = Clock::now();
        {
            cases::ui::PaneFont font(pixels);
            ref.paint(image, font.base(), probe.lineHeight);
        }
        const auto t3 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        refTime += std::chrono::duration<double>(t3 - t2).count();
        ++n;
    }
    report(state, ours, refTime, n, probe);
}

void BM_ExplanationRepaint(benchmark::State& state) {
    bench::ensureApplication();
    const int points = static_cast<int>(state.range(0));
    const cases::CaseFile c = block200();
    const cases::TextBlock& block = c.blocks.front();
    const Reference ref(block);
    cases::ui::PaneFont font(cases::explanationPixelSize(96, points));
    const cases::TextLayout l = cases::layoutBlock(block, kPaneWidth, font);
    const std::vector<QString> texts = cases::ui::runTexts(l);
    QImage image(kPaneWidth, l.height + l.lineHeight, QImage::Format_RGB32);
    double ours = 0, refTime = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        const auto t0 = Clock::now();
        {
            QPainter p(&image);
            cases::ui::paintLayout(p, font, l, texts, 0, l.height);
        }
        const auto t1 = Clock::now();
        image.fill(Qt::white);
        const auto t2 = Clock::now();
        ref.paint(image, font.base(), l.lineHeight);
        const auto t3 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        refTime += std::chrono::duration<double>(t3 - t2).count();
        ++n;
    }
    report(state, ours, refTime, n, l);
}

} // namespace

BENCHMARK(BM_ExplanationLayoutPaint)->Arg(9)->Arg(14)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplanationRepaint)->Arg(9)->Arg(14)->Arg(40)->Unit(benchmark::kMillisecond);
