// "データ登録設定": the registration settings, with the Ctrl variant's extra fields, the extra slots, the
// difference slots and the GPV model labels.
#pragma once

#include "imagedata/ImageTypes.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace nephow::shell {
struct ShellSettings;
}
namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata::ui {

class RegistrationSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `extended`: Ctrl was held as the dialog opened ("Dif(m)", "解像x", "可視補正", "IR4較正" shown).
    // OK writes the fields into `types` and `settings`; "ｷｬﾝｾﾙ" leaves them as they were. Refused input
    // is reported through `ui`.
    RegistrationSettingsDialog(ImageTypes& types, shell::ShellSettings& settings, bool extended,
                               platform::UserInterface& ui, QWidget* owner);
    // The same, reporting through message boxes of its own.
    RegistrationSettingsDialog(ImageTypes& types, shell::ShellSettings& settings, bool extended,
                               QWidget* owner);
    ~RegistrationSettingsDialog() override;

    // OK: refuses, with code -11 and the field in question focused, a lower limit that is not below its
    // upper limit, a coefficient that is no number, a difference with only one source or the same source
    // twice, an extra slot's name that cannot begin its keys (isUsableSlotName), and a GPV tag that is not
    // 1 to 8 letters or digits or that another model has; then nothing is stored and the dialog stays.
    // Otherwise stores every field and closes.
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
    // Difference definition `d` (0 "SP", 1 "S2", 2 "S3"); nullptr for a definition without its slot.
    // `which` 0 is the first source (minuend), 1 the second. A source list's item data is the slot, -1
    // for the empty item (no difference).
    QComboBox* differenceSource(int d, int which) const;
    QLineEdit* differenceCoefficient(int d, int which) const;
    QDoubleSpinBox* differenceMin(int d) const { return difference_.at(static_cast<std::size_t>(d)).min; }
    QDoubleSpinBox* differenceMax(int d) const { return difference_.at(static_cast<std::size_t>(d)).max; }
    QSpinBox* bitDepth() const { return bitDepth_; } // "Sbit"
    // GPV model `m`: "標記" and "略称".
    QLineEdit* gpvMark(int m) const { return gpvMark_.at(static_cast<std::size_t>(m)); }
    QLineEdit* gpvShortName(int m) const { return gpvShortName_.at(static_cast<std::size_t>(m)); }

private:
    void build(bool extended);
    // The difference definitions as the fields give them; false (reported, field focused) when refused.
    bool readDifferences(std::array<DifferenceDefinition, kDifferenceCount>& out);
    bool checkLimits(QDoubleSpinBox* min, QDoubleSpinBox* max);
    void refuse(QWidget* field);

    struct DifferenceRow {
        std::array<QComboBox*, 2> source{};
        std::array<QLineEdit*, 2> coefficient{};
        QDoubleSpinBox* min = nullptr;
        QDoubleSpinBox* max = nullptr;
    };

    struct Bound {
        const char* key;
        QCheckBox* box;
        bool* target;
        bool initial; // state after "初期"
    };

    ImageTypes& types_;
    shell::ShellSettings& settings_;
    std::unique_ptr<platform::UserInterface> ownUi_;
    platform::UserInterface& ui_;
    std::vector<Bound> boxes_;
    bool rstr_ = true; // "Rstr": no box of its own; "初期" sets it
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
    std::array<DifferenceRow, kDifferenceCount> difference_{};
    QSpinBox* bitDepth_ = nullptr;
    std::array<QLineEdit*, kGpvLabelCount> gpvMark_{};
    std::array<QLineEdit*, kGpvLabelCount> gpvShortName_{};
};

} // namespace nephow::imagedata::ui
