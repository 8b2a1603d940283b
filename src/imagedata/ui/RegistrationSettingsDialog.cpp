/*
 * Builds and runs the registration settings dialog: check boxes bound to switch fields,
 * placeholder and term hours, extended-only fields, four extra slots, the difference slots in
 * force, and the GPV model labels. build records each check box with a pointer to the bool it
 * edits and its default, so restoreDefaults and accept walk one list instead of handling each
 * field. accept first validates everything, in this order: extra names and ranges, difference
 * sources, coefficients and limits, then distinct GPV marks. Only when all pass does it write into
 * the ImageTypes and ShellSettings the caller lent, and it calls applyExtras and applyDifferences
 * after their parts are stored. A refusal reports kErrUnsuitable, focuses the offending field and
 * keeps the dialog open.
 */
#include "imagedata/ui/RegistrationSettingsDialog.h"

#include "imagedata/SlotName.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "platform/qt/QtUserInterface.h"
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

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace nephow::imagedata::ui {
namespace {

// The translation context is this dialog's own, so its texts are looked up apart from the other
// dialogs' trUi helpers.
QString trUi(const char* text) {
    return QCoreApplication::translate("nephow::RegistrationSettingsDialog", text);
}

// The hours offered for placeholder images ("Dmit"; 0: the model-grid file's own interval).
constexpr int kDummyHours[] = {0, 1, 2, 3, 6, 12, 24};

// The GPV models as the menus name them, heading the rows of their labels.
constexpr const char* kGpvModelNames[kGpvLabelCount] = {"RGMUP", "RGMSF", "GLM", "MDM"};

// A coefficient as the field shows it: the shortest text that reads back to the same number.
QString coefficientText(float v) {
    // Nine significant digits let any float read back unchanged, and 'g' drops trailing zeros:
    // 0.5f shows as 0.5, while 1.1f, which is not exactly 1.1, shows as 1.10000002.
    return QString::number(static_cast<double>(v), 'g', 9);
}

// The range and the decimals are set before the value, so a stored value within -1000..1000 is not
// cut to the spin box's default 0..99.99. Values beyond ±1000 are clamped.
void setUpLimit(QDoubleSpinBox* s, float value, int decimals) {
    s->setRange(-1000, 1000);
    s->setDecimals(decimals);
    s->setValue(static_cast<double>(value));
}

// An extra slot's name as its field gives it: CP932, without blanks around it, at most 8 bytes.
std::string slotNameOf(const QLineEdit* field) {
    // The 8-byte cut counts CP932 bytes, while the field's setMaxLength(8) counts characters, so a
    // name of five full-width characters (10 bytes) is cut here.
    return shell::cutToBytes(platform::toCp932(field->text().trimmed()), 8);
}

} // namespace

// Reports through the caller's interface; ownUi_ stays empty.
RegistrationSettingsDialog::RegistrationSettingsDialog(ImageTypes& types, shell::ShellSettings& settings,
                                                       bool extended, platform::UserInterface& ui,
                                                       QWidget* owner)
    : QDialog(owner), types_(types), settings_(settings), ui_(ui) {
    build(extended);
}

// Without a caller's interface the dialog owns a QtUserInterface parented to itself. ui_ binds to
// it, so ownUi_ must already be initialised when ui_ is.
RegistrationSettingsDialog::RegistrationSettingsDialog(ImageTypes& types, shell::ShellSettings& settings,
                                                       bool extended, QWidget* owner)
    : QDialog(owner), types_(types), settings_(settings),
      ownUi_(std::make_unique<platform::QtUserInterface>(this)), ui_(*ownUi_) {
    build(extended);
}

// Defaulted here, where QtUserInterface is a complete type, as the unique_ptr member's deleter
// requires.
RegistrationSettingsDialog::~RegistrationSettingsDialog() = default;

void RegistrationSettingsDialog::build(bool extended) {
    setObjectName(QStringLiteral("registrationSettingsDialog"));
    setWindowTitle(trUi("データ登録設定"));
    RegistrationSwitches& sw = types_.switches();
    shell::OrbSetup& orb = settings_.orb;
    // rstr_ is held apart from the switches so that restoreDefaults can reset it without touching
    // them before OK; accept writes it back.
    rstr_ = sw.rstr;

    auto* checks = new QGridLayout;
    int n = 0;
    // Boxes fill the grid four per row in the order added (row n/4, column n%4), so the ninth,
    // Nchk, lands at row 2, column 0. Each is recorded with its key, target and default for box,
    // restoreDefaults and accept.
    auto add = [&](const char* key, const char* label, bool* target, bool initial) {
        auto* b = new QCheckBox(trUi(label), this);
        b->setObjectName(QString::fromLatin1(key));
        b->setChecked(*target);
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
    // Vadj and Ctbl enter the list only when extended, so otherwise OK leaves those switches as
    // they were.
    if (extended) {
        add("Vadj", "可視補正", &sw.vadj, false);
        add("Ctbl", "IR4較正", &sw.ctbl, false);
    }

    auto* dummyRow = new QHBoxLayout;
    QCheckBox* dmy = new QCheckBox(trUi("ダミー"), this);
    dmy->setObjectName(QStringLiteral("Dmy"));
    dmy->setChecked(orb.dmy);
    // Dmy and Term sit in the hours row but are bound like the grid boxes, so 初期 and OK treat them
    // the same way.
    boxes_.push_back({"Dmy", dmy, &orb.dmy, true});
    dummyHours_ = new QComboBox(this);
    for (int h : kDummyHours)
        dummyHours_->addItem(QString::number(h), h);
    // A stored Dmit outside kDummyHours, such as 4, is appended as its own entry, so findData
    // finds it and an unchanged OK writes it back.
    if (dummyHours_->findData(orb.dmit) < 0) dummyHours_->addItem(QString::number(orb.dmit), orb.dmit);
    dummyHours_->setCurrentIndex(dummyHours_->findData(orb.dmit));
    dummyRow->addWidget(dmy);
    dummyRow->addWidget(dummyHours_);
    dummyRow->addWidget(new QLabel(trUi("時間"), this));
    dummyRow->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2);
    QCheckBox* term = new QCheckBox(trUi("期間"), this);
    term->setObjectName(QStringLiteral("Term"));
    term->setChecked(sw.term);
    boxes_.push_back({"Term", term, &sw.term, false});
    termHours_ = new QSpinBox(this);
    termHours_->setRange(1, 9999);
    // A tnum of 0 or below opens as 1, and anything above 9999 is clamped by the spin box.
    termHours_->setValue(std::max(1, sw.tnum));
    dummyRow->addWidget(term);
    dummyRow->addWidget(termHours_);
    dummyRow->addWidget(new QLabel(trUi("時間"), this));
    dummyRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(checks);
    layout->addLayout(dummyRow);

    // These fields exist only when extended; otherwise difMinutes_ and reduction_ stay null, and
    // accept leaves tchk and drgh unchanged.
    if (extended) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(trUi("Dif(m)"), this));
        difMinutes_ = new QSpinBox(this);
        difMinutes_->setRange(0, 1440);
        // tchk holds sixty times the minutes shown: 5430 opens as 90, and accept stores 90 * 60 =
        // 5400, so the remainder is lost.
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
    // Heads go one column to the right because column 0 holds the EXT1..EXT4 labels; the two empty
    // heads sit over the check box columns.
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
        extraTbb_[k]->setChecked(e.tbb);
        extraAbs_[k] = new QCheckBox(trUi("&Kelvin"), extraGroup);
        extraAbs_[k]->setChecked(e.abs);
        extraMin_[k] = new QDoubleSpinBox(extraGroup);
        extraMax_[k] = new QDoubleSpinBox(extraGroup);
        // Extra-slot limits show three decimals, difference limits two.
        setUpLimit(extraMin_[k], slot.displayMin, 3);
        setUpLimit(extraMax_[k], slot.displayMax, 3);
        grid->addWidget(extraName_[k], i + 1, 1);
        grid->addWidget(extraLabel_[k], i + 1, 2);
        grid->addWidget(extraTbb_[k], i + 1, 3);
        grid->addWidget(extraAbs_[k], i + 1, 4);
        grid->addWidget(extraMin_[k], i + 1, 5);
        grid->addWidget(extraMax_[k], i + 1, 6);
    }
    layout->addWidget(extraGroup);

    // The difference slots: first source minus second, each with its coefficient, the value range of the
    // counts, and the bit depth all of them share.
    auto* difGroup = new QGroupBox(trUi("差分"), this);
    auto* dgrid = new QGridLayout(difGroup);
    const char* difHeads[] = {"画像A", "", "画像B", "係数A", "係数B", "下限", "上限"};
    for (int c = 0; c < 7; ++c)
        dgrid->addWidget(new QLabel(trUi(difHeads[c]), difGroup), 0, c + 1);
    int row = 1;
    for (int d = 0; d < kDifferenceCount; ++d) {
        // Differences not in force get no row and the row counter does not advance, so shown rows
        // pack without gaps; their DifferenceRow keeps a null min, which readDifferences uses to
        // keep them as stored.
        if (!types_.differenceInForce(d)) continue;
        const DifferenceDefinition& def = types_.difference(d);
        DifferenceRow& r = difference_[static_cast<std::size_t>(d)];
        dgrid->addWidget(new QLabel(QString::fromLatin1(kDifferenceNames[d]), difGroup), row, 0);
        for (int w = 0; w < 2; ++w) {
            auto* combo = new QComboBox(difGroup);
            // The first entry, with data -1, means no source. Only difference-source slots that
            // have a name follow it.
            combo->addItem(QString(), -1);
            for (int t = 0; t < kSlotCount; ++t)
                if (isDifferenceSource(t) && !types_.slot(t).name.empty())
                    combo->addItem(platform::fromCp932(types_.slot(t).name), t);
            // An undefined difference selects the blank entry on both sides. A source no longer
            // offered gives findData -1, and max(0, ...) falls back to the blank entry.
            const int current = !def.defined() ? -1 : w == 0 ? def.first() : def.second();
            combo->setCurrentIndex(std::max(0, combo->findData(current)));
            r.source[static_cast<std::size_t>(w)] = combo;
            auto* coefficient = new QLineEdit(coefficientText(w == 0 ? def.cA : def.cB), difGroup);
            r.coefficient[static_cast<std::size_t>(w)] = coefficient;
        }
        r.min = new QDoubleSpinBox(difGroup);
        r.max = new QDoubleSpinBox(difGroup);
        setUpLimit(r.min, def.min, 2); // the settings file keeps two decimals
        setUpLimit(r.max, def.max, 2);
        dgrid->addWidget(r.source[0], row, 1);
        dgrid->addWidget(new QLabel(QStringLiteral("-"), difGroup), row, 2);
        dgrid->addWidget(r.source[1], row, 3);
        dgrid->addWidget(r.coefficient[0], row, 4);
        dgrid->addWidget(r.coefficient[1], row, 5);
        dgrid->addWidget(r.min, row, 6);
        dgrid->addWidget(r.max, row, 7);
        ++row;
    }
    auto* bitRow = new QHBoxLayout;
    bitRow->addWidget(new QLabel(trUi("ビット数"), difGroup));
    bitDepth_ = new QSpinBox(difGroup);
    bitDepth_->setRange(0, 14);
    bitDepth_->setSingleStep(2); // even depths only; an odd one is made even on OK
    bitDepth_->setValue(types_.switches().sbit);
    bitRow->addWidget(bitDepth_);
    bitRow->addStretch(1);
    // The bit-depth row spans all eight grid columns below the last shown difference row.
    dgrid->addLayout(bitRow, row, 0, 1, 8);
    layout->addWidget(difGroup);

    // The GPV models: the tag their file names begin with and the short name shown for them.
    auto* gpvGroup = new QGroupBox(trUi("GPV"), this);
    auto* ggrid = new QGridLayout(gpvGroup);
    ggrid->addWidget(new QLabel(trUi("標記"), gpvGroup), 0, 1);
    ggrid->addWidget(new QLabel(trUi("略称"), gpvGroup), 0, 2);
    for (int m = 0; m < kGpvLabelCount; ++m) {
        const auto k = static_cast<std::size_t>(m);
        const GpvLabel& label = types_.gpvLabel(m);
        ggrid->addWidget(new QLabel(QString::fromLatin1(kGpvModelNames[m]), gpvGroup), m + 1, 0);
        gpvMark_[k] = new QLineEdit(QString::fromLatin1(label.mark), gpvGroup);
        gpvMark_[k]->setMaxLength(static_cast<int>(kGpvMarkBytes));
        gpvShortName_[k] = new QLineEdit(platform::fromCp932(label.shortName), gpvGroup);
        gpvShortName_[k]->setMaxLength(static_cast<int>(kGpvShortNameBytes));
        ggrid->addWidget(gpvMark_[k], m + 1, 1);
        ggrid->addWidget(gpvShortName_[k], m + 1, 2);
    }
    layout->addWidget(gpvGroup);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    // 初期 is a reset button that resets only the check boxes and rstr_; the hours, extra,
    // difference and GPV fields keep what they show.
    buttons->addButton(trUi("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    QPushButton* initial = buttons->addButton(trUi("初期"), QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &RegistrationSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RegistrationSettingsDialog::reject);
    connect(initial, &QPushButton::clicked, this, &RegistrationSettingsDialog::restoreDefaults);
    layout->addWidget(buttons);
}

// Linear lookup by key; it returns null for a key never added, such as Vadj when the dialog is not
// extended.
QCheckBox* RegistrationSettingsDialog::box(const char* key) const {
    for (const Bound& b : boxes_)
        if (std::strcmp(b.key, key) == 0) return b.box;
    return nullptr;
}

// Only widgets and rstr_ change here, so Cancel after 初期 leaves the stored settings as they were.
void RegistrationSettingsDialog::restoreDefaults() {
    for (const Bound& b : boxes_)
        b.box->setChecked(b.initial);
    rstr_ = true;
}

// The .at calls throw std::out_of_range for a d or which outside the arrays.
QComboBox* RegistrationSettingsDialog::differenceSource(int d, int which) const {
    return difference_.at(static_cast<std::size_t>(d)).source.at(static_cast<std::size_t>(which));
}

QLineEdit* RegistrationSettingsDialog::differenceCoefficient(int d, int which) const {
    return difference_.at(static_cast<std::size_t>(d)).coefficient.at(static_cast<std::size_t>(which));
}

// Focus moves to the refused field so the user lands on what to correct.
void RegistrationSettingsDialog::refuse(QWidget* field) {
    ui_.reportError(platform::kErrUnsuitable);
    field->setFocus();
}

bool RegistrationSettingsDialog::checkLimits(QDoubleSpinBox* min, QDoubleSpinBox* max) {
    // The minimum must be strictly below the maximum, so equal limits such as 5 and 5 are refused.
    if (min->value() < max->value()) return true;
    refuse(min);
    return false;
}

bool RegistrationSettingsDialog::readDifferences(std::array<DifferenceDefinition, kDifferenceCount>& out) {
    for (int d = 0; d < kDifferenceCount; ++d) {
        const DifferenceRow& r = difference_[static_cast<std::size_t>(d)];
        // Each entry starts as the stored definition, so differences without a row come back
        // unchanged and accept can assign all of them.
        out[static_cast<std::size_t>(d)] = types_.difference(d);
        if (r.min == nullptr) continue; // no slot: kept as it is
        const int a = r.source[0]->currentData().toInt();
        const int b = r.source[1]->currentData().toInt();
        // Both sources must be set or both blank. With a = 3 and b = -1 the check is true !=
        // false, and focus goes to the blank second combo.
        if ((a < 0) != (b < 0)) {
            refuse(a < 0 ? r.source[0] : r.source[1]);
            return false;
        }
        // The same slot on both sides is refused, with focus on the second combo.
        if (a >= 0 && a == b) {
            refuse(r.source[1]);
            return false;
        }
        std::array<float, 2> c{};
        for (std::size_t w = 0; w < 2; ++w) {
            // Coefficients are parsed even when both sources are blank, so a bad coefficient is
            // refused on a cleared row too.
            const std::optional<float> v = parseCoefficient(r.coefficient[w]->text().toStdString());
            if (!v) {
                refuse(r.coefficient[w]);
                return false;
            }
            c[w] = *v;
        }
        if (!checkLimits(r.min, r.max)) return false;
        DifferenceDefinition& def = out[static_cast<std::size_t>(d)];
        // Blank sources store 0 in sources, and the coefficients and limits are still saved with
        // it.
        def.sources = a < 0 ? 0 : DifferenceDefinition::pair(a, b);
        def.cA = c[0];
        def.cB = c[1];
        def.min = static_cast<float>(r.min->value());
        def.max = static_cast<float>(r.max->value());
    }
    return true;
}

void RegistrationSettingsDialog::accept() {
    // Everything is checked before anything is stored: a refusal loses nothing.
    for (std::size_t k = 0; k < 4; ++k) {
        // The name is checked after the same trimming, CP932 conversion and 8-byte cut that accept
        // stores, so what passes is exactly what is saved.
        if (!isUsableSlotName(slotNameOf(extraName_[k]))) {
            refuse(extraName_[k]);
            return;
        }
        if (!checkLimits(extraMin_[k], extraMax_[k])) return;
    }
    std::array<DifferenceDefinition, kDifferenceCount> differences;
    if (!readDifferences(differences)) return;
    std::array<std::string, kGpvLabelCount> marks;
    for (int m = 0; m < kGpvLabelCount; ++m) {
        const auto k = static_cast<std::size_t>(m);
        // Each mark is trimmed and compared, ignoring case, with every earlier mark. With RGMUP
        // marked "ab" and RGMSF "AB", the second is refused.
        marks[k] = gpvMark_[k]->text().trimmed().toStdString();
        bool taken = false;
        for (std::size_t j = 0; j < k && !taken; ++j)
            taken = QString::fromStdString(marks[j]).compare(QString::fromStdString(marks[k]),
                                                             Qt::CaseInsensitive) == 0;
        if (!isValidGpvMark(marks[k]) || taken) {
            refuse(gpvMark_[k]);
            return;
        }
    }

    // Writing starts only here, after every check has passed.
    for (const Bound& b : boxes_)
        *b.target = b.box->isChecked();
    RegistrationSwitches& sw = types_.switches();
    sw.rstr = rstr_;
    sw.tnum = termHours_->value();
    // Dmit is taken from the chosen entry's data, so an appended value such as 4 survives an
    // unchanged OK.
    settings_.orb.dmit = dummyHours_->currentData().toInt();
    if (difMinutes_ != nullptr) sw.tchk = difMinutes_->value() * 60;
    if (reduction_ != nullptr) sw.drgh = reduction_->value();
    sw.clamp();
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ExtraSlotSetting& e = types_.extra(i);
        e.name = slotNameOf(extraName_[k]);
        // Unlike the name, the label is not trimmed before its 8-byte cut.
        e.label = shell::cutToBytes(platform::toCp932(extraLabel_[k]->text()), 8);
        e.tbb = extraTbb_[k]->isChecked();
        e.abs = extraAbs_[k]->isChecked();
        ImageTypeSlot& slot = types_.slot(kEXT1 + i);
        slot.displayMin = static_cast<float>(extraMin_[k]->value());
        slot.displayMax = static_cast<float>(extraMax_[k]->value());
        // rangeSet marks the extra's display range as given, copied from the slot limits just
        // stored.
        e.rangeSet = true;
        e.rangeMin = slot.displayMin;
        e.rangeMax = slot.displayMax;
    }
    // applyExtras runs only after all four extras are written. The differences and sbit are stored
    // next, before applyDifferences runs.
    types_.applyExtras();
    for (int d = 0; d < kDifferenceCount; ++d)
        types_.difference(d) = differences[static_cast<std::size_t>(d)];
    sw.sbit = bitDepth_->value();
    sw.clamp();
    types_.applyDifferences();
    for (int m = 0; m < kGpvLabelCount; ++m) {
        const auto k = static_cast<std::size_t>(m);
        GpvLabel& label = types_.gpvLabel(m);
        label.mark = marks[k];
        // The short name is cut to kGpvShortNameBytes after CP932 conversion, while its field's
        // limit counted characters.
        label.shortName = shell::cutToBytes(platform::toCp932(gpvShortName_[k]->text()), kGpvShortNameBytes);
    }
    // The dialog closes as Accepted only after every value has been stored.
    QDialog::accept();
}

} // namespace nephow::imagedata::ui
