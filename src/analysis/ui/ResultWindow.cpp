/*
 * Paints a result document into a tool window and renders the same painting into an image.
 * setDocument stores the document; unless the window is resizable, it fixes the window to the
 * larger of the document's character grid and pixel extent. setResizable switches between that
 * fitted size and a user-chosen size with a minimum. paintDocument serves both paintEvent and
 * picture. It draws pixel layers first, then graph lines, labels and text cells, so each later
 * kind overlays the earlier ones. The context menu and the corner button open the same menu.
 */
#include "analysis/ui/ResultWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace nephow::analysis::ui {

namespace {

// Only the three colour channels are carried over, so every painted colour is opaque.
QColor colourOf(Colour c) {
    return QColor(c.r, c.g, c.b);
}

} // namespace

ResultWindow::ResultWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("resultWindow"));
    setWindowTitle(tr("ＯＲＢデータ情報"));
    // Closing this tool window does not count towards quitting the application, even when it is
    // the last window open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The small font of the result lines: the Japanese monospace face at 12 pixels.
    font_ = QFont(QStringLiteral("IPAGothic"));
    font_.setPixelSize(12);
    setFont(font_);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The white background fills whatever paintDocument leaves undrawn, matching the white fill
    // that picture() starts from.
    setAutoFillBackground(true);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("resultMenu"));
    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName(QStringLiteral("resultMenuButton"));
    menuButton_->setText(QStringLiteral("▼"));
    menuButton_->setAutoRaise(true);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setMenu(menu_);
    // Applying an empty document gives the window its smallest fitted size, 20 character widths by
    // 2 lines, and places the menu button.
    setDocument({});
}

CellMetrics ResultWindow::metrics() const {
    const QFontMetrics fm(font_);
    // Both values are clamped to at least 1, so a font reporting a zero advance or height still
    // gives one-pixel cells instead of a zero-sized window.
    return {std::max(1, fm.horizontalAdvance(QLatin1Char('0'))), std::max(1, fm.height())};
}

void ResultWindow::setDocument(ResultDocument doc) {
    doc_ = std::move(doc);
    if (!doc_.title.empty()) setWindowTitle(QString::fromStdString(doc_.title));
    const CellMetrics m = metrics();
    if (!resizable_) {
        // For example, 40 columns of a 7-pixel cell give 280, so a document with widthPixels 300
        // makes the window 300 wide; an empty one still gets 20 columns, 140.
        const int w = std::max({doc_.columns * m.charWidth, doc_.widthPixels, 20 * m.charWidth});
        const int h = std::max({doc_.rows * m.lineHeight, doc_.heightPixels, 2 * m.lineHeight});
        setFixedSize(w, h);
    }
    // The button is placed after setFixedSize, so width() is already the new width and the button
    // sits flush in the top-right corner.
    menuButton_->adjustSize();
    menuButton_->move(width() - menuButton_->width(), 0);
    update();
}

void ResultWindow::setResizable(bool on) {
    // Repeated calls with the same value change nothing, so a fixed window is not re-fitted
    // needlessly.
    if (on == resizable_) return;
    resizable_ = on;
    if (on) {
        const CellMetrics m = metrics();
        setMinimumSize(20 * m.charWidth, 6 * m.lineHeight);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Re-applying the current document restores the fitted fixed size; setFixedSize also
        // replaces the minimum and maximum set while resizable.
        setDocument(std::move(doc_));
    }
}

void ResultWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    menuButton_->move(width() - menuButton_->width(), 0);
    // Only a resizable window reports its size, and only on a real change, so the fixed resizes
    // made by setDocument emit nothing.
    if (resizable_ && event->size() != event->oldSize()) emit resized(event->size());
}

void ResultWindow::paintDocument(QPainter& p) const {
    const CellMetrics m = metrics();
    const QFontMetrics fm(font_);
    p.setFont(font_);
    for (const PixelLayer& layer : doc_.layers) {
        // A layer whose byte count is not width times height times 4 is not drawn; for example, a
        // 10 by 5 layer needs exactly 200 bytes.
        if (layer.width <= 0 || layer.height <= 0 ||
            layer.rgba.size() != static_cast<std::size_t>(layer.width) * layer.height * 4)
            continue;
        // This QImage constructor wraps the layer's bytes without copying, which works because
        // doc_ holds them throughout the drawImage call.
        const QImage image(layer.rgba.data(), layer.width, layer.height, layer.width * 4,
                           QImage::Format_RGBA8888);
        p.drawImage(QPoint(layer.left, layer.top), image);
    }
    for (const GraphLine& line : doc_.lines) {
        if (line.points.empty()) continue;
        QPen pen(colourOf(line.colour));
        pen.setWidth(std::max(1, line.width));
        if (line.stroke == Stroke::Dotted) pen.setStyle(Qt::DotLine);
        if (line.stroke == Stroke::Dashed) pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        QPolygonF poly;
        for (const GraphPoint& pt : line.points)
            poly << QPointF(pt.x, pt.y);
        // A one-point line is drawn as a dot, since a polyline needs at least two points to show
        // anything.
        if (poly.size() == 1)
            p.drawPoint(poly.first());
        else
            p.drawPolyline(poly);
    }
    for (const GraphLabel& label : doc_.labels) {
        p.setPen(colourOf(label.colour));
        // Labels give the top of the text, and adding the ascent moves it to the baseline that
        // drawText expects.
        p.drawText(QPointF(label.at.x, label.at.y + fm.ascent()), QString::fromStdString(label.text));
    }
    for (const TextCell& cell : doc_.cells) {
        p.setPen(colourOf(cell.colour));
        // For example, column 3, row 2 with 7 by 14 cells puts the text's left edge at x 21 and
        // its top at y 28.
        p.drawText(QPointF(cell.column * m.charWidth, cell.row * m.lineHeight + fm.ascent()),
                   QString::fromStdString(cell.text));
    }
}

void ResultWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintDocument(p);
}

QImage ResultWindow::picture() const {
    // The image has the window's size and is painted from the document alone, so child widgets
    // such as the menu button are not in it.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintDocument(p);
    return image;
}

void ResultWindow::closeEvent(QCloseEvent* event) {
    // Emitted for every close event that reaches the window, before the default handling accepts
    // it.
    emit closedByUser();
    QWidget::closeEvent(event);
}

void ResultWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens at the pointer and exec blocks until it is dismissed.
    menu_->exec(event->globalPos());
}

} // namespace nephow::analysis::ui
