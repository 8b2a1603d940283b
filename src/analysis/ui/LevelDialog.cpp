/*
 * Builds the level dialog's window around a LevelForm: three spin boxes for upper, lower and
 * interval, optional contour switches with a colour button, an error line, and "OK"/"適用"/"初期"
 * buttons. Values go from the form into the fields by showForm and come back by takeFields. Every
 * arrow step and every apply first takes the fields, so the form works on what the user typed.
 * apply asks the form to accept the values. A negative code shows its error text and emits
 * refused; otherwise the switches are written to the contour settings and applied carries the
 * accepted values.
 */
#include "analysis/ui/LevelDialog.h"

#include "platform/ErrorCodes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace nephow::analysis::ui {

namespace {

// A spin box whose arrows go through the form, which may move the other fields too.
class FormSpin : public QDoubleSpinBox {
public:
    // The form's hook for an arrow step. While it is unset, the arrows change nothing.
    std::function<void(int)> onStep;
    // The spin box does not change its own value here. The form decides the new values, possibly
    // of all three fields, and showForm writes them back.
    void stepBy(int steps) override {
        if (onStep) onStep(steps);
    }

protected:
    // Both arrows stay enabled at the range's ends, so a step at the maximum still reaches the
    // form, which may move the other fields.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

} // namespace

LevelDialog::LevelDialog(LevelForm form, ContourSettings* contour, QWidget* parent)
    : QDialog(parent), form_(std::move(form)), contour_(contour) {
    setObjectName(QStringLiteral("levelDialog"));
    setWindowTitle(QString::fromStdString(form_.title()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Each spin holds -1e6..1e6 with 3 decimals and the form's step. Its label goes in column 0
    // and the spin in column 1 of the given row.
    const auto addSpin = [&](const char* label, const char* name, LevelField f, int row) {
        auto* s = new FormSpin;
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(-1e6, 1e6);
        s->setDecimals(3);
        s->setSingleStep(form_.spinStep());
        s->setKeyboardTracking(false);
        // takeFields comes first so that values typed into the other fields take part in the step.
        // showForm comes after so that all three fields show what the form made of it.
        s->onStep = [this, f](int steps) {
            takeFields();
            form_.spin(f, steps);
            showForm();
        };
        grid->addWidget(new QLabel(tr(label)), row, 0);
        grid->addWidget(s, row, 1);
        return s;
    };
    upper_ = addSpin("上限", "upperSpin", LevelField::Upper, 0);
    lower_ = addSpin("下限", "lowerSpin", LevelField::Lower, 1);
    interval_ = addSpin("間隔", "intervalSpin", LevelField::Interval, 2);
    // The interval's spin and its row-2 label are only hidden. showForm and takeFields still pass
    // the form's interval through the hidden spin, rounded to its 3 decimals.
    if (!form_.intervalShown()) {
        interval_->hide();
        grid->itemAtPosition(2, 0)->widget()->hide();
    }
    // The switches exist only when the form shows them and contour settings were given; otherwise
    // dashed_ and the other three stay null.
    if (form_.switchesShown() && contour_) {
        auto* checks = new QGridLayout;
        layout->addLayout(checks);
        const auto addCheck = [&](const char* label, const char* name, bool on, int r, int c) {
            auto* b = new QCheckBox(tr(label));
            b->setObjectName(QString::fromLatin1(name));
            b->setChecked(on);
            checks->addWidget(b, r, c);
            return b;
        };
        dashed_ = addCheck("破線", "dashedCheck", contour_->dashedNegatives, 0, 0);
        labels_ = addCheck("数値", "labelsCheck", contour_->labels, 0, 1);
        reverse_ = addCheck("反転", "reverseCheck", contour_->reverseNegatives, 1, 0);
        bold_ = addCheck("太線", "boldCheck", contour_->boldEveryFifth, 1, 1);
        auto* colour = new QPushButton(tr("色設定"));
        colour->setObjectName(QStringLiteral("colourButton"));
        checks->addWidget(colour, 2, 0, 1, 2);
        // The colour is written into the contour settings as soon as one is chosen, without
        // waiting for "OK"/"適用". A cancelled colour dialog gives an invalid colour and changes
        // nothing.
        connect(colour, &QPushButton::clicked, this, [this] {
            const shell::Rgb c = contour_->colour;
            const QColor chosen = QColorDialog::getColor(QColor(c.r, c.g, c.b), this, tr("色設定"));
            if (chosen.isValid())
                contour_->colour = {static_cast<std::uint8_t>(chosen.red()),
                                    static_cast<std::uint8_t>(chosen.green()),
                                    static_cast<std::uint8_t>(chosen.blue())};
        });
    }
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("errorLabel"));
    error_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)"));
    error_->hide();
    layout->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto addButton = [&](const char* label, const char* name) {
        auto* b = new QPushButton(tr(label));
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter in a spin box does not press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = addButton("OK", "okButton");
    QPushButton* applyButton = addButton("適用", "applyButton");
    QPushButton* initial = addButton("初期", "initialButton");
    // The dialog closes only when apply succeeds. A refused apply leaves it open with the error
    // shown.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (apply()) accept();
    });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    // "初期" only resets the fields from the form; nothing is applied until "OK" or "適用".
    connect(initial, &QPushButton::clicked, this, [this] {
        form_.initial();
        showForm();
    });
    showForm();
}

// Maps a field to its spin box. A value outside the three fields gives null.
QDoubleSpinBox* LevelDialog::spin(LevelField f) const {
    switch (f) {
    case LevelField::Upper:
        return upper_;
    case LevelField::Lower:
        return lower_;
    case LevelField::Interval:
        return interval_;
    }
    return nullptr;
}

void LevelDialog::showForm() {
    upper_->setValue(form_.upper);
    lower_->setValue(form_.lower);
    interval_->setValue(form_.interval);
}

void LevelDialog::takeFields() {
    form_.upper = upper_->value();
    form_.lower = lower_->value();
    form_.interval = interval_->value();
}

// Nothing reaches the contour settings or the applied signal when the form refuses; the error
// stays visible until a later apply succeeds.
bool LevelDialog::apply() {
    takeFields();
    ContourLevelSetting values;
    const int r = form_.accept(values);
    if (r < 0) {
        error_->setText(tr(platform::errorText(r)));
        error_->show();
        emit refused(r);
        return false;
    }
    error_->hide();
    // dashed_ stands for all four check boxes, because they are created together or not at all.
    if (contour_ && dashed_) {
        contour_->dashedNegatives = dashed_->isChecked();
        contour_->labels = labels_->isChecked();
        contour_->reverseNegatives = reverse_->isChecked();
        contour_->boldEveryFifth = bold_->isChecked();
    }
    emit applied(values);
    return true;
}

} // namespace nephow::analysis::ui
