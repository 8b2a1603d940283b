// The hatch of the contour display: "ハッチパターン設定" (the eight pattern buttons, the first for none, and
// the band "上限"/"下限" of the image type), and with the extended contour on "拡張等値線設定", which adds
// the second image type "画種" with its band and "等値線" (draw the isolines too). "OK"/"適用" write the
// contour settings.
#pragma once

#include "analysis/ContourSettings.h"

#include <QDialog>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace nephow::analysis::ui {

class HatchDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` and `types` must outlive the dialog; `type` is the image type shown, `kelvin` shows
    // absolute temperatures in kelvin.
    HatchDialog(ContourSettings& settings, const imagedata::ImageTypes& types, int type, bool kelvin,
                bool extended, QWidget* parent = nullptr);

    QAbstractButton* patternButton(int choice) const {
        return patterns_.at(static_cast<std::size_t>(choice));
    }
    int choice() const;

    // Takes the fields into the settings: 1, or -11 (nothing stored) when the second type's band is
    // inverted.
    int apply();

signals:
    void applied();

private:
    ContourSettings& settings_;
    int type_;
    double offset_ = 0;
    bool extended_;
    std::array<QAbstractButton*, 8> patterns_{};
    QDoubleSpinBox* upper_ = nullptr;
    QDoubleSpinBox* lower_ = nullptr;
    QComboBox* secondType_ = nullptr;
    QDoubleSpinBox* secondMin_ = nullptr;
    QDoubleSpinBox* secondMax_ = nullptr;
    QCheckBox* lines_ = nullptr;
    QLabel* error_ = nullptr;
};

// The 32 x 32 picture of a pattern button (the choice's 8 x 8 pattern repeated; blank for none).
QImage hatchButtonPicture(int choice);

} // namespace nephow::analysis::ui
