// "ＰＳ投影設定": the PS projection settings. OK and apply store into the settings and emit applied(), upon
// which the owner of the PS view drops its cached picture and redraws.
#pragma once

#include "geo/PsSettings.h"

#include <QDialog>
#include <QDoubleSpinBox>

class QCheckBox;
class QPushButton;

namespace nephow::geo::ui {

// A spin field stepping by 0.1, or by 1.0 while Shift is held, always inside its range.
class StepSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    StepSpinBox(double minimum, double maximum, QWidget* parent = nullptr);
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool shift_ = false; // Shift held in the event that is stepping
};

class PsSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` must outlive the dialog.
    explicit PsSettingsDialog(PsSettings& settings, QWidget* parent = nullptr);

    StepSpinBox* stdLonField() const { return stdLon_; }
    StepSpinBox* cntLatField() const { return cntLat_; }
    StepSpinBox* cntLonField() const { return cntLon_; }
    StepSpinBox* prjRatField() const { return prjRat_; }
    QCheckBox* bilinearBox() const { return bilinear_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* initialButton() const { return initial_; }

signals:
    void applied();

private:
    void load();
    void store();
    void fillInitial();

    PsSettings& settings_;
    StepSpinBox* stdLon_;
    StepSpinBox* cntLat_;
    StepSpinBox* cntLon_;
    StepSpinBox* prjRat_;
    QCheckBox* bilinear_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QPushButton* initial_;
};

} // namespace nephow::geo::ui
