/*
 * Provides a spin box whose steps grow tenfold with Shift, and the PS projection dialog built from
 * four of them. The dialog shows stdLon as it is stored. cntLat, cntLon and prjRat are stored as
 * hundredths and shown divided by 100. load() runs once, in the constructor. OK and apply run
 * store(), which writes every field back and emits applied(). "初期" only fills the fields from a
 * default PsSettings, and nothing is stored until OK or apply.
 */
#include "geo/ui/PsSettingsDialog.h"

#include "geo/PsSettingsSection.h"
#include "platform/Numeric.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace nephow::geo::ui {

StepSpinBox::StepSpinBox(double minimum, double maximum, QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(2);
    setRange(minimum, maximum);
    setSingleStep(0.1);
    // With keyboard tracking off, typed text changes the value only when it is committed, not on
    // each keystroke.
    setKeyboardTracking(false);
}

// With Shift the step count is multiplied by 10, so the 0.1 step becomes 1.0.
void StepSpinBox::stepBy(int steps) {
    // The range clamps the result (QDoubleSpinBox does not wrap).
    QDoubleSpinBox::stepBy(shift_ ? steps * 10 : steps);
}

void StepSpinBox::keyPressEvent(QKeyEvent* e) {
    // shift_ is set only while the base handler runs, because stepBy() is reached from inside that
    // handler.
    shift_ = e->modifiers() & Qt::ShiftModifier;
    QDoubleSpinBox::keyPressEvent(e);
    shift_ = false;
}

void StepSpinBox::mousePressEvent(QMouseEvent* e) {
    shift_ = e->modifiers() & Qt::ShiftModifier;
    QDoubleSpinBox::mousePressEvent(e);
    shift_ = false;
}

void StepSpinBox::wheelEvent(QWheelEvent* e) {
    shift_ = e->modifiers() & Qt::ShiftModifier;
    QDoubleSpinBox::wheelEvent(e);
    shift_ = false;
}

PsSettingsDialog::PsSettingsDialog(PsSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), stdLon_(new StepSpinBox(kStdLonMin, kStdLonMax, this)),
      cntLat_(new StepSpinBox(kCntLatMin, kCntLatMax, this)),
      cntLon_(new StepSpinBox(kCntLonMin, kCntLonMax, this)),
      prjRat_(new StepSpinBox(kPrjRatMin, kPrjRatMax, this)),
      bilinear_(new QCheckBox(tr("バイリニア"), this)), ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)), apply_(new QPushButton(tr("適用"), this)),
      initial_(new QPushButton(tr("初期"), this)) {
    setWindowTitle(tr("ＰＳ投影設定"));
    auto* form = new QFormLayout;
    form->addRow(tr("基準経度"), stdLon_);
    form->addRow(tr("中心緯度"), cntLat_);
    form->addRow(tr("中心経度"), cntLon_);
    form->addRow(tr("投影倍率"), prjRat_);
    form->addRow(bilinear_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, apply_, initial_})
        buttons->addWidget(b);
    ok_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] {
        store();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PsSettingsDialog::store);
    connect(initial_, &QPushButton::clicked, this, &PsSettingsDialog::fillInitial);
    load();
}

void PsSettingsDialog::load() {
    stdLon_->setValue(settings_.stdLon);
    // A stored 3550 shows as 35.50.
    cntLat_->setValue(settings_.cntLat / 100.0);
    cntLon_->setValue(settings_.cntLon / 100.0);
    prjRat_->setValue(settings_.prjRat / 100.0);
    bilinear_->setChecked(settings_.prjBln);
}

void PsSettingsDialog::store() {
    // A value typed but not yet committed is taken and limited to its range first.
    for (StepSpinBox* f : {stdLon_, cntLat_, cntLon_, prjRat_})
        f->interpretText();
    settings_.stdLon = static_cast<float>(stdLon_->value());
    // The value is scaled back to hundredths by roundHalfUp; 35.50 stores as 3550.
    settings_.cntLat = roundHalfUp(cntLat_->value() * 100);
    settings_.cntLon = roundHalfUp(cntLon_->value() * 100);
    settings_.prjRat = roundHalfUp(prjRat_->value() * 100);
    settings_.prjBln = bilinear_->isChecked();
    emit applied();
}

void PsSettingsDialog::fillInitial() {
    // The defaults come from a default-constructed PsSettings, while the bilinear box is simply
    // cleared.
    const PsSettings defaults;
    stdLon_->setValue(defaults.stdLon);
    cntLat_->setValue(defaults.cntLat / 100.0);
    cntLon_->setValue(defaults.cntLon / 100.0);
    prjRat_->setValue(defaults.prjRat / 100.0);
    bilinear_->setChecked(false);
}

} // namespace nephow::geo::ui
