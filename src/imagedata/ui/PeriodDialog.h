// "画像登録": the period, interval, slots, model-grid models and data folders of a period registration.
#pragma once

#include "imagedata/PeriodList.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nephow::shell {
class ShellState;
}
namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata::ui {

class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    // Edits a copy of `period`; `types` names the slots' check boxes. Questions and errors go to `ui`.
    // "参照" opens where the shell's dialogs were last left (`shell`, when given; it must outlive the
    // dialog).
    PeriodDialog(const RegistrationPeriod& period, const ImageTypes& types, platform::UserInterface& ui,
                 QWidget* owner, shell::ShellState* shell = nullptr);

    // The period as the fields give it.
    RegistrationPeriod period() const;

    // OK refuses an interval of 0 days, 0 hours and 0 minutes with code -11: the dialog stays.
    void accept() override;

    QSpinBox* field(int group, int index) const; // group 0 start, 1 end (Y M D h m), 2 interval (D h m)
    QCheckBox* slotBox(int imageType) const { return slots_.at(static_cast<std::size_t>(imageType)); }
    QCheckBox* modelBox(int model) const { return models_.at(static_cast<std::size_t>(model)); }
    QLineEdit* pathField() const { return path_; }
    QPushButton* browseButton() const { return browse_; }

private:
    void browse();

    platform::UserInterface& ui_;
    shell::ShellState* shell_ = nullptr;
    RegistrationPeriod base_;
    std::array<QSpinBox*, 5> start_{};
    std::array<QSpinBox*, 5> end_{};
    std::array<QSpinBox*, 3> interval_{};
    std::array<QCheckBox*, kRadarType + 1> slots_{};
    std::array<QCheckBox*, kGpvModelCount> models_{};
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
};

} // namespace nephow::imagedata::ui
