// The level dialog of the measurement window: "等値線設定" (the contour levels and switches, "色設定" for the
// contour colour), "目盛設定" (a graph's range) and "度数設定" (the frequency table's value classes). The
// logic is LevelForm's; this window shows its fields, spins them and reports what "OK"/"適用" accept.
#pragma once

#include "analysis/LevelForm.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace nephow::analysis::ui {

class LevelDialog : public QDialog {
    Q_OBJECT
public:
    // `contour` (the switches and colour, contour levels only) may be null for the other kinds.
    LevelDialog(LevelForm form, ContourSettings* contour, QWidget* parent = nullptr);

    LevelForm& form() { return form_; }
    QDoubleSpinBox* spin(LevelField f) const;

signals:
    // "OK" or "適用" accepted the fields: the values in the type's unit.
    void applied(const ContourLevelSetting& values);
    // The fields did not pass (-11); the window says so.
    void refused(int code);

private:
    bool apply();
    void showForm();
    void takeFields();

    LevelForm form_;
    ContourSettings* contour_;
    QDoubleSpinBox* upper_ = nullptr;
    QDoubleSpinBox* lower_ = nullptr;
    QDoubleSpinBox* interval_ = nullptr;
    QCheckBox* dashed_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QCheckBox* reverse_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QLabel* error_ = nullptr;
    bool showing_ = false;
};

} // namespace nephow::analysis::ui
