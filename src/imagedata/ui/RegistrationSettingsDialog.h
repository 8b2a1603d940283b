// "データ登録設定": the registration settings, with the Ctrl variant's extra fields and the extra slots.
#pragma once

#include "imagedata/ImageTypes.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace nephow::shell {
struct ShellSettings;
}

namespace nephow::imagedata::ui {

class RegistrationSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `extended`: Ctrl was held as the dialog opened ("Dif(m)", "解像x", "可視補正", "IR4較正" shown).
    // OK writes the fields into `types` and `settings`; "ｷｬﾝｾﾙ" leaves them as they were.
    RegistrationSettingsDialog(ImageTypes& types, shell::ShellSettings& settings, bool extended,
                               QWidget* owner);

    void accept() override;
    // "初期": "Date", "Cnf", "Edel", "Dif", "Dmy", "E30m", "Nchk" and "Rstr" ON, the other boxes OFF; the
    // fields keep their values and nothing is stored until OK.
    void restoreDefaults();

    // The check box of a key ("Date", "Ignr", "Cnf", "Edel", "Dif", "Estt", "Dmy", "Term", "E30m",
    // "Cmpr", "Nchk", and with `extended` "Vadj", "Ctbl"); nullptr for another key.
    QCheckBox* box(const char* key) const;
    QComboBox* dummyHours() const { return dummyHours_; }
    QSpinBox* termHours() const { return termHours_; }
    QSpinBox* differenceMinutes() const { return difMinutes_; } // "Dif(m)", extended only
    QSpinBox* reduction() const { return reduction_; }          // "解像x", extended only
    QLineEdit* extraName(int i) const { return extraName_.at(static_cast<std::size_t>(i)); }
    QLineEdit* extraLabel(int i) const { return extraLabel_.at(static_cast<std::size_t>(i)); }
    QCheckBox* extraTemperature(int i) const { return extraTbb_.at(static_cast<std::size_t>(i)); }
    QCheckBox* extraKelvin(int i) const { return extraAbs_.at(static_cast<std::size_t>(i)); }
    QDoubleSpinBox* extraMin(int i) const { return extraMin_.at(static_cast<std::size_t>(i)); }
    QDoubleSpinBox* extraMax(int i) const { return extraMax_.at(static_cast<std::size_t>(i)); }

private:
    struct Bound {
        const char* key;
        QCheckBox* box;
        int* target;
        bool initial; // state after "初期"
    };

    ImageTypes& types_;
    shell::ShellSettings& settings_;
    std::vector<Bound> boxes_;
    int rstr_ = 1; // "Rstr": no box of its own; "初期" sets it
    QComboBox* dummyHours_ = nullptr;
    QSpinBox* termHours_ = nullptr;
    QSpinBox* difMinutes_ = nullptr;
    QSpinBox* reduction_ = nullptr;
    std::array<QLineEdit*, 4> extraName_{};
    std::array<QLineEdit*, 4> extraLabel_{};
    std::array<QCheckBox*, 4> extraTbb_{};
    std::array<QCheckBox*, 4> extraAbs_{};
    std::array<QDoubleSpinBox*, 4> extraMin_{};
    std::array<QDoubleSpinBox*, 4> extraMax_{};
};

} // namespace nephow::imagedata::ui
