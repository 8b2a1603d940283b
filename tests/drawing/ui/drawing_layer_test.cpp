// The drawing laid over frames from its cached layer gives the same pixels as drawing it straight onto each
// frame, and the layer is drawn afresh exactly when the text, the view, the selection or the size changes.
#include "drawing/ui/DrawingLayer.h"

#include "platform/qt/QPainterCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace nephow::drawing::ui {
namespace {

QImage pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 23 % 256, y * 41 % 256, (x * y * 7 + 99) % 256));
    return img;
}

// A plain view: `scale` pixels per degree from 100E, 60N, shifted by (dx, dy).
DrawingPlacement view(double scale, int dx, int dy) {
    DrawingPlacement p;
    p.toDisplay = [=](double lat, double lon) {
        return platform::Point{static_cast<int>(std::lround((lon - 100) * scale)) + dx,
                               static_cast<int>(std::lround((60 - lat) * scale)) + dy};
    };
    p.latitudeAt = [=](platform::Point q) { return 60 - (q.y - dy) / scale; };
    return p;
}

// The fixture with every keyword, without its line naming a mark file (that one is never layered).
std::string everyKeyword() {
    std::ifstream in(std::string(NEPHOW_SOURCE_DIR) + "/tests/drawing/fixtures/every-keyword.txt",
                     std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string out, line;
    std::istringstream lines(all.str());
    while (std::getline(lines, line))
        if (line.find(".BMP 25") == std::string::npos) out += line + "\n";
    return out;
}

QImage direct(const QImage& base, const std::string& text, const DrawingPlacement& at, int selected) {
    QImage img = base.copy();
    platform::QPainterCanvas canvas(img);
    drawDrawingText(canvas, text, at, DrawingStyle{}, selected);
    return img;
}

TEST(DrawingLayer, SamePixelsAsDrawingStraightOntoTheFrame) {
    const std::string text = everyKeyword();
    ASSERT_GT(text.size(), 1000u);
    ASSERT_FALSE(namesFileMark(text));
    const QImage base = pattern(1000, 1000);
    const DrawingPlacement whole = view(16, 0, 0);
    const DrawingPlacement zoomed = view(24, -300, -200);
    DrawingLayer layer;

    QImage a = base.copy();
    EXPECT_GT(layer.paint(a, text, "whole", -1, whole, DrawingStyle{}), 30);
    const QImage want = direct(base, text, whole, -1);
    EXPECT_NE(want, base);
    EXPECT_EQ(a, want);
    EXPECT_EQ(layer.redraws(), 1);

    // The next frames of the same view reuse the layer.
    const QImage other = pattern(1000, 1000).mirrored(true, false);
    QImage b = other.copy();
    layer.paint(b, text, "whole", -1, whole, DrawingStyle{});
    EXPECT_EQ(layer.redraws(), 1);
    EXPECT_EQ(b, direct(other, text, whole, -1));

    // Another view, a selection, another text, another size: drawn afresh, and right.
    QImage c = base.copy();
    layer.paint(c, text, "zoomed", -1, zoomed, DrawingStyle{});
    EXPECT_EQ(layer.redraws(), 2);
    EXPECT_EQ(c, direct(base, text, zoomed, -1));
    QImage d = base.copy();
    layer.paint(d, text, "zoomed", 0, zoomed, DrawingStyle{});
    EXPECT_EQ(layer.redraws(), 3);
    EXPECT_EQ(d, direct(base, text, zoomed, 0));
    EXPECT_NE(d, c);
    const std::string shorter = text.substr(0, text.find('\n') + 1);
    QImage e = base.copy();
    EXPECT_EQ(layer.paint(e, shorter, "zoomed", 0, zoomed, DrawingStyle{}), 1);
    EXPECT_EQ(layer.redraws(), 4);
    EXPECT_EQ(e, direct(base, shorter, zoomed, 0));
    QImage small = pattern(300, 200);
    layer.paint(small, shorter, "zoomed", 0, zoomed, DrawingStyle{});
    EXPECT_EQ(layer.redraws(), 5);
    EXPECT_EQ(small, direct(pattern(300, 200), shorter, zoomed, 0));
    EXPECT_EQ(layer.shapes().size(), 1u);
}

TEST(DrawingLayer, FileMarksAreDrawnStraightOntoEachFrame) {
    const std::string text = "//LINE -M1 30 120 35 130\r\n//MARK EXTMARK1.BMP 30 120\r\n";
    EXPECT_TRUE(namesFileMark(text));
    EXPECT_FALSE(namesFileMark("//MARK -CRED ty 30 120\r\n"));
    const QImage base = pattern(600, 600);
    DrawingLayer layer;
    QImage a = base.copy();
    EXPECT_EQ(layer.paint(a, text, "whole", -1, view(16, 0, 0), DrawingStyle{}), 1);
    EXPECT_EQ(layer.redraws(), 0);
    EXPECT_EQ(a, direct(base, text, view(16, 0, 0), -1));
}

} // namespace
} // namespace nephow::drawing::ui
