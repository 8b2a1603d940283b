/*
 * A dialog that edits a RegistrationPeriod: its start and end times, an interval, the image slots,
 * the model-grid models and a ';'-separated list of folders. The constructor builds spin boxes and
 * check boxes from the given period and ImageTypes. period() reads them back over a copy of that
 * period, so members the dialog does not show pass through unchanged. accept refuses a zero
 * interval, and browse appends chosen folders to the path field.
 */
#include "imagedata/ui/PeriodDialog.h"

#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "platform/qt/Text.h"
#include "shell/Calendar.h"
#include "shell/ui/FileDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace nephow::imagedata::ui {
namespace {

QString trUi(const char* text) {
    return QCoreApplication::translate("nephow::PeriodDialog", text);
}

// The slots' check boxes in the dialog's order with their labels.
struct SlotLabel {
    int type;
    const char* label;
};
// Twelve slots are laid out six per row in this order; the type selects the slot in ImageTypes and
// the index into imageSlots.
constexpr SlotLabel kSlotLabels[] = {
    {kIR, "赤外"},   {kVS, "可視"},   {kWV, "水蒸気"}, {kI4, "赤外4"},  {kI2, "赤外2"}, {kV2, "可視2"},
    {kEXT1, "EXT1"}, {kEXT2, "EXT2"}, {kEXT3, "EXT3"}, {kEXT4, "EXT4"}, {kSP, "差分"},  {kS2, "差分2"},
};
constexpr const char* kModelLabels[kGpvModelCount] = {"RGM-U", "RGM-S", "GLM", "MDM"};

QSpinBox* spin(QWidget* parent, int low, int high, int value, int digits) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setValue(value);
    s->setWrapping(false);
    // The minimum width is that of `digits` plus three zero characters, plus 16 pixels. With
    // wrapping off, the arrows stop at the ends of the range.
    const int w = s->fontMetrics().horizontalAdvance(QString(digits + 3, QLatin1Char('0')));
    s->setMinimumWidth(w + 16);
    return s;
}

} // namespace

PeriodDialog::PeriodDialog(const RegistrationPeriod& period, const ImageTypes& types,
                           platform::UserInterface& ui, QWidget* owner, shell::ShellState* shell)
    : QDialog(owner), ui_(ui), shell_(shell), base_(period) {
    setObjectName(QStringLiteral("periodDialog"));
    setWindowTitle(trUi("画像登録"));

    auto* times = new QGridLayout;
    const char* heads[] = {"年", "月", "日", "時", "分"};
    for (int i = 0; i < 5; ++i)
        times->addWidget(new QLabel(trUi(heads[i]), this), 0, i + 1, Qt::AlignCenter);
    auto timeRow = [&](int row, const char* label, const PeriodTime& t, std::array<QSpinBox*, 5>& out) {
        times->addWidget(new QLabel(trUi(label), this), row, 0);
        // Years run from 1970 to 2035. Days go up to 31 whatever the month, and period() clamps
        // them.
        out = {spin(this, 1970, 2035, t.year, 4), spin(this, 1, 12, t.month, 2), spin(this, 1, 31, t.day, 2),
               spin(this, 0, 23, t.hour, 2), spin(this, 0, 59, t.minute, 2)};
        for (int i = 0; i < 5; ++i)
            times->addWidget(out[static_cast<std::size_t>(i)], row, i + 1);
    };
    timeRow(1, "開始", period.start, start_);
    timeRow(2, "終了", period.end, end_);
    times->addWidget(new QLabel(trUi("間隔"), this), 3, 0);
    interval_ = {spin(this, 0, 99, period.intervalDays, 2), spin(this, 0, 23, period.intervalHours, 2),
                 spin(this, 0, 59, period.intervalMinutes, 2)};
    // The interval's days, hours and minutes sit under the 日, 時 and 分 headers in columns 3 to 5,
    // with the (UTC) note across columns 1 and 2.
    times->addWidget(interval_[0], 3, 3);
    times->addWidget(interval_[1], 3, 4);
    times->addWidget(interval_[2], 3, 5);
    times->addWidget(new QLabel(trUi("(UTC)"), this), 3, 1, 1, 2);

    auto* slotGroup = new QGroupBox(trUi("画像"), this);
    auto* slotGrid = new QGridLayout(slotGroup);
    int n = 0;
    for (const SlotLabel& s : kSlotLabels) {
        // An extra slot without a name has nothing to look for.
        QString label = trUi(s.label);
        // A named extra slot shows its name, converted from CP932, in place of EXT1 to EXT4.
        if (s.type >= kEXT1 && s.type <= kEXT4 && !types.slot(s.type).name.empty())
            label = platform::fromCp932(types.slot(s.type).name);
        auto* box = new QCheckBox(label, slotGroup);
        box->setChecked(period.imageSlots[static_cast<std::size_t>(s.type)]);
        // Any slot with an empty name is disabled, and period() then reports it unchecked whatever
        // the box shows.
        box->setEnabled(!types.slot(s.type).name.empty());
        slots_[static_cast<std::size_t>(s.type)] = box;
        // n / 6 gives the row and n % 6 the column: the seventh box starts the second row.
        slotGrid->addWidget(box, n / 6, n % 6);
        ++n;
    }
    auto* modelGroup = new QGroupBox(trUi("GPV"), this);
    auto* modelRow = new QHBoxLayout(modelGroup);
    for (int m = 0; m < kGpvModelCount; ++m) {
        auto* box = new QCheckBox(QString::fromLatin1(kModelLabels[m]), modelGroup);
        box->setChecked(period.models[static_cast<std::size_t>(m)]);
        models_[static_cast<std::size_t>(m)] = box;
        modelRow->addWidget(box);
    }

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(trUi("ﾊﾟｽ"), this));
    path_ = new QLineEdit(platform::fromCp932(period.path), this);
    path_->setObjectName(QStringLiteral("pathField"));
    pathRow->addWidget(path_, 1);
    browse_ = new QPushButton(trUi("参照"), this);
    pathRow->addWidget(browse_);
    connect(browse_, &QPushButton::clicked, this, &PeriodDialog::browse);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(trUi("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PeriodDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PeriodDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(times);
    layout->addWidget(slotGroup);
    layout->addWidget(modelGroup);
    layout->addLayout(pathRow);
    layout->addWidget(buttons);
}

QSpinBox* PeriodDialog::field(int group, int index) const {
    const auto i = static_cast<std::size_t>(index);
    // Group 0 is the start row, 1 the end row and any other value the interval; at() throws
    // std::out_of_range for index 3 or 4 of the interval.
    if (group == 0) return start_.at(i);
    if (group == 1) return end_.at(i);
    return interval_.at(i);
}

RegistrationPeriod PeriodDialog::period() const {
    RegistrationPeriod p = base_;
    auto timeOf = [](const std::array<QSpinBox*, 5>& f) {
        PeriodTime t{f[0]->value(), f[1]->value(), f[2]->value(), f[3]->value(), f[4]->value()};
        // A day past the month's end is its last day.
        t.day = std::min(t.day, shell::daysInMonth(t.year, t.month));
        return t;
    };
    p.start = timeOf(start_);
    p.end = timeOf(end_);
    p.intervalDays = interval_[0]->value();
    p.intervalHours = interval_[1]->value();
    p.intervalMinutes = interval_[2]->value();
    for (std::size_t t = 0; t < slots_.size(); ++t)
        p.imageSlots[t] = slots_[t] != nullptr && slots_[t]->isEnabled() && slots_[t]->isChecked();
    for (std::size_t m = 0; m < models_.size(); ++m)
        p.models[m] = models_[m]->isChecked();
    // The field's text goes back to CP932, the encoding it was converted from.
    p.path = platform::toCp932(path_->text());
    return p;
}

void PeriodDialog::accept() {
    const RegistrationPeriod p = period();
    // An interval of nothing would repeat the start time until the list is full.
    if (p.intervalDays == 0 && p.intervalHours == 0 && p.intervalMinutes == 0) {
        ui_.reportError(platform::kErrUnsuitable);
        // Focus moves to the hours field so an interval can be entered at once.
        interval_[1]->setFocus();
        return;
    }
    QDialog::accept();
}

void PeriodDialog::browse() {
    QString folder;
    if (shell_ != nullptr) {
        // With shell state, the shared folder chooser is used. Otherwise a folder dialog is made
        // here and deleted by the unique_ptr when browse returns.
        folder = shell::ui::chooseFolder(this, trUi("参照"), *shell_);
    } else {
        std::unique_ptr<QFileDialog> dialog(shell::ui::makeFolderDialog(this, trUi("参照"), QString()));
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            folder = dialog->selectedFiles().first();
    }
    // Cancelling the chooser leaves the field untouched.
    if (folder.isEmpty()) return;
    // "参照" adds the chosen folder to the list unless it is there already.
    QStringList folders = path_->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& f : folders)
        f = f.trimmed();
    if (!folders.contains(folder)) folders.append(folder);
    path_->setText(folders.join(QLatin1Char(';')));
}

} // namespace nephow::imagedata::ui
