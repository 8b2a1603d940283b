// The cursor information pop-up: a small window at the clicked point with the satellite and sun angles
// (viewing-geometry mode), the lines of the nearest place or a block of cells in coloured text (the value
// readout). It closes on a click outside it, a click
// inside or Escape.
#pragma once

#include "geo/PopupCells.h"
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
    // A block of cells: exactly as wide and high as its cells.
    explicit ViewingGeometryWindow(const CellPopup& cells, QWidget* parent = nullptr);

    // The shown lines, as the window draws them.
    const QStringList& lines() const { return lines_; }
    // The shown block of cells (none for a pop-up of lines).
    const CellPopup& cells() const { return cells_; }
    // Opens at `globalPos` (the cursor), kept on the screen.
    void popUpAt(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setUp(int columns, int rows);
    void paintCells(QPainter& painter) const;

    QStringList lines_;
    CellPopup cells_;
};

} // namespace nephow::geo::ui
