#include "geo/ui/ViewingGeometryWindow.h"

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

void ViewingGeometryWindow::setUp(int columns, int rows) {
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("IPAGothic")); // fixed pitch: cells line up
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    setFont(f);
    const QFontMetrics fm(font());
    const int cell = fm.horizontalAdvance(QLatin1Char('0'));
    setFixedSize(columns * cell, rows * fm.lineSpacing());
}

void ViewingGeometryWindow::popUpAt(const QPoint& globalPos) {
    QPoint p = globalPos;
    if (const QScreen* s = QGuiApplication::screenAt(globalPos)) {
        const QRect r = s->availableGeometry();
        p.setX(std::max(r.left(), std::min(p.x(), r.right() - width() + 1)));
        p.setY(std::max(r.top(), std::min(p.y(), r.bottom() - height() + 1)));
    }
    move(p);
    show();
}

void ViewingGeometryWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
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
    QWidget::keyPressEvent(e);
}

} // namespace nephow::geo::ui
