/*
 * Edits the animation's reference hour, its +30 minute switch and its frame interval as one
 * GridDialogValues set. showValues fills the fields from a set, values reads them back, and accept
 * passes them to applyGridDialog, closing only when the animation takes them. run wraps the modal
 * exec between pauseForModal and resumeAfterModal.
 */
#include "display/ui/AnimationSettingsDialog.h"

#include "platform/qt/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace nephow::display::ui {

AnimationSettingsDialog::AnimationSettingsDialog(Animation& animation, QWidget* parent)
    : QDialog(parent), animation_(animation), hour_(new QSpinBox(this)), zone_(new QLabel(this)),
      plus30_(new QCheckBox(tr("+30&min"), this)), interval_(new QComboBox(this)),
      initial_(new QPushButton(tr("初期"), this)), ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)) {
    setObjectName(QStringLiteral("animationSettingsDialog"));
    setWindowTitle(tr("動画設定"));
    hour_->setObjectName(QStringLiteral("referenceHour"));
    hour_->setRange(0, 23);
    hour_->setWrapping(true); // 23 steps on to 0, as on a clock
    zone_->setObjectName(QStringLiteral("zoneLabel"));
    zone_->setText(platform::fromCp932(animation_.zoneLabel()));
    plus30_->setObjectName(QStringLiteral("plus30"));
    interval_->setObjectName(QStringLiteral("intervalList"));
    for (int tenths : kIntervalChoices)
        interval_->addItem(QString::fromStdString(intervalChoiceText(tenths)), tenths);
    ok_->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("基準時刻"), this), 0, 0);
    grid->addWidget(hour_, 0, 1);
    grid->addWidget(zone_, 0, 2);
    grid->addWidget(plus30_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("動画間隔"), this), 2, 0);
    grid->addWidget(interval_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(initial_);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(ok_, &QPushButton::clicked, this, &AnimationSettingsDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &AnimationSettingsDialog::reject);
    // "初期" only shows the defaults in the fields; nothing is stored until OK is accepted.
    connect(initial_, &QPushButton::clicked, this, [this] { showValues(animation_.gridDialogDefaults()); });
    showValues(animation_.gridDialogValues());
}

GridDialogValues AnimationSettingsDialog::values() const {
    GridDialogValues v;
    v.hour = hour_->value();
    v.plus30 = plus30_->isChecked();
    // When no item is current, currentData() is invalid and kDefaultInterval is returned instead.
    v.interval = interval_->currentData().isValid() ? interval_->currentData().toInt() : kDefaultInterval;
    return v;
}

void AnimationSettingsDialog::showValues(const GridDialogValues& v) {
    hour_->setValue(v.hour);
    plus30_->setChecked(v.plus30);
    const int at = interval_->findData(v.interval);
    // An interval that is not among the choices shows the default item. If the default is missing
    // as well, findData gives -1 and the combo box shows no item.
    interval_->setCurrentIndex(at >= 0 ? at : interval_->findData(kDefaultInterval));
}

void AnimationSettingsDialog::accept() {
    // When the values are refused, the dialog stays open with the fields as they were entered.
    if (!animation_.applyGridDialog(values())) return; // only values the fields cannot hold are refused
    QDialog::accept();
}

bool AnimationSettingsDialog::run(Animation& animation, QWidget* owner) {
    // The grid changes which frames the timer visits: hold it until the dialog is gone.
    animation.pauseForModal();
    bool stored = false;
    {
        // The dialog lives in an inner block, so it is destroyed before resumeAfterModal lets the
        // timer run again.
        AnimationSettingsDialog dialog(animation, owner);
        stored = dialog.exec() == QDialog::Accepted;
    }
    animation.resumeAfterModal();
    return stored;
}

} // namespace nephow::display::ui
