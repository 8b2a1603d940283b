// Marks on a real picture: a colour mark's white leaves the picture, its black takes the object's colour and
// its other colours are ANDed into the picture; a two-colour mark paints only its ink; the XOR preview drawn
// twice leaves the picture as it was.
#include "drawing/DrawingMarks.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

namespace nephow::drawing {
namespace {

// Builds a test picture whose pixels change with x, y and x*y so that neighbouring pixels differ;
// for example (1, 2) gets qRgb(23, 82, 113).
QImage pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 23 % 256, y * 41 % 256, (x * y * 7 + 99) % 256));
    return img;
}

TEST(DrawingMarksPaint, ColourMarksCombineByAndThenOrOnTheRealSurface) {
    BmpImage m;
    m.width = 4;
    m.height = 3;
    m.bitsPerPixel = 24;
    // The expected-pixel loop below treats W as the mark's "leave the picture" colour and K as its
    // "paint the object's colour" colour.
    const platform::Colour W{255, 255, 255}, K{0, 0, 0};
    // Twelve pixels, row by row, for a 4 x 3 mark; the three that are neither W nor K exercise the
    // AND rule.
    m.pixels = {W, K, {0x80, 0xF0, 0x3C}, W, K, W, W, {0x0F, 0xAA, 0xFF}, {0x55, 0x55, 0x55}, W, K, K};
    const platform::Colour ink{0xC8, 0x11, 0x7E};
    for (const int k : {1, -3}) {
        SCOPED_TRACE(k);
        const QImage before = pattern(24, 20);
        // Painting on `after` leaves `before` untouched, because a QImage copy detaches when it is
        // first written.
        QImage after = before;
        {
            // The canvas lives only in this block, so it is gone before any pixel is compared.
            platform::QPainterCanvas canvas(after);
            ASSERT_TRUE(canvas.isActive());
            // drawMark answers 1 when it has drawn the mark.
            ASSERT_EQ(drawMark(canvas, m, k, {12, 10}, ink), 1);
        }
        const MarkBox box = markBox(m.width, m.height, k, {12, 10});
        // Pixels per mark pixel; for example, a 12-pixel-wide box over the 4-pixel-wide mark gives
        // 3.
        const int scale = static_cast<int>(box.width / m.width);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                const QRgb under = before.pixel(x, y);
                QRgb want = under;
                if (x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + box.height) {
                    // Integer division maps a picture pixel back to its mark pixel. With k < 0 the
                    // column is mirrored, so sx 0 reads mark column 3.
                    int sx = static_cast<int>((x - box.left) / scale);
                    if (k < 0) sx = m.width - 1 - sx;
                    const platform::Colour src = m.at(sx, static_cast<int>((y - box.top) / scale));
                    if (src == K)
                        want = qRgb(ink.r, ink.g, ink.b);
                    else if (src != W)
                        want = qRgb(qRed(under) & src.r, qGreen(under) & src.g, qBlue(under) & src.b);
                }
                // Only the RGB bytes are compared; the alpha byte is masked off.
                EXPECT_EQ(after.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
            }
    }
}

TEST(DrawingMarksPaint, BuiltinMarksPaintTheirInkAndTheXorPreviewUndoesItself) {
    const BmpImage& cb = builtinMark(builtinMarkIndex("CB"));
    const QImage before = pattern(40, 40);
    QImage after = before;
    {
        platform::QPainterCanvas canvas(after);
        ASSERT_EQ(drawMark(canvas, cb, 3, {20, 20}, {0, 0, 255}), 1);
    }
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool ink = x >= 4 && x < 36 && y >= 4 && y < 36 &&
                             cb.at((x - 4) / 2, (y - 4) / 2) == platform::Colour{0, 0, 0};
            inked += ink;
            EXPECT_EQ(after.pixel(x, y), ink ? qRgb(0, 0, 255) : before.pixel(x, y)) << x << "," << y;
        }
    EXPECT_GT(inked, 0);

    QImage preview = before;
    {
        platform::QPainterCanvas canvas(preview);
        drawMark(canvas, cb, -2, {17, 23}, {0, 200, 0}, MarkBlend::Xor);
    }
    EXPECT_NE(preview, before);
    {
        platform::QPainterCanvas canvas(preview);
        drawMark(canvas, cb, -2, {17, 23}, {0, 200, 0}, MarkBlend::Xor);
    }
    EXPECT_EQ(preview, before);
}

} // namespace
} // namespace nephow::drawing
