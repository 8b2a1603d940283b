/*
 * Edits one image type's hatch band in a ContourSettings held by reference: a pattern choice plus
 * an upper and a lower bound. In extended mode it also edits a second image type with its range
 * and an isoline switch. Bounds are shown with the kelvin offset added, and apply removes it
 * again. The settings change only in apply, which OK and Apply both call. OK closes the dialog
 * only when apply succeeds. Initial resets the widgets alone. hatchButtonPicture draws the pattern
 * icons on the buttons.
 */
#include "analysis/ui/HatchDialog.h"

#include "analysis/Hatch.h"
#include "analysis/ValueText.h"
#include "imagedata/Calibration.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nephow::analysis::ui {

// A 32 x 32 white picture with the pattern's set bits in black; a choice with no pattern
// (negative) stays blank white.
QImage hatchButtonPicture(int choice) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int pattern = hatchPatternOfChoice(choice);
    if (pattern < 0) return image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (hatchBit(pattern, x, y)) image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

HatchDialog::HatchDialog(ContourSettings& settings, const imagedata::ImageTypes& types, int type, bool kelvin,
                         bool extended, QWidget* parent)
    : QDialog(parent), settings_(settings), type_(std::clamp(type, 0, imagedata::kRadarType)),
      extended_(extended) {
    setObjectName(QStringLiteral("hatchDialog"));
    const ValueClass c = valueClass(types, type_);
    // Only absolute temperatures with kelvin on get an offset, so the spins show kelvin while the
    // settings keep the unshifted value.
    offset_ = c == ValueClass::AbsoluteTemperature && kelvin ? imagedata::kCelsiusOffset : 0.0;
    QString title = extended ? tr("拡張等値線設定") : tr("ハッチパターン設定");
    if (extended && (c == ValueClass::AbsoluteTemperature || c == ValueClass::TemperatureDifference))
        title += QStringLiteral(" (") + QString::fromStdString(unitText(c, kelvin)) + QStringLiteral(")");
    setWindowTitle(title);
    const HatchSetting& h = settings_.hatch[static_cast<std::size_t>(type_)];

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Each button's id in the exclusive group equals its index in patterns_, which is the stored
    // choice number.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("pattern%1").arg(i));
        b->setCheckable(true);
        b->setIcon(QPixmap::fromImage(hatchButtonPicture(i)));
        b->setIconSize(QSize(32, 32));
        group->addButton(b, i);
        row->addWidget(b);
        patterns_.at(static_cast<std::size_t>(i)) = b;
    }
    // A stored choice outside 0 to 7 is shown as the nearest end button.
    patterns_.at(static_cast<std::size_t>(std::clamp(h.choice, 0, 7)))->setChecked(true);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const auto addSpin = [&](const QString& label, const char* name, double value, int r, int col) {
        auto* s = new QDoubleSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(-1e6, 1e6);
        s->setDecimals(3);
        // Each step is a fifth of the default contour interval's size, so an interval of 10 gives
        // a step of 2; fabs keeps the step positive.
        s->setSingleStep(std::fabs(defaultContourLevels(type_).interval) / 5.0);
        s->setValue(value);
        if (!label.isEmpty()) grid->addWidget(new QLabel(label), r, col);
        grid->addWidget(s, r, col + 1);
        return s;
    };
    upper_ = addSpin(tr("上限"), "bandUpperSpin", h.upper + offset_, 0, 0);
    lower_ = addSpin(tr("下限"), "bandLowerSpin", h.lower + offset_, 1, 0);
    if (extended) {
        secondType_ = new QComboBox;
        secondType_->setObjectName(QStringLiteral("secondTypeCombo"));
        // Each item carries its slot index as data, and apply reads that data rather than the row
        // of the text.
        for (int t = 0; t < imagedata::kSlotCount; ++t)
            secondType_->addItem(QString::fromStdString(platform::cp932ToUtf8(types.slot(t).name)), t);
        secondType_->setCurrentIndex(std::clamp(settings_.extendedType, 0, imagedata::kSlotCount - 1));
        grid->addWidget(new QLabel(tr("画種")), 2, 0);
        grid->addWidget(secondType_, 2, 1);
        // Unlike the band spins, the second type's range is shown and stored with no kelvin
        // offset.
        secondMin_ = addSpin({}, "secondMinSpin", settings_.extendedMin, 3, 0);
        grid->addWidget(new QLabel(tr("～")), 3, 2);
        // addSpin puts the spin at col + 1, so with col 2 the maximum lands in column 3, right of
        // the "～" label.
        secondMax_ = addSpin({}, "secondMaxSpin", settings_.extendedMax, 3, 2);
        lines_ = new QCheckBox(tr("等値線"));
        lines_->setObjectName(QStringLiteral("linesCheck"));
        lines_->setChecked(settings_.extendedLines);
        grid->addWidget(lines_, 4, 0, 1, 2);
    }
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("errorLabel"));
    error_->hide();
    layout->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    auto* applyButton = new QPushButton(tr("適用"));
    applyButton->setObjectName(QStringLiteral("applyButton"));
    auto* initial = new QPushButton(tr("初期"));
    initial->setObjectName(QStringLiteral("initialButton"));
    for (QPushButton* b : {ok, applyButton, initial}) {
        // None of the three buttons becomes the default button on focus, so each acts only when
        // clicked.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(ok, &QPushButton::clicked, this, [this] {
        // On an error, apply shows the error label and the dialog stays open.
        if (apply() == 1) accept();
    });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    // Restores only the pattern and band widgets to the type's defaults; the extended widgets and
    // the settings stay unchanged until apply.
    connect(initial, &QPushButton::clicked, this, [this] {
        const HatchSetting d = defaultHatch(type_);
        patterns_.at(static_cast<std::size_t>(std::clamp(d.choice, 0, 7)))->setChecked(true);
        upper_->setValue(d.upper + offset_);
        lower_->setValue(d.lower + offset_);
    });
}

// The index of the first checked button, or 0 when none is checked.
int HatchDialog::choice() const {
    for (std::size_t i = 0; i < patterns_.size(); ++i)
        if (patterns_[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

int HatchDialog::apply() {
    // The check comes before any write, so a reversed second range leaves every setting unchanged,
    // the band included.
    if (extended_ && secondMax_->value() < secondMin_->value()) {
        error_->setText(tr(platform::errorText(platform::kErrUnsuitable)));
        error_->show();
        return platform::kErrUnsuitable;
    }
    error_->hide();
    HatchSetting& h = settings_.hatch[static_cast<std::size_t>(type_)];
    h.choice = choice();
    // Removing the offset turns a kelvin entry back into the stored value; with kelvin on, 300.15
    // is stored as 27.
    h.upper = static_cast<float>(upper_->value() - offset_);
    h.lower = static_cast<float>(lower_->value() - offset_);
    if (extended_) {
        settings_.extendedType = secondType_->currentData().toInt();
        settings_.extendedMin = static_cast<float>(secondMin_->value());
        settings_.extendedMax = static_cast<float>(secondMax_->value());
        settings_.extendedLines = lines_->isChecked();
    }
    // Emitted only after the settings have been written.
    emit applied();
    return 1;
}

} // namespace nephow::analysis::ui
