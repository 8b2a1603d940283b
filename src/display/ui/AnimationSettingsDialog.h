// "動画設定": the reference time and the interval of the animation's grid. The hour is edited in the zone
// the time label uses (UTC, or the local zone with "Jst") and goes back to UTC on OK; OK also returns every
// type's marks to its whole list.
#pragma once

#include "display/Animation.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nephow::display::ui {

class AnimationSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `workbench` must outlive the dialog.
    explicit AnimationSettingsDialog(Animation& animation, QWidget* parent = nullptr);

    // Runs the dialog modally with AUTO held meanwhile; true when OK stored the values (the marks were
    // then reset, so the view and the panel must redraw).
    static bool run(Animation& animation, QWidget* owner);

    // What the fields show now.
    GridDialogValues values() const;
    void showValues(const GridDialogValues& v);

    QSpinBox* hourField() const { return hour_; }
    QLabel* zoneLabel() const { return zone_; }
    QCheckBox* plus30Box() const { return plus30_; }
    QComboBox* intervalList() const { return interval_; }
    QPushButton* initialButton() const { return initial_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override;

private:
    Animation& animation_;
    QSpinBox* hour_;
    QLabel* zone_;
    QCheckBox* plus30_;
    QComboBox* interval_;
    QPushButton* initial_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace nephow::display::ui
