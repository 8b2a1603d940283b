// The overlay's ink: the pixels a frame paints, taken from a transparent layer that is kept between
// frames. Checked against a plain scan of the same frame painted on a picture of its own.
#include "gpvdisplay/ui/GpvLayer.h"

#include "platform/qt/QPainterCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace nephow::gpvdisplay::ui {
namespace {

// Isolines across the picture with a label, barbs and an arrow, a few dots and a hatch band: every kind
// of mark an overlay draws, shifted by `dx` so that two frames differ.
OverlayFrame sampleFrame(int dx) {
    OverlayFrame f;
    f.slot = 2;
    f.run = 0;
    CellDrawing heights;
    heights.colour = {255, 255, 0};
    for (int k = 0; k < 3; ++k) {
        analysis::ContourLine line;
        line.colour = 0xFFFF00;
        line.width = k == 1 ? 2 : 1;
        for (int x = -5; x < 215; x += 9)
            line.points.push_back({static_cast<double>(x + dx), 20.0 + 35 * k + (x % 27) / 3.0});
        heights.isolines.lines.push_back(line);
    }
    heights.isolines.labels.push_back({5700, {60.0 + dx, 40}, "5700", 0xFFFF00});
    HatchDrawing hatch;
    hatch.rows = 3;
    hatch.columns = 3;
    hatch.values = {1, 2, 3, 2, 3, 4, 3, 4, 5};
    hatch.rect = {120 + dx, 60, 190 + dx, 110};
    hatch.choice = 1;
    hatch.lower = 2;
    hatch.upper = 4;
    heights.hatch = hatch;
    f.cells.push_back(heights);

    CellDrawing winds;
    winds.colour = {0, 255, 255};
    winds.penWidth = 1;
    for (int i = 0; i < 6; ++i)
        winds.barbs.push_back({{25 + 30 * i + dx, 90}, 10, 40.0 * i + 10, 15.0 + 20 * i});
    winds.arrows.push_back({{150 + dx, 20}, {190 + dx, 5}});
    winds.dots = {{3, 3}, {199 + dx, 113}, {100, 60}};
    f.cells.push_back(winds);
    return f;
}

// The frame painted on a transparent picture of its own and read pixel by pixel.
OverlayInk scanned(const OverlayFrame& frame, int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const auto pixel = [&picture](int x, int y, platform::Colour c) {
        if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height())
            picture.setPixel(x, y, qRgb(c.r, c.g, c.b));
    };
    {
        platform::QPainterCanvas canvas(picture);
        paintOverlay(canvas, pixel, frame);
    }
    OverlayInk ink;
    ink.width = width;
    ink.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
            if (qAlpha(p) == 0) continue;
            ink.at.push_back(static_cast<std::uint32_t>(y * width + x));
            ink.argb.push_back(p);
        }
    return ink;
}

bool transparent(const QImage& layer) {
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (reinterpret_cast<const QRgb*>(layer.constScanLine(y))[x] != 0) return false;
    return true;
}

TEST(GpvLayerInk, KeptLayerGivesEachFrameItsOwnPixels) {
    // An odd width, so that rows end between the blocks the scan passes over.
    constexpr int w = 211, h = 117;
    const OverlayFrame a = sampleFrame(0), b = sampleFrame(7);
    const OverlayInk wantA = scanned(a, w, h), wantB = scanned(b, w, h);
    ASSERT_GT(wantA.at.size(), 500u);
    ASSERT_NE(wantA.at, wantB.at);

    QImage layer;
    for (const auto& [frame, want] : {std::pair{&a, &wantA}, std::pair{&b, &wantB}, std::pair{&a, &wantA}}) {
        const OverlayInk got = inkOf({frame}, w, h, layer);
        EXPECT_EQ(got.at, want->at);
        EXPECT_EQ(got.argb, want->argb);
        EXPECT_EQ(layer.size(), QSize(w, h));
        EXPECT_TRUE(transparent(layer)) << "the layer is left clear for the next frame";
    }
    // Another size makes a layer of that size; the one-off form gives the same ink.
    const OverlayInk small = inkOf({&b}, 150, 80, layer);
    EXPECT_EQ(layer.size(), QSize(150, 80));
    EXPECT_EQ(small.at, scanned(b, 150, 80).at);
    EXPECT_EQ(inkOf({&a}, w, h).argb, wantA.argb);
}

} // namespace
} // namespace nephow::gpvdisplay::ui
