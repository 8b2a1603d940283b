#include "imagedata/ui/RegistrationSettingsDialog.h"

#include "platform/qt/Text.h"
#include "shell/ProfileFile.h"
#include "shell/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace nephow::imagedata::ui {
namespace {

QString trUi(const char* text) {
    return QCoreApplication::translate("nephow::RegistrationSettingsDialog", text);
}

// The hours offered for placeholder images ("Dmit"; 0: the model-grid file's own interval).
constexpr int kDummyHours[] = {0, 1, 2, 3, 6, 12, 24};

} // namespace

RegistrationSettingsDialog::RegistrationSettingsDialog(ImageTypes& types, shell::ShellSettings& settings,
                                                       bool extended, QWidget* owner)
    : QDialog(owner), types_(types), settings_(settings) {
    setObjectName(QStringLiteral("registrationSettingsDialog"));
    setWindowTitle(trUi("データ登録設定"));
    RegistrationSwitches& sw = types_.switches();
    shell::OrbSetup& orb = settings_.orb;
    rstr_ = sw.rstr;

    auto* checks = new QGridLayout;
    int n = 0;
    auto add = [&](const char* key, const char* label, int* target, bool initial) {
        auto* b = new QCheckBox(trUi(label), this);
        b->setObjectName(QString::fromLatin1(key));
        b->setChecked(*target != 0);
        boxes_.push_back({key, b, target, initial});
        checks->addWidget(b, n / 4, n % 4);
        ++n;
        return b;
    };
    add("Date", "制限", &sw.date, true);
    add("Ignr", "無視", &sw.ignr, false);
    add("Cnf", "確認", &orb.cnf, true);
    add("Edel", "消去", &orb.edel, true);
    add("Dif", "差分", &orb.dif, true);
    add("Estt", "状態", &orb.estt, false);
    add("E30m", "30mi&n", &sw.e30m, true);
    add("Cmpr", "節約", &sw.cmpr, false);
    add("Nchk", "名前", &sw.nchk, true);
    if (extended) {
        add("Vadj", "可視補正", &sw.vadj, false);
        add("Ctbl", "IR4較正", &sw.ctbl, false);
    }

    auto* dummyRow = new QHBoxLayout;
    QCheckBox* dmy = new QCheckBox(trUi("ダミー"), this);
    dmy->setObjectName(QStringLiteral("Dmy"));
    dmy->setChecked(orb.dmy != 0);
    boxes_.push_back({"Dmy", dmy, &orb.dmy, true});
    dummyHours_ = new QComboBox(this);
    for (int h : kDummyHours)
        dummyHours_->addItem(QString::number(h), h);
    if (dummyHours_->findData(orb.dmit) < 0) dummyHours_->addItem(QString::number(orb.dmit), orb.dmit);
    dummyHours_->setCurrentIndex(dummyHours_->findData(orb.dmit));
    dummyRow->addWidget(dmy);
    dummyRow->addWidget(dummyHours_);
    dummyRow->addWidget(new QLabel(trUi("時間"), this));
    dummyRow->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2);
    QCheckBox* term = new QCheckBox(trUi("期間"), this);
    term->setObjectName(QStringLiteral("Term"));
    term->setChecked(sw.term != 0);
    boxes_.push_back({"Term", term, &sw.term, false});
    termHours_ = new QSpinBox(this);
    termHours_->setRange(1, 9999);
    termHours_->setValue(std::max(1, sw.tnum));
    dummyRow->addWidget(term);
    dummyRow->addWidget(termHours_);
    dummyRow->addWidget(new QLabel(trUi("時間"), this));
    dummyRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(checks);
    layout->addLayout(dummyRow);

    if (extended) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(trUi("Dif(m)"), this));
        difMinutes_ = new QSpinBox(this);
        difMinutes_->setRange(0, 1440);
        difMinutes_->setValue(sw.tchk / 60);
        row->addWidget(difMinutes_);
        row->addWidget(new QLabel(trUi("解像x"), this));
        reduction_ = new QSpinBox(this);
        reduction_->setRange(0, 64);
        reduction_->setValue(std::max(0, sw.drgh));
        row->addWidget(reduction_);
        row->addStretch(1);
        layout->addLayout(row);
    }

    // The extra slots: what a file's channel name must begin with, the label shown, the units, and the
    // display range.
    auto* extraGroup = new QGroupBox(trUi("EXT"), this);
    auto* grid = new QGridLayout(extraGroup);
    const char* heads[] = {"識別", "略称", "", "", "下限", "上限"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(trUi(heads[c]), extraGroup), 0, c + 1);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const ExtraSlotSetting& e = types_.extra(i);
        const ImageTypeSlot& slot = types_.slot(kEXT1 + i);
        grid->addWidget(new QLabel(QStringLiteral("EXT%1").arg(i + 1), extraGroup), i + 1, 0);
        extraName_[k] = new QLineEdit(platform::fromCp932(e.name), extraGroup);
        extraName_[k]->setMaxLength(8);
        extraLabel_[k] = new QLineEdit(platform::fromCp932(e.label), extraGroup);
        extraLabel_[k]->setMaxLength(8);
        extraTbb_[k] = new QCheckBox(trUi("Tem&p"), extraGroup);
        extraTbb_[k]->setChecked(e.tbb != 0);
        extraAbs_[k] = new QCheckBox(trUi("&Kelvin"), extraGroup);
        extraAbs_[k]->setChecked(e.abs != 0);
        extraMin_[k] = new QDoubleSpinBox(extraGroup);
        extraMax_[k] = new QDoubleSpinBox(extraGroup);
        for (QDoubleSpinBox* s : {extraMin_[k], extraMax_[k]}) {
            s->setRange(-1000, 1000);
            s->setDecimals(3);
        }
        extraMin_[k]->setValue(slot.displayMin);
        extraMax_[k]->setValue(slot.displayMax);
        grid->addWidget(extraName_[k], i + 1, 1);
        grid->addWidget(extraLabel_[k], i + 1, 2);
        grid->addWidget(extraTbb_[k], i + 1, 3);
        grid->addWidget(extraAbs_[k], i + 1, 4);
        grid->addWidget(extraMin_[k], i + 1, 5);
        grid->addWidget(extraMax_[k], i + 1, 6);
    }
    layout->addWidget(extraGroup);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(trUi("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    QPushButton* initial = buttons->addButton(trUi("初期"), QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &RegistrationSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RegistrationSettingsDialog::reject);
    connect(initial, &QPushButton::clicked, this, &RegistrationSettingsDialog::restoreDefaults);
    layout->addWidget(buttons);
}

QCheckBox* RegistrationSettingsDialog::box(const char* key) const {
    for (const Bound& b : boxes_)
        if (std::strcmp(b.key, key) == 0) return b.box;
    return nullptr;
}

void RegistrationSettingsDialog::restoreDefaults() {
    for (const Bound& b : boxes_)
        b.box->setChecked(b.initial);
    rstr_ = 1;
}

void RegistrationSettingsDialog::accept() {
    for (const Bound& b : boxes_)
        *b.target = b.box->isChecked() ? 1 : 0;
    RegistrationSwitches& sw = types_.switches();
    sw.rstr = rstr_;
    sw.tnum = termHours_->value();
    settings_.orb.dmit = dummyHours_->currentData().toInt();
    if (difMinutes_ != nullptr) sw.tchk = difMinutes_->value() * 60;
    if (reduction_ != nullptr) sw.drgh = reduction_->value();
    sw.clamp();
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ExtraSlotSetting& e = types_.extra(i);
        e.name = shell::cutToBytes(platform::toCp932(extraName_[k]->text()), 8);
        e.label = shell::cutToBytes(platform::toCp932(extraLabel_[k]->text()), 8);
        e.tbb = extraTbb_[k]->isChecked() ? 1 : 0;
        e.abs = extraAbs_[k]->isChecked() ? 1 : 0;
        ImageTypeSlot& slot = types_.slot(kEXT1 + i);
        slot.displayMin = static_cast<float>(extraMin_[k]->value());
        slot.displayMax = static_cast<float>(extraMax_[k]->value());
    }
    types_.applyExtras();
    QDialog::accept();
}

} // namespace nephow::imagedata::ui
