// The cursor information pop-up: a small window at the clicked point with the satellite and sun angles
// (viewing-geometry mode) or the lines of the nearest place. It closes on a click outside it, a click
// inside or Escape.
#pragma once

#include "geo/ViewingGeometryPopup.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace nephow::geo::ui {

class ViewingGeometryWindow : public QWidget {
    Q_OBJECT
public:
    explicit ViewingGeometryWindow(const ViewingGeometryPopup& popup, QWidget* parent = nullptr);
    // Lines of text of their own (the nearest place): as wide as the longest line plus 4 cells, two lines
    // higher than the text.
    explicit ViewingGeometryWindow(const QStringList& lines, QWidget* parent = nullptr);

    // The shown lines, as the window draws them.
    const QStringList& lines() const { return lines_; }
    // Opens at `globalPos` (the cursor), kept on the screen.
    void popUpAt(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setUp(int columns, int rows);

    QStringList lines_;
};

} // namespace nephow::geo::ui
