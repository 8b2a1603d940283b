// The canvas over any QPaintDevice: widgets, off-screen QImages, printers, vector files.
//
// Limits of the toolkit, in the terms of the Canvas contract:
// - Raster operations other than Copy need Qt's raster engine on 32-bit pixels (a QImage in RGB32, ARGB32
//   or ARGB32_Premultiplied, or a widget's backing store). On other devices (printer, vector files,
//   8-bit images) they draw as Copy; supportsRasterOps() tells which case applies.
// - Width-1 lines and polylines on raster devices are walked pixel by pixel by our own code, so that the
//   end point is left out whichever way the line runs, every pixel is drawn once (XOR-safe) and the dash
//   pattern runs on across a polyline's segments; gaps of dashed pens take the background colour in the
//   Opaque mode. A solid line along a row or a column is filled as one run with the same pixels. Elsewhere
//   (printer, vector files) Qt draws them. Wide lines, curves and polygon edges follow Qt's rasteriser and
//   may differ from the original platform by a pixel.
// - Text is antialiased under Copy and drawn without antialiasing under the other raster operations, so
//   that an XOR text drawn twice leaves nothing behind.
// - pixel() reads only QImage devices.
#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QImage;
class QPaintDevice;
class QPainter;

namespace nephow::platform {

class QPainterCanvas : public Canvas {
public:
    // Paints on `device` with a painter of its own, ended when the canvas goes.
    explicit QPainterCanvas(QPaintDevice& device);
    // Paints with a painter the caller has begun and keeps; its state is saved now and restored when the
    // canvas goes.
    explicit QPainterCanvas(QPainter& painter);
    ~QPainterCanvas() override;

    // False when the painter could not begin on the device (nothing is drawn then).
    bool isActive() const;
    bool supportsRasterOps() const;

    // The installed family standing in for a face name of the system ("ＭＳ Ｐゴシック" -> "IPAPGothic",
    // "ＭＳ ゴシック" -> "IPAGothic", "Arial Narrow" -> "Liberation Sans Narrow", ...); other names as given.
    static QString familyForFace(const std::string& face);
    // The QFont the current Font state is drawn with.
    const QFont& currentFont() const { return font_; }

    Rect bounds() const override;
    void line(Point from, Point to) override;
    void polyline(std::span<const Point> points) override;
    void polygon(std::span<const Point> points) override;
    void rectangle(const Rect& r) override;
    void fillRect(const Rect& r, const Brush& brush) override;
    void ellipse(const Rect& box) override;
    void arc(const Rect& box, Point start, Point end) override;
    void pie(const Rect& box, Point start, Point end) override;
    void chord(const Rect& box, Point start, Point end) override;
    void setPixel(Point p, Colour colour) override;
    std::optional<Colour> pixel(Point p) const override;
    void drawText(Point reference, std::string_view cp932, TextAlign align = {}) override;
    Size textExtent(std::string_view cp932) override;
    TextMetrics textMetrics() override;
    void drawRgb32(Point topLeft, int width, int height, const std::uint32_t* pixels, int stride) override;
    void drawIndexed(Point topLeft, int width, int height, const std::uint8_t* counts, int stride,
                     const std::array<Colour, 256>& palette) override;
    void fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                  Colour colour) override;

protected:
    void stateChanged(StateEvent event) override;

private:
    class LineWalker;
    enum class ArcShape { Open, Pie, Chord };
    bool walksLines() const;
    bool writesPixels() const;
    void plot(const LineWalker& walker);
    void drawArcShape(const Rect& box, Point start, Point end, ArcShape shape);
    void applyAll();
    void applyPen();
    void applyBrush();
    void applyFont();
    void applyBackground();
    void applyRasterOp();
    void applyClip();

    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    QImage* image_ = nullptr; // the device when it is a QImage
    bool borrowed_ = false;
    bool rasterOps_ = false;
    bool walkLines_ = false;    // width-1 lines are walked pixel by pixel on raster devices
    bool storesPixels_ = false; // and their pixels may be stored straight into the image (see applyAll)
    QFont font_;
    // The Font state font_ was built from, and whether it was antialiased.
    std::optional<Font> builtFont_;
    bool builtAntialiased_ = false;
};

} // namespace nephow::platform
