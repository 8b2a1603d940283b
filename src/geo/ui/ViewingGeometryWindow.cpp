/*
 * Builds a pop-up window that shows either lines of text or a grid of coloured cells. The first
 * constructor takes labelled lines and a size from a ViewingGeometryPopup. The second sizes itself
 * from plain lines. The third draws a CellPopup. setUp() fixes the font and sizes the window in
 * character cells, measured by the width of '0' and the line spacing. paintEvent uses cell mode
 * whenever cells_ has any cells. The window closes, and deletes itself, on any mouse press inside
 * it or on Escape.
 */
#include "geo/ui/ViewingGeometryWindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace nephow::geo::ui {

ViewingGeometryWindow::ViewingGeometryWindow(const ViewingGeometryPopup& popup, QWidget* parent)
    : QWidget(parent, Qt::Popup) {
    for (const PopupLine& l : popup.lines)
        lines_ << QCoreApplication::translate("ViewingGeometryWindow", l.label.c_str()) + QLatin1Char(' ') +
                      QString::fromStdString(l.value);
    setUp(popup.columns, popup.rows);
}

ViewingGeometryWindow::ViewingGeometryWindow(const QStringList& lines, QWidget* parent)
    : QWidget(parent, Qt::Popup), lines_(lines) {
    int widest = 0;
    for (const QString& l : lines_)
        widest = std::max(widest, displayCells(l.toStdString()));
    setUp(widest + 4, static_cast<int>(lines_.size()) + 2);
}

ViewingGeometryWindow::ViewingGeometryWindow(const CellPopup& cells, QWidget* parent)
    : QWidget(parent, Qt::Popup), cells_(cells) {
    setUp(cells_.columns(), cells_.rows());
}

void ViewingGeometryWindow::setUp(int columns, int rows) {
    // The window frees itself on closing, so whoever opens it need not delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("IPAGothic")); // fixed pitch: cells line up
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    setFont(f);
    const QFontMetrics fm(font());
    // With '0' 8 pixels wide, 24 columns are 192 pixels.
    const int cell = fm.horizontalAdvance(QLatin1Char('0'));
    setFixedSize(columns * cell, rows * fm.lineSpacing());
}

void ViewingGeometryWindow::popUpAt(const QPoint& globalPos) {
    QPoint p = globalPos;
    // With no screen at the point, the window opens there unchanged.
    if (const QScreen* s = QGuiApplication::screenAt(globalPos)) {
        const QRect r = s->availableGeometry();
        // On a screen whose right edge is 1919, a 200-pixel window asked for at x 1900 moves to
        // 1919 − 200 + 1 = 1720.
        p.setX(std::max(r.left(), std::min(p.x(), r.right() - width() + 1)));
        p.setY(std::max(r.top(), std::min(p.y(), r.bottom() - height() + 1)));
    }
    move(p);
    show();
}

namespace {

QColor runColour(PopupColour c) {
    switch (c) {
    case PopupColour::Blue:
        return QColor(0, 0, 255);
    case PopupColour::Magenta:
        return QColor(255, 0, 255);
    case PopupColour::Black:
        break;
    }
    return QColor(0, 0, 0);
}

} // namespace

void ViewingGeometryWindow::paintCells(QPainter& painter) const {
    // The colours of the runs are fixed, so the ground is white whatever the style says.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const int cell = fm.horizontalAdvance(QLatin1Char('0'));
    const int line = fm.lineSpacing();
    // Each cell's text starts half a character in and half a line down, so neighbouring cells keep a
    // gap and the block a margin.
    for (int row = 0; row < cells_.down; ++row) {
        for (int column = 0; column < cells_.across; ++column) {
            const PopupCell& c = cells_.at(column, row);
            // With 10 columns per cell and '0' 8 pixels wide, column 2 starts at 2·10·8 + 4 = 164.
            const int left = column * cells_.cellColumns * cell + cell / 2;
            int y = row * cells_.cellRows * line + line / 2 + fm.ascent();
            for (const PopupRunLine& l : c.lines) {
                int x = left;
                for (const PopupRun& run : l) {
                    const QString text = QString::fromStdString(run.text);
                    painter.setPen(runColour(run.colour));
                    painter.drawText(x, y, text);
                    // x advances by the run's displayCells width in whole cells, so the runs stay
                    // on the character grid.
                    x += displayCells(run.text) * cell;
                }
                y += line;
            }
        }
    }
}

void ViewingGeometryWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!cells_.cells.empty()) {
        paintCells(painter);
        return;
    }
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    // The text starts one cell in from the left edge.
    const int left = fm.horizontalAdvance(QLatin1Char('0'));
    int y = fm.lineSpacing() + fm.ascent(); // a blank line above the text
    for (const QString& l : lines_) {
        painter.drawText(left, y, l);
        y += fm.lineSpacing();
    }
}

void ViewingGeometryWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void ViewingGeometryWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Every other key goes to QWidget's handling.
    QWidget::keyPressEvent(e);
}

} // namespace nephow::geo::ui
