// Wind barbs over a picture: a 50 x 40 wind field (2 000 barbs of 0 to 130 kt from every direction, calm
// ones included) drawn into a 1920 x 1080 picture through the canvas the view paints its overlays with.
// "x_line" is the time per barb as a multiple of drawing a plain 20-pixel line (the staff alone) at each of
// the same positions with the same canvas, measured in the same iterations; "barb_us" and "line_us" are the
// times per symbol and per line.
#include "drawing/PlotSymbols.h"
#include "platform/qt/QPainterCanvas.h"

#include "BenchApplication.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

struct Wind {
    platform::Point at;
    double direction, kt;
    platform::Point lineEnd;
};

std::vector<Wind> windField(int width, int height) {
    constexpr int kColumns = 50, kRows = 40;
    std::vector<Wind> field;
    unsigned seed = 19;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFu;
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            Wind w;
            w.at = {(2 * c + 1) * width / (2 * kColumns), (2 * r + 1) * height / (2 * kRows)};
            w.direction = 1 + next() % 360;
            w.kt = (next() % 1310) / 10.0;
            const double d = w.direction * 3.14159 / 180;
            w.lineEnd = {w.at.x + static_cast<int>(std::lround(20 * std::sin(d))),
                         w.at.y - static_cast<int>(std::lround(20 * std::cos(d)))};
            field.push_back(w);
        }
    return field;
}

void BM_WindField(benchmark::State& state) {
    bench::ensureApplication();
    constexpr int kWidth = 1920, kHeight = 1080;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(0xFF808080u);
    const std::vector<Wind> field = windField(kWidth, kHeight);
    platform::QPainterCanvas canvas(picture);
    canvas.setPen({{255, 255, 0}, 1, platform::PenStyle::Solid});
    double barbs = 0, lines = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const Wind& w : field)
            drawing::drawWindSymbol(canvas, w.at, 10, w.direction, w.kt);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        for (const Wind& w : field)
            canvas.line(w.at, w.lineEnd);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        barbs += std::chrono::duration<double>(t1 - t0).count();
        lines += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(field.size());
    state.counters["barb_us"] = barbs * 1e6 / n;
    state.counters["line_us"] = lines * 1e6 / n;
    state.counters["x_line"] = lines > 0 ? barbs / lines : 0;
}
BENCHMARK(BM_WindField)->Unit(benchmark::kMillisecond);

} // namespace
