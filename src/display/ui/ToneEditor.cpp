#include "display/ui/ToneEditor.h"

#include "display/Enhancement.h"
#include "display/EnhancementSettings.h"
#include "display/ui/DisplayController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nephow::display::ui {

ToneCurve::ToneCurve(DisplayController& controller, int slot, const ToneTable* table, QWidget* parent)
    : QWidget(parent), c_(controller), slot_(slot), table_(table) {
    setObjectName(QStringLiteral("toneCurve"));
    setMinimumSize(200, 160);
}

int ToneCurve::levelAt(int channel, int k) const {
    const bool temperature = c_.stores().images.types.slot(slot_).temperature;
    double v1 = 0, v2 = 255;
    CountScale scale;
    if (c_.shownType() == slot_ && c_.shownScale(scale)) {
        v1 = scale.countToValue(scale.level1);
        v2 = scale.countToValue(scale.level2);
    } else {
        const imagedata::ImageTypeSlot& s = c_.stores().images.types.slot(slot_);
        v1 = s.displayMin;
        v2 = s.displayMax;
    }
    const double v = v1 + (v2 - v1) * k / 255.0;
    return toneLevel((*table_)[static_cast<std::size_t>(channel)], v, v1, v2, temperature);
}

void ToneCurve::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance(QStringLiteral("000")) + 4;
    const int w = std::max(1, width() - left - 2);
    const int h = std::max(1, height() - 2);
    auto yOf = [&](int level) { return 1 + (255 - level) * (h - 1) / 255; };
    QPen grid(Qt::gray);
    grid.setStyle(Qt::DotLine);
    for (int level = 0; level <= 255; level += 20) {
        p.setPen(grid);
        p.drawLine(left, yOf(level), left + w, yOf(level));
        p.setPen(Qt::black);
        p.drawText(0, yOf(level) + fm.ascent() / 2, QString::asprintf("%3d", level));
    }
    const Qt::GlobalColor colours[3] = {Qt::red, Qt::green, Qt::blue};
    for (int c = 0; c < 3; ++c) {
        p.setPen(QPen(colours[c], 1));
        QPoint last;
        for (int k = 0; k < 256; ++k) {
            const QPoint at(left + k * w / 255, yOf(levelAt(c, k)));
            if (k > 0) p.drawLine(last, at);
            last = at;
        }
    }
}

ToneEditor::ToneEditor(DisplayController& controller, int table, QWidget* parent)
    : QDialog(parent), c_(controller), table_(table) {
    setObjectName(QStringLiteral("toneEditor"));
    setWindowTitle(QStringLiteral("階調編集"));
    slot_ = c_.shownType() >= 0 ? c_.shownType() : 0;
    saved_ = tableRef();

    const char* names[3] = {"&R", "&G", "&B"};
    auto* radios = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        auto* b = new QRadioButton(QString::fromLatin1(names[c]), this);
        // Managed here: clicking the chosen channel deselects it.
        b->setAutoExclusive(false);
        channels_[static_cast<std::size_t>(c)] = b;
        radios->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, c] {
            channel_ = channel_ == c ? -1 : c;
            for (int k = 0; k < 3; ++k)
                channels_[static_cast<std::size_t>(k)]->setChecked(k == channel_);
        });
    }
    channels_[0]->setChecked(true);
    curve_ = new ToneCurve(c_, slot_, &tableRef(), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("pointField"));
    set_ = new QPushButton(QStringLiteral("&S"), this);
    reset_ = new QPushButton(QStringLiteral("初期"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    set_->setAutoDefault(false);
    reset_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    ok_->setDefault(true);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(field_);
    fieldRow->addWidget(set_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(radios);
    column->addWidget(curve_, 1);
    column->addLayout(fieldRow);
    column->addLayout(buttons);
    field_->setFocus();

    connect(set_, &QPushButton::clicked, this, [this] {
        TonePoint point;
        if (channel_ < 0 || !parseTonePointField(field_->text().toStdString(), point)) return;
        if (setTonePoint(tableRef()[static_cast<std::size_t>(channel_)], point)) changed();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (channel_ < 0) return;
        tableRef()[static_cast<std::size_t>(channel_)].clear();
        changed();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &ToneEditor::reject);
}

ToneTable& ToneEditor::tableRef() {
    return c_.stores().enhancement.slot(slot_).ext.at(static_cast<std::size_t>(table_));
}

void ToneEditor::changed() {
    curve_->update();
    // The view follows when it shows this table.
    if (c_.shownType() == slot_ && c_.stores().enhancement.slot(slot_).mode == kModeExt0 + table_)
        c_.enhancementChanged();
}

void ToneEditor::reject() {
    tableRef() = saved_;
    changed();
    QDialog::reject();
}

} // namespace nephow::display::ui
