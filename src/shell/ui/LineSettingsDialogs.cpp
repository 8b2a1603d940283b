/*
 * Builds two modal settings dialogs over a shared ShellSettings. LineColourDialog keeps a working
 * copy of the line colours and widths in edited_. A table of pointers to members lets one loop
 * handle all six lines. The colour buttons, width lists and "初期" change only the copy, and store
 * writes it back on "適用" or OK and emits applied. DateStampDialog loads the stamp's corner, size,
 * colour and contents into widgets, keeps only the colour in a field, and writes everything back
 * in accept. Cancel in either dialog leaves the settings as last stored.
 */
#include "shell/ui/LineSettingsDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nephow::shell::ui {

namespace {

// The translation context shared by the texts of both dialogs.
QString tr(const char* text) {
    return QCoreApplication::translate("nephow::LineSettingsDialogs", text);
}

QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

Rgb fromQColor(const QColor& c) {
    // QColor channels run from 0 to 255, so each one fits a byte unchanged.
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

// The button shows its colour as a swatch beside its label.
void paintSwatch(QPushButton* button, Rgb colour) {
    // A 16 by 12 pixel block of the colour becomes the button's icon.
    QPixmap swatch(16, 12);
    swatch.fill(toQColor(colour));
    button->setIcon(QIcon(swatch));
}

// One row of the line dialog: its label, and pointers to the ColSetup colour and width members it
// edits.
struct LineField {
    const char* label;
    Rgb ColSetup::*colour;
    int ColSetup::*width;
};
// The order here sets each line's index: its grid row, its object names ("colour0", "width0" and
// so on) and the line number that setColour takes.
constexpr std::array<LineField, LineColourDialog::kLines> kLineFields = {{
    {"緯経線", &ColSetup::grdCol, &ColSetup::grdWid},
    {"海岸線", &ColSetup::mapCol, &ColSetup::mapWid},
    {"描画線", &ColSetup::drwCol, &ColSetup::drwWid},
    {"測定線", &ColSetup::rngCol, &ColSetup::rngWid},
    {"解説線", &ColSetup::mrkCol, &ColSetup::mrkWid},
    {"特殊線", &ColSetup::extCol, &ColSetup::extWid},
}};

QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("okButton"));
    buttons->addButton(tr("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    // OK accepts and the translated cancel button rejects; each dialog's accept decides what is
    // stored.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

LineColourDialog::LineColourDialog(ShellSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), edited_(settings.col) {
    setObjectName(QStringLiteral("線色設定"));
    setWindowTitle(tr("線色設定"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < kLines; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* button = new QPushButton(tr(kLineFields[k].label), this);
        button->setObjectName(QStringLiteral("colour%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i, k] {
            // The chooser starts at the line's current edited colour; a cancelled chooser returns
            // an invalid colour, which changes nothing.
            const QColor chosen = QColorDialog::getColor(toQColor(edited_.*kLineFields[k].colour), this,
                                                         tr(kLineFields[k].label));
            if (chosen.isValid()) setColour(i, fromQColor(chosen));
        });
        auto* widths = new QComboBox(this);
        widths->setObjectName(QStringLiteral("width%1").arg(i));
        // Each item carries its width as data, and the width is read from that data rather than
        // from the text.
        for (int w = 1; w <= kMaxLineWidth; ++w)
            widths->addItem(QString::number(w), w);
        // A change of width goes straight into edited_, not into the settings.
        connect(widths, &QComboBox::currentIndexChanged, this,
                [this, k, widths] { edited_.*kLineFields[k].width = widths->currentData().toInt(); });
        colourButtons_[k] = button;
        widthLists_[k] = widths;
        grid->addWidget(button, i, 0);
        grid->addWidget(widths, i, 1);
    }
    apply_ = new QPushButton(tr("適用"), this);
    apply_->setObjectName(QStringLiteral("applyButton"));
    initial_ = new QPushButton(tr("初期"), this);
    initial_->setObjectName(QStringLiteral("initialButton"));
    connect(apply_, &QPushButton::clicked, this, &LineColourDialog::store);
    // Shows default-constructed ColSetup values; they reach the settings only on "適用" or OK.
    connect(initial_, &QPushButton::clicked, this, [this] { showValues(ColSetup{}); });
    auto* side = new QHBoxLayout;
    side->addWidget(apply_);
    side->addWidget(initial_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(side);
    layout->addWidget(okCancel(this));
    // Runs after the lists are filled and connected, so index changes made during it also land in
    // edited_.
    showValues(edited_);
}

void LineColourDialog::showValues(const ColSetup& values) {
    edited_ = values;
    for (std::size_t k = 0; k < kLineFields.size(); ++k) {
        paintSwatch(colourButtons_[k], edited_.*kLineFields[k].colour);
        // A width beyond the list (from an edited settings file) is kept until another is chosen.
        const int width = edited_.*kLineFields[k].width;
        // A width of 12 from the file is not among 1 to 9, so "12" is appended and selected; a
        // later showValues finds that item instead of adding another.
        const int at = widthLists_[k]->findData(width);
        if (at >= 0) {
            widthLists_[k]->setCurrentIndex(at);
        } else {
            widthLists_[k]->addItem(QString::number(width), width);
            widthLists_[k]->setCurrentIndex(widthLists_[k]->count() - 1);
        }
        // Written back after the list's signal has run, so edited_ ends up holding exactly the
        // width shown.
        edited_.*kLineFields[k].width = width;
    }
}

void LineColourDialog::setColour(int line, Rgb colour) {
    const auto k = static_cast<std::size_t>(line);
    // at() throws std::out_of_range for a line outside 0 to 5 before anything changes.
    edited_.*kLineFields.at(k).colour = colour;
    paintSwatch(colourButtons_[k], colour);
}

void LineColourDialog::store() {
    // The whole copy replaces settings.col, and applied tells listeners to redraw.
    settings_.col = edited_;
    emit applied();
}

void LineColourDialog::accept() {
    // OK stores just as "適用" does and then closes.
    store();
    QDialog::accept();
}

DateStampDialog::DateStampDialog(ShellSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), colourValue_(settings.cst.dtmCol) {
    setObjectName(QStringLiteral("日時表示"));
    setWindowTitle(tr("日時表示"));
    auto* cornerBox = new QGroupBox(this);
    auto* cornerGrid = new QGridLayout(cornerBox);
    auto* group = new QButtonGroup(this);
    // The corners as they lie on the screen: upper row 左上 右上, lower row 左下 右下.
    const char* names[4] = {"左上", "左下", "右上", "右下"};
    for (int c = 0; c < 4; ++c) {
        auto* r = new QRadioButton(tr(names[c]), cornerBox);
        r->setObjectName(QStringLiteral("corner%1").arg(c));
        // Each button's id equals its corner number.
        group->addButton(r, c);
        corners_[static_cast<std::size_t>(c)] = r;
        // c % 2 picks the row and c / 2 the column: 0 top left, 1 bottom left, 2 top right, 3
        // bottom right.
        cornerGrid->addWidget(r, c % 2, c / 2);
    }
    // No corner chosen (no stamp) leaves every button clear.
    group->setExclusive(true);
    // A stored corner outside 0 to 3, such as -1, leaves every corner clear.
    if (settings.orb.dtm >= 0 && settings.orb.dtm < 4)
        corners_[static_cast<std::size_t>(settings.orb.dtm)]->setChecked(true);

    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("sizeList"));
    for (int s : kStampSizes)
        size_->addItem(QString::number(s), s);
    // A stored size that is not in kStampSizes, such as 15, is appended so it can be shown and
    // kept.
    if (size_->findData(settings.cst.dtmSiz) < 0)
        size_->addItem(QString::number(settings.cst.dtmSiz), settings.cst.dtmSiz);
    size_->setCurrentIndex(size_->findData(settings.cst.dtmSiz));
    colour_ = new QPushButton(tr("色"), this);
    colour_->setObjectName(QStringLiteral("colourButton"));
    paintSwatch(colour_, colourValue_);
    connect(colour_, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(toQColor(colourValue_), this, tr("日時表示"));
        if (chosen.isValid()) setColour(fromQColor(chosen));
    });
    satellite_ = new QCheckBox(tr("衛星名"), this);
    satellite_->setObjectName(QStringLiteral("satelliteBox"));
    satellite_->setChecked(settings.cst.dtmSat);
    observation_ = new QCheckBox(tr("撮像日時"), this);
    observation_->setObjectName(QStringLiteral("observationBox"));
    observation_->setChecked(settings.cst.dtmObs);

    auto* row = new QHBoxLayout;
    row->addWidget(size_);
    row->addWidget(colour_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cornerBox);
    layout->addLayout(row);
    layout->addWidget(satellite_);
    layout->addWidget(observation_);
    layout->addWidget(okCancel(this));
}

void DateStampDialog::setColour(Rgb colour) {
    colourValue_ = colour;
    paintSwatch(colour_, colour);
}

void DateStampDialog::accept() {
    int corner = -1;
    // The last checked corner wins; with none checked, the corner stays -1.
    for (int c = 0; c < 4; ++c)
        if (corners_[static_cast<std::size_t>(c)]->isChecked()) corner = c;
    settings_.orb.dtm = corner;
    // The size is read from the item's data, not its text.
    settings_.cst.dtmSiz = size_->currentData().toInt();
    settings_.cst.dtmCol = colourValue_;
    settings_.cst.dtmSat = satellite_->isChecked();
    settings_.cst.dtmObs = observation_->isChecked();
    emit applied();
    QDialog::accept();
}

} // namespace nephow::shell::ui
