// The dialog "拡大領域設定": the stored geographic zoom area ("Zoom") in degrees, "等倍率" ("Rate"), and the
// buttons that fill it from the current zoom ("取得"), store and apply it ("適用", OK) or bring back the
// values it opened with ("初期").
#pragma once

#include "display/ViewGeometry.h"
#include "geo/ImageFrame.h"
#include "shell/Settings.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

namespace nephow::display::ui {

class ZoomAreaDialog : public QDialog {
    Q_OBJECT
public:
    // `frame` is the shown, coordinate-transformed image's.
    ZoomAreaDialog(shell::ShellSettings& settings, ViewGeometry& geometry, const geo::ImageFrame& frame,
                   QWidget* parent = nullptr);

    // The fields' area as it is stored (limited and ordered).
    StoredZoomArea fieldArea() const;
    void showArea(const StoredZoomArea& area);
    // After an apply that zoomed: the fields show the area actually obtained.
    void showObtained();

signals:
    // The fields were stored ("Zoom", "Rate"): the owner applies the stored area.
    void applyRequested();

private:
    void store();

    shell::ShellSettings& settings_;
    ViewGeometry& geometry_;
    geo::ImageFrame frame_;
    StoredZoomArea initial_;
    bool initialRate_ = true;
    QDoubleSpinBox* north_;
    QDoubleSpinBox* south_;
    QDoubleSpinBox* west_;
    QDoubleSpinBox* east_;
    QCheckBox* rate_;
    QPushButton* get_;
};

} // namespace nephow::display::ui
