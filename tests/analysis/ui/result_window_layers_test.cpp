// The result window paints a document's pixel layer under its strokes, a stroke's width and its dashes.
#include "analysis/ui/ResultWindow.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace nephow::analysis;

TEST(ResultWindow, PaintsLayersUnderWideStrokes) {
    ResultDocument doc;
    doc.columns = 40;
    doc.rows = 20;
    PixelLayer layer;
    layer.left = 20;
    layer.top = 30;
    layer.width = 16;
    layer.height = 8;
    layer.rgba.assign(static_cast<std::size_t>(layer.width) * layer.height * 4, 0);
    // A checkerboard of green pixels: the others stay as the window is.
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            if ((x + y) % 2 == 0) {
                std::uint8_t* p = &layer.rgba[(static_cast<std::size_t>(y) * layer.width + x) * 4];
                p[1] = 200;
                p[3] = 255;
            }
    doc.layers.push_back(layer);
    // A 3-pixel blue line across the layer's last row, and a dashed red one lower down.
    doc.addLine({{{10, 37}, {60, 37}}, {0, 0, 255}, Stroke::Solid, 3}, LineRole::Isoline);
    doc.addLine({{{10, 80}, {200, 80}}, {255, 0, 0}, Stroke::Dashed, 1}, LineRole::Isoline);
    nephow::analysis::ui::ResultWindow w;
    w.setDocument(doc);
    const QImage p = w.picture();
    for (int y = 30; y < 35; ++y)
        for (int x = 20; x < 36; ++x)
            ASSERT_EQ(p.pixel(x, y), (x - 20 + y - 30) % 2 == 0 ? qRgb(0, 200, 0) : qRgb(255, 255, 255))
                << x << "," << y;
    // The wide line covers the layer's last rows and one row beyond.
    for (int y = 36; y <= 38; ++y)
        EXPECT_EQ(p.pixel(25, y), qRgb(0, 0, 255)) << y;
    EXPECT_NE(p.pixel(25, 40), qRgb(0, 0, 255));
    // Dashes: both red and gaps along the line.
    int red = 0, gaps = 0;
    for (int x = 12; x < 198; ++x)
        (p.pixel(x, 80) == qRgb(255, 0, 0) ? red : gaps)++;
    EXPECT_GT(red, 40);
    EXPECT_GT(gaps, 20);
}
