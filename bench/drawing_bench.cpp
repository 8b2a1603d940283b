// The user's drawing redrawn over every animation step: a full drawing text (just below the 32 768-byte
// capacity, about 400 objects of every kind: curves, fronts, troughs, fills, ellipses, texts, marks, wind
// symbols, arrows, trajectories) over a demo infrared frame painted at 1920 x 1080, each object placed
// through the view's navigation as the view does it. BM_DrawingOverFrame parses and draws the whole text
// onto every frame; BM_DrawingLayerOverFrame lays the drawing's layer (drawn once for the unchanged text and
// view) over every frame, as the view does during an animation. "x_image" is the time of the drawing as a
// multiple of the view's own paint of the frame (image, overlays) measured in the same iterations;
// "drawing_ms" and "image_ms" are the times per step, "objects" and "bytes" the size of the drawing.
#include "display/ui/ViewPicture.h"
#include "drawing/DrawingExecutor.h"
#include "drawing/ui/DrawingLayer.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/qt/QPainterCanvas.h"
#include "workbench/Workbench.h"

#include "BenchApplication.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;

// A drawing of mixed objects over 10..55N, 105..170E, filled up to just below the text's capacity.
std::string mixedDrawing(int& objects) {
    unsigned seed = 7;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    const auto point = [&](double& lat, double& lon) {
        lat = 10 + next(4500) / 100.0;
        lon = 105 + next(6500) / 100.0;
        return drawing::formatPoint(lat, lon);
    };
    // A short chain of points near each other, as a forecaster draws them.
    const auto chain = [&](int n) {
        double lat = 0, lon = 0;
        std::string s = point(lat, lon);
        for (int i = 1; i < n; ++i) {
            lat += (next(300) - 100) / 100.0;
            lon += (next(300) + 50) / 100.0;
            s += drawing::formatPoint(lat, lon);
        }
        return s;
    };
    static const char* const kColours[] = {"RED", "BLUE", "GREEN-", "YELLOW", "CYAN", "MAGENTA", "WHITE"};
    std::string text;
    objects = 0;
    for (int k = 0;; ++k) {
        const std::string c = std::string(" -C") + kColours[next(7)];
        double lat = 0, lon = 0;
        std::string line;
        switch (k % 12) {
        case 0:
            line = "//LINE -BS" + c + chain(4);
            break;
        case 1:
            line = "//CFRONT -BS" + c + chain(4);
            break;
        case 2:
            line = "//WFRONT -BS" + c + chain(4);
            break;
        case 3:
            line = "//STRING" + c + " \"Front 1200UTC\"" + point(lat, lon);
            break;
        case 4:
            line = "//MARK" + c + " -SL TY" + point(lat, lon);
            break;
        case 5:
            line = "//WIND" + c + " 270 " + std::to_string(next(120)) + point(lat, lon);
            break;
        case 6:
            line = "//FILL -H2" + c + chain(4);
            break;
        case 7:
            line = "//CIRCLE -H4" + c + chain(2);
            break;
        case 8:
            line = "//ARROW -BS" + c + chain(3);
            break;
        case 9:
            line = "//TROUGH" + c + chain(4);
            break;
        case 10:
            line = "//DTLINE" + c + chain(3);
            break;
        default: {
            line = "//TRAJ -M";
            for (int g = 0; g < 3; ++g)
                line += " " + std::to_string(g) + " " + std::to_string(300 + 100 * g) + point(lat, lon);
        }
        }
        if (text.size() + line.size() + 2 >= drawing::kDrawingTextBytes) break;
        text += line + "\r\n";
        ++objects;
    }
    return text;
}

void drawingOverFrame(benchmark::State& state, bool layered) {
    bench::ensureApplication();
    workbench::Workbench wb;
    const std::string frameFile = std::string(NEPHOW_SOURCE_DATA_DIR) + "/demo/jp12/IR20261212.z0300";
    platform::BatchUserInterface ui([](const std::string&) {});
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    imagedata::RegistrationResult result;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {frameFile}, result);
    if (wb.images.store.count(imagedata::kIR) < 1) {
        state.SkipWithError("no demo frame (./test.sh writes the demo volume)");
        return;
    }
    wb.animation.imagesChanged(ui);
    if (wb.animation.showType(imagedata::kIR, false, ui) != 1) std::abort();
    const int index = 0;
    const imagedata::ImageFile& image = wb.images.store.at(index);

    int objects = 0;
    const std::string text = mixedDrawing(objects);

    display::Raster raster;
    if (!raster.resize(kWidth, kHeight)) std::abort();
    wb.geometry.setSize(kWidth, kHeight);
    const geo::ImageFrame frame = imagedata::frameOf(image.header());
    const geo::DisplayView view = wb.geometry.viewFor(kWidth, kHeight);
    drawing::DrawingPlacement at;
    at.toDisplay = [&](double lat, double lon) {
        const geo::IntXY p = geo::geoToDisplay(frame, view, {lat, lon});
        return platform::Point{p.x, p.y};
    };
    at.latitudeAt = [&](platform::Point p) { return geo::displayToGeo(frame, view, p.x, p.y).y / 10000.0; };
    const drawing::DrawingStyle style;
    drawing::ui::DrawingLayer layer;

    double imageTime = 0, drawingTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const display::ui::ViewPictureResult r =
            display::ui::paintViewPicture(wb.displayStores(), imagedata::kIR, index, raster);
        if (r.painted != 1) std::abort();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        QImage picture(reinterpret_cast<uchar*>(raster.pixels.data()), kWidth, kHeight, kWidth * 4,
                       QImage::Format_RGB32);
        if (layered) {
            benchmark::DoNotOptimize(layer.paint(picture, text, "IR", -1, at, style));
        } else {
            platform::QPainterCanvas canvas(picture);
            const std::vector<drawing::ObjectShape> shapes =
                drawing::drawDrawingText(canvas, text, at, style);
            benchmark::DoNotOptimize(shapes.data());
        }
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        imageTime += std::chrono::duration<double>(t1 - t0).count();
        drawingTime += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["image_ms"] = imageTime * 1e3 / n;
    state.counters["drawing_ms"] = drawingTime * 1e3 / n;
    state.counters["x_image"] = imageTime > 0 ? drawingTime / imageTime : 0;
    state.counters["objects"] = objects;
    state.counters["bytes"] = static_cast<double>(text.size());
}
void BM_DrawingOverFrame(benchmark::State& state) {
    drawingOverFrame(state, false);
}
void BM_DrawingLayerOverFrame(benchmark::State& state) {
    drawingOverFrame(state, true);
}
BENCHMARK(BM_DrawingOverFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingLayerOverFrame)->Unit(benchmark::kMillisecond);

} // namespace
