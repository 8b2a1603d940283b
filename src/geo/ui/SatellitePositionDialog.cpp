/*
 * Shows the satellite position in three StepSpinBox fields that step by 1, or by 10 with Shift,
 * plus a sun-glint check box. load() passes any position through clampedSatellitePosition before
 * showing it. store() reads the fields and clamps them again before writing position_. Only OK
 * stores, and no signal is emitted. "初期" loads kDefaultSatellitePosition into the fields alone.
 */
#include "geo/ui/SatellitePositionDialog.h"

#include "geo/SatelliteSettingsSection.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace nephow::geo::ui {
namespace {

// The height has no upper limit of its own; this only keeps the field's text finite.
constexpr double kHeightFieldMax = 1e7;

// Makes a StepSpinBox with its own range and number of decimals.
StepSpinBox* field(double minimum, double maximum, int decimals, QWidget* parent) {
    auto* f = new StepSpinBox(minimum, maximum, parent);
    f->setDecimals(decimals);
    f->setSingleStep(1.0); // 10 with Shift
    return f;
}

} // namespace

SatellitePositionDialog::SatellitePositionDialog(SatellitePosition& position, QWidget* parent)
    : QDialog(parent), position_(position), latitude_(field(kSatLatMin, kSatLatMax, 2, this)),
      longitude_(field(kSatLonMin, kSatLonMax, 2, this)),
      height_(field(kSatAltMin, kHeightFieldMax, 3, this)), glint_(new QCheckBox(tr("サングリント角"), this)),
      ok_(new QPushButton(tr("OK"), this)), cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)),
      initial_(new QPushButton(tr("初期"), this)) {
    setWindowTitle(tr("衛星位置設定"));
    auto* form = new QFormLayout;
    form->addRow(tr("緯度"), latitude_);
    form->addRow(tr("経度"), longitude_);
    form->addRow(tr("高度"), height_);
    form->addRow(glint_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, initial_})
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
    // Filling the defaults leaves position_ alone, so Cancel afterwards keeps the old position.
    connect(initial_, &QPushButton::clicked, this, [this] { load(kDefaultSatellitePosition); });
    load(position_);
}

void SatellitePositionDialog::load(const SatellitePosition& p) {
    // A stored value outside its limits is shown as its clamped value.
    const SatellitePosition c = clampedSatellitePosition(p);
    latitude_->setValue(c.latitude);
    longitude_->setValue(c.longitude);
    height_->setValue(c.altitude);
    glint_->setChecked(c.sunGlint);
}

void SatellitePositionDialog::store() {
    // A value typed but not yet committed is taken and limited first.
    for (StepSpinBox* f : {latitude_, longitude_, height_})
        f->interpretText();
    SatellitePosition p;
    p.latitude = latitude_->value();
    p.longitude = longitude_->value();
    p.altitude = height_->value();
    p.sunGlint = glint_->isChecked();
    // The same clamp as load() is applied, so the stored position keeps the limits whatever the
    // fields accepted.
    position_ = clampedSatellitePosition(p);
}

} // namespace nephow::geo::ui
