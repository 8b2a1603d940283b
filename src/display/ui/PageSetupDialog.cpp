#include "display/ui/PageSetupDialog.h"

#include "platform/ErrorCodes.h"
#include "platform/MessageKinds.h"
#include "platform/UserInterface.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace nephow::display::ui {

namespace {

using Values = output::PageSetupValues;

// A stored label (access letter between 0x1E and 0x1F) as the toolkit shows it.
QString shown(const QString& stored) {
    return QString::fromUtf8(platform::mnemonicLabel(stored.toStdString()).c_str());
}

// A field accepts anything a number may become while it is typed; values far outside any limit are
// still passed on, so that OK can refuse them.
constexpr double kTypedRange = 1e6;

} // namespace

MarginField::MarginField(Values& values, Values::Field field, QWidget* parent)
    : QDoubleSpinBox(parent), values_(values), field_(field) {
    // The field holds the exact value; it shows it as the unit shows it (textFromValue).
    setDecimals(8);
    setRange(-kTypedRange, kTypedRange);
    setKeyboardTracking(true);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!loading_) values_.setValue(field_, v);
    });
    reload();
}

void MarginField::reload() {
    loading_ = true;
    setValue(values_.value(field_));
    loading_ = false;
    // The text follows even when the number did not change (a unit switch changes only the form).
    lineEdit()->setText(textFromValue(value()));
}

void MarginField::stepBy(int steps) {
    values_.step(field_, steps);
    reload();
    selectAll();
}

QString MarginField::textFromValue(double value) const {
    const output::MarginUnit u = values_.unit();
    return QString::number(Values::shown(value, u), 'f', Values::decimals(u));
}

double MarginField::valueFromText(const QString& text) const {
    // The text shown for the value held reads back as that value, not as its rounded form.
    if (text == textFromValue(value())) return value();
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : value();
}

QValidator::State MarginField::validate(QString& text, int&) const {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-."))
        return QValidator::Intermediate;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return QValidator::Invalid;
    return v >= -kTypedRange && v <= kTypedRange ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled MarginField::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

PageSetupDialog::PageSetupDialog(shell::PrnSetup& margins, output::MarginUnit& unit,
                                 platform::UserInterface& ui, QWidget* parent)
    : QDialog(parent), margins_(margins), unit_(unit), ui_(ui), values_(margins, unit),
      mm_(new QRadioButton(tr("&mm"), this)), inch_(new QRadioButton(tr("i&nch"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)), cancel_(new QPushButton(tr("ｷｬﾝｾﾙ"), this)),
      initial_(new QPushButton(shown(tr("初期(\x1eI\x1fｼ)")), this)) {
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(tr("ページ設定"));
    mm_->setObjectName(QStringLiteral("mmButton"));
    inch_->setObjectName(QStringLiteral("inchButton"));
    ok_->setObjectName(QStringLiteral("okButton"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    initial_->setObjectName(QStringLiteral("initialButton"));
    ok_->setDefault(true);
    auto* units = new QButtonGroup(this);
    units->addButton(mm_);
    units->addButton(inch_);
    (unit == output::MarginUnit::Millimetre ? mm_ : inch_)->setChecked(true);

    // Left and top in the first row, right and bottom in the second, as on the paper.
    const QString labels[Values::kFields] = {
        tr("左(\x1eL\x1fﾋ)"),
        tr("上(\x1eT\x1fｳ)"),
        tr("右(\x1eR\x1fﾐ)"),
        // "B" is a hexadecimal digit: the literal is split so that it does not run into the escape.
        tr("下(\x1e"
           "B\x1f"
           "ﾀ)"),
    };
    const char* names[Values::kFields] = {"leftField", "topField", "rightField", "bottomField"};
    auto* grid = new QGridLayout(this);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(mm_);
    unitRow->addWidget(inch_);
    unitRow->addStretch();
    grid->addLayout(unitRow, 0, 0, 1, 4);
    for (int f = 0; f < Values::kFields; ++f) {
        auto* field = new MarginField(values_, static_cast<Values::Field>(f), this);
        field->setObjectName(QLatin1String(names[f]));
        fields_[f] = field;
        auto* label = new QLabel(shown(labels[f]), this);
        label->setBuddy(field);
        grid->addWidget(label, 1 + f / 2, (f % 2) * 2);
        grid->addWidget(field, 1 + f / 2, (f % 2) * 2 + 1);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, cancel_, initial_})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 4);

    connect(mm_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) switchUnit(output::MarginUnit::Millimetre);
    });
    connect(inch_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) switchUnit(output::MarginUnit::Inch);
    });
    connect(ok_, &QPushButton::clicked, this, &PageSetupDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &PageSetupDialog::reject);
    connect(initial_, &QPushButton::clicked, this, [this] {
        values_.setInitial();
        reloadFields();
    });
}

void PageSetupDialog::switchUnit(output::MarginUnit unit) {
    values_.setUnit(unit);
    unit_ = unit;
    reloadFields();
}

void PageSetupDialog::reloadFields() {
    for (MarginField* f : fields_)
        f->reload();
}

void PageSetupDialog::accept() {
    // What is being typed counts.
    for (MarginField* f : fields_)
        f->interpretText();
    const int code = values_.store(margins_);
    if (code != 1) {
        ui_.reportError(code);
        return;
    }
    QDialog::accept();
}

} // namespace nephow::display::ui
