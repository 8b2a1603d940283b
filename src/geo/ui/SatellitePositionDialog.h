// "衛星位置設定": the satellite position of the viewing geometry. OK stores the three values (limited to
// their ranges) and the glint switch; "初期" fills the defaults without storing.
#pragma once

#include "geo/ViewingGeometry.h"
#include "geo/ui/PsSettingsDialog.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace nephow::geo::ui {

class SatellitePositionDialog : public QDialog {
    Q_OBJECT
public:
    // `position` must outlive the dialog.
    explicit SatellitePositionDialog(SatellitePosition& position, QWidget* parent = nullptr);

    StepSpinBox* latitudeField() const { return latitude_; }
    StepSpinBox* longitudeField() const { return longitude_; }
    StepSpinBox* heightField() const { return height_; }
    QCheckBox* glintBox() const { return glint_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* initialButton() const { return initial_; }

private:
    void load(const SatellitePosition& p);
    void store();

    SatellitePosition& position_;
    StepSpinBox* latitude_;
    StepSpinBox* longitude_;
    StepSpinBox* height_;
    QCheckBox* glint_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* initial_;
};

} // namespace nephow::geo::ui
