#include "platform/qt/QPainterCanvas.h"

#include "platform/Encoding.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nephow::platform {

namespace {

QColor toQColor(Colour c) {
    return QColor(c.r, c.g, c.b);
}

QString toQString(std::string_view cp932) {
    return QString::fromUtf8(cp932ToUtf8(cp932));
}

// Rect with exclusive right/bottom as the QRect whose outline Qt draws on the outermost pixels.
QRect outlineRect(const Rect& r) {
    return QRect(r.left, r.top, r.width() - 1, r.height() - 1);
}

QPolygon toQPolygon(std::span<const Point> points) {
    QPolygon poly(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        poly.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    return poly;
}

Qt::BrushStyle toQtBrushStyle(BrushStyle s) {
    switch (s) {
    case BrushStyle::Null:
        return Qt::NoBrush;
    case BrushStyle::Solid:
        return Qt::SolidPattern;
    case BrushStyle::Horizontal:
        return Qt::HorPattern;
    case BrushStyle::Vertical:
        return Qt::VerPattern;
    case BrushStyle::ForwardDiagonal:
        return Qt::FDiagPattern;
    case BrushStyle::BackwardDiagonal:
        return Qt::BDiagPattern;
    case BrushStyle::Cross:
        return Qt::CrossPattern;
    case BrushStyle::DiagonalCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QBrush toQBrush(const Brush& b) {
    return QBrush(toQColor(b.colour), toQtBrushStyle(b.style));
}

QPainter::CompositionMode toComposition(RasterOp op) {
    switch (op) {
    case RasterOp::Copy:
        return QPainter::CompositionMode_SourceOver;
    case RasterOp::Xor:
        return QPainter::RasterOp_SourceXorDestination;
    case RasterOp::NotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case RasterOp::And:
        return QPainter::RasterOp_SourceAndDestination;
    case RasterOp::Or:
        return QPainter::RasterOp_SourceOrDestination;
    case RasterOp::Not:
        return QPainter::RasterOp_NotDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

bool imageTakesRasterOps(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The angle, in degrees counter-clockwise on the screen, at which the ray from the centre of the ellipse
// through p meets it, expressed as the ellipse parameter Qt's arc functions take.
double arcAngle(const QRectF& box, Point p) {
    const double dx = p.x - box.center().x();
    const double dy = p.y - box.center().y();
    const double a = std::max(box.width() / 2, 0.5);
    const double b = std::max(box.height() / 2, 0.5);
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(-dy * a, dx * b) * 180.0 / 3.14159265358979323846;
}

// The dash pattern of a pen style in pen widths; empty for solid.
std::vector<int> dashPattern(PenStyle style) {
    switch (style) {
    case PenStyle::Dash:
        return {18, 6};
    case PenStyle::Dot:
        return {3, 3};
    case PenStyle::DashDot:
        return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    case PenStyle::Solid:
    case PenStyle::Null:
        break;
    }
    return {};
}

// Segments longer than this go to Qt's own line drawing instead of being walked pixel by pixel.
constexpr long long kMaxWalkedLength = 1 << 20;

} // namespace

// Walks width-1 lines pixel by pixel: each segment steps along its major axis from its start and leaves
// out its end point, the minor coordinate rounded to the nearest pixel (ties away from the start). The
// dash pattern runs on across the segments of a polyline, as on the original platform.
class QPainterCanvas::LineWalker {
public:
    explicit LineWalker(PenStyle style) : pattern_(dashPattern(style)) {}

    // False when the segment is too long to walk.
    bool add(Point a, Point b) {
        const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
        const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        if (adx > kMaxWalkedLength || ady > kMaxWalkedLength) return false;
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const long long major = std::max(adx, ady), minor = std::min(adx, ady);
        for (long long i = 0; i < major; ++i) {
            const long long m = (2 * minor * i + major) / (2 * major);
            const long long x = adx >= ady ? a.x + sx * i : a.x + sx * m;
            const long long y = adx >= ady ? a.y + sy * m : a.y + sy * i;
            put(QPoint(static_cast<int>(x), static_cast<int>(y)));
        }
        return true;
    }
    const std::vector<QPoint>& ink() const { return ink_; }
    const std::vector<QPoint>& gaps() const { return gaps_; }

private:
    void put(QPoint p) {
        if (pattern_.empty()) {
            ink_.push_back(p);
            return;
        }
        ((index_ % 2) == 0 ? ink_ : gaps_).push_back(p);
        if (++step_ >= pattern_[index_]) {
            step_ = 0;
            index_ = (index_ + 1) % pattern_.size();
        }
    }
    std::vector<int> pattern_;
    std::size_t index_ = 0;
    int step_ = 0;
    std::vector<QPoint> ink_;
    std::vector<QPoint> gaps_;
};

QPainterCanvas::QPainterCanvas(QPaintDevice& device) : owned_(std::make_unique<QPainter>(&device)) {
    painter_ = owned_.get();
    image_ = dynamic_cast<QImage*>(&device);
    applyAll();
}

QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(&painter), borrowed_(true) {
    painter_->save();
    image_ = dynamic_cast<QImage*>(painter_->device());
    applyAll();
}

QPainterCanvas::~QPainterCanvas() {
    if (borrowed_) painter_->restore();
}

bool QPainterCanvas::isActive() const {
    return painter_->isActive();
}

bool QPainterCanvas::supportsRasterOps() const {
    return rasterOps_;
}

QString QPainterCanvas::familyForFace(const std::string& face) {
    struct Entry {
        const char* face;
        const char* family;
    };
    static constexpr Entry kFaces[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& e : kFaces)
        if (face == e.face) return QString::fromUtf8(e.family);
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

Rect QPainterCanvas::bounds() const {
    const QPaintDevice* d = painter_->device();
    if (!d) return {};
    return {0, 0, d->width(), d->height()};
}

void QPainterCanvas::stateChanged(StateEvent event) {
    if (!painter_->isActive()) return;
    switch (event) {
    case StateEvent::Pen:
        applyPen();
        break;
    case StateEvent::Brush:
        applyBrush();
        break;
    case StateEvent::Font:
        applyFont();
        break;
    case StateEvent::BackgroundColour:
    case StateEvent::BackgroundMode:
        applyBackground();
        break;
    case StateEvent::RasterOp:
        applyRasterOp();
        applyFont(); // text antialiasing follows the raster operation
        break;
    case StateEvent::FillMode:
        break; // taken when a polygon is drawn
    case StateEvent::Clip:
        applyClip();
        break;
    case StateEvent::Restored:
        applyAll();
        break;
    case StateEvent::TextColour:
    case StateEvent::Position:
    case StateEvent::Saved:
        break;
    }
}

void QPainterCanvas::applyAll() {
    if (!painter_->isActive()) return;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setBrushOrigin(0, 0);
    walkLines_ = painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster &&
                 painter_->worldTransform().isIdentity();
    // Where a plotted point can only become the pen's colour (an opaque colour drawn over whatever lies
    // there, one image pixel per point, no opacity; under Copy and at most the canvas's own rectangular
    // clip, checked at each plot), the walked pixels are stored straight into the image: the same pixels
    // Qt would set point by point, without its per-point span machinery. An image being painted is never
    // shared (a copy taken meanwhile is a deep one), so its bits are the painter's buffer.
    storesPixels_ = walkLines_ && image_ && imageTakesRasterOps(*image_) &&
                    image_->devicePixelRatio() == 1.0 &&
                    painter_->deviceTransform().type() == QTransform::TxNone && painter_->opacity() >= 1.0;
    rasterOps_ = painter_->paintEngine() &&
                 painter_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes) &&
                 (!image_ || imageTakesRasterOps(*image_));
    applyPen();
    applyBrush();
    applyFont();
    applyBackground();
    applyRasterOp();
    applyClip();
}

void QPainterCanvas::applyPen() {
    const Pen& pen = state().pen;
    if (pen.style == PenStyle::Null) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    const int width = std::max(pen.width, 1);
    QPen qpen(toQColor(pen.colour));
    qpen.setWidth(width);
    if (width == 1) {
        // A cosmetic pen with flat caps leaves out the end point of each line.
        qpen.setCosmetic(true);
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
    } else {
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    QList<qreal> dashes;
    switch (pen.style) {
    case PenStyle::Dash:
        dashes = {18, 6};
        break;
    case PenStyle::Dot:
        dashes = {3, 3};
        break;
    case PenStyle::DashDot:
        dashes = {9, 6, 3, 6};
        break;
    case PenStyle::DashDotDot:
        dashes = {9, 3, 3, 3, 3, 3};
        break;
    case PenStyle::Solid:
    case PenStyle::Null:
        break;
    }
    if (!dashes.isEmpty()) qpen.setDashPattern(dashes); // in pen widths
    painter_->setPen(qpen);
}

void QPainterCanvas::applyBrush() {
    painter_->setBrush(toQBrush(state().brush));
}

void QPainterCanvas::applyFont() {
    const Font& f = state().font;
    const bool antialiased = state().rasterOp == RasterOp::Copy;
    // A restore re-applies the whole state: the font of the same face, size and style is already built
    // (its cell height asks the font database, which costs more than drawing a small symbol).
    if (builtFont_ && *builtFont_ == f && builtAntialiased_ == antialiased) {
        painter_->setFont(font_);
        return;
    }
    builtFont_ = f;
    builtAntialiased_ = antialiased;
    QFont font;
    font.setFamilies({familyForFace(f.face), QStringLiteral("IPAPGothic")});
    font.setWeight(static_cast<QFont::Weight>(f.weight > 0 ? std::clamp(f.weight, 100, 900) : 400));
    font.setItalic(f.italic);
    font.setKerning(false);
    font.setStyleStrategy(antialiased ? QFont::PreferDefault : QFont::NoAntialias);
    const int h = std::max(std::abs(f.height), 1);
    font.setPixelSize(h);
    if (f.height > 0) {
        // A positive height is the cell height: scale the em so that ascent + descent come out at h.
        const int cell = QFontMetrics(font, painter_->device()).height();
        if (cell > 0 && cell != h)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(h) * h / cell))));
    }
    font_ = font;
    painter_->setFont(font_);
}

void QPainterCanvas::applyBackground() {
    painter_->setBackground(QBrush(toQColor(state().backgroundColour)));
    painter_->setBackgroundMode(state().backgroundMode == BackgroundMode::Opaque ? Qt::OpaqueMode
                                                                                 : Qt::TransparentMode);
}

void QPainterCanvas::applyRasterOp() {
    const RasterOp op = rasterOps_ ? state().rasterOp : RasterOp::Copy;
    painter_->setCompositionMode(toComposition(op));
}

void QPainterCanvas::applyClip() {
    if (const auto& clip = state().clip) {
        painter_->setClipRect(
            QRect(clip->left, clip->top, std::max(clip->width(), 0), std::max(clip->height(), 0)));
    } else {
        painter_->setClipping(false);
    }
}

bool QPainterCanvas::walksLines() const {
    return walkLines_ && state().pen.style != PenStyle::Null && state().pen.width <= 1;
}

bool QPainterCanvas::writesPixels() const {
    return storesPixels_ && painter_->compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter_->hasClipping() == state().clip.has_value();
}

void QPainterCanvas::plot(const LineWalker& walker) {
    if (writesPixels()) {
        QRect area(0, 0, image_->width(), image_->height());
        if (const auto& clip = state().clip)
            area &= QRect(clip->left, clip->top, std::max(clip->width(), 0), std::max(clip->height(), 0));
        if (area.isEmpty()) return;
        uchar* bits = image_->bits();
        const qsizetype stride = image_->bytesPerLine();
        const auto store = [&](const std::vector<QPoint>& points, Colour c) {
            const std::uint32_t value =
                0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
            for (const QPoint& p : points)
                if (area.contains(p)) reinterpret_cast<std::uint32_t*>(bits + p.y() * stride)[p.x()] = value;
        };
        store(walker.ink(), state().pen.colour);
        if (state().backgroundMode == BackgroundMode::Opaque) store(walker.gaps(), state().backgroundColour);
        return;
    }
    QPen pen(toQColor(state().pen.colour), 1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::SquareCap);
    painter_->setPen(pen);
    painter_->drawPoints(walker.ink().data(), static_cast<int>(walker.ink().size()));
    if (state().backgroundMode == BackgroundMode::Opaque && !walker.gaps().empty()) {
        pen.setColor(toQColor(state().backgroundColour));
        painter_->setPen(pen);
        painter_->drawPoints(walker.gaps().data(), static_cast<int>(walker.gaps().size()));
    }
    applyPen();
}

void QPainterCanvas::line(Point from, Point to) {
    if (!painter_->isActive() || from == to) return;
    if (walksLines() && state().pen.style == PenStyle::Solid && (from.x == to.x || from.y == to.y)) {
        // A solid row or column is the walk's pixels as one rectangle: from the start up to the pixel
        // before the end, whichever way it runs. Clip and raster operation apply as to the points.
        const long long length = std::llabs(static_cast<long long>(to.x) - from.x) +
                                 std::llabs(static_cast<long long>(to.y) - from.y);
        if (length <= kMaxWalkedLength) {
            const int n = static_cast<int>(length);
            const QRect run = from.y == to.y ? QRect(from.x < to.x ? from.x : to.x + 1, from.y, n, 1)
                                             : QRect(from.x, from.y < to.y ? from.y : to.y + 1, 1, n);
            painter_->fillRect(run, toQColor(state().pen.colour));
            return;
        }
    }
    if (walksLines()) {
        LineWalker walker(state().pen.style);
        if (walker.add(from, to)) return plot(walker);
    }
    painter_->drawLine(from.x, from.y, to.x, to.y);
}

void QPainterCanvas::polyline(std::span<const Point> points) {
    if (!painter_->isActive() || points.size() < 2) return;
    if (walksLines()) {
        LineWalker walker(state().pen.style);
        bool walked = true;
        for (std::size_t i = 1; i < points.size() && walked; ++i)
            walked = walker.add(points[i - 1], points[i]);
        if (walked) return plot(walker);
    }
    painter_->drawPolyline(toQPolygon(points));
}

void QPainterCanvas::polygon(std::span<const Point> points) {
    if (!painter_->isActive() || points.size() < 2) return;
    painter_->drawPolygon(toQPolygon(points),
                          state().fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void QPainterCanvas::rectangle(const Rect& r) {
    if (!painter_->isActive() || r.isEmpty()) return;
    painter_->drawRect(outlineRect(r));
}

void QPainterCanvas::fillRect(const Rect& r, const Brush& brush) {
    if (!painter_->isActive() || r.isEmpty() || brush.style == BrushStyle::Null) return;
    painter_->fillRect(QRect(r.left, r.top, r.width(), r.height()), toQBrush(brush));
}

void QPainterCanvas::ellipse(const Rect& box) {
    if (!painter_->isActive() || box.isEmpty()) return;
    painter_->drawEllipse(outlineRect(box));
}

void QPainterCanvas::drawArcShape(const Rect& box, Point start, Point end, ArcShape shape) {
    if (!painter_->isActive() || box.isEmpty()) return;
    const QRectF rect(outlineRect(box));
    const double a0 = arcAngle(rect, start);
    double span = arcAngle(rect, end) - a0;
    if (span <= 0) span += 360; // counter-clockwise; equal angles make the whole ellipse
    QPainterPath path;
    if (shape == ArcShape::Pie) {
        path.moveTo(rect.center());
        path.arcTo(rect, a0, span);
        path.closeSubpath();
    } else {
        path.arcMoveTo(rect, a0);
        path.arcTo(rect, a0, span);
        if (shape == ArcShape::Chord) path.closeSubpath();
    }
    if (shape == ArcShape::Open) {
        painter_->save();
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPath(path);
        painter_->restore();
    } else {
        painter_->drawPath(path);
    }
}

void QPainterCanvas::arc(const Rect& box, Point start, Point end) {
    drawArcShape(box, start, end, ArcShape::Open);
}

void QPainterCanvas::pie(const Rect& box, Point start, Point end) {
    drawArcShape(box, start, end, ArcShape::Pie);
}

void QPainterCanvas::chord(const Rect& box, Point start, Point end) {
    drawArcShape(box, start, end, ArcShape::Chord);
}

void QPainterCanvas::setPixel(Point p, Colour colour) {
    if (!painter_->isActive()) return;
    painter_->fillRect(QRect(p.x, p.y, 1, 1), toQColor(colour));
}

std::optional<Colour> QPainterCanvas::pixel(Point p) const {
    if (!image_ || !image_->valid(p.x, p.y)) return std::nullopt;
    const QRgb c = image_->pixel(p.x, p.y);
    return Colour{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                  static_cast<std::uint8_t>(qBlue(c))};
}

void QPainterCanvas::drawText(Point reference, std::string_view cp932, TextAlign align) {
    if (!painter_->isActive() || cp932.empty()) return;
    const QString text = toQString(cp932);
    const QFontMetrics fm(font_, painter_->device());
    const bool opaque = state().backgroundMode == BackgroundMode::Opaque;
    // The advance costs a second shaping of the text: only a box or an alignment other than left needs it.
    const int w = opaque || align.horizontal != HAlign::Left ? fm.horizontalAdvance(text) : 0;
    const int h = fm.height();
    const int dx = align.horizontal == HAlign::Left ? 0 : align.horizontal == HAlign::Centre ? -w / 2 : -w;
    const int dy = align.vertical == VAlign::Top ? 0 : align.vertical == VAlign::Baseline ? -fm.ascent() : -h;

    painter_->save();
    painter_->translate(reference.x, reference.y);
    if (state().font.escapement != 0) painter_->rotate(-state().font.escapement / 10.0);
    // Our own background box rather than Qt's opaque text mode, so that it covers the extent exactly.
    painter_->setBackgroundMode(Qt::TransparentMode);
    if (opaque) painter_->fillRect(QRect(dx, dy, w, h), toQColor(state().backgroundColour));
    painter_->setPen(toQColor(state().textColour));
    painter_->drawText(QPoint(dx, dy + fm.ascent()), text);
    painter_->restore();
}

Size QPainterCanvas::textExtent(std::string_view cp932) {
    const QFontMetrics fm(font_, painter_->device());
    return {fm.horizontalAdvance(toQString(cp932)), fm.height()};
}

TextMetrics QPainterCanvas::textMetrics() {
    const QFontMetrics fm(font_, painter_->device());
    return {fm.height(), fm.ascent(), fm.descent(), fm.averageCharWidth()};
}

void QPainterCanvas::drawRgb32(Point topLeft, int width, int height, const std::uint32_t* pixels,
                               int stride) {
    if (!painter_->isActive() || width <= 0 || height <= 0) return;
    // Copied so that the top byte is opaque whatever the caller left there.
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* src = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
    painter_->drawImage(QPoint(topLeft.x, topLeft.y), img);
}

void QPainterCanvas::drawIndexed(Point topLeft, int width, int height, const std::uint8_t* counts, int stride,
                                 const std::array<Colour, 256>& palette) {
    if (!painter_->isActive() || width <= 0 || height <= 0) return;
    QRgb table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(palette[i].r, palette[i].g, palette[i].b);
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = counts + static_cast<std::ptrdiff_t>(y) * stride;
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            dst[x] = table[src[x]];
    }
    painter_->drawImage(QPoint(topLeft.x, topLeft.y), img);
}

void QPainterCanvas::fillMask(Point topLeft, int width, int height, const std::uint8_t* mask, int stride,
                              Colour colour) {
    if (!painter_->isActive() || width <= 0 || height <= 0) return;
    if (painter_->compositionMode() == QPainter::CompositionMode_SourceOver) {
        // One image with the colour where the mask is set and transparency elsewhere.
        QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = qRgb(colour.r, colour.g, colour.b);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* src = mask + static_cast<std::ptrdiff_t>(y) * stride;
            auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] ? ink : 0u;
        }
        painter_->drawImage(QPoint(topLeft.x, topLeft.y), img);
        return;
    }
    // Under a raster operation transparent pixels would still combine: fill the runs of set pixels.
    const QColor ink = toQColor(colour);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = mask + static_cast<std::ptrdiff_t>(y) * stride;
        int x = 0;
        while (x < width) {
            while (x < width && !src[x])
                ++x;
            const int start = x;
            while (x < width && src[x])
                ++x;
            if (x > start) painter_->fillRect(QRect(topLeft.x + start, topLeft.y + y, x - start, 1), ink);
        }
    }
}

} // namespace nephow::platform
